#pragma once

#include <juce_core/juce_core.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace orvtest
{
// A new, empty folder inside `parent` whose name starts with `prefix`, made with mkdtemp: the
// name is chosen and the folder created in one step, so processes running side by side (several
// tests at once, the bank meter's tests) never get the same one. An empty File when it fails.
inline juce::File makeUniqueFolder (const juce::File& parent, const juce::String& prefix)
{
    // Another process may be making the parent at the same moment: mkdtemp tells whether it exists.
    parent.createDirectory();
    auto path = parent.getChildFile (prefix + "XXXXXX").getFullPathName().toStdString();
    if (mkdtemp (path.data()) == nullptr)
        return {};
    return juce::File (juce::String::fromUTF8 (path.c_str()));
}

// Points HOME and XDG_CACHE_HOME at a new, empty folder (in ORV_TEST_TMP, else the temporary
// folder) so nothing touches the real home folder. Returns the folder; aborts when none can be
// made rather than run in whatever home is set.
inline juce::File useEmptyHome()
{
    const char* base = std::getenv ("ORV_TEST_TMP");
    auto root = base != nullptr ? juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (base))
                                : juce::File::getSpecialLocation (juce::File::tempDirectory);
    auto home = makeUniqueFolder (root, "home-");
    if (home == juce::File())
    {
        std::fprintf (stderr, "cannot make a home folder in %s\n", root.getFullPathName().toRawUTF8());
        std::abort();
    }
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
