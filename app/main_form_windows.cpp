// The main window's guards, the rebuild broadcast and the window bar with its
// "Fenster" menu.
#include "app/main_form.h"

#include "core/ui/application_windows.h"
#include "core/ui/child_form.h"
#include "core/ui/child_window_messages.h"
#include "core/ui/child_windows.h"
#include "core/ui/window_bar.h"
#include "core/ui/window_placement.h"
#include "platform/drive_info.h"
#include "platform/process_end.h"
#include "platform/program_file.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <vector>

namespace tavlo {

namespace {

// The fixed entries of "Fenster" before the window entries.
constexpr int FixedWindowEntries = 3;

std::string ErrorText(const char* key, const char* defaultText)
{
    return NLSObject.GetText("Errors", key, defaultText);
}

void BringToFront(QWidget* window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

// The child windows as they stand now, oldest first, as guarded pointers:
// a window that closes while others are handled is simply skipped.
std::vector<QPointer<QWidget>> ChildWindowsNow()
{
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* window : ApplicationWindows().Windows())
        if (IsChildWindow(window))
            windows.emplace_back(window);
    return windows;
}

bool ActiveClassIsOneOf(std::initializer_list<const char*> classes)
{
    if (!ActiveListForm)
        return false;
    const QString active = ChildWindowClassName(ActiveListForm);
    for (const char* name : classes)
        if (active == QLatin1String(name))
            return true;
    return false;
}

// The mark of the active window's "Fenster" entry: a small filled square.
const QIcon& ActiveWindowMark()
{
    static const QIcon mark = [] {
        QPixmap picture(16, 16);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QColor(0, 0, 128));
        painter.setBrush(QColor(0, 0, 128));
        painter.drawEllipse(QRectF(4, 4, 8, 8));
        return QIcon(picture);
    }();
    return mark;
}

void SetMark(QAction* entry, bool marked)
{
    // The icon is set only when it changes, so the menu does not flicker.
    const bool hasMark = !entry->icon().isNull();
    if (hasMark != marked)
        entry->setIcon(marked ? ActiveWindowMark() : QIcon());
}

void SetPressed(QAction* button, bool pressed)
{
    button->setCheckable(true);
    button->setChecked(pressed);
}

} // namespace

void TfrmMainForm::ConnectWindowBar()
{
    connect(TimMarkButtonForWindow, &QTimer::timeout, this, [this] { TimMarkButtonForWindowTimer(TimMarkButtonForWindow); });
    QPointer<TfrmMainForm> self(this);
    SetChildFormClosedHook([self](QWidget* form) {
        if (self)
            self->RemoveWindowButton(form);
    });
    // New windows open below the whole main window, so that its menu,
    // window bar and information panel stay in view, as long as that leaves
    // them the larger part of the screen; below a main window that takes more,
    // they keep only the menu and the window bar free.
    SetKeptFreeBandHook([self]() -> QRect {
        if (!self || !self->isVisible() || self->isMinimized())
            return {};
        const QRect whole = self->geometry().marginsAdded(FrameMargins(self));
        const QRect screen = AvailableScreenArea(self);
        if (2 * std::max(screen.bottom() - whole.bottom(), whole.top() - screen.top()) >= screen.height())
            return whole;
        QWidget* lowest = self->ToolBar && self->ToolBar->isVisible() ? static_cast<QWidget*>(self->ToolBar)
                                                                       : self->menuWidget();
        const int bottom = lowest ? lowest->mapToGlobal(QPoint(0, lowest->height() - 1)).y() : whole.top();
        return QRect(whole.topLeft(), QPoint(whole.right(), std::max(bottom, whole.top())));
    });
    // The child windows belong to the main window: a click on its menu
    // never puts it over them.
    SetOwnerWindow(this);
    tbtNamensliste->setCheckable(true);
    tbtPlacesliste->setCheckable(true);
}

bool TfrmMainForm::CheckMergeInProgress()
{
    if (layoutRestoreRunning_)
        return true;
    bool result = true;
    const std::vector<QWidget*> windows = ApplicationWindows().Windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        QPointer<QWidget> window = *it;
        // Each pair list knows its own kind: a duplicate list left open
        // after a merge list closed must not hold the commands back.
        if (ChildWindowClassName(window) != QLatin1String("TfrmPersonSelectListForm") ||
            window->property("SameDB").toBool())
            continue;
        ShowInfoMessage(ErrorText("EGMergeDBInProgress", "Das Zusammenführen der Datenbanken läuft noch!"));
        BringToFront(window);
        result = false;
    }
    return result;
}

bool TfrmMainForm::CheckProgramDrive()
{
    if (platform::GetDriveSerialNumber(platform::ProgramFile()) == ProgramDriveSerial)
        return true;
    // Not from the language file: the language file may be on the drive
    // that is gone.
    ShowInfoMessage("Wrong drive. Please change to the correct disk drive or USB-Stick\n\n"
                    "Falsches Laufwerk. Bitte wechseln Sie zum korrekten Laufwerk oder USB-Stick!");
    return false;
}

