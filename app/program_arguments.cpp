/*
 * Supplies the program's arguments without its own name. They come from the test override when one
 * is set and otherwise from the application object. Every query goes through ProgramArguments, so
 * setting or clearing the override changes the result of all of them.
 */
#include "app/program_arguments.h"

#include <QCoreApplication>

#include <optional>

namespace tavlo {

namespace {

std::optional<QStringList>& Override()
{
    static std::optional<QStringList> arguments;
    return arguments;
}

} // namespace

QStringList ProgramArguments()
{
    if (Override())
        return *Override();
    return QCoreApplication::arguments().mid(1);
}

QString FirstProgramArgument()
{
    const QStringList arguments = ProgramArguments();
    return arguments.isEmpty() ? QString() : arguments.first();
}

bool DebugArgumentGiven()
{
    return FirstProgramArgument().toUpper() == QLatin1String("DEBUG");
}

void SetProgramArgumentsOverride(const QStringList* arguments)
{
    if (arguments)
        Override() = *arguments;
    else
        Override().reset();
}

} // namespace tavlo
