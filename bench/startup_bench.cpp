// The main window's first paint in process: folders, language, the data
// space chosen in DEFAULTS.INI loaded, information panel and window layout
// (the surname index of the default mode), for the small sample family and
// for a generated data space of 100,000 persons. The data spaces are made
// beforehand by the library; only FormPaint is timed.
//
//   QT_QPA_PLATFORM=offscreen build-bench/bench/startup_bench [persons]
#include "app/main_form.h"
#include "app/main_form_startup.h"
#include "app/program_arguments.h"
#include "bench/generated_gedcom.h"
#include "core/ui/child_form.h"
#include "platform/process_end.h"
#include "platform/removable_drive.h"
#include "platform/ui/desktop_actions.h"
#include "platform/ui/single_instance.h"
#include "platform/ui/user_folders.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/var_const_type.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace tavlo;

namespace {

// Each step is chained with &&, so the first failure skips the rest and returns false. The space
// is created and selected as GData, the name that DEFAULTS.INI later names as the default.
bool MakeSpace(const std::string& folder, const std::string& gedcom)
{
    QDir().mkpath(QString::fromStdString(folder));
    TTavloImport binding;
    bool readOnly = false;
    return binding.Init(".", nullptr) && binding.Database(folder) && binding.DsCreate("GData", "GData", "", "", "") &&
           binding.DsSelect("GData", readOnly) && binding.ImpLoadFile(gedcom, false) && binding.ImpReplace();
}

// Returns the milliseconds spent in FormPaint, or -1 when the data space could not be made.
double TimedStart(const std::string& root, const std::string& gedcom)
{
    const std::string program = root + "/prog/";
    const std::string user = root + "/user/Tavlo/";
    QDir().mkpath(QString::fromStdString(program + "NLS"));
    // Fresh in each call, because every call gets a new temporary root.
    for (const char* file : {"NLS.49", "NLS.44"})
        QFile::copy(QStringLiteral(TAVLO_SOURCE_DIR "/assets/NLS/") + QString::fromLatin1(file),
                    QString::fromStdString(program + "NLS/" + file));
    std::ofstream(program + "tavlo") << "#!/bin/sh\n";
    SetStartupProgramFileOverride(program + "tavlo");
    platform::SetPerUserBaseFolderOverride(user);
    QDir().mkpath(QString::fromStdString(root + "/locks"));
    platform::SetLockFolderOverride(root + "/locks/");
    // Each hook gets a lambda that does nothing or gives a fixed answer: false for every drive and
    // 1 for every message box. This way no dialog or process end stops the run.
    platform::SetRemovableDriveQuery([](const std::string&) { return false; });
    platform::SetEndProcessHook([](int) {});
    SetApplicationEndHook([](int) {});
    platform::SetPlayWaveHook([](const std::string&) {});
    SetMessageBoxHook([](TMessageBoxRequest&) -> std::optional<int> { return 1; });
    if (!MakeSpace(user + "Database/", gedcom))
        return -1;
    QDir().mkpath(QString::fromStdString(user + "Sysdata"));
    std::ofstream(user + "Sysdata/DEFAULTS.INI")
        << "[Language]\nMain=Deutsch\nID=49\n[Personal]\nProofCurrentVersion=01.01.2999\n"
           "[Common]\nDefaultDB=GData\nForcedDatabaseSelection=0\n";
    // Reset before each start, because main calls TimedStart twice in one process.
    StartUpDone = false;
    PlayStartSound = false;
    QStringList arguments;
    // arguments is local, so the override is cleared again before returning.
    SetProgramArgumentsOverride(&arguments);

    auto* form = new TfrmMainForm();
    // FormCreate runs before the clock starts, so only FormPaint is timed.
    form->FormCreate(form);
    const auto start = std::chrono::steady_clock::now();
    form->FormPaint(form);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    // The child windows and the main form are removed and finalized, so the second start in this
    // process begins without the windows of the first.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<TChildForm*>(window))
            delete window;
    delete form;
    MainFormFinalization();
    SetProgramArgumentsOverride(nullptr);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // A non-numeric argument makes atoi return 0.
    const int persons = argc > 1 ? std::atoi(argv[1]) : 100000;
    const std::string sample = TAVLO_SOURCE_DIR "/app/sample_data/sample_family.ged";
    const std::string generated = bench::GeneratedGedcomFile(persons);
    // When the generated file is empty, that entry is skipped by the continue below.
    for (const auto& [label, file] : {std::pair<std::string, std::string>{"sample family", sample},
                                      std::pair<std::string, std::string>{std::to_string(persons) + " persons", generated}}) {
        if (file.empty())
            continue;
        // Each pass gets its own temporary root, removed when root goes out of scope at the end of
        // the pass.
        QTemporaryDir root;
        const double ms = TimedStart(root.path().toStdString(), file);
        if (ms < 0)
            std::printf("%s: the data space could not be made\n", label.c_str());
        else
            std::printf("FormPaint with %s: %.1f ms\n", label.c_str(), ms);
    }
    return 0;
}
