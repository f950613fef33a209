/*
 * Tests the program's message box in two ways. Some tests answer each real modal window through
 * WhenModalShown and read its layout, texts and result. Others install a message box hook that
 * answers a request without showing any window. Button geometry is checked against the contents
 * width of pnlBottom: each share is width/n minus 8, laid out from x 4 with gaps of 8.
 * ShowInfoMessageOnce is checked through the MessageAgain section of DEFAULTS.INI, which is keyed
 * by TextChecksum of the text.
 */
#include "services/my_message_dlg_form.h"

#include "core/core_settings.h"
#include "core/ini_file.h"
#include "core/messages.h"
#include "core/sort_keys.h"
#include "core/tests/settings_guard.h"
#include "core/tests/temp_folder.h"
#include "core/ui/text_metrics.h"
#include "core/ui/window_placement.h"
#include "services/message_box_hook.h"
#include "services/tests/dialog_test_support.h"
#include "services/var_const_type.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QPushButton>

#include <string>
#include <vector>

namespace tavlo {
namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureQtApp(); }
    // Clearing the hook stops a hook set by one test from answering the boxes of the next.
    void TearDown() override { SetMessageBoxHook(nullptr); }
};

struct TButtonShape {
    std::string name;
    QRect geometry;
};

// Lists the direct children of pnlBottom in child order, the order the tests compare with the
// expected names.
std::vector<TButtonShape> BottomButtons(QDialog* box)
{
    std::vector<TButtonShape> shapes;
    for (QWidget* child : box->findChild<QFrame*>("pnlBottom")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        shapes.push_back({child->objectName().toStdString(), child->geometry()});
    return shapes;
}

bool BoxSized(QDialog* box)
{
    // Serves as the ready check for WhenModalShown, so the action waits until the form reports
    // that its sizing is done. The cast only holds for boxes built as TfrmMyMessageDLGForm.
    return static_cast<TfrmMyMessageDLGForm*>(box)->IsSized();
}

int BottomWidth(QDialog* box)
{
    // The button shares are computed from the contents width, which leaves out the frame.
    return box->findChild<QFrame*>("pnlBottom")->contentsRect().width();
}

TEST_F(MessageBoxTest, YesAndNoSitSideBySideAndAnswerSixSevenOrTwo)
{
    struct Case {
        const char* click; // null: the close box
        int result;
    };
    for (const Case& c : {Case{"MsgYes", 6}, Case{"MsgNo", 7}, Case{nullptr, 2}}) {
        bool openWhileShown = false;
        WhenModalShown([&](QDialog* box) {
            openWhileShown = MessageBoxOpen;
            EXPECT_EQ(box->windowTitle(), "Frage");
            const std::vector<TButtonShape> buttons = BottomButtons(box);
            // Example: with a contents width of 400, each button is 400/2-8 = 192 wide, the first
            // at x 4 and the second at 4+192+8 = 204.
            const int w = BottomWidth(box) / 2 - 8;
            ASSERT_EQ(buttons.size(), 2u);
            EXPECT_EQ(buttons[0].name, "MsgYes");
            EXPECT_EQ(buttons[1].name, "MsgNo");
            EXPECT_EQ(box->findChild<QPushButton*>("MsgYes")->text(), "Ja");
            EXPECT_EQ(box->findChild<QPushButton*>("MsgNo")->text(), "Nein");
            EXPECT_EQ(buttons[0].geometry.left(), 4);
            EXPECT_EQ(buttons[1].geometry.left(), 4 + w + 8);
            EXPECT_EQ(buttons[0].geometry.width(), w);
            EXPECT_EQ(buttons[1].geometry.width(), w);
            if (c.click)
                ClickNamed(box, c.click);
            else
                box->close();
        });
        // The expected answers are 6 for Yes, 7 for No and 2 for the close box. MessageBoxOpen
        // must be true while the box is shown and false once it returns.
        EXPECT_EQ(ShowMessageDialog("Wirklich löschen?", mtConfirmation, mbYesNo), c.result);
        EXPECT_TRUE(openWhileShown);
        EXPECT_FALSE(MessageBoxOpen);
    }
}

TEST_F(MessageBoxTest, ButtonsFollowTheTableOrderNotTheBitOrder)
{
    struct Case {
        TMsgDlgButtons buttons;
        std::vector<std::string> names;
        const char* click;
        int result;
    };
    // Names are listed in display order, which is not the order the flags are combined:
    // mbAbort|mbHelp shows Help first.
    const std::vector<Case> cases = {
        {mbYesNoCancel, {"MsgYes", "MsgNo", "MsgCancel"}, "MsgCancel", 2},
        {mbAbort | mbHelp, {"MsgHelp", "MsgAbort"}, "MsgAbort", 3},
        {mbAll | mbIgnore | mbRetry | mbOK, {"MsgOk", "MsgRetry", "MsgIgnore", "MsgAll"}, "MsgAll", 8},
        {mbCancel | mbIgnore, {"MsgCancel", "MsgIgnore"}, "MsgIgnore", 5},
        {mbRetry, {"MsgRetry"}, "MsgRetry", 4},
    };
    for (const Case& c : cases) {
        WhenModalShown([&](QDialog* box) {
            const std::vector<TButtonShape> buttons = BottomButtons(box);
            // Example: four buttons at width 400 are each 400/4-8 = 92 wide, with left edges at 4,
            // 104, 204 and 304.
            const int w = BottomWidth(box) / static_cast<int>(c.names.size()) - 8;
            ASSERT_EQ(buttons.size(), c.names.size());
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                EXPECT_EQ(buttons[i].name, c.names[i]);
                EXPECT_EQ(buttons[i].geometry.left(), 4 + static_cast<int>(i) * (w + 8));
                EXPECT_EQ(buttons[i].geometry.width(), w);
            }
            ClickNamed(box, c.click);
        });
        EXPECT_EQ(ShowMessageDialog("Text", mtWarning, c.buttons), c.result) << c.click;
    }
}

