// The person page of the HTML exports, assembled from the sheet model and
// the "PGR_" pieces of a template set.
#pragma once

#include "views/person/person_sheet_model.h"

#include <functional>
#include <string>
#include <vector>

namespace tavlo {

// Loads a piece (set, section); raises when the piece is missing or empty.
using TTemplateLoader = std::function<std::string(const std::string& scheme, const std::string& section)>;

class THtmlBookFiles;

struct TSheetPageOptions {
    std::string Scheme;     // template set, e.g. "Standard"
    std::string Title;      // "[#Seitentitel]"
    std::string PageFolder; // where the person pages "PGR<ID>.html" are looked for; empty: current folder
    TTemplateLoader Load;   // empty: LoadHtmlTemplate
    // The book the page belongs to: a relative is linked when the book has
    // the relative's page, and sources and pictures link to the files the
    // book writes them under. Null: the pages found in PageFolder, and the
    // names the sources and files give.
    THtmlBookFiles* Files = nullptr;
};

// "PGR<ID>.html" when that page exists in the page folder, else empty.
std::string PersonPageLink(int32_t persId, const std::string& pageFolder);

// The page: Head; per family FAMS (two or more families), Parent, one Child
// per child; one Child for a person alone; SourceHEAD and one Source per
// cited source; End. Every value is made safe for HTML, so nothing a person
// or source holds can fill a later placeholder. "[#NachObenTXT]" stays for
// the taker of the page.
std::string BuildSheetPage(const TSheetModel& model, const TSheetPageOptions& options);

// The page with every "[#NachObenTXT]" replaced by toTop as it stands (the
// taker of a page fills the placeholder last).
std::string WithToTopText(std::string page, const std::string& toTop);

// A person page of an HTML export and the marks of the sources it shows.
struct TPersonHtmlPage {
    std::string Page;
    std::vector<std::string> ShownSources;
};

// The page of a person with the given families, built straight from the
// sheet model with the standard blocks (the sheet's full view), the
// "[#NachObenTXT]" filled: what a person sheet shows for a book, without
// making or laying out a window.
TPersonHtmlPage BuildPersonHtmlPage(TTavloImport& binding, const TIntArray& fams, int32_t persId, bool switchParents,
                                    const TSheetTextLookup& text, const TSheetPageOptions& options);

} // namespace tavlo
