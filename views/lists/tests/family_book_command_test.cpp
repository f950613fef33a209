// The start every HTML family book shares: the window's check, the folder and
// its refusal, the export filter, the question, the builder and what the
// command leaves behind in every way it can end.
#include "core/file_io.h"
#include "core/tests/temp_folder.h"
#include "core/ui/file_dialogs.h"
#include "core/ui/tests/qt_test_app.h"
#include "kernel/html_templates.h"
#include "platform/platform_info.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "services/var_const_type.h"
#include "views/lists/export_filter_form.h"
#include "views/lists/html_export_files.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace tavlo;
namespace fs = std::filesystem;

namespace {

// The confirmation box must carry this text word for word; it is given to the command as
// QuestionText and compared with the recorded box texts.
const char* const Question = "Das Programm beginnt nun mit der Erstellung eines Familienbuches! \r\n\r\nWeiter?";

// The out folder is what the save dialog answers, and prog is set as the program folder so the
// refusal can be tried. Every dialog goes through a hook that records the request and answers from
// a field, so each test only sets the fields for the ending it wants.
class FamilyBookCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        window = std::make_unique<QWidget>();
        out = dir.File("out") + "/";
        program = dir.File("prog") + "/";
        fs::create_directories(out);
        fs::create_directories(program);
        platform::SetProgramFolderOverride(program);
        HTMLExportFilterData = true;
        frmGetExportFilterForm = new TfrmGetExportFilterForm;
        // A filter that holds a value, so the dialog's OK is taken.
        frmGetExportFilterForm->cbxOnlyDeadOnes->setChecked(true);
        // As it stands between two exports.
        frmGetExportFilterForm->rbtNoFilter->setChecked(true);
        // Each request is kept and answered with chosen; clearing chosen is how a case cancels the
        // save dialog.
        SetFileDialogHook([this](const TFileDialogRequest& r) {
            requests.push_back(r);
            return chosen;
        });
        // Confirmations get question; any other box gets OK.
        SetMessageBoxHook([this](TMessageBoxRequest& r) -> std::optional<int> {
            boxes.push_back(r.Text);
            return r.Kind == mtConfirmation ? question : mrOk;
        });
        // filterOffered records whether the filter radio was on when the dialog came up. When set,
        // filterChoice flips the radio as a user would, and filterResult is the button pressed.
        SetExportFilterDialogHook([this](TfrmGetExportFilterForm& d) {
            filterOffered.push_back(d.rbtFilter->isChecked());
            if (filterChoice)
                (*filterChoice ? d.rbtFilter : d.rbtNoFilter)->setChecked(true);
            return filterResult;
        });
        chosen = QString::fromStdString(out + "Start.html");
        // This is kept so TearDown can check that the command puts the working directory back,
        // whichever way it ended.
        cwd = fs::current_path();
        command.QuestionKey = "IFamBookHTMLBuildNoteTest";
        command.QuestionText = Question;
        // Each real run is recorded with its folder, start file and SourceTemplateErrorsGoOn.
        // buildThrows raises the error a template that cannot be read gives; otherwise buildResult
        // is returned.
        command.Build = [this](THtmlExportRun& run, const std::string& startFile) {
            // The planning run writes nothing, so it cannot fail.
            if (run.Planning())
                return true;
            builds.push_back({run.Folder(), startFile, run.SourceTemplateErrorsGoOn});
            if (buildThrows)
                throw ETemplateFileError("Process terminated, please check file!");
            return buildResult;
        };
    }
    void TearDown() override
    {
        EXPECT_EQ(fs::current_path(), cwd);
        SetFileDialogHook(nullptr);
        SetMessageBoxHook(nullptr);
        SetExportFilterDialogHook(nullptr);
        delete frmGetExportFilterForm.data();
        HTMLExportFilterData = false;
        ExportFilterWasOn = false;
        platform::SetProgramFolderOverride({});
    }

    bool Run() { return RunFamilyBookCommand(window.get(), command); }
    // This counts the boxes that contain piece, so a test can require a message exactly once.
    int Boxes(const std::string& piece) const
    {
        int n = 0;
        for (const std::string& b : boxes)
            n += b.find(piece) != std::string::npos;
        return n;
    }

    // One real builder run as the builder saw it.
    struct TBuild {
        std::string Folder, StartFile;
        bool GoesOn;
    };
    TempFolder dir;
    std::unique_ptr<QWidget> window;
    std::string out, program;
    QString chosen;
    fs::path cwd;
    TFamilyBookCommand command;
    std::vector<TFileDialogRequest> requests;
    std::vector<std::string> boxes;
    std::vector<bool> filterOffered;
    std::vector<TBuild> builds;
    // Left empty, the filter dialog is answered as it came up.
    std::optional<bool> filterChoice;
    int filterResult = mrOk;
    int question = mrYes;
    bool buildResult = true;
    bool buildThrows = false;
};

