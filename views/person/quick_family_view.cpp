/*
 * Builds and runs the quick family dialog. The constructor makes the headings, the seven fixed
 * panels with their labels and handlers, the buttons and a 100 ms single-shot timer. BuildView
 * asks BuildFastViewModel for the boxes, places the fixed ones by index and makes a panel for each
 * partner and child box; ClearRunTimeBoxes drops those panels again before the next build. A click
 * on a filled box stores its person in currentPersId_ and starts the timer, whose timeout rebuilds
 * around that person. A click on an empty box runs AddParent, AddChild or AddPartner, which call
 * the dialogs in FastViewEntries and restart the timer. The OK buttons set newFocusChosen_, which
 * decides whether SelectedPersID gives the last person or -1.
 */
#include "views/person/quick_family_view.h"

#include "core/ui/label_memo.h"
#include "core/ui/stored_colors.h"
#include "kernel/family_checks.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"
#include "views/person/picture_printing.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace tavlo {

// QPointer becomes null once the form is destroyed.
QPointer<TfrmFastViewForm> frmFastViewForm;

// Function-local static, so there is one set of entries for the whole run, created on the first
// call. Each call site checks its entry before calling, so an unset entry simply skips that
// dialog.
TFastViewEntries& FastViewEntries()
{
    static TFastViewEntries entries;
    return entries;
}

// The base handler runs first. Click is sent only when the left button is released inside the
// panel, so a press dragged off the box does nothing.
void TFastViewPanel::mouseReleaseEvent(QMouseEvent* event)
{
    TPanel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click(this);
}

