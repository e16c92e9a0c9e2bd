#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>

#include "engine/OrvMpeInstrument.h"

class OrvMpeInterface;

// MPE input: the MPE note tracker is fed every incoming MIDI event by the dispatcher;
// with MPE on, its note callbacks become note events for the engine. With MPE off (the
// instrument's legacy mode) it only tracks notes and the dispatcher plays them itself.
//
// Threading: the "mpeEnabled" listener may run on any thread, so it only records the requested
// mode. The switch itself (releasing the notes of the old mode, changing the zone layout) runs
// in applyPendingMode on the audio thread, before the next event is fed. The tracker is therefore
// used by the audio thread only (besides construction and destruction); it keeps its notes in
// fixed storage and takes no lock.
class OrvMpeProcessor : public juce::MPEInstrument::Listener,
                        public juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int memberChannels = 15;
    static constexpr int perNoteBendRange = 48;
    static constexpr int masterBendRange = 1;

    explicit OrvMpeProcessor (OrvMpeInterface* engine);
    ~OrvMpeProcessor() override;

    // juce::MPEInstrument::Listener
    void noteAdded (juce::MPENote) override;
    void notePressureChanged (juce::MPENote) override;
    void notePitchbendChanged (juce::MPENote) override;
    void noteTimbreChanged (juce::MPENote) override;
    void noteKeyStateChanged (juce::MPENote) override;
    void noteReleased (juce::MPENote) override;

    // juce::AudioProcessorValueTreeState::Listener, registered for "mpeEnabled" only.
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // Applies a mode change requested since the last call (audio thread). Switching in either
    // direction releases, with their normal release, the notes the old mode started.
    // Returns true when the mode changed.
    bool applyPendingMode();

    // True while MPE is off (the dispatcher then plays notes itself).
    bool isLegacyMode() const noexcept { return instrument.isLegacyModeEnabled(); }

    OrvMpeInstrument instrument;
    OrvMpeInterface* target = nullptr;

private:
    void enterLegacyMode();
    void enterMpeMode();

    // 1 = MPE requested, 0 = legacy requested, -1 = nothing pending.
    std::atomic<int> requestedMode { -1 };
    bool releasingOldMode = false;

    JUCE_DECLARE_NON_COPYABLE (OrvMpeProcessor)
};
