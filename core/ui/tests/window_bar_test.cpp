/*
 * Tests OpenWindowsBarButton, CaptionToButtonName and SetChildControlsFlag. StandInMainForm
 * supplies the toolbar, a click handler that restores a button's window, and the removal of a
 * button with its surplus separators. ChildForm reaches that removal from its closeEvent through
 * the global mainForm. The fixture installs a Shift-key query read from shiftDown and a translate
 * hook that records each form it sees. TearDown clears the hooks before deleting the windows and
 * the main form, then runs deferred deletes.
 */
#include "core/ui/window_bar.h"

#include "core/ui/tests/qt_test_app.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

using namespace tavlo;

namespace {

// Until the program's main window exists: a main window with the window bar
// and the two handlers that it provides for the child windows.
class StandInMainForm : public QMainWindow {
public:
    StandInMainForm()
    {
        // The bar starts with one ordinary action, so every expected name list begins with
        // "btnNewPerson".
        windowBar = addToolBar("Fenster");
        windowBar->addAction("Neue Person")->setObjectName("btnNewPerson");
    }

    // The click handler of every window-bar button.
    void RestoreChildWindow(TWindowBarButton* sender)
    {
        // Window reads null once its window was deleted, as the orphan test shows, so a click then
        // does nothing.
        QWidget* window = sender->Window;
        if (!window)
            return;
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        window->activateWindow();
    }

    // Called by a closing child window: its button goes, then a separator
    // right after another one, then a separator at the end.
    void RemoveWindowButton(QWidget* form)
    {
        // Only the first direct-child button pointing at the form is removed.
        for (auto* button : windowBar->findChildren<TWindowBarButton*>(QString(), Qt::FindDirectChildrenOnly))
            if (button->Window == form) {
                delete button;
                break;
            }
        QList<QAction*> actions = windowBar->actions();
        // Walking from the end means deleting actions[i] leaves the lower indices valid. Example:
        // after the first of two window buttons goes, [New, |, |, btnUeb] loses index 2 and
        // becomes [New, |, btnUeb].
        for (qsizetype i = actions.size() - 1; i > 0; --i)
            if (actions[i]->isSeparator() && actions[i - 1]->isSeparator())
                delete actions[i];
        // The list is read again because it still holds pointers to the deleted separators.
        actions = windowBar->actions();
        // Closing the only window leaves [New, |], which becomes [New].
        if (!actions.isEmpty() && actions.last()->isSeparator())
            delete actions.last();
    }

    TWindowBarClick ClickHandler()
    {
        // The lambda captures this, so a button's handler is usable only while this main form
        // lives.
        return [this](TWindowBarButton* sender) { RestoreChildWindow(sender); };
    }

    QToolBar* windowBar = nullptr;
};

// Global so that ChildForm::closeEvent can reach the bar; TearDown nulls it before deleting the
// form.
StandInMainForm* mainForm = nullptr;

class ChildForm : public QWidget {
public:
    explicit ChildForm(const QString& caption)
    {
        setWindowTitle(caption);
        // close() only schedules deletion; tests must flush deferred deletes before the QPointers
        // read null.
        setAttribute(Qt::WA_DeleteOnClose);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Removing the button happens during close, before the window is deleted.
        if (mainForm)
            mainForm->RemoveWindowButton(this);
        QWidget::closeEvent(event);
    }
};

class TfrmVorfahrenliste : public ChildForm {
public:
    TfrmVorfahrenliste() : ChildForm("Vorfahrenliste") {}
};

class TfrmUebersicht : public ChildForm {
public:
    TfrmUebersicht() : ChildForm("Übersicht, Familie Müller") {}
};

void FlushDeletes()
{
    // Runs only pending deletions, without processing any other events.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class WindowBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        main = new StandInMainForm;
        mainForm = main;
        // The query reads shiftDown at call time, so a test can change it between two opens.
        SetShiftKeyQuery([this] { return shiftDown; });
        // The language layer's part: record the call and translate one caption.
        SetTranslateFormHook([this](QWidget* form) {
            translated.push_back(form);
            if (form->windowTitle() == "Vorfahrenliste")
                form->setWindowTitle("Vorfahrenliste (übersetzt)");
        });
    }
    void TearDown() override
    {
        // Both hooks capture this fixture, so they are cleared before it goes away.
        SetTranslateFormHook(nullptr);
        SetShiftKeyQuery(nullptr);
        // A QPointer whose window is already gone yields null, and deleting null does nothing.
        delete frmVorfahrenliste.data();
        delete frmUebersicht.data();
        for (QWidget* w : extra)
            delete w;
        mainForm = nullptr;
        delete main;
        FlushDeletes();
    }

    void OpenAncestors(bool newInstance = false, bool shiftFlag = true, const QString& hint = QString())
    {
        // The button made or found is written into the fixture's button member.
        OpenWindowsBarButton(frmVorfahrenliste, main->windowBar, main->ClickHandler(), newInstance, shiftFlag, hint,
                             button);
    }
    QStringList Names() const
    {
        QStringList names;
        // Separators appear as "|", so the expected lists show where each separator stands.
        for (QAction* a : main->windowBar->actions())
            names << (a->isSeparator() ? QString("|") : a->objectName());
        return names;
    }

