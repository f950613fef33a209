// The sheet's command buttons offscreen: the sheet reopened at start, the
// text copy (normal and compressed), printing with the buttons hidden, the
// edit buttons with their stand-in editor and the wheel.
#include "views/person/tests/sheet_test_support.h"

#include "core/core_settings.h"
#include "core/ini_file.h"
#include "core/tests/settings_guard.h"
#include "core/ui/bit_btn.h"
#include "core/ui/captioned_panel.h"
#include "core/ui/label_memo.h"
#include "core/ui/window_bar.h"
#include "kernel/printer.h"
#include "services/error_form.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "services/tests/dialog_test_support.h"
#include "services/var_const_type.h"
#include "services/get_a_string_form.h"
#include "views/lineage/generation_dialogs.h"
#include "views/person/person_sheet.h"
#include "core/ui/application_windows.h"
#include "views/person/picture_printing.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// Fixture for a sheet's command buttons: it loads the sheet data, gives each run its own settings
// directory, and in TearDown undoes every global hook a test may have set, so the next test starts
// from the defaults.
class SheetCommands : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        // The application object is set up before the base fixture's SetUp, which creates widgets
        // and loads the data.
        SheetTestApp();
        TBindingSpaceTest::SetUp();
        Use(SheetSpace);
        // Shift is reported as not held, so OpenTargetWindow reuses existing windows unless a test
        // changes this.
        SetShiftKeyQuery([] { return false; });
        // The process id in the directory name keeps test processes that run at the same time from
        // writing into one settings directory.
        sysdata = std::filesystem::temp_directory_path() / ("tavlo_sheet_cmd_" + std::to_string(::getpid()));
        std::filesystem::create_directories(sysdata);
        CoreSettings().SysdataDir = sysdata.string() + "/";
    }
    // Open sheets are closed first, then global state is reset, and the base TearDown runs last,
    // in reverse order of SetUp.
    void TearDown() override
    {
        // Guarded pointers are collected before any deletion. Deleting one sheet may also remove
        // another, and the guard then reads as null, and deleting null does nothing.
        std::vector<QPointer<QWidget>> sheets;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmSingleNameForm*>(widget))
                sheets.emplace_back(widget);
        for (const QPointer<QWidget>& open : sheets)
            delete open.data();
        // Events queued by the deleted sheets are handled here, before the hooks they might call
        // are reset.
        SettleEvents();
        PersonSheetHooks() = TPersonSheetHooks{};
        PrinterChoiceHook() = nullptr;
        SetShiftKeyQuery({});
        EditPersonViewGedCom = false;
        std::filesystem::remove_all(sysdata);
        TBindingSpaceTest::TearDown();
    }
    // Answers the next information box and keeps its text.
    void AnswerMessage(QString& text)
    {
        // The handler captures text by reference, so the caller's string must outlive the box. If
        // the shown dialog is not the information box, text is left unchanged and the dialog is
        // still rejected.
        WhenModalShown([&text](QDialog* dialog) {
            if (frmMyMessageDLGForm)
                text = frmMyMessageDLGForm->Memo->toPlainText();
            dialog->reject();
        });
    }
    // The layout file the sheet reads and writes, inside this run's settings directory.
    std::string LayoutFile() const { return sysdata.string() + "/Test_FORMS.INI"; }

    CoreSettingsGuard settings;
    std::filesystem::path sysdata;
    // Becomes null on its own when TearDown deletes the sheet.
    QPointer<TfrmSingleNameForm> sheet;
};

