// The data spaces and the recorded message boxes of the ancestor list tests.
#pragma once

#include "core/core_settings.h"
#include "core/tests/settings_guard.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "services/tests/binding_space_fixture.h"
#include "views/person/tests/sheet_test_support.h"
#include "services/var_const_type.h"
#include "views/lineage/ancestor_list_model.h"

#include <QApplication>
#include <QFont>
#include <QTemporaryDir>

#include <filesystem>
#include <string>
#include <vector>

namespace tavlo::testing {

inline QApplication& LineageTestApp()
{
    static int argc = 1;
    static char name[] = "views_lineage_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = QApplication::instance() ? static_cast<QApplication*>(QApplication::instance())
                                                        : new QApplication(argc, argv);
    return *app;
}

// Paul (1) of Karl (2) and Anna (3); Karl of Hans (4) and Grete (5); Anna of
// Otto (6) and Ida (7); Grete of Fritz (10) without a wife; Otto and Fritz
// are sons of Xaver (12 and 20), whose wife is unknown. Hans and Ida have no
// parents. Karl and Anna married twice (civil and church) with a witness.
inline const char* const KekuleSpace =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Paul /Meier/\n1 SEX M\n1 BIRT\n2 DATE 1 MAR 1910\n2 PLAC Berlin\n1 FAMC @F1@\n"
    "0 @I2@ INDI\n1 NAME Karl /Meier/\n1 SEX M\n1 BIRT\n2 DATE 1880\n2 PLAC Potsdam\n1 DEAT\n2 DATE 1950\n"
    "1 FAMS @F1@\n1 FAMC @F2@\n"
    "0 @I3@ INDI\n1 NAME Anna /Schulz/\n1 SEX F\n1 FAMS @F1@\n1 FAMC @F3@\n"
    "0 @I4@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 FAMS @F2@\n"
    "0 @I5@ INDI\n1 NAME Grete /Lang/\n1 SEX F\n1 FAMS @F2@\n1 FAMC @F4@\n"
    "0 @I6@ INDI\n1 NAME Otto /Schulz/\n1 SEX M\n1 FAMS @F3@\n1 FAMC @F5@\n"
    "0 @I7@ INDI\n1 NAME Ida /Roth/\n1 SEX F\n1 FAMS @F3@\n"
    "0 @I8@ INDI\n1 NAME Fritz /Lang/\n1 SEX M\n1 FAMS @F4@\n1 FAMC @F5@\n"
    "0 @I9@ INDI\n1 NAME Xaver /Schulz/\n1 SEX M\n1 FAMS @F5@\n"
    "0 @I10@ INDI\n1 NAME Otto /Allein/\n1 SEX M\n"
    "0 @I11@ INDI\n1 NAME Erna /Zeugin/\n1 SEX F\n"
    "0 @I12@ INDI\n1 NAME Emil /Kinderlos/\n1 SEX M\n1 FAMS @F6@\n"
    "0 @I13@ INDI\n1 NAME Berta /Kinderlos/\n1 SEX F\n1 FAMS @F6@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n"
    "1 MARR\n2 DATE 5 MAY 1905\n2 PLAC Potsdam\n1 MARR\n2 DATE 6 MAY 1905\n2 PLAC Berlin\n"
    "1 _ASSO @I11@\n2 RELA Witness_of_Marriage\n"
    "0 @F2@ FAM\n1 HUSB @I4@\n1 WIFE @I5@\n1 CHIL @I2@\n"
    "0 @F3@ FAM\n1 HUSB @I6@\n1 WIFE @I7@\n1 CHIL @I3@\n"
    "0 @F4@ FAM\n1 HUSB @I8@\n1 CHIL @I5@\n"
    "0 @F5@ FAM\n1 HUSB @I9@\n1 CHIL @I6@\n1 CHIL @I8@\n"
    "0 @F6@ FAM\n1 HUSB @I12@\n1 WIFE @I13@\n"
    "0 TRLR\n";

constexpr int32_t PaulFamily = 14, EmptyCouple = 19;
constexpr int32_t Paul = 1, Karl = 2, Xaver = 9, Lonely = 10;

// The options the list reads, set to their defaults and put back after a
// test; message boxes answered and recorded; DEFAULTS.INI in a folder of its
// own.
class AncestorListTest : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        LineageTestApp();
        TBindingSpaceTest::SetUp();
        CoreSettings().SysdataDir = folder.path().toStdString() + "/";
        ViewAhnenListeShowChildGen = false;
        ViewAhnenListeShowRoman = false;
        ShowMarriedInAncestorList = true;
        AlwaysMarried2Assigned = false;
        SwitchParents = false;
        BasicFontSize = 10;
        SetMessageBoxHook([this](TMessageBoxRequest& r) -> std::optional<int> {
            messages.push_back(r.Text);
            return answer;
        });
    }
    void TearDown() override
    {
        SetMessageBoxHook(nullptr);
        ViewAhnenListeShowChildGen = false;
        ViewAhnenListeShowRoman = false;
        ShowMarriedInAncestorList = true;
        TBindingSpaceTest::TearDown();
    }

    // The messages other than the closing information of every build.
    std::vector<std::string> FamilyMessages() const
    {
        std::vector<std::string> out;
        for (const std::string& m : messages)
            if (m.find("Klicken Sie auf die Überschrift") == std::string::npos)
                out.push_back(m);
        return out;
    }

    QTemporaryDir folder;
    CoreSettingsGuard settings;
    std::vector<std::string> messages;
    int answer = mrOk;
};

