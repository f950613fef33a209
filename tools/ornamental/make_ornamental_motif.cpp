// Draws our ornamental motif into the folder given as the only argument.
#include "tools/ornamental/ornamental_motif.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_ornamental_motif <folder>/\n");
        return 2;
    }
    std::string folder = argv[1];
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    std::string error;
    if (!tavlo::WriteOrnamentalMotif(folder, &error)) {
        std::fprintf(stderr, "make_ornamental_motif: cannot write %s\n", error.c_str());
        return 1;
    }
    return 0;
}
