// Pictures of the multimedia windows over bourbon.ged, saved as PNG files
// into the test's build folder.
#include "editors/sources/add_object_form.h"
#include "editors/sources/add_repo_form.h"
#include "editors/sources/add_source_form.h"
#include "editors/sources/edit_repo_form.h"
#include "editors/sources/view_source_form.h"
#include "editors/sources/view_sub_source_form.h"
#include "editors/sources/edit_picture_form.h"
#include "editors/sources/tests/sources_corpus_fixture.h"
#include "kernel/media_picture.h"
#include "platform/ui/desktop_actions.h"
#include "services/var_const_type.h"
#include "core/ui/tests/timer_test_support.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QUrl>

using namespace tavlo;

namespace {

// Each test draws one multimedia or source window over the imported bourbon.ged space, checks a
// few facts about it and saves a PNG of it. A test arms WhenModalShown before calling the form's
// blocking show method. The callback then waits for the window to settle, reads its widgets into
// locals, grabs it and rejects it. The test checks those locals only after the show method
// returns. kLouisXIV is the person number passed to GetPersMultiMedia and to the pickers.
constexpr int32_t kLouisXIV = 5;

class SourcesPicture : public tavlo::testing::TBourbonSpaceTest {
protected:
    void SetUp() override
    {
        TBourbonSpaceTest::SetUp();
        // GTEST_SKIP in the base SetUp only leaves that function, so the skip must be checked here
        // before anything else is installed.
        if (IsSkipped())
            return;
        // Any address a window asks to open is taken as opened and nothing reaches the desktop.
        platform::SetOpenAddressHook([](const QUrl&) { return true; });
    }
    void TearDown() override
    {
        // Cleared so that later tests do not run this lambda.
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
    // Armed before EditMultiMediaObject because that call blocks while the window is modal.
    WhenModalShown([&](QDialog* dialog) {
        QTest::qWait(100);
        // Reads the loaded picture's own size, not the shown one, so it equals the 480 by 600
        // portrait drawn by DrawFiles.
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
    // His pictures are written inline in the file and stay so while they are
    // looked at: records of every title, his too, give the picker something
    // to leave out.
    MakeObjectRecords(TStringObjectList{});
    // An empty leave-out list gives every title with a drawn file a record of its own, including
    // his.
    TStringObjectList all;
    binding.GetObjectNames(all);
    TfrmAddObjectForm form;
    QPixmap shot;
    int listed = 0;
    bool preview = false;
    WhenModalShown([&](QDialog* dialog) {
        QTest::qWait(100);
        // Read while the window is still open, because the form's list is checked only after it
        // closes.
        listed = form.lbxClientClient->count();
        // A portrait of his mother, previewed 300 ms after the click.
        const QList<QListWidgetItem*> anne = form.lbxClientClient->findItems("Anne d'Autriche", Qt::MatchExactly);
        if (!anne.isEmpty()) {
            form.lbxClientClient->setCurrentItem(anne.front());
            form.lbxClientClient->scrollToItem(anne.front());
        }
        // Both the filter timer and the 300 ms image timer must fire before the preview can be
        // visible.
        EXPECT_TRUE(WaitForTimersToFire({form.timFilter, form.timImage}));
        preview = form.imgClientClient->isVisible();
        shot = dialog->grab();
        dialog->reject();
    });
    form.PickForPerson(kLouisXIV, titles);
    EXPECT_GT(listed, 0);
    // Fewer than all names, because the titles he already has are passed in and left out of the
    // list.
    EXPECT_LT(listed, all.Count());
    EXPECT_TRUE(preview);
    Save(shot, "add_object_form.png");
}

TEST_F(SourcesPicture, SourceEditorsRepositoryEditorAndPickersOnLouisXIVsBirthSource)
{
    const std::string birth = "Site Internet Archives Départementales des Yvelines";
    TSourceRec rec;
    TStringObjectList notes, files, pictures, citations;
    ASSERT_TRUE(binding.GetSourceByName(birth, rec, notes, files, pictures, citations));
    ASSERT_FALSE(rec.Text.empty());
    ASSERT_FALSE(rec.Repository.empty());

    TfrmViewSourceForm source;
    TfrmViewSubSourceForm citation;
    TfrmEditRepoForm repository;
    TfrmAddSourceForm sourcePicker;
    TfrmAddRepoForm repoPicker;
    // Each grab writes into one of these, declared before the window opens so the reference held
    // by the callback stays valid.
    struct TShot {
        QPixmap Picture;
    };
    // Waits 400 ms before the optional step and 50 ms after it, so a page switch is drawn before
    // the grab.
    auto grab = [](TShot& shot, std::function<void(QDialog*)> before = {}) {
        WhenModalShown([&shot, before](QDialog* dialog) {
            QTest::qWait(400);
            if (before)
                before(dialog);
            QTest::qWait(50);
            shot.Picture = dialog->grab();
            dialog->reject();
        });
    };

    TShot general, picturesPage, citationsPage;
    // A global switch, turned on only for the source windows and set back after the pictures page.
    const bool savedAllow = AllowSubSources;
    AllowSubSources = true;
    grab(general);
    source.ShowSource(birth, rec, citations, pictures, true, true);
    EXPECT_EQ(source.edtClientAllgemeinClientStandort->text().toStdString(), rec.Repository);
    Save(general.Picture, "view_source_form.png");

    // A citation added by the test, shown in the citation editor.
    const std::string cited = "[Site Internet Archives Départementales de Seine-Saint-Denis]";
    // Adds the citation beneath the birth source, so the birth source now has exactly one
    // citation.
    ASSERT_TRUE(binding.AddSourceToSource(binding.MapSourceName(birth), cited));
    TSourceRec citedRec;
    TStringObjectList n2, f2, p2, c2;
    ASSERT_TRUE(binding.GetSourceByName(cited, citedRec, n2, f2, p2, c2));
    TShot sub;
    grab(sub);
    citation.ShowSubSource(cited, citedRec, p2, true);
    Save(sub.Picture, "view_sub_source_form.png");

    // Fetched again so that the citations list holds the citation added above, which the count of
    // one at the next check relies on.
    ASSERT_TRUE(binding.GetSourceByName(birth, rec, notes, files, pictures, citations));
    grab(citationsPage, [&](QDialog*) { source.tshClient->setCurrentWidget(source.tshClientVerweise); });
    source.ShowSource(birth, rec, citations, pictures, true, true);
    EXPECT_EQ(source.lbxClientVerweiseClient->count(), 1);
    Save(citationsPage.Picture, "view_source_form_citations.png");
    // The pictures page is chosen by its index, 1, rather than by its widget.
    grab(picturesPage, [&](QDialog*) { source.tshClient->setCurrentIndex(1); });
    source.ShowSource(birth, rec, citations, pictures, true, true);
    Save(picturesPage.Picture, "view_source_form_pictures.png");
    AllowSubSources = savedAllow;

    TShot repo;
    std::string address;
    grab(repo, [&](QDialog*) { address = repository.memClientClientAdresse->toPlainText().toStdString(); });
    std::string name = "Archives Départementales des Yvelines";
    repository.EditRepo(name, true);
    EXPECT_NE(address.find("Lunca"), std::string::npos);
    Save(repo.Picture, "edit_repo_form.png");

    TShot sources;
    int listed = 0;
    grab(sources, [&](QDialog*) { listed = sourcePicker.lbxClientClient->count(); });
    sourcePicker.PickForPerson(kLouisXIV, {}, true);
    EXPECT_GT(listed, 1);
    Save(sources.Picture, "add_source_form.png");

    TShot repos;
    std::string preselected;
    // currentItem is read without a check; the test expects the picker to preselect the repository
    // passed in below.
    grab(repos, [&](QDialog*) { preselected = repoPicker.lbxClientClient->currentItem()->text().toStdString(); });
    repoPicker.PickForSource(binding.MapSourceName(birth), rec.Repository);
    EXPECT_EQ(preselected, rec.Repository);
    Save(repos.Picture, "add_repo_form.png");
}

} // namespace
