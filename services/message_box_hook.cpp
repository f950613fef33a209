#include "services/message_box_hook.h"

#include <utility>

namespace tavlo {

namespace {

TMessageBoxHook& Hook()
{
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

} // namespace tavlo
