// The whole data space as a family book of static pages for a web server:
// the start page, one page per person from the person sheet, the source
// pages, the multimedia copies and the surname and place indexes. A second
// run into the same folder replaces the pages the first one wrote.
#include "app/html_index_page.h"
#include "app/main_form.h"

#include "core/file_io.h"
#include "core/gedcom_dates.h"
#include "core/html_placeholders.h"
#include "core/person_caption.h"
#include "core/text_utils.h"
#include "core/utf8.h"
#include "kernel/html_templates.h"
#include "platform/platform_info.h"
#include "services/export_filter.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"
#include "views/lists/export_filter_form.h"
#include "views/lists/html_export_files.h"
#include "views/lists/index_list_forms.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>

#include <charconv>
#include <exception>
#include <set>
#include <string>
#include <utility>

namespace tavlo {

namespace {

std::string Text(const char* section, const char* key, const char* defaultText)
{
    return NLSObject.GetText(section, key, defaultText);
}

int32_t Number(const std::string& text)
{
    int32_t value = 0;
    const char* end = text.data() + text.size();
    if (auto [p, ec] = std::from_chars(text.data(), end, value); ec != std::errc() || p != end)
        return 0;
    return value;
}

// Closes the progress window however the pass ends (also by an unreadable
// template section).
struct TPassCleanUp {
    ~TPassCleanUp()
    {
        if (frmStammbaumProgressForm)
            frmStammbaumProgressForm->close();
    }
};

// The IDs of every person of the data space as decimal texts in text order
// (10 before 9), as the pages were always made. Abbruch stops the export.
std::set<std::string> CollectPersonIds(THtmlExportRun& run)
{
    std::set<std::string> ids;
    if (!TavloImport)
        return ids;
    const int32_t bound = TavloImport->DsCntDB();
    const int32_t wanted = Number(TavloImport->DsCntPers());
    if (frmStammbaumProgressForm)
        frmStammbaumProgressForm->ProgressStart(Text("Information", "IDoHTMLExportPersons", "Exportiere Personen..."),
                                                wanted, true);
    int32_t found = 0;
    for (int32_t id = TavloImport->DsFirstPersID(); id <= bound && found < wanted; ++id) {
        if (frmStammbaumProgressForm && !ExportMayGoOn(run))
            break;
        try {
            TPersRec rec;
            if (TavloImport->GetPersByID(id, rec)) {
                ++found;
                ids.insert(std::to_string(id));
            }
        } catch (const std::exception& e) {
            ShowInfoMessage(e.what());
        }
        if ((id + 1) % 50 == 0 && frmStammbaumProgressForm)
            frmStammbaumProgressForm->ProgressSetPosition(found);
    }
    return ids;
}

// Pass 1 reserves every page with the placeholder "TempHTML", so that the
// sheets of pass 0 link to each other; pass 0 then builds those pages. False
// when a page could not be written or the user stopped the export.
bool ExportPersonsAsHTML(THtmlExportRun& run, const std::set<std::string>& ids, int32_t pass)
{
    bool ok = true;
    if (!ids.empty()) {
        TPassCleanUp cleanUp;
        if (frmStammbaumProgressForm)
            frmStammbaumProgressForm->ProgressStart(
                Text("Information", "IBuildFamBookList", "Erstelle Familienbuch aus Listenansicht..."),
                static_cast<int32_t>(ids.size()) - 1, true);
        int32_t index = 0;
        for (const std::string& idText : ids) {
            if (frmStammbaumProgressForm) {
                frmStammbaumProgressForm->ProgressSetPosition(index);
                if (!ExportMayGoOn(run)) {
                    ok = false;
                    break;
                }
            }
            const bool fifth = index % 5 == 0;
            ++index;
            const int32_t id = Number(idText);
            if (!run.PersonPageWanted(id))
                continue;
            if (pass >= 1) {
                if (!ReservePersonPage(run, id)) {
                    ok = false;
                    break;
                }
                continue;
            }
            // Lets the screen redraw now and then during a long run.
            if (fifth)
                QCoreApplication::processEvents();
            TPersRec rec;
            if (TavloImport)
                TavloImport->GetPersByID(id, rec);
            const QString caption = QString::fromStdString(
                BuildPersonCaption(rec, false, false, ShortNames, false, false, false, false));
            if (!WriteFamilyBookPersonPage(run, id, caption, SwitchParents)) {
                ok = false;
                break;
            }
        }
    }
    // A planning run goes through the first pass only.
    if (ok && pass >= 1 && !run.Planning())
        return ExportPersonsAsHTML(run, ids, pass - 1);
    return ok;
}

// The start page from section "DEFAULT", written to the chosen file (over
// whatever an index window wrote there).
bool WriteHTMLIndexPage(THtmlExportRun& run, const std::string& fileName)
{
    return WriteBookPage(run, QFileInfo(QString::fromStdString(fileName)).fileName().toStdString(),
                         HTMLIndexPage(run));
}

} // namespace

std::string HTMLIndexPage(THtmlExportRun& run)
{
    std::string title, author, persons, families, stamp;
    if (TavloImport) {
        title = TavloImport->DsGetTitle();
        author = TavloImport->DsGetSubm();
        persons = TavloImport->DsCntPers();
        families = TavloImport->DsCntFam();
        stamp = TimestampToDisplay(TavloImport->DsGetTm());
    }
    const auto common = [](const char* key, const char* defaultText) {
        return HtmlText(Text("CommonTXT", key, defaultText));
    };
    // An index without entries writes no page: its name stands without a
    // link.
    std::string page = run.Section("DEFAULT");
    for (const auto& [file, name] : {std::pair{"LIST_OF_NAMES.html", "[#NamenslisteBEZ]"},
                                     std::pair{"LIST_OF_PLACES.html", "[#OrtslisteBEZ]"}})
        if (!run.Files().WroteFile(file))
            ReplaceAllInPlace(std::string("<a href=\"") + file + "\">" + name + "</a>", name, page, true);
    return FillPlaceholders(page,
                            {
                                {"[#FamilienbuchBEZ]", HtmlText(title)},
                                {"[#AUTOR]", common("TheAutor", "Autor:")},
                                {"[#AUTORBEZ]", HtmlText(author)},
                                {"[#PERSINDB]", common("Personen", "Personen:")},
                                {"[#PERSINDBBEZ]", HtmlText(persons)},
                                {"[#FAMINDB]", common("FamilienI", "Familien:")},
                                {"[#FAMINDBBEZ]", HtmlText(families)},
                                {"[#TIMEINDB]", common("Zeitstempel", "Letzte Änderung:")},
                                {"[#TIMEINDBBEZ]", HtmlText(stamp)},
                                {"[#NamenslisteBEZ]", common("TheNamesnliste", "Namensliste")},
                                {"[#OrtslisteBEZ]", common("TheOrtsliste", "Ortsliste")},
                                {"[#NachObenTXT]", common("CToTop", "Nach oben")},
                            });
}

void TfrmMainForm::ConnectHtmlExportMenuItem()
{
    if (QAction* item = MenuItem(QStringLiteral("mnuSaveAsHTML"))) {
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [this, item] { mnuSaveAsHTMLClick(item); });
    }
}

