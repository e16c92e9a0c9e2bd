/*
 * Turns incoming MIDI into a fixed list of up to maxNotes MPE notes and tells the one listener of
 * each note added, released, re-keyed or changed in expression. processNextMidiEvent hands every
 * message to the zone layout first, then routes channel messages to the note, pedal, controller
 * and expression handlers below. Notes sit in `notes` in arrival order and removeNote keeps them
 * packed, so index 0 is the oldest and backward searches find the newest. Per-channel state (last
 * expression values, pending 14-bit LSBs, sustain flags) is indexed by channel minus 1; it feeds
 * the starting values of new notes and the master part of each note's total pitch bend.
 * enableLegacyMode and setZoneLayout switch modes, and both release every note first.
 */
#include "engine/OrvMpeInstrument.h"

namespace
{
// Controller values are 0..127, so this marker can never be a received LSB.
constexpr juce::uint8 noLsbReceived = 0xff;
// The end is exclusive: channels 1 to 16. Legacy ranges are clipped to it.
const juce::Range<int> allChannels { 1, 17 };

bool isValidChannel (int channel) noexcept { return channel >= 1 && channel <= 16; }
} // namespace

OrvMpeInstrument::OrvMpeInstrument() noexcept
{
    // Until an LSB arrives, CC 70 and 74 are read as plain 7-bit values.
    pressureLsb.fill (noLsbReceived);
    timbreLsb.fill (noLsbReceived);
    channelSustained.fill (false);
    // A note on a channel that never sent expression starts at minimum pressure with centred bend
    // and timbre.
    lastValueOnChannel[pressureDim].fill (juce::MPEValue::minValue());
    lastValueOnChannel[pitchbendDim].fill (juce::MPEValue::centreValue());
    lastValueOnChannel[timbreDim].fill (juce::MPEValue::centreValue());
}

juce::MPEValue& OrvMpeInstrument::valueOf (juce::MPENote& note, Dimension dimension) noexcept
{
    switch (dimension)
    {
        case pressureDim: return note.pressure;
        case timbreDim:   return note.timbre;
        case pitchbendDim:
        default:          return note.pitchbend;
    }
}

juce::MPENote OrvMpeInstrument::getNote (int index) const noexcept
{
    // An index outside [0, numNotes) gives a default note instead of reading a stale slot.
    return juce::isPositiveAndBelow (index, numNotes) ? notes[(size_t) index] : juce::MPENote();
}

//==============================================================================
void OrvMpeInstrument::enableLegacyMode (int pitchbendRange, juce::Range<int> channelRange)
{
    if (legacyEnabled)
        return;
    releaseAllNotes();
    legacyEnabled = true;
    legacyPitchbendRange = pitchbendRange;
    // For example, a range of {0, 20} becomes {1, 17}, which is channels 1 to 16.
    legacyChannels = channelRange.getIntersectionWith (allChannels);
    zoneLayout.clearAllZones();
}

void OrvMpeInstrument::setZoneLayout (const juce::MPEZoneLayout& layout)
{
    releaseAllNotes();
    legacyEnabled = false;
    zoneLayout = layout;
}

void OrvMpeInstrument::releaseAllNotes()
{
    // Each note is reported while it is still stored; the list is emptied in one step afterwards.
    for (int i = numNotes; --i >= 0;)
    {
        auto& note = notes[(size_t) i];
        note.keyState = juce::MPENote::off;
        // 64 is the release velocity for every note that ends without its own note-off.
        note.noteOffVelocity = juce::MPEValue::from7BitInt (64);
        if (listener != nullptr)
            listener->noteReleased (note);
    }
    numNotes = 0;
}

//==============================================================================
bool OrvMpeInstrument::isMemberChannel (int channel) const noexcept
{
    if (legacyEnabled)
        return legacyChannels.contains (channel);
    // In MPE mode only the member channels of the two zones count here; master channels are
    // handled by isMasterChannel.
    return zoneLayout.getLowerZone().isUsingChannelAsMemberChannel (channel)
        || zoneLayout.getUpperZone().isUsingChannelAsMemberChannel (channel);
}

