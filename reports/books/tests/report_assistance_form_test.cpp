// The report assistant offscreen: the codes its pages and options give, the
// state it keeps, and the samples it shows from the shipped sample folder.
#include "reports/books/report_assistance_form.h"

#include "core/tests/temp_folder.h"
#include "core/ui/radio_group.h"
#include "core/ui/tests/qt_test_app.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "services/tests/binding_space_fixture.h"
#include "services/tests/dialog_test_support.h"
#include "services/tests/nls_test_support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>

#include <filesystem>
#include <functional>
#include <memory>

namespace tavlo::testing {
namespace {

// Drives the report assistant window offscreen and checks the codes its pages and options give,
// the state it keeps between calls, and the samples it shows. The fixture points the form's shared
// sample folder at the assets, resets the global first-call flag, and hooks message boxes so their
// texts land in Messages instead of on screen. Every Execute is answered by a callback queued with
// WhenModalShown, which runs inside the modal loop after the window's own first-call page
// selection. OK gives 1; cancel, the close box and Escape give 2. A second fixture, over a loaded
// data space, saves screenshots of several pages.
const QString kShippedSamples = QStringLiteral(TAVLO_SOURCE_DIR "/assets/ReportAssistant/");

// The folder and the hook are set before the form is built, and a test that needs other samples
// sets a new folder and builds a new form.
class ReportAssistanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A QApplication must exist before any widget is constructed.
        EnsureQtApp();
        // SampleFolder() hands out a reference to shared static state, so this assignment
        // redirects every sample lookup made by any form.
        TfrmReportAssistanceForm::SampleFolder() = kShippedSamples;
        // The flag is global; resetting it makes each test's first Execute act as the first call,
        // which the first test depends on.
        ReportAssistanceFirstCall = true;
        // Every box is answered with mrOk at once, so no box waits for a user, and its text is
        // recorded so tests can count and compare the messages.
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            Messages.push_back(request.Text);
            return mrOk;
        });
        form = std::make_unique<TfrmReportAssistanceForm>();
    }
    void TearDown() override
    {
        // The form goes first so that anything it does while being destroyed still meets the hook,
        // whose lambda captures this fixture.
        form.reset();
        SetMessageBoxHook(nullptr);
        // Clearing the folder and flag keeps this test's state out of the next one, including the
        // screenshot fixture, which sets both itself.
        TfrmReportAssistanceForm::SampleFolder().clear();
        ReportAssistanceFirstCall = true;
    }

    // Makes the sheet current in its page control.
    void Select(QWidget* sheet)
    {
        // The sheet's own page control is not known, so every tab widget under the form is
        // searched; a sheet found in none is ignored silently.
        for (QTabWidget* tabs : form->findChildren<QTabWidget*>())
            if (tabs->indexOf(sheet) >= 0)
                tabs->setCurrentWidget(sheet);
    }
    // Selects the pages from the outside in.
    void Select(std::initializer_list<QWidget*> sheets)
    {
        for (QWidget* sheet : sheets)
            Select(sheet);
    }
    // Runs the window, answered with the named button; its modal result.
    int Run(const char* button = "btnBottomOK")
    {
        // Execute blocks in the modal loop, so the answer must be queued before it; the callback's
        // click ends the loop with that button's result.
        WhenModalShown([button](QDialog* d) { ClickNamed(d, button); });
        return form->Execute();
    }
    // Whether the page's sample shows the picture of the file.
    bool Shows(const QString& imageName, const QString& suffix)
    {
        // An unknown image name gives no label and thus false.
        QLabel* image = form->SampleImage(imageName);
        if (!image)
            return false;
        QPixmap file;
        // SampleFile joins the folder, image name and suffix; a file that does not load fails the
        // check instead of comparing two empty pictures.
        if (!file.load(TfrmReportAssistanceForm::SampleFile(imageName, suffix)))
            return false;
        // The label matches only if the form scaled the file to the label's size, keeping its
        // aspect ratio with smooth filtering, exactly as done here.
        return image->pixmap().toImage() ==
               file.scaled(image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation).toImage();
    }

    // Held by pointer so a test can replace the form after changing the sample folder.
    std::unique_ptr<TfrmReportAssistanceForm> form;
    // Message box texts in the order the hook saw them.
    std::vector<std::string> Messages;
};

