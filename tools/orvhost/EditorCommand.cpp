#include "EditorCommand.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <set>

#include "EditorWindow.h"
#include "NumberArgument.h"
#include "HostSession.h"
#include "OutputFile.h"
#include "ParameterWatch.h"
#include "Vst2Identity.h"
#include "DisplayAccess.h"
#include "WindowCascade.h"
#include "WorkingFolder.h"

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
// Time for a new window to be mapped and painted before it counts as shown.
constexpr int settleMilliseconds = 300;
// Time for a raised window to be painted again where another covered it.
constexpr int raiseMilliseconds = 300;
// Time after closing for the adapters' pending messages.
constexpr int afterCloseMilliseconds = 100;
// The longest wait for a plug-in to take its own windows out of a host window after its editor
// was closed (closeWindows).
constexpr double pluginWindowsTimeoutMilliseconds = 10000.0;
// The longest wait for the message queue to drain before windows are deleted; a sanitizer build
// on a loaded machine can take seconds.
constexpr double drainTimeoutMilliseconds = 60000.0;
// The longest wait for a change gesture begun in the editor to reach its end at the host.
constexpr double gestureEndSeconds = 60.0;

struct EditorOptions
{
    juce::String pluginPath;
    double seconds = 1.0;
    juce::String waitForFile;
    int openings = 1;
    int instances = 1;
    juce::String screenshotPath;
    double screenshotEvery = 0.0; // seconds; 0: only at the end
    bool reportParams = false;
    bool play = false;
};

// Plays a hosted instance as a host's audio thread does while the editor is open: a block every
// block's time, with no MIDI in (notes come from the editor's on-screen keyboard). Keeps the notes
// the plug-in sends out (it echoes each note it plays) and the output's peak.
class AudioThread : private juce::Thread
{
public:
    explicit AudioThread (juce::AudioPluginInstance& p) : juce::Thread ("orvhost audio"), plugin (p)
    {
        startThread (juce::Thread::Priority::high);
    }
    ~AudioThread() override { stop(); }

    void stop() { stopThread (10000); }

    // "<notes played, space-separated or none>, peak <dBFS>"
    juce::String report() const
    {
        std::lock_guard<std::mutex> guard (lock);
        return (notes.isEmpty() ? juce::String ("none") : notes.joinIntoString (" ")) + ", peak "
               + juce::String (juce::Decibels::gainToDecibels (peak, -200.0f), 1) + " dBFS";
    }

private:
    void run() override
    {
        const int channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (channels, blockSize);
        juce::MidiBuffer midi;
        const double blockMilliseconds = 1000.0 * blockSize / sampleRate;
        auto due = juce::Time::getMillisecondCounterHiRes();
        while (! threadShouldExit())
        {
            buffer.clear();
            midi.clear();
            plugin.processBlock (buffer, midi);
            {
                std::lock_guard<std::mutex> guard (lock);
                for (const auto event : midi)
                    if (event.getMessage().isNoteOn())
                        notes.add (juce::String (event.getMessage().getNoteNumber()));
                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    peak = juce::jmax (peak, buffer.getMagnitude (ch, 0, blockSize));
            }
            // Real time, without catching up after a late block (a slow build on a busy machine).
            due += blockMilliseconds;
            const auto now = juce::Time::getMillisecondCounterHiRes();
            if (due > now)
                wait ((int) (due - now));
            else
                due = now;
        }
    }

    juce::AudioPluginInstance& plugin;
    mutable std::mutex lock;
    juce::StringArray notes;
    float peak = 0.0f;
};

bool parseCount (const juce::String& text, int largest, int& result)
{
    double number = 0.0;
    if (! parseNumber (text, number) || number != std::floor (number) || number < 1.0 || number > largest)
        return false;
    result = (int) number;
    return true;
}

