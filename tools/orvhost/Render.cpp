#include "Render.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <chrono>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <optional>

#include "HostSession.h"
#include "Interruption.h"
#include "MidiPhrase.h"
#include "NumberArgument.h"
#include "OutputFile.h"
#include "PathKind.h"
#include "PluginStateBlock.h"
#include "QuietStretch.h"
#include "WorkingFolder.h"
#include "params/ProgramXml.h"
#include "processor/PluginSettings.h"
#include "processor/PresetFiles.h"
#include "processor/SampleRates.h"
#include "processor/SafeFile.h"

namespace
{
struct RenderOptions
{
    juce::String pluginPath;
    juce::String midiPath;
    juce::String presetPath;
    double sampleRate = 48000.0;
    int blockSize = 256;
    double seconds = 0.0; // 0: until the output has died away after the MIDI's end
    juce::String outPath = "out.wav";
    bool outGiven = false; // --out named the output (else outPath is the default)
    int channels = 2;
    bool floatOutput = false; // 32-bit float samples instead of 24-bit integers
};

// Without --seconds the render goes on after the MIDI's end until the output has stayed within this
// level of a constant value for quietSeconds (QuietStretch), or until maxTailSeconds after the end.
constexpr double quietDecibels = -90.0;
constexpr double quietSeconds = 1.0;
constexpr double maxTailSeconds = 60.0;
// The longest render: --seconds and the MIDI's length are held to it.
constexpr double maxRenderSeconds = 86400.0;

bool parseOptions (const juce::StringArray& args, RenderOptions& options, juce::String& error)
{
    if (args.isEmpty() || args[0].startsWith ("--"))
    {
        error = "render needs the plug-in path first";
        return false;
    }
    options.pluginPath = args[0];

    const juce::StringArray optionsWithValues { "--midi",  "--preset",  "--out",     "--rate",
                                                "--block", "--seconds", "--channels" };
    for (int i = 1; i < args.size(); ++i)
    {
        const auto& name = args[i];
        if (name == "--float")
        {
            options.floatOutput = true;
            continue;
        }
        if (! optionsWithValues.contains (name))
        {
            error = "unknown option " + name;
            return false;
        }
        if (i + 1 >= args.size())
        {
            error = name + " needs a value";
            return false;
        }
        const auto& value = args[++i];
        double number = 0.0;
        const bool isNumber = parseNumber (value, number);

        if (name == "--midi")
            options.midiPath = value;
        else if (name == "--preset")
            options.presetPath = value;
        else if (name == "--out")
        {
            options.outPath = value;
            options.outGiven = true;
        }
        else if (name == "--rate")
        {
            // Whole rates only: a WAV header holds the rate as a whole number.
            if (! isNumber || number != std::floor (number) || number < 8000.0 || number > SampleRates::highest)
            {
                error = "--rate must be a whole number of Hz from 8000 to " + juce::String ((int) SampleRates::highest);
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
            if (! isNumber || number <= 0.0 || number > maxRenderSeconds)
            {
                error = "--seconds must be above 0 and at most " + juce::String (maxRenderSeconds, 0);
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
    juce::int64 aboveFullScale = 0;   // samples an integer file clips
    // The quiet stretch at the output's end; followed only where the render's end depends on it.
    std::optional<QuietStretch> quiet;

    explicit SignalStats (int channels) : channelPeaks ((size_t) channels, 0.0f) {}

    // Counts and silences non-finite samples so the file stays playable. startFrame is the
    // block's first frame in the render.
    void scan (juce::AudioBuffer<float>& buffer, int channels, int numSamples, juce::int64 startFrame)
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
                const float magnitude = std::abs (x);
                peak = std::max (peak, magnitude);
                if (magnitude > 1.0f)
                    ++aboveFullScale;
                if (quiet)
                    quiet->add (ch, startFrame + i, x);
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

// What a host sends when playback stops at the MIDI's end: a note-off for every note still held
// and the sustain pedal up, on every channel. No all-notes-off: the plug-in answers that by
// cutting its voices' filter and oscillator states, and the release tails are to be heard.
void releaseAtEnd (juce::MidiMessageSequence& sequence)
{
    const double end = juce::jmax (0.0, sequence.getEndTime());
    bool held[16][128] = {};
    for (const auto* holder : sequence)
    {
        const auto& m = holder->message;
        if (m.getChannel() < 1 || m.getChannel() > 16)
            continue;
        if (m.isNoteOn())
            held[m.getChannel() - 1][m.getNoteNumber()] = true;
        else if (m.isNoteOff())
            held[m.getChannel() - 1][m.getNoteNumber()] = false;
    }
    for (int channel = 1; channel <= 16; ++channel)
    {
        for (int note = 0; note < 128; ++note)
            if (held[channel - 1][note])
                sequence.addEvent (juce::MidiMessage::noteOff (channel, note, (juce::uint8) 64), end);
        sequence.addEvent (juce::MidiMessage::controllerEvent (channel, 64, 0), end);
    }
    sequence.sort();
}

bool loadMidi (const RenderOptions& options, juce::MidiMessageSequence& sequence, juce::String& error)
{
    if (options.midiPath.isEmpty())
    {
        sequence = MidiPhrase::builtIn();
        return true;
    }
    const auto file = WorkingFolder::resolve (options.midiPath);
    if (! MidiPhrase::readFile (file, sequence, error))
        return false;
    // A long gap between two events, a slow tempo at a coarse division: a file that would play for
    // days fills the disk rather than end, so it is refused, as --seconds past that limit is.
    if (const auto length = sequence.getEndTime(); length > maxRenderSeconds)
    {
        error = "the MIDI file lasts " + juce::String (length, 1) + " s, more than the "
                + juce::String (maxRenderSeconds, 0) + " s a render may have: " + file.getFullPathName();
        return false;
    }
    return true;
}

// A preset file is the plug-in's program XML; its state block is that XML in the framework's
// binary XML form. The plug-in ignores a state that is not such a program without telling its
// host, so the file is checked here with the plug-in's own reading rules: UTF-8 text of at most
// the largest document it takes, a plain well-formed XML document, whose root "orv" holds
// "programs" with a program in it. `option` names where the file came from, for the error.
bool readPresetFile (const juce::File& file, const juce::String& option, juce::MemoryBlock& block, juce::String& error)
{
    // Only a regular file of at most the largest document is read.
    juce::MemoryBlock bytes;
    if (! readInputFile (file, option, "preset file", ProgramXml::maxDocumentBytes, bytes, error))
        return false;
    const auto text = ProgramXml::textFromBytes (bytes.getData(), bytes.getSize());
    if (text.isEmpty())
    {
        error = "the preset file is empty, larger than " + juce::String (ProgramXml::maxDocumentBytes / (1024 * 1024))
                + " MB or not UTF-8 text: " + file.getFullPathName();
        return false;
    }
    const auto xml = ProgramXml::parse (text, error);
    if (xml == nullptr)
    {
        error = "the preset file " + error + ": " + file.getFullPathName();
        return false;
    }
    if (ProgramXml::programOf (xml.get()) == nullptr)
    {
        const auto found = xml->getTagName().equalsIgnoreCase ("orv")
                               ? juce::String ("its <orv> holds no <programs> with a program in it")
                               : "its root element is <" + xml->getTagName() + ">, not <orv>";
        error = "the preset file is not an ORV-Q-7 program (" + found + "): " + file.getFullPathName();
        return false;
    }
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return true;
}

bool loadPresetBlock (const juce::String& path, juce::MemoryBlock& block, juce::String& error)
{
    return readPresetFile (WorkingFolder::resolve (path), "--preset", block, error);
}

// The folder that holds the plug-in's library: a VST2 library's own folder, or the one inside a
// VST3 bundle that holds the library for this system. The plug-in looks for a preset folder there.
juce::File libraryFolderOf (const juce::File& plugin)
{
    if (! plugin.isDirectory())
        return plugin.getParentDirectory();
   #if JUCE_WINDOWS
    return plugin.getChildFile ("Contents").getChildFile ("x86_64-win");
   #else
    return plugin.getChildFile ("Contents").getChildFile ("x86_64-linux");
   #endif
}

// The plug-in starts with its "Default" preset, which its first run installs with the other factory
// presets, and its state then names that file. Where it starts without one its state names none;
// the plug-in tells its host nothing more, so the reason is found here, with the plug-in's own
// rules for its preset folder, its install lock and its preset files. Empty when the state names
// a preset.
juce::String whyStartedWithoutPreset (juce::AudioPluginInstance& instance, const juce::File& plugin)
{
    juce::MemoryBlock block;
    if (! getPluginStateBlock (instance, block))
        return {};
    const auto document = ProgramXml::fromStateBlock (block.getData(), (int) block.getSize());
    const auto* program = ProgramXml::programOf (document.get());
    if (program == nullptr || program->getStringAttribute ("path").isNotEmpty())
        return {};

    PluginSettings settings;
    const juce::File folder (settings.getPresetDirectory (libraryFolderOf (plugin)));
    if (! folder.exists())
    {
        if (settings.isInstallLockHeld())
            return "another process holds the lock for installing the factory presets, so this run did not"
                   " install them";
        if (const auto problem = PluginSettings::homeFolderProblem(); problem.isNotEmpty())
            return problem + ", so the factory presets were not installed";
        return "its factory presets could not be installed in " + folder.getFullPathName()
               + " (can it write to the home folder?)";
    }
    const auto file = PresetFiles::findDefaultPreset (folder);
    if (file == juce::File())
        return "its preset folder " + folder.getFullPathName() + " holds no Default.pq7k";
    juce::MemoryBlock unused;
    juce::String refusal;
    if (! readPresetFile (file, "the Default preset", unused, refusal))
        return "its Default preset was refused: " + refusal;
    return "its Default preset " + file.getFullPathName() + " was not loaded";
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

// A WAV writer onto the output's temporary file; failures name the target, the file the user gave.
std::unique_ptr<juce::AudioFormatWriter> createWavWriter (SafeFile::Replacement& output, const juce::File& target,
                                                           const RenderOptions& options, juce::String& error)
{
    if (output.getStatus().failed())
    {
        error = cannotWrite (target, output.getStatus());
        return {};
    }
    auto stream = output.createStream();
    const auto layout = options.channels == 2 ? juce::AudioChannelSet::stereo()
                                              : juce::AudioChannelSet::discreteChannels (options.channels);
    juce::WavAudioFormat wav;
    // 32 bits: IEEE float samples, which keep peaks above full scale.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), options.sampleRate, layout, options.floatOutput ? 32 : 24, {}, 0));
    if (writer == nullptr)
    {
        error = "cannot create a WAV writer";
        return {};
    }
    stream.release(); // the writer owns it now
    if (output.getStatus().failed()) // the header could not be written
    {
        error = cannotWrite (target, output.getStatus());
        return {};
    }
    return writer;
}
} // namespace

void printRenderUsage (std::ostream& out)
{
    out << "       orvhost render <plugin> [--midi file.mid] [--preset file.pq7k] [--rate 48000]\n"
           "                      [--block 256] [--seconds N] [--out out.wav] [--channels 2|6] [--float]\n";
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
    if (const auto refusal = WorkingFolder::relativePathRefusal ({
            { "the plug-in path", options.pluginPath },
            { "--midi", options.midiPath },
            { "--preset", options.presetPath },
            { options.outGiven ? "--out" : "the default output (no --out given)", options.outPath } });
        refusal.isNotEmpty())
    {
        std::cerr << "orvhost render: " << refusal << "\n";
        return 2;
    }

    // The finished file is renamed over the target: anything there but a regular file, and any
    // of the files the render reads, is refused before the render, not after it.
    const auto outFile = WorkingFolder::resolve (options.outPath);
    std::vector<RunInput> inputs { { "the plug-in", WorkingFolder::resolve (options.pluginPath) } };
    if (options.midiPath.isNotEmpty())
        inputs.push_back ({ "--midi", WorkingFolder::resolve (options.midiPath) });
    if (options.presetPath.isNotEmpty())
        inputs.push_back ({ "--preset", WorkingFolder::resolve (options.presetPath) });
    if (const auto refusal = outputRefusal ("--out", options.outPath, outFile, inputs); refusal.isNotEmpty())
    {
        std::cerr << "orvhost render: " << refusal << "\n";
        return 1;
    }

    juce::MidiMessageSequence sequence;
    if (! loadMidi (options, sequence, error))
    {
        std::cerr << "orvhost render: " << error << "\n";
        return 1;
    }
    const double midiEndSeconds = juce::jmax (0.0, sequence.getEndTime());
    releaseAtEnd (sequence);

    // The plug-in is loaded before the preset file is read: its first run in a fresh home installs
    // the preset folder, "Default.pq7k" included.
    HostSession session;
    if (! session.load (options.pluginPath, options.sampleRate, options.blockSize, error))
    {
        std::cerr << "orvhost render: " << error << "\n";
        return 1;
    }
    auto& instance = *session.getInstance();
    const auto withoutDefault = options.presetPath.isEmpty()
                                    ? whyStartedWithoutPreset (instance, WorkingFolder::resolve (options.pluginPath))
                                    : juce::String();
    juce::MemoryBlock presetBlock;
    if ((options.presetPath.isNotEmpty() && ! loadPresetBlock (options.presetPath, presetBlock, error))
        || ! setOutputChannels (instance, options, error)
        || (! presetBlock.isEmpty() && ! setPluginStateBlock (instance, presetBlock, error)))
    {
        std::cerr << "orvhost render: " << error << "\n";
        return 1;
    }

    // Written to a hidden temporary file beside the target and renamed over it only when complete;
    // declared before the writer, which writes the WAV header through it when it goes.
    SafeFile::Replacement output (outFile);
    const Interruption::ScopedTemporary removedWhenInterrupted (output, outFile);
    auto writer = createWavWriter (output, outFile, options, error);
    if (writer == nullptr)
    {
        std::cerr << "orvhost render: " << error << "\n";
        return 1;
    }

    Transport transport (options.sampleRate);
    instance.setPlayHead (&transport);

    // With --seconds the render has that length. Otherwise it runs past the MIDI's end until the
    // output has been quiet for quietSeconds (at the ends of whole --block blocks) with every event
    // played, at most maxTailSeconds past the end.
    const bool fixedLength = options.seconds > 0.0;
    const auto framesOf = [&options] (double s) { return (juce::int64) std::llround (s * options.sampleRate); };
    const auto fixedFrames = framesOf (options.seconds);
    const auto midiEndFrame = framesOf (midiEndSeconds);
    const auto maxFrames = framesOf (midiEndSeconds + maxTailSeconds);
    const auto quietFrames = framesOf (quietSeconds);
    const int bufferChannels = juce::jmax (instance.getTotalNumInputChannels(), options.channels);
    juce::AudioBuffer<float> buffer (bufferChannels, options.blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    SignalStats stats (options.channels);
    if (! fixedLength)
        stats.quiet.emplace (options.channels, (float) juce::Decibels::decibelsToGain (quietDecibels));
    int nextEvent = 0; // the first event not yet handed to the plug-in
    const auto renderedEnough = [&] (juce::int64 frames)
    {
        if (fixedLength)
            return frames >= fixedFrames;
        return frames % options.blockSize == 0
               && (frames >= maxFrames
                   || (frames >= midiEndFrame && nextEvent == sequence.getNumEvents()
                       && frames - stats.quiet->start() >= quietFrames));
    };
    std::chrono::steady_clock::duration renderTime {};

    // One block without MIDI with the transport stopped, neither written nor timed, as a host runs
    // the plug-in before playback starts: what the preset's changes requested (voice releases
    // after a voice-count or assign-mode change, for one) then happens before the first notes.
    buffer.clear();
    instance.processBlock (buffer, midi);
    midi.clear();
    transport.setPlaying (true);

    // A block that would hand the plug-in more than MidiPhrase::maxEventsPerBlock events ends early
    // (fillBlock) and the rest of it follows as blocks of their own, so that --block blocks keep
    // their places.
    juce::int64 totalSamples = 0, lateEvents = 0, mostLate = 0;
    for (juce::int64 start = 0; ! renderedEnough (start); start = totalSamples)
    {
        const auto wholeBlockEnd = (start / options.blockSize + 1) * options.blockSize;
        const auto blockEnd = fixedLength ? juce::jmin (wholeBlockEnd, fixedFrames) : wholeBlockEnd;
        const auto fill = MidiPhrase::fillBlock (sequence, nextEvent, start, (int) (blockEnd - start),
                                                 options.sampleRate, midi);
        nextEvent = fill.next;
        lateEvents += fill.lateEvents;
        mostLate = juce::jmax (mostLate, fill.mostLate);
        const int numSamples = fill.numSamples;
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), bufferChannels, numSamples);
        block.clear();
        transport.moveTo (start);

        const auto before = std::chrono::steady_clock::now();
        instance.processBlock (block, midi);
        renderTime += std::chrono::steady_clock::now() - before;

        stats.scan (block, options.channels, numSamples, start);
        if (! writer->writeFromAudioSampleBuffer (block, 0, numSamples))
        {
            std::cerr << "orvhost render: " << cannotWrite (outFile, output.getStatus()) << "\n";
            instance.setPlayHead (nullptr);
            return 1;
        }
        totalSamples = start + numSamples;
    }
    instance.setPlayHead (nullptr);

    writer.reset(); // completes the WAV header
    if (const auto written = output.commit(); written.failed())
    {
        std::cerr << "orvhost render: " << cannotWrite (outFile, written) << "\n";
        return 1;
    }

    const double renderSeconds = std::chrono::duration<double> (renderTime).count();
    const double audioSeconds = (double) totalSamples / options.sampleRate;
    const bool diedAway = ! fixedLength && totalSamples - stats.quiet->start() >= quietFrames;
    juce::String ending;
    if (fixedLength)
        ending = "--seconds";
    else if (diedAway)
        ending = "the output stayed within " + juce::String (quietDecibels, 0) + " dBFS of a constant for "
                 + juce::String (quietSeconds, 0) + " s after the MIDI's end at " + juce::String (midiEndSeconds, 3)
                 + " s";
    else
        ending = "cut " + juce::String (maxTailSeconds, 0) + " s after the MIDI's end, still varying by more than "
                 + juce::String (quietDecibels, 0) + " dBFS";
    std::cout << "rendered: " << outFile.getFullPathName() << "\n"
              << "length: " << totalSamples << " samples (" << juce::String (audioSeconds, 3) << " s) at "
              << options.sampleRate << " Hz, " << options.channels << " channels, block " << options.blockSize << "\n"
              << "end: " << ending << "\n"
              << "format: " << (options.floatOutput ? "32-bit float" : "24-bit integer") << " WAV\n"
              << "midi: " << (options.midiPath.isEmpty() ? juce::String ("built-in phrase") : options.midiPath) << ", "
              << sequence.getNumEvents() << " events (with the note-offs and pedal-up sent at its end)\n"
              << "preset: " << (options.presetPath.isEmpty() ? juce::String ("none") : options.presetPath) << "\n"
              << "peak: " << decibels (stats.peak()) << " dBFS\n"
              << "rms: " << decibels (stats.rms()) << " dBFS\n";
    std::cout << "channel peaks (dBFS):";
    for (auto p : stats.channelPeaks)
        std::cout << " " << decibels (p);
    std::cout << "\n"
              << "samples above full scale: " << stats.aboveFullScale << "\n"
              << "non-finite samples: " << stats.nonFinite << "\n"
              << "real-time factor: "
              << (renderSeconds > 0.0 ? juce::String (audioSeconds / renderSeconds, 1) : juce::String ("inf")) << "\n";

    if (withoutDefault.isNotEmpty())
        std::cerr << "orvhost render: warning: the plug-in started without its \"Default\" preset, so this is"
                     " its built-in initial sound: "
                  << withoutDefault << "\n";
    if (! fixedLength && ! diedAway)
        std::cerr << "orvhost render: warning: the output had not died away " << maxTailSeconds
                  << " s after the MIDI's end; the render stops there\n";
    if (stats.aboveFullScale > 0 && ! options.floatOutput)
        std::cerr << "orvhost render: warning: " << stats.aboveFullScale
                  << " samples above full scale were clipped in the 24-bit file (peak " << decibels (stats.peak())
                  << " dBFS); --float writes them unclipped\n";
    if (lateEvents > 0)
        std::cerr << "orvhost render: warning: " << lateEvents << (lateEvents == 1 ? " event came" : " events came")
                  << " up to " << mostLate << (mostLate == 1 ? " sample" : " samples") << " late: more than "
                  << MidiPhrase::maxEventsPerBlock << " fell on one sample, and a block hands the plug-in at most"
                  << " that many\n";
    if (stats.nonFinite > 0)
    {
        std::cerr << "orvhost render: the plug-in produced " << stats.nonFinite
                  << " non-finite samples (written as 0)\n";
        return 3;
    }
    return 0;
}
