// orv_bank_level: integrated loudness (ITU-R BS.1770) and true peak of every factory program.
//
// The bank is installed as a first start installs it (into a temporary home), and every preset
// file is loaded into a new processor, as the host tool's render loads it, and played with the
// host tool's built-in phrase, all four bars of it, as a user's first render plays it. Programs
// whose arpeggiator is on are played a held chord as well (the phrase's notes keep restarting the
// pattern), and the louder of the two counts, with the higher true peak of both. The main output
// pair is measured with libebur128.
//
// Start phases, noise and the like come from the processor's random source, and some programs'
// levels depend on them, so every program is measured over one or more draws of it. The first draw
// is the host tool's render exactly: the random source as a new host-tool process has it when it
// loads the plug-in, and the phrase's controllers delivered as its VST3 host delivers them. The
// other draws seed the random source with other values and deliver MIDI at its exact sample
// positions, as a sequencer track does.
//
//   orv_bank_level [--jobs N] [--draws N] [--check] [--table FILE [--update]]
//     prints every program's figures (the median loudness of its draws, their range and the
//     highest true peak of any draw) and the bank's spread;
//     --draws    how many draws every program is measured over (1 to 64; default 1, and 8 with
//                --update);
//     --check    exits 1 when a program's median draw lies more than 3 LU from the bank's median
//                or a draw's true peak is above -1 dBTP, listing those programs (programs that the
//                level table lists as exceptions are held to their own figure instead);
//     --table    the level table that tools/make_factory_bank.py reads;
//     --update   adds to it the corrections that bring every program's median draw to the target
//                loudness, as far as the highest peak of its draws allows; regenerate the bank,
//                rebuild and measure again until the targets hold.
//   orv_bank_level --wheels [--jobs N]
//     holds C4 on every program with the wheels at rest, full pitch bend and full modulation
//     wheel, and lists how much each wheel changes the sound (exits 1 when one does not).
//   Programs are shared out over N processes (default 2) of this tool.

#include <ebur128.h>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include "engine/OrvRandom.h"
#include "params/Params.h"
#include "params/Utf8Text.h"
#include "processor/OrvCore.h"
#include "processor/SystemFolders.h"
#include "tests/TestHome.h"
#include "tools/orvhost/MidiPhrase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
// How long the arpeggiated programs' chord is held, and the tail after the last event of what is
// played (releases and echoes).
constexpr double chordSeconds = 4.0;
constexpr double tailSeconds = 1.0;
constexpr double targetLufs = -20.0;       // where the level table puts every program
constexpr double maxTruePeakDb = -1.0;     // no program above this at its phrase
// What the table keeps below that, under the highest peak of the draws measured, for the draws not
// measured: on this bank a ninth draw peaks above the highest of eight for about one program in
// nine, and by less than 1.5 dB in 98 % of those.
constexpr double peakHeadroomDb = 1.5;
constexpr int updateDraws = 8;             // draws per program when the table is updated
constexpr int maxDraws = 64;
constexpr double allowedSpreadLu = 3.0;
constexpr double minWheelChangeDb = -30.0; // a wheel at full changes the held note at least this much

struct Measurement
{
    int index = 0;
    int draw = 0; // counted from 0, the host tool's draw
    double lufs = -HUGE_VAL;
    double truePeakDb = -HUGE_VAL;
    juce::String program; // path below the preset folder, without extension
    juce::String phrase;
};

juce::File presetFolder()
{
    // the meter's own home (useEmptyHome), read as the plug-in reads it
    return SystemFolders::home().value_or (juce::File()).getChildFile (".config/Brenwick/ORV-Q-7/presets");
}

juce::Array<juce::File> installedPrograms()
{
    auto files = presetFolder().findChildFiles (juce::File::findFiles, true, "*.pq7k");
    files.sort();
    return files;
}

juce::String programKey (const juce::File& file)
{
    return file.withFileExtension ("").getRelativePathFrom (presetFolder()).replaceCharacter ('\\', '/');
}