bool parseOptions (const juce::StringArray& args, EditorOptions& options, juce::String& error)
{
    if (args.isEmpty() || args[0].startsWith ("--"))
    {
        error = "editor needs the plug-in path first";
        return false;
    }
    options.pluginPath = args[0];

    for (int i = 1; i < args.size(); ++i)
    {
        const auto& name = args[i];
        if (name == "--report-params")
        {
            options.reportParams = true;
            continue;
        }
        if (name == "--play")
        {
            options.play = true;
            continue;
        }
        if (i + 1 >= args.size())
        {
            error = name + " needs a value";
            return false;
        }
        const auto& value = args[++i];
        if (name == "--seconds")
        {
            if (! parseNumber (value, options.seconds) || options.seconds < 0.0 || options.seconds > 3600.0)
            {
                error = "--seconds must be from 0 to 3600";
                return false;
            }
        }
        else if (name == "--open-close")
        {
            if (! parseCount (value, 1000, options.openings))
            {
                error = "--open-close must be a whole number from 1 to 1000";
                return false;
            }
        }
        else if (name == "--instances")
        {
            if (! parseCount (value, 8, options.instances))
            {
                error = "--instances must be a whole number from 1 to 8";
                return false;
            }
        }
        else if (name == "--wait-for-file")
            options.waitForFile = value;
        else if (name == "--screenshot")
            options.screenshotPath = value;
        else if (name == "--screenshot-every")
        {
            if (! parseNumber (value, options.screenshotEvery) || options.screenshotEvery < 0.05
                || options.screenshotEvery > 60.0)
            {
                error = "--screenshot-every must be from 0.05 to 60";
                return false;
            }
        }
        else
        {
            error = "unknown option " + name;
            return false;
        }
    }
    return true;
}

juce::String sizeText (juce::Rectangle<int> r)
{
    return juce::String (r.getWidth()) + "x" + juce::String (r.getHeight());
}

juce::String hexId (unsigned long id)
{
    return "0x" + juce::String::toHexString ((juce::int64) id);
}

void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Runs the message loop until `done` holds or the time is up; whether it holds.
template <typename Condition>
bool pumpUntil (Condition done, double timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;
    while (! done() && juce::Time::getMillisecondCounterHiRes() < end)
        pump (10);
    return done();
}

// Runs the message loop until every message queued so far has been delivered: a marker queued
// now comes after them. False when it has not arrived within drainTimeoutMilliseconds.
bool drainMessageQueue()
{
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([delivered] { delivered->store (true); });
    return pumpUntil ([&delivered] { return delivered->load(); }, drainTimeoutMilliseconds);
}

// Closes the windows, the last opened first, as a host closes plug-in windows: the plug-ins'
// embedded windows are detached and the calls queued for them delivered before any window goes
// (EditorWindow::detachEmbeddedWindows). Then the editors go, and on X each window stays until the
// plug-in has taken its own windows out of it, while `idlePlugins` gives VST2 plug-ins their idle
// calls (it returns false when there are none): the framework's VST2 adapter does not delete an
// editor that shows a modal window (an alert) when the host closes it, but at its next
// housekeeping tick, four times a second, which on Linux it runs only inside the host's idle
// calls. Unloaded with that editor still there, the plug-in would delete it on a thread that is
// then not its message thread. False when the queue did not drain or a plug-in kept its windows
// (for pluginWindowsTimeoutMilliseconds); the windows are closed all the same.
bool closeWindows (std::vector<std::unique_ptr<EditorWindow>>& windows, const std::function<bool()>& idlePlugins)
{
    for (auto& window : windows)
        window->detachEmbeddedWindows();
    bool ok = drainMessageQueue();
    if (! ok)
        std::cerr << "orvhost: the message queue did not drain before the windows closed\n";
    for (auto& window : windows)
        window->deleteEditor();
#if JUCE_LINUX || JUCE_BSD
    const auto pluginWindowsGone = [&windows]
    {
        for (auto& window : windows)
            if (DisplayAccess::childWindowCount (window->getNativeWindowId()) > 0)
                return false;
        return true;
    };
    if (idlePlugins()
        && ! pumpUntil ([&] { return ! idlePlugins() || pluginWindowsGone(); }, pluginWindowsTimeoutMilliseconds))
    {
        std::cerr << "orvhost: a plug-in kept its windows after its editor was closed\n";
        ok = false;
    }
#else
    juce::ignoreUnused (idlePlugins);
#endif
    while (! windows.empty())
        windows.pop_back();
    return ok;
}

// The path of instance k's picture: the given one for the first, "-k" before the extension after.
juce::File screenshotFile (const juce::String& path, int instanceNumber)
{
    const auto file = WorkingFolder::resolve (path);
    if (instanceNumber == 1)
        return file;
    return file.getSiblingFile (file.getFileNameWithoutExtension() + "-" + juce::String (instanceNumber)
                                + file.getFileExtension());
}

