// The family book of the ancestor list: one numbered person sheet picture
// per father, kept in the multimedia folder until the user deletes it, and
// printed or deleted through the page picker now or at a later use.
#include "views/lineage/ancestor_list_form.h"

#include "core/messages.h"
#include "core/sort_keys.h"
#include "core/text_trim.h"
#include "core/text_utils.h"
#include "core/ui/wait_cursor.h"
#include "core/ui/window_bar.h"
#include "kernel/print_services.h"
#include "kernel/printer.h"
#include "services/error_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"
#include "views/lineage/get_strings_form.h"
#include "views/lists/html_export_files.h"
#include "views/lists/names_places_list_form.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImageReader>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <set>
#include <system_error>

namespace tavlo {

namespace {

// Label numbers count from 1 and are clamped into range, so with three labels k = 0 gives the
// first and k = 99 the third; the result is null only when the row has no labels at all.
const TAncestorLabel* NthLabel(const TAncestorRow& row, int32_t k)
{
    if (row.Labels.empty())
        return nullptr;
    const std::size_t index = static_cast<std::size_t>(std::clamp<int32_t>(k, 1, static_cast<int32_t>(row.Labels.size())));
    return &row.Labels[index - 1];
}

// Compares the last four characters case-insensitively, so "page.TVF" counts and a name shorter
// than four characters never does.
bool HasTvfExtension(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".tvf";
}

} // namespace

// The trimmed text of the clamped k-th label, followed by the row's caption on a new line when the
// row has one; empty when the row has no labels.
std::string PanelLabelText(const TAncestorRow& row, int32_t k)
{
    const TAncestorLabel* label = NthLabel(row, k);
    if (!label)
        return std::string();
    std::string text = Trim(label->Text);
    if (!row.Caption.empty())
        text += "\r\n" + row.Caption;
    return text;
}

// -1 stands for a row without labels, because NthLabel then has nothing to clamp to.
int32_t PanelLabelTag(const TAncestorRow& row, int32_t k)
{
    const TAncestorLabel* label = NthLabel(row, k);
    return label ? label->Tag : -1;
}

// Accepts only a non-empty run of digits that ends in an even digit and is not all zeros: "12" and
// "40" pass, while "13", "00", "" and "1a" fail. In Kekulé numbering the even numbers are the
// fathers.
bool IsFatherNumber(const std::string& number)
{
    if (number.empty() || !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    if ((number.back() - '0') % 2 != 0)
        return false;
    return number.find_first_not_of('0') != std::string::npos;
}

// Keeps only visible rows whose first label is a father's number and whose second label names a
// person by a positive tag and is not a partner reference. Each entry is "tag;name", for example
// "57;Müller, Hans". The set drops an entry already taken, so a man who appears under two numbers
// gets one page, while the vector keeps the list's order. The test is on the whole string, so one
// tag listed under two different names gives two entries.
std::vector<std::string> FamilyBookEntries(const TAncestorListModel& model)
{
    std::vector<std::string> entries;
    std::set<std::string> seen;
    for (const TAncestorRow& row : model.Rows) {
        if (row.Height <= 0 || row.Labels.size() < 2 || !IsFatherNumber(Trim(row.Labels[0].Text)))
            continue;
        const TAncestorLabel& name = row.Labels[1];
        if (name.Tag < 1 || name.PartnerReference)
            continue;
        std::string entry = std::to_string(name.Tag) + ";" + name.Text;
        if (seen.insert(entry).second)
            entries.push_back(std::move(entry));
    }
    return entries;
}

// The index is padded to six digits, so index 7 with caption "X" gives "000007 X.tvf"; a plain
// text sort of the names then keeps the book's order.
std::string FamilyBookPageName(int32_t index, const std::string& caption)
{
    return PadLeft(std::to_string(index), '0', 6) + " " + EscapeUmlautsForFileName(caption) + ".tvf";
}

// Appends to pages without clearing it, so callers clear it first. Names starting with a dot,
// names without the .tvf extension and folders are left out. A folder that cannot be read, or an
// error while stepping through it, ends the search quietly with whatever was found so far.
void TfrmAhnenListeForm::FindFamilyBookPages(std::vector<std::string>& pages)
{
    std::error_code error;
    std::filesystem::directory_iterator it(MultiMediaDir, error), end;
    for (; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.' || !HasTvfExtension(name))
            continue;
        std::error_code kindError;
        if (it->is_directory(kindError))
            continue;
        pages.push_back(name);
    }
    // The folder search gives no order; the six-digit prefix is the book's.
    std::sort(pages.begin(), pages.end());
}

// The loop runs a second time only when the user has deleted every page of an existing book; it
// then offers to build a new one. Any other way through ends in a return.
void TfrmAhnenListeForm::btnPrintFamBookClick()
{
    for (;;) {
        std::vector<std::string> pages;
        FindFamilyBookPages(pages);
        if (!pages.empty()) {
            ShowInfoMessage(GetText("Information", "IFamBookAlreadyExists",
                                    "Es ist bereits ein Familienbuch für den Ausdruck angelegt! \r\nWenn Sie ein neues "
                                    "anlegen möchten, so löschen Sie in dem folgenden Dialog alle vorbereiteten Seiten, "
                                    "bevor Sie ein neues Buch anlegen!"));
            PrintFamilyBookPages(pages);
            // FindFamilyBookPages appends, so the old list has to go before the folder is read
            // again.
            pages.clear();
            FindFamilyBookPages(pages);
            // The empty list shows that the picker removed every page, which lets the next pass
            // ask about building a new book.
            if (pages.empty())
                continue; // every page deleted: offer a new book
            return;
        }
        const std::string question = GetText(
            "Information", "IFamBookBuildNote",
            "Das Programm beginnt nun mit der Erstellung eines Familienbuches! \r\n\r\nDas kann eine Weile dauern und "
            "der Bildschirm wird in dieser Zeit zyklisch neu aufgebaut. \r\nNachdem alle Seiten vorbereitet sind, "
            "können Sie die einzelnen Seiten des Buches nacheinander oder am Stück drucken. Das Buch ist auch nach dem "
            "Verlassen des Programms noch verfügbar, sodass Sie einzelne Seiten jederzeit erneut drucken können.\r\n\r\n"
            "Als Deckblatt empfiehlt sich die aktuelle Liste nach Kekulé!\r\n\r\nMöchten Sie nun fortfahren?");
        // Only Yes goes on; Cancel or closing the dialog leaves the folder untouched.
        if (ShowMessageDialog(question, mtConfirmation, mbYes | mbCancel) != mrYes)
            return;
        // Pages written before a failure stay in the folder, and the next use of this command
        // finds them as an existing book.
        if (!BuildFamilyBookPages()) {
            ShowInfoMessage(BuildBookErrorText());
            return;
        }
        FindFamilyBookPages(pages);
        // By now BuildFamilyBookPages has closed the sheet and the progress window; events are
        // processed so the closing takes effect before this window is brought back to the front
        // for the page picker.
        QCoreApplication::processEvents();
        activateWindow();
        PrintFamilyBookPages(pages);
        return;
    }
}

bool TfrmAhnenListeForm::BuildFamilyBookPages()
{
    // With no fathers in the list the build succeeds with no pages, and the caller's later search
    // finds nothing to print.
    const std::vector<std::string> entries = FamilyBookEntries(model_);
    TPersonListLinks& l = PersonListLinks();
    const TAncestorListLinks& a = AncestorListLinks();
    if (entries.empty())
        return true;
    // SheetCaption is left out of this check because it is optional; a missing caption falls back
    // to the entry's name below.
    if (!l.CreateSheet || !l.SetPerson || !l.BuildSheet || !a.PrintNumberedSheet)
        return false;

    // The progress window, the sheet and the cursor are put back on every
    // way out, a failed page and an exception included.
    struct TCleanUp {
        QPointer<QWidget> Sheet;
        TWaitCursor Cursor;
        ~TCleanUp()
        {
            if (frmStammbaumProgressForm)
                frmStammbaumProgressForm->close();
            if (Sheet)
                Sheet->close();
        }
    } cleanUp;
    // The maximum is the number of entries minus one because positions run from 0, so eight
    // entries give positions 0 to 7.
    if (frmStammbaumProgressForm)
        frmStammbaumProgressForm->ProgressStart(
            GetText("Information", "IBuildFamBookKekule", "Erstelle Familienbuch aus Vorfahrenliste nach Kekulé..."),
            static_cast<int32_t>(entries.size()) - 1, false);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (frmStammbaumProgressForm) {
            frmStammbaumProgressForm->ProgressSetPosition(static_cast<int32_t>(i));
            // A cancelled build still counts as a success, and the pages written up to that point
            // go to the page picker.
            if (!frmStammbaumProgressForm->ProgressMayGoOn())
                break;
        }
        const std::string& entry = entries[i];
        int32_t persId = 0;
        const std::string idText = GetField1(entry, ';');
        // An id that does not parse leaves persId at 0.
        std::from_chars(idText.data(), idText.data() + idText.size(), persId);
        // The name is everything after the first semicolon, so a name that contains a semicolon
        // itself stays whole.
        const QString hint = QString::fromStdString(entry.substr(entry.find(';') + 1));
        TWindowBarButton* button = nullptr;
        OpenWindowsBarButton(cleanUp.Sheet, l.CreateSheet, l.WindowBar, l.RestoreChildWindow, false, false, hint,
                             button);
        // The sheet could not be opened or has been closed, so no further page can be written.
        if (!cleanUp.Sheet)
            return false;
        l.SetPerson(cleanUp.Sheet, persId, button);
        l.BuildSheet(cleanUp.Sheet, FamilyIdsOf(persId, false), persId);
        // The caption the sheet was opened with; the entry's own when the
        // sheet has no window-bar button to carry it.
        QString caption = a.SheetCaption ? a.SheetCaption(cleanUp.Sheet) : QString();
        if (caption.isEmpty())
            caption = hint;
        std::vector<std::string> log;
        // The page's position in the entry list goes into the name, which keeps the folder's
        // sorted order equal to the entry order.
        const std::string fileName =
            MultiMediaDir + FamilyBookPageName(static_cast<int32_t>(i), caption.toStdString());
        // The log of a failed page is dropped; the caller reports the failure with its own text.
        if (!a.PrintNumberedSheet(cleanUp.Sheet, log, fileName))
            return false;
    }
    return true;
}

// Shows the page picker again after every action, until the folder holds no pages or the user
// leaves it. Result 5 prints the checked pages, 4 deletes the checked ones and 8 deletes all of
// them. pages is filled from the folder again after each action, so when the function returns it
// holds what is still on disk.
void TfrmAhnenListeForm::PrintFamilyBookPages(std::vector<std::string>& pages)
{
    if (pages.empty())
        return;
    if (!frmGetStringsForm)
        frmGetStringsForm = new TfrmGetStringsForm();
    TfrmGetStringsForm& picker = *frmGetStringsForm;
    const std::string caption =
        GetText("CommonTXT", "SelectPedigreeToPrintNow", "Welche Stammtafeln wollen Sie nun drucken?");
    while (!pages.empty()) {
        const int32_t result = picker.Execute(true, pages, caption, false, true);
        if (result == 5) {
            // When no printer is chosen nothing is printed, and the picker comes back with the
            // same pages.
            std::unique_ptr<TPrinter> printer =
                AncestorListLinks().ChoosePrinter ? AncestorListLinks().ChoosePrinter(this, false) : nullptr;
            if (printer) {
                // The progress runs from the first page on, so that Cancel
                // pressed while that page prints stops the job after it.
                TfrmStammbaumProgressForm* progress = frmStammbaumProgressForm;
                if (progress)
                    progress->ProgressStart(
                        GetText("Information", "IPrintafamilyregister", "Print a family register..."),
                        static_cast<int32_t>(pages.size()) - 1, true);
                for (std::size_t i = 0; i < pages.size(); ++i) {
                    if (!picker.IsItemChecked(pages[i]))
                        continue;
                    std::vector<std::string> log;
                    const std::string path = MultiMediaDir + pages[i];
                    // The pages are JPEG pictures whatever their extension says.
                    QImageReader reader(QString::fromStdString(path), "JPEG");
                    const QImage page = reader.read();
                    bool printed = false;
                    if (page.isNull())
                        log.push_back("PrintBitMap : " + path + " : " + reader.errorString().toStdString());
                    else
                        printed = PrintBitMap(page, *printer, log, "Printing a family register...", false);
                    // The first page that cannot be read or printed ends the job; the pages after
                    // it are not tried.
                    if (!printed) {
                        if (progress)
                            progress->close();
                        ShowErrorReport(log);
                        break;
                    }
                    // Checked after every page: the page a Cancel came in
                    // is the last one printed.
                    QCoreApplication::processEvents();
                    if (progress) {
                        progress->ProgressSetPosition(static_cast<int32_t>(i));
                        if (!progress->ProgressMayGoOn())
                            break;
                    }
                }
                // The document is ended only when printing began, which covers a job cut short by
                // an error or a Cancel.
                if (printer->Printing())
                    printer->EndDoc();
                if (progress)
                    progress->close();
            }
        } else if (result == 4 || result == 8) {
            // A page that cannot be deleted stays; the list shows it again.
            for (const std::string& page : pages) {
                if (result == 4 && !picker.IsItemChecked(page))
                    continue;
                std::error_code error;
                std::filesystem::remove(MultiMediaDir + page, error);
            }
        } else {
            // Any other result, such as closing the picker, leaves the book as it is.
            return;
        }
        pages.clear();
        // Printing keeps the pages, so the picker shows them again; a deletion shows what is left.
        FindFamilyBookPages(pages);
    }
}

} // namespace tavlo
