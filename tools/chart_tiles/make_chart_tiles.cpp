// Draws the chart tiles into the folder given as the last argument; with
// "--hourglass" first, the tiles of the hourglass picture.
#include "tools/chart_tiles/chart_tiles.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    const bool hourglass = argc == 3 && std::string(argv[1]) == "--hourglass";
    if (argc != 2 && !hourglass) {
        std::fprintf(stderr, "usage: make_chart_tiles [--hourglass] <folder>/\n");
        return 2;
    }
    std::string folder = argv[argc - 1];
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    std::string error;
    if (!tavlo::WriteChartTiles(folder, &error,
                                hourglass ? tavlo::TChartTileSet::Hourglass : tavlo::TChartTileSet::Chart)) {
        std::fprintf(stderr, "make_chart_tiles: cannot write %s\n", error.c_str());
        return 1;
    }
    return 0;
}