bool OrvMpeInstrument::isMasterChannel (int channel) const noexcept
{
    if (legacyEnabled)
        return false;
    const auto lower = zoneLayout.getLowerZone();
    const auto upper = zoneLayout.getUpperZone();
    return (lower.isActive() && channel == lower.getMasterChannel())
        || (upper.isActive() && channel == upper.getMasterChannel());
}

bool OrvMpeInstrument::isUsingChannel (int channel) const noexcept
{
    if (legacyEnabled)
        return legacyChannels.contains (channel);
    return zoneLayout.getLowerZone().isUsing (channel) || zoneLayout.getUpperZone().isUsing (channel);
}

juce::MPENote* OrvMpeInstrument::findNote (int channel, int noteNumber) noexcept
{
    // noteOn removes any earlier note with the same channel and number, so at most one match
    // exists.
    for (int i = 0; i < numNotes; ++i)
        if (notes[(size_t) i].midiChannel == channel && notes[(size_t) i].initialNote == noteNumber)
            return &notes[(size_t) i];
    return nullptr;
}

juce::MPENote* OrvMpeInstrument::lastNotePlayed (int channel) noexcept
{
    // Scans from the end so the newest note wins. Notes that are held only by the pedal are
    // skipped.
    for (int i = numNotes; --i >= 0;)
    {
        auto& note = notes[(size_t) i];
        if (note.midiChannel == channel
            && (note.keyState == juce::MPENote::keyDown || note.keyState == juce::MPENote::keyDownAndSustained))
            return &note;
    }
    return nullptr;
}

void OrvMpeInstrument::removeNote (int index) noexcept
{
    if (! juce::isPositiveAndBelow (index, numNotes))
        return;
    // Shifting keeps arrival order. Any pointer into `notes` at or after `index` then refers to a
    // different note.
    for (int i = index; i < numNotes - 1; ++i)
        notes[(size_t) i] = notes[(size_t) i + 1];
    --numNotes;
}

//==============================================================================
void OrvMpeInstrument::processNextMidiEvent (const juce::MidiMessage& message)
{
    zoneLayout.processNextMidiEvent (message);

    // getChannel gives 0 for system messages, which isValidChannel rejects.
    const int channel = message.getChannel();
    if (! isValidChannel (channel))
        return; // system messages

    // isNoteOn (true) also accepts velocity 0, so that case becomes a note-off at velocity 64.
    // isNoteOff (false) below then takes only real note-offs.
    if (message.isNoteOn (true))
    {
        if (message.getVelocity() == 0)
            noteOff (channel, message.getNoteNumber(), juce::MPEValue::from7BitInt (64));
        else
            noteOn (channel, message.getNoteNumber(), juce::MPEValue::from7BitInt (message.getVelocity()));
    }
    else if (message.isNoteOff (false))
        noteOff (channel, message.getNoteNumber(), juce::MPEValue::from7BitInt (message.getVelocity()));
    else if (message.isResetAllControllers() || message.isAllNotesOff())
        handleResetAllControllers (channel);
    else if (message.isPitchWheel())
        updateDimension (channel, pitchbendDim, juce::MPEValue::from14BitInt (message.getPitchWheelValue()));
    else if (message.isChannelPressure())
        updateDimension (channel, pressureDim, juce::MPEValue::from7BitInt (message.getChannelPressureValue()));
    else if (message.isController())
    {
        const int value = message.getControllerValue();
        switch (message.getControllerNumber())
        {
            case 64:  handleSustainOrSostenuto (channel, message.isSustainPedalOn(), false); break;
            case 66:  handleSustainOrSostenuto (channel, message.isSostenutoPedalOn(), true); break;
            case 70:  handleControllerMsb (channel, value, pressureDim); break;
            case 74:  handleControllerMsb (channel, value, timbreDim); break;
            // The stored LSB stays in effect for every later MSB on this channel until another LSB
            // replaces it.
            case 102: pressureLsb[(size_t) channel - 1] = (juce::uint8) value; break;
            case 106: timbreLsb[(size_t) channel - 1] = (juce::uint8) value; break;
            default:  break;
        }
    }
    else if (message.isAftertouch())
    {
        // Poly aftertouch is taken only on a master channel, and it reaches only notes played on
        // that same channel.
        if (isMasterChannel (channel))
            polyAftertouch (channel, message.getNoteNumber(), juce::MPEValue::from7BitInt (message.getAfterTouchValue()));
    }
}

