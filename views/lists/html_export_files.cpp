#include "views/lists/html_export_files.h"

#include "core/file_io.h"
#include "core/html_placeholders.h"
#include "core/messages.h"
#include "core/small_helpers.h"
#include "core/sort_keys.h"
#include "core/text_utils.h"
#include "core/ui/file_dialogs.h"
#include "core/utf8.h"
#include "kernel/html_templates.h"
#include "kernel/media_picture.h"
#include "platform/platform_info.h"
#include "services/export_filter.h"
#include "services/link_to_tavlo_dll.h"
#include "services/stammbaum_progress_form.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"
#include "views/lists/export_filter_form.h"
#include "views/lists/names_places_list_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace tavlo {

namespace {

std::string Text(const char* section, const char* key, const char* defaultText)
{
    return NLSObject.GetText(section, key, defaultText);
}

// A label of the source window as a page label: its trailing colon belongs
// to the window's layout.
std::string SourceLabel(const char* key, const char* defaultText)
{
    std::string label = Text("frmViewSourceForm", key, defaultText);
    while (!label.empty() && (label.back() == ':' || label.back() == ' '))
        label.pop_back();
    return label;
}

// A web address: never fetched and never read as a local file.
bool IsWebAddress(const std::string& stored)
{
    return stored.starts_with("http") || stored.starts_with("www");
}

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    if (!std::filesystem::exists(a, error) || !std::filesystem::exists(b, error))
        return false;
    return std::filesystem::equivalent(a, b, error) && !error;
}

bool CopyLocalFile(const std::string& source, const std::string& target)
{
    if (SameFile(source, target))
        return true;
    std::string data;
    return ReadWholeFile(source, data) && WriteFileAtomically(target, data);
}

// A source text with its line breaks: CR LF first, then LF CR, then a lone
// CR or LF, each one "<br>".
std::string SourceTextHtml(const std::string& text)
{
    std::string out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t crlf = text.find("\r\n", start);
        const std::string chunk = text.substr(start, crlf == std::string::npos ? std::string::npos : crlf - start);
        std::size_t from = 0;
        for (;;) {
            const std::size_t lfcr = chunk.find("\n\r", from);
            out += HtmlText(chunk.substr(from, lfcr == std::string::npos ? std::string::npos : lfcr - from));
            if (lfcr == std::string::npos)
                break;
            out += "<br>";
            from = lfcr + 2;
        }
        if (crlf == std::string::npos)
            break;
        out += "<br>";
        start = crlf + 2;
    }
    return out;
}


} // namespace

TIntArray FamilyIdsOf(int32_t persId, bool switchParents)
{
    TIntArray fams;
    if (!TavloImport)
        return fams;
    TStringObjectList list;
    TavloImport->GetFamIdsByPersId(persId, list, true, false, switchParents);
    for (const std::string& text : list.Texts()) {
        int32_t id = -1;
        const char* end = text.data() + text.size();
        if (auto [p, ec] = std::from_chars(text.data(), end, id); ec != std::errc() || p != end)
            id = -1;
        fams.push_back(id);
    }
    return fams;
}

THtmlExportRun::THtmlExportRun(const std::string& folder, bool askOnFailedCopy)
    : files_(std::make_shared<THtmlBookFiles>(folder)), folder_(files_->Folder()), ask_(askOnFailedCopy)
{
    files_->AskOverwrite = [](const std::string& fileName) {
        const std::string question = ReplaceAll(
            "%s", fileName,
            Text("Information", "IHTMLReplaceForeignFiles",
                 "Im gewählten Ordner liegt schon die Datei \"%s\", die kein HTML-Export des Programms geschrieben "
                 "hat. Sollen solche Dateien überschrieben werden?\r\n\r\nMit \"Nein\" endet der Export, und keine "
                 "dieser Dateien wird verändert."),
            true);
        return ShowMessageDialog(question, mtConfirmation, mbYesNo) == mrYes;
    };
    // A page links only a copy the export can make.
    files_->MediaCopyable = [](const std::string& stored) {
        return !IsWebAddress(stored) && FileExists(ResolveMediaFileName(stored, ProgramDir));
    };
}

