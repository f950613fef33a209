// The three GEDCOM exports of the file menu over the real library: the
// questions and dialogs answered through their hooks, the written files read
// back through the import.
#include "commands/gedcom_export_commands.h"

#include "core/file_io.h"
#include "core/ui/child_windows.h"
#include "core/ui/file_dialogs.h"
#include "kernel/tests/kernel_space_fixture.h"
#include "platform/platform_info.h"
#include "services/my_message_dlg_form.h"
#include "services/tests/dialog_test_support.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"
#include "store/record_files.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QWidget>

#include <deque>
#include <filesystem>
#include <memory>

namespace tavlo::testing {
// A list window the selection services ask, standing in for the ancestor list.
class TfrmAhnenListeForm : public QWidget, public TPersonListWindow {
    Q_OBJECT
public:
    // Each question is answered with the front entry, which is popped only while more than one
    // remains, so the last entry answers every later question; e.g. {{1,3},{1}} answers the first
    // question {1,3} and every later one {1}.
    std::deque<TIntArray> Answers; // one per question; the last one stays
    // Counts the questions, so a test can check that a command asked the window twice, once before
    // and once after the file dialog.
    int Asked = 0;
    void GetSelectedPersons(TIntArray& persons) override
    {
        ++Asked;
        persons = Answers.front();
        if (Answers.size() > 1)
            Answers.pop_front();
    }
};
} // namespace tavlo::testing

using namespace tavlo;
using namespace tavlo::testing;
namespace fs = std::filesystem;

