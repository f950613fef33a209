// The dialog in which the user chooses the program's language. It is shown
// before any language is known and so is not translated itself; its caption
// names the choice in both languages.
#pragma once

#include <QDialog>

#include <cstdint>

class QPushButton;

namespace tavlo {

class TPanel;
class TRadioGroup;

class TfrmLanguageSelForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLanguageSelForm(QWidget* parent = nullptr);

    // Shows the dialog modally; on OK the choice goes into DEFAULTS.INI
    // [Language] and the text cache is emptied. Returns the modal result.
    int Execute();
    // The code of the language last confirmed with OK, 0 before any.
    int32_t GetLanguageCode() const { return languageCode_; }

    TPanel* pnlClient;
    TRadioGroup* rgrLanguages;
    TPanel* pnlBottom;
    QPushButton* BitBtn1;

private:
    // The items, the height and the preselected language, before showing.
    void Prepare();
    // Stores the selected language (after OK).
    void StoreChoice();

    int32_t languageCode_ = 0;
};

} // namespace tavlo
