// The main window's start-up: folders, settings, language, link menus, the
// binding, a GEDCOM file from the command line or else the single-instance
// lock, and the choice of the data space. Also the data-space menus and the
// status-bar text that the data-space commands share.
#include "app/main_form.h"
#include "app/main_form_startup.h"
#include "app/news_thread.h"
#include "app/program_arguments.h"
#include "core/ui/window_bar.h"
#include "core/core_settings.h"
#include "core/ini_file.h"
#include "core/shared_records.h"
#include "kernel/view_settings.h"
#include "platform/drive_info.h"
#include "platform/process_end.h"
#include "platform/program_file.h"
#include "platform/removable_drive.h"
#include "platform/ui/desktop_actions.h"
#include "platform/ui/single_instance.h"
#include "platform/ui/user_folders.h"
#include "services/data_space_names.h"
#include "services/language_sel_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/sel_string_list_item_form.h"
#include "services/var_const_type.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include <exception>
#include <stdexcept>

namespace tavlo {

namespace {

bool firstPaintStartsUp = false;
std::string programFileOverride;
std::function<void(int)> applicationEndHook;

const char* const ShortDateFormat = "dd.MM.yyyy";

std::string Text(const char* section, const char* key, const char* defaultText)
{
    return NLSObject.GetText(section, key, defaultText);
}

std::string WithSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::string DefaultsIniFile()
{
    return CoreSettings().SysdataDir + "DEFAULTS.INI";
}

// A menu of the bar taken off it: its entries stay reachable by name but no
// longer show.
void RemoveFromMenuBar(QMenuBar* bar, QAction* menuAction)
{
    if (!menuAction)
        return;
    bar->removeAction(menuAction);
    menuAction->setVisible(false);
}

void RemoveFromItsMenus(QAction* item)
{
    if (!item)
        return;
    for (QObject* owner : item->associatedObjects())
        if (auto* widget = qobject_cast<QWidget*>(owner))
            widget->removeAction(item);
    item->setVisible(false);
}

void MakeFolder(const std::string& folder)
{
    // A folder that cannot be made is no reason to stop: the program goes on
    // with whatever exists.
    if (!folder.empty())
        QDir().mkpath(QString::fromStdString(folder));
}

void SetVisible(TfrmMainForm& form, const char* name, bool visible)
{
    if (QAction* item = form.MenuItem(QString::fromLatin1(name)))
        item->setVisible(visible);
}

void SetEnabled(TfrmMainForm& form, const char* name, bool enabled)
{
    if (QAction* item = form.MenuItem(QString::fromLatin1(name)))
        item->setEnabled(enabled);
}

} // namespace

void EndApplication(int code)
{
    if (applicationEndHook)
        applicationEndHook(code);
    else
        QCoreApplication::exit(code);
}

int GetProgramDriveType(const std::string& folder)
{
    if (folder.empty() || !QFileInfo::exists(QString::fromStdString(folder)))
        return 0;
    return platform::IsRemovableDrive(folder) ? 2 : 3;
}

void SetFirstPaintStartsUp(bool on)
{
    firstPaintStartsUp = on;
}

void SetStartupProgramFileOverride(std::string programFile)
{
    programFileOverride = std::move(programFile);
}

std::string StartupProgramFile()
{
    return programFileOverride.empty() ? platform::ProgramFile() : programFileOverride;
}

void SetApplicationEndHook(std::function<void(int code)> hook)
{
    applicationEndHook = std::move(hook);
}

void MainFormFinalization()
{
    delete SingleInstanceMutex;
    SingleInstanceMutex = nullptr;
}

void TfrmMainForm::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    // Dialogs of the start-up must not open inside a paint handler: the
    // start-up runs from the event loop right after the first paint.
    if (!firstPaintStartsUp || StartUpDone || startUpQueued_)
        return;
    startUpQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        startUpQueued_ = false;
        FormPaint(this);
    });
}