// Reads a whole file into one string. A file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A declined choice must leave the layout file byte for byte unchanged. An accepted one replaces
// the SingleNameFAM section with index=family-id lines, writes SingleNameCOM, and leaves other
// sections alone.
TEST_F(SheetCommands, DefaultWritesTheSheetChosenForTheNextStart)
{
    PersonSheetHooks().ChooseReopenedSheet = [] { return false; };
    ASSERT_TRUE(ShowPersonSheet(5, sheet));
    EXPECT_TRUE(sheet->btnDefault->isEnabled());
    {
        TIniFile ini(LayoutFile());
        // A stale entry under key 0: the exact match below shows that the accepted choice
        // overwrites it rather than keeping it.
        ini.WriteString("SingleNameFAM", "0", "99");
        ini.WriteString("Other", "Key", "kept");
    }
    // Snapshot taken after the seeding, so the comparison covers the seeded lines as well.
    const std::string before = ReadFile(LayoutFile());
    sheet->btnDefault->click();
    EXPECT_EQ(ReadFile(LayoutFile()), before); // declined: nothing written

    PersonSheetHooks().ChooseReopenedSheet = [] { return true; };
    sheet->btnDefault->click();
    // Opened again after both clicks, so it reads what the sheet wrote to disk.
    const TIniFile ini(LayoutFile());
    std::vector<std::string> fams = ini.ReadSectionValues("SingleNameFAM");
    std::vector<std::string> expected;
    // With three families this builds 0=<first id>, 1=<second id>, 2=<third id>, in the sheet's
    // own order.
    for (std::size_t i = 0; i < sheet->FamIDs().size(); ++i)
        expected.push_back(std::to_string(i) + "=" + std::to_string(sheet->FamIDs()[i]));
    EXPECT_EQ(sheet->FamIDs().size(), 3u);
    EXPECT_EQ(fams, expected);
    TIntArray ids;
    int32_t pers = 0;
    QString name;
    QRect bounds;
    // The name is taken from the sheet itself, so the expected PERSNAME line follows whatever name
    // the sheet would store.
    sheet->GetFormPlacement(ids, pers, name, bounds);
    EXPECT_EQ(ini.ReadSectionValues("SingleNameCOM"),
              (std::vector<std::string>{"PERS=5", "PERSNAME=" + name.toStdString()}));
    EXPECT_EQ(ini.ReadString("Other", "Key", ""), "kept");
}

// No ChooseReopenedSheet hook is set here, because TearDown reset the hooks, and so the default
// button stays disabled.
TEST_F(SheetCommands, DefaultStaysDisabledWithoutTheDialog)
{
    ASSERT_TRUE(ShowPersonSheet(1, sheet));
    EXPECT_FALSE(sheet->btnDefault->isEnabled());
    // The windows of later parts of the program are not there yet.
    for (TBitBtn* later : {sheet->btnAhnenListe, sheet->btnTreeView, sheet->btnFamilyView, sheet->btnShowMultiMedia,
                           sheet->btnShowMultiMediaSource})
        EXPECT_FALSE(later->isEnabled()) << later->objectName().toStdString();
    // These commands need nothing beyond the sheet itself and are enabled at once.
    for (TBitBtn* now : {sheet->btnPrint, sheet->btnCopyGrid, sheet->btnCopyGridComp, sheet->btnResize})
        EXPECT_TRUE(now->isEnabled()) << now->objectName().toStdString();
}

