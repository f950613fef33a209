/*
 * Shows a gallery of multimedia pictures for persons and families, or for sources, as one
 * horizontal row of framed panels in a scroll area. Each Show call removes the previous call's
 * panels and adds one panel per distinct title, each holding the picture, a read-only title memo
 * and a button copied from the hidden btnEdit. The call then opens modally, or shows a message
 * when nothing was found. A left-button release on a picture or memo, or the button's click,
 * reaches btnEditClick, which climbs to the panel and opens its object in the picture editor.
 * editing_ blocks done while that editor runs, and the event filter turns wheel events over the
 * row into scrolling.
 */
#include "editors/sources/show_multimedia_form.h"

#include "editors/sources/edit_picture_form.h"
#include "kernel/media_picture.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace tavlo {

// A guarded pointer: it reads as null once the window it points to is destroyed.
QPointer<TfrmSchowMultiMediaForm> frmSchowMultiMediaForm;

namespace {

constexpr int kPanelWidth = 180;
constexpr int kImageHeight = 90;
constexpr int kMemoHeight = 64;
constexpr int kButtonSize = 24;
// Marks the gallery's own panels; the window's designed ones have names.
const char* const PanelProperty = "galleryPanel";
// The file of the panel's picture, as the list gave it.
const char* const PanelFileProperty = "galleryPanelFile";

// A magnifier: a lens with a handle.
QIcon MagnifierGlyph()
{
    // Draws on a 20 by 20 transparent pixmap: a filled circle in the top-left as the lens and a
    // thick round-capped line towards the bottom-right corner as the handle.
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 2));
    painter.setBrush(QColor(200, 225, 255));
    painter.drawEllipse(QRectF(2, 2, 11, 11));
    painter.setPen(QPen(QColor(90, 60, 30), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(12, 12), QPointF(18, 18));
    return QIcon(pixmap);
}

} // namespace

TfrmSchowMultiMediaForm::TfrmSchowMultiMediaForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName("frmSchowMultiMediaForm");
    setWindowTitle("Multimedia");
    sbxClient = new QScrollArea(this);
    sbxClient->setObjectName("sbxClient");
    sbxClient->setWidgetResizable(true);
    // row_ starts with only a stretch in its layout; panels are inserted before it, which keeps
    // them packed at the left.
    row_ = new QWidget;
    auto* rowLayout = new QHBoxLayout(row_);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    rowLayout->addStretch();
    sbxClient->setWidget(row_);
    // The viewport is filtered so that the wheel also scrolls over empty parts of the row.
    sbxClient->viewport()->installEventFilter(this);

    // The only result button; it closes the gallery with mrOk.
    btnClientBottomCancel = AddResultButton("btnClientBottomCancel", "OK", mrOk, true);
    btnEdit = new QPushButton(this);
    btnEdit->setObjectName("btnEdit");
    btnEdit->setFixedSize(kButtonSize, kButtonSize);
    btnEdit->setCursor(Qt::PointingHandCursor);
    btnEdit->setToolTip("Bild vergrössern");
    btnEdit->setIcon(MagnifierGlyph());
    btnEdit->setAutoDefault(false);
    // Never shown: each panel's button copies its icon, text, cursor and tooltip, and the picture
    // and memo copy its cursor and tooltip.
    btnEdit->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sbxClient, 1);
    layout->addLayout(ButtonRow({btnClientBottomCancel}));
    resize(800, 480);
}

std::vector<QFrame*> TfrmSchowMultiMediaForm::Panels() const
{
    std::vector<QFrame*> panels;
    // The layout is also a child but fails the QFrame cast; children come in creation order, which
    // matches the row order because each panel is appended at the end.
    for (QObject* child : row_->children())
        if (auto* panel = qobject_cast<QFrame*>(child); panel && panel->property(PanelProperty).toBool())
            panels.push_back(panel);
    return panels;
}

void TfrmSchowMultiMediaForm::StartCall()
{
    NLSObject.TranslateForm(this);
    ApplyBasicFontSize();
    // The previous call's panels go now, not when the events are next
    // processed: the new row must start empty.
    for (QFrame* panel : Panels())
        delete panel;
    // Clearing the list makes the duplicate check apply within one call only.
    shownTitles_.clear();
}

