// Feeds arbitrary bytes to one processor as a host state block, as a state block around the bytes,
// as preset text (whole program and current layer) and as a ".tun" tuning file. Every parameter,
// tuning entry and calibration value must stay finite and in range afterwards. A framework
// assertion is a finding too: it aborts the run like a crash, so the input is kept.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/SynthEngine.h"
#include "engine/SynthEngineState.h"
#include "processor/OrvCore.h"
#include "params/ProgramXml.h"
#include "ui/presets/TuningFileReader.h"

#include "../TestHome.h"

namespace
{
// Kept for the whole run; shutDown() deletes them at exit.
juce::ScopedJuceInitialiser_GUI* framework = nullptr;
OrvCore* core = nullptr;

void check (bool condition)
{
    if (! condition)
        std::abort();
}

// The framework reports its assertions through the current logger (assertion logging is on in
// every build): while the processor is built or an input runs, print them and abort, so the
// fuzzer records the input. Reports made as the process exits are only printed.
struct AssertionsAbort : juce::Logger
{
    bool armed = false;

    void logMessage (const juce::String& message) override
    {
        std::fprintf (stderr, "%s\n", message.toRawUTF8());
        if (armed && message.startsWith ("JUCE Assertion failure"))
            std::abort();
    }
};
AssertionsAbort assertions;

// Deletes the processor and the framework before the framework's static objects go, so its
// leak and singleton checks see a clean shutdown.
void shutDown()
{
    delete core;
    core = nullptr;
    delete framework;
    framework = nullptr;
    juce::Logger::setCurrentLogger (nullptr);
}

void checkInvariants()
{
    for (auto* p : core->getParameters())
    {
        const float v = p->getValue();
        check (std::isfinite (v) && v >= 0.0f && v <= 1.0f);
    }
    auto* state = core->engine->getState();
    for (int note = 0; note < 128; ++note)
        check (std::isfinite (state->getNotePitch (note)));
    auto& set = *core->engine->getTuningSet();
    for (int i = 0; i < VoiceTuningSet::count; ++i)
        for (int raw = 0; raw < VoiceTuning::numRaw; ++raw)
        {
            const float v = set[i].get ((VoiceTuning::Raw) raw);
            check (std::isfinite (v) && v >= 0.0f && v <= 1.0f);
        }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // A home of its own with an empty preset folder: nothing is installed or loaded.
    orvtest::useFreshHome();

    juce::Logger::setCurrentLogger (&assertions);
    assertions.armed = true;
    framework = new juce::ScopedJuceInitialiser_GUI();
    core = new OrvCore();
    assertions.armed = false;
    std::atexit (shutDown);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int mode = data[0] % 5;
    ++data;
    --size;
    assertions.armed = true;

    if (mode == 0)
    {
        core->setStateInformation (data, (int) size);
    }
    else if (mode == 1)
    {
        juce::MemoryOutputStream block;
        block.writeInt (0x21324356);
        block.writeInt ((int) size);
        block.write (data, size);
        block.writeByte (0);
        core->setStateInformation (block.getData(), (int) block.getDataSize());
    }
    else if (mode < 4)
    {
        const auto text = ProgramXml::textFromBytes (data, size);
        core->loadPreset (text, "/fuzz/input.pq7k", "input", mode == 3);
    }
    else
    {
        auto& state = *core->engine->getState();
        parseTunFile (TuningFileReader::textFromBytes (data, size), "input.tun", state);
        for (auto& pitch : state.tuningTable)
            check (pitch.load() >= 0.0f); // equal temperament or a pitch read, never negative
    }

    checkInvariants();
    assertions.armed = false;
    return 0;
}