// A sheet whose content the test lays out itself.
TEST_F(SheetCommands, CopyTextNormalAndCompressed)
{
    // An empty sheet with no person loaded. It has no parent, so TearDown finds it among the
    // top-level windows and deletes it.
    sheet = new TfrmSingleNameForm;
    QWidget* content = sheet->sbxContent;
    auto panel = [](QWidget* parent, const QString& caption) {
        auto* p = new TPanel(parent);
        p->SetCaption(caption);
        return p;
    };
    auto label = [](QWidget* parent, const QString& text) {
        auto* l = new TLabel(parent);
        l->setText(text);
        return l;
    };
    auto memo = [](QWidget* parent, const QString& text) {
        auto* m = new TMemo(parent);
        m->setPlainText(text);
        return m;
    };
    // The heading panel: its caption, then a memo.
    TPanel* head = panel(content, "Karl Meier");
    memo(head, "Note after the heading");
    // A body panel with no caption. Its labels are joined on one line, and a line break inside a
    // label is dropped.
    TPanel* parents = panel(content, "");
    label(parents, "Eltern :\nHans und Erna");
    label(parents, "Karl Meier");
    label(parents, "+ 1950 Berlin");
    label(parents, "* 1900 Bonn");
    memo(parents, "Second memo, not after a separator");
    // A button among the labels adds no text to the copy.
    new TBitBtn(parents);
    TPanel* children = panel(content, "");
    label(children, "Kinder");
    memo(children, "Third memo");

    // Normal copy: each caption or label group is followed by its memos, and every panel ends with
    // a separator.
    const QString normal = sheet->SheetCopyText(false);
    EXPECT_EQ(normal.toStdString(), "Karl Meier\n----------\n"
                                    "Note after the heading\n----------\n"
                                    "Eltern :Hans und Erna\n\n"
                                    "Karl Meier + 1950 Berlin * 1900 Bonn\n"
                                    "Second memo, not after a separator\n----------\n"
                                    "Kinder\nThird memo\n----------");
    // Compressed copy keeps only memos that follow a separator of the body. None do here, so all
    // three memos are dropped.
    const QString compressed = sheet->SheetCopyText(true);
    // The heading goes before the body, so the first memo follows no
    // separator of the body and is left out like the second.
    EXPECT_EQ(compressed.toStdString(), "Karl Meier\n----------\n"
                                        "Eltern :Hans und Erna\n\n"
                                        "Karl Meier + 1950 Berlin * 1900 Bonn\n----------\n"
                                        "Kinder\n----------");

    QString message;
    // The box is modal, so its answer must be registered before the click that opens it.
    AnswerMessage(message);
    sheet->btnCopyGridComp->click();
    // The button copies the same text that SheetCopyText(true) returns.
    EXPECT_EQ(QApplication::clipboard()->text(), compressed);
    EXPECT_EQ(message.toStdString(), "Die Daten wurden in die Zwischenablage kopiert!");
}

// Records whether the sheet's person buttons were visible when the job
// started.
class TVisibilityPrinter : public TRecordingPrinter {
public:
    // The callback runs before the base class begins the document, so it sees the widgets as they
    // are when the job starts.
    explicit TVisibilityPrinter(std::function<void()> atStart) : atStart_(std::move(atStart)) {}

protected:
    QPainter* DoBeginDoc() override
    {
        atStart_();
        return TRecordingPrinter::DoBeginDoc();
    }

private:
    std::function<void()> atStart_;
};

// Printing must hide the buttons inside the content while the job runs and show them again
// afterwards, whether the job succeeds or fails.
TEST_F(SheetCommands, PrintHidesThePersonButtonsAndShowsThemAgain)
{
    ASSERT_TRUE(ShowPersonSheet(1, sheet));
    // Collected before printing so that both the callback and the checks afterwards look at the
    // same buttons.
    const QList<TBitBtn*> buttons = sheet->sbxContent->findChildren<TBitBtn*>();
    ASSERT_FALSE(buttons.isEmpty());
    std::vector<bool> landscape;
    std::vector<bool> visibleAtStart;
    bool fail = false;
    TRecordingPrinter* last = nullptr;
    // A new printer is made for each print. fail is captured by reference, so its value at that
    // moment decides whether the job fails.
    PrinterChoiceHook() = [&](QWidget*, bool wide) -> std::unique_ptr<TPrinter> {
        landscape.push_back(wide);
        auto printer = std::make_unique<TVisibilityPrinter>([&] {
            for (TBitBtn* b : buttons)
                visibleAtStart.push_back(b->isVisibleTo(sheet));
        });
        printer->FailBeginDoc = fail;
        last = printer.get();
        return printer;
    };
    sheet->btnPrintClick();
    // One print job, asked for in portrait.
    EXPECT_EQ(landscape, std::vector<bool>{false});
    ASSERT_FALSE(visibleAtStart.empty());
    // Every button was hidden when the job started.
    EXPECT_TRUE(std::none_of(visibleAtStart.begin(), visibleAtStart.end(), [](bool v) { return v; }));
    for (TBitBtn* b : buttons)
        EXPECT_TRUE(b->isVisibleTo(sheet));

    // A failed job: the error report, and the buttons are back as well.
    fail = true;
    QString report;
    // A zero-delay timer fires inside the error form's modal loop. The ASSERT there only leaves
    // the lambda and does not end the test.
    QTimer::singleShot(0, sheet, [&] {
        ASSERT_NE(frmErrorForm, nullptr);
        report = frmErrorForm->Memo->toPlainText();
        frmErrorForm->close();
    });
    sheet->btnPrintClick();
    // The failed job produced an error report with text.
    EXPECT_FALSE(report.isEmpty());
    for (TBitBtn* b : buttons)
        EXPECT_TRUE(b->isVisibleTo(sheet));
    (void)last;
}

