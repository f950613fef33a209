// The synonym editor, its pair dialog, and the export and import of the list:
// the list in a temporary settings folder, the windows answered as they show,
// message boxes and file dialogs through their hooks.
#include "commands/edit_synonym_form.h"
#include "commands/get_synonym_form.h"
#include "commands/synonym_list_commands.h"
#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/synonyms.h"
#include "core/tests/settings_guard.h"
#include "core/tests/temp_folder.h"
#include "core/ui/file_dialogs.h"
#include "services/message_box_hook.h"
#include "services/stammbaum_progress_form.h"
#include "services/tests/binding_space_fixture.h"
#include "services/tests/dialog_test_support.h"
#include "services/var_const_type.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tavlo {
namespace {

using Lines = std::vector<std::string>;

// Runs action once the window of that name is the modal one on top; a timer
// of its own, so it also fires while an earlier action waits in a window it
// opened.
void WhenShown(const char* name, std::function<void(QDialog*)> action, int* pending)
{
    // Counts one awaited window; TearDown expects the count back at zero, so a window that never
    // reached the top of the modal stack fails the test.
    ++*pending;
    // The timer has no parent, so nothing owns it until deleteLater below removes it after its
    // single match.
    auto* timer = new QTimer;
    // Polls every 5 ms, because the modal window it waits for only appears once the caller has
    // entered that window's own event loop.
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, name, action, pending] {
        // Only the topmost modal widget counts, so an outer editor that is still open does not
        // match while a pair dialog sits above it.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog->objectName() != QLatin1String(name))
            return;
        // Stopping first keeps the timer from matching the same dialog again while the action runs
        // a nested event loop, for example when it clicks a button that opens another modal
        // window.
        timer->stop();
        // deleteLater rather than delete, because this lambda still runs inside the timer's own
        // signal; deletion waits until control returns to the event loop.
        timer->deleteLater();
        --*pending;
        // The action runs last, after the bookkeeping, since it may block until windows it opens
        // are closed.
        action(dialog);
    });
    timer->start();
}

