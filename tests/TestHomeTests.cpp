#include <gtest/gtest.h>

#include "TestHome.h"

#include <set>
#include <thread>
#include <vector>

using namespace orvtest;

// Homes made at the same moment in the same folder (tests and the bank meter started side by
// side) are different folders, each new and empty: none is handed out twice.
TEST (TestHome, FoldersMadeAtOnceAreDistinctAndEmpty)
{
    const auto parent = useEmptyHome().getChildFile ("made at once");
    constexpr int threads = 8, perThread = 25;
    std::vector<std::vector<juce::File>> made (threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back (
            [&parent, &made, t]
            {
                for (int i = 0; i < perThread; ++i)
                    made[(size_t) t].push_back (makeUniqueFolder (parent, "home-"));
            });
    for (auto& worker : workers)
        worker.join();

    std::set<juce::String> paths;
    for (const auto& folders : made)
        for (const auto& folder : folders)
        {
            ASSERT_TRUE (folder.isDirectory()) << folder.getFullPathName();
            EXPECT_EQ (folder.getParentDirectory(), parent);
            EXPECT_TRUE (folder.getFileName().startsWith ("home-")) << folder.getFileName();
            EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
            paths.insert (folder.getFullPathName());
        }
    EXPECT_EQ ((int) paths.size(), threads * perThread);
}

// A parent that cannot hold a folder (it is a file) gives no folder rather than a path that
// does not exist.
TEST (TestHome, NoFolderInsideAFile)
{
    const auto file = useEmptyHome().getChildFile ("a file");
    ASSERT_TRUE (file.replaceWithText ("x"));
    EXPECT_EQ (makeUniqueFolder (file, "home-"), juce::File());
}