// The button's Tag carries the person id that is passed to the editor.
TEST_F(SheetCommands, EditButtonsOpenTheEditorOrTheStoredLines)
{
    ASSERT_TRUE(ShowPersonSheet(1, sheet));
    std::vector<int32_t> edited;
    int32_t selected = 0;
    std::string completeText;
    bool shiftCtrl = false;
    // Each hook writes into a local variable, so each step can check what the sheet asked for.
    PersonSheetHooks().EditPerson = [&](int32_t id) { edited.push_back(id); };
    PersonSheetHooks().EditorSelected = [&] { return selected; };
    PersonSheetHooks().ShowCompleteData = [&](const std::string& text) { completeText = text; };
    PersonSheetHooks().ShiftAndCtrlDown = [&] { return shiftCtrl; };
    TBitBtn button;
    button.Tag = 2;

    // Closed with the open-new-sheet button on person 7: the same sheet shows 7.
    selected = 7;
    sheet->btnEditClick(&button);
    SettleEvents();
    EXPECT_EQ(edited, std::vector<int32_t>{2});
    EXPECT_EQ(sheet->PersID(), 7);

    // Shift and Ctrl without the setting: the editor as usual.
    selected = 0;
    // Shift and Ctrl held: without EditPersonViewGedCom the editor still opens, and no stored
    // lines are shown.
    shiftCtrl = true;
    sheet->btnEditClick(&button);
    EXPECT_EQ(edited, (std::vector<int32_t>{2, 2}));
    EXPECT_TRUE(completeText.empty());

    // With the setting: the stored lines, indented, no editor.
    EditPersonViewGedCom = true;
    button.Tag = 3;
    sheet->btnEditClick(&button);
    EXPECT_EQ(edited.size(), 2u);
    EXPECT_NE(completeText.find("Paul"), std::string::npos);

    // No person behind the button.
    QString message;
    AnswerMessage(message);
    // Tag 0 names no person, so the sheet shows a message and does not open the editor.
    button.Tag = 0;
    sheet->btnEditClick(&button);
    EXPECT_EQ(message.toStdString(), "Die Person ist unbekannt und kann nicht bearbeitet werden!");
}

// The click and the direct call both flip CompactView, and the bottom panel is hidden only while
// it is set.
TEST_F(SheetCommands, CompactViewTogglesAndRebuilds)
{
    ASSERT_TRUE(ShowPersonSheet(5, sheet));
    // The sheet is shown so that isVisible reflects the layout. Widgets of a hidden window are
    // never visible.
    sheet->show();
    SettleEvents();
    EXPECT_TRUE(sheet->pnlBottom->isVisible());
    sheet->btnResize->click();
    SettleEvents();
    EXPECT_TRUE(sheet->CompactView);
    EXPECT_FALSE(sheet->pnlBottom->isVisible());
    sheet->btnResizeClick();
    SettleEvents();
    EXPECT_FALSE(sheet->CompactView);
    EXPECT_TRUE(sheet->pnlBottom->isVisible());
}

