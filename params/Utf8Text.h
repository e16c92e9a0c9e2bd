#pragma once

#include <juce_core/juce_core.h>
#include <filesystem>
#include <optional>

// The one way bytes from outside become a framework string: a host's text, an environment
// variable, the working folder, the program's own path, a command-line argument, a name read
// from the file system.
//
// The framework sizes a string made from zero-ended UTF-8 by the characters it decodes but
// copies the raw bytes, and it decodes malformed bytes to shorter characters or to a zero: a
// lone 0x80, a lead byte such as 0xE0 before plain text, an overlong C0 80 or a cut sequence
// make it copy past the end of the string it allocated. So outside bytes are checked here
// first, and only well-formed UTF-8 reaches the framework; anything else is refused, never
// guessed at.
namespace Utf8Text
{
// True when the bytes are well-formed UTF-8 (RFC 3629): every sequence complete, no overlong
// forms, no surrogates, nothing past U+10FFFF. Zero bytes are plain characters here.
bool isWellFormed (const char* bytes, size_t numBytes) noexcept;

// The zero-ended text as a string; none for a null pointer or bytes that are not well-formed.
std::optional<juce::String> read (const char* zeroEnded);

// The bytes as a string (they must hold no zero byte, or the string ends there); none when they
// are not well-formed.
std::optional<juce::String> read (const char* bytes, size_t numBytes);

// A path the system gave (a folder entry, a link's target) as a string; none when its name is not
// well-formed (on Windows, UTF-16 with a lone surrogate). Such a file cannot be named through the
// framework at all, so callers skip it.
std::optional<juce::String> read (const std::filesystem::path& path);
} // namespace Utf8Text
