// The main window: menu, tool bar with the window bar, information memo and
// status bar. It is created first and lives for the whole run; the real
// start-up runs on its first paint.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QPlainTextEdit;
class QStatusBar;
class QTimer;
class QToolBar;

namespace tavlo {

class TFindDialog;
class TWindowBarButton;

// The loudspeaker's beep of the diagnostic command: a tone of the frequency
// (Hz) and length (ms). Tests record it; by default the tone is played.
using TBeepHook = std::function<void(int32_t frequency, int32_t milliseconds)>;
TBeepHook& MainFormBeepHook();

// What the close handler leaves of the main window: caNone keeps it (and the
// program) open; caFree ends the program.
enum TCloseAction { caNone, caHide, caFree, caMinimize };

// ---- Window layout and closing: the targets of the one-line menu commands.
// Each stays empty (its menu item disabled) until the window it opens is
// built; tests put stand-ins in.
// The six criteria of a preset pivot report: R1 and C1 attribute codes, the
// others 0 for none and code + 1 otherwise.
struct TPivotCriteria {
    int32_t R1 = 0, R2 = 0, R3 = 0, C1 = 0, C2 = 0, C3 = 0;
};

// What the report assistant's start command reads after the assistant closed.
struct TReportAssistantChoice {
    int Code = 0; // SelectedReport; 0 after Cancel or without a choice
    // The item indexes of the "Zusätzlich erstellen" groups of the ancestor
    // tree, descendant tree and family view pages.
    int32_t AncestorTreeOption = 0;
    int32_t DescendantTreeOption = 0;
    int32_t FamilyViewOption = 0;
    // The five check boxes of the Kekulé page.
    bool ShowRoman = false, ShowChildGen = false, AskForKekNum = false, AskForMaxGen = false, AskForMinGen = false;
};

struct TMainMenuTargets {
    std::function<void()> MaintSourceForm;               // TfrmMaintSourceForm.Execute
    std::function<void()> MaintObjectForm;               // TfrmMaintObjectForm.Execute
    std::function<void()> MaintRepoForm;                 // TfrmMaintRepoForm.Execute
    // TfrmBuildPivotForm.Execute; a preset report gives its criteria first.
    std::function<void(bool autoStart, bool freeChoice, const std::optional<TPivotCriteria>& criteria)> BuildPivotForm;
    std::function<void()> ShowContextHelp;               // TfrmShowHelpForm.ShowContextHelp
    std::function<void()> WindowsRestoreForm;            // TfrmGetWindowsRestoreForm.Execute
    // TfrmCreateFamBookForm.Execute(save without asking, autostart, style)
    std::function<void(bool saveWithoutAsking, bool autoStart, int style)> CreateFamBookForm;
    // A new chart window of the surnames (0) or places (1), shown modally.
    std::function<void(int32_t mode)> NamePlaceChart;
    // TfrmReportAssistanceForm.Execute, then what the start command reads of it.
    std::function<TReportAssistantChoice()> ReportAssistance;
    // A new statistics chart window owned by the main window: the chart kind
    // preset, the surnames (0) or places (1) counted, shown modally, freed.
    std::function<void(int32_t kind, int32_t mode)> StatisticsChart;
};
TMainMenuTargets& MainMenuTargets();
// ---- end of the layout targets ---------------------------------------------

class TfrmMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMainForm(QWidget* parent = nullptr);
    ~TfrmMainForm() override;

    void FormCreate(QObject* Sender);
    void FormActivate(QObject* Sender);
    void FormDestroy(QObject* Sender);
    // Stores the first dropped file and hands it to the import command;
    // further files are ignored, the extension is the command's business.
    void FormDropFiles(QObject* Sender, const QStringList& FileNames);

    // ---- Options dialog -----------------------------------------------------
    // Runs the options dialog, then takes the base font size.
    void mnuMainSetUpColorClick(QObject* Sender);
    // ---- end options dialog ---------------------------------------------------
    // The application's hint handler: nothing to do.
    void ApplicationHint(QObject* Sender);
    // Runs whenever the event loop is about to wait (the idle-time backup).
    virtual void ApplicationIdle(QObject* Sender);
    // The replacing GEDCOM import; also runs for a dropped file.
    virtual void mnuImportGedComFileClick(QObject* Sender);
    void mnuEndClick(QObject* Sender);

