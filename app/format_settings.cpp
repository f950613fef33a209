#include "app/format_settings.h"

#include <QLocale>

#include <clocale>
#include <cstdlib>

namespace tavlo {

void ChoosePlatformPlugin()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || !*platform)
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
}

void FixFormatSettings()
{
    std::setlocale(LC_NUMERIC, "C");
    // English (United States) writes 1,234,567.5; shown dates and times do
    // not come from it but from the program's own formatter.
    QLocale numbers(QLocale::English, QLocale::UnitedStates);
    numbers.setNumberOptions(QLocale::DefaultNumberOptions);
    QLocale::setDefault(numbers);
}

} // namespace tavlo
