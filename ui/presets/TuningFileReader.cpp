#include "ui/presets/TuningFileReader.h"
#include "processor/PresetFiles.h"

#include "engine/SynthEngineState.h"
#include "params/ProgramXml.h"

#include <cmath>
#include <filesystem>
#include <limits>

namespace TuningFileReader
{
namespace
{
// The text of the section whose note lines count; empty when the text has no section.
juce::String sectionOf (const juce::String& text)
{
    static const juce::String exactHeader ("[Exact Tuning]"), plainHeader ("[Tuning]");

    juce::String section;
    if (const int exact = text.indexOfIgnoreCase (exactHeader); exact >= 0)
        section = text.substring (exact + exactHeader.length());
    else if (const int plain = text.indexOfIgnoreCase (plainHeader); plain >= 0)
        section = text.substring (plain + plainHeader.length());
    else
        return {};

    // the next header, or any other "[", ends the section
    const int end = section.indexOfChar ('[');
    return end >= 0 ? section.substring (0, end) : section;
}

// Stores one trimmed section line in the table when it is a usable note line.
void readLine (const juce::String& line, Table& table)
{
    if (line.startsWithChar (';') || ! line.startsWith ("note"))
        return;

    const auto assignment = line.replace ("note", "").trim();
    const int equals = assignment.indexOfChar ('=');
    if (equals < 0)
        return;

    const int note = ProgramXml::parseInteger (assignment.substring (0, equals));
    // Numbers that are not finite or out of range count as absent (a "nan" pitch would pass the
    // sign test and reach the voices' pitch computation). Anything after a second "=" is not read.
    const auto cents = ProgramXml::parseNumber (assignment.substring (equals + 1));
    if (! juce::isPositiveAndBelow (note, (int) table.size()) || ! cents.has_value())
        return;

    if (std::abs (*cents) > (double) std::numeric_limits<float>::max())
        return; // beyond single precision
    const float semitones = (float) *cents / 100.0f;
    if (std::isfinite (semitones) && semitones >= 0.0f)
        table[(size_t) note] = semitones;
}
} // namespace

Table identityTable() noexcept
{
    Table table {};
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = (float) i;
    return table;
}

Table parseTable (const juce::String& text)
{
    auto table = identityTable();
    const auto section = sectionOf (text);
    if (section.isEmpty())
        return table;

    juce::StringArray lines;
    lines.addTokens (section, "\n", "");
    for (const auto& line : lines)
        readLine (line.trim(), table);
    return table;
}

juce::String textFromBytes (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0 || numBytes > (size_t) maxFileBytes)
        return {};

    const auto utf8 = ProgramXml::textFromBytes (data, numBytes);
    if (utf8.isNotEmpty())
        return utf8;

    // Not UTF-8 (an 8-bit code page, or junk): each byte stands for the character of that code,
    // which keeps every ASCII part of the text as it is.
    juce::HeapBlock<juce::juce_wchar> wide (numBytes + 1, true);
    size_t length = 0;
    for (size_t i = 0; i < numBytes; ++i)
        if (const auto byte = static_cast<const juce::uint8*> (data)[i]; byte != 0)
            wide[length++] = (juce::juce_wchar) byte;
    return juce::String (juce::CharPointer_UTF32 (wide.get()));
}

juce::String readText (const juce::File& file)
{
    // only regular files: reading a pipe or a device could wait for ever
    if (! PresetFiles::isRegularFile (file) || file.getSize() > maxFileBytes)
        return {};
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return {};
    return textFromBytes (bytes.getData(), bytes.getSize());
}
} // namespace TuningFileReader

void parseTunFile (const juce::String& text, const juce::String& name, SynthEngineState& state)
{
    const auto table = TuningFileReader::parseTable (text);
    state.setTuning (table.data(), name);
}
