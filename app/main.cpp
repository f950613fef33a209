// Program entry: the application object, the main window, the splash window
// and the dialog windows in their fixed order, then the event loop. The real
// start-up runs on the main window's first paint.
#include "app/program_main.h"

int main(int argc, char** argv)
{
    return tavlo::RunProgram(argc, argv);
}
