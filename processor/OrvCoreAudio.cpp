#include "processor/OrvCore.h"
#include "params/ParamIds.h"

#include "engine/ChorusEngine.h"
#include "engine/DelayEngine.h"
#include "engine/MidiOutputBuffer.h"
#include "engine/OrvMpeProcessor.h"
#include "engine/SynthEngine.h"

void OrvCore::applySampleRate (float hostRate)
{
    sampleRate = hostRate;
    engine->setSampleRate (sampleRate);
    delay->setSampleRate (sampleRate);
    chorus->setSampleRate (sampleRate);
    ++sampleRateChanges;
}

void OrvCore::applyTempo()
{
    auto* playHead = getPlayHead();
    if (playHead == nullptr)
        return;
    const auto position = playHead->getPosition();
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
        midiOutputDisabledCache = readOutputDisabled (file);
    return midiOutputDisabledCache;
}

void OrvCore::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    for (int ch = getTotalNumInputChannels(); ch < numChannels; ++ch)
        buffer.clear (ch, 0, numSamples);

    if ((float) getSampleRate() != sampleRate)
        applySampleRate ((float) getSampleRate());

    midiOutputBuffer->beginBlock();
    // A block without samples leaves the on-screen keyboard's events for the next one.
    if (numSamples > 0)
        keyboardState.processNextMidiBuffer (midi, 0, numSamples, true);
    applyTempo();

    auto iterator = midi.cbegin();
    const auto end = midi.cend();
    startMidiEvents (iterator, end);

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
    }

    midiOutputBuffer->endBlock (midi, ! readMidiOutputDisabledWithoutWaiting());
}
