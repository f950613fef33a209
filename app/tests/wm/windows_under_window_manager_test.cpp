// The program's windows on a real display under a real window manager, where
// a window's frame and title bar lie around its inner area and the window
// manager decides what stands in front. Run through
// scripts/under_window_manager.sh (Xvfb with openbox) at the screen sizes
// CTest names; elsewhere every test skips and says why.
#include "app/main_form.h"
#include "app/tests/app_test_support.h"
#include "app/tree_window_entries.h"
#include "commands/person_select_list_form.h"
#include "core/ui/application_windows.h"
#include "core/ui/bit_btn.h"
#include "core/ui/child_windows.h"
#include "core/ui/window_bar.h"
#include "core/ui/window_placement.h"
#include "editors/person/tests/person_dialog_fixture.h"
#include "reports/books/report_assistance_form.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "services/stammbaum_progress_form.h"
#include "services/tests/dialog_test_support.h"
#include "core/file_io.h"
#include "core/ui/file_dialogs.h"
#include "views/lists/index_list_forms.h"
#include "views/lineage/ancestor_list_form.h"
#include "views/lists/names_places_list_form.h"
#include "views/person/person_sheet.h"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>
#include <QStatusBar>
#include <QToolBar>
#include <QWindow>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <initializer_list>
#include <string>
#include <vector>

using namespace tavlo;