TEST_F(SheetCommands, WheelScrollsInsideTheBoxOnly)
{
    ASSERT_TRUE(ShowPersonSheet(5, sheet));
    // A small window, so the content is taller than the box and the bar can move past 100.
    sheet->resize(500, 300);
    sheet->show();
    SettleEvents();
    QScrollBar* bar = sheet->sbxClient->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 100);
    bar->setValue(100);
    QFont font = sheet->sbxClient->font();
    // The font height in pixels at 96 per inch, negated. For a 9 pt font: 9*96/72 = 12, so height
    // = -12 and one step is height-3 = -15.
    const int height = -static_cast<int>(std::lround(font.pointSize() * 96 / 72.0));
    const QPoint inside = sheet->sbxClient->mapToGlobal(QPoint(20, 20));
    // A notch towards the user scrolls down by the character height + 3.
    EXPECT_TRUE(sheet->FormMouseWheel(-120, inside));
    // With the 9 pt example, one notch of -120 takes the bar from 100 to 115, down by 15.
    EXPECT_EQ(bar->value(), 100 - (height - 3));
    EXPECT_TRUE(sheet->FormMouseWheel(240, inside));
    // Two notches the other way from 115 give 115 + 2*(-15) = 85.
    EXPECT_EQ(bar->value(), 100 - (height - 3) + 2 * (height - 3));
    const int before = bar->value();
    // A point near the bottom edge of the sheet, outside the box: the wheel is not handled there,
    // and the bar stays still.
    EXPECT_FALSE(sheet->FormMouseWheel(-120, sheet->mapToGlobal(QPoint(2, sheet->height() - 2))));
    EXPECT_EQ(bar->value(), before);

    // Over a memo of the sheet the event reaches the sheet too.
    const QList<TMemo*> memos = sheet->sbxContent->findChildren<TMemo*>();
    // Runs only when the loaded person puts a memo on the sheet.
    if (!memos.isEmpty()) {
        QWidget* target = memos.first()->viewport();
        const QPoint local(2, 2);
        // A real wheel event of one notch, sent to the memo's viewport, checks the forwarding path
        // rather than calling FormMouseWheel directly.
        QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        bar->setValue(100);
        QApplication::sendEvent(target, &wheel);
        EXPECT_EQ(bar->value(), 100 - (height - 3));
    }
}

// Answers the coming modal windows in turn: an entry string types its text
// into the one-line input and confirms; a message box is recorded and closed.
struct TAnswers {
    // Texts to type, used in order and removed as they are used. Any input dialog left over once
    // the list is empty is rejected.
    std::vector<std::string> Entries;
    std::vector<std::string> Messages;
    // The dialog answered last. It is skipped until it emits finished, so one dialog is never
    // answered twice.
    QPointer<QDialog> Busy; // answered, not yet closed
    QTimer Timer;
    // Must be called before the command that opens the dialogs. Their modal loops keep handling
    // timer events, so the 5 ms poll runs inside them and stops when this object is destroyed.
    void Next()
    {
        Timer.setInterval(5);
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || dialog == Busy)
                return;
            // The message form is left alone until IsSized reports true, and its text is read only
            // after that.
            if (dialog == frmMyMessageDLGForm && !frmMyMessageDLGForm->IsSized())
                return;
            Busy = dialog;
            // The connection ends after the first finished signal, and also with the dialog, since
            // the dialog is its context.
            QObject::connect(dialog, &QDialog::finished, dialog, [this] { Busy = nullptr; },
                             Qt::SingleShotConnection);
            if (dialog == frmMyMessageDLGForm) {
                Messages.push_back(frmMyMessageDLGForm->Memo->toPlainText().toStdString());
                dialog->reject();
            } else if (frmGetAStringForm && dialog == frmGetAStringForm && !Entries.empty()) {
                frmGetAStringForm->edtString->setText(QString::fromStdString(Entries.front()));
                Entries.erase(Entries.begin());
                // Confirming with OK hands the typed text to the command that asked for it.
                frmGetAStringForm->btnBottomOK->click();
            } else {
                dialog->reject();
            }
        });
        Timer.start();
    }
};

// Ancestor-list tests: the hook records each list request instead of building a list, and TearDown
// switches the ask flags off again.
class SheetAncestorList : public SheetCommands {
protected:
    void SetUp() override
    {
        SheetCommands::SetUp();
        PersonSheetHooks().AncestorList = [this](TfrmSingleNameForm&, const TIntArray& fams, int32_t first,
                                                 int32_t generations, int32_t minGenerations) {
            builds.push_back({fams, first, generations, minGenerations});
        };
    }
    void TearDown() override
    {
        // The flags are cleared before the base TearDown, which deletes the sheets.
        AskForKekNum = AskForMaxGen = AskForMinGen = false;
        SheetCommands::TearDown();
    }
    struct TBuild {
        TIntArray Fams;
        int32_t First, Generations, Min;
    };
    std::vector<TBuild> builds;
};

