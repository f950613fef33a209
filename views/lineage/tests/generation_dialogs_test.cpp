// The four generation dialogs offscreen: the numbers passed out and kept
// also after Cancel, the lists' ranges, the Kekulé number's cleaning, and a
// picture of each dialog.
#include "views/lineage/generation_dialogs.h"

#include "core/core_settings.h"
#include "core/tests/settings_guard.h"
#include "services/my_message_dlg_form.h"
#include "services/tests/dialog_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace tavlo;

namespace {

// Returns the one QApplication of the process and creates it on first use. The statics keep argc
// and argv alive, because QApplication holds on to them for its whole life.
QApplication& App()
{
    static int argc = 1;
    static char name[] = "views_lineage_tests";
    static char* argv[] = {name, nullptr};
    // Qt allows only one application object per process, so one made earlier in the same run is
    // reused.
    static QApplication* app = QApplication::instance() ? static_cast<QApplication*>(QApplication::instance())
                                                        : new QApplication(argc, argv);
    return *app;
}

// Picks the items given (by text) in the named lists, then presses button.
// A picture file in the test program's build folder.
std::string Shot(const char* name)
{
    // applicationDirPath is the test program's folder, so "generations_dialog.png" becomes "<that
    // folder>/generations_dialog.png".
    return (QCoreApplication::applicationDirPath() + "/" + name).toStdString();
}

// This must be called before Execute, because Execute blocks until the dialog closes. The lambda
// runs once, when the next modal dialog is shown. picks, button and picture are copied into it,
// since it runs later.
void Answer(std::vector<std::pair<const char*, const char*>> picks, const char* button,
            const std::string& picture = std::string())
{
    WhenModalShown([picks, button, picture](QDialog* dialog) {
        for (const auto& [list, item] : picks) {
            auto* combo = dialog->findChild<QComboBox*>(list);
            // ASSERT inside the lambda returns only from the lambda, so a missing list skips the
            // remaining picks and the button click.
            ASSERT_NE(combo, nullptr) << list;
            // findText gives -1 for text that is not in the list, and setCurrentIndex(-1) leaves
            // the list with no current item instead of failing.
            combo->setCurrentIndex(combo->findText(item));
        }
        if (!picture.empty())
            dialog->grab().save(QString::fromStdString(picture));
        ClickNamed(dialog, button);
    });
}

// Copies every entry's text in list order, so a whole range can be compared at once.
QStringList Items(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->itemText(i));
    return items;
}

class GenerationDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Widgets can only be built once an application exists, so App comes first.
        App();
        // The note's "show again" choice is kept in DEFAULTS.INI there.
        CoreSettings().SysdataDir = folder.path().toStdString() + "/";
    }
    QTemporaryDir folder;
    CoreSettingsGuard settings;
};

TEST_F(GenerationDialogs, NumbersArePassedOutAndRememberedAlsoAfterCancel)
{
    TfrmGetGenerationsForm form;
    int32_t before = 0, after = 0;
    Answer({}, "OK", Shot("generations_dialog.png"));
    EXPECT_EQ(form.Execute(before, after, 24, 24), 1);
    EXPECT_EQ(before, 4); // the start values
    EXPECT_EQ(after, 3);
    EXPECT_EQ(form.cbxClientClientForward->count(), 24);

    // Cancel gives 2, yet the picked 7 and 2 are still written to before and after.
    Answer({{"cbxClientClientForward", "7"}, {"cbxClientClientBackWard", "2"}}, "btnClientBottomCancel");
    EXPECT_EQ(form.Execute(before, after, 24, 24), 2);
    EXPECT_EQ(before, 7);
    EXPECT_EQ(after, 2);
    int32_t shownBefore = 0, shownAfter = 0;
    // This third run reads the lists as the dialog opens. It proves the dialog starts again at 7
    // and 2, the values of the cancelled run.
    WhenModalShown([&](QDialog* dialog) {
        shownBefore = form.cbxClientClientForward->currentText().toInt();
        shownAfter = form.cbxClientClientBackWard->currentText().toInt();
        dialog->reject(); // the close box
    });
    // Closing through reject also gives result 2.
    EXPECT_EQ(form.Execute(before, after, 24, 24), 2);
    EXPECT_EQ(shownBefore, 7);
    EXPECT_EQ(shownAfter, 2);
}

