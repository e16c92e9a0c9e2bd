/*
 * Holds the filter state of a layer's voices in lane-wise arrays and runs one host sample for the
 * active voices through either the SSE2 or the AVX2 kernels. loadVoice, storeVoice and clearVoice
 * move a voice's state in and out of the lanes, and each ends by recomputing that voice's bit of
 * channelsMayDiffer, which the kernels read to decide whether a voice may share one lane for both
 * channels. process first retunes the high-pass for active voices, then zeroes the outputs of idle
 * voice pairs, runs the set-up of all active voices on the chosen path and filters the pairs that
 * have work.
 */
#include "engine/VoiceFilterBatch.h"

#include <cstring>

#include "engine/CpuFeatures.h"
#include "engine/HalfBandDecimator.h"
#include "engine/LadderFilter.h"
#include "engine/VoiceFilterKernel.h"

VoiceFilterBatch::VoiceFilterBatch (Path preferred) noexcept : path (orvcpu::choosePath (preferred))
{
    // Default-built objects supply the high-pass and decimator values, so the constructor draws
    // only on their designs.
    const HalfBandDecimator decimator;
    const OnePoleFilter highPass;
    // Runs to setUpVoices, past maxVoices, because the set-up kernel loads whole groups of width
    // voices; the padding voices get a finite rate, oversampling and cutoff limit (0.75 * 44100 /
    // 4 = 8268.75) but no lane state.
    for (int v = 0; v < setUpVoices; ++v)
    {
        sampleRate[v] = 44100.0f;
        inverseSampleRate[v] = 1.0f / 44100.0f;
        jitterRate1[v] = jitterRate2[v] = 1.0f;
        jitterPhase1[v] = 0.0f;
        jitterPhase2[v] = 0.1f;
        oversampling[v] = 4.0f;
        maximumCutoff[v] = 0.75f * 44100.0f / 4.0f;
        cutoff[v] = g[v] = k[v] = 0.0f;
        inputGain[v] = 1.0f;
        if (v >= maxVoices)
            continue;   // set-up padding: never active
        slope[v] = 0;
        highPassSampleRate[v] = highPass.sampleRate;
        highPassCutoff[v] = highPass.cutoff;
        highPassG[v] = highPass.G;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 4; ++i)
                firstCoefficient[i][2 * v + ch] = (float) decimator.firstStageDesign[i];
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 2; ++i)
                secondCoefficient[i][2 * v + ch] = (float) decimator.secondStageDesign[i];
        // Zeroes the memories and sets the voice's channelsMayDiffer bit from the now-equal lanes.
        clearVoice (v);
    }
}

void VoiceFilterBatch::loadVoice (int voice, const LadderFilter& ladder, const HalfBandDecimator& decimator,
                                  const OnePoleFilter& highPass) noexcept
{
    const int v = voice;
    sampleRate[v] = ladder.sampleRate;
    inverseSampleRate[v] = ladder.inverseSampleRate;
    jitterRate1[v] = ladder.jitterRate1;
    jitterRate2[v] = ladder.jitterRate2;
    jitterPhase1[v] = ladder.jitterPhase1;
    jitterPhase2[v] = ladder.jitterPhase2;
    oversampling[v] = ladder.oversampling;
    maximumCutoff[v] = ladder.maximumCutoff;
    cutoff[v] = ladder.cutoff;
    g[v] = ladder.g;
    k[v] = ladder.k;
    inputGain[v] = ladder.inputGain;
    slope[v] = ladder.slope;
    noise[v].generator = ladder.noise;
    highPassSampleRate[v] = highPass.sampleRate;
    highPassCutoff[v] = highPass.cutoff;
    highPassG[v] = highPass.G;
    // The loaded cutoff may differ from highPassCheckedHz, so the voice must be looked at again by
    // the next updateHighPass.
    highPassAtCheckedHz &= ~(1u << v);

    for (int ch = 0; ch < 2; ++ch)
    {
        const int lane = 2 * v + ch;
        previousInput[lane] = ladder.previousInput[ch];
        s1[lane] = ladder.s1[ch];
        s2[lane] = ladder.s2[ch];
        s3[lane] = ladder.s3[ch];
        s4[lane] = ladder.s4[ch];
        const auto& c = decimator.channels[ch];
        for (int i = 0; i < 4; ++i)
        {
            firstCoefficient[i][lane] = c.first[i].coefficient;
            firstInput[i][lane] = c.first[i].previousInput;
            firstOutput[i][lane] = c.first[i].previousOutput;
        }
        for (int i = 0; i < 2; ++i)
        {
            secondCoefficient[i][lane] = c.second[i].coefficient;
            secondInput[i][lane] = c.second[i].previousInput;
            secondOutput[i][lane] = c.second[i].previousOutput;
        }
        highPassState[lane] = highPass.laneStates[ch];
    }
    // Must come after every lane is written, since it compares the finished left and right lanes.
    checkChannels (v);
}