THtmlExportRun::~THtmlExportRun()
{
    // A staged export that did not reach its Commit leaves the folder as it
    // was.
    if (files_->Staging()) {
        files_->Discard();
        return;
    }
    // A list that cannot be written only makes the next export ask again.
    if (!committed_)
        files_->SaveList();
}

bool THtmlExportRun::FinishPlanning()
{
    planning_ = false;
    return files_->MayReplaceAll(planned_);
}

bool THtmlExportRun::Commit()
{
    committed_ = true;
    return files_->Commit(!Stopped());
}

bool THtmlExportRun::PersonPageWanted(int32_t persId) const
{
    return persId >= 1 && persId < PagePersonIdLimit && !files_->PersonPageWrittenAlready(persId);
}

std::string THtmlExportRun::Section(const std::string& section) const
{
    if (const auto it = sections_.find(section); it != sections_.end())
        return it->second;
    if (const auto it = failedSections_.find(section); it != failedSections_.end())
        throw ETemplateFileError(it->second);
    try {
        std::string text = Load ? Load(TemplateSet, section) : LoadHtmlTemplate(TemplateSet, section);
        return sections_.emplace(section, std::move(text)).first->second;
    } catch (const ETemplateFileError& e) {
        const std::string file = HTMLDir + TemplateSet + "_" + section + ".html";
        const std::string message = std::string(e.what()) + "\r\n" + file;
        failedSections_.emplace(section, message);
        // A file that could not be read the loader has named already.
        if (!Load && !FileExists(file))
            reported_.insert(message);
        throw ETemplateFileError(message);
    }
}

void THtmlExportRun::ReportTemplateError(const ETemplateFileError& error)
{
    if (reported_.insert(error.what()).second)
        ShowInfoMessage(error.what());
}

namespace {

std::string PageNotWrittenText(const std::string& path)
{
    return ReplaceAll("%s", path,
                      Text("Errors", "EHTMLPageNotWritten", "Die Datei \"%s\" konnte nicht geschrieben werden!"),
                      true);
}

} // namespace

bool WriteExportPage(const std::string& path, const std::string& text)
{
    if (WriteFileAtomically(path, TextWithCrLfLines(text)))
        return true;
    ShowInfoMessage(PageNotWrittenText(path));
    return false;
}

namespace {

// A file of the run where the run writes it now (the export folder or the
// hidden folder of a staged export); a failure names the file in the export
// folder.
bool WriteRunPage(THtmlExportRun& run, const std::string& fileName, const std::string& text)
{
    const std::string path = run.WritePathOf(fileName);
    if (path.empty()) {
        ShowInfoMessage(PageNotWrittenText(run.PathOf(fileName)));
        return false;
    }
    if (!WriteExportPage(path, text))
        return false;
    run.Files().Wrote(fileName);
    return true;
}

} // namespace

bool ExportMayGoOn(THtmlExportRun& run)
{
    if (frmStammbaumProgressForm && !frmStammbaumProgressForm->ProgressMayGoOn())
        run.Cancel();
    return !run.Stopped();
}

bool WriteBookPage(THtmlExportRun& run, const std::string& fileName, const std::string& text)
{
    if (run.Planning()) {
        run.Plan(fileName);
        return true;
    }
    if (!run.Files().MayReplace(fileName))
        return false;
    return WriteRunPage(run, fileName, text);
}

std::string PersonPageFileName(int32_t persId)
{
    return "PGR" + std::to_string(persId) + ".html";
}

bool ReservePersonPage(THtmlExportRun& run, int32_t persId)
{
    if (!WriteBookPage(run, PersonPageFileName(persId), "TempHTML"))
        return false;
    if (run.Planning())
        return true;
    run.Files().ReservePersonPage(persId);
    return true;
}

