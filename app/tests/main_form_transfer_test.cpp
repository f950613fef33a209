// The compressed data space for the support (packed, handed to the mail
// helper, opened again as "CompressedFile") and the update of an installation
// on a removable drive, run through the main window's commands over the real
// library in temporary folders. The mail program, the mount table and the
// sysfs tree are fakes; every question is answered by the message-box hook.
#include "app/maker_info.h"
#include "app/tests/app_test_support.h"
#include "commands/tests/dialog_script.h"
#include "core/compressed_file.h"
#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/ui/application_windows.h"
#include "core/ui/file_dialogs.h"
#include "platform/drive_info.h"
#include "platform/mount_table.h"
#include "platform/platform_info.h"
#include "platform/program_file.h"
#include "platform/tests/fake_sysfs.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/sel_string_list_item_form.h"
#include "services/var_const_type.h"
#include "views/person/tests/sheet_test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace tavlo {
namespace {

namespace fs = std::filesystem;

// The main window with the data-space selection recorded instead of shown.
class TRecordingMainForm : public TfrmMainForm {
public:
    // Counts calls to mnuSelectDataSpaceClick, which this override records instead of opening the
    // selection. The compressed-file tests set it to 0 before each open and expect exactly 1
    // afterwards, whether the open succeeded, failed or was cancelled.
    int Selections = 0;
    void mnuSelectDataSpaceClick(QObject*) override { ++Selections; }
};

std::string Unpacked(const std::string& packed)
{
    std::string data;
    std::string out;
    if (!ReadWholeFile(packed, data) || PackDecodeData(data, out) != PackStatus::Ok)
        return "<unreadable>";
    return out;
}

// Writes the script and sets mode 0755 (owner read, write and execute; group and others read and
// execute) so it can be started as a program. The result of chmod is not checked.
void MakeExecutable(const std::string& path, const std::string& script)
{
    WriteTextFile(path, script);
    ::chmod(path.c_str(), 0755);
}

// Waits for a file a detached process writes (it moves the file into
// place whole); a busy machine only makes it take longer, up to a minute.
bool WaitForFile(const std::string& path)
{
    // Polls every 10 ms for at most 6000 rounds, so about 60 seconds. The final FileExists decides
    // the result, so a file that appears during the last sleep still counts.
    for (int i = 0; i < 6000 && !FileExists(path); ++i)
        QThread::msleep(10);
    return FileExists(path);
}

// Cuts the text at each NUL: "a\0b\0" gives {"a", "b"}. Text after the last NUL is dropped, and
// text without any NUL gives an empty vector. The fake mail program ends every argument with a
// NUL, so every argument becomes a field.
std::vector<std::string> NulFields(const std::string& text)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t end = text.find('\0'); end != std::string::npos; end = text.find('\0', start)) {
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

class TransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApp();
        // Ends with "/" so every later path is built by plain concatenation.
        root_ = tmp_.path().toStdString() + "/";
        program_ = root_ + "program/";
        fs::create_directories(program_);
        // Makes the temporary program_ folder the program folder, where the helper, the shipped
        // list and the program files of the update tests are placed.
        platform::SetProgramFolderOverride(program_);
        DatabaseDir = root_ + "Database/";
        CoreSettings().SysdataDir = root_ + "Sysdata/";
        fs::create_directories(DatabaseDir);
        fs::create_directories(CoreSettings().SysdataDir);
        // Gives ProgramDriveSerial the serial of the drive that holds the program file, so drive
        // checks inside the commands see the expected drive.
        ProgramDriveSerial = platform::GetDriveSerialNumber(platform::ProgramFile());
        SpaceIsReadOnly = false;
        NLSTextCache.Clear();
        NLSObject.ClearCache();
        // Records every message text, then answers with the first registered part that occurs in
        // the text, in the order Answer added them. A text that matches no part gets mrOk, so
        // notes and unregistered questions pass without input.
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            Messages.push_back(request.Text);
            for (const auto& [part, answer] : answers_)
                if (request.Text.find(part) != std::string::npos)
                    return answer;
            return mrOk;
        });
        // Created only if no earlier test left one, and kept for later tests.
        if (!frmSelStringListItemForm)
            frmSelStringListItemForm = new TfrmSelStringListItemForm();
        form_ = CreateForm<TRecordingMainForm>(frmMainForm);
        // Binds the library to the test database folder; the commands reach it through
        // TavloImport, which TearDown sets back to nullptr.
        ASSERT_TRUE(binding_.Init(".", nullptr));
        ASSERT_TRUE(binding_.Database(DatabaseDir));
        TavloImport = &binding_;
        // Saved so TearDown can restore PATH after UseRealHelperAndFakeMailProgram has put the
        // fake folder first; an unset PATH is saved as an empty string.
        oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    }

    // Undoes every global hook and override that SetUp or a test may have set, so that no fake
    // mount table, write fault, dialog answer or drive root carries over into a later test.
    void TearDown() override
    {
        ::setenv("PATH", oldPath_.c_str(), 1);
        ApplicationWindows().DestroyAll();
        TavloImport = nullptr;
        SetMessageBoxHook({});
        SetFileDialogHook({});
        SetWriteFaultHook(nullptr);
        platform::SetProgramFolderOverride({});
        platform::SetMountTableReader(nullptr);
        platform::SetDriveRoots({}, {});
    }

    // A data space of the given persons, saved and selected.
    void MakeSpace(const std::string& name, const std::string& persons)
    {
        const std::string source = root_ + name + ".ged";
        std::string text = "0 HEAD\n1 CHAR UTF-8\n";
        int id = 0;
        // Builds one INDI record per comma-separated name, numbered from @I1@. For example, "Eva
        // /Roth/,Max /Roth/" gives @I1@ with NAME Eva /Roth/ and @I2@ with NAME Max /Roth/.
        for (std::size_t start = 0; start < persons.size();) {
            std::size_t end = persons.find(',', start);
            if (end == std::string::npos)
                end = persons.size();
            text += "0 @I" + std::to_string(++id) + "@ INDI\n1 NAME " + persons.substr(start, end - start) + "\n";
            start = end + 1;
        }
        // The temporary stream is flushed and closed at the end of this statement, before
        // ImpLoadFile reads the file.
        std::ofstream(source) << text << "0 TRLR\n";
        bool readOnly = false;
        // Creates and selects the space, then replaces its content with the import. The tests then
        // read its _BlockRef.Dat and _FieldRef.Dat as the saved state.
        ASSERT_TRUE(binding_.DsCreate(name, "", "", "", ""));
        binding_.DsSelect(name, readOnly);
        ASSERT_TRUE(binding_.ImpLoadFile(source, false));
        ASSERT_TRUE(binding_.ImpReplace());
    }

    // Paths of the two data files of a space; these two make up the pair that is packed and
    // unpacked.
    std::string Block(const std::string& name) const { return DatabaseDir + name + "_BlockRef.Dat"; }
    std::string Field(const std::string& name) const { return DatabaseDir + name + "_FieldRef.Dat"; }
    // Packed files are expected in the Sysdata folder, named after the space plus an ending such
    // as "_BlockRef.TCD".
    std::string Packed(const std::string& name, const char* ending) const
    {
        return CoreSettings().SysdataDir + name + ending;
    }

    // The real helper beside the program, with a mail program on PATH that
    // records its arguments separated by NUL.
    void UseRealHelperAndFakeMailProgram()
    {
        // Copies the helper from the build tree beside the program. Overwriting lets every test
        // start from the same file.
        fs::copy_file(TAVLO_BINARY_DIR "/bin/SendMailViaMAPI", program_ + "SendMailViaMAPI",
                      fs::copy_options::overwrite_existing);
        const std::string bin = root_ + "fakebin/";
        // The fake xdg-email writes each argument followed by a NUL into mail.tmp and then moves
        // the file to mail.args. WaitForFile therefore never sees a half-written record.
        MakeExecutable(bin + "xdg-email", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"" + root_ +
                                              "mail.tmp\"\nmv \"" + root_ + "mail.tmp\" \"" + MailRecord() + "\"\n");
        ::setenv("PATH", (bin + ":" + oldPath_).c_str(), 1);
    }
    std::string MailRecord() const { return root_ + "mail.args"; }

    // A helper that records its argument and ends with the given code.
    void UseRecordingHelper(int exitCode)
    {
        // Writes the helper's first argument, without a newline, into helper.arg and exits with
        // the given code. As FailuresOfPackingOrMailingAreReported shows, a nonzero code makes the
        // command report that the mail program could not be called.
        MakeExecutable(program_ + "SendMailViaMAPI", "#!/bin/sh\nprintf '%s' \"$1\" > \"" + root_ +
                                                         "helper.arg\"\nexit " + std::to_string(exitCode) + "\n");
    }
    std::string HelperRecord() const { return root_ + "helper.arg"; }

    // Checks whether any recorded message contains text as a substring.
    bool Shown(const std::string& text) const
    {
        for (const std::string& m : Messages)
            if (m.find(text) != std::string::npos)
                return true;
        return false;
    }
    // Parts are tried in the order they were added, and the first match answers, so an earlier
    // part takes priority over a later one.
    void Answer(std::string part, int answer) { answers_.emplace_back(std::move(part), answer); }

    QTemporaryDir tmp_;
    std::string root_;
    std::string program_;
    std::string oldPath_;
    TTavloImport binding_;
    TRecordingMainForm* form_ = nullptr;
    // Every text passed to the message-box hook, in order; tests clear it before each round they
    // check.
    std::vector<std::string> Messages;
    std::vector<std::pair<std::string, int>> answers_;
};

