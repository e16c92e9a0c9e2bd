#include "PluginStateBlock.h"
#include "params/ProgramXml.h"
#include "params/Utf8Text.h"

#include <cstring>
#include <limits>

namespace
{
// The framework's binary form of an XML document: this, the text's length, the text.
constexpr juce::uint32 binaryXmlMagic = 0x21324356; // "VC2!"

// The framework's base-64 text, as its VST3 host decodes it: the count of bytes, a dot, then the
// characters, six bits each (its own alphabet, with the dot among them). The decoder allocates
// the count before it reads a character: it must be a plain decimal count no larger than the
// characters hold.
bool base64LengthFits (const juce::String& text, juce::String& reason)
{
    const auto dot = text.indexOfChar ('.');
    if (dot < 0)
        return true; // the host decodes nothing
    const auto prefix = text.substring (0, dot);
    if (prefix.isEmpty() || prefix.length() > 10 || ! prefix.containsOnly ("0123456789"))
    {
        reason = "its length \"" + prefix.substring (0, 20) + "\" is not a count of bytes";
        return false;
    }
    juce::int64 characters = 0;
    for (auto p = text.getCharPointer() + dot + 1; ! p.isEmpty(); ++p)
        if (*p >= 43 && *p < 123)
            ++characters;
    const auto declared = prefix.getLargeIntValue();
    const auto present = characters * 6 / 8;
    if (declared > present)
    {
        reason = "its length " + juce::String (declared) + " is more than the " + juce::String (present)
                 + " bytes its text holds";
        return false;
    }
    return true;
}

// The component state as the framework's VST3 adapter in the plug-in reads it: when it ends with
// "JUCEPrivateData", the 64-bit little-endian length before that gives a section of the adapter's
// own data, after 8 bytes that follow the plug-in's state. The adapter takes the length without a
// check and reads the section with the framework's recursive tree reader, which recurses once per
// level (every level takes a few bytes). The section it writes holds one flag in about 30 bytes:
// one that does not fit the state, or is larger than maxPrivateDataBytes, is no state of this
// plug-in.
constexpr juce::uint64 maxPrivateDataBytes = 1024;

bool privateDataFits (const juce::MemoryBlock& component, juce::String& reason)
{
    static constexpr char magic[] = "JUCEPrivateData";
    constexpr juce::uint64 magicLength = sizeof (magic) - 1, framing = magicLength + 16;
    const auto size = (juce::uint64) component.getSize();
    const auto* bytes = static_cast<const char*> (component.getData());
    if (size < magicLength + 8 || std::memcmp (bytes + size - magicLength, magic, magicLength) != 0)
        return true; // the adapter reads no section
    const auto length = juce::ByteOrder::littleEndianInt64 (bytes + size - magicLength - 8);
    if (size < framing || length > size - framing)
    {
        reason = "its private data section's length " + juce::String (length) + " does not fit the "
                 + juce::String (size < framing ? 0 : size - framing) + " bytes before it";
        return false;
    }
    if (length > maxPrivateDataBytes)
    {
        reason = "its private data section of " + juce::String (length) + " bytes is larger than "
                 + juce::String (maxPrivateDataBytes)
                 + ": the adapter writes about 30 there and reads it recursively";
        return false;
    }
    return true;
}

// The framework's VST3 host state: its wrapper document in binary XML, whose "IComponent" and
// "IEditController" children hold the component's and the controller's states in base 64. The
// host parses the document with the framework's parser, which recurses once per level of nesting:
// it must pass the check that program documents pass first (the framework writes its wrapper as a
// plain document three levels deep).
bool vst3LengthsFit (const void* data, size_t numBytes, juce::String& reason)
{
    if (numBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
        return true;
    const auto length = (juce::int32) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length <= 0 || (juce::uint64) length > numBytes - 8)
    {
        reason = "its document's length " + juce::String (length) + " does not fit the "
                 + juce::String ((juce::uint64) numBytes - 8) + " bytes after it";
        return false;
    }
    // The host's reader takes the document's bytes as UTF-8 text: only well-formed text may reach it.
    const auto read = Utf8Text::read (static_cast<const char*> (data) + 8, (size_t) length);
    if (! read)
    {
        reason = "its document is not UTF-8 text";
        return false;
    }
    const auto& text = *read;
    if (const auto problem = ProgramXml::plainDocumentProblem (text); problem.isNotEmpty())
    {
        reason = "its document " + problem;
        return false;
    }
    const auto document = juce::parseXML (text);
    if (document == nullptr)
        return true;
    for (const auto* name : { "IComponent", "IEditController" })
        if (const auto* child = document->getChildByName (name); child != nullptr
                                                                && ! base64LengthFits (child->getAllSubText(), reason))
        {
            reason = "in its " + juce::String (name) + " state, " + reason;
            return false;
        }
    // The host hands the decoded component state to the plug-in's adapter.
    juce::MemoryBlock component;
    const auto* componentState = document->getChildByName ("IComponent");
    if (componentState != nullptr && component.fromBase64Encoding (componentState->getAllSubText())
        && ! privateDataFits (component, reason))
    {
        reason = "in its IComponent state, " + reason;
        return false;
    }
    return true;
}

// The framework's VST2 host state: an fxb bank or fxp program file, its numbers big-endian, its
// magic words in either byte order. Its host checks the first 28 bytes and reads on by the counts
// and lengths in them; each must fit the bytes present. `currentProgram`: the host also reads the
// instance's current program from a bank of parameter values.
bool vst2LengthsFit (int currentProgram, const void* data, size_t numBytes, juce::String& reason)
{
    const auto* bytes = static_cast<const char*> (data);
    const auto size = (juce::int64) numBytes;
    const auto number = [bytes] (juce::int64 offset)
    { return (juce::int64) (juce::int32) juce::ByteOrder::bigEndianInt (bytes + offset); };
    const auto isMagic = [bytes] (juce::int64 offset, const char* name)
    {
        const auto word = juce::ByteOrder::littleEndianInt (bytes + offset);
        return word == juce::ByteOrder::littleEndianInt (name) || word == juce::ByteOrder::bigEndianInt (name);
    };
    const auto tooShort = [&reason, size] (juce::int64 needed, const juce::String& what)
    {
        reason = what + " needs " + juce::String (needed) + " bytes, the state has " + juce::String (size);
        return false;
    };
    if (size < 28 || ! isMagic (0, "CcnK") || number (12) > 1)
        return true; // the host reads no further

    // A chunk (bank or program): a header, the chunk's length at its end, the chunk.
    if (isMagic (8, "FBCh") || isMagic (8, "FPCh"))
    {
        const juce::int64 header = isMagic (8, "FBCh") ? 160 : 60;
        if (size < header)
            return tooShort (header, "its header");
        const auto chunk = number (header - 4);
        if (chunk < 0 || chunk > size - header)
        {
            reason = "its chunk length " + juce::String (chunk) + " does not fit the " + juce::String (size - header)
                     + " bytes after its header";
            return false;
        }
        return true;
    }

    // Parameter values: a program is a 56-byte header with its count of values, then the values.
    constexpr juce::int64 programHeader = 56;
    const auto programFits = [&] (juce::int64 offset, juce::int64 largestCount)
    {
        if (size < offset + programHeader)
            return tooShort (offset + programHeader, "a program's header");
        const auto count = number (offset + 24);
        if (count < 0 || count > largestCount)
        {
            reason = "a program's count of values " + juce::String (count) + " is out of range";
            return false;
        }
        if (size < offset + programHeader + 4 * count)
            return tooShort (offset + programHeader + 4 * count, "a program of " + juce::String (count) + " values");
        return true;
    };
    constexpr juce::int64 anyCount = std::numeric_limits<juce::int32>::max();
    if (isMagic (8, "FxCk"))
        return programFits (0, anyCount);
    if (isMagic (8, "FxBk"))
    {
        // A bank: a 156-byte header with the count of programs, then programs of the first one's
        // size, of which the host reads each and the current one.
        constexpr juce::int64 bankHeader = 156;
        const auto programs = number (24);
        if (programs < 0)
            return true; // the host reads no program
        if (! programFits (bankHeader, anyCount))
            return false;
        const auto values = number (bankHeader + 24);
        const auto stride = programHeader + 4 * values;
        const auto read = juce::jmax (programs, (juce::int64) currentProgram + 1);
        if (size < bankHeader + read * stride)
            return tooShort (bankHeader + read * stride, juce::String (read) + " programs");
        for (juce::int64 i = 1; i < read; ++i)
            if (! programFits (bankHeader + i * stride, values))
                return false;
    }
    return true;
}
} // namespace

