// The ancestor list's family book: the numbered person sheet pages of the
// fathers in the multimedia folder, made with the real person sheet, and the
// page picker's print and delete commands.
#include "views/lineage/ancestor_list_form.h"

#include "core/file_io.h"
#include "core/tests/temp_folder.h"
#include "core/text_utils.h"
#include "kernel/printer.h"
#include "services/stammbaum_progress_form.h"
#include "services/tests/dialog_test_support.h"
#include "views/lineage/get_strings_form.h"
#include "views/lineage/tests/ancestor_list_test_support.h"
#include "views/lists/names_places_list_form.h"
#include "views/person/person_sheet.h"

#include <QListWidget>
#include <QToolBar>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// A full pedigree of four generations above Ahn1; the fifth father (number
// 10) is "Jörg Müller" with so many children that his sheet takes two pages.
std::string BookSpace(int32_t extraChildren)
{
    // Replaces Ahn10's name line with one holding umlauts so they reach the page file name;
    // text.find expects that line to be present.
    std::string text = FullPedigree(4);
    const std::string name = "1 NAME Ahn10 /Stamm10/";
    text.replace(text.find(name), name.size(), "1 NAME Jörg /Müller/");
    std::string children, persons;
    // Each extra child gets id 100+i, a birth day cycling 1..28 so every date is valid, and FAMC
    // to F5; extraChildren 2 gives I100 and I101, born 1 and 2 JAN 1890.
    for (int32_t i = 0; i < extraChildren; ++i) {
        const std::string id = std::to_string(100 + i);
        children += "1 CHIL @I" + id + "@\n";
        persons += "0 @I" + id + "@ INDI\n1 NAME Kind" + id + " /Müller/\n1 SEX M\n1 BIRT\n2 DATE " +
                   std::to_string(1 + i % 28) + " JAN 1890\n2 PLAC Hamburg\n1 FAMC @F5@\n";
    }
    const std::string family = "0 @F5@ FAM\n1 HUSB @I10@\n1 WIFE @I11@\n1 CHIL @I5@\n";
    // CHIL lines go right after F5's own lines, and the new persons before the first family
    // record, so all persons still precede all families.
    text.insert(text.find(family) + family.size(), children);
    text.insert(text.find("0 @F1@ FAM"), persons);
    return text;
}

// Child 1 of Xaver (2) and Mia (3), Mia a daughter of Xaver and Eva: the
// only fathers' rows, 2 and 6, both show Xaver.
const char* const ImplexSpace = "0 HEAD\n1 CHAR UTF-8\n"
                                "0 @I1@ INDI\n1 NAME Kind /Huber/\n1 SEX M\n1 FAMC @F1@\n"
                                "0 @I2@ INDI\n1 NAME Xaver /Huber/\n1 SEX M\n1 FAMS @F1@\n1 FAMS @F2@\n"
                                "0 @I3@ INDI\n1 NAME Mia /Huber/\n1 SEX F\n1 FAMS @F1@\n1 FAMC @F2@\n"
                                "0 @I4@ INDI\n1 NAME Eva /Moser/\n1 SEX F\n1 FAMS @F2@\n"
                                "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n"
                                "0 @F2@ FAM\n1 HUSB @I2@\n1 WIFE @I4@\n1 CHIL @I3@\n"
                                "0 TRLR\n";

class FamilyBook : public AncestorListTest {
protected:
    // The code under test owns and destroys the printer; its destructor copies the recorded calls
    // and page count into the fixture so checks can read them afterwards.
    struct TKeptPrinter : TRecordingPrinter {
        explicit TKeptPrinter(FamilyBook& test) : TRecordingPrinter(100), test_(test) {}
        ~TKeptPrinter() override
        {
            test_.calls = Calls;
            test_.sheets = Pages.size();
        }
        // The user presses Abbruch while the first page prints.
        void DoEndPage() override
        {
            TRecordingPrinter::DoEndPage();
            // Clicking the progress window's cancel button after the first page ends should stop
            // the job with exactly one sheet printed.
            if (test_.cancelPrinting && Pages.size() == 1)
                frmStammbaumProgressForm->btnCancel->click();
        }
        FamilyBook& test_;
    };