namespace {

// Same prefix as the model's box names. ClearRunTimeBoxes and DoWorkPerson use it to tell run-time
// boxes from fixed ones.
constexpr char PartPrefix[] = "pnlClientPart";

std::string ErrorText(const char* key, const char* defaultText)
{
    return NLSObject.GetText("Errors", key, defaultText);
}

// Model texts break lines with CR LF; the label gets a plain \n instead.
QString LabelText(const std::string& text)
{
    return QString::fromStdString(text).replace("\r\n", "\n");
}

// Returns the person ID carried by a label or box panel. Any other sender gives 0 and is handled
// like an empty box.
intptr_t TagOf(const QObject* sender)
{
    if (const auto* label = qobject_cast<const TLabel*>(sender))
        return label->Tag;
    if (const auto* panel = qobject_cast<const TFastViewPanel*>(sender))
        return panel->Tag;
    return 0;
}

// The clicked empty parent or grandparent box: the pair it belongs to, the
// box above it whose person gets the parent (empty: the proband), and
// whether it is the left box of its pair.
struct TParentSlot {
    const char* Box;
    const char* Left;
    const char* Right;
    const char* Child;
    bool LeftBox;
};

// For a grandparent slot, the box above is the father's or the mother's box; for a parent slot it
// is the proband's box.
constexpr TParentSlot ParentSlots[] = {
    {"pnlClientPersFatherFather", "pnlClientPersFatherFather", "pnlClientPersFatherMother", "pnlClientPersFather",
     true},
    {"pnlClientPersFatherMother", "pnlClientPersFatherFather", "pnlClientPersFatherMother", "pnlClientPersFather",
     false},
    {"pnlClientPersMotherFather", "pnlClientPersMotherFather", "pnlClientPersMotherMother", "pnlClientPersMother",
     true},
    {"pnlClientPersMotherMother", "pnlClientPersMotherFather", "pnlClientPersMotherMother", "pnlClientPersMother",
     false},
    {"pnlClientPersFather", "pnlClientPersFather", "pnlClientPersMother", "pnlClientPers", true},
    {"pnlClientPersMother", "pnlClientPersFather", "pnlClientPersMother", "pnlClientPers", false},
};

// Matches the exact name and returns nullptr for every other box. DoWorkPerson relies on this to
// send those boxes elsewhere.
const TParentSlot* ParentSlotOf(const std::string& name)
{
    for (const TParentSlot& slot : ParentSlots)
        if (name == slot.Box)
            return &slot;
    return nullptr;
}

TLabel* MakeHeading(QWidget* parent, const char* name, const char* text, int left, int top)
{
    auto* label = new TLabel(parent);
    label->setObjectName(name);
    // Tag -1 keeps a heading apart from empty boxes (0) and from person IDs.
    label->Tag = -1;
    label->SetCaption(text);
    label->move(left, top);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

TfrmFastViewForm::TfrmFastViewForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName("frmFastViewForm");
    setWindowTitle("Schnellansicht");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlClientTop = new TPanel(this);
    pnlClientTop->setObjectName("pnlClientTop");
    pnlClientTop->SetCaption("Klicken Sie auf die Personen, um diese zu fokussieren. Ein Klick auf den Probanden "
                             "öffnet die Maske zur Detailbearbeitung.");
    pnlClientTop->setMinimumHeight(32);
    layout->addWidget(pnlClientTop);

    sbxClient = new QScrollArea(this);
    sbxClient->setObjectName("sbxClient");
    sbxContent = new QWidget;
    sbxContent->setObjectName("sbxContent");
    sbxClient->setWidget(sbxContent);
    layout->addWidget(sbxClient, 1);

    // Heading places match the model: parents at 152, proband at 264, and the rows from 392 with
    // their headings at 368.
    MakeHeading(sbxContent, "lblClientGrandParents", "Großeltern:", 8, 8);
    MakeHeading(sbxContent, "lblClientParents", "Eltern:", 8, 130);
    MakeHeading(sbxContent, "lblClientPers", "Proband:", 8, 264);
    MakeHeading(sbxContent, "lblClientPart", "Partner:", 8, 368);
    MakeHeading(sbxContent, "lblClientChild", "Kinder:", 408, 368);

    struct TFixed {
        TFastViewPanel*& Panel;
        TLabel*& Label;
        const char* PanelName;
        const char* LabelName;
        void (TfrmFastViewForm::*Handler)(QObject*);
    };
    // The members bind by reference, so the loop below writes the form's own panel and label
    // pointers.
    const TFixed fixed[] = {
        {pnlClientPersFatherFather, lblClientPersFatherFatherName, "pnlClientPersFatherFather",
         "lblClientPersFatherFatherName", &TfrmFastViewForm::DoPersFatherFatherClick},
        {pnlClientPersFatherMother, lblClientPersFatherMotherName, "pnlClientPersFatherMother",
         "lblClientPersFatherMotherName", &TfrmFastViewForm::DoPersFatherMotherClick},
        {pnlClientPersMotherFather, lblClientPersMotherFatherName, "pnlClientPersMotherFather",
         "lblClientPersMotherFatherName", &TfrmFastViewForm::DoPersMotherFatherClick},
        {pnlClientPersMotherMother, lblClientPersMotherMotherName, "pnlClientPersMotherMother",
         "lblClientPersMotherMotherName", &TfrmFastViewForm::DoPersMotherMotherClick},
        {pnlClientPersFather, lblClientPersFatherName, "pnlClientPersFather", "lblClientPersFatherName",
         &TfrmFastViewForm::DoPersFatherClick},
        {pnlClientPersMother, lblClientPersMotherName, "pnlClientPersMother", "lblClientPersMotherName",
         &TfrmFastViewForm::DoPersMotherClick},
        {pnlClientPers, lblClientPersName, "pnlClientPers", "lblClientPersName", &TfrmFastViewForm::DoPersonClick},
    };
    for (const TFixed& box : fixed) {
        // Label width 0 means the fixed labels get their geometry only from PlaceBox.
        box.Panel = MakeBox(box.PanelName, box.Label, 0);
        // Each fixed label is renamed from name + "_" to a name of its own. DoWorkPerson finds its
        // box through the label's parent instead.
        box.Label->setObjectName(box.LabelName);
        const auto handler = box.Handler;
        // The member function pointer is copied into the lambda, because the table is gone once
        // the constructor returns.
        connect(box.Panel, &TFastViewPanel::Click, this, [this, handler](QObject* s) { (this->*handler)(s); });
    }

    pnlBottom = new TPanel(this);
    pnlBottom->setObjectName("pnlBottom");
    auto* row = new QHBoxLayout(pnlBottom);
    auto button = [&](QPushButton*& target, const char* name, const char* caption) {
        target = new QPushButton(caption, pnlBottom);
        target->setObjectName(name);
        // Only OK is the default button; the other buttons never take Enter through auto-default.
        target->setAutoDefault(false);
        row->addWidget(target);
    };
    row->addStretch();
    button(btnBottomOK, "btnBottomOK", "OK");
    button(btnBottomOKAndNewFocus, "btnBottomOKAndNewFocus", "OK und neue Stammtafel öffnen");
    button(btnBottomPrint, "btnBottomPrint", "Ausdruck");
    btnBottomOK->setDefault(true);
    layout->addWidget(pnlBottom);
    connect(btnBottomOK, &QPushButton::clicked, this, [this] { btnBottomOKClick(); });
    connect(btnBottomOKAndNewFocus, &QPushButton::clicked, this, [this] { btnBottomOKAndNewFocusClick(); });
    connect(btnBottomPrint, &QPushButton::clicked, this, [this] { btnBottomPrintClick(); });

    timRePaintTimer = new QTimer(this);
    timRePaintTimer->setObjectName("timRePaintTimer");
    // Single shot: each start before the 100 ms run out restarts the wait, so quick clicks lead to
    // one build.
    timRePaintTimer->setInterval(100);
    timRePaintTimer->setSingleShot(true);
    connect(timRePaintTimer, &QTimer::timeout, this, [this] { timRePaintTimerTimer(); });

    // Before any build the model holds its defaults, 814 × 531, so the window opens at 854 × 641.
    sbxContent->resize(model_.ViewWidth, model_.ViewHeight);
    resize(model_.ViewWidth + 40, model_.ViewHeight + 110);
}

TfrmFastViewForm::~TfrmFastViewForm() = default;

// Creates the panel under sbxContent with its label as a child. The label's name is the panel name
// plus "_", which DoWorkPerson strips off.
TFastViewPanel* TfrmFastViewForm::MakeBox(const std::string& name, TLabel*& label, int labelWidth)
{
    auto* panel = new TFastViewPanel(sbxContent);
    panel->setObjectName(QString::fromStdString(name));
    panel->setCursor(Qt::PointingHandCursor);
    label = new TLabel(panel);
    label->setObjectName(QString::fromStdString(name) + "_");
    label->SetAutoSize(false);
    label->SetWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setCursor(Qt::PointingHandCursor);
    // A click on the label passes on to its box, which handles it once for
    // both.
    if (labelWidth > 0)
        label->setGeometry(8, 8, labelWidth, 80);
    return panel;
}

void TfrmFastViewForm::PlaceBox(TFastViewPanel* panel, TLabel* label, const TFastViewBox& box)
{
    // Panel and label both carry the person ID, so TagOf gives it whichever of them is the sender.
    panel->setGeometry(box.Left, box.Top, box.Width, box.Height);
    panel->Tag = box.PersID;
    label->Tag = box.PersID;
    // A label may grow below its box with a large font rather than cut its text.
    const int width = box.Width - 16;
    // The width is set before heightForWidth, so the height is measured at the final width and is
    // never less than 80.
    label->setGeometry(8, 8, width, 80);
    label->setText(LabelText(box.Text));
    label->setGeometry(8, 8, width, std::max(80, label->heightForWidth(width)));
    // Filled boxes take the person colours. Empty boxes go back to the default palette, which is
    // needed because the fixed panels are reused from build to build.
    if (box.PersID != 0) {
        const QColor back = StoredColorToQColor(StammBaumColors.PersonBack);
        const QColor font = StoredColorToQColor(StammBaumColors.PersonFont);
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, back);
        palette.setColor(QPalette::WindowText, font);
        panel->setPalette(palette);
        panel->setAutoFillBackground(true);
        label->setPalette(palette);
        label->setAutoFillBackground(true);
    } else {
        panel->setPalette(QPalette());
        panel->setAutoFillBackground(false);
        label->setPalette(QPalette());
        label->setAutoFillBackground(false);
    }
    // The grandparent boxes hidden by the model disappear here through Visible.
    panel->setVisible(box.Visible);
}

