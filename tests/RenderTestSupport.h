#pragma once

// Renders a whole processor the way a host does: rate and block size, prepareToPlay, then
// processBlock with the block's MIDI. Used by the end-to-end sound tests.

#include <gtest/gtest.h>

#include "SignalAnalysis.h"
#include "TestHome.h"
#include "engine/OrvRandom.h"
#include "engine/SynthEngine.h"
#include "processor/OrvCore.h"
#include "params/ParamIds.h"
#include "params/Params.h"

#include <cmath>
#include <memory>
#include <vector>

namespace orvtest
{
// Rendered channels: 0-1 main pair, 2-3 lower layer, 4-5 upper layer (six-channel mode only).
using Channels = std::vector<std::vector<float>>;

class RenderRig
{
public:
    explicit RenderRig (double rate = 44100.0, int blockSize = 512, bool sixChannels = false)
        : sampleRate (rate), block (blockSize)
    {
        OrvRandom::setSeed (12345u);
        home = useFreshHome();
        core = std::make_unique<OrvCore>();
        if (sixChannels)
            core->enableAllBuses();
        numChannels = juce::jmax (2, core->getTotalNumOutputChannels());
        core->setRateAndBufferSizeDetails (rate, blockSize);
        core->prepareToPlay (rate, blockSize);
        buffer.setSize (numChannels, blockSize);
    }

    ~RenderRig() { core->releaseResources(); }

    // Prepares the processor again, as a host does when playback or an export starts; sample
    // positions then count from the first block after it (no silent block in between).
    void prepare()
    {
        core->setRateAndBufferSizeDetails (sampleRate, block);
        core->prepareToPlay (sampleRate, block);
        position = 0;
        echoes.clear();
    }

    // A parameter's normalised value, set as the host does (listeners notified).
    void set (const juce::String& id, float normalised)
    {
        auto* param = core->params->getParameter (id);
        ASSERT_NE (param, nullptr) << id;
        param->setValueNotifyingHost (normalised);
    }

    // A per-layer parameter on both layers.
    void setLayers (const juce::String& stem, float normalised)
    {
        set (stem + ParamIds::lower, normalised);
        set (stem + ParamIds::upper, normalised);
    }

    // Both layers: VCO-1 saw at 8' alone, filter open, no resonance, instant full-level
    // envelopes, no modulation; effects off. Key mode stays as it is.
    void plainSaw()
    {
        setLayers (ParamIds::vco1Wave, 1.0f / 3.0f);
        setLayers (ParamIds::vco1Range, 1.0f / 3.0f);
        setLayers (ParamIds::vcoMix, 0.0f);
        setLayers (ParamIds::filterCutoff, 1.0f);
        setLayers (ParamIds::filterResonance, 0.0f);
        setLayers (ParamIds::filterEnvelope, 0.5f);
        setLayers (ParamIds::filterLfo, 0.5f);
        setLayers (ParamIds::filterKeyFollow, 0.5f);
        setLayers (ParamIds::vcoModLfoAmount, 0.5f);
        setLayers (ParamIds::vcoModEnvAmount, 0.5f);
        setLayers (ParamIds::vcaLfoAmount, 0.5f);
        setLayers (ParamIds::vcaAmount, 0.5f);
        setLayers (ParamIds::unisonoSpread, 0.0f);
        for (const char* env : { "1", "2" })
        {
            setLayers (juce::String (ParamIds::attackEnv) + env, 0.0f);
            setLayers (juce::String (ParamIds::decayEnv) + env, 0.0f);
            setLayers (juce::String (ParamIds::sustainEnv) + env, 1.0f);
            setLayers (juce::String (ParamIds::releaseEnv) + env, 0.0f);
        }
        set (ParamIds::chorusOne, 0.0f);
        set (ParamIds::chorusTwo, 0.0f);
        set (ParamIds::delayDryWet, 0.0f);
    }

    // Renders one block of silence so that requests made by parameter changes (all-notes-off
    // after a key-mode, voice-count or assign-mode change) are applied before the first note;
    // sample positions then count from the end of this block.
    void preroll()
    {
        renderBlock (block);
        position = 0;
        echoes.clear();
    }

    // MIDI at a sample position (from the start of the first render after preroll()).
    void noteOn (int64_t atSample, int note, float velocity = 1.0f, int channel = 1)
    {
        schedule (atSample, juce::MidiMessage::noteOn (channel, note, velocity));
    }
    void noteOff (int64_t atSample, int note, int channel = 1)
    {
        schedule (atSample, juce::MidiMessage::noteOff (channel, note));
    }
    void schedule (int64_t atSample, const juce::MidiMessage& message)
    {
        pending.push_back ({ atSample, message });
    }

    // Renders numSamples in blocks, delivering scheduled MIDI at its positions.
    Channels render (int numSamples)
    {
        Channels out ((size_t) numChannels);
        for (auto& channel : out)
            channel.reserve ((size_t) numSamples);

        int done = 0;
        while (done < numSamples)
        {
            const int n = juce::jmin (block, numSamples - done);
            renderBlock (n);
            for (int ch = 0; ch < numChannels; ++ch)
                out[(size_t) ch].insert (out[(size_t) ch].end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + n);
            done += n;
        }
        return out;
    }

    // One block of n samples into `buffer`; the block's MIDI output is appended to echoes.
    void renderBlock (int n)
    {
        juce::MidiBuffer midi;
        for (auto it = pending.begin(); it != pending.end();)
        {
            if (it->first < position + n)
            {
                midi.addEvent (it->second, (int) juce::jmax<int64_t> (0, it->first - position));
                it = pending.erase (it);
            }
            else
            {
                ++it;
            }
        }
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), numChannels, n);
        core->processBlock (view, midi);
        for (const auto meta : midi)
            echoes.addEvent (meta.getMessage(), (int) (meta.samplePosition + position));
        position += n;
    }

    SynthEngine& engine() { return *core->engine; }

    double sampleRate;
    int block;
    int numChannels = 2;
    juce::File home;
    std::unique_ptr<OrvCore> core;
    juce::AudioBuffer<float> buffer;
    std::vector<std::pair<int64_t, juce::MidiMessage>> pending;
    juce::MidiBuffer echoes;
    int64_t position = 0;
};

// Fundamental of a steady tone: the largest spectral peak above minHz, interpolated. Use at least
// 2^16 samples for sub-cent precision.
inline double fundamentalHz (const std::vector<float>& x, size_t from, size_t count, double rate, double minHz = 30.0)
{
    std::vector<float> window (x.begin() + (std::ptrdiff_t) from, x.begin() + (std::ptrdiff_t) (from + count));
    return peakFrequency (window, rate, minHz);
}

inline double centsBetween (double f, double reference) { return 1200.0 * std::log2 (f / reference); }

// Largest absolute sample over several channels, and whether all are finite.
inline float peakOf (const Channels& channels, size_t first = 0, size_t count = 2)
{
    float m = 0.0f;
    for (size_t ch = first; ch < first + count && ch < channels.size(); ++ch)
        m = std::max (m, peakAbs (channels[ch]));
    return m;
}

inline bool finiteAll (const Channels& channels)
{
    for (const auto& c : channels)
        if (! allFinite (c))
            return false;
    return true;
}
} // namespace orvtest
