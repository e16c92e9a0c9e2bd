#include "processor/PluginSettings.h"
#include "params/ParamIds.h"
#include "params/ProgramXml.h"
#include "processor/SafeFile.h"

#include <OrvBinaryData.h>
#include <set>

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <cstring>
 #include <fcntl.h>
 #include <sys/file.h>
 #include <unistd.h>
#endif

namespace
{
const juce::String applicationName ("ORV-Q-7");

// A lock that every instance of the plug-in, in this process or any other, takes before it
// changes a file they share. It is never taken on the audio thread.
class SharedFileLock
{
public:
    // Waits up to `timeoutMs` for the lock named `name` (a file beside the settings file).
    SharedFileLock (const juce::File& settingsFile, const juce::String& name, int timeoutMs)
    {
       #if JUCE_WINDOWS
        juce::ignoreUnused (settingsFile);
        lock = std::make_unique<juce::InterProcessLock> (applicationName + " " + name);
        locked = lock->enter (timeoutMs);
       #else
        const auto file = settingsFile.getSiblingFile ("." + settingsFile.getFileNameWithoutExtension() + "." + name + ".lock");
        file.getParentDirectory().createDirectory();
        descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (descriptor < 0)
        {
            problem = file.getFullPathName() + ": " + juce::String (std::strerror (errno));
            return;
        }
        // flock() locks belong to the open file, so two instances in one process exclude each
        // other as well
        for (int waited = 0;; waited += 5)
        {
            if (::flock (descriptor, LOCK_EX | LOCK_NB) == 0)
            {
                locked = true;
                return;
            }
            if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= timeoutMs)
                return;
            juce::Thread::sleep (5);
        }
       #endif
    }

    ~SharedFileLock()
    {
       #if JUCE_WINDOWS
        if (locked)
            lock->exit();
       #else
        if (descriptor >= 0)
            ::close (descriptor); // releases the lock
       #endif
    }

    bool isLocked() const noexcept { return locked; }

    // Why the lock was not taken, when not because another instance holds it.
    juce::String problem;

private:
    bool locked = false;
   #if JUCE_WINDOWS
    std::unique_ptr<juce::InterProcessLock> lock;
   #else
    int descriptor = -1;
   #endif

    JUCE_DECLARE_NON_COPYABLE (SharedFileLock)
};

constexpr int settingsLockTimeoutMs = 2000;
constexpr int installLockTimeoutMs = 60000;

// The keys and values stored in a settings file; empty when it is missing or unreadable.
juce::StringPairArray readSettingsFile (const juce::File& file)
{
    // the framework's own reader, so both formats it writes are understood
    juce::PropertiesFile onDisk (file, PluginSettings::makeOptions());
    return onDisk.getAllProperties();
}

// The settings file's text, in the framework's XML properties format.
juce::String settingsFileText (const juce::StringPairArray& values)
{
    juce::XmlElement document ("PROPERTIES");
    for (int i = 0; i < values.size(); ++i)
    {
        auto* value = document.createNewChildElement ("VALUE");
        value->setAttribute ("name", values.getAllKeys()[i]);
        // as the framework does: a value that holds XML is stored as an element
        if (auto element = juce::parseXML (values.getAllValues()[i]))
            value->addChildElement (element.release());
        else
            value->setAttribute ("val", values.getAllValues()[i]);
    }
    return document.toString();
}

juce::Result failure (const juce::File& file, const juce::String& reason)
{
    return juce::Result::fail (file.getFullPathName() + ": " + reason);
}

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

// Writes every program of the bank into `folder`, which starts empty, each file in the
// sub-folder named by its category. A later program of the same category and name replaces an
// earlier one, except the default preset. Stops at the first file that cannot be written.
juce::Result writeBankInto (const juce::File& folder, const juce::XmlElement& bank)
{
    auto* programs = ProgramXml::firstChild (bank, "programs");
    if (programs == nullptr)
        return juce::Result::ok();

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

        if (const auto made = file.getParentDirectory().createDirectory(); made.failed())
            return failure (file.getParentDirectory(), made.getErrorMessage());
        juce::XmlElement document (documentTemplate);
        document.createNewChildElement ("programs")->addChildElement (new juce::XmlElement (*program));
        if (const auto written = SafeFile::writeText (file, document.toString()); written.failed())
            return failure (file, written.getErrorMessage());
    }
    return juce::Result::ok();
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
    // every change is saved at once through PluginSettings::set(), merged with the file; the
    // framework's own saves would write this instance's whole copy over the others' changes
    options.doNotSave = true;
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

