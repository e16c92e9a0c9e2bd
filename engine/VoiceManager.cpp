/*
 * Decides which of the twelve voices plays each note and keeps two audio-thread lists: the playing
 * list (voices in use, newest first) and the note stack (held notes, most recent first), used only
 * while one voice is active. When one voice is active, notes drive voice 0 through the note stack;
 * otherwise noteOn chooses a voice by rotation or by findVoiceForNote, moves it to the front of
 * the playing list and prunes free voices. MPE values go to voice 0 when mono, else to the newest
 * playing voice with that note. Settings and the all-notes-off request are atomics that the audio
 * thread reads; processAllNotesOff applies a pending request.
 */
#include "engine/VoiceManager.h"

#include "engine/ParamHelperLayer.h"
#include "engine/PlainField.h"
#include "engine/SynthVoice.h"
#include "params/ParamIds.h"
#include "params/Params.h"

#include <algorithm>
#include <cmath>

namespace
{
// Keeps every note inside the MIDI range 0..127, so out-of-range input maps to the nearest end.
int clampNote (int note) noexcept { return std::clamp (note, 0, 127); }
} // namespace

VoiceManager::VoiceManager (Params* p, ParamHelperLayer* m, VcoPitchInstability* drift)
    : params (p), mapping (m)
{
    // Built before the voices, because each voice is handed a pointer to these rows.
    controlRows = std::make_unique<VoiceControlRows>();
    for (int i = 0; i < numVoices; ++i)
        voices[(size_t) i] = std::make_unique<SynthVoice> (i, mapping, drift, controlRows.get());

    // Looked up once so that MPE pitch bends never build an identifier on the audio thread.
    if (params != nullptr)
        pitchWheelParameter = params->getParameter (ParamIds::pitchWheel);

    // Voices run at 44100 until the host sets a real rate.
    setSampleRate (44100.0f);
}

VoiceManager::~VoiceManager() = default;

SynthVoice* VoiceManager::getPlaying (int position) const noexcept
{
    // Positions outside the list give nullptr rather than reading a stale slot.
    return position >= 0 && position < playingCount ? playing[(size_t) position] : nullptr;
}

int VoiceManager::getNoteStackEntry (int position) const noexcept
{
    // Positions outside the stack give -1, which no clamped note can equal.
    return position >= 0 && position < stackSize ? noteStack[(size_t) position] : -1;
}

bool VoiceManager::isMono()
{
    return getActiveCount() == 1;
}

//==============================================================================
void VoiceManager::putAtFront (SynthVoice& voice)
{
    for (int i = 0; i < playingCount; ++i)
    {
        // Removing an existing entry first keeps each voice listed at most once.
        if (playing[(size_t) i] == &voice)
        {
            removeFromPlaying (i);
            break;
        }
    }

    // The list never holds more than the twelve voices, so there is always room.
    for (int i = playingCount; i > 0; --i)
        playing[(size_t) i] = playing[(size_t) (i - 1)];
    playing[0] = &voice;
    ++playingCount;
}

void VoiceManager::removeFromPlaying (int position)
{
    for (int i = position; i < playingCount - 1; ++i)
        playing[(size_t) i] = playing[(size_t) (i + 1)];
    // The vacated last slot is cleared so no pointer lingers past playingCount.
    playing[(size_t) --playingCount] = nullptr;
}

void VoiceManager::removeFreeVoices()
{
    // Walks from the back so that removing an entry does not skip the one after it.
    for (int i = playingCount; --i >= 0;)
        if (playing[(size_t) i]->isFree())
            removeFromPlaying (i);
}

SynthVoice* VoiceManager::findPlayingWithNote (int note) const
{
    for (int i = 0; i < playingCount; ++i)
        if (playing[(size_t) i]->getNote() == note)
            return playing[(size_t) i];
    return nullptr;
}

SynthVoice* VoiceManager::findVoiceForNote (int note)
{
    // The clamp keeps at least one voice searched even if the count were zero.
    const int active = std::clamp (getActiveCount(), 1, numVoices);

    // The voice that last played this note, whatever its state.
    for (int i = 0; i < active; ++i)
        if (voices[(size_t) i]->getNote() == note)
            return voices[(size_t) i].get();

    // The same note on a listed voice beyond the active count.
    if (auto* v = findPlayingWithNote (note))
        return v;

    // Next, any free voice among the active ones.
    for (int i = 0; i < active; ++i)
        if (voices[(size_t) i]->isFree())
            return voices[(size_t) i].get();

    // The oldest released voice.
    for (int i = playingCount; --i >= 0;)
        if (playing[(size_t) i]->isReleased())
            return playing[(size_t) i];

    // Nothing is listed, so voice 0 is used.
    if (playingCount == 0)
        return voices[0].get();

    if (isNoSteal())
        return nullptr;

    // Otherwise the oldest listed voice, at the back, is stolen.
    return playing[(size_t) (playingCount - 1)];
}

