/*
 * Reads a VST2 plug-in's AEffect through the framework's extensions visitor, then prints what a
 * VST 2.4 host sees in it or sends it the editor idle call. effectOf is the gate both public
 * functions go through. It yields null unless the description names the "VST" format and the
 * visitor hands over a client. In that case nothing is printed or dispatched.
 */
#include "Vst2Identity.h"

// The same VST 2.4 interface the framework's VST2 hosting was built with (the project's compat
// layer), inside the namespace the framework puts it in.
namespace Vst2
{
#include <pluginterfaces/vst2.x/aeffect.h>
#include <pluginterfaces/vst2.x/aeffectx.h>
}

namespace
{
// Spells a 32-bit value as four characters, most significant byte first, with bytes outside
// printable ASCII (32 to 126) shown as '?'. For example, 0x41420A43 gives "AB?C".
juce::String fourCharCode (int value)
{
    juce::String code;
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const auto c = (char) ((value >> shift) & 0xff);
        code << juce::String::charToString (c >= 32 && c < 127 ? c : '?');
    }
    return code;
}

// The dispatcher's answer is pointer-sized, and only the four listed categories get names; any
// other value is printed as a number, e.g. 0 gives "other (0)".
juce::String categoryName (juce::pointer_sized_int category)
{
    switch (category)
    {
        case Vst2::kPlugCategEffect:    return "effect";
        case Vst2::kPlugCategSynth:     return "synth";
        case Vst2::kPlugCategAnalysis:  return "analysis";
        case Vst2::kPlugCategGenerator: return "generator";
        default:                        return "other (" + juce::String ((int) category) + ")";
    }
}

// The plug-in's AEffect; null for other formats.
Vst2::AEffect* effectOf (juce::AudioPluginInstance& instance, const juce::PluginDescription& description)
{
    if (description.pluginFormatName != "VST")
        return nullptr;
    // Only visitVSTClient is overridden, so for an instance that offers another kind of client,
    // effect stays null.
    struct EffectFinder : juce::ExtensionsVisitor
    {
        void visitVSTClient (const VSTClient& client) override
        {
            effect = reinterpret_cast<Vst2::AEffect*> (client.getAEffectPtr());
        }
        Vst2::AEffect* effect = nullptr;
    } finder;
    instance.getExtensions (finder);
    return finder.effect;
}
} // namespace

void printVst2Identity (juce::AudioPluginInstance& instance, const juce::PluginDescription& description,
                        std::ostream& out)
{
    auto* effect = effectOf (instance, description);
    if (effect == nullptr)
        return;

    // Every query sent here takes no arguments, so index, value, pointer and opt are all zero; the
    // pointer-sized result is printed or named as it comes.
    const auto dispatch = [effect] (int opcode) { return effect->dispatcher (effect, opcode, 0, 0, nullptr, 0.0f); };
    const auto flag = [effect] (int bit) { return (effect->flags & bit) != 0 ? "yes" : "no"; };

    out << "vst2 unique id: " << fourCharCode (effect->uniqueID) << "\n"
        << "vst2 version: 0x" << juce::String::toHexString (effect->version) << "\n"
        << "vst2 category: " << categoryName (dispatch (Vst2::effGetPlugCategory)) << "\n"
        << "vst2 synth flag: " << flag (Vst2::effFlagsIsSynth) << "\n"
        << "vst2 program chunks: " << flag (Vst2::effFlagsProgramChunks) << "\n"
        << "vst2 inputs: " << effect->numInputs << "\n"
        << "vst2 outputs: " << effect->numOutputs << "\n"
        << "vst2 midi input channels: " << dispatch (Vst2::effGetNumMidiInputChannels) << "\n"
        << "vst2 midi output channels: " << dispatch (Vst2::effGetNumMidiOutputChannels) << "\n";
}

bool idleVst2Editor (juce::AudioPluginInstance& instance, const juce::PluginDescription& description)
{
    auto* effect = effectOf (instance, description);
    if (effect == nullptr)
        return false;
    // The dispatcher's result is ignored: true only says that the call was made.
    effect->dispatcher (effect, Vst2::effEditIdle, 0, 0, nullptr, 0.0f);
    return true;
}
