#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <atomic>

#include "processor/MessageThreadRequests.h"
#include "params/Params.h"
#include "processor/PluginSettings.h"
#include "engine/PresetSelectorInterface.h"

class SynthEngine;
class OrvMpeProcessor;
class DelayEngine;
class ChorusEngine;
class MidiOutputBuffer;

// The processor the host creates for each use of the plug-in.
class OrvCore : public juce::AudioProcessor,
                public juce::ChangeBroadcaster,
                public juce::MessageListener,
                public PresetSelectorInterface
{
public:
    OrvCore();
    ~OrvCore() override;

    // juce::AudioProcessor
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool supportsMPE() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock&) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock&) override;
    void setStateInformation (const void*, int) override;
    void setCurrentProgramStateInformation (const void*, int) override;
    bool isBusesLayoutSupported (const BusesLayout&) const override;

    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    const juce::String getInputChannelName (int index) const override;
    const juce::String getOutputChannelName (int index) const override;
    bool isInputChannelStereoPair (int) const override;
    bool isOutputChannelStereoPair (int) const override;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    // juce::MessageListener
    void handleMessage (const juce::Message&) override;

    // MIDI dispatcher (OrvCoreMidi.cpp). startMidiEvents takes the block's first event as
    // nextEvent; processMidiEvents then handles, once per output sample before the engine renders
    // it, every event due at or before sampleIndex. An event placed at or past the block's end (a
    // host's off-by-one) is due at the block's last sample, blockLength - 1, after the events
    // before it: it is played late rather than lost.
    void startMidiEvents (juce::MidiBufferIterator& iterator, juce::MidiBufferIterator end, int blockLength);
    // Makes the event at `iterator` (if any) nextEvent, due at its position or, past the block's
    // end, at its last sample.
    void takeNextEvent (juce::MidiBufferIterator& iterator, juce::MidiBufferIterator end);
    void processMidiEvents (juce::MidiBufferIterator& iterator, juce::MidiBufferIterator end, int sampleIndex);
    void dispatchMidiEvent (const juce::MidiMessage& event);
    void applyMidiLearn (int controller, int value);

    // PresetSelectorInterface
    juce::String getPresetDirectory() override;
    juce::String getCurrentPresetPath() override;
    void loadPreset (const juce::String& xmlText, const juce::String& path, const juce::String& name,
                     bool currentLayerOnly) override;

    // Program documents. createStateXml describes the current program (renaming it first when
    // the name is not empty); restoreFromXml applies a whole document, ignoring anything that is
    // not one. Whole loads are serialised; neither may be called on the audio thread.
    std::unique_ptr<juce::XmlElement> createStateXml (const juce::String& programName);
    void restoreFromXml (const juce::XmlElement* document, const juce::String& name, bool fromHost);

    // Step to the next (+1) or previous (-1) preset file. Safe on any thread: off the message
    // thread the step is queued (without allocating or locking) and a message-thread timer runs it.
    void requestPresetStep (int direction);
    // A MIDI program change: stores the number and queues the load for the message thread the
    // same way. Safe on any thread.
    void requestProgramChange (int program);
    // Message thread: runs the queued steps and program changes now (the timer does it too).
    int handlePendingRequests() { return requests.drain(); }

    // Members, in construction order; destruction runs in reverse so params outlives its listeners.
    std::unique_ptr<Params> params;
    juce::MidiKeyboardState keyboardState;
    std::atomic<bool> lockTuning { false };
    std::unique_ptr<SynthEngine> engine;
    std::unique_ptr<OrvMpeProcessor> mpeProcessor;
    std::unique_ptr<DelayEngine> delay;
    std::unique_ptr<ChorusEngine> chorus;
    float sampleRate = 44100.0f;
    int nextEventSample = 0;
    int lastSampleOfBlock = 0;
    bool hasNextEvent = false;
    juce::MidiMessage nextEvent;
    juce::MidiMessage currentEvent;
    juce::AudioPlayHead::PositionInfo positionInfo;
    float lastBpm = -1.0f;
    std::unique_ptr<MidiOutputBuffer> midiOutputBuffer;
    PluginSettings settings;
    std::atomic<bool> midiProgramChangeDisabled { true };
    std::atomic<bool> midiOutputDisabled { false };
    float defaultScale = 0.75f;
    std::atomic<int> pendingProgram { 0 };

    static bool readProgramChangeDisabled (juce::PropertiesFile&);
    static bool readOutputDisabled (juce::PropertiesFile&);

    // Audio callback helpers (OrvCoreAudio.cpp). followHostRate rebuilds the rate-dependent
    // objects when the rate the plug-in takes for the host's (SampleRates::taken) has changed;
    // applySampleRate rebuilds them for that rate.
    void followHostRate();
    void applySampleRate (float rate);
    void applyTempo();
    bool readMidiOutputDisabledWithoutWaiting();
    // Number of times the rate-dependent objects were rebuilt (tests).
    int getSampleRateChangeCount() const noexcept { return sampleRateChanges; }

private:
    static BusesProperties makeBuses();
    void installFactoryPresets();
    void loadDefaultPreset();

    // Held for the whole of every program load and state save (never on the audio thread).
    juce::CriticalSection loaderLock;

    // Preset steps and program changes on their way to the message thread.
    MessageThreadRequests requests;
    void handleRequest (int code);
    void loadPendingProgram();
    // Builds, before the first block, what the MIDI dispatcher would otherwise build on first use.
    void prepareMidiDispatch();

    bool midiOutputDisabledCache = false;  // audio thread
    int sampleRateChanges = 0;             // audio thread

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvCore)
};
