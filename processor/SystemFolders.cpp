#include "processor/SystemFolders.h"
#include "params/Utf8Text.h"

#if ! JUCE_WINDOWS
 #include <atomic>
 #include <cerrno>
 #include <cstdlib>
 #include <cstring>
 #include <dlfcn.h>
 #include <link.h>
 #include <filesystem>
 #include <pwd.h>
 #include <string>
 #include <unistd.h>
 #include <vector>
#endif

namespace SystemFolders
{
#if JUCE_WINDOWS
std::optional<juce::File> home (juce::String*)
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

std::optional<juce::File> ownLibrary()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
}

std::optional<juce::File> runningProgram()
{
    return juce::File::getSpecialLocation (juce::File::hostApplicationPath);
}

std::optional<juce::File> workingFolder (juce::String*)
{
    return juce::File::getCurrentWorkingDirectory();
}

bool isWorkingFolderNamed()
{
    return true;
}

juce::String whyFontsCannotBeListed()
{
    return {};
}
#else
namespace
{
// The working folder's bytes; none when it cannot be read (removed, say), with errno in `error`.
std::optional<std::string> workingFolderBytes (int& error)
{
    std::vector<char> buffer (1024);
    while (::getcwd (buffer.data(), buffer.size()) == nullptr)
    {
        if (errno != ERANGE || buffer.size() > (1u << 20))
        {
            error = errno;
            return std::nullopt;
        }
        buffer.resize (buffer.size() * 2);
    }
    return std::string (buffer.data());
}

// The bytes /proc/self/exe names, unchecked; none when the link cannot be read.
std::optional<std::string> runningProgramBytes()
{
    std::string target (256, '\0');
    for (;;)
    {
        const auto length = ::readlink ("/proc/self/exe", target.data(), target.size());
        if (length < 0)
            return std::nullopt;
        if ((size_t) length < target.size())
        {
            target.resize ((size_t) length);
            return target;
        }
        // cut at the buffer's end: a longer name than any path can be is not read
        if (target.size() > (1u << 20))
            return std::nullopt;
        target.resize (target.size() * 2);
    }
}

// The function whose address names this library.
void marker() {}

// The home folder's bytes as the framework reads them: HOME, else the user database's entry.
const char* homeBytes()
{
    if (const char* home = std::getenv ("HOME"))
        return home;
    const auto* entry = ::getpwuid (::getuid());
    return entry != nullptr ? entry->pw_dir : nullptr;
}

bool isUtf8 (const char* bytes)
{
    return bytes == nullptr || Utf8Text::read (bytes).has_value();
}

// The font folders as the framework finds them (JUCE_FONT_PATH, else the <dir> entries of the
// first fonts.conf found, else one old default), with "~" and the "xdg" prefix expanded as it
// expands them; empty with `why` set where a name it would read is not UTF-8 text.
std::vector<std::string> fontFolders (juce::String& why)
{
    std::vector<std::string> folders;
    if (const char* path = std::getenv ("JUCE_FONT_PATH"))
    {
        const auto text = Utf8Text::read (path);
        if (! text.has_value())
        {
            why = "JUCE_FONT_PATH is not UTF-8 text";
            return {};
        }
        // as the framework drops them: tokens of spaces alone, but not the spaces around a name
        for (const auto& token : juce::StringArray::fromTokens (*text, ";,", ""))
            if (token.containsNonWhitespaceChars())
                folders.push_back (token.toStdString());
    }
    if (! folders.empty())
        return folders;

    const auto home = [&why]() -> std::optional<std::string>
    {
        const char* bytes = homeBytes();
        if (! isUtf8 (bytes))
        {
            why = "the home folder's name is not UTF-8 text";
            return std::nullopt;
        }
        return std::string (bytes != nullptr ? bytes : "");
    };
    for (const char* conf : { "/etc/fonts/fonts.conf", "/usr/share/fonts/fonts.conf", "/usr/local/etc/fonts/fonts.conf",
                              "/usr/share/defaults/fonts/fonts.conf" })
    {
        // The framework's XML reader steps past the end of bytes that are not UTF-8 (in a comment,
        // say), so the file's bytes are checked before it reads them here, or anywhere.
        juce::MemoryBlock bytes;
        if (! juce::File (conf).loadFileAsData (bytes))
            continue;
        if (! Utf8Text::isWellFormed (static_cast<const char*> (bytes.getData()), bytes.getSize()))
        {
            why = juce::String (conf) + " is not UTF-8 text";
            return {};
        }
        const auto document = juce::parseXML (juce::File (conf));
        if (document == nullptr)
            continue;
        for (auto* dir : document->getChildWithTagNameIterator ("dir"))
        {
            auto folder = dir->getAllSubText().trim().toStdString();
            if (folder.empty())
                continue;
            if (dir->getStringAttribute ("prefix") == "xdg")
            {
                const char* dataHome = std::getenv ("XDG_DATA_HOME");
                if (! isUtf8 (dataHome))
                {
                    why = "XDG_DATA_HOME is not UTF-8 text";
                    return {};
                }
                // taken as it is unless it is all spaces, and a folder's absolute name stands alone,
                // as the framework takes them
                const auto dataHomeText = Utf8Text::read (dataHome).value_or ("");
                const auto base = dataHomeText.trimStart().isEmpty() ? std::string ("~/.local/share")
                                                                      : dataHomeText.toStdString();
                if (folder[0] != '/' && folder[0] != '~')
                    folder = base + "/" + folder;
            }
            if (folder[0] == '~' && folder.size() > 1 && folder[1] != '/')
            {
                // another user's home, from the user database: not read here
                why = "a font folder is in another user's home";
                return {};
            }
            if (folder[0] == '~')
            {
                const auto homeFolder = home();
                if (! homeFolder.has_value())
                    return {};
                folder = *homeFolder + folder.substr (1);
            }
            folders.push_back (folder);
        }
        break;
    }
    if (folders.empty())
        folders.push_back ("/usr/X11R6/lib/X11/fonts");
    return folders;
}
} // namespace