// The first call opens on the grouped views, whatever pages were current.
TEST_F(ReportAssistanceTest, TheFirstCallOpensOnTheGroupedViewsAndOkGivesOne)
{
    Select({form->tshClientClientOne, form->tshClientClientOneClientFastView});
    // With no choice made inside the dialog, the first call's own selection decides the result.
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(form->pctClientClient->currentWidget(), form->tshClientClientAll);
    EXPECT_EQ(form->pctClientClientOneClient->currentWidget(), form->tshClientClientOneClientAncestorListFamBook);
    EXPECT_EQ(form->pctClientClientOneClientAncestorListClient->currentWidget(),
              form->tshClientClientOneClientAncestorListClientKekule);
    // Code 1 is what the grouped list gives with its first group button, the first of codes 1 to
    // 7.
    EXPECT_EQ(form->SelectedReport(), 1);
    // OK is the default button, so Enter starts the report; the cancel caption is German with no
    // language scope set.
    EXPECT_TRUE(form->btnBottomOK->isDefault());
    EXPECT_FALSE(form->btnBottomCancel->isDefault());
    EXPECT_EQ(form->btnBottomCancel->text(), QStringLiteral("Abbrechen"));
}

// Each code gets a chooser that sets its pages and options; all are run through Execute and every
// code from 1 to 56 must be reached.
TEST_F(ReportAssistanceTest, EveryCodeIsReachedByItsPageAndOption)
{
    TfrmReportAssistanceForm& f = *form;
    // Pairs the expected code with the steps that should produce it.
    struct Case {
        int code;
        std::function<void()> choose;
    };
    std::vector<Case> cases;
    // Grouped list: group button i gives 1 + i, so 1 to 7.
    for (int i = 0; i < 7; ++i)
        cases.push_back({1 + i, [&f, i, this] {
                             Select({f.tshClientClientAll, f.tshClientClientAllClientList,
                                     f.tshClientClientAllClientListClientGroup});
                             f.GroupButtons[static_cast<std::size_t>(i)]->click();
                         }});
    // Birthday list: the four buttons in this array order give codes 8 to 11.
    QRadioButton* birthday[4] = {f.rbtClientClientAllClientListClientBirthdayClientOnlyReport,
                                 f.rbtClientClientAllClientListClientBirthdayClientAutoCalcTrue,
                                 f.rbtClientClientAllClientListClientBirthdayClientOnlyAutoCalc,
                                 f.rbtClientClientAllClientListClientBirthdayClientAutoCalcFalse};
    for (int i = 0; i < 4; ++i)
        cases.push_back({8 + i, [&f, b = birthday[i], this] {
                             Select({f.tshClientClientAll, f.tshClientClientAllClientList,
                                     f.tshClientClientAllClientListClientBirthday});
                             b->click();
                         }});
    // Overview: Detail gives 12, Komp gives 13.
    for (int i = 0; i < 2; ++i)
        cases.push_back({12 + i, [&f, i, this] {
                             Select({f.tshClientClientAll, f.tshClientClientAllClientList,
                                     f.tshClientClientAllClientListClientOverview});
                             (i == 0 ? f.rbtClientClientAllClientListClientOverviewClientDetail
                                     : f.rbtClientClientAllClientListClientOverviewClientKomp)
                                 ->click();
                         }});
    // Charts: code 14 + 6n + k for source n and kind k, so n = 1, k = 3 gives 23 and n = 1, k = 1
    // gives 21, as later tests expect.
    for (int n = 0; n < 2; ++n)
        for (int k = 0; k < 6; ++k)
            cases.push_back({14 + 6 * n + k, [&f, n, k, this] {
                                 Select({f.tshClientClientAll, f.tshClientClientAllClientGrafik});
                                 f.rgrClientClientAllClientGrafikClientNameOrPlace->Button(n)->click();
                                 f.rgrClientClientAllClientGrafikClientKind->Button(k)->click();
                             }});
    // Pivot kinds 0 to 7 give 26 to 33.
    for (int i = 0; i < 8; ++i)
        cases.push_back({26 + i, [&f, i, this] {
                             Select({f.tshClientClientAll, f.tshClientClientAllClientPivot});
                             f.rbtClientClientAllClientPivotClientKind->Button(i)->click();
                         }});
    // Pivot dev kinds 0 to 5 give 34 to 39.
    for (int i = 0; i < 6; ++i)
        cases.push_back({34 + i, [&f, i, this] {
                             Select({f.tshClientClientAll, f.tshClientClientAllClientPivotDev});
                             f.rbtClientClientAllClientPivotDevClientKind->Button(i)->click();
                         }});
    // HTML: 40 + scheme + 2 * filter, so filter 1 with scheme 0 gives 42; choosing filter 1 also
    // raises the message the hook answers.
    for (int filter = 0; filter < 2; ++filter)
        for (int scheme = 0; scheme < 2; ++scheme)
            cases.push_back({40 + scheme + 2 * filter, [&f, scheme, filter, this] {
                                 Select({f.tshClientClientAll, f.tshClientClientAllClientHTML});
                                 f.rgrClientClientAllClientHTMLClientClient->Button(scheme)->click();
                                 f.rgrClientClientAllClientHTMLClientClientFilter->Button(filter)->click();
                             }});
    // Family book styles 0 to 2 give 44 to 46.
    for (int i = 0; i < 3; ++i)
        cases.push_back({44 + i, [&f, i, this] {
                             Select({f.tshClientClientAll, f.tshClientClientAllClientFamilieBook});
                             f.rgrClientClientAllClientFamilieBookClientSelection->Button(i)->click();
                         }});
    // Single-person pages: Kekule list 47, family book sheet 48, ancestor tree view 49.
    cases.push_back({47, [&f, this] {
                         Select({f.tshClientClientOne, f.tshClientClientOneClientAncestorList,
                                 f.tshClientClientOneClientAncestorListClientKekule});
                     }});
    cases.push_back({48, [&f, this] { Select({f.tshClientClientOne, f.tshClientClientOneClientAncestorListFamBook}); }});
    cases.push_back({49, [&f, this] {
                         Select({f.tshClientClientOne, f.tshClientClientOneClientAncestorList,
                                 f.tshClientClientOneClientAncestorListClientTreeView});
                     }});
    // Descendant tree kind 0 gives 50 and kind 1 gives 51.
    for (int kind = 0; kind < 2; ++kind)
        cases.push_back({50 + kind, [&f, kind, this] {
                             Select({f.tshClientClientOne, f.tshClientClientOneClientDescendentTreeView});
                             f.rgrClientClientOneClientDescendentTreeViewClientKind->Button(kind)->click();
                         }});
    // These five sheets in array order give 52 to 56, so FastView is 53.
    QWidget* persons[5] = {f.tshClientClientOneClientDescendentFamiliy, f.tshClientClientOneClientFastView,
                           f.tshClientClientOneClientNiceView, f.tshClientClientOneClientSandClock,
                           f.tshClientClientOneClientRelationView};
    for (int i = 0; i < 5; ++i)
        cases.push_back({52 + i, [&f, sheet = persons[i], this] { Select({f.tshClientClientOne, sheet}); }});
    // A chart page with no source chosen has no code.
    cases.push_back({0, [&f, this] {
                         Select({f.tshClientClientAll, f.tshClientClientAllClientGrafik});
                         // Index -1 leaves no source button checked.
                         f.rgrClientClientAllClientGrafikClientNameOrPlace->SetItemIndex(-1);
                     }});

    std::vector<int> reached;
    for (const Case& c : cases) {
        // The window's first call selects its first pages: choose after it.
        WhenModalShown([&c](QDialog* d) {
            // Choosing inside the modal loop comes after the first call resets its pages; chosen
            // before Execute, the first case would be overwritten.
            c.choose();
            ClickNamed(d, "btnBottomOK");
        });
        // A result other than 1 ends the test, naming the code that failed.
        ASSERT_EQ(form->Execute(), 1) << c.code;
        EXPECT_EQ(form->SelectedReport(), c.code);
        reached.push_back(form->SelectedReport());
        // Gives the chart source back its first button, so a case that cleared it leaves no trace
        // in later runs.
        f.rgrClientClientAllClientGrafikClientNameOrPlace->SetItemIndex(0);
    }
    // The 0 case does not count; each code 1 to 56 must appear at least once.
    for (int code = 1; code <= 56; ++code)
        EXPECT_NE(std::find(reached.begin(), reached.end(), code), reached.end()) << code;
}

