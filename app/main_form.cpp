/*
 * Builds the main window: the constructor makes the menu, tool bar, memo, status bar and timers,
 * and wires each named menu item it finds to its handler, leaving the other groups to their
 * Connect methods. FormCreate resets the window's state, shows the diagnostic items only for a
 * start with "DEBUG", fixes the format settings and hooks the tool-tip filter and the idle handler
 * into the application. A close goes through closeEvent into FormClose, which can veto it; an
 * accepted close ends the program. A dropped file reaches the GEDCOM import through
 * droppedFileName_, which TakeDroppedFileName hands over and clears.
 */
#include "app/main_form.h"
#include "app/main_form_startup.h"

#include "app/format_settings.h"
#include "app/main_menu.h"
#include "app/program_arguments.h"
#include "core/core_settings.h"
#include "services/link_to_tavlo_dll.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QUrl>

namespace tavlo {

// A QPointer, so it reads null once the main window object is destroyed.
QPointer<TfrmMainForm> frmMainForm;

namespace {

// Tool tips stay HintHidePause milliseconds instead of Qt's few seconds.
class THintDuration : public QObject {
public:
    using QObject::QObject;

protected:
    // Installed on the application, so it sees every object's events; it claims only tool-tip
    // events of widgets with a non-empty tip, which keeps Qt from showing its own short-lived tip.
    // Everything else passes on unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->toolTip().isEmpty())
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(), HintHidePause);
        return true;
    }
};

// The timer is a child of owner and is deleted with it; the object name lets findChild locate it
// by name. The interval is in milliseconds, and the timer starts only when enabled is set.
QTimer* NamedTimer(QObject* owner, const char* name, int interval, bool enabled)
{
    auto* timer = new QTimer(owner);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(interval);
    if (enabled)
        timer->start();
    return timer;
}

// The diagnostic items that only a start with "DEBUG" shows.
const char* const DiagnosticItems[] = {"mnuProfil", "mnuDump", "mnuSelectCompressedFileT", "mnuSelectCompressedFile"};

} // namespace

// Each fixed item is enabled and connected only when MenuItem finds it; a missing name is skipped
// silently. Every lambda passes the action itself as Sender.
TfrmMainForm::TfrmMainForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMainForm"));
    // The start-up sets the caption.
    setWindowTitle(QStringLiteral(" "));
    resize(960, 208);

    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    setMenuBar(MainMenu);
    BuildMainMenu(MainMenu);
    if (QAction* end = MenuItem(QStringLiteral("mnuEnd"))) {
        end->setEnabled(true);
        connect(end, &QAction::triggered, this, [this, end] { mnuEndClick(end); });
    }
    if (QAction* options = MenuItem(QStringLiteral("mnuMainSetUpColor"))) {
        options->setEnabled(true);
        connect(options, &QAction::triggered, this, [this, options] { mnuMainSetUpColorClick(options); });
    }
    // Start-up commands: the language choice and the link menus' invitations.
    const std::pair<const char*, void (TfrmMainForm::*)(QObject*)> startupItems[] = {
        {"mnuMainSetUpLanguage", &TfrmMainForm::mnuMainSetUpLanguageClick},
        {"mnuInformCommercial", &TfrmMainForm::mnuInformCommercialClick},
        {"mnuInformNonCommercial", &TfrmMainForm::mnuInformNonCommercialClick},
        {"mnuInformOtherUsefullLinks", &TfrmMainForm::mnuInformOtherUsefullLinksClick},
        // The GEDCOM imports.
        {"mnuImportGedComFile", &TfrmMainForm::mnuImportGedComFileClick},
        {"mnuImportGedComFileAdd", &TfrmMainForm::mnuImportGedComFileAddClick},
    };
    // The handler is copied into the capture because a lambda cannot capture a structured binding
    // before C++20.
    for (const auto& [name, handler] : startupItems)
        if (QAction* item = MenuItem(QString::fromLatin1(name))) {
            item->setEnabled(true);
            connect(item, &QAction::triggered, this, [this, item, handler = handler] { (this->*handler)(item); });
        }

    // These run after BuildMainMenu because MenuItem dereferences MainMenu.
    ConnectLayoutMenuItems();
    ConnectHelpMenuItems();
    ConnectExportMenuItems();
    ConnectPortableMenuItems();
    ConnectHtmlExportMenuItem();
    ConnectTransferMenuItems();
    ConnectSearchMenuItems();
    ConnectDatabaseReportMenuItems();
    ConnectFamilyLineMenuItems();
    ConnectReportAssistantMenuItems();

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setMovable(false);
    ToolBar->setFloatable(false);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBar->setMinimumHeight(32);
    addToolBar(Qt::TopToolBarArea, ToolBar);
    tbtNamensliste = ToolBar->addAction(QStringLiteral("Namensliste"));
    tbtNamensliste->setObjectName(QStringLiteral("tbtNamensliste"));
    tbtNamensliste->setEnabled(false);
    ToolBar->addSeparator();
    tbtPlacesliste = ToolBar->addAction(QStringLiteral("Ortsliste"));
    tbtPlacesliste->setObjectName(QStringLiteral("tbtPlacesliste"));
    tbtPlacesliste->setEnabled(false);

    memInfo = new QPlainTextEdit(this);
    memInfo->setObjectName(QStringLiteral("memInfo"));
    memInfo->setReadOnly(true);
    memInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(memInfo);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    setStatusBar(StatusBar);

    // Each timer is made before the Connect call that follows it; ConnectWindowBar connects this
    // 350 ms timer, which runs from the start.
    TimMarkButtonForWindow = NamedTimer(this, "TimMarkButtonForWindow", 350, true);
    ConnectWindowBar();
    ConnectDataCommands();
    ConnectDataSpaceCommands();
    ConnectMergeCommands();
    ConnectFamilyLineCommands();
    // 900000 ms is 15 minutes; this timer runs from the start.
    timBackUp = NamedTimer(this, "timBackUp", 900000, true);
    ConnectBackupCommands();
    // This timer is made stopped; its 10-second ticks begin only once something starts it.
    timMessageTimer = NamedTimer(this, "timMessageTimer", 10000, false);
    connect(timMessageTimer, &QTimer::timeout, this, [this] { timMessageTimerTimer(timMessageTimer); });
    if (QAction* item = MenuItem(QStringLiteral("mnuLastMessage"))) {
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [this, item] { mnuLastMessageClick(item); });
    }
    if (QAction* item = MenuItem(QStringLiteral("mnuMainCheckVersion"))) {
        item->setEnabled(true);
        connect(item, &QAction::triggered, this, [this, item] { mnuMainCheckVersionClick(item); });
    }
}

