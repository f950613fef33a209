// Stand-ins and data spaces shared by the tests of the family-tree window.
#pragma once

#include "core/core_settings.h"
#include "core/random.h"
#include "core/tests/temp_folder.h"
#include "kernel/tests/kernel_space_fixture.h"
#include "views/tree/tree_window_model.h"

#include <functional>
#include <string>
#include <vector>

namespace tavlo::testing {

// A progress window that records what it was told; Cancel comes when
// cancelNow says so.
class TFakeTreeProgress : public TTreeProgress {
public:
    void Start(const std::string& action, int32_t maximum, bool withCancel) override
    {
        ++starts;
        shown = true;
        maxima.push_back(maximum);
        if (!action.empty())
            actions.push_back(action);
    }
    void SetAction(const std::string& action) override { actions.push_back(action); }
    void SetMax(int32_t maximum) override { maxima.push_back(maximum); }
    void SetPosition(int32_t position) override
    {
        ++positions;
        if (onPosition)
            onPosition();
    }
    bool MayGoOn() const override
    {
        if (cancelNow && cancelNow())
            const_cast<TFakeTreeProgress*>(this)->shown = false;
        return shown;
    }
    void Close() override
    {
        ++closes;
        shown = false;
    }

    bool shown = false;
    int32_t starts = 0;
    int32_t closes = 0;
    int32_t positions = 0;
    std::vector<int32_t> maxima;
    std::vector<std::string> actions;
    std::function<bool()> cancelNow;
    std::function<void()> onPosition;
};

// Hans Meier and Anna Adler (family 11) with Karl (married to Eva Berg,
// family 12, son Paul) and Kim of unrecorded sex; Anna's parents Otto Adler
// and Ida Roth (family 13); family 14 without members; family 15 of Lina
// Vogt alone.
inline const char* const TreeSpace =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Anna /Adler/\n1 SEX F\n1 FAMC @F3@\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Karl /Meier/\n1 SEX M\n1 BIRT\n2 DATE 1872\n1 FAMC @F1@\n1 FAMS @F2@\n"
    "0 @I4@ INDI\n1 NAME Eva /Berg/\n1 SEX F\n1 FAMS @F2@\n"
    "0 @I5@ INDI\n1 NAME Paul /Meier/\n1 SEX M\n1 FAMC @F2@\n"
    "0 @I6@ INDI\n1 NAME Kim /Meier/\n1 BIRT\n2 DATE 1875\n1 FAMC @F1@\n"
    "0 @I7@ INDI\n1 NAME Otto /Adler/\n1 SEX M\n1 FAMS @F3@\n"
    "0 @I8@ INDI\n1 NAME Ida /Roth/\n1 SEX F\n1 FAMS @F3@\n"
    "0 @I9@ INDI\n1 NAME Lina /Vogt/\n1 SEX F\n1 FAMS @F5@\n"
    "0 @I10@ INDI\n1 NAME Rolf /Vogt/\n1 SEX M\n1 FAMC @F5@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I6@\n1 MARR\n2 DATE 12 MAY 1870\n"
    "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I4@\n1 CHIL @I5@\n"
    "0 @F3@ FAM\n1 HUSB @I7@\n1 WIFE @I8@\n1 CHIL @I2@\n"
    "0 @F4@ FAM\n"
    "0 @F5@ FAM\n1 WIFE @I9@\n1 CHIL @I10@\n"
    "0 TRLR\n";

// The model's settings as the program starts with them.
class TTreeModelTest : public TKernelSpaceTest {
protected:
    void SetUp() override
    {
        TKernelSpaceTest::SetUp();
        RandomSeed(7);
        ResetTreeSettings();
        savedSysdata = CoreSettings().SysdataDir;
        CoreSettings().SysdataDir = sysdata.Path();
        model.Progress = &progress;
        model.AskTrimming = [this](int32_t choice) {
            ++questions;
            return answer ? answer : choice;
        };
    }
    void TearDown() override
    {
        CoreSettings().SysdataDir = savedSysdata;
        ResetTreeSettings();
        TKernelSpaceTest::TearDown();
    }
    static void ResetTreeSettings()
    {
        ViewBirthDeathInTreeView = true;
        ViewOnlyAnchestorsInTreeView = false;
        ViewShapedAnchestorsInTreeView = true;
        ShowMarriedDateInTree = false;
        ShortNames = false;
        AddPersIDToName = false;
        AncestorCalculated = true;
        SwitchParents = false;
        StammBaumGridOrientation = 1;
        SippeGridOrientation = 1;
        AhnenListeGridOrientation = 1;
        AnchestorsInTreeViewV = "\u2714";
        AnchestorsInTreeViewNV = "\u2715";
    }

    // The records of the tree in tree order as "level:second,first,family".
    static std::vector<std::string> Records(const TTreeNodes& tree)
    {
        std::vector<std::string> out;
        for (TTreeNode* n = tree.GetFirstNode(); n; n = n->GetNext()) {
            const TPersIDFamIDRec* r = n->Data();
            out.push_back(std::to_string(n->Level()) + ":" +
                          (r ? std::to_string(r->SecondPartnerID) + "," + std::to_string(r->FirstPartnerID) + "," +
                                   std::to_string(r->FamID) + "," + std::to_string(r->NodeMark)
                             : std::string("-")));
        }
        return out;
    }

    TempFolder sysdata;
    std::string savedSysdata;
    TFakeTreeProgress progress;
    TTreeWindowModel model;
    int32_t questions = 0;
    int32_t answer = 0; // 0: the dialog is left
};

} // namespace tavlo::testing
