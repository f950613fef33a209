// What the tests of the program's windows share: the application object and
// a main window made the way the program makes it.
#pragma once

#include "app/format_settings.h"
#include "app/main_form.h"
#include "app/program_arguments.h"
#include "core/ui/application_windows.h"

#include <QApplication>
#include <QStringList>

namespace tavlo {

inline QApplication* EnsureApp()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app;
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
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

} // namespace tavlo
