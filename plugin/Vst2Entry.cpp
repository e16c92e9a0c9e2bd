// The VST2 library's entry points. The framework's adapter reads a typed value (effString2Parameter)
// with String::fromUTF8 before any of the project's code sees it, and that overruns the heap on
// bytes that are not well-formed UTF-8, such as the text of a Windows host's code page (the euro
// sign is the lone byte 0x80 in Windows-1252). So a host reaches the framework's entry through
// this one, which puts a check in front of the framework's dispatcher. It also hands the framework
// the sample rate the plug-in takes for the host's (SampleRates.h); everything else goes through
// unchanged.
//
// plugin/CMakeLists.txt renames the framework's VSTPluginMain for its adapter's source, and on Linux
// points the legacy entry "main" (which the adapter defines under that fixed name) at ours.
#include "params/Utf8Text.h"
#include "processor/SampleRates.h"

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <atomic>
#include <cstring>

#ifdef _WIN32
 #define ORV_VST2_ENTRY extern "C" __declspec (dllexport)
#else
 #define ORV_VST2_ENTRY extern "C" __attribute__ ((visibility ("default")))
#endif

extern "C" AEffect* orvFrameworkVSTPluginMain (audioMasterCallback host);
ORV_VST2_ENTRY AEffect* VSTPluginMain (audioMasterCallback host);

namespace
{
// The framework's dispatcher is one function for every instance: it is kept here once (an entry
// on any thread stores the same value).
std::atomic<AEffectDispatcherProc> frameworkDispatcher { nullptr };
static_assert (std::atomic<AEffectDispatcherProc>::is_always_lock_free);

VstIntPtr guardedDispatcher (AEffect* effect, int opcode, int index, VstIntPtr value, void* const ptr, float opt)
{
    // A typed text that is not well-formed UTF-8 names no value, as an empty text does: the
    // framework gets that instead, and the parameter keeps its value.
    char noText[] = "";
    void* text = ptr;
    if (opcode == effString2Parameter && ptr != nullptr)
    {
        const auto* typed = static_cast<const char*> (ptr);
        if (! Utf8Text::isWellFormed (typed, std::strlen (typed)))
            text = noText;
    }
    // The framework keeps the host's sample rate as it comes and multiplies it into the tail it
    // tells the host, which for infinity or NaN is no number: it gets the rate the plug-in takes for
    // the host's instead, which the processor would take anyway.
    if (opcode == effSetSampleRate)
        opt = SampleRates::taken (opt);
    return frameworkDispatcher.load (std::memory_order_relaxed) (effect, opcode, index, value, text, opt);
}
} // namespace

AEffect* VSTPluginMain (audioMasterCallback host)
{
    auto* effect = orvFrameworkVSTPluginMain (host);
    if (effect != nullptr)
    {
        frameworkDispatcher.store (effect->dispatcher, std::memory_order_relaxed);
        effect->dispatcher = guardedDispatcher;
    }
    return effect;
}
