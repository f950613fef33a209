#include "core/ui/one_line_input.h"

#include "core/ui/tests/qt_test_app.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace tavlo;

TEST(BlankTypedTabs, TypedAndPastedTabsBecomeBlanksAndAStoredValueStays)
{
    EnsureQtApp();
    QLineEdit edit;
    BlankTypedTabs(&edit);

    // A stored value is shown as it is: showing it changes nothing.
    edit.setText(QStringLiteral("Berlin\tMitte"));
    EXPECT_EQ(edit.text(), QStringLiteral("Berlin\tMitte"));
    EXPECT_FALSE(edit.isModified());

    struct Case {
        const char* what;
        QString start;
        QString input;
        QString result;
    } const cases[] = {
        {"two cells inserted", QString(), QStringLiteral("Köln\tEhrenfeld"), QStringLiteral("Köln Ehrenfeld")},
        {"a row of cells after typed text", QStringLiteral("Geb. "), QStringLiteral("\t1850\t\tKiel\t"),
         QStringLiteral("Geb.  1850  Kiel ")},
    };
    // A listener of the user's typing connected after the field was made
    // reads the blank, never the TAB.
    QString readByListener;
    QObject::connect(&edit, &QLineEdit::textEdited, &edit, [&] { readByListener = edit.text(); });
    for (const Case& c : cases) {
        edit.setText(c.start);
        edit.end(false);
        edit.insert(c.input);
        EXPECT_EQ(edit.text(), c.result) << c.what;
        EXPECT_EQ(readByListener, c.result) << c.what;
        EXPECT_EQ(edit.cursorPosition(), c.result.size()) << c.what;
        EXPECT_TRUE(edit.isModified()) << c.what;
    }

    // Pasted from the clipboard.
    edit.clear();
    QApplication::clipboard()->setText(QStringLiteral("Taufe\tBonn"));
    if (QApplication::clipboard()->text() == QStringLiteral("Taufe\tBonn")) {
        edit.paste();
        EXPECT_EQ(edit.text(), QStringLiteral("Taufe Bonn"));
    }
}
