#include "Render.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <chrono>
#include <cmath>
#include <iomanip>
#include <iostream>

#include "HostSession.h"
#include "MidiPhrase.h"
#include "PluginStateBlock.h"

namespace
{
struct RenderOptions
{
    juce::String pluginPath;
    juce::String midiPath;
    juce::String presetPath;
    double sampleRate = 48000.0;
    int blockSize = 256;
    double seconds = 0.0; // 0: the MIDI's length plus the tail
    juce::String outPath = "out.wav";
    int channels = 2;
};

// The whole text must be one finite number.
bool parseNumber (const juce::String& text, double& result)
{
    const auto utf8 = text.trim().toStdString();
    if (utf8.empty())
        return false;
    char* end = nullptr;
    const double value = std::strtod (utf8.c_str(), &end);
    if (end == nullptr || *end != '\0' || ! std::isfinite (value))
        return false;
    result = value;
    return true;
}

bool parseOptions (const juce::StringArray& args, RenderOptions& options, juce::String& error)
{
    if (args.isEmpty() || args[0].startsWith ("--"))
    {
        error = "render needs the plug-in path first";
        return false;
    }
    options.pluginPath = args[0];

    for (int i = 1; i < args.size(); i += 2)
    {
        const auto& name = args[i];
        if (i + 1 >= args.size())
        {
            error = name + " needs a value";
            return false;
        }
        const auto& value = args[i + 1];
        double number = 0.0;
        const bool isNumber = parseNumber (value, number);

        if (name == "--midi")
            options.midiPath = value;
        else if (name == "--preset")
            options.presetPath = value;
        else if (name == "--out")
            options.outPath = value;
        else if (name == "--rate")
        {
            if (! isNumber || number < 8000.0 || number > 768000.0)
            {
                error = "--rate must be a sample rate from 8000 to 768000 Hz";
                return false;
            }
            options.sampleRate = number;
        }
        else if (name == "--block")
        {
            if (! isNumber || number != std::floor (number) || number < 1.0 || number > 65536.0)
            {
                error = "--block must be a whole number of samples from 1 to 65536";
                return false;
            }
            options.blockSize = (int) number;
        }
        else if (name == "--seconds")
        {
            if (! isNumber || number <= 0.0 || number > 86400.0)
            {
                error = "--seconds must be above 0 and at most 86400";
                return false;
            }
            options.seconds = number;
        }
        else if (name == "--channels")
        {
            if (! isNumber || (number != 2.0 && number != 6.0))
            {
                error = "--channels must be 2 or 6";
                return false;
            }
            options.channels = (int) number;
        }
        else
        {
            error = "unknown option " + name;
            return false;
        }
    }
    if (options.outPath.isEmpty())
    {
        error = "--out needs a file name";
        return false;
    }
    return true;
}

// A host transport at 120 bpm in 4/4 that starts at sample 0.
class Transport : public juce::AudioPlayHead
{
public:
    explicit Transport (double rate) : sampleRate (rate) {}

    void moveTo (juce::int64 sample) { position = sample; }
    void setPlaying (bool shouldPlay) { playing = shouldPlay; }

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        const double seconds = (double) position / sampleRate;
        const double ppq = seconds * MidiPhrase::tempoBpm / 60.0;
        const double bars = std::floor (ppq / 4.0);
        info.setBpm (MidiPhrase::tempoBpm);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setIsPlaying (playing);
        info.setTimeInSamples (position);
        info.setTimeInSeconds (seconds);
        info.setPpqPosition (ppq);
        info.setPpqPositionOfLastBarStart (bars * 4.0);
        info.setBarCount ((juce::int64) bars);
        return info;
    }

private:
    double sampleRate;
    juce::int64 position = 0;
    bool playing = false;
};

struct SignalStats
{
    std::vector<float> channelPeaks;
    double sumOfSquares = 0.0;
    juce::int64 samples = 0;
    juce::int64 nonFinite = 0;

    explicit SignalStats (int channels) : channelPeaks ((size_t) channels, 0.0f) {}

    // Counts and silences non-finite samples so the file stays playable.
    void scan (juce::AudioBuffer<float>& buffer, int channels, int numSamples)
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            auto* data = buffer.getWritePointer (ch);
            float peak = channelPeaks[(size_t) ch];
            for (int i = 0; i < numSamples; ++i)
            {
                float x = data[i];
                if (! std::isfinite (x))
                {
                    ++nonFinite;
                    data[i] = x = 0.0f;
                }
                peak = std::max (peak, std::abs (x));
                sumOfSquares += (double) x * x;
            }
            channelPeaks[(size_t) ch] = peak;
            samples += numSamples;
        }
    }

    float peak() const { return *std::max_element (channelPeaks.begin(), channelPeaks.end()); }
    double rms() const { return samples > 0 ? std::sqrt (sumOfSquares / (double) samples) : 0.0; }
};

