/*
 * Runs one layer's arpeggiator. ArpSeqController listens to the arpeggio parameters and turns them
 * into atomics and pending flags: mode, range and extra mode for the next pattern rebuild, a
 * reset, and a hold request. process() applies these and then advances the ArpClock. The clock
 * steps on a free-running phase, on tempo-synced note values, on the host's song position, on MIDI
 * clock ticks or on notes from the trigger channel. On each step, Arpeggiator plays the next
 * pattern note as the only sounding voice. Its pattern comes from the held notes, copied over
 * octaves and, in up-down mode, walked back down.
 */
#include "engine/ArpSeqController.h"
#include "engine/ILfoHandler.h"
#include "params/ParamIds.h"
#include "params/Params.h"
#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
// factor is steps per quarter note divided by four, and midiClocks is the steps' length at 24 MIDI
// clocks per quarter; for example, "1/16" gives four steps per beat and six clocks per step.
struct NoteValueRow
{
    const char* text;
    double factor;
    int midiClocks;
};

// Straight value, dotted value of the next shorter note, triplet; each group doubles the last.
const NoteValueRow noteValueRows[ArpClock::numNoteValues] = {
    { "1/2", 0.125, 48 },
    { "1/4.", (double) (1.0f / 6.0f), 36 },
    { "1/2T", 0.1875, 32 },
    { "1/4", 0.25, 24 },
    { "1/8.", (double) (1.0f / 3.0f), 18 },
    { "1/4T", 0.375, 16 },
    { "1/8", 0.5, 12 },
    { "1/16.", (double) (2.0f / 3.0f), 9 },
    { "1/8T", 0.75, 8 },
    { "1/16", 1.0, 6 },
    { "1/32.", (double) (4.0f / 3.0f), 4 },
    { "1/16T", 1.5, 4 },
    { "1/32", 2.0, 3 },
    { "1/64.", (double) (8.0f / 3.0f), 2 },
    { "1/32T", 3.0, 2 },
    { "1/64", 4.0, 1 },
    { "1/128.", (double) (16.0f / 3.0f), 1 },
    { "1/64T", 6.0, 1 },
};

// Keeps the result in 0..divisor-1 for negative values; for example, (-3, 5) gives 2.
int positiveModulo (int value, int divisor) noexcept
{
    const int r = value % divisor;
    return r < 0 ? r + divisor : r;
}
} // namespace

//==============================================================================
ArpClock::ArpClock() { rateText.set ("-"); }

const char* ArpClock::noteValueText (int index)
{
    // Indices outside the table fall back to the "1/16" row's values here and in the two getters
    // below.
    return juce::isPositiveAndBelow (index, numNoteValues) ? noteValueRows[index].text : "Invalid";
}

double ArpClock::noteValueFactor (int index)
{
    return juce::isPositiveAndBelow (index, numNoteValues) ? noteValueRows[index].factor : 1.0;
}

int ArpClock::midiClocksPerStep (int index)
{
    return juce::isPositiveAndBelow (index, numNoteValues) ? noteValueRows[index].midiClocks : 6;
}

//==============================================================================
Arpeggiator::Arpeggiator (ArpVoiceManagerInterface& v) : voices (v)
{
    // Reserving the maximum here means adding held notes never allocates, since noteOn only adds
    // below maxHeldNotes.
    heldNotes.ensureStorageAllocated (maxHeldNotes);
}

void Arpeggiator::noteOn (ArpSeqController& controller, int channel, int note)
{
    // With no pattern yet, a phase of 1.0 and firstStepPending make the next process() play the
    // first step at once.
    if (patternLength < 1)
    {
        controller.clock->phase = 1.0;
        controller.firstStepPending = true;
    }

    // In external sync, notes on the trigger channel are step triggers, not pitches.
    if (controller.getSyncMode() == arpSyncExternal && channel == controller.triggerChannel)
    {
        controller.clock->triggerPending = true;
        return;
    }

    note = juce::jlimit (0, 127, note);
    // Repeated notes are ignored, and notes past maxHeldNotes are dropped.
    if (! heldNotes.contains (note) && heldNotes.size() < maxHeldNotes)
        heldNotes.add (note);

    copyHeldNotes();
    rebuildPattern();
}

