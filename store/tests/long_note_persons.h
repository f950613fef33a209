// A data space whose persons each fill more than a page of the line file,
// for tests of what passes do with the pages they read.
#pragma once

#include <string>

namespace tavlo::testing {

// Persons as a real file gives them: a married name beside the birth name,
// a long note in CONT lines (a TAB in it), the occupation on some, a shared
// NOTE record named by some, families with one parent. Each person fills
// more than a page of the line file.
inline std::string LongNotePersonsGedcom(int persons)
{
    std::string text = "0 HEAD\n1 SOUR Tavlo\n1 CHAR UTF-8\n";
    for (int i = 1; i <= persons; ++i) {
        const std::string n = std::to_string(i);
        text += "0 @I" + n + "@ INDI\n1 NAME Anna" + n + " /Meier/\n2 GIVN Anna" + n + "\n2 SURN Meier\n";
        text += "1 NAME Anna" + n + " /Schulz/\n2 TYPE married\n1 SEX " + (i % 2 != 0 ? "F" : "M") + "\n";
        text += "1 BIRT\n2 DATE " + std::to_string(1 + i % 28) + " MAR 18" + std::to_string(10 + i % 90) +
                "\n2 PLAC München\n";
        if (i % 7 == 0)
            text += "1 OCCU Tagelöhnerin\n";
        if (i % 5 == 0)
            text += "1 NOTE @N1@\n";
        text += "1 NOTE Aus dem Kirchenbuch\t" + n + "\n";
        for (int k = 0; k < 24; ++k)
            text += "2 CONT Zeile " + std::to_string(k) + " der Notiz zu Anna" + n + "\n";
        text += "1 FAMS @F" + std::to_string((i + 1) / 2) + "@\n";
    }
    for (int f = 1; f <= (persons + 1) / 2; ++f) {
        text += "0 @F" + std::to_string(f) + "@ FAM\n1 WIFE @I" + std::to_string(2 * f - 1) + "@\n";
        if (f % 3 != 0) // a family of one parent now and then
            text += "1 HUSB @I" + std::to_string(2 * f) + "@\n";
        text += "1 MARR\n2 DATE 18" + std::to_string(30 + f % 60) + "\n";
    }
    text += "0 @N1@ NOTE Gemeinsame Notiz über den Hof Tagelöhner\n0 TRLR\n";
    return text;
}

} // namespace tavlo::testing
