#include "processor/SystemFolders.h"
#include "params/Utf8Text.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <cstdlib>
 #include <dlfcn.h>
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

bool isWorkingFolderNamed()
{
    return true;
}
#else
namespace
{
// The working folder's bytes; none when it cannot be read (removed, say).
std::optional<std::string> workingFolderBytes()
{
    std::vector<char> buffer (1024);
    while (::getcwd (buffer.data(), buffer.size()) == nullptr)
    {
        if (errno != ERANGE || buffer.size() > (1u << 20))
            return std::nullopt;
        buffer.resize (buffer.size() * 2);
    }
    return std::string (buffer.data());
}

// The function whose address names this library.
void marker() {}
} // namespace

std::optional<juce::File> home (juce::String* whyNone)
{
    const auto refuse = [whyNone] (const juce::String& why) -> std::optional<juce::File>
    {
        if (whyNone != nullptr)
            *whyNone = why;
        return std::nullopt;
    };

    const char* bytes = std::getenv ("HOME");
    const char* source = "(HOME)";
    if (bytes == nullptr)
    {
        const auto* entry = ::getpwuid (::getuid());
        bytes = entry != nullptr ? entry->pw_dir : nullptr;
        source = "(the user database's entry)";
    }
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

std::optional<juce::File> ownLibrary()
{
    namespace fs = std::filesystem;
    Dl_info info {};
    if (::dladdr (reinterpret_cast<void*> (&marker), &info) == 0 || info.dli_fname == nullptr)
        return std::nullopt;

    fs::path path (info.dli_fname);
    if (path.is_relative())
    {
        const auto folder = workingFolderBytes();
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

bool isWorkingFolderNamed()
{
    const auto folder = workingFolderBytes();
    return folder.has_value() && Utf8Text::isWellFormed (folder->data(), folder->size());
}
#endif
} // namespace SystemFolders
