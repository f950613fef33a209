// The family book of the whole data space, run from the main window's menu
// item over the real library, the real person sheet and the index windows,
// into temporary folders; every box and dialog answered by its hook.
#include "app/tests/app_test_support.h"
#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/gedcom_dates.h"
#include "core/html_book_files.h"
#include "core/html_placeholders.h"
#include "core/tests/html_links.h"
#include "core/ui/application_windows.h"
#include "core/ui/file_dialogs.h"
#include "core/utf8.h"
#include "platform/drive_info.h"
#include "platform/platform_info.h"
#include "platform/program_file.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"
#include "views/lists/export_filter_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QDir>
#include <QCheckBox>
#include <QRadioButton>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace tavlo {
namespace {

namespace fs = std::filesystem;

// Three generations with sources (one citing two more, one named to climb
// out of the folder), multimedia of every awkward kind and hostile texts.
const char* const Space =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 BIRT\n2 DATE 3 APR 1850\n2 PLAC Hamburg\n"
    "1 SOUR @S1@\n1 FAMS @F1@\n1 OBJE @O1@\n1 OBJE @O2@\n"
    "0 @I2@ INDI\n1 NAME Anna /Schulz/\n1 SEX F\n1 FAMS @F1@\n1 NOTE Siehe [#Mutter]\n1 SOUR @S4@\n"
    "0 @I3@ INDI\n1 NAME Karl /Meier/\n1 SEX M\n1 FAMC @F1@\n1 DEAT\n2 PLAC Husum\n1 OBJE @O3@\n"
    "0 @I4@ INDI\n1 NAME Eve /<script>/\n1 SEX F\n1 OBJE @O4@\n1 OBJE @O5@\n"
    "0 @I5@ INDI\n1 NAME Paul /Meier/\n1 SEX M\n"
    "0 @I6@ INDI\n1 NAME Rita /Meier/\n1 SEX F\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 MARR\n2 DATE 5 MAY 1870\n"
    "0 @S1@ SOUR\n1 ABBR Kirchenbuch\n1 TITL <b>A & B</b>\n1 TEXT Zeile 1\n2 CONT Zeile 2\n1 SOUR @S2@\n1 SOUR @S3@\n"
    "0 @S2@ SOUR\n1 ABBR Taufbuch\n"
    "0 @S3@ SOUR\n1 ABBR Urkunde\n"
    "0 @S4@ SOUR\n1 ABBR ../../x\n"
    "0 @O1@ OBJE\n1 FILE .\\sub\\pic.jpg\n1 TITL Bild\n"
    "0 @O2@ OBJE\n1 FILE /nirgends/fehlt.jpg\n1 TITL Fehlt\n"
    "0 @O3@ OBJE\n1 FILE @P@a/same.jpg\n1 TITL Eins\n"
    "0 @O4@ OBJE\n1 FILE @P@b/same.jpg\n1 TITL Zwei\n"
    "0 @O5@ OBJE\n1 FILE @P@sub/..\n1 TITL Oben\n"
    "0 TRLR\n";

std::string Read(const std::string& path)
{
    std::string data;
    ReadWholeFile(path, data);
    return data;
}

std::set<std::string> FilesIn(const std::string& folder)
{
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.insert(entry.path().filename().string());
    return names;
}

// Every entry of the folder, hidden ones and folders included, with its
// content: two equal snapshots are the same folder byte for byte.
std::map<std::string, std::string> Snapshot(const std::string& folder)
{
    std::map<std::string, std::string> entries;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        entries[name] = entry.is_directory() ? std::string("<folder>") : Read(entry.path().string());
    }
    return entries;
}

