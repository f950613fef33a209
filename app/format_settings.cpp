#include "app/format_settings.h"

#include "services/nls_support.h"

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
    // Qt's dialogs speak the chosen language, German until one is chosen:
    // the windows made at the start must not come up in English.
    const int32_t language = NLSObject.GetLanguage();
    NLSObject.UseQtLanguage(language < 0 ? TNLS::GermanLanguageCode : language);
}

} // namespace tavlo
