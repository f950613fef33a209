// The person pages of a list's HTML book in their two passes: first a
// placeholder page for every person, so that each page links exactly the
// relatives inside the book, then the real pages. The persons list and the
// descendant list hand in their persons; one loop serves both.
#pragma once

#include "views/lists/html_export_files.h"

#include <cstdint>
#include <set>
#include <string>

namespace tavlo {

// Person IDs as decimal texts, in text order ("10" before "9"), each once.
using TBookPersonTexts = std::set<std::string>;

// passes >= 1 writes the placeholders and then runs the real pages
// (passes - 1); 0 writes the real pages with captions of the person's
// names (shortened given names as ShortNames says) and switchParents as the
// spouse order. IDs outside 1 to 1073741822 and pages this export wrote
// already (another list of the same export) are passed over. Progress "IBuildFamBookList"; the
// progress window and the pass's person sheet are closed on every way out.
// False when a page could not be written or the user ended the run after a
// failed copy. Raises ETemplateFileError for a section that cannot be read.
bool BuildFamilyBookFromList(THtmlExportRun& run, const TBookPersonTexts& persons, int32_t passes,
                             bool switchParents);

} // namespace tavlo