// Without a family the list is built with no families and Offset 2, so the generations are 129+2.
// With one family it gets that family and Offset 1.
TEST_F(SheetAncestorList, FamiliesGiveTheOffset)
{
    // Without a family: the empty list and Offset 2; the fixed 129 generations.
    ASSERT_TRUE(ShowPersonSheet(4, sheet));
    EXPECT_TRUE(sheet->btnAhnenListe->isEnabled());
    sheet->btnAhnenListeClick();
    ASSERT_EQ(builds.size(), 1u);
    EXPECT_TRUE(builds[0].Fams.empty());
    EXPECT_EQ(builds[0].Generations, 129 + 2);
    EXPECT_EQ(builds[0].First, 1);
    EXPECT_EQ(builds[0].Min, 0);
    // One family: that family and Offset 1.
    ASSERT_TRUE(ShowPersonSheet(1, sheet));
    sheet->btnAhnenListeClick();
    ASSERT_EQ(builds.size(), 2u);
    EXPECT_EQ(builds[1].Fams, TIntArray{KarlFamily});
    EXPECT_EQ(builds[1].Generations, 129 + 1);
}

TEST_F(SheetAncestorList, AskedNumbersAreLimitedAndCounted)
{
    ASSERT_TRUE(ShowPersonSheet(1, sheet));
    AskForKekNum = AskForMaxGen = true;
    // In each row the last term equals the floor of the base-2 logarithm of First: 8→3, 1→0, 7→2,
    // 999999→19.
    const struct {
        const char* First;
        const char* Max;
        int32_t Generations; // given to the list
        const char* Message;
    } cases[] = {
        {"8", "200", 129 + 1 + 3, "Die Anzahl der Generationen ist auf 129 beschränkt! "},
        {"1", "2", 3 + 1 + 0, "Die Anzahl der Generationen muss mindesten 3 betragen! "},
        {"7", "10", 10 + 1 + 2, ""},
        {"999999", "10", 10 + 1 + 19, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.First);
        builds.clear();
        // A fresh answerer for each case, so entries and messages do not carry over from the
        // previous case.
        TAnswers answers;
        answers.Entries = {c.First, c.Max};
        answers.Next();
        sheet->btnAhnenListeClick();
        SettleEvents();
        ASSERT_EQ(builds.size(), 1u);
        EXPECT_EQ(builds[0].Generations, c.Generations);
        EXPECT_EQ(builds[0].First, std::stoi(c.First));
        // Only the start of the message is checked, with rfind at position 0.
        if (*c.Message) {
            ASSERT_EQ(answers.Messages.size(), 1u);
            EXPECT_EQ(answers.Messages[0].rfind(c.Message, 0), 0u) << answers.Messages[0];
        } else {
            EXPECT_TRUE(answers.Messages.empty());
        }
    }
    // An empty entry: our message, nothing built.
    builds.clear();
    // An empty first entry ends the command with a message before anything is built.
    TAnswers answers;
    answers.Entries = {""};
    answers.Next();
    sheet->btnAhnenListeClick();
    SettleEvents();
    EXPECT_TRUE(builds.empty());
    ASSERT_EQ(answers.Messages.size(), 1u);
    EXPECT_EQ(answers.Messages[0], "Bitte geben Sie eine gültige Zahl ein!");
}

// A stand-in for a tree window: the sheet finds it by its exact class.
class TStandInTree : public QWidget {
public:
    TStandInTree() { setWindowTitle("Baum"); }
};

