/*
 * Turns the MPE note tracker's callbacks into note events on the engine interface, and switches
 * the tracker between MPE and its legacy mode. The constructor registers this object as the
 * tracker's listener and starts in legacy mode. parameterChanged only records the wanted mode in
 * an atomic, and applyPendingMode later performs the switch on the audio thread. While legacy mode
 * is on, every callback returns without calling the engine, except noteReleased while
 * releasingOldMode is set.
 */
#include "engine/OrvMpeProcessor.h"
#include "engine/OrvMpeInterface.h"

namespace
{
float unsigned14Bit (juce::MPEValue value) noexcept
{
    // Divides the 14-bit value by 16383, so 0 gives 0.0 and 16383 gives exactly 1.0; 8192 gives
    // about 0.50003.
    return (float) value.as14BitInt() / 16383.0f;
}
} // namespace

OrvMpeProcessor::OrvMpeProcessor (OrvMpeInterface* engine)
{
    instrument.setListener (this);
    target = engine;
    enterLegacyMode();
}

OrvMpeProcessor::~OrvMpeProcessor()
{
    instrument.setListener (nullptr);
}

void OrvMpeProcessor::enterLegacyMode()
{
    // Legacy mode listens on channels 1..16, since the range's end of 17 is exclusive, and uses
    // masterBendRange as the pitch-bend range.
    instrument.enableLegacyMode (masterBendRange, juce::Range<int> (1, 17));
}

void OrvMpeProcessor::enterMpeMode()
{
    // Notes started while MPE was off were played by the dispatcher and are tracked here too;
    // release them in the engine as well so they do not hang.
    releasingOldMode = true;
    // While the flag is set, noteReleased forwards noteOff even though legacy mode is still
    // enabled. The flag is cleared before the layout changes.
    instrument.releaseAllNotes();
    releasingOldMode = false;

    juce::MPEZoneLayout layout;
    // A lower zone with memberChannels member channels, a per-note bend range of perNoteBendRange
    // semitones and a master bend range of masterBendRange.
    layout.setLowerZone (memberChannels, perNoteBendRange, masterBendRange);
    instrument.setZoneLayout (layout);
}

void OrvMpeProcessor::parameterChanged (const juce::String&, float newValue)
{
    // Values of 0.5 and above request MPE and lower values request legacy. A later request
    // overwrites an earlier one not yet applied, so only the last one counts.
    requestedMode.store (newValue >= 0.5f ? 1 : 0, std::memory_order_release);
}

bool OrvMpeProcessor::applyPendingMode()
{
    // Called once per sample: a plain load is enough while nothing is pending.
    if (requestedMode.load (std::memory_order_acquire) < 0)
        return false;
    // The exchange claims the request and resets it to -1 in one step, so a request stored after
    // the cheap load is not lost. The re-check covers the value being taken in between.
    const int requested = requestedMode.exchange (-1, std::memory_order_acq_rel);
    if (requested < 0)
        return false;

    const bool wantMpe = requested == 1;
    // Nothing happens when the tracker is already in the requested mode, so requesting MPE while
    // MPE is on returns false.
    if (wantMpe == ! instrument.isLegacyModeEnabled())
        return false;

    if (wantMpe)
        enterMpeMode();
    else
        enterLegacyMode(); // releases the MPE notes through noteReleased while still in MPE mode
    return true;
}

void OrvMpeProcessor::noteAdded (juce::MPENote note)
{
    if (instrument.isLegacyModeEnabled() || target == nullptr)
        return;

    target->noteOn (note.initialNote, unsigned14Bit (note.noteOnVelocity), false);
    notePitchbendChanged (note);
    noteTimbreChanged (note);
    notePressureChanged (note);
}

void OrvMpeProcessor::notePressureChanged (juce::MPENote note)
{
    if (instrument.isLegacyModeEnabled() || target == nullptr)
        return;

    const float p = unsigned14Bit (note.pressure);
    // The curve 1-(1-p)^2 rises fastest at light pressure: p=0 gives 0, p=0.5 gives 0.75, and p=1
    // gives 1.
    target->notePressure (note.initialNote, 1.0f - (1.0f - p) * (1.0f - p));
}

void OrvMpeProcessor::notePitchbendChanged (juce::MPENote note)
{
    if (instrument.isLegacyModeEnabled() || target == nullptr)
        return;

    const auto lower = instrument.getLowerZone();
    // Only notes on a member channel of an active lower zone carry a per-note bend. Any other note
    // gets noteBend 0, so its whole bend counts as master.
    const bool isMember = lower.isActive() && lower.isUsingChannelAsMemberChannel (note.midiChannel);
    const double noteBend = isMember ? (double) lower.perNotePitchbendRange * (double) note.pitchbend.asSignedFloat()
                                     : 0.0;
    // The master bend is what remains of the tracker's total. For example, a per-note value of
    // 0.05 gives 0.05*48 = 2.4, and a total of 2.5 leaves 0.1 semitones of master bend.
    const double masterBend = note.totalPitchbendInSemitones - noteBend;
    target->notePitchbend (note.initialNote, (float) masterBend, (float) noteBend);
}

void OrvMpeProcessor::noteTimbreChanged (juce::MPENote note)
{
    if (instrument.isLegacyModeEnabled() || target == nullptr)
        return;

    target->noteTimbre (note.initialNote, unsigned14Bit (note.timbre));
}

// Key-state changes send nothing to the engine.
void OrvMpeProcessor::noteKeyStateChanged (juce::MPENote) {}

void OrvMpeProcessor::noteReleased (juce::MPENote note)
{
    // In legacy mode the dispatcher plays and releases the notes itself, so noteOff is sent here
    // only for MPE notes or during enterMpeMode's release of the old notes.
    if ((instrument.isLegacyModeEnabled() && ! releasingOldMode) || target == nullptr)
        return;

    target->noteOff (note.initialNote);
}