// Writes the window's pixels as the display shows them to a PNG file, whole or not at all
// (OutputFile.h), so that a reader never sees a file half written. With `announce`, prints it.
bool writeScreenshot (EditorWindow& window, const juce::File& file, int instanceNumber, bool announce)
{
    DisplayAccess::WindowPixels pixels;
    std::string error;
    if (! DisplayAccess::grabWindow (window.getNativeWindowId(), pixels, error))
    {
        std::cerr << "orvhost: no screenshot of window " << instanceNumber << ": " << error << "\n";
        return false;
    }
    juce::Image image (juce::Image::RGB, pixels.width, pixels.height, false);
    std::set<std::uint32_t> colours;
    {
        juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
            {
                const auto argb = pixels.argb[(size_t) y * (size_t) pixels.width + (size_t) x];
                colours.insert (argb);
                data.setPixelColour (x, y, juce::Colour (argb));
            }
    }
    juce::MemoryOutputStream encoded;
    juce::PNGImageFormat png;
    if (! png.writeImageToStream (image, encoded))
    {
        std::cerr << "orvhost: cannot encode the screenshot of window " << instanceNumber << "\n";
        return false;
    }
    if (juce::String error; ! writeOutputFile (file, encoded.getData(), encoded.getDataSize(), error))
    {
        std::cerr << "orvhost: " << error << "\n";
        return false;
    }
    if (announce)
        std::cout << "screenshot " << instanceNumber << ": " << file.getFullPathName() << " " << pixels.width
                  << "x" << pixels.height << ", " << colours.size() << " colours" << std::endl;
    return true;
}

// The picture at the end of an opening: the window is raised above the others first.
bool saveScreenshot (EditorWindow& window, const juce::File& file, int instanceNumber)
{
    window.toFront (false);
    DisplayAccess::raiseWindow (window.getNativeWindowId());
    pump (raiseMilliseconds);
    return writeScreenshot (window, file, instanceNumber, true);
}

// Keeps the windows on screen for the given time, or until the trigger file exists or every
// window was asked to close. With `refreshPictures` and --screenshot-every, the pictures are
// written again at that interval meanwhile, so that a test can watch the windows change.
void keepShowing (const std::vector<std::unique_ptr<EditorWindow>>& windows, const EditorOptions& options,
                  double secondsLeft, bool refreshPictures)
{
    const juce::File trigger = options.waitForFile.isNotEmpty()
                                   ? WorkingFolder::resolve (options.waitForFile)
                                   : juce::File();
    refreshPictures = refreshPictures && options.screenshotPath.isNotEmpty() && options.screenshotEvery > 0.0;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto end = start + secondsLeft * 1000.0;
    auto nextPicture = start;
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        if (trigger != juce::File() && trigger.exists())
            return;
        bool allClosed = true;
        for (auto& w : windows)
            allClosed = allClosed && w->closeWasRequested();
        if (allClosed)
            return;
        if (refreshPictures && juce::Time::getMillisecondCounterHiRes() >= nextPicture)
        {
            for (size_t k = 0; k < windows.size(); ++k)
                writeScreenshot (*windows[k], screenshotFile (options.screenshotPath, (int) k + 1), (int) k + 1, false);
            nextPicture = juce::Time::getMillisecondCounterHiRes() + options.screenshotEvery * 1000.0;
        }
        pump (20);
    }
}

// One hosted instance. The watch is declared after the session, so it goes first.
struct Instance
{
    std::unique_ptr<HostSession> session;
    std::unique_ptr<ParameterWatch> watch;
    std::unique_ptr<AudioThread> audio; // with --play; stopped before the session goes
    juce::Array<float> valuesAtOpen; // own parameters, when the first opening was shown
};

void printWindow (const char* what, int number, const EditorWindow& w)
{
    const auto bounds = w.getWindowScreenBounds();
    std::cout << what << " " << number << ": id " << hexId (w.getNativeWindowId()) << ", at " << bounds.getX()
              << "," << bounds.getY() << ", size " << sizeText (bounds) << ", editor " << sizeText (w.getEditorBounds())
              << "\n";
}

// A size in the display's own pixels ("WxH"), as the screen of a virtual display is given.
juce::String pixelSizeText (juce::Point<int> size, double scale)
{
    return juce::String ((int) std::ceil (size.x * scale)) + "x" + juce::String ((int) std::ceil (size.y * scale));
}