void TfrmMainForm::FormPaint(QObject* Sender)
{
    // 1.
    if (StartUpDone)
        return;
    StartUpDone = true;

    // 2. Portable mode: the program runs from a removable drive.
    const std::string programFile = StartupProgramFile();
    const std::string programFolder = QFileInfo(QString::fromStdString(programFile)).absolutePath().toStdString();
    PortableMode = GetProgramDriveType(programFolder) == 2;
    ProgramDriveSerial = platform::GetDriveSerialNumber(programFolder);

    // 3. Combining data spaces is not offered.
    RemoveFromItsMenus(MenuItem(QStringLiteral("mnuCombineDataSpaces")));

    // 4. A strip across the top of the screen.
    move(0, 0);
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        resize(screen->geometry().width() - 20, 208);

    // 5.
    if (!newsThreadMade_) {
        newsThreadMade_ = true;
        CreateNewsThread();
    }

    // 6.
    const std::string programDir = WithSlash(programFolder);
    const std::string perUser = WithSlash(platform::PerUserBaseFolder());
    CoreSettings().ProgramSysdataDir = programDir + "Tavlo/Sysdata/";
    ProgramDatabaseDir = programDir + "Tavlo/Database/";
    ProgramMultiMediaDir = programDir + "Tavlo/MultiMedia/";
    CoreSettings().SysdataDir = perUser + "Sysdata/";
    DatabaseDir = perUser + "Database/";
    MultiMediaDir = perUser + "MultiMedia/";

    // 7. Data exchange with the installed copy, tested before step 8 moves
    // the settings folder.
    const bool userDefaults = QFileInfo(QString::fromStdString(DefaultsIniFile())).isFile();
    for (const char* name : {"mnuGetDataFromUser", "mnuGetDataFromUserT", "mnuGetDataToUser", "mnuGetDataToUserT"})
        SetVisible(*this, name, PortableMode && userDefaults);
    for (const char* name : {"mnuTransferToPortable", "mnuTransferToPortableT"})
        SetVisible(*this, name, !PortableMode);

    // 8.
    if (PortableMode) {
        CoreSettings().SysdataDir = CoreSettings().ProgramSysdataDir;
        DatabaseDir = ProgramDatabaseDir;
        MultiMediaDir = ProgramMultiMediaDir;
    }

    // 9.
    NLSDir = programDir + "NLS/";
    LinksDir = programDir + "LINKS/";
    HTMLDir = programDir + "HTML/";
    PicDir = programDir + "PIC/";
    OrnamentalDir = programDir + "Ornamental/";
    HourGlassDir = programDir + "HourGlass/";
    BordersDir = programDir + "Borders/";
    ProgramDir = programDir;

    // 10.
    LoadTreeColors();
    LoadTreeFonts();

    // 11. Steps 12 to 25 are one protected stretch.
    bool reachedVersionSteps = false;
    try {
        // 12.
        std::string defaultDB;
        {
            TIniFile defaults(DefaultsIniFile());
            const TStartupSettings settings = ReadStartupSettings(defaults);
            defaultDB = settings.DefaultDB;
            QFont mainFont = font();
            mainFont.setPointSize(BasicFontSize > 0 ? BasicFontSize : 10);
            setFont(mainFont);

            // 13.
            if (settings.LanguageMain.empty()) {
                // The choice is kept in the per-user settings, whose folder
                // does not exist yet at the very first start; without it the
                // choice would be lost and asked for again.
                MakeFolder(CoreSettings().SysdataDir);
                mnuMainSetUpLanguageClick(nullptr);
            } else
                NLSObject.SetLanguage(settings.LanguageID);
        }

        // 14.
        BuildLinkMenus();

        // 15.
        MakeFolder(NLSDir);
        MakeFolder(LinksDir);
        MakeFolder(CoreSettings().SysdataDir);
        MakeFolder(DatabaseDir);
        MakeFolder(MultiMediaDir);

        // 16. One binding object per run; a second run (after a take-over)
        // only points it at the folder again.
        if (!TavloImport) {
            TavloImport = new TTavloImport();
            QCoreApplication::processEvents();
            TavloImport->Init(".", QCoreApplication::instance());
            QCoreApplication::processEvents();
        }
        TavloImport->Database(DatabaseDir);

        // 17.
        GedComFileOnCommandLine = false;
        const QString argument = FirstProgramArgument();
        const QFileInfo argumentFile(argument);
        // A file that cannot be read has had its message; the start goes on
        // as without it.
        if (!argument.isEmpty() && argumentFile.isFile() && argumentFile.suffix().toUpper() == QLatin1String("GED") &&
            ImportGedComFromCommandLine(argument)) {
            for (const char* name : {"mnuMainFile", "mnuWorkWith", "mnuMainSetUp"})
                RemoveFromMenuBar(MainMenu, MenuItem(QString::fromLatin1(name)));
            timBackUp->stop();
            GedComFileOnCommandLine = true;
        } else if (!SingleInstanceMutex || !SingleInstanceMutex->IsLocked()) {
            // 18. A take-over's second run still holds the lock.
            delete SingleInstanceMutex;
            SingleInstanceMutex = new platform::TSingleInstanceLock();
            if (!SingleInstanceMutex->TryLock(programFile)) {
                ShowInfoMessage(Text("Errors", "ApplicationAlwaysRunning", "Die Anwendung wurde bereits gestartet!"));
                platform::EndProcessNow(0);
                return;
            }
        }

        // 19. An installed program's language files may be read-only: the
        // caption is then simply not stored.
        setWindowTitle(QStringLiteral("Tavlo"));
        try {
            NLSObject.WriteText("frmMainForm", "frmMainForm", "Tavlo");
        } catch (const std::exception&) {
        }
        NLSObject.TranslateForm(this);
        ReadSearchWindowCaption();

        // 20.
        if (!GedComFileOnCommandLine) {
            switch (ChooseDataSpace(Sender, defaultDB)) {
            case TDataSpaceChoice::Opened:
                break;
            case TDataSpaceChoice::RunAgain:
            case TDataSpaceChoice::Ended:
                return;
            }
        }

        reachedVersionSteps = true;
        // 21.
        {
            TIniFile defaults(DefaultsIniFile());
            const std::string ownVersion = TAVLO_VERSION_TEXT;
            // 22.
            if (defaults.ReadBool("Common", "VersionIsToOld", false)
                && defaults.ReadString("Common", "VersionIsToOldVers", ownVersion) == ownVersion) {
                ShowInfoMessage(Text("Information", "NewVersionViaInternetAvailabelEX",
                                     "Veraltete Version!!!\r\n\r\nDie aktuell erhältliche Version ist neuer als die, "
                                     "die Sie gerade benutzen.\r\nBitte aktualisieren Sie die Software!"));
            } else {
                // 23. A text that is no date ends the protected stretch.
                const QString today = QDate::currentDate().toString(QLatin1String(ShortDateFormat));
                const QString proof = QString::fromStdString(
                    defaults.ReadString("Personal", "ProofCurrentVersion", today.toStdString()));
                const QDate proofDate = QDate::fromString(proof.trimmed(), QLatin1String(ShortDateFormat));
                if (!proofDate.isValid())
                    throw std::runtime_error("ProofCurrentVersion is no date");
                const bool due = proofDate.startOfDay() <= QDateTime::currentDateTime().addSecs(5);
                // 24.
                if (due)
                    CheckVersionIfDue(Sender);
            }
        }
        // 25.
        if (PlayStartSound)
            PlayStartWave();
    } catch (const std::exception& e) {
        qWarning("start-up stretch: %s", e.what());
        // The rest of the stretch is skipped; what follows still comes.
    }

    // 26.
    if (reachedVersionSteps)
        timMessageTimer->start();
    // 27.
    ShowDatabaseInfo();
    // 28.
    RestoreWindowLayout();
}

