// The extended surname and place indexes as linked HTML pages: the index
// page grouped by letter, and per entry a persons page written by a persons
// list, which writes the pages of its persons.
#include "views/lists/index_list_forms.h"

#include "core/file_io.h"
#include "core/ini_values.h"
#include "core/sort_keys.h"
#include "core/synonyms.h"
#include "core/text_utils.h"
#include "core/html_placeholders.h"
#include "core/ui/file_dialogs.h"
#include "core/ui/window_bar.h"
#include "core/utf8.h"
#include "kernel/html_templates.h"
#include "platform/platform_info.h"
#include "services/export_filter.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/stammbaum_progress_form.h"
#include "views/lists/html_export_files.h"
#include "views/lists/names_places_list_form.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <optional>

namespace tavlo {

namespace {

std::string Text(const char* section, const char* key, const char* defaultText)
{
    return NLSObject.GetText(section, key, defaultText);
}

std::string FolderOf(const std::string& fileName)
{
    return QFileInfo(QString::fromStdString(fileName)).absolutePath().toStdString() + '/';
}

uint32_t Fnv1a(const std::string& text)
{
    uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

// Whether EscapeUmlautsForFileName keeps enough of the entry to tell it
// apart: no character beyond ASCII but the umlauts and "ß".
bool EscapesWhole(const std::string& entry)
{
    static const char32_t Kept[] = {U'ä', U'ö', U'ü', U'Ä', U'Ö', U'Ü', U'ß'};
    for (std::size_t pos = 0; pos < entry.size();) {
        const char32_t c = DecodeUtf8(entry, pos);
        if (c >= 0x80 && std::find(std::begin(Kept), std::end(Kept), c) == std::end(Kept))
            return false;
    }
    return true;
}

// The IDs of the persons of an entry and of its synonyms (surnames: every
// sex; places: every event kind); not-numbers count as -1.
// The synonym pairs, read once per export (a file that cannot be read is
// said once).
const std::vector<std::string>& SynonymPairs(std::optional<std::vector<std::string>>& pairs)
{
    if (!pairs) {
        pairs.emplace();
        try {
            LoadSynonyms(*pairs);
        } catch (const ESynonymsReadError& e) {
            ShowInfoMessage(e.what());
            pairs->clear();
        }
    }
    return *pairs;
}

std::vector<int32_t> EntryPersonIds(bool places, const std::string& entry,
                                    std::optional<std::vector<std::string>>& synonyms)
{
    const std::vector<std::string>& pairs = SynonymPairs(synonyms);
    std::vector<std::string> names{UpperCase(entry)};
    FindSynonyms(names.front(), pairs, names);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::vector<int32_t> ids;
    if (!TavloImport)
        return ids;
    for (const std::string& name : names) {
        TStringObjectList list;
        if (places)
            TavloImport->GetPersIdsByPlace(name, list, 0);
        else
            TavloImport->GetPersIdsByName(name, list, 0);
        for (const std::string& text : list.Texts()) {
            int32_t id = -1;
            const char* end = text.data() + text.size();
            if (auto [p, ec] = std::from_chars(text.data(), end, id); ec != std::errc() || p != end)
                id = -1;
            ids.push_back(id);
        }
    }
    return ids;
}

// Whether the export shows the entry: not when every person who carries it
// is kept out by the export filter (the entry is then their data alone). An
// entry nobody carries keeps its empty page.
bool EntryExported(bool places, const std::string& entry, std::optional<std::vector<std::string>>& synonyms)
{
    if (!ExportFilterOn())
        return true;
    bool anyPerson = false;
    for (const int32_t id : EntryPersonIds(places, entry, synonyms)) {
        if (id < 1)
            continue;
        if (!PersonKeptOutOfExport(id))
            return true;
        anyPerson = true;
    }
    return !anyPerson;
}

// One export of an index: its run (source pages written once across every
// entry; the main window's book lends its own) and its persons-list window.
struct TIndexExport {
    TIndexExport(THtmlExportRun* lent, const std::string& folder, bool places, int32_t kind)
        : OwnRun(lent ? nullptr : std::make_unique<THtmlExportRun>(folder)), Run(lent ? *lent : *OwnRun),
          Places(places), Kind(kind)
    {
    }
    std::unique_ptr<THtmlExportRun> OwnRun;
    THtmlExportRun& Run;
    bool Places = false;
    int32_t Kind = 0;
    QPointer<TfrmSingleNamesPlacesListForm> Window;
    std::optional<std::vector<std::string>> Synonyms;

    ~TIndexExport()
    {
        if (Window)
            Window->close();
    }

    // Reserves the pages of the entry's persons (allPages false), or
    // writes the entry's persons page when it is not written yet.
    bool WriteEntryPage(const std::string& entry, bool allPages)
    {
        const std::string pageName = IndexEntryPageName(Places, entry);
        const std::string page = Run.PathOf(pageName);
        // The page's persons were planned with the first pass.
        if (allPages && Run.Planning())
            return Run.Files().WroteFile(pageName) || WriteBookPage(Run, pageName, {});
        if (Run.Planning() && Run.AllPersonPagesPlanned)
            return true;
        const std::vector<int32_t> ids = EntryPersonIds(Places, entry, Synonyms);
        FoundPersons.clear();
        if (!allPages) {
            for (const int32_t id : ids)
                if (Run.PersonPageWanted(id) && !Run.Files().HasPersonPage(id) && !ReservePersonPage(Run, id))
                    return false;
            return true;
        }
        if (Run.Files().WroteFile(pageName))
            return true;
        for (const int32_t id : ids) {
            if (id < 0)
                continue;
            TPersRec rec;
            TavloImport->GetPersByID(id, rec);
            FoundPersons.push_back(rec);
        }
        TPersonListLinks& l = PersonListLinks();
        TWindowBarButton* button = nullptr;
        const QString name = QString::fromStdString(entry);
        if (Places) {
            QPointer<TfrmSinglePlacesListForm> w = qobject_cast<TfrmSinglePlacesListForm*>(Window.data());
            OpenWindowsBarButton(w, l.WindowBar, l.RestoreChildWindow, false, false, name, button);
            Window = w.data();
        } else {
            QPointer<TfrmSingleNamesListForm> w = qobject_cast<TfrmSingleNamesListForm*>(Window.data());
            OpenWindowsBarButton(w, l.WindowBar, l.RestoreChildWindow, false, false, name, button);
            Window = w.data();
        }
        if (!Window)
            return false;
        if (button)
            button->setText(Window->windowTitle() + QStringLiteral(" ") + name);
        Window->BuildPersonList(name, QString(), Places ? plmPlace : plmSurname, Places ? Kind : 0, 0);
        return Window->BuildFamilyBookFromList(Run, 1) && Window->ExportListHTML(Run, false, page);
    }
};

} // namespace

std::string IndexEntryPageName(bool places, const std::string& entry)
{
    const std::string escaped = EscapeUmlautsForFileName(entry);
    std::string name = (places ? "PLACES_LIST_" : "NAMES_LIST_") + escaped;
    if (escaped.empty() || !EscapesWhole(entry)) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "_%08x", Fnv1a(entry));
        name += suffix;
    }
    return name + ".html";
}