class MainFormHtml : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApp();
        root_ = tmp_.path().toStdString() + "/";
        DatabaseDir = root_ + "Database/";
        CoreSettings().SysdataDir = root_ + "Sysdata/";
        out_ = root_ + "out/";
        program_ = root_ + "Prog/";
        for (const std::string& folder : {DatabaseDir, CoreSettings().SysdataDir, out_, program_ + "sub",
                                          program_ + "a", program_ + "b", root_ + "HTML"})
            fs::create_directories(folder);
        WriteTextFile(program_ + "sub/pic.jpg", "JPEG");
        WriteTextFile(program_ + "a/same.jpg", "erstes");
        WriteTextFile(program_ + "b/same.jpg", "zweites");
        for (const auto& entry : fs::directory_iterator(TAVLO_SOURCE_DIR "/assets/HTML"))
            fs::copy_file(entry.path(), root_ + "HTML/" + entry.path().filename().string());
        saved_ = {HTMLDir, ProgramDir};
        HTMLDir = root_ + "HTML/";
        ProgramDir = program_;
        platform::SetProgramFolderOverride(program_);
        ProgramDriveSerial = platform::GetDriveSerialNumber(platform::ProgramFile());
        cwd_ = fs::current_path();
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            Messages.push_back(request.Text);
            return request.Kind == mtConfirmation ? answer_ : mrOk;
        });
        SetFileDialogHook([this](const TFileDialogRequest& request) {
            requests_.push_back(request);
            return chosen_;
        });
        chosen_ = QString::fromStdString(out_ + "Start.html");
        CreateForm<TfrmMainForm>(frmMainForm);
        if (!frmGetExportFilterForm)
            CreateForm<TfrmGetExportFilterForm>(frmGetExportFilterForm);
        ASSERT_TRUE(binding_.Init(".", nullptr));
        ASSERT_TRUE(binding_.Database(DatabaseDir));
        TavloImport = &binding_;
    }

    // "@P@" in the text stands for the program's folder.
    void Load(std::string gedcom)
    {
        for (std::size_t at = gedcom.find("@P@"); at != std::string::npos; at = gedcom.find("@P@", at))
            gedcom.replace(at, 3, program_);
        const std::string source = root_ + "quelle.ged";
        WriteTextFile(source, gedcom);
        bool readOnly = false;
        ASSERT_TRUE(binding_.DsCreate("Test", "Buch <der> Meiers", "Erika <Autorin>", "", ""));
        binding_.DsSelect("Test", readOnly);
        // No text: the new data space stays as it was made, empty (a file
        // without records is nothing the import takes).
        if (gedcom.empty())
            return;
        ASSERT_TRUE(binding_.ImpLoadFile(source, false));
        ASSERT_TRUE(binding_.ImpReplace());
    }

    void TearDown() override
    {
        EXPECT_EQ(fs::current_path(), cwd_);
        EXPECT_FALSE(frmMainForm->HtmlExportRunning());
        ApplicationWindows().DestroyAll();
        TavloImport = nullptr;
        SetMessageBoxHook({});
        SetFileDialogHook({});
        SetWriteFaultHook(nullptr);
        platform::SetProgramFolderOverride({});
        HTMLDir = saved_.first;
        ProgramDir = saved_.second;
        AltNameList = false;
        ExportFilterWasOn = false;
    }

    void Export() { frmMainForm->MenuItem(QStringLiteral("mnuSaveAsHTML"))->trigger(); }

    int Said(const std::string& piece) const
    {
        int n = 0;
        for (const std::string& m : Messages)
            n += m.find(piece) != std::string::npos;
        return n;
    }

    QTemporaryDir tmp_;
    std::string root_, out_, program_;
    std::pair<std::string, std::string> saved_;
    fs::path cwd_;
    TTavloImport binding_;
    std::vector<std::string> Messages;
    std::vector<TFileDialogRequest> requests_;
    QString chosen_;
    int answer_ = mrYes;
};