// The first call creates a window and a bar button. Later calls reuse the oldest window of that
// type, unless Shift is held, which forces a new one.
TEST_F(SheetAncestorList, TreeWindowIsReusedUnlessShiftIsHeld)
{
    ASSERT_TRUE(ShowPersonSheet(1, sheet));
    QToolBar bar;
    // A window bar is needed for the button to appear. It is removed again at the end, before the
    // local bar is destroyed.
    SetPersonSheetWindowBar(&bar, {});
    std::vector<std::unique_ptr<QWidget>> made;
    // Each created window is owned by made and deleted when the test ends.
    const auto create = [&]() -> QWidget* {
        QPointer<QWidget> form;
        CreateForm<TStandInTree>(form);
        made.emplace_back(form.data());
        return form;
    };
    TWindowBarButton* button = nullptr;
    QWidget* first = sheet->OpenTargetWindow(typeid(TStandInTree), create, button);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Baum " + sheet->GetShownPersonName());
    // Same type, Shift not held: the first window comes back and nothing new is created.
    EXPECT_EQ(sheet->OpenTargetWindow(typeid(TStandInTree), create, button), first);
    SetShiftKeyQuery([] { return true; });
    QWidget* second = sheet->OpenTargetWindow(typeid(TStandInTree), create, button);
    EXPECT_NE(second, first);
    SetShiftKeyQuery([] { return false; });
    // The oldest window of the class is the one reused.
    EXPECT_EQ(sheet->OpenTargetWindow(typeid(TStandInTree), create, button), first);
    // Two windows in all: the first one, and the one forced by Shift.
    EXPECT_EQ(made.size(), 2u);
    SetPersonSheetWindowBar(nullptr, {});
}

// For each person the generations dialog is confirmed. With a family, the generations before are
// handed on one higher than chosen. Cancel hands on nothing.
TEST_F(SheetAncestorList, ClanTreeTakesTheGenerationsDialog)
{
    TfrmGetGenerationsForm dialog;
    // The global points at a local dialog and is cleared at the end, so it never outlives it.
    frmGetGenerationsForm = &dialog;
    std::vector<std::pair<int32_t, int32_t>> clans;
    PersonSheetHooks().ClanTree = [&](TfrmSingleNameForm&, int32_t before, int32_t after) {
        clans.emplace_back(before, after);
    };
    for (const int32_t person : {4, 1}) {
        ASSERT_TRUE(ShowPersonSheet(person, sheet));
        // Set before each click, because the dialog is modal and is answered inside the click.
        WhenModalShown([](QDialog* d) { ClickNamed(d, "OK"); });
        sheet->btnFamilyViewClick();
    }
    WhenModalShown([](QDialog* d) { ClickNamed(d, "btnClientBottomCancel"); });
    sheet->btnFamilyViewClick();
    // Without a family the generations before stay as chosen.
    EXPECT_EQ(clans, (std::vector<std::pair<int32_t, int32_t>>{{4, 3}, {5, 3}}));
    frmGetGenerationsForm = nullptr;
}

} // namespace

// "Schmuckansicht": the sheet's own person without families, else the pick
// among the members of its families in order, each once.
TEST_F(SheetCommands, OrnamentalPictureForOwnPersonOrPickedMember)
{
    // The ornamental-picture button is enabled only when the hook is set. Showing the sheet again
    // recomputes that.
    ASSERT_TRUE(ShowPersonSheet(4, sheet));
    EXPECT_FALSE(sheet->btnNiceView->isEnabled());
    std::vector<std::pair<int32_t, std::vector<std::string>>> calls;
    // Each candidate becomes "<id> <name>", so the id can be parsed back from the start of the
    // line.
    PersonSheetHooks().OrnamentalPicture = [&](int32_t persId, const TStringObjectList& candidates) {
        std::vector<std::string> names;
        for (int32_t i = 0; i < candidates.Count(); ++i)
            names.push_back(std::to_string(candidates.Objects(i)) + " " + candidates.Strings(i));
        calls.emplace_back(persId, names);
    };
    ASSERT_TRUE(ShowPersonSheet(4, sheet));
    EXPECT_TRUE(sheet->btnNiceView->isEnabled());
    sheet->btnNiceView->click();
    SettleEvents();
    ASSERT_EQ(calls.size(), 1u);
    // Person 4 has no family: the call carries his own id and an empty list.
    EXPECT_EQ(calls[0].first, 4);
    EXPECT_TRUE(calls[0].second.empty());

    // Hans Vielfach's three families: he stands once, then each wife and
    // her children.
    ASSERT_TRUE(ShowPersonSheet(5, sheet));
    sheet->btnNiceViewClick();
    ASSERT_EQ(calls.size(), 2u);
    // With families the person id is 0, and the choice is left to the candidate list.
    EXPECT_EQ(calls[1].first, 0);
    std::vector<int32_t> ids;
    for (const std::string& line : calls[1].second)
        ids.push_back(std::stoi(line));
    // He appears once at the front. Each family then adds the wife and her children, and no id
    // appears twice.
    EXPECT_EQ(ids, (TIntArray{5, 6, 9, 10, 7, 11, 12, 8, 13, 14, 15}));
    // Only the first 16 characters are compared, so any further text on the line is allowed.
    EXPECT_EQ(calls[1].second[0].substr(0, 16), "5 Vielfach, Hans");
}

