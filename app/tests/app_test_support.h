// What the tests of the program's windows share: the application object and
// a main window made the way the program makes it.
#pragma once

#include "app/format_settings.h"
#include "app/main_form.h"
#include "app/program_arguments.h"
#include "core/ui/application_windows.h"
#include "core/ui/tests/qt_test_app.h"

#include <QStringList>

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

} // namespace tavlo