void TfrmFastViewForm::ShowPerson(int32_t persId)
{
    // Texts and font size are refreshed on each show, before the model reads the placeholders.
    NLSObject.TranslateForm(this);
    ApplyBasicFontSize();
    texts_ = ReadFastViewTexts();
    // Each show starts without a new focus, so SelectedPersID gives -1 unless the second OK button
    // ends the dialog.
    newFocusChosen_ = false;
    currentPersId_ = persId;
    BuildView(persId);
    // Calling this while the dialog is already open only rebuilds it in place.
    if (!isVisible())
        ShowModal();
}

int32_t TfrmFastViewForm::SelectedPersID() const
{
    // -1 means no new focus; otherwise this is the person shown last.
    return newFocusChosen_ ? currentPersId_ : -1;
}

void TfrmFastViewForm::ClearRunTimeBoxes()
{
    // The boxes leave the window at once, so nothing that walks its children
    // meets them again, and are freed after the running event.
    for (TFastViewPanel* panel : sbxContent->findChildren<TFastViewPanel*>(Qt::FindDirectChildrenOnly)) {
        // The fixed panels lack the prefix and stay.
        if (!panel->objectName().contains(PartPrefix))
            continue;
        panel->hide();
        panel->setParent(nullptr);
        panel->deleteLater();
    }
}

