/*
 * Parses program XML only after checking its size, nesting and DOCTYPE, then reads child elements
 * and numbers from the result. Both parse(), which caps text at maxDocumentBytes, and
 * parseTrusted(), which does not, go through parseChecked. That function turns away text holding a
 * DOCTYPE or nested deeper than maxNestingDepth before the framework's parser sees it.
 * fromStateBlock first unwraps a binary block into checked UTF-8 text and then hands it to
 * parse(). readNumber and readInteger turn attributes into finite or clamped values, and programOf
 * finds the first program under an "orv" root.
 */
#include "processor/ProgramXml.h"

#include <climits>
#include <cmath>

namespace ProgramXml
{
namespace
{
// Deepest element nesting of well-formed text, counted without building anything; the
// framework's parser recurses once per level, so deep text must never reach it.
int nestingDepth (const juce::String& text)
{
    auto p = text.getCharPointer();
    int depth = 0, deepest = 0;

    // Moves p just past the next match of `terminator`, or to the end of the text when there is
    // none, so an unclosed comment or tag ends the scan instead of being counted.
    auto skipPast = [&p] (const char* terminator) {
        const int n = (int) std::strlen (terminator);
        while (! p.isEmpty())
        {
            if (juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII (terminator), n) == 0)
            {
                p += n;
                return;
            }
            ++p;
        }
    };

    while (! p.isEmpty())
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }
        ++p;
        // Comments, CDATA sections and declarations are skipped without touching the depth, so a
        // '<' inside them is never read as a tag.
        if (*p == '!')
        {
            if (juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII ("!--"), 3) == 0)
                skipPast ("-->");
            else if (juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII ("![CDATA["), 8) == 0)
                skipPast ("]]>");
            else
                skipPast (">");
        }
        else if (*p == '?')
        {
            skipPast ("?>");
        }
        else if (*p == '/')
        {
            // Depth has no floor, so stray closing tags can push it below zero. Only the peak kept
            // in `deepest` matters: "<a><b/></a>" gives 1, since <b/> opens no level.
            --depth;
            skipPast (">");
        }
        else
        {
            // an element's start tag: attribute values may hold '>' and '/'
            juce::juce_wchar quote = 0, previous = 0;
            while (! p.isEmpty())
            {
                const auto c = p.getAndAdvance();
                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '>')
                {
                    // A start tag ending in "/>" opens no level. Quote tracking keeps a '/' or '>'
                    // inside an attribute value from ending the tag.
                    if (previous != '/')
                        deepest = juce::jmax (deepest, ++depth);
                    break;
                }
                previous = c;
            }
        }
    }
    return deepest;
}

std::unique_ptr<juce::XmlElement> parseChecked (const juce::String& text)
{
    if (text.containsIgnoreCase ("<!DOCTYPE") || nestingDepth (text) > maxNestingDepth)
        return {};
    juce::XmlDocument document (text);
    return document.getDocumentElement();
}
} // namespace

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    if (text.getNumBytesAsUTF8() > (size_t) maxDocumentBytes)
        return {};
    return parseChecked (text);
}

std::unique_ptr<juce::XmlElement> parseTrusted (const juce::String& text)
{
    return parseChecked (text);
}

std::unique_ptr<juce::XmlElement> fromStateBlock (const void* data, int sizeInBytes)
{
    static constexpr juce::uint32 magic = 0x21324356; // "VC2!"
    // A block needs more than 8 bytes: a 4-byte tag and a 4-byte little-endian length, followed by
    // the text.
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return {};

    const auto count = (juce::int32) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (count <= 0)
        return {};

    // Takes the smaller of the stated length and the bytes actually present. For example,
    // sizeInBytes 20 with count 100 reads 12 bytes.
    const int length = juce::jmin (sizeInBytes - 8, (int) count);
    if (length > maxDocumentBytes)
        return {};

    // A copy with zero bytes behind it, so that decoding can never run past the text.
    juce::HeapBlock<char> text ((size_t) length + 4, true);
    std::memcpy (text.get(), juce::addBytesToPointer (data, 8), (size_t) length);
    // Validation is bounded by `length`, and the zeroed tail stops the later decode at the end of
    // the copy.
    if (! juce::CharPointer_UTF8::isValidString (text.get(), length))
        return {};

    return parse (juce::String (juce::CharPointer_UTF8 (text.get()), juce::CharPointer_UTF8 (text.get() + length)));
}

juce::XmlElement* firstChild (const juce::XmlElement& parent, const juce::String& name)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (name))
            return child;
    return nullptr;
}

std::optional<double> readNumber (const juce::XmlElement& e, const juce::String& attribute)
{
    if (! e.hasAttribute (attribute))
        return std::nullopt;
    const double value = e.getStringAttribute (attribute).getDoubleValue();
    if (! std::isfinite (value))
        return std::nullopt;
    return value;
}

int readInteger (const juce::XmlElement& e, const juce::String& attribute, int absent)
{
    if (! e.hasAttribute (attribute))
        return absent;

    auto p = e.getStringAttribute (attribute).getCharPointer().findEndOfWhitespace();
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    while (*p >= '0' && *p <= '9')
    {
        // Saturates at INT_MAX + 1 so that a long run of digits cannot overflow. The sign is
        // applied and the value clamped afterwards: "-99999999999" gives INT_MIN, "3.7" gives 3,
        // and "x" gives 0.
        value = juce::jmin (value * 10 + (long long) (*p - '0'), (long long) INT_MAX + 1);
        ++p;
    }
    if (negative)
        value = -value;
    return (int) juce::jlimit ((long long) INT_MIN, (long long) INT_MAX, value);
}

juce::XmlElement* programOf (const juce::XmlElement* root)
{
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("orv"))
        return nullptr;
    auto* programs = firstChild (*root, "programs");
    // Only the first element under the first "programs" child is returned; any later programs are
    // ignored.
    return programs != nullptr ? programs->getFirstChildElement() : nullptr;
}
} // namespace ProgramXml