TEST_F(MessageBoxTest, HelpDoesNotClose)
{
    bool stillShownAfterHelp = false;
    WhenModalShown([&](QDialog* box) {
        ClickNamed(box, "MsgHelp");
        // Lets any close caused by the Help click take effect before visibility is read.
        QApplication::processEvents();
        stillShownAfterHelp = box->isVisible();
        ClickNamed(box, "MsgOk");
    });
    EXPECT_EQ(ShowMessageDialog("Text", mtError, mbHelp | mbOK), 1);
    EXPECT_TRUE(stillShownAfterHelp);
}

TEST_F(MessageBoxTest, CountsNineButtonsAndTwoForTheCheckBox)
{
    EXPECT_EQ(CountMessageButtons(mbYesNo, false), 2);
    EXPECT_EQ(CountMessageButtons(mbOK, true), 3);
    EXPECT_EQ(CountMessageButtons(0xFFFFFFFFu, false), 9); // bits 8, 9, 11 and above make none
    EXPECT_EQ(CountMessageButtons(1u << 8 | 1u << 9 | 1u << 11, false), 0);
    // The check box alone counts as two shares, so mbOK with the check box gives 1+2 = 3.
    EXPECT_EQ(CountMessageButtons(0, true), 2);
}

TEST_F(MessageBoxTest, AnEmptyButtonSetShowsOk)
{
    WhenModalShown([](QDialog* box) {
        EXPECT_EQ(BottomButtons(box).size(), 1u);
        ClickNamed(box, "MsgOk");
    });
    // Bit 9 alone makes no button, as the count test shows, so the box falls back to a single OK,
    // which answers 1.
    EXPECT_EQ(ShowMessageDialog("Text", mtInformation, 1u << 9), 1);
}

TEST_F(MessageBoxTest, KindsGiveTitleAndIcon)
{
    struct Case {
        uint8_t kind;
        QString title;
        bool icon;
    };
    for (const Case& c : {Case{mtWarning, "Warnung!", true}, Case{mtError, "Fehler!", true},
                          Case{mtInformation, "Information", true}, Case{mtConfirmation, "Frage", true},
                          Case{mtCustom, "", false}, Case{9, "", false}}) {
        WhenModalShown([&](QDialog* box) {
            EXPECT_EQ(box->windowTitle(), c.title);
            EXPECT_EQ(!box->findChild<QLabel*>("Image")->pixmap().isNull(), c.icon) << int(c.kind);
            ClickNamed(box, "MsgOk");
        });
        ShowMessageDialog("Text", c.kind, mbOK);
    }
}