void Arpeggiator::noteOff (ArpSeqController& controller, int channel, int note)
{
    if (controller.getSyncMode() == arpSyncExternal && channel == controller.triggerChannel)
        return;

    // With a single held note and hold off, a note-off stops the arpeggio and silences the voices.
    if (heldNotes.size() == 1 && ! hold)
    {
        step = 0;
        releaseAllVoices();
        clear();
        return;
    }

    // Removed by rebuilding the list within its reserved storage: the array's own removal gives
    // storage back, and the next note would take it again, on the audio thread.
    const int index = heldNotes.indexOf (juce::jlimit (0, 127, note));
    if (index >= 0)
    {
        std::array<int, maxHeldNotes> kept {};
        int n = 0;
        for (int i = 0; i < heldNotes.size() && n < maxHeldNotes; ++i)
            if (i != index)
                kept[(size_t) n++] = heldNotes.getUnchecked (i);
        heldNotes.clearQuick();
        for (int i = 0; i < n; ++i)
            heldNotes.add (kept[(size_t) i]);
    }
    // With hold on, the held list changes but the pattern stays until hold is switched off.
    if (hold)
        return;

    rebuildFromHeldNotes();
}

void Arpeggiator::clear()
{
    // Only requests notes off; releaseAllVoices also processes the request.
    heldNotes.clearQuick();
    workCount = 0;
    step = 0;
    patternLength = 0;
    voices.requestAllNotesOff();
}

void Arpeggiator::releaseAllVoices()
{
    voices.requestAllNotesOff();
    voices.processAllNotesOff();
}

void Arpeggiator::copyHeldNotes()
{
    workCount = heldNotes.size();
    std::copy (heldNotes.begin(), heldNotes.end(), chord.begin());
}

void Arpeggiator::rebuildFromHeldNotes()
{
    copyHeldNotes();
    if (workCount == 0)
        releaseAllVoices();
    rebuildPattern();
}

void Arpeggiator::rebuildPattern()
{
    // Mode, range and extra mode set by the listeners take effect only here.
    range = juce::jlimit (0, 3, pendingRange.load (std::memory_order_relaxed));
    mode = juce::jlimit (0, 3, pendingMode.load (std::memory_order_relaxed));
    extraMode = juce::jlimit (0, 2, pendingExtraMode.load (std::memory_order_relaxed));
    workCount = juce::jlimit (0, maxHeldNotes, workCount);

    if (extraMode == arpExtraMod)
    {
        if (mode == arpModeDown)
            std::sort (chord.begin(), chord.begin() + workCount, std::greater<int>());
        else
            std::sort (chord.begin(), chord.begin() + workCount);
    }

    // For example, chord {60, 64, 67} with range 1 gives 60 64 67 72 76 79, and up-down appends 76
    // 72 67 64, for a length of 10.
    const int n = expandOctaves (workCount);
    std::copy (work.begin(), work.begin() + n, pattern.begin());
    patternLength = n;

    // Up and down: return without repeating the top and bottom notes.
    if (n > 2 && mode == arpModeUpDown)
    {
        for (int i = n - 2; i >= 1; --i)
            pattern[(size_t) patternLength++] = work[(size_t) i];
    }
}

int Arpeggiator::expandOctaves (int count)
{
    count = juce::jlimit (0, maxHeldNotes, count);

    // When MOD sorts the chord downwards, the octave copies go down as well.
    const int shift = (extraMode == arpExtraMod && mode == arpModeDown) ? -12 : 12;
    int written = 0;

    // In ARP Q7 a copy above note 96 ends that octave; the next octave follows directly, so no
    // position of the pattern is left without a note.
    for (int octave = 0; octave <= range; ++octave)
    {
        for (int i = 0; i < count; ++i)
        {
            const int value = chord[(size_t) i] + shift * octave;
            // For example, chord {60, 90} with range 2 gives 60 90 72 84: 102 and 114 end their
            // octaves.
            if (extraMode == arpExtraQ7 && value > 96)
                break;
            work[(size_t) written++] = value;
        }
    }

    return written;
}