namespace {

// Two persons named alike for the duplicate search, a family with parents
// for the ancestor list, and surnames for the persons lists.
const char* const kSpace = "0 HEAD\n1 CHAR UTF-8\n"
                           "0 @I1@ INDI\n1 NAME Hans /Müller/\n1 SEX M\n1 BIRT\n2 DATE 12 MAR 1850\n2 PLAC Bonn\n"
                           "1 FAMC @F1@\n"
                           "0 @I2@ INDI\n1 NAME Eva /Weiß/\n1 SEX F\n1 FAMS @F1@\n"
                           "0 @I3@ INDI\n1 NAME Karl /Müller/\n1 SEX M\n1 FAMS @F1@\n"
                           "0 @I4@ INDI\n1 NAME Anna /Meier/\n1 SEX F\n1 BIRT\n2 DATE 1901\n"
                           "0 @I5@ INDI\n1 NAME Anna /Meier/\n1 SEX F\n1 BIRT\n2 DATE 1901\n"
                           "0 @F1@ FAM\n1 HUSB @I3@\n1 WIFE @I2@\n1 CHIL @I1@\n"
                           "0 TRLR\n";

// The reason the tests cannot run here, empty when a window manager runs.
std::string WhyNoWindowManager()
{
    if (const char* reason = std::getenv("TAVLO_NO_WINDOW_MANAGER"))
        return std::string("no window manager could start: ") + reason;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return "not on an X display with a window manager (platform " +
               QGuiApplication::platformName().toStdString() + "); run through scripts/under_window_manager.sh";
    return {};
}

// Turns the event loop until the condition holds, at most the given time:
// the window manager answers in its own time.
template <class TCondition>
bool WaitUntil(TCondition condition, int milliseconds = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Shown in a frame: the window manager maps a window once it has framed it.
// Its margins are the window's own, or, where the platform measured them
// before the frame was whole, those of the program's other windows.
bool Framed(const QWidget* w)
{
    return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed() && !FrameMargins(w).isNull();
}

// The frame as the window manager reports it (the widget's own copy of it
// follows only when the window moves).
QRect Frame(const QWidget* w)
{
    return FrameGeometryOf(w);
}

std::string Text(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// The program's window that the display shows at the point, asked of the X
// server: the real order of the windows.
QWidget* WindowShownAt(const QPoint& global)
{
    return QApplication::topLevelAt(global);
}

// Counts the notices of one kind about the window that the X server passes
// on from now on.
class TNoticesOf : public QAbstractNativeEventFilter {
public:
    TNoticesOf(QWidget* window, uint8_t kind) : window_(static_cast<uint32_t>(window->winId())), kind_(kind)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~TNoticesOf() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    TNoticesOf(const TNoticesOf&) = delete;
    TNoticesOf& operator=(const TNoticesOf&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The high bit marks a notice sent by another client.
        const uint8_t kind = event->response_type & 0x7f;
        if (kind != kind_)
            return false;
        if ((kind == XCB_CONFIGURE_NOTIFY &&
             static_cast<const xcb_configure_notify_event_t*>(message)->window == window_) ||
            (kind == XCB_UNMAP_NOTIFY && static_cast<const xcb_unmap_notify_event_t*>(message)->window == window_))
            ++count_;
        return false;
    }
    int Count() const { return count_; }

private:
    uint32_t window_;
    uint8_t kind_;
    int count_ = 0;
};

// Counts the notices of its place that the X server passes to the window
// from now on. A window manager answers every request to move or restack a
// window with one, after it has done what it makes of the request: once one
// has come, the display shows the outcome.
class TRepliesOfWindowManager : public TNoticesOf {
public:
    explicit TRepliesOfWindowManager(QWidget* window) : TNoticesOf(window, XCB_CONFIGURE_NOTIFY) {}
};

class UnderWindowManager : public tavlo::testing::TPersonDialogTest {
protected:
    void SetUp() override
    {
        if (const std::string why = WhyNoWindowManager(); !why.empty())
            GTEST_SKIP() << why;
        TPersonDialogTest::SetUp();
        started = true;
        Use(kSpace);
        NLSObject.SetRecording(false);
        savedDatabaseDir = DatabaseDir;
        DatabaseDir = dir.Path() + "/";
        SetMessageBoxHook([this](TMessageBoxRequest& r) -> std::optional<int> {
            boxes.push_back(r);
            return r.Kind == 3 ? 6 : 1;
        });
        CreateForm<TfrmMainForm>(frmMainForm);
        main = frmMainForm;
        main->TimMarkButtonForWindow->stop();
        TavloImport = &binding;
        ActiveListForm.clear();
        screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Where and how large the program puts its main window at first.
        main->move(0, 0);
        main->resize(screen.width() - 20, 208);
        main->show();
        ASSERT_TRUE(WaitUntil([&] { return Framed(main); })) << "the window manager gave the main window no frame";
        ASSERT_TRUE(WaitUntil([&] { return main->isActiveWindow(); }));
    }
    void TearDown() override
    {
        if (!started)
            return;
        ActiveListForm.clear();
        ApplicationWindows().DestroyAll();
        DatabaseDir = savedDatabaseDir;
        TPersonDialogTest::TearDown();
    }

    // The window once the window manager has framed it and shows it.
    void ExpectFramed(QWidget* w)
    {
        ASSERT_TRUE(w);
        ASSERT_TRUE(WaitUntil([&] { return Framed(w) && WindowShownAt(w->geometry().center()); }))
            << w->windowTitle().toStdString() << " got no frame: " << Text(w->geometry()) << " in "
            << Text(Frame(w)) << ", shown there "
            << (WindowShownAt(w->geometry().center()) ? WindowShownAt(w->geometry().center())->windowTitle().toStdString()
                                                      : "nothing");
        // A frame once given may still move into place.
        const QRect before = Frame(w);
        WaitUntil([&] { return Frame(w) != before; }, 300);
    }

    void ExpectWithinFreeArea(QWidget* w)
    {
        const QRect frame = Frame(w);
        const QRect area = FreeWindowArea(w);
        EXPECT_TRUE(area.contains(frame)) << w->windowTitle().toStdString() << ": frame " << Text(frame)
                                          << " outside the free area " << Text(area);
        // Nothing of the main window, its panel and status bar included, lies
        // under the new window.
        EXPECT_FALSE(frame.intersects(Frame(main)))
            << w->windowTitle().toStdString() << ": frame " << Text(frame) << ", main window "
            << Text(Frame(main));
    }

    bool started = false;
    TfrmMainForm* main = nullptr;
    QRect screen;
    std::string savedDatabaseDir;
};

// Every new window stands with its whole frame, title bar included, below
// the main window and inside the screen; windows opened one after another
// step apart, and the newest stands in front, also an ancestor list asked for
// by the sheet it then covers.
TEST_F(UnderWindowManager, NewWindowsOpenWholeBelowTheMainWindowSteppedAndInFront)
{
    std::vector<QWidget*> opened;
    const auto opens = [&](QWidget* w) {
        ExpectFramed(w);
        ExpectWithinFreeArea(w);
        for (QWidget* earlier : opened)
            EXPECT_NE(Frame(earlier).topLeft(), Frame(w).topLeft())
                << w->windowTitle().toStdString() << " stands on " << earlier->windowTitle().toStdString();
        // In front: a point inside it and inside every earlier window shows
        // it; and it has the keyboard. Only then has the program done all it
        // asked for the window (a window asks the window manager for the
        // keyboard once it is mapped), so the next window does not open
        // before this one's request is through.
        const QPoint inside = w->geometry().topLeft() + QPoint(10, 10);
        EXPECT_TRUE(WaitUntil([&] { return WindowShownAt(inside) == w && w->isActiveWindow(); }))
            << w->windowTitle().toStdString() << " opened behind "
            << (WindowShownAt(inside) ? WindowShownAt(inside)->windowTitle().toStdString() : "nothing")
            << (w->isActiveWindow() ? "" : ", without the keyboard");
        opened.push_back(w);
    };

    FillFoundPersons(QStringLiteral("Müller"), plmSurname, 0, 0);
    opens(OpenPersonList(false, QStringLiteral("Müller"), plmSurname, 0, 0));
    FillFoundPersons(QStringLiteral("Weiß"), plmSurname, 0, 0);
    opens(OpenPersonList(false, SearchListCaption(), plmSurname, 0, 0));
    QPointer<TfrmSingleNameForm> sheet;
    ASSERT_TRUE(ShowPersonSheet(1, sheet));
    opens(sheet);
    sheet->btnAhnenListe->click();
    QPointer<TfrmAhnenListeForm> ancestors;
    for (QWidget* w : ApplicationWindows().Windows())
        if (auto* list = qobject_cast<TfrmAhnenListeForm*>(w))
            ancestors = list;
    ASSERT_TRUE(ancestors);
    opens(ancestors);
    // The steps are the 24 px of the cascade.
    EXPECT_EQ(Frame(opened[1]).topLeft() - Frame(opened[0]).topLeft(), QPoint(24, 24));
}

// A click on the main window's menu raises it, but never over another window
// of the program: the main window stays behind even where they overlap.
TEST_F(UnderWindowManager, TheMainWindowNeverCoversAChildWindow)
{
    QPointer<TfrmSingleNameForm> sheet;
    ASSERT_TRUE(ShowPersonSheet(1, sheet));
    ExpectFramed(sheet);
    // The user drags the sheet over the main window. Qt takes the new place
    // at once; the display shows it only once the window manager has moved
    // the frame there.
    sheet->move(main->geometry().topLeft() + QPoint(40, 30));
    const QPoint overlap = sheet->geometry().topLeft() + QPoint(10, 10);
    ASSERT_TRUE(main->geometry().contains(overlap));
    ASSERT_TRUE(WaitUntil([&] { return WindowShownAt(overlap) == sheet.data(); }))
        << "the sheet never came over the main window: "
        << (WindowShownAt(overlap) ? WindowShownAt(overlap)->windowTitle().toStdString() : "nothing") << " shown";

    // The main window's own keyboard focus comes at once, its raise only
    // when the window manager has handled it: that it answers with its
    // notice of the main window's place.
    TRepliesOfWindowManager replies(main);
    main->raise();
    main->activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return main->isActiveWindow() && replies.Count() > 0; }))
        << "the window manager did not handle the main window's raise";
    EXPECT_EQ(WindowShownAt(overlap), sheet.data())
        << (WindowShownAt(overlap) ? WindowShownAt(overlap)->windowTitle().toStdString() : "nothing")
        << " came over the sheet";
    // The sheet still takes the keyboard when clicked.
    sheet->activateWindow();
    EXPECT_TRUE(WaitUntil([&] { return sheet->isActiveWindow(); }));
}