bool arpeggiatorOn (OrvCore& core)
{
    for (const char* id : { "arpmode1", "arpmode2" })
        if (auto* param = core.params->getParameter (id))
            if (param->getValue() > 0.0f)
                return true;
    return false;
}

juce::MidiMessageSequence heldChord()
{
    juce::MidiMessageSequence seq;
    for (int note : { 57, 60, 64 })
    {
        seq.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0.0);
        seq.addEvent (juce::MidiMessage::noteOff (1, note, (juce::uint8) 64), chordSeconds - 0.02);
    }
    seq.sort();
    return seq;
}

// The random source's state when the host tool makes the processor it renders with: a new process
// starts the source at 1, and the plug-in scan before the load makes (and drops) one processor.
uint32_t hostToolSeed()
{
    static const uint32_t seed = []
    {
        OrvRandom::setSeed (1u);
        {
            OrvCore scanned;
        }
        return OrvRandom::state().load();
    }();
    return seed;
}

// Where the random source starts for a draw (counted from 0): the host tool's state for draw 0,
// the seed the meter used before it measured several draws for draw 1, and seeds far apart from
// that for the others (nearby seeds give nearly the same first values).
uint32_t seedOf (int draw)
{
    return draw == 0 ? hostToolSeed() : 12345u + (uint32_t) (draw - 1) * 0x9E3779B9u;
}

// A new processor, from the draw's random state, with the program loaded as the host tool loads a
// preset (prepared first, then its state set), ready to play.
std::unique_ptr<OrvCore> processorWith (const juce::File& file, int draw)
{
    OrvRandom::setSeed (seedOf (draw));
    auto core = std::make_unique<OrvCore>();
    core->setRateAndBufferSizeDetails (sampleRate, blockSize);
    core->prepareToPlay (sampleRate, blockSize);
    if (auto xml = juce::parseXML (file))
    {
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (*xml, state);
        core->setStateInformation (state.getData(), (int) state.getSize());
    }
    return core;
}

// The host tool hands the plug-in controllers (pedal, pitch wheel) through the framework's VST3
// host, which turns them into parameter changes: each arrives at the start of its block, only the
// last of a block counts, and the value goes through a float on the way. Returns false for other
// messages, which keep their position. `controllers` holds the block's, by channel and number.
bool addAsHostToolDelivers (const juce::MidiMessage& message, std::map<int, juce::MidiMessage>& controllers)
{
    const int channel = message.getChannel();
    if (message.isController())
    {
        const double value = (float) (message.getControllerValue() / 127.0);
        controllers[channel * 256 + message.getControllerNumber()] =
            juce::MidiMessage::controllerEvent (channel, message.getControllerNumber(), juce::jlimit (0, 127, (int) (value * 128.0)));
        return true;
    }
    if (message.isPitchWheel())
    {
        const double value = (float) (message.getPitchWheelValue() / 16383.0);
        controllers[channel * 256 + 128] = juce::MidiMessage::pitchWheel (channel, juce::jlimit (0, 0x3fff, (int) (value * 0x4000)));
        return true;
    }
    return false;
}

struct Level
{
    double lufs = -HUGE_VAL;
    double truePeakDb = -HUGE_VAL;
};