// SentInfo is only the start of the sent note and is checked by substring. PackFailed and
// UnpackFailed are the whole messages and are compared exactly.
const char* const SentInfo = "Wenn alles gut gegangen hat, dann liegt nun eine Nachricht";
const char* const PackFailed = "Der Datenbestand konnte nicht komprimiert werden!";
const char* const UnpackFailed = "Der komprimierte Datenbestand konnte nicht gelesen werden!";

TEST_F(TransferTest, CompressAndSendHandsThePairToTheMailProgram)
{
    MakeSpace("Familie", "Eva /Roth/,Max /Roth/");
    const std::string savedBlock = ReadTextFile(Block("Familie"));
    const std::string savedField = ReadTextFile(Field("Familie"));
    // Not saved: stays out of the pair.
    binding_.CreateObject("Ungespeichert");
    ASSERT_TRUE(binding_.IsDBChanged());
    UseRealHelperAndFakeMailProgram();

    // Triggering the menu action, rather than calling the handler, also proves the item exists, is
    // enabled and is wired to the command.
    QAction* item = form_->MenuItem(QStringLiteral("mnuCompressAndSend"));
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();

    const std::string block = Packed("Familie", "_BlockRef.TCD");
    const std::string field = Packed("Familie", "_FieldRef.TCD");
    EXPECT_EQ(Unpacked(block), savedBlock);
    EXPECT_EQ(Unpacked(field), savedField);
    // Exactly one message: the note about the prepared mail. No question about the unsaved change
    // comes up.
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0],
              "Wenn alles gut gegangen hat, dann liegt nun eine Nachricht an meine Email-Adresse in Ihrem "
              "Postausgang.\r\n\r\nBitte ergänzen Sie die Fehlermeldung und versenden die Nachricht, ich werde mich "
              "umgehend um die Beseitigung des Fehlers bemühen.\r\n\r\nMit schönem Gruß - " +
                  MakerInfo().SupportSignature);
    // The mail program runs as a detached process, so its record is waited for instead of being
    // read at once.
    ASSERT_TRUE(WaitForFile(MailRecord()));
    const std::string body =
        MakerInfo().SupportGreeting +
        "bitte überprüfen Sie den angehangenen Datenbestand. Der Fehler tritt bei folgenden Personen (<bitte die "
        "Personen eintragen>) und bei folgenden Funktionen (<bitte die Funktionen eintragen>) auf.";
    // Order expected from the mail program: --utf8, the subject, the body, each attachment after
    // its own --attach, and the recipient last.
    EXPECT_EQ(NulFields(ReadTextFile(MailRecord())),
              (std::vector<std::string>{"--utf8", "--subject", "Datenbestand zur Kontrolle", "--body", body,
                                        "--attach", block, "--attach", field, MakerInfo().Email}));
}

