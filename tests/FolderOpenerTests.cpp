/*
 * Checks FolderOpener: commandFor gives xdg-open the folder's full path as one unchanged argument,
 * and open refuses a missing path or a plain file.
 */
#include <gtest/gtest.h>

#include "TestHome.h"
#include "ui/presets/FolderOpener.h"

using namespace orvtest;

// Paths with spaces, quotes and shell characters reach xdg-open as one argument, unchanged.
TEST (FolderOpener, LinuxCommandPassesThePathAsOneArgument)
{
    for (const char* name : { "presets", "my sounds", "it's \"odd\" $(touch x); `y` & z" })
    {
        const auto folder = useEmptyHome().getChildFile (name);
        ASSERT_TRUE (folder.createDirectory()) << name;
        const auto command = FolderOpener::commandFor (folder);
        ASSERT_EQ (command.size(), 2) << name;
        EXPECT_EQ (command[0], "xdg-open");
        EXPECT_EQ (command[1], folder.getFullPathName()) << name;
    }
}

TEST (FolderOpener, MissingFolderStartsNothing)
{
    const auto home = useEmptyHome();
    // Both a missing path and an existing file that is not a folder must make open return false.
    EXPECT_FALSE (FolderOpener::open (home.getChildFile ("not there")));
    home.getChildFile ("a file").replaceWithText ("x");
    EXPECT_FALSE (FolderOpener::open (home.getChildFile ("a file")));
}
