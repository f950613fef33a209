// Build step: imports the sample GEDCOM file through the library into the
// reserved data space "GData" of a database folder, titled as sample data.
// The program ships that data space beside itself; a first start takes it
// over into the user's own folder.
//
//   make_sample_data_space <database folder/> <file.ged>
#include "library/tavlo_exports.h"

#include <cstdio>
#include <ctime>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_sample_data_space <folder/> <file.ged>\n");
        return 2;
    }
    std::string folder = argv[1];
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    if (GInit(0, 3, 1000, ".") != 0 || GDatabase(folder.c_str(), "", "", "") != 0)
        return 1;
    const int32_t lines = GImpLoadFile(argv[2], 0);
    if (lines <= 0 || GImpReplace("GData", 0) != 0) {
        std::fprintf(stderr, "Import fehlgeschlagen (Zeile %d)\n", static_cast<int>(GImpErrLineNo()));
        return 1;
    }
    // Days since 30.12.1899, as the header's time stamp counts them.
    const double moment = static_cast<double>(std::time(nullptr)) / 86400.0 + 25569.0;
    if (GDsChangeHead("GData", "Beispieldaten (frei erfundene Personen)", "Tavlo", "",
                      "Diese Datenbank enthält nur Beispieldaten. Über \"Datei - Datenbank komplett löschen - "
                      "Aktuelle Datenbank löschen\" wird sie für die eigenen Daten geleert.",
                      moment, 1) != 0)
        return 1;
    return 0;
}
