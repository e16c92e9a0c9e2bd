/*
 * Tests the tuning-file reader. parseTable turns text into a table of note pitches in which an
 * untouched entry n holds n, and the helper changes compares only the first 128 entries that
 * differ from that. The line cases set one line inside a [Tuning] section, the section cases cover
 * which header is used and what ends a section, and the file cases write bytes into a fresh home
 * and pass them through readText first. The last test shows parseTunFile replacing a
 * SynthEngineState's whole table and its tuning name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sys/stat.h>

#include "TestHome.h"
#include "engine/SynthEngineState.h"
#include "ui/presets/TuningFileReader.h"

using TuningFileReader::parseTable;

namespace
{
// The entries of a table that differ from equal temperament.
std::map<int, float> changes (const TuningFileReader::Table& table)
{
    // An entry set to its own note number, such as note 69 at 6900 cents, cannot be told apart
    // from an untouched one, so it never shows up here.
    std::map<int, float> result;
    for (int n = 0; n < 128; ++n)
        if (table[(size_t) n] != (float) n)
            result[n] = table[(size_t) n];
    return result;
}

// Returns false at the first NaN or infinity anywhere in the table.
bool allFinite (const TuningFileReader::Table& table)
{
    for (float v : table)
        if (! std::isfinite (v))
            return false;
    return true;
}

// Writes into the current user home, which each test using this first points at a fresh folder.
// Any old file is deleted first. A size of zero uses create, so the case gets an existing file
// with no bytes.
juce::File writeFile (const juce::String& name, const void* data, size_t size)
{
    auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name);
    file.deleteFile();
    if (size == 0)
        file.create();
    else
        file.replaceWithData (data, size);
    return file;
}
// mkfifo must succeed for the case to mean anything. The case using this pipe expects readText to
// give no tuning and to return at all, with no writer ever attached.
juce::File makePipe (const juce::String& name)
{
    auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name);
    EXPECT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0644), 0);
    return file;
}
} // namespace

// Values are in cents and stored divided by 100, so 6050 gives 60.5. The name after each row's
// text holds a note that must still be read, so a bad line never stops the lines after it.
TEST (TuningFile, SectionLines)
{
    struct Case
    {
        const char* line;
        std::map<int, float> expected;
    };
    const Case cases[] = {
        { "note 69=6900.0", {} }, // equal to the identity entry
        { "note 60 = 6050", { { 60, 60.5f } } },
        { "   note 61=6125\r", { { 61, 61.25f } } },
        { "; note 61=6100", {} },
        { "Note 62=6200", {} },
        { "note 128=12800", {} },
        { "note -1=100", {} },
        { "note 99999999999999999999=100", {} },
        { "note 5=-100", {} },
        { "note 60=", { { 60, 0.0f } } },
        { "note =700", { { 0, 7.0f } } },
        { "note 60", {} },
        { "note 60=6010=7000", { { 60, 60.1f } } },
        { "note 60abc=6010 cents", { { 60, 60.1f } } },
        { "note 60=1e6", { { 60, 10000.0f } } }, // above the keyboard: stored as it is
        { "note 7=+710", { { 7, 7.1f } } },
        { "basefreq=440", {} },
        { "note 60=nan", {} },
        { "note 60=INF", {} },
        { "note 60=-inf", {} },
        { "note 60=1e400", {} },             // beyond double range
        { "note 60=1e39", {} },              // beyond single precision
        { "note 60=1e13888888889", {} },     // an exponent that overflows integer arithmetic
        { "note 6note1=6150", { { 61, 61.5f } } }, // every "note" removed
    };
    for (const auto& c : cases)
    {
        // note 1=150 follows each case line, giving the 1.5 that every expected map gains below.
        const auto table = parseTable (juce::String ("[Tuning]\n") + c.line + "\nnote 1=150\n");
        auto expected = c.expected;
        expected.emplace (1, 1.5f); // the line after it is still read
        EXPECT_EQ (changes (table), expected) << c.line;
    }
}

TEST (TuningFile, Sections)
{
    struct Case
    {
        const char* what;
        const char* text;
        std::map<int, float> expected;
    };
    // An [Exact Tuning] section is used over [Tuning] in either order. Any '[' ends the current
    // section, even one inside a comment or a note line.
    const Case cases[] = {
        { "no section", "note 60=6050\n", {} },
        { "empty text", "", {} },
        { "plain section", "; comment\nnote 60=6050\n[Tuning]\nnote 61=6150\n", { { 61, 61.5f } } },
        { "exact wins, after the plain one",
          "[Tuning]\nnote 61=6150\n[Exact Tuning]\nnote 62=6250\n", { { 62, 62.5f } } },
        { "exact wins, before the plain one",
          "[Exact Tuning]\nnote 62=6250\n[Tuning]\nnote 61=6150\n", { { 62, 62.5f } } },
        { "headers in any case", "[EXACT TUNING]\nnote 62=6250\n", { { 62, 62.5f } } },
        { "a bracket in a comment ends the section",
          "[Tuning]\nnote 61=6150\n; see [1]\nnote 62=6250\n", { { 61, 61.5f } } },
        { "a bracket inside a line ends the section", "[Tuning]\nnote 61=6150 [x]\nnote 62=6250\n",
          { { 61, 61.5f } } },
        { "header without a line feed", "[Tuning]note 61=6150\nnote 62=6250", { { 61, 61.5f }, { 62, 62.5f } } },
        { "later lines win", "[Tuning]\r\nnote 61=6150\r\nnote 61=6175\r\n", { { 61, 61.75f } } },
        { "only a header", "[Exact Tuning]", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (changes (parseTable (c.text)), c.expected) << c.what;
}

TEST (TuningFile, LargeTextsStayFinite)
{
    // Many lines with absurd, duplicate and out-of-range notes and values, and one long line.
    juce::StringArray lines { "[Exact Tuning]" };
    // Note numbers run from -100 to 199, and every seventh line sets 1e38. For note 127, i % 300
    // must be 227, and the last such i below 50000 is 49727. That i is not a multiple of 7
    // (remainder 6), so its value is 3 × 49727 = 149181 cents.
    for (int i = 0; i < 50000; ++i)
        lines.add ("note " + juce::String (i % 300 - 100) + "=" + (i % 7 == 0 ? juce::String ("1e38") : juce::String (i * 3)));
    const auto table = parseTable (lines.joinIntoString ("\n"));
    EXPECT_TRUE (allFinite (table));
    EXPECT_FLOAT_EQ (table[127], 149181.0f / 100.0f); // the last line for note 127 (i = 49727)

    // A hundred thousand nines overflow any float, so the line is dropped rather than stored as an
    // infinity.
    const auto longNumber = "[Tuning]\nnote 3=" + juce::String::repeatedString ("9", 100000) + "\n";
    EXPECT_TRUE (changes (parseTable (longNumber)).empty());
}

TEST (TuningFile, ReadingFiles)
{
    // Gives the files written below a fresh, empty home folder.
    orvtest::useEmptyHome();
    const char tuning[] = "\xef\xbb\xbf; \xc3\xa9t\xc3\xa9\n[Tuning]\nnote 60=6050\n";
    const char latin1[] = "; \xe9t\xe9\n[Tuning]\nnote 60=6050\n";
    const char junk[] = "\x00\xff\xfe[Tuning]\x00\nnote 60=6050\n\x80\x81";
    const char overlong[] = "[Tuning]\nnote 60=6050\n\xc0\x80 and a tail after the zero it decodes to\nnote 61=6150";

    struct Case
    {
        const char* what;
        juce::File file;
        std::map<int, float> expected;
    };
    const Case cases[] = {
        { "utf-8 with a byte-order mark", writeFile ("a.tun", tuning, sizeof (tuning) - 1), { { 60, 60.5f } } },
        { "8-bit text", writeFile ("b.tun", latin1, sizeof (latin1) - 1), { { 60, 60.5f } } },
        { "binary junk around a section", writeFile ("c.tun", junk, sizeof (junk) - 1), { { 60, 60.5f } } },
        { "overlong utf-8", writeFile ("e.tun", overlong, sizeof (overlong) - 1), { { 60, 60.5f }, { 61, 61.5f } } },
        { "empty file", writeFile ("d.tun", "", 0), {} },
        { "missing file", juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("none.tun"), {} },
        { "a folder", juce::File::getSpecialLocation (juce::File::userHomeDirectory), {} },
        { "a pipe (never opened)", makePipe ("pipe.tun"), {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (changes (parseTable (TuningFileReader::readText (c.file))), c.expected) << c.what;

    // larger than any tuning file: not read
    juce::MemoryBlock huge ((size_t) TuningFileReader::maxFileBytes + 1, true);
    // The block holds a valid section at its start followed by zero bytes. Its one byte over
    // maxFileBytes alone must make readText return empty text, whatever the content.
    const juce::String section ("[Tuning]\nnote 60=6050\n");
    huge.copyFrom (section.toRawUTF8(), 0, section.getNumBytesAsUTF8());
    EXPECT_EQ (TuningFileReader::readText (writeFile ("huge.tun", huge.getData(), huge.getSize())), "");
}

TEST (TuningFile, ParseTunFileReplacesTableAndName)
{
    SynthEngineState state (nullptr, nullptr);
    // A changed entry that no later line touches, so the replaced table can be seen.
    state.tuningTable[10] = 99.0f;

    parseTunFile ("[Tuning]\nnote 60=6050\nnote 61=nan\n", "Just.tun", state);
    EXPECT_EQ (state.tuningName.get(), "Just.tun");
    EXPECT_EQ (state.getNotePitch (60), 60.5f);
    // The NaN value for note 61 is ignored, which leaves its equal-temperament pitch.
    EXPECT_EQ (state.getNotePitch (61), 61.0f);
    EXPECT_EQ (state.getNotePitch (10), 10.0f); // the old table is gone

    // no section: equal temperament, still named after the file
    parseTunFile ("just some text", "Other.tun", state);
    EXPECT_EQ (state.tuningName.get(), "Other.tun");
    EXPECT_TRUE (state.isIdentityTuning());
}