    // --- Guards, rebuild broadcast, data-space copy, window bar ---
    // Guards at the start of the commands: true when the command may run.
    bool CheckMergeInProgress();
    bool CheckProgramDrive();
    // Ends the program at once when the selected data space is too new.
    void CheckDataBaseVersion();
    void CloseChildWindows();
    // Posts the rebuild message to every child window, one after the other.
    void RefreshChildWindows();
    // Gives the window bar's buttons and the "Fenster" entries their windows' captions.
    void RetranslateWindowBar();
    enum class TCopyResult { Copied, Cancelled, Failed };
    // Copies both data files of each named data space from the source
    // folder to the target folder; a pair is replaced whole or not at all.
    // A replaced data space's own settings in targetSettingsDir (the target
    // program's settings folder, when given) are removed with its old data.
    TCopyResult CopyDataSpaceFiles(const QStringList& names, const QString& sourceDir, const QString& targetDir,
                                   const std::string& targetSettingsDir = std::string());
    // The click handlers of the window-bar buttons and the "Fenster" entries.
    void RestoreChildWindow(TWindowBarButton* Sender);
    void WindowMenuItemClick(TWindowBarButton* Sender);
    // Called on the close path of every child window.
    void RemoveWindowButton(QWidget* Form);
    void TimMarkButtonForWindowTimer(QObject* Sender);
    // --- end guards, window bar ---

    // ---- News thread, message timer and version check (main_form_news.cpp,
    // main_form_version.cpp) ------------------------------------------------
    // One tick of timMessageTimer: starts the news thread once a day and
    // shows a news text that differs from the one shown last.
    void timMessageTimerTimer(QObject* Sender);
    // Shows the news text shown last again.
    void mnuLastMessageClick(QObject* Sender);
    // Asks, then reads the version on offer and compares it with ours.
    virtual void mnuMainCheckVersionClick(QObject* Sender);
    // Writes the outcome of a successful check into DEFAULTS.INI.
    void StoreVersionCheckResult(bool IsTooOld);
    // The start-up's check once it is due: the command, then the next date.
    void CheckVersionIfDue(QObject* Sender);
    // ---- end of the news and version block -----------------------------------

    // ---- Window layout and closing (main_form_layout.cpp) ---------------------
    // Writes the open child windows into the data space's layout file.
    void SaveWindowLayout();
    // Opens the chosen sheet of the layout file.
    void RestoreSingleNameWindows();
    // The main window's close handler; may set CloseAction to caNone.
    void FormClose(QObject* Sender, TCloseAction& CloseAction);
    void mnuMainSetUpPersClick(QObject* Sender);
    void mnuSourcesClick(QObject* Sender);
    void mnuMMClick(QObject* Sender);
    void mnuRepoClick(QObject* Sender);
    void mnuDecisionClick(QObject* Sender);
    void mnuFamilyBookClick(QObject* Sender);
    void mnuGrafiksNamesClick(QObject* Sender);
    void mnuChangePlacesClick(QObject* Sender);
    void mnuVerwandtschaftsrechnerAktivClick(QObject* Sender);
    void mnuVerwandtschaftsrechnerTempActivInactivClick(QObject* Sender);
    void mnuVerwandtschaftsrechnerContActivInactivClick(QObject* Sender);
    // The synonym list: its editor, export and import (main_form_synonyms.cpp).
    void mnuEditSynonymeClick(QObject* Sender);
    void mnuSaveSynonymeClick(QObject* Sender);
    void mnuLoadSynonymeClick(QObject* Sender);
    void mnuGrafiksPlacesClick(QObject* Sender);
    void mnuDumpClick(QObject* Sender);
    void mnuContextHelpClick(QObject* Sender);
    // Connects the menu items above; each is enabled when its target exists.
    void ConnectLayoutMenuItems();
    // ---- end of the layout block ---------------------------------------------

