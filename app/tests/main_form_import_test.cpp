// The information panel and the GEDCOM import commands of the main window,
// run offscreen against the real database library in temporary folders.
#include "app/tests/app_test_support.h"
#include "app/window_layout.h"
#include "core/core_settings.h"
#include "core/date_time.h"
#include "core/file_io.h"
#include "core/ini_file.h"
#include "core/ui/child_form.h"
#include "core/ui/file_dialogs.h"
#include "core/ui/radio_group.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/language_sel_form.h"
#include "services/var_const_type.h"
#include "services/tests/dialog_test_support.h"
#include "services/tests/nls_test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QPointer>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tavlo {
namespace {

namespace fs = std::filesystem;

// A GEDCOM file of n persons and m families, changed 10.03.2025 14:05.
std::string SmallGedcom(int persons, int families, const std::string& headerExtra = {})
{
    // The header date is fixed, so the information panel shows "10.3.2025  14:05" whatever the
    // clock says. For example, SmallGedcom(3, 2) gives persons I1 to I3 and families F1 and F2.
    std::ostringstream out;
    out << "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n1 DATE 10 MAR 2025\n2 TIME 14:05\n"
        << headerExtra;
    for (int i = 1; i <= persons; ++i)
        out << "0 @I" << i << "@ INDI\n1 NAME Person" << i << " /Muster/\n1 SEX M\n";
    // Family i names person i as husband, so each HUSB points to a person in the file only while
    // families do not outnumber persons; every call in this file keeps to that.
    for (int i = 1; i <= families; ++i)
        out << "0 @F" << i << "@ FAM\n1 HUSB @I" << i << "@\n";
    out << "0 TRLR\n";
    return out.str();
}

TDateTime Date(int year, int month, int day)
{
    // The value starts at zero, so a date that cannot be encoded gives zero while the EXPECT
    // records the failure.
    TDateTime value = 0;
    EXPECT_TRUE(TryEncodeDate(year, month, day, value));
    return value;
}

// A child window of one of the classes the main window closes.
class TStandInList : public TChildForm {
public:
    QString ExactClassName() const override { return QStringLiteral("TfrmNamesListForm"); }
};

// The main window with the opening of the surname index recorded.
class TRecordingMainForm : public TfrmMainForm {
public:
    // Records each call instead of opening the index. The suffix tells a call with a sender apart
    // from one without, so the tests can check that only a call without a sender happened.
    void tbtNamenslisteClick(QObject* Sender) override
    {
        Calls << (Sender ? QStringLiteral("Namensliste(sender)") : QStringLiteral("Namensliste"));
    }
    QStringList Calls;
};

class MainFormImport : public ::testing::Test {
protected:
    // The folders are pointed into the temporary directory before the window is created, and the
    // text caches are cleared so no translated text from an earlier test is reused.
    void SetUp() override
    {
        EnsureApp();
        root_ = S(tmp_.path()) + "/";
        DatabaseDir = root_ + "Database/";
        CoreSettings().SysdataDir = root_ + "Sysdata/";
        fs::create_directories(DatabaseDir);
        fs::create_directories(CoreSettings().SysdataDir);
        NLSTextCache.Clear();
        NLSObject.ClearCache();
        // Answers are handed out in the order Answer gave them, one per box; once the list is used
        // up, every further box gets OK.
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            Messages.push_back(request.Text);
            if (answers_.empty())
                return mrOk;
            const int answer = answers_.front();
            answers_.erase(answers_.begin());
            return answer;
        });
        // Counts and records each file dialog. An empty DialogAnswer acts as a cancelled dialog,
        // which is what the test of the cancelled dialog relies on.
        SetFileDialogHook([this](const TFileDialogRequest& request) {
            ++DialogsShown;
            LastRequest = request;
            return DialogAnswer;
        });
        // Resets the remembered folder, so the first dialog of each test opens the home folder, as
        // the replacing import test expects.
        ResetFileDialogFolder();
        CreateForm<TRecordingMainForm>(frmMainForm);
        // The cast holds because CreateForm was given TRecordingMainForm.
        form = static_cast<TRecordingMainForm*>(frmMainForm.data());
        // The window's creation lets go of the binding; the start-up makes it.
        ASSERT_TRUE(binding_.Init(".", nullptr));
        ASSERT_TRUE(binding_.Database(DatabaseDir));
        TavloImport = &binding_;
        // The clock stands at noon on 10 March 2025, the same day as SmallGedcom's header date, so
        // birthday distances are counted from that day.
        SetClock([] { return Date(2025, 3, 10) + 0.5; });
    }

    void TearDown() override
    {
        // The windows are destroyed while TavloImport still points at the binding; the hooks and
        // clock are cleared after that.
        ApplicationWindows().DestroyAll();
        TavloImport = nullptr;
        SetMessageBoxHook({});
        SetFileDialogHook({});
        SetWriteFaultHook({});
        SetClock({});
        ResetFileDialogFolder();
    }

    static std::string S(const QString& text) { return text.toStdString(); }

    // Makes the data space from GEDCOM text and selects it.
    void MakeSpace(const std::string& name, const std::string& gedcom)
    {
        // The GEDCOM text goes to a file named after the space, which the library's import then
        // reads. Creating, selecting, loading and replacing must run in this order.
        const std::string file = root_ + name + "-source.ged";
        WriteTextFile(file, gedcom);
        bool readOnly = false;
        ASSERT_TRUE(binding_.DsCreate(name, "", "", "", ""));
        binding_.DsSelect(name, readOnly);
        ASSERT_TRUE(binding_.ImpLoadFile(file, false));
        ASSERT_TRUE(binding_.ImpReplace());
        // Checks that the new space is the one the library now has selected, so later counts refer
        // to it.
        ASSERT_EQ(binding_.GetDataSpace(), name);
    }

    std::vector<std::string> InfoLines() const
    {
        std::vector<std::string> lines;
        // Each line of the panel becomes one entry. The expected lines start with two spaces for
        // data and with " * " for birthdays.
        for (const QString& line : form->memInfo->toPlainText().split(QLatin1Char('\n')))
            lines.push_back(S(line));
        return lines;
    }

    std::string StatusText() const
    {
        // If the label is absent, an empty string is returned, so the rfind checks fail instead of
        // dereferencing null.
        auto* panel = form->StatusBar->findChild<QLabel*>(QStringLiteral("StatusBarPanel0"));
        return panel ? S(panel->text()) : std::string();
    }

    // Both files of a data space, to compare before and after.
    std::string SpaceBytes(const std::string& name) const
    {
        // The bar between the two files keeps bytes that move from one file to the other from
        // looking unchanged.
        return ReadTextFile(DatabaseDir + name + "_BlockRef.Dat") + "|" +
               ReadTextFile(DatabaseDir + name + "_FieldRef.Dat");
    }

    bool Shown(const std::string& text) const
    {
        for (const std::string& m : Messages)
            if (m.find(text) != std::string::npos)
                return true;
        return false;
    }

    // The layout keeps every window, so that the save before an import
    // leaves its trace in the file.
    static void KeepAllWindows()
    {
        // With SaveAll set, the layout save before an import writes a section per window, which
        // the tests then count in the file.
        TIniFile ini(WindowLayoutFileName());
        ini.WriteString("FORMCOMMON", "SaveAll", "True");
    }

    QPointer<QWidget> OpenStandIn()
    {
        // A QPointer goes null when the window is deleted, so the caller can tell a closed window
        // from one still open.
        QPointer<TStandInList> window;
        CreateForm<TStandInList>(window);
        window->show();
        return QPointer<QWidget>(window.data());
    }

    void Answer(std::vector<int> answers) { answers_ = std::move(answers); }

    QTemporaryDir tmp_;
    std::string root_;
    TTavloImport binding_;
    TRecordingMainForm* form = nullptr;
    std::vector<std::string> Messages;
    std::vector<int> answers_;
    int DialogsShown = 0;
    TFileDialogRequest LastRequest;
    QString DialogAnswer;
};