namespace {

// Stands in for the host of the export commands: it counts the layout saves and version checks,
// keeps the modified flag the commands read and set, lets a test make the program-drive check
// fail, and gives the dialogs no owner window.
class THost : public TGedComExportHost {
public:
    // Set to false, every command ends before any message or dialog, as the second test shows.
    bool DriveOk = true;
    bool Modified = false;
    // One per finished export; zero when the save question is cancelled.
    int LayoutSaves = 0;
    int VersionChecks = 0;
    bool CheckProgramDrive() override { return DriveOk; }
    void CheckDataBaseVersion() override { ++VersionChecks; }
    bool DataModified() const override { return Modified; }
    void SetDataModified(bool value) override { Modified = value; }
    void SaveWindowLayout() override { ++LayoutSaves; }
    QWidget* DialogOwner() override { return nullptr; }
};

// Three persons (husband, wife, child) joined by one family, without a trailer, so that
// MultiMediaSpace can append object records before its own TRLR.
const std::string kPersons = "0 HEAD\n1 CHAR UTF-8\n"
                             "0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 FAMS @F1@\n"
                             "0 @I2@ INDI\n1 NAME Anna /Adler/\n1 SEX F\n1 FAMS @F1@\n"
                             "0 @I3@ INDI\n1 NAME Karl /Meier/\n1 SEX M\n1 FAMC @F1@\n"
                             "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n";
// The complete file that Use loads as the data space.
const std::string kFamily = kPersons + "0 TRLR\n";

// The expected message texts are compared to the recorded ones character for character, so any
// change to the commands' wording must be made here as well.
const std::string kSaved = "Die Daten sind erfolgreich exportiert worden und liegen in dem gewählten Ordner bereit!";
const std::string kSaveQuestion = "Die Datenbank wurde geändert, soll sie jetzt gespeichert werden?";
const std::string kNoPersons = "Aus dieser Ansicht können Personen nicht direkt exportiert werden!";
const std::string kCopyError = "Es trat ein Fehler beim Kopieren der Daten auf! Bitte überprüfen Sie den freien Platz "
                               "auf dem Datenträger und Ihre Schreibrechte dort. Oder ist das Medium vielleicht "
                               "schreibgeschützt?";
// Builds the message that names the export file that could not be written; the path goes in
// exactly as given, so tests pass the same string the dialog hook returned.
std::string FileNotWrittenText(const std::string& path)
{
    return "Die Exportdatei \"" + path +
           "\" konnte nicht vollständig geschrieben werden! Der Datenbestand selbst bleibt davon unberührt. Bitte "
           "überprüfen Sie den freien Platz auf dem Datenträger und Ihre Schreibrechte dort.";
}
const std::string kSamePath = "Sie können nicht den gleichen Ordner wählen, in dem das Programm installiert ist!";
// The UTF-8 byte-order mark: with GedComFileFormat 1 the export starts with these three bytes, and
// with 0 it does not.
const std::string kBom = "\xEF\xBB\xBF";

// Whether the read succeeded is not checked; callers compare the returned contents directly.
std::string ReadFile(const std::string& path)
{
    std::string data;
    ReadWholeFile(path, data);
    return data;
}

// Points DatabaseDir and ProgramDir into the temporary folder, with export/ and Programm/ as
// subfolders. It sets the user and format globals, gives the commands a progress form, and
// installs the hooks that record every message and file dialog. TearDown puts the globals back.
class GedComExport : public TKernelSpaceTest {
protected:
    void SetUp() override
    {
        TKernelSpaceTest::SetUp();
        // These globals are shared with other tests, so their old values are kept for TearDown to
        // restore.
        oldDatabaseDir = DatabaseDir;
        oldProgramDir = ProgramDir;
        DatabaseDir = dir.Path();
        // Exports go to a folder of their own, so the numbered picture copies never mix with the
        // data-space files in the database folder.
        out = dir.Path() + "export/";
        fs::create_directories(out);
        program = dir.Path() + "Programm/";
        fs::create_directories(program);
        ProgramDir = program;
        // Makes the platform report this folder as the program folder; the multimedia tests use it
        // to resolve ".\Bilder\wappen.png" and to check that this folder is refused as a target.
        platform::SetProgramFolderOverride(program);
        // The spaces around the name are deliberate; the first test only checks that the submitter
        // read back contains "Erika Muster".
        UserName = "  Erika Muster ";
        UserAddress = "Weg 1, Ulm";
        GedComFileFormat = 1;
        progress = std::make_unique<TfrmStammbaumProgressForm>();
        // The global pointer points at the fixture-owned form; TearDown clears the pointer before
        // the unique_ptr destroys the form.
        frmStammbaumProgressForm = progress.get();
        // Records every text. The save question is answered with answer (mrYes unless a test
        // changes it), and every other box with 1.
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            shown.push_back(request.Text);
            if (request.Text == kSaveQuestion)
                return answer;
            return 1;
        });
        // Records each request and how many messages had been shown by then, and returns pick as
        // the chosen path.
        SetFileDialogHook([this](const TFileDialogRequest& request) {
            requests.push_back(request);
            shownAtDialog = shown.size();
            return pick;
        });
    }

    void TearDown() override
    {
        SetFileDialogHook(nullptr);
        SetActiveListForm(nullptr);
        // Cleared before the fixture member is destroyed, so no later code reaches a destroyed
        // form through the global.
        frmStammbaumProgressForm = nullptr;
        platform::SetProgramFolderOverride("");
        DatabaseDir = oldDatabaseDir;
        ProgramDir = oldProgramDir;
        UserName.clear();
        UserAddress.clear();
        // Set back because the first test switches to format 0 partway through.
        GedComFileFormat = 1;
        TKernelSpaceTest::TearDown();
    }

    // Reads a GEDCOM file into the current data space in place of its data.
    void Import(const std::string& file)
    {
        // A failing ASSERT here only returns from this helper; the calling test goes on running,
        // but the failure is still recorded.
        ASSERT_TRUE(binding.ImpLoadFile(file, false)) << file;
        // The loaded file replaces the contents of the current data space, so counts read
        // afterwards come from the export alone.
        ASSERT_TRUE(binding.ImpReplace());
    }

    // The on-disk files of the data space "Test"; tests compare them before and after a command to
    // show the export left them alone.
    std::string BlockFile() const { return BlockFilePath(dir.Path(), "Test"); }
    std::string FieldFile() const { return FieldFilePath(dir.Path(), "Test"); }

    THost host;
    std::string out;
    std::string program;
    QString pick;
    int answer = mrYes;
    std::vector<TFileDialogRequest> requests;
    // Tells whether the save question came before or after the file dialog.
    std::size_t shownAtDialog = 0;
    std::unique_ptr<TfrmStammbaumProgressForm> progress;
    std::string oldDatabaseDir;
    std::string oldProgramDir;
};