TEST_F(TransferTest, HelperArgumentHasItsFiveFieldsInOrder)
{
    MakeSpace("Zweig", "Ida /Öhler/");
    UseRecordingHelper(0);
    form_->mnuCompressAndSendClick(nullptr);
    const std::string block = Packed("Zweig", "_BlockRef.TCD");
    const std::string field = Packed("Zweig", "_FieldRef.TCD");
    const std::string argument = ReadTextFile(HelperRecord());
    std::vector<std::string> fields;
    // Collects each field that ends in ";;;". Text after the last ";;;" is not collected, so the
    // check below that the argument ends in ";;;" makes sure nothing was left out.
    for (std::size_t start = 0, end; (end = argument.find(";;;", start)) != std::string::npos; start = end + 3)
        fields.push_back(argument.substr(start, end - start));
    ASSERT_EQ(fields.size(), 5u) << argument;
    EXPECT_EQ(fields[0], "to=" + MakerInfo().Email);
    EXPECT_EQ(fields[1], "subject=Datenbestand zur Kontrolle");
    // rfind with position 0 is a prefix test: only the start of the body is checked.
    EXPECT_EQ(fields[2].rfind("body=" + MakerInfo().SupportGreeting + "bitte überprüfen Sie", 0), 0u);
    EXPECT_EQ(fields[3], "attachment=" + block);
    EXPECT_EQ(fields[4], "attachment=" + field);
    EXPECT_TRUE(argument.size() > 3 && argument.compare(argument.size() - 3, 3, ";;;") == 0);
    EXPECT_TRUE(Shown(SentInfo));
}

