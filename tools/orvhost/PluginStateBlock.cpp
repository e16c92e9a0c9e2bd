#include "PluginStateBlock.h"

bool setPluginStateBlock (juce::AudioPluginInstance& instance, const juce::MemoryBlock& block, juce::String& error)
{
    const auto format = instance.getPluginDescription().pluginFormatName;

    if (format == "VST3")
    {
        // The framework's VST3 host restores the component's state from the "IComponent" child of
        // its wrapper; with no controller state the controller is synced from the component.
        juce::XmlElement wrapper ("VST3PluginState");
        wrapper.createNewChildElement ("IComponent")->addTextElement (block.toBase64Encoding());
        juce::MemoryBlock hostBlock;
        juce::AudioProcessor::copyXmlToBinary (wrapper, hostBlock);
        instance.setStateInformation (hostBlock.getData(), (int) hostBlock.getSize());
        return true;
    }

   #if JUCE_PLUGINHOST_VST
    if (format == "VST")
    {
        if (juce::VSTPluginFormat::setChunkData (&instance, block.getData(), (int) block.getSize(), false))
            return true;
        error = "the plug-in refused its state chunk";
        return false;
    }
   #endif

    error = "cannot hand a state block to a " + format + " plug-in";
    return false;
}

bool getPluginStateBlock (juce::AudioPluginInstance& instance, juce::MemoryBlock& block)
{
    const auto format = instance.getPluginDescription().pluginFormatName;
    block.reset();

    if (format == "VST3")
    {
        juce::MemoryBlock hostBlock;
        instance.getStateInformation (hostBlock);
        const auto wrapper = juce::AudioProcessor::getXmlFromBinary (hostBlock.getData(), (int) hostBlock.getSize());
        const auto* component = wrapper != nullptr ? wrapper->getChildByName ("IComponent") : nullptr;
        return component != nullptr && block.fromBase64Encoding (component->getAllSubText()) && ! block.isEmpty();
    }

#if JUCE_PLUGINHOST_VST
    if (format == "VST")
        return juce::VSTPluginFormat::getChunkData (&instance, block, false) && ! block.isEmpty();
#endif

    return false;
}