TEST_F(MessageBoxTest, OneButtonWithTheCheckBoxTakesThreeShares)
{
    TempFolder dir;
    CoreSettingsGuard guard;
    CoreSettings().SysdataDir = dir.Path();
    WhenModalShown([](QDialog* box) {
        // OK takes one share of width/3-8; the check box takes two shares and starts one gap after
        // OK.
        const int w = BottomWidth(box) / 3 - 8;
        const std::vector<TButtonShape> items = BottomButtons(box);
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0].name, "MsgOk");
        EXPECT_EQ(items[0].geometry.width(), w);
        EXPECT_EQ(items[1].name, "AskAgain");
        EXPECT_EQ(items[1].geometry.left(), 4 + w + 8);
        EXPECT_EQ(items[1].geometry.width(), 2 * w);
        auto* check = box->findChild<QCheckBox*>("AskAgain");
        EXPECT_TRUE(check->isChecked());
        EXPECT_EQ(check->text(), "Frage/Hinweis erneut anzeigen?");
        ClickNamed(box, "MsgOk");
    });
    ShowInfoMessageOnce("Ein Hinweis", nullptr, true, false);
    // OK with the box still ticked stores "1" under the checksum of the text.
    EXPECT_EQ(TIniFile(dir.File("DEFAULTS.INI")).ReadString("MessageAgain", TextChecksum("Ein Hinweis"), ""), "1");
}

TEST_F(MessageBoxTest, AHintSwitchedOffStaysOffUntilShownWithAlwaysShow)
{
    TempFolder dir;
    CoreSettingsGuard guard;
    CoreSettings().SysdataDir = dir.Path();
    const std::string text = "Hinweis ab";
    const std::string sameSum = "Hinweis ba"; // same bytes, so the same key
    ASSERT_EQ(TextChecksum(text), TextChecksum(sameSum));

    // The user clears the box in a real window.
    WhenModalShown([](QDialog* box) {
        // Unticking before OK is what stores "0" for this text's key.
        box->findChild<QCheckBox*>("AskAgain")->setChecked(false);
        ClickNamed(box, "MsgOk");
    });
    ShowInfoMessageOnce(text, nullptr, true, false);
    const std::string iniName = dir.File("DEFAULTS.INI");
    EXPECT_EQ(TIniFile(iniName).ReadString("MessageAgain", TextChecksum(text), ""), "0");

    std::vector<TMessageBoxRequest> shown;
    // The hook records every request that reaches it and answers 1 with the box ticked again.
    SetMessageBoxHook([&](TMessageBoxRequest& request) -> std::optional<int> {
        shown.push_back(request);
        request.CheckBoxState = true;
        return 1;
    });
    // Neither call reaches the hook, because both texts find the stored "0" under the same key.
    ShowInfoMessageOnce(text, nullptr, true, false);
    ShowInfoMessageOnce(sameSum, nullptr, true, false);
    EXPECT_TRUE(shown.empty());

    // Always-show brings the box up despite the "0". The request carries the stored unticked
    // state, and the hook's ticked answer writes "1".
    ShowInfoMessageOnce(text, nullptr, true, true); // always-show: the user ticks it again
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].WithCheckBox);
    EXPECT_FALSE(shown[0].CheckBoxState);
    EXPECT_EQ(TIniFile(iniName).ReadString("MessageAgain", TextChecksum(text), ""), "1");
    // Once the key holds "1", the other text with the same checksum is shown as well.
    ShowInfoMessageOnce(sameSum, nullptr, true, false);
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(MessageBoxTest, ALongTextGrowsTheWindowInStepsThenScrolls)
{
    struct Case {
        int lines;
        bool scrolls;
    };
    for (const Case& c : {Case{1, false}, Case{60, true}}) {
        std::string text;
        for (int i = 0; i < c.lines; ++i)
            text += "Zeile " + std::to_string(i + 1) + "\n";
        int height = 0;
        Qt::ScrollBarPolicy policy = Qt::ScrollBarAsNeeded;
        WhenModalShown(
            [&](QDialog* box) {
                height = box->height();
                policy = box->findChild<QPlainTextEdit*>("Memo")->verticalScrollBarPolicy();
                ClickNamed(box, "MsgOk");
            },
            BoxSized);
        ShowInfoMessage(text);
        // One line keeps the base height of 144. Sixty lines grow the window by 17 steps of 19, to
        // 467, and the memo's scroll bar is then always on.
        EXPECT_EQ(height, c.scrolls ? 144 + 17 * 19 : 144) << c.lines;
        EXPECT_EQ(policy == Qt::ScrollBarAlwaysOn, c.scrolls);
    }
}

