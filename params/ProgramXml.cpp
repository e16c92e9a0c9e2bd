#include "params/ProgramXml.h"
#include "params/Utf8Text.h"

#include <charconv>
#include <string>

#include <climits>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace ProgramXml
{
namespace
{
// Why a text is refused before the framework parses it.
enum class Refusal
{
    none,
    malformed,
    tooDeep,
    tooManyAttributes,
    tooManyNames
};

// A strict, non-recursive check that the text is a plain well-formed document: an optional XML
// declaration, comments, elements with quoted attributes, text and character entities, nested at
// most maxNestingDepth deep, with at most maxAttributesPerElement attributes on an element and
// maxDistinctNames names of elements and attributes. Only such text is given to the framework's
// parser, which recurses once per level, never finishes on some malformed input, expands document
// type entities, and takes seconds over hundreds of thousands of names (it keeps every different
// name in one sorted list, and an attribute is looked up by a walk along its element's).
class PlainDocumentCheck
{
public:
    explicit PlainDocumentCheck (const char* text) : p (text) {}

    Refusal run()
    {
        constexpr auto malformed = Refusal::malformed;
        skipSpace();
        if (startsWith ("<?xml"))
        {
            if (! skipPast ("?>"))
                return malformed;
        }
        if (! skipSpaceAndComments() || *p != '<')
            return malformed;

        std::vector<std::string_view> open;
        for (;;)
        {
            if (*p == '<')
            {
                if (startsWith ("<!--"))
                {
                    if (! skipPast ("-->"))
                        return malformed;
                }
                else if (p[1] == '/')
                {
                    p += 2;
                    const auto name = readName();
                    skipSpace();
                    if (open.empty() || name != open.back() || *p != '>')
                        return malformed;
                    ++p;
                    open.pop_back();
                    if (open.empty())
                        return ending (skipSpaceAndComments() && *p == 0);
                }
                else
                {
                    ++p;
                    const auto name = readName();
                    if (name.empty())
                        return malformed;
                    if (! addName (name))
                        return Refusal::tooManyNames;
                    bool selfClosing = false;
                    if (const auto attributes = readAttributes (selfClosing); attributes != Refusal::none)
                        return attributes;
                    if (! selfClosing)
                    {
                        open.push_back (name);
                        if ((int) open.size() > maxNestingDepth)
                            return Refusal::tooDeep;
                    }
                    else if (open.empty())
                    {
                        return ending (skipSpaceAndComments() && *p == 0);
                    }
                }
            }
            else if (*p == 0)
            {
                return malformed;
            }
            else if (! readCharacter())
            {
                return malformed;
            }
        }
    }

private:
    const char* p;
    std::unordered_set<std::string_view> names;

    // Adds a name to those the document uses; false past the limit.
    bool addName (std::string_view name)
    {
        names.insert (name);
        return (int) names.size() <= maxDistinctNames;
    }

    static Refusal ending (bool wellFormed) { return wellFormed ? Refusal::none : Refusal::malformed; }

    // Names are plain ASCII XML names: a letter, '_' or ':' first, then also digits, '-' and '.'.
    // The framework asserts on any other name that reaches an element or attribute.
    static bool isNameStartChar (char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
    }
    static bool isNameChar (char c) { return isNameStartChar (c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
    static bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    bool startsWith (const char* s) const { return std::strncmp (p, s, std::strlen (s)) == 0; }
    void skipSpace()
    {
        while (isSpace (*p))
            ++p;
    }

    bool skipPast (const char* terminator)
    {
        const auto* end = std::strstr (p, terminator);
        if (end == nullptr)
            return false;
        p = end + std::strlen (terminator);
        return true;
    }

    bool skipSpaceAndComments()
    {
        for (;;)
        {
            skipSpace();
            if (! startsWith ("<!--"))
                return true;
            if (! skipPast ("-->"))
                return false;
        }
    }

    // The name at p, or an empty one when none starts there.
    std::string_view readName()
    {
        const auto* start = p;
        if (! isNameStartChar (*p))
            return {};
        while (isNameChar (*p))
            ++p;
        return { start, (size_t) (p - start) };
    }

    // One character of text or of an attribute value: '<' never, '&' only as an entity.
    bool readCharacter()
    {
        if (*p == '<' || *p == 0)
            return false;
        if (*p != '&')
        {
            ++p;
            return true;
        }
        ++p;
        if (*p == '#')
            ++p;
        const auto* start = p;
        while ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9'))
            ++p;
        if (p == start || p - start > 8 || *p != ';')
            return false;
        ++p;
        return true;
    }

    // The attributes of an element up to the end of its start tag; the count is checked as they
    // are read, so a document past the limit costs no more than reading that many.
    Refusal readAttributes (bool& selfClosing)
    {
        for (int count = 0;; ++count)
        {
            if (count > maxAttributesPerElement)
                return Refusal::tooManyAttributes;
            const bool spaced = isSpace (*p);
            skipSpace();
            if (*p == '>' || (*p == '/' && p[1] == '>'))
            {
                selfClosing = *p == '/';
                p += selfClosing ? 2 : 1;
                return Refusal::none;
            }
            const auto name = readName();
            if (! spaced || name.empty())
                return Refusal::malformed;
            if (! addName (name))
                return Refusal::tooManyNames;
            skipSpace();
            if (*p++ != '=')
                return Refusal::malformed;
            skipSpace();
            const char quote = *p++;
            if (quote != '"' && quote != '\'')
                return Refusal::malformed;
            while (*p != quote)
                if (! readCharacter())
                    return Refusal::malformed;
            ++p;
        }
    }
};

constexpr const char* notWellFormed = "is not a well-formed XML document";

std::unique_ptr<juce::XmlElement> parseChecked (const juce::String& text, juce::String& problem)
{
    problem = plainDocumentProblem (text);
    if (problem.isNotEmpty())
        return {};
    juce::XmlDocument document (text);
    auto element = document.getDocumentElement();
    problem = element != nullptr ? juce::String() : notWellFormed;
    return element;
}
} // namespace

juce::String plainDocumentProblem (const juce::String& text)
{
    // A string the framework made from outside bytes (the clipboard's text) keeps them as they came,
    // and its parser steps past the end of bytes that are not UTF-8: they are counted here byte by
    // byte, not by the characters they would decode to.
    const char* bytes = text.toRawUTF8();
    if (! Utf8Text::isWellFormed (bytes, std::strlen (bytes)))
        return "is not UTF-8 text";
    switch (PlainDocumentCheck (bytes).run())
    {
        case Refusal::none:
            return {};
        case Refusal::malformed:
            return notWellFormed;
        case Refusal::tooDeep:
            return "is nested deeper than " + juce::String (maxNestingDepth) + " levels";
        case Refusal::tooManyAttributes:
            return "has an element with more than " + juce::String (maxAttributesPerElement)
                   + " attributes, ten times the parameters of a program";
        case Refusal::tooManyNames:
            return "uses more than " + juce::String (maxDistinctNames)
                   + " different names of elements and attributes, which no program does";
    }
    return notWellFormed;
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    juce::String problem;
    return parse (text, problem);
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text, juce::String& problem)
{
    if (text.getNumBytesAsUTF8() > (size_t) maxDocumentBytes)
    {
        problem = "is larger than " + juce::String (maxDocumentBytes / (1024 * 1024)) + " MB";
        return {};
    }
    return parseChecked (text, problem);
}

std::unique_ptr<juce::XmlElement> parseTrusted (const juce::String& text)
{
    juce::String problem;
    return parseChecked (text, problem);
}

std::unique_ptr<juce::XmlElement> fromStateBlock (const void* data, int sizeInBytes)
{
    static constexpr juce::uint32 magic = 0x21324356; // "VC2!"
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return {};

    const auto count = (juce::int32) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (count <= 0)
        return {};

    const int length = juce::jmin (sizeInBytes - 8, (int) count);
    const auto text = textFromBytes (juce::addBytesToPointer (data, 8), (size_t) length);
    return text.isEmpty() ? nullptr : parse (text);
}

juce::String textFromBytes (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0 || numBytes > (size_t) maxDocumentBytes)
        return {};

    auto* bytes = static_cast<const char*> (data);
    if (numBytes >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes))
    {
        bytes += 3;
        numBytes -= 3;
    }

    // the text ends at a zero byte, as a framework string would
    if (const auto* zero = std::memchr (bytes, 0, numBytes))
        numBytes = (size_t) (static_cast<const char*> (zero) - bytes);
    if (numBytes == 0 || ! Utf8Text::isWellFormed (bytes, numBytes))
        return {};
    // A copy with zero bytes behind it, so that decoding can never run past the text.
    juce::HeapBlock<char> copy (numBytes + 4, true);
    std::memcpy (copy.get(), bytes, numBytes);
    return juce::String (juce::CharPointer_UTF8 (copy.get()), juce::CharPointer_UTF8 (copy.get() + numBytes));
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
    return parseNumber (e.getStringAttribute (attribute));
}

std::optional<double> parseNumber (const juce::String& text)
{
    // The leading number of the text, read independently of the C locale (hosts may set one
    // with a decimal comma) and without the framework's reader, whose exponent arithmetic
    // overflows on long exponents. Anything not finite or out of range counts as absent.
    const auto utf8 = text.toStdString();
    const char* p = utf8.c_str();
    const char* end = p + utf8.size();
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
        ++p;
    if (p < end && *p == '+')
        ++p;
    double value = 0.0;
    const auto result = std::from_chars (p, end, value);
    if (result.ec == std::errc::invalid_argument)
        return 0.0; // text that is not a number reads as 0
    if (result.ec != std::errc() || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

int readInteger (const juce::XmlElement& e, const juce::String& attribute, int absent)
{
    if (! e.hasAttribute (attribute))
        return absent;
    return parseInteger (e.getStringAttribute (attribute));
}

int parseInteger (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    while (*p >= '0' && *p <= '9')
    {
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
    return programs != nullptr ? programs->getFirstChildElement() : nullptr;
}
} // namespace ProgramXml
