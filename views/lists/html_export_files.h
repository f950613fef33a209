// What every HTML export writes besides its own start page: the source
// pages (sections "SOR_" of the template set), the copies of the
// multimedia files, and the page of one person built by the person sheet.
// The persons list, the name and place indexes, the main window's family
// book and the tree and lineage windows share them, so each rule holds for
// all of them.
#pragma once

#include "core/file_io.h"
#include "core/html_book_files.h"
#include "core/shared_records.h"
#include "kernel/html_templates.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tavlo {

// Loads a section (set, section) of a template set; raises
// ETemplateFileError when it cannot be read.
using THtmlSectionLoader = std::function<std::string(const std::string& set, const std::string& section)>;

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
    // Keeps the list of the files written beside them.
    ~THtmlExportRun();
    THtmlExportRun(const THtmlExportRun&) = delete;
    THtmlExportRun& operator=(const THtmlExportRun&) = delete;

    const std::string& Folder() const { return folder_; }
    std::string PathOf(const std::string& fileName) const { return folder_ + fileName; }

    // The files of the book: names of source pages and copies, the person
    // pages it has, what it may replace. The person sheet shares them while
    // it builds the pages.
    THtmlBookFiles& Files() { return *files_; }
    const std::shared_ptr<THtmlBookFiles>& SharedFiles() const { return files_; }
    // The start page the user chose in the save dialog (which asked before
    // replacing it); its name names the book in the folder's list.
    void SetStartFile(const std::string& fileName)
    {
        files_->Allow(fileName);
        files_->SetBook(fileName);
    }
    // The user kept files the program did not write, or stopped the export
    // in the progress window: the export stops, and its command says no
    // more.
    bool Stopped() const { return files_->Refused() || cancelled_; }
    void Cancel() { cancelled_ = true; }
    bool Cancelled() const { return cancelled_; }
    // A command that writes many books into one export (an index, one
    // persons list per entry) shows one progress window from its start to
    // its end: while set, the passes inside neither start nor close it, they
    // only keep it turning and ask it whether to go on, so its Abbruch is
    // there the whole time and is never lost to a restarted window.
    bool OneProgressWindow = false;

    // A planning run goes through the first pass of the book writing
    // nothing: it notes the names of the files it would write under fixed
    // names (pages of persons, indexes, the start page), and FinishPlanning
    // asks once when one of them is a file of someone else. False when the
    // user keeps such files: nothing has been written then.
    void StartPlanning()
    {
        planning_ = true;
        planned_.clear();
    }
    bool Planning() const { return planning_; }
    // The planning run has noted the page of every person of the data space
    // already (the main window's book): the indexes need not read their
    // entries' persons for it.
    bool AllPersonPagesPlanned = false;
    void Plan(const std::string& fileName) { planned_.push_back(fileName); }
    bool FinishPlanning();

    // The files go to a hidden folder and only into the export folder with
    // Commit: an export that stops or fails (the run ends without Commit)
    // leaves the folder as it was. Without it (tests, tools) the files go
    // straight into the folder.
    void StageWrites() { files_->StageWrites(); }
    // Moves the files into place and removes those of the book's last
    // export that this one did not write; false (after the message) when a
    // file could not be moved.
    bool Commit();
    // Where a file of the book is written now.
    std::string WritePathOf(const std::string& fileName) { return files_->WritePathOf(fileName); }
    // Whether the ID gets a page and this export has not written it yet.
    bool PersonPageWanted(int32_t persId) const;
    // With it a failed copy asks EMMFileKopieError (No ends the run as
    // Abbruch does); without it the failure is passed over.
    bool AskOnFailedCopy() const { return ask_; }
    // The files (as resolved) that could not be copied and were passed over:
    // each is asked about once per run.
    bool CopyFailedBefore(const std::string& source) const { return failedCopies_.count(source) > 0; }
    void NoteFailedCopy(const std::string& source) { failedCopies_.insert(source); }

    // The section of set "Standard" (or of the loader tests give), read
    // once per run. A section that cannot be read raises ETemplateFileError
    // (its text names the file) at every request.
    std::string Section(const std::string& section) const;
    // Shows the error of a section unless this run has told it already.
    void ReportTemplateError(const ETemplateFileError& error);
    // The family books: a source section that cannot be read is told once
    // and leaves the person's remaining source pages unwritten, and the book
    // goes on. Otherwise it ends the export.
    bool SourceTemplateErrorsGoOn = false;
    THtmlSectionLoader Load;
    std::string TemplateSet = "Standard";

    // Source name -> greatest depth its page was written at.
    std::map<std::string, int32_t> WrittenSources;

private:
    // The pages of a run are flushed once when it ends, not one by one.
    TWriteBatch batch_;
    std::shared_ptr<THtmlBookFiles> files_;
    std::string folder_;
    bool ask_ = true;
    bool cancelled_ = false;
    bool planning_ = false;
    bool committed_ = false;
    std::vector<std::string> planned_;
    std::set<std::string> failedCopies_;
    // What the run has read; reading changes nothing a caller sees.
    mutable std::map<std::string, std::string> sections_;
    mutable std::map<std::string, std::string> failedSections_;
    mutable std::set<std::string> reported_;
};