TEST_F(TransferTest, FailuresOfPackingOrMailingAreReported)
{
    MakeSpace("Familie", "Eva /Roth/");
    const std::string block = Packed("Familie", "_BlockRef.TCD");
    const std::string field = Packed("Familie", "_FieldRef.TCD");

    // A full disk while packing: no helper is started.
    UseRecordingHelper(0);
    // The hook returns true to let a write through. Writes whose path contains "_FieldRef.TCD"
    // fail, so packing breaks on the second file of the pair.
    SetWriteFaultHook([](const std::string& path) { return path.find("_FieldRef.TCD") == std::string::npos; });
    form_->mnuCompressAndSendClick(nullptr);
    SetWriteFaultHook(nullptr);
    // Only the packing failure is shown. No helper was started and no partial field pack is left
    // behind.
    EXPECT_EQ(Messages, std::vector<std::string>{PackFailed});
    EXPECT_FALSE(FileExists(HelperRecord()));
    EXPECT_FALSE(FileExists(field));

    // A helper that refuses, and one that is not there.
    for (const bool present : {true, false}) {
        Messages.clear();
        // Removes the helper left by the packing part or by the previous round, so that each round
        // sets up its own.
        RemoveFile(program_ + "SendMailViaMAPI");
        if (present)
            UseRecordingHelper(5);
        form_->mnuCompressAndSendClick(nullptr);
        ASSERT_EQ(Messages.size(), 1u) << present;
        EXPECT_EQ(Messages[0], "Das E-Mail-Programm konnte nicht aufgerufen werden. Bitte senden Sie die Dateien " +
                                   block + " und " + field + " selbst.");
        EXPECT_FALSE(Shown(SentInfo));
    }
}

TEST_F(TransferTest, OpeningEitherFileOfAPairUnpacksBoth)
{
    MakeSpace("Familie", "Eva /Roth/,Max /Roth/,Ida /Roth/");
    // No helper is installed here, so the mailing fails, but the pair has already been written.
    form_->mnuCompressAndSendClick(nullptr); // no helper: only the pair matters here
    const std::string block = Packed("Familie", "_BlockRef.TCD");
    const std::string field = Packed("Familie", "_FieldRef.TCD");
    ASSERT_TRUE(FileExists(block) && FileExists(field));
    form_->MenuItem(QStringLiteral("mnuSelectCompressedFile"))->setVisible(true);

    // Each file of the pair is chosen once, and each round must restore both data files.
    for (const std::string& chosen : {field, block}) {
        // Removes the previous round's result so that each round proves its own unpacking.
        RemoveFile(Block("CompressedFile"));
        RemoveFile(Field("CompressedFile"));
        Messages.clear();
        form_->Selections = 0;
        SetFileDialogHook([&chosen](const TFileDialogRequest& request) {
            // The filter is given as description, "|", then pattern.
            EXPECT_EQ(request.Filter, QStringLiteral("Tavlo komprimierter Datenbestand|*.TCD"));
            return QString::fromStdString(chosen);
        });
        form_->MenuItem(QStringLiteral("mnuSelectCompressedFile"))->trigger();
        EXPECT_TRUE(Messages.empty()) << chosen;
        EXPECT_EQ(ReadTextFile(Block("CompressedFile")), ReadTextFile(Block("Familie"))) << chosen;
        EXPECT_EQ(ReadTextFile(Field("CompressedFile")), ReadTextFile(Field("Familie"))) << chosen;
        // After opening, the data-space selection is offered exactly once.
        EXPECT_EQ(form_->Selections, 1);
    }
    // No temporary file is left in the data folder.
    for (const auto& entry : fs::directory_iterator(DatabaseDir))
        EXPECT_EQ(entry.path().string().find(".tmp~"), std::string::npos) << entry.path();

    // A cancelled dialog still leads to the selection.
    form_->Selections = 0;
    // An empty string stands for a dialog the user cancelled.
    SetFileDialogHook([](const TFileDialogRequest&) { return QString(); });
    form_->mnuSelectCompressedFileClick(nullptr);
    EXPECT_EQ(form_->Selections, 1);
}