TEST_F(GedComExport, WholeDataSpaceImportsAgainWithItsSubmitter)
{
    Use(kFamily);
    pick = QString::fromStdString(out + "alle.ged");
    ExportAsGedCom(host);
    // Only the success message: nothing was unsaved, so no save question was asked.
    ASSERT_EQ(shown, std::vector<std::string>{kSaved});
    EXPECT_EQ(host.LayoutSaves, 1); // nothing unsaved: the layout alone
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].DefaultSuffix, "ged");
    EXPECT_EQ(requests[0].Filter, "GedCom Dateien|*.ged|");
    EXPECT_TRUE(requests[0].OverwritePrompt);
    // compare returns 0 when the first three bytes are the mark.
    EXPECT_EQ(ReadFile(out + "alle.ged").compare(0, 3, kBom), 0); // format 1: byte-order mark

    Import(out + "alle.ged");
    // The counts come back as strings: three persons and one family after the round trip.
    EXPECT_EQ(binding.DsCntPers(), "3");
    EXPECT_EQ(binding.DsCntFam(), "1");
    EXPECT_NE(binding.DsGetSubm().find("Erika Muster"), std::string::npos) << binding.DsGetSubm();

    GedComFileFormat = 0;
    pick = QString::fromStdString(out + "ohne.ged");
    ExportAsGedCom(host);
    const std::string plain = ReadFile(out + "ohne.ged");
    ASSERT_FALSE(plain.empty());
    EXPECT_NE(plain.compare(0, 3, kBom), 0);
}

TEST_F(GedComExport, UnsavedChangesAreSavedOnYesAndEndTheCommandOnCancel)
{
    Use(kFamily);
    host.Modified = true;
    pick = QString::fromStdString(out + "a.ged");
    // Cancel at the save question ends both commands: no dialog, no file and no layout save.
    answer = mrCancel;
    ExportAsGedCom(host);
    ExportAsGedComWithMM(host);
    EXPECT_EQ(shown, (std::vector<std::string>{kSaveQuestion, kSaveQuestion}));
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(FileExists(out + "a.ged"));
    EXPECT_EQ(host.LayoutSaves, 0);

    // A change in memory: saved first, then exported.
    host.Modified = false;
    // The note is changed only in memory. host.Modified stays false, yet the question is still
    // asked, so the library's change flag alone is enough to trigger it.
    ASSERT_TRUE(binding.ChangePersNote(1, "Neu notiert"));
    ASSERT_TRUE(binding.IsDBChanged());
    answer = mrYes;
    shown.clear();
    ExportAsGedCom(host);
    EXPECT_EQ(shown, (std::vector<std::string>{kSaveQuestion, kSaved}));
    // Only the save question came before the dialog, so the save happens before the file is
    // chosen.
    EXPECT_EQ(shownAtDialog, 1u); // saved before the dialog
    EXPECT_FALSE(binding.IsDBChanged());
    EXPECT_EQ(host.LayoutSaves, 1);
    // The note reached the data space's field file on disk as well as the exported file.
    EXPECT_NE(ReadFile(FieldFile()).find("Neu notiert"), std::string::npos);
    EXPECT_NE(ReadFile(out + "a.ged").find("Neu notiert"), std::string::npos);

    // The wrong drive ends every command before anything is asked.
    host.DriveOk = false;
    shown.clear();
    ExportAsGedCom(host);
    ExportAsGedComWithMM(host);
    EXPECT_TRUE(shown.empty());
    // The count still holds the one request from the export above; neither command opened a new
    // dialog.
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(GedComExport, ChosenPersonsAreTheWindowsSecondAnswer)
{
    Use(kFamily);
    TfrmAhnenListeForm list;
    SetActiveListForm(&list);
    pick = QString::fromStdString(out + "auswahl.ged");

    // Asked before and after the dialog; only the second answer is written,
    // and a family only with two of its members chosen.
    list.Answers = {{1, 2, 3}, {3, 2}};
    // The first answer {1,2,3} only lets the dialog open; the second answer {3,2} (wife and child)
    // is written, and family F1 survives because two of its members were chosen.
    ExportAsGedComOnlyShownPers(host);
    EXPECT_EQ(list.Asked, 2);
    EXPECT_EQ(shown, std::vector<std::string>{kSaved});
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].DefaultSuffix, "ged");
    Import(out + "auswahl.ged");
    EXPECT_EQ(binding.DsCntPers(), "2");
    EXPECT_EQ(binding.DsCntFam(), "1");

    Use(kFamily);
    // Only Hans is written the second time, and a family with a single chosen member is dropped:
    // one person, no family.
    list.Answers = {{1, 3}, {1}};
    ExportAsGedComOnlyShownPers(host);
    Import(out + "auswahl.ged");
    EXPECT_EQ(binding.DsCntPers(), "1");
    EXPECT_EQ(binding.DsCntFam(), "0");

    // Empty at first: no dialog; empty after the dialog: no file.
    Use(kFamily);
    fs::remove(out + "auswahl.ged");
    shown.clear();
    requests.clear();
    // A single empty answer gives the message and opens no dialog.
    list.Answers = {{}};
    ExportAsGedComOnlyShownPers(host);
    EXPECT_EQ(shown, std::vector<std::string>{kNoPersons});
    EXPECT_TRUE(requests.empty());
    // A person before the dialog and none after it: the dialog opens, then the message appears and
    // no file is written.
    list.Answers = {{1}, {}};
    shown.clear();
    ExportAsGedComOnlyShownPers(host);
    EXPECT_EQ(shown, std::vector<std::string>{kNoPersons});
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_FALSE(FileExists(out + "auswahl.ged"));

    // No list window at all: the same message, nothing asked.
    SetActiveListForm(nullptr);
    shown.clear();
    ExportAsGedComOnlyShownPers(host);
    EXPECT_EQ(shown, std::vector<std::string>{kNoPersons});
    // Still the one request left from the previous step.
    EXPECT_EQ(requests.size(), 1u);
}

