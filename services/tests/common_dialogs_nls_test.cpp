// Every text the message box and the small dialogs look up, or that the
// translation of their windows asks for, is in both shipped language files.
#include "services/get_2ways_form.h"
#include "services/get_font_form.h"
#include "services/get_utf8_form.h"
#include "services/my_message_dlg_form.h"
#include "services/sel_string_list_item_form.h"
#include "services/tests/dialog_test_support.h"
#include "services/tests/nls_test_support.h"

#include <gtest/gtest.h>

namespace tavlo {
namespace {

TEST(CommonDialogsNls, EveryTextIsInBothLanguageFiles)
{
    EnsureQtApp();
    for (const int32_t language : {49, 44}) {
        TNLSRecordingScope scope(language);
        TfrmGet2WaysForm twoWays;
        TfrmSelStringListItemForm pickList;
        TfrmGetFontForm fonts;
        TfrmGetUTF8Form characters;
        for (QWidget* window : std::initializer_list<QWidget*>{&twoWays, &pickList, &fonts, &characters})
            NLSObject.TranslateForm(window);
        fonts.PrepareGrid("");
        for (uint8_t kind = mtWarning; kind <= mtCustom; ++kind) {
            WhenModalShown([](QDialog* box) { ClickNamed(box, "MsgOk"); });
            ShowMessageDialog("Text", kind, 0x4FF); // every button
        }
        WhenModalShown([](QDialog* box) { ClickNamed(box, "MsgOk"); });
        ShowMakerInfoMessage("Text");
        WhenModalShown([](QDialog* box) { ClickNamed(box, "MsgOk"); });
        bool flag = true;
        TfrmMyMessageDLGForm box;
        BuildMessageDialog(&box, "", "Text", mtInformation, mbOK, true, flag);
        EXPECT_EQ(scope.Missing(), "") << "NLS." << language;
        if (language == 44) {
            EXPECT_EQ(twoWays.windowTitle(), "Your decision...");
        }
    }
}

} // namespace
} // namespace tavlo
