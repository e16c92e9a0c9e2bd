#include "processor/PluginSettings.h"
#include "params/ParamIds.h"
#include "params/ProgramXml.h"

#include <OrvBinaryData.h>

namespace
{
const juce::String applicationName ("ORV-Q-7");

juce::String withTrailingSeparator (const juce::String& path)
{
    return path.endsWith (juce::File::getSeparatorString()) ? path : path + juce::File::getSeparatorString();
}

// The file a bank program installs to, or none when its category or name would leave the folder.
juce::File presetFileFor (const juce::File& folder, juce::String category, const juce::String& name)
{
    if (category.contains ("/Users/"))
        category = {};
    category = category.replaceCharacter ('\\', '/');

    auto subFolder = folder;
    for (auto& level : juce::StringArray::fromTokens (category, "/", {}))
    {
        if (level.isEmpty())
            continue;
        if (level == "." || level == "..")
            return {};
        subFolder = subFolder.getChildFile (level);
    }

    const auto fileName = name + "." + ParamIds::presetExtension;
    if (name.containsAnyOf ("/\\") || name == "." || name == "..")
        return {};
    auto file = subFolder.getChildFile (fileName);
    return file.isAChildOf (folder) ? file : juce::File();
}
} // namespace

juce::PropertiesFile::Options PluginSettings::makeOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = "xml";
   #if JUCE_LINUX || JUCE_BSD
    // The framework puts this folder in the home folder: the settings go with the desktop's other
    // per-user configuration.
    options.folderName = ".config/Brenwick";
   #else
    // On Windows the framework puts this folder in the user's application-data folder.
    options.folderName = "Brenwick";
   #endif
    options.osxLibrarySubFolder = "Application Support";
    options.ignoreCaseOfKeyNames = true;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.commonToAllUsers = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.processLock = nullptr;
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

std::unique_ptr<juce::XmlElement> PluginSettings::loadFactoryBank()
{
    return ProgramXml::parseTrusted (juce::String::fromUTF8 (OrvBinaryData::factorybank_xml, OrvBinaryData::factorybank_xmlSize));
}

juce::String PluginSettings::appendPresetsFolder (const juce::String& path)
{
    return withTrailingSeparator (path) + "presets" + juce::File::getSeparatorString();
}

juce::String PluginSettings::getPresetDirectory()
{
    const auto library = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    const auto besideLibrary = appendPresetsFolder (withTrailingSeparator (library.getFullPathName()) + applicationName);
    if (juce::File (besideLibrary).exists())
        return besideLibrary;

    const auto stored = getFile().getValue (ParamIds::presetDirectory);
    if (stored.isNotEmpty() && juce::File::isAbsolutePath (stored) && juce::File (stored).exists())
        return appendPresetsFolder (stored);

    const auto settingsFolder = getFile().getFile().getParentDirectory();
    return appendPresetsFolder (withTrailingSeparator (settingsFolder.getFullPathName()) + applicationName);
}

void PluginSettings::setScale (double scale)
{
    auto& file = getFile();
    file.setValue (ParamIds::scale, clampScale (scale));
    file.saveIfNeeded();
}

void PluginSettings::writeFactoryPresets (const juce::XmlElement& bank)
{
    const juce::File folder (getPresetDirectory());
    if (folder.exists())
        return;
    folder.createDirectory();

    auto* programs = ProgramXml::firstChild (bank, "programs");
    if (programs == nullptr)
        return;

    juce::XmlElement documentTemplate (bank);
    documentTemplate.removeChildElement (ProgramXml::firstChild (documentTemplate, "programs"), true);

    for (auto* program : programs->getChildIterator())
    {
        const auto file = presetFileFor (folder, program->getStringAttribute ("category", "Not Saved"),
                                         program->getStringAttribute ("programname", "Not Saved"));
        if (file == juce::File())
            continue;
        if (file.getFileNameWithoutExtension().equalsIgnoreCase ("default") && file.exists())
            continue;

        file.getParentDirectory().createDirectory();
        juce::XmlElement document (documentTemplate);
        document.createNewChildElement ("programs")->addChildElement (new juce::XmlElement (*program));
        file.replaceWithText (document.toString());
    }
}

double PluginSettings::clampScale (double scale) noexcept
{
    // jmax keeps its first argument for a NaN, so NaN becomes the lower limit
    return juce::jmin (maximumScale, juce::jmax (minimumScale, scale));
}
