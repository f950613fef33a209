// Pictures for a look, saved into the build folder: the complete-data view
// of George Washington (events, sources, a note) of pres2020.ged, and the
// editor's name-extension page with a display font and colours of John
// Fitzgerald Kennedy of Kennedy+Family.ged in its header.
#include "editors/person/show_get_com_info_form.h"
#include "editors/person/tests/edit_person_form_fixture.h"

#include "core/ui/captioned_panel.h"
#include "core/ui/text_metrics.h"
#include "kernel/tests/print_test_support.h"
#include "services/tests/dialog_test_support.h"
#include "views/person/tests/sheet_test_support.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <memory>
#include <string>

using namespace tavlo;

namespace {

// Adds to the active-editor fixture only a lookup of a person id by exact names, used to reach one
// person in an imported corpus file.
class FontAndDetailScreenshots : public tavlo::testing::TActiveEditPersonFormTest {
protected:
    // Reads each id from 1 up to but not including upTo and returns the first whose given names
    // and surname equal the arguments exactly, case included. It returns 0 when none matches, so
    // callers assert a positive id. With upTo 3000, ids 1 to 2999 are read.
    int32_t Find(const std::string& given, const std::string& surname, int32_t upTo)
    {
        for (int32_t id = 1; id < upTo; ++id) {
            // A new record on each pass, so names left from an earlier id cannot produce a match.
            TPersRec rec;
            binding.GetPersByID(id, rec);
            if (rec.GivenNames == given && rec.Surname == surname)
                return id;
        }
        return 0;
    }
};

TEST_F(FontAndDetailScreenshots, CompleteDataOfGeorgeWashington)
{
    // Without the corpus file the test is skipped rather than failed.
    if (!tavlo::testing::ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/pres2020.ged", "Presidents"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    const int32_t george = Find("George", "Washington", 3000);
    ASSERT_GT(george, 0);
    // The saved settings of the fixture put this flag back after the test.
    EditPersonViewGedCom = true;
    auto view = std::make_unique<TfrmShowGetComInfoForm>();
    // The global pointer lets the editor use this view. It is cleared below, before the view is
    // destroyed at the end of the test, so it never points to a freed object.
    frmShowGetComInfoForm = view.get();
    ShowActive(george);
    bool sources = false;
    // Runs while the dialog's modal loop is open. It scans the grid from row 1 on for a source
    // reference or the German word for source, saves the window as a picture, and presses OK to
    // end the loop so the click below returns.
    WhenModalShown([&](QDialog* window) {
        const TStringGrid& grid = *view->Grid();
        for (int32_t r = 1; r < grid.RowCount(); ++r)
            for (int32_t c = 0; c < grid.ColCount(); ++c)
                sources = sources || grid.Cells(c, r).find("@S2@") != std::string::npos ||
                          grid.Cells(c, r).find("Quelle") != std::string::npos;
        EXPECT_TRUE(SaveScreenshot(window->grab().toImage(), "complete_data_washington.png"));
        ClickNamed(window, "btnOK");
    });
    // Opens the modal dialog and returns only after the callback has pressed OK.
    form->btnClientClientTopEdit->click();
    frmShowGetComInfoForm = nullptr;
    EXPECT_TRUE(sources);
}

TEST_F(FontAndDetailScreenshots, NameExtensionsWithAPersonFont)
{
    if (!tavlo::testing::ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "Kennedy"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    const int32_t jfk = Find("John Fitzgerald", "KENNEDY", 1000);
    ASSERT_GT(jfk, 0);
    const QStringList families = FontFamilies();
    // The last family is the fallback. The loop then picks the last name that contains Serif but
    // not Sans, so of "A Sans Serif", "B Serif" and "C Serif" it takes "C Serif". An empty list
    // gives an empty name.
    QString serif = families.value(families.size() - 1);
    for (const QString& family : families)
        if (family.contains("Serif") && !family.contains("Sans"))
            serif = family;
    // Stands in for the font dialog, returns the chosen serif family and reports it as accepted.
    form->FontChooser = [&](const std::string&, std::string& chosen) {
        chosen = serif.toStdString();
        return true;
    };
    QColor next = QColor(0x80, 0, 0x20);
    // Captures next by reference, so each click gets the colour it holds at that moment.
    form->ColorChooser = [&](QColor& color) {
        color = next;
        return true;
    };
    ShowActive(jfk);
    form->pctClientClient->setCurrentWidget(form->pctClientClientNameEXT);
    form->DisableCommandless();
    form->btnClientClientNameEXTClientFont->click();
    form->btnClientClientNameEXTClientFontColor->click();
    // The colour button before got the dark red; the button after gets this light colour.
    next = QColor(0xF0, 0xE6, 0xC8);
    form->btnClientClientNameEXTClient->click();
    EXPECT_EQ(form->pnlClientClientTop->font().family(), serif);
    EXPECT_EQ(form->cbxClientClientNameEXTClientFont->currentText(), serif);
    EXPECT_TRUE(SaveScreenshot(form->grab().toImage(), "edit_person_name_extensions_font.png"));
    // The hook recorded no message box during the whole sequence.
    EXPECT_TRUE(boxes.empty());
}

} // namespace
