// Pictures of the family book window on a real file, for looking at.
#include "reports/books/tests/fam_book_test_support.h"

#include "services/tests/binding_space_fixture.h"
#include "views/person/tests/sheet_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QAbstractTextDocumentLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>

namespace tavlo::testing {
namespace {

// Each test gets a database with a corpus GEDCOM file imported. When the file is absent, SetUp
// skips the test before the window state is built, so `window` stays empty and the test body never
// runs.
class FamBookScreenshotTest : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        TBindingSpaceTest::SetUp();
        EnsureQtApp();
        if (!ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "Kennedy"))
            GTEST_SKIP() << "corpus absent";
        window = std::make_unique<FamBookWindowState>();
    }
    void TearDown() override
    {
        // The window state goes before the base teardown. Its destructor frees the form, clears
        // the message-box and write-fault hooks and restores the settings folder while the binding
        // space still exists.
        window.reset();
        TBindingSpaceTest::TearDown();
    }
    std::unique_ptr<FamBookWindowState> window;
};

TEST_F(FamBookScreenshotTest, BothPagesOfTheWindow)
{
    TfrmCreateFamBookForm& f = *window->form;
    f.PrepareExecute(true, false, 0);
    // A fixed size keeps the saved pictures comparable from run to run.
    f.resize(1100, 720);
    f.show();
    // Pending show and layout events are handled first, so the grab paints the laid-out window
    // rather than an empty one.
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.grab().toImage().save(QDir::current().filePath("fam_book_fields_page.png")));
    // The marks tab is made current and events are handled again, so the second grab shows that
    // page.
    f.pctClientLeftClient->setCurrentWidget(f.tshClientLeftClientMarks);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.grab().toImage().save(QDir::current().filePath("fam_book_marks_page.png")));
    // The signs are there to be drawn in the memo's font.
    const QFontMetrics metrics(f.rmeMarriage->font());
    // A failing sign is named by its object name, so the report says which edit holds a sign the
    // memo font lacks.
    for (QLineEdit* sign : {f.rmeMale, f.rmeFeMale, f.rmeInterSex, f.rmeTaufe, f.rmeDead, f.rmeBurried,
                            f.rmeMarriage, f.rmeNoMarriage, f.rmeDiff})
        EXPECT_TRUE(metrics.inFont(sign->text().at(0))) << sign->objectName().toStdString();
    f.hide();
}

TEST_F(FamBookScreenshotTest, TheBookOfTheKennedyFamily)
{
    TfrmCreateFamBookForm& f = *window->form;
    f.PrepareExecute(true, false, 0);
    f.resize(1100, 720);
    f.show();
    QCoreApplication::processEvents();
    // The click builds the book at once. An empty message list means no message box was raised,
    // since the hook records every one.
    f.btnGo->click();
    EXPECT_TRUE(window->Messages.empty());
    // The block of Joseph Patrick Kennedy and Rose Fitzgerald at the top.
    QTextDocument* doc = f.rmeClientClient->document();
    // The editor being scrolled must show the same document the book was written into, or the
    // block positions below would belong to another text.
    ASSERT_EQ(doc, f.Memo().Document());
    QTextBlock target;
    // The loop keeps the last matching pair. The target is the block just before the husband's
    // line, so the picture starts one block above it.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        if (b.text().startsWith(QStringLiteral("KENNEDY, Joseph Patrick")) && b.next().text().contains(
                                                                               QStringLiteral("FITZGERALD, Rose")))
            target = b.previous();
    ASSERT_TRUE(target.isValid());
    // Events are handled before the bounding rectangle is read, so the document layout is up to
    // date.
    QCoreApplication::processEvents();
    const int top = static_cast<int>(doc->documentLayout()->blockBoundingRect(target).top());
    // Scrolling to 4 pixels above the block's top leaves a small gap over it in the picture.
    f.rmeClientClient->verticalScrollBar()->setValue(top - 4);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.grab().toImage().save(QDir::current().filePath("fam_book_kennedy.png")));
    EXPECT_TRUE(f.Memo().Text().contains(QStringLiteral("Ortsregister")));
    f.hide();
}

} // namespace
} // namespace tavlo::testing
