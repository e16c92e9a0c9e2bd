#pragma once

#include <juce_core/juce_core.h>
#include <array>

class SynthEngineState;

// Reading ".tun" microtuning files: the note lines of the "[Exact Tuning]" section (or, without
// one, of the "[Tuning]" section) give each MIDI note's pitch in cents. Files come from outside,
// so every value that cannot be a pitch is skipped and leaves that note at equal temperament.
namespace TuningFileReader
{
// Pitch of each MIDI note in semitones counted from note 0.
using Table = std::array<float, 128>;

// Note n at n semitones: equal temperament.
Table identityTable() noexcept;

// The table a ".tun" text describes. Section header: the first "[Exact Tuning]", else the first
// "[Tuning]", both matched ignoring case; the section runs to the next "[" anywhere (also inside
// a comment line) or the end of the text. Its note lines, each trimmed, begin with "note" in
// lower case; every "note" is removed and the rest split at "=": the first part is the note
// number, the second the pitch in cents, each read up to its first unreadable character (nothing
// readable reads as 0). A pitch is stored when the note is 0..127 and the pitch in semitones is
// finite and not negative; later lines win. Lines beginning with ";" and all other lines are
// ignored. Never fails: text without a section gives the identity table.
Table parseTable (const juce::String& text);

// Largest file that readText() takes; far above any real tuning file.
constexpr juce::int64 maxFileBytes = 1024 * 1024;

// The text of a tuning file's bytes: UTF-8 (a byte-order mark skipped, ending at a zero byte), or,
// when the bytes are not well-formed UTF-8, one character per byte with zero bytes left out.
// Empty for more than maxFileBytes.
juce::String textFromBytes (const void* data, size_t numBytes);

// A tuning file's whole text as textFromBytes() reads it; empty when the file cannot be read or
// is larger than maxFileBytes.
juce::String readText (const juce::File& file);
} // namespace TuningFileReader

// Replaces the engine's tuning table with the one `text` describes and names it `name` (the file
// name with its extension), whatever the text holds. The table is computed first and written in
// one pass, so the voices never see it half reset. Message thread.
void parseTunFile (const juce::String& text, const juce::String& name, SynthEngineState& state);