// ExportFilterWasOn true makes the filter dialog come up with the filter on, so filterOffered is
// {true}. Keeping it builds with the filter; afterwards the flag stays true while the radio is off
// again. The second run offers the filter on again, the user turns it off, and the flag follows to
// false.
TEST_F(FamilyBookCommand, AYesBuildsIntoTheChosenFolderAndHandsTheFilterChoiceOn)
{
    ExportFilterWasOn = true;
    filterChoice = true;
    EXPECT_TRUE(Run());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Name, QStringLiteral("SharedSaveDialog"));
    EXPECT_EQ(requests[0].Title, QStringLiteral("Bitte wählen Sie den Ordner..."));
    EXPECT_TRUE(requests[0].Folder.endsWith(QStringLiteral("Start.html")));
    EXPECT_TRUE(requests[0].OverwritePrompt);
    EXPECT_TRUE(requests[0].PathMustExist);
    // The folder note comes before the save dialog, and the question after it.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Bitte wählen Sie gleich den Ordner, in dem die HTML - Dateien abgelegt werden sollen.");
    EXPECT_EQ(boxes[1], Question);
    EXPECT_EQ(filterOffered, std::vector<bool>{true});
    ASSERT_EQ(builds.size(), 1u);
    // Folder is the chosen file's folder with a trailing slash; the start file is the full chosen
    // path.
    EXPECT_EQ(builds[0].Folder, out);
    EXPECT_EQ(builds[0].StartFile, out + "Start.html");
    EXPECT_TRUE(builds[0].GoesOn);
    // The choice is kept for the next export; until then the filter is off.
    EXPECT_TRUE(ExportFilterWasOn);
    EXPECT_TRUE(frmGetExportFilterForm->rbtNoFilter->isChecked());

    // The next export offers the filter on again; leaving it off is kept.
    filterChoice = false;
    EXPECT_TRUE(Run());
    EXPECT_EQ(filterOffered, (std::vector<bool>{true, true}));
    EXPECT_FALSE(ExportFilterWasOn);
}

// Every way the command can end before or in the builder, and what it leaves.
struct TEndCase {
    const char* name;
    bool checkPasses;
    bool dialogCancelled;
    int filterResult;
    int question;
    bool buildResult;
    bool buildThrows;
    // What must follow.
    int dialogs;
    int builds;
    int bookErrors;
    int templateErrors;
    bool filterKeptOn; // ExportFilterWasOn after, having been on before
};

// Each row of the table runs in a fresh fixture.
class FamilyBookCommandEnds : public FamilyBookCommand, public ::testing::WithParamInterface<TEndCase> {};

TEST_P(FamilyBookCommandEnds, EndsAsItMust)
{
    const TEndCase& c = GetParam();
    ExportFilterWasOn = true;
    int checks = 0;
    // Each row expects the window's check exactly once.
    command.Check = [&] {
        ++checks;
        return c.checkPasses;
    };
    if (c.dialogCancelled)
        chosen.clear();
    filterResult = c.filterResult;
    question = c.question;
    buildResult = c.buildResult;
    buildThrows = c.buildThrows;

    // Run is true only for a single real build with neither failure box. Worked: BuilderFails has
    // one build plus a book error, so false; Built has one build and no error, so true.
    EXPECT_EQ(Run(), c.builds == 1 && c.bookErrors == 0 && c.templateErrors == 0);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(static_cast<int>(requests.size()), c.dialogs);
    EXPECT_EQ(static_cast<int>(builds.size()), c.builds);
    EXPECT_EQ(Boxes("Fehler bei der Erstellung des Familienbuches! \r\nIst noch Platz auf dem Datenträger"),
              c.bookErrors);
    EXPECT_EQ(Boxes("Process terminated"), c.templateErrors);
    EXPECT_EQ(ExportFilterWasOn, c.filterKeptOn);
    // Every ending leaves the radio off, the state between two exports.
    EXPECT_TRUE(frmGetExportFilterForm->rbtNoFilter->isChecked());
    // A failed check shows no box at all, not even the folder note.
    if (!c.checkPasses) {
        EXPECT_TRUE(boxes.empty());
    }
}