    StandInMainForm* main = nullptr;
    QPointer<TfrmVorfahrenliste> frmVorfahrenliste;
    QPointer<TfrmUebersicht> frmUebersicht;
    std::vector<QPointer<QWidget>> extra;
    TWindowBarButton* button = nullptr;
    bool shiftDown = false;
    std::vector<QWidget*> translated;
};

} // namespace

TEST(CaptionToButtonName, UmlautsBlanksAndCommas)
{
    struct Case {
        const char* caption;
        const char* key;
    };
    // Each umlaut becomes a lowercase pair and ß becomes "ss". Blanks and commas vanish, other
    // letters keep their case, and an empty caption gives an empty name.
    const Case cases[] = {
        {"Übersicht, Familie Müller", "uebersichtFamilieMueller"},
        {"Vorfahrenliste", "Vorfahrenliste"},
        {"Straße Öd Ärger", "Strasseoedaerger"},
        {"äöü ÄÖÜ", "aeoeueaeoeue"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaptionToButtonName(c.caption), c.key) << c.caption;
}

TEST_F(WindowBarTest, FirstOpenCreatesWindowAndButtonAfterASeparator)
{
    OpenAncestors(false, true, "Vorfahren der Person");
    ASSERT_TRUE(frmVorfahrenliste);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Names(), (QStringList{"btnNewPerson", "|", "btnVorfahrenliste"}));
    // Named from the caption the window was made with, showing the translated one.
    EXPECT_EQ(button->text(), "Vorfahrenliste (übersetzt)");
    EXPECT_EQ(button->toolTip(), "Vorfahren der Person");
    EXPECT_EQ(button->Window, frmVorfahrenliste.data());
    EXPECT_EQ(button->parent(), main->windowBar);
    EXPECT_EQ(translated, (std::vector<QWidget*>{frmVorfahrenliste.data()}));

    // A second window type gets its own button while the first stays open.
    OpenWindowsBarButton(frmUebersicht, main->windowBar, main->ClickHandler(), false, true, QString(), button);
    EXPECT_EQ(button->objectName(), "btnuebersichtFamilieMueller");
    EXPECT_EQ(button->text(), "Übersicht, Familie Müller");
    // Every window button stands after a separator of its own.
    EXPECT_EQ(Names(), (QStringList{"btnNewPerson", "|", "btnVorfahrenliste", "|", "btnuebersichtFamilieMueller"}));

    // Closing a window takes its button and one of the two separators around it.
    frmVorfahrenliste->close();
    EXPECT_EQ(Names(), (QStringList{"btnNewPerson", "|", "btnuebersichtFamilieMueller"}));
}

TEST_F(WindowBarTest, SecondOpenWithoutShiftShowsTheSameWindow)
{
    OpenAncestors();
    QWidget* first = frmVorfahrenliste;
    TWindowBarButton* firstButton = button;
    first->show();
    // Minimized and retitled, so the reopen must restore the window and refresh the button text
    // from the current title.
    first->showMinimized();
    first->setWindowTitle("Vorfahrenliste Maier");
    button = nullptr;
    OpenAncestors(false, true, "neuer Hinweis");
    EXPECT_EQ(frmVorfahrenliste.data(), first);
    EXPECT_FALSE(first->isMinimized());
    EXPECT_EQ(button, firstButton);
    EXPECT_EQ(button->text(), "Vorfahrenliste Maier");
    EXPECT_EQ(button->toolTip(), "neuer Hinweis");
    EXPECT_EQ(translated.size(), 1u); // not translated again
    EXPECT_EQ(Names(), (QStringList{"btnNewPerson", "|", "btnVorfahrenliste"}));

    // Shift held without the Shift flag changes nothing.
    shiftDown = true;
    // With the Shift flag false, the Shift query is not honoured.
    OpenAncestors(false, false);
    EXPECT_EQ(frmVorfahrenliste.data(), first);
}

TEST_F(WindowBarTest, ShiftOpensASecondWindowWithAnUnderscoredButton)
{
    OpenAncestors();
    // The first window is kept in extra because the next open overwrites frmVorfahrenliste, and
    // TearDown must still delete it.
    extra.push_back(frmVorfahrenliste.data());
    shiftDown = true;
    OpenAncestors();
    EXPECT_NE(frmVorfahrenliste.data(), extra[0].data());
    // Each further instance appends one more underscore to the name.
    EXPECT_EQ(button->objectName(), "btnVorfahrenliste_");
    EXPECT_EQ(button->Window, frmVorfahrenliste.data());
    extra.push_back(frmVorfahrenliste.data());
    OpenAncestors(true, false); // the new-instance flag needs no Shift
    EXPECT_EQ(button->objectName(), "btnVorfahrenliste__");
    EXPECT_EQ(Names(), (QStringList{"btnNewPerson", "|", "btnVorfahrenliste", "|", "btnVorfahrenliste_", "|",
                                    "btnVorfahrenliste__"}));
}

