/*
 * Lists the languages known to NLSObject as radio buttons, sizes the window to fit and centres it
 * on the primary screen. It preselects the language named under [Language] Main in DEFAULTS.INI.
 * Execute runs Prepare and then exec. Only on accept does StoreChoice write the name, the German
 * name and the code back, keep the code and clear NLSObject's cache. The ini file is opened anew
 * in each of these calls.
 */
#include "services/language_sel_form.h"

#include "core/core_settings.h"
#include "core/ini_file.h"
#include "core/ui/captioned_panel.h"
#include "core/ui/radio_group.h"
#include "services/nls_support.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tavlo {

namespace {

// Pixel height allowed per language entry when sizing the window.
constexpr int kItemHeight = 36;
constexpr int kBottomHeight = 41;
// Spare height added to the first estimate, and also the step by which the window grows.
constexpr int kHeightStep = 16;

std::string DefaultsIniName()
{
    // SysdataDir is joined directly to the file name, so it must end in a path separator.
    return CoreSettings().SysdataDir + "DEFAULTS.INI";
}

} // namespace

TfrmLanguageSelForm::TfrmLanguageSelForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLanguageSelForm"));
    setWindowTitle(QStringLiteral("Select language - Wähle Sprache"));
    resize(560, 460);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlClient = new TPanel(this);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    auto* clientLayout = new QVBoxLayout(pnlClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    rgrLanguages = new TRadioGroup(pnlClient);
    rgrLanguages->setObjectName(QStringLiteral("rgrLanguages"));
    rgrLanguages->setTitle(QStringLiteral("Language - Sprache - ..."));
    rgrLanguages->SetColumns(1);
    clientLayout->addWidget(rgrLanguages);
    layout->addWidget(pnlClient, 1);

    pnlBottom = new TPanel(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->setFixedHeight(kBottomHeight);
    auto* bottomLayout = new QHBoxLayout(pnlBottom);
    bottomLayout->setContentsMargins(8, 4, 8, 4);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), pnlBottom);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    BitBtn1->setDefault(true);
    bottomLayout->addStretch(1);
    bottomLayout->addWidget(BitBtn1);
    bottomLayout->addStretch(1);
    layout->addWidget(pnlBottom);

    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmLanguageSelForm::Prepare()
{
    rgrLanguages->ClearItems();
    const TIniFile defaults(DefaultsIniName());
    // Language indices run from 0 to LastLanguageIndex, hence the +1.
    const int count = NLSObject.LastLanguageIndex() + 1;
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(QString::fromStdString(NLSObject.GetLanguageRecord(i).Name));
    rgrLanguages->SetItems(names);

    // Room for every language; grown further while the buttons lack space.
    resize(width(), count * kItemHeight + pnlBottom->height() + kHeightStep);
    // Activating the layout updates pnlClient's geometry before it is measured.
    if (layout())
        layout()->activate();
    // Grows the window by 16 pixels until the client area is at least (count-1)*36 high, which is
    // 144 for 5 languages. The guard stops after 100 steps, at most 1600 extra pixels.
    for (int guard = 0; pnlClient->contentsRect().height() < (count - 1) * kItemHeight && guard < 100; ++guard) {
        resize(width(), height() + kHeightStep);
        layout()->activate();
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The first language is the fallback when the stored name is empty or matches no entry.
    rgrLanguages->SetItemIndex(0);
    const QString chosen = QString::fromStdString(defaults.ReadString("Language", "Main", ""));
    // An exact name match picks the first entry with that name.
    const int index = names.indexOf(chosen);
    if (index >= 0)
        rgrLanguages->SetItemIndex(index);
}

void TfrmLanguageSelForm::StoreChoice()
{
    const int index = rgrLanguages->ItemIndex();
    // With no selection nothing is written and the stored code stays unchanged.
    if (index < 0)
        return;
    // The items are in NLSObject's order, but the record is found again by name, so the first
    // record with that name is the one stored.
    const std::string name = rgrLanguages->Items()[index].toStdString();
    for (int i = 0; i <= NLSObject.LastLanguageIndex(); ++i) {
        const TLanguage language = NLSObject.GetLanguageRecord(i);
        if (language.Name != name)
            continue;
        TIniFile defaults(DefaultsIniName());
        defaults.WriteString("Language", "Main", language.Name);
        defaults.WriteString("Language", "Language", language.NameDE);
        defaults.WriteInteger("Language", "ID", language.Code);
        defaults.UpdateFile();
        languageCode_ = language.Code;
        // The cache is cleared only after the record has been written and its code kept.
        NLSObject.ClearCache();
        return;
    }
}

int TfrmLanguageSelForm::Execute()
{
    Prepare();
    // Closing the window any other way than with OK rejects, and nothing is stored.
    const int result = exec();
    if (result == QDialog::Accepted)
        StoreChoice();
    return result;
}

} // namespace tavlo
