// Reference renders of a set of programs: each program's main output is reduced to a 64-bit hash
// of its exact sample bits and compared with tests/golden/voice-renders.txt. Any change to the
// voice signal path that alters a single bit fails here. When a change of sound is intended, run
//   ORV_REWRITE_GOLDEN=1 orv_tests --gtest_filter='GoldenRender*'
// which rewrites the file in the source tree; review and commit it with the change.
//
// A change that is meant to sound the same but not bit for bit (a cheaper approximation) is held
// against tests/golden/kept-renders.bin.gz instead: the same programs' samples as rendered before
// the change, which every render must stay within 120 dB of. Record them before such a change with
//   ORV_KEEP_RENDERS=1 orv_tests --gtest_filter='GoldenRender.ProgramsStayWithin120dBOfKeptRenders'
#include "RenderTestSupport.h"
#include "engine/CpuFeatures.h"
#include "engine/VoiceBatchRenderer.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace
{
using orvtest::RenderRig;

constexpr double goldenRate = 48000.0;
constexpr int goldenBlock = 256;
constexpr int goldenSamples = 19200; // 0.4 s

const char* goldenFile() { return ORV_TEST_SOURCE_DIR "/golden/voice-renders.txt"; }
const char* keptRendersFile() { return ORV_TEST_SOURCE_DIR "/golden/kept-renders.bin.gz"; }

struct GoldenProgram
{
    const char* name;
    std::function<void (RenderRig&)> setUp;   // parameters, before the pre-roll
    std::function<void (RenderRig&)> play;    // notes, scheduled after the pre-roll
};

constexpr float dual = 0.0f;
constexpr float solo = 0.0f, unisonMode = 1.0f / 3.0f, polyTwo = 1.0f;

void dualTwelve (RenderRig& rig, float assign)
{
    rig.set (ParamIds::keyMode, dual);
    rig.set (ParamIds::numberOfVoices, 1.0f);
    rig.setLayers (ParamIds::assignMode, assign);
}

// Six notes entering at odd sample positions (inside blocks), two released early.
void chord (RenderRig& rig)
{
    const int notes[] = { 48, 55, 60, 64, 67, 74 };
    for (int i = 0; i < 6; ++i)
        rig.noteOn (37 + 411 * i, notes[i], 0.4f + 0.1f * (float) i);
    rig.noteOff (9001, 55);
    rig.noteOff (12345, 64);
}

const std::vector<GoldenProgram>& programs()
{
    static const std::vector<GoldenProgram> list {
        { "poly_default", [] (RenderRig& r) { dualTwelve (r, polyTwo); }, chord },
        { "unison_sections",
          [] (RenderRig& r) {
              dualTwelve (r, unisonMode);
              r.setLayers (ParamIds::unisonoVoices, 1.0f);
              r.setLayers (ParamIds::unisonoSpread, 0.5f);
              r.setLayers (ParamIds::unisonoDetune, 0.4f);
          },
          [] (RenderRig& r) { r.noteOn (100, 50, 0.9f); r.noteOff (11000, 50); r.noteOn (13000, 57, 0.7f); } },
        { "sync_vco1_crossmod_tri_sine",
          [] (RenderRig& r) {
              dualTwelve (r, polyTwo);
              r.setLayers (ParamIds::vco1Wave, 0.0f);
              r.setLayers (ParamIds::vco2Wave, 0.0f);
              r.setLayers (ParamIds::vco2Sync, 1.0f);
              r.setLayers (ParamIds::vco1CrossAmount, 1.0f);
              r.setLayers (ParamIds::vcoTone, 1.0f);
              r.setLayers (ParamIds::filterResonance, 0.5f);
          },
          chord },
        { "sync_vco2_crossmod_saw_rect",
          [] (RenderRig& r) {
              dualTwelve (r, polyTwo);
              r.setLayers (ParamIds::vco1Wave, 1.0f / 3.0f);
              r.setLayers (ParamIds::vco2Wave, 2.0f / 3.0f);
              r.setLayers (ParamIds::vco2Sync, 0.0f);
              r.setLayers (ParamIds::vco1CrossAmount, 0.6f);
              r.setLayers (ParamIds::vcoMix, 0.5f);
              r.setLayers (ParamIds::vcoModPwmAmount, 0.7f);
          },
          chord },
        { "slope12_near_self_oscillation",
          [] (RenderRig& r) {
              dualTwelve (r, polyTwo);
              r.setLayers (ParamIds::filterSlope, 1.0f);
              r.setLayers (ParamIds::filterResonance, 1.0f);
              r.setLayers (ParamIds::filterCutoff, 0.4f);
          },
          chord },
        { "slope24_near_self_oscillation",
          [] (RenderRig& r) {
              dualTwelve (r, polyTwo);
              r.setLayers (ParamIds::filterSlope, 0.0f);
              r.setLayers (ParamIds::filterResonance, 1.0f);
              r.setLayers (ParamIds::filterCutoff, 0.4f);
              r.setLayers (ParamIds::hpCutoff, 0.5f);
          },
          chord },
        { "glide_solo",
          [] (RenderRig& r) {
              dualTwelve (r, solo);
              r.set (ParamIds::portamentoMode, 1.0f);
              r.set (ParamIds::portamentoAmount, 0.6f);
          },
          [] (RenderRig& r) {
              r.noteOn (10, 45);
              r.noteOn (4000, 57);
              r.noteOff (4100, 45);
              r.noteOn (9000, 40);
              r.noteOff (9050, 57);
          } },
        { "voice_steals",
          [] (RenderRig& r) {
              r.set (ParamIds::keyMode, dual);
              r.set (ParamIds::numberOfVoices, 3.0f / 11.0f);
              r.setLayers (ParamIds::assignMode, polyTwo);
          },
          [] (RenderRig& r) {
              for (int i = 0; i < 10; ++i)
                  r.noteOn (300 + 1201 * i, 40 + 5 * i, 0.8f);
          } },
        // Voices joining and leaving the layers' batches: one voice alone, others joining, tails
        // ending, and all notes off (which clears the voices' signal paths) while voices sound.
        { "voices_join_and_leave",
          [] (RenderRig& r) {
              dualTwelve (r, polyTwo);
              for (const char* env : { "1", "2" })
                  r.setLayers (juce::String (ParamIds::releaseEnv) + env, 0.0f);
          },
          [] (RenderRig& r) {
              r.noteOn (100, 48);
              r.noteOn (1500, 55);
              r.noteOff (2500, 48);     // its tail ends 0.15 s later: 55 sounds alone
              r.noteOn (11000, 60);
              r.noteOn (11001, 64);
              r.schedule (13000, juce::MidiMessage::allNotesOff (1));
              r.noteOn (15000, 67);
              r.noteOn (15300, 71);
              r.noteOff (15400, 67);
          } },
        { "noise_low_frequency_pulse",
          [] (RenderRig& r) {
              dualTwelve (r, polyTwo);
              r.setLayers (ParamIds::vco1Wave, 2.0f / 3.0f);
              r.setLayers (ParamIds::vco2Wave, 1.0f);
              r.setLayers (ParamIds::vco2LowFreq, 0.0f);
              r.setLayers (ParamIds::vco1CrossAmount, 0.5f);
              r.setLayers (ParamIds::vcoMix, 0.3f);
          },
          chord },
    };
    return list;
}

orvtest::Channels renderProgram (const GoldenProgram& program)
{
    RenderRig rig (goldenRate, goldenBlock);
    program.setUp (rig);
    rig.preroll();
    program.play (rig);
    return rig.render (goldenSamples);
}

uint64_t hashOf (const orvtest::Channels& channels)
{
    uint64_t h = 1469598103934665603ull;
    for (size_t ch = 0; ch < 2; ++ch)
        for (float x : channels[ch])
        {
            uint32_t bits;
            std::memcpy (&bits, &x, sizeof (bits));
            for (int b = 0; b < 4; ++b)
            {
                h ^= (bits >> (8 * b)) & 0xFFu;
                h *= 1099511628211ull;
            }
        }
    return h;
}

std::string hex (uint64_t h)
{
    std::ostringstream s;
    s << std::hex << h;
    return s.str();
}

std::map<std::string, std::string> readGolden()
{
    std::map<std::string, std::string> m;
    std::ifstream in (goldenFile());
    std::string name, hash;
    while (in >> name >> hash)
        if (name[0] != '#')
            m[name] = hash;
    return m;
}
// The kept renders: per program its name, its sample count and both channels' samples as
// little-endian floats, compressed.
void writeKeptRenders (const std::vector<std::pair<std::string, orvtest::Channels>>& renders)
{
    juce::MemoryOutputStream raw;
    for (const auto& [name, channels] : renders)
    {
        raw.writeString (name);
        raw.writeInt ((int) channels[0].size());
        for (size_t ch = 0; ch < 2; ++ch)
            for (float x : channels[ch])
                raw.writeFloat (x);
    }
    juce::File file (keptRendersFile());
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    juce::GZIPCompressorOutputStream zipped (out, 9);
    zipped.write (raw.getData(), raw.getDataSize());
}

std::map<std::string, orvtest::Channels> readKeptRenders()
{
    std::map<std::string, orvtest::Channels> renders;
    juce::FileInputStream file { juce::File (keptRendersFile()) };
    if (! file.openedOk())
        return renders;
    juce::GZIPDecompressorInputStream in (file);
    juce::MemoryBlock data;
    in.readIntoMemoryBlock (data);
    juce::MemoryInputStream raw (data, false);
    while (! raw.isExhausted())
    {
        const auto name = raw.readString().toStdString();
        const int count = raw.readInt();
        if (count <= 0 || (size_t) count * 8 > (size_t) raw.getNumBytesRemaining())
            break;
        orvtest::Channels channels (2);
        for (auto& channel : channels)
        {
            channel.resize ((size_t) count);
            for (auto& x : channel)
                x = raw.readFloat();
        }
        renders[name] = std::move (channels);
    }
    return renders;
}
// A render against its reference: the reference's energy, the difference's energy and the first
// sample position whose bits differ on either channel (SIZE_MAX: none).
struct RenderComparison
{
    double signal = 0.0, difference = 0.0;
    size_t firstDifference = SIZE_MAX;

    double decibels() const { return 10.0 * std::log10 ((difference + 1.0e-300) / (signal + 1.0e-300)); }
};

RenderComparison compareRenders (const orvtest::Channels& reference, const orvtest::Channels& render)
{
    RenderComparison c;
    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t n = 0; n < reference[ch].size(); ++n)
        {
            const double d = (double) render[ch][n] - (double) reference[ch][n];
            c.signal += (double) reference[ch][n] * (double) reference[ch][n];
            c.difference += d * d;
            if (std::memcmp (&render[ch][n], &reference[ch][n], sizeof (float)) != 0 && c.firstDifference == SIZE_MAX)
                c.firstDifference = n;
        }
    return c;
}
} // namespace

