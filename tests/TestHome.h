#pragma once

#include <juce_core/juce_core.h>
#include <cstdlib>
#include <unistd.h>

namespace orvtest
{
// Points HOME and XDG_CACHE_HOME at a new, empty folder so nothing touches the real home folder.
// Returns the folder.
inline juce::File useEmptyHome()
{
    const char* base = std::getenv ("ORV_TEST_TMP");
    auto root = juce::File (base != nullptr ? juce::String (base) : juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName());
    // the process id keeps test processes that run side by side apart
    auto home = root.getNonexistentChildFile ("home-" + juce::String ((int) getpid()) + "-"
                                                  + juce::String (juce::Time::currentTimeMillis()),
                                              "", false);
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CACHE_HOME", home.getChildFile (".cache").getFullPathName().toRawUTF8(), 1);
    return home;
}

// A new home folder whose preset folder exists but is empty, so that constructing a processor
// neither installs the factory bank nor loads a default preset. Returns the folder.
inline juce::File useFreshHome()
{
    auto home = useEmptyHome();
    home.getChildFile (".config/Brenwick/ORV-Q-7/presets").createDirectory();
    return home;
}
} // namespace orvtest