// The duplicate search's list takes the room the main window leaves, not the
// whole screen: the menu and the window bar stay in view beside it.
TEST_F(UnderWindowManager, TheDuplicateListFillsTheFreeArea)
{
    main->MenuItem(QStringLiteral("mnuEditSearchDoubleOne"))->trigger();
    TfrmPersonSelectListForm* list = nullptr;
    for (QWidget* w : ApplicationWindows().Windows())
        if (auto* l = qobject_cast<TfrmPersonSelectListForm*>(w))
            list = l;
    ASSERT_TRUE(list) << (boxes.empty() ? std::string() : boxes.back().Text);
    ExpectFramed(list);
    EXPECT_FALSE(list->isMaximized());
    ExpectWithinFreeArea(list);
    const QRect area = FreeWindowArea(list);
    EXPECT_EQ(Frame(list).size(), area.size().expandedTo(list->minimumSize()))
        << Text(Frame(list)) << " in " << Text(area);
    EXPECT_EQ(WindowShownAt(main->ToolBar->mapToGlobal(QPoint(4, 4))), main);
}

// Every button of the report assistant lies on the screen, its close box too.
TEST_F(UnderWindowManager, TheReportAssistantFitsTheScreen)
{
    TfrmReportAssistanceForm assistant;
    assistant.show();
    ExpectFramed(&assistant);
    const QRect frame = Frame(&assistant);
    EXPECT_TRUE(screen.contains(frame)) << Text(frame) << " on " << Text(screen);
    for (QAbstractButton* button : assistant.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&assistant) || button->window() != &assistant)
            continue;
        if (!button->isVisible())
            continue;
        const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
        EXPECT_TRUE(screen.contains(onScreen)) << button->objectName().toStdString() << " at " << Text(onScreen);
    }
    assistant.hide();
}

