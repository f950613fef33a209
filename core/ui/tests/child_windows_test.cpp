#include "core/ui/child_windows.h"

#include "core/ui/tests/qt_test_app.h"

#include <gtest/gtest.h>

namespace tavlo {
// A stand-in with one of the remembered class names, and one derived from it.
class TfrmAhnenListeForm : public QWidget {
    Q_OBJECT
};
class TfrmAhnenListeFormCopy : public TfrmAhnenListeForm {
    Q_OBJECT
};
} // namespace tavlo

using namespace tavlo;

TEST(ChildWindows, RemembersExactClassAndForgetsTheWindowWhenItGoes)
{
    EnsureQtApp();
    auto* list = new TfrmAhnenListeForm;
    SetActiveListForm(list);
    EXPECT_EQ(ActiveListForm.data(), list);
    EXPECT_EQ(ActiveListFormClass, QString(ChildWindowClass::AhnenListeForm));

    TfrmAhnenListeFormCopy derived;
    EXPECT_EQ(ChildWindowClassName(&derived), QString("TfrmAhnenListeFormCopy"));

    // Closing another window keeps the remembered one; closing it clears it.
    ClearActiveListForm(&derived);
    EXPECT_EQ(ActiveListForm.data(), list);
    ClearActiveListForm(list);
    EXPECT_TRUE(ActiveListForm.isNull());
    EXPECT_TRUE(ActiveListFormClass.isEmpty());

    SetActiveListForm(list);
    delete list;
    EXPECT_TRUE(ActiveListForm.isNull());
    SetActiveListForm(nullptr);
    EXPECT_TRUE(ActiveListFormClass.isEmpty());
}

#include "child_windows_test.moc"
