#pragma once

#include <array>
#include <atomic>
#include <memory>

#include "engine/AdsrEnvelope.h"
#include "engine/VoiceControlRows.h"

class HalfBandDecimator;
class LadderFilter;
class OnePoleFilter;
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
    // The rate the voice's time constants are given at; the host's rate scales them.
    static constexpr float referenceRate = 44100.0f;
    enum EnvelopeIndex { env1Fast = 0, env2Fast = 1, env1Slow = 2, env2Slow = 3 };

    // index: 0..11 within the layer; the layer name in the mapping picks the calibration record.
    // The voice keeps its control state in row `index` of controlRows (the layer's rows, shared by
    // its twelve voices), or in rows of its own when none are given.
    SynthVoice (int index, ParamHelperLayer* mapping, VcoPitchInstability* drift,
                VoiceControlRows* controlRows = nullptr);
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

    // One host sample, added into the accumulators (SynthVoiceRender.cpp). It runs the phases
    // below in order on the voice's own oscillator sections and filter; the layer's batched
    // renderer runs the same phases with the sections and filters of all its voices at once.
    void renderSample (float& left, float& right);

    // Oscillator sections of a voice: the main one and the unison ones beside it.
    static constexpr int numSections = 8;

    // One host sample of the voice between its render phases.
    struct SampleControls
    {
        float pitch = 0.0f;                   // note pitch of the main section; the unison ones add
                                              // the layer's unisonOffset
        float vco1Offset = 0.0f, vco2Offset = 0.0f, crossMod = 0.0f, pulseWidth = 0.0f;
        int sections = 1;                     // sounding sections: 1, or 1 + the unison ones
        float drive = 0.0f;                   // filter input gain
        float cutoffControl = 0.0f;
        float gain = 0.0f;                    // amplifier: envelope times level
    };

    // The values of one sample that every voice of a layer shares: the layer's settings and the
    // modulation terms formed from them alone, read once per sample for all the layer's voices.
    struct LayerSample
    {
        float shape = 0.0f;                                        // envelope decay roll-off
        float masterOctave = 0.0f, fineTune = 0.0f, masterTune = 0.0f;
        int portamentoMode = 0;
        float lfoMod = 0.0f;                                       // VCO modulator's LFO and wheel term
        float vcoModEnvAmount = 0.0f;
        int vcoModDestination = 0;
        float crossAmount = 0.0f;                                  // cross-modulation setting
        float crossWithLfo = 0.0f;                                 // X-Mod only: setting + LFO term / 24
        float pwmDepth = 0.0f;
        int pwmSource = 0;
        bool pwmInvert = false;
        float pwmLfo = 0.0f;                                       // LFO as a pulse-width source, 0..1
        float vco1Wheel = 0.0f, vco2Wheel = 0.0f;                  // smoothed wheel times the ranges
        bool unison = false;
        int unisonCount = 0;                                       // unison sections beside the main one
        float unisonOffset[numSections - 2] {};                    // their pitch offsets
        float mainGain = 1.0f, nearGain = 1.0f, farGain = 1.0f;    // unison spread gains
        float drive = 0.0f;
        float tone = 0.0f;                                         // "VCO Tone"
        bool toneOn = false;                                       // the tone shelf runs
        float filterCutoff = 0.0f, pitchWheel = 0.0f, vcfPitchWheel = 0.0f, mpeCutoffAmount = 0.0f;
        float lfoCutoff = 0.0f, wheelCutoff = 0.0f;                // the cutoff's LFO and wheel terms
        float filterKeyfollow = 0.0f;
        bool filterEnvIsEnv1 = false;
        float filterEnvAmount = 0.0f, filterVelocity = 0.0f;
        bool mpe = false;
        float levelConstant = 0.0f;
        float velocityFloor = 0.0f, vcaVelocity = 0.0f;            // 1 - velocity amount, velocity amount
        float pressureFloor = 0.0f, mpeVolumeAmount = 0.0f;        // 1 - pressure amount, pressure amount
        float vcaAmount = 0.0f, lfoGain = 0.0f;
    };
    static void readLayerSample (const ParamHelperLayer& mapping, LayerSample& layer) noexcept;

    // Phase 1: envelopes, glide, modulation and every control value of the sample, with the
    // layer's values of this sample: tickEnvelopes, then finishControls.
    void beginSample (const LayerSample& layer, SampleControls& controls);
    struct EnvelopeLevels
    {
        float env2Fast = 0.0f, env1Slow = 0.0f, env2Slow = 0.0f;
    };
    // Phase 1a: the four envelopes, the release counter and the periodic envelope update.
    EnvelopeLevels tickEnvelopes (const LayerSample& layer);
    // Phase 1b: glide, bend, modulation, pulse width, cutoff control, level and gain.
    // VoiceControlBatch.h runs it on all voices of a layer at once, after each voice has run
    // prepareControlRow: phase 1a, and the sample's inputs written to its row.
    void finishControls (const LayerSample& layer, const EnvelopeLevels& levels, SampleControls& controls);
    void prepareControlRow (const LayerSample& layer);
    // Phase 2 (scalar form): the sounding sections, two twice-rate samples each.
    void renderSections (const LayerSample& layer, const SampleControls& controls, float (&out0)[numSections],
                         float (&out1)[numSections]) noexcept;
    // Phase 3: the section mix (scalar form): the main section in the middle, the unison ones
    // alternately to each side. Gives the first and second twice-rate sample of each channel.
    struct SectionMix
    {
        float left0, right0, left1, right1;
    };
    static SectionMix mixSections (const LayerSample& layer, const SampleControls& controls,
                                   const float (&out0)[numSections], const float (&out1)[numSections]) noexcept;
    // Phase 3, continued: tone shelf and drive. Gives the filter's twice-rate inputs left A,
    // left B, right A, right B.
    void shapeSections (const LayerSample& layer, const SampleControls& controls, SectionMix mix,
                        float (&filterInput)[4]) noexcept;
    // Phase 4 (scalar form): ladder, decimation, drive compensation and high-pass.
    void filterSample (const SampleControls& controls, const float (&filterInput)[4], float& highLeft,
                       float& highRight) noexcept;
    // Phase 5: amplifier and calibration pan, added into the accumulators.
    void addOutput (const SampleControls& controls, float highLeft, float highRight, float& left, float& right) const noexcept;

    // State queries.
    bool isFree() const                  // both fast envelopes idle
    {
        return envelopes[env1Fast].state == AdsrEnvelope::idle && envelopes[env2Fast].state == AdsrEnvelope::idle;
    }
    bool isGated() const noexcept { return gate; }
    bool isHeld() const noexcept { return hold.load (std::memory_order_relaxed); }
    bool isReleased() const noexcept { return ! gate && ! isHeld(); }
    bool needsRender() const { return ! isFree() || releaseCounter > 0; } // not free, or release counter still running
    int getNote() const noexcept { return note; }
    int getIndex() const noexcept { return voiceIndex; }
    float getVelocity() const noexcept { return rows.velocity[row]; }
    float getTargetPitch() const noexcept { return rows.targetPitch[row]; }
    int getReleaseCounter() const noexcept { return releaseCounter; }
    float getSampleRate() const noexcept { return sampleRate; }
    Glide getGlide() const noexcept { return { glideRateRatio, rows.glidePosition[row], rows.glideStep[row] }; }
    const ParamHelperLayer& getMapping() const noexcept { return *mapping; }
    bool isFirstSample() const noexcept { return firstSample; }
    const AdsrEnvelope& getEnvelope (int which) const { return envelopes[(size_t) (which & 3)]; }
    VoiceTuning* getCalibration() const noexcept { return calibration; }

    void setHold (bool shouldHold) noexcept { hold.store (shouldHold, std::memory_order_relaxed); }

    // Per-note MPE values (pressure and timbre 0..1, bends in semitones).
    float getPressure() const noexcept { return rows.pressure[row]; }
    float getMasterBend() const noexcept { return rows.masterBend[row]; }
    float getNoteBend() const noexcept { return rows.noteBend[row]; }
    float getTimbre() const noexcept { return rows.timbre[row]; }
    void setPressure (float value) noexcept { rows.pressure[row] = value; }
    void setMasterBend (float value) noexcept { rows.masterBend[row] = value; }
    void setNoteBend (float value) noexcept { rows.noteBend[row] = value; }
    void setTimbre (float value) noexcept { rows.timbre[row] = value; }