// The X server's own view of the program's windows, asked over Qt's
// connection to it.
xcb_connection_t* XConnection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t RootWindow()
{
    return xcb_setup_roots_iterator(xcb_get_setup(XConnection())).data->root;
}

// Whether the display shows the window: the window manager unmaps the windows
// it minimises.
bool Viewable(const QWidget* w)
{
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
        XConnection(), xcb_get_window_attributes(XConnection(), static_cast<xcb_window_t>(w->winId())), nullptr);
    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return viewable;
}

// The window's inner area where the X server has it.
QRect ShownGeometry(const QWidget* w)
{
    xcb_connection_t* x = XConnection();
    const auto id = static_cast<xcb_window_t>(w->winId());
    xcb_translate_coordinates_reply_t* place =
        xcb_translate_coordinates_reply(x, xcb_translate_coordinates(x, id, RootWindow(), 0, 0), nullptr);
    xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(x, xcb_get_geometry(x, id), nullptr);
    QRect shown;
    if (place && size)
        shown = QRect(place->dst_x, place->dst_y, size->width, size->height);
    std::free(place);
    std::free(size);
    return shown;
}

// The program's windows in the window manager's stacking order, lowest
// first.
std::vector<QWidget*> Stacking()
{
    xcb_connection_t* x = XConnection();
    const char name[] = "_NET_CLIENT_LIST_STACKING";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 1, sizeof(name) - 1, name), nullptr);
    std::vector<QWidget*> order;
    if (!atom)
        return order;
    xcb_get_property_reply_t* list = xcb_get_property_reply(
        x, xcb_get_property(x, 0, RootWindow(), atom->atom, XCB_ATOM_WINDOW, 0, 4096), nullptr);
    if (list) {
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list));
        const int n = xcb_get_property_value_length(list) / 4;
        for (int i = 0; i < n; ++i)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->internalWinId() && static_cast<xcb_window_t>(w->internalWinId()) == ids[i])
                    order.push_back(w);
    }
    std::free(list);
    std::free(atom);
    return order;
}