TfrmMainForm::TDataSpaceChoice TfrmMainForm::ChooseDataSpace(QObject* Sender, const std::string& defaultDB)
{
    TStringObjectList list;
    TavloImport->DsGet(list);

    if (list.Empty()) {
        // Data spaces shipped beside the program come over into the user's
        // folder, once per start: when the copy brought nothing the start
        // ends below instead of copying for ever.
        if (!takeOverDone_) {
            TavloImport->Database(ProgramDatabaseDir);
            TavloImport->DsGet(list);
            if (!list.Empty() && !PortableMode) {
                takeOverDone_ = true;
                QStringList names;
                for (const std::string& name : list.Texts())
                    names << QString::fromStdString(name);
                CopyDataSpaceFiles(names, QString::fromStdString(ProgramDatabaseDir),
                                   QString::fromStdString(DatabaseDir), CoreSettings().SysdataDir);
                StartUpDone = false;
                FormPaint(Sender);
                return TDataSpaceChoice::RunAgain;
            }
        }
        TavloImport->Database(DatabaseDir);
        list.Clear();
        TavloImport->DsGet(list);
        if (list.Empty()) {
            ShowInfoMessage(Text("Common", "NoDataSpacesFound", "Keine Daten zur Auswahl gefunden!"));
            EndApplication(0);
            return TDataSpaceChoice::Ended;
        }
    }

    const auto readError = [] {
        ShowInfoMessage(Text("Common", "ErrorWhileReadingDataBase", "Die Datenbank konnte nicht gelesen werden!"));
    };

    if (list.Count() == 1) {
        const bool selected = TavloImport->DsSelect(list.Strings(0), SpaceIsReadOnly);
        CheckDataBaseVersion();
        if (!selected)
            readError();
        SetEnabled(*this, "mnuSelectDataSpace", false);
        SetEnabled(*this, "mnuAddPersonsFromOtherDB", false);
        return TDataSpaceChoice::Opened;
    }

    SetEnabled(*this, "mnuSelectDataSpace", true);
    SetEnabled(*this, "mnuAddPersonsFromOtherDB", true);
    std::vector<std::string> displayNames;
    for (const auto& item : list)
        displayNames.push_back(DataSpaceDisplayName(item.Text));

    std::string choice;
    if (defaultDB.empty() || ForcedDatabaseSelection)
        SelectStringListItem(choice, displayNames,
                             Text("Common", "SelectDataSpaces", "Eine der vorhandenen Datenbanken wählen..."),
                             Text("Common", "lbxClientClient_Caption_DataSpaces", "Namen der vorhandenen Datenbanken"),
                             defaultDB);
    else
        choice = defaultDB;

    if (choice.empty()) {
        choice = "GData";
    } else {
        TIniFile defaults(DefaultsIniFile());
        defaults.WriteString("Common", "DefaultDB", choice);
    }

    bool selected = false;
    try {
        const std::string name = DataSpaceStoredName(choice);
        selected = TavloImport->DsSelect(name, SpaceIsReadOnly);
        CheckDataBaseVersion();
    } catch (const std::exception&) {
        selected = false;
    }
    if (!selected)
        readError();

    for (const std::string& display : displayNames)
        DataSpaceStoredName(display);
    return TDataSpaceChoice::Opened;
}