// FormDestroy's destroyed_ flag turns any later call into a no-op, so the work is done at most
// once.
TfrmMainForm::~TfrmMainForm()
{
    FormDestroy(this);
}

// The constructor does not call this; it resets every state flag to its start value and clears the
// remembered names.
void TfrmMainForm::FormCreate(QObject*)
{
    // The user-interface thread keeps its normal priority: Linux gives the
    // window of the user's attention no boost, so a lowered window would lag
    // whenever another program computes. The news thread lowers itself.
    setAcceptDrops(true);

    droppedFileName_.clear();
    dataModified_ = false;
    htmlExportRunning_ = false;
    layoutRestoreRunning_ = false;
    mergeIsDuplicateSearch_ = false;
    lastOldPlaceName_.clear();
    lastNewPlaceName_.clear();
    backupPending_ = false;
    backupRunning_ = false;
    // The start-up creates the binding object.
    TavloImport = nullptr;

    const bool debug = DebugArgumentGiven();
    for (const char* name : DiagnosticItems)
        if (QAction* item = MenuItem(QString::fromLatin1(name)))
            item->setVisible(debug);
    // Reads back the visibility just set, so mnuSearch and ProfilerActive follow the DEBUG
    // argument: with "DEBUG", mnuProfil is visible, mnuSearch shows and ProfilerActive is true.
    const bool profiler = MenuItem(QStringLiteral("mnuProfil"))->isVisible();
    MenuItem(QStringLiteral("mnuSearch"))->setVisible(profiler);
    CoreSettings().ProfilerActive = profiler;

    FixFormatSettings();

    // Only a QApplication (not a bare QCoreApplication) gets the filter and the idle hook.
    // aboutToBlock fires each time the event loop is about to wait, so ApplicationIdle runs once
    // per idle moment. The filter is parented to this window and dies with it.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        app->installEventFilter(new THintDuration(this));
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { ApplicationIdle(this); });
    }
}

void TfrmMainForm::FormActivate(QObject*)
{
    ToolBar->update();
}

// The flag makes a second call, such as one from the destructor after an explicit call, return at
// once.
void TfrmMainForm::FormDestroy(QObject*)
{
    if (destroyed_)
        return;
    destroyed_ = true;
    // Ends the database library; the binding object itself stays.
    if (TavloImport)
        TavloImport->FreeDatabase();
}

// Only the first name is kept; an empty list leaves the earlier dropped name and runs nothing.
void TfrmMainForm::FormDropFiles(QObject*, const QStringList& FileNames)
{
    if (FileNames.isEmpty())
        return;
    droppedFileName_ = FileNames.first();
    mnuImportGedComFileClick(nullptr);
}

void TfrmMainForm::ApplicationHint(QObject*) {}

void TfrmMainForm::mnuEndClick(QObject*)
{
    // The same path as the close box: closeEvent runs FormClose.
    close();
}

// findChild searches recursively by default, so items inside submenus are found too; the result is
// null when no entry has the name.
QAction* TfrmMainForm::MenuItem(const QString& name) const
{
    return MainMenu->findChild<QAction*>(name);
}

// The swap leaves droppedFileName_ empty, so a second call returns an empty string.
QString TfrmMainForm::TakeDroppedFileName()
{
    QString name;
    name.swap(droppedFileName_);
    return name;
}

void TfrmMainForm::SetLastPlaceNames(const QString& oldName, const QString& newName)
{
    lastOldPlaceName_ = oldName;
    lastNewPlaceName_ = newName;
}

// FormActivate runs only when the change made this window active, not when it lost focus.
void TfrmMainForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate(this);
}

// Only caNone keeps the window; caHide and caMinimize fall through like caFree, and the base
// handler accepts the event.
void TfrmMainForm::closeEvent(QCloseEvent* event)
{
    TCloseAction action = caFree;
    FormClose(this, action);
    if (action == caNone) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // Closing the main window ends the program, whatever other windows are
    // open. exit, not quit: quit would first try to close every window.
    if (event->isAccepted())
        EndApplication(0);
}

// Any drag that carries URLs is accepted here; non-local URLs are sorted out on the drop.
void TfrmMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

// Only local files are passed on. When none are left, the drop is still accepted, and
// FormDropFiles returns on the empty list.
void TfrmMainForm::dropEvent(QDropEvent* event)
{
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    event->acceptProposedAction();
    FormDropFiles(this, files);
}

} // namespace tavlo