bool TIndexListFormEX::ExportIndexHTML(bool allPages, const std::string& fileName, THtmlExportRun* lent)
{
    TIndexExport run(lent, FolderOf(fileName), variant_.Places, kind_);
    const std::string chosenName = QFileInfo(QString::fromStdString(fileName)).fileName().toStdString();
    if (allPages)
        run.Run.SetStartFile(chosenName);
    try {
        const std::string head = FillPlaceholders(run.Run.Section("LIST_OF_NAMES_Head"),
                                                  {{"[#Seitentitel]", HtmlText(windowTitle().toStdString())}});
        const std::string end = FillPlaceholders(run.Run.Section("LIST_OF_NAMES_End"),
                                                 {{"[#NachObenTXT]", HtmlText(Text("CommonTXT", "CToTop", "Nach oben"))}});
        std::string body, block, key;
        bool anyGroup = false;
        std::vector<std::string> shown;
        // Under the command's one progress window every entry is a step,
        // once while the index is built and once while its pages are.
        const auto entries = static_cast<int32_t>(entries_.size());
        int32_t step = 0;
        const auto mayGoOn = [&] {
            if (!run.Run.OneProgressWindow || !frmStammbaumProgressForm)
                return true;
            frmStammbaumProgressForm->ProgressSetPosition(step++);
            return ExportMayGoOn(run.Run);
        };
        if (run.Run.OneProgressWindow && frmStammbaumProgressForm)
            frmStammbaumProgressForm->ProgressSetMax(allPages ? 2 * entries : entries);
        for (const std::string& entry : entries_) {
            if (!mayGoOn())
                return false;
            if (entry.empty() || !EntryExported(variant_.Places, entry, run.Synonyms))
                continue;
            const std::string first = FirstUtf8Char(entry);
            if (!anyGroup || first != key) {
                if (anyGroup)
                    body += block + run.Run.Section("LIST_OF_NAMES_ObjectEnd");
                block = run.Run.Section(anyGroup ? "LIST_OF_NAMES_ObjectStart" : "LIST_OF_NAMES_FirstObjectStart");
                anyGroup = true;
                key = first;
                ReplaceAllInPlace("[#FirstLetterBEZ]", HtmlText(key), block, true);
            }
            // The values are escaped, so neither can hold the other's name.
            std::string object = run.Run.Section("LIST_OF_NAMES_Object");
            ReplaceAllInPlace("[#ObjectBEZ.html]", HtmlLink(IndexEntryPageName(variant_.Places, entry)), object, true);
            ReplaceAllInPlace("[#Object]", HtmlText(entry), object, true);
            block += object;
            shown.push_back(entry);
            if (!run.WriteEntryPage(entry, false))
                return false;
        }
        if (anyGroup)
            body += block + run.Run.Section("LIST_OF_NAMES_ObjectEnd");
        const std::string index =
            allPages ? chosenName : (variant_.Places ? "LIST_OF_PLACES.html" : "LIST_OF_NAMES.html");
        if (!WriteBookPage(run.Run, index, head + body + end))
            return false;
        if (allPages)
            for (const std::string& entry : shown)
                if (!mayGoOn() || !run.WriteEntryPage(entry, true))
                    return false;
        return !run.Run.Stopped();
    } catch (const std::exception& e) {
        ShowInfoMessage(e.what());
        return false;
    }
}

