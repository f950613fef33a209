// The three maintenance lists over a data space of the real library: what
// they list, adding by name, deleting, the check of every multimedia file and
// the preview, driven through their buttons as the user would.
#include "editors/sources/maint_list_form.h"
#include "editors/sources/tests/sources_dialog_fixture.h"

#include "kernel/media_picture.h"
#include "services/get_a_string_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/tests/dialog_test_support.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

using namespace tavlo;

namespace {

// Two sources, two repositories and four multimedia records. karte.png and akte.pdf are written in
// SetUp, fehlt.png is never created, and one FILE is a web link, so the check has readable,
// missing and non-local cases.
const char* const kSpace = "0 HEAD\n1 CHAR UTF-8\n"
                           "0 @S1@ SOUR\n1 ABBR Taufbuch\n1 TITL Kirchenbuch\n"
                           "0 @S2@ SOUR\n1 ABBR Urkunde\n"
                           "0 @R1@ REPO\n1 NAME Museum\n"
                           "0 @R2@ REPO\n1 NAME Archiv\n"
                           "0 @O1@ OBJE\n1 FILE .\\karte.png\n2 TITL Karte\n"
                           "0 @O2@ OBJE\n1 FILE .\\fehlt.png\n2 TITL Brief\n"
                           "0 @O3@ OBJE\n1 FILE http://example.org/bild.jpg\n2 TITL Netz\n"
                           "0 @O4@ OBJE\n1 FILE .\\akte.pdf\n2 TITL Akte\n"
                           "0 TRLR\n";

// Returns the item texts in row order, so comparisons also check sorting.
QStringList Shown(const QListWidget* list)
{
    QStringList out;
    for (int row = 0; row < list->count(); ++row)
        out.push_back(list->item(row)->text());
    return out;
}

// One row per list form. make returns a new heap form that the caller owns through unique_ptr.
// caption is the expected window title, and listed is the expected names at opening in display
// order.
struct TWindowCase {
    const char* name;
    std::function<TMaintListForm*()> make;
    const char* caption;
    QStringList listed;
    const char* existing;  // differs from a listed name only in case
    // Text of the box expected when `existing` is entered.
    const char* exists;
    // Text of the box expected when only blanks are entered.
    const char* empty;
    const char* added;     // as listed
};

class MaintListTest : public tavlo::testing::TSourcesDialogTest {
protected:
    void SetUp() override
    {
        TSourcesDialogTest::SetUp();
        Use(kSpace);
        // Writes the picture and the PDF so the check finds them readable; fehlt.png stays missing
        // on purpose.
        Picture("karte.png", "PNG");
        File("akte.pdf", "%PDF-1.4\n");
    }

