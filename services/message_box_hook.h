// The one point every message box of the program passes before it is shown:
// the program's own box and the plain dialog of the binding alike. The
// program leaves it empty; tests of windows install an answer so that a
// question is answered without a window appearing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tavlo {

struct TMessageBoxRequest {
    std::string Title;
    std::string Text;
    uint8_t Kind = 2;        // message kind (0 warning ... 4 custom)
    uint32_t Buttons = 0;    // button set (TMsgDlgButtons bits)
    bool WithCheckBox = false;
    bool CheckBoxState = false; // in: as the box would start; out: the answer's state
};

// Answers a request with a modal result, or nullopt to let the box show.
using TMessageBoxHook = std::function<std::optional<int>(TMessageBoxRequest& request)>;

void SetMessageBoxHook(TMessageBoxHook hook);
// Called by every message box before it shows itself.
std::optional<int> AskMessageBoxHook(TMessageBoxRequest& request);

// The platform's plain message dialog (OK only, no title of the program's
// own), for the messages the database library shows itself; it passes the
// hook like every other box.
void ShowPlainMessageBox(const std::string& text);

} // namespace tavlo
