// A one-line field holds one line of text: a TAB typed or pasted into it (two
// spreadsheet cells copied together) would travel into the stored record and
// on into every list and file made from it, where a TAB separates fields.
#pragma once

class QLineEdit;

namespace tavlo {

// Makes every TAB the user types or pastes into the field a blank. A text the
// program sets (setText) stays as it is, so that showing a stored value never
// changes it. Connect the field's own textEdited listeners after this call.
void BlankTypedTabs(QLineEdit* edit);

} // namespace tavlo