TEST_F(ReportAssistanceTest, TheFamilyTreeListKeepsThreeAdditionsAndTheChosenIndex)
{
    TfrmReportAssistanceForm& f = *form;
    // This additions list is refilled whenever the descendant tree kind changes.
    TRadioGroup* additions = f.rgrClientClientOneClientDescendentTreeViewClient;
    // Index 4 exists only in the six-item list; the refill to three items must not keep it.
    additions->Button(4)->click();
    WhenModalShown([&](QDialog* d) {
        Select({f.tshClientClientOne, f.tshClientClientOneClientDescendentTreeView});
        f.rgrClientClientOneClientDescendentTreeViewClientKind->Button(1)->click();
        // The refill selects the first item.
        EXPECT_EQ(additions->ItemIndex(), 0);
        // Index 2 is the last of the three items the second kind offers.
        additions->Button(2)->click();
        ClickNamed(d, "btnBottomOK");
    });
    ASSERT_EQ(form->Execute(), 1);
    // Kind 1 gives 51, as in the code table.
    EXPECT_EQ(form->SelectedReport(), 51);
    EXPECT_EQ(additions->ItemIndex(), 2);
    EXPECT_EQ(additions->Items(), (QStringList{QStringLiteral("Nur den Baum / Ahnenliste aufbauen"),
                                               QStringLiteral("Schmuckansicht des Baumes / der Ahnenliste"),
                                               QStringLiteral("Etikettendruck des Baumes / der Ahnenliste")}));
    // Back to the pure tree: six items again, the first chosen.
    f.rgrClientClientOneClientDescendentTreeViewClientKind->Button(0)->click();
    // SelectedReport is read with the window closed, so it follows the current controls, not just
    // the last Execute.
    EXPECT_EQ(additions->Count(), 6);
    EXPECT_EQ(additions->ItemIndex(), 0);
    EXPECT_EQ(form->SelectedReport(), 50);
}

