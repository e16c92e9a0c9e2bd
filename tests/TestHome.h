#pragma once

#include <juce_core/juce_core.h>
#include <cstdlib>

namespace orvtest
{
// Points HOME and XDG_CACHE_HOME at a new empty folder so nothing touches the real home folder.
// Returns the folder.
inline juce::File useFreshHome()
{
    const char* base = std::getenv ("ORV_TEST_TMP");
    auto root = juce::File (base != nullptr ? juce::String (base) : juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName());
    auto home = root.getNonexistentChildFile ("home", "", false);
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CACHE_HOME", home.getChildFile (".cache").getFullPathName().toRawUTF8(), 1);
    return home;
}
} // namespace orvtest