int Arpeggiator::nextRandomIndex (int length)
{
    const float r = random.nextUnipolar();
    // Scales by length - 1 and rounds to nearest; for example, length 5 and r 0.6 give 2. playStep
    // clamps the index.
    return (int) ((float) (length - 1) * r + 0.5f);
}

void Arpeggiator::playStep()
{
    int length = patternLength;
    if (length <= 0)
    {
        step = 0;
        return;
    }

    if (! hold)
    {
        // Without hold, each step rebuilds from the held notes, so released notes leave the
        // pattern and pending settings apply.
        rebuildFromHeldNotes();
        length = patternLength;
        if (length == 0)
        {
            step = 0;
            return;
        }
    }

    if (step >= length)
        step = 0;
    else if (step < 0)
        step = length - 1;

    const bool walkDown = mode == arpModeDown && extraMode != arpExtraMod;
    int index = step;

    if (mode == arpModeRandom)
    {
        index = nextRandomIndex (length);
    }
    else if (walkDown)
    {
        // Start at the first note of the highest octave copy and walk backwards.
        const int w = workCount;
        // For example, three notes with range 1 and length 6 give start 3 (the 72 of the 60 64 67
        // pattern). The step then counts down, so the notes play as 72 67 64 60 79 76, wrapping
        // around.
        const int start = w > 0 ? juce::jlimit (0, length - 1, length - w + positiveModulo (w - length + range * w, w)) : 0;
        index = positiveModulo (start + step, length);
    }

    const int note = pattern[(size_t) juce::jlimit (0, length - 1, index)];
    step += walkDown ? -1 : 1;

    // Only one voice sounds: every step releases all voices before the next note.
    releaseAllVoices();
    voices.noteOn (juce::jlimit (0, 127, note), 1.0f, true);
}

//==============================================================================
ArpSeqController::ArpSeqController (ArpVoiceManagerInterface& voices, Params& p, const juce::String& name,
                                    int channel, ILfoHandler* layerLfo)
    : voiceManager (voices),
      params (p),
      clock (std::make_unique<ArpClock>()),
      arpeggiator (std::make_unique<Arpeggiator> (voices)),
      layerName (name),
      triggerChannel (channel),
      lfo (layerLfo),
      idRate (ParamIds::arpRate + name),
      idSync (ParamIds::arpSync + name),
      idMode (ParamIds::arpMode + name),
      idRange (ParamIds::arpRange + name),
      idExtraMode (ParamIds::arpExtraMode + name),
      idSyncMode (ParamIds::arpSyncMode)
{
    // Sets an initial increment and rate text before any parameter value is read.
    updateRate (0.5f);

    const juce::String ids[] = { idRate, idSync, idMode, idRange, idExtraMode, idSyncMode };
    for (auto& id : ids)
        params.addParameterListener (id, this);

    // The parameterChanged calls below set rebuildPending; it is cleared afterwards, so the first
    // rebuild happens at the first note.
    firstStepPending = false;

    // Listeners get values in range units ("arpextramode" 0..2, "arpsyncmode" 0..3).
    for (auto& id : ids)
        if (auto* parameter = params.getParameter (id))
            parameterChanged (id, parameter->convertFrom0to1 (parameter->getValue()));

    rebuildPending = false;
}

ArpSeqController::~ArpSeqController()
{
    for (auto* id : { &idRate, &idSync, &idMode, &idRange, &idExtraMode, &idSyncMode })
        params.removeParameterListener (*id, this);
}

float ArpSeqController::currentValue (const juce::String& id) const
{
    return params.getParameterValue (id);
}

