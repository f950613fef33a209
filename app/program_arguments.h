// The program's own command-line arguments (Qt's options removed).
#pragma once

#include <QString>
#include <QStringList>

namespace tavlo {

// The arguments after the program's name, once the application object has
// taken its own options out.
QStringList ProgramArguments();
// The first of them; empty when there is none.
QString FirstProgramArgument();
// True when the first argument is "DEBUG" in any letter case: diagnostic
// menu items, the profiler and a splash window that does not stay on top.
bool DebugArgumentGiven();

// Tests give the program other arguments (null: the real ones again).
void SetProgramArgumentsOverride(const QStringList* arguments);

} // namespace tavlo