TEST_F(MainFormImport, InformationPanelDescribesTheDataSpace)
{
    // Three persons and two families from SmallGedcom, dated by its fixed header.
    MakeSpace("Test", SmallGedcom(3, 2));
    form->ShowDatabaseInfo();
    EXPECT_EQ(InfoLines(), (std::vector<std::string>{"  Personen : 3", "  Familien : 2",
                                                      "  Letzte Änderung/Speicherung : 10.3.2025  14:05"}));
    // rfind with position 0 tests a prefix: the status panel must start with " Test".
    EXPECT_EQ(StatusText().rfind(" Test", 0), 0u) << StatusText();

    // The submitter's NAME and its CONT line are shown joined by " - ", and the header NOTE
    // becomes the data space's title.
    MakeSpace("Zwei", SmallGedcom(1, 0, "1 SUBM @U1@\n1 NOTE Mein Titel\n0 @U1@ SUBM\n1 NAME Erste\n2 CONT Zweite\n"));
    form->ShowDatabaseInfo();
    const std::vector<std::string> lines = InfoLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  Autor : Erste - Zweite"), lines.end()) << S(form->memInfo->toPlainText());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  Datenbanktitel : Mein Titel"), lines.end());
    EXPECT_EQ(StatusText().rfind(" Zwei", 0), 0u) << StatusText();
}

TEST_F(MainFormImport, InformationPanelOverTheHeaderShapesOfRealFiles)
{
    // Headers as real files write them: the source's own version, a header
    // date that is no GEDCOM date, a submitter with a change stamp.
    const struct {
        const char* what;
        const char* header;
        std::vector<std::string> lines;
    } cases[] = {
        {"Gramps", "1 SOUR Gramps\n2 NAME Gramps 3.3\n1 DATE 27 JAN 2026\n2 TIME 20:36:18\n"
                   "1 SUBM @SUBM@\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n0 @SUBM@ SUBM\n1 NAME\n",
         {"  Quelle : Gramps - Gramps 3.3", "  Personen : 1", "  Familien : 0",
          "  Letzte Änderung/Speicherung : 27.1.2026  20:36"}},
        {"Gramps with its version", "1 SOUR Gramps\n2 VERS 3.3.0\n2 NAME Gramps\n1 DATE 27 JAN 2026\n2 TIME 20:36:18\n"
                                    "1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n",
         {"  Quelle : Gramps - 3.3.0 - Gramps", "  Personen : 1", "  Familien : 0",
          "  Letzte Änderung/Speicherung : 27.1.2026  20:36"}},
        {"a date that is no date", "1 SOUR PAF 2.2\n1 DATE Friday, 20th\n1 CHAR ANSEL\n",
         {"  Quelle : PAF 2.2", "  Personen : 1", "  Familien : 0",
          "  Letzte Änderung/Speicherung : Friday, 20th"}},
        {"a month written out", "1 SOUR FTM\n1 DATE 17 November 2007\n2 TIME 10:00\n",
         {"  Quelle : FTM", "  Personen : 1", "  Familien : 0",
          "  Letzte Änderung/Speicherung : 17 November 2007  10:00"}},
        {"a submitter with a change stamp", "1 DATE 13 DEC 2026\n2 TIME 03:16:54\n1 SUBM @U1@\n0 @U1@ SUBM\n"
                                            "1 NAME root\n1 CHAN\n2 DATE 13 DEC 2026\n3 TIME 03:16:54\n",
         {"  Autor : root", "  Personen : 1", "  Familien : 0",
          "  Letzte Änderung/Speicherung : 13.12.2026  03:16"}},
    };
    // n gives each case its own data space, KopfA, KopfB and so on, so no case reads an earlier
    // one's header.
    int n = 0;
    for (const auto& c : cases) {
        MakeSpace("Kopf" + std::string(1, static_cast<char>('A' + n++)),
                  std::string("0 HEAD\n") + c.header + "0 @I1@ INDI\n1 NAME Hans /Muster/\n0 TRLR\n");
        form->ShowDatabaseInfo();
        EXPECT_EQ(InfoLines(), c.lines) << c.what;
    }
}

TEST_F(MainFormImport, TheLanguageCommandTranslatesMenusAndPanelAtOnce)
{
    MakeSpace("Test", SmallGedcom(3, 2));
    form->ShowDatabaseInfo();
    TNLSRecordingScope nls(49);
    // The dialog answers with the language of the given row.
    const auto choose = [this](int row) {
        // The zero-delay timer runs inside the modal loop that the menu command starts, so it
        // finds the language dialog as the active modal widget. A direct click would come before
        // the dialog exists.
        QTimer::singleShot(0, [row] {
            auto* dialog = qobject_cast<TfrmLanguageSelForm*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->rgrLanguages->Button(row)->click();
            dialog->BitBtn1->click();
        });
        form->mnuMainSetUpLanguageClick(nullptr);
    };
    const auto fileMenu = [this] {
        return form->MainMenu->findChild<QMenu*>(QStringLiteral("mnuMainFile"))->title().toStdString();
    };
    // Row 1 switches menus and panel to the English texts and row 0 back to the German ones; both
    // must change without reopening the window.
    choose(1);
    EXPECT_EQ(NLSObject.GetLanguage(), 44);
    EXPECT_EQ(fileMenu(), "File");
    EXPECT_EQ(InfoLines().front(), "  Persons : 3");
    choose(0);
    EXPECT_EQ(NLSObject.GetLanguage(), 49);
    EXPECT_EQ(fileMenu(), "Datei");
    EXPECT_EQ(InfoLines().front(), "  Personen : 3");
}