// The question before the index's HTML export, as the language file has it:
// the box takes the height of its text before it shows, so the window
// manager frames it whole. On a screen lower than that the box stays inside
// the screen and its memo scrolls to the question at the end.
TEST_F(MessageBoxTest, TheBoxTakesItsTextsHeightBeforeItShowsAndStaysOnTheScreen)
{
    const std::string text =
        "Das Programm beginnt nun mit der Erstellung eines Familienbuches, das als HTML-Dateien gesichert wird! "
        "\r\n\r\nDas kann eine Weile dauern und der Bildschirm wird in dieser Zeit zyklisch neu aufgebaut. \r\n"
        "Nachdem alle Dateien vorbereitet sind, können Sie die einzelnen Seiten des Buches nacheinander oder am "
        "Stück hochladen. Das Buch ist auch nach dem Verlassen des Programms noch verfügbar und Sie können die "
        "Seiten jederzeit aus dem gewählten Verzeichnis heraus in auf einen Internetserver hochladen.\r\n\r\nDie "
        "Startseite ist die aktuelle Liste!\r\n\r\nMöchten Sie nun fortfahren?";
    struct TCase {
        QRect screen;
        bool scrolls;
    };
    // On a 768-pixel-high area the box fits its text; on a 200-pixel-high one it must stay within
    // the area and scroll.
    for (const TCase& c : {TCase{QRect(0, 0, 1024, 768), false}, TCase{QRect(0, 0, 1024, 200), true}}) {
        SCOPED_TRACE(c.screen.height());
        // The box sizes itself against this rectangle. The override is cleared after each case so
        // that later tests use the real screen.
        SetAvailableScreenAreaOverride(c.screen);
        int shownHeight = 0, sizedHeight = 0, memoHeight = 0, textHeight = 0;
        Qt::ScrollBarPolicy policy = Qt::ScrollBarAsNeeded;
        bool sizedWhenShown = false;
        WhenModalShown([&](QDialog* dialog) {
            auto* box = static_cast<TfrmMyMessageDLGForm*>(dialog);
            sizedWhenShown = box->IsSized();
            shownHeight = box->height();
            // Waiting gives any later resize time to happen; equal heights before and after show
            // that the size was final when the box appeared.
            QTest::qWait(20);
            sizedHeight = box->height();
            memoHeight = box->Memo->height();
            // The full text height, line height times displayed lines, which the memo must cover
            // when it does not scroll.
            textHeight = GetTextHeight(*box->Memo) * box->DisplayedLineCount();
            policy = box->Memo->verticalScrollBarPolicy();
            ClickNamed(box, "MsgCancel");
        });
        // The Cancel click answers mrCancel.
        EXPECT_EQ(ShowMessageDialog(text, mtConfirmation, mbYes | mbCancel), mrCancel);
        SetAvailableScreenAreaOverride(QRect());
        EXPECT_TRUE(sizedWhenShown);
        EXPECT_EQ(shownHeight, sizedHeight);
        EXPECT_LE(sizedHeight, c.screen.height());
        EXPECT_EQ(policy == Qt::ScrollBarAlwaysOn, c.scrolls);
        if (!c.scrolls) {
            EXPECT_GT(sizedHeight, 144);
            EXPECT_GE(memoHeight, textHeight);
        }
    }
}

// A path longer than a line breaks inside itself: every character stays in
// sight and nothing asks to be scrolled sideways.
TEST_F(MessageBoxTest, AWordLongerThanALineBreaksInsteadOfScrolling)
{
    // A single run of 120 characters with no break inside it.
    const std::string path = "/home/forscher/" + std::string(120, 'x') + "/Familie.ged";
    bool sideways = true;
    int lines = 0;
    WhenModalShown(
        [&](QDialog* dialog) {
            auto* box = static_cast<TfrmMyMessageDLGForm*>(dialog);
            sideways = box->Memo->horizontalScrollBar()->isVisible();
            lines = box->DisplayedLineCount();
            ClickNamed(box, "MsgOk");
        },
        BoxSized);
    ShowInfoMessage("Die Datei " + path + " ist unvollständig.");
    EXPECT_FALSE(sideways);
    // At least two displayed lines show that the path wrapped.
    EXPECT_GE(lines, 2);
}

