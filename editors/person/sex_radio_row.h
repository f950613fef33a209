// The sex choice of the person dialogs: four radio buttons in one row, in
// the order male, female, undetermined, diverse. The dialog that owns them
// watches their keys (Enter moves on) and sets the preset itself.
#pragma once

class QObject;
class QRadioButton;
class QWidget;

namespace tavlo {

struct TSexRadios {
    QRadioButton* Male = nullptr;
    QRadioButton* FeMale = nullptr;
    QRadioButton* None = nullptr;
    QRadioButton* InterSex = nullptr;
};

// A "pnlClientClientSex" box under parent holding the four buttons; each
// button gets keyFilter as event filter. The undetermined button's caption
// differs between the dialogs (room), so it is passed in.
QWidget* MakeSexRadioRow(QWidget* parent, QObject* keyFilter, const char* noneCaption, TSexRadios& radios);

// The library's sex letter of the checked button: "M", "F", "X", else "U".
const char* CheckedSexLetter(const QRadioButton* male, const QRadioButton* female, const QRadioButton* interSex);

} // namespace tavlo