TEST_F(MainFormImport, BirthdayRemindersOfTheNextTwoWeeks)
{
    MakeSpace("Test", SmallGedcom(1, 0));
    // The reminder list lives in the system folder under the data space's name.
    const std::string list = CoreSettings().SysdataDir + "Test_BIRTHDAYS.INI";
    struct Case {
        const char* name;
        TDateTime today;
        std::string file;
        std::vector<std::string> reminders;
    };
    // Worked examples: on 10 March, "03.15" is in 5 days and a birth in 1950 gives (75). On 15
    // February 2024, 29 February is 14 days away. In 2025 that day does not exist, so only M on 1
    // March shows. "03.25" is 15 days away and is left out. Later days are listed first; people on
    // the same day keep their file order.
    const Case cases[] = {
        {"year with birth mark", Date(2025, 3, 10), "03.15\tX\t\t *1950\r\n",
         {" * X hat in 5 Tagen Geburtstag. (75)"}},
        {"full life dates", Date(2025, 3, 10), "03.15\tX\t\t15.03.1950\n", {" * X hat in 5 Tagen Geburtstag."}},
        {"the dead are left out", Date(2025, 3, 10),
         "03.15\tX\t\t15.03.1950 - 01.02.2020\n03.15\tY\t\t +2020\n03.15\tZ\t\t *1950\n",
         {" * Z hat in 5 Tagen Geburtstag. (75)"}},
        {"missing cells", Date(2025, 3, 10), "03.15\tX", {" * X hat in 5 Tagen Geburtstag."}},
        {"farthest first, one day in file order", Date(2025, 3, 10),
         "03.10\tA\t\t*1980\n03.24\tC\t\t*2000\n03.10\tB\t\t*1990\n03.25\tD\t\t*1990\n",
         {" * C hat in 14 Tagen Geburtstag. (25)", " * A hat heute Geburtstag. (45)",
          " * B hat heute Geburtstag. (35)"}},
        {"29 February in a leap year", Date(2024, 2, 15), "02.29\tL\t\t*2000\n",
         {" * L hat in 14 Tagen Geburtstag. (24)"}},
        {"29 February not in 2025", Date(2025, 2, 15), "02.29\tL\t\t*2000\n03.01\tM\n",
         {" * M hat in 14 Tagen Geburtstag."}},
        {"age in the year of the birthday", Date(2026, 3, 10), "03.10\tX\t\t*1950\n",
         {" * X hat heute Geburtstag. (76)"}},
        {"tomorrow, no age from a guess", Date(2025, 3, 10), "03.11\tU\t\t*ca19\n03.11\tV\t\t*2030\n",
         {" * U hat morgen Geburtstag.", " * V hat morgen Geburtstag."}},
        {"in two days", Date(2025, 3, 10), "03.12\tW\n", {" * W hat in 2 Tagen Geburtstag."}},
        // Nobody without a death date is congratulated past 120 years,
        // whichever form the life dates have.
        {"no reminder past 120 years", Date(2026, 3, 10),
         "03.13\tRodriquez, William Frederick\t\t*1806\n03.13\tA\t\t*13.03.1805\n"
         "03.13\tB\t\t*ABT 1790\n03.13\tC\t\t*1906\n03.13\tD\t\t*13.03.1906\n",
         {" * C hat in 3 Tagen Geburtstag. (120)", " * D hat in 3 Tagen Geburtstag."}},
        {"line with an empty key, a percent in the name", Date(2025, 3, 10),
         "\t03.10\tZ\n03.10\t50%s\t\t*1975\r\n", {" * 50%s hat heute Geburtstag. (50)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTextFile(list, c.file);
        const TDateTime today = c.today;
        // Each case sets its own day, at six in the morning.
        SetClock([today] { return today + 0.25; });
        form->ShowDatabaseInfo();
        std::vector<std::string> lines = InfoLines();
        ASSERT_GE(lines.size(), 3u);
        // The first three lines are persons, families and last change; what remains are the
        // reminders.
        lines.erase(lines.begin(), lines.begin() + 3);
        EXPECT_EQ(lines, c.reminders);
    }
    // Without the list, the panel keeps just its three lines, and no case may have raised a box.
    fs::remove(list);
    form->ShowDatabaseInfo();
    EXPECT_EQ(InfoLines().size(), 3u);
    EXPECT_TRUE(Messages.empty());
}

TEST_F(MainFormImport, ChangedDataAndNoEndsAtOnce)
{
    MakeSpace("Test", SmallGedcom(2, 1));
    form->memInfo->setPlainText(QStringLiteral("vorher"));
    // The modified flag makes the replace start with the question about changed data; No to it
    // must end the command before any dialog or import file.
    form->SetDataModified(true);
    DialogAnswer = QString::fromStdString(root_ + "new.ged");
    WriteTextFile(root_ + "new.ged", SmallGedcom(5, 0));
    const std::string before = SpaceBytes("Test");
    Answer({mrNo});
    form->mnuImportGedComFileClick(nullptr);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0], "Daten wurden geändert. Jetzt überschreiben?");
    EXPECT_EQ(DialogsShown, 0);
    // No _import_ file shows that the library was never asked to read anything.
    EXPECT_FALSE(fs::exists(DatabaseDir + "_import__BlockRef.Dat"));
    EXPECT_EQ(form->memInfo->toPlainText(), QStringLiteral("vorher"));
    EXPECT_TRUE(form->Calls.isEmpty());
    EXPECT_EQ(SpaceBytes("Test"), before);
}

TEST_F(MainFormImport, ReplacingImportTakesTheFileAndRefreshes)
{
    MakeSpace("Test", SmallGedcom(2, 1));
    // The layout file must gain sections from the save before the import, so the later check can
    // see that the replace erased them again.
    KeepAllWindows();
    // With nothing modified, the only box is the overwrite question.
    form->SetDataModified(false);
    QPointer<QWidget> window = OpenStandIn();
    const std::string file = root_ + "folder/new.ged";
    WriteTextFile(file, SmallGedcom(5, 2));
    DialogAnswer = QString::fromStdString(file);
    Answer({mrYes});
    form->mnuImportGedComFileClick(nullptr);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages[0].find("Die Daten im Datenbestand \"Test\" werden überschrieben!!!"), std::string::npos)
        << Messages[0];
    EXPECT_EQ(DialogsShown, 1);
    // The first dialog opens the home folder, the next the folder of the pick.
    EXPECT_EQ(LastRequest.Folder, QDir::homePath());
    EXPECT_EQ(LastRequest.Filter, QStringLiteral("GedCom Dateien|*.ged|Alle Dateien|*.*"));
    // The folder of the chosen file is remembered for the next dialog.
    EXPECT_EQ(FileDialogFolder(), QString::fromStdString(root_ + "folder"));
    EXPECT_EQ(form->Calls, QStringList{"Namensliste"});
    // Deferred deletes are run, so a window closed with deleteLater is either null or at least
    // hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    EXPECT_EQ(TavloImport->DsCntPers(), "5");
    EXPECT_EQ(TavloImport->GetDataSpace(), "Test");
    // Saved before the import, erased after it: the next start reopens nothing.
    EXPECT_EQ(TIniFile(WindowLayoutFileName()).ReadSections(), std::vector<std::string>{"FORMCOMMON"});
    EXPECT_EQ(InfoLines().at(0), "  Personen : 5");
    EXPECT_FALSE(form->DataModified());
    EXPECT_FALSE(TavloImport->IsDBChanged());
}