TEST_F(GenerationDialogs, StatisticsDialogReportsItsKinds)
{
    TfrmGetStatKindAndGenForm form;
    // Before any run, only the solid report is on.
    EXPECT_FALSE(form.GetDetailedStatReport());
    EXPECT_TRUE(form.GetSolidStatReport());
    EXPECT_FALSE(form.GetSimpleStatReport());
    int32_t before = 0, after = 0;
    WhenModalShown([](QDialog* dialog) {
        dialog->findChild<QCheckBox*>("cbxDetailedStatReport")->setChecked(true);
        dialog->findChild<QCheckBox*>("cbxSolidStatReport")->setChecked(false);
        dialog->grab().save(QString::fromStdString(Shot("statistics_dialog.png")));
        ClickNamed(dialog, "OK");
    });
    // OK gives 1, and the numbers keep their start values 4 and 3, as in the generations dialog.
    EXPECT_EQ(form.Execute(before, after, 24, 24), 1);
    EXPECT_EQ(before, 4);
    EXPECT_EQ(after, 3);
    EXPECT_TRUE(form.GetDetailedStatReport());
    EXPECT_FALSE(form.GetSolidStatReport());
}

TEST_F(GenerationDialogs, PruningDialogOffersOneToEight)
{
    TfrmGetOneGenerationForm form;
    int32_t generations = 0;
    QStringList offered;
    WhenModalShown([&](QDialog* dialog) {
        offered = Items(form.cbxClientClientForward);
        dialog->grab().save(QString::fromStdString(Shot("one_generation_dialog.png")));
        // Index 5 is the sixth item, "6", so generations comes back as 6.
        form.cbxClientClientForward->setCurrentIndex(5);
        ClickNamed(dialog, "OK");
    });
    // The second argument, 8, is the top of the offered range 1 to 8.
    EXPECT_EQ(form.Execute(generations, 8), 1);
    EXPECT_EQ(offered, QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(generations, 6);
}

TEST_F(GenerationDialogs, KekuleNumberKeepsDigitsOnly)
{
    TfrmGetKekuleAndGenForm form;
    EXPECT_FALSE(form.edtKekule->isEnabled()); // follows cbxAddNumber
    QLineEdit* edit = form.edtKekule;
    // "a" typed between 12 and 3.
    edit->setText("123");
    // The rejected "a" leaves both the text and the cursor position unchanged.
    edit->setCursorPosition(2);
    edit->insert("a");
    EXPECT_EQ(edit->text(), "123");
    EXPECT_EQ(edit->cursorPosition(), 2);
    EXPECT_EQ(form.GetKekuleNumber(), 123);

    const struct {
        const char* Typed;
        const char* Left;
    } cases[] = {{"", "1"}, {"0", "1"}, {"2147483648", "1"}, {"2147483647", "2147483647"}, {"x7y", "7"}};
    for (const auto& c : cases) {
        edit->setText(c.Typed);
        EXPECT_EQ(edit->text().toStdString(), c.Left) << c.Typed;
    }
    // The last case leaves "7", so the number read back is 7.
    EXPECT_EQ(form.GetKekuleNumber(), 7);
}

TEST_F(GenerationDialogs, AddNumberShowsTheNumberingNoteAndEnablesTheNumber)
{
    TfrmGetKekuleAndGenForm form;
    QString note;
    WhenModalShown([&](QDialog* dialog) {
        // The note's text is read only while the note exists; otherwise note stays empty and the
        // check below fails.
        if (frmMyMessageDLGForm)
            note = frmMyMessageDLGForm->Memo->toPlainText();
        dialog->accept();
    });
    // Checking the box opens the note at once as a modal dialog, so its handler has to be
    // registered first.
    form.cbxAddNumber->setChecked(true);
    EXPECT_TRUE(note.startsWith("Das Programm wird in Folge die Vorfahren")) << note.toStdString();
    EXPECT_TRUE(form.edtKekule->isEnabled());
    EXPECT_TRUE(form.lblKekule->isEnabled());

    // Opened with the box already checked, the note comes again first.
    note.clear();
    WhenModalShown([&](QDialog* dialog) {
        if (frmMyMessageDLGForm)
            note = frmMyMessageDLGForm->Memo->toPlainText();
        dialog->accept();
        // Execute shows the note before the dialog itself. Accepting the note therefore queues the
        // answer for the generation dialog, which is the next modal dialog.
        Answer({}, "OK", Shot("kekule_dialog.png"));
    });
    int32_t before = 0, after = 0;
    EXPECT_EQ(form.Execute(before, after, 24, 24), 1);
    EXPECT_FALSE(note.isEmpty());
    EXPECT_TRUE(form.GetAddNumber());
    // WithImplex was never touched and stays off.
    EXPECT_FALSE(form.GetWithImplex());
}

} // namespace