// The edit, pair and progress forms are globals created once and reused by every test. Each test
// therefore fills them through Prepare or Execute instead of relying on their state. Message boxes
// and file dialogs never appear; their hooks record the request and answer at once.
class SynonymCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // Both settings folders point into temporary folders, so SYNONYMS.INI is read and written
        // in work_ only.
        CoreSettings().SysdataDir = work_.Path();
        CoreSettings().ProgramSysdataDir = program_.Path();
        if (!frmGetSynonymForm)
            frmGetSynonymForm = new TfrmGetSynonymForm();
        if (!frmEditSynonymForm)
            frmEditSynonymForm = new TfrmEditSynonymForm();
        if (!frmStammbaumProgressForm)
            frmStammbaumProgressForm = new TfrmStammbaumProgressForm();
        // Each message text is recorded in order, and the box is answered with 1 without being
        // shown.
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            messages.push_back(request.Text);
            return 1;
        });
        // The file dialog returns whatever answer holds; the export test shows that an empty
        // answer leaves the command doing nothing.
        SetFileDialogHook([this](const TFileDialogRequest& request) {
            requests.push_back(request);
            return answer;
        });
    }

    void TearDown() override
    {
        // A nonzero count means a WhenShown action was armed but its window never showed.
        EXPECT_EQ(pending, 0) << "windows that never showed";
        // The hooks are cleared so that later tests and fixtures see the normal dialogs and writes
        // again.
        SetMessageBoxHook({});
        SetFileDialogHook({});
        SetWriteFaultHook(nullptr);
        ResetFileDialogFolder();
    }

    // ASSERT inside a void helper ends only this helper; the test itself goes on.
    void WriteList(const std::string& text) { ASSERT_TRUE(WriteFileAtomically(work_.File("SYNONYMS.INI"), text)); }
    std::string List() const
    {
        std::string data;
        EXPECT_TRUE(ReadWholeFile(work_.File("SYNONYMS.INI"), data));
        return data;
    }
    // Reads the rows in display order, each in the form name=synonym.
    static Lines Entries()
    {
        Lines entries;
        for (int i = 0; i < frmEditSynonymForm->lbxClientClient->count(); ++i)
            entries.push_back(frmEditSynonymForm->lbxClientClient->item(i)->text().toStdString());
        return entries;
    }
    // Returns "-" when there is no current item or it is not selected, so "no selection" can be
    // compared as a string.
    static std::string Selected()
    {
        const QListWidgetItem* item = frmEditSynonymForm->lbxClientClient->currentItem();
        return item && item->isSelected() ? item->text().toStdString() : std::string("-");
    }
    static void Select(const std::string& entry)
    {
        const auto found = frmEditSynonymForm->lbxClientClient->findItems(QString::fromStdString(entry),
                                                                           Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << entry;
        // Setting the current item also selects it, which is what Edit and Delete act on.
        frmEditSynonymForm->lbxClientClient->setCurrentItem(found.front());
    }
    // Answers the next pair dialog: records what it offered, then fills in
    // name and synonym (null: as offered) and presses the button.
    void AnswerPair(const char* name, const char* synonym, const char* button = "btnClientBottomOK")
    {
        // The dialog's texts are recorded as "name|synonym" before anything is changed, so offered
        // shows what the editor prefilled.
        WhenShown("frmGetSynonymForm", [this, name, synonym, button](QDialog* dialog) {
            offered.push_back(frmGetSynonymForm->edtClientClientName->text().toStdString() + "|" +
                              frmGetSynonymForm->edtClientClientSyn->text().toStdString());
            if (name)
                frmGetSynonymForm->edtClientClientName->setText(QString::fromUtf8(name));
            if (synonym)
                frmGetSynonymForm->edtClientClientSyn->setText(QString::fromUtf8(synonym));
            ClickNamed(dialog, button);
        }, &pending);
    }

    // guard_ comes first, so it exists before SetUp changes CoreSettings.
    CoreSettingsGuard guard_;
    TempFolder work_;
    TempFolder program_;
    Lines messages;
    Lines offered;
    std::vector<TFileDialogRequest> requests;
    // The path the file dialog hook hands back; it is empty after answer.clear().
    QString answer;
    int pending = 0;
};

