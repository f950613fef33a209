// Program entry. The main window does not exist yet: until it does, the
// program only reports what has been built.
#include "core/web_text.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // Set up the download library once, on the main thread, before any
    // thread that downloads can start.
    tavlo::InitWebAccess();
    std::printf("Tavlo %s\n", TAVLO_VERSION_TEXT);
    std::printf("The database library and its tests are built; the main window is not built yet.\n");
    return 0;
}
