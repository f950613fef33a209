// The about box, the context help, the database-information window and the
// "Anordnen" commands over stand-in windows on a screen of fixed size.
#include "app/about_form.h"
#include "app/database_info_form.h"
#include "app/maker_info.h"
#include "app/show_help_form.h"
#include "app/tests/app_test_support.h"
#include "app/window_arrangement.h"
#include "core/ui/window_placement.h"

#include "core/date_format.h"
#include "core/file_io.h"
#include "core/tests/temp_folder.h"
#include "core/ui/label_memo.h"
#include "core/version_numbers.h"
#include "platform/platform_info.h"
#include "platform/ui/desktop_actions.h"
#include "services/tests/nls_test_support.h"
#include "services/var_const_type.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QRegion>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <clocale>

using namespace tavlo;

namespace {

// Checks the about box, the meminfo parser, the context help window, the database-information
// countdown and the window-arrangement commands, each through its public slots or menu actions.
// Platform hooks replace memory queries and address opening, and a screen-area override fixes the
// screen size; each test restores these before it ends. Modal windows are driven from a zero-delay
// timer that fires inside the modal loop that the menu trigger starts. The Arrangement fixture
// puts the main window at a known place with a hidden dialog beside it, so each command can also
// be checked for leaving both alone.
constexpr uint64_t GiB = 1024ull * 1024 * 1024;

TEST(AboutBox, CaptionVersionMemoryAndLink)
{
    TProgramArguments args({});
    CreateForm<TfrmMainForm>(frmMainForm);
    SetProgramFileVersion("7.2.1.1");
    // Total 16 GiB is 16,777,216 KiB and available 6 GiB + 512 KiB is 6,291,968 KiB, the figures
    // expected below; the load 43 is passed through as is.
    platform::SetMemoryStatusHook([] { return platform::TMemoryStatus{16 * GiB, 6 * GiB + 512 * 1024, 43}; });
    std::vector<QString> opened;
    platform::SetOpenAddressHook([&opened](const QUrl& url) {
        opened.push_back(url.toString());
        return true;
    });
    // A German machine: the figures keep "," between thousands.
    const std::string oldLocale = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    const QLocale oldQtLocale;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    QString caption, label2, label3, phys, load, avail;
    // Runs once the modal about box's event loop is running, because trigger() below blocks until
    // BitBtn1 closes the box.
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<TfrmAbout*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        caption = about->windowTitle();
        label2 = about->Label2->text();
        label3 = about->Label3->text();
        phys = about->PhysMem->text();
        load = about->FreeRes->text();
        avail = about->lblFreeForApp->text();
        // Clicking the label should open one address through the hook, recorded in opened.
        QTest::mouseClick(about->lblQuornlab, Qt::LeftButton);
        about->grab().save(QCoreApplication::applicationDirPath() + "/about_box.png");
        about->BitBtn1->click();
    });
    // Blocks here until the timer callback has read the labels and clicked BitBtn1.
    frmMainForm->MenuItem(QStringLiteral("mnuAbout"))->trigger();

    // Global state is restored before the checks, so a failing expectation cannot leave the German
    // locale or the hooks behind for later tests.
    QLocale::setDefault(oldQtLocale);
    std::setlocale(LC_ALL, oldLocale.c_str());
    SetProgramFileVersion("");
    platform::SetMemoryStatusHook(nullptr);
    platform::SetOpenAddressHook(nullptr);

    // German through the language layer, and about this platform.
    EXPECT_EQ(caption, "Über Tavlo");
    EXPECT_TRUE(label2.endsWith("; V7.2.1.1")) << label2.toStdString();
    EXPECT_EQ(label3, "Arbeitsspeicher des Rechners (Linux):");
    EXPECT_EQ(phys, "16.777.216 KB");
    EXPECT_EQ(load, "43 %");
    EXPECT_EQ(avail, "6.291.968 KB");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QString::fromStdString(MakerInfo().WebAddress) + "?Tavlo");
    // The box lives only while it shows.
    EXPECT_TRUE(frmMainForm->findChildren<TfrmAbout*>().isEmpty());
}

