#pragma once

#include <juce_core/juce_core.h>

#include "processor/SafeFile.h"

// Stopping the tool from outside (Ctrl-C, kill, a closed terminal) while it writes an output file:
// the hidden temporary file it writes into is removed at once rather than left for the stale
// clean-up of a later write, the old file stays as it was, and the tool says so and exits with
// 128 + the signal's number, as a shell reports a process the signal ended (SIGINT 130, SIGTERM
// 143, SIGHUP 129). SIGKILL cannot be caught: its temporary file is left to that clean-up.
namespace Interruption
{
// Installs the handlers for SIGINT, SIGTERM and SIGHUP for the rest of the process, naming
// `command` ("orvhost render") in the message. A signal that the process was started ignoring
// (a background job of a script ignores SIGINT, nohup ignores SIGHUP) stays ignored. On Windows
// nothing is installed: a writer's open temporary file cannot be deleted there by another thread
// of the process, so an interrupted run leaves it for the stale clean-up.
void install (const juce::String& command);

// While it exists, an interruption removes the replacement's temporary file and names `target`
// (the file the user gave) as not written. Registered when made, when the replacement has a
// temporary file; at most a few at once (more are left to the stale clean-up). Declared after the
// replacement, so that it goes before it.
class ScopedTemporary
{
public:
    ScopedTemporary (const SafeFile::Replacement& replacement, const juce::File& target);
    ~ScopedTemporary();

private:
    int slot = -1;
    JUCE_DECLARE_NON_COPYABLE (ScopedTemporary)
};
} // namespace Interruption