bool CopyExportMediaFile(THtmlExportRun& run, const std::string& stored, const std::string& listed)
{
    if (run.Planning())
        return true;
    // A file that could not be copied for one person is not tried, nor
    // asked about, again for the next who shows it: the user said Yes.
    const std::string source = IsWebAddress(stored) ? stored : ResolveMediaFileName(stored, ProgramDir);
    if (run.CopyFailedBefore(source))
        return true;
    const std::string element =
        stored.empty() || IsWebAddress(stored) ? std::string() : run.Files().MediaCopyFile(stored);
    const std::string target = element.empty() ? std::string() : run.WritePathOf(element);
    bool copied = false;
    if (!target.empty() && CopyLocalFile(source, target)) {
        copied = true;
        run.Files().Wrote(element);
    }
    if (copied || !run.AskOnFailedCopy())
        return true;
    const std::string question =
        ReplaceAll("%s", listed, Text("Errors", "EMMFileKopieError",
                                      "Fehler beim Kopieren der Datei \"%s\"! Wollen Sie dennoch Fortfahren?"), true);
    if (ShowMessageDialog(question, mtConfirmation, mbYesNo) == mrYes) {
        run.NoteFailedCopy(source);
        return true;
    }
    // The user's No ends the export as Abbruch does: nothing went wrong
    // that a message would have to explain.
    run.Cancel();
    return false;
}

namespace {

// A family with a partner whom the export filter keeps out.
bool FamilyKeptOutOfExport(int32_t famId)
{
    if (!ExportFilterOn() || !TavloImport)
        return false;
    TStringObjectList members;
    if (!TavloImport->GetPersIdsByFamId(famId, members, false))
        return false;
    for (int32_t i = 0; i < std::min(members.Count(), 2); ++i) {
        int32_t id = 0;
        const std::string& text = members.Strings(i);
        std::from_chars(text.data(), text.data() + text.size(), id);
        if (PersonKeptOutOfExport(id))
            return true;
    }
    return false;
}

} // namespace

bool CopyPersonMediaFiles(THtmlExportRun& run, int32_t persId, const TIntArray& famIds)
{
    if (!TavloImport || run.Planning())
        return true;
    const auto copyAll = [&run](const TStringObjectList& files) {
        for (const std::string& file : files.Texts())
            if (!CopyExportMediaFile(run, file, file))
                return false;
        return true;
    };
    // Something that goes wrong with the person's own files leaves the
    // families' files still to be copied. The pictures of a person the
    // export filter keeps out, and of a family with such a partner, stay in
    // the program: the pages link none of them.
    try {
        if (!PersonKeptOutOfExport(persId)) {
            TStringObjectList notes, files, titles;
            TavloImport->GetPersMultiMedia(persId, notes, files, titles);
            if (!copyAll(files))
                return false;
        }
    } catch (const std::exception&) {
    }
    for (const int32_t famId : famIds) {
        if (famId < 1 || FamilyKeptOutOfExport(famId))
            continue;
        TStringObjectList famNotes, famFiles, famTitles;
        TavloImport->GetFamMultiMedia(famId, famNotes, famFiles, famTitles);
        if (!copyAll(famFiles))
            return false;
    }
    return true;
}

