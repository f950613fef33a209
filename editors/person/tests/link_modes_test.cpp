// The link step of each entry, seen at the library's exports: recording
// stand-ins pass every call on to the real library and note it with its
// arguments, so each entry's calls are checked in order.
#include "editors/person/add_person_form.h"
#include "editors/person/person_pick_panel.h"
#include "services/tests/binding_space_fixture.h"
#include "services/tests/dialog_test_support.h"

#include <gtest/gtest.h>

#include <QListView>
#include <QPushButton>

#include <functional>
#include <string>
#include <vector>

using namespace tavlo;
using tavlo::testing::TBindingSpaceTest;

namespace {

// Collects one line per recorded library call. Every case clears it before opening its entry, so
// it then holds only that entry's calls, in the order they were made.
std::vector<std::string> Calls;

// Builds one line from the export's name and every argument, each preceded by a blank, using a
// comma fold over the pack. Each argument must append to a std::string, which is why numbers go
// through S first. Example: Note("GAssignChildToFamily", "3", "5") records "GAssignChildToFamily 3
// 5".
template <typename... Args>
void Note(const char* name, const Args&... args)
{
    std::string line = name;
    ((line += ' ', line += args), ...);
    Calls.push_back(line);
}

std::string S(int32_t v)
{
    return std::to_string(v);
}

// Each lambda forwards to the global library function of the same name, with the same arguments.
// The data space name n is passed on but never recorded, so the expected lines hold only IDs, sex
// codes and results.
TTavloExports RecordingExports()
{
    TTavloExports e;
    e.GFindFamilyByMembers = [](const char* n, int32_t child, int32_t a, int32_t b) {
        // The real call comes first here, because the recorded line ends with the family the
        // library returned, after "->".
        const int32_t r = ::GFindFamilyByMembers(n, child, a, b);
        Note("GFindFamilyByMembers", S(child), S(a), S(b), "->", S(r));
        return r;
    };
    e.GAssignParentToPerson = [](const char* n, int32_t child, int32_t parent, int32_t fam, const char* sex) {
        // The sex text is the last field, so a parent link reads like "GAssignParentToPerson 3 1
        // -1 M".
        Note("GAssignParentToPerson", S(child), S(parent), S(fam), std::string(sex));
        return ::GAssignParentToPerson(n, child, parent, fam, sex);
    };
    e.GAssignSpouseToPerson = [](const char* n, int32_t pers, int32_t spouse, const char* sex) {
        Note("GAssignSpouseToPerson", S(pers), S(spouse), std::string(sex));
        return ::GAssignSpouseToPerson(n, pers, spouse, sex);
    };
    e.GReplaceSpouseOfPerson = [](const char* n, int32_t fam, int32_t oldSpouse, int32_t newSpouse) {
        Note("GReplaceSpouseOfPerson", S(fam), S(oldSpouse), S(newSpouse));
        return ::GReplaceSpouseOfPerson(n, fam, oldSpouse, newSpouse);
    };
    e.GAssignChildToFamily = [](const char* n, int32_t child, int32_t fam) {
        Note("GAssignChildToFamily", S(child), S(fam));
        return ::GAssignChildToFamily(n, child, fam);
    };
    e.GAddGodparentToPers = [](const char* n, int32_t pers, int32_t godparent) {
        Note("GAddGodparentToPers", S(pers), S(godparent));
        return ::GAddGodparentToPers(n, pers, godparent);
    };
    e.GAddWitnessToFam = [](const char* n, int32_t fam, int32_t witness) {
        Note("GAddWitnessToFam", S(fam), S(witness));
        return ::GAddWitnessToFam(n, fam, witness);
    };
    return e;
}

// The cases pass these to the Pick methods and expect them back in the recorded arguments. kFamily
// is used wherever an entry takes a family, as in PickChild, PickReplacementPartner and
// PickWitness.
constexpr int32_t kHans = 1, kEva = 2, kKarl = 3, kAnna = 4, kFamily = 5;
// Hans and Eva are the husband and wife of the one family. Karl and Anna belong to no family, so
// each can be linked anew.
const char* const kSpace = "0 HEAD\n"
                           "0 @I1@ INDI\n1 NAME Hans /Müller/\n1 SEX M\n1 FAMS @F1@\n"
                           "0 @I2@ INDI\n1 NAME Eva /Müller/\n1 SEX F\n1 FAMS @F1@\n"
                           "0 @I3@ INDI\n1 NAME Karl /Zeller/\n1 SEX M\n"
                           "0 @I4@ INDI\n1 NAME Anna /Weiß/\n1 SEX F\n"
                           "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
                           "0 TRLR\n";

class LinkModes : public TBindingSpaceTest {};

TEST_F(LinkModes, EachEntryMakesItsLinkCallsInOrder)
{
    EnsureQtApp();
    // The import object is built on the recording exports, so every call it makes to those seven
    // exports is noted.
    TTavloImport recording(RecordingExports());
    WriteSpace("Test", kSpace);
    bool readOnly = false;
    // Opens the space written just before under "Test". ASSERT_TRUE ends the test here if that
    // fails, since no case could run without it.
    ASSERT_TRUE(recording.DsSelect("Test", readOnly));
    // Points the global import at the recording object, so the form's link calls go through the
    // lambdas above.
    TavloImport = &recording;
    TfrmAddPersonForm form;
    const TStringObjectList none;

    // One row per entry: a label for failure messages, a lambda that opens the entry, the ID to
    // pick in the list, and the call lines expected in order.
    struct Case {
        const char* entry;
        std::function<void()> open;
        int32_t picked;
        std::vector<std::string> calls;
    } cases[] = {
        // No other parent: no family is searched for, the library gets -1.
        {"PickParent alone", [&] { form.PickParent(0, "", "", "", "", "", "", "", 1, true, kKarl, 0, 0, none); },
         kHans, {"GFindFamilyByMembers 3 0 0 -> -1", "GAssignParentToPerson 3 1 -1 M"}},
        {"PickParent beside another",
         [&] { form.PickParent(kAnna, "", "", "", "", "", "", "", 1, true, kKarl, 0, 0, none); }, kHans,
         {"GFindFamilyByMembers 3 4 0 -> -1", "GAssignParentToPerson 3 1 -1 M"}},
        {"PickPartner", [&] { form.PickPartner("", "", "", "", "", "", "", 2, true, kKarl, 0, 0); }, kAnna,
         {"GAssignSpouseToPerson 3 4 F"}},
        {"PickReplacementPartner",
         [&] { form.PickReplacementPartner(kFamily, "", "", "", "", "", "", "", 2, true, kEva, 0, 0); }, kAnna,
         {"GReplaceSpouseOfPerson 5 2 4"}},
        {"PickChild", [&] { form.PickChild(kFamily, "", "", "", "", "", "", "", 0, true, kHans, kAnna, 0, 0, none); },
         kKarl, {"GAssignChildToFamily 3 5"}},
        {"PickGodparent", [&] { form.PickGodparent("", "", "", "", "", "", "", 0, true, kKarl, 0, 0, none); },
         kEva, {"GAddGodparentToPers 3 2"}},
        {"PickGodchild", [&] { form.PickGodchild("", "", "", "", "", "", "", 0, true, kKarl, 0, 0, none); },
         kEva, {"GAddGodparentToPers 2 3"}},
        {"PickWitness", [&] { form.PickWitness("", "", "", "", "", "", "", 0, true, kFamily, 0, 0, none); },
         kKarl, {"GAddWitnessToFam 5 3"}},
    };
    for (const Case& c : cases) {
        Calls.clear();
        // Queues the answer to the modal pick dialog. It selects every row whose ID equals the
        // wanted one, then presses OK. If no row matches, OK is still pressed with no selection.
        WhenModalShown([&](QDialog*) {
            TPersonListModel& model = *form.pnlClientClientClient->Model();
            for (int32_t row = 0; row < model.Count(); ++row)
                if (model.ID(row) == c.picked)
                    form.pnlClientClientClient->lbxClientClient->setCurrentIndex(model.index(row));
            form.pnlClientClientClient->btnClientClientSelectOK->click();
        });
        // Blocks in the modal dialog until the queued action has answered it. When it returns,
        // Calls holds exactly the exports this entry made.
        c.open();
        EXPECT_EQ(Calls, c.calls) << c.entry;
        // Accepted shows that the entry took its OK path, so the recorded calls are those of a
        // completed link.
        EXPECT_EQ(form.result(), QDialog::Accepted) << c.entry;
    }
}

} // namespace
