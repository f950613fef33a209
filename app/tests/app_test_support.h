// What the tests of the program's windows share: the application object and
// a main window made the way the program makes it.
#pragma once

#include "app/format_settings.h"
#include "app/main_form.h"
#include "app/program_arguments.h"
#include "core/ui/application_windows.h"
#include "core/ui/tests/qt_test_app.h"
#include "services/link_to_tavlo_dll.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/main_form_startup.h"
#include "core/file_io.h"

namespace tavlo {

inline QApplication* EnsureApp()
{
    return EnsureQtApp();
}

// Runs the test with the given program arguments and removes every window
// the test made.
class TProgramArguments {
public:
    explicit TProgramArguments(const QStringList& arguments)
    {
        EnsureApp();
        SetProgramArgumentsOverride(&arguments);
    }
    ~TProgramArguments()
    {
        SetProgramArgumentsOverride(nullptr);
        ApplicationWindows().DestroyAll();
    }
    TProgramArguments(const TProgramArguments&) = delete;
    TProgramArguments& operator=(const TProgramArguments&) = delete;
};

// The binding object the start-up makes lives as long as the program. A test
// that ran the start-up frees it once the main window is gone: the next main
// window lets go of it without freeing it.
inline void FreeStartupBinding()
{
    delete TavloImport;
    TavloImport = nullptr;
}

// A text file written whole, its folder made first.
inline void WriteTextFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The file's bytes; empty when it cannot be read.
inline std::string ReadTextFile(const std::string& path)
{
    std::string data;
    ReadWholeFile(path, data);
    return data;
}

// A program folder (with its trailing "/") as the start-up finds it: the
// shipped language files and the program file the start-up works from.
inline void MakeProgramFolder(const std::string& program)
{
    QDir().mkpath(QString::fromStdString(program + "NLS"));
    for (const char* file : {"NLS.49", "NLS.44"})
        QFile::copy(QStringLiteral(TAVLO_SOURCE_DIR "/assets/NLS/") + QString::fromLatin1(file),
                    QString::fromStdString(program + "NLS/" + file));
    WriteTextFile(program + "tavlo", "#!/bin/sh\n");
    SetStartupProgramFileOverride(program + "tavlo");
}

} // namespace tavlo
