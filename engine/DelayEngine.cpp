/*
 * Runs a stereo feedback delay: two lines of up to 4 seconds, each sending input plus fed-back
 * output through a two-stage low-pass, a high-pass and a soft clipper before storing it. Parameter
 * listeners turn knob values into atomics (gains, feedback, filter coefficients, per-side time
 * targets) that the audio thread reads each sample; each side's time target is the free or
 * tempo-synced time scaled by its spread. A clear request raised by a listener is carried out at
 * the start of the next processed sample.
 */
#include "engine/DelayEngine.h"

#include <algorithm>
#include <cmath>

#include "params/DelayTimes.h"
#include "params/ParamIds.h"
#include "params/Params.h"

namespace
{
constexpr std::memory_order relaxed = std::memory_order_relaxed;

const char* const parameterOrder[] = { ParamIds::delayDryWet, ParamIds::delayTime, ParamIds::delaySync,
                                       ParamIds::delaySpread, ParamIds::delayLowCut, ParamIds::delayHighCut,
                                       ParamIds::delayFeedback };
} // namespace

//==============================================================================
void DelayLine::setSampleRate (float rate)
{
    if (! (rate > 0.0f))
        rate = 41000.0f;
    sampleRate = rate;
    // Four seconds plus one sample, 176401 floats at 44100 Hz; reserving for maxPreparedRate keeps
    // later rate changes up to it from reallocating.
    const int newLength = (int) std::floor (4.0f * rate + 1.0f);
    buffer.reserve ((size_t) std::max (newLength, (int) std::floor (4.0f * maxPreparedRate + 1.0f)));
    if ((int) buffer.size() != newLength)
        buffer.assign ((size_t) newLength, 0.0f);
    else
        std::fill (buffer.begin(), buffer.end(), 0.0f);
    length = newLength;
    writePosition = 0;
    timeSmoother.setSampleRate (rate);
    lowPassY1 = lowPassY2 = 0.0f;
    highPassPreviousInput = highPassOutput = 0.0f;
    lowPassGain.store (0.0f, relaxed);
    // setLowCut and setHighCut read rateFactor, so it is stored here before updateAllParameters
    // recomputes the filter, time and feedback values.
    rateFactor.store (std::min (1.0f, 44100.0f / rate), relaxed);
    highPassPole.store (1.0f, relaxed);
    timeTarget.store (1.0f, relaxed);
    feedback.store (0.5f, relaxed);
}

void DelayLine::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writePosition = length - 1;
    lowPassY1 = lowPassY2 = 0.0f;
    highPassPreviousInput = highPassOutput = 0.0f;
}

void DelayLine::setLowCut (float v) noexcept
{
    const float g = rateFactor.load (relaxed) * v * v * 0.38f;
    // rateFactor halves g per doubling of the rate above 44100 Hz; f is a polynomial correction of
    // g.
    const float f = 0.4955f * g * g + 1.873f * g * g * g - 0.649f * g + 0.9988f;
    const float x = -3.14159265f * f * g;
    const float x2 = x * x, x3 = x2 * x, x4 = x3 * x, x5 = x4 * x;
    // Fifth-order Taylor series of exp(x), so the gain is about 2 * (1 - exp(-pi * f * g)); knob 1
    // at 44100 Hz gives g = 0.38, f ≈ 0.926, a gain near 1.34 and a one-pole coefficient near 0.67
    // in process.
    lowPassGain.store (2.0f * (1.0f - (1.0f + x + x2 / 2.0f + x3 / 6.0f + x4 / 24.0f + x5 / 120.0f)), relaxed);
}

void DelayLine::setHighCut (float v) noexcept
{
    // Knob 0 gives a pole of 0.999; knob 1 at 44100 Hz gives -0.001.
    highPassPole.store (0.999f - rateFactor.load (relaxed) * v * v, relaxed);
}

float DelayLine::process (float x) noexcept
{
    const float t = clampFinite (timeSmoother.tick (timeTarget.load (relaxed)), 0.0f, 1.0f);
    // The time is a fraction of the whole line: t = 0.5 at 44100 Hz reads 88200 samples (2 s)
    // behind.
    int read = writePosition - (int) std::floor ((float) (length - 1) * t);
    if (read < 0)
        read += length;
    const float y = buffer[(size_t) read];

    const float v = feedback.load (relaxed) * y + x;
    lowPassY1 = flushDenormal (lowPassY1 + 0.5f * lowPassGain.load (relaxed) * (v - lowPassY1));
    lowPassY2 = flushDenormal (0.875f * lowPassY1 + 0.125f * lowPassY2);
    highPassOutput = flushDenormal (highPassPole.load (relaxed) * highPassOutput + (lowPassY2 - highPassPreviousInput));
    highPassPreviousInput = lowPassY2;

    // Soft clipper: small u gives u * 6 / 12 = highPassOutput, and large |u| tends to ±1, bounding
    // what re-enters the loop even at a feedback of 2.
    const float u = 2.0f * highPassOutput;
    const float m = std::abs (u);
    const float q = m * m + 3.0f * m + 6.0f;
    const float s = u * q / (q * m + 12.0f);

    buffer[(size_t) writePosition] = flushDenormal (s);
    if (++writePosition >= length)
        writePosition = 0;
    return y;
}

