#include "processor/PluginSettings.h"

juce::PropertiesFile::Options PluginSettings::makeOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "ORV-Q-7";
    options.filenameSuffix = "xml";
    options.folderName = ".config/Brenwick";
    options.osxLibrarySubFolder = "Application Support";
    options.ignoreCaseOfKeyNames = true;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.commonToAllUsers = false;
    options.millisecondsBeforeSaving = -1;
    return options;
}

PluginSettings::PluginSettings()
{
    properties.setStorageParameters (makeOptions());
}

juce::PropertiesFile& PluginSettings::getFile()
{
    return *properties.getUserSettings();
}

juce::String PluginSettings::getPresetDirectory()
{
    const auto folder = getFile().getFile().getParentDirectory().getChildFile ("ORV-Q-7").getChildFile ("presets");
    return folder.getFullPathName() + juce::File::getSeparatorString();
}
