#include "engine/ChorusEngine.h"

#include <algorithm>
#include <cmath>

#include "params/ParamIds.h"
#include "params/Params.h"

//==============================================================================
void ChorusDelayLine::setSampleRate (float rate, float modulationHz, float startPosition)
{
    if (! (rate > 0.0f))
        rate = 44100.0f;
    sampleRate = rate;
    modulationRate = modulationHz;
    // Twice the whole samples in 7 ms: at 44100 Hz floor(308.7) = 308 gives 616, above the longest
    // modulated delay of about 216 samples.
    const int newLength = std::max (4, 2 * (int) std::floor (7.0f * rate * 0.001f));
    // At 192000 Hz the reserve is 2688 floats; reserve and an assign within capacity do not
    // reallocate, so only the first call or a higher rate allocates.
    buffer.reserve ((size_t) std::max (newLength, 2 * (int) std::floor (7.0f * maxPreparedRate * 0.001f)));
    if ((int) buffer.size() != newLength)
        buffer.assign ((size_t) newLength, 0.0f);
    else
        std::fill (buffer.begin(), buffer.end(), 0.0f);
    length = newLength;
    writePosition = length - 1;
    lastOutput = 0.0f;
    delaySamples = fraction = 0.0f;
    readPosition = previousReadPosition = 0;
    lowPassState = 0.0f;
    interpolationState = 0.0f;
    modulatorPosition = startPosition;
    // The triangle travels 4 units per cycle (-1 to 1 and back), so 4 * Hz / rate gives Hz cycles
    // per second, about 4.5e-5 per sample for 0.5 Hz at 44100 Hz.
    modulatorStep = 4.0f * modulationHz / rate;
    modulatorDirection = 1.0f;
}

void ChorusDelayLine::resetStates() noexcept
{
    interpolationState = 0.0f;
    lowPassState = 0.0f;
}

float ChorusDelayLine::process (float x) noexcept
{
    // Direction flips before stepping, so a modulator started at +1 moves down first and one
    // started at -1 moves up; a bound is overshot by at most one step.
    if (modulatorPosition >= 1.0f)
        modulatorDirection = -1.0f;
    else if (modulatorPosition <= -1.0f)
        modulatorDirection = 1.0f;
    modulatorPosition += modulatorDirection * modulatorStep;

    // Modulator -1..1 maps to 0.1..0.7 of baseDelay, 0.7..4.9 ms, about 30.9..216.1 samples at
    // 44100 Hz.
    delaySamples = (0.3f * modulatorPosition + 0.4f) * baseDelay * sampleRate * 0.001f;
    const int whole = (int) std::floor (delaySamples);
    fraction = delaySamples - (float) whole;

    const auto wrap = [this] (int p) { p %= length; return p < 0 ? p + length : p; };
    readPosition = wrap (writePosition - whole);
    previousReadPosition = wrap (readPosition - 1);

    // First-order allpass y = e*x[n] + x[n-1] - e*y[n-1] with e = 1 - fraction, x[n-1] being the
    // slot one sample older than the read slot.
    const float e = 1.0f - fraction;
    const float v = e * buffer[(size_t) readPosition] + buffer[(size_t) previousReadPosition] - e * interpolationState;
    interpolationState = flushDenormal (v);

    // The coefficients sum to 1, so the low-pass has unity gain at DC.
    lowPassState = 0.7512746f * lowPassState + 0.24872541f * v + 2.3283064e-10f; // + 2^-32
    lastOutput = lowPassState;

    buffer[(size_t) writePosition] = x;
    if (++writePosition >= length)
        writePosition = 0;
    return lastOutput;
}

//==============================================================================
ChorusEngine::ChorusEngine (Params& p) : params (&p)
{
    setSampleRate (44100.0f);
    for (const char* id : { ParamIds::chorusOne, ParamIds::chorusTwo })
    {
        params->addParameterListener (id, this);
        parameterChanged (id, params->getParameterValue (id));
    }
    mixTarget = 0.5f;
}