void TfrmFastViewForm::BuildView(int32_t persId)
{
    ClearRunTimeBoxes();
    // Stored even without a binding; in that case the earlier boxes stay as they were.
    currentPersId_ = persId;
    if (!TavloImport)
        return;
    model_ = BuildFastViewModel(*TavloImport, persId, texts_);

    TFastViewPanel* const fixedPanels[] = {pnlClientPersFatherFather, pnlClientPersFatherMother,
                                           pnlClientPersMotherFather, pnlClientPersMotherMother,
                                           pnlClientPersFather,       pnlClientPersMother,
                                           pnlClientPers};
    TLabel* const fixedLabels[] = {lblClientPersFatherFatherName, lblClientPersFatherMotherName,
                                   lblClientPersMotherFatherName, lblClientPersMotherMotherName,
                                   lblClientPersFatherName,       lblClientPersMotherName,
                                   lblClientPersName};
    // The first seven boxes are the fixed ones, in the order of the two arrays above. Those arrays
    // and the model's FixedBoxes must stay in step.
    for (std::size_t i = 0; i < model_.Boxes.size(); ++i) {
        const TFastViewBox& box = model_.Boxes[i];
        if (i < 7) {
            PlaceBox(fixedPanels[i], fixedLabels[i], box);
            continue;
        }
        TLabel* label = nullptr;
        // The label width is the box width minus an 8-pixel margin on each side.
        TFastViewPanel* panel = MakeBox(box.Name, label, box.Width - 16);
        connect(panel, &TFastViewPanel::Click, this, [this](QObject* s) { DoPartClick(s); });
        PlaceBox(panel, label, box);
        panel->show();
    }
    // The scroll content takes the model's size, so scrolling reaches every row and child.
    sbxContent->resize(model_.ViewWidth, model_.ViewHeight);
}

int32_t TfrmFastViewForm::BoxPerson(const std::string& name) const
{
    const TFastViewBox* box = model_.Find(name);
    return box ? box->PersID : 0;
}

void TfrmFastViewForm::RestartRepaint()
{
    // Pending events run first; then the timer rebuilds the view after 100 ms.
    QCoreApplication::processEvents();
    timRePaintTimer->start();
}

void TfrmFastViewForm::timRePaintTimerTimer()
{
    timRePaintTimer->stop();
    BuildView(currentPersId_);
}

