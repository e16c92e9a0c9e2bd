#include "HostSession.h"
#include "PathKind.h"
#include "Vst2Identity.h"
#include "WorkingFolder.h"

namespace
{
// The framework's VST2 hosting logs every load of the library, and finding the plug-in in the file
// loads it once more than the instance itself does. While the file is scanned those load messages
// are dropped, so each appears once; everything else (assertion reports among it) goes on to the
// error output as before.
class ScanLogger : public juce::Logger
{
public:
    ScanLogger() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
    ~ScanLogger() override { juce::Logger::setCurrentLogger (previous); }

private:
    void logMessage (const juce::String& message) override
    {
        for (auto* prefix : { "Attempting to load VST: ", "Initialising VST: ", "Creating VST instance: " })
            if (message.startsWith (prefix))
                return;
        // The tool sets no logger of its own, so this is where the message would have gone.
        juce::Logger::outputDebugString (message);
    }

    juce::Logger* previous;
};
} // namespace

HostSession::HostSession()
{
    formats.addDefaultFormats();
}

HostSession::~HostSession()
{
    if (instance != nullptr)
        instance->releaseResources();
    instance.reset();
}

bool HostSession::load (const juce::String& path, double sampleRate, int blockSize, juce::String& error)
{
    auto file = WorkingFolder::resolve (path);
    // A plug-in is a bundle folder or a library file: reading anything else (a pipe with no
    // writer, a device) could wait for ever or never end.
    std::error_code reason;
    const auto kind = kindOf (file, &reason);
    if (kind == PathKind::missing)
    {
        error = "no such plug-in: " + file.getFullPathName();
        return false;
    }
    if (kind != PathKind::folder && kind != PathKind::regularFile)
    {
        error = wrongKind ("the plug-in path", file, kind, reason, "a bundle folder or a library file");
        return false;
    }
   #if JUCE_WINDOWS
    // The framework's VST3 hosting on Windows loads the module file itself, not the bundle folder
    // around it.
    if (file.isDirectory() && file.hasFileExtension ("vst3"))
        file = file.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (file.getFileName());
   #endif
    if (file.existsAsFile())
        pinnedLibrary.open (file.getFullPathName());

    for (auto* format : formats.getFormats())
    {
        if (! format->fileMightContainThisPluginType (file.getFullPathName()))
            continue;
        juce::OwnedArray<juce::PluginDescription> found;
        {
            ScanLogger scanLogger;
            format->findAllTypesForFile (found, file.getFullPathName());
        }
        if (found.isEmpty())
            continue;
        description = *found[0];
        instance = formats.createPluginInstance (description, sampleRate, blockSize, error);
        if (instance == nullptr)
            return false;
        if (isVst3())
        {
            // Main output only, as a host starts the plug-in.
            instance->enableAllBuses();
            auto layout = instance->getBusesLayout();
            for (int i = 1; i < layout.outputBuses.size(); ++i)
                layout.outputBuses.getReference (i) = juce::AudioChannelSet::disabled();
            instance->setBusesLayout (layout);
        }
        // A VST2 plug-in has no buses of its own: the host sees its channels as the adapter
        // reports them and keeps that layout.
        instance->prepareToPlay (sampleRate, blockSize);
        return true;
    }
    error = "no plug-in format recognises " + file.getFullPathName();
    return false;
}

bool HostSession::isVst3() const
{
    return description.pluginFormatName == "VST3";
}

juce::Array<juce::AudioProcessorParameter*> HostSession::ownParameters() const
{
    juce::Array<juce::AudioProcessorParameter*> result;
    if (instance == nullptr)
        return result;
    for (auto* p : instance->getParameters())
    {
        juce::String id;
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            id = hosted->getParameterID();
        const auto name = p->getName (256);
        // The VST3 adapter adds 16 x 130 MIDI-controller proxies and a bypass switch; the VST2
        // adapter adds nothing.
        if (isVst3() && (name.startsWith ("MIDI CC ") || name == "Bypass" || id.startsWith ("MIDI CC")))
            continue;
        result.add (p);
    }
    return result;
}

void HostSession::printInfo (std::ostream& out) const
{
    const auto& d = description;
    out << "name: " << d.name << "\n"
        << "manufacturer: " << d.manufacturerName << "\n"
        << "version: " << d.version << "\n"
        << "format: " << d.pluginFormatName << "\n"
        << "category: " << d.category << "\n"
        << "instrument: " << (d.isInstrument ? "yes" : "no") << "\n"
        << "unique id: " << juce::String::toHexString (d.uniqueId) << "\n";
    if (instance == nullptr)
        return;
    printVst2Identity (*instance, description, out);
    out << "accepts midi: " << (instance->acceptsMidi() ? "yes" : "no") << "\n"
        << "produces midi: " << (instance->producesMidi() ? "yes" : "no") << "\n"
        << "input buses: " << instance->getBusCount (true) << "\n"
        << "output buses: " << instance->getBusCount (false) << "\n";
    for (int i = 0; i < instance->getBusCount (false); ++i)
        if (auto* bus = instance->getBus (false, i))
            out << "  output " << i << ": " << bus->getName() << ", " << bus->getDefaultLayout().size()
                << " channels, " << (bus->isEnabled() ? "enabled" : "disabled") << "\n";

    // VST3 gives a host each parameter's default; VST2 has no call for it (a host reads defaults
    // only from a .vstxml file beside the plug-in, and this one ships none).
    const bool formatGivesDefaults = isVst3();
    out << "parameter defaults: "
        << (formatGivesDefaults ? "as the format reports them" : "not reported (VST2 has no call for them)") << "\n";
    const auto own = ownParameters();
    out << "parameters: " << own.size() << "\n";
    // Index, the host's identifier (a hash of the plug-in's identifier in VST3, the index in VST2),
    // name, normalised default, and the current value as the plug-in's own text.
    out << "  index\tid\tname\tdefault\tvalue text\n";
    for (auto* p : own)
    {
        juce::String id;
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            id = hosted->getParameterID();
        out << "  " << p->getParameterIndex() << "\t" << id << "\t" << p->getName (256) << "\t"
            << (formatGivesDefaults ? juce::String (p->getDefaultValue()) : juce::String ("-")) << "\t"
            << p->getCurrentValueAsText() << "\n";
    }
}