// A row as a line of text: its Tag, then its labels' texts joined by "|"
// (empty labels kept), so a snapshot shows every column.
inline std::string RowLine(const TAncestorRow& row)
{
    std::string line = std::to_string(row.Tag);
    for (const TAncestorLabel& label : row.Labels)
        line += "|" + label.Text;
    return line;
}

inline std::vector<std::string> RowLines(const TAncestorListModel& model)
{
    std::vector<std::string> lines;
    for (const TAncestorRow& row : model.Rows)
        lines.push_back(RowLine(row));
    return lines;
}

// The person row of a number (null when there is none).
inline const TAncestorRow* PersonRowOf(const TAncestorListModel& model, const std::string& number)
{
    for (const TAncestorRow& row : model.Rows)
        if (row.Tag == RowTagPerson && !row.Labels.empty() && row.Labels[0].Text == number)
            return &row;
    return nullptr;
}

// A GEDCOM text of a pedigree generated line by line.
struct TGeneratedSpace {
    std::string Text = "0 HEAD\n1 CHAR UTF-8\n";
    int32_t NextPerson = 1;
    int32_t NextFamily = 1;
    std::string Persons, Families;
    int32_t AddPerson(const std::string& name, char sex, const std::vector<std::string>& extra)
    {
        const int32_t id = NextPerson++;
        Persons += "0 @I" + std::to_string(id) + "@ INDI\n1 NAME " + name + "\n1 SEX " + sex + "\n";
        for (const std::string& line : extra)
            Persons += line + "\n";
        return id;
    }
    std::string Finish() const { return Text + Persons + Families + "0 TRLR\n"; }
};

// A full pedigree of the given depth above one child: person k (heap order,
// 1 the child) is the child of 2k and 2k + 1; couples married in 1900.
inline std::string FullPedigree(int32_t depth, int32_t children = 1)
{
    const int32_t persons = (1 << depth) - 1;
    std::string persText, famText;
    // The family of the parents of person k is F<k>.
    for (int32_t k = 1; k <= persons; ++k) {
        persText += "0 @I" + std::to_string(k) + "@ INDI\n1 NAME Ahn" + std::to_string(k) + " /Stamm" +
                    std::to_string(k) + "/\n1 SEX " + (k % 2 == 0 || k == 1 ? "M" : "F") + "\n";
        if (2 * k + 1 <= persons)
            persText += "1 FAMC @F" + std::to_string(k) + "@\n";
        if (k > 1)
            persText += "1 FAMS @F" + std::to_string(k / 2) + "@\n";
    }
    int32_t extra = persons;
    for (int32_t k = 1; 2 * k + 1 <= persons; ++k) {
        famText += "0 @F" + std::to_string(k) + "@ FAM\n1 HUSB @I" + std::to_string(2 * k) + "@\n1 WIFE @I" +
                   std::to_string(2 * k + 1) + "@\n1 CHIL @I" + std::to_string(k) + "@\n";
        if (k == 1)
            for (int32_t c = 1; c < children; ++c) {
                ++extra;
                famText += "1 CHIL @I" + std::to_string(extra) + "@\n";
                persText += "0 @I" + std::to_string(extra) + "@ INDI\n1 NAME Kind" + std::to_string(c) +
                            " /Stamm1/\n1 SEX M\n1 FAMC @F1@\n";
            }
        famText += "1 MARR\n2 DATE 1900\n";
    }
    return "0 HEAD\n1 CHAR UTF-8\n" + persText + famText + "0 TRLR\n";
}

} // namespace tavlo::testing