    // Runs the action on the shown list, then closes it with "OK".
    int Run(TMaintListForm& form, std::function<void(TMaintListForm&)> action)
    {
        // Registered before Execute because Execute blocks. The form is captured by reference,
        // which is valid because Execute is still running when the handler fires. OK is clicked
        // only when the action left the form open.
        WhenModalShown([&form, action](QDialog*) {
            action(form);
            if (form.isVisible())
                form.btnOK->click();
        });
        return form.Execute();
    }
};

const std::vector<TWindowCase>& Cases()
{
    // A function-local static, built on the first call and shared by both table-driven tests. Its
    // order (sources, repositories, objects) matches readBack in the second test.
    static const std::vector<TWindowCase> cases = {
        {"sources", [] { return new TfrmMaintSourceForm; }, "Quellen editieren...",
         {"[Taufbuch]", "[Urkunde]"}, "urkunde", "Die Quelle existiert bereits!",
         "Die Quelle muss eine Bezeichnung haben!", "[Chronik]"},
        {"repositories", [] { return new TfrmMaintRepoForm; }, "Standorte editieren...", {"Archiv", "Museum"},
         "MUSEUM", "Der Aufbewahrungsort existiert bereits!", "Der Aufbewahrungsort muss eine Bezeichnung haben!",
         "Chronik"},
        {"objects", [] { return new TfrmMaintObjectForm; }, "Multimediaeinträge editieren...",
         {"Akte", "Brief", "Karte", "Netz"}, "karte", "Die Multimediadatei existiert bereits!",
         "Die Multimediadatei muss eine Bezeichnung haben!", "Chronik"},
    };
    return cases;
}

TEST_F(MaintListTest, ListsAddAndRefuseAsOneTable)
{
    for (const TWindowCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TMaintListForm> form(c.make());
        boxes.clear();
        QStringList atOpen, afterAdd;
        int selectedAfterAdd = -1;
        bool filterCleared = false;
        bool closeRefused = false;
        const int result = Run(*form, [&](TMaintListForm& f) {
            atOpen = Shown(f.lbxClientClient);
            // At opening, the first row is selected and Edit is enabled.
            EXPECT_EQ(f.lbxClientClient->currentRow(), 0);
            EXPECT_TRUE(f.btnClientRightEdit->isEnabled());
            // A filter that is cleared by "Hinzufügen".
            f.edtClientFilter->setText("x");
            // The filter timer slot is called directly instead of waiting for the timer to fire.
            f.timFilterTimer();
            // A name that exists in other letter case, blanks, then a new one;
            // a close while the input is asked for is refused.
            AnswerInput(QString::fromUtf8(c.existing), true, [&] {});
            f.btnClientRightNewClick();
            // True only when adding cleared the filter text and brought back the full list. At
            // this point nothing has been added yet, so the count equals the listed size.
            filterCleared = f.edtClientFilter->text().isEmpty() && f.lbxClientClient->count() == c.listed.size();
            AnswerInput("   ");
            f.btnClientRightNewClick();
            // While the third input is modal, closing the form must be refused. The form stays
            // visible, then a name with blanks around it is typed and confirmed.
            WhenModalShown([&f, &closeRefused](QDialog* input) {
                f.done(1);
                closeRefused = f.isVisible();
                if (auto* edit = input->findChild<QLineEdit*>("edtString"))
                    edit->setText(" Chronik ");
                ClickNamed(input, "btnBottomOK");
            });
            f.btnClientRightNewClick();
            afterAdd = Shown(f.lbxClientClient);
            selectedAfterAdd = f.lbxClientClient->currentRow();
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(atOpen, c.listed);
        EXPECT_TRUE(filterCleared);
        EXPECT_TRUE(closeRefused);
        // Exactly two boxes, in order: the duplicate and the blank name. The refused close and the
        // trimmed add raise none.
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{c.exists, c.empty}));
        QStringList expected = c.listed;
        expected.push_back(QString::fromUtf8(c.added));
        // The expected order sorts without regard to case through toUpper. For repositories this
        // gives "Archiv", "Chronik", "Museum".
        std::sort(expected.begin(), expected.end(),
                  [](const QString& a, const QString& b) { return a.toUpper() < b.toUpper(); });
        EXPECT_EQ(afterAdd, expected);
        EXPECT_EQ(selectedAfterAdd, 0);
        // The new record is in the data space and the next call lists it.
        Run(*form, [&](TMaintListForm& f) { EXPECT_EQ(Shown(f.lbxClientClient), expected); });
    }
}

TEST_F(MaintListTest, NewNamesAreStoredAsTypedAndOnlyALineBreakOrATabIsRefused)
{
    // Non-Latin letters, brackets and angle brackets must be stored exactly as typed.
    const char* const kept[] = {"Łódź Привет 中文", "<Akte> [1]"};
    struct TRefused {
        const char* Typed;
        const char* Named;
    };
    // Each refused name, paired with the character name that the box is expected to show.
    const TRefused refused[] = {
        {"Zeile\nzwei", "Zeilenumbruch (U+000A)"},
        {"Spalte\tzwei", "Tabulator (U+0009)"},
    };
    // The stored name of each kind, read by the name as the list shows it.
    const std::function<std::string(const std::string&)> readBack[] = {
        [this](const std::string& listed) {
            TSourceRec rec;
            TStringObjectList notes, files, titles, cited;
            return binding.GetSourceByName(listed, rec, notes, files, titles, cited) ? rec.Name : "?";
        },
        [this](const std::string& listed) {
            TRepoRec rec;
            TStringObjectList titles;
            return binding.GetRepoByName(listed, rec, titles) ? rec.Name : "?";
        },
        [this](const std::string& listed) {
            TObjectRec rec;
            return binding.GetObjectByName(listed, rec) ? rec.Title : "?";
        },
    };
    for (std::size_t k = 0; k < Cases().size(); ++k) {
        const TWindowCase& c = Cases()[k];
        SCOPED_TRACE(c.name);
        std::unique_ptr<TMaintListForm> form(c.make());
        boxes.clear();
        QStringList shown;
        Run(*form, [&](TMaintListForm& f) {
            for (const TRefused& r : refused) {
                AnswerInput(QString::fromUtf8(r.Typed));
                f.btnClientRightNewClick();
            }
            for (const char* name : kept) {
                AnswerInput(QString::fromUtf8(name));
                f.btnClientRightNewClick();
            }
            shown = Shown(f.lbxClientClient);
        });
        std::vector<std::string> expectedBoxes;
        for (const TRefused& r : refused)
            expectedBoxes.push_back(std::string("Die Bezeichnung enthält ein Zeichen, das nicht gespeichert werden "
                                                "kann: ") + r.Named);
        EXPECT_EQ(BoxTexts(), expectedBoxes);
        // Only the two kept names are added; the refused ones add nothing to the list.
        EXPECT_EQ(shown.size(), c.listed.size() + 2);
        for (const char* name : kept) {
            // The source list wraps names in brackets, detected from its first entry. For example,
            // "<Akte> [1]" is looked up as "[<Akte> [1]]".
            const std::string listed = c.listed.front().startsWith('[') ? "[" + std::string(name) + "]" : name;
            EXPECT_TRUE(shown.contains(QString::fromStdString(listed))) << listed;
            EXPECT_EQ(readBack[k](listed), name);
        }
    }
}

// The repositories list as "Archiv", "Museum". Deleting row 1 leaves "Archiv" selected at row 0.
// The second delete empties the list, disables Edit and Delete, and leaves no repository in the
// data space.
TEST_F(MaintListTest, DeletingSelectsTheNeighbourAndEmptiesToDisabled)
{
    TfrmMaintRepoForm form;
    Run(form, [](TMaintListForm& f) {
        f.lbxClientClient->setCurrentRow(1);
        f.btnClientRightDelClick();
        EXPECT_EQ(Shown(f.lbxClientClient), QStringList{"Archiv"});
        EXPECT_EQ(f.lbxClientClient->currentRow(), 0);
        EXPECT_TRUE(f.btnClientRightDel->isEnabled());
        f.btnClientRightDelClick();
        EXPECT_EQ(f.lbxClientClient->count(), 0);
        EXPECT_FALSE(f.btnClientRightEdit->isEnabled());
        EXPECT_FALSE(f.btnClientRightDel->isEnabled());
    });
    TStringObjectList names;
    binding.GetRepoNames(names);
    EXPECT_EQ(names.Count(), 0);
}

// Put into the GDeleteObject export slot for one test. It returns -1 for any arguments, and the
// form is expected to treat that as a failed delete.
int32_t RefuseDelete(const char*, const char*)
{
    return -1;
}

TEST_F(MaintListTest, RefusedObjectDeletionKeepsTheEntry)
{
    // The export is restored after Run. EXPECT failures inside do not abort the test, so the
    // restore is always reached.
    const auto real = binding.Exports().GDeleteObject;
    binding.Exports().GDeleteObject = &RefuseDelete;
    TfrmMaintObjectForm form;
    Run(form, [](TMaintListForm& f) {
        f.btnClientRightDelClick();
        // The entry stays in both the shown list and AllNames, with a single box reporting the
        // failure.
        EXPECT_EQ(Shown(f.lbxClientClient).size(), 4);
        EXPECT_EQ(f.AllNames().size(), 4);
    });
    binding.Exports().GDeleteObject = real;
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Der Eintrag konnte nicht gelöscht werden!"});
}

TEST_F(MaintListTest, CheckLeavesTheUnreadableAndTheFilterShowsAllAgain)
{
    TfrmMaintObjectForm form;
    QStringList left, afterFilter;
    Run(form, [&](TMaintListForm& f) {
        // The check removes readable entries from the list and leaves the ones it could not read;
        // clearing the filter shows all four again.
        static_cast<TfrmMaintObjectForm&>(f).btnClientRightProofClick();
        left = Shown(f.lbxClientClient);
        f.edtClientFilter->setText("");
        f.timFilterTimer();
        afterFilter = Shown(f.lbxClientClient);
    });
    // The missing file and the web link stay; the picture and the PDF were
    // read through.
    EXPECT_EQ(left, (QStringList{"Brief", "Netz"}));
    EXPECT_EQ(afterFilter, (QStringList{"Akte", "Brief", "Karte", "Netz"}));
    ASSERT_EQ(boxes.size(), 1u);
    // rfind with position 0 is a starts-with check on the one summary box.
    EXPECT_EQ(boxes[0].Text.rfind("Die Dateien wurden geprüft", 0), 0u);
}

TEST_F(MaintListTest, CheckReadsInBlocksAndKeepsNothing)
{
    // A file larger than one block: read through, never held whole.
    File("gross.bin", std::string(1 << 20, 'x'));
    int64_t largest = 0;
    // The hook gets the byte count of each read, and largest keeps the maximum. A 1 MiB file must
    // pass through in reads of at most 64 KiB each.
    SetMediaReadHook([&largest](int64_t bytes) { largest = std::max(largest, bytes); });
    EXPECT_TRUE(ReadMediaFile(".\\gross.bin"));
    // Unhooked before the asserts, so later reads do not call the lambda.
    SetMediaReadHook(nullptr);
    EXPECT_LE(largest, 64 * 1024);
    EXPECT_FALSE(ReadMediaFile(".\\fehlt.bin"));
    // Both a missing file and an empty path count as not readable.
    EXPECT_FALSE(ReadMediaFile(""));
}

TEST_F(MaintListTest, PreviewFollowsTheSelection)
{
    TfrmMaintObjectForm form;
    Run(form, [](TMaintListForm& f) {
        auto& objects = static_cast<TfrmMaintObjectForm&>(f);
        // Row indices follow the sorted list "Akte", "Brief", "Karte", "Netz". The preview timer
        // slot is called directly.
        f.lbxClientClient->setCurrentRow(2); // Karte
        objects.timTimerTimer();
        EXPECT_TRUE(objects.imgClientRight->isVisible());
        f.lbxClientClient->setCurrentRow(1); // Brief: no file
        objects.timTimerTimer();
        EXPECT_FALSE(objects.imgClientRight->isVisible());
    });
}

// The record is deleted while the form is open, so Edit on the selected row finds nothing. Boxes
// come in run order: the repository first, then the source.
TEST_F(MaintListTest, EditOfAVanishedEntryShowsTheWindowsText)
{
    TfrmMaintRepoForm repos;
    Run(repos, [this](TMaintListForm& f) {
        binding.DeleteRepo("Archiv");
        f.btnClientRightEditClick();
    });
    TfrmMaintSourceForm sources;
    Run(sources, [this](TMaintListForm& f) {
        binding.DeleteSource("[Taufbuch]");
        f.btnClientRightEditClick();
    });
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Daten zum Ort konnten nicht gelesen werden!",
                                                    "Daten zur Quelle konnten nicht gelesen werden!"}));
}

} // namespace
