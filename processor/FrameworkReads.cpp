#include <juce_core/juce_core.h>

#if JUCE_LINUX
 #include "params/Utf8Text.h"
 #include "processor/SystemFolders.h"

 #include <cstring>
 #include <utility>
 #include <dirent.h>

// The framework reads some paths of its own from the system and keeps their raw bytes in its
// strings; where a name on the way is not UTF-8 (an old folder name in a legacy code page), the
// next copy of such a string overruns its heap:
//  - the host program's path (/proc/self/exe), by which it tells hosts apart for a few
//    host-specific quirks: its plug-in wrappers ask for it once per process (the VST3 component's
//    constructor, VST2 effMainsChanged), so the host went down with the user's project;
//  - the file that holds its code (dladdr) and the file a link there points to: its VST3 hosting
//    asks for it in a host program (the host tool) to name itself to the plug-in;
//  - the user folders that ~/.config/user-dirs.dirs names: its own file browser shows the desktop.
//
// The linker sends every call to the framework's File::getSpecialLocation from outside its own
// core (plugin/CMakeLists.txt: --wrap) here instead. The first two paths are read through the one
// UTF-8 check (SystemFolders), and where one is not UTF-8 text the framework gets no path: for the
// host's, an unknown host, for which the plug-in loads and plays as in any other. A user folder
// named in such text gives the folder the framework takes where that file names none. Every other
// location is the framework's own.
juce::File orvRealSpecialLocation (juce::File::SpecialLocationType type)
    __asm__ ("__real__ZN4juce4File18getSpecialLocationENS0_19SpecialLocationTypeE");
juce::File orvSpecialLocation (juce::File::SpecialLocationType type)
    __asm__ ("__wrap__ZN4juce4File18getSpecialLocationENS0_19SpecialLocationTypeE");

namespace
{
// Text that the framework's reading of files and program output (String::createStringFromData)
// keeps as raw bytes although they are not UTF-8: its own check of UTF-8 passes overlong forms and
// surrogates, and it stops at the first zero byte, past which nothing reads the string.
bool keptRawByFramework (const char* bytes, size_t numBytes)
{
    return juce::CharPointer_UTF8::isValidString (bytes, (int) numBytes)
           && ! Utf8Text::isWellFormed (bytes, ::strnlen (bytes, numBytes));
}

// The framework's own reading of text that is not UTF-8: every byte as its Windows-1252 character,
// as it reads such files.
juce::String windows1252Text (const char* bytes, size_t numBytes)
{
    juce::HeapBlock<juce::juce_wchar> characters (numBytes + 1);
    for (size_t i = 0; i < numBytes; ++i)
        characters[i] = juce::CharacterFunctions::getUnicodeCharFromWindows1252Codepage ((juce::uint8) bytes[i]);
    characters[numBytes] = 0;
    return juce::String (juce::CharPointer_UTF32 (characters));
}

// The user folders the framework takes from ~/.config/user-dirs.dirs, with the folder in the home
// that stands in where that file names none.
const char* userFolderStandIn (juce::File::SpecialLocationType type)
{
    static constexpr std::pair<juce::File::SpecialLocationType, const char*> standIns[] = {
        { juce::File::userDocumentsDirectory, "Documents" },
        { juce::File::userMusicDirectory, "Music" },
        { juce::File::userMoviesDirectory, "Videos" },
        { juce::File::userPicturesDirectory, "Pictures" },
        { juce::File::userDesktopDirectory, "Desktop" },
        { juce::File::userApplicationDataDirectory, ".config" },
    };
    for (const auto& [folder, standIn] : standIns)
        if (folder == type)
            return standIn;
    return nullptr;
}

// A user folder, or none where the framework's reading of ~/.config/user-dirs.dirs would keep bytes
// that are not UTF-8 in its strings (a name the user's tools wrote in a legacy code page).
std::optional<juce::File> userFolder (juce::File::SpecialLocationType type, const juce::File& home)
{
    juce::MemoryBlock settings;
    home.getChildFile (".config/user-dirs.dirs").loadFileAsData (settings);
    const auto* bytes = static_cast<const char*> (settings.getData());
    if (settings.getSize() > 0 && keptRawByFramework (bytes, settings.getSize()))
        return std::nullopt;
    return orvRealSpecialLocation (type);
}
} // namespace

