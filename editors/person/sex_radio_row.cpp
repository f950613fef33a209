/*
 * Builds the four-button sex row of the person dialogs and reads the checked button back as a
 * letter. The buttons share sexBox as parent, so Qt's auto-exclusivity groups them apart from the
 * dialog's other radio buttons.
 */
#include "editors/person/sex_radio_row.h"

#include <QHBoxLayout>
#include <QRadioButton>
#include <QWidget>

namespace tavlo {

QWidget* MakeSexRadioRow(QWidget* parent, QObject* keyFilter, const char* noneCaption, TSexRadios& radios)
{
    auto* sexBox = new QWidget(parent);
    sexBox->setObjectName("pnlClientClientSex");
    const auto radio = [keyFilter, sexBox](const char* name, const char* caption) {
        auto* r = new QRadioButton(QString::fromUtf8(caption), sexBox);
        r->setObjectName(name);
        r->installEventFilter(keyFilter);
        return r;
    };
    radios.Male = radio("rbtClientClientSexMale", "Männlich");
    radios.FeMale = radio("rbtClientClientSexFeMale", "Weiblich");
    radios.None = radio("rbtClientClientSexNone", noneCaption);
    radios.InterSex = radio("rbtClientClientSexInterSex", "Divers");
    auto* sexRow = new QHBoxLayout(sexBox);
    // With no margins, the row lines up with the dialog's other fields.
    sexRow->setContentsMargins(0, 0, 0, 0);
    for (QRadioButton* r : {radios.Male, radios.FeMale, radios.None, radios.InterSex})
        sexRow->addWidget(r);
    sexRow->addStretch();
    return sexBox;
}

// Buttons are checked in the order male, female, diverse. The undetermined button is never read,
// so an undetermined choice and no choice both give "U".
const char* CheckedSexLetter(const QRadioButton* male, const QRadioButton* female, const QRadioButton* interSex)
{
    if (male->isChecked())
        return "M";
    if (female->isChecked())
        return "F";
    if (interSex->isChecked())
        return "X";
    return "U";
}

} // namespace tavlo