    void SetUp() override
    {
        AncestorListTest::SetUp();
        savedMedia = MultiMediaDir;
        // Pages go to a temporary folder; TearDown restores the old MultiMediaDir.
        MultiMediaDir = media.Path();
        // A progress window is only made when none exists, and ownProgress tells TearDown to
        // delete just that one.
        if (!frmStammbaumProgressForm) {
            frmStammbaumProgressForm = new TfrmStammbaumProgressForm();
            ownProgress = true;
        }
        picker = std::make_unique<TfrmGetStringsForm>();
        frmGetStringsForm = picker.get();
        UsePersonSheetClass<TfrmSingleNameForm>();
        windowBar = std::make_unique<QToolBar>();
        PersonListLinks().WindowBar = windowBar.get();
        TAncestorListLinks& a = AncestorListLinks();
        a.PrintNumberedSheet = [this](QWidget* sheet, std::vector<std::string>& log, const std::string& fileName) {
            std::string target = fileName;
            // The folder is gone for this page: the sheet cannot write it.
            if (static_cast<int32_t>(written.size()) == failAt)
                target = media.Path() + "fehlt/" + std::filesystem::path(fileName).filename().string();
            written.push_back(fileName);
            return static_cast<TfrmSingleNameForm*>(sheet)->PrintNumberedSheet(log, target);
        };
        a.SheetCaption = [](QWidget* sheet) {
            TIntArray fams;
            int32_t persId = 0;
            QString caption;
            QRect bounds;
            static_cast<TfrmSingleNameForm*>(sheet)->GetFormPlacement(fams, persId, caption, bounds);
            return caption;
        };
        a.ChoosePrinter = [this](QWidget*, bool landscape) -> std::unique_ptr<TPrinter> {
            landscapes.push_back(landscape);
            auto p = std::make_unique<TKeptPrinter>(*this);
            p->FailBeginDoc = failPrinting;
            return p;
        };
        SetMessageBoxHook([this](TMessageBoxRequest& r) -> std::optional<int> {
            messages.push_back(r.Text);
            // Only the continue question takes a queued answer, Cancel once the queue is empty;
            // every other message is answered OK and recorded.
            if (r.Text.find("Möchten Sie nun fortfahren?") != std::string::npos)
                return questionAnswers.empty() ? mrCancel : Take(questionAnswers);
            return mrOk;
        });
        form = new TfrmAhnenListeForm();
    }
    void TearDown() override
    {
        // The links go back to defaults before the form is deleted.
        AncestorListLinks() = TAncestorListLinks();
        PersonListLinks() = TPersonListLinks();
        delete form.data();
        // Closed sheets may wait for their deletion; one deletion can take
        // others with it.
        QList<QPointer<QWidget>> sheets;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmSingleNameForm*>(w))
                sheets.append(w);
        for (const QPointer<QWidget>& w : sheets)
            delete w.data();
        picker.reset();
        windowBar.reset();
        frmGetStringsForm = nullptr;
        if (ownProgress) {
            delete frmStammbaumProgressForm;
            frmStammbaumProgressForm = nullptr;
        }
        MultiMediaDir = savedMedia;
        SettleEvents();
        AncestorListTest::TearDown();
    }
    static int Take(std::deque<int>& answers)
    {
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    // The picker's answers in turn; each step runs on the next modal window.
    void Steps(std::deque<std::function<void(QDialog*)>> steps)
    {
        pending = std::move(steps);
        // Next arms WhenModalShown for one step only; each step arms the next after it ran, so
        // steps meet the modal windows in their order and modals counts them.
        Next();
    }
    void Next()
    {
        if (pending.empty())
            return;
        auto step = pending.front();
        pending.pop_front();
        WhenModalShown([this, step](QDialog* d) {
            ++modals;
            step(d);
            Next();
        });
    }
    std::function<void(QDialog*)> Pick(std::vector<int> rows, const char* button)
    {
        return [this, rows, button](QDialog* d) {
            // Records the row count the picker shows, then checks the given rows on top of
            // existing checks; each row must exist.
            shown.push_back(picker->clbClientClient->count());
            for (int r : rows)
                picker->clbClientClient->item(r)->setCheckState(Qt::Checked);
            ClickNamed(d, button);
        };
    }
    std::vector<std::string> Pages() const
    {
        std::vector<std::string> pages;
        TfrmAhnenListeForm::FindFamilyBookPages(pages);
        return pages;
    }
    int Count(const std::string& text) const
    {
        return static_cast<int>(std::count_if(messages.begin(), messages.end(), [&](const std::string& m) {
            return m.find(text) != std::string::npos;
        }));
    }
    bool SheetOpen() const
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmSingleNameForm*>(w) && w->isVisible())
                return true;
        return false;
    }
    // Three small pages in the folder.
    void WritePages(int count)
    {
        QImage page(200, 283, QImage::Format_RGB32);
        for (int i = 0; i < count; ++i) {
            page.fill(QColor::fromHsv(i * 70, 200, 220));
            // ASSERT inside a void helper returns only from the helper, not from the test; each
            // page is a JPEG of another hue named FamilyBookPageName(i, "Seite i").
            ASSERT_TRUE(page.save(QString::fromStdString(media.Path() + FamilyBookPageName(i, "Seite " + std::to_string(i))),
                                  "JPEG", 90));
        }
    }

    TempFolder media;
    std::unique_ptr<QToolBar> windowBar;
    std::string savedMedia;
    bool ownProgress = false;
    std::unique_ptr<TfrmGetStringsForm> picker;
    QPointer<TfrmAhnenListeForm> form;
    std::vector<std::string> written;
    int32_t failAt = -1;
    std::deque<int> questionAnswers;
    std::deque<std::function<void(QDialog*)>> pending;
    std::vector<int> shown;
    int modals = 0;
    std::vector<bool> landscapes;
    bool failPrinting = false, cancelPrinting = false;
    std::vector<std::string> calls;
    std::size_t sheets = 0;
};