//==============================================================================
DelayEngine::DelayEngine (Params& p) : params (&p)
{
    setSampleRate (22100.0f);
    for (const char* id : parameterOrder)
        params->addParameterListener (id, this);
    updateAllParameters();
    // Set after registering, so the first processed sample empties both lines.
    clearRequest = true;
}

DelayEngine::~DelayEngine()
{
    for (juce::HashMap<juce::String, juce::RangedAudioParameter*>::Iterator it (params->paramsById); it.next();)
        params->removeParameterListener (it.getKey(), this);
}

void DelayEngine::setSampleRate (float rate)
{
    leftLine.setSampleRate (rate);
    rightLine.setSampleRate (rate);
    updateAllParameters();
}

void DelayEngine::updateAllParameters()
{
    // Identifiers made once, so that a rate change on the audio thread builds no strings.
    static const juce::StringArray ids = []
    {
        juce::StringArray a;
        for (const char* id : parameterOrder)
            a.add (id);
        return a;
    }();
    for (const auto& id : ids)
        parameterChanged (id, params->getParameterValue (id));
}

void DelayEngine::parameterChanged (const juce::String& parameterID, float v)
{
    if (parameterID == ParamIds::delayDryWet)
    {
        wetGain.store (v, relaxed);
        // Dry stays 1 up to the middle and falls to 0 at full wet; 0.75 gives 0.5.
        dryGain.store (v < 0.5f ? 1.0f : 2.0f - 2.0f * v, relaxed);
        // While wet is near 0 process returns early, so clearing here keeps old echoes from
        // returning when wet is raised.
        if (v == 0.0f)
            clearRequest = true;
    }
    else if (parameterID == ParamIds::delayTime)
        updateDelayTime (v);
    else if (parameterID == ParamIds::delaySync)
    {
        sync.store (v > 0.5f, relaxed);
        updateDelayTime (timeValue.load (relaxed));
    }
    else if (parameterID == ParamIds::delaySpread)
    {
        // Spread shortens one side: 0 gives left 0.5 and right 1 times the time, 0.5 gives both 1,
        // 1 gives left 1 and right 0.5.
        leftSpread.store (v < 0.5f ? v + 0.5f : 1.0f, relaxed);
        rightSpread.store (v < 0.5f ? 1.0f : 1.5f - v, relaxed);
        updateDelayTime (timeValue.load (relaxed));
    }
    else if (parameterID == ParamIds::delayLowCut)
    {
        leftLine.setLowCut (v);
        rightLine.setLowCut (v);
    }
    else if (parameterID == ParamIds::delayHighCut)
    {
        leftLine.setHighCut (v);
        rightLine.setHighCut (v);
    }
    else if (parameterID == ParamIds::delayFeedback)
    {
        // Cubic curve through 0 at knob 0, 0.875 at 0.5 and 2 at 1.
        const float a = 2.0f * v * v - 1.0f;
        const float amount = a * a * a + 1.0f;
        leftLine.feedback.store (amount, relaxed);
        rightLine.feedback.store (amount, relaxed);
    }
}

float DelayEngine::freeTimeFraction (float v) noexcept
{
    return DelayTimes::freeTimeFraction (v);
}

void DelayEngine::updateDelayTime (float v)
{
    timeValue.store (v, relaxed);
    float fraction;
    if (sync.load (relaxed))
    {
        float noteValue = v;
        // The value getSyncedDelayTime leaves in noteValue is divided by the tempo to give a
        // fraction of the line.
        getSyncedDelayTime (noteValue);
        fraction = noteValue / tempo.load (relaxed);
    }
    else
        fraction = freeTimeFraction (v);

    // Held to 0.01..1 of the line, about 40 ms to 4 s at any rate.
    leftLine.timeTarget.store (clampFinite (leftSpread.load (relaxed) * fraction, 0.01f, 1.0f), relaxed);
    rightLine.timeTarget.store (clampFinite (rightSpread.load (relaxed) * fraction, 0.01f, 1.0f), relaxed);
}

juce::String DelayEngine::getSyncedDelayTime (float& value)
{
    return DelayTimes::getSyncedDelayTime (value);
}

void DelayEngine::setTempo (float bpm)
{
    if (tempo.load (relaxed) == bpm)
        return;
    tempo.store (bpm, relaxed);
    // Any tempo is stored, but times are only recomputed for 1 < bpm < 1000.
    if (bpm > 1.0f && bpm < 1000.0f)
        updateDelayTime (timeValue.load (relaxed));
}

void DelayEngine::clear() noexcept
{
    leftLine.clear();
    rightLine.clear();
}

void DelayEngine::process (float& left, float& right) noexcept
{
    // The plain load avoids a read-modify-write on most samples, and the test comes before the wet
    // check so a clear still happens while wet is 0.
    if (clearRequest.load (relaxed) && clearRequest.exchange (false))
        clear();

    const float wet = wetGain.load (relaxed);
    if (wet <= 0.00001f)
        return;

    // Inputs enter at a fifth of their level and come back times 5, which sets the level at which
    // the loop's clipper acts.
    const float yL = leftLine.process (0.2f * left);
    const float yR = rightLine.process (0.2f * right);
    const float dry = dryGain.load (relaxed);
    left = 5.0f * yL * wet + left * dry;
    right = 5.0f * yR * wet + right * dry;
}
