/*
 * Checks TChildForm's matching by class name, its closing and its posted messages. It uses
 * TfrmNamesListForm, which records WM_USER messages and refuses to close while Building is set,
 * and a class derived from it. Only a window of the exact class counts as a child window. A close
 * reports the form to the hook from SetChildFormClosedHook, clears ActiveListForm and defers the
 * delete, and a plain delete reports it too. Messages posted while the SetLibraryCallQuery
 * callback returns true are held back, then delivered in the order they were posted. Each test
 * resets the hook or query it set.
 */
#include "core/ui/child_form.h"

#include "core/ui/child_window_messages.h"
#include "core/ui/child_windows.h"
#include "core/ui/tests/qt_test_app.h"

#include <QEventLoop>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tavlo {
// A child window under a real window-class name, and one derived from it.
class TfrmNamesListForm : public TChildForm {
    Q_OBJECT
public:
    // Holds the wParam and lParam of each WM_USER message in the order they arrived, so the tests
    // can compare whole sequences.
    std::vector<std::pair<int32_t, int32_t>> Messages;
    bool Building = false;

protected:
    void WMMessage(int32_t msg, int32_t wParam, int32_t lParam) override
    {
        if (msg == WM_USER)
            Messages.emplace_back(wParam, lParam);
    }
    // Returning false here makes close() return false, and the form stays open and remembered.
    bool CanCloseNow() override { return !Building; }
};
class TfrmNamesListFormPreview : public TfrmNamesListForm {
    Q_OBJECT
};
} // namespace tavlo

using namespace tavlo;

namespace {

// Runs a local event loop until a single-shot timer quits it, so posted events have that long to
// be delivered.
void RunEventsFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(ChildForm, ExactClassNameNeverMatchesADerivedClass)
{
    EnsureQtApp();
    TfrmNamesListForm list;
    TfrmNamesListFormPreview preview;
    EXPECT_EQ(list.ExactClassName(), "TfrmNamesListForm");
    // The derived class reports its own name, which differs from the listed one, so IsChildWindow
    // rejects it.
    EXPECT_EQ(ChildWindowClassName(&preview), "TfrmNamesListFormPreview");
    EXPECT_TRUE(IsChildWindow(&list));
    EXPECT_FALSE(IsChildWindow(&preview));
    EXPECT_FALSE(IsChildWindow(nullptr));
}

TEST(ChildForm, CloseForgetsTheWindowRemovesItsButtonAndFreesItLater)
{
    EnsureQtApp();
    std::vector<QWidget*> removed;
    SetChildFormClosedHook([&](QWidget* form) { removed.push_back(form); });
    QPointer<TfrmNamesListForm> list = new TfrmNamesListForm;
    list->show();
    SetActiveListForm(list);

    // A window that is still building refuses the close.
    list->Building = true;
    EXPECT_FALSE(list->close());
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(ActiveListForm.data(), list.data());

    list->Building = false;
    EXPECT_TRUE(list->close());
    EXPECT_EQ(removed, std::vector<QWidget*>{list.data()});
    EXPECT_TRUE(ActiveListForm.isNull());
    // The close only schedules the delete, so the QPointer still holds the form at this point.
    ASSERT_FALSE(list.isNull()); // freed after the current event
    EXPECT_FALSE(IsChildWindow(list));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull());
    // Running the deferred delete does not call the hook a second time.
    EXPECT_EQ(removed.size(), 1u);

    // A window freed without a close leaves no button either.
    auto* freed = new TfrmNamesListForm;
    SetActiveListForm(freed);
    // Deleting without a close still calls the hook and clears ActiveListForm.
    delete freed;
    EXPECT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed.back(), freed);
    EXPECT_TRUE(ActiveListForm.isNull());
    SetChildFormClosedHook(nullptr);
}

TEST(ChildForm, MessagesWaitForTheLibraryAndArriveInOrder)
{
    EnsureQtApp();
    bool busy = true;
    SetLibraryCallQuery([&] { return busy; });
    TfrmNamesListForm list;
    PostWindowMessage(&list, WM_USER, 1112, 9998);
    PostWindowMessage(&list, WM_USER, RebuildWParam, RebuildLParam);
    // While the query reports busy, 50 ms of events deliver nothing.
    RunEventsFor(50);
    EXPECT_TRUE(list.Messages.empty());

    busy = false;
    // They come once the library is free, whenever the machine gets round
    // to looking again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.Messages.size() >= 2; }, 60000));
    const std::vector<std::pair<int32_t, int32_t>> expected{{1112, 9998}, {RebuildWParam, RebuildLParam}};
    EXPECT_EQ(list.Messages, expected);

    // Without a library call they are handled at once.
    list.Messages.clear();
    PostWindowMessage(&list, WM_USER, 1113, 9997);
    // A single pass of processEvents is enough when no library call is running.
    QCoreApplication::processEvents();
    EXPECT_EQ(list.Messages, (std::vector<std::pair<int32_t, int32_t>>{{1113, 9997}}));
    SetLibraryCallQuery(nullptr);
}

} // namespace

#include "child_form_test.moc"
