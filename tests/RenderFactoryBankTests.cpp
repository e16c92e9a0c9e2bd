// Every program of the factory bank, loaded as a preset and played at C4 for two seconds, gives
// finite audio that is audible and stays below full scale.

#include "RenderTestSupport.h"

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

struct FactoryBankShard : ::testing::TestWithParam<int> {};
} // namespace

TEST (RenderFactoryBank, BankIsPresentAndHoldsPrograms)
{
    EXPECT_GT (loadBank().size(), (size_t) 300);
}

TEST_P (FactoryBankShard, EveryProgramIsFiniteAudibleAndBelowFullScale)
{
    const auto bank = loadBank();
    const int shard = GetParam();
    const double rate = 44100.0;
    const int length = (int) (2.0 * rate);

    std::ostringstream failures;
    int tried = 0, failed = 0;
    for (size_t index = (size_t) shard; index < bank.size(); index += numShards)
    {
        const auto& program = bank[index];
        RenderRig rig (rate, 512);
        rig.core->loadPreset (program.document, "/factory/" + program.name + ".pq7k", program.name, false);
        rig.preroll();
        rig.noteOn (0, 60, 100.0f / 127.0f);
        const auto out = rig.render (length);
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
            failures << "  #" << index << " \"" << program.name << "\": " << fault << "\n";
        }
    }

    EXPECT_EQ (failed, 0) << "failing programs (" << failed << " of " << tried << "):\n" << failures.str();
}

INSTANTIATE_TEST_SUITE_P (RenderFactoryBank, FactoryBankShard, ::testing::Range (0, numShards));