// The replaced data space's own settings name its old persons by number:
// they go with a replace and stay when the user says No; another data
// space's stay either way.
TEST_F(MainFormImport, ReplaceRemovesTheOldPersonsSettings)
{
    // SECRETS.INI entries and the INI files are keyed by data space name, so those of Anders stand
    // as the control that must never go.
    const std::string sysdata = CoreSettings().SysdataDir;
    const char* const files[] = {"_ANCESTOR.INI", "_FONTS.INI", "_BIRTHDAYS.INI"};
    MakeSpace("Test", SmallGedcom(2, 1));
    // No runs first and Yes second. The files are written again each round, so the Yes round
    // starts from the same state.
    for (const int answer : {mrNo, mrYes}) {
        SCOPED_TRACE(answer);
        WriteTextFile(sysdata + "SECRETS.INI",
                      "[Secrets]\r\nTest_P_1=alte Notiz\r\nTest_F_1=alte Familie\r\nAnders_P_1=bleibt\r\n");
        for (const char* f : files) {
            WriteTextFile(sysdata + "Test" + f, "[x]\r\n");
            WriteTextFile(sysdata + "Anders" + f, "[x]\r\n");
        }
        const std::string file = root_ + "fremd.ged";
        WriteTextFile(file, SmallGedcom(3, 1));
        DialogAnswer = QString::fromStdString(file);
        Answer({answer});
        form->mnuImportGedComFileClick(nullptr);
        const bool replaced = answer == mrYes;
        // After No, the 2 persons of the space stay; after Yes, the 3 persons of fremd.ged replace
        // them.
        EXPECT_EQ(TavloImport->DsCntPers(), replaced ? "3" : "2");
        for (const char* f : files) {
            EXPECT_EQ(FileExists(sysdata + "Test" + f), !replaced) << f;
            EXPECT_TRUE(FileExists(sysdata + "Anders" + f)) << f;
        }
        const std::string secrets = ReadTextFile(sysdata + "SECRETS.INI");
        EXPECT_EQ(secrets.find("Test_P_1") != std::string::npos, !replaced) << secrets;
        EXPECT_EQ(secrets.find("Test_F_1") != std::string::npos, !replaced) << secrets;
        EXPECT_NE(secrets.find("Anders_P_1=bleibt"), std::string::npos) << secrets;
        Messages.clear();
    }
}

TEST_F(MainFormImport, ChangedDataYesAndReplaceClearsTheFlag)
{
    MakeSpace("Test", SmallGedcom(2, 1));
    form->SetDataModified(true);
    const std::string file = root_ + "new.ged";
    WriteTextFile(file, SmallGedcom(4, 0));
    DialogAnswer = QString::fromStdString(file);
    // The first Yes answers the question about changed data, the second the overwrite question;
    // hence two boxes.
    Answer({mrYes, mrYes});
    form->mnuImportGedComFileClick(nullptr);
    EXPECT_EQ(Messages.size(), 2u);
    // Changed data: the layout of the old data is not saved.
    EXPECT_EQ(form->Calls, QStringList{"Namensliste"});
    EXPECT_EQ(TavloImport->DsCntPers(), "4");
    EXPECT_FALSE(form->DataModified());
}

TEST_F(MainFormImport, NoToTheOverwriteQuestionKeepsEverything)
{
    MakeSpace("Test", SmallGedcom(2, 1));
    KeepAllWindows();
    QPointer<QWidget> window = OpenStandIn();
    const std::string before = SpaceBytes("Test");
    const std::string file = root_ + "new.ged";
    WriteTextFile(file, SmallGedcom(5, 2));
    DialogAnswer = QString::fromStdString(file);
    Answer({mrNo});
    form->mnuImportGedComFileClick(nullptr);
    EXPECT_EQ(Messages.size(), 1u);
    // After No, the loaded file stays in the library's _import_ pair, and the data space itself is
    // unchanged.
    EXPECT_TRUE(fs::exists(DatabaseDir + "_import__BlockRef.Dat"));
    EXPECT_TRUE(fs::exists(DatabaseDir + "_import__FieldRef.Dat"));
    int backups = 0;
    // A backup file carries the data space's name after a prefix, so names that start with "Test"
    // are the live files and are not counted.
    for (const auto& entry : fs::directory_iterator(DatabaseDir))
        if (const std::string name = entry.path().filename().string();
            name.rfind("Test", 0) != 0
            && (name.ends_with("_Test_BlockRef.Dat") || name.ends_with("_Test_FieldRef.Dat")))
            ++backups;
    EXPECT_EQ(backups, 2) << "a dated backup pair";
    EXPECT_EQ(SpaceBytes("Test"), before);
    EXPECT_EQ(TavloImport->DsCntPers(), "2");
    // More than the FORMCOMMON section means the windows' layout was saved before the question,
    // and the No kept it.
    EXPECT_GT(TIniFile(WindowLayoutFileName()).ReadSections().size(), 1u) << "the layout saved before the import";
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(form->Calls.isEmpty());
    EXPECT_EQ(InfoLines().at(0), "  Personen : 2");
}

