#include "processor/OrvCore.h"
#include <cstring>
#include "params/ParamIds.h"

#include "engine/ChorusEngine.h"
#include "engine/DelayEngine.h"
#include "engine/MidiOutputBuffer.h"
#include "engine/OrvMpeProcessor.h"
#include "engine/SynthEngine.h"
#include "processor/SampleRates.h"

void OrvCore::followHostRate()
{
    const float rate = SampleRates::taken (getSampleRate());
    if (rate != sampleRate)
        applySampleRate (rate);
}

void OrvCore::applySampleRate (float rate)
{
    sampleRate = rate;
    engine->setSampleRate (sampleRate);
    delay->setSampleRate (sampleRate);
    chorus->setSampleRate (sampleRate);
    ++sampleRateChanges;
}

void OrvCore::applyTempo()
{
    auto* hostPlayHead = getPlayHead();
    if (hostPlayHead == nullptr)
        return;
    const auto position = hostPlayHead->getPosition();
    if (! position.hasValue())
        return;
    positionInfo = *position;
    const auto bpm = positionInfo.getBpm();
    if (! bpm.hasValue() || *bpm <= 0.0)
        return;

    if (positionInfo.getIsPlaying())
    {
        const auto signature = positionInfo.getTimeSignature();
        const bool validSignature = signature.hasValue() && signature->numerator > 0 && signature->denominator > 0;
        const double ppq = positionInfo.getPpqPosition().orFallback (0.0);
        for (auto* layer : { engine->getLowerLayer(), engine->getUpperLayer() })
            layer->syncToHost (*bpm, ppq, validSignature);
        return;
    }

    if (*bpm == (double) lastBpm)
        return;
    lastBpm = (float) *bpm;
    for (auto* layer : { engine->getLowerLayer(), engine->getUpperLayer() })
        layer->setBpm (lastBpm);
    delay->setTempo (lastBpm);
}

bool OrvCore::readMidiOutputDisabledWithoutWaiting()
{
    // The message thread holds the settings lock while it writes the file; never wait for it
    // here, keep the last value read instead.
    auto& file = settings.getFile();
    const juce::ScopedTryLock tl (file.getLock());
    if (tl.isLocked())
    {
        // Read through the properties themselves: the file's own accessors would take its lock
        // once more.
        const auto& properties = file.getAllProperties();
        midiOutputDisabledCache = properties.containsKey (ParamIds::midiOutputDisabled)
                                  && properties.getValue (ParamIds::midiOutputDisabled, {}).getIntValue() != 0;
    }
    return midiOutputDisabledCache;
}

namespace
{
// Rewrites, in place, every event longer than a message holds without allocating (system
// exclusive) as a run of short end-of-exclusive events filling the same bytes. Nothing here acts
// on system exclusive and incoming MIDI never passes through, but the keyboard merge and the
// dispatcher would copy such events onto the heap.
void shortenLongEvents (juce::MidiBuffer& midi) noexcept
{
    constexpr int header = (int) (sizeof (juce::int32) + sizeof (juce::uint16));
    auto* bytes = midi.data.getRawDataPointer();
    const int total = midi.data.size();
    for (int pos = 0; pos + header <= total;)
    {
        juce::uint16 size;
        std::memcpy (&size, bytes + pos + sizeof (juce::int32), sizeof (size));
        const int span = header + (int) size;
        if (size > 8 && pos + span <= total)
        {
            juce::int32 time;
            std::memcpy (&time, bytes + pos, sizeof (time));
            // Chunks of 7 to 14 bytes (a header and 1 to 8 data bytes) covering the span exactly.
            const int chunks = span / (header + 1);
            int extra = span - chunks * (header + 1);
            int at = pos;
            for (int c = 0; c < chunks; ++c)
            {
                const int add = juce::jmin (extra, 7);
                extra -= add;
                const auto dataSize = (juce::uint16) (1 + add);
                std::memcpy (bytes + at, &time, sizeof (time));
                std::memcpy (bytes + at + sizeof (juce::int32), &dataSize, sizeof (dataSize));
                std::memset (bytes + at + header, 0, dataSize);
                bytes[at + header] = 0xF7;
                at += header + (int) dataSize;
            }
        }
        pos += span;
    }
}
} // namespace

void OrvCore::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    for (int ch = getTotalNumInputChannels(); ch < numChannels; ++ch)
        buffer.clear (ch, 0, numSamples);

    followHostRate();

    midiOutputBuffer->beginBlock();
    shortenLongEvents (midi);
    // In a block without samples the on-screen keyboard's events go to position 0, with the
    // host's: all of them are handled after the (empty) render loop.
    keyboardState.processNextMidiBuffer (midi, 0, juce::jmax (1, numSamples), true);
    applyTempo();

    auto iterator = midi.cbegin();
    const auto end = midi.cend();
    startMidiEvents (iterator, end, numSamples);

    if (numChannels >= 2)
    {
        float* const mainL = buffer.getWritePointer (0);
        float* const mainR = buffer.getWritePointer (1);
        auto& echo = *midiOutputBuffer;
        auto& synth = *engine;
        auto& chorusUnit = *chorus;
        auto& delayUnit = *delay;

        if (numChannels == 6)
        {
            float* const lowL = buffer.getWritePointer (2);
            float* const lowR = buffer.getWritePointer (3);
            float* const upL = buffer.getWritePointer (4);
            float* const upR = buffer.getWritePointer (5);
            for (int i = 0; i < numSamples; ++i)
            {
                processMidiEvents (iterator, end, i);
                synth.processSample (mainL[i], mainR[i], lowL[i], lowR[i], upL[i], upR[i]);
                chorusUnit.process (mainL[i], mainR[i]);
                delayUnit.process (mainL[i], mainR[i]);
                ++echo.position;
            }
        }
        else
        {
            float& sink = synth.layerOutputSink;
            for (int i = 0; i < numSamples; ++i)
            {
                processMidiEvents (iterator, end, i);
                synth.processSample (mainL[i], mainR[i], sink, sink, sink, sink);
                chorusUnit.process (mainL[i], mainR[i]);
                delayUnit.process (mainL[i], mainR[i]);
                ++echo.position;
            }
        }

        // Every event of a block without samples lies at or past its end: it is handled now.
        if (numSamples == 0)
            processMidiEvents (iterator, end, 0);
    }

    midiOutputBuffer->endBlock (midi, ! readMidiOutputDisabledWithoutWaiting());
}