void TfrmMainForm::mnuSaveAsHTMLClick(QObject*)
{
    // One export at a time.
    if (THtmlExportBusy::Active())
        return;
    // 1.
    if (!CheckProgramDrive())
        return;
    // 2., 3.
    const QString chosen = AskHTMLStartFile(this, QStringLiteral("SharedSaveDialogII"));
    if (chosen.isEmpty())
        return;

    // 4., 14. The clean-up runs however the command ends. The folder is
    // handed to every writer; the process's current folder never changes.
    const QFileInfo target(chosen);
    const std::string fileName = target.absoluteFilePath().toStdString();
    const std::string folder = target.absolutePath().toStdString() + '/';
    // An unreadable template section ends the run; it is said after the
    // clean-up, as the command's last word.
    std::string failure;
    if (!SaveAsHTMLRun(fileName, folder, failure) && !failure.empty())
        ShowInfoMessage(failure);
}

bool TfrmMainForm::SaveAsHTMLRun(const std::string& fileName, const std::string& folder, std::string& failure)
{
    SetHtmlExportRunning(true);
    struct TCleanUp {
        TfrmMainForm* Main;
        ~TCleanUp()
        {
            Main->SetHtmlExportRunning(false);
            ResetExportFilter(frmGetExportFilterForm);
        }
    } cleanUp{this};
    try {
        // 6.
        if (platform::IsProgramFolder(folder, UpperCase)) {
            ShowInfoMessage(Text("Errors", "ESamePathAsProgram",
                                 "Sie können nicht den gleichen Ordner wählen, in dem das Programm installiert ist!"));
            return false;
        }
        // 7.
        PresetExportFilter(frmGetExportFilterForm);
        if (RunExportFilterDialog(frmGetExportFilterForm) != mrOk)
            return false;
        // 8.
        if (ShowMessageDialog(
                Text("Information", "IFamBookHTMLBuildNoteListForALL",
                     "Das Programm beginnt nun mit der Erstellung eines Familienbuches, das als HTML-Dateien "
                     "gesichert wird! \r\n\r\nDas kann eine Weile dauern und der Bildschirm wird in dieser Zeit "
                     "zyklisch neu aufgebaut. \r\nNachdem alle Dateien vorbereitet sind, können Sie die einzelnen "
                     "Seiten des Buches nacheinander oder am Stück hochladen. Das Buch ist auch nach dem Verlassen "
                     "des Programms noch verfügbar und Sie können die Seiten jederzeit aus dem gewählten Verzeichnis "
                     "heraus in/auf einen Internetserver hochladen.\r\nMöchten Sie nun fortfahren?"),
                mtConfirmation, mbYes | mbCancel) != mrYes)
            return false;
        // 9.
        CurrentKindOfNamesToView = 0;
        CurrentKindOfPlacesToView = 0;

        // 10. A failed multimedia copy is passed over in this export. The
        // book is staged: it reaches the folder only whole, and Abbruch in
        // the progress window leaves the folder as it was.
        THtmlExportBusy busy;
        THtmlExportRun run(folder, false);
        run.StageWrites();
        run.SetStartFile(QFileInfo(QString::fromStdString(fileName)).fileName().toStdString());
        // Keeping the files of others or Abbruch stops the book without a
        // message.
        const auto failed = [&run] {
            if (!run.Stopped())
                ShowInfoMessage(BuildBookErrorText());
            return false;
        };
        const std::set<std::string> ids = CollectPersonIds(run);
        if (run.Stopped())
            return false;
        // 11. The extended windows whatever AltNameList says: only they write
        // pages. An index that is empty stands no window and writes nothing.
        // They open before the person pages are written, so that the book
        // knows every page it will write before it writes the first.
        const bool names = OpenIndexWindow(false, true) && frmNamesListFormEX;
        const bool places = OpenIndexWindow(true, true) && frmPlacesListFormEX;
        const auto book = [&] {
            if (!ExportPersonsAsHTML(run, ids, 1))
                return false;
            // 12. First the lists with placeholders for missing person pages,
            // then the pages still missing.
            for (const bool second : {false, true}) {
                if ((names && frmNamesListFormEX && !frmNamesListFormEX->ExportNamesHTML(second, fileName, &run)) ||
                    (places && frmPlacesListFormEX && !frmPlacesListFormEX->ExportPlacesHTML(second, fileName, &run)))
                    return false;
            }
            // 13.
            return WriteHTMLIndexPage(run, fileName);
        };
        // The question about files of others comes once, before anything is
        // written.
        run.StartPlanning();
        run.AllPersonPagesPlanned = true;
        const bool planned = book();
        if (run.Stopped() || !run.FinishPlanning())
            return false;
        if (!planned || !book() || run.Stopped() || !run.Commit())
            return failed();
        return true;
    } catch (const std::exception& e) {
        failure = e.what();
        return false;
    }
}

} // namespace tavlo
