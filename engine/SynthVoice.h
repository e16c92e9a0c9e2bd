#pragma once

#include <array>
#include <atomic>
#include <memory>

#include "engine/AdsrEnvelope.h"

class HalfBandDecimator;
class LadderFilter;
class OnePoleFilter;
class ParamSmoother;
class StateVariableFilter;
class VcoSection;
class ParamHelperLayer;
class VcoPitchInstability;
class VoiceTuning;

// Portamento state of one voice: the current pitch in semitones and the step toward the target.
struct Glide
{
    float rateRatio = 1.0f;   // sample rate / 44100
    float position = 42.0f;   // current pitch, octave and tuning offsets included
    float step = 0.0f;        // semitones per sample
};

// One voice of a layer. Its voice manager starts, releases and restarts it; the layer renders it
// once per output sample. The note-level behaviour (note start, portamento, echoes, release,
// reset) lives in SynthVoice.cpp; the per-sample render lives in SynthVoiceRender.cpp.
class SynthVoice
{
public:
    static constexpr int numEnvelopes = 4;
    enum EnvelopeIndex { env1Fast = 0, env2Fast = 1, env1Slow = 2, env2Slow = 3 };

    // index: 0..11 within the layer; the layer name in the mapping picks the calibration record.
    SynthVoice (int index, ParamHelperLayer* mapping, VcoPitchInstability* drift);
    ~SynthVoice();

    // Starts or restarts the voice (note clamped to 0..127, velocity to 0..1).
    void noteOn (int note, float velocity);
    // Releases a gated voice (note-off echo, gate off, release counter) and sends every active
    // envelope into release.
    void reset();
    // Releases a gated voice without touching the envelopes; they follow the gate at the next
    // rendered sample (the voice manager's note-off).
    void release();
    // Zeroes the signal states (filters, decimator, oscillator rings).
    void clear();
    void setSampleRate (float rate);
    void updateEnvelopeParameters();

    // One host sample, added into the accumulators (SynthVoiceRender.cpp).
    void renderSample (float& left, float& right);

    // State queries.
    bool isFree() const                  // both fast envelopes idle
    {
        return envelopes[env1Fast]->state == AdsrEnvelope::idle && envelopes[env2Fast]->state == AdsrEnvelope::idle;
    }
    bool isGated() const noexcept { return gate; }
    bool isHeld() const noexcept { return hold.load (std::memory_order_relaxed); }
    bool isReleased() const noexcept { return ! gate && ! isHeld(); }
    bool needsRender() const { return ! isFree() || releaseCounter > 0; } // not free, or release counter still running
    int getNote() const noexcept { return note; }
    int getIndex() const noexcept { return voiceIndex; }
    float getVelocity() const noexcept { return velocity; }
    float getTargetPitch() const noexcept { return targetPitch; }
    int getReleaseCounter() const noexcept { return releaseCounter; }
    float getSampleRate() const noexcept { return sampleRate; }
    const Glide& getGlide() const noexcept { return glide; }
    bool isFirstSample() const noexcept { return firstSample; }
    AdsrEnvelope& getEnvelope (int which) const { return *envelopes[(size_t) (which & 3)]; }
    VoiceTuning* getCalibration() const noexcept { return calibration; }

    void setHold (bool shouldHold) noexcept { hold.store (shouldHold, std::memory_order_relaxed); }

    // Per-note MPE values (pressure and timbre 0..1, bends in semitones).
    float pressure = 0.0f;
    float masterBend = 0.0f;
    float noteBend = 0.0f;
    float timbre = 0.0f;

private:
    float notePitch (int noteNumber) const;   // tuning table plus octave and tuning offsets
    void enterAttack();
    void computeGlideStep (float target);
    // Signal-path parts of construction, rate change and clear (SynthVoiceRender.cpp).
    void buildSignalPath();
    void setSignalPathSampleRate (float rate);

    bool gate = false;
    std::atomic<bool> hold { false };
    std::array<std::unique_ptr<AdsrEnvelope>, numEnvelopes> envelopes;
    Glide glide;
    float targetPitch = 60.0f;
    int releaseCounter = 0;
    float velocity = 0.0f;
    VoiceTuning* calibration = nullptr;
    bool firstSample = false;
    ParamHelperLayer* mapping = nullptr;
    VcoPitchInstability* drift = nullptr;
    float sampleRate = 44100.0f;
    int sampleCounter = 0;
    int note = 60;
    int voiceIndex = 0;

    std::unique_ptr<ParamSmoother> cutoffSmoother;  // base coefficient 1000
    std::unique_ptr<ParamSmoother> levelSmoother;   // base coefficient 4, or 800 with MPE on
    std::unique_ptr<ParamSmoother> bendSmoother;    // base coefficient 1000

    // Signal-path state used by the render (SynthVoiceRender.cpp) goes below.
public:
    // Oscillator sections beside the main one; in "UNISON" mode up to six of them sound.
    static constexpr int numUnisonSections = 7;

private:
    std::unique_ptr<VcoSection> mainSection;
    std::array<std::unique_ptr<VcoSection>, numUnisonSections> unisonSections;
    std::unique_ptr<OnePoleFilter> highPass;           // after the ladder, at the host rate
    std::unique_ptr<StateVariableFilter> toneFilter;   // the "VCO Tone" high shelf
    std::unique_ptr<LadderFilter> ladder;              // the VCF at four times the rate
    std::unique_ptr<HalfBandDecimator> decimator;      // four times -> twice -> host rate
    std::unique_ptr<VoiceTuning> ownCalibration;       // neutral record for a voice built without a set
    float toneCache = 0.0f;                            // "VCO Tone" value the shelf is tuned to
    float sectionOutput[2] {};                         // the two twice-rate samples of a section
};
