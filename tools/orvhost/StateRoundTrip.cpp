#include "StateRoundTrip.h"
#include "HostSession.h"
#include "OutputFile.h"
#include "PathKind.h"
#include "PluginStateBlock.h"
#include "WorkingFolder.h"

#include <cmath>
#include <iostream>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr float tolerance = 1.0e-4f;
// The largest state file --load reads. A state of the plug-in is about 15 KB; the largest program
// document the plug-in takes is 4 MB, and the VST3 host's wrapper holds it in base 64 (a third
// more), so no state of the plug-in comes near this.
constexpr juce::int64 maxStateBytes = 8 * 1024 * 1024;

// Spreads the values over the open range (0, 1), away from the ends, so that no two neighbours
// share a value and no value is a likely default.
float valueForIndex (int i)
{
    const double golden = 0.6180339887498949;
    return (float) (0.05 + 0.9 * std::fmod (0.137 + golden * (i + 1), 1.0));
}

// One silent block, so that a format that applies parameter changes with the audio (VST3) has
// applied them before the state is read.
void renderOneBlock (juce::AudioPluginInstance& instance)
{
    const int channels = juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (juce::jmax (1, channels), blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    instance.processBlock (buffer, midi);
}

// Parameters that the plug-in's host state leaves out on purpose, by name (the same in every
// format). The first six are never written: the preset steps and "midi clear" are one-shot
// actions, MIDI learn is never switched on by a restore, and the two locks guard what the
// instance already has. The holds and the wheels are written but a restore keeps the instance's
// own values: they are performance controls, not part of a sound. A restore must leave each of
// them as it was.
struct KeptOut
{
    const char* name;
    const char* reason;
};
constexpr KeptOut keptOutOfState[] = {
    { "next preset", "a one-shot preset step, not stored" },
    { "previous preset", "a one-shot preset step, not stored" },
    { "midi learn", "not stored: a restore never switches MIDI learn on" },
    { "midi clear", "a one-shot action, not stored" },
    { "midi lock", "a lock, not stored: it keeps the instance's own MIDI map" },
    { "FX Lock", "a lock, not stored: it keeps the instance's own effect settings" },
    { "Hold Upper", "a performance control: stored, but a restore keeps the instance's value" },
    { "Hold Lower", "a performance control: stored, but a restore keeps the instance's value" },
    { "Pitch Wheel", "a performance control: stored, but a restore keeps the instance's value" },
    { "Modulation Wheel", "a performance control: stored, but a restore keeps the instance's value" },
};

const char* keptOutReason (const juce::String& name)
{
    for (const auto& k : keptOutOfState)
        if (name == k.name)
            return k.reason;
    return nullptr;
}

// Reads the state file given with --load: a regular file of at most maxStateBytes.
bool readStateFile (const juce::File& file, juce::MemoryBlock& state, juce::String& error)
{
    if (! readInputFile (file, "--load", "state file", maxStateBytes, state, error))
        return false;
    if (state.isEmpty())
    {
        error = "cannot read a state from " + file.getFullPathName() + ": it is empty";
        return false;
    }
    return true;
}

juce::Array<float> valuesOf (const juce::Array<juce::AudioProcessorParameter*>& params)
{
    juce::Array<float> values;
    for (auto* p : params)
        values.add (p->getValue());
    return values;
}
} // namespace

