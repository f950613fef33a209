// The window layout file's three operations, the close of the main window and
// the menu commands that only hand over to another window.
#include "app/ancestor_list_entries.h"
#include "app/main_form.h"
#include "app/news_thread.h"
#include "app/index_window_rows.h"
#include "app/tree_window_entries.h"
#include "app/window_layout.h"

#include "core/ini_file.h"
#include "core/kept_space_files.h"
#include "core/ui/window_bar.h"
#include "core/ui/window_placement.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"
#include "views/lists/names_places_list_form.h"
#include "views/person/person_sheet.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <stdexcept>

namespace tavlo {

TMainMenuTargets& MainMenuTargets()
{
    static TMainMenuTargets targets;
    return targets;
}

namespace {

// The entries of the windows this program has so far: the person sheet and
// the two persons lists. The index windows, trees and ancestor lists bring
// their own with them.
void InstallPersonWindowEntries(TfrmMainForm* main)
{
    QPointer<TfrmMainForm> self(main);
    TWindowLayoutKind* sheet = FindWindowLayoutKind("SingleName");
    sheet->Report = [](QWidget* window, TWindowState& state) {
        static_cast<TfrmSingleNameForm*>(window)->GetFormPlacement(state.Ids, state.PersId, state.PersName,
                                                                   state.Bounds);
    };
    sheet->Reopen = [self](const TWindowState& saved) -> QWidget* {
        QPointer<TfrmSingleNameForm> form;
        TWindowBarButton* button = nullptr;
        OpenWindowsBarButton(form, self ? self->ToolBar : nullptr,
                             [self](TWindowBarButton* b) {
                                 if (self)
                                     self->RestoreChildWindow(b);
                             },
                             true, false, saved.PersName, button);
        if (!form)
            return nullptr;
        form->SetPerson(saved.PersId, button);
        form->BuildSheet(saved.Ids, saved.PersId, false, std::string(), std::string());
        if (!form)
            return nullptr;
        form->show();
        // The saved bounds once the sheet is shown: its blocks follow a
        // resize of the visible window, not one made while it was hidden.
        if (saved.HasBounds)
            form->setGeometry(saved.Bounds);
        return form;
    };
    for (const char* stem : {"SingleNamesList", "SinglePlacesList"}) {
        TWindowLayoutKind* list = FindWindowLayoutKind(stem);
        const bool places = std::string(stem) == "SinglePlacesList";
        list->Report = [places](QWidget* window, TWindowState& state) {
            TRect r;
            int32_t eventKind = 0;
            int32_t sexFilter = 0;
            static_cast<TfrmSingleNamesPlacesListForm*>(window)->GetFormPlacement(state.Name, r, eventKind, sexFilter);
            state.Bounds = QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
            state.Filter = places ? eventKind : sexFilter;
        };
        list->Reopen = [stem, places](const TWindowState& saved) -> QWidget* {
            const QRect& b = saved.Bounds;
            const TRect bounds{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
            return RestorePersonList(stem, saved.Name, bounds, places ? saved.Filter : 0, places ? 0 : saved.Filter);
        };
    }
}

std::string Text(const char* section, const char* key, const char* defaultText)
{
    return NLSObject.GetText(section, key, defaultText);
}

// The news thread ends before the process does: a running thread object at
// the exit aborts the program.
void StopNews(QTimer* timer)
{
    timer->stop();
    FreeMessageThread();
}

} // namespace

void TfrmMainForm::SaveWindowLayout()
{
    TIniFile ini(WindowLayoutFileName());
    // The window moves when it stands above or left of the screen.
    QRect bounds = geometry();
    if (bounds.top() < 0)
        bounds.moveTop(0);
    if (bounds.left() < 0)
        bounds.moveLeft(0);
    const TRestoreMode mode = ReadRestoreMode(ini);
    if (bounds != geometry() && !(mode.SaveNone || mode.SaveNameList || mode.SaveNameListAndStamm ||
                                  mode.SaveOnlyStamm))
        setGeometry(bounds);
    // One write of the whole file: a crash never leaves half a layout.
    ini.BeginUpdate();
    WriteWindowLayout(ini, ApplicationWindows().Windows(), bounds);
    ini.EndUpdate();
}

void TfrmMainForm::RestoreWindowLayout()
{
    struct TRunning {
        TfrmMainForm* form;
        explicit TRunning(TfrmMainForm* f) : form(f) { form->layoutRestoreRunning_ = true; }
        ~TRunning() { form->layoutRestoreRunning_ = false; }
    } running(this);
    const TIniFile ini(WindowLayoutFileName());
    const TRestoreMode mode = ReadRestoreMode(ini);
    try {
        if (mode.SaveOnlyStamm) {
            RestoreSingleNameWindows();
        } else if (mode.SaveNameList) {
            tbtNamenslisteClick(nullptr);
        } else if (mode.SaveNameListAndStamm) {
            tbtNamenslisteClick(nullptr);
            RestoreSingleNameWindows();
        } else {
            if (SavePostitionOfMainForm) {
                const QScreen* screen = QGuiApplication::primaryScreen();
                const int screenWidth = screen ? screen->geometry().width() : 1024;
                // Saved by another screen or damaged: the whole window with
                // its title bar stays on this screen.
                setGeometry(BoundsInsideArea(ini.ReadInteger("MainWindow", "Left", 0),
                                             ini.ReadInteger("MainWindow", "Top", 0),
                                             ini.ReadInteger("MainWindow", "Width", screenWidth - 20),
                                             ini.ReadInteger("MainWindow", "Height", 208), FrameMargins(this),
                                             minimumSize(), AvailableScreenArea(this)));
            }
            ReopenLayoutWindows(ini);
            RestoreSingleNameWindows();
        }
    } catch (const std::exception& e) {
        // A window that cannot be rebuilt (an unreadable tree-list file ...)
        // ends the restore; the windows opened before stay open.
        ShowInfoMessage(e.what());
    }
}

void TfrmMainForm::RestoreSingleNameWindows()
{
    const TIniFile ini(WindowLayoutFileName());
    ReopenChosenSheet(ini);
}

void TfrmMainForm::ClearWindowLayout()
{
    TIniFile ini(WindowLayoutFileName());
    ini.BeginUpdate();
    for (const std::string& section : ini.ReadSections())
        if (section != "FORMCOMMON")
            ini.EraseSection(section);
    ini.EndUpdate();
}

void TfrmMainForm::FormClose(QObject*, TCloseAction& CloseAction)
{
    const bool changed = (TavloImport && TavloImport->IsDBChanged()) || dataModified_;
    if (changed) {
        const int answer = ShowMessageDialog(Text("Confirmation", "SaveData", "Geänderte Daten jetzt speichern?"), 3,
                                             mbYesNoCancel);
        if (answer == mrYes) {
            bool failed = false;
            const bool saved = TavloImport && TavloImport->SaveDB(DatabaseDir, failed);
            dataModified_ = !saved;
            if (!saved) {
                // The data stay in memory; the user may try again or say No.
                ShowInfoMessage(Text("Errors", "EGSaveDB", "Fehler beim Sichern der Daten!"));
                CloseAction = caNone;
                return;
            }
            StopNews(timMessageTimer);
            SaveWindowLayout();
        } else if (answer == mrNo) {
            // The data stay unsaved, but the arrangement of the windows is no
            // data: it is kept on every way out.
            StopNews(timMessageTimer);
            SaveWindowLayout();
        } else {
            CloseAction = caNone;
            return;
        }
    } else {
        SaveWindowLayout();
        StopNews(timMessageTimer);
    }
    if (CloseAction == caNone)
        return;
    if (GedComFileOnCommandLine) {
        // The temporary data space of the GEDCOM file shown goes only on the
        // way out: a close cancelled at the question keeps it open and whole.
        // A file that is gone already is no error.
        std::remove(DeleteAtExitBlockRefFile.c_str());
        std::remove(DeleteAtExitFieldRefFile.c_str());
        // What the library kept beside the files goes with them.
        const std::string blockEnding = "_BlockRef.Dat";
        if (DeleteAtExitBlockRefFile.size() > blockEnding.size() && DeleteAtExitBlockRefFile.ends_with(blockEnding))
            RemoveKeptFiles("", DeleteAtExitBlockRefFile.substr(0, DeleteAtExitBlockRefFile.size() - blockEnding.size()));
    }
    if (CloseAction == caFree && TavloImport)
        TavloImport->ReleaseState();
}

void TfrmMainForm::mnuMainSetUpPersClick(QObject*)
{
    if (MainMenuTargets().WindowsRestoreForm)
        MainMenuTargets().WindowsRestoreForm();
}

void TfrmMainForm::mnuSourcesClick(QObject*)
{
    if (CheckMergeInProgress() && MainMenuTargets().MaintSourceForm)
        MainMenuTargets().MaintSourceForm();
}

void TfrmMainForm::mnuMMClick(QObject*)
{
    if (CheckMergeInProgress() && MainMenuTargets().MaintObjectForm)
        MainMenuTargets().MaintObjectForm();
}

void TfrmMainForm::mnuRepoClick(QObject*)
{
    if (CheckMergeInProgress() && MainMenuTargets().MaintRepoForm)
        MainMenuTargets().MaintRepoForm();
}

void TfrmMainForm::mnuDecisionClick(QObject*)
{
    // The pivot view only reads: it may run beside a merge.
    if (MainMenuTargets().BuildPivotForm)
        MainMenuTargets().BuildPivotForm(false, true, std::nullopt);
}

void TfrmMainForm::mnuFamilyBookClick(QObject*)
{
    if (MainMenuTargets().CreateFamBookForm)
        MainMenuTargets().CreateFamBookForm(true, false, 0);
}

// The charts only read the data space: no merge check.
void TfrmMainForm::mnuGrafiksNamesClick(QObject*)
{
    if (MainMenuTargets().NamePlaceChart)
        MainMenuTargets().NamePlaceChart(0);
}

void TfrmMainForm::mnuGrafiksPlacesClick(QObject*)
{
    if (MainMenuTargets().NamePlaceChart)
        MainMenuTargets().NamePlaceChart(1);
}

void TfrmMainForm::mnuDumpClick(QObject*)
{
    if (TavloImport)
        TavloImport->DsDumpFieldValues();
}

void TfrmMainForm::mnuContextHelpClick(QObject*)
{
    if (MainMenuTargets().ShowContextHelp)
        MainMenuTargets().ShowContextHelp();
}

void TfrmMainForm::ConnectLayoutMenuItems()
{
    InstallPersonWindowEntries(this);
    InstallTreeWindowLayoutEntries(this);
    InstallIndexWindowEntries(this);
    InstallAncestorListEntries(this);
    const TMainMenuTargets& t = MainMenuTargets();
    const struct {
        const char* name;
        void (TfrmMainForm::*handler)(QObject*);
        bool enabled;
    } items[] = {
        {"mnuMainSetUpPers", &TfrmMainForm::mnuMainSetUpPersClick, bool(t.WindowsRestoreForm)},
        {"mnuSources", &TfrmMainForm::mnuSourcesClick, bool(t.MaintSourceForm)},
        {"mnuMM", &TfrmMainForm::mnuMMClick, bool(t.MaintObjectForm)},
        {"mnuRepo", &TfrmMainForm::mnuRepoClick, bool(t.MaintRepoForm)},
        {"mnuDecision", &TfrmMainForm::mnuDecisionClick, bool(t.BuildPivotForm)},
        {"mnuFamilyBook", &TfrmMainForm::mnuFamilyBookClick, bool(t.CreateFamBookForm)},
        {"mnuGrafiksNames", &TfrmMainForm::mnuGrafiksNamesClick, bool(t.NamePlaceChart)},
        {"mnuGrafiksPlaces", &TfrmMainForm::mnuGrafiksPlacesClick, bool(t.NamePlaceChart)},
        {"mnuDump", &TfrmMainForm::mnuDumpClick, true},
        {"mnuContextHelp", &TfrmMainForm::mnuContextHelpClick, bool(t.ShowContextHelp)},
    };
    for (const auto& item : items)
        if (QAction* action = MenuItem(QString::fromLatin1(item.name))) {
            action->setEnabled(item.enabled);
            const auto handler = item.handler;
            connect(action, &QAction::triggered, this, [this, action, handler] { (this->*handler)(action); });
        }
}

} // namespace tavlo