TEST_F(MainFormHtml, WritesTheWholeBookEscapedAndInsideTheFolder)
{
    Load(Space);
    ASSERT_TRUE(frmMainForm->MenuItem(QStringLiteral("mnuSaveAsHTML"))->isEnabled());
    Export();
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_TRUE(requests_[0].Folder.endsWith(QStringLiteral("Start.html")));
    EXPECT_TRUE(requests_[0].OverwritePrompt);
    EXPECT_TRUE(requests_[0].PathMustExist);
    EXPECT_EQ(Said("Fehler"), 0) << ::testing::PrintToString(Messages);

    const std::set<std::string> files = FilesIn(out_);
    for (int id = 1; id <= 6; ++id)
        EXPECT_TRUE(files.count("PGR" + std::to_string(id) + ".html")) << id;
    for (const char* file : {"Start.html", "LIST_OF_NAMES.html", "LIST_OF_PLACES.html", "Kirchenbuch.html",
                             "Taufbuch.html", "Urkunde.html", "____x.html", "pic.jpg", "same.jpg", "same_2.jpg"})
        EXPECT_TRUE(files.count(file)) << file << " " << ::testing::PrintToString(files);
    // Every local link of the book leads to one of its files.
    int links = 0;
    EXPECT_EQ(tavlo::testing::BrokenLocalLinks(out_, &links), std::vector<std::string>{});
    EXPECT_GT(links, 10);
    // Nothing climbed out of the folder, no ".." copy was made.
    EXPECT_FALSE(fs::exists(root_ + "x.html"));
    EXPECT_FALSE(files.count(".."));
    EXPECT_FALSE(files.count("fehlt.jpg"));
    EXPECT_EQ(Read(out_ + "pic.jpg"), "JPEG");
    // Two pictures of one name from two folders: two copies.
    EXPECT_EQ(Read(out_ + "same.jpg"), "erstes");
    EXPECT_EQ(Read(out_ + "same_2.jpg"), "zweites");

    for (const std::string& file : files) {
        const std::string text = Read(out_ + file);
        EXPECT_EQ(text.find("[#"), std::string::npos) << file;
        EXPECT_EQ(text.find("<script>"), std::string::npos) << file;
        EXPECT_TRUE(IsValidUtf8(text)) << file;
    }

    const std::string start = Read(out_ + "Start.html");
    EXPECT_NE(start.find("<title>" + HtmlText(binding_.DsGetTitle()) + "</title>"), std::string::npos) << start;
    EXPECT_NE(start.find(">" + HtmlText(binding_.DsGetSubm()) + "<"), std::string::npos);
    EXPECT_EQ(start.find("<der>"), std::string::npos);
    EXPECT_NE(start.find(">Personen:<"), std::string::npos);
    EXPECT_NE(start.find(">6<"), std::string::npos);
    EXPECT_NE(start.find(">Letzte Änderung:<"), std::string::npos);
    EXPECT_NE(start.find("href=\"LIST_OF_NAMES.html\">Namensliste<"), std::string::npos);
    EXPECT_NE(start.find(TimestampToDisplay(binding_.DsGetTm())), std::string::npos);

    // The cited sources get pages without a list of their own.
    const std::string church = Read(out_ + "Kirchenbuch.html");
    EXPECT_NE(church.find("Kirchenbuch / &lt;b&gt;A &amp; B&lt;/b&gt;"), std::string::npos);
    EXPECT_NE(church.find("href=\"Taufbuch.html\""), std::string::npos);
    EXPECT_NE(church.find("href=\"Urkunde.html\""), std::string::npos);
    EXPECT_EQ(Read(out_ + "Taufbuch.html").find("href=\"Urkunde.html\""), std::string::npos);
    // The note's placeholder name stays text.
    EXPECT_NE(Read(out_ + "PGR2.html").find("&#91;#Mutter]"), std::string::npos);

    // The run's state is cleared; the filter stands on "Kein Filter".
    EXPECT_FALSE(frmMainForm->HtmlExportRunning());
    EXPECT_FALSE(ExportFilterWasOn);
}