juce::String decibels (double gain)
{
    if (gain <= 0.0)
        return "-inf";
    return juce::String (20.0 * std::log10 (gain), 2);
}

bool loadMidi (const RenderOptions& options, juce::MidiMessageSequence& sequence, juce::String& error)
{
    if (options.midiPath.isEmpty())
    {
        sequence = MidiPhrase::builtIn();
        return true;
    }
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (options.midiPath);
    return MidiPhrase::readFile (file, sequence, error);
}

// A preset file is the plug-in's program XML; its state block is that XML in the framework's
// binary XML form.
bool loadPresetBlock (const juce::String& path, juce::MemoryBlock& block, juce::String& error)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    if (! file.existsAsFile())
    {
        error = "no such preset file: " + file.getFullPathName();
        return false;
    }
    const auto xml = juce::parseXML (file);
    if (xml == nullptr)
    {
        error = "the preset file is not an XML document: " + file.getFullPathName();
        return false;
    }
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return true;
}

// Enables as many output buses as the channel count needs and prepares the instance again.
bool setOutputChannels (juce::AudioPluginInstance& instance, const RenderOptions& options, juce::String& error)
{
    // A VST2 plug-in has fixed output pins (main pair, then the layer pairs) and no buses to switch:
    // the framework's VST2 host gives the pins beyond the buffer's channels scratch space.
    if (instance.getPluginDescription().pluginFormatName == "VST")
    {
        if (instance.getTotalNumOutputChannels() >= options.channels)
            return true;
        error = "the plug-in has " + juce::String (instance.getTotalNumOutputChannels())
                + " output pins, fewer than " + juce::String (options.channels);
        return false;
    }
    if (instance.getTotalNumOutputChannels() != options.channels)
    {
        instance.releaseResources();
        // Two channels: the main bus alone; six: every output bus with its default layout.
        auto layout = instance.getBusesLayout();
        for (int i = 1; i < layout.outputBuses.size(); ++i)
            layout.outputBuses.getReference (i) = options.channels == 2
                                                      ? juce::AudioChannelSet::disabled()
                                                      : instance.getBus (false, i)->getDefaultLayout();
        instance.setBusesLayout (layout);
        instance.prepareToPlay (options.sampleRate, options.blockSize);
    }
    if (instance.getTotalNumOutputChannels() != options.channels)
    {
        error = "the plug-in offers " + juce::String (instance.getTotalNumOutputChannels())
                + " output channels, not " + juce::String (options.channels);
        return false;
    }
    return true;
}

std::unique_ptr<juce::AudioFormatWriter> createWavWriter (const juce::File& file, const RenderOptions& options,
                                                           juce::String& error)
{
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
    {
        error = "cannot write " + file.getFullPathName();
        return {};
    }
    const auto layout = options.channels == 2 ? juce::AudioChannelSet::stereo()
                                              : juce::AudioChannelSet::discreteChannels (options.channels);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), options.sampleRate, layout, 24, {}, 0));
    if (writer == nullptr)
    {
        error = "cannot create a WAV writer";
        return {};
    }
    stream.release(); // the writer owns it now
    return writer;
}
} // namespace

void printRenderUsage (std::ostream& out)
{
    out << "       orvhost render <plugin> [--midi file.mid] [--preset file.pq7k] [--rate 48000]\n"
           "                      [--block 256] [--seconds N] [--out out.wav] [--channels 2|6]\n";
}

