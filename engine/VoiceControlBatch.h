#pragma once

#include <cstdint>

#include "engine/SynthVoice.h"
#include "engine/VoiceControlRows.h"

// The control values that follow the envelopes (glide, per-note bend, VCO modulator, pulse width,
// cutoff control, level smoother, amplifier gain) for all active voices of a layer at once, one
// vector lane per voice row. Each lane performs the same IEEE operations in the same order as
// SynthVoice::finishControls, so it gives that function's bits. The states of voices outside
// activeVoiceMask are left untouched; the outputs of their rows are not meaningful. The voices
// must have written this sample's inputs (SynthVoice::prepareControlRow).
namespace voicecontrols
{
// Runs on the path the rows chose.
void process (VoiceControlRows& rows, const SynthVoice::LayerSample& layer, uint32_t activeVoiceMask) noexcept;

// The kernels (VoiceControlKernel.h); the AVX2 one is defined in VoiceControlBatchAvx2.cpp, the
// only code here built for AVX2, and may run only where the processor has AVX2.
void processSse2 (VoiceControlRows& rows, const SynthVoice::LayerSample& layer, uint32_t activeVoiceMask) noexcept;
void processAvx2 (VoiceControlRows& rows, const SynthVoice::LayerSample& layer, uint32_t activeVoiceMask) noexcept;
} // namespace voicecontrols