void OrvMpeInstrument::handleControllerMsb (int channel, int value, Dimension dimension)
{
    const auto lsb = (dimension == pressureDim ? pressureLsb : timbreLsb)[(size_t) channel - 1];
    // For example, MSB 64 with LSB 5 gives 5 + 64 * 128 = 8197.
    updateDimension (channel, dimension,
                     lsb == noLsbReceived ? juce::MPEValue::from7BitInt (value)
                                          : juce::MPEValue::from14BitInt (lsb + (value << 7)));
}

void OrvMpeInstrument::handleResetAllControllers (int channel)
{
    // In legacy mode all notes on the channel end; in MPE mode a master channel ends its zone's.
    const bool legacyChannel = legacyEnabled && legacyChannels.contains (channel);
    if (! legacyChannel && ! isMasterChannel (channel))
        return;
    // Channel 1 can only master the lower zone, so any other master channel selects the upper
    // zone. In legacy mode `zone` is unused.
    const auto zone = channel == 1 ? zoneLayout.getLowerZone() : zoneLayout.getUpperZone();

    // The loop runs backward, so removeNote (i) shifts only entries that have already been
    // visited.
    for (int i = numNotes; --i >= 0;)
    {
        auto& note = notes[(size_t) i];
        if (legacyChannel ? note.midiChannel == channel : zone.isUsing (note.midiChannel))
        {
            note.keyState = juce::MPENote::off;
            note.noteOffVelocity = juce::MPEValue::from7BitInt (64);
            if (listener != nullptr)
                listener->noteReleased (note);
            removeNote (i);
        }
    }
}

juce::MPEValue OrvMpeInstrument::initialValueForNewNote (int channel, Dimension dimension) const noexcept
{
    // While a key is held on an MPE channel, the channel's last values belong to that note, so the
    // new note starts neutral. Otherwise it takes what the channel sent before the note-on.
    // lastNotePlayed only reads, so the const_cast changes nothing.
    if (! legacyEnabled && const_cast<OrvMpeInstrument*> (this)->lastNotePlayed (channel) != nullptr)
        return dimension == pressureDim ? juce::MPEValue::minValue() : juce::MPEValue::centreValue();
    return lastValueOnChannel[(size_t) dimension][(size_t) channel - 1];
}

void OrvMpeInstrument::noteOn (int channel, int noteNumber, juce::MPEValue velocity)
{
    // Note-ons on channels outside legacy mode's range or both zones are dropped.
    if (! isUsingChannel (channel))
        return;

    juce::MPENote newNote (channel, noteNumber, velocity,
                           initialValueForNewNote (channel, pitchbendDim),
                           initialValueForNewNote (channel, pressureDim),
                           initialValueForNewNote (channel, timbreDim),
                           channelSustained[(size_t) channel - 1] ? juce::MPENote::keyDownAndSustained
                                                                  : juce::MPENote::keyDown);
    // The total is computed before the note is stored, so noteAdded already reports it.
    updateNoteTotalPitchbend (newNote);

    // Pressing a key again ends its earlier note first, whether that note was held by key or
    // pedal.
    if (auto* playing = findNote (channel, noteNumber))
    {
        playing->keyState = juce::MPENote::off;
        playing->noteOffVelocity = juce::MPEValue::from7BitInt (64);
        if (listener != nullptr)
            listener->noteReleased (*playing);
        // A pointer minus the array start gives the note's index.
        removeNote ((int) (playing - notes.data()));
    }

    // With the store full, the oldest note (index 0) is released so the new one fits.
    if (numNotes == maxNotes)
    {
        auto& oldest = notes[0];
        oldest.keyState = juce::MPENote::off;
        oldest.noteOffVelocity = juce::MPEValue::from7BitInt (64);
        if (listener != nullptr)
            listener->noteReleased (oldest);
        removeNote (0);
    }

    notes[(size_t) numNotes++] = newNote;
    if (listener != nullptr)
        listener->noteAdded (newNote);
}

