#include "processor/PresetFiles.h"
#include "params/ParamIds.h"
#include "engine/PresetSelectorInterface.h"
#include "params/ProgramXml.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

namespace PresetFiles
{
juce::Array<juce::File> findSorted (const juce::File& folder, const juce::String& pattern)
{
    // The standard library walks the folders, not the framework: the framework's directory
    // iterator overruns its own string buffers on some names that are not UTF-8. Each real folder
    // is searched once (by its canonical path), so links back up the tree, and many links to the
    // same folders, cost nothing; folders are searched in name order, so which of several paths
    // to one folder is listed does not depend on the directory order.
    namespace fs = std::filesystem;
    juce::Array<juce::File> files;
    std::error_code error;
    const auto root = fs::u8path (folder.getFullPathName().toStdString());
    if (folder.getFullPathName().isEmpty() || ! fs::is_directory (root, error))
        return files;

    std::set<fs::path> searched;
    std::vector<fs::path> pending { root };
    while (! pending.empty())
    {
        const auto directory = pending.back();
        pending.pop_back();
        const auto canonical = fs::canonical (directory, error);
        if (error || ! searched.insert (canonical).second)
            continue;

        std::vector<std::string> subfolders;
        fs::directory_iterator it (directory, fs::directory_options::skip_permission_denied, error), end;
        for (; ! error && it != end; it.increment (error))
        {
            // names the framework's strings cannot hold are skipped (such a file could not be
            // opened through its path as the framework spells it anyway)
            std::string name, fullPath;
            if (! utf8Names (it->path(), name, fullPath))
                continue;

            std::error_code statError;
            if (it->is_directory (statError))
                subfolders.push_back (name);
            else if (it->is_regular_file (statError) // not devices, pipes or dangling links
                     && juce::String::fromUTF8 (name.data(), (int) name.size())
                            .matchesWildcard (pattern, ! juce::File::areFileNamesCaseSensitive()))
                files.add (juce::File (juce::String::fromUTF8 (fullPath.data(), (int) fullPath.size())));
        }
        std::sort (subfolders.rbegin(), subfolders.rend()); // the stack takes them in name order
        for (const auto& name : subfolders)
            pending.push_back (directory / fs::u8path (name));
    }

    sortNaturally (files);
    return files;
}

void sortNaturally (juce::Array<juce::File>& files)
{
    struct NaturalIgnoringCase
    {
        static int compareElements (const juce::File& a, const juce::File& b)
        {
            return a.getFullPathName().compareNatural (b.getFullPathName(), false);
        }
    } comparator;
    files.sort (comparator);
}

bool isRegularFile (const juce::File& file)
{
    std::error_code error;
    return file.getFullPathName().isNotEmpty()
           && std::filesystem::is_regular_file (std::filesystem::u8path (file.getFullPathName().toStdString()), error);
}

bool utf8Names (const std::filesystem::path& entry, std::string& name, std::string& fullPath)
{
    try
    {
        // on Windows paths are UTF-16 and are converted; elsewhere these are the bytes as stored
        name = entry.filename().u8string();
        fullPath = entry.u8string();
    }
    catch (const std::exception&)
    {
        return false;
    }
    return ProgramXml::isWellFormedUtf8 (name.data(), name.size())
           && ProgramXml::isWellFormedUtf8 (fullPath.data(), fullPath.size());
}

juce::String readText (const juce::File& file)
{
    // only regular files: reading a pipe or a device could wait for ever
    if (! isRegularFile (file) || file.getSize() > ProgramXml::maxDocumentBytes)
        return {};
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return {};
    return ProgramXml::textFromBytes (bytes.getData(), bytes.getSize());
}

void load (const juce::File& file, PresetSelectorInterface& selector)
{
    selector.loadPreset (readText (file), file.getFullPathName(), file.getFileNameWithoutExtension(), false);
}
} // namespace PresetFiles

void collectPresetFiles (juce::Array<juce::File>& out, PresetSelectorInterface& selector)
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (selector.getPresetDirectory());
    out = PresetFiles::findSorted (folder, juce::String ("*.") + ParamIds::presetExtension);
}

void stepPreset (int delta, PresetSelectorInterface& selector)
{
    juce::Array<juce::File> list;
    collectPresetFiles (list, selector);

    const auto current = selector.getCurrentPresetPath();
    int position = -1;
    if (current.isNotEmpty())
    {
        // an exact match first: on a case-sensitive disk two files may differ only in case
        for (int i = 0; i < list.size() && position < 0; ++i)
            if (list.getReference (i).getFullPathName() == current)
                position = i;
        for (int i = 0; i < list.size() && position < 0; ++i)
            if (list.getReference (i).getFullPathName().equalsIgnoreCase (current))
                position = i;
    }

    const int target = position + delta;
    if (juce::isPositiveAndBelow (target, list.size()))
        PresetFiles::load (list.getReference (target), selector);
}