bool setPluginStateBlock (juce::AudioPluginInstance& instance, const juce::MemoryBlock& block, juce::String& error)
{
    const auto format = instance.getPluginDescription().pluginFormatName;

    if (format == "VST3")
    {
        // The framework's VST3 host restores the component's state from the "IComponent" child of
        // its wrapper; with no controller state the controller is synced from the component.
        juce::XmlElement wrapper ("VST3PluginState");
        wrapper.createNewChildElement ("IComponent")->addTextElement (block.toBase64Encoding());
        juce::MemoryBlock hostBlock;
        juce::AudioProcessor::copyXmlToBinary (wrapper, hostBlock);
        instance.setStateInformation (hostBlock.getData(), (int) hostBlock.getSize());
        return true;
    }

   #if JUCE_PLUGINHOST_VST
    if (format == "VST")
    {
        if (juce::VSTPluginFormat::setChunkData (&instance, block.getData(), (int) block.getSize(), false))
            return true;
        error = "the plug-in refused its state chunk";
        return false;
    }
   #endif

    error = "cannot hand a state block to a " + format + " plug-in";
    return false;
}

bool getPluginStateBlock (juce::AudioPluginInstance& instance, juce::MemoryBlock& block)
{
    const auto format = instance.getPluginDescription().pluginFormatName;
    block.reset();

    if (format == "VST3")
    {
        juce::MemoryBlock hostBlock;
        instance.getStateInformation (hostBlock);
        const auto wrapper = juce::AudioProcessor::getXmlFromBinary (hostBlock.getData(), (int) hostBlock.getSize());
        const auto* component = wrapper != nullptr ? wrapper->getChildByName ("IComponent") : nullptr;
        return component != nullptr && block.fromBase64Encoding (component->getAllSubText()) && ! block.isEmpty();
    }

#if JUCE_PLUGINHOST_VST
    if (format == "VST")
        return juce::VSTPluginFormat::getChunkData (&instance, block, false) && ! block.isEmpty();
#endif

    return false;
}

bool hostStateLengthsFit (juce::AudioPluginInstance& instance, const void* data, size_t numBytes, juce::String& reason)
{
    const auto format = instance.getPluginDescription().pluginFormatName;
    if (format == "VST3")
        return vst3LengthsFit (data, numBytes, reason);
    if (format == "VST")
        return vst2LengthsFit (instance.getCurrentProgram(), data, numBytes, reason);
    return true;
}