TEST_F(TransferTest, BrokenOrUnpairedFilesKeepTheOldCompressedFile)
{
    MakeSpace("Familie", "Eva /Roth/,Max /Roth/");
    form_->mnuCompressAndSendClick(nullptr);
    const std::string block = Packed("Familie", "_BlockRef.TCD");
    const std::string field = Packed("Familie", "_FieldRef.TCD");
    // An older "CompressedFile" that must survive every failed open.
    MakeSpace("CompressedFile", "Alt /Bestand/");
    // Made again so that Familie, not CompressedFile, is the selected space while the opens are
    // tried.
    MakeSpace("Familie", "Eva /Roth/,Max /Roth/");
    const std::string oldBlock = ReadTextFile(Block("CompressedFile"));
    const std::string oldField = ReadTextFile(Field("CompressedFile"));
    const std::string packedBlock = ReadTextFile(block);

    const std::string truncated = root_ + "in/Kurz_BlockRef.TCD";
    // Half of a valid block pack beside a valid field pack: the damaged file is the one that is
    // chosen.
    WriteTextFile(truncated, packedBlock.substr(0, packedBlock.size() / 2));
    WriteTextFile(root_ + "in/Kurz_FieldRef.TCD", ReadTextFile(field));
    const std::string random = root_ + "in/Zufall_FieldRef.TCD";
    // The explicit length of 31 keeps the bytes after the text, which is not a valid pack; its
    // block partner is valid.
    WriteTextFile(random, std::string("\x13\x37 kein komprimierter Bestand \xff\x01", 31));
    WriteTextFile(root_ + "in/Zufall_BlockRef.TCD", packedBlock);
    const std::string alone = root_ + "in/Allein_BlockRef.TCD";
    // A block pack with no field pack beside it.
    WriteTextFile(alone, packedBlock);
    // The name must end so; a folder holding the text does not count.
    const std::string wrongName = root_ + "in/x_BlockRef.TCD/Familie.TCD";
    WriteTextFile(wrongName, packedBlock);

    for (const std::string& chosen : {truncated, random, alone, wrongName}) {
        Messages.clear();
        form_->Selections = 0;
        SetFileDialogHook([&chosen](const TFileDialogRequest&) { return QString::fromStdString(chosen); });
        form_->mnuSelectCompressedFileClick(nullptr);
        // Each failure shows exactly UnpackFailed, leaves the older CompressedFile byte for byte
        // as it was, and still leads to one selection.
        EXPECT_EQ(Messages, std::vector<std::string>{UnpackFailed}) << chosen;
        EXPECT_EQ(ReadTextFile(Block("CompressedFile")), oldBlock) << chosen;
        EXPECT_EQ(ReadTextFile(Field("CompressedFile")), oldField) << chosen;
        EXPECT_EQ(form_->Selections, 1) << chosen;
    }
}

TEST_F(TransferTest, CurrentCompressedFileIsLoadedAgain)
{
    MakeSpace("Familie", "Eva /Roth/,Max /Roth/,Ida /Roth/");
    form_->mnuCompressAndSendClick(nullptr);
    // CompressedFile is now the selected space, holding one person, so the open must reload the
    // space that is already loaded.
    MakeSpace("CompressedFile", "Alt /Bestand/");
    ASSERT_EQ(binding_.GetDataSpace(), "CompressedFile");
    ASSERT_EQ(binding_.DsCntPers(), "1");
    const std::string chosen = Packed("Familie", "_BlockRef.TCD");
    SetFileDialogHook([&chosen](const TFileDialogRequest&) { return QString::fromStdString(chosen); });
    form_->mnuSelectCompressedFileClick(nullptr);
    // Three persons show that the current space was loaded again from the unpacked files, and that
    // no change is pending afterwards.
    EXPECT_EQ(binding_.DsCntPers(), "3");
    EXPECT_FALSE(binding_.IsDBChanged());
}

