// What every HTML export writes besides its own start page: the source
// pages (sections "SOR_" of the template set), the copies of the
// multimedia files, and the page of one person built by the person sheet.
// The persons list, the name and place indexes, the main window's family
// book and the tree and lineage windows share them, so each rule holds for
// all of them.
#pragma once

#include "core/shared_records.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tavlo {

// Loads a section (set, section) of a template set; raises
// ETemplateFileError when it cannot be read.
using THtmlSectionLoader = std::function<std::string(const std::string& set, const std::string& section)>;

// A person page "PGR<ID>.html" larger than this counts as written already.
constexpr long long WrittenPageMinSize = 1024;
// Person IDs from 1 to below this get pages.
constexpr int32_t PagePersonIdLimit = 1073741823;

// One export's run: its folder, how a failed copy is met, and which source
// pages it has written at which depth. Each source page is written once per
// run, at the greatest depth asked for, so a later plain write never drops
// the list of cited sources and a failing copy is asked about once.
class THtmlExportRun {
public:
    // folder: the export folder (a trailing separator is added).
    explicit THtmlExportRun(const std::string& folder, bool askOnFailedCopy = true);

    const std::string& Folder() const { return folder_; }
    std::string PathOf(const std::string& fileName) const { return folder_ + fileName; }
    // With it a failed copy asks EMMFileKopieError (No ends the run);
    // without it the failure is passed over.
    bool AskOnFailedCopy() const { return ask_; }

    // The section of set "Standard" (or of the loader tests give).
    std::string Section(const std::string& section) const;
    THtmlSectionLoader Load;
    std::string TemplateSet = "Standard";

    // Source page file -> greatest depth it was written at.
    std::map<std::string, int32_t> WrittenSources;

private:
    std::string folder_;
    bool ask_ = true;
};

// Writes a page (lines ended CR LF) through a temporary file; a page that
// cannot be written is said once and gives false.
bool WriteExportPage(const std::string& path, const std::string& text);

// "PGR" + ID + ".html".
std::string PersonPageFileName(int32_t persId);
// Whether the ID gets a page and its page is not written yet (missing or at
// most WrittenPageMinSize bytes).
bool PersonPageWanted(const std::string& folder, int32_t persId);

// EscapeUmlautsForFileName(name) + ".html": the page of a source named as
// the lists name it ("[Müller]" -> "M_ue_ller.html").
std::string SourcePageFileName(const std::string& sourceName);

// Copies one multimedia file into the export folder under its last path
// element. listed is the entry as the list gave it (for the question). A web
// link is never fetched; it counts as a failed copy, as does a name without
// a usable last element. A source that is the target itself stays as it is.
// False when the user chose to end the run.
bool CopyExportMediaFile(THtmlExportRun& run, const std::string& stored, const std::string& listed);
// The files of the person, then of each family in order.
bool CopyPersonMediaFiles(THtmlExportRun& run, int32_t persId, const TIntArray& famIds);

// One source page at depth (>= 1 also lists the cited sources and writes
// their pages at depth - 1). False when a page could not be written or the
// user ended the run after a failed copy.
bool WriteSourcePage(THtmlExportRun& run, int32_t depth, const std::string& sourceName);
// The pages of the sources a person sheet shows, each at depth 1.
bool WriteShownSourcePages(THtmlExportRun& run, const std::vector<std::string>& sourceNames);

// The person sheet of an export's second pass: opened once through the
// window bar (caption as the hint), reused for every person, closed by
// CloseExportSheet.
struct TExportSheet {
    QPointer<QWidget> Sheet;
};
void CloseExportSheet(TExportSheet& sheet);

// Writes the page of one person: the sheet shows the person with the
// families ordered by family order (switchParents as the spouse order), the
// page goes to "PGR<ID>.html", then the person's and families' multimedia
// copies and the pages of the sources the sheet shows. False when a page
// could not be written or the user ended the run after a failed copy.
// Raises ETemplateFileError for a section that cannot be read.
bool WriteFamilyBookPersonPage(THtmlExportRun& run, int32_t persId, const QString& caption, TExportSheet& sheet,
                               bool switchParents);

} // namespace tavlo
