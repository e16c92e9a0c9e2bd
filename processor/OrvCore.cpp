#include "processor/OrvCore.h"
#include "params/ParamIds.h"

#include "engine/ChorusEngine.h"
#include "engine/DelayEngine.h"
#include "engine/MidiOutputBuffer.h"
#include "engine/OrvMpeProcessor.h"
#include "engine/SynthEngine.h"
#include "processor/SampleRates.h"
#include "processor/SystemFolders.h"

juce::AudioProcessor::BusesProperties OrvCore::makeBuses()
{
    return BusesProperties()
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Panel Low", juce::AudioChannelSet::stereo(), false)
        .withOutput ("Panel High", juce::AudioChannelSet::stereo(), false);
}

bool OrvCore::readProgramChangeDisabled (juce::PropertiesFile& file)
{
    if (! file.containsKey (ParamIds::midiProgramChangeDisabled))
        return true;
    return file.getValue (ParamIds::midiProgramChangeDisabled).equalsIgnoreCase ("true");
}

bool OrvCore::readOutputDisabled (juce::PropertiesFile& file)
{
    if (! file.containsKey (ParamIds::midiOutputDisabled))
        return false;
    return file.getValue (ParamIds::midiOutputDisabled).getIntValue() != 0;
}

OrvCore::OrvCore() : juce::AudioProcessor (makeBuses())
{
    // settings: the two MIDI switches
    midiProgramChangeDisabled = readProgramChangeDisabled (settings.getFile());
    midiOutputDisabled = readOutputDisabled (settings.getFile());
    midiOutputDisabledCache = midiOutputDisabled;
    pendingProgram = 0;

    params = std::make_unique<Params> (*this);

    delay = std::make_unique<DelayEngine> (*params);
    chorus = std::make_unique<ChorusEngine> (*params);

    sampleRate = SampleRates::taken (getSampleRate());
    if (sampleRate == 0.0f)
        sampleRate = 44100.0f;

    midiOutputBuffer = std::make_unique<MidiOutputBuffer>();

    engine = std::make_unique<SynthEngine> (params.get(), this, midiOutputBuffer.get());
    engine->setSampleRate (sampleRate);

    delay->setSampleRate (sampleRate);
    chorus->setSampleRate (sampleRate);

    mpeProcessor = std::make_unique<OrvMpeProcessor> (engine.get());
    params->addParameterListener (ParamIds::mpeEnabled, mpeProcessor.get());

    engine->onPresetStep = [this] (int delta) { requestPresetStep (delta); };
    requests.handle = [this] (int code) { handleRequest (code); };
    requests.poll = [this] { params->announceRefusedValues(); };
    requests.start();
    prepareMidiDispatch();

    installFactoryPresets();

    if (auto* learn = params->getParameter (ParamIds::midiLearn))
        learn->setValue (0.0f);
    params->presetPath.set ({});

    loadDefaultPreset();

    // The MPE mode the default preset asked for holds from the start.
    mpeProcessor->parameterChanged (ParamIds::mpeEnabled, params->getParameterValue (ParamIds::mpeEnabled));
    mpeProcessor->applyPendingMode();

    lastBpm = -1.0f;
}

OrvCore::~OrvCore()
{
    requests.stop();

    if (params != nullptr && mpeProcessor != nullptr)
        params->removeParameterListener (ParamIds::mpeEnabled, mpeProcessor.get());

    // The effects, the MPE input and the engine go while the echo buffer they may write into
    // and the parameters they listen to still exist.
    chorus.reset();
    delay.reset();
    mpeProcessor.reset();
    engine.reset();
}

const juce::String OrvCore::getName() const { return "ORV-Q-7"; }

void OrvCore::prepareToPlay (double, int)
{
    // The rate the host has set (the framework sets it before calling here) is applied now, so
    // that the first block after this finds nothing to rebuild; a host that changes the rate
    // without preparing again still gets the rebuild from the audio callback.
    followHostRate();
    delay->clear();
    chorus->reset();
    engine->releaseAllNow();
}

void OrvCore::releaseResources() {}


double OrvCore::getTailLengthSeconds() const { return 0.0; }
bool OrvCore::acceptsMidi() const { return true; }
bool OrvCore::producesMidi() const { return true; }
bool OrvCore::supportsMPE() const { return true; }
// The editor's text needs the framework's list of the system's fonts, which it builds from names
// that must be UTF-8 text (SystemFolders); where they are not, no editor is offered and the host
// shows its own controls for the parameters.
bool OrvCore::hasEditor() const { return SystemFolders::whyFontsCannotBeListed().isEmpty(); }
int OrvCore::getNumPrograms() { return 1; }
int OrvCore::getCurrentProgram() { return 0; }
void OrvCore::setCurrentProgram (int) {}
const juce::String OrvCore::getProgramName (int) { return "default"; }
void OrvCore::changeProgramName (int, const juce::String& newName) { params->programName.set (newName); }

bool OrvCore::isBusesLayoutSupported (const BusesLayout& layout) const
{
    if (! layout.inputBuses.isEmpty() && layout.getMainInputChannels() > 2)
        return false;
    if (layout.outputBuses.isEmpty())
        return false;
    const int mainOut = layout.getMainOutputChannels();
    if (mainOut != 2 && mainOut != 6)
        return false;

    // The VST2 adapter fixes its output pins when the instance is made (all three stereo buses, six
    // channels) and sizes its channel tables by them. A host's speaker arrangement only changes the
    // main bus there, so a six-channel main would add up to ten channels and the adapter would write
    // past its tables: under VST2 the total stays within the six pins.
    if (wrapperType == wrapperType_VST)
    {
        int totalOut = 0;
        for (auto& bus : layout.outputBuses)
            totalOut += bus.size();
        return totalOut <= 6;
    }
    return true;
}

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
const juce::String OrvCore::getInputChannelName (int index) const { return juce::String (index + 1); }
const juce::String OrvCore::getOutputChannelName (int index) const { return juce::String (index + 1); }
bool OrvCore::isInputChannelStereoPair (int) const { return true; }
bool OrvCore::isOutputChannelStereoPair (int) const { return true; }
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

juce::String OrvCore::getPresetDirectory() { return settings.getPresetDirectory(); }
juce::String OrvCore::getCurrentPresetPath() { return params->presetPath.get(); }

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OrvCore();
}