TEST_F(MainFormHtml, ARerunReplacesItsOwnPagesAndAsksBeforeOthers)
{
    Load(Space);
    Export();
    ASSERT_EQ(Said("überschrieben"), 0);
    // Pages of the first run went stale; a file of the user's own stands
    // where a picture would go.
    const std::string stale(2000, 'k');
    WriteTextFile(out_ + "PGR5.html", stale);
    WriteTextFile(out_ + "PGR3.html", "TempHTML");
    WriteTextFile(out_ + "eigenes.jpg", "eigenes");
    Messages.clear();
    Export();
    EXPECT_EQ(Said("überschrieben"), 0) << ::testing::PrintToString(Messages);
    for (const char* file : {"PGR5.html", "PGR3.html"}) {
        const std::string page = Read(out_ + file);
        EXPECT_NE(page.find("<html"), std::string::npos) << file;
        EXPECT_EQ(page.find("TempHTML"), std::string::npos) << file;
        EXPECT_EQ(page.find("kkk"), std::string::npos) << file;
    }
    EXPECT_EQ(Read(out_ + "eigenes.jpg"), "eigenes");

    // Into a folder of pages the program did not write (no list of its
    // files): one question, and No ends the book with none of them changed
    // and no word of failure.
    fs::remove(out_ + THtmlBookFiles::ListFileName);
    WriteTextFile(out_ + "PGR5.html", stale);
    Messages.clear();
    answer_ = mrYes;
    SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
        Messages.push_back(request.Text);
        if (request.Text.find("überschrieben") != std::string::npos)
            return mrNo;
        return request.Kind == mtConfirmation ? mrYes : mrOk;
    });
    Export();
    EXPECT_EQ(Said("überschrieben"), 1);
    EXPECT_EQ(Said("Fehler"), 0);
    EXPECT_EQ(Read(out_ + "PGR5.html"), stale);
}

TEST_F(MainFormHtml, FilesOfOthersAreAskedAboutOnceBeforeAnythingIsWritten)
{
    Load(Space);
    // A page and an index page the program did not write, and a file the
    // user keeps there.
    WriteTextFile(out_ + "PGR4.html", "fremde Seite");
    WriteTextFile(out_ + "NAMES_LIST_Meier.html", "fremder Index");
    WriteTextFile(out_ + "notizen.txt", "meine Notizen");
    const auto before = Snapshot(out_);
    std::vector<std::map<std::string, std::string>> whenAsked;
    int reply = mrNo;
    SetMessageBoxHook([&](TMessageBoxRequest& request) -> std::optional<int> {
        Messages.push_back(request.Text);
        if (request.Text.find("überschrieben") != std::string::npos) {
            whenAsked.push_back(Snapshot(out_));
            return reply;
        }
        return request.Kind == mtConfirmation ? mrYes : mrOk;
    });
    Export();
    // One question, asked while the folder was untouched; "Nein" leaves it
    // exactly as it was, without a word of failure.
    ASSERT_EQ(whenAsked.size(), 1u);
    EXPECT_EQ(whenAsked[0], before);
    EXPECT_EQ(Snapshot(out_), before);
    EXPECT_EQ(Said("Fehler"), 0) << ::testing::PrintToString(Messages);

    // "Ja": still asked once, before anything is written, and the book is
    // written whole; the user's own file stays.
    reply = mrYes;
    whenAsked.clear();
    Export();
    ASSERT_EQ(whenAsked.size(), 1u);
    EXPECT_EQ(whenAsked[0], before);
    EXPECT_NE(Read(out_ + "PGR4.html").find("<html"), std::string::npos);
    EXPECT_NE(Read(out_ + "NAMES_LIST_Meier.html").find("<html"), std::string::npos);
    EXPECT_EQ(Read(out_ + "notizen.txt"), "meine Notizen");
    EXPECT_EQ(tavlo::testing::BrokenLocalLinks(out_), std::vector<std::string>{});
}

