#include "core/ui/date_edit.h"

#include "core/date_time.h"
#include "core/ui/tests/qt_test_app.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace tavlo;

namespace {

class DateEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        TDateTime today = 0;
        ASSERT_TRUE(TryEncodeDate(2024, 6, 15, today));
        SetClock([=] { return today; });
    }
    void TearDown() override { SetClock(nullptr); }

    static QColor Base(const QLineEdit& edit) { return edit.palette().color(QPalette::Base); }
    static QColor WindowColour(const QLineEdit& edit) { return QApplication::palette(&edit).color(QPalette::Base); }
};

TEST_F(DateEditTest, ColoursAndRewrites)
{
    QLineEdit edit;
    edit.setText("1900");
    EXPECT_EQ(CheckDateEdit(&edit), 1);
    EXPECT_EQ(Base(edit), QColor(Qt::yellow));
    EXPECT_EQ(edit.text(), "1900");

    edit.setText("1.2.1900");
    EXPECT_EQ(CheckDateEdit(&edit), 0);
    EXPECT_EQ(edit.text(), "01.02.1900");
    EXPECT_EQ(Base(edit), WindowColour(edit));

    edit.setText("x");
    EXPECT_EQ(CheckDateEdit(&edit), -1);
    EXPECT_EQ(Base(edit), QColor(Qt::red));
    EXPECT_EQ(edit.text(), "x");

    // Red goes back to the window colour once the field is cleared.
    edit.setText("");
    EXPECT_EQ(CheckDateEdit(&edit), 0);
    EXPECT_EQ(Base(edit), WindowColour(edit));

    // Only day, month and year are written anew: a year of two digits or a
    // month with its year is no day of the current month.
    for (const char* partial : {"5.3", "20"}) {
        edit.setText(partial);
        EXPECT_EQ(CheckDateEdit(&edit), 1);
        EXPECT_EQ(edit.text(), partial);
        EXPECT_EQ(Base(edit), QColor(Qt::yellow));
    }
    edit.setText("5.3.24");
    EXPECT_EQ(CheckDateEdit(&edit), 0);
    EXPECT_EQ(edit.text(), "05.03.2024");
}

TEST_F(DateEditTest, MissingFieldIsLeftAlone)
{
    EXPECT_EQ(CheckDateEdit(nullptr), -1);
}

TEST_F(DateEditTest, CheckOnEveryChangeSettles)
{
    // Editors check on each change; the rewrite triggers one more check
    // that finds the text already in shape.
    QLineEdit edit;
    int checks = 0;
    QObject::connect(&edit, &QLineEdit::textChanged, [&] {
        ++checks;
        CheckDateEdit(&edit);
    });
    edit.setText("1.2.1900");
    EXPECT_EQ(edit.text(), "01.02.1900");
    EXPECT_EQ(checks, 2);
}

} // namespace
