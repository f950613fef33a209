#pragma once

#include <vector>

namespace tavlo {

struct TExportEntry {
    const char* PublishedName; // "_GInit@16", or the plain name where there is no "@N" form
    const char* FunctionName;  // "GInit"
    void* Function;            // null while the export is not built yet
};

const std::vector<TExportEntry>& ExportTable();

} // namespace tavlo