TEST (GoldenRender, ProgramsRenderExactlyAsRecorded)
{
    const bool rewrite = std::getenv ("ORV_REWRITE_GOLDEN") != nullptr;
    const auto golden = readGolden();
    std::ostringstream rewritten;
    rewritten << "# program  fnv1a-64 of the main output's sample bits (GoldenRenderTests.cpp)\n";

    for (const auto& program : programs())
    {
        const auto out = renderProgram (program);
        ASSERT_TRUE (orvtest::finiteAll (out)) << program.name;
        EXPECT_GT (orvtest::peakOf (out), 0.01f) << program.name << " is silent";
        const auto hash = hex (hashOf (out));
        rewritten << program.name << " " << hash << "\n";
        if (! rewrite)
        {
            const auto it = golden.find (program.name);
            ASSERT_NE (it, golden.end()) << program.name << " has no reference";
            EXPECT_EQ (it->second, hash) << program.name << " no longer renders as recorded";
        }
    }

    if (rewrite)
    {
        std::ofstream (goldenFile()) << rewritten.str();
        std::cout << "rewrote " << goldenFile() << "\n";
    }
}

// Every program within 120 dB of its render as kept from before the last change that was meant to
// keep the sound, on the widest kernels and on the SSE2 ones.
TEST (GoldenRender, ProgramsStayWithin120dBOfKeptRenders)
{
    if (std::getenv ("ORV_KEEP_RENDERS") != nullptr)
    {
        std::vector<std::pair<std::string, orvtest::Channels>> renders;
        for (const auto& program : programs())
            renders.emplace_back (program.name, renderProgram (program));
        writeKeptRenders (renders);
        std::cout << "kept the renders in " << keptRendersFile() << "\n";
        return;
    }

    struct RestoreDefault
    {
        ~RestoreDefault() { orvcpu::setAvx2Allowed (true); }
    } restore;

    const auto kept = readKeptRenders();
    for (const bool wide : { true, false })
    for (const auto& program : programs())
    {
        SCOPED_TRACE (wide ? "widest kernels" : "SSE2 kernels");
        orvcpu::setAvx2Allowed (wide);
        const auto it = kept.find (program.name);
        ASSERT_NE (it, kept.end()) << program.name << " has no kept render";
        const auto out = renderProgram (program);
        ASSERT_EQ (out[0].size(), it->second[0].size()) << program.name;

        const auto c = compareRenders (it->second, out);
        ASSERT_GT (c.signal, 0.0) << program.name;
        EXPECT_LT (c.difference, c.signal * 1.0e-12)
            << program.name << ": " << c.decibels() << " dB from the kept render";
    }
}