TEST_F(SynonymCommands, TheEditorStaysOpenThroughNewEditAndDelete)
{
    WriteList("[Meier]\r\n1=Meyer\r\n");
    bool stillOpen = true;
    WhenShown("frmEditSynonymForm", [&](QDialog* editor) {
        EXPECT_EQ(Entries(), Lines{"Meier=Meyer"});
        EXPECT_EQ(Selected(), "Meier=Meyer");
        EXPECT_TRUE(frmEditSynonymForm->btnClientRightEdit->isEnabled());
        EXPECT_TRUE(frmEditSynonymForm->btnClientRightDel->isEnabled());

        // New offers the selected name; the pair goes under the next key.
        AnswerPair(nullptr, "Mayer");
        // The answer must be armed before the click, because the click blocks in the modal pair
        // dialog until it is closed.
        ClickNamed(editor, "btnClientRightNew");
        // Key 2 is one past the highest numeric key in the section.
        EXPECT_EQ(List(), "[Meier]\r\n1=Meyer\r\n2=Mayer\r\n");
        // The list is shown sorted: Mayer comes before Meyer.
        EXPECT_EQ(Entries(), (Lines{"Meier=Mayer", "Meier=Meyer"}));
        EXPECT_EQ(Selected(), "Meier=Meyer");

        // Edit of an unchanged pair gives it a new key.
        AnswerPair(nullptr, nullptr);
        ClickNamed(editor, "btnClientRightEdit");
        // Editing removes key 1 and writes the same pair again under key 3, the next free key
        // after 2.
        EXPECT_EQ(List(), "[Meier]\r\n2=Mayer\r\n3=Meyer\r\n");

        // An empty field after OK is refused and writes nothing; so does Cancel.
        AnswerPair(nullptr, "  ");
        ClickNamed(editor, "btnClientRightEdit");
        AnswerPair("Maier", "Meier", "btnClientBottomCancel");
        ClickNamed(editor, "btnClientRightNew");
        EXPECT_EQ(messages, Lines{"Die Felder dürfen nicht leer sein!"});
        EXPECT_EQ(List(), "[Meier]\r\n2=Mayer\r\n3=Meyer\r\n");
        // Four dialogs in order: New offered the selected name with an empty synonym, and both
        // Edits offered the selected pair; the refused Edit left Meyer selected, so the last New
        // again offered Meier.
        EXPECT_EQ(offered, (Lines{"Meier|", "Meier|Meyer", "Meier|Meyer", "Meier|"}));

        // A changed pair replaces the old one; the old entry is gone, so none is selected.
        AnswerPair("Maier", "Mayr");
        ClickNamed(editor, "btnClientRightEdit");
        // A new name gets its own section, appended after a blank line.
        EXPECT_EQ(List(), "[Meier]\r\n2=Mayer\r\n\r\n[Maier]\r\n1=Mayr\r\n");
        EXPECT_EQ(Entries(), (Lines{"Maier=Mayr", "Meier=Mayer"}));
        EXPECT_EQ(Selected(), "-");

        // Delete goes at once; the last one disables Edit and Delete.
        Select("Maier=Mayr");
        ClickNamed(editor, "btnClientRightDel");
        Select("Meier=Mayer");
        ClickNamed(editor, "btnClientRightDel");
        // Deleting the last pair of a name leaves its section header in the file.
        EXPECT_EQ(List(), "[Meier]\r\n\r\n[Maier]\r\n");
        EXPECT_TRUE(Entries().empty());
        EXPECT_FALSE(frmEditSynonymForm->btnClientRightEdit->isEnabled());
        EXPECT_FALSE(frmEditSynonymForm->btnClientRightDel->isEnabled());
        // Visibility is read here, after the five button actions, to show that none of them closed
        // the editor.
        stillOpen = editor->isVisible();
        ClickNamed(editor, "btnOK");
    }, &pending);
    // Runs the editor modally; the armed action does all the work and then closes it with btnOK,
    // after which Execute returns 1.
    EXPECT_EQ(frmEditSynonymForm->Execute(), 1);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(frmEditSynonymForm->windowTitle(), QStringLiteral("Synonyme editieren"));
}

TEST_F(SynonymCommands, DoubleClickEditsAndAFailedWriteIsShown)
{
    WriteList("[Meier]\r\nx=Maier\r\n1=Meyer\r\n");
    // Prepare fills the editor without showing it, so its slots can be called directly.
    frmEditSynonymForm->Prepare();
    EXPECT_EQ(Entries(), (Lines{"Meier=Maier", "Meier=Meyer"}));
    // A key that is no number is passed over when the next key is sought.
    AnswerPair(nullptr, "Mayer");
    frmEditSynonymForm->btnClientRightNewClick();
    // Key x is kept, and the next key after 1 is 2.
    EXPECT_EQ(List(), "[Meier]\r\nx=Maier\r\n1=Meyer\r\n2=Mayer\r\n");

    Select("Meier=Meyer");
    AnswerPair("Meier", "Mayr");
    QListWidget* list = frmEditSynonymForm->lbxClientClient;
    // A double click does what Edit does: it removes key 1 and writes the new pair under key 3.
    emit list->itemDoubleClicked(list->currentItem());
    EXPECT_EQ(List(), "[Meier]\r\nx=Maier\r\n2=Mayer\r\n3=Mayr\r\n");

    // While this hook returns false, writes fail.
    SetWriteFaultHook([](const std::string&) { return false; });
    Select("Meier=Mayr");
    frmEditSynonymForm->btnClientRightDelClick();
    SetWriteFaultHook(nullptr);
    EXPECT_EQ(messages, Lines{"Die Synonymliste \"" + work_.File("SYNONYMS.INI") + "\" konnte nicht gespeichert werden!"});
    // The failed delete changed neither the file nor the list selection.
    EXPECT_EQ(List(), "[Meier]\r\nx=Maier\r\n2=Mayer\r\n3=Mayr\r\n");
    EXPECT_EQ(Selected(), "Meier=Mayr");
}

