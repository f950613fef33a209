// The start page of the HTML export of the whole data space: the template
// set's section "DEFAULT" filled with the data space's title, submitter,
// counts and time stamp. The report assistant's sample shows it too.
#pragma once

#include <string>

namespace tavlo {

class THtmlExportRun;

// The page's text; raises ETemplateFileError when the section cannot be read.
std::string HTMLIndexPage(THtmlExportRun& run);

} // namespace tavlo