int runStateRoundTrip (const juce::StringArray& args)
{
    juce::String path, savePath, loadPath;
    juce::StringArray untouched;
    for (int i = 0; i < args.size(); ++i)
    {
        const bool takesValue = args[i] == "--untouched" || args[i] == "--save" || args[i] == "--load";
        if (takesValue && i + 1 >= args.size())
        {
            std::cerr << "orvhost state-roundtrip: " << args[i] << " needs a value\n";
            return 2;
        }
        if (args[i] == "--untouched")
            untouched.add (args[++i]);
        else if (args[i] == "--save")
            savePath = args[++i];
        else if (args[i] == "--load")
            loadPath = args[++i];
        else if (path.isEmpty() && ! args[i].startsWith ("--"))
            path = args[i];
        else
        {
            std::cerr << "orvhost state-roundtrip: unexpected argument " << args[i] << "\n";
            return 2;
        }
    }
    if (path.isEmpty())
    {
        std::cerr << "usage:\n";
        printStateRoundTripUsage (std::cerr);
        return 2;
    }
    if (const auto refusal = WorkingFolder::relativePathRefusal (
            { { "the plug-in path", path }, { "--save", savePath }, { "--load", loadPath } });
        refusal.isNotEmpty())
    {
        std::cerr << "orvhost state-roundtrip: " << refusal << "\n";
        return 2;
    }

    // Checked before any work: the file to load must be one that can be read to its end, and the
    // file to save must be a regular file (or none yet) and none of the files the run reads.
    const auto saveFile = savePath.isNotEmpty() ? WorkingFolder::resolve (savePath) : juce::File();
    const auto loadFile = loadPath.isNotEmpty() ? WorkingFolder::resolve (loadPath) : juce::File();
    juce::String error;
    juce::MemoryBlock loaded;
    if (loadPath.isNotEmpty() && ! readStateFile (loadFile, loaded, error))
    {
        std::cerr << "orvhost state-roundtrip: " << error << "\n";
        return 2;
    }
    if (savePath.isNotEmpty())
        error = outputRefusal ("--save", savePath, saveFile,
                               { { "the plug-in", WorkingFolder::resolve (path) }, { "--load", loadFile } });
    if (error.isNotEmpty())
    {
        std::cerr << "orvhost state-roundtrip: " << error << "\n";
        return 2;
    }

    HostSession source, target;
    if (! source.load (path, sampleRate, blockSize, error) || ! target.load (path, sampleRate, blockSize, error))
    {
        std::cerr << "orvhost: " << error << "\n";
        return 2;
    }

    const auto sourceParams = source.ownParameters();
    const auto targetParams = target.ownParameters();
    if (sourceParams.size() != targetParams.size())
    {
        std::cerr << "orvhost: the two instances have different parameter counts\n";
        return 2;
    }

    // A name that is no parameter would leave nothing untouched without a word.
    juce::StringArray names;
    for (auto* p : sourceParams)
        names.add (p->getName (256));
    for (const auto& name : untouched)
    {
        if (! names.contains (name))
        {
            std::cerr << "orvhost state-roundtrip: --untouched \"" << name << "\" names no parameter of the plug-in\n";
            return 2;
        }
    }

    for (int i = 0; i < sourceParams.size(); ++i)
        if (! untouched.contains (names[i]))
            sourceParams[i]->setValueNotifyingHost (valueForIndex (i));
    renderOneBlock (*source.getInstance());

    juce::MemoryBlock state;
    source.getInstance()->getStateInformation (state);
    if (savePath.isNotEmpty() && ! writeOutputFile (saveFile, state.getData(), state.getSize(), error))
    {
        std::cerr << "orvhost state-roundtrip: " << error << "\n";
        return 2;
    }
    if (loadPath.isNotEmpty())
    {
        // A state saved elsewhere (another build, another platform) from the same parameter values.
        // Its host decodes and allocates by the lengths in it: one that does not fit the file
        // makes it no state of this plug-in, like one that restores nothing.
        state = std::move (loaded);
        if (! hostStateLengthsFit (*target.getInstance(), state.getData(), state.getSize(), error))
        {
            std::cerr << "orvhost state-roundtrip: " << loadFile.getFullPathName()
                      << " is not a state of this plug-in: " << error << "\n";
            return 3;
        }
    }

    const auto before = valuesOf (targetParams);
    target.getInstance()->setStateInformation (state.getData(), (int) state.getSize());
    renderOneBlock (*target.getInstance());

    const auto expected = valuesOf (sourceParams);
    const auto restored = valuesOf (targetParams);
    int changed = 0, cameBack = 0, wrong = 0, keptOut = 0, keptOutMoved = 0;
    std::cout << "format: " << source.getDescription().pluginFormatName << "\n"
              << "state bytes: " << state.getSize() << (loadPath.isNotEmpty() ? " (loaded)" : "") << "\n";
    for (int i = 0; i < sourceParams.size(); ++i)
    {
        const auto name = sourceParams[i]->getName (256);
        if (const auto* reason = keptOutReason (name))
        {
            ++keptOut;
            // Left out of the state: the restore must not move it.
            if (std::abs (restored[i] - before[i]) <= tolerance)
            {
                std::cout << "kept out: " << i << "\t" << name << "\t" << reason << "\n";
            }
            else
            {
                ++keptOutMoved;
                std::cout << "moved by the restore: " << i << "\t" << name << "\t" << before[i] << "\t"
                          << restored[i] << "\t(" << reason << ")\n";
            }
            continue;
        }
        const bool differedBefore = std::abs (expected[i] - before[i]) > tolerance;
        const bool matches = std::abs (expected[i] - restored[i]) <= tolerance;
        if (differedBefore)
        {
            ++changed;
            if (matches)
                ++cameBack;
        }
        if (! matches)
        {
            ++wrong;
            std::cout << "not restored: " << i << "\t" << name << "\t" << expected[i] << "\t" << restored[i] << "\n";
        }
    }
    std::cout << "parameters: " << sourceParams.size() << "\n"
              << "kept out of the state by design: " << keptOut << "\n"
              << "changed by the state: " << changed << "\n"
              << "restored: " << cameBack << "\n"
              << "not restored: " << wrong << "\n"
              << "moved by the restore though kept out: " << keptOutMoved << "\n";

    if (changed > 0 && cameBack == 0)
    {
        std::cerr << "orvhost state-roundtrip: the restore brought back none of the " << changed
                  << " parameters the state changed\n";
        return 3;
    }
    if (wrong > 0 || keptOutMoved > 0)
    {
        std::cerr << "orvhost state-roundtrip: " << wrong << " parameters did not come back, " << keptOutMoved
                  << " kept out of the state were moved by the restore (listed above)\n";
        return 1;
    }
    return 0;
}

void printStateRoundTripUsage (std::ostream& out)
{
    out << "       orvhost state-roundtrip <plugin> [--untouched NAME]... [--save FILE] [--load FILE]\n";
}