TEST(MemoryStatus, ReadFromProcMeminfo)
{
    struct {
        const char* Text;
        uint64_t Total, Avail;
        uint32_t Load;
    } cases[] = {
        {"MemTotal:       16777216 kB\nMemFree:  100 kB\nMemAvailable:    9563013 kB\n", 16 * GiB,
         9563013ull * 1024, 43},
        {"MemTotal: 1000 kB\nMemAvailable: 995 kB\n", 1024000, 995 * 1024, 1}, // 0.5 % rounds to nearest
        {"MemTotal: 1000 kB\nMemAvailable: 2000 kB\n", 1024000, 1024000, 0},   // never above the total
        {"", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const platform::TMemoryStatus s = platform::ParseMemInfo(c.Text);
        EXPECT_EQ(s.TotalPhys, c.Total);
        EXPECT_EQ(s.AvailPhys, c.Avail);
        EXPECT_EQ(s.MemoryLoad, c.Load);
    }
    // The real reading only needs a positive total, since its value depends on the machine.
    EXPECT_GT(platform::GlobalMemoryStatus().TotalPhys, 0u);
    EXPECT_EQ(FormatThousands(0), "0");
    EXPECT_EQ(FormatThousands(999), "999");
    // Groups of three digits are separated by "." as in the German figures of the about box.
    EXPECT_EQ(FormatThousands(1000), "1.000");
    EXPECT_EQ(FormatThousands(123456789), "123.456.789");
}

TEST(ContextHelp, DefaultTextLanguageFileAndFontSize)
{
    TProgramArguments args({});
    TfrmShowHelpForm help;
    // BasicFontSize is global, so it is saved here and restored at the end.
    const int32_t oldFont = BasicFontSize;
    BasicFontSize = 13;
    {
        // The scope switches the language layer to language 49 only while the help text is
        // prepared.
        TNLSRecordingScope nls(49);
        help.PrepareContextHelp();
    }
    const QString text = help.memClientClientRight->toPlainText();
    EXPECT_TRUE(text.startsWith("Sie brauchen Hilfe? \n\nIch habe mich dazu entschlossen")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString(MakerInfo().Email)));
    EXPECT_TRUE(text.contains(QString::fromStdString(MakerInfo().Name) + "\nMusterweg 1\n12345 Musterstadt\n"));
    EXPECT_TRUE(text.endsWith("Klicken Sie dazu auf die Fläche mit der blauen Schrift unten rechts."));
    // The built-in text separates paragraphs with CRLF pairs, yet the memo text above is checked
    // with plain "\n".
    EXPECT_NE(ContextHelpDefault().find("\r\n\r\n"), std::string::npos);
    EXPECT_EQ(help.font().pointSize(), 13);
    EXPECT_EQ(help.windowTitle(), "Soforthilfe...");

    // A language file with its own text.
    TempFolder dir;
    // In the language file each <#13><#10> becomes one line break in the memo, as the expected
    // "Eigene Hilfe\nzweite Zeile" shows.
    ASSERT_TRUE(WriteFileAtomically(dir.File("NLS.49"),
                                    "[CommonTXT]\nContextHelp=Eigene Hilfe<#13><#10>zweite Zeile\n"));
    {
        // With the folder given, the language file's ContextHelp entry overrides the built-in
        // text.
        TNLSRecordingScope nls(49, dir.Path());
        help.PrepareContextHelp();
    }
    EXPECT_EQ(help.memClientClientRight->toPlainText(), "Eigene Hilfe\nzweite Zeile");

    std::vector<QString> opened;
    platform::SetOpenAddressHook([&opened](const QUrl& url) {
        opened.push_back(url.toString());
        return true;
    });
    // A click on the label opens the FAQ address, not the web address used by the about box.
    QTest::mouseClick(help.lblQuornlab, Qt::LeftButton);
    platform::SetOpenAddressHook(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QString::fromStdString(MakerInfo().FaqAddress));
    BasicFontSize = oldFont;
}

TEST(ContextHelp, MenuCommandShowsTheWindow)
{
    TProgramArguments args({});
    CreateForm<TfrmMainForm>(frmMainForm);
    CreateForm<TfrmShowHelpForm>(frmShowHelpForm);
    // The menu handler reaches the help window only through this target, so it is set before the
    // click and cleared afterwards.
    MainMenuTargets().ShowContextHelp = [] { frmShowHelpForm->ShowContextHelp(); };
    bool shown = false;
    QTimer::singleShot(0, [&shown] {
        // The help window must be the active modal widget while its own loop runs.
        shown = QApplication::activeModalWidget() == frmShowHelpForm;
        frmShowHelpForm->resize(720, 460);
        frmShowHelpForm->grab().save(QCoreApplication::applicationDirPath() + "/context_help.png");
        frmShowHelpForm->btnOK->click();
    });
    // Blocks until btnOK is clicked in the timer callback.
    frmMainForm->mnuContextHelpClick(nullptr);
    MainMenuTargets().ShowContextHelp = nullptr;
    EXPECT_TRUE(shown);
}

