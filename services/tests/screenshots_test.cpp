// Pictures of every window of this folder, for looking at by hand: written
// only when TAVLO_SCREENSHOT_DIR names a folder.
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

#include <QPixmap>
#include <QTest>

#include <cstdlib>
#include <string>

namespace tavlo {
namespace {

QString ShotFolder()
{
    const char* folder = std::getenv("TAVLO_SCREENSHOT_DIR");
    return folder ? QString::fromLocal8Bit(folder) : QString();
}

void SaveShot(QWidget* window, const char* name)
{
    EXPECT_TRUE(window->grab().save(ShotFolder() + "/" + name + ".png")) << name;
}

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
    if (ShotFolder().isEmpty())
        GTEST_SKIP() << "TAVLO_SCREENSHOT_DIR not set";
    EnsureQtApp();

    ShootNextModal("message_question", "MsgNo");
    ShowMessageDialog("Soll die Person \"Müller, Hans\" wirklich gelöscht werden?", mtConfirmation, mbYesNoCancel);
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

    TfrmStammbaumProgressForm progress;
    progress.ProgressStart("GEDCOM-Datei wird eingelesen", 200, true);
    progress.ProgressSetPosition(120);
    QTest::qWait(300);
    SaveShot(&progress, "progress");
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