// The layers' batched voice rendering against one voice at a time, program by program, with the
// widest vector kernels this processor runs and with the SSE2 ones every x86-64 processor runs:
// the same bits, and where they differ the difference must stay 120 dB below the signal.
TEST (GoldenRender, BatchedVoicesSoundExactlyLikeOneVoiceAtATime)
{
    struct RestoreDefaults
    {
        ~RestoreDefaults()
        {
            VoiceBatchRenderer::setBatchedByDefault (true);
            orvcpu::setAvx2Allowed (true);
        }
    } restore;

    for (const bool wide : { true, false })
    for (const auto& program : programs())
    {
        SCOPED_TRACE (wide ? "widest kernels" : "SSE2 kernels");
        orvcpu::setAvx2Allowed (wide);
        VoiceBatchRenderer::setBatchedByDefault (false);
        const auto single = renderProgram (program);
        VoiceBatchRenderer::setBatchedByDefault (true);
        const auto batched = renderProgram (program);

        const auto c = compareRenders (single, batched);
        EXPECT_EQ (c.firstDifference, SIZE_MAX)
            << program.name << ": first differing sample " << c.firstDifference << ", difference "
            << c.decibels() << " dB";
        EXPECT_LT (c.difference, c.signal * 1.0e-12) << program.name;
    }
}