void TfrmFastViewForm::DoWorkPerson(QObject* sender)
{
    const int32_t id = static_cast<int32_t>(TagOf(sender));
    std::string name = sender->objectName().toStdString();
    if (!name.empty() && name.back() == '_')
        name.pop_back();
    // The fixed labels carry names of their own; their box is the panel.
    if (auto* label = qobject_cast<TLabel*>(sender); label && qobject_cast<TFastViewPanel*>(label->parent()))
        name = label->parent()->objectName().toStdString();

    // A filled box only changes the focus. The rebuild happens on the timer, after the current
    // click has finished.
    if (id != 0) {
        QCoreApplication::processEvents();
        currentPersId_ = id;
        timRePaintTimer->start();
        return;
    }
    // Empty parent and grandparent boxes are checked first, then run-time boxes; any other empty
    // box does nothing.
    if (ParentSlotOf(name)) {
        AddParent(name);
        return;
    }
    if (name.find(PartPrefix) == std::string::npos)
        return;
    const std::string rowKey = FastViewRowKey(name);
    // Child box names contain "Child"; bare partner names do not.
    if (name.find("Child") != std::string::npos)
        AddChild(rowKey);
    else
        AddPartner(rowKey);
}

void TfrmFastViewForm::AddParent(const std::string& boxName)
{
    // Reached only when ParentSlotOf has found the name, so the slot exists.
    const TParentSlot& slot = *ParentSlotOf(boxName);
    // The person who gets the parent is the one in the box below the slot. When that box is empty
    // there is nobody to attach a parent to.
    const int32_t subject = BoxPerson(slot.Child);
    if (subject == 0) {
        ShowInfoMessage(ErrorText("PersonWithoutChild",
                                  "Die Person hat keinen Nachfahren, es können keine Ahnen hinzugefügt werden!"));
        return;
    }
    TPersRec rec;
    TavloImport->GetPersByID(subject, rec);
    int32_t year = 0;
    int32_t fromYear = 0, toYear = 90;
    // Birth year 1900 gives the range 1800 to 1890; without a birth year the range is 0 to 90.
    if (BirthYearOf(*TavloImport, subject, year)) {
        fromYear = year - 100;
        toYear = year - 10;
    }
    const int32_t fatherSide = BoxPerson(slot.Left);
    const int32_t motherSide = BoxPerson(slot.Right);
    TStringObjectList exclude;
    exclude.AddObject("Father", fatherSide);
    exclude.AddObject("Mother", motherSide);
    exclude.AddObject("Spouse", subject);

    // The left box of a pair takes the father, or the mother when mothers
    // come first.
    const uint8_t sex = slot.LeftBox != SwitchParents ? 1 : 2;
    const bool male = sex == 1;
    if (FastViewEntries().PickParent)
        FastViewEntries().PickParent(motherSide != 0 ? motherSide : fatherSide, male ? rec.Surname : "", "",
                                     male ? rec.SurnamePrefix : "", male ? rec.NameSuffix : "", "", "", "", sex,
                                     false, subject, fromYear, toYear, exclude);
    // The rebuilt view then centres on the person who got the parent.
    currentPersId_ = subject;
    RestartRepaint();
}