void TfrmSchowMultiMediaForm::ShowPersonPictures(const TIntArray& persons, const TIntArray& families)
{
    StartCall();
    // Set by AddItems when at least one panel was added; an id whose lookup fails adds nothing.
    bool found = false;
    if (TavloImport) {
        for (const int32_t id : persons) {
            TStringObjectList notes, files, titles;
            if (TavloImport->GetPersMultiMedia(id, notes, files, titles))
                AddItems(files, titles, found);
        }
        for (const int32_t id : families) {
            TStringObjectList notes, files, titles;
            if (TavloImport->GetFamMultiMedia(id, notes, files, titles))
                AddItems(files, titles, found);
        }
    }
    Finish(found);
}

void TfrmSchowMultiMediaForm::ShowSourcePictures(const std::vector<std::string>& sources)
{
    StartCall();
    bool found = false;
    if (TavloImport)
        for (const std::string& name : sources) {
            TSourceRec record;
            TStringObjectList notes, files, titles, cited;
            if (TavloImport->GetSourceByName(name, record, notes, files, titles, cited))
                AddItems(files, titles, found);
        }
    Finish(found);
}

void TfrmSchowMultiMediaForm::AddItems(const TStringObjectList& files, const TStringObjectList& titles, bool& found)
{
    // Files are paired with titles by index; a title with no file at its index gets an empty file
    // name.
    for (int32_t i = 0; i < titles.Count(); ++i) {
        const std::string& title = titles.Strings(i);
        // One panel per title: a second object of the same title, or the
        // same object met again through a family, is left out.
        if (std::find(shownTitles_.begin(), shownTitles_.end(), title) != shownTitles_.end())
            continue;
        AddPicturePanel(i < files.Count() ? files.Strings(i) : std::string(), title);
        found = true;
    }
}

void TfrmSchowMultiMediaForm::AddPicturePanel(const std::string& fileName, const std::string& title)
{
    auto* panel = new QFrame(row_);
    panel->setProperty(PanelProperty, true);
    panel->setProperty(PanelFileProperty, QString::fromStdString(fileName));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setFixedWidth(kPanelWidth);
    // The minimum height is the image, memo and button heights plus 10 for the gaps: 90 + 64 + 24
    // + 10 = 188.
    panel->setMinimumHeight(kImageHeight + kMemoHeight + kButtonSize + 10);
    // row_'s layout is the QHBoxLayout created in the constructor.
    auto* rowLayout = static_cast<QHBoxLayout*>(row_->layout());
    // Joins the end of the row, before the closing stretch.
    rowLayout->insertWidget(rowLayout->count() - 1, panel);

    auto* image = new TImage(panel);
    // The panel has no layout; its children are placed with fixed geometry inside the frame.
    image->setGeometry(1, 1, kPanelWidth - 2, kImageHeight);
    image->SetCenter(true);
    image->SetStretch(true);
    image->SetProportional(true);
    image->setCursor(btnEdit->cursor());
    image->setToolTip(btnEdit->toolTip());
    // Filtered so that a left-button release on the picture opens the object, as the button does.
    image->installEventFilter(this);
    LoadMediaPicture(fileName, ProgramDir, *image);

    auto* memo = new QPlainTextEdit(panel);
    memo->setGeometry(4, kImageHeight + 4, kPanelWidth - 8, kMemoHeight);
    memo->setPlainText(QString::fromStdString(title));
    memo->setReadOnly(true);
    QPalette palette = memo->palette();
    // The memo uses the panel's window colour as its background, so it does not look like an input
    // field.
    palette.setColor(QPalette::Base, panel->palette().color(QPalette::Window));
    memo->setPalette(palette);
    memo->viewport()->setCursor(btnEdit->cursor());
    memo->viewport()->installEventFilter(this);

    auto* button = new QPushButton(panel);
    button->setGeometry(4, kImageHeight + kMemoHeight + 6, kButtonSize, kButtonSize);
    button->setIcon(btnEdit->icon());
    button->setText(btnEdit->text());
    button->setCursor(btnEdit->cursor());
    button->setToolTip(btnEdit->toolTip());
    button->setAutoDefault(false);
    // The button is captured so that btnEditClick can climb from it to its panel.
    connect(button, &QPushButton::clicked, this, [this, button] { btnEditClick(button); });
    panel->show();
    // Recorded for the duplicate check in AddItems.
    shownTitles_.push_back(title);
}