// Asks the window manager to minimise the window, as its minimise button
// does, without the program's own part in it.
void MinimiseAsTheTitleBarDoes(const QWidget* w)
{
    xcb_connection_t* x = XConnection();
    const char name[] = "WM_CHANGE_STATE";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, sizeof(name) - 1, name), nullptr);
    if (!atom)
        return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(w->winId());
    event.type = atom->atom;
    event.data.data32[0] = 3; // IconicState
    xcb_send_event(x, 0, RootWindow(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(x);
    std::free(atom);
}

class ArrangedUnderWindowManager : public UnderWindowManager {
protected:
    // The sheet's tree window, as the program's start-up installs it.
    void SetUp() override
    {
        savedHooks = PersonSheetHooks();
        UnderWindowManager::SetUp();
        if (started)
            InstallTreeWindowHooks();
    }
    void TearDown() override
    {
        UnderWindowManager::TearDown();
        PersonSheetHooks() = savedHooks;
    }
    TPersonSheetHooks savedHooks;

    // The newest shown window of the classes, once it is framed and in front.
    QWidget* Opened(std::initializer_list<const char*> classes)
    {
        QWidget* found = nullptr;
        WaitUntil([&] {
            for (QWidget* w : ApplicationWindows().Windows())
                for (const char* name : classes)
                    if (w->isVisible() && ChildWindowClassName(w) == QLatin1String(name))
                        found = w;
            return found != nullptr;
        });
        if (!found) {
            std::string open;
            for (QWidget* w : ApplicationWindows().Windows())
                if (w->isVisible())
                    open += ChildWindowClassName(w).toStdString() + " ";
            ADD_FAILURE() << "no window of " << *classes.begin() << " opened; open: " << open
                          << (boxes.empty() ? std::string() : ", last message: " + boxes.back().Text);
            return main;
        }
        InFront(found);
        return found;
    }
    void InFront(QWidget* w)
    {
        ExpectFramed(w);
        EXPECT_TRUE(WaitUntil([&] { return WindowShownAt(w->geometry().topLeft() + QPoint(5, 5)) == w; }))
            << w->windowTitle().toStdString() << " not in front";
    }

    // The name index, a persons list and a sheet, as the user opens them.
    std::vector<QWidget*> OpenThree()
    {
        std::vector<QWidget*> windows;
        main->tbtNamenslisteClick(nullptr);
        windows.push_back(Opened({"TfrmNamesListForm", "TfrmNamesListFormEX"}));
        FillFoundPersons(QStringLiteral("Müller"), plmSurname, 0, 0);
        windows.push_back(OpenPersonList(false, QStringLiteral("Müller"), plmSurname, 0, 0));
        InFront(windows.back());
        EXPECT_TRUE(ShowPersonSheet(1, sheet));
        InFront(sheet);
        windows.push_back(sheet);
        return windows;
    }
    // Then the sheet's ancestor list and its tree window.
    void OpenTwoMore(std::vector<QWidget*>& windows)
    {
        sheet->btnAhnenListe->click();
        windows.push_back(Opened({"TfrmAhnenListeForm"}));
        sheet->btnTreeView->click();
        windows.push_back(Opened({"TfrmNachkommenBaumForm"}));
    }

    // After an arrangement: once the display shows each window where the
    // program put it and the last one has the keyboard, the window manager
    // has handled every request of the arrangement.
    bool Settled(const std::vector<QWidget*>& windows)
    {
        const bool settled = WaitUntil([&] {
            for (QWidget* w : windows)
                if (ShownGeometry(w) != w->geometry())
                    return false;
            return windows.back()->isActiveWindow();
        });
        // A new size lays the contents out anew, a row that wraps once more.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return settled;
    }

    // Every window whole on the screen with its title bar; its close box not
    // under any window above it; none wholly covered; none smaller than its
    // contents need.
    void ExpectArrangedWell(const std::vector<QWidget*>& windows)
    {
        const std::vector<QWidget*> stack = Stacking();
        for (QWidget* w : windows) {
            const std::string name = w->windowTitle().toStdString();
            const QRect frame = Frame(w);
            EXPECT_TRUE(screen.contains(frame)) << name << " " << Text(frame) << " off the screen";
            const auto at = std::find(stack.begin(), stack.end(), w);
            ASSERT_NE(at, stack.end()) << name << " not stacked";
            QRegion uncovered(frame);
            for (auto above = at + 1; above != stack.end(); ++above)
                if ((*above)->isVisible())
                    uncovered -= QRegion(Frame(*above));
            EXPECT_FALSE(uncovered.isEmpty()) << name << " " << Text(frame) << " wholly covered";
            const int title = FrameMargins(w).top();
            const QRect closeBox(QPoint(frame.right() - title + 1, frame.top()), QSize(title, title));
            EXPECT_TRUE((QRegion(closeBox) - uncovered).isEmpty())
                << name << ": the close box " << Text(closeBox) << " is covered";
            EXPECT_GE(w->width(), w->minimumSizeHint().width()) << name;
            EXPECT_GE(w->height(), w->minimumSizeHint().height()) << name;
            if (w->layout() && w->layout()->hasHeightForWidth())
                EXPECT_GE(w->height(), w->layout()->totalMinimumHeightForWidth(w->width())) << name;
            // A button keeps the height it opened with, or its least one.
            for (QAbstractButton* button : w->findChildren<QAbstractButton*>())
                if (button->isVisible() && button->window() == w)
                    EXPECT_GE(button->height(),
                              std::min(openedHeights.value(button, 0), button->minimumSizeHint().height()))
                        << name << ": " << button->objectName().toStdString() << " " << Text(button->geometry());
        }
    }
    // The buttons' heights as the windows opened.
    void NoteButtonHeights(const std::vector<QWidget*>& windows)
    {
        for (QWidget* w : windows)
            for (QAbstractButton* button : w->findChildren<QAbstractButton*>())
                if (!openedHeights.contains(button))
                    openedHeights.insert(button, button->height());
    }

    QHash<const QAbstractButton*, int> openedHeights;

    QPointer<TfrmSingleNameForm> sheet;
};

// Each arrangement command with three windows and with five (the issue's
// name index, persons list and sheet, then the ancestor list and the tree
// window): no window wholly covered, every close box in view, none smaller
// than its contents need.
TEST_F(ArrangedUnderWindowManager, EveryArrangementKeepsEachWindowWholeInViewAndItsCloseBoxFree)
{
    std::vector<QWidget*> windows = OpenThree();
    for (int round = 0; round < 2; ++round) {
        if (round == 1)
            OpenTwoMore(windows);
        NoteButtonHeights(windows);
        for (const char* item : {"mnuCascade", "mnuTileSibling", "mnuTileOver", "mnuPattern"}) {
            SCOPED_TRACE(std::string(item) + " with " + std::to_string(windows.size()) + " windows");
            main->MenuItem(QString::fromLatin1(item))->trigger();
            ASSERT_TRUE(Settled(windows)) << "the window manager did not place the windows";
            ExpectArrangedWell(windows);
        }
    }
}

// Eleven windows opened one after another: none stands on another's corner
// and none lies wholly under those opened after it.
TEST_F(ArrangedUnderWindowManager, ElevenWindowsOpenedOneAfterAnotherNeverHideOneWholly)
{
    std::vector<QWidget*> windows;
    for (int i = 0; i < 11; ++i) {
        FillFoundPersons(QStringLiteral("Müller"), plmSurname, 0, 0);
        windows.push_back(OpenPersonList(false, QStringLiteral("Müller %1").arg(i + 1), plmSurname, 0, 0));
        InFront(windows.back());
        ExpectWithinFreeArea(windows.back());
    }
    for (std::size_t i = 0; i < windows.size(); ++i) {
        QRegion uncovered(Frame(windows[i]));
        for (std::size_t j = i + 1; j < windows.size(); ++j) {
            EXPECT_NE(Frame(windows[i]).topLeft(), Frame(windows[j]).topLeft()) << i + 1 << " and " << j + 1;
            uncovered -= QRegion(Frame(windows[j]));
        }
        EXPECT_FALSE(uncovered.isEmpty()) << "window " << i + 1 << " " << Text(Frame(windows[i]))
                                          << " lies wholly under the later ones";
    }
}

// Minimising one child window hides it alone; "Minimieren" hides the child
// windows and leaves the main window with its menu, so that
// "Wiederherstellen" brings them back; the main window takes them along.
TEST_F(ArrangedUnderWindowManager, MinimisingHidesOnlyWhatItShould)
{
    std::vector<QWidget*> windows = OpenThree();
    OpenTwoMore(windows);
    const auto allShown = [&] {
        for (QWidget* w : windows)
            if (!Viewable(w))
                return false;
        return Viewable(main);
    };
    ASSERT_TRUE(WaitUntil(allShown));

    // The window manager unmaps whatever it minimises at once.
    QWidget* tree = windows.back();
    MinimiseAsTheTitleBarDoes(tree);
    // Minimised once the display no longer shows it and the program has the
    // window manager's word for it.
    ASSERT_TRUE(WaitUntil([&] { return !Viewable(tree) && tree->isMinimized(); }))
        << "the tree window was not minimised";
    EXPECT_TRUE(Viewable(main)) << "the main window went with the tree window";
    for (QWidget* w : windows)
        if (w != tree)
            EXPECT_TRUE(Viewable(w)) << w->windowTitle().toStdString() << " went with the tree window";
    // Its button in the window bar brings it back.
    TWindowBarButton* button = nullptr;
    for (QAction* action : main->ToolBar->actions())
        if (auto* b = qobject_cast<TWindowBarButton*>(action); b && b->Window == tree)
            button = b;
    ASSERT_TRUE(button);
    main->RestoreChildWindow(button);
    // Back, and in front with the keyboard: the button's last request (the
    // program asks for the keyboard once the window is exposed again).
    EXPECT_TRUE(WaitUntil([&] {
        return allShown() && !tree->isMinimized() && tree->windowHandle()->isExposed() && tree->isActiveWindow();
    }))
        << "the window bar's button did not bring the tree window back";

    main->MenuItem(QStringLiteral("mnuMinimize"))->trigger();
    EXPECT_TRUE(WaitUntil([&] {
        for (QWidget* w : windows)
            if (Viewable(w))
                return false;
        return true;
    })) << "\"Minimieren\" left windows shown: " << [&] {
        std::string shown;
        for (QWidget* w : windows)
            if (Viewable(w))
                shown += w->windowTitle().toStdString() + (w->isMinimized() ? " (minimised to Qt) " : " ");
        return shown;
    }();
    EXPECT_TRUE(Viewable(main)) << "\"Minimieren\" hid the main window and its menu";
    main->MenuItem(QStringLiteral("mnuReset"))->trigger();
    EXPECT_TRUE(WaitUntil(allShown)) << "\"Wiederherstellen\" did not bring every window back";

    // The main window minimised takes the child windows along and brings
    // them back with it.
    main->showMinimized();
    EXPECT_TRUE(WaitUntil([&] {
        for (QWidget* w : windows)
            if (Viewable(w))
                return false;
        return !Viewable(main);
    })) << "child windows stayed while the main window was minimised";
    main->showNormal();
    EXPECT_TRUE(WaitUntil(allShown)) << "the main window came back without its child windows";
}

// A modal window cannot stay minimised: the window manager offers its
// minimise button all the same, and minimised it would leave the program
// unusable; it comes back at once, the windows behind it with it.
TEST_F(ArrangedUnderWindowManager, AMinimisedModalWindowComesBackAtOnce)
{
    std::vector<QWidget*> windows = OpenThree();
    for (QWidget* owner : {static_cast<QWidget*>(sheet.data()), static_cast<QWidget*>(nullptr)}) {
        SCOPED_TRACE(owner ? "over the sheet" : "without a parent window");
        QDialog box(owner);
        box.setWindowTitle(QStringLiteral("Information"));
        box.setWindowModality(Qt::ApplicationModal);
        box.resize(300, 120);
        box.show();
        ExpectFramed(&box);
        TNoticesOf unmaps(&box, XCB_UNMAP_NOTIFY);
        MinimiseAsTheTitleBarDoes(&box);
        ASSERT_TRUE(WaitUntil([&] { return unmaps.Count() > 0; })) << "the window manager did not minimise the box";
        EXPECT_TRUE(WaitUntil([&] { return Viewable(&box) && Viewable(main) && Viewable(sheet); }))
            << "the box, the sheet or the main window stayed hidden";
        box.hide();
    }
}

// "Nebeneinander" with two persons lists: side by side, inside the screen and
// the free area, neither over the other.
TEST_F(UnderWindowManager, TiledListsStayApartOnTheScreen)
{
    FillFoundPersons(QStringLiteral("Müller"), plmSurname, 0, 0);
    QWidget* first = OpenPersonList(false, QStringLiteral("Müller"), plmSurname, 0, 0);
    FillFoundPersons(QStringLiteral("Weiß"), plmSurname, 0, 0);
    QWidget* second = OpenPersonList(false, QStringLiteral("Weiß"), plmSurname, 0, 0);
    ExpectFramed(first);
    ExpectFramed(second);
    main->MenuItem(QStringLiteral("mnuTileSibling"))->trigger();
    WaitUntil([&] { return !Frame(first).intersects(Frame(second)); }, 5000);
    for (QWidget* w : {first, second})
        ExpectWithinFreeArea(w);
    EXPECT_FALSE(Frame(first).intersects(Frame(second)))
        << Text(Frame(first)) << " and " << Text(Frame(second));
}

// The whole display as the window manager shows it, where the caller asks
// for pictures of the tests (TAVLO_SCREENSHOT_DIR).
void SaveScreenshot(const QString& name)
{
    if (const char* shots = std::getenv("TAVLO_SCREENSHOT_DIR"))
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QString::fromUtf8(shots) + QLatin1Char('/') + name + QStringLiteral("_%1.png").arg(
                                                                     QGuiApplication::primaryScreen()->size().width()));
}