namespace {

// One source page; a section that cannot be read raises ETemplateFileError
// out of the whole chain of cited pages.
bool WriteSourcePageChain(THtmlExportRun& run, int32_t depth, const std::string& sourceName)
{
    if (run.Planning())
        return true;
    const std::string fileName = run.Files().SourcePageFile(sourceName);
    if (const auto it = run.WrittenSources.find(sourceName); it != run.WrittenSources.end() && it->second >= depth)
        return true;
    TSourceRec rec;
    TStringObjectList notes, files, titles, cited;
    if (TavloImport)
        TavloImport->GetSourceByName(sourceName, rec, notes, files, titles, cited);

    const std::string title =
        !rec.Name.empty() && !rec.Title.empty() ? rec.Name + " / " + rec.Title : rec.Name + " " + rec.Title;
    std::string page = FillPlaceholders(run.Section("SOR_Head"), {{"[#Seitentitel]", HtmlText(title)}});
    page += FillPlaceholders(
        run.Section("SOR_Body"),
        {
            {"[#KurzbezeichnungTXT]", HtmlText(SourceLabel("lblClientAllgemeinClientName", "Kurzbezeichnung :"))},
            {"[#Kurzbezeichnung]", HtmlText(rec.Name)},
            {"[#TitelTXT]", HtmlText(SourceLabel("lblClientAllgemeinClientTitle", "Titel :"))},
            {"[#Titel]", HtmlText(rec.Title)},
            {"[#AutorTXT]", HtmlText(SourceLabel("lblClientAllgemeinClientAutor", "Autor :"))},
            {"[#Autor]", HtmlText(rec.Author)},
            {"[#PublTXT]", HtmlText(SourceLabel("lblClientAllgemeinClientPubl", "Veröffentlichung :"))},
            {"[#Publ]", HtmlText(rec.Publication)},
            {"[#TextTXT]", HtmlText(SourceLabel("lblClientAllgemeinClientClientAllgemeinClientText", "Text"))},
            {"[#Text]", SourceTextHtml(rec.Text)},
            {"[#StandortTXT]",
             HtmlText(SourceLabel("lblClientAllgemeinClientClientAllgemeinClientStandort", "Standort"))},
            {"[#Standort]", HtmlText(rec.Repository)},
        });

    for (int32_t i = 0; i < titles.Count(); ++i) {
        const std::string& objectTitle = titles.Strings(i);
        // The file as the source's list gives it: a picture written inline
        // under the source has no record that its title would name.
        std::string file;
        if (i < files.Count()) {
            file = files.Strings(i);
        } else if (TavloImport) {
            TObjectRec object;
            TavloImport->GetObjectByName(objectTitle, object);
            file = object.FileName;
        }
        if (!CopyExportMediaFile(run, file, file))
            return false;
        page += FillPlaceholders(run.Section("SOR_LinkedStuff"),
                                 {{"[#LinkedStuff.File]", run.Files().MediaLink(file)},
                                  {"[#LinkedStuff]", HtmlText(objectTitle)}});
    }

    if (depth >= 1 && cited.Count() > 0) {
        page += run.Section("SOR_SourceHead");
        for (const std::string& citedName : cited.Texts()) {
            page += FillPlaceholders(run.Section("SOR_Source"),
                                     {{"[#Source.html]", HtmlLink(run.Files().SourcePageFile(citedName))},
                                      {"[#Source]", HtmlText(citedName)}});
            if (!WriteSourcePageChain(run, depth - 1, citedName))
                return false;
        }
    }
    page += run.Section("SOR_End");
    // Every value went in escaped, so no data can hold the placeholder.
    page = FillPlaceholders(page, {{"[#NachObenTXT]", HtmlText(Text("CommonTXT", "CToTop", "Nach oben"))}});
    if (!WriteRunPage(run, fileName, page))
        return false;
    run.WrittenSources[sourceName] = depth;
    return true;
}

} // namespace

// In a family book a section that cannot be read ends the source pages of
// this person where they are, with the result reached: it is told once per
// export, and the book goes on.
bool WriteSourcePage(THtmlExportRun& run, int32_t depth, const std::string& sourceName)
{
    try {
        return WriteSourcePageChain(run, depth, sourceName);
    } catch (const ETemplateFileError& e) {
        if (!run.SourceTemplateErrorsGoOn)
            throw;
        run.ReportTemplateError(e);
        return true;
    }
}

