#include "processor/PluginSettings.h"
#include "params/ParamIds.h"
#include "params/ProgramXml.h"
#include "processor/PresetFiles.h"
#include "processor/SafeFile.h"
#include "processor/SystemFolders.h"

#include <OrvBinaryData.h>

#include <atomic>

#if ! JUCE_WINDOWS
 #include <algorithm>
 #include <cerrno>
 #include <chrono>
 #include <cstring>
 #include <fcntl.h>
 #include <sys/file.h>
 #include <thread>
 #include <unistd.h>
#endif

namespace
{
const juce::String applicationName ("ORV-Q-7");

// Set when a wait for the install lock gave up: another process held the lock for the whole wait
// (frozen part way through an install, most likely). This process's later instances then try the
// lock once without waiting, so a host that makes many instances, or a tool that loads the
// plug-in twice, pays one wait, not one per instance. Cleared when the lock is taken again: a
// later install that finds it held is another's, and is waited for once more.
std::atomic<bool> installWaitGaveUp { false };

#if ! JUCE_WINDOWS
// The file of the lock named `name` on POSIX systems, beside the settings file.
juce::File lockFileFor (const juce::File& settingsFile, const juce::String& name)
{
    return settingsFile.getSiblingFile ("." + settingsFile.getFileNameWithoutExtension() + "." + name + ".lock");
}
#endif

// A lock that every instance of the plug-in, in this process or any other, takes before it
// changes a file they share. It is never taken on the audio thread.
class SharedFileLock
{
public:
    // Waits up to `timeoutMs` by the clock for the lock named `name` (a file beside the settings
    // file).
    SharedFileLock (const juce::File& settingsFile, const juce::String& name, int timeoutMs)
    {
       #if JUCE_WINDOWS
        juce::ignoreUnused (settingsFile);
        lock = std::make_unique<juce::InterProcessLock> (applicationName + " " + name);
        locked = lock->enter (timeoutMs);
       #else
        const auto file = lockFileFor (settingsFile, name);
        if (const auto made = PluginSettings::createFolder (file.getParentDirectory()); made.failed())
        {
            problem = file.getParentDirectory().getFullPathName() + ": " + made.getErrorMessage();
            return;
        }
        descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (descriptor < 0)
        {
            problem = file.getFullPathName() + ": " + juce::String (std::strerror (errno));
            return;
        }
        // flock() locks belong to the open file, so two instances in one process exclude each
        // other as well. The wait is measured by the clock: a short sleep may take far longer
        // than asked on a busy machine, so counting sleeps would stretch the wait.
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::milliseconds (timeoutMs);
        for (;;)
        {
            if (::flock (descriptor, LOCK_EX | LOCK_NB) == 0)
            {
                locked = true;
                return;
            }
            const auto left = deadline - Clock::now();
            if ((errno != EWOULDBLOCK && errno != EINTR) || left <= Clock::duration::zero())
                return;
            std::this_thread::sleep_for (std::min<Clock::duration> (left, std::chrono::milliseconds (5)));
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

juce::String largerThanTheLimit()
{
    return "larger than " + juce::String (PluginSettings::maxFileBytes / 1024) + " KB";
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

        if (const auto made = PluginSettings::createFolder (file.getParentDirectory()); made.failed())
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

juce::File PluginSettings::defaultSettingsFile()
{
    const auto options = makeOptions();
   #if JUCE_LINUX || JUCE_BSD
    // The framework would read HOME itself, as raw bytes: the checked home folder is used instead,
    // and without one there is no settings file.
    const auto home = SystemFolders::home();
    if (! home.has_value())
        return {};
    return home->getChildFile (options.folderName).getChildFile (applicationName + "." + options.filenameSuffix);
   #else
    return options.getDefaultFile();
   #endif
}

PluginSettings::PluginSettings()
    : settingsFile (defaultSettingsFile()),
      // no file of its own, so the framework neither reads nor writes the settings file
      copy (juce::File(), makeOptions())
{
    // an unreadable file leaves this copy empty: every key takes its default
    copy.getAllProperties() = readFile (settingsFile).values;
}

juce::PropertiesFile& PluginSettings::getFile()
{
    return copy;
}

PluginSettings::FileContents PluginSettings::readFile (const juce::File& file)
{
    FileContents contents;
    const auto unreadable = [&contents] (const juce::String& problem)
    {
        contents.problem = problem;
        return contents;
    };

    if (! file.exists())
        return contents;
    // only regular files: reading a pipe or a device could wait for ever
    if (! PresetFiles::isRegularFile (file))
        return unreadable ("it is not a regular file");
    const auto tooLarge = "it is " + largerThanTheLimit();
    if (file.getSize() > maxFileBytes)
        return unreadable (tooLarge);

    juce::FileInputStream in (file);
    if (in.failedToOpen())
        return unreadable (in.getStatus().getErrorMessage());
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, (ssize_t) maxFileBytes + 1);
    if (in.getStatus().failed())
        return unreadable (in.getStatus().getErrorMessage());
    if ((juce::int64) bytes.getSize() > maxFileBytes)
        return unreadable (tooLarge);
    if (bytes.isEmpty())
        return contents;

    const auto text = ProgramXml::textFromBytes (bytes.getData(), bytes.getSize());
    if (text.isEmpty())
        return unreadable ("it is not UTF-8 text");
    // the same limits as for preset files: a plain document, nested a few levels at most
    juce::String problem;
    const auto document = ProgramXml::parse (text, problem);
    if (document == nullptr)
        return unreadable ("it " + problem);
    if (! document->getTagName().equalsIgnoreCase ("PROPERTIES"))
        return unreadable ("it is not a settings document");

    // as the framework reads its properties files: a value stored as an element is its text
    for (auto* value : document->getChildIterator())
    {
        const auto name = value->getStringAttribute ("name");
        if (! value->getTagName().equalsIgnoreCase ("VALUE") || name.isEmpty())
            continue;
        if (auto* element = value->getFirstChildElement())
            contents.values.set (name, element->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
        else
            contents.values.set (name, value->getStringAttribute ("val"));
    }
    return contents;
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
    const auto library = SystemFolders::ownLibrary();
    return getPresetDirectory (library.has_value() ? library->getParentDirectory() : juce::File());
}

juce::String PluginSettings::getPresetDirectory (const juce::File& libraryFolder)
{
    // a library folder that cannot be named has no preset folder beside it
    if (libraryFolder != juce::File())
    {
        const auto besideLibrary = appendPresetsFolder (withTrailingSeparator (libraryFolder.getFullPathName())
                                                        + applicationName);
        if (juce::File (besideLibrary).exists())
            return besideLibrary;
    }

    const auto stored = getFile().getValue (ParamIds::presetDirectory);
    if (stored.isNotEmpty() && juce::File::isAbsolutePath (stored) && juce::File (stored).exists())
        return appendPresetsFolder (stored);

    // without a home folder there is no settings folder, and no preset folder in it
    if (settingsFile == juce::File())
        return {};
    const auto settingsFolder = settingsFile.getParentDirectory();
    return appendPresetsFolder (withTrailingSeparator (settingsFolder.getFullPathName()) + applicationName);
}

juce::Result PluginSettings::setScale (double scale)
{
    return set (ParamIds::scale, clampScale (scale));
}

juce::Result PluginSettings::set (const juce::String& key, const juce::var& value)
{
    {
        const juce::ScopedLock sl (copy.getLock());
        copy.getAllProperties().set (key, value.toString());
    }
    changedKeys.addIfNotAlreadyThere (key, true);
    return save();
}

juce::Result PluginSettings::save()
{
    const auto& file = settingsFile;
    if (file == juce::File())
        return juce::Result::fail ("the settings have no file: " + homeFolderProblem());
    if (const auto made = createFolder (file.getParentDirectory()); made.failed())
        return failure (file.getParentDirectory(), made.getErrorMessage());

    const SharedFileLock lock (file, "settings", settingsLockTimeoutMs);
    if (! lock.isLocked())
        return lock.problem.isNotEmpty() ? juce::Result::fail (lock.problem)
                                         : failure (file, "another instance keeps the settings file locked");

    // A file that cannot be read is never replaced: it may hold the user's settings behind a
    // slip of a hand edit. Nothing is saved until it is mended or removed.
    const auto onDisk = readFile (file);
    if (onDisk.problem.isNotEmpty())
        return failure (file, "the settings file cannot be read (" + onDisk.problem
                                  + "); it is kept as it is, and no setting is saved until it is mended or removed");

    // The file decides what needs writing: another instance may have changed a key since this
    // copy last saw it, so a value that this copy already held may still have to be written.
    auto merged = onDisk.values;
    bool differs = false;
    {
        const juce::ScopedLock sl (copy.getLock());
        for (const auto& key : changedKeys)
        {
            const auto mine = copy.getAllProperties().getValue (key, {});
            differs = differs || ! merged.containsKey (key) || merged.getValue (key, {}) != mine;
            merged.set (key, mine);
        }
    }

    // Nothing is written that the next read would refuse: every key would be lost to it.
    auto written = juce::Result::ok();
    if (differs)
    {
        const auto text = settingsFileText (merged);
        const auto bytes = (juce::int64) text.getNumBytesAsUTF8();
        written = bytes > maxFileBytes ? juce::Result::fail ("the settings would take " + juce::String (bytes) + " bytes, "
                                                             + largerThanTheLimit()
                                                             + ", the most the plug-in reads; the file is kept as it is")
                                       : SafeFile::writeText (file, text);
    }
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

juce::Result PluginSettings::writeFactoryPresets (const juce::XmlElement& bank, int lockWaitMs)
{
    const juce::File folder (getPresetDirectory());
    if (folder.exists())
        return juce::Result::ok();
    if (folder == juce::File() || settingsFile == juce::File())
        return juce::Result::fail ("the factory presets have no folder: " + homeFolderProblem());

    const bool gaveUpBefore = installWaitGaveUp.load();
    const SharedFileLock lock (settingsFile, "install", gaveUpBefore ? 0 : lockWaitMs);
    if (! lock.isLocked())
    {
        if (lock.problem.isNotEmpty())
            return juce::Result::fail (lock.problem);
        installWaitGaveUp = true;
        return failure (folder, gaveUpBefore
                                    ? juce::String ("another instance is still installing the factory presets, for which "
                                                    "an instance in this process has waited before; they are installed "
                                                    "at a later start")
                                    : "another instance has been installing the factory presets for over "
                                          + juce::String (lockWaitMs / 1000.0, 1)
                                          + " s; they are installed at a later start");
    }
    installWaitGaveUp = false;
    if (folder.exists()) // installed by that instance meanwhile
        return juce::Result::ok();

    // An install folder found here was left by an install whose process was killed: only the
    // holder of the lock writes into it, so nobody is writing there now. Whatever it holds
    // (files of any age, temporary files of writes cut short) is not carried into the preset
    // folder: the install starts again from the start.
    const auto staging = installFolderFor (folder);
    if (staging.exists() && ! staging.deleteRecursively())
        return failure (staging, "the folder an earlier install left could not be removed");
    auto result = createFolder (staging);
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

bool PluginSettings::isInstallLockHeld() const
{
    if (settingsFile == juce::File())
        return false;
   #if ! JUCE_WINDOWS
    // a lock file is made by the first instance that takes the lock: without one, nobody holds it
    if (! lockFileFor (settingsFile, "install").existsAsFile())
        return false;
   #endif
    const SharedFileLock lock (settingsFile, "install", 0);
    return ! lock.isLocked() && lock.problem.isEmpty();
}

juce::String PluginSettings::homeFolderProblem()
{
    juce::String whyNone;
    const auto home = SystemFolders::home (&whyNone);
    if (! home.has_value())
        return whyNone;
    if (home->isDirectory())
        return {};
    return "the home folder " + home->getFullPathName() + (home->exists() ? " is not a folder" : " does not exist");
}

juce::Result PluginSettings::createFolder (const juce::File& folder)
{
    // without a usable home nothing is created anywhere: a folder below it could not be named
    if (const auto problem = homeFolderProblem(); problem.isNotEmpty() && ! folder.isDirectory())
        if (const auto home = SystemFolders::home(); ! home.has_value() || folder.isAChildOf (*home))
            return juce::Result::fail (problem);
    return SafeFile::createFolder (folder);
}

double PluginSettings::clampScale (double scale) noexcept
{
    // jmax keeps its first argument for a NaN, so NaN becomes the lower limit
    return juce::jmin (maximumScale, juce::jmax (minimumScale, scale));
}
