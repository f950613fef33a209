// The GEDCOM export with multimedia files over a data space of 1,000
// objects of 100 KB each: save, 1,000 copies, the export and the reload of
// the data space. Target: under 3 s.
#include "commands/gedcom_export_commands.h"
#include "core/file_io.h"
#include "core/ui/file_dialogs.h"
#include "core/ui/tests/qt_test_app.h"
#include "platform/platform_info.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <string>

namespace {

using namespace tavlo;

// Answers the export's host questions without a window: the drive check passes, the version check
// and layout saving do nothing, the data never counts as modified, and dialogs get no owner.
class TBenchHost : public TGedComExportHost {
public:
    bool CheckProgramDrive() override { return true; }
    void CheckDataBaseVersion() override {}
    bool DataModified() const override { return false; }
    void SetDataModified(bool) override {}
    void SaveWindowLayout() override {}
    QWidget* DialogOwner() override { return nullptr; }
};

constexpr int kObjects = 1000;

void BM_ExportWithMultiMedia(benchmark::State& state)
{
    EnsureQtApp();
    QTemporaryDir temp;
    const std::string root = temp.path().toStdString() + "/";
    const std::string database = root + "db/";
    const std::string pictures = root + "bilder/";
    const std::string target = root + "export/";
    for (const std::string& folder : {database, pictures, target})
        std::filesystem::create_directories(folder);

    // Each of the 1,000 pictures is 100 KB of 'x'; the single person links every OBJE record,
    // whose FILE line holds the picture's absolute path and whose title counts up from 100000.
    const std::string data(100 * 1024, 'x');
    std::string gedcom = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Hans /Meier/\n";
    for (int i = 0; i < kObjects; ++i)
        gedcom += "1 OBJE @O" + std::to_string(i + 1) + "@\n";
    for (int i = 0; i < kObjects; ++i) {
        const std::string file = pictures + "bild" + std::to_string(i) + ".jpg";
        WriteFileAtomically(file, data);
        gedcom += "0 @O" + std::to_string(i + 1) + "@ OBJE\n1 FILE " + file + "\n1 TITL Bild " +
                  std::to_string(100000 + i) + "\n";
    }
    gedcom += "0 TRLR\n";
    WriteFileAtomically(root + "quelle.ged", gedcom);

    TTavloImport binding;
    // The export reaches the data space through this global; it is set back to nullptr before the
    // stack binding goes out of scope.
    TavloImport = &binding;
    binding.Init(".", nullptr);
    binding.Database(database);
    DatabaseDir = database;
    platform::SetProgramFolderOverride(root + "programm/");
    bool readOnly = false;
    binding.DsSelect("Bench", readOnly);
    if (!binding.ImpLoadFile(root + "quelle.ged", false) || !binding.ImpReplace()) {
        state.SkipWithError("import failed");
        return;
    }
    TfrmStammbaumProgressForm progress;
    frmStammbaumProgressForm = &progress;
    std::string last;
    // Every message box is answered with 1 and its text kept, so a missing copy can be reported
    // with the last message.
    SetMessageBoxHook([&last](TMessageBoxRequest& request) -> std::optional<int> {
        last = request.Text;
        return 1;
    });
    // Every file dialog answers alle.ged in the target folder, so each run exports to the same
    // file.
    SetFileDialogHook([&target](const TFileDialogRequest&) { return QString::fromStdString(target + "alle.ged"); });
    TBenchHost host;
    for (auto _ : state)
        ExportAsGedComWithMM(host);
    // Success is judged by the copy named after the last object's index, 999.jpg, in the target
    // folder.
    if (!std::filesystem::exists(target + std::to_string(kObjects - 1) + ".jpg"))
        state.SkipWithError(("no copies: " + last).c_str());
    SetFileDialogHook(nullptr);
    SetMessageBoxHook(nullptr);
    frmStammbaumProgressForm = nullptr;
    TavloImport = nullptr;
}
BENCHMARK(BM_ExportWithMultiMedia)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