TEST_F(MainFormImport, FailuresLeaveTheDataSpaceAsItWas)
{
    MakeSpace("Test", SmallGedcom(2, 1));
    const std::string before = SpaceBytes("Test");
    std::string broken = "0 HEAD\n1 CHAR UTF-8\n";
    for (int line = 3; line < 1233; ++line)
        broken += "1 NOTE Zeile\n";
    broken += "1 GEDC\n2 VERS 7.0\n0 TRLR\n";
    struct Case {
        const char* name;
        std::string file;
        std::string content;
        bool refuseBackup;
        std::string message;
    };
    // Where the library names the fault itself, its message is the only one.
    const Case cases[] = {
        {"broken line", "broken.ged", broken, false, "Invalid Gedcom-File! The expected version is 5.x, found was 7.x"},
        {"empty file", "empty.ged", "", false, "empty.ged enthält keine GEDCOM-Daten."},
        {"file gone", "", "", false, "gone.ged kann nicht geöffnet werden."},
        {"picture", "bild.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false,
         "bild.png ist keine GEDCOM-Datei: Zeile 1 beginnt nicht mit \"0 HEAD\"."},
        {"backup refused", "good.ged", SmallGedcom(7, 0), true, "Fehler beim Sichern der Backupdaten!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Messages.clear();
        form->Calls.clear();
        // The _import_ pair is removed each round, so the refused backup can show that no import
        // file was made.
        fs::remove(DatabaseDir + "_import__BlockRef.Dat");
        fs::remove(DatabaseDir + "_import__FieldRef.Dat");
        // A case without a file name drops gone.ged, which is never written.
        const std::string path = root_ + (c.file.empty() ? std::string("gone.ged") : c.file);
        if (!c.file.empty())
            WriteTextFile(path, c.content);
        // The hook refuses every write, so the backup before the replace cannot be made.
        if (c.refuseBackup)
            SetWriteFaultHook([](const std::string&) { return false; });
        // Two paths are dropped; each case still expects exactly one box, so the second path adds
        // no message of its own.
        form->FormDropFiles(form, {QString::fromStdString(path), QStringLiteral("/ignored.ged")});
        SetWriteFaultHook({});
        EXPECT_EQ(DialogsShown, 0);
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_TRUE(Shown(c.message)) << Messages.back();
        if (c.refuseBackup) {
            EXPECT_FALSE(fs::exists(DatabaseDir + "_import__BlockRef.Dat"));
        }
        EXPECT_EQ(SpaceBytes("Test"), before);
        EXPECT_EQ(TavloImport->DsCntPers(), "2");
        EXPECT_TRUE(form->Calls.isEmpty());
        // The dropped name is cleared even when the import fails, so the next command shows its
        // dialog again.
        EXPECT_TRUE(form->DroppedFileName().isEmpty());
    }
}

TEST_F(MainFormImport, DroppedFileSkipsTheDialogAndIsTakenOnce)
{
    MakeSpace("Test", SmallGedcom(2, 1));
    // The upper-case extension is accepted like ".ged".
    const std::string file = root_ + "x.GED";
    WriteTextFile(file, SmallGedcom(3, 1));
    Answer({mrYes});
    form->FormDropFiles(form, {QString::fromStdString(file)});
    EXPECT_EQ(DialogsShown, 0);
    EXPECT_TRUE(form->DroppedFileName().isEmpty());
    EXPECT_EQ(TavloImport->DsCntPers(), "3");
    // The next command asks again.
    DialogAnswer.clear();
    form->mnuImportGedComFileClick(nullptr);
    EXPECT_EQ(DialogsShown, 1);
}

TEST_F(MainFormImport, ReviewImportSelectsGTempAndLeavesTheDataSpace)
{
    MakeSpace("Test", SmallGedcom(2, 1));
    // Before the review import, selecting another data space is disabled; once GTemp holds the
    // reviewed file, it is enabled.
    form->UpdateDataSpaceMenus();
    EXPECT_FALSE(form->MenuItem(QStringLiteral("mnuSelectDataSpace"))->isEnabled());
    const std::string before = SpaceBytes("Test");
    const std::string file = root_ + "review.ged";
    WriteTextFile(file, SmallGedcom(6, 3));
    DialogAnswer = QString::fromStdString(file);
    form->mnuImportGedComFileAddClick(nullptr);
    // Nothing to tell about the file and no changed data: the review import runs without any box.
    EXPECT_TRUE(Messages.empty()) << Messages.front();
    EXPECT_EQ(SpaceBytes("Test"), before);
    EXPECT_EQ(TavloImport->GetDataSpace(), "GTemp");
    EXPECT_EQ(TavloImport->DsCntPers(), "6");
    EXPECT_TRUE(form->MenuItem(QStringLiteral("mnuSelectDataSpace"))->isEnabled());
    EXPECT_EQ(form->Calls, QStringList{"Namensliste"});
    EXPECT_EQ(InfoLines().at(0), "  Personen : 6");
    EXPECT_EQ(StatusText().rfind(" GTemp", 0), 0u) << StatusText();
}

TEST_F(MainFormImport, ReviewImportWithChangedData)
{
    const std::string file = root_ + "review.ged";
    WriteTextFile(file, SmallGedcom(6, 3));
    DialogAnswer = QString::fromStdString(file);

    {
        // The three blocks share the window and the data space and must run in this order: cancel,
        // a save that fails, then a save that succeeds.
        SCOPED_TRACE("cancel");
        MakeSpace("Test", SmallGedcom(2, 1));
        form->SetDataModified(true);
        form->memInfo->setPlainText(QStringLiteral("vorher"));
        Answer({mrCancel});
        form->mnuImportGedComFileAddClick(nullptr);
        EXPECT_EQ(Messages, std::vector<std::string>{"Geänderte Daten jetzt speichern?"});
        EXPECT_EQ(TavloImport->GetDataSpace(), "Test");
        EXPECT_EQ(form->memInfo->toPlainText(), QStringLiteral("vorher"));
        EXPECT_FALSE(fs::exists(DatabaseDir + "_import__BlockRef.Dat"));
    }
    {
        SCOPED_TRACE("failed save");
        Messages.clear();
        form->SetDataModified(true);
        // Every write fails, so the save before the review import fails; the flag stays set and no
        // import file is made.
        SetWriteFaultHook([](const std::string&) { return false; });
        Answer({mrYes});
        form->mnuImportGedComFileAddClick(nullptr);
        SetWriteFaultHook({});
        EXPECT_TRUE(Shown("Fehler beim Sichern der Daten!"));
        EXPECT_FALSE(fs::exists(DatabaseDir + "_import__BlockRef.Dat"));
        EXPECT_EQ(TavloImport->GetDataSpace(), "Test");
        EXPECT_TRUE(form->DataModified());
        EXPECT_TRUE(form->Calls.isEmpty());
    }
    {
        SCOPED_TRACE("saved");
        Messages.clear();
        // The failed save left the flag set, so the same question comes again and this time the
        // save and the review go through.
        Answer({mrYes});
        form->mnuImportGedComFileAddClick(nullptr);
        EXPECT_EQ(Messages, std::vector<std::string>{"Geänderte Daten jetzt speichern?"});
        EXPECT_EQ(TavloImport->GetDataSpace(), "GTemp");
        EXPECT_FALSE(form->DataModified());
        EXPECT_EQ(form->Calls, QStringList{"Namensliste"});
    }
}

TEST_F(MainFormImport, CancelledDialogOnlyRefreshesThePanel)
{
    MakeSpace("Test", SmallGedcom(2, 1));
    // Both dialogs return the empty answer: two dialogs, no box, no import file, and the panel
    // still shows the old count.
    form->mnuImportGedComFileAddClick(nullptr);
    form->mnuImportGedComFileClick(nullptr);
    EXPECT_EQ(DialogsShown, 2);
    EXPECT_TRUE(Messages.empty());
    EXPECT_FALSE(fs::exists(DatabaseDir + "_import__BlockRef.Dat"));
    EXPECT_EQ(InfoLines().at(0), "  Personen : 2");
}

TEST_F(MainFormImport, EveryCorpusFileThroughTheReplaceCommand)
{
    const fs::path corpus = fs::path(TAVLO_TESTDATA_DIR) / "gedcom";
    if (!fs::exists(corpus))
        GTEST_SKIP() << "no corpus";
    MakeSpace("Test", SmallGedcom(1, 0));
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        const std::string path = entry.path().string();
        const std::string ext = entry.path().extension().string();
        // Only regular .ged or .GED files outside the malformed folder are taken.
        if (!entry.is_regular_file() || path.find("/malformed/") != std::string::npos
            || (ext != ".ged" && ext != ".GED"))
            continue;
        SCOPED_TRACE(path);
        Messages.clear();
        Answer({mrYes});
        form->FormDropFiles(form, {QString::fromStdString(path)});
        // A file the import refuses has shown its error box and is not counted.
        if (Shown("Fehler beim"))
            continue; // not importable: its message was shown
        ++files;
        const std::string persons = "  Personen : " + TavloImport->DsCntPers();
        const std::string families = "  Familien : " + TavloImport->DsCntFam();
        const std::vector<std::string> lines = InfoLines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), persons), lines.end());
        EXPECT_NE(std::find(lines.begin(), lines.end(), families), lines.end());
    }
    // More than 30 corpus files must have gone through the replace.
    EXPECT_GT(files, 30);
}