ChorusEngine::~ChorusEngine()
{
    for (juce::HashMap<juce::String, juce::RangedAudioParameter*>::Iterator it (params->paramsById); it.next();)
        params->removeParameterListener (it.getKey(), this);
}

void ChorusEngine::switchUnit (Unit& unit, bool shouldBeOn) noexcept
{
    unit.on = shouldBeOn;
    unit.direction = shouldBeOn ? 1.0f : -1.0f;
    if (shouldBeOn)
        unit.active = true;
}

void ChorusEngine::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (parameterID == ParamIds::chorusOne)
        switchUnit (units[0], newValue > 0.5f);
    else if (parameterID == ParamIds::chorusTwo)
        switchUnit (units[1], newValue > 0.5f);
}

void ChorusEngine::setSampleRate (float rate)
{
    if (! (rate > 0.0f))
        rate = 44100.0f;
    // Each unit's pair starts its modulators at opposite ends, so the left and right delays sweep
    // in opposite directions.
    lines[0].setSampleRate (rate, 0.5f, 1.0f);
    lines[1].setSampleRate (rate, 0.5f, -1.0f);
    lines[2].setSampleRate (rate, 0.83f, -1.0f);
    lines[3].setSampleRate (rate, 0.83f, 1.0f);
    mixSmoother.setSampleRate (rate);
    // At 44100 Hz this is 0.01, giving processUnit a blocker pole of 0.999 - 0.004 = 0.995.
    dcBlockerTerm = 441.0f / rate;
}

void ChorusEngine::reset() noexcept
{
    for (auto& d : dcBlockers)
        d.previousInput = d.output = d.outputCopy = 0.0f;
    for (auto& line : lines)
        line.resetStates();
}

void ChorusEngine::processUnit (int unitIndex, float mix, float& left, float& right) noexcept
{
    auto& unit = units[unitIndex];
    const float dry = 1.0f - mix;
    const float blockerPole = 0.999f - 0.4f * dcBlockerTerm;

    float wet[2];
    const float in[2] = { left, right };
    for (int side = 0; side < 2; ++side)
    {
        const int index = 2 * unitIndex + side;
        const float y = lines[index].process (in[side]);
        auto& blocker = dcBlockers[index];
        // One-pole DC blocker y[n] = pole*y[n-1] + x[n] - x[n-1].
        blocker.output = blockerPole * blocker.output + (y - blocker.previousInput);
        blocker.outputCopy = blocker.output;
        blocker.previousInput = y + blocker.offset;
        // With mix 0.5 this is (0.7 * blocked + 0.5 * input) * 1.4.
        wet[side] = (1.4f * mix * blocker.output + dry * in[side]) * 1.4f;
    }

    const bool on = unit.on;
    // Fully on: wet replaces the input and the position is pinned at 1, so a switch-off fades from
    // exactly 1.
    if (on && unit.position >= 1.0f)
    {
        left = wet[0];
        right = wet[1];
        unit.position = 1.0f;
    }
    else if (! on && unit.position <= 0.0f)
    {
        // Fully off: the input passes unchanged and process skips the unit from the next sample
        // on.
        unit.position = 0.0f;
        unit.active = false;
        // A switch-on that raced with this fade-out end keeps the unit running.
        if (unit.on)
            unit.active = true;
    }
    else
    {
        // Crossfade at the current position, then step 0.001 along the direction: a full fade
        // takes 1000 samples, and a switch mid-fade reverses from where it is.
        const float p = unit.position;
        left = wet[0] * p + left * (1.0f - p);
        right = wet[1] * p + right * (1.0f - p);
        unit.position = p + unit.fadeStep * unit.direction.load (std::memory_order_relaxed);
    }
}

void ChorusEngine::process (float& left, float& right) noexcept
{
    const bool firstActive = units[0].active, secondActive = units[1].active;
    if (! firstActive && ! secondActive)
        return;

    // The mix smoother only advances while some unit is active.
    const float mix = mixSmoother.tick (mixTarget);
    if (firstActive)
        processUnit (0, mix, left, right);
    if (secondActive)
        processUnit (1, mix, left, right);
}