TEST_F(SynonymCommands, ThePairDialogHandsBackTheTextsAsTheyStand)
{
    frmGetSynonymForm->Prepare("", "");
    // Both fields are limited to 78 characters.
    EXPECT_EQ(frmGetSynonymForm->edtClientClientName->maxLength(), 78);
    EXPECT_EQ(frmGetSynonymForm->edtClientClientSyn->maxLength(), 78);
    EXPECT_TRUE(frmGetSynonymForm->btnClientBottomOK->isDefault());
    EXPECT_FALSE(frmGetSynonymForm->btnClientBottomCancel->isDefault());
    EXPECT_FALSE(frmGetSynonymForm->btnClientBottomCancel->autoDefault());

    bool nameHasFocus = false;
    WhenShown("frmGetSynonymForm", [&](QDialog* dialog) {
        nameHasFocus = frmGetSynonymForm->edtClientClientName->hasFocus();
        frmGetSynonymForm->edtClientClientSyn->setText(QStringLiteral(" Meyer "));
        ClickNamed(dialog, "btnClientBottomCancel");
    }, &pending);
    std::string name = " Meier";
    std::string synonym;
    // Cancel returns 2, yet the texts are still handed back.
    EXPECT_EQ(frmGetSynonymForm->Execute(name, synonym), 2);
    EXPECT_EQ(name, " Meier");
    // Neither the leading nor the trailing spaces are trimmed.
    EXPECT_EQ(synonym, " Meyer ");
    // Focus is only checked under X11, where the window really gains it.
    EXPECT_TRUE(nameHasFocus || QGuiApplication::platformName() != QLatin1String("xcb"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(SynonymCommands, ExportCopiesTheBytesAndNamesTheSourceOnFailure)
{
    const std::string bytes = "; eigene Liste\n[Müller]\r\n1=Mueller\r\n\r\n";
    WriteList(bytes);
    TempFolder target;
    // The target exists beforehand with other content, and the request turns off the overwrite
    // prompt, so the copy replaces it without asking.
    ASSERT_TRUE(WriteFileAtomically(target.File("liste.INI"), "alt"));
    answer = QString::fromStdString(target.File("liste.INI"));
    SaveSynonymList(nullptr);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Name, QStringLiteral("SynSaveDialog"));
    EXPECT_EQ(requests[0].Filter, QStringLiteral("Synonymliste|*.ini|Alle Dateien|*.*"));
    EXPECT_FALSE(requests[0].OverwritePrompt);
    std::string copy;
    ASSERT_TRUE(ReadWholeFile(target.File("liste.INI"), copy));
    // The copy is byte for byte, including the LF-only line and the non-ASCII name.
    EXPECT_EQ(copy, bytes);
    EXPECT_TRUE(messages.empty());

    SetWriteFaultHook([](const std::string&) { return false; });
    answer = QString::fromStdString(target.File("neu.ini"));
    SaveSynonymList(nullptr);
    SetWriteFaultHook(nullptr);
    // The message names the source list, not the target, and ends with "! ".
    EXPECT_EQ(messages, Lines{"Fehler beim Kopieren der Datei \"" + work_.File("SYNONYMS.INI") + "\"! "});
    // A failed copy leaves no partial file behind and the source untouched.
    EXPECT_FALSE(FileExists(target.File("neu.ini")));
    EXPECT_EQ(List(), bytes);

    // Cancel in the dialog does nothing.
    messages.clear();
    answer.clear();
    SaveSynonymList(nullptr);
    EXPECT_TRUE(messages.empty());
}

TEST_F(SynonymCommands, ImportShowsItsProgressAndAddsEachPairOnce)
{
    WriteList("[Meier]\r\n1=Meyer\r\n");
    TempFolder source;
    // Windows-1252 "Müller" and "Möller".
    ASSERT_TRUE(WriteFileAtomically(source.File("fremd.ini"), "[Meier]\r\n7=Meyer\r\n8=Me=ier\r\n9=\r\n"
                                                              "[M\xfcller]\r\n1=M\xf6ller\r\n"
                                                              "[Schmidt]\r\nSchmied=Schmitt\r\n"));
    answer = QString::fromStdString(source.File("fremd.ini"));
    std::vector<int32_t> maxima;
    auto* progress = frmStammbaumProgressForm;
    LoadSynonymList(nullptr);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Name, QStringLiteral("SynOpenDialog"));
    EXPECT_EQ(requests[0].Filter, QStringLiteral("Synonymliste|*.ini|Alle Dateien|*.*"));
    // Three sections in the source give the bar a maximum of 3.
    EXPECT_EQ(progress->Maximum(), 3);
    EXPECT_EQ(progress->pbaClient->value(), 100); // the last section reached
    EXPECT_FALSE(progress->btnCancel->isVisibleTo(progress));
    EXPECT_EQ(progress->lblTopActionToDo->text(), QStringLiteral("Importiere Synonyme..."));
    EXPECT_FALSE(progress->isVisible());
    const std::string once = List();
    // Meyer already under Meier is skipped; Me=ier and the empty value are renumbered 2 and 3
    // after key 1; Müller arrives as UTF-8 from Windows-1252, and the non-numeric key Schmied
    // becomes 1.
    EXPECT_EQ(once, "[Meier]\r\n1=Meyer\r\n2=Me=ier\r\n3=\r\n\r\n[Müller]\r\n1=Möller\r\n\r\n"
                    "[Schmidt]\r\n1=Schmitt\r\n");
    std::vector<std::string> pairs;
    LoadSynonyms(pairs);
    // This read yields Me for the Me=ier entry and no pair at all for the empty value.
    EXPECT_EQ(pairs, (Lines{"Meier=Meyer", "Meier=Me", "Müller=Möller", "Schmidt=Schmitt"}));

    LoadSynonymList(nullptr);
    // A second import of the same file adds nothing, since each pair is already present.
    EXPECT_EQ(List(), once);
    EXPECT_TRUE(messages.empty());

    // A file that cannot be read is named; a list that cannot be written too.
    answer = QString::fromStdString(source.File("fehlt.ini"));
    LoadSynonymList(nullptr);
    ASSERT_TRUE(WriteFileAtomically(source.File("neu.ini"), "[Kunz]\r\n1=Kuntz\r\n"));
    answer = QString::fromStdString(source.File("neu.ini"));
    SetWriteFaultHook([](const std::string&) { return false; });
    LoadSynonymList(nullptr);
    SetWriteFaultHook(nullptr);
    EXPECT_EQ(messages, (Lines{"Die Datei \"" + source.File("fehlt.ini") + "\" konnte nicht gelesen werden!",
                               "Die Synonymliste \"" + work_.File("SYNONYMS.INI") +
                                   "\" konnte nicht gespeichert werden!"}));
    // Neither failure changed the list, and the progress window is closed again.
    EXPECT_EQ(List(), once);
    EXPECT_FALSE(progress->isVisible());
}

// ---- A look at both windows over a real data space ----------------------------------------

class SynonymWindowsPicture : public testing::TBindingSpaceTest {
protected:
    void SetUp() override
    {
        // The base fixture's SetUp runs first.
        TBindingSpaceTest::SetUp();
        EnsureQtApp();
        if (!frmGetSynonymForm)
            frmGetSynonymForm = new TfrmGetSynonymForm();
        if (!frmEditSynonymForm)
            frmEditSynonymForm = new TfrmEditSynonymForm();
    }
    CoreSettingsGuard guard_;
    TempFolder sysdata_;
};

TEST_F(SynonymWindowsPicture, EditorAndPairDialogOverTheKennedyFamily)
{
    const std::string gedcom = TAVLO_TESTDATA_DIR "/gedcom/D-Jeffrey-gedcom-samples/Kennedy+Family.ged";
    if (!std::filesystem::exists(gedcom))
        GTEST_SKIP() << "GEDCOM corpus not present";
    // The database folder is the base fixture's folder, so the imported data space lives there.
    DatabaseDir = dir.Path();
    bool readOnly = false;
    binding.DsSelect("Kennedy", readOnly);
    // The GEDCOM file is loaded and then replaces the contents of the selected data space.
    ASSERT_TRUE(binding.ImpLoadFile(gedcom, false));
    ASSERT_TRUE(binding.ImpReplace());
    // The surname the pair is about stands in the data space.
    TStringObjectList kennedys;
    // Asserting at least one KENNEDY person confirms the import produced the surname the pair
    // uses.
    ASSERT_TRUE(binding.GetPersIdsByName("KENNEDY", kennedys, 0));
    ASSERT_GT(kennedys.Count(), 0);

    // The shipped list, as a first start copies it, with one pair added.
    CoreSettings().SysdataDir = sysdata_.Path();
    // The shipped list is read from the source tree's assets folder, while changes go to the empty
    // sysdata_ folder.
    CoreSettings().ProgramSysdataDir = std::string(TAVLO_SOURCE_DIR) + "/assets/Tavlo/Sysdata/";
    std::vector<std::string> shipped;
    LoadSynonyms(shipped);
    // Adding the pair writes it to the list in sysdata_, which Prepare then reads.
    ASSERT_TRUE(AddSynonymPair("KENNEDY", "Kenedy"));

    const bool onX = QGuiApplication::platformName() == QLatin1String("xcb");
    const QString folder = QDir::currentPath() + "/";
    TfrmEditSynonymForm& editor = *frmEditSynonymForm;
    editor.Prepare();
    ASSERT_GE(editor.lbxClientClient->count(), 1);
    EXPECT_FALSE(editor.lbxClientClient->findItems(QStringLiteral("KENNEDY=Kenedy"), Qt::MatchExactly).isEmpty());
    editor.show();
    // X11 needs longer to map and paint the window before it can be grabbed.
    QTest::qWait(onX ? 400 : 50);
    // Images are written to the current working directory.
    EXPECT_TRUE(editor.grab().save(folder + "synonym_editor_kennedy.png"));
    if (onX) {
        // Under X11 the whole screen is grabbed too, so window decorations appear in the image.
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "synonym_editor_kennedy_xvfb.png"));
    }

    // A local counter, since this fixture has no TearDown that checks one.
    int pending = 0;
    std::string offered;
    WhenShown("frmGetSynonymForm", [&](QDialog* dialog) {
        offered = frmGetSynonymForm->edtClientClientName->text().toStdString();
        QTest::qWait(onX ? 400 : 50);
        EXPECT_TRUE(dialog->grab().save(folder + "synonym_pair_dialog_kennedy.png"));
        if (onX) {
            EXPECT_TRUE(
                QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "synonym_pair_dialog_kennedy_xvfb.png"));
        }
        ClickNamed(dialog, "btnClientBottomCancel");
    }, &pending);
    // The click blocks until the armed action has grabbed the pair dialog and cancelled it.
    ClickNamed(&editor, "btnClientRightNew");
    EXPECT_EQ(pending, 0);
    // New prefilled the name field, here from the editor's current selection.
    EXPECT_FALSE(offered.empty());
    // The editor was shown without a modal loop, so it must be hidden by hand.
    editor.hide();
}

} // namespace
} // namespace tavlo
