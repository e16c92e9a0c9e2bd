#include <juce_core/juce_core.h>

#if JUCE_LINUX
 #include "processor/SystemFolders.h"

// The framework tells hosts apart by the file names of their programs, for a few host-specific
// quirks: its plug-in wrappers ask for File::hostApplicationPath once per process (the VST3
// component's constructor, VST2 effMainsChanged). It reads that path from /proc/self/exe and keeps
// the raw bytes in its string; where the host program lies in a folder whose name is not UTF-8
// (an old name in a legacy code page), the next copy of that string overruns its heap, and the
// host goes down with the user's project.
//
// The linker sends every call to the framework's File::getSpecialLocation from outside its own
// core (plugin/CMakeLists.txt: --wrap) here instead. The host program's path is read through the
// one UTF-8 check, and where it is not UTF-8 text the framework sees no path: an unknown host, for
// which the plug-in loads and plays as in any other. Every other location is the framework's own.
juce::File orvRealSpecialLocation (juce::File::SpecialLocationType type)
    __asm__ ("__real__ZN4juce4File18getSpecialLocationENS0_19SpecialLocationTypeE");
juce::File orvSpecialLocation (juce::File::SpecialLocationType type)
    __asm__ ("__wrap__ZN4juce4File18getSpecialLocationENS0_19SpecialLocationTypeE");

juce::File orvSpecialLocation (juce::File::SpecialLocationType type)
{
    if (type == juce::File::hostApplicationPath)
        return SystemFolders::runningProgram().value_or (juce::File());
    return orvRealSpecialLocation (type);
}
#endif
