// The data space the sheet tests share, written from GEDCOM-like text, and
// the binding on it.
#pragma once

#include "services/tests/binding_space_fixture.h"

#include <QApplication>

#include <filesystem>
#include <string>

namespace tavlo::testing {

// Persons 1-15, families 16-20:
//  16: Karl Meier (1) + Anna Schulz (2), child Paul (3)
//  17-19: Hans Vielfach (5) with Frieda (6), Grete (7), Ida (8); children 9-15 (2, 2, 3)
//  20: a family without member lines
//  4: Otto Allein, without family
inline const char* const SheetSpace =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Karl /Meier/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Anna /Schulz/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Paul /Meier/\n1 SEX M\n1 FAMC @F1@\n"
    "0 @I4@ INDI\n1 NAME Otto /Allein/\n1 SEX M\n"
    "0 @I5@ INDI\n1 NAME Hans /Vielfach/\n1 SEX M\n1 FAMS @F2@\n1 FAMS @F3@\n1 FAMS @F4@\n"
    "0 @I6@ INDI\n1 NAME Frieda /Eins/\n1 SEX F\n1 FAMS @F2@\n"
    "0 @I7@ INDI\n1 NAME Grete /Zwei/\n1 SEX F\n1 FAMS @F3@\n"
    "0 @I8@ INDI\n1 NAME Ida /Drei/\n1 SEX F\n1 FAMS @F4@\n"
    "0 @I9@ INDI\n1 NAME A /Vielfach/\n1 FAMC @F2@\n"
    "0 @I10@ INDI\n1 NAME B /Vielfach/\n1 FAMC @F2@\n"
    "0 @I11@ INDI\n1 NAME C /Vielfach/\n1 FAMC @F3@\n"
    "0 @I12@ INDI\n1 NAME D /Vielfach/\n1 FAMC @F3@\n"
    "0 @I13@ INDI\n1 NAME E /Vielfach/\n1 FAMC @F4@\n"
    "0 @I14@ INDI\n1 NAME F /Vielfach/\n1 FAMC @F4@\n"
    "0 @I15@ INDI\n1 NAME G /Vielfach/\n1 FAMC @F4@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 MARR\n2 DATE 1880\n"
    "0 @F2@ FAM\n1 HUSB @I5@\n1 WIFE @I6@\n1 CHIL @I9@\n1 CHIL @I10@\n1 MARR\n2 DATE 1880\n"
    "0 @F3@ FAM\n1 HUSB @I5@\n1 WIFE @I7@\n1 CHIL @I11@\n1 CHIL @I12@\n1 MARR\n2 DATE 1890\n"
    "0 @F4@ FAM\n1 HUSB @I5@\n1 WIFE @I8@\n1 CHIL @I13@\n1 CHIL @I14@\n1 CHIL @I15@\n1 MARR\n2 DATE 1900\n"
    "0 @F5@ FAM\n1 MARR\n2 DATE 1910\n"
    "0 @S1@ SOUR\n1 TITL Taufbuch\n"
    "0 @I16@ INDI\n1 NAME Unbekannt /NN/\n"
    "0 TRLR\n";

constexpr int32_t KarlFamily = 16, FirstHansFamily = 17, EmptyFamily = 20;

// The application of the sheet tests, made once.
inline QApplication& SheetTestApp()
{
    static int argc = 1;
    static char name[] = "views_person_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = QApplication::instance() ? static_cast<QApplication*>(QApplication::instance())
                                                        : new QApplication(argc, argv);
    return *app;
}

// Lets posted events and deferred deletes run.
inline void SettleEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Imports a file of the GEDCOM corpus into a new data space of the binding;
// false when the corpus is absent.
inline bool ImportCorpusFile(TTavloImport& binding, const std::string& relative, const std::string& space)
{
    const std::string file = TAVLO_TESTDATA_DIR "/gedcom/" + relative;
    if (!std::filesystem::exists(file))
        return false;
    bool readOnly = false;
    binding.DsSelect(space, readOnly);
    return binding.ImpLoadFile(file, false) && binding.ImpReplace();
}

} // namespace tavlo::testing
