#pragma once

#include <juce_core/juce_core.h>
#include <memory>
#include <optional>

// Reading program documents that come from outside (host state, preset files, the bank): parsing
// with limits, element lookup by name ignoring case, and numbers that count as absent when they
// are not finite.
namespace ProgramXml
{
// Largest document text accepted from a host block or a preset file.
constexpr int maxDocumentBytes = 4 * 1024 * 1024;
// Deepest element nesting accepted (programs need five levels).
constexpr int maxNestingDepth = 32;
// Most attributes accepted on one element: ten times the parameters, whose values a program
// element holds. Most different names of elements and attributes in one document: twice that (a
// program uses under 200). A document past either is not a program, and the framework's parser
// would spend seconds on it.
constexpr int maxAttributesPerElement = 1560;
constexpr int maxDistinctNames = 2 * maxAttributesPerElement;

// Parses document text; no element for text that is too large or is not a plain well-formed
// document (optional declaration, comments, elements with quoted attributes, text and character
// entities; no document type, processing instructions or character data sections; at most
// maxNestingDepth levels, maxAttributesPerElement attributes on an element and maxDistinctNames
// names). Text past a limit is refused before the framework's parser sees it.
std::unique_ptr<juce::XmlElement> parse (const juce::String& text);
// As parse(); when there is no element, `problem` says why, as words that follow "the document"
// ("is nested deeper than 32 levels"), else it is empty.
std::unique_ptr<juce::XmlElement> parse (const juce::String& text, juce::String& problem);

// Why text must not be given to the framework's parser, in parse()'s words; empty when it is a plain
// well-formed document within the limits on nesting, attributes and names, in UTF-8 text (a string
// the framework made from outside bytes, such as the clipboard's, may hold others). The text is checked
// without recursion and is neither parsed nor limited in size: for documents that carry a program
// in another form, such as a host's wrapper around a state block.
juce::String plainDocumentProblem (const juce::String& text);

// As parse(), without the size limit (for the embedded bank).
std::unique_ptr<juce::XmlElement> parseTrusted (const juce::String& text);

// The element taken out of the framework's binary XML state block ("VC2!", byte count, UTF-8
// text); none when the block is not such a block or its text does not parse.
std::unique_ptr<juce::XmlElement> fromStateBlock (const void* data, int sizeInBytes);

// UTF-8 bytes (a leading byte-order mark is skipped) as text, ending at the first zero byte;
// empty when they are not well-formed UTF-8 or longer than any program document.
juce::String textFromBytes (const void* data, size_t numBytes);

// First child whose name equals `name` ignoring case.
juce::XmlElement* firstChild (const juce::XmlElement& parent, const juce::String& name);

// The number in an attribute; none when the attribute is absent or the number is not finite.
// Text that is not a number reads as 0.
std::optional<double> readNumber (const juce::XmlElement& e, const juce::String& attribute);
// The leading decimal number of a text (0 when it starts with none); absent when it is not finite
// or out of range.
std::optional<double> parseNumber (const juce::String& text);

// The leading decimal integer of an attribute (white space and a sign allowed, anything after the
// digits ignored, no digits read as 0, out-of-range values saturate); `absent` when missing.
int readInteger (const juce::XmlElement& e, const juce::String& attribute, int absent);
// The leading decimal integer of a text, read as readInteger() reads an attribute.
int parseInteger (const juce::String& text);

// The program of a document: first child of the first "programs" of the root "orv".
juce::XmlElement* programOf (const juce::XmlElement* root);
} // namespace ProgramXml