TEST_F(ReportAssistanceTest, ChoicesStayBetweenCallsAndCancelOrCloseGiveTwo)
{
    TfrmReportAssistanceForm& f = *form;
    WhenModalShown([&](QDialog* d) {
        // FastView gives 53.
        Select({f.tshClientClientOne, f.tshClientClientOneClientFastView});
        // A checkbox on a page that is not current, clicked to see that its state survives later
        // calls.
        f.cbxClientClientOneClientAncestorListClienAhnenListeShowRoman->click();
        ClickNamed(d, "btnBottomOK");
    });
    ASSERT_EQ(form->Execute(), 1);
    EXPECT_EQ(form->SelectedReport(), 53);
    // Only the first call resets the pages; this later call keeps the page, sheet and checkbox
    // chosen before, and cancel still gives 2.
    EXPECT_EQ(Run("btnBottomCancel"), 2);
    EXPECT_EQ(form->pctClientClient->currentWidget(), f.tshClientClientOne);
    EXPECT_EQ(form->pctClientClientOneClient->currentWidget(), f.tshClientClientOneClientFastView);
    EXPECT_TRUE(f.cbxClientClientOneClientAncestorListClienAhnenListeShowRoman->isChecked());
    // The close box ends it the same way; Escape too.
    WhenModalShown([](QDialog* d) { d->close(); });
    // Closing by the close box gives the cancel result.
    EXPECT_EQ(form->Execute(), 2);
    WhenModalShown([](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    // Escape also gives 2.
    EXPECT_EQ(form->Execute(), 2);
}

// Each option's handler loads a sample picture named by the image name plus a suffix that encodes
// the choice; no test here opens the window.
TEST_F(ReportAssistanceTest, EveryHandlerShowsThePictureItsSuffixNames)
{
    TfrmReportAssistanceForm& f = *form;
    const QString group = QStringLiteral("imgClientClientAllClientListClientGroup");
    for (int i = 0; i < 7; ++i) {
        f.GroupButtons[static_cast<std::size_t>(i)]->click();
        // The group picture's suffix is the button index.
        EXPECT_TRUE(Shows(group, QString::number(i))) << i;
    }
    // Komp is clicked before Detail so that each click changes the checked button.
    f.rbtClientClientAllClientListClientOverviewClientKomp->click();
    EXPECT_TRUE(Shows(QStringLiteral("imgClientClientAllClientListClientOverview"), QStringLiteral("1")));
    f.rbtClientClientAllClientListClientOverviewClientDetail->click();
    EXPECT_TRUE(Shows(QStringLiteral("imgClientClientAllClientListClientOverview"), QStringLiteral("0")));
    for (int n = 0; n < 2; ++n)
        for (int k = 0; k < 6; ++k) {
            f.rgrClientClientAllClientGrafikClientNameOrPlace->Button(n)->click();
            f.rgrClientClientAllClientGrafikClientKind->Button(k)->click();
            // The chart suffix is two digits, source then kind: n = 0, k = 4 gives "04" and n = 1,
            // k = 3 gives "13".
            EXPECT_TRUE(Shows(QStringLiteral("imgClientClientAllClientGrafik"), QString::number(n * 10 + k).rightJustified(2, QLatin1Char('0'))))
                << n << k;
        }
    for (int i = 0; i < 8; ++i) {
        f.rbtClientClientAllClientPivotClientKind->Button(i)->click();
        EXPECT_TRUE(Shows(QStringLiteral("imgClientClientAllClientPivot"), QString::number(i))) << i;
    }
    for (int i = 0; i < 6; ++i) {
        f.rbtClientClientAllClientPivotDevClientKind->Button(i)->click();
        EXPECT_TRUE(Shows(QStringLiteral("imgClientClientAllClientPivotDev"), QString::number(i))) << i;
    }
    // These orders run from a later button back to the first, so each click after the first
    // changes the checked button.
    for (int i : {1, 0}) {
        f.rgrClientClientAllClientHTMLClientClient->Button(i)->click();
        EXPECT_TRUE(Shows(QStringLiteral("imgClientClientAllClientHTML"), QString::number(i))) << i;
    }
    const QString kekule = QStringLiteral("imgClientClientOneClientAncestorListClientKekule");
    // The Kekule suffix is two digits, the first for Roman numbering and the second for child
    // generations; traced here through "01", "11" and "10".
    EXPECT_TRUE(Shows(kekule, QStringLiteral("00")));
    f.cbxClientClientOneClientAncestorListClAhnenListeShowChildGen->click();
    EXPECT_TRUE(Shows(kekule, QStringLiteral("01")));
    f.cbxClientClientOneClientAncestorListClienAhnenListeShowRoman->click();
    EXPECT_TRUE(Shows(kekule, QStringLiteral("11")));
    f.cbxClientClientOneClientAncestorListClAhnenListeShowChildGen->click();
    EXPECT_TRUE(Shows(kekule, QStringLiteral("10")));
    // The ancestor tree view and descendant family pictures use the same button index as their
    // suffix.
    for (int i : {2, 1, 0}) {
        f.rgrClientClientOneClientAncestorListClientTreeViewClient->Button(i)->click();
        EXPECT_TRUE(Shows(QStringLiteral("imgClientClientOneClientAncestorListClientTreeView"), QString::number(i)));
        f.rgrClientClientOneClientDescendentFamiliyClient->Button(i)->click();
        EXPECT_TRUE(Shows(QStringLiteral("imgClientClientOneClientDescendentFamiliy"), QString::number(i)));
    }
    const QString descendants = QStringLiteral("imgClientClientOneClientDescendentTreeView");
    // The pure descendant tree has six pictures, suffixed 0 to 5.
    for (int i = 5; i >= 0; --i) {
        f.rgrClientClientOneClientDescendentTreeViewClient->Button(i)->click();
        EXPECT_TRUE(Shows(descendants, QString::number(i))) << i;
    }
    // Kind 1 refills the list and selects its first item, giving suffix "01"; item 1 gives "11",
    // and item 2 shows picture "3" of the pure tree's set.
    f.rgrClientClientOneClientDescendentTreeViewClientKind->Button(1)->click();
    EXPECT_TRUE(Shows(descendants, QStringLiteral("01")));
    f.rgrClientClientOneClientDescendentTreeViewClient->Button(1)->click();
    EXPECT_TRUE(Shows(descendants, QStringLiteral("11")));
    f.rgrClientClientOneClientDescendentTreeViewClient->Button(2)->click();
    EXPECT_TRUE(Shows(descendants, QStringLiteral("3")));
    // Pages with a single sample use an empty suffix.
    for (const char* page : {"imgClientClientAllClientListClientBirthday", "imgClientClientOneClientAncestorListFamBook",
                             "imgClientClientOneClientFastView", "imgClientClientOneClientNiceView",
                             "imgClientClientOneClientSandClock", "imgClientClientOneClientRelationView"})
        EXPECT_TRUE(Shows(QString::fromLatin1(page), QString())) << page;
    // None of these choices raised a message box.
    EXPECT_TRUE(Messages.empty());
}

TEST_F(ReportAssistanceTest, TheFamilyBookStylesShowTheirSampleTexts)
{
    // The styles fill the rich text box with a sample family book read from a file.
    TRadioGroup* styles = form->rgrClientClientAllClientFamilieBookClientSelection;
    QString texts[3];
    // Each text is stored under its style index, so the later checks can read them in style order.
    for (int i : {1, 2, 0}) {
        styles->Button(i)->click();
        texts[i] = form->rmeClientClientAllClientFamilieBook->toPlainText();
        EXPECT_TRUE(texts[i].startsWith(QStringLiteral("Sippenbuch"))) << i;
        EXPECT_TRUE(texts[i].contains(QStringLiteral("Brandauer"))) << i;
    }
    // Only Alternativ shows the sex; Minimalistisch shows no death.
    EXPECT_FALSE(texts[0].contains(QStringLiteral("♂")));
    EXPECT_TRUE(texts[1].contains(QStringLiteral("♂")));
    EXPECT_FALSE(texts[2].contains(QStringLiteral("♂")));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("†")));
    EXPECT_TRUE(texts[1].contains(QStringLiteral("†")));
    EXPECT_FALSE(texts[2].contains(QStringLiteral("†")));
    // "Familienregister" is absent from the style-0 text.
    EXPECT_FALSE(texts[0].contains(QStringLiteral("Familienregister")));
}