TEST_F(MessageBoxTest, AMiddleTextGrowsUntilEveryLineShows)
{
    std::string text;
    for (int i = 0; i < 8; ++i)
        text += "Zeile " + std::to_string(i + 1) + "\n";
    WhenModalShown(
        [&](QDialog* dialog) {
            auto* box = static_cast<TfrmMyMessageDLGForm*>(dialog);
            const int lineHeight = QFontMetrics(box->Memo->font()).lineSpacing();
            EXPECT_GT(box->height(), 144);
            EXPECT_LT(box->height(), 450);
            // The growth above the base of 144 comes in whole steps of 19: the memo is tall enough
            // for every line but less than one step over.
            EXPECT_EQ((box->height() - 144) % 19, 0);
            EXPECT_GE(box->Memo->height(), lineHeight * box->DisplayedLineCount());
            EXPECT_LT(box->Memo->height() - 19, lineHeight * box->DisplayedLineCount());
            ClickNamed(box, "MsgOk");
        },
        BoxSized);
    ShowInfoMessage(text);
}

TEST_F(MessageBoxTest, ALargeBasicFontGrowsTheButtonRowInsteadOfClipping)
{
    const int32_t saved = BasicFontSize;
    // BasicFontSize is global, so the test saves it here and puts it back at its end.
    BasicFontSize = 28;
    WhenModalShown([](QDialog* box) {
        auto* yes = box->findChild<QPushButton*>("MsgYes");
        EXPECT_EQ(yes->font().pointSize(), 28);
        EXPECT_GE(yes->height(), yes->sizeHint().height());
        // The bottom panel leaves at least 8 pixels beyond the button's height.
        EXPECT_GE(box->findChild<QFrame*>("pnlBottom")->height(), yes->height() + 8);
        ClickNamed(box, "MsgYes");
    });
    EXPECT_EQ(ShowMessageDialog("Frage", mtConfirmation, mbYesNo), 6);
    BasicFontSize = saved;
}

TEST_F(MessageBoxTest, MakerBoxIsWhiteWithItsOwnTitle)
{
    WhenModalShown([](QDialog* box) {
        EXPECT_EQ(box->windowTitle(), "*** Information von Quornlab ***");
        EXPECT_EQ(box->palette().color(QPalette::Window), QColor(Qt::white));
        ClickNamed(box, "MsgOk");
    });
    EXPECT_EQ(ShowMakerInfoMessage("Neuigkeiten"), 1);
}

TEST_F(MessageBoxTest, TheHookAnswersWithoutAWindowAndSeesTheCoreInformation)
{
    std::vector<TMessageBoxRequest> asked;
    std::vector<bool> openWhileAsked;
    SetMessageBoxHook([&](TMessageBoxRequest& request) -> std::optional<int> {
        openWhileAsked.push_back(MessageBoxOpen);
        asked.push_back(request);
        // Answers No (7) whenever No is offered, otherwise 1; no window is shown.
        return request.Buttons & mbNo ? 7 : 1;
    });
    EXPECT_EQ(ShowMessageDialog("Speichern?", mtConfirmation, mbYesNoCancel), 7);
    // The installed sink sends ShowInformation through the same hook, where it arrives as an
    // Information request with mbOK. The sink is removed again right after.
    InstallInfoMessageSink();
    ShowInformation("Die Datei konnte nicht geschrieben werden.");
    SetInfoMessageSink(nullptr);
    EXPECT_FALSE(MessageBoxOpen);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].Title, "Frage");
    EXPECT_EQ(asked[0].Buttons, mbYesNoCancel);
    EXPECT_EQ(asked[1].Title, "Information");
    EXPECT_EQ(asked[1].Text, "Die Datei konnte nicht geschrieben werden.");
    EXPECT_EQ(asked[1].Buttons, mbOK);

    // The plain box reaches the hook too, but MessageBoxOpen stays false while it is asked.
    ShowPlainMessageBox("Die Datenbank ist beschädigt.");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].Text, "Die Datenbank ist beschädigt.");
    // The program's own boxes mark themselves open; the library's plain one does not.
    EXPECT_EQ(openWhileAsked, (std::vector<bool>{true, true, false}));
}

} // namespace
} // namespace tavlo