TEST(FamilyBookRules, FathersAreEvenDigitTextsOfAnyLength)
{
    const struct {
        const char* Number;
        bool Father;
    } cases[] = {{"2", true},     {"3", false},  {"10", true},  {"0", false},
                 {"", false},     {"4a", false}, {" 4", false}, {"1099511627776", true},
                 {"36893488147419103233", false}, {"36893488147419103232", true}};
    for (const auto& c : cases)
        EXPECT_EQ(IsFatherNumber(c.Number), c.Father) << c.Number;
    // ö becomes _oe_, ü _ue_, spaces and dots _, and the index is padded to six digits.
    EXPECT_EQ(FamilyBookPageName(4, "Jörg Müller"), "000004 J_oe_rg_M_ue_ller.tvf");
    EXPECT_EQ(FamilyBookPageName(123456, "A. B"), "123456 A__B.tvf");
}

TEST(FamilyBookRules, LabelsOfARowByNumber)
{
    TAncestorRow row;
    // A row without labels gives tag -1 and empty text.
    EXPECT_EQ(PanelLabelTag(row, 1), -1);
    EXPECT_EQ(PanelLabelText(row, 1), "");
    TAncestorLabel number, name;
    number.Text = " 12 ";
    name.Text = "\tKarl Meier \r\n";
    name.Tag = 2;
    row.Labels = {number, name};
    EXPECT_EQ(PanelLabelText(row, 1), "12");
    EXPECT_EQ(PanelLabelText(row, 2), "Karl Meier");
    EXPECT_EQ(PanelLabelText(row, 6), "Karl Meier"); // fewer labels: the last
    EXPECT_EQ(PanelLabelTag(row, 6), 2);
    row.Caption = "Zeile";
    // Label 1 gets the row's Caption after a CR LF once a caption is set.
    EXPECT_EQ(PanelLabelText(row, 1), "12\r\nZeile");
}

TEST_F(FamilyBook, PagesAreTheFolderTvfFilesOnly)
{
    WritePages(1);
    ASSERT_TRUE(WriteFileAtomically(media.File("000007 Gross.TVF"), "x"));
    ASSERT_TRUE(WriteFileAtomically(media.File(".000008 versteckt.tvf"), "x"));
    ASSERT_TRUE(WriteFileAtomically(media.File("000009 Bild.jpg"), "x"));
    std::filesystem::create_directory(media.File("000010 Ordner.tvf"));
    // Only regular, non-hidden files ending in .tvf in any case count; the jpg, the dotted file
    // and the folder are left out.
    EXPECT_EQ(Pages(), (std::vector<std::string>{FamilyBookPageName(0, "Seite 0"), "000007 Gross.TVF"}));
}