TEST_F(MainFormHtml, ARerunRemovesThePagesOfWhatIsNoLongerInTheBook)
{
    Load(Space);
    Export();
    WriteTextFile(out_ + "notizen.txt", "meine Notizen");
    const std::set<std::string> first = FilesIn(out_);
    for (const char* file : {"PGR5.html", "PGR6.html", "same_2.jpg", "Kirchenbuch.html"})
        ASSERT_TRUE(first.count(file)) << file;

    // Eve (with her second picture) and Rita are gone, and nobody cites the
    // church book any more.
    std::string smaller = Space;
    for (const char* record : {"0 @I4@ INDI\n1 NAME Eve /<script>/\n1 SEX F\n1 OBJE @O4@\n1 OBJE @O5@\n",
                               "0 @I6@ INDI\n1 NAME Rita /Meier/\n1 SEX F\n", "1 SOUR @S1@\n"}) {
        const std::size_t at = smaller.find(record);
        ASSERT_NE(at, std::string::npos) << record;
        smaller.erase(at, std::string(record).size());
    }
    Load(smaller);
    Messages.clear();
    Export();
    EXPECT_EQ(Said("Fehler"), 0) << ::testing::PrintToString(Messages);
    EXPECT_EQ(Said("überschrieben"), 0);
    const std::set<std::string> second = FilesIn(out_);
    // The import numbers the four persons left 1 to 4.
    ASSERT_EQ(binding_.DsCntPers(), "4");
    for (const char* file : {"PGR5.html", "PGR6.html", "same_2.jpg", "Kirchenbuch.html"})
        EXPECT_FALSE(second.count(file)) << file;
    for (const char* file : {"PGR1.html", "PGR4.html", "Start.html", "same.jpg", "notizen.txt"})
        EXPECT_TRUE(second.count(file)) << file;
    EXPECT_EQ(Read(out_ + "notizen.txt"), "meine Notizen");
    EXPECT_EQ(tavlo::testing::BrokenLocalLinks(out_), std::vector<std::string>{});
}

TEST_F(MainFormHtml, AbbruchInTheProgressWindowLeavesTheFolderAsItWas)
{
    Load(Space);
    Export();
    const auto before = Snapshot(out_);
    const bool own = frmStammbaumProgressForm == nullptr;
    if (own)
        frmStammbaumProgressForm = new TfrmStammbaumProgressForm;
    // Abbruch once the export has written a few files.
    int writes = 0;
    bool cancelOffered = true;
    SetWriteFaultHook([&](const std::string&) {
        if (++writes == 5) {
            cancelOffered = frmStammbaumProgressForm->btnCancel->isVisibleTo(frmStammbaumProgressForm);
            frmStammbaumProgressForm->btnCancel->click();
        }
        return true;
    });
    Messages.clear();
    Export();
    SetWriteFaultHook(nullptr);
    EXPECT_GE(writes, 5);
    EXPECT_TRUE(cancelOffered);
    EXPECT_EQ(Snapshot(out_), before);
    EXPECT_EQ(Said("Fehler"), 0) << ::testing::PrintToString(Messages);
    EXPECT_FALSE(frmStammbaumProgressForm->ProgressMayGoOn());
    if (own) {
        delete frmStammbaumProgressForm;
        frmStammbaumProgressForm = nullptr;
    }
}