std::optional<juce::File> home (juce::String* whyNone)
{
    const auto refuse = [whyNone] (const juce::String& why) -> std::optional<juce::File>
    {
        if (whyNone != nullptr)
            *whyNone = why;
        return std::nullopt;
    };

    const char* bytes = homeBytes();
    const char* source = std::getenv ("HOME") != nullptr ? "(HOME)" : "(the user database's entry)";
    if (bytes == nullptr || *bytes == 0)
        return refuse ("no home folder is set");

    const auto name = Utf8Text::read (bytes);
    if (! name.has_value())
        return refuse (juce::String ("the home folder's name ") + source + " is not UTF-8 text");
    // a relative name would be taken from the working folder
    if (! juce::File::isAbsolutePath (*name) || name->startsWithChar ('~'))
        return refuse (juce::String ("the home folder's name ") + source + " is not an absolute path");
    return juce::File (*name);
}

std::optional<juce::File> runningProgram()
{
    const auto bytes = runningProgramBytes();
    if (! bytes.has_value() || bytes->empty() || bytes->front() != '/')
        return std::nullopt;
    const auto name = Utf8Text::read (bytes->data(), bytes->size());
    if (! name.has_value())
        return std::nullopt;
    return juce::File (*name);
}

std::optional<juce::File> ownLibrary()
{
    namespace fs = std::filesystem;
    Dl_info info {};
    link_map* object = nullptr;
    if (::dladdr1 (reinterpret_cast<void*> (&marker), &info, reinterpret_cast<void**> (&object), RTLD_DL_LINKMAP) == 0
        || info.dli_fname == nullptr)
        return std::nullopt;
    // For the program itself (the first object the loader lists) dladdr gives the path it was
    // started by, a bare name where it was found through PATH: the system's link names its file.
    if (object != nullptr && object->l_prev == nullptr)
        return runningProgram();

    fs::path path (info.dli_fname);
    if (path.is_relative())
    {
        int error = 0;
        const auto folder = workingFolderBytes (error);
        if (! folder.has_value())
            return std::nullopt;
        path = fs::path (*folder) / path;
    }
    // a link is followed once, from the folder it lies in, as the framework does
    std::error_code error;
    if (fs::is_symlink (fs::symlink_status (path, error)))
    {
        const auto target = fs::read_symlink (path, error);
        if (! error)
            path = target.is_absolute() ? target : path.parent_path() / target;
    }
    const auto name = Utf8Text::read (path.lexically_normal());
    if (! name.has_value())
        return std::nullopt;
    return juce::File (*name);
}

std::optional<juce::File> workingFolder (juce::String* whyNone)
{
    int error = 0;
    const auto bytes = workingFolderBytes (error);
    std::optional<juce::String> name;
    if (bytes.has_value())
        name = Utf8Text::read (bytes->c_str());
    if (name.has_value())
        return juce::File (*name); // getcwd gives an absolute path
    if (whyNone != nullptr)
        *whyNone = bytes.has_value() ? juce::String ("the working folder's name is not UTF-8 text")
                                     : "the working folder cannot be read ("
                                           + Utf8Text::read (std::strerror (error)).value_or ("error " + juce::String (error))
                                           + ")";
    return std::nullopt;
}

bool isWorkingFolderNamed()
{
    return workingFolder().has_value();
}

juce::String whyFontsCannotBeListed()
{
    static std::atomic<bool> mayList { false };
    if (mayList)
        return {};
    if (! isWorkingFolderNamed())
        return "the working folder's name is not UTF-8 text";

    namespace fs = std::filesystem;
    juce::String why;
    const auto folders = fontFolders (why);
    if (why.isNotEmpty())
        return why;
    // every name below the folders, through links to folders as the framework's search goes, up
    // to a bound that no font collection reaches (a loop of links would go on for ever): past it
    // the names are not all checked, so the framework may not list them
    constexpr int maxEntries = 200000;
    int entries = 0;
    for (const auto& folder : folders)
    {
        std::error_code error;
        fs::recursive_directory_iterator it (
            folder, fs::directory_options::follow_directory_symlink | fs::directory_options::skip_permission_denied,
            error);
        for (; ! error && it != fs::recursive_directory_iterator(); it.increment (error))
        {
            if (++entries > maxEntries)
                return "there are more than " + juce::String (maxEntries) + " names below the font folders";
            const auto name = it->path().filename().native();
            if (! Utf8Text::isWellFormed (name.data(), name.size()))
                return "a name below the font folder " + Utf8Text::read (folder.c_str()).value_or ("") + " is not UTF-8 text";
        }
    }
    mayList = true;
    return {};
}
#endif
} // namespace SystemFolders
