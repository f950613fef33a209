// The two reopen-windows dialogs over one table of layout files before and
// the button pressed, with the file and the answer after.
#include "app/tests/app_test_support.h"
#include "app/windows_restore_form.h"

#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/ini_file.h"
#include "core/tests/temp_folder.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/tests/nls_test_support.h"
#include "services/var_const_type.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string>

using namespace tavlo;

namespace {

// Each test gets both dialogs new, with the layout file in a temporary folder.
class WindowsRestoreDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApp();
        // The system data folder points at the temporary folder, and the old value is put back in
        // TearDown.
        oldSysdata_ = CoreSettings().SysdataDir;
        CoreSettings().SysdataDir = dir_.Path();
        savedBinding_ = TavloImport;
        TavloImport = nullptr; // the layout file is then "_FORMS.INI"
        // The dialogs are made after the settings are redirected, so they work on the temporary
        // "_FORMS.INI".
        full = new TfrmGetWindowsRestoreForm;
        min = new TfrmGetWindowsRestoreFormMin;
    }
    void TearDown() override
    {
        delete full;
        delete min;
        TavloImport = savedBinding_;
        CoreSettings().SysdataDir = oldSysdata_;
        // The hooks are reset here as well, so that a test failing midway cannot leave a fake
        // write fault or message box for the next test.
        SetWriteFaultHook(nullptr);
        SetMessageBoxHook(nullptr);
    }
    std::string File() const { return dir_.File("_FORMS.INI"); }
    void WriteFile(const std::string& text) { ASSERT_TRUE(WriteFileAtomically(File(), text)); }
    std::string ReadFile() const
    {
        std::string data;
        // "<missing>" marks a file that does not exist. This lets a case where no file was there
        // before show that Cancel did not create one.
        return ReadWholeFile(File(), data) ? data : std::string("<missing>");
    }
    // While the dialog shows: records the checked button, runs the user's
    // choice and presses OK or Cancel.
    void Answer(TWindowsRestoreDialog* dialog, std::function<void()> choose, bool ok)
    {
        // A zero-time shot runs only once Execute's modal loop turns events, so the checked
        // buttons are read as the dialog opens.
        QTimer::singleShot(0, dialog, [this, dialog, choose, ok] {
            shownChecked.clear();
            for (QRadioButton* b : dialog->findChildren<QRadioButton*>())
                if (b->isChecked()) {
                    QString name = b->objectName();
                    // A checked button the user cannot see is marked "(hidden)". The full dialog's
                    // SaveLast case shows this as "cbxLast(hidden)".
                    if (!b->isVisibleTo(dialog))
                        name += QStringLiteral("(hidden)");
                    // The names of several checked buttons are joined with single spaces.
                    if (!shownChecked.empty())
                        name.prepend(QLatin1Char(' '));
                    shownChecked += name.toStdString();
                }
            if (choose)
                choose();
            (ok ? dialog->btnOK : dialog->btnCancel)->click();
        });
    }

    TfrmGetWindowsRestoreForm* full = nullptr;
    TfrmGetWindowsRestoreFormMin* min = nullptr;
    std::string shownChecked;

private:
    TempFolder dir_;
    std::string oldSysdata_;
    TTavloImport* savedBinding_ = nullptr;
};

// A layout holding a chosen sheet but no FORMCOMMON section.
const char* const ChosenSheet = "[SingleNameFAM]\n0=12\n\n[SingleNameCOM]\nPERS=5\nPERSNAME=Anna\n\n";

struct TCase {
    const char* Name;
    bool Full;               // the full dialog, or the reduced one
    const char* Before;      // the file's text; nullptr: no file
    const char* Choose;      // the button the user picks; nullptr: none
    bool Ok;
    const char* Shown;       // the checked buttons as the dialog opens
    // After: the file's text afterwards. nullptr means the text must equal what was there before,
    // including "<missing>".
    const char* After;       // the file's text afterwards; nullptr: unchanged
    bool Result;             // the reduced dialog's answer
};