// Rows follow TEndCase field order, and each name becomes the test name. In TemplateUnreadable the
// builder throws: one build, the template box once, and no book error box.
INSTANTIATE_TEST_SUITE_P(
    Cases, FamilyBookCommandEnds,
    ::testing::Values(
        // The window's check says no: nothing is asked.
        TEndCase{"CheckFails", false, false, mrOk, mrYes, true, false, 0, 0, 0, 0, true},
        // Cancel in the save dialog: the filter choice stays untouched.
        TEndCase{"DialogCancelled", true, true, mrOk, mrYes, true, false, 1, 0, 0, 0, true},
        // The filter dialog left: the clean-up keeps what it showed (on).
        TEndCase{"FilterLeft", true, false, mrCancel, mrYes, true, false, 1, 0, 0, 0, true},
        TEndCase{"QuestionCancelled", true, false, mrOk, mrCancel, true, false, 1, 0, 0, 0, true},
        TEndCase{"BuilderFails", true, false, mrOk, mrYes, false, false, 1, 1, 1, 0, true},
        // A template that cannot be read: its own message, no second one.
        TEndCase{"TemplateUnreadable", true, false, mrOk, mrYes, true, true, 1, 1, 0, 1, true},
        TEndCase{"Built", true, false, mrOk, mrYes, true, false, 1, 1, 0, 0, true}),
    [](const ::testing::TestParamInfo<TEndCase>& info) { return std::string(info.param.name); });

// The program folder must be refused when reached through a symlink and when spelt in other letter
// case, as well as directly.
TEST_F(FamilyBookCommand, TheProgramFolderIsRefusedHoweverItIsNamed)
{
    fs::create_directory_symlink(program, dir.File("link"));
    std::string upper = program;
    // After rfind("prog/"), four characters are replaced: only "prog" becomes "PROG" and the slash
    // stays.
    upper.replace(upper.rfind("prog/"), 4, "PROG");
    for (const std::string& folder : {program, dir.File("link") + "/", upper}) {
        SCOPED_TRACE(folder);
        boxes.clear();
        ExportFilterWasOn = true;
        chosen = QString::fromStdString(folder + "Start.html");
        EXPECT_FALSE(Run());
        EXPECT_EQ(Boxes("Sie können nicht den gleichen Ordner wählen, in dem das Programm installiert ist!"), 1);
        EXPECT_EQ(Boxes("Das Programm beginnt"), 0);
        EXPECT_TRUE(filterOffered.empty());
        // The refusal ran the clean-up while the filter was off, so the next
        // filter dialog starts off.
        EXPECT_FALSE(ExportFilterWasOn);
    }
    // Nothing was built and the program folder is still empty.
    EXPECT_TRUE(builds.empty());
    EXPECT_EQ(fs::directory_iterator(program), fs::directory_iterator());

    // The ancestor list refuses before it touches anything.
    command.CleanUpAfterRefusal = false;
    ExportFilterWasOn = true;
    chosen = QString::fromStdString(program + "Start.html");
    EXPECT_FALSE(Run());
    EXPECT_TRUE(ExportFilterWasOn);
}

// Every entry of the folder with its content.
std::map<std::string, std::string> Snapshot(const std::string& folder)
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string data = "<folder>";
        if (!entry.is_directory())
            ReadWholeFile(entry.path().string(), data);
        entries[fs::relative(entry.path(), folder).string()] = data;
    }
    return entries;
}

// A book of three persons as the windows write theirs: placeholders, then
// the pages and the start page; stop makes the user press Abbruch after the
// second page.
class FamilyBookWrites : public FamilyBookCommand {
protected:
    // The builder reserves the pages of persons 1 to 3 in both the planning and the real run, and
    // returns after reserving when planning. A real run then writes the three pages and the start
    // page; stop cancels it after the second page.
    void SetUp() override
    {
        FamilyBookCommand::SetUp();
        command.Build = [this](THtmlExportRun& run, const std::string& startFile) {
            // Only real runs are counted, so asksBeforeBuild shows whether the overwrite question
            // came during planning.
            if (!run.Planning())
                ++realBuilds;
            for (const int32_t id : {1, 2, 3})
                if (!ReservePersonPage(run, id))
                    return false;
            if (run.Planning())
                return true;
            int pages = 0;
            for (const int32_t id : {1, 2, 3}) {
                if (!WriteBookPage(run, PersonPageFileName(id), "Seite " + std::to_string(id)))
                    return false;
                if (++pages == 2 && stop)
                    run.Cancel();
                // This is checked after each page, so a cancel takes effect before the third one.
                if (run.Stopped())
                    return false;
            }
            // The start page takes the chosen file's name and is written last.
            return WriteBookPage(run, fs::path(startFile).filename().string(), "Start");
        };
        SetMessageBoxHook([this](TMessageBoxRequest& r) -> std::optional<int> {
            boxes.push_back(r.Text);
            // The overwrite question is recognised by "überschrieben", and a snapshot of the
            // folder is taken at that moment.
            if (r.Text.find("überschrieben") != std::string::npos) {
                whenAsked.push_back(Snapshot(out));
                asksBeforeBuild.push_back(realBuilds == 0);
                return overwrite;
            }
            return r.Kind == mtConfirmation ? mrYes : mrOk;
        });
    }
    std::vector<std::map<std::string, std::string>> whenAsked;
    std::vector<bool> asksBeforeBuild;
    int realBuilds = 0;
    int overwrite = mrNo;
    bool stop = false;
};

