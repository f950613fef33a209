// Pictures of the person pickers on a real GEDCOM file imported through
// the binding, saved as add_person_form.png, add_new_person_form.png and
// sel_person_form.png into the test's build folder.
#include "core/person_caption.h"
#include "editors/person/add_new_person_form.h"
#include "editors/person/add_person_form.h"
#include "editors/person/person_pick_panel.h"
#include "editors/person/sel_person_form.h"
#include "services/tests/binding_space_fixture.h"
#include "services/my_message_dlg_form.h"
#include "services/tests/dialog_test_support.h"
#include "core/ui/tests/timer_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QTest>

#include <filesystem>

using namespace tavlo;
using tavlo::testing::TBindingSpaceTest;

namespace {

// Each test starts from the same imported file. Its 761 persons are checked once here, and the
// tests compare their lists against that number.
class PersonDialogsPicture : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        TBindingSpaceTest::SetUp();
        const std::string gedcom = TAVLO_TESTDATA_DIR "/gedcom/frizbog-gedcom4j/willis.ged";
        // Skips before the Qt application is made and before anything is loaded when the file is
        // not there.
        if (!std::filesystem::exists(gedcom))
            GTEST_SKIP() << "corpus absent";
        EnsureQtApp();
        // Loads the file, selects the "Willis" space and imports into it. The result of DsSelect
        // is not asserted; the import and the person count are. DsCntPers returns the count as
        // text.
        ASSERT_TRUE(binding.ImpLoadFile(gedcom, false));
        bool readOnly = false;
        binding.DsSelect("Willis", readOnly);
        ASSERT_TRUE(binding.ImpReplace());
        ASSERT_EQ(binding.DsCntPers(), "761");
    }

    // Fails on an empty grab. Being an ASSERT inside a helper, it returns only from Save, not from
    // the calling test. The file goes into the current working folder.
    void Save(QPixmap* shot, const char* name)
    {
        ASSERT_FALSE(shot->isNull());
        EXPECT_TRUE(shot->save(QDir::currentPath() + "/" + name));
    }
};

// The pick-or-create dialog: the list filtered by "wil" and the preview of
// its first entry.
TEST_F(PersonDialogsPicture, PickOrCreateWillisFilteredByWil)
{
    TfrmAddPersonForm form;
    form.pnlClientClientClient->edtClientClientFilter->setText("wil");
    int listed = 0, all = 0;
    std::string previewName;
    QPixmap shot;
    // The list is filtered and the preview is filled by two timers. Waiting for both before
    // reading makes the counts and the preview name reflect the "wil" filter. reject then ends the
    // modal loop so PickPartner returns.
    WhenModalShown([&](QDialog* dialog) {
        EXPECT_TRUE(WaitForTimersToFire({form.pnlClientClientClient->timFilter, form.pnlClientClientClient->timSelTimer}));
        listed = form.pnlClientClientClient->Model()->Count();
        all = static_cast<int>(form.pnlClientClientClient->AllPersons().size());
        previewName = form.pnlClientClientClient->edtClientClientNachName->text().toStdString();
        shot = dialog->grab();
        dialog->reject();
    });
    form.PickPartner("Willis", "", "", "", "", "", "", 0, true, 1, 0, 0);
    EXPECT_EQ(all, 761);
    EXPECT_GT(listed, 0);
    // A count between zero and all shows that the filter narrowed the list without emptying it.
    EXPECT_LT(listed, all);
    EXPECT_FALSE(previewName.empty());
    Save(&shot, "add_person_form.png");
}

TEST_F(PersonDialogsPicture, NewPersonPresetWillis)
{
    TfrmAddNewPersonForm form;
    QPixmap shot;
    std::string surname;
    WhenModalShown([&](QDialog* dialog) {
        // Processes pending events for 100 ms before the preset surname is read and the window
        // grabbed.
        QTest::qWait(100);
        surname = form.edtClientClientSurName->text().toStdString();
        shot = dialog->grab();
        dialog->reject();
    });
    int32_t id = 0;
    // The action rejects, so Execute returns mrCancel. The preset "Willis" must still have reached
    // the surname edit.
    EXPECT_EQ(form.Execute(0, true, "Willis", id), mrCancel);
    EXPECT_EQ(surname, "Willis");
    Save(&shot, "add_new_person_form.png");
}

TEST_F(PersonDialogsPicture, SelectionOverAllCaptions)
{
    TStringObjectList captions;
    TPersRec rec;
    // Tries every record ID from 1 to DsCntDB. Records that fail to load or have an empty PersID
    // are skipped, so 761 captions remain.
    const int32_t records = binding.DsCntDB();
    for (int32_t id = 1; id <= records; ++id)
        if (binding.GetPersByID(id, rec) && !rec.PersID.empty())
            captions.AddObject(BuildPersonCaption(rec, true, true, false, false, false, false, false), id);
    ASSERT_EQ(captions.Count(), 761);

    TfrmSelPersonForm form;
    QPixmap shot;
    int listed = 0;
    std::string previewName;
    WhenModalShown([&](QDialog* dialog) {
        // A person with a surname and life dates for the preview.
        TPersonPickPanel& pick = *form.pnlClientClientClient;
        // rfind at position 0 is a prefix test. The first caption starting with "Adams" is
        // selected; if none does, the selection is left as it was.
        for (int row = 0; row < pick.Model()->Count(); ++row)
            if (pick.Model()->Text(row).rfind("Adams", 0) == 0) {
                pick.lbxClientClient->setCurrentIndex(pick.Model()->index(row));
                break;
            }
        EXPECT_TRUE(WaitForTimersToFire({pick.timFilter, pick.timSelTimer}));
        listed = form.pnlClientClientClient->Model()->Count();
        previewName = form.pnlClientClientClient->edtClientClientNachName->text().toStdString();
        shot = dialog->grab();
        dialog->reject();
    });
    int32_t chosen = 0;
    EXPECT_EQ(form.SelectPerson(chosen, captions), mrCancel);
    EXPECT_EQ(listed, 761);
    EXPECT_FALSE(previewName.empty());
    Save(&shot, "sel_person_form.png");
}

} // namespace