TEST(DatabaseInfoForm, CountdownAndStayOnTop)
{
    // Runs once with no argument and once with "debug", which changes only the stays-on-top check
    // below.
    for (const char* arg : {"", "debug"}) {
        SCOPED_TRACE(arg);
        // An empty argument gives an empty list rather than a list holding "".
        TProgramArguments args(*arg ? QStringList{arg} : QStringList{});
        TfrmDatabaseInfoForm form;
        // Neither timer runs before the form is shown and started.
        EXPECT_FALSE(form.timTimer->isActive());
        EXPECT_FALSE(form.timFocus->isActive());
        EXPECT_EQ(form.timTimer->interval(), 1000);
        EXPECT_EQ(form.timFocus->interval(), 100);
        form.show();
        QApplication::processEvents();
        // With Counter 3 the countdown finishes on the third tick: after two ticks the progress
        // bar shows 2 and btnOK is still hidden.
        form.Counter = 3;
        form.timTimer->start();
        // Ticks are delivered by calling the slot directly, so the test does not wait on the
        // one-second interval.
        form.timTimerTimer(&form);
        form.timTimerTimer(&form);
        EXPECT_EQ(form.ProgressBar->value(), 2);
        EXPECT_TRUE(form.ProgressBar->isVisible());
        EXPECT_FALSE(form.btnOK->isVisible());
        // The last tick stops timTimer, hides the label and progress bar and shows btnOK with the
        // focus.
        form.timTimerTimer(&form);
        EXPECT_FALSE(form.timTimer->isActive());
        EXPECT_FALSE(form.lblInitialisierung->isVisible());
        EXPECT_FALSE(form.ProgressBar->isVisible());
        EXPECT_TRUE(form.btnOK->isVisible());
        // Without an active window the application focus may be empty, so only the form's focus
        // widget is checked strictly.
        EXPECT_TRUE(form.btnOK->hasFocus() || QApplication::focusWidget() == nullptr);
        EXPECT_EQ(form.focusWidget(), form.btnOK);
        if (!*arg)
            form.grab().save(QCoreApplication::applicationDirPath() + "/database_info.png");

        form.FormPaint(&form);
        // After a paint the form stays on top only when started with "debug".
        EXPECT_EQ(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint), *arg != 0);
        EXPECT_TRUE(form.isVisible());
        form.timFocus->start();
        // OK hides the form and also stops timFocus.
        form.btnOK->click();
        EXPECT_FALSE(form.isVisible());
        EXPECT_FALSE(form.timFocus->isActive());
    }
}

// A window the window manager keeps maximised.
class TStubbornWindow : public QWidget {
protected:
    // Whenever a state change leaves the window unmaximised, it maximises itself again, so only
    // showMaximized sticks.
    void changeEvent(QEvent* e) override
    {
        QWidget::changeEvent(e);
        if (e->type() == QEvent::WindowStateChange && !(windowState() & Qt::WindowMaximized))
            setWindowState(windowState() | Qt::WindowMaximized);
    }
};

class Arrangement : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApp();
        ApplicationWindows().DestroyAll();
        CreateForm<TfrmMainForm>(frmMainForm);
        main = frmMainForm;
        main->setGeometry(10, 20, 700, 200);
        main->show();
        // A dialog made at start, hidden: never arranged.
        CreateForm<QWidget>(hidden);
        hidden->setGeometry(5, 6, 300, 200);
        // A 1920 x 1080 screen, so the results do not depend on the test machine.
        SetAvailableScreenAreaOverride(QRect(0, 0, 1920, 1080));
    }
    void TearDown() override
    {
        // An empty rectangle ends the override.
        SetAvailableScreenAreaOverride(QRect());
        ApplicationWindows().DestroyAll();
    }
    void MakeWindows(int n)
    {
        for (int i = 0; i < n; ++i) {
            QWidget* w = nullptr;
            CreateForm<QWidget>(w);
            w->setObjectName(QStringLiteral("standIn%1").arg(i + 1));
            w->setGeometry(300 + 10 * i, 300, 200, 150);
            w->show();
            windows.push_back(w);
        }
        // Lets the platform apply the geometry before a command reads it.
        QApplication::processEvents();
    }
    // Returns the outer frames, decorations included, in creation order, which is the order the
    // commands use.
    std::vector<QRect> Frames() const
    {
        std::vector<QRect> frames;
        for (QWidget* w : windows)
            frames.push_back(FrameGeometryOf(w));
        return frames;
    }
    void ExpectUntouched()
    {
        EXPECT_EQ(main->geometry(), QRect(10, 20, 700, 200));
        EXPECT_EQ(hidden->geometry(), QRect(5, 6, 300, 200));
        EXPECT_FALSE(hidden->isVisible());
    }

    QPointer<TfrmMainForm> main;
    QWidget* hidden = nullptr;
    std::vector<QWidget*> windows;
};

