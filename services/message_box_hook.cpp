/*
 * Keeps one process-wide hook that every message box asks before it shows. An empty hook lets the
 * box show. ShowPlainMessageBox then falls back to QMessageBox::information.
 */
#include "services/message_box_hook.h"

#include <QApplication>
#include <QMessageBox>

#include <utility>

namespace tavlo {

namespace {

TMessageBoxHook& Hook()
{
    // A function-local static exists from its first use, so a hook can be set before any box
    // shows.
    static TMessageBoxHook hook;
    return hook;
}

} // namespace

void SetMessageBoxHook(TMessageBoxHook hook)
{
    Hook() = std::move(hook);
}

std::optional<int> AskMessageBoxHook(TMessageBoxRequest& request)
{
    if (Hook())
        return Hook()(request);
    return std::nullopt;
}

void ShowPlainMessageBox(const std::string& text)
{
    TMessageBoxRequest request;
    request.Text = text;
    request.Buttons = 1u << 2; // OK
    if (AskMessageBoxHook(request))
        return;
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                             QString::fromStdString(text));
}

} // namespace tavlo
