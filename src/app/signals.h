#pragma once
// SIGTERM, SIGHUP and SIGINT end the programs the way they choose. Left to
// themselves, the database engine's own handlers would shut every connection
// down under a running window (and SIGHUP would kill it outright). So they are
// blocked in every thread, before any other thread exists, and one thread of
// their own waits for them and hands each on.

#include <functional>

namespace app {

// First thing in main, before the application object and any connection.
void blockTerminationSignals();
// Starts the waiting thread; `onSignal` runs on it, once per signal.
void waitForTerminationSignals(std::function<void(int signal)> onSignal);
// "SIGTERM", "SIGHUP", "SIGINT".
const char* signalName(int signal);

} // namespace app