// Shows the windows cascaded on the main display's screen (WindowCascade.h). Where a window is
// larger than the screen, it says what size of screen holds them all: an error when pictures are
// wanted (the display gives no picture of a window that passes its edge; nothing is shown then),
// else a warning.
bool placeWindows (const std::vector<std::unique_ptr<EditorWindow>>& windows, bool picturesWanted)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto area = display != nullptr ? display->totalArea : juce::Rectangle<int> (0, 0, 1 << 20, 1 << 20);
    const double scale = display != nullptr ? display->scale : 1.0;
    std::vector<juce::Point<int>> sizes;
    juce::Point<int> largest;
    for (auto& window : windows)
    {
        sizes.push_back ({ window->getWidth(), window->getHeight() });
        largest = { juce::jmax (largest.x, window->getWidth()), juce::jmax (largest.y, window->getHeight()) };
    }
    const auto cascade = cascadeWindows (sizes, area);
    if (! cascade.fits)
    {
        const auto needed = pixelSizeText (cascade.needed, scale);
        std::cerr << "orvhost: " << (picturesWanted ? "no screenshot: " : "warning: ") << "the screen is "
                  << pixelSizeText ({ area.getWidth(), area.getHeight() }, scale)
                  << ", too small for an editor window of " << pixelSizeText (largest, scale) << "; "
                  << (windows.size() > 1 ? "the windows need" : "the window needs") << " a screen of " << needed
                  << " (xvfb-run -s '-screen 0 " << needed << "x24')\n";
        if (picturesWanted)
            return false;
    }
    for (size_t k = 0; k < windows.size(); ++k)
        windows[k]->showAt (cascade.topLefts[k]);
    return true;
}

// One opening: every instance's editor in a window of its own, shown, kept on screen, optionally
// photographed (on the last opening) and closed again.
bool runOpening (std::vector<Instance>& instances, const EditorOptions& options, int opening)
{
    std::cout << "opening " << opening << " of " << options.openings << std::endl;
    const auto idlePlugins = [&instances]
    {
        bool idled = false;
        for (auto& instance : instances)
            idled = idleVst2Editor (*instance.session->getInstance(), instance.session->getDescription()) || idled;
        return idled;
    };
    const auto& description = instances.front().session->getDescription();
    std::vector<std::unique_ptr<EditorWindow>> windows;
    for (size_t k = 0; k < instances.size(); ++k)
    {
        const auto title = "orvhost: " + description.name + " (" + description.pluginFormatName + ") "
                           + juce::String (k + 1);
        juce::String error;
        auto window = EditorWindow::open (*instances[k].session->getInstance(), title, error);
        if (window == nullptr)
        {
            std::cerr << "orvhost: " << error << "\n";
            closeWindows (windows, idlePlugins);
            return false;
        }
        windows.push_back (std::move (window));
    }
    if (! placeWindows (windows, options.screenshotPath.isNotEmpty()))
    {
        closeWindows (windows, idlePlugins);
        return false;
    }

    pump (settleMilliseconds);
    for (size_t k = 0; k < windows.size(); ++k)
    {
        printWindow ("window", (int) k + 1, *windows[k]);
        if (opening == 1)
            for (auto* p : instances[k].session->ownParameters())
                instances[k].valuesAtOpen.add (p->getValue());
    }
    std::cout << "ready" << std::endl;

    keepShowing (windows, options, juce::jmax (0.0, options.seconds - settleMilliseconds / 1000.0),
                 opening == options.openings);
    // Input sent just before the end (a slow build, a busy machine) is still handled, and the end
    // of a gesture, which reaches the host through the plug-in's message thread, is delivered
    // before the windows close.
    pump (settleMilliseconds);
    pumpUntil ([&instances]
               {
                   for (auto& instance : instances)
                       if (instance.watch->hasOpenGesture())
                           return false;
                   return true;
               },
               gestureEndSeconds * 1000.0);

    bool ok = true;
    for (size_t k = 0; k < windows.size(); ++k)
        printWindow ("closing", (int) k + 1, *windows[k]);
    if (opening == options.openings && options.screenshotPath.isNotEmpty())
        for (size_t k = 0; k < windows.size(); ++k)
        {
            const int number = (int) k + 1;
            ok = saveScreenshot (*windows[k], screenshotFile (options.screenshotPath, number), number) && ok;
        }

    ok = closeWindows (windows, idlePlugins) && ok;
    pump (afterCloseMilliseconds);
    std::cout << "closed " << opening << std::endl;
    return ok;
}