TEST_F(FamilyBook, AFatherFortyGenerationsUpHasHisEntry)
{
    // A line of fathers: number 2^k is the k-th father above the child.
    TGeneratedSpace space;
    int32_t child = space.AddPerson("Kind /Linie/", 'M', {"1 FAMC @F1@"});
    // Forty-one fathers, so the top one has number 2^41 and the expected entry is "tag;text" of
    // that row's second label.
    for (int32_t k = 1; k <= 41; ++k) {
        std::vector<std::string> lines = {"1 FAMS @F" + std::to_string(k) + "@"};
        if (k < 41)
            lines.push_back("1 FAMC @F" + std::to_string(k + 1) + "@");
        const int32_t father = space.AddPerson("Vater" + std::to_string(k) + " /Linie/", 'M', lines);
        space.Families += "0 @F" + std::to_string(k) + "@ FAM\n1 HUSB @I" + std::to_string(father) + "@\n1 CHIL @I" +
                          std::to_string(child) + "@\n";
        child = father;
    }
    Use(space.Finish());
    form->BuildKekuleList({}, 1, 1, 60, 0);
    const std::vector<std::string> entries = FamilyBookEntries(form->Model());
    ASSERT_EQ(entries.size(), 41u);
    const TAncestorRow* top = PersonRowOf(form->Model(), "2199023255552");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(entries.back(), std::to_string(top->Labels[1].Tag) + ";" + top->Labels[1].Text);
    EXPECT_NE(PersonRowOf(form->Model(), "1099511627776"), nullptr);
}

TEST_F(FamilyBook, ImplexFatherGivesOnePageAndNoFatherNoPicker)
{
    Use(ImplexSpace);
    form->BuildKekuleList({}, 1, 1, 10, 0);
    ASSERT_EQ(FamilyBookEntries(form->Model()).size(), 1u);
    questionAnswers = {mrYes};
    Steps({Pick({}, "pnlClientRightOK")});
    form->btnPrintFamBookClick();
    EXPECT_EQ(Pages().size(), 1u);
    EXPECT_EQ(Pages()[0].substr(0, 7), "000000 ");
    // Xaver holds rows 2 and 6 but gets one entry, one page numbered 000000, and the picker shows
    // that single page.
    EXPECT_EQ(shown, std::vector<int>{1});
    EXPECT_FALSE(SheetOpen());

    // Nobody's father: a book without pages, no picker, no error.
    for (const std::string& page : Pages())
        std::filesystem::remove(media.Path() + page);
    Use(KekuleSpace);
    form->BuildKekuleList({}, Lonely, 1, 10, 0);
    messages.clear();
    modals = 0;
    questionAnswers = {mrYes};
    // Lonely has no father, so only the question appears and no modal window opens.
    form->btnPrintFamBookClick();
    EXPECT_TRUE(Pages().empty());
    EXPECT_EQ(modals, 0);
    EXPECT_EQ(messages.size(), 1u); // the question only
}