// A full disk where the export file is written (the seam fails its write):
// the message names that file, which is what failed, not the data space; the
// data space's files are as they were and an earlier export of that name is
// kept whole. Both plain exports.
TEST_F(GedComExport, AFullDiskNamesTheExportFileAndKeepsTheOldOne)
{
    // Pairs a trace name with the command, so both plain exports run through the same checks.
    struct TCase {
        const char* name;
        void (*command)(TGedComExportHost&);
    };
    Use(kFamily);
    TfrmAhnenListeForm list;
    // A single answer, which the window repeats for both of its questions.
    list.Answers = {{1, 3}};
    SetActiveListForm(&list);
    // The data-space files as they were before the export, to compare with afterwards.
    const std::string block = ReadFile(BlockFile());
    const std::string field = ReadFile(FieldFile());
    for (const TCase& c : {TCase{"ExportAsGedCom", &ExportAsGedCom},
                           TCase{"ExportAsGedComOnlyShownPers", &ExportAsGedComOnlyShownPers}}) {
        SCOPED_TRACE(c.name);
        const std::string file = out + "voll.ged";
        // A prior export under the same name, which must still be there unchanged after the failed
        // write.
        ASSERT_TRUE(WriteFileAtomically(file, "0 HEAD\n0 TRLR\n"));
        pick = QString::fromStdString(file);
        shown.clear();
        int faults = 0;
        // Counts each write whose temporary path belongs to voll.ged and makes exactly those
        // writes fail; the writes of other files go through.
        SetWriteFaultHook([&](const std::string& temp) {
            const bool exportFile = temp.find("voll.ged") != std::string::npos;
            faults += exportFile;
            return !exportFile;
        });
        c.command(host);
        SetWriteFaultHook(nullptr);
        // Exactly one attempt was made to write the export file.
        EXPECT_EQ(faults, 1);
        EXPECT_EQ(shown, std::vector<std::string>{FileNotWrittenText(file)});
        EXPECT_EQ(ReadFile(file), "0 HEAD\n0 TRLR\n");
        EXPECT_EQ(ReadFile(BlockFile()), block);
        EXPECT_EQ(ReadFile(FieldFile()), field);
        // A failed export leaves both the library's change flag and the host's modified flag
        // unset.
        EXPECT_FALSE(binding.IsDBChanged());
        EXPECT_FALSE(host.Modified);
    }
}

// Four objects: a file, a file of the program's folder, a web link and a
// file that is gone.
std::string MultiMediaSpace(const std::string& picture)
{
    // Object order sets the copy numbers: O1 is an existing absolute file (becomes 0.jpg), O2 is
    // relative to the program folder (1.png), O3 is a web link (kept as it is), and O4 is a
    // missing file, which is named 3.jpg but never copied.
    return kPersons + "0 @O1@ OBJE\n1 FILE " + picture + "\n1 TITL A Bild\n1 NOTE erstes\n" +
           "0 @O2@ OBJE\n1 FILE .\\Bilder\\wappen.png\n1 TITL B Wappen\n" +
           "0 @O3@ OBJE\n1 FILE http://example.org/bild.jpg\n1 TITL C Netz\n" +
           "0 @O4@ OBJE\n1 FILE /nirgends/fehlt.jpg\n1 TITL D Fehlt\n" + "0 TRLR\n";
}