bool TfrmMainForm::ImportGedComFromCommandLine(const QString& fileName)
{
    // A file the library refuses at its first line (empty, no GEDCOM at
    // all) has been named by the library's own message; one is enough.
    const int toldBefore = LibraryMessagesShown();
    if (!TavloImport->ImpLoadFile(fileName.toStdString(), false)) {
        if (LibraryMessagesShown() == toldBefore)
            ShowGedComLoadError();
        return false;
    }
    std::string report;
    bool worthAsking = false;
    DescribeImport(false, report, worthAsking);
    if (worthAsking &&
        ShowMessageDialog(report + "\r\n\r\n" +
                              Text("Confirmation", "DataImportOK_Take", "Sollen diese Daten übernommen werden?"),
                          mtConfirmation, mbYesNo) != mrYes)
        return false;
    if (!TavloImport->ImpReplaceGedComTemp()) {
        ShowInfoMessage(Text("Errors", "EGImpMerge", "Fehler beim Übertragen der GedCom - Daten!"));
        return false;
    }
    CloseChildWindows();
    QCoreApplication::processEvents();
    ClearWindowLayout();
    UpdateDataSpaceMenus();
    tbtNamenslisteClick(nullptr);
    return true;
}

void TfrmMainForm::PlayStartWave()
{
    platform::PlayWaveFile(ProgramDir + "start.wav");
}

