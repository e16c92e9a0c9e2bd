#include "processor/PresetFiles.h"
#include "params/ParamIds.h"
#include "engine/PresetSelectorInterface.h"
#include "params/ProgramXml.h"
#include "params/Utf8Text.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

namespace PresetFiles
{
namespace
{
namespace fs = std::filesystem;

// The folders below `root` that can be reached without passing a link, by their real paths.
std::set<fs::path> foldersWithoutLinks (const fs::path& root, const fs::path& realRoot)
{
    std::set<fs::path> found { realRoot };
    std::vector<std::pair<fs::path, fs::path>> pending { { root, realRoot } };
    while (! pending.empty())
    {
        const auto [directory, real] = pending.back();
        pending.pop_back();
        std::error_code error;
        fs::directory_iterator it (directory, fs::directory_options::skip_permission_denied, error), end;
        for (; ! error && it != end; it.increment (error))
        {
            std::error_code statError;
            if (it->is_symlink (statError) || ! it->is_directory (statError))
                continue;
            const auto realChild = real / it->path().filename();
            if (found.insert (realChild).second)
                pending.emplace_back (it->path(), realChild);
        }
    }
    return found;
}

// Whether a file name matches the walk's pattern. A pattern's extension is matched ignoring case
// on every platform, as the save dialog takes a typed "Pad.PQ7K" for a name with the preset
// extension and the file dialogs show it: what is saved is listed. The rest of the name is
// compared as the file system compares names.
bool matchesPattern (const juce::String& name, const juce::String& pattern, bool ignoreCase)
{
    const auto extension = pattern.substring (pattern.lastIndexOfChar ('.'));
    if (ignoreCase || ! extension.startsWithChar ('.') || extension.containsAnyOf ("*?"))
        return name.matchesWildcard (pattern, ignoreCase);
    return name.endsWithIgnoreCase (extension)
           && name.dropLastCharacters (extension.length())
                  .matchesWildcard (pattern.dropLastCharacters (extension.length()), false);
}

struct Walk
{
    juce::String pattern;
    int maxFoldersRead;
    int foldersRead = 0;
    std::set<fs::path> withoutLinks {}; // real paths of the folders in the tree itself
    std::set<fs::path> listed {}; // real paths of the folders listed so far

    struct SubFolder
    {
        juce::File file;
        fs::path path;
        bool isLink;
    };

    // Reads the folder at `path` (whose real path is `real`) into `node`. The standard library
    // walks the folders, not the framework: the framework's directory iterator overruns its own
    // string buffers on some names that are not UTF-8.
    void read (Folder& node, const fs::path& path, const fs::path& real)
    {
        if (foldersRead++ >= maxFoldersRead)
        {
            node.read = false;
            return;
        }

        std::vector<SubFolder> subFolders;
        const bool ignoreCase = ! juce::File::areFileNamesCaseSensitive();
        std::error_code error;
        fs::directory_iterator it (path, fs::directory_options::skip_permission_denied, error), end;
        for (; ! error && it != end; it.increment (error))
        {
            // names the framework's strings cannot hold are skipped (such a file could not be
            // opened through its path as the framework spells it anyway)
            const auto fullPath = Utf8Text::read (it->path());
            const auto name = Utf8Text::read (it->path().filename());
            if (! fullPath.has_value() || ! name.has_value())
                continue;
            const juce::File file (*fullPath);

            std::error_code statError;
            if (it->is_directory (statError))
                subFolders.push_back ({ file, it->path(), it->is_symlink (statError) });
            else if (it->is_regular_file (statError) // not devices, pipes or dangling links
                     && matchesPattern (*name, pattern, ignoreCase))
                node.files.add (file);
        }

        sortNaturally (node.files);
        std::stable_sort (subFolders.begin(), subFolders.end(), [] (const SubFolder& a, const SubFolder& b)
        {
            return a.file.getFullPathName().compareNatural (b.file.getFullPathName(), false) < 0;
        });

        for (const auto& sub : subFolders)
        {
            std::error_code realError;
            const auto realSub = sub.isLink ? fs::canonical (sub.path, realError) : real / sub.path.filename();
            if (realError)
                continue;
            // a link to a folder of the tree: that folder is listed under its own path
            if (sub.isLink && withoutLinks.count (realSub) > 0)
                continue;
            if (! listed.insert (realSub).second)
                continue;
            node.subFolders.push_back ({ sub.file, {}, {}, true });
            read (node.subFolders.back(), sub.path, realSub);
        }
    }
};

void collectFiles (const Folder& node, juce::Array<juce::File>& out)
{
    out.addArray (node.files);
    for (const auto& sub : node.subFolders)
        collectFiles (sub, out);
}
} // namespace

Folder walk (const juce::File& folder, const juce::String& pattern, int maxFoldersRead)
{
    Folder tree;
    tree.folder = folder;
    const auto& fullPath = folder.getFullPathName();
    if (fullPath.isEmpty())
        return tree;

    std::error_code error;
    const auto root = fs::u8path (fullPath.toStdString());
    const auto realRoot = fs::canonical (root, error);
    if (error || ! fs::is_directory (realRoot, error))
        return tree;

    Walk walker { pattern, maxFoldersRead };
    walker.withoutLinks = foldersWithoutLinks (root, realRoot);
    walker.listed.insert (realRoot);
    walker.read (tree, root, realRoot);
    return tree;
}

juce::File folderAt (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

juce::Array<juce::File> findSorted (const juce::File& folder, const juce::String& pattern)
{
    juce::Array<juce::File> files;
    collectFiles (walk (folder, pattern), files);
    sortNaturally (files);
    return files;
}

juce::File findDefaultPreset (const juce::File& folder)
{
    if (folder == juce::File())
        return {};
    // the default preset that "Save as Default Preset" writes, in the preset folder itself
    const auto own = folder.getChildFile (ParamIds::defaultPresetFile);
    if (isRegularFile (own))
        return own;
    // else one in the folder itself whose extension differs in case, then the first below it
    const auto found = findSorted (folder, ParamIds::defaultPresetFile);
    for (const auto& file : found)
        if (file.getParentDirectory() == folder)
            return file;
    return found.isEmpty() ? juce::File() : found.getFirst();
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
    const auto folder = PresetFiles::folderAt (selector.getPresetDirectory());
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
