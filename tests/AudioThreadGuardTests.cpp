// The audio callback never allocates, locks, waits or calls into the system, whatever MIDI
// arrives: a script of blocks is rendered on an audio thread of its own while a guard watches
// that thread inside processBlock.

#include "AudioThreadGuard.h"
#include "RenderTestSupport.h"

#include "engine/OrvMpeProcessor.h"

#include <mutex>
#include <thread>
#include <vector>

using namespace orvtest;

namespace
{
struct Event
{
    int at;
    juce::MidiMessage message;
};

juce::MidiMessage cc (int number, int value, int channel = 1)
{
    return juce::MidiMessage::controllerEvent (channel, number, value);
}
juce::MidiMessage on (int note, int channel = 1) { return juce::MidiMessage::noteOn (channel, note, 0.9f); }
juce::MidiMessage off (int note, int channel = 1) { return juce::MidiMessage::noteOff (channel, note); }

juce::MidiMessage longSysex()
{
    juce::uint8 data[40] {};
    for (int i = 0; i < 40; ++i)
        data[i] = (juce::uint8) (i & 0x7f);
    return juce::MidiMessage::createSysExMessage (data, 40);
}

// Learnt controllers of the script and the parameters they move.
constexpr int ccLfoRate = 20, ccPresetUp = 21, ccPresetDown = 22, ccArpRate = 23, ccMpe = 24, ccKeyMode = 25,
              ccVco2Range = 26;

struct GuardedHost
{
    explicit GuardedHost (RenderRig& r) : rig (r)
    {
        midi.ensureSize (8192);
        buffer.setSize (rig.numChannels, rig.block);
    }

    // Renders one block with the events on a thread of its own, watched inside processBlock.
    audioguard::Counts block (const std::vector<Event>& events)
    {
        midi.clear();
        for (const auto& e : events)
            midi.addEvent (e.message, e.at);
        audioguard::Counts counts;
        std::thread audio ([&]
        {
            buffer.clear();
            audioguard::begin();
            rig.core->processBlock (buffer, midi);
            counts = audioguard::end();
        });
        audio.join();
        peak = std::max (peak, buffer.getMagnitude (0, 0, buffer.getNumSamples()));
        // What the audio thread queued for the message thread runs here, between blocks.
        rig.core->handlePendingRequests();
        return counts;
    }

    RenderRig& rig;
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer;
    float peak = 0.0f;
};

juce::String layerId (const char* stem, const char* layer) { return juce::String (stem) + layer; }
} // namespace

TEST (AudioThreadGuard, CountsWhatItShouldCatch)
{
    if (! audioguard::isActive())
        GTEST_SKIP() << "the sanitizers own the allocator and the thread calls";

    std::mutex m;
    audioguard::begin();
    static int* volatile kept = nullptr; // volatile: the compiler may not leave the pair out
    kept = new int (3);
    delete kept;
    { const std::lock_guard<std::mutex> lock (m); }
    std::this_thread::yield();
    static const juce::String builtOnFirstUse ("first use");
    const auto counts = audioguard::end();
    juce::ignoreUnused (builtOnFirstUse);

    EXPECT_GE (counts.allocations, 2); // the new, and the static text
    EXPECT_GE (counts.frees, 1);
    EXPECT_EQ (counts.locks, 1);
    EXPECT_EQ (counts.waits, 1);
    EXPECT_GE (counts.staticInits, 1);
    EXPECT_GT (counts.failures(), 0);

    // Nothing is counted outside a watched span.
    delete new int (4);
    audioguard::begin();
    EXPECT_EQ (audioguard::end().failures(), 0);
}