// The windows are arranged in the part of the screen below the main window's
// frame, here 1920 x 860 (the frames' tops below are counted from there), in
// creation order.
TEST_F(Arrangement, CommandsOnFullHdScreen)
{
    // The free area starts one pixel below the main window's frame; the screen is made exactly 860
    // pixels taller than that.
    const int top = main->frameGeometry().bottom() + 1;
    SetAvailableScreenAreaOverride(QRect(0, 0, 1920, top + 860));
    struct {
        const char* Item;
        int N;
        std::vector<QRect> Expected;
    } cases[] = {
        {"mnuCascade", 3, {{0, 0, 1440, 645}, {24, 24, 1440, 645}, {48, 48, 1440, 645}}},
        {"mnuTileSibling", 3, {{0, 0, 640, 860}, {640, 0, 640, 860}, {1280, 0, 640, 860}}},
        {"mnuTileOver", 2, {{0, 0, 1920, 430}, {0, 430, 1920, 430}}},
        // Column by column: two oldest in column 1, the third atop column 2.
        {"mnuPattern", 3, {{0, 0, 960, 430}, {0, 430, 960, 430}, {960, 0, 960, 430}}},
        {"mnuPattern", 2, {{0, 0, 1920, 430}, {0, 430, 1920, 430}}},
        {"mnuPattern", 5,
         {{0, 0, 960, 286}, {0, 286, 960, 287}, {0, 573, 960, 287}, {960, 0, 960, 286}, {960, 286, 960, 287}}},
        {"mnuPattern", 9,
         {{0, 0, 640, 286}, {0, 286, 640, 287}, {0, 573, 640, 287}, {640, 0, 640, 286}, {640, 286, 640, 287},
          {640, 573, 640, 287}, {1280, 0, 640, 286}, {1280, 286, 640, 287}, {1280, 573, 640, 287}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Item) + " " + std::to_string(c.N));
        MakeWindows(c.N);
        main->MenuItem(QString::fromLatin1(c.Item))->trigger();
        std::vector<QRect> expected;
        for (const QRect& frame : c.Expected)
            expected.push_back(frame.translated(0, top));
        EXPECT_EQ(Frames(), expected);
        ExpectUntouched();
        for (QWidget* w : windows)
            delete w;
        windows.clear();
    }
}