    // ---- Report assistant and the small report and window commands
    // (main_form_reports.cpp; the tables in report_assistant.h) -----------------
    // Runs the report chosen in the assistant, or for a person report shows
    // the continue item and says what to do.
    void mnuAssistanceStartClick(QObject* Sender);
    // Runs the waiting person report from the active person sheet.
    void mnuAssistanceContinueClick(QObject* Sender);
    // The preset pivot views of the six kinds of places.
    void mnuShowBirthPlaceListClick(QObject* Sender);
    void mnuShowChristianPlaceListClick(QObject* Sender);
    void mnuShowDyingPlaceListClick(QObject* Sender);
    void mnuShowBurriedPlaceListClick(QObject* Sender);
    void mnuShowMarrigePlaceListClick(QObject* Sender);
    void mnuShowDivPlaceListClick(QObject* Sender);
    // Every message the user switched off is shown again when due.
    void mnuResetAgainMessagesClick(QObject* Sender);
    void mnuViewVideosClick(QObject* Sender);
    void mnuDelAllChildWindowsClick(QObject* Sender);
    void ToolBarResize(QObject* Sender);
    void ConnectReportAssistantMenuItems();
    int ReportCode = 0;
    // The assistant's option of the waiting person report; -1 for none.
    int32_t PendingReportOption = -1;
    // ---- end of the report assistant block -------------------------------------

    // ---- About box and window arrangement (main_form_help.cpp) ----------------
    // Shows the about box, made for this showing only.
    void mnuAboutClick(QObject* Sender);
    // The "Anordnen" menu over the visible windows other than this one.
    void mnuCascadeClick(QObject* Sender);
    void mnuTileSiblingClick(QObject* Sender);
    void mnuTileOverClick(QObject* Sender);
    void mnuPatternClick(QObject* Sender);
    void mnuMinimizeClick(QObject* Sender);
    // Every window of the program, this one included, back to normal.
    void mnuResetClick(QObject* Sender);
    void ConnectHelpMenuItems();
    // ---- end of the about and arrangement block --------------------------------

    // ---- Portable data exchange and the viewer package (main_form_portable.cpp)
    // Installed copy -> portable drive, and back.
    void mnuGetDataFromUserClick(QObject* Sender);
    void mnuGetDataToUserClick(QObject* Sender);
    // Writes the folder for the read-only viewer: settings, language file,
    // multimedia copies and the data space as "GData".
    void mnuSaveAsShareableClick(QObject* Sender);
    // Saving first, before data spaces are copied: true when the command
    // goes on.
    bool SaveBeforeDataExchange();
    // Connects the three items (the viewer item stays hidden).
    void ConnectPortableMenuItems();
    // The data space as a family book of HTML pages in a chosen folder
    // (main_form_html.cpp).
    virtual void mnuSaveAsHTMLClick(QObject* Sender);
    void ConnectHtmlExportMenuItem();
    // Loads the current data space again from its files (after they were
    // replaced on disk); false after the message when they cannot be read.
    bool ReloadCurrentDataSpace();
    // ---- end of the portable block ---------------------------------------------

    // ---- Compressed data space for support, and the update of a portable
    // installation (main_form_transfer.cpp) -------------------------------------
    // Packs the current data space's files into SysdataDir and hands them to
    // the mail helper.
    void mnuCompressAndSendClick(QObject* Sender);
    // Unpacks a chosen pair as the data space "CompressedFile", then lets the
    // user pick a data space.
    void mnuSelectCompressedFileClick(QObject* Sender);
    // Copies the shipped files that are missing or older on a removable
    // drive's installation.
    void mnuTransferToPortableClick(QObject* Sender);
    // Keeps the entries ("path|size|") of fileList that the shipped list
    // names, and puts those missing or older on the drive into copyList.
    void CopyProgramFiles(std::vector<std::string>& fileList, std::vector<std::string>& copyList,
                          const std::string& driveRoot);
    // Copies the entries of copyList to the drive with progress and questions.
    void CopyFileWithProgress(const std::vector<std::string>& copyList, const std::string& driveRoot);
    void ConnectTransferMenuItems();
    // ---- end of the transfer block ---------------------------------------------

    // ---- Reports over the whole data space (main_form_database_reports.cpp);
    // virtual so that tests see the report assistant start them.
    // The abstract of the six "Inhalt der Datenbank" items, told apart by Sender.
    virtual void DatenbankinhaltalsAbrissClick(QObject* Sender);
    virtual void mnuListCompleteClick(QObject* Sender);
    // The birthday list, the reminder file written and deleted.
    virtual void mnuGeburtstagslisteClick(QObject* Sender);
    virtual void mnuGeburtstagslisteRemClick(QObject* Sender);
    virtual void mnuGeburtstagslisteRemDelClick(QObject* Sender);
    // The written summary on the clipboard, detailed or compact by Sender.
    virtual void mnuZusammenfassungClick(QObject* Sender);
    void ConnectDatabaseReportMenuItems();
    // ---- end of the database reports ------------------------------------------