void TfrmMainForm::CheckDataBaseVersion()
{
    if (!SpaceIsReadOnly)
        return;
    ShowInfoMessage(ErrorText(
        "EDataBaseToOld",
        "Die Datenbank, oder einer der für die Operation benötigten Datenbanken, wurde mit einer neueren Version "
        "von Tavlo erstellt. Leider sind diese nicht kompatibel miteinander. Um Ihre Daten nicht zu gefährden, "
        "wird das Programm zur Sicherheit beendet!"));
    // Nothing may be written into a data space of a newer version: no
    // close handler runs, nothing is saved.
    platform::EndProcessNow(0);
}

void TfrmMainForm::CloseChildWindows()
{
    for (const QPointer<QWidget>& window : ChildWindowsNow())
        if (window)
            window->close();
}

void TfrmMainForm::RefreshChildWindows()
{
    for (const QPointer<QWidget>& window : ChildWindowsNow()) {
        if (!IsChildWindow(window))
            continue;
        PostWindowMessage(window, WM_USER, RebuildWParam, RebuildLParam);
        QCoreApplication::processEvents();
    }
}

void TfrmMainForm::RestoreChildWindow(TWindowBarButton* Sender)
{
    if (Sender)
        BringToFront(Sender->Window);
}

void TfrmMainForm::WindowMenuItemClick(TWindowBarButton* Sender)
{
    RestoreChildWindow(Sender);
}

void TfrmMainForm::RemoveWindowButton(QWidget* Form)
{
    if (!Form || !ToolBar)
        return;
    for (QAction* action : ToolBar->actions()) {
        auto* button = qobject_cast<TWindowBarButton*>(action);
        if (button && button->Window == Form) {
            delete button;
            break;
        }
    }
    // No two separators in a row and none at the end.
    QList<QAction*> actions = ToolBar->actions();
    for (qsizetype k = actions.size() - 1; k > 0; --k)
        if (actions[k]->isSeparator() && actions[k - 1]->isSeparator())
            delete actions[k];
    actions = ToolBar->actions();
    if (!actions.isEmpty() && actions.last()->isSeparator())
        delete actions.last();
}

void TfrmMainForm::TimMarkButtonForWindowTimer(QObject*)
{
    TimMarkButtonForWindow->stop();
    try {
        const bool personWindow =
            ActiveClassIsOneOf({"TfrmSingleNameForm", "TfrmSingleNamesListForm", "TfrmSinglePlacesListForm",
                                "TfrmAhnenListeForm", "TfrmVorfahrenbaumForm", "TfrmNachkommenBaumForm",
                                "TfrmSippenBaumForm"});
        for (const char* name : {"mnuDelPerson", "mnuDelPersonAndFamilie"})
            if (QAction* item = MenuItem(QString::fromLatin1(name)))
                item->setEnabled(personWindow);

        const bool namesIndex = ActiveClassIsOneOf({"TfrmNamesListFormEX", "TfrmNamesListForm"});
        const bool placesIndex = ActiveClassIsOneOf({"TfrmPlacesListFormEX", "TfrmPlacesListForm"});
        SetPressed(tbtNamensliste, namesIndex);
        SetPressed(tbtPlacesliste, placesIndex);
        if (QAction* entry = MenuItem(QStringLiteral("mnuNamensListe")))
            SetMark(entry, namesIndex);
        if (QAction* entry = MenuItem(QStringLiteral("mnuPlacesListe")))
            SetMark(entry, placesIndex);

        QMenu* windowsMenu = MainMenu->findChild<QMenu*>(QStringLiteral("mnuMainWindows"));
        QWidget* active = ActiveListForm;
        for (QAction* action : ToolBar->actions()) {
            auto* button = qobject_cast<TWindowBarButton*>(action);
            if (!button || !button->Window)
                continue;
            SetPressed(button, active && button->Window == active);
            if (!windowsMenu)
                continue;
            bool found = false;
            for (QAction* entryAction : windowsMenu->actions()) {
                auto* entry = qobject_cast<TWindowBarButton*>(entryAction);
                if (!entry || entry->Window != button->Window)
                    continue;
                found = true;
                if (!button->text().isEmpty() && button->text() != entry->text())
                    entry->setText(button->text());
            }
            if (!found) {
                auto* entry = new TWindowBarButton(windowsMenu);
                entry->Window = button->Window;
                entry->setText(button->text());
                connect(entry, &QAction::triggered, this, [this, entry] { WindowMenuItemClick(entry); });
                windowsMenu->addAction(entry);
            }
        }

        if (windowsMenu) {
            const QList<QAction*> entries = windowsMenu->actions();
            for (qsizetype i = FixedWindowEntries; i < entries.size(); ++i) {
                auto* entry = qobject_cast<TWindowBarButton*>(entries[i]);
                if (!entry)
                    continue;
                // An entry whose window is gone goes; the others show the mark.
                if (!entry->Window)
                    delete entry;
                else
                    SetMark(entry, active && entry->Window == active);
            }
        }

        // Only a window that shows persons gives the export something to
        // take; with an index window or none it would only refuse.
        if (QAction* item = MenuItem(QStringLiteral("mnuExportAsGedComOnlyShownPers")))
            item->setEnabled(personWindow || ActiveClassIsOneOf({"TfrmDescendingForm"}));

        // A person added or removed in any window shows in the panel's counts.
        RefreshDatabaseInfoIfChanged();
    } catch (const std::exception&) {
        // A tick that fails leaves the marks for the next one.
    }
    TimMarkButtonForWindow->start();
}

} // namespace tavlo