void TIndexListFormEX::btnExportHTMLClick()
{
    // One export at a time.
    if (THtmlExportBusy::Active())
        return;
    const QString chosen = AskHTMLStartFile(this);
    if (chosen.isEmpty())
        return;
    const std::string fileName = QFileInfo(chosen).absoluteFilePath().toStdString();
    if (platform::IsProgramFolder(FolderOf(fileName), UpperCase)) {
        ShowInfoMessage(Text("Errors", "ESamePathAsProgram",
                             "Sie können nicht den gleichen Ordner wählen, in dem das Programm installiert ist!"));
        return;
    }
    if (ShowMessageDialog(
            Text("Information", "IFamBookHTMLBuildNoteList",
                 "Das Programm beginnt nun mit der Erstellung eines Familienbuches, das als HTML-Dateien gesichert "
                 "wird! \r\n\r\nDas kann eine Weile dauern und der Bildschirm wird in dieser Zeit zyklisch neu "
                 "aufgebaut. \r\nNachdem alle Dateien vorbereitet sind, können Sie die einzelnen Seiten des Buches "
                 "nacheinander oder am Stück hochladen. Das Buch ist auch nach dem Verlassen des Programms noch "
                 "verfügbar und Sie können die Seiten jederzeit aus dem gewählten Verzeichnis heraus in auf einen "
                 "Internetserver hochladen.\r\n\r\nDie Startseite ist die aktuelle Liste!\r\n\r\nMöchten Sie nun "
                 "fortfahren?"),
            mtConfirmation, mbYes | mbCancel) != mrYes)
        return;
    // The book is staged (it reaches the folder only whole), and the question
    // about files of others comes before anything is written.
    THtmlExportBusy busy;
    THtmlExportRun run(FolderOf(fileName));
    // One entry after another writes a persons list with its family book:
    // one progress window stands for all of them, Abbruch included.
    struct TOneProgressWindow {
        explicit TOneProgressWindow(THtmlExportRun& r) : run(r)
        {
            if (!frmStammbaumProgressForm)
                return;
            frmStammbaumProgressForm->ProgressStart(
                Text("Information", "IBuildFamBookList", "Erstelle Familienbuch aus Listenansicht..."), 0, true);
            run.OneProgressWindow = true;
        }
        ~TOneProgressWindow()
        {
            run.OneProgressWindow = false;
            if (frmStammbaumProgressForm)
                frmStammbaumProgressForm->close();
        }
        THtmlExportRun& run;
    } progress(run);
    run.StageWrites();
    run.StartPlanning();
    bool ok = ExportIndexHTML(true, fileName, &run);
    if (run.Stopped() || !run.FinishPlanning())
        return;
    ok = ok && ExportIndexHTML(true, fileName, &run) && !run.Stopped() && run.Commit();
    // Keeping the files of others or Abbruch stops the book; nothing failed.
    if (!ok && !run.Stopped())
        ShowInfoMessage(BuildBookErrorText());
}

} // namespace tavlo