bool WriteShownSourcePages(THtmlExportRun& run, const std::vector<std::string>& sourceNames)
{
    try {
        for (const std::string& name : sourceNames)
            if (!WriteSourcePageChain(run, 1, name))
                return false;
    } catch (const ETemplateFileError& e) {
        if (!run.SourceTemplateErrorsGoOn)
            throw;
        run.ReportTemplateError(e);
    }
    return true;
}

namespace {

// The person's page of the book; false when no sheet class is connected
// (the book then leaves the person out, as it always has).
bool FamilyBookPersonPage(THtmlExportRun& run, int32_t persId, const QString& caption, const TIntArray& fams,
                          std::string& page, std::vector<std::string>& shownSources)
{
    const TPersonListLinks& l = PersonListLinks();
    if (!l.BuildHTMLPage)
        return false;
    const std::string title =
        Text("frmSingleNameForm", "frmSingleNameForm", "Stammtafel") + " " + caption.toStdString();
    page = l.BuildHTMLPage(fams, persId, run.TemplateSet, title, run.SharedFiles(), shownSources);
    return true;
}

std::string StartPageName(const std::string& startFile)
{
    return std::filesystem::path(startFile).filename().string();
}

} // namespace

bool WriteFamilyBookPersonPage(THtmlExportRun& run, int32_t persId, const QString& caption, bool switchParents,
                               const std::string& startFile)
{
    if (run.Planning())
        return WriteBookPage(run, PersonPageFileName(persId), {}) &&
               (startFile.empty() || WriteBookPage(run, StartPageName(startFile), {}));
    const TIntArray fams = FamilyIdsOf(persId, switchParents);
    std::string page;
    std::vector<std::string> shownSources;
    if (!FamilyBookPersonPage(run, persId, caption, fams, page, shownSources))
        return true;
    if (!WriteBookPage(run, PersonPageFileName(persId), page))
        return false;
    run.Files().PersonPageWritten(persId);
    if (!startFile.empty() && !WriteBookPage(run, StartPageName(startFile), page))
        return false;
    if (!CopyPersonMediaFiles(run, persId, fams))
        return false;
    return WriteShownSourcePages(run, shownSources);
}

bool WriteFamilyBookStartPage(THtmlExportRun& run, int32_t persId, const QString& caption, bool switchParents,
                              const std::string& startFile)
{
    if (run.Planning())
        return WriteBookPage(run, StartPageName(startFile), {});
    std::string page;
    std::vector<std::string> shownSources;
    if (!FamilyBookPersonPage(run, persId, caption, FamilyIdsOf(persId, switchParents), page, shownSources))
        return true;
    return WriteBookPage(run, StartPageName(startFile), page);
}

std::string BuildBookErrorText()
{
    return Text("Errors", "EBuildBookError",
                "Fehler bei der Erstellung des Familienbuches! \r\nIst noch Platz auf dem Datenträger und haben Sie "
                "die Berechtigung, auf diesem zu schreiben? Bitte überprüfen Sie auch einen eventuell bestehenden "
                "Schreibschutz!");
}

QString AskHTMLStartFile(QWidget* parent, const QString& dialogName)
{
    ShowInfoMessage(Text("Information", "ISelectFolderToCreateHTMLFiles",
                         "Bitte wählen Sie gleich den Ordner, in dem die HTML - Dateien abgelegt werden sollen."));
    TFileDialogRequest dialog;
    dialog.Title = QString::fromStdString(
        Text("Information", "IShortSelectFolderToCreateSharedFiles", "Bitte wählen Sie den Ordner..."));
    dialog.Name = dialogName;
    dialog.Folder = QDir(FileDialogFolder()).filePath(QStringLiteral("Start.html"));
    dialog.OverwritePrompt = true;
    dialog.PathMustExist = true;
    return ExecuteSaveFileDialog(parent, dialog);
}