void TfrmFastViewForm::AddChild(const std::string& rowKey)
{
    // Every box whose name holds the row key counts as a sibling; with ten
    // rows or more that takes in the rows whose number begins with this one.
    std::set<std::string> tags;
    for (const TFastViewBox& box : model_.Boxes)
        if (box.Name.find(rowKey) != std::string::npos)
            tags.insert(std::to_string(box.PersID));

    // The row's partner box, which is 0 in the empty row.
    const int32_t partner = BoxPerson(rowKey);
    const int32_t proband = model_.ProbandID;
    int32_t famId = -1, father = 0;
    // When no family for the pair is found, the view is only rebuilt.
    if (!ResolveParentsFamily(this, partner, proband, famId, father, true)) {
        RestartRepaint();
        return;
    }
    TPersRec rec;
    // The name fields come from the father found; without one, rec stays default.
    if (father != 0)
        TavloImport->GetPersByID(father, rec);
    int32_t year = 90;
    BirthYearOf(*TavloImport, father, year);

    TStringObjectList exclude;
    exclude.AddObject("Father", partner);
    exclude.AddObject("Mother", proband);
    exclude.AddObject("HimSelf", partner);
    // The set holds each ID once as text, including the partner's and the 0 of the empty box; atoi
    // turns each back into a number.
    for (const std::string& tag : tags)
        exclude.AddObject("Sibling", std::atoi(tag.c_str()));
    if (FastViewEntries().PickChild)
        FastViewEntries().PickChild(famId, rec.Surname, rec.Title, rec.SurnamePrefix, rec.NameSuffix, "", "", "", 0,
                                    true, partner, proband, year - 90, year + 90, exclude);
    RestartRepaint();
}

void TfrmFastViewForm::AddPartner(const std::string& rowKey)
{
    // The empty partner row has no person, so the proband is the one who gets a partner.
    int32_t subject = BoxPerson(rowKey);
    if (subject == 0)
        subject = model_.ProbandID;
    TPersRec rec;
    if (subject != 0)
        TavloImport->GetPersByID(subject, rec);
    // Sex 1 or 2 is needed, because the partner is offered with the opposite sex.
    if (rec.Sex != 1 && rec.Sex != 2) {
        ShowInfoMessage(ErrorText("PersonNeedSex",
                                  "Die Person braucht ein Geschlecht (Männlich oder Weiblich), damit ein Partner "
                                  "zugeordnet werden kann! Sie können das Geschlecht nach der Zuordnung beliebig "
                                  "ändern."));
        RestartRepaint();
        return;
    }
    const uint8_t sex = rec.Sex == 1 ? 2 : 1;
    int32_t year = 0;
    int32_t fromYear = 0, toYear = 200;
    // Birth year 1900 gives the range 1800 to 2000; without a birth year the range is 0 to 200.
    if (BirthYearOf(*TavloImport, subject, year)) {
        fromYear = year - 100;
        toYear = year + 100;
    }
    if (FastViewEntries().PickPartner)
        FastViewEntries().PickPartner("", "", "", "", "", "", "", sex, false, subject, fromYear, toYear);
    RestartRepaint();
}

void TfrmFastViewForm::DoPersonClick(QObject* sender)
{
    // Reached from the proband box only; opens the editor for a known person.
    const int32_t id = static_cast<int32_t>(TagOf(sender));
    if (id != 0) {
        if (FastViewEntries().EditPerson)
            FastViewEntries().EditPerson(id, true, false);
    } else {
        ShowInfoMessage(
            ErrorText("PersonUnknown", "Die Person ist unbekannt und kann nicht bearbeitet werden!"));
    }
    // The focus stays on the edited person and the view is rebuilt to show the edits. An empty
    // proband box sets the focus to 0.
    currentPersId_ = id;
    RestartRepaint();
}

void TfrmFastViewForm::btnBottomOKClick()
{
    // The flag is set before done(1) ends the modal loop, so SelectedPersID then gives -1.
    newFocusChosen_ = false;
    done(1);
}

void TfrmFastViewForm::btnBottomOKAndNewFocusClick()
{
    // SelectedPersID then gives the person shown last.
    newFocusChosen_ = true;
    done(1);
}

void TfrmFastViewForm::reject()
{
    // Escape and the close box come through here and also end without a new focus.
    newFocusChosen_ = false;
    TModalDialog::reject();
}

void TfrmFastViewForm::btnBottomPrintClick()
{
    std::unique_ptr<TPrinter> printer = ChoosePrinter(this, true);
    if (!printer)
        return;
    // The content widget is handed over at the model's full size, not at the visible part of the
    // scroll area.
    PrintWidgetPicture(*sbxContent, QSize(model_.ViewWidth, model_.ViewHeight), *printer,
                       windowTitle().toStdString());
}

} // namespace tavlo
