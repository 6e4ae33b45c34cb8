#include "platform/BrokenPipes.h"

#include <csignal>

namespace platform {

namespace {

// Nothing to do: the write that raised the signal fails with EPIPE, and
// that failure is the news.
void onBrokenPipe(int) {}

} // namespace

void keepBrokenPipesFromEndingTheProgram()
{
    struct sigaction previous {};
    if (::sigaction(SIGPIPE, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
        return;
    struct sigaction action {};
    action.sa_handler = onBrokenPipe;
    sigemptyset(&action.sa_mask);
    // A SIGPIPE sent from outside (kill) while a system call waits lets
    // that call go on rather than fail with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGPIPE, &action, nullptr);
}

} // namespace platform