bool RunFamilyBookCommand(QWidget* parent, const TFamilyBookCommand& command)
{
    // One export at a time.
    if (THtmlExportBusy::Active())
        return false;
    if (command.Check && !command.Check())
        return false;
    // A1, A2.
    const QString chosen = AskHTMLStartFile(parent);
    if (chosen.isEmpty())
        return false;

    // A3: the writers and the sheet get the folder; the process's current
    // folder stays, so no relative path elsewhere in the program moves.
    const QFileInfo chosenFile(chosen);
    const std::string startFile = chosenFile.absoluteFilePath().toStdString();
    const std::string folder = chosenFile.absolutePath().toStdString() + '/';
    struct TCleanUp {
        bool Armed = false;
        ~TCleanUp()
        {
            if (Armed) // A9.
                ResetExportFilter(frmGetExportFilterForm);
        }
    } cleanUp{command.CleanUpAfterRefusal};

    // A4.
    if (platform::IsProgramFolder(folder, UpperCase)) {
        ShowInfoMessage(Text("Errors", "ESamePathAsProgram",
                             "Sie können nicht den gleichen Ordner wählen, in dem das Programm installiert ist!"));
        return false;
    }
    cleanUp.Armed = true;
    // A5.
    PresetExportFilter(frmGetExportFilterForm);
    if (RunExportFilterDialog(frmGetExportFilterForm) != mrOk)
        return false;
    // A6.
    if (ShowMessageDialog(Text("Information", command.QuestionKey.c_str(), command.QuestionText.c_str()),
                          mtConfirmation, mbYes | mbCancel) != mrYes)
        return false;
    // A7, A8. The book is staged: it reaches the folder only whole.
    bool ok = false;
    bool stopped = false;
    try {
        THtmlExportBusy busy;
        THtmlExportRun run(folder);
        run.StageWrites();
        run.SetStartFile(chosenFile.fileName().toStdString());
        run.SourceTemplateErrorsGoOn = true;
        // Every file the book would replace is known before the first is
        // written: the question about files of others comes once, first.
        run.StartPlanning();
        ok = command.Build && command.Build(run, startFile);
        if (run.Stopped() || !run.FinishPlanning())
            return false;
        ok = ok && !run.Stopped() && command.Build(run, startFile) && !run.Stopped() && run.Commit();
        stopped = run.Stopped();
    } catch (const ETemplateFileError& e) {
        // The template's own message ends the command.
        ShowInfoMessage(e.what());
        return false;
    } catch (const std::exception&) {
        ok = false;
    }
    // The user stopped the book by keeping files of others: nothing failed.
    if (!ok && !stopped)
        ShowInfoMessage(BuildBookErrorText());
    return ok;
}

namespace {

int32_t BusyExports = 0;

} // namespace

// Passes the input of the progress window, of the windows the export opens
// modally (its questions) and of pop-ups; every other mouse click, key and
// close request waits until the export has ended.
class THtmlExportBusy::TInputFilter : public QObject {
public:
    TInputFilter() : blockedModal_(QApplication::activeModalWidget()) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            break;
        case QEvent::Close:
            if (!e->spontaneous())
                return false;
            break;
        default:
            return false;
        }
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        const QWidget* top = widget->window();
        const bool passes = top == frmStammbaumProgressForm ||
                            (top->isModal() && top != blockedModal_) ||
                            top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip;
        if (passes)
            return false;
        e->ignore();
        return true;
    }

private:
    // The modal window the export was started from (the report assistant)
    // waits like every other window.
    QPointer<QWidget> blockedModal_;
};

THtmlExportBusy::THtmlExportBusy() : filter_(std::make_unique<TInputFilter>())
{
    ++BusyExports;
    if (qApp)
        qApp->installEventFilter(filter_.get());
}

THtmlExportBusy::~THtmlExportBusy()
{
    if (qApp)
        qApp->removeEventFilter(filter_.get());
    --BusyExports;
}

bool THtmlExportBusy::Active()
{
    return BusyExports > 0;
}

} // namespace tavlo
