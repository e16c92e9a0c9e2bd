/*
 * Turns the process arguments into a juce::StringArray of Unicode text, leaving out the tool's own
 * path, or returns nothing after writing one message about the first argument that fails. On
 * Windows argc and argv are ignored: the UTF-16 command line is split by CommandLineToArgvW, and
 * each argument is converted strictly to UTF-8, then checked by Utf8Text::read. Elsewhere the argv
 * bytes go straight to Utf8Text::read. A refused argument is shown escaped, so the message stays
 * printable.
 */
#include "CommandLine.h"
#include "params/Utf8Text.h"

#include <cstdio>
#include <string>
#include <type_traits>

#if JUCE_WINDOWS
 #define WIN32_LEAN_AND_MEAN
 #include <windows.h>
 #include <shellapi.h>
 #include <cwchar>
#endif

namespace CommandLine
{
namespace
{
// "orvhost: argument <position> is not <what>: "<shown>"", position 0 being the tool's own path.
void refuse (std::ostream& errors, int position, const std::string& shown, const char* what)
{
    errors << "orvhost: "
           << (position == 0 ? std::string ("the path the tool was started by")
                             : "argument " + std::to_string (position))
           << " is not " << what << ": \"" << shown << "\"\n";
}

// Printable ASCII as it is, every other unit as `prefix` and its hex digits: the message itself
// stays plain text whatever the argument holds.
template <typename Unit>
std::string escaped (const Unit* text, const char* format)
{
    std::string shown;
    for (; *text != 0; ++text)
    {
        // Going through the unsigned type first stops a negative char from sign-extending, so byte
        // 0xE9 prints as \xe9 rather than a huge value.
        const auto unit = (unsigned long) (std::make_unsigned_t<Unit>) *text;
        if (unit >= 0x20 && unit < 0x7f)
        {
            shown += (char) unit;
            continue;
        }
        char hex[8];
        std::snprintf (hex, sizeof (hex), format, unit);
        shown += hex;
    }
    return shown;
}
} // namespace

#if JUCE_WINDOWS
std::optional<juce::StringArray> read (int, char*[], std::ostream& errors)
{
    int count = 0;
    // Starting at 1 skips the tool's own path, which is neither checked nor kept here.
    auto** wide = CommandLineToArgvW (GetCommandLineW(), &count);
    if (wide == nullptr)
    {
        errors << "orvhost: cannot read the command line\n";
        return std::nullopt;
    }
    std::optional<juce::StringArray> args (std::in_place);
    for (int i = 1; i < count; ++i)
    {
        // Converted to UTF-8 here, strictly: half of a surrogate pair fails rather than becoming
        // some other character.
        const auto length = (int) std::wcslen (wide[i]);
        std::string bytes;
        bool converted = true;
        if (length > 0)
        {
            // First call only measures the UTF-8 size; a result of 0 means the text could not be
            // converted.
            const auto size = WideCharToMultiByte (CP_UTF8, WC_ERR_INVALID_CHARS, wide[i], length, nullptr, 0,
                                                   nullptr, nullptr);
            bytes.resize ((size_t) juce::jmax (0, size));
            converted = size > 0
                        && WideCharToMultiByte (CP_UTF8, WC_ERR_INVALID_CHARS, wide[i], length, bytes.data(), size,
                                                nullptr, nullptr)
                               == size;
        }
        const auto text = converted ? Utf8Text::read (bytes.data(), bytes.size()) : std::nullopt;
        if (! text.has_value())
        {
            refuse (errors, i, escaped (wide[i], "\\u%04lx"), "Unicode text");
            // Clearing the result and breaking, rather than returning, still lets the argv array
            // be freed below.
            args.reset();
            break;
        }
        args->add (*text);
    }
    LocalFree (wide);
    return args;
}
#else
std::optional<juce::StringArray> read (int argc, char* argv[], std::ostream& errors)
{
    juce::StringArray args;
    // Index 0 is checked as well, so a malformed tool path is refused as position 0, but only
    // later arguments are kept.
    for (int i = 0; i < argc; ++i)
    {
        const auto text = Utf8Text::read (argv[i]);
        if (! text.has_value())
        {
            refuse (errors, i, escaped (argv[i], "\\x%02lx"), "UTF-8 text");
            return std::nullopt;
        }
        if (i > 0)
            args.add (*text);
    }
    return args;
}
#endif
} // namespace CommandLine