    // A menu entry of MainMenu by its object name (items and menus alike).
    QAction* MenuItem(const QString& name) const;

    // Components.
    QMenuBar* MainMenu = nullptr;
    QToolBar* ToolBar = nullptr;
    QAction* tbtNamensliste = nullptr;
    QAction* tbtPlacesliste = nullptr;
    QPlainTextEdit* memInfo = nullptr;
    QStatusBar* StatusBar = nullptr;
    QTimer* TimMarkButtonForWindow = nullptr;
    QTimer* timBackUp = nullptr;
    QTimer* timMessageTimer = nullptr;

    // The window's own state, for the commands that set and read it.
    const QString& DroppedFileName() const { return droppedFileName_; }
    // Hands the dropped name over and clears it.
    QString TakeDroppedFileName();
    bool DataModified() const { return dataModified_; }
    void SetDataModified(bool value) { dataModified_ = value; }
    bool HtmlExportRunning() const { return htmlExportRunning_; }
    void SetHtmlExportRunning(bool value) { htmlExportRunning_ = value; }
    bool LayoutRestoreRunning() const { return layoutRestoreRunning_; }
    void SetLayoutRestoreRunning(bool value) { layoutRestoreRunning_ = value; }
    bool MergeIsDuplicateSearch() const { return mergeIsDuplicateSearch_; }
    void SetMergeIsDuplicateSearch(bool value) { mergeIsDuplicateSearch_ = value; }
    const QString& LastOldPlaceName() const { return lastOldPlaceName_; }
    const QString& LastNewPlaceName() const { return lastNewPlaceName_; }
    void SetLastPlaceNames(const QString& oldName, const QString& newName);
    bool BackupPending() const { return backupPending_; }
    void SetBackupPending(bool value) { backupPending_ = value; }
    bool BackupRunning() const { return backupRunning_; }
    void SetBackupRunning(bool value) { backupRunning_ = value; }

    // ---- First-paint start-up, link menus, data-space menus -----------------
    // The real start-up, once (main_form_startup.cpp). The first paint of the
    // running program queues it for the event loop; tests call it directly.
    void FormPaint(QObject* Sender);
    // Enables the data-space switch and the person take-over only when there
    // is more than one data space.
    void UpdateDataSpaceMenus();
    // First status-bar panel: the current data space's display name and title.
    void ShowDataSpaceInStatusBar();
    // The information panel (main_form_info.cpp): what the open data space
    // holds, its name in the status bar and the coming birthdays.
    virtual void ShowDatabaseInfo();
    // The window-bar timer's look at the data space: when persons or records
    // were added or removed, or changes wait to be saved, since the panel was
    // filled, the panel is filled again (and shows the change as made now).
    void RefreshDatabaseInfoIfChanged();
    // After persons were taken over from another data space: the take-over
    // wrote the data space without dating it, so it is saved once more with
    // the time of the change, then the panel is filled.
    void ShowDatabaseInfoAfterTakeOver();
    void mnuMainSetUpLanguageClick(QObject* Sender);
    // The link menus (main_form_links.cpp).
    void BuildLinkMenus();
    void mnuLinksClick(QObject* Sender);
    void mnuInformCommercialClick(QObject* Sender);
    void mnuInformNonCommercialClick(QObject* Sender);
    void mnuInformOtherUsefullLinksClick(QObject* Sender);
    // Entries that later commands fill; empty until then.
    virtual void RestoreWindowLayout();
    virtual void ClearWindowLayout();
    virtual void tbtNamenslisteClick(QObject* Sender);
    // Makes the news lock and the (suspended) news thread, once per run.
    virtual void CreateNewsThread();
    // ---- end of the start-up block -------------------------------------------

    // ---- GEDCOM import commands (main_form_import.cpp) ------------------------
    // Reads a picked file into the review data space "GTemp" and selects it.
    virtual void mnuImportGedComFileAddClick(QObject* Sender);
    // The dated backup of the current data space, then the file parsed into
    // "_import_"; false (after its message) when either fails.
    bool BackUpAndLoadGedCom(const QString& fileName);
    // The message for a file the library could not parse.
    void ShowGedComLoadError();
    // What the file just read holds, in words for the question before it is
    // taken: that it is incomplete, its persons and families (against those
    // of the current data space when compare is set), the lines repaired and
    // the records left out (a file without any record the library has
    // refused already). worthAsking tells whether the report holds more
    // than the counts.
    void DescribeImport(bool compare, std::string& report, bool& worthAsking);
    // Puts "_import_" in place of the current data space or of "GTemp" and
    // refreshes the windows; false (after its message) when it fails.
    bool ReplaceByImport(bool review);
    // ---- end of the import block ----------------------------------------------