TEST_F(FamilyBook, TheFifthFatherTakesTwoPagesUnderHisEscapedName)
{
    Use(BookSpace(16));
    form->BuildKekuleList({}, 1, 1, 5, 0);
    const std::vector<std::string> entries = FamilyBookEntries(form->Model());
    ASSERT_EQ(entries.size(), 7u); // 2, 4, 6, 8, 10, 12, 14
    ASSERT_EQ(GetField1(entries[4], ';'), "10");
    questionAnswers = {mrYes};
    Steps({Pick({}, "pnlClientRightOK")});
    form->btnPrintFamBookClick();
    EXPECT_EQ(Count("Möchten Sie nun fortfahren?"), 1);
    // Entry 4 is "10;…"; dropping "10;" leaves the caption, and the second page adds "_1" before
    // ".tvf".
    const std::string caption = entries[4].substr(3);
    const std::string name = FamilyBookPageName(4, caption);
    ASSERT_NE(name.find("J_oe_rg_M_ue_ller"), std::string::npos) << name;
    const std::string second = name.substr(0, name.size() - 4) + "_1.tvf";
    const std::vector<std::string> pages = Pages();
    // Seven fathers and the extra second page make eight files.
    EXPECT_EQ(pages.size(), 8u);
    EXPECT_NE(std::find(pages.begin(), pages.end(), name), pages.end());
    EXPECT_NE(std::find(pages.begin(), pages.end(), second), pages.end());
    // The picker lists what the folder holds.
    EXPECT_EQ(shown, std::vector<int>{8});
    std::string band;
    ASSERT_TRUE(NumberedSheetCaption(name, band));
    // Page index 4 is shown as sheet number 5, and the band has spaces where the file name has
    // underscores.
    EXPECT_NE(band.find("Tafel Nummer: 5; "), std::string::npos);
    EXPECT_NE(band.find("J oe rg M ue ller"), std::string::npos) << band;
    // The pictures are JPEGs of the sheet, the sheet is closed, the cursor back.
    EXPECT_FALSE(QImage(QString::fromStdString(media.Path() + second), "JPEG").isNull());
    EXPECT_FALSE(SheetOpen());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FamilyBook, AFailedPageSaysSoAndKeepsThePagesWritten)
{
    Use(BookSpace(0));
    form->BuildKekuleList({}, 1, 1, 5, 0);
    failAt = 2;
    questionAnswers = {mrYes};
    form->btnPrintFamBookClick();
    // Three pages were attempted, two stayed, and the picker never opened.
    EXPECT_EQ(Count("Fehler bei der Erstellung des Familienbuches!"), 1);
    EXPECT_EQ(written.size(), 3u);
    EXPECT_EQ(Pages().size(), 2u);
    EXPECT_EQ(modals, 0);
    EXPECT_FALSE(SheetOpen());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FamilyBook, ExistingPagesComeFirstAndDeletingAllStartsOver)
{
    WritePages(3);
    Use(KekuleSpace);
    form->BuildKekuleList({PaulFamily}, 0, 1, 20, 0);
    messages.clear();
    // Delete the first, then all: the command offers a new book, declined.
    Steps({Pick({0}, "pnlClientRightDelete"), Pick({}, "pnlClientRightDeleteAll")});
    form->btnPrintFamBookClick();
    // Deleting row 0 leaves two pages for the second picker; after deleting all, the empty queue
    // declines the new book.
    EXPECT_EQ(shown, (std::vector<int>{3, 2}));
    EXPECT_TRUE(Pages().empty());
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("Es ist bereits ein Familienbuch"), std::string::npos);
    EXPECT_NE(messages[1].find("Möchten Sie nun fortfahren?"), std::string::npos);

    // Leaving the picker with pages left ends the command.
    WritePages(2);
    messages.clear();
    Steps({Pick({}, "pnlClientRightOK")});
    form->btnPrintFamBookClick();
    // OK with pages left ends the command after the one existing-book message.
    EXPECT_EQ(Pages().size(), 2u);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(FamilyBook, PrintingMakesOnePortraitJobOfOneSheetPerPage)
{
    WritePages(3);
    std::vector<std::string> pages = Pages();
    Steps({Pick({0, 2}, "pnlClientRightPrint"), Pick({}, "pnlClientRightOK")});
    form->PrintFamilyBookPages(pages);
    // Rows 0 and 2 make one portrait job with two sheets; the picker comes back after printing and
    // OK ends it.
    EXPECT_EQ(landscapes, std::vector<bool>{false});
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "BeginDoc"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "EndDoc"), 1);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Title=Printing a family register..."), calls.end());
    EXPECT_EQ(sheets, 2u);
    EXPECT_EQ(Pages().size(), 3u); // printing deletes nothing

    // Cancel in the progress window after the first page.
    cancelPrinting = true;
    pages = Pages();
    Steps({Pick({0, 1, 2}, "pnlClientRightPrint"), Pick({}, "pnlClientRightOK")});
    form->PrintFamilyBookPages(pages);
    EXPECT_EQ(sheets, 1u);
    EXPECT_FALSE(frmStammbaumProgressForm->isVisible());
    EXPECT_FALSE(frmStammbaumProgressForm->timShowDelayed->isActive());
    cancelPrinting = false;

    // A job that fails: the report, then the picker again.
    failPrinting = true;
    QString report;
    pages = Pages();
    modals = 0;
    // FailBeginDoc makes the job fail: picker, the report window with its text, rejected, then the
    // picker again, three modal windows.
    Steps({Pick({1}, "pnlClientRightPrint"),
           [&](QDialog* d) {
               if (auto* memo = d->findChild<QPlainTextEdit*>())
                   report = memo->toPlainText();
               d->reject();
           },
           Pick({}, "pnlClientRightOK")});
    form->PrintFamilyBookPages(pages);
    EXPECT_EQ(modals, 3);
    EXPECT_TRUE(report.contains(QStringLiteral("PrintBitMap"))) << report.toStdString();
    EXPECT_EQ(sheets, 0u);
}

TEST_F(FamilyBook, TheButtonWaitsForTheSheetAndThePrinter)
{
    EXPECT_TRUE(form->btnPrintFamBook->isEnabled());
    EXPECT_TRUE(form->btnExportHTML->isEnabled());
    delete form.data();
    AncestorListLinks().PrintNumberedSheet = nullptr;
    form = new TfrmAhnenListeForm();
    // Without a PrintNumberedSheet link at construction the family book button starts disabled.
    EXPECT_FALSE(form->btnPrintFamBook->isEnabled());
}

} // namespace
