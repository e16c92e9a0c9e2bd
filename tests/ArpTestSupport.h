#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <vector>
#include "engine/ArpVoiceManagerInterface.h"
#include "engine/ILfoHandler.h"
#include "params/Params.h"
#include "BareProcessor.h"

namespace orvtest
{
// The smallest processor that can own a parameter set, so engine parts can be tested without
// building the whole plug-in.
class HeadlessProcessor : public BareProcessor
{
public:
    HeadlessProcessor() : params (*this) {}

    // Sets a parameter by its normalised value; listeners run at once on this thread.
    void set (const juce::String& id, float normalised)
    {
        params.getParameter (id)->setValueNotifyingHost (normalised);
    }

    Params params;
};

// Records what an arpeggiator asks of its voice allocator, stamped with the current sample.
struct RecordingVoices : public ArpVoiceManagerInterface
{
    struct NoteOn
    {
        long sample;
        int note;
        float velocity;
        bool cycle;
    };

    // The request may come from any thread.
    void requestAllNotesOff() override
    {
        ++requests;
        pending = true;
    }
    void processAllNotesOff() override
    {
        if (pending.exchange (false))
            ++releases;
    }
    void noteOn (int note, float velocity, bool cycle) override { notes.push_back ({ now, note, velocity, cycle }); }
    void noteOff (int) override {}

    std::vector<int> playedNotes() const
    {
        std::vector<int> out;
        for (auto& n : notes)
            out.push_back (n.note);
        return out;
    }

    void clear()
    {
        notes.clear();
        requests = 0;
        releases = 0;
        pending = false;
    }

    long now = 0;
    std::atomic<int> requests { 0 };
    int releases = 0;
    std::atomic<bool> pending { false };
    std::vector<NoteOn> notes;
};

// Counts the key triggers an LFO receives.
struct CountingLfo : public ILfoHandler
{
    void setSampleRate (float) override {}
    void setSync (bool) override {}
    void setTrigger (bool) override {}
    void setWaveform (int) override {}
    void setRate (float) override {}
    float getRawValue() override { return 0.0f; }
    void process() override {}
    float getValue() override { return 0.0f; }
    void reset() override {}
    void setDelay (float) override {}
    void retrigger() override {}
    void noteOn (bool otherNotesHeld) override { ++(otherNotesHeld ? heldTriggers : freeTriggers); }
    void setBpm (float) override {}
    juce::String getRateText() override { return {}; }

    int freeTriggers = 0, heldTriggers = 0;
};
} // namespace orvtest