TEST (AudioThreadGuard, ProcessBlockNeverAllocatesLocksOrWaits)
{
    if (! audioguard::isActive())
        GTEST_SKIP() << "the sanitizers own the allocator and the thread calls";

    RenderRig rig (48000.0, 256, true);
    auto& core = *rig.core;
    rig.plainSaw();
    rig.set (ParamIds::keyMode, 0.0f); // DUAL
    rig.set (layerId (ParamIds::arpMode, ParamIds::upper), 0.25f);  // UPPER arpeggiates
    rig.set (layerId (ParamIds::arpSync, ParamIds::upper), 1.0f);   // free rate
    rig.set (ParamIds::chorusOne, 1.0f);
    rig.set (ParamIds::delayDryWet, 0.5f);
    core.midiProgramChangeDisabled = false;

    auto& map = core.params->midiMap;
    map.set (ccLfoRate, layerId (ParamIds::lfoRate, ParamIds::lower));
    map.set (ccPresetUp, ParamIds::presetUp);
    map.set (ccPresetDown, ParamIds::presetDown);
    map.set (ccArpRate, layerId (ParamIds::arpRate, ParamIds::upper));
    map.set (ccMpe, ParamIds::mpeEnabled);
    map.set (ccKeyMode, ParamIds::keyMode);
    map.set (ccVco2Range, layerId (ParamIds::vco2Range, ParamIds::lower));

    // The framework's own locks that the callback cannot avoid: each parameter a MIDI message sets
    // notifies its listeners under that parameter's listener locks, and the on-screen keyboard's
    // merge takes the keyboard state's lock. Record those mutexes; any other lock fails.
    audioguard::allowLocksMadeBy (
        [&]
        {
            for (const juce::String& id :
                 { juce::String (ParamIds::holdLower), juce::String (ParamIds::holdUpper),
                   juce::String (ParamIds::pitchWheel), juce::String (ParamIds::modulationWheel),
                   layerId (ParamIds::lfoRate, ParamIds::lower), juce::String (ParamIds::presetUp),
                   juce::String (ParamIds::presetDown), layerId (ParamIds::arpRate, ParamIds::upper),
                   juce::String (ParamIds::mpeEnabled), juce::String (ParamIds::keyMode),
                   layerId (ParamIds::vco2Range, ParamIds::lower) })
            {
                auto* p = core.params->getParameter (id);
                ASSERT_NE (p, nullptr) << id;
                const float v = p->getValue();
                p->setValueNotifyingHost (v < 0.5f ? 0.6f : 0.4f);
                p->setValueNotifyingHost (v);
            }
            juce::MidiBuffer empty;
            core.keyboardState.processNextMidiBuffer (empty, 0, 1, true);
        });
    core.handlePendingRequests();
    rig.prepare();

    GuardedHost guardedHost (rig);
    const std::vector<std::vector<Event>> script {
        // the first block after prepareToPlay: a chord at sample 0, sustain
        { { 0, on (48) }, { 0, on (60) }, { 0, on (64) }, { 0, on (67) }, { 100, cc (64, 127) } },
        // wheels, learnt controllers with display texts, note-offs under sustain, sustain off
        { { 0, juce::MidiMessage::pitchWheel (1, 12000) }, { 10, cc (1, 90) }, { 20, cc (ccLfoRate, 77) },
          { 30, cc (ccArpRate, 40) }, { 40, cc (ccVco2Range, 100) }, { 50, off (60) }, { 60, cc (64, 0) } },
        // all-notes-off and a chord at the same sample; all-sound-off inside the block; stop
        { { 0, cc (123, 0) }, { 0, on (50) }, { 0, on (62) }, { 128, cc (120, 0) }, { 128, on (55) },
          { 200, juce::MidiMessage::midiStop() }, { 200, on (57) } },
        // program change and a preset step through learnt controllers (loaded between blocks)
        { { 0, juce::MidiMessage::programChange (1, 2) }, { 0, on (65) }, { 90, cc (ccPresetUp, 127) } },
        { { 0, cc (ccPresetUp, 0) }, { 10, cc (ccPresetDown, 127) }, { 20, cc (ccPresetDown, 0) } },
        // MPE on by a learnt controller, per-note expression, MPE off again
        { { 0, cc (ccMpe, 127) }, { 10, on (60, 2) }, { 10, on (64, 3) }, { 20, juce::MidiMessage::pitchWheel (2, 10000) },
          { 30, juce::MidiMessage::channelPressureChange (3, 90) }, { 40, cc (74, 30, 2) }, { 50, cc (64, 127) },
          { 60, off (60, 2) }, { 70, cc (64, 0) } },
        { { 0, off (64, 3) }, { 10, on (70, 4) }, { 100, cc (ccMpe, 0) }, { 110, on (72) } },
        // key-mode change by a learnt controller, then notes
        { { 0, cc (ccKeyMode, 64) }, { 1, on (40) }, { 2, on (80) }, { 100, cc (ccKeyMode, 0) }, { 101, on (61) } },
        // clock, start, continue; a long system-exclusive message; many notes at once
        { { 0, juce::MidiMessage::midiStart() }, { 1, juce::MidiMessage (0xf8) }, { 2, juce::MidiMessage::midiContinue() },
          { 3, longSysex() }, { 4, on (30) }, { 4, on (31) }, { 4, on (32) }, { 4, on (33) }, { 4, on (34) },
          { 4, on (35) }, { 4, on (36) }, { 4, on (37) }, { 4, on (38) }, { 4, on (39) }, { 4, on (41) }, { 4, on (42) },
          { 4, on (43) }, { 4, on (44) }, { 4, on (45) }, { 4, on (46) } },
        { { 0, cc (123, 0) } },
        {},
    };

    auto runScript = [&] (const char* phase)
    {
        for (size_t b = 0; b < script.size(); ++b)
        {
            const auto counts = guardedHost.block (script[b]);
            EXPECT_EQ (counts.failures(), 0) << phase << ", block " << b << ": " << counts.describe();
        }
    };

    runScript ("at 48 kHz");

    // A rate change as hosts make it (prepared again), and the script once more.
    rig.sampleRate = 96000.0;
    rig.prepare();
    runScript ("at 96 kHz after prepareToPlay");

    // A host that changes the rate without preparing: the callback rebuilds, still without
    // allocating.
    core.setRateAndBufferSizeDetails (44100.0, rig.block);
    const int rebuilds = core.getSampleRateChangeCount();
    const auto counts = guardedHost.block ({ { 0, on (60) } });
    EXPECT_EQ (core.getSampleRateChangeCount(), rebuilds + 1);
    EXPECT_EQ (counts.failures(), 0) << "rate change inside the callback: " << counts.describe();

    EXPECT_GT (guardedHost.peak, 0.01f); // the script really played
}

TEST (AudioThreadGuard, CatchesAnAllocationMadeInsideTheCallback)
{
    // A deliberate heap allocation inside processBlock: a listener of the on-screen keyboard's
    // state, which the callback's keyboard merge calls for every note, allocates.
    if (! audioguard::isActive())
        GTEST_SKIP() << "the sanitizers own the allocator and the thread calls";

    struct Allocating : juce::MidiKeyboardState::Listener
    {
        void handleNoteOn (juce::MidiKeyboardState*, int, int, float) override
        {
            kept = new int (1);
            delete kept;
        }
        void handleNoteOff (juce::MidiKeyboardState*, int, int, float) override {}
        int* volatile kept = nullptr;
    } allocating;

    RenderRig rig (48000.0, 256);
    rig.core->keyboardState.addListener (&allocating);
    GuardedHost guardedHost (rig);
    const auto counts = guardedHost.block ({ { 0, on (60) } });
    rig.core->keyboardState.removeListener (&allocating);
    EXPECT_GE (counts.allocations, 1) << counts.describe();
    EXPECT_GT (counts.failures(), 0);
}