void ArpSeqController::parameterChanged (const juce::String& id, float v)
{
    if (id == idMode)
    {
        // For example, v 0.5 gives m 2 and pendingMode 1; m 0 turns the arpeggiator off.
        const int m = (int) std::floor (4.0f * v + 0.5f);
        const bool nowOn = m > 0;
        // Switching on or off asks for a reset, which clears the held notes.
        if (nowOn != on.load())
        {
            on = nowOn;
            resetPending = true;
        }
        if (m >= 1 && m <= 4)
            arpeggiator->pendingMode = m - 1;
        externalSync = currentValue (idSync) < 0.5f;
        updateRate (currentValue (idRate));
        rebuildPending = true;
    }
    else if (id == idExtraMode)
    {
        arpeggiator->pendingExtraMode = juce::jlimit (0, 2, (int) std::floor (v + 0.5f));
        rebuildPending = true;
    }
    else if (id == idRange)
    {
        externalSync = currentValue (idSync) < 0.5f;
        // For example, v 0.7 gives 2.6, which truncates to range 2.
        arpeggiator->pendingRange = juce::jlimit (0, 3, (int) (3.0f * v + 0.5f));
        rebuildPending = true;
    }
    else if (id == idSync)
    {
        externalSync = v < 0.5f;
        clock->externalSync = v < 0.5f;
        updateRate (currentValue (idRate));
    }
    else if (id == idRate)
    {
        externalSync = currentValue (idSync) < 0.5f;
        updateRate (v);
    }
    else if (id == idSyncMode)
    {
        const int s = juce::jlimit (0, 3, (int) std::floor (v + 0.5f));
        syncMode = s;
        clock->externalClock = (s == arpSyncMidiClock || s == arpSyncExternal);
    }
}

void ArpSeqController::updateRate (float v)
{
    char text[SeqLockText::bufferSize];
    const float rate = clock->sampleRate.load();

    if (! externalSync.load())
    {
        // A cubic curve: v 0.5 lands one eighth of the way from minRate to maxRate.
        const float f = v * v * v * (clock->maxRate - clock->minRate) + clock->minRate;
        // The phase gains this much per process() call and steps each time it passes 1.
        clock->increment = (double) ((1.0f / rate) * f);
        SeqLockText::formatFixed (text, f, 2, " Hz");
    }
    else
    {
        const double tempo = (double) bpm.load();
        clock->tempo = tempo;
        const int index = (int) std::floor (17.0f * v + 0.5f);
        const double a = ArpClock::noteValueFactor (index);
        clock->noteValue = a;
        clock->noteValueIndex = juce::isPositiveAndBelow (index, ArpClock::numNoteValues) ? index : 9;
        // For example, at 120 bpm, 48 kHz and v 0.5 (index 9, factor 1), the increment is 1/6000,
        // so a step comes every 6000 samples, or 0.125 s.
        clock->increment = 1.0 / ((double) rate * (60.0 / tempo)) * 4.0 * a;
        std::strncpy (text, ArpClock::noteValueText (index), sizeof (text) - 1);
        text[sizeof (text) - 1] = 0;
    }

    clock->rateText.set (text);
    (layerName == "1" ? params.arpRateTextLower : params.arpRateTextUpper).set (text);
}

void ArpSeqController::setBpm (float newBpm)
{
    if (newBpm == bpm.load())
        return;
    bpm = newBpm;
    // Going through the sync handler recomputes the increment with the new tempo.
    parameterChanged (idSync, currentValue (idSync));
}

void ArpSeqController::setSampleRate (float newRate)
{
    // Rates of zero or below fall back to 44100.
    clock->sampleRate = newRate > 0.0f ? newRate : 44100.0f;
    updateRate (currentValue (idRate));
}

void ArpSeqController::setHold (bool shouldHold)
{
    // The request is applied by applyPendingHold on the next process(), noteOn() or noteOff().
    requestedHold = shouldHold;
}

void ArpSeqController::requestReset()
{
    resetPending = true;
    voiceManager.requestAllNotesOff();
}