juce::Result PluginSettings::setScale (double scale)
{
    return set (ParamIds::scale, clampScale (scale));
}

juce::Result PluginSettings::set (const juce::String& key, const juce::var& value)
{
    auto& file = getFile();
    {
        const juce::ScopedLock sl (file.getLock());
        const auto text = value.toString();
        // as before: setting a value that is already there writes nothing
        if (changedKeys.isEmpty() && file.containsKey (key) && file.getValue (key) == text)
            return juce::Result::ok();
        file.getAllProperties().set (key, text);
    }
    changedKeys.addIfNotAlreadyThere (key, true);
    return save();
}

juce::Result PluginSettings::save()
{
    auto& copy = getFile();
    const auto file = copy.getFile();
    if (const auto made = file.getParentDirectory().createDirectory(); made.failed())
        return failure (file.getParentDirectory(), made.getErrorMessage());

    const SharedFileLock lock (file, "settings", settingsLockTimeoutMs);
    if (! lock.isLocked())
        return lock.problem.isNotEmpty() ? juce::Result::fail (lock.problem)
                                         : failure (file, "another instance keeps the settings file locked");

    auto merged = readSettingsFile (file);
    {
        const juce::ScopedLock sl (copy.getLock());
        for (const auto& key : changedKeys)
            merged.set (key, copy.getValue (key));
    }

    const auto written = SafeFile::writeText (file, settingsFileText (merged));
    if (written.wasOk())
        changedKeys.clear();

    // this copy takes over what the other instances saved (keys not yet saved included, so they
    // stay as this instance set them); the audio thread only ever tries this lock
    {
        const juce::ScopedLock sl (copy.getLock());
        copy.getAllProperties() = merged;
    }
    return written.wasOk() ? written : failure (file, written.getErrorMessage());
}

juce::File PluginSettings::installFolderFor (const juce::File& presetFolder)
{
    return presetFolder.getSiblingFile ("." + presetFolder.getFileName() + ".install");
}

juce::Result PluginSettings::writeFactoryPresets (const juce::XmlElement& bank)
{
    const juce::File folder (getPresetDirectory());
    if (folder.exists())
        return juce::Result::ok();

    const SharedFileLock lock (getFile().getFile(), "install", installLockTimeoutMs);
    if (! lock.isLocked())
        return lock.problem.isNotEmpty() ? juce::Result::fail (lock.problem)
                                         : failure (folder, "another instance is installing the factory presets");
    if (folder.exists()) // installed by that instance meanwhile
        return juce::Result::ok();

    // An install folder found here was left by an install whose process was killed: only the
    // holder of the lock writes into it, so nobody is writing there now. Whatever it holds
    // (files of any age, temporary files of writes cut short) is not carried into the preset
    // folder: the install starts again from the start.
    const auto staging = installFolderFor (folder);
    if (staging.exists() && ! staging.deleteRecursively())
        return failure (staging, "the folder an earlier install left could not be removed");
    auto result = staging.createDirectory();
    if (result.failed())
        result = failure (staging, result.getErrorMessage());
    else
        result = writeBankInto (staging, bank);
    if (result.wasOk())
        if (const auto moved = SafeFile::rename (staging, folder); moved.failed())
            result = failure (folder, moved.getErrorMessage());
    // a failed install takes back what it wrote, so it costs no disk space
    if (result.failed())
        staging.deleteRecursively();
    return result;
}

double PluginSettings::clampScale (double scale) noexcept
{
    // jmax keeps its first argument for a NaN, so NaN becomes the lower limit
    return juce::jmin (maximumScale, juce::jmax (minimumScale, scale));
}
