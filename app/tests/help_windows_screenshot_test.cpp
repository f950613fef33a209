// Pictures of the about box, the context help, the database-information
// window, the full reopen-windows dialog and the main window with four
// windows after "Kacheln", over a data space imported from a real GEDCOM
// file. Offscreen each window is grabbed; on a real X display (Xvfb) the
// screen itself is taken as well.
#include "app/about_form.h"
#include "app/database_info_form.h"
#include "app/show_help_form.h"
#include "app/tests/app_test_support.h"
#include "app/window_arrangement.h"
#include "core/ui/window_placement.h"
#include "app/windows_restore_form.h"

#include "services/tests/binding_space_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QVBoxLayout>

#include <filesystem>

using namespace tavlo;

namespace {

// The two helpers are static, so they use none of the fixture's state; they only need the
// application object the fixture provides.
class HelpWindowPictures : public tavlo::testing::TBindingSpaceTest {
protected:
    // Every label and button shows its whole text.
    static void ExpectWholeTexts(QWidget* window)
    {
        // Labels that wrap or show a pixmap are skipped. A wrapping label can be laid out narrower
        // than its one-line size hint without cutting any text.
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->isVisible() && !label->wordWrap() && label->pixmap().isNull()) {
                // The object name goes into the failure message so a cut-off label can be found
                // among the window's children.
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->objectName().toStdString();
            }
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
            if (button->isVisible()) {
                EXPECT_GE(button->width(), button->sizeHint().width()) << button->objectName().toStdString();
            }
    }
    // Writes name.png of the window alone into the test binary's folder. On X it also writes
    // name_xvfb.png of the whole screen, after the whole-text check has run on the shown window.
    static void Save(QWidget* window, const QString& name)
    {
        window->show();
        window->raise();
        // On X the server must map and paint the window before a grab gives anything, hence 400
        // ms. Offscreen, 20 ms lets pending layout and paint events run.
        QTest::qWait(QGuiApplication::platformName() == QLatin1String("xcb") ? 400 : 20);
        ExpectWholeTexts(window);
        const QString folder = QCoreApplication::applicationDirPath() + "/";
        EXPECT_TRUE(window->grab().save(folder + name + ".png"));
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            // grabWindow(0) takes the whole screen, so this picture also holds the frames and
            // whatever is stacked over the window.
            EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(folder + name + "_xvfb.png"));
        }
    }
};

TEST_F(HelpWindowPictures, KennedyDataSpace)
{
    const std::string file = TAVLO_TESTDATA_DIR "/gedcom/D-Jeffrey-gedcom-samples/Kennedy+Family.ged";
    // A missing corpus skips the test instead of failing it, since the GEDCOM samples are not
    // always present.
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "GEDCOM corpus not present";
    bool readOnly = false;
    binding.DsSelect("Kennedy", readOnly);
    // ImpLoadFile reads the GEDCOM file, and ImpReplace puts its persons into the selected data
    // space in place of what it held.
    ASSERT_TRUE(binding.ImpLoadFile(file, false));
    ASSERT_TRUE(binding.ImpReplace());
    TStringObjectList persons;
    ASSERT_TRUE(binding.GetAllPersonsName(persons, 0, 0, 0, false));
    // Four persons are the least the tiling part needs, one for each window title.
    ASSERT_GE(persons.Count(), 4);

    TProgramArguments args({});
    const bool onX = QGuiApplication::platformName() == QLatin1String("xcb");
    if (!onX)
        SetAvailableScreenAreaOverride(QRect(0, 0, 1920, 1080));
    CreateForm<TfrmMainForm>(frmMainForm);
    frmMainForm->setWindowTitle(QStringLiteral("Tavlo - Kennedy"));
    frmMainForm->StatusBar->showMessage(QStringLiteral("Kennedy: %1 Personen").arg(QString::fromStdString(binding.DsCntPers())));
    // A wide, low main window at the top leaves almost the whole area to the windows being tiled.
    frmMainForm->setGeometry(0, 0, 1900, 90);

    {
        // The block scope destroys the about box before the next window is shown, so it cannot
        // appear in later pictures.
        TfrmAbout about(frmMainForm);
        about.FormCreate(&about);
        about.setWindowTitle(about.windowTitle() + QStringLiteral(" Tavlo"));
        Save(&about, QStringLiteral("help_about_box"));
    }
    TfrmShowHelpForm help;
    help.PrepareContextHelp();
    Save(&help, QStringLiteral("help_context_help"));
    help.hide();
    TfrmDatabaseInfoForm info;
    Save(&info, QStringLiteral("help_database_info"));
    info.hide();
    TfrmGetWindowsRestoreForm restore;
    Save(&restore, QStringLiteral("help_windows_restore"));
    restore.hide();

    // Four windows, each named after a person of the data space, tiled.
    frmMainForm->show();
    for (int i = 0; i < 4; ++i) {
        QWidget* w = nullptr;
        CreateForm<QWidget>(w);
        w->setObjectName(QStringLiteral("standIn%1").arg(i + 1));
        // The row is i*7 modulo the person count. With 50 persons the titles come from rows 0, 7,
        // 14 and 21; with seven persons every index is 0, so titles can repeat.
        w->setWindowTitle(QString::fromStdString(persons.Items()[static_cast<std::size_t>(i * 7 % persons.Count())].Text));
        auto* label = new QLabel(w->windowTitle(), w);
        (new QVBoxLayout(w))->addWidget(label);
        w->resize(300, 200);
        w->show();
    }
    // Triggers the arranging command over the main window and the four plain windows just shown,
    // the same as choosing the menu item.
    frmMainForm->MenuItem(QStringLiteral("mnuPattern"))->trigger();
    QTest::qWait(onX ? 400 : 20);
    // The available area, overridden offscreen, sets the size of the composed picture, so it
    // matches the area the windows were tiled into.
    const QSize screen = AvailableScreenArea(frmMainForm).size();
    const QString folder = QCoreApplication::applicationDirPath() + "/";
    // The screen as a window manager without frames would show it.
    QImage desktop(screen, QImage::Format_RGB32);
    desktop.fill(QColor(40, 70, 110));
    {
        QPainter p(&desktop);
        // Windows are painted in the order ApplicationWindows lists them, so where two overlap the
        // later one covers the earlier.
        for (QWidget* w : ApplicationWindows().Windows())
            if (w->isVisible())
                p.drawPixmap(w->geometry().topLeft(), w->grab());
    }
    EXPECT_TRUE(desktop.save(folder + "help_tiled_windows.png"));
    if (onX) {
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "help_tiled_windows_xvfb.png"));
    }
    // An empty rectangle clears the override so later tests see the real screen area again.
    SetAvailableScreenAreaOverride(QRect());
}

} // namespace