// The question the name index asks before its HTML export, a box over the
// index low on the screen: every line of its text shows, the question at its
// end included, with its buttons, inside the screen; the window manager
// frames the box at the size it needs.
TEST_F(UnderWindowManager, TheLongQuestionBeforeTheHtmlExportShowsWhole)
{
    TfrmNamesListFormEX* index = OpenNamesListFormEX(true);
    ExpectFramed(index);
    // The user has moved the index to the screen's lower edge: the box opens
    // over it there.
    const QSize indexSize = index->size();
    index->move(index->x(), screen.bottom() - indexSize.height() + indexSize.height() / 2 - 90);
    ASSERT_TRUE(WaitUntil([&] { return WindowShownAt(index->geometry().center()) == index; }));
    index->activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return index->isActiveWindow(); }));
    const std::string question = "Möchten Sie nun fortfahren?";
    SetMessageBoxHook([&](TMessageBoxRequest& r) -> std::optional<int> {
        boxes.push_back(r);
        if (r.Text.find(question) != std::string::npos)
            return std::nullopt; // the real box
        return 1;
    });
    std::filesystem::create_directories(dir.Path() + "/html");
    SetFileDialogHook(
        [this](const TFileDialogRequest&) { return QString::fromStdString(dir.Path() + "/html/Start.html"); });

    bool looked = false;
    QElapsedTimer clock;
    clock.start();
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        TfrmMyMessageDLGForm* box = frmMyMessageDLGForm;
        if (clock.elapsed() > 20000) {
            watcher.stop();
            if (box)
                box->done(mrCancel);
            return;
        }
        if (!box || !box->IsSized() || !Framed(box) || !box->isActiveWindow())
            return;
        watcher.stop();
        // A frame once given may still move into place.
        const QRect given = Frame(box);
        WaitUntil([&] { return Frame(box) != given; }, 300);
        looked = true;
        const QRect frame = Frame(box);
        EXPECT_TRUE(screen.contains(frame)) << Text(frame) << " on " << Text(screen);
        QPlainTextEdit* memo = box->Memo;
        EXPECT_TRUE(memo->toPlainText().endsWith(QString::fromStdString(question)));
        // The text from its first line to its last inside the memo, nothing
        // to scroll to.
        QTextCursor start(memo->document());
        QTextCursor end(memo->document());
        end.movePosition(QTextCursor::End);
        const QRect first = memo->cursorRect(start);
        const QRect last = memo->cursorRect(end);
        EXPECT_GE(first.top(), 0);
        EXPECT_LE(last.bottom(), memo->viewport()->height())
            << "the last line lies below the memo of " << memo->viewport()->height() << " px in a box of "
            << Text(frame);
        EXPECT_EQ(memo->verticalScrollBar()->maximum(), 0);
        // And the display shows the box there, as it shows its buttons.
        const QPoint lastLine = memo->viewport()->mapToGlobal(last.center());
        EXPECT_TRUE(screen.contains(lastLine));
        EXPECT_EQ(WindowShownAt(lastLine), box);
        for (const char* name : {"MsgYes", "MsgCancel"}) {
            auto* button = box->findChild<QPushButton*>(name);
            ASSERT_TRUE(button) << name;
            const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
            EXPECT_TRUE(screen.contains(onScreen)) << name << " at " << Text(onScreen);
            EXPECT_EQ(WindowShownAt(onScreen.center()), box) << name;
        }
        SaveScreenshot(QStringLiteral("html_export_question"));
        ClickNamed(box, "MsgCancel");
    });
    watcher.start();
    index->btnExportHTMLClick();
    watcher.stop();
    SetFileDialogHook(nullptr);
    EXPECT_TRUE(looked) << "the question never showed";
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path() + "/html"));
}