    // ---- Data commands, index openers, small menu commands (main_form_data.cpp)
    // Public: the data-space commands call them and rely on their guards and
    // messages.
    void mnuSaveClick(QObject* Sender);
    void mnuChangeTitelAndCommentClick(QObject* Sender);
    void mnuNewPersonClick(QObject* Sender);
    void mnuDelPersonClick(QObject* Sender);
    void tbtPlaceslisteClick(QObject* Sender);
    void mnuProfilClick(QObject* Sender);
    void mnuDatenbankInfoClick(QObject* Sender);
    // Rewrites the header with these texts, the program's user as submitter
    // and the setting GedComFileFormat.
    bool WriteDataSpaceHeader(const std::string& title, const std::string& note);
    // ---- end of the data-command block ----------------------------------------

    // ---- GEDCOM export commands (main_form_export.cpp) ------------------------
    void mnuExportAsGedComClick(QObject* Sender);
    void mnuExportAsGedComOnlyShownPersClick(QObject* Sender);
    void mnuExportAsGedComWithMMClick(QObject* Sender);
    // Numbered copies of the multimedia files, the objects pointed at them
    // (commands/gedcom_export_commands.h); true when a file was not copied.
    bool CopyMultiMediaFiles(const std::string& targetFolder, const std::string& subFolder,
                             std::string& firstNotCopied);
    void ConnectExportMenuItems();
    // ---- end of the export block ----------------------------------------------

    // ---- Automatic backups and their restore (main_form_backup.cpp) -----------
    // One backup found in the folder: the text the pick list shows and the
    // pair it was read from.
    struct TBackupEntry {
        std::string Text;
        std::string BlockFile;
        std::string FieldFile;
    };
    // Sorted by Text; a second entry of the same text is dropped.
    using TBackupList = std::vector<TBackupEntry>;
    // Marks a backup as due while the program runs from its own drive.
    void timBackUpTimer(QObject* Sender);
    // Adds the backups found in folder: those of the data space name, or of
    // every data space when name is empty.
    void ListBackupFiles(const std::string& folder, const std::string& name, TBackupList& list);
    // Both restore items; the sender tells which list is offered.
    void mnuBackUpRestoreClick(QObject* Sender);
    // Writes a due backup (what the idle handler queues).
    void WriteIdleBackup();
    void ConnectBackupCommands();
    // ---- end of the backup block -----------------------------------------------

    // ---- Family lines through the whole data space (main_form_lineage.cpp) -----
    void mnuSearchAcendorOfTwoPersonsClick(QObject* Sender);
    // The nearest ancestor the two persons share; -1 when there is none.
    int32_t FindCommonAncestor(int32_t firstPerson, int32_t secondPerson);
    // A new descendant tree of the ancestor, reduced to the lines to both.
    void ShowCommonAncestorTree(int32_t ancestor, int32_t firstPerson, int32_t secondPerson);
    void mnuDelPersonAndFamilieClick(QObject* Sender);
    // Deletes the person, the partners of its families and, below them,
    // every descendant with partners; always true.
    bool DeletePersonWithDescendants(int32_t persId);
    // Diagnostic: deletes the families without members.
    void mnuSearchClick(QObject* Sender);
    void ConnectFamilyLineCommands();
    // ---- end of the family-line block ------------------------------------------

    // ---- Data-space commands (main_form_data_spaces.cpp; the work is in
    // commands/data_space_commands.cpp) ----------------------------------------
    void mnuNewDataSpaceClick(QObject* Sender);
    void mnuRenameDataSpaceClick(QObject* Sender);
    void mnuDublicateDataSpaceClick(QObject* Sender);
    void mnuDelDataSpaceSelClick(QObject* Sender);
    void mnuDelDataSpaceCurClick(QObject* Sender);
    // Virtual so that tests see the commands that end in it.
    virtual void mnuSelectDataSpaceClick(QObject* Sender);
    // Connects the items above and the title command's dialog.
    void ConnectDataSpaceCommands();
    // ---- end of the data-space block -------------------------------------------