void VoiceManager::noteOn (int note, float velocity, bool cycle)
{
    note = clampNote (note);

    if (isMono())
    {
        // The mono path uses only the note stack and voice 0; the playing list is left as it is.
        pushNote (note);
        voices[0]->noteOn (note, velocity);
        return;
    }

    if (cycle)
    {
        const int active = std::clamp (getActiveCount(), 1, numVoices);
        // The index advances before use; with four active voices starting from 0, notes go to
        // voices 1, 2, 3, 0. The modulo also pulls an old index back inside a smaller active
        // count.
        rotationIndex = (rotationIndex + 1) % active;
        auto& voice = *voices[(size_t) rotationIndex];
        putAtFront (voice);
        voice.noteOn (note, velocity);
    }
    else if (auto* voice = findVoiceForNote (note))
    {
        putAtFront (*voice);
        voice->noteOn (note, velocity);
    }

    // Drops voices that have become free so the list holds only voices in use.
    removeFreeVoices();
}

void VoiceManager::noteOff (int note)
{
    note = clampNote (note);

    if (isMono())
    {
        monoNoteOff (note);
        return;
    }

    // Only the newest voice with this note counts; older entries are not searched.
    auto* voice = findPlayingWithNote (note);
    if (voice != nullptr && voice->isGated())
        voice->release();
}

void VoiceManager::monoNoteOff (int note)
{
    removeNote (note);
    auto& voice = *voices[0];

    if (stackSize == 0)
    {
        if (voice.isGated())
            voice.release();
        return;
    }

    // Return to the most recent held note (legato or retrigger as portamento decides).
    const int held = noteStack[0];
    // Releasing a note other than the sounding one leaves voice 0 alone; velocity 0 is passed on
    // the return.
    if (held != voice.getNote())
        voice.noteOn (held, 0.0f);
}

void VoiceManager::pushNote (int note)
{
    // When full, the oldest held note (the back of the stack) is forgotten.
    const int keep = std::min (stackSize, noteStackCapacity - 1);
    for (int i = keep; i > 0; --i)
        noteStack[(size_t) i] = noteStack[(size_t) (i - 1)];
    noteStack[0] = note;
    stackSize = keep + 1;
}

void VoiceManager::removeNote (int note)
{
    // Only the first, most recent match is removed; a note pushed twice stays held once.
    for (int i = 0; i < stackSize; ++i)
    {
        if (noteStack[(size_t) i] == note)
        {
            for (int j = i; j < stackSize - 1; ++j)
                noteStack[(size_t) j] = noteStack[(size_t) (j + 1)];
            --stackSize;
            return;
        }
    }
}

//==============================================================================
SynthVoice* VoiceManager::mpeTarget (int note) const
{
    return getActiveCount() == 1 ? voices[0].get() : findPlayingWithNote (clampNote (note));
}

void VoiceManager::notePressure (int note, float pressure)
{
    if (auto* voice = mpeTarget (note))
        voice->setPressure (pressure);
}

void VoiceManager::notePitchbend (int note, float masterBend, float noteBend)
{
    if (auto* voice = mpeTarget (note))
    {
        voice->setMasterBend (masterBend);
        voice->setNoteBend (noteBend);
    }

    if (pitchWheelParameter != nullptr)
    {
        const float value = masterBend + 0.5f;
        // The bend is offset by 0.5 and clamped: -0.5 gives 0, 0.25 gives 0.75; non-finite values
        // give the centre, 0.5.
        pitchWheelParameter->setValueNotifyingHost (std::isfinite (value) ? std::clamp (value, 0.0f, 1.0f) : 0.5f);
    }
}

void VoiceManager::noteTimbre (int note, float timbre)
{
    if (auto* voice = mpeTarget (note))
        voice->setTimbre (timbre);
}

//==============================================================================
void VoiceManager::requestAllNotesOff()
{
    // Release pairs with the acquire in processAllNotesOff, so writes made before the request are
    // seen when it is applied.
    allNotesOffRequest.store (true, std::memory_order_release);
}

void VoiceManager::processAllNotesOff()
{
    // Checked with a plain load first so the idle path does no read-modify-write per sample.
    if (! allNotesOffRequest.load (std::memory_order_relaxed)
        || ! allNotesOffRequest.exchange (false, std::memory_order_acq_rel))
        return;

    for (auto& voice : voices)
        voice->reset();

    // The playing list keeps its entries; later note-ons drop them once the voices are free.
    stackSize = 0;
}

void VoiceManager::setSampleRate (float rate)
{
    for (auto& voice : voices)
        voice->setSampleRate (rate);
}

void VoiceManager::setVoiceCount (int count)
{
    voiceCount.store (std::clamp (count, 1, numVoices), std::memory_order_relaxed);
    applyActiveCount();
}

void VoiceManager::setAssignMode (int mode)
{
    mode = std::clamp (mode, (int) solo, (int) polyTwo);
    assignMode.store (mode, std::memory_order_relaxed);
    noSteal.store (mode == polyOne, std::memory_order_relaxed);
    applyActiveCount();
    if (mapping != nullptr)
        orvPlainStore (mapping->unisonMode, mode == unison);
}

void VoiceManager::applyActiveCount()
{
    // SOLO stays monophonic whatever the voice count.
    const int count = getAssignMode() == solo ? 1 : getVoiceCount();
    activeCount.store (count, std::memory_order_relaxed);
}

void VoiceManager::setHold (bool shouldHold)
{
    // An unchanged value returns here, so the voices are not told again.
    if (shouldHold == getHold())
        return;

    hold.store (shouldHold, std::memory_order_relaxed);
    for (auto& voice : voices)
        voice->setHold (shouldHold);
}
