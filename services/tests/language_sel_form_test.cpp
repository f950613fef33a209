/*
 * Tests the language selection dialog against a temporary system data folder. The fixture points
 * SysdataDir at a fresh folder and puts one entry into the NLS text cache. Run then drives the
 * modal dialog from a timer that fires once Execute is running. Each test reads its result back
 * from DEFAULTS.INI in that folder, from GetLanguageCode and from the cache count. Together they
 * show that OK writes the choice and empties the cache, while closing the dialog leaves both
 * alone.
 */
#include "services/language_sel_form.h"

#include "core/core_settings.h"
#include "core/ui/captioned_panel.h"
#include "core/ui/radio_group.h"
#include "core/ui/tests/qt_test_app.h"
#include "core/tests/settings_guard.h"
#include "services/tests/nls_fixture.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tavlo;

namespace {

struct LanguageDialog : NlsFolderTest {
    void SetUp() override
    {
        EnsureQtApp();
        NlsFolderTest::SetUp();
        // With SysdataDir on the temporary folder, DEFAULTS.INI is written to sysdata, where the
        // tests read it back.
        CoreSettings().SysdataDir = sysdata.Path();
        // A single cache entry lets a test tell an emptied cache (count 0) from a kept one (count
        // 1).
        NLSTextCache.Add("S", "Key", "Text");
    }
    std::string Defaults() const
    {
        std::string data;
        return ReadWholeFile(sysdata.File("DEFAULTS.INI"), data) ? data : std::string("<none>");
    }
    // Runs the dialog; once it shows, picks the item (-1: none) and closes
    // it with OK or otherwise.
    int Run(TfrmLanguageSelForm& form, int pick, bool ok)
    {
        // A zero-delay single shot runs only after Execute has entered its modal loop, so the
        // dialog is already shown when the lambda picks an item and closes it.
        QTimer::singleShot(0, &form, [&form, pick, ok] {
            // Records which item is checked when the dialog shows, before any click, so the tests
            // can check the preselection.
            seenChecked = form.rgrLanguages->ItemIndex();
            // When the pick has no button, as with -1, nothing is clicked and the preselected item
            // stays.
            if (QRadioButton* button = form.rgrLanguages->Button(pick))
                button->click();
            if (ok)
                form.BitBtn1->click();
            else
                form.close();
        });
        return form.Execute();
    }

    CoreSettingsGuard settingsGuard;
    TempFolder sysdata;
    // It is static so that the lambda, which captures no this, can write it; -2 marks that no
    // dialog has run yet.
    static inline int seenChecked = -2;
};

TEST_F(LanguageDialog, LayoutAndItems)
{
    TfrmLanguageSelForm form;
    EXPECT_EQ(form.windowTitle(), "Select language - Wähle Sprache");
    EXPECT_EQ(form.objectName(), "frmLanguageSelForm");
    EXPECT_EQ(form.findChild<TPanel*>("pnlClient"), form.pnlClient);
    EXPECT_EQ(form.findChild<TRadioGroup*>("rgrLanguages"), form.rgrLanguages);
    EXPECT_EQ(form.findChild<TPanel*>("pnlBottom"), form.pnlBottom);
    EXPECT_EQ(form.findChild<QPushButton*>("BitBtn1"), form.BitBtn1);
    EXPECT_EQ(form.rgrLanguages->title(), "Language - Sprache - ...");
    EXPECT_EQ(form.pnlBottom->height(), 41);
    EXPECT_EQ(form.GetLanguageCode(), 0);

    EXPECT_EQ(Run(form, -1, false), QDialog::Rejected);
    EXPECT_EQ(form.rgrLanguages->Items(), (QStringList{"Deutsch", "English"}));
    EXPECT_EQ(form.rgrLanguages->Columns(), 1);
    // Room for both buttons, nothing to spare beyond the height rule's steps.
    EXPECT_GE(form.pnlClient->contentsRect().height(), 36);
    EXPECT_LT(form.height(), 460);
    if (const char* dir = std::getenv("TAVLO_SCREENSHOT_DIR"))
        form.grab().save(QString::fromLocal8Bit(dir) + "/language_dialog.png");
}

TEST_F(LanguageDialog, OkStoresTheChoiceAndEmptiesTheCache)
{
    TfrmLanguageSelForm form;
    EXPECT_EQ(Run(form, 1, true), QDialog::Accepted);
    EXPECT_EQ(seenChecked, 0); // nothing chosen before: Deutsch
    EXPECT_EQ(form.GetLanguageCode(), 44);
    const TIniFile defaults(sysdata.File("DEFAULTS.INI"));
    EXPECT_EQ(defaults.ReadString("Language", "Main", ""), "English");
    // Main holds the item's text, Language holds "Englisch", and ID holds the code 44.
    EXPECT_EQ(defaults.ReadString("Language", "Language", ""), "Englisch");
    EXPECT_EQ(defaults.ReadInteger("Language", "ID", 0), 44);
    EXPECT_EQ(NLSTextCache.Count(), 0u);
}

TEST_F(LanguageDialog, ClosingWithoutOkWritesNothingAndKeepsTheCache)
{
    TfrmLanguageSelForm form;
    EXPECT_EQ(Run(form, 1, false), QDialog::Rejected);
    EXPECT_EQ(form.GetLanguageCode(), 0);
    EXPECT_EQ(Defaults(), "<none>");
    EXPECT_EQ(NLSTextCache.Count(), 1u);
}

TEST_F(LanguageDialog, TheStoredLanguageIsPreselected)
{
    {
        TIniFile defaults(sysdata.File("DEFAULTS.INI"));
        defaults.WriteString("Language", "Main", "English");
        defaults.WriteString("Other", "Key", "bleibt");
    }
    TfrmLanguageSelForm form;
    EXPECT_EQ(Run(form, -1, true), QDialog::Accepted);
    // The stored Main entry "English" makes item 1 the preselected one.
    EXPECT_EQ(seenChecked, 1);
    EXPECT_EQ(form.GetLanguageCode(), 44);
    // A second run switches back; the other settings stay.
    EXPECT_EQ(Run(form, 0, true), QDialog::Accepted);
    // This is still 1 because the first run stored English again.
    EXPECT_EQ(seenChecked, 1);
    EXPECT_EQ(form.GetLanguageCode(), 49);
    const TIniFile defaults(sysdata.File("DEFAULTS.INI"));
    EXPECT_EQ(defaults.ReadString("Language", "Main", ""), "Deutsch");
    EXPECT_EQ(defaults.ReadInteger("Language", "ID", 0), 49);
    // Rewriting the Language section keeps the Other section intact.
    EXPECT_EQ(defaults.ReadString("Other", "Key", ""), "bleibt");
}

} // namespace
