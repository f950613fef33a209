// Program entry. The main window does not exist yet: until it does, the
// program only reports what has been built.
#include <cstdio>

int main(int argc, char** argv)
{
    std::printf("Tavlo %s\n", TAVLO_VERSION_TEXT);
    std::printf("The database library and its tests are built; the main window is not built yet.\n");
    return 0;
}
