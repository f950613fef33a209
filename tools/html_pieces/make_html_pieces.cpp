// Writes the generated pieces of the "Standard" HTML template set into the
// folder given as the only argument (the program's HTML folder).
#include "views/lineage/desclist_pieces.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace {

bool WritePiece(const std::string& path, const std::string& text)
{
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            std::cerr << "cannot write " << temp << "\n";
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::cerr << "cannot rename " << temp << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_html_pieces <HTML folder/>\n";
        return 2;
    }
    const std::string folder = argv[1];
    const bool ok = WritePiece(folder + "Standard_DESCLIST_FirstPerson.html", tavlo::DescListFirstPersonPiece()) &&
                    WritePiece(folder + "Standard_DESCLIST_Person.html", tavlo::DescListPersonPiece());
    return ok ? 0 : 1;
}