// In the reduced dialog, OK answers true only for cbxOnlyStamm and cbxNameListAndStamm. On
// SaveAll, which that dialog does not show, it checks cbxNameListAndStamm. OK with cbxNone
// rewrites the file as FORMCOMMON alone, dropping the sheet sections. Under SaveOneOfAKind those
// sections are kept, with FORMCOMMON moved to the end.
const TCase Cases[] = {
    {"FullNoneForgetsSheet", true, "[FORMCOMMON]\nSaveAll=TRUE\n\n[SingleNameFAM]\n0=12\n\n[SingleNameCOM]\nPERS=5\n\n",
     "cbxNone", true, "cbxAll", "[FORMCOMMON]\nSaveNone=TRUE\n", false},
    {"MinNoneForgetsSheetAndSaysNo", false, "[FORMCOMMON]\nSaveNameListAndStamm=TRUE\n\n[SingleNameFAM]\n0=12\n\n",
     "cbxNone", true, "cbxNameListAndStamm", "[FORMCOMMON]\nSaveNone=TRUE\n", false},
    {"MinOnSaveAllShowsDefault", false, "[FORMCOMMON]\nSaveAll=TRUE\n", nullptr, true, "cbxNameListAndStamm",
     "[FORMCOMMON]\nSaveNameListAndStamm=TRUE\n", true},
    {"MinOnlyStammSaysYes", false, nullptr, "cbxOnlyStamm", true, "cbxNameListAndStamm",
     "[FORMCOMMON]\nSaveOnlyStamm=TRUE\n", true},
    {"MinNameListSaysNo", false, nullptr, "cbxNameList", true, "cbxNameListAndStamm",
     "[FORMCOMMON]\nSaveNameList=TRUE\n", false},
    {"SmallLettersCount", true, "[FORMCOMMON]\nSaveNameList=true\n", nullptr, false, "cbxNameList", nullptr, false},
    {"FullLastShowsNoVisibleButton", true, "[FORMCOMMON]\nSaveLast=TRUE\n", nullptr, true, "cbxLast(hidden)",
     "[FORMCOMMON]\nSaveLast=TRUE\n", false},
    {"FullOneOfAKindKeepsSheet", true, ChosenSheet, "cbxOneOfAKind", true, "cbxNameListAndStamm",
     "[SingleNameFAM]\n0=12\n\n[SingleNameCOM]\nPERS=5\nPERSNAME=Anna\n\n[FORMCOMMON]\nSaveOneOfAKind=TRUE\n", false},
    {"FullCancelWritesNothing", true, "[FORMCOMMON]\nSaveAll=TRUE\n\n[SingleNameFAM]\n0=12\n", "cbxNone", false,
     "cbxAll", nullptr, false},
    {"MinCancelWritesNothing", false, "[FORMCOMMON]\nSaveOnlyStamm=TRUE\n", "cbxNone", false, "cbxOnlyStamm", nullptr,
     false},
    {"MinCancelOnMissingFileMakesNone", false, nullptr, "cbxOnlyStamm", false, "cbxNameListAndStamm", nullptr, false},
    {"FullMissingFileCreatedByOk", true, nullptr, nullptr, true, "cbxNameListAndStamm",
     "[FORMCOMMON]\nSaveNameListAndStamm=TRUE\n", false},
};

TEST_F(WindowsRestoreDialogs, ChoicesOverLayoutFiles)
{
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        std::remove(File().c_str());
        if (c.Before)
            WriteFile(c.Before);
        const std::string before = ReadFile();
        // Both dialogs share the base class that Answer needs, so the reduced dialog converts
        // without a cast.
        TWindowsRestoreDialog* dialog = c.Full ? static_cast<TWindowsRestoreDialog*>(full) : min;
        Answer(
            dialog,
            [dialog, &c] {
                if (c.Choose)
                    dialog->findChild<QRadioButton*>(QString::fromLatin1(c.Choose))->click();
            },
            c.Ok);
        // The full dialog's Execute gives no answer, so result stays false for it.
        bool result = false;
        if (c.Full)
            full->Execute();
        else
            result = min->Execute();
        EXPECT_EQ(shownChecked, c.Shown);
        // A new file gets Windows line breaks; an old one keeps its own.
        std::string after = ReadFile();
        // CR characters are stripped only where an expected text is given. A file left untouched
        // is compared as it is.
        if (c.After)
            after.erase(std::remove(after.begin(), after.end(), '\r'), after.end());
        EXPECT_EQ(after, c.After ? std::string(c.After) : before);
        EXPECT_EQ(result, c.Result);
    }
}

TEST_F(WindowsRestoreDialogs, DesignSizesAndHiddenLastButton)
{
    EXPECT_EQ(full->size(), QSize(560, 340));
    EXPECT_EQ(min->size(), QSize(552, 180));
    EXPECT_EQ(full->objectName(), "frmGetWindowsRestoreForm");
    EXPECT_EQ(min->objectName(), "frmGetWindowsRestoreFormMin");
    EXPECT_EQ(full->windowTitle(), "Welche Fenster bei Neustart wiederherstellen?");
    EXPECT_FALSE(full->cbxLast->isVisibleTo(full));
    // The full dialog has seven radio buttons and the reduced one four; the full dialog's cbxLast
    // is not visible.
    EXPECT_EQ(full->findChildren<QRadioButton*>().size(), 7);
    EXPECT_EQ(min->findChildren<QRadioButton*>().size(), 4);
    {
        // Every caption has its key in the shipped German file.
        TNLSRecordingScope nls(49);
        NLSObject.TranslateForm(full);
        NLSObject.TranslateForm(min);
        EXPECT_EQ(nls.Missing(), "");
    }
    EXPECT_TRUE(full->btnOK->isDefault());
    EXPECT_FALSE(full->btnCancel->isDefault());
}

// The write fault hook makes the write fail. The dialog then reports the failure once through the
// message box, answers false, and leaves the file as it was.
TEST_F(WindowsRestoreDialogs, FailedWriteIsReportedAndSaysNo)
{
    WriteFile("[FORMCOMMON]\nSaveNone=TRUE\n");
    const std::string before = ReadFile();
    std::string message;
    SetMessageBoxHook([&message](TMessageBoxRequest& r) -> std::optional<int> {
        message = r.Text;
        return 1;
    });
    // Returning false for the temporary file makes the write fail.
    SetWriteFaultHook([](const std::string&) { return false; });
    Answer(min, [this] { min->cbxOnlyStamm->click(); }, true);
    EXPECT_FALSE(min->Execute());
    SetWriteFaultHook(nullptr);
    EXPECT_EQ(ReadFile(), before);
    EXPECT_EQ(message, "Die Wahl der Fenster für den Neustart konnte nicht gespeichert werden!");
}

TEST_F(WindowsRestoreDialogs, FontFollowsBasicFontSize)
{
    const int32_t old = BasicFontSize;
    // The dialog takes the global base font size when it runs, so 14 must show as its point size.
    // The old size is put back at the end.
    BasicFontSize = 14;
    Answer(full, nullptr, false);
    full->Execute();
    EXPECT_EQ(full->font().pointSize(), 14);
    BasicFontSize = old;
}

} // namespace
