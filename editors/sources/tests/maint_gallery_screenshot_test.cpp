// Pictures of the picture gallery and the three maintenance lists over
// bourbon.ged, saved as PNG files into the test's build folder.
#include "editors/sources/maint_list_form.h"
#include "editors/sources/show_multimedia_form.h"
#include "editors/sources/tests/sources_corpus_fixture.h"

#include "kernel/media_picture.h"
#include "services/tests/dialog_test_support.h"
#include "services/var_const_type.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFrame>
#include <QListWidget>
#include <QTest>

using namespace tavlo;

namespace {

// Person id passed to every binding call in the test below.
constexpr int32_t kLouisXIV = 5;

// SetUp and TearDown work as a pair. SetUp saves the current folder and ProgramDir and points
// ProgramDir at the corpus folder. TearDown puts both back, and the test itself also switches the
// current folder and back again.
class MaintGalleryPicture : public tavlo::testing::TBourbonSpaceTest {
protected:
    void SetUp() override
    {
        TBourbonSpaceTest::SetUp();
        // A skipped test saves nothing, so savedFolder stays empty, and TearDown checks for that
        // before changing the folder.
        if (IsSkipped())
            return;
        // The file names of this GEDCOM are relative to its folder.
        savedFolder = QDir::currentPath();
        savedProgramDir = ProgramDir;
        // ProgramDir points at the corpus folder for the whole test and is reset from
        // savedProgramDir in TearDown.
        ProgramDir = folder.Path();
    }
    void TearDown() override
    {
        // An empty savedFolder means SetUp returned early, so there is no folder to go back to.
        if (!savedFolder.isEmpty())
            QDir::setCurrent(savedFolder);
        ProgramDir = savedProgramDir;
        TBourbonSpaceTest::TearDown();
    }

    // The window as shown, grabbed after its timers ran.
    QPixmap Grab(std::function<void()> show, QDialog& window, std::function<void()> before = {})
    {
        // The handler is registered before show() is called, because show() blocks in the modal
        // loop. Once the window is modal, the handler runs `before`, waits 400 ms so the window's
        // timers can fire, fills shot by reference, and ends the dialog.
        QPixmap shot;
        WhenModalShown([&](QDialog*) {
            if (before)
                before();
            QTest::qWait(400);
            shot = window.grab();
            // done(1) ends the modal loop; without it show() would never return and Grab would
            // hang.
            window.done(1);
        });
        show();
        return shot;
    }

    QString savedFolder;
    std::string savedProgramDir;
};

TEST_F(MaintGalleryPicture, GalleryOfLouisXIVAndTheThreeLists)
{
    TStringObjectList notes, files, titles;
    ASSERT_TRUE(binding.GetPersMultiMedia(kLouisXIV, notes, files, titles));
    MakeObjectRecords(titles);
    // Three portraits as records of their own beside his embedded picture.
    for (const char* portrait : {"Anne d'Autriche", "Louis XIII par Rubens", "Acte de Baptême de Louis XIV"})
        binding.AddObjectToPers(kLouisXIV, portrait);
    // GetFamIdsByPersId returns family ids as text; std::stoi converts each one and throws on text
    // that is not a number.
    TIntArray families;
    TStringObjectList famList;
    binding.GetFamIdsByPersId(kLouisXIV, famList, false, false, false);
    for (int32_t i = 0; i < famList.Count(); ++i)
        families.push_back(std::stoi(famList.Strings(i)));

    TfrmSchowMultiMediaForm gallery;
    QDir::setCurrent(QString::fromStdString(folder.Path()));
    std::size_t panels = 0;
    const QPixmap galleryShot = Grab(
        [&] {
            gallery.ShowPersonPictures({kLouisXIV}, families);
        },
        gallery);
    panels = gallery.Panels().size();
    QDir::setCurrent(savedFolder);
    // There should be at least one panel per embedded title plus the three portrait records added
    // above.
    EXPECT_GE(panels, static_cast<std::size_t>(titles.Count()) + 3);
    // The shot is saved into savedFolder, the folder that was current before the test switched
    // away.
    EXPECT_TRUE(galleryShot.save(savedFolder + "/show_multimedia_form.png"));

    TfrmMaintSourceForm sources;
    TfrmMaintRepoForm repos;
    TfrmMaintObjectForm objects;
    // The three list forms with their PNG names, all grabbed through the same Grab path.
    const struct {
        TMaintListForm* form;
        const char* file;
    } lists[] = {{&sources, "maint_source_form.png"}, {&repos, "maint_repo_form.png"},
                 {&objects, "maint_object_form.png"}};
    for (const auto& list : lists) {
        int shown = 0;
        const QPixmap shot = Grab(
            [&] {
                list.form->Execute();
            },
            *list.form, [&] {
                // The multimedia list previews a portrait.
                if (list.form == &objects) {
                    // The item is selected in the `before` hook, which runs ahead of the 400 ms
                    // wait, so the preview has time to show. If the name is not found, the shot is
                    // taken without a selection.
                    const auto found = objects.lbxClientClient->findItems("Anne d'Autriche", Qt::MatchExactly);
                    if (!found.isEmpty())
                        objects.lbxClientClient->setCurrentItem(found.front());
                }
            });
        shown = static_cast<int>(list.form->AllNames().size());
        static_cast<void>(shown);
        EXPECT_TRUE(shot.save(savedFolder + "/" + list.file)) << list.file;
    }
}

} // namespace