// Plays the sequence's first `seconds` and a tail after them on the processor, and measures the
// main output pair. With `asHostTool` the controllers arrive as the host tool delivers them.
Level play (OrvCore& core, const juce::MidiMessageSequence& sequence, double seconds, bool asHostTool)
{
    Level level;
    const int channels = std::max (2, core.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, blockSize);
    std::vector<float> interleaved ((size_t) blockSize * 2);
    auto* state = ebur128_init (2, (unsigned long) sampleRate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    if (state == nullptr)
        return level;

    // One silent block first, so that requests made while loading are applied before the phrase.
    {
        juce::MidiBuffer none;
        buffer.clear();
        core.processBlock (buffer, none);
    }
    const auto total = (int64_t) ((seconds + tailSeconds) * sampleRate);
    int next = 0;
    for (int64_t position = 0; position < total; position += blockSize)
    {
        juce::MidiBuffer midi, others;
        std::map<int, juce::MidiMessage> controllers;
        for (; next < sequence.getNumEvents(); ++next)
        {
            const auto& message = sequence.getEventPointer (next)->message;
            if (message.getTimeStamp() > seconds)
            {
                next = sequence.getNumEvents();
                break;
            }
            const auto at = (int64_t) std::llround (message.getTimeStamp() * sampleRate);
            if (at >= position + blockSize)
                break;
            if (! asHostTool || ! addAsHostToolDelivers (message, controllers))
                others.addEvent (message, (int) std::max<int64_t> (0, at - position));
        }
        // The controllers at the block's start come before the notes there, as the VST3 adapter
        // adds them.
        for (const auto& [key, message] : controllers)
            midi.addEvent (message, 0);
        midi.addEvents (others, 0, -1, 0);
        buffer.clear();
        core.processBlock (buffer, midi);
        for (int i = 0; i < blockSize; ++i)
        {
            interleaved[(size_t) i * 2] = buffer.getSample (0, i);
            interleaved[(size_t) i * 2 + 1] = buffer.getSample (1, i);
        }
        ebur128_add_frames_float (state, interleaved.data(), (size_t) blockSize);
    }
    core.releaseResources();

    double lufs = -HUGE_VAL;
    if (ebur128_loudness_global (state, &lufs) == EBUR128_SUCCESS)
        level.lufs = lufs;
    double peak = 0.0;
    for (unsigned ch = 0; ch < 2; ++ch)
    {
        double p = 0.0;
        if (ebur128_true_peak (state, ch, &p) == EBUR128_SUCCESS)
            peak = std::max (peak, p);
    }
    level.truePeakDb = peak > 0.0 ? 20.0 * std::log10 (peak) : -HUGE_VAL;
    ebur128_destroy (&state);
    return level;
}

Measurement measure (const juce::File& file, int index, int draw)
{
    Measurement m;
    m.index = index;
    m.draw = draw;
    m.program = programKey (file);

    auto core = processorWith (file, draw);
    const bool arp = arpeggiatorOn (*core);
    // The whole phrase: its last events (pedal up, wheel centred) end its fourth bar.
    const auto builtIn = MidiPhrase::builtIn();
    const auto phrase = play (*core, builtIn, builtIn.getEndTime(), draw == 0);
    m.phrase = "phrase";
    m.lufs = phrase.lufs;
    m.truePeakDb = phrase.truePeakDb;
    if (arp)
    {
        const auto chord = play (*processorWith (file, draw), heldChord(), chordSeconds, draw == 0);
        if (chord.lufs > phrase.lufs)
        {
            m.phrase = "chord";
            m.lufs = chord.lufs;
        }
        m.truePeakDb = std::max (phrase.truePeakDb, chord.truePeakDb);
    }
    return m;
}

// C4 held for a second and a half on a new processor with the wheels where given (normalised).
std::vector<float> heldNote (const juce::File& file, float pitchWheel, float modWheel)
{
    auto core = processorWith (file, 1); // any draw does: the renders are compared with each other
    core->params->getParameter ("pitchwheel")->setValueNotifyingHost (pitchWheel);
    core->params->getParameter ("modulationwheel")->setValueNotifyingHost (modWheel);

    const int channels = std::max (2, core->getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, blockSize);
    std::vector<float> out;
    for (int position = 0; position < (int) (1.5 * sampleRate); position += blockSize)
    {
        juce::MidiBuffer midi;
        if (position == blockSize) // one block after loading, as above
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        buffer.clear();
        core->processBlock (buffer, midi);
        for (int i = 0; i < blockSize; ++i)
            out.push_back (buffer.getSample (0, i) + buffer.getSample (1, i));
    }
    core->releaseResources();
    return out;
}

// How much a wheel changes the held note: the level of the difference from the note with the
// wheels at rest, in dB relative to that note, over its last second.
double changeDb (const std::vector<float>& rest, const std::vector<float>& moved)
{
    double difference = 0.0, reference = 0.0;
    for (size_t i = rest.size() - (size_t) sampleRate; i < rest.size(); ++i)
    {
        difference += (double) (moved[i] - rest[i]) * (moved[i] - rest[i]);
        reference += (double) rest[i] * rest[i];
    }
    return 10.0 * std::log10 (std::max (difference, 1.0e-30) / std::max (reference, 1.0e-30));
}

// Child mode: the wheels' changes of every step-th installed program from first on.
int wheelsShard (int first, int step)
{
    const auto files = installedPrograms();
    for (int i = first; i < files.size(); i += step)
    {
        const auto& file = files.getReference (i);
        const auto rest = heldNote (file, 0.5f, 0.0f);
        const double again = changeDb (rest, heldNote (file, 0.5f, 0.0f));
        const double bend = changeDb (rest, heldNote (file, 1.0f, 0.0f));
        const double mod = changeDb (rest, heldNote (file, 0.5f, 1.0f));
        std::printf ("W\t%d\t%.2f\t%.2f\t%.2f\t%s\n", i, again, bend, mod, programKey (file).toRawUTF8());
        std::fflush (stdout);
    }
    return 0;
}

// Child mode: measures every step-th installed program from first on over the first `draws`
// draws, one line each.
int measureShard (int first, int step, int draws)
{
    const auto files = installedPrograms();
    for (int i = first; i < files.size(); i += step)
        for (int draw = 0; draw < draws; ++draw)
        {
            const auto m = measure (files.getReference (i), i, draw);
            std::printf ("M\t%d\t%d\t%.3f\t%.3f\t%s\t%s\n", m.index, m.draw, m.lufs, m.truePeakDb, m.phrase.toRawUTF8(),
                         m.program.toRawUTF8());
            std::fflush (stdout);
        }
    return 0;
}

bool parseLine (const juce::String& line, Measurement& m)
{
    auto fields = juce::StringArray::fromTokens (line, "\t", "");
    if (fields.size() != 7 || fields[0] != "M")
        return false;
    m.index = fields[1].getIntValue();
    m.draw = fields[2].getIntValue();
    m.lufs = fields[3].getDoubleValue();
    m.truePeakDb = fields[4].getDoubleValue();
    m.phrase = fields[5];
    m.program = fields[6];
    return std::isfinite (m.lufs);
}

// A program's figures over its draws: the median loudness, the range, the highest true peak.
struct Program
{
    int index = 0;
    juce::String key;
    juce::String phrase; // of the host tool's draw
    std::vector<double> loudness;
    double medianLufs = 0.0, lowestLufs = HUGE_VAL, highestLufs = -HUGE_VAL;
    double truePeakDb = -HUGE_VAL;
};

// The level table: one line per program, "<correction in dB>\t<program>"; a line
// "exception\t<LUFS>\t<program>" holds a program to its own loudness instead of the bank's.
struct LevelTable
{
    std::map<juce::String, double> corrections;
    std::map<juce::String, double> exceptions;
    juce::StringArray header;

    void read (const juce::File& file)
    {
        juce::StringArray lines;
        file.readLines (lines);
        for (const auto& line : lines)
        {
            if (line.startsWith ("#"))
            {
                header.add (line);
                continue;
            }
            auto fields = juce::StringArray::fromTokens (line, "\t", "");
            if (fields.size() == 2)
                corrections[fields[1]] = fields[0].getDoubleValue();
            else if (fields.size() == 3 && fields[0] == "exception")
                exceptions[fields[2]] = fields[1].getDoubleValue();
        }
    }

    bool write (const juce::File& file) const
    {
        juce::String text;
        for (const auto& line : header)
            text << line << "\n";
        for (const auto& [program, lufs] : exceptions)
            text << "exception\t" << juce::String (lufs, 1) << "\t" << program << "\n";
        for (const auto& [program, db] : corrections)
            text << juce::String (db, 2) << "\t" << program << "\n";
        return file.replaceWithText (text, false, false, "\n");
    }
};

double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Gathers the draws' lines by program; empty unless every program has all its draws.
std::vector<Program> byProgram (const std::vector<Measurement>& results, int count, int draws)
{
    std::vector<Program> programs ((size_t) count);
    std::vector<int> seen ((size_t) count, 0);
    for (const auto& m : results)
    {
        if (m.index < 0 || m.index >= count || m.draw < 0 || m.draw >= draws)
            return {};
        auto& p = programs[(size_t) m.index];
        ++seen[(size_t) m.index];
        p.index = m.index;
        p.key = m.program;
        if (m.draw == 0)
            p.phrase = m.phrase;
        p.loudness.push_back (m.lufs);
        p.lowestLufs = std::min (p.lowestLufs, m.lufs);
        p.highestLufs = std::max (p.highestLufs, m.lufs);
        p.truePeakDb = std::max (p.truePeakDb, m.truePeakDb);
    }
    for (auto& p : programs)
        p.medianLufs = median (p.loudness);
    if (std::any_of (seen.begin(), seen.end(), [draws] (int n) { return n != draws; }))
        return {};
    return programs;
}

int run (const juce::StringArray& args)
{
    int jobs = 2, draws = 0;
    bool check = false, update = false, wheels = false;
    juce::File table;
    for (int i = 0; i < args.size(); ++i)
    {
        if (args[i] == "--check")
            check = true;
        else if (args[i] == "--wheels")
            wheels = true;
        else if (args[i] == "--update")
            update = true;
        else if (args[i] == "--jobs" && i + 1 < args.size())
            jobs = juce::jlimit (1, 16, args[++i].getIntValue());
        else if (args[i] == "--draws" && i + 1 < args.size() && args[i + 1].containsOnly ("0123456789")
                 && args[i + 1].getIntValue() >= 1 && args[i + 1].getIntValue() <= maxDraws)
            draws = args[++i].getIntValue();
        else if (args[i] == "--table" && i + 1 < args.size())
        {
            // a relative path from the working folder, read checked: the framework's own reading
            // of it overruns its heap where its name is not UTF-8
            const auto path = args[++i];
            juce::String why;
            const auto folder = juce::File::isAbsolutePath (path) ? std::optional<juce::File> (juce::File())
                                                                  : SystemFolders::workingFolder (&why);
            if (! folder.has_value())
            {
                std::cerr << "orv_bank_level: --table " << path << " is a relative path, but " << why << "\n";
                return 2;
            }
            table = juce::File::isAbsolutePath (path) ? juce::File (path) : folder->getChildFile (path);
        }
        else
        {
            std::cerr << "usage: orv_bank_level [--jobs N] [--draws 1-" << maxDraws << "] [--check] [--table FILE [--update]]\n"
                         "       orv_bank_level --wheels [--jobs N]\n";
            return 2;
        }
    }
    if (draws == 0)
        draws = update ? updateDraws : 1;
    // The framework makes a string of the working folder, unchecked, whenever it starts a process:
    // where its name is not UTF-8 text (the table's path being resolved by now), the meter and its
    // measuring processes run from the root folder.
    if (! SystemFolders::isWorkingFolderNamed() && ::chdir ("/") != 0)
    {
        std::cerr << "orv_bank_level: cannot leave a working folder that is not named in UTF-8 text\n";
        return 1;
    }

    // A first start in an empty home installs the bank; the measuring processes share that home.
    // Several meters may run at once (the bank's tests do): each makes a home of its own.
    const auto home = orvtest::useEmptyHome();
    {
        OrvCore firstStart;
    }
    const int count = installedPrograms().size();

    std::vector<std::unique_ptr<juce::ChildProcess>> children;
    // this program's own file, as the system names it: the path it was started by may be a bare
    // name that a shell found through PATH
    const auto ownFile = SystemFolders::ownLibrary();
    if (! ownFile.has_value())
    {
        std::cerr << "orv_bank_level: its own file (/proc/self/exe) cannot be read or is not named in UTF-8 text\n";
        return 1;
    }
    const auto self = ownFile->getFullPathName();
    // Reads a measuring process's lines into `take` (which says whether a line was one of its
    // results) and says so when it gave fewer than its share of the bank, whether it could not
    // start, failed or stopped early: a count that falls short then has its reason.
    const auto collect = [&] (juce::ChildProcess& child, int shard, int linesPerProgram, const auto& take)
    {
        const int expected = shard < count ? ((count - 1 - shard) / jobs + 1) * linesPerProgram : 0;
        int taken = 0;
        for (const auto& line : juce::StringArray::fromLines (child.readAllProcessOutput()))
            taken += take (line) ? 1 : 0;
        if (taken >= expected)
            return;
        // its output has ended, so it is ending too
        const bool ended = child.waitForProcessToFinish (10000);
        std::cerr << "orv_bank_level: measuring process " << shard + 1 << " of " << jobs << " (" << self << ") gave "
                  << taken << " of its " << expected << " results"
                  << (ended ? ", exit status " + juce::String (child.getExitCode()) : juce::String (", still running"))
                  << (taken == 0 ? ": it did not start or said nothing" : "") << "\n";
    };
    for (int j = 0; j < jobs; ++j)
    {
        auto child = std::make_unique<juce::ChildProcess>();
        juce::StringArray command { self, wheels ? "--wheels-of" : "--measure", juce::String (j), juce::String (jobs) };
        if (! wheels)
            command.add (juce::String (draws));
        if (! child->start (command, juce::ChildProcess::wantStdOut))
        {
            std::cerr << "cannot start a measuring process\n";
            return 1;
        }
        children.push_back (std::move (child));
    }
    if (wheels)
    {
        // Lines "W index rest-again bend mod program": how far a second render with the wheels at
        // rest, full pitch bend and full modulation wheel lie from the first, in dB.
        int weak = 0, lines = 0;
        for (size_t j = 0; j < children.size(); ++j)
            collect (*children[j], (int) j, 1, [&] (const juce::String& line)
            {
                auto fields = juce::StringArray::fromTokens (line, "\t", "");
                if (fields.size() != 6 || fields[0] != "W")
                    return false;
                ++lines;
                const bool fault = fields[2].getDoubleValue() > -60.0 || fields[3].getDoubleValue() < minWheelChangeDb
                                || fields[4].getDoubleValue() < minWheelChangeDb;
                weak += fault ? 1 : 0;
                std::printf ("%s%s\n", fault ? "! " : "  ", line.substring (2).toRawUTF8());
                return true;
            });
        home.deleteRecursively();
        std::printf ("programs %d  wheels changing the sound by less than %.0f dB (or renders not repeatable): %d\n", lines, minWheelChangeDb, weak);
        return lines == count && weak == 0 ? 0 : 1;
    }

    std::vector<Measurement> results;
    for (size_t j = 0; j < children.size(); ++j)
        collect (*children[j], (int) j, draws, [&results] (const juce::String& line)
        {
            Measurement m;
            if (! parseLine (line, m))
                return false;
            results.push_back (m);
            return true;
        });
    home.deleteRecursively();
    const auto programs = byProgram (results, count, draws);
    if (programs.empty() || count == 0)
    {
        std::cerr << "measured " << results.size() << " of " << count * draws << " programs' draws\n";
        return 1;
    }

    LevelTable levels;
    if (table != juce::File())
        levels.read (table);

    std::vector<double> loudness;
    for (const auto& p : programs)
        if (levels.exceptions.count (p.key) == 0)
            loudness.push_back (p.medianLufs);
    const double bankMedian = median (loudness);
    double lowest = HUGE_VAL, highest = -HUGE_VAL, highestPeak = -HUGE_VAL;
    juce::String loudestPeak;
    int outside = 0, outsideInADraw = 0, hot = 0, clipping = 0;
    std::ostringstream outliers;
    for (const auto& p : programs)
    {
        const auto exception = levels.exceptions.find (p.key);
        const double reference = exception != levels.exceptions.end() ? exception->second : bankMedian;
        std::printf ("%4d  %7.2f LUFS (%7.2f to %7.2f)  %6.2f dBTP  %-6s  %s\n", p.index, p.medianLufs, p.lowestLufs,
                     p.highestLufs, p.truePeakDb, p.phrase.toRawUTF8(), p.key.toRawUTF8());
        lowest = std::min (lowest, p.lowestLufs);
        highest = std::max (highest, p.highestLufs);
        if (p.truePeakDb > highestPeak)
        {
            highestPeak = p.truePeakDb;
            loudestPeak = p.key;
        }
        const bool far = std::abs (p.medianLufs - reference) > allowedSpreadLu;
        outside += far ? 1 : 0;
        outsideInADraw += std::max (reference - p.lowestLufs, p.highestLufs - reference) > allowedSpreadLu ? 1 : 0;
        hot += p.truePeakDb > maxTruePeakDb ? 1 : 0;
        clipping += p.truePeakDb > 0.0 ? 1 : 0;
        if (far || p.truePeakDb > maxTruePeakDb)
            outliers << "  " << p.key << ": " << juce::String (p.medianLufs, 2) << " LUFS ("
                     << juce::String (p.medianLufs - reference, 2) << " LU from " << juce::String (reference, 2)
                     << "), true peak " << juce::String (p.truePeakDb, 2) << " dBTP\n";
    }
    std::printf ("programs %d  draws %d  median %.2f LUFS  range %.2f to %.2f LUFS  outside 3 LU: %d (in some draw: %d)"
                 "  true peak above -1 dBTP: %d, above 0 dBTP: %d (highest %.2f dBTP, %s)\n",
                 count, draws, bankMedian, lowest, highest, outside, outsideInADraw, hot, clipping, highestPeak,
                 loudestPeak.toRawUTF8());

    if (update && table != juce::File())
    {
        for (const auto& p : programs)
        {
            const auto exception = levels.exceptions.find (p.key);
            const double target = exception != levels.exceptions.end() ? exception->second : targetLufs;
            const double step = std::min (target - p.medianLufs, maxTruePeakDb - peakHeadroomDb - p.truePeakDb);
            levels.corrections[p.key] += step;
        }
        if (! levels.write (table))
        {
            std::cerr << "cannot write " << table.getFullPathName() << "\n";
            return 1;
        }
    }

    if (check && ! outliers.str().empty())
    {
        std::cout << "programs outside the level targets:\n" << outliers.str();
        return 1;
    }
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
    {
        const auto text = Utf8Text::read (argv[i]);
        if (! text.has_value())
        {
            std::cerr << "orv_bank_level: argument " << i << " is not UTF-8 text\n";
            return 2;
        }
        args.add (*text);
    }

    // The framework makes strings of these unchecked: the folder the meter's home is made in.
    for (const char* name : { "TMPDIR", "ORV_TEST_TMP" })
        if (const char* value = std::getenv (name); value != nullptr && ! Utf8Text::read (value).has_value())
        {
            std::cerr << "orv_bank_level: " << name << " is not UTF-8 text\n";
            return 2;
        }

    juce::ScopedJuceInitialiser_GUI framework;
    if (args.size() == 4 && args[0] == "--measure")
        return measureShard (args[1].getIntValue(), args[2].getIntValue(), args[3].getIntValue());
    if (args.size() == 3 && args[0] == "--wheels-of")
        return wheelsShard (args[1].getIntValue(), args[2].getIntValue());
    return run (args);
}
