// Several threads drive one processor at once, as hosts and editors do: one renders blocks with
// dense MIDI while others move parameters, play the on-screen keyboard, edit tuning and
// calibration, and save and restore state. Run normally it checks that nothing crashes and the
// output stays finite; run under the address and thread sanitizers (tools/ci-sanitizers.sh) it
// checks that no shared object is freed or half-written under another thread.
#include "EngineTestSupport.h"
#include "engine/MidiOutputBuffer.h"
#include "params/ParamIds.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

namespace
{
double stressSeconds()
{
    if (const char* s = std::getenv ("ORV_STRESS_SECONDS"))
        return juce::jlimit (0.1, 60.0, std::atof (s));
    return 2.0;
}

void fillDenseMidi (juce::MidiBuffer& midi, std::mt19937& rng, int numSamples)
{
    midi.clear();
    std::uniform_int_distribution<int> pos (0, juce::jmax (0, numSamples - 1)), note (24, 100), kind (0, 19),
        value (0, 127), channel (1, 16);
    for (int i = 0; i < 24; ++i)
    {
        const int k = kind (rng);
        const int at = pos (rng);
        if (k < 8)
            midi.addEvent (juce::MidiMessage::noteOn (channel (rng), note (rng), (juce::uint8) juce::jmax (1, value (rng))), at);
        else if (k < 15)
            midi.addEvent (juce::MidiMessage::noteOff (channel (rng), note (rng)), at);
        else if (k == 15)
            midi.addEvent (juce::MidiMessage::pitchWheel (1, value (rng) * 128), at);
        else if (k == 16)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, juce::jmax (1, value (rng) % 12), value (rng)), at);
        else if (k == 17)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, value (rng)), at);
        else if (k == 18)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, value (rng)), at);
        else
            midi.addEvent (juce::MidiMessage::allNotesOff (1), at);
    }
}
} // namespace

