#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <array>

// The MPE note tracker the MPE input feeds on the audio thread: notes with their per-note pitch
// bend, pressure and timbre, in legacy mode (every channel plays ordinary MIDI) or by a zone
// layout. It follows the framework's MPE instrument rule for rule (the newest note on a channel
// takes that channel's expression; sustain and sostenuto; all-notes-off and reset-all-controllers;
// zone layouts from the MIDI configuration message), but keeps its notes in fixed storage and
// takes no lock, so feeding it never allocates or waits. It has one listener.
//
// Threads: fed and switched on one thread at a time (the audio thread, or the constructing
// thread before rendering starts).
class OrvMpeInstrument
{
public:
    // More notes than any player holds; when full, the oldest note is released for a new one.
    static constexpr int maxNotes = 256;

    using Listener = juce::MPEInstrument::Listener;

    OrvMpeInstrument() noexcept;

    void setListener (Listener* newListener) noexcept { listener = newListener; }

    void processNextMidiEvent (const juce::MidiMessage& message);

    // Legacy mode over the channel range [start, end) with the given pitch-bend range; releases
    // every note first. Nothing happens when legacy mode is on already.
    void enableLegacyMode (int pitchbendRange, juce::Range<int> channelRange);
    // A zone layout (ends legacy mode); releases every note first.
    void setZoneLayout (const juce::MPEZoneLayout& layout);
    bool isLegacyModeEnabled() const noexcept { return legacyEnabled; }
    juce::MPEZone getLowerZone() const noexcept { return zoneLayout.getLowerZone(); }
    juce::MPEZone getUpperZone() const noexcept { return zoneLayout.getUpperZone(); }

    // Releases every note (the listener hears each one).
    void releaseAllNotes();

    int getNumPlayingNotes() const noexcept { return numNotes; }
    juce::MPENote getNote (int index) const noexcept;

private:
    enum Dimension { pitchbendDim = 0, pressureDim = 1, timbreDim = 2 };

    void noteOn (int channel, int noteNumber, juce::MPEValue velocity);
    void noteOff (int channel, int noteNumber, juce::MPEValue velocity);
    void updateDimension (int channel, Dimension dimension, juce::MPEValue value);
    void updateDimensionMaster (bool isLowerZone, Dimension dimension, juce::MPEValue value);
    void updateDimensionForNote (juce::MPENote& note, Dimension dimension, juce::MPEValue value);
    void notifyDimensionChanged (const juce::MPENote& note, Dimension dimension);
    void updateNoteTotalPitchbend (juce::MPENote& note);
    void polyAftertouch (int channel, int noteNumber, juce::MPEValue value);
    void handleSustainOrSostenuto (int channel, bool isDown, bool isSostenuto);
    void handleResetAllControllers (int channel);
    void handleControllerMsb (int channel, int value, Dimension dimension);
    juce::MPEValue initialValueForNewNote (int channel, Dimension dimension) const noexcept;

    bool isMemberChannel (int channel) const noexcept;
    bool isMasterChannel (int channel) const noexcept;
    bool isUsingChannel (int channel) const noexcept;

    juce::MPENote* findNote (int channel, int noteNumber) noexcept;
    juce::MPENote* lastNotePlayed (int channel) noexcept;
    void removeNote (int index) noexcept;
    static juce::MPEValue& valueOf (juce::MPENote& note, Dimension dimension) noexcept;

    Listener* listener = nullptr;
    juce::MPEZoneLayout zoneLayout;
    bool legacyEnabled = false;
    int legacyPitchbendRange = 2;
    juce::Range<int> legacyChannels { 1, 17 };

    std::array<juce::MPENote, maxNotes> notes {};
    int numNotes = 0;

    std::array<std::array<juce::MPEValue, 16>, 3> lastValueOnChannel {};
    std::array<juce::uint8, 16> pressureLsb {}, timbreLsb {};
    std::array<bool, 16> channelSustained {};
};
