// The application object that widget tests need; made once, on first use,
// unless a test program already has one.
#pragma once

#include <QApplication>

namespace tavlo {

inline QApplication* EnsureQtApp()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app;
    static int argc = 1;
    static char name[] = "core_ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

} // namespace tavlo