void OrvMpeInstrument::noteOff (int channel, int noteNumber, juce::MPEValue velocity)
{
    if (numNotes == 0 || ! isUsingChannel (channel))
        return;

    auto* note = findNote (channel, noteNumber);
    if (note == nullptr)
        return;

    // A key released under the sustain pedal keeps its note as `sustained`; the pedal's release
    // ends it later.
    note->keyState = note->keyState == juce::MPENote::keyDownAndSustained ? juce::MPENote::sustained : juce::MPENote::off;
    note->noteOffVelocity = velocity;

    // This runs after the key state changes, so this note no longer counts as held. When no key is
    // left down on an MPE channel, its stored values return to neutral.
    if (! legacyEnabled && lastNotePlayed (channel) == nullptr)
    {
        lastValueOnChannel[pressureDim][(size_t) channel - 1] = juce::MPEValue::minValue();
        lastValueOnChannel[pitchbendDim][(size_t) channel - 1] = juce::MPEValue::centreValue();
        lastValueOnChannel[timbreDim][(size_t) channel - 1] = juce::MPEValue::centreValue();
    }

    if (note->keyState == juce::MPENote::off)
    {
        if (listener != nullptr)
            listener->noteReleased (*note);
        // `note` points at a different entry after this call.
        removeNote ((int) (note - notes.data()));
    }
    else if (listener != nullptr)
    {
        listener->noteKeyStateChanged (*note);
    }
}

void OrvMpeInstrument::updateDimension (int channel, Dimension dimension, juce::MPEValue value)
{
    // The value is stored even with no notes playing: later note-ons start from it, and
    // updateNoteTotalPitchbend reads master bends from here.
    lastValueOnChannel[(size_t) dimension][(size_t) channel - 1] = value;
    if (numNotes == 0)
        return;

    if (isMemberChannel (channel))
    {
        if (auto* note = lastNotePlayed (channel))
            updateDimensionForNote (*note, dimension, value);
    }
    else if (isMasterChannel (channel))
    {
        // Channel 1 is the lower zone's master; any other master channel belongs to the upper
        // zone.
        updateDimensionMaster (channel == 1, dimension, value);
    }
}

void OrvMpeInstrument::updateDimensionMaster (bool isLowerZone, Dimension dimension, juce::MPEValue value)
{
    const auto zone = isLowerZone ? zoneLayout.getLowerZone() : zoneLayout.getUpperZone();
    if (! zone.isActive())
        return;

    for (int i = numNotes; --i >= 0;)
    {
        auto& note = notes[(size_t) i];
        if (! zone.isUsing (note.midiChannel))
            continue;

        // A master bend leaves each note's own bend alone. The totals are recomputed from the
        // master value that was just stored, and every note in the zone is reported.
        if (dimension == pitchbendDim)
        {
            updateNoteTotalPitchbend (note);
            if (listener != nullptr)
                listener->notePitchbendChanged (note);
        }
        else if (valueOf (note, dimension) != value)
        {
            valueOf (note, dimension) = value;
            notifyDimensionChanged (note, dimension);
        }
    }
}

void OrvMpeInstrument::updateDimensionForNote (juce::MPENote& note, Dimension dimension, juce::MPEValue value)
{
    if (valueOf (note, dimension) == value)
        return;
    valueOf (note, dimension) = value;
    if (dimension == pitchbendDim)
        updateNoteTotalPitchbend (note);
    notifyDimensionChanged (note, dimension);
}

void OrvMpeInstrument::notifyDimensionChanged (const juce::MPENote& note, Dimension dimension)
{
    if (listener == nullptr)
        return;
    if (dimension == pressureDim)
        listener->notePressureChanged (note);
    else if (dimension == timbreDim)
        listener->noteTimbreChanged (note);
    else
        listener->notePitchbendChanged (note);
}