// The file name of each object, in the order GetObjectNames returns the titles; comparing two such
// lists shows whether the names were rewritten or restored.
std::vector<std::string> ObjectFiles(TTavloImport& binding)
{
    TStringObjectList titles;
    binding.GetObjectNames(titles);
    std::vector<std::string> files;
    for (const TStringObjectItem& title : titles) {
        TObjectRec rec;
        binding.GetObjectByName(title.Text, rec);
        files.push_back(rec.FileName);
    }
    return files;
}

// The data files as the export finds them, taken just before the GEDCOM
// file is written; a result other than 0 makes the export fail.
std::string gBlockAtExport;
// Plain globals, because the export entry is replaced by a plain function pointer, which cannot
// capture state.
std::string gFieldAtExport;
std::string gBlockPath;
std::string gFieldPath;
int32_t gExportResult = 0;
// Replaces the library's export entry. It reads the data files at the moment of export, runs the
// real export, and returns gExportResult whenever that value is not zero, so a test can force a
// failure after the file has really been written.
int32_t SnapshotThenExport(const char* name, const char* path, int32_t marriages, int32_t format)
{
    gBlockAtExport = ReadFile(gBlockPath);
    gFieldAtExport = ReadFile(gFieldPath);
    const int32_t result = GSaveDBAsGedCom(name, path, marriages, format);
    return gExportResult != 0 ? gExportResult : result;
}

// Puts one picture in bilder/ and one in the program's Bilder folder, and loads the four-object
// space. It records the object names before the export, routes the export through
// SnapshotThenExport, and picks mitbild.ged in the export folder.
class GedComMMExport : public GedComExport {
protected:
    void SetUp() override
    {
        GedComExport::SetUp();
        picture = dir.Path() + "bilder/foto.jpg";
        fs::create_directories(dir.Path() + "bilder");
        // Distinct contents let a test see which source ended up in which numbered copy.
        ASSERT_TRUE(WriteFileAtomically(picture, "JPEGDATEN"));
        fs::create_directories(program + "Bilder");
        ASSERT_TRUE(WriteFileAtomically(program + "Bilder/wappen.png", "PNGDATEN"));
        Use(MultiMediaSpace(picture));
        before = ObjectFiles(binding);
        gBlockPath = BlockFile();
        gFieldPath = FieldFile();
        gBlockAtExport.clear();
        gFieldAtExport.clear();
        gExportResult = 0;
        binding.Exports().GSaveDBAsGedCom = &SnapshotThenExport;
        pick = QString::fromStdString(out + "mitbild.ged");
    }

    // Checks the state after a multimedia export: the object names are as before, and the data
    // files match what they held when the GEDCOM was written. It also checks that no file starting
    // with "SIC_" is left in the database folder and that the progress window is hidden.
    void ExpectDataSpaceAsBefore()
    {
        EXPECT_EQ(ObjectFiles(binding), before);
        // Empty would mean the export entry was never reached, which would make the two
        // comparisons below meaningless.
        ASSERT_FALSE(gBlockAtExport.empty());
        EXPECT_EQ(ReadFile(BlockFile()), gBlockAtExport);
        EXPECT_EQ(ReadFile(FieldFile()), gFieldAtExport);
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            EXPECT_NE(entry.path().filename().string().rfind("SIC_", 0), 0u) << entry.path();
        EXPECT_FALSE(progress->isVisible());
    }

    std::string picture;
    std::vector<std::string> before;
};