TEST_F(WindowBarTest, AClosedWindowIsMadeAnewAndItsButtonGoes)
{
    OpenAncestors();
    frmVorfahrenliste->show();
    frmVorfahrenliste->close();
    // Closing the only window removes its separator too.
    EXPECT_EQ(Names(), (QStringList{"btnNewPerson"}));
    FlushDeletes();
    EXPECT_TRUE(frmVorfahrenliste.isNull());

    OpenAncestors();
    ASSERT_TRUE(frmVorfahrenliste);
    EXPECT_EQ(Names(), (QStringList{"btnNewPerson", "|", "btnVorfahrenliste"}));
    // A window made anew is translated again.
    EXPECT_EQ(translated.size(), 2u);
}

TEST_F(WindowBarTest, ButtonClickBringsItsWindowBackAndIgnoresAGoneOne)
{
    OpenAncestors();
    frmVorfahrenliste->show();
    frmVorfahrenliste->showMinimized();
    // The click runs RestoreChildWindow, which undoes the minimizing.
    button->trigger();
    EXPECT_FALSE(frmVorfahrenliste->isMinimized());

    // A window that went without asking for its button to be removed: the
    // button no longer reaches it.
    QPointer<TWindowBarButton> orphan = button;
    // Deleting the window directly skips closeEvent, so its button stays on the bar.
    delete frmVorfahrenliste.data();
    ASSERT_TRUE(orphan);
    EXPECT_EQ(orphan->Window, nullptr);
    // With Window null, the handler returns without touching anything.
    orphan->trigger();
}

TEST_F(WindowBarTest, ABarEndingInASeparatorGetsNoSecondOne)
{
    // An existing trailing separator is reused instead of adding a second one.
    main->windowBar->addSeparator();
    OpenAncestors();
    EXPECT_EQ(Names(), (QStringList{"btnNewPerson", "|", "btnVorfahrenliste"}));
}

TEST_F(WindowBarTest, WithoutAWindowBarTheWindowIsOnlyMadeAndTranslated)
{
    // With no bar and an empty click handler, no button is made and button stays null.
    OpenWindowsBarButton(frmVorfahrenliste, nullptr, TWindowBarClick(), false, false, QString(), button);
    ASSERT_TRUE(frmVorfahrenliste);
    EXPECT_EQ(button, nullptr);
    EXPECT_EQ(frmVorfahrenliste->windowTitle(), "Vorfahrenliste (übersetzt)");
    EXPECT_EQ(Names(), (QStringList{"btnNewPerson"}));
}

TEST_F(WindowBarTest, FactoryFormOpensWindowsOfAnyMaking)
{
    QPointer<QWidget> form;
    auto make = [] { return new ChildForm("Suchergebnis"); };
    // This overload makes the window through the factory, so any QWidget type can be opened.
    OpenWindowsBarButton(form, make, main->windowBar, main->ClickHandler(), false, false, QString(), button);
    extra.push_back(form);
    EXPECT_EQ(button->objectName(), "btnSuchergebnis");
    QWidget* first = form;
    OpenWindowsBarButton(form, make, main->windowBar, main->ClickHandler(), false, false, QString(), button);
    // A second open without Shift returns the existing window rather than calling the factory
    // again.
    EXPECT_EQ(form.data(), first);
}

namespace {

class SpecialButton : public QPushButton {
public:
    using QPushButton::QPushButton;
};

} // namespace

TEST(SetChildControlsFlag, ExactClassAtEveryDepth)
{
    EnsureQtApp();
    QWidget sheet;
    auto* top = new QPushButton("oben", &sheet);
    auto* special = new SpecialButton("besonders", &sheet);
    auto* panel = new QWidget(&sheet);
    auto* nested = new QPushButton("innen", panel);
    auto* scroll = new QScrollArea(&sheet);
    auto* content = new QWidget;
    auto* scrolled = new QPushButton("im Rollbereich", content);
    new QVBoxLayout(content);
    scroll->setWidget(content);

    // Only widgets whose class is exactly QPushButton are hidden, at any depth, including inside
    // the scroll area's content. The subclass and the containers stay visible.
    SetChildControlsFlag<QPushButton>(false, &sheet);
    for (QWidget* w : {static_cast<QWidget*>(top), static_cast<QWidget*>(nested), static_cast<QWidget*>(scrolled)})
        EXPECT_TRUE(w->isHidden()) << w->metaObject()->className();
    EXPECT_FALSE(special->isHidden());
    EXPECT_FALSE(panel->isHidden());
    EXPECT_FALSE(scroll->isHidden());

    // Passing true shows the same buttons again.
    SetChildControlsFlag<QPushButton>(true, &sheet);
    EXPECT_FALSE(top->isHidden());
    EXPECT_FALSE(nested->isHidden());
    EXPECT_FALSE(scrolled->isHidden());
}
