#include "params/Utf8Text.h"

#include <cstring>
#include <limits>

namespace Utf8Text
{
bool isWellFormed (const char* bytes, size_t numBytes) noexcept
{
    if (bytes == nullptr)
        return numBytes == 0;
    const auto* p = reinterpret_cast<const unsigned char*> (bytes);
    const auto* end = p + numBytes;
    while (p < end)
    {
        const unsigned lead = *p++;
        if (lead < 0x80)
            continue;

        // the lead byte gives the number of continuation bytes and the smallest code point that
        // needs that many
        int extra = 0;
        juce::uint32 codePoint = 0, smallest = 0;
        if ((lead & 0xe0) == 0xc0)
        {
            extra = 1;
            codePoint = lead & 0x1f;
            smallest = 0x80;
        }
        else if ((lead & 0xf0) == 0xe0)
        {
            extra = 2;
            codePoint = lead & 0x0f;
            smallest = 0x800;
        }
        else if ((lead & 0xf8) == 0xf0)
        {
            extra = 3;
            codePoint = lead & 0x07;
            smallest = 0x10000;
        }
        else
        {
            return false; // a continuation byte without a lead, or no lead byte at all
        }

        if (end - p < extra)
            return false;
        for (int i = 0; i < extra; ++i)
        {
            if ((*p & 0xc0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (*p++ & 0x3fu);
        }
        // overlong forms (which the framework decodes to other characters, C0 80 to a zero that
        // ends its strings early), surrogates and code points past the last one
        if (codePoint < smallest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;
    }
    return true;
}

std::optional<juce::String> read (const char* zeroEnded)
{
    if (zeroEnded == nullptr)
        return std::nullopt;
    return read (zeroEnded, std::strlen (zeroEnded));
}

std::optional<juce::String> read (const char* bytes, size_t numBytes)
{
    if (! isWellFormed (bytes, numBytes) || numBytes > (size_t) std::numeric_limits<int>::max())
        return std::nullopt;
    if (numBytes == 0)
        return juce::String();
    // bounded by the end, so decoding stops there whatever follows the bytes
    return juce::String (juce::CharPointer_UTF8 (bytes), juce::CharPointer_UTF8 (bytes + numBytes));
}

std::optional<juce::String> read (const std::filesystem::path& path)
{
    std::string bytes;
    try
    {
        // on Windows the UTF-16 name is converted (which fails on a lone surrogate); elsewhere
        // these are the bytes as stored
        bytes = path.u8string();
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
    if (bytes.find ('\0') != std::string::npos)
        return std::nullopt;
    return read (bytes.data(), bytes.size());
}
} // namespace Utf8Text
