#include "signals.h"

#include <csignal>
#include <pthread.h>
#include <thread>

namespace app {

namespace {
sigset_t terminationSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGTERM, SIGHUP, SIGINT})
        sigaddset(&set, s);
    return set;
}
} // namespace

void blockTerminationSignals()
{
    // Threads made later inherit the mask: no handler ever interrupts the
    // engine's threads, and the signals wait for sigwait below.
    const sigset_t set = terminationSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void waitForTerminationSignals(std::function<void(int)> onSignal)
{
    std::thread([onSignal = std::move(onSignal)] {
        const sigset_t set = terminationSignals();
        for (;;) {
            int s = 0;
            if (sigwait(&set, &s) == 0)
                onSignal(s);
        }
    }).detach();
}

const char* signalName(int signal)
{
    switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGINT: return "SIGINT";
    default: return "signal";
    }
}

} // namespace app
