#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The per-user settings file and the preset-folder rules. The file is ~/.config/Brenwick/ORV-Q-7.xml
// on Linux and Brenwick\ORV-Q-7.xml in the user's application-data folder on Windows.
//
// Every instance of the plug-in keeps its own copy of the settings and shares the file with the
// others: a change is saved at once through set(), which re-reads the file under a lock that all
// instances (in any process) take, and writes back the file's keys with only this instance's
// changed keys replaced, so no instance undoes another's change. The framework itself never
// reads or writes the file.
//
// The file is read only when it is a regular file of at most maxFileBytes, well-formed UTF-8 and
// a plain XML document of the framework's properties format (PresetFiles and ProgramXml read
// preset files the same way). Any other file is unreadable: this instance runs on the settings'
// defaults, and the file is left as it is, byte for byte: every save is refused with the reason
// until the file can be read again or is removed, so a hand edit gone wrong never costs the
// settings it holds. A save that would make the file larger than maxFileBytes is refused the
// same way, so the plug-in never writes a file it would then not read.
class PluginSettings
{
public:
    PluginSettings();

    // This instance's copy of the settings, for reading. Write through set(). Its own file name
    // is empty (the framework never touches the settings file): see getSettingsFile().
    juce::PropertiesFile& getFile();

    // The settings file: ~/.config/Brenwick/ORV-Q-7.xml, or its place on Windows; none without a
    // usable home folder.
    const juce::File& getSettingsFile() const noexcept { return settingsFile; }

    // Sets a key in this instance's copy and saves it to the file at once, merged with the keys
    // other instances saved meanwhile (which this copy then takes over as well). The file as read
    // under the lock decides: a value it already holds is not written again, whatever this copy
    // held before. On failure (an unreadable file included) the file is unchanged, the new value
    // still holds in this copy and is saved with the next change, and the result gives the
    // reason. Message thread.
    juce::Result set (const juce::String& key, const juce::var& value);

    // The preset folder, with a trailing separator, first match wins: "ORV-Q-7/presets" beside
    // the plug-in library when it exists; "presets" in the folder stored under "presetDirectory"
    // when that folder exists; else "ORV-Q-7/presets" beside the settings file. Creates nothing.
    juce::String getPresetDirectory();
    // As getPresetDirectory(), for the plug-in library in `libraryFolder` (a host that loaded the
    // plug-in asks where its presets are).
    juce::String getPresetDirectory (const juce::File& libraryFolder);

    // Installs the programs of the factory bank (its root element) as preset files, one per
    // program in the sub-folder named by its category, but only when the preset folder does not
    // exist yet. The files are written into a hidden folder beside it (".presets.install"),
    // which becomes the preset folder in one step once every file is complete. One instance
    // installs at a time: this one waits up to `lockWaitMs` (by the clock) for another to finish
    // and then gives up, as a failure, so that an instance stuck part way through an install in
    // another process never stalls this one for long. On failure no preset folder appears, the
    // hidden folder is removed with everything written into it, and the result gives the file and
    // the reason. An install whose process was killed leaves its hidden folder; the next install
    // removes it and starts again from the start, so nothing of it reaches the preset folder.
    // Once a wait has given up, later installs in this process try the lock once without waiting,
    // until one takes it: a host that makes many instances while another process holds the lock
    // is stalled by one wait, not one per instance.
    juce::Result writeFactoryPresets (const juce::XmlElement& bank, int lockWaitMs = installLockWaitMs);

    // Whether another instance (in any process) holds the install lock now: tries it once,
    // without waiting, and creates nothing. For a host that asks why no presets were installed.
    bool isInstallLockHeld() const;

    // How long an install waits for another instance's: a whole install takes about a second,
    // longer on a slow disk, and two instances of a new project often start together.
    static constexpr int installLockWaitMs = 10000;

    // Stores the editor's scale under "scale", clamped to 0.1f..10 (a value that is not a number
    // stores 0.1f), through set(). Message thread.
    juce::Result setScale (double scale);

    // Creates the folder and any missing parents (SafeFile::createFolder), except below a home
    // folder that does not exist: a home that is missing, as a system account's often is, is
    // treated as one that cannot be written, and is never created. Without a usable home folder
    // (none set, or its name not UTF-8 text) no folder is created anywhere. The settings file,
    // its locks and the preset folders are all made through this.
    static juce::Result createFolder (const juce::File& folder);

    // Why the home folder cannot hold anything ("the home folder /x does not exist", "... is not
    // a folder", or that it has no usable name: none set, or not UTF-8 text); empty when it is a
    // folder. Without a usable home there is no settings file and no preset folder in it: every
    // save is refused with this reason and nothing is created.
    static juce::String homeFolderProblem();

    // The factory bank compiled into the plug-in, parsed; none if it does not parse.
    static std::unique_ptr<juce::XmlElement> loadFactoryBank();

    // The path (ending in a separator) with the sub-folder "presets" and a separator added.
    static juce::String appendPresetsFolder (const juce::String& path);

    static juce::PropertiesFile::Options makeOptions();

    // The settings file in the user's home (Linux) or application-data folder (Windows); none
    // where the home folder has no usable name (SystemFolders::home()).
    static juce::File defaultSettingsFile();

    // The largest settings file read and written. The keys in use take a few kilobytes at most.
    static constexpr juce::int64 maxFileBytes = 64 * 1024;

    // The keys and values of a settings file; `problem` says why the file cannot be read as
    // settings (then `values` is empty). A missing or empty file holds no keys and is no problem.
    struct FileContents
    {
        juce::StringPairArray values;
        juce::String problem;
    };
    static FileContents readFile (const juce::File& file);

    // The folder an install writes into before it becomes `presetFolder`.
    static juce::File installFolderFor (const juce::File& presetFolder);

    // The limits of the editor's scale, and a scale brought within them (NaN gives the lower).
    static constexpr double minimumScale = (double) 0.1f;
    static constexpr double maximumScale = 10.0;
    static double clampScale (double scale) noexcept;

private:
    juce::Result save();

    const juce::File settingsFile;
    juce::PropertiesFile copy; // this instance's copy; never saved by the framework
    juce::StringArray changedKeys; // set here, not yet in the file
};