TEST_F(TransferTest, RealDataSpaceComesBackWhole)
{
    bool readOnly = false;
    ASSERT_TRUE(binding_.DsCreate("Willis", "", "", "", ""));
    // GTEST_SKIP returns from the test, so nothing below runs when the corpus file is missing.
    if (!testing::ImportCorpusFile(binding_, "frizbog-gedcom4j/willis.ged", "Willis"))
        GTEST_SKIP() << "corpus not present";
    const std::string persons = binding_.DsCntPers();
    const std::string families = binding_.DsCntFam();
    // Guards against a changed corpus file before the counts are compared after the round trip.
    EXPECT_EQ(persons, "761");
    form_->mnuCompressAndSendClick(nullptr);
    const std::string chosen = Packed("Willis", "_FieldRef.TCD");
    SetFileDialogHook([&chosen](const TFileDialogRequest&) { return QString::fromStdString(chosen); });
    form_->mnuSelectCompressedFileClick(nullptr);
    // Selects the unpacked space explicitly, so the counts come from CompressedFile and not from
    // Willis.
    ASSERT_TRUE(binding_.DsSelect("CompressedFile", readOnly));
    EXPECT_EQ(binding_.DsCntPers(), persons);
    EXPECT_EQ(binding_.DsCntFam(), families);
}

// ---- Update of a portable installation -------------------------------------

class PortableUpdateTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        ASSERT_FALSE(sys_.Root().empty());
        // Two fake disks with major 8 and minors 0 and 16 (sda and sdb); only the one that holds
        // drive_ is offered as a portable drive.
        sys_.AddDisk("sda", 8, 0, "0", 1);
        sys_.AddDisk("sdb", 8, 16, "1", 1);
        drive_ = root_ + "media/STICK/";
        fixed_ = root_ + "media/Platte/";
        fs::create_directories(drive_);
        fs::create_directories(fixed_);
        platform::SetDriveRoots(sys_.Root(), root_ + "no-labels");
        // Lines in /proc/self/mountinfo form: mount id, parent id, major:minor, root, mount point,
        // options, "-", file system type, source, super options. fixed_ is mounted from sda1 (8:1,
        // ext4) and drive_ from sdb1 (8:17, vfat). Mount points are written without the trailing
        // slash.
        const std::string table = "28 1 8:1 / " + fixed_.substr(0, fixed_.size() - 1) +
                                  " rw - ext4 /dev/sda1 rw\n90 28 8:17 / " + drive_.substr(0, drive_.size() - 1) +
                                  " rw,nosuid - vfat /dev/sdb1 rw\n";
        // The table is captured by value, so the reader still works after SetUp returns.
        platform::SetMountTableReader([table] { return table; });
        // The update takes this file as the installation on the stick; removing it leads to the
        // missing-installation question.
        WriteTextFile(drive_ + "tavlo", "#!/bin/sh\n");
        // Answers the start question with Yes by default; tests that need other answers clear
        // answers_ first.
        Answer("Jetzt beginnen?", mrYes);
    }

    // A program file of the given text, and its line in the shipped list.
    void Ship(const std::string& relative, const std::string& text)
    {
        // Writes the file and adds the line "relative|size|", with the size taken from the text.
        // Rewriting the file later with a different length makes the line disagree, as with
        // geaendert.txt.
        WriteTextFile(program_ + relative, text);
        shipped_ += relative + "|" + std::to_string(text.size()) + "|\n";
    }
    // Must come after every Ship call, since only the lines collected so far are written.
    void WriteShippedList() { WriteTextFile(program_ + "TavloFiles.txt", shipped_); }

    // The drive's copy, its time moved by the given hours from the program's.
    void OnDrive(const std::string& relative, const std::string& text, int hours)
    {
        // Must follow Ship for the same path, because the drive file's time is set relative to the
        // program file's time. Positive hours make the drive copy newer.
        WriteTextFile(drive_ + relative, text);
        fs::last_write_time(drive_ + relative,
                            fs::last_write_time(program_ + relative) + std::chrono::hours(hours));
    }

    void RunPickingTheStick()
    {
        // The script answers the drive choice that the command opens by picking the stick's entry.
        testing::TDialogScript script;
        script.Add(testing::Pick(DriveEntry()));
        form_->MenuItem(QStringLiteral("mnuTransferToPortable"))->trigger();
    }
    std::string DriveEntry() const
    {
        // Mount point without its trailing slash, the label in quotes and the file system type in
        // parentheses, for example ".../media/STICK \"STICK\" (vfat)".
        return drive_.substr(0, drive_.size() - 1) + " \"STICK\" (vfat)";
    }

    platform::testing::FakeSysfs sys_;
    std::string drive_;
    std::string fixed_;
    std::string shipped_;
};