// The index's HTML export opens a persons list for each surname, one after
// the other, and brings it to the front; the progress window stays in front
// of it, its Abbruch within reach of the mouse. Its once-a-second look is
// stopped here: the window must come back as soon as a list comes over it.
TEST_F(UnderWindowManager, TheProgressWindowStaysInFrontOfTheListsTheExportOpens)
{
    std::unique_ptr<TfrmStammbaumProgressForm> own;
    if (!frmStammbaumProgressForm) {
        own = std::make_unique<TfrmStammbaumProgressForm>(main);
        frmStammbaumProgressForm = own.get();
    }
    TfrmStammbaumProgressForm* progress = frmStammbaumProgressForm;
    const std::string savedHtmlDir = HTMLDir;
    HTMLDir = TAVLO_SOURCE_DIR "/assets/HTML/";
    TfrmNamesListFormEX* index = OpenNamesListFormEX(true);
    ExpectFramed(index);
    std::filesystem::create_directories(dir.Path() + "/html");
    SetFileDialogHook(
        [this](const TFileDialogRequest&) { return QString::fromStdString(dir.Path() + "/html/Start.html"); });

    int entries = 0;
    std::vector<std::string> covered;
    SetWriteFaultHook([&](const std::string& temp) {
        if (temp.find("NAMES_LIST_") == std::string::npos)
            return true;
        ++entries;
        QWidget* list = nullptr;
        for (QWidget* w : ApplicationWindows().Windows())
            if (qobject_cast<TfrmSingleNamesPlacesListForm*>(w) && w->isVisible())
                list = w;
        if (!list || !WaitUntil([&] { return Framed(progress); }, 10000)) {
            covered.push_back(temp + ": no list or no progress window");
            return true;
        }
        if (entries == 1) {
            progress->timTimer->stop();
            // Over the list, where the next list would cover it.
            progress->move(list->geometry().center() - QPoint(progress->width() / 2, progress->height() / 2));
        }
        const QPoint abbruch = progress->btnCancel->mapToGlobal(progress->btnCancel->rect().center());
        const bool inFront = WaitUntil([&] { return WindowShownAt(abbruch) == progress; }, 10000);
        SaveScreenshot(QStringLiteral("html_export_progress_%1").arg(entries));
        if (!inFront)
            covered.push_back(temp + ": " +
                              (WindowShownAt(abbruch) ? WindowShownAt(abbruch)->windowTitle().toStdString()
                                                      : std::string("nothing")) +
                              " over Abbruch");
        return true;
    });
    index->btnExportHTMLClick();
    SetWriteFaultHook(nullptr);
    SetFileDialogHook(nullptr);
    HTMLDir = savedHtmlDir;
    EXPECT_GE(entries, 3) << (boxes.empty() ? std::string() : boxes.back().Text);
    EXPECT_EQ(covered, std::vector<std::string>{});
    EXPECT_FALSE(progress->isVisible());
    if (own)
        frmStammbaumProgressForm = nullptr;
}

} // namespace