TEST (Stress, RenderWhileOtherThreadsChangeEverything)
{
    orvtest::EngineFixture f;
    auto& core = *f.core;
    core.setRateAndBufferSizeDetails (48000.0, 256);
    core.prepareToPlay (48000.0, 256);

    juce::Array<juce::RangedAudioParameter*> parameters;
    for (juce::HashMap<juce::String, juce::RangedAudioParameter*>::Iterator it (core.params->paramsById); it.next();)
        parameters.add (it.getValue());

    std::atomic<bool> stop { false };
    std::atomic<long> blocks { 0 };
    std::atomic<bool> nonFinite { false };

    std::thread audio ([&]
    {
        std::mt19937 rng (1);
        juce::AudioBuffer<float> buffer (6, 256);
        juce::MidiBuffer midi;
        int round = 0;
        while (! stop.load())
        {
            // Mostly ordinary blocks, now and then a different size, channel count or rate.
            const int shape = round++ % 50;
            const int numChannels = shape == 7 ? 1 : (shape % 3 == 0 ? 6 : 2);
            const int numSamples = shape == 11 ? 0 : (shape % 5 == 0 ? 64 : 256);
            if (shape == 23)
                core.setRateAndBufferSizeDetails (round % 100 < 50 ? 44100.0 : 48000.0, 256);

            buffer.setSize (numChannels, numSamples, false, false, true);
            fillDenseMidi (midi, rng, numSamples);
            core.processBlock (buffer, midi);

            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < numSamples; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        nonFinite = true;
            ++blocks;
        }
    });

    auto parameterStorm = [&] (unsigned seed)
    {
        std::mt19937 rng (seed);
        std::uniform_int_distribution<int> which (0, parameters.size() - 1);
        std::uniform_real_distribution<float> value (0.0f, 1.0f);
        while (! stop.load())
        {
            auto* p = parameters[which (rng)];
            // The learn switch would refuse loads and capture controllers; keep it mostly off.
            if (p->paramID == ParamIds::midiLearn)
                continue;
            p->setValueNotifyingHost (value (rng));
        }
    };
    std::thread storm1 (parameterStorm, 2u), storm2 (parameterStorm, 3u);

    std::thread editor ([&]
    {
        std::mt19937 rng (4);
        std::uniform_int_distribution<int> note (30, 90);
        std::uniform_real_distribution<float> value (0.0f, 1.0f);
        float table[128];
        while (! stop.load())
        {
            const int n = note (rng);
            core.keyboardState.noteOn (1, n, 0.7f);
            core.keyboardState.noteOff (1, n, 0.0f);

            for (int i = 0; i < 128; ++i)
                table[i] = (float) i + value (rng) * 0.5f;
            core.engine->getState()->setTuning (table, "Stress " + juce::String (n));
            (*core.engine->getTuningSet())[n % 12].set (VoiceTuning::Pan, value (rng));

            juce::ignoreUnused (core.params->vco2RangeTextLower.get(), core.params->lfoRateTextUpper.get(),
                                core.params->arpRateTextLower.get(), core.engine->getLastChangedParameterId(),
                                core.engine->getState()->tuningName.get());
        }
    });

    std::thread stateThread ([&]
    {
        while (! stop.load())
        {
            juce::MemoryBlock block;
            core.getStateInformation (block);
            if (block.getSize() > 0)
                core.setStateInformation (block.getData(), (int) block.getSize());
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    });

    std::this_thread::sleep_for (std::chrono::duration<double> (stressSeconds()));
    stop = true;
    for (auto* t : { &audio, &storm1, &storm2, &editor, &stateThread })
        t->join();

    EXPECT_GT (blocks.load(), 10);
    EXPECT_FALSE (nonFinite.load());
}

TEST (Stress, AudioThreadRequestsReachTheMessageThread)
{
    // The audio thread asks for preset steps (learnt controllers on "presetup" and "presetdown")
    // and program changes while the message thread takes the requests and loads; other threads
    // ask for steps too and rewrite the display texts that the audio thread also writes.
    orvtest::EngineFixture f;
    auto& core = *f.core;
    const juce::File folder (core.getPresetDirectory());
    for (const char* name : { "Alpha", "Beta", "Gamma", "Delta" })
    {
        auto xml = core.createStateXml (name);
        ASSERT_TRUE (xml != nullptr);
        ASSERT_TRUE (xml->writeTo (folder.getChildFile (juce::String (name) + ".pq7k")));
    }
    core.midiProgramChangeDisabled = false;
    auto& map = core.params->midiMap;
    map.set (21, ParamIds::presetUp);
    map.set (22, ParamIds::presetDown);
    map.set (20, juce::String (ParamIds::lfoRate) + ParamIds::lower);
    map.set (23, juce::String (ParamIds::arpRate) + ParamIds::upper);
    core.setRateAndBufferSizeDetails (48000.0, 256);
    core.prepareToPlay (48000.0, 256);

    std::atomic<bool> stop { false };
    std::atomic<long> blocks { 0 };

    std::thread audio ([&]
    {
        std::mt19937 rng (11);
        std::uniform_int_distribution<int> value (0, 127), program (0, 5), pos (0, 255), note (40, 80);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        while (! stop.load())
        {
            midi.clear();
            // Steps and program changes now and then (each one loads a preset on the message
            // thread), controllers and notes in every block, at about the pace of a host.
            const long b = blocks.load();
            if (b % 16 == 0)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 21, (b & 16) != 0 ? 127 : 0), pos (rng));
            if (b % 24 == 0)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 22, (b & 8) != 0 ? 127 : 0), pos (rng));
            if (b % 40 == 0)
                midi.addEvent (juce::MidiMessage::programChange (1, program (rng)), pos (rng));
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, value (rng)), pos (rng));
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 23, value (rng)), pos (rng));
            midi.addEvent (juce::MidiMessage::noteOn (1, note (rng), (juce::uint8) 100), 0);
            midi.addEvent (juce::MidiMessage::allNotesOff (1), pos (rng));
            core.processBlock (buffer, midi);
            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    std::thread stepper ([&]
    {
        int n = 0;
        while (! stop.load())
        {
            core.requestPresetStep ((n++ & 1) != 0 ? 1 : -1);
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
        }
    });

    std::thread texts ([&]
    {
        std::mt19937 rng (12);
        std::uniform_real_distribution<float> value (0.0f, 1.0f);
        auto* lfoRate = core.params->getParameter (juce::String (ParamIds::lfoRate) + ParamIds::lower);
        auto* arpRate = core.params->getParameter (juce::String (ParamIds::arpRate) + ParamIds::upper);
        while (! stop.load())
        {
            lfoRate->setValueNotifyingHost (value (rng));
            arpRate->setValueNotifyingHost (value (rng));
            const auto a = core.params->lfoRateTextLower.get();
            const auto b = core.params->arpRateTextUpper.get();
            // Whole texts only, never a mix of two.
            for (const auto& t : { a, b })
            {
                const bool hz = t.endsWith (" Hz") && t.dropLastCharacters (3).containsOnly ("0123456789.")
                                && t.fromFirstOccurrenceOf (".", false, false).length() == 5;
                if (! (hz || (t.containsChar ('/') && ! t.containsChar (' ')) || t == "-" || t == "Invalid"))
                    ADD_FAILURE() << t;
            }
        }
    });

    // This thread is the message thread: it takes the requests as the timer would.
    long handled = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double> (stressSeconds());
    while (std::chrono::steady_clock::now() < until)
    {
        handled += core.handlePendingRequests();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    stop = true;
    for (auto* t : { &audio, &stepper, &texts })
        t->join();
    handled += core.handlePendingRequests();

    EXPECT_GT (blocks.load(), 10);
    EXPECT_GT (handled, 0);
    EXPECT_TRUE (core.getCurrentPresetPath().endsWith (".pq7k"));
}
