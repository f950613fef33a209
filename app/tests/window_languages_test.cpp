// The windows in both shipped languages: every caption, hint and item of the
// main window and of the dialog windows made at start has its key in both
// language files, and a window translated into English and back into German
// shows its German texts again.
#include "app/dialog_windows.h"
#include "app/options_form.h"
#include "editors/person/add_new_person_form.h"
#include "editors/person/add_person_form.h"
#include "editors/person/sel_person_form.h"
#include "app/tests/app_test_support.h"
#include "core/ui/radio_group.h"
#include "services/error_form.h"
#include "services/get_2ways_form.h"
#include "services/get_a_string_form.h"
#include "services/get_font_form.h"
#include "services/get_utf8_form.h"
#include "services/sel_string_list_item_form.h"
#include "services/stammbaum_progress_form.h"
#include "services/tests/nls_test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>

namespace tavlo {
namespace {

// The main window and every dialog window, made as the start-up makes them.
class WindowLanguages : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateForm<TfrmMainForm>(frmMainForm);
        CreateDialogWindows(nullptr);
    }
    void TearDown() override
    {
        ApplicationWindows().DestroyAll();
        frmStammbaumProgressForm = nullptr;
        frmGet2WaysForm = nullptr;
        frmSelStringListItemForm = nullptr;
        frmErrorForm = nullptr;
        frmGetAStringForm = nullptr;
        frmGetFontForm = nullptr;
        frmGetUTF8Form = nullptr;
        frmSetUpColorForm = nullptr;
        frmAddPersonForm = nullptr;
        frmSelPersonForm = nullptr;
        frmAddNewPersonForm = nullptr;
        // The dialogs filled the main menu's targets; a later main window
        // would enable items whose windows are gone.
        MainMenuTargets() = TMainMenuTargets();
    }

    static std::vector<QWidget*> Windows() { return ApplicationWindows().Windows(); }

    // "[section] key=default" of every text a translation of all windows
    // into the language would have to add to its file.
    static std::string MissingIn(int32_t language)
    {
        TNLSRecordingScope nls(language);
        for (QWidget* window : Windows())
            NLSObject.TranslateForm(window);
        return nls.Missing();
    }

    TProgramArguments args{{}};
};

TEST_F(WindowLanguages, EveryWindowTextIsInBothLanguageFiles)
{
    ASSERT_GT(Windows().size(), 20u);
    for (const int32_t language : {49, 44})
        EXPECT_EQ(MissingIn(language), "") << "NLS." << language;
}

// A few texts of the main window and the options dialog, read back after
// each translation.
struct TShownTexts {
    QString MenuFile, MenuItem, Tab, RadioItem, Label64;
};

TShownTexts Shown()
{
    TShownTexts t;
    t.MenuFile = frmMainForm->MainMenu->findChild<QMenu*>(QStringLiteral("mnuMainFile"))->title();
    t.MenuItem = frmMainForm->MenuItem(QStringLiteral("mnuSave"))->text();
    auto* options = frmSetUpColorForm;
    t.Tab = options->pcSetUp->tabText(0);
    t.RadioItem = options->findChild<TRadioGroup*>(QStringLiteral("rgrKindOfColorCode"))->Items().value(1);
    t.Label64 = options->findChild<QLabel*>(QStringLiteral("lblDataBase64"))->text();
    return t;
}

TEST_F(WindowLanguages, SwitchingToEnglishAndBackLeavesNoWordOfTheOtherLanguage)
{
    const auto translateAll = [](int32_t language, const char* picture) {
        TNLSRecordingScope nls(language);
        for (QWidget* window : Windows())
            NLSObject.TranslateForm(window);
        // The main window with its menu bar and tool bar, and the options
        // dialog, as the user sees them in that language.
        frmMainForm->resize(900, 400);
        frmMainForm->grab().save(QCoreApplication::applicationDirPath() + "/main_form_" + picture + ".png");
        frmSetUpColorForm->resize(frmSetUpColorForm->sizeHint());
        frmSetUpColorForm->grab().save(QCoreApplication::applicationDirPath() + "/options_" + picture + ".png");
        return Shown();
    };
    const TShownTexts german = translateAll(49, "german");
    const TShownTexts english = translateAll(44, "english");
    const TShownTexts back = translateAll(49, "german_again");
    EXPECT_EQ(german.MenuFile, "Datei");
    EXPECT_EQ(english.MenuFile, "File");
    EXPECT_EQ(english.MenuItem, "Save");
    EXPECT_EQ(english.RadioItem, "Gradient #2");
    EXPECT_EQ(english.Label64, "Path to the new database (64-bit version):");
    for (const auto& [g, b] : {std::pair{german.MenuFile, back.MenuFile}, {german.MenuItem, back.MenuItem},
                               {german.Tab, back.Tab}, {german.RadioItem, back.RadioItem},
                               {german.Label64, back.Label64}})
        EXPECT_EQ(b, g);
    EXPECT_NE(english.Tab, german.Tab);
}

TEST_F(WindowLanguages, TextsThatShareAKeyStillShowTheirOwnCaption)
{
    TNLSRecordingScope nls(49);
    NLSObject.TranslateForm(frmSetUpColorForm);
    const QStringList items =
        frmSetUpColorForm->findChild<TRadioGroup*>(QStringLiteral("rgrKindOfColorCode"))->Items();
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items.mid(0, 3), (QStringList{"Gradient #1", "Gradient #2", "Gradient #3"}));
    EXPECT_TRUE(frmSetUpColorForm->findChild<QLabel*>(QStringLiteral("lblDataBase32"))->text().contains("32-Bit"));
    EXPECT_TRUE(frmSetUpColorForm->findChild<QLabel*>(QStringLiteral("lblDataBase64"))->text().contains("64-Bit"));
}

TEST_F(WindowLanguages, OptionsDialogFitsASmallScreenInBothLanguages)
{
    for (const int32_t language : {49, 44}) {
        TNLSRecordingScope nls(language);
        NLSObject.TranslateForm(frmSetUpColorForm);
        frmSetUpColorForm->ApplyBasicFontSize();
        const QSize size = frmSetUpColorForm->sizeHint().expandedTo(frmSetUpColorForm->minimumSizeHint());
        EXPECT_LE(size.width(), 1280) << language;
        EXPECT_LE(size.height(), 800) << language;
        frmSetUpColorForm->resize(size);
        for (int i = 0; i < frmSetUpColorForm->pcSetUp->count(); ++i) {
            frmSetUpColorForm->pcSetUp->setCurrentIndex(i);
            frmSetUpColorForm->grab().save(QCoreApplication::applicationDirPath() + "/options_" +
                                           QString::number(language) + "_" +
                                           frmSetUpColorForm->pcSetUp->widget(i)->objectName() + ".png");
        }
        frmSetUpColorForm->pcSetUp->setCurrentIndex(0);
    }
}

} // namespace
} // namespace tavlo
