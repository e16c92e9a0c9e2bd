#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <atomic>
#include <cstdint>
#include "engine/ArpVoiceManagerInterface.h"
#include "engine/DspHelpers.h"
#include "params/SharedText.h"

class Params;
class ILfoHandler;
class ArpSeqController;

enum ArpMode { arpModeUp = 0, arpModeDown = 1, arpModeUpDown = 2, arpModeRandom = 3 };
enum ArpExtraMode { arpExtraQ7 = 0, arpExtraQ7Mod = 1, arpExtraMod = 2 };
enum ArpSyncMode { arpSyncTrigger = 0, arpSyncHost = 1, arpSyncMidiClock = 2, arpSyncExternal = 3 };

// The arpeggiator's step clock: a free or tempo-derived phase, plus the flags through which host
// position, MIDI clock and trigger notes request steps. Fields written by parameter listeners on
// other threads are atomics; the rest belong to the audio thread.
struct ArpClock
{
    ArpClock();

    static constexpr int numNoteValues = 18;
    // Text, note-value factor (steps per quarter note / 4) and MIDI clocks per step of each
    // tempo-synced rate.
    static const char* noteValueText (int index);
    static double noteValueFactor (int index);
    static int midiClocksPerStep (int index);

    const float minRate = 0.5f;
    const float maxRate = 25.0f;
    double phase = 0.0;
    std::atomic<double> increment { 0.0 };
    std::atomic<float> sampleRate { 44100.0f };
    std::atomic<double> noteValue { 1.0 };
    std::atomic<int> noteValueIndex { 9 };  // row of noteValue in the table ("1/16")
    std::atomic<double> tempo { 120.0 };
    const double beatMultiplier = 4.0;
    std::atomic<bool> externalClock { false };
    bool triggerPending = false;
    bool tickPending = false;
    std::atomic<bool> externalSync { false };
    int clockCount = 0;
    SeqLockText rateText;
};

// Held notes, the pattern built from them and the step position. Everything here runs on the audio
// thread; the pending settings are written by the controller's parameter listener from any thread.
class Arpeggiator
{
public:
    static constexpr int maxHeldNotes = 128;
    static constexpr int workSize = 512;
    static constexpr int patternSize = 1024;

    explicit Arpeggiator (ArpVoiceManagerInterface& voices);

    // A note-on / note-off of the layer while the arpeggiator is on. The controller supplies the
    // sync mode, trigger channel, clock and first-step flag.
    void noteOn (ArpSeqController& controller, int channel, int note);
    void noteOff (ArpSeqController& controller, int channel, int note);

    // Empties held notes and pattern and asks the voice target for an all-notes-off.
    void clear();

    void rebuildPattern();
    int expandOctaves (int count);

    // Plays the next step of the pattern (releases the layer's voices first).
    void playStep();

    // Copies the held notes into the chord and rebuilds; releases every voice when none is held.
    void rebuildFromHeldNotes();
    void copyHeldNotes();

    void releaseAllVoices();

    NoiseGenerator random;  // RANDOM mode
    juce::Array<int> heldNotes;
    std::array<int, patternSize> pattern {};
    // The notes the pattern is built from (the held notes at the last copy, sorted in ARP MOD),
    // kept apart from the work area so that a rebuild after a settings change starts from them
    // even when octave copies were dropped.
    std::array<int, maxHeldNotes> chord {};
    std::array<int, workSize> work {};
    int step = 0;
    int patternLength = 0;
    ArpVoiceManagerInterface& voices;
    bool hold = false;
    int workCount = 0;  // entries of chord
    int range = 1, mode = arpModeUp, extraMode = arpExtraQ7;
    std::atomic<int> pendingRange { 1 }, pendingMode { arpModeUp }, pendingExtraMode { arpExtraQ7 };

private:
    int nextRandomIndex (int length);

    JUCE_DECLARE_NON_COPYABLE (Arpeggiator)
};