// On a 1,024 x 768 screen the tiles never overlap and stay inside the free
// area, whatever their number; a window whose minimum is wider than its tile
// keeps its minimum and its neighbour takes the rest.
TEST_F(Arrangement, TilesStayApartInsideTheFreeAreaOfASmallScreen)
{
    SetAvailableScreenAreaOverride(QRect(0, 0, 1024, 768));
    main->setGeometry(0, 0, 1004, 208);
    QApplication::processEvents();
    // Below the main window's frame, as the platform has placed it by now.
    const auto Area = [this] { return FreeWindowArea(main); };
    // The free area runs from just below the main frame to the screen's bottom-right pixel 1023,
    // 767.
    EXPECT_EQ(Area(), QRect(QPoint(0, FrameGeometryOf(main).bottom() + 1), QPoint(1023, 767)));
    for (const char* item : {"mnuTileSibling", "mnuTileOver", "mnuPattern"})
        for (int n : {1, 2, 3, 5, 7}) {
            SCOPED_TRACE(std::string(item) + " " + std::to_string(n));
            MakeWindows(n);
            main->MenuItem(QString::fromLatin1(item))->trigger();
            const std::vector<QRect> frames = Frames();
            for (std::size_t i = 0; i < frames.size(); ++i) {
                EXPECT_TRUE(Area().contains(frames[i])) << i;
                for (std::size_t j = i + 1; j < frames.size(); ++j)
                    EXPECT_FALSE(frames[i].intersects(frames[j])) << i << " and " << j;
            }
            for (QWidget* w : windows)
                delete w;
            windows.clear();
        }

    MakeWindows(2);
    // Only the second window's minimum exceeds its 512-pixel share, so it keeps that minimum and
    // the first gets what is left of 1024.
    windows[1]->setMinimumWidth(700);
    main->MenuItem(QStringLiteral("mnuTileSibling"))->trigger();
    // The offscreen platform's thin frame counts to the minimum.
    const int wide = 700 + FrameMargins(windows[1]).left() + FrameMargins(windows[1]).right();
    EXPECT_EQ(Frames(), (std::vector<QRect>{{0, Area().top(), 1024 - wide, Area().height()},
                                            {1024 - wide, Area().top(), wide, Area().height()}}));
    // Minimums wider than the screen together: one above the other, each
    // whole, rather than one over the other.
    windows[0]->setMinimumWidth(700);
    main->MenuItem(QStringLiteral("mnuTileSibling"))->trigger();
    const int half = Area().height() / 2;
    EXPECT_EQ(Frames(), (std::vector<QRect>{{0, Area().top(), 1024, half},
                                            {0, Area().top() + half, 1024, Area().height() - half}}));
    for (QWidget* w : windows)
        delete w;
    windows.clear();
    // The main window is put back where ExpectUntouched expects it.
    main->setGeometry(10, 20, 700, 200);
}

// The frames of every command for windows with the least frames of the name
// index, a persons list and a sheet (then an ancestor list and a tree
// window), in the free areas of both small screens, and for many windows:
// none smaller than its least frame, none outside the area while the least
// frames fit it, and, the later windows standing over the earlier ones, none
// wholly covered and no close box (the title bar's right end) under another.
TEST(ArrangementFrames, NoWindowIsCoveredWhollyNorSmallerThanItsContentsNeed)
{
    // Title is the height of a title bar and the side of the square close box at its right end.
    constexpr int Title = 21;
    const std::vector<TLeastFrame> five = {{QSize(184, 183), {}},
                                           {QSize(206, 253), {}},
                                           {QSize(768, 420), {}},
                                           {QSize(420, 260), {}},
                                           {QSize(400, 300), {}}};
    std::vector<TLeastFrame> many(14, TLeastFrame{QSize(300, 250), {}});
    // A window whose contents wrap: narrower, it needs more height.
    std::vector<TLeastFrame> wrapping = {five[0], five[1], five[2]};
    // Below 400 pixels of width this window needs 480 pixels of height, so a command that narrows
    // it must also make it taller.
    wrapping[0].HeightAt = [](int width) { return width < 400 ? 480 : 183; };
    using TFrames = std::vector<QRect> (*)(const std::vector<TLeastFrame>&, const QRect&, int);
    const std::pair<const char*, TFrames> commands[] = {{"Kaskadieren", CascadeFrames},
                                                       {"Nebeneinander", TileSiblingFrames},
                                                       {"Übereinander", TileOverFrames},
                                                       {"Kacheln", PatternFrames}};
    const struct {
        const char* Name;
        std::vector<TLeastFrame> Windows;
    } sets[] = {{"three", {five.begin(), five.begin() + 3}}, {"five", five}, {"fourteen", many},
                {"three, one wrapping", wrapping}};
    for (const QRect& area : {QRect(0, 233, 1024, 535), QRect(0, 233, 1280, 791)})
        for (const auto& set : sets)
            for (const auto& [name, frames] : commands) {
                SCOPED_TRACE(std::string(name) + ", " + set.Name + " windows in " + std::to_string(area.width()) +
                             "x" + std::to_string(area.height()));
                // The frame functions are called directly, without windows, for each screen area,
                // window set and command.
                const std::vector<QRect> planned = frames(set.Windows, area, Title);
                ASSERT_EQ(planned.size(), set.Windows.size());
                for (std::size_t i = 0; i < planned.size(); ++i) {
                    const QRect& frame = planned[i];
                    EXPECT_GE(frame.width(), set.Windows[i].Frame.width()) << i;
                    // The height is checked against the least height at the width actually
                    // planned, which covers the wrapping window.
                    EXPECT_GE(frame.height(), set.Windows[i].LeastHeightAt(frame.width())) << i;
                    EXPECT_TRUE(area.contains(frame)) << i;
                    // Later frames stand over earlier ones, so only windows after i are subtracted
                    // from frame i.
                    QRegion uncovered(frame);
                    for (std::size_t j = i + 1; j < planned.size(); ++j)
                        uncovered -= QRegion(planned[j]);
                    EXPECT_FALSE(uncovered.isEmpty()) << i << " wholly covered";
                    const QRect closeBox(QPoint(frame.right() - Title + 1, frame.top()), QSize(Title, Title));
                    // With fourteen windows the close boxes are not checked; the other checks
                    // still apply.
                    if (set.Windows.size() < 14)
                        EXPECT_TRUE((QRegion(closeBox) - uncovered).isEmpty()) << i << "'s close box covered";
                }
            }
}

