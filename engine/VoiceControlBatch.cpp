/*
 * Runs the voice-control kernel on the SIMD path the rows chose: AVX2 when the rows ask for it,
 * and SSE2 for any other path.
 */
#include "engine/VoiceControlBatch.h"

#include "engine/VoiceControlKernel.h"

namespace voicecontrols
{
void process (VoiceControlRows& rows, const SynthVoice::LayerSample& layer, uint32_t activeVoiceMask) noexcept
{
    if (rows.path == orvcpu::SimdPath::avx2)
        processAvx2 (rows, layer, activeVoiceMask);
    else
        processSse2 (rows, layer, activeVoiceMask);
}

void processSse2 (VoiceControlRows& rows, const SynthVoice::LayerSample& layer, uint32_t activeVoiceMask) noexcept
{
    VoiceControlKernel<xsimd::sse2>::process (rows, layer, activeVoiceMask);
}
} // namespace voicecontrols
