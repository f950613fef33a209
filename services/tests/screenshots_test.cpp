// Pictures of every window of this folder: each is checked to show more
// than a blank area, with every label inside the window; the pictures are
// written for looking at by hand when TAVLO_SCREENSHOT_DIR names a folder.
#include "services/error_form.h"
#include "services/get_2ways_form.h"
#include "services/get_a_string_form.h"
#include "services/get_font_form.h"
#include "services/get_utf8_form.h"
#include "services/my_message_dlg_form.h"
#include "services/sel_string_list_item_form.h"
#include "services/stammbaum_progress_form.h"
#include "services/tests/dialog_test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTest>

#include <cstdlib>
#include <string>

namespace tavlo {
namespace {

// The variable is read on each call; unset gives an empty string, which turns saving off in
// SaveShot.
QString ShotFolder()
{
    const char* folder = std::getenv("TAVLO_SCREENSHOT_DIR");
    return folder ? QString::fromLocal8Bit(folder) : QString();
}

// More than one colour: something was painted on the background.
bool ShowsSomething(const QImage& image)
{
    // Each pixel is compared with the top-left one, returning at the first difference; a picture
    // in one colour gives false.
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

void SaveShot(QWidget* window, const char* name)
{
    // The window is rendered into an image; ASSERT_FALSE leaves this helper at once on a null
    // image, so no further check runs.
    const QImage picture = window->grab().toImage();
    ASSERT_FALSE(picture.isNull()) << name;
    EXPECT_TRUE(ShowsSomething(picture)) << name;
    // Every visible label lies inside the window, its text not cut at the
    // window's edge.
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        // Hidden and empty labels paint nothing and are skipped.
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        // The label's origin is mapped into window coordinates, so labels nested in inner widgets
        // are compared against the window's own rectangle.
        const QRect inWindow(label->mapTo(window, QPoint(0, 0)), label->size());
        EXPECT_TRUE(window->rect().contains(inWindow)) << name << ": " << label->text().toStdString();
    }
    // The file is named after the shot, for example message_question.png.
    if (!ShotFolder().isEmpty()) {
        EXPECT_TRUE(picture.save(ShotFolder() + "/" + name + ".png")) << name;
    }
}

// Registers a callback for the next modal dialog, so it must be called before the blocking call
// that opens it. The callback waits 50 ms for painting, takes the shot, then clicks the button,
// which lets the blocking call return. The second lambda delays message boxes until IsSized
// reports true and accepts any other dialog at once.
void ShootNextModal(const char* name, const char* button)
{
    WhenModalShown(
        [name, button](QDialog* window) {
            QTest::qWait(50);
            SaveShot(window, name);
            ClickNamed(window, button);
        },
        [](QDialog* window) {
            auto* box = qobject_cast<TfrmMyMessageDLGForm*>(window);
            return !box || box->IsSized();
        });
}

TEST(Screenshots, EveryWindow)
{
    // The Qt application must exist before any widget is built.
    EnsureQtApp();

    ShootNextModal("message_question", "MsgNo");
    ShowMessageDialog("Soll die Person \"Müller, Hans\" wirklich gelöscht werden?", mtConfirmation, mbYesNoCancel);
    // Forty long lines make a message box with a tall text.
    std::string longText;
    for (int i = 1; i <= 40; ++i)
        longText += "Zeile " + std::to_string(i) + ": Die Quelle konnte nicht gelesen werden, der Eintrag bleibt leer.\n";
    ShootNextModal("message_long_text", "MsgOk");
    ShowInfoMessage(longText);
    ShootNextModal("message_maker", "MsgOk");
    ShowMakerInfoMessage("Eine neue Version steht bereit.\n\nSie finden sie auf der Internetseite.");
    ShootNextModal("message_check_box", "MsgOk");
    bool flag = true;
    TfrmMyMessageDLGForm box;
    BuildMessageDialog(&box, "Information", "Ein Hinweis, den man abschalten kann.", mtInformation, mbOK, true, flag);

    // The progress window is not modal, so it is shot directly without the modal hook. It stands
    // at 120 of 200 steps.
    TfrmStammbaumProgressForm progress;
    progress.ProgressStart("GEDCOM-Datei wird eingelesen", 200, true);
    progress.ProgressSetPosition(120);
    progress.timShowDelayedTimer(); // the window as it shows after its delay
    SaveShot(&progress, "progress");
    // It is closed so that it stays off screen for the modal shots that follow.
    progress.close();

    ShootNextModal("two_ways", "btnOK");
    int choice = 1;
    AskTwoWays("Die Datenbank besteht bereits. Wie soll weiter verfahren werden?",
               {"Die vorhandene Datenbank ersetzen", "Die Daten zusammenführen"}, choice);
    ShootNextModal("pick_list", "btnClientClientSelectOK");
    SelectStringListItem({"12.03.2024 10:15:00 Familie.bak", "01.04.2024 08:00:00 Familie.bak", "Familie"},
                         "Gesicherte Datei wiederherstellen...", "Gesicherte Dateien", "");
    ShootNextModal("input", "btnBottomOK");
    GetStringFromUser("Familie Müller", "Neue Datenbank", "Name der Datenbank:", 24,
                      "abcdefghijklmnopqrstuvwxyzäöüßABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜ -_");
    TfrmGetFontForm fonts;
    ShootNextModal("font_chooser", "btnOK");
    fonts.GetFontName("DejaVu Sans");
    TfrmGetUTF8Form chars;
    ShootNextModal("special_characters", "btnOK");
    chars.Execute();
    ShootNextModal("error_report", "BitBtn1");
    ShowErrorReport({"Fenster: Stammbaum", "Befehl: Drucken", "Fehler: Der Drucker antwortet nicht."});
}

} // namespace
} // namespace tavlo