TEST_F(MainFormImport, ScreenshotAfterImportingTheKennedyFamily)
{
    const std::string kennedy = std::string(TAVLO_TESTDATA_DIR) + "/gedcom/D-Jeffrey-gedcom-samples/Kennedy+Family.ged";
    if (!fs::exists(kennedy))
        GTEST_SKIP() << "no corpus";
    MakeSpace("Test", SmallGedcom(1, 0));
    DialogAnswer = QString::fromStdString(kennedy);
    Answer({mrYes});
    form->resize(960, 360);
    form->show();
    form->mnuImportGedComFileClick(nullptr);
    // The one box is the overwrite question, answered Yes.
    ASSERT_EQ(Messages.size(), 1u);
    // The birthday list of the persons now in the data space.
    WriteTextFile(CoreSettings().SysdataDir + "Test_BIRTHDAYS.INI",
              "03.10\tJohn Fitzgerald Kennedy\t\t*1917\r\n03.17\tJacqueline Lee Bouvier\t\t*1929\r\n");
    form->ShowDatabaseInfo();
    const std::vector<std::string> lines = InfoLines();
    // With the clock at 10 March 2025, "03.17" is in 7 days with age 2025 - 1929 = 96, and "03.10"
    // is today with age 2025 - 1917 = 108. The farther birthday comes first.
    EXPECT_EQ(lines.at(lines.size() - 2), " * Jacqueline Lee Bouvier hat in 7 Tagen Geburtstag. (96)");
    EXPECT_EQ(lines.back(), " * John Fitzgerald Kennedy hat heute Geburtstag. (108)");
    // Pending events are processed, so the window is painted before it is grabbed.
    QCoreApplication::processEvents();
    const QString png = QStringLiteral(TAVLO_BINARY_DIR "/main_form_kennedy_import.png");
    EXPECT_TRUE(form->grab().save(png));
}

// A file cut off inside a record (a failed download): the question before
// the replace says so and sets the file's persons and families against those
// of the data space, so that No keeps the data space as it was.
TEST_F(MainFormImport, ACutFileIsNamedWithItsCountsBeforeItReplacesAnything)
{
    MakeSpace("Test", SmallGedcom(3, 2));
    const std::string before = SpaceBytes("Test");
    std::string cut = SmallGedcom(2, 1);
    // "0 @F1@ FAM" is 10 characters; with the line break and the level "1" that makes 12, so the
    // file ends inside the family's first line, before "HUSB".
    cut.erase(cut.find("0 @F1@ FAM") + 12); // the family's first line cut in the middle
    const std::string file = root_ + "cut.ged";
    WriteTextFile(file, cut);
    DialogAnswer = QString::fromStdString(file);
    Answer({mrNo});
    form->mnuImportGedComFileClick(nullptr);
    ASSERT_EQ(Messages.size(), 1u);
    const std::string& question = Messages[0];
    EXPECT_NE(question.find("Die Datei ist unvollständig"), std::string::npos) << question;
    // The cut family still counts: the file is reported with 2 persons and 1 family.
    EXPECT_NE(question.find("In der Datei: 2 Person(en) und 1 Familie(n)."), std::string::npos) << question;
    EXPECT_NE(question.find("Im Datenbestand \"Test\" jetzt: 3 Person(en) und 2 Familie(n)."), std::string::npos)
        << question;
    EXPECT_NE(question.find("werden überschrieben!!!"), std::string::npos);
    EXPECT_EQ(SpaceBytes("Test"), before);
    EXPECT_EQ(TavloImport->DsCntFam(), "2");

    // A whole file gets the counts too, without the warning.
    Messages.clear();
    // The same file name, now whole with 5 persons and 2 families, is asked about without the
    // warning, and Yes replaces the space.
    WriteTextFile(file, SmallGedcom(5, 2));
    Answer({mrYes});
    form->mnuImportGedComFileClick(nullptr);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].find("unvollständig"), std::string::npos) << Messages[0];
    EXPECT_NE(Messages[0].find("In der Datei: 5 Person(en) und 2 Familie(n)."), std::string::npos) << Messages[0];
    EXPECT_EQ(TavloImport->DsCntPers(), "5");
}

// A header with nothing after it, or only garbage, holds no data: refused
// like an empty file in every import, and the data space stays.
TEST_F(MainFormImport, AFileWithoutRecordsIsRefusedInEveryImport)
{
    MakeSpace("Test", SmallGedcom(2, 1));
    const std::string before = SpaceBytes("Test");
    const std::string header = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
    // The three cases are a header with only the trailer, a header with only a submitter, and a
    // header followed by control bytes and symbols.
    const std::string files[] = {header + "0 TRLR\n", header + "1 SUBM @U1@\n0 @U1@ SUBM\n1 NAME Ich\n0 TRLR\n",
                                 header + "\x01\x02 Unsinn\n%%%%\n"};
    for (const std::string& content : files) {
        SCOPED_TRACE(content);
        const std::string file = root_ + "leer.ged";
        WriteTextFile(file, content);
        DialogAnswer = QString::fromStdString(file);
        // Each content goes through both the replacing and the reviewing import; both must refuse
        // it with the same single message.
        for (const bool review : {false, true}) {
            Messages.clear();
            Answer({mrYes});
            if (review)
                form->mnuImportGedComFileAddClick(nullptr);
            else
                form->mnuImportGedComFileClick(nullptr);
            ASSERT_EQ(Messages.size(), 1u);
            EXPECT_EQ(Messages[0], "Die Datei \"" + file +
                                       "\" enthält keine GEDCOM-Daten: auf den Kopf folgt kein Datensatz. Es wird "
                                       "nichts übernommen.");
            EXPECT_EQ(TavloImport->GetDataSpace(), "Test");
            EXPECT_EQ(SpaceBytes("Test"), before);
            EXPECT_TRUE(form->Calls.isEmpty());
        }
    }
}