// A host changing the rate while voices sound, then a new chord: the voices hand their states back
// to their own objects for the change and rejoin the batches afterwards at the new rate, sounding
// as one voice at a time does.
TEST (GoldenRender, RateChangeWhileVoicesSoundIsTheSameBothWays)
{
    struct RestoreDefault
    {
        ~RestoreDefault() { VoiceBatchRenderer::setBatchedByDefault (true); }
    } restore;

    const auto render = [] (bool batched)
    {
        VoiceBatchRenderer::setBatchedByDefault (batched);
        RenderRig rig (goldenRate, goldenBlock);
        dualTwelve (rig, polyTwo);
        rig.preroll();
        chord (rig);
        auto first = rig.render (6000);
        rig.core->setRateAndBufferSizeDetails (44100.0, goldenBlock);   // applied by the next block
        chord (rig);   // positions count on from the first render: the chord starts again at once
        auto second = rig.render (6000);
        for (size_t ch = 0; ch < 2; ++ch)
            first[ch].insert (first[ch].end(), second[ch].begin(), second[ch].end());
        return first;
    };
    const auto single = render (false);
    const auto batched = render (true);
    EXPECT_GT (orvtest::peakOf (single), 0.01f);
    EXPECT_EQ (hashOf (single), hashOf (batched));
}
