// Draws the chart tiles into the folder given as the only argument.
#include "tools/chart_tiles/chart_tiles.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_chart_tiles <folder>/\n");
        return 2;
    }
    std::string folder = argv[1];
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    std::string error;
    if (!tavlo::WriteChartTiles(folder, &error)) {
        std::fprintf(stderr, "make_chart_tiles: cannot write %s\n", error.c_str());
        return 1;
    }
    return 0;
}