void VoiceFilterBatch::checkChannels (int voice) noexcept
{
    const int left = 2 * voice, right = left + 1;
    bool differ = false;
    // memcmp compares bit patterns, so +0 and -0 count as different and two identical NaNs as
    // equal, matching the kernel's own integer lane comparison.
    const auto compare = [&] (const float* perLane)
    {
        differ = differ || std::memcmp (perLane + left, perLane + right, sizeof (float)) != 0;
    };
    for (const float* perLane : { previousInput, s1, s2, s3, s4, highPassState })
        compare (perLane);
    for (int i = 0; i < 4; ++i)
    {
        compare (firstCoefficient[i]);
        compare (firstInput[i]);
        compare (firstOutput[i]);
    }
    for (int i = 0; i < 2; ++i)
    {
        compare (secondCoefficient[i]);
        compare (secondInput[i]);
        compare (secondOutput[i]);
    }
    // Clearing happens only here; filterVectors only ever sets bits when a sample's inputs differ.
    if (differ)
        channelsMayDiffer |= 1u << voice;
    else
        channelsMayDiffer &= ~(1u << voice);
}

void VoiceFilterBatch::storeVoice (int voice, LadderFilter& ladder, HalfBandDecimator& decimator,
                                   OnePoleFilter& highPass) const noexcept
{
    const int v = voice;
    ladder.sampleRate = sampleRate[v];
    ladder.inverseSampleRate = inverseSampleRate[v];
    ladder.jitterRate1 = jitterRate1[v];
    ladder.jitterRate2 = jitterRate2[v];
    ladder.jitterPhase1 = jitterPhase1[v];
    ladder.jitterPhase2 = jitterPhase2[v];
    ladder.oversampling = oversampling[v];
    ladder.maximumCutoff = maximumCutoff[v];
    ladder.cutoff = cutoff[v];
    ladder.g = g[v];
    ladder.k = k[v];
    ladder.inputGain = inputGain[v];
    ladder.slope = slope[v];
    ladder.noise = noise[v].generator;
    highPass.sampleRate = highPassSampleRate[v];
    highPass.cutoff = highPassCutoff[v];
    highPass.G = highPassG[v];

    // Lanes 2 and 3 of the ladder are not held in the batch, so they come back as zeros.
    for (int ch = 0; ch < LadderFilter::lanes; ++ch)
    {
        const bool held = ch < 2;
        const int lane = 2 * v + ch;
        ladder.previousInput[ch] = held ? previousInput[lane] : 0.0f;
        ladder.s1[ch] = held ? s1[lane] : 0.0f;
        ladder.s2[ch] = held ? s2[lane] : 0.0f;
        ladder.s3[ch] = held ? s3[lane] : 0.0f;
        ladder.s4[ch] = held ? s4[lane] : 0.0f;
    }
    for (int ch = 0; ch < 2; ++ch)
    {
        const int lane = 2 * v + ch;
        auto& c = decimator.channels[ch];
        for (int i = 0; i < 4; ++i)
        {
            c.first[i].coefficient = firstCoefficient[i][lane];
            c.first[i].previousInput = firstInput[i][lane];
            c.first[i].previousOutput = firstOutput[i][lane];
        }
        for (int i = 0; i < 2; ++i)
        {
            c.second[i].coefficient = secondCoefficient[i][lane];
            c.second[i].previousInput = secondInput[i][lane];
            c.second[i].previousOutput = secondOutput[i][lane];
        }
        highPass.laneStates[ch] = highPassState[lane];
    }
}

void VoiceFilterBatch::clearVoice (int voice) noexcept
{
    // Coefficients, sample rates and the noise seed are left as they are; only the memories of the
    // voice's two lanes are zeroed.
    for (int lane = 2 * voice; lane < 2 * voice + 2; ++lane)
    {
        previousInput[lane] = s1[lane] = s2[lane] = s3[lane] = s4[lane] = 0.0f;
        for (int i = 0; i < 4; ++i)
            firstInput[i][lane] = firstOutput[i][lane] = 0.0f;
        for (int i = 0; i < 2; ++i)
            secondInput[i][lane] = secondOutput[i][lane] = 0.0f;
        highPassState[lane] = 0.0f;
    }
    checkChannels (voice);
}

