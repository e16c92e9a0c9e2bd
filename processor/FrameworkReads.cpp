#include <juce_core/juce_core.h>

#if JUCE_LINUX
 #include "params/Utf8Text.h"
 #include "processor/SystemFolders.h"

 #include <cstring>
 #include <dirent.h>

// The framework reads two paths of its own from the system and keeps their raw bytes in its
// strings; where a name on the way is not UTF-8 (an old folder name in a legacy code page), the
// next copy of such a string overruns its heap:
//  - the host program's path (/proc/self/exe), by which it tells hosts apart for a few
//    host-specific quirks: its plug-in wrappers ask for it once per process (the VST3 component's
//    constructor, VST2 effMainsChanged), so the host went down with the user's project;
//  - the file that holds its code (dladdr) and the file a link there points to: its VST3 hosting
//    asks for it in a host program (the host tool) to name itself to the plug-in.
//
// The linker sends every call to the framework's File::getSpecialLocation from outside its own
// core (plugin/CMakeLists.txt: --wrap) here instead. Those two paths are read through the one
// UTF-8 check (SystemFolders), and where one is not UTF-8 text the framework gets no path: for the
// host's, an unknown host, for which the plug-in loads and plays as in any other. Every other
// location is the framework's own.
juce::File orvRealSpecialLocation (juce::File::SpecialLocationType type)
    __asm__ ("__real__ZN4juce4File18getSpecialLocationENS0_19SpecialLocationTypeE");
juce::File orvSpecialLocation (juce::File::SpecialLocationType type)
    __asm__ ("__wrap__ZN4juce4File18getSpecialLocationENS0_19SpecialLocationTypeE");

juce::File orvSpecialLocation (juce::File::SpecialLocationType type)
{
    if (type == juce::File::hostApplicationPath)
        return SystemFolders::runningProgram().value_or (juce::File());
    if (type == juce::File::currentExecutableFile || type == juce::File::currentApplicationFile)
        return SystemFolders::ownLibrary().value_or (juce::File());
    return orvRealSpecialLocation (type);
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