// Writes a page (lines ended CR LF) through a temporary file; a page that
// cannot be written is said once and gives false.
bool WriteExportPage(const std::string& path, const std::string& text);

// Whether the export may go on: false when the user stopped it in the
// progress window (the run is then cancelled) or it stopped before.
bool ExportMayGoOn(THtmlExportRun& run);

// While an HTML export runs, the program takes no other input but that of
// the progress window and of the questions the export asks: a click that
// started a second export (or changed the data) in the middle of one would
// run into the first. A command that finds an export running does nothing.
class THtmlExportBusy {
public:
    THtmlExportBusy();
    ~THtmlExportBusy();
    THtmlExportBusy(const THtmlExportBusy&) = delete;
    THtmlExportBusy& operator=(const THtmlExportBusy&) = delete;
    static bool Active();

private:
    class TInputFilter;
    std::unique_ptr<TInputFilter> filter_;
};

// The IDs of the person's own families as the person sheet orders them
// (switchParents: the spouse order); a text that is no number gives -1.
TIntArray FamilyIdsOf(int32_t persId, bool switchParents);

// A page of the book under its name in the export folder: false without a
// word when the user kept a file of that name that no export wrote (the
// run stops), false after the message when it cannot be written.
bool WriteBookPage(THtmlExportRun& run, const std::string& fileName, const std::string& text);

// "PGR" + ID + ".html".
std::string PersonPageFileName(int32_t persId);
// The first pass: the placeholder "TempHTML" reserves the person's page, so
// that the pages of the second pass link to it.
bool ReservePersonPage(THtmlExportRun& run, int32_t persId);

// Copies one multimedia file into the export folder under the name the book
// gives it (its last path element, numbered where another file has it).
// listed is the entry as the list gave it (for the question). A web link is
// never fetched; it counts as a failed copy, as does a name without a usable
// last element. A source that is the target itself stays as it is.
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

// Writes the page of one person: the person sheet's page of the person
// with the families ordered by family order (switchParents as the spouse
// order), built without a window, goes to "PGR<ID>.html", then the person's
// and families' multimedia copies and the pages of the sources the page
// shows. False when a page could not be written or the user ended the run
// after a failed copy. Raises ETemplateFileError for a section that cannot
// be read. startFile, when given, receives the same page right after
// "PGR<ID>.html" (the start page of a book whose start is a person).
bool WriteFamilyBookPersonPage(THtmlExportRun& run, int32_t persId, const QString& caption, bool switchParents,
                               const std::string& startFile = {});
// The start page alone, for a person whose page the book has written
// already: the same page as "PGR<ID>.html" under startFile's name.
bool WriteFamilyBookStartPage(THtmlExportRun& run, int32_t persId, const QString& caption, bool switchParents,
                              const std::string& startFile);

// What a window gives the shared start of its "save as HTML family book"
// command (RunFamilyBookCommand).
struct TFamilyBookCommand {
    // The window's own check before anything is asked; false ends the
    // command (the check has told the user why). Empty: no check.
    std::function<bool()> Check;
    // The confirming question: its key in section "Information" and its
    // German text.
    std::string QuestionKey;
    std::string QuestionText;
    // Whether refusing the program's folder still hands the filter choice
    // on (the tree window and the lists of persons and descendants do; the
    // ancestor list refuses before it touches anything).
    bool CleanUpAfterRefusal = true;
    // Builds the book: run is the export of the chosen folder, startFile the
    // chosen file with its full path. False: the book could not be built
    // (one message was shown already where a file failed).
    std::function<bool(THtmlExportRun& run, const std::string& startFile)> Build;
};

// The message of a family book that could not be built ([Errors]
// "EBuildBookError").
std::string BuildBookErrorText();

// The hint "ISelectFolderToCreateHTMLFiles" and the save dialog dialogName
// ("Start.html", overwrite question, existing folder): the chosen start
// file, empty when the user cancelled. The main window's HTML index asks
// through its own "SharedSaveDialogII".
QString AskHTMLStartFile(QWidget* parent, const QString& dialogName = QStringLiteral("SharedSaveDialog"));

// The command: the window's check, the hint, the save dialog
// "SharedSaveDialog" ("Start.html"), the refusal of the program's folder,
// the export filter dialog set to the last export's choice, the window's
// question (Yes, Cancel), the builder and "EBuildBookError" when it fails;
// afterwards the filter choice is kept in ExportFilterWasOn and the filter
// is off again. The process's current folder is never changed: the folder
// goes to the writers. A template that cannot be read ends the command
// with its message. parent owns the save dialog. True when the builder ran
// and succeeded.
bool RunFamilyBookCommand(QWidget* parent, const TFamilyBookCommand& command);

} // namespace tavlo