void TfrmSchowMultiMediaForm::Finish(bool found)
{
    // With no panel the message replaces the window, and the gallery is not opened.
    if (!found) {
        ShowInfoMessage(NLSObject.GetText("Errors", "EMultiMediaNotAssigned",
                                          "Der Person und der Familie sind noch keine Bilder zugeordnet!"));
        return;
    }
    ShowModal();
}

void TfrmSchowMultiMediaForm::btnEditClick(QWidget* sender)
{
    QWidget* panel = sender;
    // Works for each sender that belongs to a panel: the picture, the memo's viewport or the
    // button all reach the frame marked with PanelProperty.
    while (panel && !panel->property(PanelProperty).toBool())
        panel = panel->parentWidget();
    if (!panel || !TavloImport)
        return;
    for (auto* memo : panel->findChildren<QPlainTextEdit*>()) {
        TObjectRec object;
        const std::string title = memo->toPlainText().toStdString();
        // A title that does not resolve to an object leaves nothing opened.
        if (!TavloImport->GetObjectByName(title, object))
            continue;
        // A picture written inline has no record its title would name: its
        // file is shown as the panel has it, to look at only.
        const std::string panelFile = panel->property(PanelFileProperty).toString().toStdString();
        if (object.Title.empty() && object.FileName.empty() && !panelFile.empty())
            object = TObjectRec{title, std::string(), panelFile};
        // The gallery stays open whatever closes the editor.
        editing_ = true;
        struct TReset {
            bool& flag;
            ~TReset() { flag = false; }
        } reset{editing_};
        const bool hasFile = !object.FileName.empty();
        // A file is shown as it is; without one the editor asks for it.
        if (frmEditPictureForm)
            frmEditPictureForm->EditMultiMediaObject(object, !hasFile, hasFile, false);
        return;
    }
}

bool TfrmSchowMultiMediaForm::FormMouseWheel(const QPoint& globalPos, int delta)
{
    // The area comes from the scroll area's screen position and size; QRect's right() and bottom()
    // are the last pixel inside, not one past it.
    const QRect area(sbxClient->mapToGlobal(QPoint(0, 0)), sbxClient->size());
    // Strictly inside: the border belongs to the window.
    if (globalPos.x() <= area.left() || globalPos.x() >= area.right() || globalPos.y() <= area.top() ||
        globalPos.y() >= area.bottom())
        return false;
    // The height counted negative, as for a font given in points: a notch
    // forward scrolls up.
    const int fontHeight = -QFontMetrics(font()).height();
    QScrollBar* bar = sbxClient->verticalScrollBar();
    // One notch is 120: with a font height of 16, delta 120 moves the bar by -16 - 3 = -19 (up)
    // and delta -240 moves it by +38. A delta under 120 divides to 0 and still counts as handled.
    bar->setValue(bar->value() + (delta / 120) * (fontHeight - 3));
    return true;
}

void TfrmSchowMultiMediaForm::done(int result)
{
    // The gallery stays open while the picture editor runs, whatever tries to close it.
    if (editing_)
        return;
    TModalDialog::done(result);
}

bool TfrmSchowMultiMediaForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Wheel events from every filtered object are scrolled here; one outside the row goes on
        // to the base filter.
        if (FormMouseWheel(wheel->globalPosition().toPoint(), wheel->angleDelta().y()))
            return true;
    }
    // The viewport is excluded, so a release on the empty part of the row opens nothing.
    if (event->type() == QEvent::MouseButtonRelease && watched != sbxClient->viewport()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            if (auto* widget = qobject_cast<QWidget*>(watched))
                btnEditClick(widget);
            // A left release on a picture or memo is consumed here; other buttons pass on.
            return true;
        }
    }
    return TModalDialog::eventFilter(watched, event);
}

} // namespace tavlo