void TfrmMainForm::UpdateDataSpaceMenus()
{
    TStringObjectList list;
    if (TavloImport)
        TavloImport->DsGet(list);
    const bool several = list.Count() > 1;
    SetEnabled(*this, "mnuSelectDataSpace", several);
    SetEnabled(*this, "mnuAddPersonsFromOtherDB", several);
}

void TfrmMainForm::ShowDataSpaceInStatusBar()
{
    auto* panel = StatusBar->findChild<QLabel*>(QStringLiteral("StatusBarPanel0"));
    if (!panel) {
        panel = new QLabel(StatusBar);
        panel->setObjectName(QStringLiteral("StatusBarPanel0"));
        StatusBar->addWidget(panel, 1);
    }
    if (!TavloImport) {
        panel->clear();
        return;
    }
    const std::string name = TavloImport->GetDataSpace();
    // Appended piece by piece: " " + text makes GCC 12 warn falsely.
    std::string text(1, ' ');
    text += DataSpaceDisplayName(name);
    const std::string title = TavloImport->DsGetTitle();
    if (!QString::fromStdString(title).trimmed().isEmpty())
        text += " / " + title;
    panel->setText(QString::fromStdString(text));
}

void TfrmMainForm::mnuMainSetUpLanguageClick(QObject*)
{
    try {
        TfrmLanguageSelForm dialog(this);
        dialog.Execute();
        if (dialog.GetLanguageCode() > 0)
            NLSObject.SetLanguage(dialog.GetLanguageCode());
        else if (NLSObject.GetLanguage() < 0)
            // Left without a choice at the first start: the program's own
            // language, so that the texts have a file to come from.
            NLSObject.SetLanguage(49);
    } catch (const std::exception&) {
    }
    NLSObject.TranslateForm(this);
    RefreshChildWindows();
    RetranslateWindowBar();
    // The panel's labels come from the language file too.
    if (TavloImport && !TavloImport->GetDataSpace().empty())
        ShowDatabaseInfo();
}

void TfrmMainForm::RetranslateWindowBar()
{
    // The child windows translated themselves on the rebuild broadcast; their
    // buttons and the "Fenster" entries take their new captions.
    if (!ToolBar)
        return;
    for (QAction* action : ToolBar->actions()) {
        auto* button = qobject_cast<TWindowBarButton*>(action);
        if (button && button->Window)
            button->setText(button->Window->windowTitle());
    }
    if (QMenu* windowsMenu = MainMenu->findChild<QMenu*>(QStringLiteral("mnuMainWindows")))
        for (QAction* action : windowsMenu->actions()) {
            auto* entry = qobject_cast<TWindowBarButton*>(action);
            if (entry && entry->Window)
                entry->setText(entry->Window->windowTitle());
        }
}

// ---- Entries that later commands fill --------------------------------------

void TfrmMainForm::CreateNewsThread()
{
    CreateMessageThread();
}

} // namespace tavlo
