/*
 * Builds the about dialog. The constructor creates each label with an object name, fills its texts
 * through NLSText lookups with German fallbacks, and arranges them in three parts: a header grid,
 * a grid of captions and values, and an OK row. The figure labels PhysMem, FreeRes and
 * lblFreeForApp start empty. FormCreate fills them from the platform's memory status and appends
 * the program version to Label2, so it has to run after the constructor. A click on the web label
 * opens the maker's address with "?Tavlo" appended. MakerLogo paints the tree logo used here and
 * in the database information window.
 */
#include "app/about_form.h"
#include "app/maker_info.h"

#include "core/date_format.h"
#include "core/ui/label_memo.h"
#include "core/version_numbers.h"
#include "platform/platform_info.h"
#include "platform/ui/desktop_actions.h"
#include "services/nls_support.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace tavlo {

namespace {

// Creates a label owned by parent and named so it can be found by object name; callers set pixmap
// or font on the returned label afterwards.
QLabel* FixedLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QString KiloBytes(uint64_t bytes)
{
    // The byte count as a real number, as the figure is a rounded quotient.
    const double kb = static_cast<double>(bytes) / 1024.0;
    // The cast truncates, so adding 0.5 first rounds half up; the quotient is never negative.
    return QString::fromStdString(FormatThousands(static_cast<uint64_t>(kb + 0.5))) + QStringLiteral(" KB");
}

} // namespace