TEST_F(GedComMMExport, CopiesNumberedFilesAndPutsTheDataSpaceBack)
{
    ASSERT_EQ(before.size(), 4u);
    ASSERT_EQ(before[0], picture);
    ExportAsGedComWithMM(host);
    EXPECT_EQ(shown, (std::vector<std::string>{"Bitte wählen Sie gleich Namen und den Ordner, in dem die GedCom Datei "
                                               "mitsamt allen verknüpften MultiMedia-Dateien abgelegt werden soll.",
                                               kSaved}));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Title, "Bitte wählen Sie den Ordner...");
    EXPECT_EQ(requests[0].DefaultSuffix, "ged");
    EXPECT_TRUE(requests[0].PathMustExist);
    EXPECT_EQ(ReadFile(out + "0.jpg"), "JPEGDATEN");
    EXPECT_EQ(ReadFile(out + "1.png"), "PNGDATEN");
    // The web link (object 2) and the missing file (object 3) produce no copies, although the
    // GEDCOM still writes "FILE 3.jpg".
    EXPECT_FALSE(FileExists(out + "2.jpg"));
    EXPECT_FALSE(FileExists(out + "3.jpg"));

    const std::string text = ReadFile(out + "mitbild.ged");
    for (const char* line : {"FILE 0.jpg", "FILE 1.png", "FILE http://example.org/bild.jpg", "FILE 3.jpg"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    ExpectDataSpaceAsBefore();
    EXPECT_GE(host.VersionChecks, 1);

    // The file and its pictures travel together: the import finds them.
    Import(out + "mitbild.ged");
    const std::vector<std::string> imported = ObjectFiles(binding);
    ASSERT_EQ(imported.size(), 4u);
    // The import resolves the copied names against the folder of the GEDCOM file; 3.jpg, which
    // does not exist, stays a bare name.
    EXPECT_EQ(imported[0], out + "0.jpg");
    EXPECT_EQ(imported[1], out + "1.png");
    EXPECT_EQ(imported[3], "3.jpg");
}

TEST_F(GedComMMExport, FailedExportReportsAndPutsTheDataSpaceBack)
{
    // The real export still runs, but the command is told it failed; shown[0] is the instruction
    // shown before the dialog.
    gExportResult = -1;
    ExportAsGedComWithMM(host);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], FileNotWrittenText(out + "mitbild.ged"));
    ExpectDataSpaceAsBefore();
}

// The GEDCOM file of the multimedia export onto a full disk: its name in
// the message, the earlier file of that name whole, the data space as it
// was; where a picture failed too, it is named after the file.
TEST_F(GedComMMExport, AFullDiskNamesTheGedcomFileAndKeepsTheOldOne)
{
    const std::string file = out + "mitbild.ged";
    // In the first pass only the GEDCOM write fails; in the second, the copy of 0.jpg fails as
    // well, and its error is appended after the file message, with blank lines in between.
    for (const bool pictureToo : {false, true}) {
        SCOPED_TRACE(pictureToo);
        ASSERT_TRUE(WriteFileAtomically(file, "0 HEAD\n0 TRLR\n"));
        shown.clear();
        // Returns true (the write goes through) unless the path belongs to mitbild.ged, or, in the
        // second pass, to the 0.jpg copy.
        SetWriteFaultHook([pictureToo](const std::string& temp) {
            return temp.find("mitbild.ged") == std::string::npos &&
                   (!pictureToo || temp.find("/0.jpg") == std::string::npos);
        });
        ExportAsGedComWithMM(host);
        SetWriteFaultHook(nullptr);
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1], FileNotWrittenText(file) + (pictureToo ? "\r\n\r\n" + kCopyError + "\r\n\r\n" + picture
                                                                   : std::string()));
        EXPECT_EQ(ReadFile(file), "0 HEAD\n0 TRLR\n");
        ExpectDataSpaceAsBefore();
    }
}

// A picture that cannot be written (a full disk, as the seam makes it)
// makes the run a failed one naming that picture; the others and the GEDCOM
// file are still written, and the data space is as before.
TEST_F(GedComMMExport, AFailedPictureCopyIsReportedWithItsName)
{
    // Only the first picture's copy fails; 1.png and the GEDCOM file are still written.
    SetWriteFaultHook([](const std::string& path) { return path.find("/0.jpg") == std::string::npos; });
    ExportAsGedComWithMM(host);
    SetWriteFaultHook(nullptr);
    ASSERT_EQ(shown.size(), 2u);
    // The message names the source picture, not the target 0.jpg that failed to be written.
    EXPECT_EQ(shown[1], kCopyError + "\r\n\r\n" + picture);
    EXPECT_FALSE(FileExists(out + "0.jpg"));
    EXPECT_EQ(ReadFile(out + "1.png"), "PNGDATEN");
    EXPECT_TRUE(FileExists(out + "mitbild.ged"));
    ExpectDataSpaceAsBefore();
}

