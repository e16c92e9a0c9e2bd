#pragma once

#include <juce_core/juce_core.h>

// The per-layer LFO as the layer, its parameter mapping and the arpeggiator see it.
// The order of the operations is part of the interface; do not reorder.
class ILfoHandler
{
public:
    virtual void setSampleRate (float sampleRate) = 0;
    virtual void setSync (bool tempoSynced) = 0;
    virtual void setTrigger (bool keyTrigger) = 0;
    virtual void setWaveform (int index) = 0;          // 0 SINE, 1 SAW, 2 PULSE, 3 RANDOM
    virtual void setRate (float value) = 0;            // 0..1
    virtual float getRawValue() = 0;                   // output without the delay fade
    virtual void process() = 0;                        // one output sample
    virtual float getValue() = 0;                      // output with the delay fade
    virtual void reset() = 0;                          // restart the delay fade
    virtual void setDelay (float value) = 0;           // 0..1
    virtual void retrigger() = 0;                      // restart the delay fade
    virtual void noteOn (bool otherNotesHeld) = 0;
    virtual void setBpm (float bpm) = 0;
    virtual juce::String getRateText() = 0;
    virtual ~ILfoHandler() = default;

    // The rate text into out (at least 64 bytes), without allocating where the LFO can; false
    // when it could not be read.
    virtual bool readRateText (char* out, int size)
    {
        const auto text = getRateText();
        text.copyToUTF8 (out, (size_t) size);
        return true;
    }
};
