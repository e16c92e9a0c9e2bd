#pragma once

#include <juce_core/juce_core.h>
#include <system_error>

// What a path names, links followed: the tool reads and replaces only regular files, since a
// pipe or a device can block a read for ever or never end.
enum class PathKind
{
    missing,
    regularFile,
    folder,
    pipe,
    device,
    other // a socket, or a path that cannot be examined
};

// `reason`, where given, receives the system's reason when the path cannot be examined (then the
// kind is `other`): "Permission denied" for a folder on the way that may not be entered, "Too many
// levels of symbolic links" for a link loop. It is cleared otherwise.
PathKind kindOf (const juce::File& file, std::error_code* reason = nullptr);

// The kind as a noun for messages: "a folder", "a pipe", ...
juce::String describeKind (PathKind kind);

// The message for `file`, named with `option` ("--midi", "the plug-in path"), being of a kind the
// tool does not take: "<option> names <kind>, not <wanted>: <file>", or, where it could not be
// examined, "<option> names a path that cannot be examined (<reason>): <file>".
juce::String wrongKind (const juce::String& option, const juce::File& file, PathKind kind, const std::error_code& reason,
                        const juce::String& wanted);

// "the <noun> is larger than <maxBytes in MB> MB: <file>"
juce::String largerThan (const juce::File& file, const juce::String& noun, juce::int64 maxBytes);

// Reads the whole of `file`, named with `option` (a "noun" such as "preset file" in messages),
// into `bytes`. Only a regular file of at most `maxBytes` is read, checked before the read: a pipe
// could keep the read waiting for ever, a device or a huge file feed it without end. False with
// the message when the file is missing, is anything else, is or has grown too large, or cannot be
// read.
bool readInputFile (const juce::File& file, const juce::String& option, const juce::String& noun, juce::int64 maxBytes,
                    juce::MemoryBlock& bytes, juce::String& error);
