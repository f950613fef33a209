// A picture of the dialog on a real GEDCOM file imported through the
// binding: the list filtered by "wil" and the preview of its first entry,
// saved as add_person_form.png into the test's build folder.
#include "editors/person/add_person_form.h"
#include "editors/person/person_pick_panel.h"
#include "services/tests/binding_space_fixture.h"
#include "services/tests/dialog_test_support.h"
#include "services/var_const_type.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>

#include <filesystem>

using namespace tavlo;
using tavlo::testing::TBindingSpaceTest;

namespace {

class AddPersonFormPicture : public TBindingSpaceTest {};

TEST_F(AddPersonFormPicture, WillisFilteredByWil)
{
    const std::string gedcom = TAVLO_TESTDATA_DIR "/gedcom/frizbog-gedcom4j/willis.ged";
    // Skips instead of failing when the test data corpus is not present.
    if (!std::filesystem::exists(gedcom))
        GTEST_SKIP() << "corpus absent";
    EnsureQtApp();
    // The file is imported, then made the content of the space named Willis; DsCntPers reports its
    // 761 persons as text.
    ASSERT_TRUE(binding.ImpLoadFile(gedcom, false));
    bool readOnly = false;
    binding.DsSelect("Willis", readOnly);
    ASSERT_TRUE(binding.ImpReplace());
    ASSERT_EQ(binding.DsCntPers(), "761");

    TfrmAddPersonForm form;
    // Set before opening, so the filter applies as soon as the dialog shows.
    form.pnlClientClientClient->edtClientClientFilter->setText("wil");
    int listed = 0, all = 0;
    std::string previewName;
    QPixmap shot;
    WhenModalShown([&](QDialog* dialog) {
        // Gives the filter and preview timers time to fire before the list and the preview are
        // read.
        QTest::qWait(700);
        // Count is the filtered list and AllPersons the full one, so listed below all proves the
        // filter narrowed.
        listed = form.pnlClientClientClient->Model()->Count();
        all = static_cast<int>(form.pnlClientClientClient->AllPersons().size());
        previewName = form.pnlClientClientClient->edtClientClientNachName->text().toStdString();
        shot = dialog->grab();
        // Rejecting lets PickPartner return after the picture is taken.
        dialog->reject();
    });
    form.PickPartner("Willis", "", "", "", "", "", "", 0, true, 1, 0, 0);
    EXPECT_EQ(all, 761);
    EXPECT_GT(listed, 0);
    EXPECT_LT(listed, all);
    EXPECT_FALSE(previewName.empty());
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QDir::currentPath() + "/add_person_form.png"));
}

} // namespace