// One layer's arpeggiator: listens to the layer's arpeggiator parameters, owns the clock and the
// note logic, and plays steps through the layer's voice allocator.
//
// Threads: parameterChanged, setHold, setBpm and requestReset may run on any thread; they only
// store settings and requests. Everything that touches the note lists or the voices runs on the
// audio thread: process, noteOn, noteOff, applyPendingReset, the host and MIDI clock hooks.
class ArpSeqController : public juce::AudioProcessorValueTreeState::Listener
{
public:
    ArpSeqController (ArpVoiceManagerInterface& voices, Params& params, const juce::String& layerName,
                      int triggerChannel, ILfoHandler* lfo = nullptr);
    ~ArpSeqController() override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void updateRate (float rateValue);

    // The layer's LFO, key-triggered at each step.
    void setLfo (ILfoHandler* newLfo) noexcept { lfo = newLfo; }

    // Host tempo while the transport is stopped; recomputes the rate when it changed.
    void setBpm (float newBpm);
    // New host sample rate: the clock takes it and recomputes its increment.
    void setSampleRate (float newRate);

    // Any thread. Applied on the audio thread before the arpeggiator is next used.
    void setHold (bool shouldHold);
    // Any thread: empties the arpeggiator before its next use and releases the layer's voices at
    // its next rendered sample.
    void requestReset();
    // Empties the arpeggiator now and asks for all-notes-off once, on the thread that renders
    // (or while it does not render): a reset still pending is taken up by this one, so it does
    // not ask for a second all-notes-off at the next note.
    void clearNow();

    // Audio thread: applies a pending reset and a pending hold change.
    void applyPendingReset();
    // Audio thread, once per output sample.
    void process();

    // Audio thread: a note of the layer while the arpeggiator is on (pending reset applied first).
    void noteOn (int channel, int note);
    void noteOff (int channel, int note);

    // Audio thread, once per block while the host plays: locks the clock to the host position in
    // sync mode HOST with external sync. validTimeSignature: numerator and denominator above 0.
    void syncToHost (double hostBpm, double ppqPosition, bool validTimeSignature);
    // Audio thread: MIDI start/continue and timing clock (acting only in sync mode MIDI CLK).
    void midiClockStart();
    void midiClockTick();

    bool isOn() const noexcept { return on.load (std::memory_order_relaxed); }
    int getSyncMode() const noexcept { return syncMode.load (std::memory_order_relaxed); }
    int getTriggerChannel() const noexcept { return triggerChannel; }
    bool isExternalSync() const noexcept { return externalSync.load (std::memory_order_relaxed); }
    float getBpm() const noexcept { return bpm.load (std::memory_order_relaxed); }
    juce::String getRateText() const { return clock->rateText.get(); }

    Arpeggiator& getArpeggiator() noexcept { return *arpeggiator; }
    ArpClock& getClock() noexcept { return *clock; }

    bool firstStepPending = false;

private:
    friend class Arpeggiator;

    float currentValue (const juce::String& id) const;
    void applyPendingHold();

    ArpVoiceManagerInterface& voiceManager;
    Params& params;
    std::unique_ptr<ArpClock> clock;
    std::unique_ptr<Arpeggiator> arpeggiator;
    std::atomic<bool> on { false };
    std::atomic<bool> resetPending { false };
    std::atomic<bool> externalSync { false };
    std::atomic<float> bpm { 120.0f };
    const juce::String layerName;
    std::atomic<int> syncMode { arpSyncTrigger };
    const int triggerChannel;
    std::atomic<bool> rebuildPending { false };
    std::atomic<bool> requestedHold { false };
    ILfoHandler* lfo = nullptr;

    // Full identifiers, built once so listeners never concatenate strings.
    const juce::String idRate, idSync, idMode, idRange, idExtraMode, idSyncMode;

    JUCE_DECLARE_NON_COPYABLE (ArpSeqController)
};