void OrvMpeInstrument::updateNoteTotalPitchbend (juce::MPENote& note)
{
    if (legacyEnabled)
    {
        // asSignedFloat maps 0..16383 to about -1..1. For example, full up (16383) reads as 1.0,
        // which with a range of 2 gives +2 semitones.
        note.totalPitchbendInSemitones = note.pitchbend.asSignedFloat() * (float) legacyPitchbendRange;
        return;
    }

    // The lower zone is tried first. A note in neither active zone keeps its previous total.
    auto zone = zoneLayout.getLowerZone();
    if (! zone.isActive() || ! zone.isUsing (note.midiChannel))
    {
        const auto upper = zoneLayout.getUpperZone();
        if (! (upper.isActive() && upper.isUsing (note.midiChannel)))
            return;
        zone = upper;
    }

    float noteBend = 0.0f;
    // A note played on the master channel itself gets only the master bend.
    if (zone.isUsingChannelAsMemberChannel (note.midiChannel))
        noteBend = note.pitchbend.asSignedFloat() * (float) zone.perNotePitchbendRange;
    // For example, a master value of 8192 (centre) adds 0 semitones, whatever the master range is.
    const float masterBend = lastValueOnChannel[pitchbendDim][(size_t) zone.getMasterChannel() - 1].asSignedFloat()
                             * (float) zone.masterPitchbendRange;
    note.totalPitchbendInSemitones = noteBend + masterBend;
}

void OrvMpeInstrument::polyAftertouch (int channel, int noteNumber, juce::MPEValue value)
{
    for (int i = numNotes; --i >= 0;)
    {
        auto& note = notes[(size_t) i];
        // Only notes whose pressure actually changes are updated and reported.
        if (note.midiChannel == channel && note.initialNote == noteNumber && note.pressure != value)
        {
            note.pressure = value;
            notifyDimensionChanged (note, pressureDim);
        }
    }
}

void OrvMpeInstrument::handleSustainOrSostenuto (int channel, bool isDown, bool isSostenuto)
{
    // Pedals are taken on legacy channels in legacy mode, and only on master channels in MPE mode.
    if (legacyEnabled ? ! legacyChannels.contains (channel) : ! isMasterChannel (channel))
        return;

    const auto zone = channel == 1 ? zoneLayout.getLowerZone() : zoneLayout.getUpperZone();

    for (int i = numNotes; --i >= 0;)
    {
        auto& note = notes[(size_t) i];
        if (! (legacyEnabled ? note.midiChannel == channel : zone.isUsing (note.midiChannel)))
            continue;

        // Pressing the pedal marks held keys as sustained. Releasing it ends key-up sustained
        // notes and returns held keys to keyDown. Every matched note that stays is reported,
        // whether or not its state changed.
        if (note.keyState == juce::MPENote::keyDown && isDown)
            note.keyState = juce::MPENote::keyDownAndSustained;
        else if (note.keyState == juce::MPENote::sustained && ! isDown)
            note.keyState = juce::MPENote::off;
        else if (note.keyState == juce::MPENote::keyDownAndSustained && ! isDown)
            note.keyState = juce::MPENote::keyDown;

        if (note.keyState == juce::MPENote::off)
        {
            if (listener != nullptr)
                listener->noteReleased (note);
            removeNote (i);
        }
        else if (listener != nullptr)
        {
            listener->noteKeyStateChanged (note);
        }
    }

    // Sostenuto touches only the notes playing now. Sustain also marks its channels, so notes
    // started while it is down begin as keyDownAndSustained.
    if (isSostenuto)
        return;

    channelSustained[(size_t) channel - 1] = isDown;
    if (legacyEnabled)
        return;
    // Lower-zone member channels count up from the master and upper-zone ones count down. For
    // example, an upper zone with master 16 and 3 members marks channels 15, 14 and 13.
    if (zone.isLowerZone())
    {
        for (int c = zone.getFirstMemberChannel(); c <= zone.getLastMemberChannel(); ++c)
            if (isValidChannel (c))
                channelSustained[(size_t) c - 1] = isDown;
    }
    else
    {
        for (int c = zone.getFirstMemberChannel(); c >= zone.getLastMemberChannel(); --c)
            if (isValidChannel (c))
                channelSustained[(size_t) c - 1] = isDown;
    }
}
