// ps: the year-opening tool's main window.
#include "run.h"

int main(int argc, char** argv) { return app::runPs(argc, argv); }
