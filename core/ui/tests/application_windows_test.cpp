/*
 * Tests the application window list. CreateForm assigns the caller's variable before the form's
 * FormCreate handler runs, and appends the form, so indices follow creation order and the first
 * form is the main form. Deleted windows leave the list; windows freed by deleteLater leave only
 * once the deferred delete is processed. OpenWindowsBarButton creates its form the same way.
 */
#include "core/ui/application_windows.h"
#include "core/ui/tests/qt_test_app.h"
#include "core/ui/window_bar.h"

#include <gtest/gtest.h>

#include <QToolBar>

namespace tavlo {
namespace {

// Declared ahead so the QPointer variable exists before the class, which lets FormCreate compare
// against it.
class TStandInForm;
QPointer<TStandInForm> standInVariable;

// A window that notes whether its variable named it when its create handler ran.
class TStandInForm : public QWidget {
public:
    TStandInForm() { setWindowTitle("Stand In"); }
    void FormCreate(QObject* sender)
    {
        // True only if the variable already names this form when the handler runs and the form
        // itself is the sender, so a later assignment fails the test.
        VariableWasSet = standInVariable.data() == this && sender == this;
        ++CreateCalls;
    }
    bool VariableWasSet = false;
    int CreateCalls = 0;
};

class TPlainForm : public QWidget {};

class ApplicationWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // Emptied before and after each test, so every test's first form sits at index 0.
        ApplicationWindows().DestroyAll();
    }
    void TearDown() override { ApplicationWindows().DestroyAll(); }
};

TEST_F(ApplicationWindowsTest, VariableIsSetBeforeTheCreateHandlerRuns)
{
    TStandInForm* form = CreateForm<TStandInForm>(standInVariable);
    EXPECT_EQ(standInVariable.data(), form);
    EXPECT_TRUE(form->VariableWasSet);
    EXPECT_EQ(form->CreateCalls, 1);
    // A plain pointer variable works the same; a class without handler too.
    TPlainForm* plain = nullptr;
    CreateForm<TPlainForm>(plain);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(ApplicationWindows().IndexOf(plain), 1);
    delete form;
    EXPECT_TRUE(standInVariable.isNull());
}

TEST_F(ApplicationWindowsTest, IndexIsCreationOrderAndClosedWindowsLeave)
{
    TPlainForm* main = nullptr;
    TPlainForm* a = nullptr;
    TPlainForm* b = nullptr;
    TPlainForm* c = nullptr;
    CreateForm<TPlainForm>(main);
    CreateForm<TPlainForm>(a);
    CreateForm<TPlainForm>(b);
    CreateForm<TPlainForm>(c);
    EXPECT_EQ(ApplicationWindows().MainForm(), main);
    EXPECT_EQ(ApplicationWindows().Windows(), (std::vector<QWidget*>{main, a, b, c}));
    delete a;
    EXPECT_EQ(ApplicationWindows().Count(), 3);
    // Deleting a, which was at index 1, shifts b to 1 and c to 2, and At past the end gives
    // nullptr.
    EXPECT_EQ(ApplicationWindows().IndexOf(b), 1);
    EXPECT_EQ(ApplicationWindows().IndexOf(c), 2);
    EXPECT_EQ(ApplicationWindows().At(3), nullptr);
    // A window freed later (deleteLater) leaves once it is really gone.
    b->deleteLater();
    // The deferred delete has not run yet, so b still holds index 1.
    EXPECT_EQ(ApplicationWindows().IndexOf(b), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ApplicationWindows().IndexOf(c), 1);
    ApplicationWindows().DestroyAll();
    EXPECT_EQ(ApplicationWindows().Count(), 0);
}

TEST_F(ApplicationWindowsTest, WindowBarOpensNewWindowsAsApplicationWindows)
{
    TPlainForm* main = nullptr;
    CreateForm<TPlainForm>(main);
    QToolBar bar(main);
    bar.addAction("tbtNamensliste");
    TWindowBarButton* button = nullptr;
    OpenWindowsBarButton(standInVariable, &bar, {}, false, false, QString(), button);
    ASSERT_FALSE(standInVariable.isNull());
    EXPECT_TRUE(standInVariable->VariableWasSet);
    EXPECT_EQ(ApplicationWindows().IndexOf(standInVariable.data()), 1);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->objectName(), "btnStandIn");
}

} // namespace
} // namespace tavlo