TEST_F(ReportAssistanceTest, FilteringTheHtmlExportExplainsItsSideEffects)
{
    // The unfiltered choice is quiet; only choosing the filter explains its side effects, once,
    // with this exact text, including its \r\n.
    form->rgrClientClientAllClientHTMLClientClientFilter->Button(0)->click();
    EXPECT_TRUE(Messages.empty());
    form->rgrClientClientAllClientHTMLClientClientFilter->Button(1)->click();
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0],
              "Die Daten können nun vor einem HTML-Export gefiltert werden. Durch diese Filterung sind Seiteneffekte, "
              "wie z.B. unterbrochene Stammlinien, abhängig von der Filtereinstellung und der gewählten Ansicht, "
              "unvermeidbar. \r\nIch rate dringend, den Filter möglichst nicht einzusetzen.");
}

TEST_F(ReportAssistanceTest, EverySampleFileLoadsAndAMissingOneLeavesItsSampleEmpty)
{
    // The pictures the handlers name.
    QStringList files;
    // Paths come from SampleFile, the same lookup the handlers use.
    const auto add = [&](const char* image, std::initializer_list<const char*> suffixes) {
        for (const char* s : suffixes)
            files << TfrmReportAssistanceForm::SampleFile(QString::fromLatin1(image), QString::fromLatin1(s));
    };
    add("imgClientClientAllClientListClientGroup", {"0", "1", "2", "3", "4", "5", "6"});
    add("imgClientClientAllClientListClientOverview", {"0", "1"});
    add("imgClientClientAllClientGrafik", {"00", "01", "02", "03", "04", "05", "10", "11", "12", "13", "14", "15"});
    add("imgClientClientAllClientPivot", {"0", "1", "2", "3", "4", "5", "6", "7"});
    add("imgClientClientAllClientPivotDev", {"0", "1", "2", "3", "4", "5"});
    add("imgClientClientAllClientHTML", {"0", "1"});
    add("imgClientClientOneClientAncestorListClientKekule", {"00", "01", "10", "11"});
    add("imgClientClientOneClientAncestorListClientTreeView", {"0", "1", "2"});
    // Eight descendant tree pictures: six for the pure tree plus "01" and "11" for the second
    // kind.
    add("imgClientClientOneClientDescendentTreeView", {"0", "1", "2", "3", "4", "5", "01", "11"});
    add("imgClientClientOneClientDescendentFamiliy", {"0", "1", "2"});
    for (const char* page : {"imgClientClientAllClientListClientBirthday", "imgClientClientOneClientAncestorListFamBook",
                             "imgClientClientOneClientFastView", "imgClientClientOneClientNiceView",
                             "imgClientClientOneClientSandClock", "imgClientClientOneClientRelationView"})
        add(page, {""});
    for (const QString& file : files) {
        QImage image;
        EXPECT_TRUE(image.load(file)) << file.toStdString();
        // Every shipped picture has the same 360 by 240 size.
        EXPECT_EQ(image.size(), QSize(360, 240)) << file.toStdString();
    }

    // A copy of the folder without one picture and with a damaged one.
    TempFolder dir;
    const QString copy = QString::fromStdString(dir.Path());
    for (const QString& name : QDir(kShippedSamples).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(kShippedSamples + name, copy + name));
    // Picture 13 is chart source 1, kind 3; picture 12 below is source 1, kind 2.
    ASSERT_TRUE(QFile::remove(copy + QStringLiteral("imgClientClientAllClientGrafik13.png")));
    {
        QFile damaged(copy + QStringLiteral("imgClientClientAllClientGrafik12.png"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Bytes that are not an image, so loading the file fails.
        damaged.write("PNG? no");
    }
    // Style 2's text comes from this file, as the empty text below shows.
    ASSERT_TRUE(QFile::remove(copy + QStringLiteral("FamilyBookMinimal.html")));
    TfrmReportAssistanceForm::SampleFolder() = copy;
    // A new form is needed to read from the changed folder.
    form = std::make_unique<TfrmReportAssistanceForm>();
    QLabel* chart = form->SampleImage(QStringLiteral("imgClientClientAllClientGrafik"));
    form->rgrClientClientAllClientGrafikClientNameOrPlace->Button(1)->click();
    form->rgrClientClientAllClientGrafikClientKind->Button(3)->click();
    // A missing file leaves the picture empty instead of keeping the one shown before.
    EXPECT_TRUE(chart->pixmap().isNull());
    form->rgrClientClientAllClientGrafikClientKind->Button(2)->click();
    // A damaged file also leaves it empty.
    EXPECT_TRUE(chart->pixmap().isNull());
    form->rgrClientClientAllClientGrafikClientKind->Button(1)->click();
    // Picture 11, still present, loads as before.
    EXPECT_FALSE(chart->pixmap().isNull());
    form->rgrClientClientAllClientFamilieBookClientSelection->Button(2)->click();
    EXPECT_TRUE(form->rmeClientClientAllClientFamilieBook->toPlainText().isEmpty());
    // Missing and damaged files raise no message box.
    EXPECT_TRUE(Messages.empty());
    // The window still works.
    Select({form->tshClientClientAll, form->tshClientClientAllClientGrafik});
    WhenModalShown([](QDialog* d) { ClickNamed(d, "btnBottomOK"); });
    // With the first call already used up, Execute keeps the chart page and source 1, kind 1,
    // which gives 14 + 6 + 1 = 21.
    ReportAssistanceFirstCall = false;
    EXPECT_EQ(form->Execute(), 1);
    EXPECT_EQ(form->SelectedReport(), 21);
}

TEST_F(ReportAssistanceTest, TheShippedLanguageFilesHoldEveryText)
{
    // Each scope records the text lookups made under it; Missing() names any the language file
    // lacks, and an empty result means all were found.
    for (int32_t language : {49, 44}) {
        TNLSRecordingScope nls(language);
        // PrepareExecute loads the window texts, and the two kind clicks load both additions lists
        // under the scope.
        form->PrepareExecute();
        form->rgrClientClientOneClientDescendentTreeViewClientKind->Button(1)->click();
        form->rgrClientClientOneClientDescendentTreeViewClientKind->Button(0)->click();
        EXPECT_EQ(nls.Missing(), "") << language;
    }
    // Language 44 gives English captions.
    TNLSRecordingScope nls(44);
    form->PrepareExecute();
    EXPECT_EQ(form->btnBottomOK->text(), QStringLiteral("Start the report assistant"));
    form->rgrClientClientOneClientDescendentTreeViewClientKind->Button(1)->click();
    EXPECT_EQ(form->rgrClientClientOneClientDescendentTreeViewClient->Items().value(2),
              QStringLiteral("Label printing of the tree / family tree list"));
    // The German scope is opened while the English one still lives, and the later scope decides
    // the texts.
    TNLSRecordingScope german(49);
    form->PrepareExecute();
    // PrepareExecute also refills the additions list for the kind still chosen, now in German.
    EXPECT_EQ(form->rgrClientClientOneClientDescendentTreeViewClient->Items().value(2),
              QStringLiteral("Etikettendruck des Baumes / der Ahnenliste"));
}

// The window over a data space of a real file (it shows our samples, not
// the space's persons), on the page "Grafiken", grabbed into the build folder.
class ReportAssistanceScreenshot : public TBindingSpaceTest {};

// The data space comes from a real file, yet the window shows the shipped samples, not the persons
// loaded.
TEST_F(ReportAssistanceScreenshot, TheChartsPageOverARealDataSpace)
{
    EnsureQtApp();
    const std::string file = TAVLO_TESTDATA_DIR "/gedcom/D-Jeffrey-gedcom-samples/Kennedy+Family.ged";
    // Without the sample corpus the test is skipped, not failed.
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "corpus absent";
    bool readOnly = false;
    // Selects the data space by name; the flag is passed by reference.
    binding.DsSelect("Kennedy", readOnly);
    // The file is loaded and then replaces the space's contents; either step failing ends the
    // test.
    ASSERT_TRUE(binding.ImpLoadFile(file, false) && binding.ImpReplace());
    // This fixture sets neither the folder nor the flag in its setup, so both are set here and
    // cleared at the end.
    TfrmReportAssistanceForm::SampleFolder() = kShippedSamples;
    ReportAssistanceFirstCall = true;
    TfrmReportAssistanceForm form;
    // Prepared without Execute, so there is no modal loop and the pages can be set directly.
    form.PrepareExecute();
    form.pctClientClientAllClient->setCurrentWidget(form.tshClientClientAllClientGrafik);
    form.rgrClientClientAllClientGrafikClientNameOrPlace->Button(1)->click();
    // Source 1, kind 3 gives 23.
    form.rgrClientClientAllClientGrafikClientKind->Button(3)->click();
    form.show();
    // Lets the shown window lay out and paint before it is grabbed.
    QApplication::processEvents();
    EXPECT_EQ(form.SelectedReport(), 23);
    // The picture is saved under a relative name, so it lands in the working folder.
    EXPECT_TRUE(form.grab().save(QStringLiteral("report_assistance_charts.png")));
    // Four more pages to look at.
    const struct {
        std::initializer_list<QWidget*> sheets;
        const char* file;
    } pages[] = {
        {{form.tshClientClientAll, form.tshClientClientAllClientFamilieBook}, "report_assistance_family_book.png"},
        {{form.tshClientClientAll, form.tshClientClientAllClientList, form.tshClientClientAllClientListClientGroup},
         "report_assistance_grouped.png"},
        {{form.tshClientClientOne, form.tshClientClientOneClientDescendentTreeView},
         "report_assistance_descendants.png"},
        {{form.tshClientClientOne, form.tshClientClientOneClientAncestorList,
          form.tshClientClientOneClientAncestorListClientKekule},
         "report_assistance_kekule.png"},
    };
    // The family book page is shot with style 1 chosen.
    form.rgrClientClientAllClientFamilieBookClientSelection->Button(1)->click();
    for (const auto& page : pages) {
        // The same tab search as Select, which belongs to the other fixture.
        for (QWidget* sheet : page.sheets)
            for (QTabWidget* tabs : form.findChildren<QTabWidget*>())
                if (tabs->indexOf(sheet) >= 0)
                    tabs->setCurrentWidget(sheet);
        QApplication::processEvents();
        EXPECT_TRUE(form.grab().save(QString::fromLatin1(page.file)));
    }
    form.hide();
    TfrmReportAssistanceForm::SampleFolder().clear();
    ReportAssistanceFirstCall = true;
}

} // namespace
} // namespace tavlo::testing