// Every coordinate is a fraction of size, so MakerLogo(72) and MakerLogo(32) give the same picture
// at different scales; the transparent fill leaves everything outside the tree see-through.
QPixmap MakerLogo(int size)
{
    QPixmap logo(size, size);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    // A tree: a green crown of three circles over a brown trunk.
    const double s = size;
    // Without a pen the shapes have no outline. The trunk (0.55 to 0.93 of the height) is drawn
    // first so the lower circles, reaching down to 0.58, cover its top.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 80, 40));
    p.drawRect(QRectF(s * 0.44, s * 0.55, s * 0.12, s * 0.38));
    p.setBrush(QColor(40, 130, 60));
    p.drawEllipse(QRectF(s * 0.18, s * 0.22, s * 0.36, s * 0.36));
    p.drawEllipse(QRectF(s * 0.46, s * 0.22, s * 0.36, s * 0.36));
    p.drawEllipse(QRectF(s * 0.30, s * 0.05, s * 0.40, s * 0.40));
    return logo;
}

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    // The box is made anew for each showing and speaks the user's language:
    // its texts are looked up here instead of translating the window.
    setWindowTitle(NLSText(QStringLiteral("frmAbout"), QStringLiteral("Caption"), QStringLiteral("Über")));

    // The logo spans both header rows in column 0, beside the name and the slogan.
    Image1 = FixedLabel(this, "Image1", QString());
    Image1->setPixmap(MakerLogo(72));
    // The maker's name is shown bold and six points larger than the label's default font.
    Label1 = FixedLabel(this, "Label1", QString::fromStdString(MakerInfo().Name));
    QFont big = Label1->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    Label1->setFont(big);
    Label5 = FixedLabel(this, "Label5",
                        NLSText(QStringLiteral("frmAbout"), QStringLiteral("Slogan"),
                                QStringLiteral("Genealogie für Familienforscher")));
    // FormCreate appends "; V" and the version to this text, so each call of FormCreate adds the
    // version once more.
    Label2 = FixedLabel(this, "Label2",
                        NLSText(QStringLiteral("frmAbout"), QStringLiteral("MadeBy"),
                                QStringLiteral("Tavlo, ein Programm vom"))
                            + QLatin1Char(' ') + QString::fromStdString(MakerInfo().Name));
    Label3 = FixedLabel(this, "Label3",
                        NLSText(QStringLiteral("frmAbout"), QStringLiteral("PhysMemCaption"),
                                QStringLiteral("Arbeitsspeicher des Rechners (Linux):")));
    // Empty until FormCreate writes the total physical memory.
    PhysMem = FixedLabel(this, "PhysMem", QString());
    Label4 = FixedLabel(this, "Label4",
                        NLSText(QStringLiteral("frmAbout"), QStringLiteral("MemoryLoadCaption"),
                                QStringLiteral("Speicherauslastung:")));
    FreeRes = FixedLabel(this, "FreeRes", QString());
    Label6 = FixedLabel(this, "Label6",
                        NLSText(QStringLiteral("frmAbout"), QStringLiteral("AvailableMemoryCaption"),
                                QStringLiteral("Verfügbarer Arbeitsspeicher:")));
    lblFreeForApp = FixedLabel(this, "lblFreeForApp", QString());
    lblVisit = FixedLabel(this, "lblVisit",
                        NLSText(QStringLiteral("frmAbout"), QStringLiteral("VisitCaption"),
                                QStringLiteral("Besuchen Sie uns:")));
    // The link is a TLabel: it offers the Click signal and the Caption read back in
    // lblQuornlabClick, and it converts to QLabel* for the figures grid below.
    lblQuornlab = new TLabel(this);
    lblQuornlab->setObjectName(QStringLiteral("lblQuornlab"));
    lblQuornlab->SetCaption(QString::fromStdString(MakerInfo().WebAddress));
    QFont link = lblQuornlab->font();
    link.setBold(true);
    link.setUnderline(true);
    lblQuornlab->setFont(link);
    lblQuornlab->setStyleSheet(QStringLiteral("color: blue"));
    lblQuornlab->setCursor(Qt::PointingHandCursor);
    // The label itself is passed as sender; lblQuornlabClick does not use it and reads the caption
    // instead.
    connect(lblQuornlab, &TLabel::Click, this, [this] { lblQuornlabClick(lblQuornlab); });
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // With auto-default off and default on, Enter anywhere in the dialog presses OK, which accepts
    // the dialog.
    BitBtn1->setAutoDefault(false);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    auto* head = new QGridLayout;
    head->addWidget(Image1, 0, 0, 2, 1);
    head->addWidget(Label1, 0, 1);
    head->addWidget(Label5, 1, 1);
    head->setColumnStretch(1, 1);
    auto* figures = new QGridLayout;
    // Each pair becomes one grid row, with the caption in column 0 and the value right-aligned in
    // column 1; the last row pairs the visit text with the link.
    const std::pair<QLabel*, QLabel*> rows[] = {
        {Label3, PhysMem}, {Label4, FreeRes}, {Label6, lblFreeForApp}, {lblVisit, lblQuornlab}};
    int row = 0;
    for (const auto& [caption, value] : rows) {
        figures->addWidget(caption, row, 0);
        figures->addWidget(value, row, 1, Qt::AlignRight);
        ++row;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(Label2);
    layout->addSpacing(8);
    layout->addLayout(figures);
    layout->addSpacing(8);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons);
    // A fixed-size dialog that still fits its texts.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Sender is not used. TotalPhys and AvailPhys are byte counts shown through KiloBytes; MemoryLoad
// is shown as a percentage.
void TfrmAbout::FormCreate(QObject*)
{
    Label2->setText(Label2->text() + QStringLiteral("; V") + QString::fromStdString(ProgramVersionInfo().FileVersion));
    const platform::TMemoryStatus memory = platform::GlobalMemoryStatus();
    PhysMem->setText(KiloBytes(memory.TotalPhys));
    // Only %1 is a placeholder, so a load of 42 gives "42 %".
    FreeRes->setText(QStringLiteral("%1 %").arg(memory.MemoryLoad));
    lblFreeForApp->setText(KiloBytes(memory.AvailPhys));
}

// The caption was set from MakerInfo().WebAddress in the constructor, so the address is that text
// with "?Tavlo" appended.
void TfrmAbout::lblQuornlabClick(QObject*)
{
    platform::OpenAddress(QUrl(lblQuornlab->Caption() + QStringLiteral("?Tavlo")));
}

} // namespace tavlo
