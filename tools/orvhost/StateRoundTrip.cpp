#include "StateRoundTrip.h"
#include "HostSession.h"

#include <cmath>
#include <iostream>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr float tolerance = 1.0e-4f;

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
        if (args[i] == "--untouched" && i + 1 < args.size())
            untouched.add (args[++i]);
        else if (args[i] == "--save" && i + 1 < args.size())
            savePath = args[++i];
        else if (args[i] == "--load" && i + 1 < args.size())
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

    HostSession source, target;
    juce::String error;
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

    for (int i = 0; i < sourceParams.size(); ++i)
        if (! untouched.contains (sourceParams[i]->getName (256)))
            sourceParams[i]->setValueNotifyingHost (valueForIndex (i));
    renderOneBlock (*source.getInstance());

    juce::MemoryBlock state;
    source.getInstance()->getStateInformation (state);
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    if (savePath.isNotEmpty() && ! cwd.getChildFile (savePath).replaceWithData (state.getData(), state.getSize()))
    {
        std::cerr << "orvhost: cannot write " << cwd.getChildFile (savePath).getFullPathName() << "\n";
        return 2;
    }
    if (loadPath.isNotEmpty())
    {
        // A state saved elsewhere (another build, another platform) from the same parameter values.
        state.reset();
        if (! cwd.getChildFile (loadPath).loadFileAsData (state) || state.isEmpty())
        {
            std::cerr << "orvhost: cannot read a state from " << cwd.getChildFile (loadPath).getFullPathName() << "\n";
            return 2;
        }
    }

    const auto before = valuesOf (targetParams);
    target.getInstance()->setStateInformation (state.getData(), (int) state.getSize());
    renderOneBlock (*target.getInstance());

    const auto expected = valuesOf (sourceParams);
    const auto restored = valuesOf (targetParams);
    int changed = 0, cameBack = 0, wrong = 0;
    std::cout << "format: " << source.getDescription().pluginFormatName << "\n"
              << "state bytes: " << state.getSize() << (loadPath.isNotEmpty() ? " (loaded)" : "") << "\n";
    for (int i = 0; i < sourceParams.size(); ++i)
    {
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
            std::cout << "not restored: " << i << "\t" << sourceParams[i]->getName (256) << "\t" << expected[i]
                      << "\t" << restored[i] << "\n";
        }
    }
    std::cout << "parameters: " << sourceParams.size() << "\n"
              << "changed by the state: " << changed << "\n"
              << "restored: " << cameBack << "\n"
              << "not restored: " << wrong << "\n";

    if (changed > 0 && cameBack == 0)
        return 3;
    return wrong == 0 ? 0 : 1;
}

void printStateRoundTripUsage (std::ostream& out)
{
    out << "       orvhost state-roundtrip <plugin> [--untouched NAME]... [--save FILE] [--load FILE]\n";
}