private:
    float notePitch (int noteNumber) const;   // tuning table plus octave and tuning offsets
    void enterAttack();
    void clearNoteValues() noexcept;   // pressure, bends and timbre to 0
    void setLevelSmootherBase (float base) noexcept;   // restarts the level smoother from 0
    // A smoother of this base coefficient at this rate, from 0, into state and coefficients held
    // in the rows.
    static void restartSmoother (float base, float rate, float& state, float& g, float& coefficient) noexcept;
    static constexpr float bendSmootherBase = 1000.0f, cutoffSmootherBase = 1000.0f;
    static constexpr float levelSmootherPlain = 4.0f, levelSmootherMpe = 800.0f;
    void computeGlideStep (float target);
    // Signal-path parts of construction, rate change and clear (SynthVoiceRender.cpp).
    void buildSignalPath();
    void setSignalPathSampleRate (float rate);

    bool gate = false;
    std::atomic<bool> hold { false };
    // Held in the voice itself (not behind pointers): the control phase reads and writes all of
    // them on every sample.
    std::array<AdsrEnvelope, numEnvelopes> envelopes { AdsrEnvelope (true), AdsrEnvelope (true),
                                                       AdsrEnvelope (false), AdsrEnvelope (false) };
    float glideRateRatio = 1.0f;   // sample rate / 44100
    int releaseCounter = 0;
    VoiceTuning* calibration = nullptr;
    bool firstSample = false;   // the level smoother starts at its target
    ParamHelperLayer* mapping = nullptr;
    VcoPitchInstability* drift = nullptr;
    float sampleRate = 44100.0f;
    int sampleCounter = 0;
    int note = 60;
    int voiceIndex = 0;

    // The control state: glide, smoothers (bend and cutoff with base coefficient 1000, level with
    // 4, or 800 with MPE on), note values. Every entry of row `row` belongs to this voice.
    std::unique_ptr<VoiceControlRows> ownRows;
    VoiceControlRows& rows;
    const int row;

    // Signal-path state used by the render (SynthVoiceRender.cpp) goes below.
public:
    // Oscillator sections beside the main one; in "UNISON" mode up to six of them sound.
    static constexpr int numUnisonSections = numSections - 1;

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

    friend class VoiceBatchRenderer;                   // loads and stores the signal-path states
};
