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

// Whether `file`, named with `option` (a "noun" such as "preset file" in messages), is a regular
// file of at most `maxBytes`, checked before it is read: a pipe could keep the read waiting for
// ever, a device or a huge file feed it without end. False with the message otherwise.
bool isReadableInput (const juce::File& file, const juce::String& option, const juce::String& noun,
                      juce::int64 maxBytes, juce::String& error);

// "the <noun> is larger than <maxBytes in MB> MB: <file>"
juce::String largerThan (const juce::File& file, const juce::String& noun, juce::int64 maxBytes);

// Reads the whole of `file`, a regular file that isReadableInput() took, into `bytes`: at most
// maxBytes, so a file that grew since its size was checked is refused rather than read on.
// False with the message when it cannot be opened or read, or has grown past maxBytes.
bool readBoundedFile (const juce::File& file, const juce::String& noun, juce::int64 maxBytes,
                      juce::MemoryBlock& bytes, juce::String& error);
