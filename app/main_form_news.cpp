// The message timer and the last news text: the user-interface side of the
// news thread.
#include "app/main_form.h"
#include "app/news_thread.h"
#include "core/core_settings.h"
#include "core/ini_file.h"
#include "core/profiler.h"
#include "core/text_utils.h"
#include "services/my_message_dlg_form.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"

#include <QTimer>

namespace tavlo {

namespace {

// A counted tick starts a run every 8640 ticks: once a day at 10 seconds.
constexpr int32_t TicksPerRun = 8640;

std::string DefaultsIniPath()
{
    return CoreSettings().SysdataDir + "DEFAULTS.INI";
}

// The kept text is one INI line: line breaks are stored as "<#13>"/"<#10>".
std::string ReadStoredMessage(const std::string& def)
{
    const TIniFile defaults(DefaultsIniPath());
    const std::string stored = defaults.ReadString("Messages", "CurrentMessage", def);
    return ReplaceAll("<#10>", "\n", ReplaceAll("<#13>", "\r", stored, true), true);
}

} // namespace

void TfrmMainForm::timMessageTimerTimer(QObject*)
{
    if ((frmStammbaumProgressForm && frmStammbaumProgressForm->ProgressMayGoOn()) || MessageBoxOpen)
        return;
    // No further tick while this one waits in a modal message box.
    timMessageTimer->stop();
    ++MessageTimerTicks;
    std::string text;
    if (MsgThread) {
        if (MessageTimerTicks % TicksPerRun == 0 && !NewsBaseAddress.empty()) {
            // A text that arrived since the last tick is taken before the new
            // run empties it.
            text = MsgThread->TakeMessageText();
            MsgThread->StartRun();
        }
        if (text.empty())
            text = MsgThread->TakeMessageText();
    }
    if (!text.empty() && ReadStoredMessage(std::string()) != text) {
        // Shown as plain text only: it comes from outside.
        ShowMakerInfoMessage(text);
        TIniFile defaults(DefaultsIniPath());
        defaults.WriteString("Messages", "CurrentMessage",
                             ReplaceAll("\n", "<#10>", ReplaceAll("\r", "<#13>", text, true), true));
    }
    if (!timMessageTimer->isActive())
        timMessageTimer->start();
}

void TfrmMainForm::mnuLastMessageClick(QObject*)
{
    ProfilerStart("ReadLastMessage");
    // A fixed text, not looked up in the language file.
    const std::string text = ReadStoredMessage("Keine Nachricht gefunden...");
    ProfilerStop("ReadLastMessage");
    ShowMakerInfoMessage(text);
}

} // namespace tavlo