void printParameterReport (const std::vector<Instance>& instances)
{
    for (size_t k = 0; k < instances.size(); ++k)
    {
        const auto& instance = instances[k];
        const auto own = instance.session->ownParameters();
        // Own parameters: instance, name, identifier, value when the editor opened, value at close,
        // value text at close.
        for (int i = 0; i < own.size(); ++i)
        {
            auto* p = own[i];
            juce::String id;
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
                id = hosted->getParameterID();
            std::cout << "param\t" << (k + 1) << "\t" << p->getName (256) << "\t" << id << "\t"
                      << instance.valuesAtOpen[i] << "\t" << p->getValue() << "\t" << p->getCurrentValueAsText()
                      << "\n";
        }
        // What the instance reported to the host: instance, name, changes, gestures begun, ended.
        const auto& all = instance.session->getInstance()->getParameters();
        for (const auto& [index, counts] : instance.watch->getCounts())
        {
            const auto name = juce::isPositiveAndBelow (index, all.size()) ? all[index]->getName (256)
                                                                           : "#" + juce::String (index);
            std::cout << "host change\t" << (k + 1) << "\t" << name << "\t" << counts.changes << "\t"
                      << counts.gesturesBegun << "\t" << counts.gesturesEnded << "\n";
        }
    }
    std::cout << std::flush;
}
} // namespace

void printEditorUsage (std::ostream& out)
{
    out << "       orvhost editor <plugin> [--seconds S] [--wait-for-file F] [--open-close N] [--instances N]\n"
           "                      [--screenshot out.png [--screenshot-every T]] [--report-params] [--play]\n"
           "    opens the editor in a window (needs a display: an X display on Linux and under wine) and keeps\n"
           "    each opening on screen for S seconds (default 1), or until file F exists; N openings in one\n"
           "    process; N instances with their editors open at once; a picture of the window at the end of\n"
           "    the last opening (instance k > 1: out-k.png), and with T also every T seconds while it is\n"
           "    shown; the parameters' values when opened and when closed; with --play, audio rendered in real\n"
           "    time while the editors are open, and the notes each instance played and its peak\n";
}

int runEditor (const juce::StringArray& args)
{
    EditorOptions options;
    juce::String error;
    if (! parseOptions (args, options, error))
    {
        std::cerr << "orvhost editor: " << error << "\n";
        printEditorUsage (std::cerr);
        return 2;
    }
    if (const auto refusal = WorkingFolder::relativePathRefusal ({ { "the plug-in path", options.pluginPath },
                                                                   { "--screenshot", options.screenshotPath },
                                                                   { "--wait-for-file", options.waitForFile } });
        refusal.isNotEmpty())
    {
        std::cerr << "orvhost editor: " << refusal << "\n";
        return 2;
    }
    // Every picture's file is checked before any work: a folder, pipe or device there, or the
    // plug-in's own files, are refused.
    if (options.screenshotPath.isNotEmpty())
        for (int k = 1; k <= options.instances; ++k)
            if (const auto refusal = outputRefusal ("--screenshot", options.screenshotPath,
                                                    screenshotFile (options.screenshotPath, k),
                                                    { { "the plug-in", WorkingFolder::resolve (options.pluginPath) } });
                refusal.isNotEmpty())
            {
                std::cerr << "orvhost editor: " << refusal << "\n";
                return 2;
            }

    std::string noDisplay;
    if (! DisplayAccess::displayAvailable (noDisplay))
    {
        std::cerr << "orvhost editor: " << noDisplay << "\n";
        return 2;
    }
    DisplayAccess::installErrorHandler();

    std::vector<Instance> instances ((size_t) options.instances);
    for (auto& instance : instances)
    {
        instance.session = std::make_unique<HostSession>();
        if (! instance.session->load (options.pluginPath, sampleRate, blockSize, error))
        {
            std::cerr << "orvhost: " << error << "\n";
            return 2;
        }
        instance.watch = std::make_unique<ParameterWatch> (*instance.session->getInstance());
        if (options.play)
            instance.audio = std::make_unique<AudioThread> (*instance.session->getInstance());
    }
    const auto& description = instances.front().session->getDescription();
    std::cout << "plugin: " << description.name << " (" << description.pluginFormatName << ")" << std::endl;

    bool ok = true;
    for (int opening = 1; opening <= options.openings && ok; ++opening)
        ok = runOpening (instances, options, opening);

    if (options.reportParams && ok)
        printParameterReport (instances);
    for (size_t k = 0; k < instances.size(); ++k)
        if (instances[k].audio != nullptr)
        {
            instances[k].audio->stop();
            std::cout << "played " << (k + 1) << ": notes " << instances[k].audio->report() << "\n";
        }
    std::cout << "x errors ignored: " << DisplayAccess::errorSummary() << std::endl;
    return ok ? 0 : 1;
}
