// Every program of the factory bank, installed as a preset file, loaded and played at C4 for two
// seconds, gives finite audio that is audible and stays below full scale. Rendering the whole bank
// is slow in a sanitizer build: these tests carry the CTest label "slow", which the sanitizer
// stages leave out; a sample of programs renders there instead. Programs named as plucks, clavs,
// stabs, bells or percussion are also held, to hear that they die away.

#include "RenderTestSupport.h"

#include "processor/PresetFiles.h"
#include "params/ProgramXml.h"

#include <OrvBinaryData.h>

#include <sstream>
#include <string>

using namespace orvtest;

namespace
{
constexpr int numShards = 8;

// The bank as the plug-in embeds it.
juce::String bankText()
{
    return juce::String::fromUTF8 (OrvBinaryData::factorybank_xml, OrvBinaryData::factorybank_xmlSize);
}

// The bank's programs, each as the preset document the preset folder would hold.
struct BankProgram
{
    juce::String name;
    juce::String document;
};

std::vector<BankProgram> loadBank()
{
    std::vector<BankProgram> result;
    auto bank = ProgramXml::parseTrusted (bankText());
    if (bank == nullptr)
        return result;
    auto* programs = ProgramXml::firstChild (*bank, "programs");
    if (programs == nullptr)
        return result;

    juce::XmlElement documentTemplate (*bank);
    documentTemplate.removeChildElement (ProgramXml::firstChild (documentTemplate, "programs"), true);
    for (auto* program : programs->getChildIterator())
    {
        juce::XmlElement document (documentTemplate);
        document.createNewChildElement ("programs")->addChildElement (new juce::XmlElement (*program));
        result.push_back ({ program->getStringAttribute ("programname", "?"), document.toString() });
    }
    return result;
}

// The preset files that a first start installs into a new home, in sorted order.
juce::Array<juce::File> installedPresetFiles()
{
    useEmptyHome();
    {
        OrvCore firstStart;
    }
    auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/Brenwick/ORV-Q-7/presets");
    auto files = folder.findChildFiles (juce::File::findFiles, true, "*.pq7k");
    files.sort();
    return files;
}

struct FactoryBankShard : ::testing::TestWithParam<int> {};

// Plays every step-th installed program from the first on, each loaded into one instance after
// the other as a user steps through them (so a program that leaves state behind for the next one
// shows too), and returns the programs whose C4 is not finite, silent or at full scale.
std::string faultsOfInstalledPrograms (int first, int step)
{
    const double rate = 44100.0;
    const int blockSize = 512;
    const int length = (int) (2.0 * rate);
    const auto files = installedPresetFiles();
    RenderRig rig (rate, blockSize);
    if ((size_t) files.size() != loadBank().size())
        return "the bank installed " + std::to_string (files.size()) + " files";

    std::ostringstream failures;
    int tried = 0, failed = 0;
    for (int index = first; index < files.size(); index += step)
    {
        const auto& file = files.getReference (index);
        PresetFiles::load (file, *rig.core);
        rig.core->prepareToPlay (rate, blockSize);
        rig.preroll(); // the release of the last program's voices lands first
        rig.noteOn (0, 60, 100.0f / 127.0f);
        const auto out = rig.render (length);
        rig.noteOff (0, 60);
        rig.render (blockSize);
        ++tried;

        const bool finite = finiteAll (out);
        const float peak = finite ? peakOf (out) : 0.0f;
        std::string fault;
        if (! finite)
            fault = "non-finite samples";
        else if (peak >= 1.0f)
            fault = "peak " + std::to_string (toDb (peak)) + " dBFS";
        else if (peak < 1.0e-3f)
            fault = "silent (peak " + std::to_string (toDb (peak)) + " dBFS)";

        if (! fault.empty())
        {
            ++failed;
            failures << "  #" << index << " " << file.getFullPathName().toStdString() << ": " << fault << "\n";
        }
    }
    if (failed == 0)
        return {};
    return "failing programs (" + std::to_string (failed) + " of " + std::to_string (tried) + "):\n" + failures.str();
}

TEST (RenderFactoryBank, BankIsPresentAndHoldsPrograms)
{
    EXPECT_GT (loadBank().size(), (size_t) 300);
}

// The whole bank, rendered once, in shards that run in parallel (label "slow").
TEST_P (FactoryBankShard, EveryProgramIsFiniteAudibleAndBelowFullScale)
{
    EXPECT_EQ (faultsOfInstalledPrograms (GetParam(), numShards), "");
}

// A sample of a dozen programs across the bank, for the sanitizer builds.
TEST (RenderFactoryBank, SampleOfProgramsIsFiniteAudibleAndBelowFullScale)
{
    EXPECT_EQ (faultsOfInstalledPrograms (5, 29), "");
}

// Programs named as plucks, clavs, stabs, bells or percussion die away while the key is held:
// C4 held for two seconds falls by at least 20 dB from its loudest 20 ms in the first half second
// to its last 50 ms (both output channels, so echoes and chorus count).
TEST (RenderFactoryBank, ProgramsNamedAsDecayingSoundsFallWhileHeld)
{
    const double rate = 44100.0;
    const int blockSize = 512;
    const auto files = installedPresetFiles();
    RenderRig rig (rate, blockSize);

    auto level = [] (const Channels& out, size_t from, size_t to)
    { return std::max (rms (out[0], from, to), rms (out[1], from, to)); };

    std::ostringstream failures;
    int tried = 0;
    for (const auto& file : files)
    {
        const auto name = file.getFileNameWithoutExtension().toLowerCase();
        if (! (name.contains ("pluck") || name.contains ("clav") || name.contains ("stab") || name.contains ("bell")
               || name.contains ("perc")))
            continue;
        PresetFiles::load (file, *rig.core);
        rig.core->prepareToPlay (rate, blockSize);
        rig.preroll();
        rig.noteOn (0, 60, 100.0f / 127.0f);
        const auto out = rig.render ((int) (2.0 * rate));
        rig.noteOff (0, 60);
        rig.render ((int) (2.0 * rate)); // the release and the echoes die before the next program
        ++tried;

        const auto window = (size_t) (0.02 * rate);
        double loudest = 0.0;
        for (size_t from = 0; from + window <= (size_t) (0.5 * rate); from += window / 2)
            loudest = std::max (loudest, level (out, from, from + window));
        const auto end = out[0].size();
        const double fall = toDb (loudest) - toDb (level (out, end - (size_t) (0.05 * rate), end));
        if (! (fall >= 20.0))
            failures << "  " << file.getFullPathName().toStdString() << ": falls " << fall << " dB\n";
    }
    EXPECT_GE (tried, 10);
    EXPECT_EQ (failures.str(), "");
}

INSTANTIATE_TEST_SUITE_P (RenderFactoryBank, FactoryBankShard, ::testing::Range (0, numShards));
} // namespace