int runRender (const juce::StringArray& args)
{
    RenderOptions options;
    juce::String error;
    if (! parseOptions (args, options, error))
    {
        std::cerr << "orvhost render: " << error << "\n";
        printRenderUsage (std::cerr);
        return 2;
    }

    juce::MidiMessageSequence sequence;
    juce::MemoryBlock presetBlock;
    if (! loadMidi (options, sequence, error)
        || (options.presetPath.isNotEmpty() && ! loadPresetBlock (options.presetPath, presetBlock, error)))
    {
        std::cerr << "orvhost render: " << error << "\n";
        return 1;
    }

    HostSession session;
    if (! session.load (options.pluginPath, options.sampleRate, options.blockSize, error))
    {
        std::cerr << "orvhost render: " << error << "\n";
        return 1;
    }
    auto& instance = *session.getInstance();
    if (! setOutputChannels (instance, options, error)
        || (! presetBlock.isEmpty() && ! setPluginStateBlock (instance, presetBlock, error)))
    {
        std::cerr << "orvhost render: " << error << "\n";
        return 1;
    }

    const auto outFile = juce::File::getCurrentWorkingDirectory().getChildFile (options.outPath);
    // Written beside the target and moved over it only when complete.
    juce::TemporaryFile tempFile (outFile);
    auto writer = createWavWriter (tempFile.getFile(), options, error);
    if (writer == nullptr)
    {
        std::cerr << "orvhost render: " << error << "\n";
        return 1;
    }

    Transport transport (options.sampleRate);
    instance.setPlayHead (&transport);

    const double seconds = options.seconds > 0.0 ? options.seconds : MidiPhrase::defaultLengthSeconds (sequence);
    const auto totalSamples = (juce::int64) std::llround (seconds * options.sampleRate);
    const int bufferChannels = juce::jmax (instance.getTotalNumInputChannels(), options.channels);
    juce::AudioBuffer<float> buffer (bufferChannels, options.blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    SignalStats stats (options.channels);
    std::chrono::steady_clock::duration renderTime {};
    int nextEvent = 0;

    // One block without MIDI with the transport stopped, neither written nor timed, as a host runs
    // the plug-in before playback starts: what the preset's changes requested (voice releases
    // after a voice-count or assign-mode change, for one) then happens before the first notes.
    buffer.clear();
    instance.processBlock (buffer, midi);
    midi.clear();
    transport.setPlaying (true);

    for (juce::int64 start = 0; start < totalSamples; start += options.blockSize)
    {
        const int numSamples = (int) juce::jmin ((juce::int64) options.blockSize, totalSamples - start);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), bufferChannels, numSamples);
        block.clear();

        midi.clear();
        for (; nextEvent < sequence.getNumEvents(); ++nextEvent)
        {
            const auto& message = sequence.getEventPointer (nextEvent)->message;
            const auto samplePos = (juce::int64) std::llround (juce::jmax (0.0, message.getTimeStamp()) * options.sampleRate);
            if (samplePos >= start + numSamples)
                break;
            midi.addEvent (message, (int) juce::jmax ((juce::int64) 0, samplePos - start));
        }
        transport.moveTo (start);

        const auto before = std::chrono::steady_clock::now();
        instance.processBlock (block, midi);
        renderTime += std::chrono::steady_clock::now() - before;

        stats.scan (block, options.channels, numSamples);
        if (! writer->writeFromAudioSampleBuffer (block, 0, numSamples))
        {
            std::cerr << "orvhost render: writing " << outFile.getFullPathName() << " failed\n";
            instance.setPlayHead (nullptr);
            return 1;
        }
    }
    instance.setPlayHead (nullptr);

    writer.reset(); // completes the WAV header
    if (! tempFile.overwriteTargetFileWithTemporary())
    {
        std::cerr << "orvhost render: cannot move the output to " << outFile.getFullPathName() << "\n";
        return 1;
    }

    const double renderSeconds = std::chrono::duration<double> (renderTime).count();
    const double audioSeconds = (double) totalSamples / options.sampleRate;
    std::cout << "rendered: " << outFile.getFullPathName() << "\n"
              << "length: " << totalSamples << " samples (" << juce::String (audioSeconds, 3) << " s) at "
              << options.sampleRate << " Hz, " << options.channels << " channels, block " << options.blockSize << "\n"
              << "midi: " << (options.midiPath.isEmpty() ? juce::String ("built-in phrase") : options.midiPath) << ", "
              << sequence.getNumEvents() << " events\n"
              << "preset: " << (options.presetPath.isEmpty() ? juce::String ("none") : options.presetPath) << "\n"
              << "peak: " << decibels (stats.peak()) << " dBFS\n"
              << "rms: " << decibels (stats.rms()) << " dBFS\n";
    std::cout << "channel peaks (dBFS):";
    for (auto p : stats.channelPeaks)
        std::cout << " " << decibels (p);
    std::cout << "\n"
              << "non-finite samples: " << stats.nonFinite << "\n"
              << "real-time factor: "
              << (renderSeconds > 0.0 ? juce::String (audioSeconds / renderSeconds, 1) : juce::String ("inf")) << "\n";

    if (stats.nonFinite > 0)
    {
        std::cerr << "orvhost render: the plug-in produced " << stats.nonFinite
                  << " non-finite samples (written as 0)\n";
        return 3;
    }
    return 0;
}
