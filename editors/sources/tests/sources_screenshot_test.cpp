// Pictures of the multimedia windows over bourbon.ged, saved as PNG files
// into the test's build folder.
#include "editors/sources/add_object_form.h"
#include "editors/sources/edit_picture_form.h"
#include "editors/sources/tests/sources_corpus_fixture.h"
#include "kernel/media_picture.h"
#include "platform/ui/desktop_actions.h"
#include "services/var_const_type.h"

#include <QListWidget>
#include <QUrl>

using namespace tavlo;

namespace {

constexpr int32_t kLouisXIV = 5;

class SourcesPicture : public tavlo::testing::TBourbonSpaceTest {
protected:
    void SetUp() override
    {
        TBourbonSpaceTest::SetUp();
        if (IsSkipped())
            return;
        platform::SetOpenAddressHook([](const QUrl&) { return true; });
    }
    void TearDown() override
    {
        platform::SetOpenAddressHook(nullptr);
        TBourbonSpaceTest::TearDown();
    }
};

TEST_F(SourcesPicture, EditorOnLouisXIVWithHisPictureFitted)
{
    TObjectRec object;
    ASSERT_TRUE(binding.GetObjectByName("Louis XIV en habit de sacre", object));
    // The embedded object comes back empty (see MakeObjectRecords): its
    // title and the portrait drawn at the FILE path the GEDCOM gives.
    object.Title = "Louis XIV en habit de sacre";
    object.FileName = folder.Path() + filesByTitle.at(object.Title);
    TfrmEditPictureForm form;
    QPixmap shot;
    QSize picture;
    WhenModalShown([&](QDialog* dialog) {
        QTest::qWait(100);
        picture = form.imgPicture->Picture().size();
        shot = dialog->grab();
        dialog->reject();
    });
    form.EditMultiMediaObject(object, true, false, false);
    EXPECT_EQ(picture, QSize(480, 600));
    Save(shot, "edit_picture_form.png");
}

TEST_F(SourcesPicture, PickerForLouisXIVListsTheOtherObjectsWithAPreview)
{
    TStringObjectList notes, files, titles;
    ASSERT_TRUE(binding.GetPersMultiMedia(kLouisXIV, notes, files, titles));
    ASSERT_GE(titles.IndexOf("Louis XIV en habit de sacre"), 0);
    MakeObjectRecords(titles);
    TStringObjectList all;
    binding.GetObjectNames(all);
    TfrmAddObjectForm form;
    QPixmap shot;
    int listed = 0;
    bool preview = false;
    WhenModalShown([&](QDialog* dialog) {
        QTest::qWait(100);
        listed = form.lbxClientClient->count();
        // A portrait of his mother, previewed 300 ms after the click.
        const QList<QListWidgetItem*> anne = form.lbxClientClient->findItems("Anne d'Autriche", Qt::MatchExactly);
        if (!anne.isEmpty()) {
            form.lbxClientClient->setCurrentItem(anne.front());
            form.lbxClientClient->scrollToItem(anne.front());
        }
        QTest::qWait(500);
        preview = form.imgClientClient->isVisible();
        shot = dialog->grab();
        dialog->reject();
    });
    form.PickForPerson(kLouisXIV, titles);
    EXPECT_GT(listed, 0);
    EXPECT_LT(listed, all.Count());
    EXPECT_TRUE(preview);
    Save(shot, "add_object_form.png");
}

} // namespace
