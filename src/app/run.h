#pragma once
// The program ps: the application, its main window and the signals that end it.

#include <functional>

namespace app {

class Form1;

// main() of ps. `started` runs once the main window is made and shown (a
// test uses it to leave work pending before it sends a signal).
int runPs(int argc, char** argv, const std::function<void(Form1&)>& started = {});

} // namespace app