juce::File orvSpecialLocation (juce::File::SpecialLocationType type)
{
    if (type == juce::File::hostApplicationPath)
        return SystemFolders::runningProgram().value_or (juce::File());
    if (type == juce::File::currentExecutableFile || type == juce::File::currentApplicationFile)
        return SystemFolders::ownLibrary().value_or (juce::File());
    if (const auto* standIn = userFolderStandIn (type))
    {
        // the framework finds these from the home, which must be named first
        const auto home = SystemFolders::home();
        if (! home.has_value())
            return {};
        return userFolder (type, *home).value_or (home->getChildFile (standIn));
    }
    return orvRealSpecialLocation (type);
}

// The framework makes a string of a block of bytes (MemoryBlock::toString) as they come, unchecked:
// its drag and drop reads what a drag source in another program offers this way, as a drag passes
// over any of its windows, and splits and edits that text at once. A source that offers text or a
// file list in a legacy code page made it read past the end of the string. Such text is read as
// the framework reads a file that is not UTF-8, one Windows-1252 character per byte.
juce::String orvRealMemoryText (const juce::MemoryBlock& block) __asm__ ("__real__ZNK4juce11MemoryBlock8toStringEv");
juce::String orvMemoryText (const juce::MemoryBlock& block) __asm__ ("__wrap__ZNK4juce11MemoryBlock8toStringEv");

juce::String orvMemoryText (const juce::MemoryBlock& block)
{
    const auto* bytes = static_cast<const char*> (block.getData());
    if (Utf8Text::isWellFormed (bytes, block.getSize()))
        return orvRealMemoryText (block);
    return windows1252Text (bytes, block.getSize());
}

// A child program's whole output (ChildProcess::readAllProcessOutput), as the framework reads it,
// but where its reading would keep bytes that are not UTF-8 (an overlong form in a file name that
// the system's file dialog program prints), read as the framework reads other such text. Its file
// dialogs make a file of that output at once, and the copy overran the heap.
juce::String orvProcessOutput (juce::ChildProcess& child) __asm__ ("__wrap__ZN4juce12ChildProcess20readAllProcessOutputEv");

juce::String orvProcessOutput (juce::ChildProcess& child)
{
    juce::MemoryOutputStream output;
    for (;;)
    {
        char buffer[512];
        const auto count = child.readProcessOutput (buffer, sizeof (buffer));
        if (count <= 0)
            break;
        output.write (buffer, (size_t) count);
    }
    const auto* bytes = static_cast<const char*> (output.getData());
    auto size = output.getDataSize();
    const bool utf16 = size >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes)
                                     || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes));
    if (! utf16)
    {
        if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes))
        {
            bytes += 3;
            size -= 3;
        }
        if (keptRawByFramework (bytes, size))
            return windows1252Text (bytes, size);
    }
    return output.toString();
}

// The framework makes a string of every name it lists in a folder (its directory iterator, under its
// own file browser, its font list, its recursive delete), unchecked. The linker sends every call
// to readdir in the code it links here instead: a name that is not UTF-8 text cannot be named
// through the framework at all, so it is passed over, as if it were not there. The project's own
// folder walks (std::filesystem) see every name and check them themselves.
extern "C" dirent* __real_readdir (DIR* folder);
extern "C" dirent* __wrap_readdir (DIR* folder);

extern "C" dirent* __wrap_readdir (DIR* folder)
{
    for (;;)
    {
        auto* entry = __real_readdir (folder);
        if (entry == nullptr || Utf8Text::isWellFormed (entry->d_name, std::strlen (entry->d_name)))
            return entry;
    }
}
#endif