const char* const CopySuccess = "Wenn alles gut gegangen hat und keine Fehlermeldung kam";
const char* const NothingToCopy = "Es sind keine Dateien zum Kopieren vorgemerkt.";

TEST_F(PortableUpdateTest, OnlyShippedFilesMissingOrOlderOnTheDriveAreCopied)
{
    Ship("tavlo", "#!/bin/sh\necho neu\n");
    ::chmod((program_ + "tavlo").c_str(), 0755);
    Ship("NLS/NLS.49", "[Common]\n");
    Ship("HTML/tief/neu/Seite.html", "<html></html>");
    Ship("eine.txt", "eine Stunde");
    Ship("drei.txt", "drei Stunden");
    Ship("neuer.txt", "auf dem Stick neuer");
    Ship("geaendert.txt", "123");
    WriteShippedList();
    // Changed after the list was made: its size no longer matches.
    WriteTextFile(program_ + "geaendert.txt", "12345");
    WriteTextFile(program_ + "fremd.txt", "nicht geliefert");
    WriteTextFile(program_ + "Tavlo/Sysdata/DEFAULTS.INI", "[Common]\n");
    WriteTextFile(program_ + ".versteckt", "x");
    OnDrive("tavlo", "#!/bin/sh\n", -3);
    OnDrive("eine.txt", "alt", -1);
    OnDrive("drei.txt", "alt", -3);
    OnDrive("neuer.txt", "neu auf dem Stick", +3);

    RunPickingTheStick();

    // Four files: tavlo and drei.txt are three hours older on the drive, and NLS/NLS.49 and
    // Seite.html are missing there. eine.txt, only one hour older, and neuer.txt, newer on the
    // drive, stay as they are.
    EXPECT_TRUE(Shown("Es sind 4 Datei(en) zum Kopieren vorgemerkt. Jetzt beginnen?")) << Messages.front();
    EXPECT_FALSE(Shown("ungewöhnlich viel"));
    EXPECT_TRUE(Shown(CopySuccess));
    EXPECT_EQ(ReadTextFile(drive_ + "tavlo"), "#!/bin/sh\necho neu\n");
    EXPECT_EQ(ReadTextFile(drive_ + "NLS/NLS.49"), "[Common]\n");
    EXPECT_EQ(ReadTextFile(drive_ + "HTML/tief/neu/Seite.html"), "<html></html>");
    EXPECT_EQ(ReadTextFile(drive_ + "drei.txt"), "drei Stunden");
    EXPECT_EQ(ReadTextFile(drive_ + "eine.txt"), "alt");
    EXPECT_EQ(ReadTextFile(drive_ + "neuer.txt"), "neu auf dem Stick");
    // Files not in the list, a file whose size disagrees with its line, and the hidden file never
    // reach the drive.
    for (const char* never : {"geaendert.txt", "fremd.txt", "Tavlo/Sysdata/DEFAULTS.INI", ".versteckt"})
        EXPECT_FALSE(FileExists(drive_ + never)) << never;
    // Time and the executable bit go with the copy.
    EXPECT_EQ(fs::last_write_time(drive_ + "drei.txt"), fs::last_write_time(program_ + "drei.txt"));
    EXPECT_EQ(fs::status(drive_ + "tavlo").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    // A second run finds nothing to do.
    Messages.clear();
    RunPickingTheStick();
    EXPECT_EQ(Messages, std::vector<std::string>{
                            "Es sind keine Dateien zum Kopieren vorgemerkt. Das Zielsystem ist auf dem aktuellen "
                            "Stand."});
}

TEST_F(PortableUpdateTest, ManyFilesAskOnceMore)
{
    // 320 files do not trigger the warning about unusually many files and 321 do; either way, No
    // to the start question copies nothing.
    for (const int count : {320, 321}) {
        // Starts each count from an empty program folder and an empty list.
        fs::remove_all(program_);
        shipped_.clear();
        for (int i = 0; i < count; ++i)
            Ship("f/" + std::to_string(i) + ".txt", "x");
        WriteShippedList();
        Messages.clear();
        answers_.clear();
        Answer("ungewöhnlich viel", mrYes);
        Answer("Jetzt beginnen?", mrNo);
        RunPickingTheStick();
        EXPECT_EQ(Shown("Es sind 321 Datei(en) zum Kopieren vorgemerkt. Das ist ungewöhnlich viel für ein UpDate."),
                  count == 321);
        EXPECT_TRUE(Shown("Es sind " + std::to_string(count) + " Datei(en) zum Kopieren vorgemerkt. Jetzt beginnen?"));
        EXPECT_FALSE(Shown(CopySuccess));
        EXPECT_FALSE(FileExists(drive_ + "f/0.txt"));
    }
}

TEST_F(PortableUpdateTest, FailedCopyAsksAndIgnoreGoesOn)
{
    Ship("a.txt", "a");
    Ship("sub/b.txt", "b");
    Ship("z.txt", "z");
    WriteShippedList();
    // A plain file where the drive needs a folder.
    WriteTextFile(drive_ + "sub", "kein Ordner");
    for (const int answer : {mrIgnore, mrCancel}) {
        // Cleared each round, so their presence shows what this round copied.
        RemoveFile(drive_ + "a.txt");
        RemoveFile(drive_ + "z.txt");
        Messages.clear();
        answers_.clear();
        Answer("Jetzt beginnen?", mrYes);
        Answer("beim Kopieren der Dateien", answer);
        RunPickingTheStick();
        EXPECT_TRUE(Shown("Fehler Nummer " + std::to_string(ENOTDIR) + " beim Kopieren der Dateien \"" + program_ +
                          "sub/b.txt->" + drive_ + "sub/b.txt\"!"))
            << answer;
        EXPECT_TRUE(FileExists(drive_ + "a.txt"));
        // Ignore goes on to z.txt; Cancel stops before it. The success note is shown in both
        // cases.
        EXPECT_EQ(FileExists(drive_ + "z.txt"), answer == mrIgnore);
        EXPECT_TRUE(Shown(CopySuccess)) << answer;
    }
}

TEST_F(PortableUpdateTest, DrivesListAndMissingInstallation)
{
    Ship("a.txt", "a");
    WriteShippedList();
    // The fixed disk is not offered.
    {
        std::vector<std::string> offered;
        testing::TDialogScript script;
        // An empty pick records the offered entries into offered and chooses nothing, so the
        // command ends without a message.
        script.Add(testing::Pick("", &offered));
        form_->mnuTransferToPortableClick(nullptr);
        EXPECT_EQ(offered, std::vector<std::string>{DriveEntry()});
        EXPECT_TRUE(Messages.empty());
    }
    // No installation on the stick: Yes starts over, No ends.
    RemoveFile(drive_ + "tavlo");
    answers_.clear();
    // Yes to the missing-installation question opens the drive choice again; the second, empty
    // pick then ends the command.
    Answer("Es wurde keine Installation von Tavlo", mrYes);
    {
        testing::TDialogScript script;
        script.Add(testing::Pick(DriveEntry()));
        script.Add(testing::Pick(""));
        form_->mnuTransferToPortableClick(nullptr);
        // Left() of 0 shows that both script steps were used, so the choice really opened a second
        // time.
        EXPECT_EQ(script.Left(), 0u);
    }
    // Only the missing-installation question was shown, and nothing was copied.
    EXPECT_EQ(Messages.size(), 1u);
    EXPECT_FALSE(FileExists(drive_ + "a.txt"));
    // No list beside the program: nothing is marked.
    WriteTextFile(drive_ + "tavlo", "#!/bin/sh\n");
    // Without TavloFiles.txt beside the program, no file is marked, and only the nothing-to-copy
    // note appears.
    RemoveFile(program_ + "TavloFiles.txt");
    Messages.clear();
    RunPickingTheStick();
    EXPECT_EQ(Messages.size(), 1u);
    EXPECT_TRUE(Shown(NothingToCopy));
    // No removable drive mounted.
    platform::SetMountTableReader([this] { return "28 1 8:1 / " + fixed_ + " rw - ext4 /dev/sda1 rw\n"; });
    Messages.clear();
    form_->mnuTransferToPortableClick(nullptr);
    EXPECT_EQ(Messages, std::vector<std::string>{"Kein portables Laufwerk gefunden!"});
}

} // namespace
} // namespace tavlo
