#pragma once

#include <juce_core/juce_core.h>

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

PathKind kindOf (const juce::File& file);

// The kind as a noun for messages: "a folder", "a pipe", ...
juce::String describeKind (PathKind kind);

// "the <noun> is larger than <maxBytes in MB> MB: <file>"
juce::String largerThan (const juce::File& file, const juce::String& noun, juce::int64 maxBytes);

// Reads the whole of `file`, named with `option` (a "noun" such as "preset file" in messages),
// into `bytes`. Only a regular file of at most `maxBytes` is read, checked before the read: a pipe
// could keep the read waiting for ever, a device or a huge file feed it without end. False with
// the message when the file is missing, is anything else, is or has grown too large, or cannot be
// read.
bool readInputFile (const juce::File& file, const juce::String& option, const juce::String& noun, juce::int64 maxBytes,
                    juce::MemoryBlock& bytes, juce::String& error);
