#pragma once

#include <memory>
#include "engine/ILfoHandler.h"
#include "params/SharedText.h"

class VcoSection;
class VcoPitchInstability;
class ParamHelperLayer;

// Values of the LFO's waveform field; the voice oscillators use the same codes.
enum WaveformCode
{
    waveformTriangle = 0,
    waveformSaw = 1,
    waveformPulse = 2,
    waveformPulseAlt = 3,
    waveformSilence = 4,
    waveformNoise = 5,
    waveformSampleAndHold = 6,
    waveformSine = 99
};

// One layer's LFO: a host-rate oscillator taken from an oscillator section of its own, at a free
// rate (0.001..40 Hz) or a note value of the tempo, with a delay fade-in and key trigger.
//
// Threads: process, the getters and noteOn run on the audio thread; the setters on whatever
// thread changes the parameter (each stores whole values); setBpm and setSampleRate on the audio
// thread. The rate text may be read from any thread.
class LfoHandler final : public ILfoHandler
{
public:
    LfoHandler();
    ~LfoHandler() override;

    // Builds the waveform section on the layer's mapping with the LFO's own drift source (never
    // advanced), then sets 44100 Hz. Until then the LFO outputs 0.
    void createSection (ParamHelperLayer* layerParams);

    void setSampleRate (float sampleRate) override;
    void setSync (bool tempoSynced) override;
    void setTrigger (bool keyTrigger) override;
    void setWaveform (int index) override;
    void setRate (float value) override;
    float getRawValue() override { return output; }
    void process() override;
    float getValue() override { return fade * output; }
    void reset() override;
    void setDelay (float value) override;
    void retrigger() override;
    void noteOn (bool otherNotesHeld) override;
    void setBpm (float bpm) override;
    juce::String getRateText() override { return rateText.get(); }
    bool readRateText (char* out, int size) override
    {
        char text[SeqLockText::bufferSize];
        if (! rateText.tryRead (text, 16))
            return false;
        std::strncpy (out, text, (size_t) size);
        out[size - 1] = 0;
        return true;
    }

    // The tempo-synced rates: text and frequency for sixteenth notes per second q.
    static constexpr int numSyncedRates = 32;
    static const char* syncedRateText (int index);
    static double syncedRateFrequency (int index, float sixteenthsPerSecond);

    float getFrequency() const noexcept { return frequency; }
    float getIncrement() const noexcept { return increment; }
    float getFade() const noexcept { return fade; }
    int getWaveformCode() const noexcept { return waveform; }
    // The waveform source: its VCO1 main oscillator, noise generator and fixed pulse width.
    VcoSection* getSection() const noexcept { return section.get(); }

private:
    float nextWaveformValue();

    std::unique_ptr<VcoSection> section;
    std::unique_ptr<VcoPitchInstability> drift;
    float frequency = 1.0f;
    float rateValue = 0.0f;
    float output = 0.0f;
    int waveform = waveformTriangle;
    float fade = 0.0f;
    float fadeStep = 0.8f / 44100.0f;
    int sampleCounter = 0;
    float sampleRate = 44100.0f;
    SeqLockText rateText;
    bool keyTrigger = false;
    float delayValue = 0.0f;
    float delaySeconds = 0.0f;
    bool synced = false;
    float increment = 0.0f;
    float bpm = 100.0f;

    JUCE_DECLARE_NON_COPYABLE (LfoHandler)
};