// Another program's file with line breaks inside IDs and values: the
// question says how many lines were joined and which records no window
// shows; the persons and their links are taken.
TEST_F(MainFormImport, RepairedLinesAndRecordsLeftOutAreNamed)
{
    MakeSpace("Test", SmallGedcom(1, 0));
    const std::string file = root_ + "generator.ged";
    // The first person's ID is broken by a line break twice, in its own line and in the WIFE
    // pointer: 2 lines joined. _EVDEF and the unclosed @X9 are the 2 records left out.
    WriteTextFile(file, "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
                        "0 @I1ilka\nNEWLINE@ INDI\n1 NAME Ilka /Muster/\n1 FAMS @F1@\n"
                        "0 @I2@ INDI\n1 NAME Otto /Muster/\n1 FAMS @F1@\n"
                        "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1ilka\nNEWLINE@\n"
                        "0 @E1@ _EVDEF\n0 @X9\n1 NOTE ohne Ende\n0 TRLR\n");
    DialogAnswer = QString::fromStdString(file);
    Answer({mrYes});
    form->mnuImportGedComFileClick(nullptr);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages[0].find("mit der Zeile davor verbunden: 2."), std::string::npos) << Messages[0];
    EXPECT_NE(Messages[0].find("Datensätze, die nicht angezeigt und nicht exportiert werden: 2, davon 1 anderer Art "
                               "(_EVDEF), 1 ohne erkennbare Art."),
              std::string::npos)
        << Messages[0];
    EXPECT_EQ(TavloImport->DsCntPers(), "2");
    EXPECT_EQ(TavloImport->DsCntFam(), "1");
}

// What the import reads otherwise than the file writes it is named with its
// count: bytes that are no UTF-8, records sharing an ID, words read as tags,
// lines that jump levels.
TEST_F(MainFormImport, LinesReadOtherwiseAndSharedIdsAreNamed)
{
    MakeSpace("Test", SmallGedcom(1, 0));
    const std::string file = root_ + "andere.ged";
    // \xff\xfe is not UTF-8 and is read as Windows-1252. The second @I1@ repeats an ID, "2
    // Kinder." is read as text continuing the note, and level 4 under a level-1 BIRT is set one
    // level lower. Both persons are taken, giving 2.
    WriteTextFile(file, "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
                        "0 @I1@ INDI\n1 NAME Anna\xff\xfe /M\xc3\xbc\xc3/\n1 NOTE Sie hatte\n2 Kinder.\n"
                        "1 BIRT\n4 DATE 1 JAN 1900\n0 @I1@ INDI\n1 NAME Otto /Probe/\n0 TRLR\n");
    DialogAnswer = QString::fromStdString(file);
    Answer({mrYes});
    form->mnuImportGedComFileClick(nullptr);
    ASSERT_EQ(Messages.size(), 1u);
    for (const char* named : {"diese Bytes wurden als Windows-1252 gelesen: 1.",
                              "Datensätze mit einer Kennung, die schon ein Datensatz davor trägt (Verweise darauf "
                              "führen zum ersten): 1.",
                              "als Fortsetzung des Textes davor übernommen: 1.",
                              "eine Ebene unter diese gesetzt: 1."})
        EXPECT_NE(Messages[0].find(named), std::string::npos) << named << "\n" << Messages[0];
    EXPECT_EQ(TavloImport->DsCntPers(), "2");
}

// What the consistency check takes out of a file is named in the question:
// families with nothing but a change stamp or links to persons not in the
// file, and a person's family link to a record that is no family. A family
// only the persons name, holding a fact, and links to families the file does
// not hold stay and are not named.
TEST_F(MainFormImport, TheQuestionNamesWhatTheCheckTakesOut)
{
    MakeSpace("Test", SmallGedcom(1, 0));
    const std::string file = root_ + "leer.ged";
    // F17 has only a change stamp and F23 names only absent persons: 2 families left out. FAMC
    // @S1@ points at a source: 1 link left out. F1 holds a fact and is named by persons, so it
    // stays; the link to F98, which the file does not hold, stays too.
    WriteTextFile(file, "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
                        "0 @I1@ INDI\n1 NAME Anna /Kopf/\n1 FAMS @F1@\n1 FAMS @F98@\n1 FAMC @S1@\n"
                        "0 @I2@ INDI\n1 NAME Kind /Kopf/\n1 FAMC @F1@\n"
                        "0 @F1@ FAM\n1 FACT Hof\n"
                        "0 @F17@ FAM\n1 CHAN\n2 DATE 11 OCT 2015\n3 TIME 13:41:30\n"
                        "0 @F23@ FAM\n1 HUSB @I404@\n1 CHIL @I405@\n"
                        "0 @S1@ SOUR\n1 TITL Kirchenbuch\n0 TRLR\n");
    DialogAnswer = QString::fromStdString(file);
    Answer({mrYes});
    form->mnuImportGedComFileClick(nullptr);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages[0].find("In der Datei: 2 Person(en) und 3 Familie(n)."), std::string::npos) << Messages[0];
    EXPECT_NE(Messages[0].find("Familien ohne Mitglieder und ohne Daten (keine Person nennt sie, sie nennen keine "
                               "Person), nicht übernommen: 2."),
              std::string::npos)
        << Messages[0];
    EXPECT_NE(Messages[0].find("Familienverweise von Personen auf Datensätze, die keine Familien sind, nicht "
                               "übernommen: 1."),
              std::string::npos)
        << Messages[0];
    EXPECT_EQ(TavloImport->DsCntFam(), "1");
    TStringObjectList families;
    // Person 1 keeps exactly one family link after the check.
    ASSERT_TRUE(TavloImport->GetFamIdsByPersId(1, families, false, false, false));
    EXPECT_EQ(families.Count(), 1);
}

// bourbon.ged holds 139 families, 11 of them with nothing but a change
// stamp: the question names the 11, and 128 are taken.
TEST_F(MainFormImport, TheQuestionNamesTheFamiliesOfACorpusFileTheCheckTakesOut)
{
    const std::string file = TAVLO_TESTDATA_DIR "/gedcom/D-Jeffrey-gedcom-samples/bourbon.ged";
    if (!FileExists(file))
        GTEST_SKIP() << "GEDCOM corpus not present";
    MakeSpace("Test", SmallGedcom(1, 0));
    DialogAnswer = QString::fromStdString(file);
    Answer({mrYes});
    form->mnuImportGedComFileClick(nullptr);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages[0].find(" und 139 Familie(n)."), std::string::npos) << Messages[0];
    EXPECT_NE(Messages[0].find("nicht übernommen: 11."), std::string::npos) << Messages[0];
    EXPECT_EQ(Messages[0].find("Familienverweise"), std::string::npos) << Messages[0];
    EXPECT_EQ(TavloImport->DsCntFam(), "128");
}