// "Sanduhransicht": the generations first, then the members of the sheet's
// families handed on with the generations each plus one; a sheet without
// families says why it cannot, and Cancel ends the command.
TEST_F(SheetCommands, HourglassTakesTheGenerationsAndTheFamilyMembers)
{
    // The hourglass command asks for generations first, then hands on the sheet's family members.
    TfrmGetGenerationsForm dialog;
    frmGetGenerationsForm = &dialog;
    std::vector<std::string> messages;
    // Every message box is recorded and answered with 1, so none blocks the test.
    SetMessageBoxHook([&](TMessageBoxRequest& request) -> std::optional<int> {
        messages.push_back(request.Text);
        return 1;
    });
    ASSERT_TRUE(ShowPersonSheet(1, sheet));
    // The button is disabled until the hook exists, and showing the sheet again enables it.
    EXPECT_FALSE(sheet->btnNiceViewEX->isEnabled());
    struct Call {
        int32_t asc, des;
        std::vector<int32_t> ids;
    };
    std::vector<Call> calls;
    PersonSheetHooks().HourglassPicture = [&](TfrmSingleNameForm& shown, int32_t asc, int32_t des,
                                              const TStringObjectList& candidates) {
        EXPECT_EQ(&shown, sheet.data());
        Call call{asc, des, {}};
        for (int32_t i = 0; i < candidates.Count(); ++i)
            call.ids.push_back(candidates.Objects(i));
        calls.push_back(call);
    };
    ASSERT_TRUE(ShowPersonSheet(1, sheet));
    EXPECT_TRUE(sheet->btnNiceViewEX->isEnabled());
    WhenModalShown([](QDialog* d) {
        auto& generations = *static_cast<TfrmGetGenerationsForm*>(d);
        // Index 2 means 3 before and index 1 means 2 after. The hook receives each plus one, so
        // asc is 4 and des is 3.
        generations.cbxClientClientForward->setCurrentIndex(2);  // 3 before
        generations.cbxClientClientBackWard->setCurrentIndex(1); // 2 after
        ClickNamed(d, "OK");
    });
    sheet->btnNiceViewEX->click();
    SettleEvents();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].asc, 4);
    EXPECT_EQ(calls[0].des, 3);
    // The members of person 1's family, in family order.
    EXPECT_EQ(calls[0].ids, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(messages.empty());

    // Cancel ends the command before the hook is called.
    WhenModalShown([](QDialog* d) { ClickNamed(d, "btnClientBottomCancel"); });
    sheet->btnNiceViewEXClick();
    EXPECT_EQ(calls.size(), 1u);

    // Otto Allein has no family.
    ASSERT_TRUE(ShowPersonSheet(4, sheet));
    // Person 4 has no family. Even after OK, only the message is shown, and the picture is never
    // built.
    WhenModalShown([](QDialog* d) { ClickNamed(d, "OK"); });
    sheet->btnNiceViewEXClick();
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(messages, std::vector<std::string>{"Die Ansicht kann nur erstellt werden, wenn die gewählte Person "
                                                 "einer Familie zugehörig ist und sowohl Kinder als auch Ahnen "
                                                 "vorhanden sind!"});
    // The box hook and the dialog global are reset, so they do not outlive this test or its local
    // dialog.
    SetMessageBoxHook(nullptr);
    frmGetGenerationsForm = nullptr;
}
