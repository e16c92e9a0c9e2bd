#pragma once

#include <algorithm>

#include "engine/ArpVoiceManagerInterface.h"
#include "engine/OrvMpeInterface.h"

#include <array>
#include <atomic>
#include <memory>

class Params;
class ParamHelperLayer;
class SynthVoice;
class VcoPitchInstability;
struct VoiceControlRows;
namespace juce { class RangedAudioParameter; }

// The twelve voices of one layer and the rules that decide which voice plays which note.
// Notes, MPE values and the all-notes-off apply run on the audio thread; the settings
// (voice count, assign mode, hold) and requestAllNotesOff may be called from any thread.
class VoiceManager : public OrvMpeInterface,
                     public ArpVoiceManagerInterface
{
public:
    static constexpr int numVoices = 12;
    // Held SOLO notes kept at most; when full, the oldest held note is forgotten.
    static constexpr int noteStackCapacity = 128;

    enum AssignMode { solo = 0, unison = 1, polyOne = 2, polyTwo = 3 };

    // Builds the twelve voices with the layer's parameter mapping and the shared drift source.
    VoiceManager (Params* params, ParamHelperLayer* mapping, VcoPitchInstability* drift);
    ~VoiceManager() override;

    // Note events (both interfaces lead here).
    void noteOn (int note, float velocity, bool cycle) override;
    void noteOff (int note) override;
    void notePressure (int note, float pressure) override;
    void notePitchbend (int note, float masterBend, float noteBend) override;
    void noteTimbre (int note, float timbre) override;
    bool isMono() override;

    void requestAllNotesOff() override;
    void processAllNotesOff() override;

    void setSampleRate (float rate);

    // Settings from the engine's parameter listener. Each change of voice count or assign mode
    // is followed by requestAllNotesOff on the caller's side.
    void setVoiceCount (int count);      // "numberofvoices" value + 1, clamped to 1..12
    void setAssignMode (int mode);       // 0 SOLO, 1 UNISON, 2 POLY I, 3 POLY II (clamped)
    void setHold (bool shouldHold);      // acts only on a change

    // Read access for the layer, the engine and tests.
    // The rows all twelve voices keep their control state in.
    VoiceControlRows& getControlRows() const noexcept { return *controlRows; }
    SynthVoice& getVoice (int index) const         // index clamped to 0..11
    {
        return *voices[(size_t) std::clamp (index, 0, numVoices - 1)];
    }
    int getActiveCount() const noexcept { return activeCount.load (std::memory_order_relaxed); }
    int getVoiceCount() const noexcept { return voiceCount.load (std::memory_order_relaxed); }
    int getAssignMode() const noexcept { return assignMode.load (std::memory_order_relaxed); }
    bool isNoSteal() const noexcept { return noSteal.load (std::memory_order_relaxed); }
    bool getHold() const noexcept { return hold.load (std::memory_order_relaxed); }
    bool isAllNotesOffPending() const noexcept { return allNotesOffRequest.load (std::memory_order_relaxed); }

    // The voices in use, newest first (audio thread).
    int getPlayingCount() const noexcept { return playingCount; }
    SynthVoice* getPlaying (int position) const noexcept;
    // Held SOLO notes, most recent first (audio thread).
    int getNoteStackSize() const noexcept { return stackSize; }
    int getNoteStackEntry (int position) const noexcept;

private:
    void startVoice (SynthVoice& voice, int note, float velocity);
    void putAtFront (SynthVoice& voice);
    void removeFromPlaying (int position);
    void removeFreeVoices();
    SynthVoice* findVoiceForNote (int note);
    SynthVoice* findPlayingWithNote (int note) const;
    SynthVoice* mpeTarget (int note) const;
    void monoNoteOff (int note);
    void pushNote (int note);
    void removeNote (int note);
    void applyActiveCount();

    std::unique_ptr<VoiceControlRows> controlRows;   // the voices' control state, one row each
    std::array<std::unique_ptr<SynthVoice>, numVoices> voices;
    std::atomic<int> activeCount { numVoices };
    std::array<SynthVoice*, numVoices> playing {};
    int playingCount = 0;
    std::array<int, noteStackCapacity> noteStack {};
    int stackSize = 0;
    std::atomic<bool> hold { false };
    std::atomic<bool> allNotesOffRequest { false };
    std::atomic<bool> noSteal { false };
    std::atomic<int> voiceCount { 1 };
    std::atomic<int> assignMode { polyTwo };
    int rotationIndex = 0;
    Params* params = nullptr;
    ParamHelperLayer* mapping = nullptr;
    juce::RangedAudioParameter* pitchWheelParameter = nullptr;
};
