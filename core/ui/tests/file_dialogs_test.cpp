#include "core/ui/file_dialogs.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace tavlo;

// Each choice names its patterns once: texts that carry them already keep
// them, the others get them appended.
TEST(FileDialogNameFilters, EachChoiceShowsItsPatternsOnce)
{
    struct Case {
        const char* filter;
        QStringList expected;
    };
    const Case cases[] = {
        {"RTF-File (*.rtf)|*.rtf", {"RTF-File (*.rtf)"}},
        {"GEDCOM-Datei|*.ged", {"GEDCOM-Datei (*.ged)"}},
        {"Bilder (*.jpg;*.png)|*.jpg;*.png|Alle Dateien (*.*)|*.*",
         {"Bilder (*.jpg *.png)", "Alle Dateien (*.*)"}},
        {"HTML (*.HTM)|*.htm", {"HTML (*.HTM)"}},
        // A bracket that is no pattern list stays part of the name.
        {"Textdatei (UTF-8)|*.txt", {"Textdatei (UTF-8) (*.txt)"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileDialogNameFilters(QString::fromUtf8(c.filter)), c.expected) << c.filter;
}