void VoiceFilterBatch::updateHighPass (uint32_t activeVoiceMask, float hz) noexcept
{
    // G is recomputed (std::tan in double, as OnePoleFilter does) only for voices whose cutoff
    // differs, and once per distinct sample rate. Voices known to be at hz are not looked at.
    if (hz != highPassCheckedHz)
    {
        highPassCheckedHz = hz;
        highPassAtCheckedHz = 0;
    }
    // Nothing to do when every active voice is already known to be at hz.
    if ((activeVoiceMask & ~highPassAtCheckedHz) == 0)
        return;
    // Set before the loop, since the loop leaves every active voice tuned to hz.
    highPassAtCheckedHz |= activeVoiceMask;
    OnePoleFilter designer;
    bool designed = false;
    for (int v = 0; v < maxVoices; ++v)
    {
        if ((activeVoiceMask & (1u << v)) == 0 || highPassCutoff[v] == hz)
            continue;
        // One design serves a run of voices with the same sample rate: voices at 48000, 48000 and
        // 44100 Hz call setCutoff twice, not three times.
        if (! designed || designer.sampleRate != highPassSampleRate[v] || designer.cutoff != hz)
        {
            designer.sampleRate = highPassSampleRate[v];
            designer.setCutoff (hz);
            designed = true;
        }
        highPassCutoff[v] = hz;
        highPassG[v] = designer.G;
    }
}

void VoiceFilterBatch::process (const Inputs& in, uint32_t activeVoiceMask, Outputs& out) noexcept
{
    // Keeps only bits 0 to 11, so later shifts never see voices past maxVoices.
    activeVoiceMask &= (1u << maxVoices) - 1u;
    updateHighPass (activeVoiceMask, in.highPassHz);

    // Bit j: voice pair j (voices 2j and 2j + 1, lanes 4j to 4j + 3) has an active voice.
    uint32_t pairs = 0;
    for (int j = 0; j < maxVoices / 2; ++j)
    {
        // Idle pairs get zero outputs here because the kernels write outputs only for the vectors
        // they are given.
        if (((activeVoiceMask >> (2 * j)) & 3u) != 0)
            pairs |= 1u << j;
        else
            out.highLeft[2 * j] = out.highRight[2 * j] = out.highLeft[2 * j + 1] = out.highRight[2 * j + 1] = 0.0f;
    }

    int wide[maxVoices / 4], narrow[maxVoices / 2];
    int wideCount = 0, narrowCount = 0;
    if (path == Path::avx2)
    {
        // Two pairs per vector where both have work; a lone pair runs on the four-lane kernel,
        // which does it for less.
        setUpAvx2 (activeVoiceMask, in);
        // AVX2 vector j covers pairs 2j and 2j + 1; with pairs = 0b110, j = 0 gives both = 2 and
        // narrow pair 1, j = 1 gives both = 1 and narrow pair 2.
        for (int j = 0; j < maxVoices / 4; ++j)
        {
            const uint32_t both = (pairs >> (2 * j)) & 3u;
            if (both == 3u)
                wide[wideCount++] = j;
            else if (both != 0)
                narrow[narrowCount++] = 2 * j + (both == 1u ? 0 : 1);
        }
        if (wideCount > 0)
            filterVectorsAvx2 (wide, wideCount, in, activeVoiceMask, out);
    }
    else
    {
        setUpSse2 (activeVoiceMask, in);
        for (int j = 0; j < maxVoices / 2; ++j)
            if ((pairs & (1u << j)) != 0)
                narrow[narrowCount++] = j;
    }
    // Runs on both paths, also with count 0; on the AVX2 path its pairs use the set-up already
    // done by setUpAvx2.
    filterVectorsSse2 (narrow, narrowCount, in, activeVoiceMask, out);
}

void VoiceFilterBatch::setUpSse2 (uint32_t activeVoiceMask, const Inputs& in) noexcept
{
    // Instantiates the four-lane kernel in this translation unit, which is not built for AVX2.
    VoiceFilterKernel<xsimd::sse2>::setUpVoices (*this, activeVoiceMask, in);
}

void VoiceFilterBatch::filterVectorsSse2 (const int* vectors, int count, const Inputs& in, uint32_t activeVoiceMask,
                                          Outputs& out) noexcept
{
    VoiceFilterKernel<xsimd::sse2>::filterVectors (*this, vectors, count, in, activeVoiceMask, out);
}