TEST_F(MainFormHtml, APersonTheFilterKeepsOutLeavesNothingButThePlaceholder)
{
    // Lena lives: her picture, her source, her surname and her birth place
    // are hers alone. Her father's page shows her as a child.
    std::string space = Space;
    space.insert(space.find("0 @F1@ FAM"),
                 "0 @I7@ INDI\n1 NAME Lena /Lebendig/\n1 SEX F\n1 BIRT\n2 DATE 3 APR 2001\n2 PLAC Geheimort\n"
                 "1 SOUR @S5@\n1 OBJE @O6@\n1 FAMC @F2@\n"
                 "0 @F2@ FAM\n1 HUSB @I3@\n1 CHIL @I7@\n");
    space.insert(space.find("0 @O1@ OBJE"), "0 @S5@ SOUR\n1 ABBR Tagebuch\n");
    space.insert(space.find("1 DEAT\n2 PLAC Husum\n"), "1 FAMS @F2@\n");
    space.insert(space.find("0 TRLR"), "0 @O6@ OBJE\n1 FILE @P@geheim.jpg\n1 TITL Geheimbild\n");
    WriteTextFile(program_ + "geheim.jpg", "GEHEIM");
    Load(space);
    HTMLExportFilterData = true;
    SetExportFilterDialogHook([](TfrmGetExportFilterForm& dialog) {
        dialog.rbtFilter->setChecked(true);
        dialog.cbxOnlyDeadOnes->setChecked(true);
        return mrOk;
    });
    Export();
    HTMLExportFilterData = false;
    SetExportFilterDialogHook(nullptr);
    EXPECT_EQ(Said("Fehler"), 0) << ::testing::PrintToString(Messages);

    const std::set<std::string> files = FilesIn(out_);
    ASSERT_TRUE(files.count("PGR3.html"));
    ASSERT_TRUE(files.count("LIST_OF_NAMES.html"));
    for (const std::string& file : files) {
        const std::string text = Read(out_ + file);
        for (const char* secret : {"Lebendig", "Geheimort", "Tagebuch", "geheim", "GEHEIM", "2001"})
            EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in " << file;
        EXPECT_EQ(file.find("Lebendig"), std::string::npos);
        EXPECT_EQ(file.find("Geheimort"), std::string::npos);
    }
    EXPECT_FALSE(files.count("geheim.jpg"));
    EXPECT_FALSE(files.count("Tagebuch.html"));
    // The surname of the dead stays in the index; the placeholder stands for
    // Lena on her father's page.
    EXPECT_TRUE(files.count("NAMES_LIST_Meier.html"));
    EXPECT_NE(Read(out_ + "PGR3.html").find("Filtrated"), std::string::npos);
}

struct TRefusal {
    const char* Name;
    bool ProgramFolder;
    bool CancelDialog;
    bool CancelFilter;
    bool CancelQuestion;
};

class MainFormHtmlRefusal : public MainFormHtml, public ::testing::WithParamInterface<TRefusal> {};

