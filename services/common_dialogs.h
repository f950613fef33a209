// Creation of the program-wide dialogs at start-up: the progress window and
// the six small dialogs, each once, living until the program ends. The
// message box is made fresh for each message and needs nothing here.
#pragma once

class QWidget;

namespace tavlo {

// Creates every instance that does not exist yet and makes the information
// box the core's information message.
void CreateCommonDialogs(QWidget* owner = nullptr);

} // namespace tavlo
