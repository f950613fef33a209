// The hand-placed label, memo and panel alignment: clicks and Tag, lines
// counted as shown, and aligned panels stacking in their order.
#include "core/ui/captioned_panel.h"
#include "core/ui/label_memo.h"
#include "core/ui/tests/qt_test_app.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace tavlo;

TEST(LabelMemo, LabelReportsClicksAndFitsItsText)
{
    EnsureQtApp();
    QWidget host;
    host.resize(300, 100);
    TLabel label(&host);
    label.Tag = 42;
    label.SetCaption("Karl Meier");
    // SetCaption resizes the label to fit its text.
    EXPECT_EQ(label.size(), label.sizeHint());
    host.show();
    int clicks = 0;
    int doubles = 0;
    intptr_t tag = 0;
    QObject::connect(&label, &TLabel::Click, [&](TLabel* sender) {
        ++clicks;
        tag = sender->Tag;
    });
    QObject::connect(&label, &TLabel::DblClick, [&](TLabel*) { ++doubles; });
    QTest::mouseClick(&label, Qt::LeftButton);
    QTest::mouseDClick(&label, Qt::LeftButton);
    // The double click may also count as clicks, so only at least one is required.
    EXPECT_GE(clicks, 1);
    EXPECT_EQ(doubles, 1);
    // Click passes the label itself, so the handler reads the Tag set on it.
    EXPECT_EQ(tag, 42);
}

TEST(LabelMemo, MemoCountsWrappedLines)
{
    EnsureQtApp();
    TMemo memo;
    memo.SetBorder(false);
    EXPECT_EQ(memo.frameStyle(), QFrame::NoFrame);
    // The memo is read-only without being set so.
    EXPECT_TRUE(memo.isReadOnly());
    memo.resize(120, 200);
    memo.setPlainText("eins\nzwei\ndrei");
    memo.show();
    QCoreApplication::processEvents();
    // Three short lines at a width of 120 do not wrap, so the count is the number of text lines.
    EXPECT_EQ(memo.DisplayedLineCount(), 3);
    memo.setPlainText(QString("wort ").repeated(40));
    QCoreApplication::processEvents();
    EXPECT_GT(memo.DisplayedLineCount(), 1);
}

TEST(PanelAlign, TopPanelsStackLeftTakesItsWidthClientTheRest)
{
    EnsureQtApp();
    QWidget host;
    host.resize(400, 300);
    auto* second = new TPanel(&host);
    second->resize(10, 30);
    // Placed at y 16383, these two sort after the panel at 0. Between themselves they keep the
    // order they were made in, giving tops 20 and 50.
    second->move(0, 16383);
    second->SetAlign(TPanel::EAlign::Top);
    auto* third = new TPanel(&host);
    third->resize(10, 40);
    third->move(0, 16383);
    third->SetAlign(TPanel::EAlign::Top);
    auto* first = new TPanel(&host); // top position 0: goes first
    first->resize(10, 20);
    first->move(0, 0);
    first->SetAlign(TPanel::EAlign::Top);
    auto* left = new TPanel(&host);
    left->resize(100, 10);
    left->SetAlign(TPanel::EAlign::Left);
    auto* client = new TPanel(&host);
    client->SetAlign(TPanel::EAlign::Client);

    EXPECT_EQ(first->geometry(), QRect(0, 0, 400, 20));
    EXPECT_EQ(second->geometry(), QRect(0, 20, 400, 30));
    EXPECT_EQ(third->geometry(), QRect(0, 50, 400, 40));
    // The Left panel keeps its width of 100 and takes the height below the top panels, 300 − 90 =
    // 210. The Client panel takes the remaining 400 − 100 = 300 in width.
    EXPECT_EQ(left->geometry(), QRect(0, 90, 100, 210));
    EXPECT_EQ(client->geometry(), QRect(100, 90, 300, 210));

    // Once shown, a size change of the container or of a panel places them
    // again (a hidden widget gets its resize events only when shown).
    host.show();
    host.resize(500, 300);
    second->resize(second->width(), 60);
    // With the second panel now 60 high, the third starts at 20 + 60 = 80. Client then begins at
    // 120, is 300 − 120 = 180 high and 500 − 100 = 400 wide.
    EXPECT_EQ(third->geometry(), QRect(0, 80, 500, 40));
    EXPECT_EQ(client->geometry(), QRect(100, 120, 400, 180));
}
