/*
 * Checks how the processor saves and restores its program through the host's state block, which is
 * the framework's binary XML form: a magic word, a little-endian byte count, the text and a
 * closing zero. A state written by one core and read into another must reproduce the parameters,
 * tuning, calibration, MIDI map and name. Blocks that are malformed or hostile, or that go past
 * the reader's limits, must leave the program exactly as it was, and ProgramXml::parse must name
 * the reason for each refusal. Host restores racing preset loads and rendering must never leave a
 * mixture of two programs. The helpers build texts just inside or just past those limits and wrap
 * them in the binary form, sometimes with a wrong header.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "ProgramFixtures.h"
#include "TestHome.h"
#include "params/ParamIds.h"
#include "params/ProgramXml.h"
#include "processor/PresetFiles.h"

using namespace orvtest;

namespace
{
// Changes parameters, tuning, calibration and the MIDI map away from their start values.
void makeDistinct (OrvCore& core)
{
    // Normalised values. Each parameter is later compared one by one in the restored core, so a
    // restore that dropped any of these fails the first test.
    setParam (core, "paramfiltercutoff1", 0.25f);
    setParam (core, "numberofvoices", 0.8f);
    setParam (core, "arpextramode2", 0.5f);
    setParam (core, "midipanelmode", 1.0f);
    setParam (core, "delayTime", 0.7f);
    // Every note's pitch is its own number except note 61, which sits a quarter above, so a
    // restored table reads back 61.25 for that note.
    float table[128];
    for (int i = 0; i < 128; ++i)
        table[i] = (float) i + (i == 61 ? 0.25f : 0.0f);
    engineState (core).setTuning (table, "Quarter Sharp C#");
    // Voice 11's pan is later compared through panLeft against the source rather than as a number.
    calibration (core)[3].set (VoiceTuning::Cutoff, 0.2f);
    calibration (core)[11].set (VoiceTuning::Pan, 0.9f);
    core.params->midiMap.set (7, "mastervolume");
    core.params->midiMap.set (74, "paramfiltercutoff2");
    core.params->programName.set ("Saved Sound");
}

// Elements nested `levels` deep.
juce::String nestedIn (int levels)
{
    // For example, nestedIn (2) is "<a><a></a></a>", a well-formed document two levels deep.
    return juce::String::repeatedString ("<a>", levels) + juce::String::repeatedString ("</a>", levels);
}

// A program whose element has `count` attributes, mastervolume and then names no program uses,
// followed by `elements` elements with `count` such attributes each (none of their names used
// before).
std::string programWithAttributes (int count, int elements = 0)
{
    std::string text = "<orv><programs><program mastervolume=\"0.9\"";
    // The counter runs on across the program element and its children, so no attribute name
    // repeats. With count 1558 and one element there are 1557 plus 1558 u-names, plus mastervolume
    // and the element names orv, programs, program and e: 3120 names, the most the reader accepts.
    // With 1559 the total is 3122.
    int name = 0;
    for (int i = 1; i < count; ++i)
        text += " u" + std::to_string (++name) + "=\"0\"";
    text += ">";
    for (int e = 0; e < elements; ++e)
    {
        text += "<e";
        for (int i = 0; i < count; ++i)
            text += " u" + std::to_string (++name) + "=\"0\"";
        text += "/>";
    }
    return text + "</program></programs></orv>";
}

// An element "a" holding `count` elements, each with a name of its own.
juce::String elementsNamedApart (int count)
{
    // Together with "a", count elements give count + 1 distinct names, so 3120 gives 3121.
    juce::String text ("<a>");
    for (int i = 0; i < count; ++i)
        text << "<e" << i << "/>";
    return text + "</a>";
}

// writeInt stores little-endian, so the four bytes read in order as the characters in the comment.
constexpr juce::uint32 binaryXmlMagic = 0x21324356; // "VC2!"

// A block in the framework's binary XML form: a magic word, the count of the text's bytes, the
// text and a zero. Tests give the magic word or the count wrong on purpose.
juce::MemoryBlock blockWith (juce::uint32 magic, juce::uint32 count, std::string_view text)
{
    // A block holding n bytes of text is n + 9 bytes long: four for the magic word, four for the
    // count and one for the closing zero.
    juce::MemoryOutputStream out;
    out.writeInt ((int) magic);
    out.writeInt ((int) count);
    // The whole text is written whatever count says, so a wrong count misdescribes bytes that are
    // really there.
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

// The text as the framework stores a document.
juce::MemoryBlock stateBlockOf (std::string_view text)
{
    return blockWith (binaryXmlMagic, (juce::uint32) text.size(), text);
}

double secondsSince (std::chrono::steady_clock::time_point start)
{
    // Uses a steady clock, so a change to the wall clock cannot shorten or stretch the measured
    // time.
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}
} // namespace

TEST (State, RestoredIntoAnotherInstanceGivesTheSameProgram)
{
    OrvCore a;
    makeDistinct (a);
    const auto block = stateOf (a);

    OrvCore b;
    // A fresh instance, so every value it ends with came from the block.
    b.setStateInformation (block.getData(), (int) block.getSize());

    for (auto* p : a.getParameters())
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p);
        EXPECT_EQ (p->getValue(), valueOf (b, withId->paramID)) << withId->paramID;
    }
    EXPECT_EQ (engineState (b).getNotePitch (61), 61.25f);
    EXPECT_EQ (engineState (b).tuningName.get(), "Quarter Sharp C#");
    EXPECT_EQ (calibration (b)[3].get (VoiceTuning::Cutoff), 0.2f);
    // Only agreement with the source is required here, not a particular left-pan number.
    EXPECT_EQ (calibration (b)[11].panLeft.load(), calibration (a)[11].panLeft.load());
    EXPECT_EQ (b.params->midiMap.get (7), "mastervolume");
    EXPECT_EQ (b.params->midiMap.get (74), "paramfiltercutoff2");
    EXPECT_EQ (b.params->programName.get(), "Saved Sound");
    EXPECT_EQ (snapshot (a), snapshot (b));
}

TEST (State, BlockIsTheFrameworksXmlBlock)
{
    OrvCore core;
    // 5/11 is not exact as a float, so the written text shows how many digits the writer uses.
    setParam (core, "numberofvoices", 5.0f / 11.0f);
    const auto block = stateOf (core);
    const auto* bytes = static_cast<const unsigned char*> (block.getData());
    const auto size = block.getSize();

    // The header and closing zero alone take nine bytes, so a larger block holds text.
    ASSERT_GT (size, 9u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 4), "VC2!");
    // The count follows the four-byte magic word and must equal the size minus the 8 header bytes
    // and the zero.
    const auto count = juce::ByteOrder::littleEndianInt (bytes + 4);
    EXPECT_EQ (count, size - 9);
    EXPECT_EQ (bytes[8 + count], 0);

    const auto text = juce::String::fromUTF8 ((const char*) bytes + 8, (int) count);
    // The declaration and the root share one line, separated by a space, and no line break occurs
    // anywhere.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <orv>"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    // The float nearest 5/11, written with the digits of its double value.
    EXPECT_TRUE (text.contains ("numberofvoices=\"0.4545454680919647\""));
    EXPECT_TRUE (text.contains ("<midimap/>"));
    // These ids never appear as program attributes.
    for (auto* never : { "presetup=", "presetdown=", "paramfxlock=", "midilearn=", "midiclear=", "midiclock=" })
        EXPECT_FALSE (text.contains (never)) << never;

    auto document = juce::parseXML (text);
    auto* program = document->getChildByName ("programs")->getChildElement (0);
    EXPECT_EQ (program->getAttributeName (0), "version");
    EXPECT_EQ (program->getAttributeName (1), "path");
    EXPECT_EQ (program->getAttributeName (2), "programname");
    EXPECT_EQ (program->getAttributeName (3), "mastervolume");
    // Three header attributes and 150 parameter values.
    EXPECT_EQ (program->getNumAttributes(), 3 + 150);
    ASSERT_EQ (program->getNumChildElements(), 3);
    // The children come in a fixed order: 128 tuning entries, where the untouched table gives note
    // 127 the pitch 127.0, then 12 voice tunings, then the MIDI map.
    EXPECT_EQ (program->getChildElement (0)->getTagName(), "tuningtable");
    EXPECT_EQ (program->getChildElement (0)->getNumChildElements(), 128);
    EXPECT_EQ (program->getChildElement (0)->getChildElement (127)->getStringAttribute ("tuning"), "127.0");
    EXPECT_EQ (program->getChildElement (1)->getTagName(), "voicetunings");
    EXPECT_EQ (program->getChildElement (1)->getNumChildElements(), 12);
    EXPECT_EQ (program->getChildElement (2)->getTagName(), "midimap");
}

TEST (State, NamingTheDocumentRenamesTheProgram)
{
    OrvCore core;
    core.params->programName.set ("Before");
    EXPECT_EQ (core.createStateXml ({})->getChildByName ("programs")->getChildElement (0)->getStringAttribute ("programname"),
               "Before");
    EXPECT_EQ (core.params->programName.get(), "Before");
    // A given name is written into the program and also becomes the core's stored program name. An
    // empty name keeps the stored one.
    EXPECT_EQ (core.createStateXml ("After")->getChildByName ("programs")->getChildElement (0)->getStringAttribute ("programname"),
               "After");
    EXPECT_EQ (core.params->programName.get(), "After");
}

TEST (State, BlocksThatAreNotTheFrameworksXmlChangeNothing)
{
    OrvCore source;
    setParam (source, "paramfiltercutoff1", 0.1f);
    const auto good = stateOf (source);
    // The text of a valid state, without the 8-byte header and the closing zero.
    const std::string goodText (static_cast<const char*> (good.getData()) + 8, good.getSize() - 9);
    constexpr auto magic = binaryXmlMagic;
    // 100,000 opening tags that never close.
    const auto deep = juce::String::repeatedString ("<a>", 100000).toStdString();

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
    };
    std::vector<Case> cases;
    cases.push_back ({ "empty", {} });
    cases.push_back ({ "eight bytes", juce::MemoryBlock (good.getData(), 8) });
    cases.push_back ({ "other magic", blockWith (0x21324357, (juce::uint32) goodText.size(), goodText) });
    cases.push_back ({ "zero count", blockWith (magic, 0, goodText) });
    // Read as a signed 32-bit number, this count is negative.
    cases.push_back ({ "count with the top bit set", blockWith (magic, 0x80000010u, goodText) });
    cases.push_back ({ "not xml", blockWith (magic, 20, "this is not a program") });
    // A count of 200 runs past the end of each of these texts. A count past the end uses the bytes
    // that are there, as the final check shows, so each text is still read.
    cases.push_back ({ "another root", blockWith (magic, 200, "<orvx><programs><program mastervolume=\"0\"/></programs></orvx>") });
    cases.push_back ({ "no programs", blockWith (magic, 200, "<orv><program mastervolume=\"0\"/></orv>") });
    cases.push_back ({ "empty programs", blockWith (magic, 200, "<orv><programs/></orv>") });
    cases.push_back ({ "deep nesting", blockWith (magic, (juce::uint32) deep.length(), deep) });
    cases.push_back ({ "processing instruction inside an element",
                       blockWith (magic, 200, "<orv><programs><program mastervolume=\"0\"><?x?>text</program></programs></orv>") });
    cases.push_back ({ "instruction after a malformed attribute",
                       blockWith (magic, 200, "<orv><programs><program a=\"0.5\" y\"<?x?>text\"/></programs></orv>") });
    // The deep nesting follows an attribute without '=', so a reader only meets it if it goes on
    // past that attribute.
    const auto hiddenDepth = "<orv><programs><program y\"" + deep;
    cases.push_back ({ "deep nesting after a malformed attribute",
                       blockWith (magic, (juce::uint32) hiddenDepth.length(), hiddenDepth) });
    // names that are not XML names (the framework asserts on them)
    cases.push_back ({ "attribute name starting with a digit",
                       blockWith (magic, 200, "<orv><programs><program 1a=\"0\" mastervolume=\"0\"/></programs></orv>") });
    cases.push_back ({ "attribute name starting with a hyphen",
                       blockWith (magic, 200, "<orv><programs><program -a=\"0\" mastervolume=\"0\"/></programs></orv>") });
    cases.push_back ({ "element name starting with a dot",
                       blockWith (magic, 200, "<orv><programs><.p/><program mastervolume=\"0\"/></programs></orv>") });
    cases.push_back ({ "document type", blockWith (magic, 300,
                                                   "<!DOCTYPE orv [<!ENTITY a \"&a;&a;\">]><orv><programs><program "
                                                   "programname=\"&a;\" mastervolume=\"0\"/></programs></orv>") });
    {
        const std::string text ("<orv><programs><program programname=\"x\" mastervolume=\"0\"/></programs></orv>");
        auto bad = blockWith (magic, 200, text);
        // The byte 0xff never occurs in UTF-8, so the name is no longer valid text.
        static_cast<char*> (bad.getData())[8 + text.find ("x\"")] = (char) 0xff; // not UTF-8
        cases.push_back ({ "invalid utf-8", bad });
    }
    for (const char* sequence : { "\xc0\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80" }) // overlong, surrogate, too large
    {
        const std::string raw = std::string ("<orv><programs><program programname=\"x") + sequence
                                + " and more\" mastervolume=\"0\"/></programs></orv>";
        cases.push_back ({ "malformed utf-8", blockWith (magic, (juce::uint32) raw.size(), raw) });
    }

    OrvCore core;
    const auto before = snapshot (core);
    // Each block goes through both host entry points, the whole state and the current program, and
    // neither may change anything.
    for (auto& c : cases)
    {
        core.setStateInformation (c.block.getData(), (int) c.block.getSize());
        EXPECT_EQ (snapshot (core), before) << c.what;
        core.setCurrentProgramStateInformation (c.block.getData(), (int) c.block.getSize());
        EXPECT_EQ (snapshot (core), before) << c.what;
    }

    // a count larger than the bytes that follow uses the bytes that are there
    const auto longCount = blockWith (magic, 1000000, goodText);
    core.setStateInformation (longCount.getData(), (int) longCount.getSize());
    // The source's cutoff of 0.1 arrives even though the count claims a million bytes.
    EXPECT_FLOAT_EQ (valueOf (core, "paramfiltercutoff1"), 0.1f);
}

// What the reader accepts up to each limit, and the reason it gives past one.
TEST (State, RefusalsSayWhy)
{
    struct Case
    {
        const char* what;
        juce::String text;
        const char* problem; // empty: accepted
    };
    const Case cases[] = {
        { "nested 32 levels", nestedIn (32), "" },
        { "nested 33 levels", nestedIn (33), "is nested deeper than 32 levels" },
        { "nested 33,000 levels", nestedIn (33000), "is nested deeper than 32 levels" },
        { "1,560 attributes", programWithAttributes (1560), "" },
        { "1,561 attributes", programWithAttributes (1561),
          "has an element with more than 1560 attributes, ten times the parameters of a program" },
        // orv, programs, program, e and attributes
        { "3,120 names", programWithAttributes (1558, 1), "" },
        { "3,122 names", programWithAttributes (1559, 1),
          "uses more than 3120 different names of elements and attributes, which no program does" },
        { "3,121 names of elements", elementsNamedApart (3120),
          "uses more than 3120 different names of elements and attributes, which no program does" },
        { "cut short", nestedIn (3).dropLastCharacters (1), "is not a well-formed XML document" },
        { "over 4 MB", "<a>" + juce::String::repeatedString ("x", ProgramXml::maxDocumentBytes) + "</a>",
          "is larger than 4 MB" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A sentinel, so the test sees that parse always writes the problem, which is empty when
        // the text is accepted.
        juce::String problem = "not set";
        const auto document = ProgramXml::parse (c.text, problem);
        EXPECT_EQ (problem, c.problem);
        // A document comes back exactly when no problem is given.
        EXPECT_EQ (document != nullptr, juce::String (c.problem).isEmpty());
        // The overload without a problem string must reach the same verdict.
        EXPECT_EQ (ProgramXml::parse (c.text) != nullptr, document != nullptr);
    }
}

// A 4 MB preset of 300,000 attributes is no program, whether its program element holds them or
// two hundred elements share them: the preset reader and the host state reader refuse it at once
// (the framework's parser took seconds on it) and the program stays as it was.
TEST (State, ProgramsOfAttributesByTheHundredThousandAreRefusedAtOnce)
{
    const auto home = useFreshHome();
    OrvCore core;
    // The second text has 1499 u-names on the program and 199 × 1500 on its children, plus
    // mastervolume: 300,000 attributes, with no element over the per-element limit.
    for (const auto& text : { programWithAttributes (300000), programWithAttributes (1500, 199) })
    {
        // Both texts lie between 3 MB and the 4 MB limit, so the refusal comes from the attribute
        // or name limits, not from size.
        ASSERT_GT (text.size(), 3u * 1024 * 1024);
        ASSERT_LE (text.size(), (size_t) ProgramXml::maxDocumentBytes);
        const auto preset = home.getChildFile ("Wide.pq7k");
        ASSERT_TRUE (preset.replaceWithData (text.data(), text.size()));
        const auto block = stateBlockOf (text);

        const auto start = std::chrono::steady_clock::now();
        core.setStateInformation (block.getData(), (int) block.getSize());
        PresetFiles::load (preset, core);
        // The texts set mastervolume to 0.9. Finding 0.5 and "Startup" shows that neither the host
        // restore nor the preset load applied anything.
        EXPECT_EQ (valueOf (core, ParamIds::masterVolume), 0.5f);
        EXPECT_EQ (core.params->programName.get(), "Startup");
        EXPECT_EQ (ProgramXml::fromStateBlock (block.getData(), (int) block.getSize()), nullptr);
        EXPECT_LT (secondsSince (start), 2.0);
    }
}

TEST (State, HostRestoreAppliesWhileMidiLearnIsOn)
{
    OrvCore source;
    setParam (source, "paramfiltercutoff1", 0.1f);
    const auto block = stateOf (source);

    OrvCore core;
    // MIDI learn is switched on before the restore.
    setParam (core, ParamIds::midiLearn, 1.0f);
    core.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_FLOAT_EQ (valueOf (core, "paramfiltercutoff1"), 0.1f);
    EXPECT_EQ (valueOf (core, ParamIds::midiLearn), 1.0f); // never taken from a program
}

TEST (State, ConcurrentLoadsNeverMixTwoPrograms)
{
    const char* ids[] = { "mastervolume", "pan1", "pan2", "paramfiltercutoff1", "paramfiltercutoff2", "vcomix1",
                          "vcomix2", "delayTime", "balance", "paramattackenv12" };
    // Two programs of the same version that differ in every listed id: one has all values at
    // 0.125, the other all at 0.875.
    std::map<std::string, std::string> low { { "version", "5" } }, high { { "version", "5" } };
    for (auto* id : ids)
    {
        low[id] = "0.125";
        high[id] = "0.875";
    }

    OrvCore hostSource;
    hostSource.loadPreset (programDocument (high), "/p/high.pq7k", "high", false);
    const auto hostBlock = stateOf (hostSource);

    OrvCore core;
    // Prepared so that the audio thread's processBlock calls render.
    core.setRateAndBufferSizeDetails (44100.0, 128);
    core.prepareToPlay (44100.0, 128);
    std::atomic<bool> running { true };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        while (running)
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            core.processBlock (buffer, midi);
            midi.clear();
        }
    });
    // The host thread and this thread both run for 300 milliseconds.
    const auto end = juce::Time::getMillisecondCounter() + 300;
    std::thread host ([&] {
        while (juce::Time::getMillisecondCounter() < end)
        {
            // Restores the high program and saves straight away. The save must hold one whole
            // program even when a low preset load on this thread lands in between.
            core.setStateInformation (hostBlock.getData(), (int) hostBlock.getSize());
            juce::MemoryBlock saved;
            core.getStateInformation (saved);
            auto document = ProgramXml::fromStateBlock (saved.getData(), (int) saved.getSize());
            auto* program = ProgramXml::programOf (document.get());
            ASSERT_NE (program, nullptr);
            // a saved state is always one whole program
            const auto first = program->getStringAttribute (ids[0]);
            for (auto* id : ids)
                EXPECT_EQ (program->getStringAttribute (id), first) << id;
        }
    });
    while (juce::Time::getMillisecondCounter() < end)
        core.loadPreset (programDocument (low), "/p/low.pq7k", "low", false);
    // The host thread is joined before the audio thread stops, so rendering continues for the
    // whole race.
    host.join();
    running = false;
    audio.join();

    // After the race the core holds one whole program: every listed id equals the first, which is
    // either 0.125 or 0.875.
    const float first = valueOf (core, ids[0]);
    EXPECT_TRUE (first == 0.125f || first == 0.875f);
    for (auto* id : ids)
        EXPECT_EQ (valueOf (core, id), first) << id;
}
