// Pictures of the export filter dialog and of the start page the persons
// list "Kennedy" exports, from the Kennedy sample of the shared corpus
// (skipped when the corpus is absent). The PNGs land in the test's folder.
#include "views/lists/tests/list_test_support.h"

#include "core/ui/file_dialogs.h"
#include "kernel/html_templates.h"
#include "platform/platform_info.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "views/lists/export_filter_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextBrowser>

#include <filesystem>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// The Kennedy sample is located under the compile-time test data directory; SetUp skips the test
// when the file is not there.
const std::string Kennedy = TAVLO_TESTDATA_DIR "/gedcom/D-Jeffrey-gedcom-samples/Kennedy+Family.ged";

class KennedyExport : public ListSpace {
protected:
    void SetUp() override
    {
        ListSpace::SetUp();
        // The skip comes after the base SetUp, so the base TearDown still has a data space and Qt
        // application to clean up.
        if (!std::filesystem::exists(Kennedy))
            GTEST_SKIP() << "corpus absent";
        ImportFile(Kennedy);
        // HTMLDir is saved before being pointed at the source tree's HTML assets, so the export
        // finds its templates; TearDown puts the old value back.
        savedHtmlDir = HTMLDir;
        HTMLDir = TAVLO_SOURCE_DIR "/assets/HTML/";
        // Confirmations are answered Yes and every other box OK, so no modal message box waits for
        // a user during the export.
        SetMessageBoxHook([](TMessageBoxRequest& r) -> std::optional<int> {
            return r.Kind == mtConfirmation ? mrYes : mrOk;
        });
    }
    void TearDown() override
    {
        SetMessageBoxHook(nullptr);
        SetFileDialogHook(nullptr);
        SetExportFilterDialogHook(nullptr);
        // The form pointer is read through data(); when no dialog was made or it is already gone,
        // the delete acts on null and does nothing.
        delete frmGetExportFilterForm.data();
        HTMLExportFilterData = false;
        ExportFilterWasOn = false;
        // If SetUp skipped before savedHtmlDir was filled, HTMLDir was never changed and is left
        // alone.
        if (!savedHtmlDir.empty())
            HTMLDir = savedHtmlDir;
        ListSpace::TearDown();
    }
    std::string savedHtmlDir;
};

} // namespace

TEST_F(KennedyExport, FilterDialogAndStartPage)
{
    TStringObjectList places;
    binding.GetPlaces(places, 0);
    // At least one place name is needed to fill the living-place filter below.
    ASSERT_GT(places.Count(), 0);

    HTMLExportFilterData = true;
    frmGetExportFilterForm = new TfrmGetExportFilterForm;
    bool grabbed = false;
    // The hook plays the user. It ticks the filter options, grabs the dialog into a PNG and checks
    // "no filter" again. It then hands 1 back to the export.
    SetExportFilterDialogHook([&](TfrmGetExportFilterForm& d) {
        d.rbtFilter->setChecked(true);
        d.cbxOnlyDeadOnes->setChecked(true);
        d.chbLivingPlace->setChecked(true);
        d.edtLivingPlace->setText(QString::fromStdString(places.Strings(0)));
        d.cbxPersonsName->setChecked(true);
        d.edtNachName->setText(QStringLiteral("Kennedy"));
        d.cbxNachName->setCurrentIndex(1);
        d.rbtClientBottomOneIsEnough->setChecked(true);
        d.show();
        d.adjustSize();
        // Pending layout events are processed first, so the widths compared below are the ones
        // shown.
        QCoreApplication::processEvents();
        // Every text whole: the dialog is at least as wide as its longest line.
        EXPECT_GE(d.cbxClientBottomInvert->width(), d.cbxClientBottomInvert->sizeHint().width());
        EXPECT_GE(d.rbtFilter->width(), d.rbtFilter->sizeHint().width());
        grabbed = d.grab().toImage().save(QDir::current().filePath(QStringLiteral("export_filter_form.png")));
        d.hide();
        d.rbtNoFilter->setChecked(true);
        return 1;
    });

    UsePersonSheetClass<TStandInSheet>();
    TempFolder out;
    // Every file dialog the export opens answers with Start.html in the temporary folder.
    SetFileDialogHook([&](const TFileDialogRequest&) { return QString::fromStdString(out.File("Start.html")); });
    FillFoundPersons(QStringLiteral("Kennedy"), plmSurname, 0, 0);
    ASSERT_FALSE(FoundPersons.empty());
    TfrmSingleNamesPlacesListForm* form = OpenPersonList(false, QStringLiteral("Kennedy"), plmSurname, 0, 0);
    ASSERT_NE(form, nullptr);
    // The export opens the filter dialog, which runs the hook above, and then writes Start.html.
    form->btnExportHTMLClick();
    EXPECT_TRUE(grabbed);

    std::string page;
    ASSERT_TRUE(ReadWholeFile(out.File("Start.html"), page));
    EXPECT_NE(page.find("Kennedy"), std::string::npos);
    // The page is rendered in a QTextBrowser of fixed size, so the saved picture shows the page as
    // HTML.
    QTextBrowser view;
    view.setHtml(QString::fromStdString(page));
    view.resize(1000, 700);
    view.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.grab().toImage().save(QDir::current().filePath(QStringLiteral("list_html_start_page.png"))));
}
