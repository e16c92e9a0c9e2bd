#pragma once

#include <juce_core/juce_core.h>
#include <vector>

// The tool's output files (the rendered WAV file, the saved state, the editor's screenshots) are
// written through SafeFile, as the plug-in writes its presets: into a hidden temporary file beside
// the target that is renamed over it only when complete, so that a failure leaves the old file as
// it was. A target that is a link stays one (the file it leads to is replaced), and a replaced
// file keeps its owner (where the tool may set it), group and permission bits.

// A file the run reads, with the option that named it ("--midi", or "the plug-in" for its path).
struct RunInput
{
    juce::String option;
    juce::File file;
};

// Why the output `file`, named with `option` as `given` (the argument's text), must not be
// written, or an empty string when it may. Refused before any work: a name that ends in a
// separator (or in "." or "..") names a folder, whatever is there; a name that is, or leads
// through links to, an open file descriptor (/dev/stdout, /dev/fd/<n>: the new file would replace
// whatever file it has open, a shell's redirection for one); anything there but a regular file (the
// finished file is renamed over it: a folder cannot be replaced, and a pipe or a device would become
// a regular file), with the system's reason where the path cannot be examined; one of the run's
// inputs or a file inside one (the plug-in's bundle), links followed: the run would destroy what it
// reads; and a file the tool may not write to (write-protected), with the system's reason, as the
// shell's ">" refuses it.
juce::String outputRefusal (const juce::String& option, const juce::String& given, const juce::File& file,
                            const std::vector<RunInput>& inputs);

// "cannot write <file>: <the reason>"
juce::String cannotWrite (const juce::File& file, const juce::Result& failure);

// Replaces `file` with the bytes; on failure, the error text is cannotWrite()'s. Stopped by a
// signal meanwhile, the tool removes the temporary file (Interruption.h).
bool writeOutputFile (const juce::File& file, const void* data, size_t numBytes, juce::String& error);