// PGR2 and PGR3 are pages this build wants but did not write, while notizen.txt is unrelated. One
// question covers both pages and comes before anything is written. No leaves the folder as it was,
// with no error box; Yes replaces the pages and keeps notizen.txt.
TEST_F(FamilyBookWrites, AFileOfSomeoneElseIsAskedAboutOnceBeforeTheFirstIsWritten)
{
    ASSERT_TRUE(WriteFileAtomically(out + "PGR2.html", "fremd"));
    ASSERT_TRUE(WriteFileAtomically(out + "PGR3.html", "auch fremd"));
    ASSERT_TRUE(WriteFileAtomically(out + "notizen.txt", "meins"));
    const auto before = Snapshot(out);
    EXPECT_FALSE(Run());
    ASSERT_EQ(whenAsked.size(), 1u);
    EXPECT_EQ(whenAsked[0], before);
    EXPECT_EQ(asksBeforeBuild, std::vector<bool>{true});
    EXPECT_EQ(Snapshot(out), before);
    EXPECT_EQ(realBuilds, 0);
    EXPECT_EQ(Boxes("Fehler"), 0);

    overwrite = mrYes;
    EXPECT_TRUE(Run());
    EXPECT_EQ(whenAsked.size(), 2u);
    // find returning 0 means the page begins with the builder's text.
    EXPECT_EQ(Snapshot(out).at("PGR2.html").find("Seite 2"), 0u);
    EXPECT_EQ(Snapshot(out).at("notizen.txt"), "meins");
}

TEST_F(FamilyBookWrites, AbbruchLeavesTheFolderAsItWasAndSaysNothing)
{
    EXPECT_TRUE(Run());
    const auto before = Snapshot(out);
    ASSERT_TRUE(before.count("PGR3.html"));
    stop = true;
    boxes.clear();
    // The folder after Abbruch equals the one from the full first run, so the pages written before
    // the cancel do not stay.
    EXPECT_FALSE(Run());
    EXPECT_EQ(Snapshot(out), before);
    EXPECT_EQ(Boxes("Fehler"), 0);
    // So does a book that fails half-way, with its message.
    stop = false;
    // The hook returns false only for paths containing PGR3, so that write fails and the others
    // succeed.
    SetWriteFaultHook([](const std::string& path) { return path.find("PGR3") == std::string::npos; });
    EXPECT_FALSE(Run());
    SetWriteFaultHook(nullptr);
    EXPECT_EQ(Snapshot(out), before);
    EXPECT_EQ(Boxes("Fehler bei der Erstellung des Familienbuches!"), 1);
}

// A second command started from inside the real build must return false without a save dialog. A
// click on a button of the window during the build must not reach its handler. Once the build is
// done, THtmlExportBusy is inactive and a click counts again.
TEST_F(FamilyBookWrites, WhileABookIsWrittenNoSecondStartsAndClicksWait)
{
    auto* button = new QPushButton(QStringLiteral("Export"), window.get());
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    const auto click = [button] {
        const QPointF at(2, 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(button, &press);
        QApplication::sendEvent(button, &release);
    };
    // The earlier builder is kept and called after the nested attempt, so the book still gets
    // written.
    const auto build = command.Build;
    bool second = true;
    std::size_t dialogsBefore = 0;
    command.Build = [&](THtmlExportRun& run, const std::string& startFile) {
        if (!run.Planning()) {
            // This is the save dialog count before the nested start; it must not grow.
            dialogsBefore = requests.size();
            second = RunFamilyBookCommand(window.get(), command);
            click();
        }
        return build(run, startFile);
    };
    EXPECT_TRUE(Run());
    EXPECT_FALSE(second);
    EXPECT_EQ(requests.size(), dialogsBefore);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(THtmlExportBusy::Active());
    click();
    EXPECT_EQ(clicks, 1);
}

} // namespace