TEST_P(MainFormHtmlRefusal, WritesNothing)
{
    const TRefusal& c = GetParam();
    Load(Space);
    std::string folder = out_;
    if (c.ProgramFolder) {
        // The program's folder named in other letter case.
        chosen_ = QString::fromStdString(root_ + "PROG/Start.html");
        platform::SetProgramFolderOverride(root_ + "prog/");
        fs::create_directories(root_ + "prog");
        folder = root_ + "PROG/";
        fs::create_directories(folder);
    }
    if (c.CancelDialog)
        chosen_.clear();
    HTMLExportFilterData = c.CancelFilter;
    SetExportFilterDialogHook([](TfrmGetExportFilterForm&) { return mrCancel; });
    if (c.CancelQuestion)
        answer_ = mrCancel;
    Export();
    HTMLExportFilterData = false;
    SetExportFilterDialogHook(nullptr);
    EXPECT_TRUE(FilesIn(folder).empty()) << ::testing::PrintToString(FilesIn(folder));
    EXPECT_EQ(Said("Sie können nicht den gleichen Ordner"), c.ProgramFolder ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MainFormHtmlRefusal,
                         ::testing::Values(TRefusal{"ProgramFolder", true, false, false, false},
                                           TRefusal{"DialogCancelled", false, true, false, false},
                                           TRefusal{"FilterCancelled", false, false, true, false},
                                           TRefusal{"QuestionCancelled", false, false, false, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MainFormHtml, TheFilterChoiceIsKeptWhileTheDialogShowsNoFilter)
{
    Load(Space);
    HTMLExportFilterData = true;
    SetExportFilterDialogHook([](TfrmGetExportFilterForm& dialog) {
        dialog.rbtFilter->setChecked(true);
        dialog.cbxOnlyDeadOnes->setChecked(true);
        return mrOk;
    });
    answer_ = mrCancel; // asked after the filter: nothing is written
    Export();
    HTMLExportFilterData = false;
    SetExportFilterDialogHook(nullptr);
    EXPECT_TRUE(ExportFilterWasOn);
    ASSERT_TRUE(frmGetExportFilterForm);
    EXPECT_TRUE(frmGetExportFilterForm->rbtNoFilter->isChecked());
}

TEST_F(MainFormHtml, AMissingTemplateIsSaidAfterTheCleanUp)
{
    Load(Space);
    fs::remove(root_ + "HTML/Standard_SOR_End.html");
    bool runningWhenSaid = true;
    SetMessageBoxHook([&](TMessageBoxRequest& request) -> std::optional<int> {
        Messages.push_back(request.Text);
        if (request.Text.find("Process terminated") != std::string::npos)
            runningWhenSaid = frmMainForm->HtmlExportRunning();
        return request.Kind == mtConfirmation ? mrYes : mrOk;
    });
    Export();
    EXPECT_EQ(Said("Process terminated, please check file!"), 1) << ::testing::PrintToString(Messages);
    EXPECT_FALSE(runningWhenSaid);
    EXPECT_FALSE(fs::exists(out_ + "Start.html"));
}

TEST_F(MainFormHtml, APageThatCannotBeWrittenEndsTheRunWithTheBookError)
{
    Load(Space);
    SetWriteFaultHook([](const std::string& path) { return path.find("PGR") == std::string::npos; });
    Export();
    EXPECT_EQ(Said("Fehler bei der Erstellung des Familienbuches!"), 1) << ::testing::PrintToString(Messages);
    EXPECT_FALSE(fs::exists(out_ + "Start.html"));
}

TEST_F(MainFormHtml, AnEmptyDataSpaceWritesOnlyTheStartPage)
{
    Load("");
    Export();
    EXPECT_EQ(FilesIn(out_), (std::set<std::string>{"Start.html", THtmlBookFiles::ListFileName}));
    // The start page names the two empty indexes without a link to them.
    const std::string start = Read(out_ + "Start.html");
    EXPECT_NE(start.find("Namensliste"), std::string::npos);
    EXPECT_EQ(tavlo::testing::BrokenLocalLinks(out_), std::vector<std::string>{});
    EXPECT_EQ(Said("Die Namensliste ist leer!"), 1);
    EXPECT_EQ(Said("Die Ortsliste ist leer!"), 1);
    EXPECT_EQ(Said("Fehler"), 0);
}

TEST_F(MainFormHtml, ThePlainIndexSettingStillWritesBothIndexPages)
{
    Load(Space);
    AltNameList = true;
    Export();
    EXPECT_TRUE(fs::exists(out_ + "LIST_OF_NAMES.html"));
    EXPECT_TRUE(fs::exists(out_ + "LIST_OF_PLACES.html"));
}

// Families whose members only the persons name (their own HUSB, WIFE and
// CHIL name nobody: a pointer cut by a raw line break, or persons not in the
// file), with data of their own. Writing the book shows every person and
// changes nothing: the families, their lines and the persons' links stay,
// nothing counts as changed, and a save writes the same files.
TEST_F(MainFormHtml, TheBookChangesNothingInTheDataSpace)
{
    Load("0 HEAD\n1 SOUR GENERATOR\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
         "0 @ä<ö&ü%ß'\"#+#001076#-# naach saikan\nNEWLINE@ INDI\n1 NAME Ilka /Saikan/\n1 SEX F\n1 FAMS @F0023@\n"
         "0 @I2@ INDI\n1 NAME Otto /Saikan/\n1 SEX M\n1 FAMS @F0023@\n1 FAMS @F0036@\n1 FAMS @F0053@\n"
         "0 @I3@ INDI\n1 NAME Kind /Saikan/\n1 FAMC @F0023@\n1 SOUR @S1@\n"
         "0 @F0023@ FAM\n1 HUSB @I404@\n1 WIFE @ä<ö&ü%ß'\"#+#001076#-# naach saikan\n2 CONT NEWLINE@\n"
         "1 FACT Hof\n2 TYPE Besitz\n1 SLGS\n2 DATE 1 JAN 1950\n1 SOUR @S1@\n1 NOTE Familie\n1 OBJE\n2 FILE bild.jpg\n"
         "0 @F0036@ FAM\n1 HUSB @I404@\n1 _UID 0815\n"
         "0 @F0053@ FAM\n1 CHIL @I405@\n"
         "0 @S1@ SOUR\n1 TITL Kirchenbuch\n"
         "0 TRLR\n");
    const std::string families = binding_.DsCntFam();
    ASSERT_EQ(families, "3");
    ASSERT_TRUE(binding_.SaveDBAs(DatabaseDir, "Test"));
    const auto files = [&] { return Read(DatabaseDir + "Test_BlockRef.Dat") + Read(DatabaseDir + "Test_FieldRef.Dat"); };
    const std::string before = files();
    ASSERT_FALSE(binding_.IsDBChanged());

    Export();
    EXPECT_EQ(Said("Fehler"), 0) << ::testing::PrintToString(Messages);
    for (int id = 1; id <= 3; ++id)
        EXPECT_TRUE(fs::exists(out_ + "PGR" + std::to_string(id) + ".html")) << id;
    EXPECT_NE(Read(out_ + "Start.html").find(">3<"), std::string::npos);
    // The other commands that only read: the GEDCOM exports and the counts.
    EXPECT_TRUE(binding_.SaveDBAsGedCom(root_ + "alle.ged", false, 1));
    TStringObjectList chosen;
    chosen.AddObject("Otto", 2);
    EXPECT_TRUE(binding_.SavePersonsAsGedCom(root_ + "otto.ged", chosen, false, 1));
    EXPECT_EQ(binding_.DsCntPers(), "3");

    EXPECT_FALSE(binding_.IsDBChanged());
    EXPECT_EQ(binding_.DsCntFam(), families);
    ASSERT_TRUE(binding_.SaveDBAs(DatabaseDir, "Test"));
    EXPECT_TRUE(files() == before);
}

TEST_F(MainFormHtml, RealDataGivesAPagePerPersonAndCitedSource)
{
    const std::string sample = "/work/shared/testdata/gedcom/D-Jeffrey-gedcom-samples/bourbon.ged";
    std::string gedcom;
    if (!ReadWholeFile(sample, gedcom))
        GTEST_SKIP() << "corpus absent";
    Load(gedcom);
    Export();
    const std::set<std::string> files = FilesIn(out_);
    const int persons = std::stoi(binding_.DsCntPers());
    int pages = 0;
    for (const std::string& file : files) {
        pages += file.starts_with("PGR");
        if (file.ends_with(".html")) {
            const std::string text = Read(out_ + file);
            EXPECT_EQ(text.find("[#"), std::string::npos) << file;
            EXPECT_TRUE(IsValidUtf8(text)) << file;
        }
    }
    EXPECT_EQ(pages, persons);
    EXPECT_TRUE(files.count("LIST_OF_NAMES.html"));
    EXPECT_TRUE(files.count("LIST_OF_PLACES.html"));
    EXPECT_EQ(Said("Fehler bei der Erstellung"), 0);
}

} // namespace
} // namespace tavlo
