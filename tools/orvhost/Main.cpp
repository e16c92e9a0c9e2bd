// orvhost: loads a built plug-in headless and prints what a host sees.
//
//   orvhost info <plugin>             identity, buses and the plug-in's own parameters
//   orvhost render <plugin> ...       plays MIDI into the plug-in and writes a WAV file (Render.h)
//   orvhost state-roundtrip <plugin>  host state saved from one instance, restored into another
//                                     (or saved to and restored from a file, StateRoundTrip.h)
//   orvhost editor <plugin> ...       the editor in a window on the X display (EditorCommand.h)
//
// <plugin> is a .vst3 bundle or a VST2 library (.so on Linux, .dll on Windows); anything but a
// folder or a regular file is refused unread. Output files (the WAV file, a saved state, the
// screenshots) are written whole or not at all, and outputs that would replace a pipe, a device,
// a folder or one of the run's inputs are refused before any work (OutputFile.h). Stopped by
// SIGINT, SIGTERM or SIGHUP, the tool removes the temporary file of an output it was writing,
// says so and exits with 128 + the signal's number (Interruption.h).
//
// An argument that is not text (on Linux, bytes that are not UTF-8) is refused with status 2
// before any work (CommandLine.h). Where the working folder's name is not UTF-8 text, absolute
// paths work and relative ones are refused with status 2 (WorkingFolder.h).
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <iostream>

#include "CommandLine.h"
#include "EditorCommand.h"
#include "HostSession.h"
#include "Interruption.h"
#include "Render.h"
#include "StateRoundTrip.h"
#include "WorkingFolder.h"

namespace
{
void printUsage()
{
    std::cerr << "usage: orvhost info <plugin>\n";
    printStateRoundTripUsage (std::cerr);
    printRenderUsage (std::cerr);
    printEditorUsage (std::cerr);
    std::cerr << "  <plugin>: a .vst3 bundle or a VST2 library (.so, .dll)\n";
}

int runInfo (const juce::StringArray& args)
{
    if (args.size() < 1)
    {
        printUsage();
        return 2;
    }
    if (const auto refusal = WorkingFolder::relativePathRefusal ({ { "the plug-in path", args[0] } });
        refusal.isNotEmpty())
    {
        std::cerr << "orvhost info: " << refusal << "\n";
        return 2;
    }
    HostSession session;
    juce::String error;
    if (! session.load (args[0], 44100.0, 512, error))
    {
        std::cerr << "orvhost: " << error << "\n";
        return 1;
    }
    session.printInfo (std::cout);
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    // Both before the framework is asked anything: it makes strings of the tool's own path and of
    // the working folder without checking them.
    auto arguments = CommandLine::read (argc, argv, std::cerr);
    if (! arguments.has_value())
        return 2;
    if (! WorkingFolder::settle (std::cerr))
        return 1;

    juce::ScopedJuceInitialiser_GUI juceInit;
    auto& args = *arguments;
    if (args.isEmpty())
    {
        printUsage();
        return 2;
    }
    const auto command = args[0];
    args.remove (0);
    Interruption::install ("orvhost " + command);
    if (command == "info")
        return runInfo (args);
    if (command == "render")
        return runRender (args);
    if (command == "state-roundtrip")
        return runStateRoundTrip (args);
    if (command == "editor")
        return runEditor (args);
    printUsage();
    return 2;
}
