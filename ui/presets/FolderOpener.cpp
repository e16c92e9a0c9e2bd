#include "ui/presets/FolderOpener.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/wait.h>
 #include <unistd.h>
 #include <vector>
#endif

namespace FolderOpener
{
juce::StringArray commandFor (const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
        return {};
    return { "xdg-open", folder.getFullPathName() };
}

#if ! JUCE_WINDOWS
namespace
{
// Starts the command detached from this process: a short-lived child starts it and exits at once,
// and is waited for here, so the command belongs to the system's init process, which reaps it
// when it ends. Nothing is left behind as a zombie, however long the host runs. True when the
// command was started (found on PATH and executed).
bool startDetached (const juce::StringArray& command)
{
    // everything the children need is made before fork(): after it only plain system calls
    std::vector<std::string> words;
    for (const auto& word : command)
        words.push_back (word.toStdString());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back (word.data());
    argv.push_back (nullptr);

    // the grandchild reports a failed exec through this pipe; a successful exec closes it
    int report[2];
    if (::pipe2 (report, O_CLOEXEC) != 0)
        return false;

    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close (report[0]);
        const pid_t grandchild = ::fork();
        if (grandchild == 0)
        {
            ::setsid();
            const int quiet = ::open ("/dev/null", O_RDWR);
            if (quiet >= 0)
            {
                ::dup2 (quiet, STDIN_FILENO);
                ::dup2 (quiet, STDOUT_FILENO);
                ::dup2 (quiet, STDERR_FILENO);
            }
            ::execvp (argv[0], argv.data());
            const char failed = 1;
            [[maybe_unused]] const auto written = ::write (report[1], &failed, 1);
            ::_exit (127);
        }
        ::_exit (grandchild > 0 ? 0 : 1);
    }

    ::close (report[1]);
    bool started = false;
    if (child > 0)
    {
        int status = 0;
        while (::waitpid (child, &status, 0) < 0 && errno == EINTR) {}
        if (WIFEXITED (status) && WEXITSTATUS (status) == 0)
        {
            char failed = 0;
            ssize_t got;
            while ((got = ::read (report[0], &failed, 1)) < 0 && errno == EINTR) {}
            started = got == 0; // closed by the exec, nothing written
        }
    }
    ::close (report[0]);
    return started;
}
} // namespace
#endif

bool open (const juce::File& folder)
{
   #if JUCE_WINDOWS
    return folder.isDirectory() && folder.startAsProcess();
   #else
    const auto command = commandFor (folder);
    return ! command.isEmpty() && startDetached (command);
   #endif
}
} // namespace FolderOpener
