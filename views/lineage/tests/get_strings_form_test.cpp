// The page picker: its check list, the results of its buttons, the small
// picture after a click and the large preview through its entry.
#include "views/lineage/get_strings_form.h"

#include "core/tests/temp_folder.h"
#include "kernel/media_picture.h"
#include "services/tests/dialog_test_support.h"
#include "services/var_const_type.h"
#include "core/ui/tests/timer_test_support.h"

#include <QCoreApplication>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace tavlo {
namespace {

class GetStringsFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // The media folder is swapped for a temporary one, so that page pictures are looked up
        // among the test's own files. TearDown puts the old folder back.
        saved = MultiMediaDir;
        MultiMediaDir = media.Path();
        form = std::make_unique<TfrmGetStringsForm>();
    }
    void TearDown() override
    {
        // The hook can capture a test's locals by reference, as previewed does, so it is cleared
        // first. The form is destroyed before the media folder is restored.
        PagePreviewHook() = nullptr;
        form.reset();
        MultiMediaDir = saved;
    }
    // Shows the picker; while it is shown, act runs, then the named button
    // ends it (none: the close box).
    int32_t Run(const std::vector<std::string>& items, std::function<void()> act, const char* button,
                bool preview = true)
    {
        // act and button are copied, because the handler runs only after Execute has shown the
        // picker.
        WhenModalShown([act, button](QDialog* d) {
            if (act)
                act();
            if (button)
                ClickNamed(d, button);
            else
                d->close();
        });
        return form->Execute(preview, items, "Seiten", false, true);
    }
    void Check(int row, bool on)
    {
        form->clbClientClient->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // The preview's pause has run out and its handler has run.
    void WaitForThePreview() { EXPECT_TRUE(WaitForTimersToFire({form->timClientRight})); }

    TempFolder media;
    std::string saved;
    std::unique_ptr<TfrmGetStringsForm> form;
};

TEST_F(GetStringsFormTest, ResultsOfTheButtonsAndTheCloseBox)
{
    // Each button maps to its result: Print 5, Delete 4, DeleteAll 8 and OK 1. A null entry means
    // the close box, which gives 2.
    const std::vector<std::pair<const char*, int32_t>> cases = {{"pnlClientRightPrint", 5},
                                                                {"pnlClientRightDelete", 4},
                                                                {"pnlClientRightDeleteAll", 8},
                                                                {"pnlClientRightOK", 1},
                                                                {nullptr, 2}};
    // The same form is run once for each case, so each case starts from the state the previous run
    // left.
    for (const auto& [button, result] : cases)
        EXPECT_EQ(Run({"Meier"}, {}, button), result) << (button ? button : "close box");
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Seiten"));
}

TEST_F(GetStringsFormTest, IsItemCheckedIgnoresCaseAndTheLaterEqualItemDecides)
{
    Run({"Meier", "Kurz", "KURZ", "Adler"}, [this] {
        Check(0, true);
        Check(1, true);
        Check(2, false);
        form->pnlClientRightInvertClick(); // Meier off, Kurz off, KURZ on, Adler on
    }, "pnlClientRightPrint");
    // "meier" matches "Meier" regardless of case, and Meier was inverted to off.
    EXPECT_FALSE(form->IsItemChecked("meier"));
    // Kurz is off but the later KURZ is on, and the later entry decides, so this is true.
    EXPECT_TRUE(form->IsItemChecked("kurz"));
    EXPECT_TRUE(form->IsItemChecked("ADLER"));
    // A name that is not in the list reads as unchecked.
    EXPECT_FALSE(form->IsItemChecked("Roth"));
    Run({"Meier", "Kurz"}, [this] { form->pnlClientRightAllClick(); }, "pnlClientRightOK");
    EXPECT_TRUE(form->IsItemChecked("meier") && form->IsItemChecked("Kurz"));
    // Without fill the list keeps its items and checks.
    WhenModalShown([](QDialog* d) { ClickNamed(d, "pnlClientRightOK"); });
    form->Execute(true, {}, "Seiten", false, false);
    EXPECT_TRUE(form->IsItemChecked("Kurz"));
    Run({"Meier"}, [this] { form->pnlClientRightNoneClick(); }, "pnlClientRightOK");
    EXPECT_FALSE(form->IsItemChecked("Meier"));
}

TEST_F(GetStringsFormTest, SmallPictureAfterAClickAndLargePreviewByDoubleClick)
{
    // The blue block in the top-left corner gives the small picture visible content. JPEG is
    // passed explicitly because Qt cannot tell the format from the .TVP ending.
    QImage page(1417, 1002, QImage::Format_RGB32);
    page.fill(Qt::white);
    for (int x = 0; x < 700; ++x)
        for (int y = 0; y < 500; ++y)
            page.setPixel(x, y, qRgb(40, 80, 160));
    ASSERT_TRUE(page.save(QString::fromStdString(media.Path() + "Meier_Spalte_001_Reihe_001.TVP"), "JPEG", 100));
    std::vector<std::string> previewed;
    // The hook records each requested file instead of opening a large preview.
    PagePreviewHook() = [&](const std::string& file) { previewed.push_back(file); };
    bool shown = false;
    Run({"Meier_Spalte_001_Reihe_001.TVP"}, [&] {
        EXPECT_FALSE(form->pnlClientRightPreview->isVisible());
        form->clbClientClient->setCurrentRow(0);
        // A click does not load the picture directly. It starts a 300 ms timer, and the picture
        // appears only after the timer fires.
        form->clbClientClientClick();
        EXPECT_TRUE(form->timClientRight->isActive());
        EXPECT_EQ(form->timClientRight->interval(), 300);
        WaitForThePreview();
        shown = form->imgClientRight->isVisible() && !form->imgClientRight->Picture().isNull();
        form->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/page_picker.png"));
        // A double click sends the full file path, which is the media folder plus the item,
        // through the hook.
        form->clbClientClientDblClick();
    }, "pnlClientRightOK", false);
    EXPECT_TRUE(shown);
    EXPECT_EQ(previewed, std::vector<std::string>{media.Path() + "Meier_Spalte_001_Reihe_001.TVP"});

    // An empty list: the preview does nothing, the picture goes.
    Run({}, [&] {
        EXPECT_TRUE(form->pnlClientRightPreview->isVisible());
        form->pnlClientRightPreviewClick();
        form->clbClientClientClick();
        WaitForThePreview();
        EXPECT_FALSE(form->imgClientRight->isVisible());
    }, "pnlClientRightOK");
    EXPECT_EQ(previewed.size(), 1u);
}

} // namespace
} // namespace tavlo