TEST_F(GedComMMExport, TheProgramFolderIsRefusedInAnyLetterCase)
{
    // The folder written in capitals (refused although Linux keeps it apart)
    // and with a "./" in it.
    const std::string upper = dir.Path() + "PROGRAMM/";
    // Created so that, on a case-sensitive file system, it exists as a separate folder, yet it
    // must still be refused.
    fs::create_directories(upper);
    for (const std::string& target : {program, upper, program + "./"}) {
        shown.clear();
        pick = QString::fromStdString(target + "x.ged");
        ExportAsGedComWithMM(host);
        ASSERT_EQ(shown.size(), 2u) << target;
        EXPECT_EQ(shown[1], kSamePath);
        EXPECT_FALSE(FileExists(target + "x.ged"));
        EXPECT_FALSE(FileExists(target + "0.jpg"));
    }
    // The refused runs did not touch the object names.
    EXPECT_EQ(ObjectFiles(binding), before);
}

TEST_F(GedComMMExport, ViewerSubFolderGetsProgramRelativeNames)
{
    std::string notCopied;
    // Called directly with a subfolder written with backslashes. The copies land in
    // out/Vexil/MultiMedia/, and the object names are rewritten relative to the program folder;
    // this direct call does not put them back, unlike the command.
    EXPECT_FALSE(CopyMultiMediaFiles(out, "\\Vexil\\MultiMedia\\", notCopied));
    EXPECT_EQ(notCopied, "");
    EXPECT_EQ(ReadFile(out + "Vexil/MultiMedia/0.jpg"), "JPEGDATEN");
    EXPECT_EQ(ReadFile(out + "Vexil/MultiMedia/1.png"), "PNGDATEN");
    EXPECT_EQ(ObjectFiles(binding), (std::vector<std::string>{"./Vexil/MultiMedia/0.jpg", "./Vexil/MultiMedia/1.png",
                                                             "http://example.org/bild.jpg",
                                                             "./Vexil/MultiMedia/3.jpg"}));
}

TEST_F(GedComExport, RealSaveDialogsAddTheSuffixAndAskBeforeReplacing)
{
    // Without the hook, the real QFileDialog opens; WhenModalShown checks its settings and rejects
    // it.
    SetFileDialogHook(nullptr);
    for (const auto& [show, name] : {std::pair{&GetComSaveDialog, "GetComSaveDialog"},
                                     std::pair{&GetComMMSaveDialog, "GetComMMSaveDialog"}}) {
        // Captures a copy of the binding, because structured bindings cannot be captured by
        // lambdas before C++20.
        WhenModalShown([name = name](QDialog* window) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->objectName(), name);
            EXPECT_EQ(dialog->defaultSuffix(), "ged");
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
            EXPECT_EQ(dialog->nameFilters(), QStringList{"GedCom Dateien (*.ged)"});
            dialog->reject();
        });
        // A rejected dialog returns an empty path.
        EXPECT_TRUE(show(nullptr).isEmpty()) << name;
    }
}

TEST_F(GedComExport, KennedyFamilyImportsAgainWithTheSameCounts)
{
    const std::string corpus = std::string(TAVLO_TESTDATA_DIR) + "/gedcom/D-Jeffrey-gedcom-samples/Kennedy+Family.ged";
    // The corpus file is optional test data; without it, the test is skipped rather than failed.
    if (!FileExists(corpus))
        GTEST_SKIP() << "corpus absent";
    // Starts from an empty data space, so the counts come from the corpus alone.
    Use("0 HEAD\n0 TRLR\n");
    Import(corpus);
    const std::string persons = binding.DsCntPers();
    const std::string families = binding.DsCntFam();
    // The count of the corpus as imported, compared again after the export is read back.
    EXPECT_EQ(persons, "69");
    pick = QString::fromStdString(out + "kennedy.ged");
    ExportAsGedCom(host);
    ASSERT_EQ(shown, std::vector<std::string>{kSaved});
    Import(out + "kennedy.ged");
    EXPECT_EQ(binding.DsCntPers(), persons);
    EXPECT_EQ(binding.DsCntFam(), families);
}

} // namespace

#include "gedcom_export_commands_test.moc"
