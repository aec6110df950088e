// Entry point of velmora. Two or more arguments run the optimisation without any window
// (batch run); otherwise the interactive program starts. The choice is made before any
// toolkit initialisation so that the batch run works on a machine without a display.
#include <cstdio>
#include <string>
#include <vector>

#include "app/batch_app.h"

#ifdef VELMORA_WITH_GUI
int run_interactive(int argc, char** argv);  // app/gui_app.cpp (the windowed build only)
#endif

int main(int argc, char** argv)
{
    if (argc >= 3) return run_batch_program(std::vector<std::string>(argv + 1, argv + argc));
#ifdef VELMORA_WITH_GUI
    return run_interactive(argc, argv);
#else
    std::fprintf(stderr, "velmora: this build has no windows; run it as: velmora input.xml output.xml [stopfile]\n");
    return 1;
#endif
}