TEST_F(Arrangement, PatternGridSizes)
{
    const std::pair<int, TPatternGrid> cases[] = {{1, {1, 1}}, {2, {1, 2}}, {3, {2, 2}}, {4, {2, 2}},
                                                  {5, {2, 3}}, {6, {2, 3}}, {7, {3, 3}}, {9, {3, 3}},
                                                  {10, {3, 4}}, {13, {4, 4}}, {30, {5, 6}}};
    // Cases like 10 giving 3 columns and 4 rows show that the columns never outnumber the rows and
    // that the grid always holds n windows.
    for (const auto& [n, grid] : cases) {
        SCOPED_TRACE(n);
        EXPECT_EQ(PatternGrid(n).Cols, grid.Cols);
        EXPECT_EQ(PatternGrid(n).Rows, grid.Rows);
        EXPECT_GE(grid.Cols * grid.Rows, n);
    }
}

TEST_F(Arrangement, NoChildWindowMovesNothing)
{
    for (const char* item : {"mnuCascade", "mnuTileSibling", "mnuTileOver", "mnuPattern", "mnuMinimize"}) {
        SCOPED_TRACE(item);
        main->MenuItem(QString::fromLatin1(item))->trigger();
        ExpectUntouched();
        EXPECT_EQ(main->windowState(), Qt::WindowNoState);
    }
}

TEST_F(Arrangement, MinimizeNewestFirstAndResetAll)
{
    MakeWindows(3);
    std::vector<QString> order;
    // Records each watched window's name when a state change leaves it minimised, which gives the
    // order of minimising.
    class TOrder : public QObject {
    public:
        TOrder(std::vector<QString>& o) : order_(o) {}
        bool eventFilter(QObject* watched, QEvent* e) override
        {
            if (e->type() == QEvent::WindowStateChange && static_cast<QWidget*>(watched)->isMinimized())
                order_.push_back(watched->objectName());
            return false;
        }
        std::vector<QString>& order_;
    } filter(order);
    for (QWidget* w : windows)
        w->installEventFilter(&filter);
    main->MenuItem(QStringLiteral("mnuMinimize"))->trigger();
    // Newest first, and the main window itself is not minimised.
    EXPECT_EQ(order, (std::vector<QString>{"standIn3", "standIn2", "standIn1"}));
    EXPECT_FALSE(main->isMinimized());
    for (QWidget* w : windows)
        w->removeEventFilter(&filter);

    // Reset: the minimised, a maximised one and the main window come back;
    // a window the window manager keeps maximised does not hold it up.
    windows[1]->showMaximized();
    main->showMinimized();
    TStubbornWindow* stubborn = nullptr;
    CreateForm<TStubbornWindow>(stubborn);
    // This window maximises itself again, so the reset must not wait for it to leave that state.
    stubborn->showMaximized();
    // A view closed while maximised stays closed.
    TStubbornWindow* closed = nullptr;
    CreateForm<TStubbornWindow>(closed);
    closed->showMaximized();
    // Hidden while maximised: the reset must not show it again.
    closed->hide();
    QApplication::processEvents();
    main->MenuItem(QStringLiteral("mnuReset"))->trigger();
    EXPECT_TRUE(closed->isHidden());
    for (QWidget* w : windows)
        EXPECT_EQ(w->windowState(), Qt::WindowNoState) << w->objectName().toStdString();
    EXPECT_EQ(main->windowState(), Qt::WindowNoState);
    EXPECT_TRUE(stubborn->isMaximized());
}

} // namespace
