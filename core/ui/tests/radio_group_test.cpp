/*
 * Checks TRadioGroup: its items and chosen index, the ItemIndexChanged signal, and filling its
 * grid column by column. It also checks how a group too narrow for its columns folds them and
 * opens them out again. Choosing by index or by click gives the same index and signal. An index
 * outside the items leaves nothing checked, and clearing the items removes the buttons. Buttons
 * are found through Button(i) and their grid cells are read from the QGridLayout the group uses.
 * One test checks that TPanel keeps a caption and paints it. Widths in the folding test come from
 * the laid-out geometry of the shown window, not from fixed numbers.
 */
#include "core/ui/radio_group.h"

#include "core/ui/captioned_panel.h"
#include "core/ui/tests/qt_test_app.h"

#include <QGridLayout>
#include <QRadioButton>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tavlo;

namespace {

TEST(RadioGroup, ItemsIndexAndClicks)
{
    EnsureQtApp();
    TRadioGroup group;
    // The spy records each ItemIndexChanged, with the new index as its first argument.
    QSignalSpy changed(&group, &TRadioGroup::ItemIndexChanged);
    EXPECT_EQ(group.ItemIndex(), -1);
    group.SetItems({"eins", "zwei", "drei"});
    EXPECT_EQ(group.Count(), 3);
    // Setting items leaves no choice, so the index stays -1.
    EXPECT_EQ(group.ItemIndex(), -1);
    group.SetItemIndex(2);
    EXPECT_EQ(group.ItemIndex(), 2);
    group.Button(0)->click();
    EXPECT_EQ(group.ItemIndex(), 0);
    // Both SetItemIndex(2) and the click on button 0 emit, so there are two signals, the last
    // carrying 0.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.last().at(0).toInt(), 0);

    // Renaming an item keeps the choice; adding one too.
    group.SetItem(0, "one");
    group.AddItem("vier");
    EXPECT_EQ(group.Items(), (QStringList{"one", "zwei", "drei", "vier"}));
    EXPECT_EQ(group.Button(0)->text(), "one");
    EXPECT_EQ(group.ItemIndex(), 0);
    // Outside the items: none checked, and no button.
    group.SetItemIndex(7);
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_EQ(group.Button(4), nullptr);
    group.SetItem(9, "x");
    group.ClearItems();
    EXPECT_EQ(group.Count(), 0);
    EXPECT_EQ(group.ItemIndex(), -1);
    // ClearItems deletes the radio buttons as well as their texts.
    EXPECT_TRUE(group.findChildren<QRadioButton*>().isEmpty());
}

TEST(RadioGroup, ColumnsAreFilledTopToBottom)
{
    EnsureQtApp();
    TRadioGroup group;
    group.SetItems({"a", "b", "c", "d", "e"});
    group.SetColumns(2);
    auto* grid = static_cast<QGridLayout*>(group.layout());
    const struct {
        int item, row, column;
    } cases[] = {{0, 0, 0}, {2, 2, 0}, {3, 0, 1}, {4, 1, 1}};
    for (const auto& c : cases) {
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        // The grid cell of each button is looked up through its index in the layout.
        grid->getItemPosition(grid->indexOf(group.Button(c.item)), &row, &column, &rowSpan, &columnSpan);
        EXPECT_EQ(row, c.row) << c.item;
        EXPECT_EQ(column, c.column) << c.item;
    }
    group.SetColumns(0);
    // A column count of zero is raised to one.
    EXPECT_EQ(group.Columns(), 1);
}

TEST(Panel, CaptionIsKeptAndPainted)
{
    EnsureQtApp();
    TPanel panel;
    panel.resize(120, 30);
    // The picture taken before the caption is set serves as the reference the captioned one must
    // differ from.
    const QImage empty = panel.grab().toImage();
    panel.SetCaption("Kopf");
    EXPECT_EQ(panel.Caption(), "Kopf");
    EXPECT_NE(panel.grab().toImage(), empty);
}

// A group narrower than its columns folds into fewer, each button whole and
// apart from the others, and opens out again when it is wide enough; its
// window may become that narrow.
TEST(RadioGroup, ANarrowGroupFoldsItsColumns)
{
    EnsureQtApp();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* group = new TRadioGroup(&window);
    group->setTitle("Angezeigte Namen (212)");
    group->SetItems({"Alle Namen", "Männliche", "Weibliche", "Unbestimmte", "Diverse"});
    // Seven columns for five items: at 900 pixels they all stand in one row.
    group->SetColumns(7);
    layout->addWidget(group);
    window.resize(900, 100);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(group->ShownColumns(), 7);
    // The right edge of the last button is taken as the width one row needs.
    const int oneRow = group->Button(4)->geometry().right();
    for (int i = 1; i < group->Count(); ++i)
        EXPECT_EQ(group->Button(i)->y(), group->Button(0)->y()) << i;

    // Narrower than the row: the window may be made that narrow.
    EXPECT_LT(window.minimumSizeHint().width(), oneRow / 2);
    // The widths tried are half the row and the window's smallest allowed width.
    for (const int width : {oneRow / 2, window.minimumSizeHint().width()}) {
        window.resize(width, 100);
        QCoreApplication::processEvents();
        // Events are processed twice so that layout work posted during the first pass is applied
        // as well.
        QCoreApplication::processEvents();
        EXPECT_LT(group->ShownColumns(), 7) << width;
        for (int i = 0; i < group->Count(); ++i) {
            const QRect button = group->Button(i)->geometry();
            // Each button must lie whole inside the group's contents rectangle.
            EXPECT_TRUE(group->contentsRect().contains(button))
                << width << ": " << group->Items()[i].toStdString() << " cut";
            for (int j = 0; j < i; ++j)
                EXPECT_FALSE(button.intersects(group->Button(j)->geometry())) << width << ": " << i << " on " << j;
        }
    }

    window.resize(900, 100);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Widened back to 900, the group shows all seven columns again, in one row.
    EXPECT_EQ(group->ShownColumns(), 7);
    EXPECT_EQ(group->Button(4)->y(), group->Button(0)->y());
}

} // namespace