    // ---- Person comparison: taking persons over and the duplicate search
    // (main_form_merge.cpp; the work is in commands/merge_data_space.cpp) ------
    void mnuCombineDataSpacesClick(QObject* Sender);
    void mnuEditSearchDoubleClick(QObject* Sender);
    // Connects the four items and points the person-pair list at this window.
    void ConnectMergeCommands();
    // ---- end of the comparison block --------------------------------------------
    // ---- Whole-data-space searches (main_form_search.cpp; the work is in
    // commands/whole_space_searches.cpp) -------------------------------------------
    // Opens the find dialog (made at the first use, whole words hidden).
    void mnuEditSearchClick(QObject* Sender);
    // The find dialog's search; the dialog's text and match case.
    void FindDialogFind();
    void mnuEditDetailSearchClick(QObject* Sender);
    void mnuSearchDescriptionRegClick(QObject* Sender);
    void mnuSearchDescriptionSecClick(QObject* Sender);
    void mnuEditSearchZenithsClick(QObject* Sender);
    void ConnectSearchMenuItems();
    TFindDialog* FindDialog = nullptr;
    // ---- end of the search block ------------------------------------------------
    // ---- Person islands (main_form_islands.cpp; the work is in
    // commands/family_line_commands.cpp) ------------------------------------------
    void mnuEditSearchIslandClick(QObject* Sender);
    void ConnectFamilyLineMenuItems();
    // ---- end of the family-line block -------------------------------------------


protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Connects the timer, the fixed "Fenster" entries and the child windows'
    // close path to the window-bar handlers.
    void ConnectWindowBar();
    // Connects the data commands and the index openers, and points the
    // persons lists and the person sheet at this window (main_form_data.cpp).
    void ConnectDataCommands();
    // Opens the index window, or rebuilds it when the data or a running
    // HTML export asks for it. alwaysExtended takes the extended window
    // whatever AltNameList says. True when a window stands afterwards.
    bool OpenIndexWindow(bool places, bool alwaysExtended = false);
    // The family book's run after the folder was chosen; false when it ended
    // early, with failure holding an exception's message.
    bool SaveAsHTMLRun(const std::string& fileName, const std::string& folder, std::string& failure);

    QString droppedFileName_;
    bool dataModified_ = false;
    bool htmlExportRunning_ = false;
    bool layoutRestoreRunning_ = false;
    bool mergeIsDuplicateSearch_ = false;
    QString lastOldPlaceName_;
    QString lastNewPlaceName_;
    bool backupPending_ = false;
    bool backupRunning_ = false;
    bool backupQueued_ = false;
    bool destroyed_ = false;

    // What the information panel showed last (main_form_info.cpp): the data
    // space, its numbers of persons and field records, whether it had unsaved
    // changes, and the moment a later change was seen ('yyyymmddhhnnss',
    // empty while none was).
    struct TInfoMark {
        std::string Space;
        int32_t Persons = -1;
        int32_t FieldRecords = -1;
        bool Changed = false;
    };
    TInfoMark infoMark_;
    std::string lastChangeSeen_;
    // Reads the mark of the current data space; false while it cannot be read.
    bool ReadInfoMark(TInfoMark& mark) const;

    // The report assistant (main_form_reports.cpp).
    void RunAssistantReport(QObject* Sender, const TReportAssistantChoice& choice);
    void RunPendingReport(QWidget* sheet);
    // The active list window once it is exactly of windowClass and built;
    // null when the user cancelled, the sheet closed or the program ends.
    QWidget* WaitForReportWindow(const char* windowClass, const QPointer<QWidget>& sheet);
    void ShowAssistanceStart(bool start);
    void ShowPlacePivot(int32_t index);
    bool assistanceRunning_ = false;

    // Start-up (main_form_startup.cpp).
    enum class TDataSpaceChoice { Opened, RunAgain, Ended };
    TDataSpaceChoice ChooseDataSpace(QObject* Sender, const std::string& defaultDB);
    // The GEDCOM file given at start into "GGedComTemp"; false (after its
    // message) when it cannot be read.
    bool ImportGedComFromCommandLine(const QString& fileName);
    void PlayStartWave();
    bool startUpQueued_ = false;
    bool newsThreadMade_ = false;
    bool takeOverDone_ = false;
};

extern QPointer<TfrmMainForm> frmMainForm;

// How long a tool tip stays (the application's hint hide pause).
constexpr int HintHidePause = 30000;

} // namespace tavlo
