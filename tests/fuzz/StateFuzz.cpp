// Feeds arbitrary bytes to one processor as a host state block, as a state block around the bytes,
// and as preset text (whole program and current layer). Every parameter, tuning entry and
// calibration value must stay finite and in range afterwards.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/SynthEngine.h"
#include "engine/SynthEngineState.h"
#include "processor/OrvCore.h"
#include "processor/ProgramXml.h"

namespace
{
// Kept for the whole run (and reachable, so the leak check at exit ignores them).
juce::ScopedJuceInitialiser_GUI* framework = nullptr;
OrvCore* core = nullptr;

void check (bool condition)
{
    if (! condition)
        std::abort();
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
    auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("orv-fuzz-home", "", false);
    home.getChildFile (".config/Brenwick/ORV-Q-7/presets").createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    framework = new juce::ScopedJuceInitialiser_GUI();
    core = new OrvCore();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int mode = data[0] % 4;
    ++data;
    --size;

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
    else
    {
        const auto text = ProgramXml::textFromBytes (data, size);
        core->loadPreset (text, "/fuzz/input.pq7k", "input", mode == 3);
    }

    checkInvariants();
    return 0;
}