// A file with thousands of records that no window shows, among them records
// whose IDs never close and hold names: the question names the kinds in a
// few words, takes no piece of a name for a kind, tells the byte-order mark
// and the repaired lines, and fits its window without a scroll bar.
TEST_F(MainFormImport, TheQuestionNamesLeftOutRecordsByKindInAFewLines)
{
    MakeSpace("Test", SmallGedcom(1, 0));
    // The Ilka record's ID never closes, and the byte-order mark sits in front of I2's line; the
    // "1850 nach Amerika" line is joined to the note.
    std::string text = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Anna /Muster/\n"
                       "0 @ä<ö&ü%ß'\"#+#000066#-# imdu noonmaba ilka\n1 NAME Ilka /Muster/\n"
                       "\xEF\xBB\xBF" "0 @I2@ INDI\n1 NOTE Sie zog im Jahr\n1850 nach Amerika\n";
    // Worked counts: 3000 unclosed IDs plus the Ilka record give 3001 records without a kind; 200
    // _K records plus 5 SUBN give 205 of another kind; together 3206.
    for (int i = 0; i < 3000; ++i)
        text += "0 @Abachne" + std::to_string(i) + " Mustermann\n1 NAME Abachne /Mustermann/\n";
    for (int i = 0; i < 200; ++i)
        text += "0 @E" + std::to_string(i) + "@ _K" + std::to_string(i) + "\n";
    for (int i = 0; i < 5; ++i)
        text += "0 @U" + std::to_string(i) + "@ SUBN\n";
    const std::string file = root_ + "viele.ged";
    WriteTextFile(file, text + "0 TRLR\n");
    DialogAnswer = QString::fromStdString(file);
    std::string shown;
    // Returning nullopt lets the real dialog show, so its size and scroll bar can be checked.
    SetMessageBoxHook([&](TMessageBoxRequest& request) -> std::optional<int> {
        shown = request.Text;
        return std::nullopt;
    });
    bool fits = false;
    // The handler runs only once the message form reports itself sized, then checks that the memo
    // has no forced scroll bar and that the box fits the screen's height, saves a picture and
    // clicks No.
    WhenModalShown(
        [&](QDialog* box) {
            const auto* memo = box->findChild<QPlainTextEdit*>("Memo");
            fits = memo && memo->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOn &&
                   box->frameGeometry().height() <= box->screen()->availableGeometry().height();
            box->grab().save(QStringLiteral(TAVLO_BINARY_DIR "/main_form_import_left_out.png"));
            ClickNamed(box, "MsgNo");
        },
        [](QDialog* box) { return static_cast<TfrmMyMessageDLGForm*>(box)->IsSized(); });
    form->mnuImportGedComFileClick(nullptr);
    EXPECT_TRUE(fits);
    EXPECT_NE(shown.find("In der Datei: 2 Person(en) und 0 Familie(n)."), std::string::npos) << shown;
    EXPECT_NE(shown.find("mit der Zeile davor verbunden: 1."), std::string::npos) << shown;
    EXPECT_NE(shown.find("Byte-Order-Markierungen am Anfang von Zeilen (etwa aus zusammengefügten Dateien), "
                         "entfernt: 1."),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Datensätze, die nicht angezeigt und nicht exportiert werden: 3206, davon 205 anderer Art "
                         "(SUBN, _K0, _K1 und 198 weitere), 3001 ohne erkennbare Art."),
              std::string::npos)
        << shown;
    for (const char* piece : {"imdu", "noonmaba", "Abachne", "Mustermann"})
        EXPECT_EQ(shown.find(piece), std::string::npos) << piece;
    // The whole question stays under 1200 characters despite the 3206 records.
    EXPECT_LT(shown.size(), 1200u) << shown;
    // "Nein" leaves the data space as it was.
    EXPECT_EQ(TavloImport->DsCntPers(), "1");
}

// The review import asks only when there is something to tell.
TEST_F(MainFormImport, TheReviewImportAsksAboutACutFile)
{
    MakeSpace("Test", SmallGedcom(2, 1));
    std::string cut = SmallGedcom(4, 1);
    // Cutting at the trailer leaves a file with no end, which the review import must warn about.
    cut.erase(cut.find("0 TRLR"));
    const std::string file = root_ + "cut.ged";
    WriteTextFile(file, cut);
    DialogAnswer = QString::fromStdString(file);
    Answer({mrNo});
    // No keeps the selected data space; the Yes after it switches to GTemp with the file's 4
    // persons.
    form->mnuImportGedComFileAddClick(nullptr);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages[0].find("Die Datei ist unvollständig"), std::string::npos) << Messages[0];
    EXPECT_NE(Messages[0].find("Sollen diese Daten übernommen werden?"), std::string::npos) << Messages[0];
    EXPECT_EQ(TavloImport->GetDataSpace(), "Test");
    Messages.clear();
    Answer({mrYes});
    form->mnuImportGedComFileAddClick(nullptr);
    EXPECT_EQ(TavloImport->GetDataSpace(), "GTemp");
    EXPECT_EQ(TavloImport->DsCntPers(), "4");
}

TEST_F(MainFormImport, ScreenshotOfTheQuestionAboutACutFile)
{
    MakeSpace("Test", SmallGedcom(3, 2));
    std::string cut = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n0 @I1ilka\nNEWLINE@ INDI\n1 NAME Ilka /Muster/\n";
    // SmallGedcom(0, 0) is the header plus the 7-character trailer, so this offset drops the
    // header of SmallGedcom(2, 1) and keeps its persons and family after the Ilka record.
    cut += SmallGedcom(2, 1).substr(SmallGedcom(0, 0).size() - 7);
    // As in the cut-file test, the family line ends after "1", so the file holds 3 persons and 1
    // family.
    cut.erase(cut.find("0 @F1@ FAM") + 12);
    const std::string file = root_ + "cut.ged";
    WriteTextFile(file, cut);
    DialogAnswer = QString::fromStdString(file);
    std::string shown;
    SetMessageBoxHook([&](TMessageBoxRequest& request) -> std::optional<int> {
        shown = request.Text;
        return std::nullopt;
    });
    const QString png = QStringLiteral(TAVLO_BINARY_DIR "/main_form_import_cut_file.png");
    bool grabbed = false;
    WhenModalShown(
        [&](QDialog* box) {
            grabbed = box->grab().save(png);
            ClickNamed(box, "MsgNo");
        },
        [](QDialog* box) { return static_cast<TfrmMyMessageDLGForm*>(box)->IsSized(); });
    form->mnuImportGedComFileClick(nullptr);
    EXPECT_TRUE(grabbed);
    EXPECT_NE(shown.find("In der Datei: 3 Person(en) und 1 Familie(n)."), std::string::npos) << shown;
    // No keeps the 3 persons the data space already had.
    EXPECT_EQ(TavloImport->DsCntPers(), "3");
}

} // namespace
} // namespace tavlo