void ArpSeqController::clearNow()
{
    // Drops any waiting reset, since the clear happens here directly.
    resetPending.exchange (false);
    arpeggiator->clear();
}

void ArpSeqController::applyPendingReset()
{
    // A plain load first: the read-modify-write only runs when a reset is actually waiting.
    if (resetPending.load (std::memory_order_relaxed) && resetPending.exchange (false))
        arpeggiator->clear();
    applyPendingHold();
}

void ArpSeqController::applyPendingHold()
{
    const bool h = requestedHold.load();
    if (h == arpeggiator->hold)
        return;

    arpeggiator->hold = h;

    // Switching hold off drops the notes released while it was on.
    if (on.load() && ! h)
        arpeggiator->rebuildFromHeldNotes();
}

void ArpSeqController::process()
{
    applyPendingReset();

    if (! on.load (std::memory_order_relaxed))
        return;

    if (rebuildPending.load (std::memory_order_relaxed) && rebuildPending.exchange (false))
        arpeggiator->rebuildPattern();

    auto& c = *clock;
    bool due = false;

    // A wrap found by syncToHost comes before every other clock source.
    if (c.tickPending)
    {
        c.tickPending = false;
        due = true;
    }
    else if (c.externalClock.load (std::memory_order_relaxed) && c.externalSync.load (std::memory_order_relaxed))
    {
        if (c.triggerPending)
        {
            c.triggerPending = false;
            due = true;
        }
        else
        {
            // The external clock sets no phase; apart from triggers, only the first step after a
            // start plays.
            due = firstStepPending;
        }
    }
    else
    {
        c.phase += c.increment.load (std::memory_order_relaxed);
        if (c.phase >= 1.0)
        {
            c.phase -= 1.0;
            due = true;
        }
        else
        {
            due = firstStepPending;
        }
    }

    if (due)
    {
        arpeggiator->playStep();
        firstStepPending = false;
        // Each step also retriggers the layer's LFO, when there is one.
        if (lfo != nullptr)
            lfo->noteOn (false);
    }
}

void ArpSeqController::noteOn (int channel, int note)
{
    applyPendingReset();
    arpeggiator->noteOn (*this, channel, note);
}

void ArpSeqController::noteOff (int channel, int note)
{
    applyPendingReset();
    arpeggiator->noteOff (*this, channel, note);
}

void ArpSeqController::syncToHost (double hostBpm, double ppqPosition, bool validTimeSignature)
{
    if (syncMode.load() != arpSyncHost || ! externalSync.load())
        return;

    auto& c = *clock;
    // The tempo is stored even when the time signature is invalid.
    c.tempo = (double) (float) hostBpm;

    if (! validTimeSignature)
        return;

    const double a = c.noteValue.load();
    c.increment = 4.0 * a * hostBpm / (60.0 * (double) c.sampleRate.load());

    const double position = c.beatMultiplier * a * ppqPosition;
    double p = position - std::floor (position);
    // Also catches NaN, since every comparison with NaN is false.
    if (! (p >= 0.0 && p < 1.0))
        p = 0.0;

    // The phase jumping from at least 0.95 to below 0.5 counts as a wrap; for example, 0.97 to
    // 0.02 marks a step due.
    if (c.phase >= 0.95 && p < 0.5)
        c.tickPending = true;
    c.phase = p;
}

void ArpSeqController::midiClockStart()
{
    if (syncMode.load() == arpSyncMidiClock)
        clock->clockCount = 0;
}

void ArpSeqController::midiClockTick()
{
    if (syncMode.load() != arpSyncMidiClock)
        return;

    auto& c = *clock;
    const int period = ArpClock::midiClocksPerStep (c.noteValueIndex.load());
    // For example, with "1/16" the period is six, so a step comes on every sixth tick after a
    // start: four per quarter note.
    c.clockCount = (c.clockCount + 1) % period;
    if (c.clockCount == 0)
        c.triggerPending = true;
}
