#include "WorkingFolder.h"
#include "params/Utf8Text.h"
#include "processor/SystemFolders.h"

#include <cstring>

#include <optional>

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <string>
 #include <system_error>
 #include <unistd.h>
 #include <vector>
#endif

namespace WorkingFolder
{
namespace
{
// "~" or "~/...": a path the framework would take from the home folder.
bool startsAtHome (const juce::String& path)
{
    return path == "~" || path.startsWith ("~/");
}

// The working folder as settle() read it; none when it has no name the tool can use, and then why.
std::optional<juce::File> folder;
juce::String whyUnnamed;

} // namespace

bool settle (std::ostream& errors)
{
    folder = SystemFolders::workingFolder (&whyUnnamed);
    if (folder.has_value())
        return true;
   #if JUCE_WINDOWS
    juce::ignoreUnused (errors);
    return true;
   #else
    if (::chdir ("/") != 0)
    {
        const auto reason = Utf8Text::read (std::strerror (errno)).value_or ("error " + juce::String (errno));
        errors << "orvhost: " << whyUnnamed << ", and the tool cannot leave it for the root folder (" << reason
               << ")\n";
        return false;
    }
    return true;
   #endif
}

juce::File resolve (const juce::String& path)
{
    // "~" is the home folder, taken from the checked one: the framework would read HOME unchecked
    if (startsAtHome (path))
    {
        const auto home = SystemFolders::home();
        return home.has_value() ? home->getChildFile (path.substring (2)) : juce::File();
    }
    if (juce::File::isAbsolutePath (path))
        return juce::File (path);
    if (! folder.has_value())
        return {};
    return folder->getChildFile (path);
}

juce::String relativePathRefusal (std::initializer_list<std::pair<juce::String, juce::String>> paths)
{
    juce::String whyNoHome;
    const bool hasHome = SystemFolders::home (&whyNoHome).has_value();
    for (const auto& [what, path] : paths)
    {
        if (startsAtHome (path) && ! hasHome)
            return what + " starts at the home folder (\"" + path + "\"), but " + whyNoHome
                   + ", so it names no file: give an absolute path";
        if (! folder.has_value() && path.isNotEmpty() && ! juce::File::isAbsolutePath (path))
            return what + " is the relative path \"" + path + "\", but " + whyUnnamed
                   + ", so it names no file: give an absolute path";
    }
    return {};
}
} // namespace WorkingFolder
