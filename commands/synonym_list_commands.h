// Export and import of the synonym list through the file dialogs.
#pragma once

class QWidget;

namespace tavlo {

// "Synonymliste exportieren": the list copied byte for byte to a file the
// user chooses, an existing one replaced without a question.
void SaveSynonymList(QWidget* parent);

// "Synonymliste importieren": every pair of a list file the user chooses is
// added to the list, section by section under the progress window.
void LoadSynonymList(QWidget* parent);

// The message of a list that could not be written.
void ShowSynonymsNotWritten();

} // namespace tavlo
