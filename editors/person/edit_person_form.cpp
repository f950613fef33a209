/*
 * Builds and fills the person editor: a parents strip at the top, the person's fields beside a set
 * of list and memo pages, and a partnerships area at the bottom. That area has a tab bar with one
 * tab per family and a single set of family pages, which is refilled whenever the selected tab
 * changes. ShowPerson is the entry for each person. It raises FFilling, reads the person, parents,
 * notes, sources, media, godparent and witness lists through TavloImport, builds the partner tabs,
 * fills the selected family once and, if asked, shows the window modally. Leaving a person field
 * reaches edtClientClientPersonDataExit through the event filter, and that handler writes every
 * person field back with ChangePerson; FFilling blocks those writes while fields are being filled.
 * Page marks live in each page's "ImageIndex" property, which the filter turns into tab icons, and
 * DisableCommandless turns off every named button that was not registered as a command.
 */
#include "editors/person/edit_person_form.h"

#include "core/edit_history.h"
#include "core/gedcom_dates.h"
#include "core/gedcom_names.h"
#include "core/person_caption.h"
#include "core/small_helpers.h"
#include "core/text_trim.h"
#include "core/text_utils.h"
#include "core/ui/application_windows.h"
#include "core/ui/captioned_panel.h"
#include "core/ui/date_edit.h"
#include "core/ui/one_line_input.h"
#include "core/ui/stored_colors.h"
#include "core/ui/text_metrics.h"
#include "core/ui/window_helpers.h"
#include "core/utf8.h"
#include "core/ui/character_limit.h"
#include "editors/person/person_date_checks.h"
#include "kernel/media_picture.h"
#include "kernel/view_settings.h"
#include "services/link_to_tavlo_dll.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDynamicPropertyChangeEvent>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace tavlo {

// A QPointer, so it turns null by itself when the window is deleted; RecreateEditPersonForm tests
// it before deleting or reusing the window.
QPointer<TfrmEditPersonForm> frmEditPersonForm;

namespace {

// The character limit given to the name, date, place, religion and occupation edits, and the
// length at which UpdateLengthHint shows its hint; the hint's own text names the same 80.
constexpr int kEditLength = 80;
// The partner caption in the marriages text is passed through Utf8Cut with this length before it
// is joined into a line.
constexpr std::size_t kMarriageCaptionLength = 128;
// Section name under which this window's own translated texts are looked up; Tr calls in
// ShowPerson and BuildMarriagesText pass it.
const char* const kForm = "frmEditPersonForm";
// Section shared with other windows, used for the child-count words and the "married to" labels of
// the marriages text.
const char* const kCommon = "CommonTXT";

// QString::fromStdString reads the bytes as UTF-8, and S below writes UTF-8 back, so texts survive
// a round trip through the widgets.
QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

// Passes section, key and default text to NLSObject.GetText; every message and label text of this
// file goes through it.
std::string Tr(const char* section, const char* key, const char* defaultText)
{
    return NLSObject.GetText(section, key, defaultText);
}

// Every button gets an object name because DisableCommandless skips unnamed buttons; a named
// button that is not registered as a command is therefore disabled at the next fill.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // No button of the editor is the default: Enter in a field clicks nothing.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// With Qt::NoArrow no arrow is set, and the caller gives the button a text caption instead, as the
// "..." detail buttons do.
QToolButton* SpeedButton(QWidget* parent, const char* name, const QString& hint, Qt::ArrowType arrow)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    if (arrow != Qt::NoArrow)
        button->setArrowType(arrow);
    return button;
}

// A maxCharacters of 0 adds no validator. Otherwise the TCharacterLimit is created as a child of
// the edit, which is where SetLimitedText later looks for it to raise the limit.
QLineEdit* Edit(QWidget* parent, const char* name, int maxCharacters = 0)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (maxCharacters > 0)
        edit->setValidator(new TCharacterLimit(edit, maxCharacters));
    BlankTypedTabs(edit);
    return edit;
}

QLabel* Label(QWidget* parent, const char* name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

// Small margins and spacing used by nearly every layout of the window, which keeps the contents
// inside the fixed 976 by 675 size.
QLayout* Tight(QLayout* layout)
{
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(3);
    return layout;
}

// Eight pages share the width of half the window: tabs with little padding.
void CompactTabs(QTabWidget* pages)
{
    pages->setStyleSheet("QTabBar::tab { padding: 3px 4px; }");
}

// Entry 0 selected, the page marked and its delete and edit buttons enabled
// exactly while the list holds entries; the add button stays as it is.
void ApplyListPageRule(QListWidget* list, QWidget* page, QWidget* del, QWidget* edit)
{
    // Worked example: a list of 3 entries gets row 0 selected, mark 1 and its delete and edit
    // buttons enabled; an empty list gets mark 0 and both buttons disabled.
    const bool filled = list->count() > 0;
    if (filled)
        list->setCurrentRow(0);
    TfrmEditPersonForm::SetPageMark(page, filled ? 1 : 0);
    del->setEnabled(filled);
    edit->setEnabled(filled);
}

// The text is shown and each entry's Object value is kept under Qt::UserRole on its item, beside
// the text.
void FillList(QListWidget* list, const TStringObjectList& entries)
{
    for (const TStringObjectItem& entry : entries) {
        auto* item = new QListWidgetItem(Q(entry.Text), list);
        item->setData(Qt::UserRole, entry.Object);
    }
}

// Same as FillList for a single person: the caption is shown and the person id is kept under
// Qt::UserRole.
void AddPerson(QListWidget* list, const std::string& caption, int32_t persID)
{
    auto* item = new QListWidgetItem(Q(caption), list);
    item->setData(Qt::UserRole, persID);
}

// Reads trimmed decimal digits only. Empty text gives 0, and so does any non-digit character, so "
// 123 " gives 123 but "12a" and "-5" give 0.
int32_t ToId(const std::string& text)
{
    int32_t value = 0;
    for (char c : Trim(text)) {
        // The cap stops the multiplication from leaving int32 range: a value of at most 100000000
        // times 10 plus 9 is 1000000009. A ten-digit text still passes, while an eleven-digit text
        // returns 0 at its last digit.
        if (c < '0' || c > '9' || value > 100000000)
            return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The bracketed source names of a text, each once, sorted; a name whose
// source has no data is left out.
std::vector<std::string> CitedSources(std::string text)
{
    std::set<std::string> found;
    for (;;) {
        // The loop ends only when no bracketed part is returned, so it depends on each call taking
        // the part out of text.
        const std::string part = TextBetweenChars('[', ']', text, true);
        if (part.empty())
            break;
        // A repeated name is skipped before the lookup, so each source is read from the data once.
        if (found.count(part))
            continue;
        TSourceRec source;
        TStringObjectList notes, files, titles, cited;
        // The part keeps its brackets; substr drops the first and last character, so
        // "[Kirchenbuch]" is looked up as "Kirchenbuch" but listed with its brackets.
        TavloImport->GetSourceByName(part.substr(1, part.size() - 2), source, notes, files, titles, cited);
        // A source counts as missing when all five of these fields are empty; its name is then not
        // listed.
        if (source.Name.empty() && source.Title.empty() && source.Author.empty() && source.Text.empty() &&
            source.CitedSource.empty())
            continue;
        found.insert(part);
    }
    // Because the names were gathered in a std::set, the result comes out sorted and without
    // duplicates.
    return {found.begin(), found.end()};
}

// Every CR removed, every LF made CR LF: the form the memos keep.
std::string NoteLines(const std::string& note)
{
    // Worked example: "a\r\nb\nc" becomes "a\r\nb\r\nc", and a lone "\r" between words disappears.
    std::string out;
    for (char c : note) {
        if (c == '\r')
            continue;
        if (c == '\n')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again. For instance, "\r\n\r\n" to "\r\n" turns "\r\n\r\n\r\n" into "\r\n\r\n" in
// one call.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
}

// A memo shows line breaks as LF; the texts of the window keep CR LF.
QString MemoText(const std::string& text)
{
    // Example: the stored "Zeile 1\r\nZeile 2" is shown as two lines joined by a single LF.
    std::string lf = text;
    ReplaceAll(lf, "\r\n", "\n");
    return Q(lf);
}

// The ellipse is inset by half a pixel and sized one pixel less, so its one-pixel pen stays inside
// the pixmap. A filled mark is a green disc and an empty mark is a grey ring on a transparent
// ground.
QPixmap MarkPicture(int size, bool filled)
{
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0.5, 0.5, size - 1.0, size - 1.0);
    if (filled) {
        painter.setPen(QColor(0, 110, 0));
        painter.setBrush(QColor(40, 170, 40));
        painter.drawEllipse(box);
    } else {
        painter.setPen(QColor(150, 150, 150));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(box);
    }
    return picture;
}

} // namespace

// The caption used for parents, siblings, children and partner tabs; it follows the global
// switches ShortNames, AddPersIDToName and AncestorCalculated.
std::string StandardPersonCaption(const TPersRec& person)
{
    return BuildPersonCaption(person, true, false, ShortNames, false, false, AddPersIDToName, AncestorCalculated);
}

// ---- Image lists ------------------------------------------------------------------

TImageList::TImageList(QObject* owner, const char* name, int size) : QObject(owner), size_(size)
{
    // The object name lets these lists be found as children of the window.
    setObjectName(name);
    // The order sets the meaning of the marks: index 0 is the empty ring and index 1 is the filled
    // disc, matching the 0 and 1 that SetPageMark stores.
    images_.emplace_back(MarkPicture(size, false));
    images_.emplace_back(MarkPicture(size, true));
}

// Any index other than 0 or 1 gets the static empty icon, so an unknown mark shows no icon at all.
const QIcon& TImageList::Image(int index) const
{
    static const QIcon none;
    return index >= 0 && index < static_cast<int>(images_.size()) ? images_[static_cast<std::size_t>(index)] : none;
}

// ---- Building the window ---------------------------------------------------------

TfrmEditPersonForm::TfrmEditPersonForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName(kForm);
    setWindowTitle("Person bearbeiten...");
    QFont font = this->font();
    // A pixel size that lasts only until ShowPerson sets a point size derived from BasicFontSize.
    font.setPixelSize(13);
    setFont(font);

    // Two mark sizes, 10 and 16 pixels; marks_ starts on the small list and ShowPerson chooses
    // between them through ShowBiggerMarksInPageCTRL.
    imlContent = new TImageList(this, "imlContent", 10);
    imlContent2 = new TImageList(this, "imlContent2", 16);
    marks_ = imlContent;
    ColorDialog = new QColorDialog(this);
    ColorDialog->setObjectName("ColorDialog");
    // Fires every 300 ms once ShowPerson starts it, which happens only when the person's media
    // list has entries.
    timClientClientBilderClientClient = new QTimer(this);
    timClientClientBilderClientClient->setObjectName("timClientClientBilderClientClient");
    timClientClientBilderClientClient->setInterval(300);
    connect(timClientClientBilderClientClient, &QTimer::timeout, this,
            [this] { timClientClientBilderClientClientTimer(); });

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 4);
    main->setSpacing(4);

    // Holds the parents strip, which is built by BuildParents.
    pnlClientTop = new QFrame(this);
    pnlClientTop->setObjectName("pnlClientTop");
    BuildParents(pnlClientTop);

    auto* middle = new QWidget(this);
    auto* middleRow = new QHBoxLayout(middle);
    middleRow->setContentsMargins(0, 0, 0, 0);
    // BuildPerson creates pctClientClient here, and the WatchPageMarks calls below need it to
    // exist.
    pnlClientClient = new QFrame(middle);
    pnlClientClient->setObjectName("pnlClientClient");
    BuildPerson(pnlClientClient);
    pnlRight = new QFrame(middle);
    pnlRight->setObjectName("pnlRight");
    // Move buttons in a column on the right; the column starts hidden and ShowPerson shows it
    // according to EditPersonViewUpDownButton.
    sbtRightHigh = SpeedButton(pnlRight, "sbtRightHigh", "Nach oben versetzen", Qt::UpArrow);
    sbtRightDown = SpeedButton(pnlRight, "sbtRightDown", "Nach unten versetzen", Qt::DownArrow);
    auto* rightColumn = new QVBoxLayout(pnlRight);
    Tight(rightColumn);
    rightColumn->addWidget(sbtRightHigh);
    rightColumn->addWidget(sbtRightDown);
    rightColumn->addStretch();
    pnlRight->hide();
    middleRow->addWidget(pnlClientClient, 1);
    middleRow->addWidget(pnlRight);

    // BuildPartnerships creates the tab bar and the family pages inside this frame.
    pnlClientBottom = new QFrame(this);
    pnlClientBottom->setObjectName("pnlClientBottom");
    BuildPartnerships(pnlClientBottom);

    pnlBottom = new QFrame(this);
    pnlBottom->setObjectName("pnlBottom");
    btnOK = Button(pnlBottom, "btnOK", "OK");
    btnOkSelect = Button(pnlBottom, "btnOkSelect", "OK && neue Stammtafel öffnen");
    btnBuildPersonalFormular = Button(pnlBottom, "btnBuildPersonalFormular", "Personenfragebogen erstellen");
    // Hidden until UpdateLengthHint finds an edit holding at least kEditLength characters.
    lblClientClientLengthCut = Label(pnlBottom, "lblClientClientLengthCut",
                                     "Ein Eintrag hat höchstens 80 Zeichen; was darüber hinausgeht, wird abgeschnitten.");
    lblClientClientLengthCut->setWordWrap(true);
    lblClientClientLengthCut->setStyleSheet(QStringLiteral("color: #b00000"));
    lblClientClientLengthCut->hide();
    auto* bottomRow = new QHBoxLayout(pnlBottom);
    Tight(bottomRow);
    bottomRow->addWidget(btnBuildPersonalFormular);
    bottomRow->addWidget(lblClientClientLengthCut, 1);
    bottomRow->addStretch();
    bottomRow->addWidget(btnOkSelect);
    bottomRow->addWidget(btnOK);
    // btnOK and btnOkSelect are connected directly and added to commands_ further down;
    // btnBuildPersonalFormular goes through SetCommand, which registers it itself.
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnOkSelect, &QPushButton::clicked, this, [this] { btnOkSelectClick(); });
    SetCommand(btnBuildPersonalFormular, [this] { btnBuildPersonalFormularClick(); });

    main->addWidget(pnlClientTop);
    // The person part gets stretch 5 and the partnerships part gets stretch 4 of the height that
    // is left over.
    main->addWidget(middle, 5);
    main->addWidget(pnlClientBottom, 4);
    main->addWidget(pnlBottom);

    // Only the pages that exist at this point are watched. A page added to these tab widgets later
    // would get no filter, and its marks would never reach its tab.
    WatchPageMarks(pctClientClient);
    WatchPageMarks(pctClientClientGodParentZeugeClient);
    WatchPageMarks(pctClientBottomClientClientClient);
    // Leaving any of these fields commits all of the person's fields at once through
    // edtClientClientPersonDataExit; the four sex radio buttons and the call-name combo count as
    // fields too.
    for (QWidget* field : std::initializer_list<QWidget*>{
             edtClientClientVorName, edtClientClientNachName, edtClientClientGeburtDate, edtClientClientTaufeDate,
             edtClientClientTodDate, edtClientClientBestattungDate, edtClientClientGeburtOrt, edtClientClientTaufeOrt,
             edtClientClientTodOrt, edtClientClientBestattungOrt, edtClientClientReligion, edtClientClientBeruf,
             rbtClientClientGeschlechtM, rbtClientClientGeschlechtF, rbtClientClientGeschlechtN,
             rbtClientClientGeschlechtX, edtClientClientNameEXTClientTITL, edtClientClientNameEXTClientNPFX,
             edtClientClientNameEXTClientSPFX, edtClientClientNameEXTClientNSFX, edtClientClientNameEXTClientNICK,
             cbxClientClientNameEXTClientCALL})
        SetFieldExit(field, [this](QObject* sender) { edtClientClientPersonDataExit(sender); });
    // These 18 edits are the ones created with the 80-character limit. FillPersonData and the
    // family page fill them through SetLimitedText, and UpdateLengthHint watches their text. The
    // name-extension edits have no limit and are not in the list.
    limitedEdits_ = {edtClientClientVorName,
                     edtClientClientNachName,
                     edtClientClientGeburtDate,
                     edtClientClientGeburtOrt,
                     edtClientClientTaufeDate,
                     edtClientClientTaufeOrt,
                     edtClientClientTodDate,
                     edtClientClientTodOrt,
                     edtClientClientBestattungDate,
                     edtClientClientBestattungOrt,
                     edtClientClientReligion,
                     edtClientClientBeruf,
                     edtClientBottomClientClientClientDateLocClientMarr1Date,
                     edtClientBottomClientClientClientDateLocClientMarr1Loc,
                     edtClientBottomClientClientClientDateLocClientMarr2Date,
                     edtClientBottomClientClientClientDateLocClientMarr2Loc,
                     edtClientBottomClientClientClientDateLocClientDivDate,
                     edtClientBottomClientClientClientDateLocClientDivLoc};
    for (QLineEdit* edit : limitedEdits_)
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateLengthHint(); });
    ConnectFamilyData();
    ConnectRelatives();
    ConnectRecords();
    ConnectLinks();
    ConnectInputAids();
    // Registered by hand because they were connected without SetCommand; without this
    // DisableCommandless would switch them off.
    commands_.insert(btnOK);
    commands_.insert(btnOkSelect);
    // Runs after every SetCommand call above, so a named button that no call registered starts out
    // disabled.
    DisableCommandless();
    // A fixed size, so the layouts must fit everything within 976 by 675.
    setFixedSize(976, 675);
}

void TfrmEditPersonForm::BuildParents(QWidget* owner)
{
    pnlClientTopTop = new TPanel(owner);
    pnlClientTopTop->setObjectName("pnlClientTopTop");
    pnlClientTopTop->SetCaption("Eltern");
    pnlClientTopTop->setMinimumHeight(24);
    btnClientTopFatherMotherSwitch = Button(pnlClientTopTop, "btnClientTopFatherMotherSwitch", "Tauschen");
    auto* topRow = new QHBoxLayout(pnlClientTopTop);
    Tight(topRow);
    topRow->addStretch();
    topRow->addWidget(btnClientTopFatherMotherSwitch);

    lblClientTopFather = Label(owner, "lblClientTopFather", "Vater:");
    edtClientTopFather = Edit(owner, "edtClientTopFather");
    btnClientTopFatherNew = Button(owner, "btnClientTopFatherNew", "Neu");
    btnClientTopFatherDel = Button(owner, "btnClientTopFatherDel", "Löschen");
    btnClientTopFatherEdit = Button(owner, "btnClientTopFatherEdit", "Bearbeiten");
    lblClientTopMother = Label(owner, "lblClientTopMother", "Mutter:");
    edtClientTopMother = Edit(owner, "edtClientTopMother");
    btnClientTopMotherNew = Button(owner, "btnClientTopMotherNew", "Neu");
    btnClientTopMotherDel = Button(owner, "btnClientTopMotherDel", "Löschen");
    btnClientTopMotherEdit = Button(owner, "btnClientTopMotherEdit", "Bearbeiten");
    // Parent captions cannot be typed into; the "Tag" property holds the parent's person id, with
    // 0 for none. FillParents sets it, and FillSiblings and the date warnings read it.
    for (QLineEdit* edit : {edtClientTopFather, edtClientTopMother}) {
        edit->setReadOnly(true);
        edit->setProperty("Tag", 0);
    }

    // Five columns; the caption panel spans all of them, and column 1, the caption edit, takes all
    // extra width.
    auto* grid = new QGridLayout(owner);
    Tight(grid);
    grid->addWidget(pnlClientTopTop, 0, 0, 1, 5);
    grid->addWidget(lblClientTopFather, 1, 0);
    grid->addWidget(edtClientTopFather, 1, 1);
    grid->addWidget(btnClientTopFatherNew, 1, 2);
    grid->addWidget(btnClientTopFatherDel, 1, 3);
    grid->addWidget(btnClientTopFatherEdit, 1, 4);
    grid->addWidget(lblClientTopMother, 2, 0);
    grid->addWidget(edtClientTopMother, 2, 1);
    grid->addWidget(btnClientTopMotherNew, 2, 2);
    grid->addWidget(btnClientTopMotherDel, 2, 3);
    grid->addWidget(btnClientTopMotherEdit, 2, 4);
    grid->setColumnStretch(1, 1);
}

void TfrmEditPersonForm::BuildPerson(QWidget* owner)
{
    pnlClientClientTop = new TPanel(owner);
    pnlClientClientTop->setObjectName("pnlClientClientTop");
    pnlClientClientTop->SetCaption("Person");
    pnlClientClientTop->setAutoFillBackground(true);
    pnlClientClientTop->setMinimumHeight(28);
    btnClientClientTopEdit = SpeedButton(pnlClientClientTop, "btnClientClientTopEdit", "Detailansicht", Qt::NoArrow);
    btnClientClientTopEdit->setText("...");
    auto* headerRow = new QHBoxLayout(pnlClientClientTop);
    Tight(headerRow);
    headerRow->addStretch();
    headerRow->addWidget(btnClientClientTopEdit);

    auto* fields = new QWidget(owner);
    auto* grid = new QGridLayout(fields);
    Tight(grid);
    edtClientClientVorName = Edit(fields, "edtClientClientVorName", kEditLength);
    edtClientClientNachName = Edit(fields, "edtClientClientNachName", kEditLength);
    grid->addWidget(Label(fields, "lblClientClientVorName", "Vorname:"), 0, 0);
    grid->addWidget(edtClientClientVorName, 0, 1, 1, 3);
    grid->addWidget(Label(fields, "lblClientClientNachName", "Nachname:"), 1, 0);
    grid->addWidget(edtClientClientNachName, 1, 1, 1, 3);

    // One table row per life event. The pointer-to-pointer fields let the loop below assign the
    // window's own edit members while it places them.
    struct Event {
        const char* label;
        const char* caption;
        const char* in;
        const char* date;
        const char* place;
        QLineEdit** dateEdit;
        QLineEdit** placeEdit;
    };
    const Event events[] = {
        {"lblClientClientGeburt", "Geburt:", "lblClientClientGeburtIn", "edtClientClientGeburtDate",
         "edtClientClientGeburtOrt", &edtClientClientGeburtDate, &edtClientClientGeburtOrt},
        {"lblClientClientTaufe", "Taufe:", "lblClientClientTaufeIn", "edtClientClientTaufeDate",
         "edtClientClientTaufeOrt", &edtClientClientTaufeDate, &edtClientClientTaufeOrt},
        {"lblClientClientTod", "Tod:", "lblClientClientTodIn", "edtClientClientTodDate", "edtClientClientTodOrt",
         &edtClientClientTodDate, &edtClientClientTodOrt},
        {"lblClientClientBestattung", "Bestattung:", "lblClientClientBestattungIn", "edtClientClientBestattungDate",
         "edtClientClientBestattungOrt", &edtClientClientBestattungDate, &edtClientClientBestattungOrt},
    };
    // Rows 0 and 1 hold the given names and surname, so the events start at row 2.
    int row = 2;
    for (const Event& e : events) {
        *e.dateEdit = Edit(fields, e.date, kEditLength);
        *e.placeEdit = Edit(fields, e.place, kEditLength);
        grid->addWidget(Label(fields, e.label, e.caption), row, 0);
        grid->addWidget(*e.dateEdit, row, 1);
        grid->addWidget(Label(fields, e.in, "in"), row, 2);
        grid->addWidget(*e.placeEdit, row, 3);
        ++row;
    }
    // Religion and occupation share a row, using the date and place columns.
    edtClientClientReligion = Edit(fields, "edtClientClientReligion", kEditLength);
    edtClientClientBeruf = Edit(fields, "edtClientClientBeruf", kEditLength);
    grid->addWidget(Label(fields, "lblClientClientReligionBeruf", "Religion/Beruf:"), row, 0);
    grid->addWidget(edtClientClientReligion, row, 1);
    grid->addWidget(edtClientClientBeruf, row, 3);
    ++row;
    auto* sexRow = new QHBoxLayout;
    rbtClientClientGeschlechtM = new QRadioButton("Männlich", fields);
    rbtClientClientGeschlechtM->setObjectName("rbtClientClientGeschlechtM");
    rbtClientClientGeschlechtF = new QRadioButton("Weiblich", fields);
    rbtClientClientGeschlechtF->setObjectName("rbtClientClientGeschlechtF");
    rbtClientClientGeschlechtN = new QRadioButton("Unbest.", fields);
    rbtClientClientGeschlechtN->setObjectName("rbtClientClientGeschlechtN");
    rbtClientClientGeschlechtX = new QRadioButton("Divers", fields);
    rbtClientClientGeschlechtX->setObjectName("rbtClientClientGeschlechtX");
    for (QRadioButton* r : {rbtClientClientGeschlechtM, rbtClientClientGeschlechtF, rbtClientClientGeschlechtN,
                            rbtClientClientGeschlechtX})
        sexRow->addWidget(r);
    sexRow->addStretch();
    grid->addWidget(Label(fields, "lblClientClientGeschlecht", "Geschlecht:"), row, 0);
    grid->addLayout(sexRow, row, 1, 1, 3);
    // The place column gets more of the width than the date column, 3 to 2.
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 3);
    // An empty stretching row below the sex buttons keeps the fields packed at the top.
    grid->setRowStretch(row + 1, 1);

    pctClientClient = new QTabWidget(owner);
    pctClientClient->setObjectName("pctClientClient");
    CompactTabs(pctClientClient);
    // Needs pctClientClient, which is created just above.
    BuildPersonPages();

    auto* body = new QHBoxLayout;
    body->setSpacing(4);
    body->addWidget(fields, 5);
    body->addWidget(pctClientClient, 8);
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(pnlClientClientTop);
    column->addLayout(body, 1);
}

// Adds a page with a list on the left and a column of add, delete and edit buttons on the right.
// The reference parameters store the new widgets straight into the caller's members. A below
// widget fills the rest of the column; without one, a stretch is added.
QWidget* TfrmEditPersonForm::AddListPage(QTabWidget* pages, const char* pageName, const QString& caption,
                                         const char* listName, QListWidget*& list, const char* newName,
                                         QPushButton*& btnNew, const char* delName, QPushButton*& btnDel,
                                         const char* editName, QPushButton*& btnEdit, QWidget* below)
{
    // The page has no parent until addTab takes it into the tab widget.
    auto* page = new QWidget;
    page->setObjectName(pageName);
    list = new QListWidget(page);
    list->setObjectName(listName);
    btnNew = Button(page, newName, "Hinzufügen");
    btnDel = Button(page, delName, "Löschen");
    btnEdit = Button(page, editName, "Bearbeiten");
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnNew);
    buttons->addWidget(btnDel);
    buttons->addWidget(btnEdit);
    if (below)
        buttons->addWidget(below, 1);
    else
        buttons->addStretch();
    auto* row = new QHBoxLayout(page);
    Tight(row);
    row->addWidget(list, 1);
    row->addLayout(buttons);
    pages->addTab(page, caption);
    return page;
}

// Adds a page holding only a plain-text memo, which is stored through the reference parameter like
// the list pages.
QWidget* TfrmEditPersonForm::AddMemoPage(QTabWidget* pages, const char* pageName, const QString& caption,
                                         const char* memoName, QPlainTextEdit*& memo)
{
    auto* page = new QWidget;
    page->setObjectName(pageName);
    memo = new QPlainTextEdit(page);
    memo->setObjectName(memoName);
    auto* column = new QVBoxLayout(page);
    Tight(column);
    column->addWidget(memo);
    pages->addTab(page, caption);
    return page;
}

// The eight person pages, in tab order: siblings, description, confidential description, sources,
// media, name extensions, godparents, and godparent or witness for others.
void TfrmEditPersonForm::BuildPersonPages()
{
    QTabWidget* pages = pctClientClient;
    pctClientClientGeschwstr = AddListPage(
        pages, "pctClientClientGeschwstr", "Geschwister", "lbxClientClientGeschwstrClient",
        lbxClientClientGeschwstrClient, "btnClientClientGeschwstrNew", btnClientClientGeschwstrNew,
        "btnClientClientGeschwstrDel", btnClientClientGeschwstrDel, "btnClientClientGeschwstrEdit",
        btnClientClientGeschwstrEdit);
    pctClientClientBeschreibung = AddMemoPage(pages, "pctClientClientBeschreibung", "Beschreibung",
                                              "memClientClientBeschreibung", memClientClientBeschreibung);
    // The confidential memo is created like the others but can be deleted together with its page
    // by RemoveSecretPages; every later use checks the member first.
    QPlainTextEdit* secretMemo = nullptr;
    pctClientClientBeschreibungSecret = AddMemoPage(pages, "pctClientClientBeschreibungSecret",
                                                    "Vertrauliche Beschreibung", "memClientClientBeschreibungSecret",
                                                    secretMemo);
    memClientClientBeschreibungSecret = secretMemo;
    pctClientClientQuellen = AddListPage(
        pages, "pctClientClientQuellen", "Quellen", "lbxClientClientQuellenClientClient",
        lbxClientClientQuellenClientClient, "btnClientClientQuellenClientRightNew",
        btnClientClientQuellenClientRightNew, "btnClientClientQuellenClientRightDel",
        btnClientClientQuellenClientRightDel, "btnClientClientQuellenClientRightEdit",
        btnClientClientQuellenClientRightEdit);
    // Passed as the below widget of the media page, so it sits under that page's buttons; it
    // starts hidden and ShowPerson hides it again at each fill.
    imgClientClientBilderClientRightBottonClient = new TImage;
    imgClientClientBilderClientRightBottonClient->setObjectName("imgClientClientBilderClientRightBottonClient");
    imgClientClientBilderClientRightBottonClient->SetCenter(true);
    imgClientClientBilderClientRightBottonClient->SetProportional(true);
    imgClientClientBilderClientRightBottonClient->setMinimumSize(60, 40);
    imgClientClientBilderClientRightBottonClient->hide();
    pctClientClientBilder = AddListPage(
        pages, "pctClientClientBilder", "Bilder / Multimedia", "lbxClientClientBilderClientClient",
        lbxClientClientBilderClientClient, "btnClientClientBilderClientRightNew", btnClientClientBilderClientRightNew,
        "btnClientClientBilderClientRightDel", btnClientClientBilderClientRightDel,
        "btnClientClientBilderClientRightEdit", btnClientClientBilderClientRightEdit,
        imgClientClientBilderClientRightBottonClient);

    pctClientClientNameEXT = new QWidget;
    pctClientClientNameEXT->setObjectName("pctClientClientNameEXT");
    auto* grid = new QGridLayout(pctClientClientNameEXT);
    Tight(grid);
    // One row per name extension, placed like the event rows in BuildPerson.
    struct Ext {
        const char* label;
        const char* caption;
        const char* edit;
        QLineEdit** field;
    };
    const Ext exts[] = {
        {"lblClientClientNameEXTClientTITL", "Titel (Fürst, König, ...):", "edtClientClientNameEXTClientTITL",
         &edtClientClientNameEXTClientTITL},
        {"lblClientClientNameEXTClientNPFX", "Namensvorsatz (Dr., Prof., ...):", "edtClientClientNameEXTClientNPFX",
         &edtClientClientNameEXTClientNPFX},
        {"lblClientClientNameEXTClientSPFX", "Nachnamensvorsatz (von, von der, ...):",
         "edtClientClientNameEXTClientSPFX", &edtClientClientNameEXTClientSPFX},
        {"lblClientClientNameEXTClientNSFX", "Nachnamensnachsatz (auf Gut Lehn, ...):",
         "edtClientClientNameEXTClientNSFX", &edtClientClientNameEXTClientNSFX},
        {"lblClientClientNameEXTClientNICK", "Spitzname (Uschi, Hein, ...):", "edtClientClientNameEXTClientNICK",
         &edtClientClientNameEXTClientNICK},
    };
    int row = 0;
    for (const Ext& e : exts) {
        *e.field = Edit(pctClientClientNameEXT, e.edit);
        grid->addWidget(Label(pctClientClientNameEXT, e.label, e.caption), row, 0);
        grid->addWidget(*e.field, row, 1, 1, 4);
        ++row;
    }
    // Filled by FillCallNames with the parts of the given names.
    cbxClientClientNameEXTClientCALL = new QComboBox(pctClientClientNameEXT);
    cbxClientClientNameEXTClientCALL->setObjectName("cbxClientClientNameEXTClientCALL");
    grid->addWidget(Label(pctClientClientNameEXT, "lblClientClientNameEXTClientCALL", "Rufname:"), row, 0);
    grid->addWidget(cbxClientClientNameEXTClientCALL, row, 1, 1, 4);
    ++row;
    cbxClientClientNameEXTClientFont = new QComboBox(pctClientClientNameEXT);
    cbxClientClientNameEXTClientFont->setObjectName("cbxClientClientNameEXTClientFont");
    // A minimum width of eight characters, so that long font names do not widen the page.
    cbxClientClientNameEXTClientFont->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbxClientClientNameEXTClientFont->setMinimumContentsLength(8);
    btnClientClientNameEXTClientFont = Button(pctClientClientNameEXT, "btnClientClientNameEXTClientFont", "...");
    btnClientClientNameEXTClientFontReset = Button(pctClientClientNameEXT, "btnClientClientNameEXTClientFontReset", "X");
    btnClientClientNameEXTClient = Button(pctClientClientNameEXT, "btnClientClientNameEXTClient", "Hintergrund");
    btnClientClientNameEXTClientFontColor =
        Button(pctClientClientNameEXT, "btnClientClientNameEXTClientFontColor", "Schriftfarbe");
    // The colour buttons get a row of their own: beside a font list of
    // readable width their captions would be cut.
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(cbxClientClientNameEXTClientFont, 1);
    fontRow->addWidget(btnClientClientNameEXTClientFont);
    fontRow->addWidget(btnClientClientNameEXTClientFontReset);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(btnClientClientNameEXTClient);
    colorRow->addWidget(btnClientClientNameEXTClientFontColor);
    colorRow->addStretch();
    grid->addWidget(Label(pctClientClientNameEXT, "lblClientClientNameEXTClientFont", "Schrift"), row, 0);
    grid->addLayout(fontRow, row, 1, 1, 4);
    ++row;
    grid->addLayout(colorRow, row, 1, 1, 4);
    grid->setRowStretch(row + 1, 1);
    grid->setColumnStretch(1, 1);
    pages->addTab(pctClientClientNameEXT, "Namenszusätze");

    pctClientClientGodparent = AddListPage(
        pages, "pctClientClientGodparent", "Paten", "lbxClientClientGodparentClient", lbxClientClientGodparentClient,
        "btnClientClientGodparentClientRightNew", btnClientClientGodparentClientRightNew,
        "btnClientClientGodparentClientRightDel", btnClientClientGodparentClientRightDel,
        "btnClientClientGodparentClientRightEdit", btnClientClientGodparentClientRightEdit);

    // A page that holds its own tab widget with two list pages. ShowPerson gives this outer page a
    // mark whenever either inner page has one.
    pctClientClientGodParZeuge = new QWidget;
    pctClientClientGodParZeuge->setObjectName("pctClientClientGodParZeuge");
    pctClientClientGodParentZeugeClient = new QTabWidget(pctClientClientGodParZeuge);
    pctClientClientGodParentZeugeClient->setObjectName("pctClientClientGodParentZeugeClient");
    auto* inner = new QVBoxLayout(pctClientClientGodParZeuge);
    Tight(inner);
    inner->addWidget(pctClientClientGodParentZeugeClient);
    pctClientClientGodParZeugeClientGodParent = AddListPage(
        pctClientClientGodParentZeugeClient, "pctClientClientGodParZeugeClientGodParent", "Steht Pate für...",
        "lbxClientClientGodParZeugeClientGodParentClient", lbxClientClientGodParZeugeClientGodParentClient,
        "btnClientClientGodParZeugeClientGodParentClientRightNew",
        btnClientClientGodParZeugeClientGodParentClientRightNew,
        "btnClientClientGodParZeugeClientGodParentClientRightDel",
        btnClientClientGodParZeugeClientGodParentClientRightDel,
        "btnClientClientGodParZeugeClientGodParentClientRightEdit",
        btnClientClientGodParZeugeClientGodParentClientRightEdit);
    pctClientClientGodParZeugeClientZeuge = AddListPage(
        pctClientClientGodParentZeugeClient, "pctClientClientGodParZeugeClientZeuge", "Ist Zeuge für...",
        "lbxClientClientGodParZeugeClientZeugeClientClient", lbxClientClientGodParZeugeClientZeugeClientClient,
        "btnClientClientGodParZeugeClientZeugeClientRightNew", btnClientClientGodParZeugeClientZeugeClientRightNew,
        "btnClientClientGodParZeugeClientZeugeClientRightDel", btnClientClientGodParZeugeClientZeugeClientRightDel,
        "btnClientClientGodParZeugeClientZeugeClientRightEdit", btnClientClientGodParZeugeClientZeugeClientRightEdit);
    pages->addTab(pctClientClientGodParZeuge, "Steht Pate/Ist Zeuge");
}

void TfrmEditPersonForm::BuildPartnerships(QWidget* owner)
{
    pnlClientBottomTop = new TPanel(owner);
    pnlClientBottomTop->setObjectName("pnlClientBottomTop");
    pnlClientBottomTop->SetCaption("Partnerschaften / Kinder");
    pnlClientBottomTop->setMinimumHeight(22);

    auto* left = new QWidget(owner);
    btnClientBottomLeftNew = Button(left, "btnClientBottomLeftNew", "Partner hinzufügen");
    btnClientBottomLeftDelete = Button(left, "btnClientBottomLeftDelete", "Partner löschen");
    btnClientBottomLeftEdit = Button(left, "btnClientBottomLeftEdit", "Partner bearbeiten");
    btnClientBottomLeftReplace = Button(left, "btnClientBottomLeftReplace", "Partner ersetzen");
    btnClientBottomLeftShowData = SpeedButton(left, "btnClientBottomLeftShowData", "Detailansicht", Qt::NoArrow);
    btnClientBottomLeftShowData->setText("...");
    auto* leftColumn = new QVBoxLayout(left);
    Tight(leftColumn);
    for (QWidget* w : std::initializer_list<QWidget*>{btnClientBottomLeftNew, btnClientBottomLeftDelete,
                                                      btnClientBottomLeftEdit, btnClientBottomLeftReplace,
                                                      btnClientBottomLeftShowData})
        leftColumn->addWidget(w);
    leftColumn->addStretch();

    auto* client = new QWidget(owner);
    // A bare tab bar rather than a tab widget: each tab only chooses a family, and the one set of
    // family pages below is refilled for the chosen tab.
    tctClientBottomClient = new QTabBar(client);
    tctClientBottomClient->setObjectName("tctClientBottomClient");
    tctClientBottomClient->setDrawBase(false);
    tctClientBottomClient->setExpanding(false);
    tctClientBottomClient->setElideMode(Qt::ElideRight);
    tctClientBottomClient->setUsesScrollButtons(true);
    // Button-style tabs of a fixed height.
    tctClientBottomClient->setStyleSheet(
        "QTabBar::tab { height: 26px; padding: 0 8px; margin-right: 2px; border: 1px solid palette(mid);"
        " border-radius: 3px; background: palette(button); }"
        " QTabBar::tab:selected { background: palette(light); border-color: palette(dark); font-weight: bold; }");
    // The tab bar reports the change after it happened, but FFamID and the
    // page still hold the family being left: what is pending goes there
    // first. A click on a tab takes no focus, so the focused field of the
    // page is committed as if it were left.
    connect(tctClientBottomClient, &QTabBar::currentChanged, this, [this](int) {
        // ShowPerson removes and adds tabs while FFilling is set, and those changes fire this
        // signal; the guard keeps them from filling the page, since ShowPerson fills it once
        // itself.
        if (FFilling)
            return;
        CommitFocusedField();
        tctClientBottomClientChanging();
        tctClientBottomClientChange();
    });
    pctClientBottomClientClientClient = new QTabWidget(client);
    pctClientBottomClientClientClient->setObjectName("pctClientBottomClientClientClient");
    CompactTabs(pctClientBottomClientClientClient);
    // Needs pctClientBottomClientClientClient, which is created just above.
    BuildPartnerPages();
    auto* clientColumn = new QVBoxLayout(client);
    clientColumn->setContentsMargins(0, 0, 0, 0);
    clientColumn->setSpacing(2);
    clientColumn->addWidget(tctClientBottomClient);
    clientColumn->addWidget(pctClientBottomClientClientClient, 1);

    auto* body = new QHBoxLayout;
    body->addWidget(left);
    body->addWidget(client, 1);
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(pnlClientBottomTop);
    column->addLayout(body, 1);
}

void TfrmEditPersonForm::BuildPartnerPages()
{
    QTabWidget* pages = pctClientBottomClientClientClient;
    tshClientBottomClientClientClientDateLoc = new QWidget;
    tshClientBottomClientClientClientDateLoc->setObjectName("tshClientBottomClientClientClientDateLoc");
    QWidget* dateLoc = tshClientBottomClientClientClientDateLoc;
    auto* grid = new QGridLayout(dateLoc);
    Tight(grid);
    // Three rows: main marriage, second marriage and divorce, each with a date, "in" and a place.
    // ShowPerson may relabel the first two rows.
    lblClientBottomClientClientClientDateLocClient1Marr =
        Label(dateLoc, "lblClientBottomClientClientClientDateLocClient1Marr", "Hauptheirat :");
    lblClientBottomClientClientClientDateLocClient2Marr =
        Label(dateLoc, "lblClientBottomClientClientClientDateLocClient2Marr", "Nebenheirat :");
    lblClientBottomClientClientClientDateLocClientDiv =
        Label(dateLoc, "lblClientBottomClientClientClientDateLocClientDiv", "Scheidung :");
    edtClientBottomClientClientClientDateLocClientMarr1Date =
        Edit(dateLoc, "edtClientBottomClientClientClientDateLocClientMarr1Date", kEditLength);
    edtClientBottomClientClientClientDateLocClientMarr1Loc =
        Edit(dateLoc, "edtClientBottomClientClientClientDateLocClientMarr1Loc", kEditLength);
    edtClientBottomClientClientClientDateLocClientMarr2Date =
        Edit(dateLoc, "edtClientBottomClientClientClientDateLocClientMarr2Date", kEditLength);
    edtClientBottomClientClientClientDateLocClientMarr2Loc =
        Edit(dateLoc, "edtClientBottomClientClientClientDateLocClientMarr2Loc", kEditLength);
    edtClientBottomClientClientClientDateLocClientDivDate =
        Edit(dateLoc, "edtClientBottomClientClientClientDateLocClientDivDate", kEditLength);
    edtClientBottomClientClientClientDateLocClientDivLoc =
        Edit(dateLoc, "edtClientBottomClientClientClientDateLocClientDivLoc", kEditLength);
    QLabel* labels[] = {lblClientBottomClientClientClientDateLocClient1Marr,
                        lblClientBottomClientClientClientDateLocClient2Marr,
                        lblClientBottomClientClientClientDateLocClientDiv};
    QLineEdit* dates[] = {edtClientBottomClientClientClientDateLocClientMarr1Date,
                          edtClientBottomClientClientClientDateLocClientMarr2Date,
                          edtClientBottomClientClientClientDateLocClientDivDate};
    QLineEdit* places[] = {edtClientBottomClientClientClientDateLocClientMarr1Loc,
                           edtClientBottomClientClientClientDateLocClientMarr2Loc,
                           edtClientBottomClientClientClientDateLocClientDivLoc};
    const char* inNames[] = {"lblClientBottomClientClientClientDateLocClientMarrIn",
                             "lblClientBottomClientClientClientDateLocClientMarrInZwei",
                             "lblClientBottomClientClientClientDateLocClientDivIn"};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(labels[i], i, 0);
        grid->addWidget(dates[i], i, 1);
        grid->addWidget(Label(dateLoc, inNames[i], "in"), i, 2);
        grid->addWidget(places[i], i, 3);
    }
    lblClientBottomClientClientClientDateLocClientChilds =
        Label(dateLoc, "lblClientBottomClientClientClientDateLocClientChilds", "Heiraten und Kinder :");
    // Read-only and unwrapped; BuildMarriagesText fills it and spans rows 1 to 3 of column 4
    // beside the date rows.
    memClientBottomClientClientClientDateLocClientChilds = new QPlainTextEdit(dateLoc);
    memClientBottomClientClientClientDateLocClientChilds->setObjectName(
        "memClientBottomClientClientClientDateLocClientChilds");
    memClientBottomClientClientClientDateLocClientChilds->setReadOnly(true);
    memClientBottomClientClientClientDateLocClientChilds->setLineWrapMode(QPlainTextEdit::NoWrap);
    grid->addWidget(lblClientBottomClientClientClientDateLocClientChilds, 0, 4);
    grid->addWidget(memClientBottomClientClientClientDateLocClientChilds, 1, 4, 3, 1);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 3);
    grid->setColumnStretch(4, 5);
    grid->setRowStretch(3, 1);
    pages->addTab(dateLoc, "Ort und Datum");

    // The family pages, in tab order: place and date, children, description, confidential
    // description, sources, media, witnesses and order.
    tshClientBottomClientClientClientKinder = AddListPage(
        pages, "tshClientBottomClientClientClientKinder", "Kinder", "lbxClientBottomClientClientClient",
        lbxClientBottomClientClientClient, "btnClientBottomClientClientRightNew", btnClientBottomClientClientRightNew,
        "btnClientBottomClientClientRightDel", btnClientBottomClientClientRightDel,
        "btnClientBottomClientClientRightEdit", btnClientBottomClientClientRightEdit);
    tshClientBottomClientClientClientBeschreibung =
        AddMemoPage(pages, "tshClientBottomClientClientClientBeschreibung", "Beschreibung",
                    "memClientBottomClientClientClientBeschreibung", memClientBottomClientClientClientBeschreibung);
    QPlainTextEdit* secretMemo = nullptr;
    tshClientBottomClientClientClientBeschreibungSecret = AddMemoPage(
        pages, "tshClientBottomClientClientClientBeschreibungSecret", "Vertrauliche Beschreibung",
        "memClientBottomClientClientClientBeschreibungSecret", secretMemo);
    memClientBottomClientClientClientBeschreibungSecret = secretMemo;
    tshClientBottomClientClientClientQuellen = AddListPage(
        pages, "tshClientBottomClientClientClientQuellen", "Quellen",
        "lbxClientBottomClientClientClientQuellenClientClient", lbxClientBottomClientClientClientQuellenClientClient,
        "btnClientBottomClientClientClientQuellenClientRightNew",
        btnClientBottomClientClientClientQuellenClientRightNew,
        "btnClientBottomClientClientClientQuellenClientRightDel",
        btnClientBottomClientClientClientQuellenClientRightDel,
        "btnClientBottomClientClientClientQuellenClientRightEdit",
        btnClientBottomClientClientClientQuellenClientRightEdit);
    tshClientBottomClientClientClientMedia = AddListPage(
        pages, "tshClientBottomClientClientClientMedia", "Bilder / Multimedia",
        "lbxClientBottomClientClientClientMediaClientClient", lbxClientBottomClientClientClientMediaClientClient,
        "btnClientBottomClientClientClientMediaClientRightNew", btnClientBottomClientClientClientMediaClientRightNew,
        "btnClientBottomClientClientClientMediaClientRightDel", btnClientBottomClientClientClientMediaClientRightDel,
        "btnClientBottomClientClientClientMediaClientRightEdit",
        btnClientBottomClientClientClientMediaClientRightEdit);
    tshClientBottomClientClientClientZeugen = AddListPage(
        pages, "tshClientBottomClientClientClientZeugen", "Zeugen",
        "lbxClientBottomClientClientClientZeugenClientClient", lbxClientBottomClientClientClientZeugenClientClient,
        "btnClientBottomClientClientClientZeugenClientRightNew",
        btnClientBottomClientClientClientZeugenClientRightNew,
        "btnClientBottomClientClientClientZeugenClientRightDel",
        btnClientBottomClientClientClientZeugenClientRightDel,
        "btnClientBottomClientClientClientZeugenClientRightEdit",
        btnClientBottomClientClientClientZeugenClientRightEdit);

    tshClientBottomClientClientClientOrder = new QWidget;
    tshClientBottomClientClientClientOrder->setObjectName("tshClientBottomClientClientClientOrder");
    edtClientBottomClientClientClientOrderClientOrder =
        Edit(tshClientBottomClientClientClientOrder, "edtClientBottomClientClientClientOrderClientOrder");
    // Set before the connect below, so this first text marks no order change.
    edtClientBottomClientClientClientOrderClientOrder->setText("0");
    // Each change sets FFamOrderChanged unless the window is being filled, so texts set while
    // filling a family do not count as edits.
    connect(edtClientBottomClientClientClientOrderClientOrder, &QLineEdit::textChanged, this,
            [this] { edtClientBottomClientClientClientOrderClientOrderChange(); });
    auto* orderRow = new QHBoxLayout;
    Tight(orderRow);
    orderRow->addWidget(Label(tshClientBottomClientClientClientOrder, "lblClientBottomClientClientClientOrderClient",
                              "An welcher Position soll die Familie angezeigt werden:"));
    orderRow->addWidget(edtClientBottomClientClientClientOrderClientOrder);
    orderRow->addStretch();
    auto* orderPage = new QVBoxLayout;
    orderPage->addLayout(orderRow);
    orderPage->addStretch();
    tshClientBottomClientClientClientOrder->setLayout(orderPage);
    pages->addTab(tshClientBottomClientClientClientOrder, "Reihenfolge");
}

// ---- Tab marks ---------------------------------------------------------------------

void TfrmEditPersonForm::SetPageMark(QWidget* page, int mark)
{
    // A null page is ignored. The confidential pages can already be deleted when a fill reaches
    // them.
    if (page)
        SetTabImageIndex(*page, mark);
}

void TfrmEditPersonForm::WatchPageMarks(QTabWidget* pages)
{
    // Covers only the direct pages of the given tab widget; the nested godparent and witness tab
    // widget is watched by its own call.
    for (int i = 0; i < pages->count(); ++i) {
        QWidget* page = pages->widget(i);
        // The filter is installed before the mark is set, so this first mark already reaches the
        // tab as an icon.
        page->installEventFilter(this);
        SetPageMark(page, 0);
    }
}

bool TfrmEditPersonForm::eventFilter(QObject* watched, QEvent* event)
{
    // The relatives and input-aid handlers see each event first, and an event either of them takes
    // goes no further.
    if (RelativesEvent(watched, event) || InputAidsEvent(watched, event))
        return true;
    if (event->type() == QEvent::FocusOut) {
        // A box or a popup that takes the activation leaves no field: the
        // focus comes back to it.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // During a cancel no exit runs, so text typed into the field is dropped, not stored.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !cancelling_) {
            // Only fields registered through SetFieldExit have an exit; focus leaving any other
            // widget does nothing here.
            if (const auto* exit = FieldExitOf(watched))
                (*exit)(watched);
        }
        // The focus event still goes on to the base class after the exit has run.
        return TModalDialog::eventFilter(watched, event);
    }
    // Whoever sets a page's mark (also the shared list helpers) changes its
    // property; the tab follows.
    if (event->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == "ImageIndex" && watched->isWidgetType())
        ShowPageMark(static_cast<QWidget*>(watched));
    return TModalDialog::eventFilter(watched, event);
}

void TfrmEditPersonForm::ShowPageMark(QWidget* page)
{
    // A QTabWidget keeps its pages in an internal stacked widget, so the tab widget is two parents
    // up. A page found anywhere else gets no icon.
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    auto* pages = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (!pages)
        return;
    const int index = pages->indexOf(page);
    if (index >= 0)
        pages->setTabIcon(index, marks_->Image(TabImageIndex(*page)));
}

void TfrmEditPersonForm::ShowAllPageMarks()
{
    // After marks_ changes, every tab is redrawn and the icon size follows the chosen list.
    for (QTabWidget* pages :
         {pctClientClient, pctClientClientGodParentZeugeClient, pctClientBottomClientClientClient}) {
        pages->setIconSize(QSize(marks_->Size(), marks_->Size()));
        for (int i = 0; i < pages->count(); ++i)
            ShowPageMark(pages->widget(i));
    }
}

// ---- Handlers ------------------------------------------------------------------------

void TfrmEditPersonForm::FormCreate(QObject*)
{
    // Starts each tab widget on its first page and clears the flags and partner ids that a fill
    // depends on.
    pctClientClient->setCurrentWidget(pctClientClientGeschwstr);
    pctClientBottomClientClientClient->setCurrentWidget(tshClientBottomClientClientClientDateLoc);
    pctClientClientGodParentZeugeClient->setCurrentWidget(pctClientClientGodParZeugeClientGodParent);
    FFilling = false;
    FInOtherChange = false;
    FDeleteKeyPressed = false;
    FFamNoteChanged = false;
    FFamOrderChanged = false;
    FPartnerIDs.clear();
    FPreviewPictures = true;
}

void TfrmEditPersonForm::btnOKClick()
{
    // Set before accept, so done() and SelectedPersID see which of the two OK buttons closed the
    // window.
    FOkSelect = false;
    accept();
}

void TfrmEditPersonForm::btnOkSelectClick()
{
    FOkSelect = true;
    accept();
}

// ---- Leaving the person's fields --------------------------------------------------------

void TfrmEditPersonForm::SetFieldExit(QWidget* field, std::function<void(QObject*)> handler)
{
    // The field pointer is stored beside the handler so that FieldExitOf can compare the two.
    fieldExits_[field] = {field, std::move(handler)};
    field->installEventFilter(this);
}

const std::function<void(QObject*)>* TfrmEditPersonForm::FieldExitOf(const QObject* field) const
{
    // The confidential memos go for the rest of the run when they are not
    // shown; a later control at the same address must not inherit the exit.
    const auto exit = fieldExits_.find(field);
    // A null field, such as no focus widget, also yields no exit.
    if (!field || exit == fieldExits_.end() || exit->second.Field != field)
        return nullptr;
    return &exit->second.Handler;
}

// Registers the button so DisableCommandless leaves it on. An optional availability rule is
// checked at each of its runs; addButton makes an available button enabled again, while other
// available buttons keep the state they have.
void TfrmEditPersonForm::SetCommand(QAbstractButton* button, std::function<void()> handler,
                                    std::function<bool()> available, bool addButton)
{
    commands_.insert(button);
    if (available)
        availability_[button] = {std::move(available), addButton};
    connect(button, &QAbstractButton::clicked, this, [handler = std::move(handler)] { handler(); });
}

void TfrmEditPersonForm::DisableCommandless()
{
    // Named buttons of the window itself: the colour dialog's and the tab
    // bars' scroll buttons are not the editor's commands.
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        // Radio buttons are skipped, since the sex choice is never a command.
        if (button->objectName().isEmpty() || qobject_cast<QRadioButton*>(button) || button->window() != this)
            continue;
        // This only disables; a registered button keeps whatever state it has.
        if (!commands_.count(button))
            button->setEnabled(false);
    }
    // A dialog installed after the window was made brings its add button
    // back at the next fill.
    for (auto& [button, rule] : availability_) {
        // Worked cases: a false rule disables the button; a true rule with AddButton enables it; a
        // true rule without AddButton leaves untouched the state that, for example,
        // ApplyListPageRule chose.
        const bool available = rule.Available();
        if (!available)
            button->setEnabled(false);
        else if (rule.AddButton)
            button->setEnabled(true);
    }
}

void TfrmEditPersonForm::CommitFocusedField()
{
    // During a cancel nothing is committed.
    if (cancelling_)
        return;
    QWidget* focused = focusWidget();
    // Runs the focused field's exit as if the field had been left; a focused widget without an
    // exit is ignored.
    if (const auto* exit = FieldExitOf(focused))
        (*exit)(focused);
}

void TfrmEditPersonForm::done(int result)
{
    // A hidden window goes straight to the base class with no checks.
    if (isVisible()) {
        if (result != QDialog::Accepted) {
            // Escape and the close box leave the window as they find it:
            // what is being typed is not stored, and no check holds the
            // window open.
            cancelling_ = true;
        } else if (!HasName(PersonFieldsShown())) {
            // Nothing of this person could be stored since the name was
            // cleared; OK would drop it without a word.
            if (PersonFieldsShown() != storedFields_) {
                ShowPlainMessageBox(Tr("Errors", "EmptyPersonEntry", "Die Person muss einen Namen haben!"));
                // The next way out chooses again whether a sheet opens.
                FOkSelect = false;
                return;
            }
        } else {
            // Stores what is being typed into the focused field before the window closes.
            CommitFocusedField();
        }
    }
    TModalDialog::done(result);
}

bool TfrmEditPersonForm::HasName(const TPersonFields& person)
{
    // A given name alone is a name: many Arabic names and the names of
    // rulers have no surname.
    return !IsBlank(person.Surname) || !IsBlank(person.GivenNames);
}

TPersonFields TfrmEditPersonForm::PersonFieldsShown() const
{
    // Every text is trimmed, so two field sets that differ only in outer spaces compare equal.
    auto text = [](const QLineEdit* edit) { return Trim(S(edit->text())); };
    TPersonFields person;
    person.Surname = text(edtClientClientNachName);
    person.GivenNames = text(edtClientClientVorName);
    person.BirthDate = text(edtClientClientGeburtDate);
    person.BirthPlace = text(edtClientClientGeburtOrt);
    person.DeathDate = text(edtClientClientTodDate);
    person.DeathPlace = text(edtClientClientTodOrt);
    person.Religion = text(edtClientClientReligion);
    person.Occupation = text(edtClientClientBeruf);
    person.BaptismDate = text(edtClientClientTaufeDate);
    person.BaptismPlace = text(edtClientClientTaufeOrt);
    person.BurialDate = text(edtClientClientBestattungDate);
    person.BurialPlace = text(edtClientClientBestattungOrt);
    // Sex codes: "M", "F" and "X" come from their radio buttons, and "U" is used for the
    // undetermined button and for no choice.
    person.Sex = "U";
    if (rbtClientClientGeschlechtM->isChecked())
        person.Sex = "M";
    if (rbtClientClientGeschlechtF->isChecked())
        person.Sex = "F";
    if (rbtClientClientGeschlechtX->isChecked())
        person.Sex = "X";
    person.Title = text(edtClientClientNameEXTClientTITL);
    person.NamePrefix = text(edtClientClientNameEXTClientNPFX);
    person.Nickname = text(edtClientClientNameEXTClientNICK);
    person.SurnamePrefix = text(edtClientClientNameEXTClientSPFX);
    person.NameSuffix = text(edtClientClientNameEXTClientNSFX);
    // The call name is the combo's current text, which may be the empty first item.
    person.CallName = Trim(S(cbxClientClientNameEXTClientCALL->currentText()));
    return person;
}

void TfrmEditPersonForm::SetLimitedText(QLineEdit* edit, const std::string& text)
{
    // A longer text read from a file is shown and kept whole.
    const QString value = Q(text);
    // Each call sets the limit anew: a 95-character text from a file gets a limit of 95 and stays
    // whole, while a short text brings the limit back to 80.
    for (QValidator* validator : edit->findChildren<QValidator*>(QString(), Qt::FindDirectChildrenOnly))
        if (auto* limit = dynamic_cast<TCharacterLimit*>(validator))
            limit->SetLimit(std::max(kEditLength, CharacterCount(value)));
    edit->setText(value);
    // The cursor is put at the start, so a long text shows its beginning.
    edit->setCursorPosition(0);
}

void TfrmEditPersonForm::UpdateLengthHint()
{
    bool full = false;
    for (const QLineEdit* edit : limitedEdits_)
        full = full || CharacterCount(edit->text()) >= kEditLength;
    lblClientClientLengthCut->setVisible(full);
}

void TfrmEditPersonForm::edtClientClientPersonDataExit(QObject* sender)
{
    // Hiding or deleting a focused control while the window is filled also
    // leaves it; the edits then hold half of the next person.
    if (FFilling)
        return;
    auto text = [](const QLineEdit* edit) { return S(edit->text()); };
    // Without a name nothing is written, neither ChangePerson nor the edit history; only the
    // message appears.
    if (!HasName(PersonFieldsShown())) {
        ShowPlainMessageBox(Tr("Errors", "EmptyPersonEntry", "Die Person muss einen Namen haben!"));
        return;
    }
    // The call-name choices are rebuilt from the new given names, and the current choice is kept
    // if it still matches one of them case-insensitively.
    if (sender == edtClientClientVorName)
        FillCallNames(S(cbxClientClientNameEXTClientCALL->currentText()));

    struct THistory {
        QLineEdit* Edit;
        uint8_t Kind;
    };
    // Each field whose text goes into an edit history, with the history kind it feeds; the left
    // field adds its trimmed text.
    const THistory histories[] = {
        {edtClientClientVorName, ehName},          {edtClientClientNachName, ehName},
        {edtClientClientNameEXTClientNICK, ehName}, {edtClientClientGeburtOrt, ehPlace},
        {edtClientClientTaufeOrt, ehPlace},         {edtClientClientTodOrt, ehPlace},
        {edtClientClientBestattungOrt, ehPlace},    {edtClientClientBeruf, ehOccupation},
        {edtClientClientNameEXTClientTITL, ehDate}, {edtClientClientNameEXTClientNPFX, ehDate},
        {edtClientClientNameEXTClientSPFX, ehDate}, {edtClientClientNameEXTClientNSFX, ehDate},
        {edtClientClientReligion, ehDate},
    };
    for (const THistory& history : histories)
        if (sender == history.Edit)
            AddEditHistoryEntry(Trim(text(history.Edit)), history.Kind);

    struct TDateField {
        QLineEdit* Edit;
        TPersonDateEdit Date;
    };
    const TDateField dates[] = {
        {edtClientClientGeburtDate, TPersonDateEdit::Birth},
        {edtClientClientTaufeDate, TPersonDateEdit::Baptism},
        {edtClientClientTodDate, TPersonDateEdit::Death},
        {edtClientClientBestattungDate, TPersonDateEdit::Burial},
    };
    const TDateField* leftDate = nullptr;
    // Stays -1 unless a date field was left; the trailing check uses -1 both for "no date field"
    // and for a text that is no date.
    int32_t dateCheck = -1;
    for (const TDateField& date : dates)
        if (sender == date.Edit) {
            leftDate = &date;
            dateCheck = CheckDateEdit(date.Edit);
            AddEditHistoryEntry(Trim(text(date.Edit)), ehDate);
        }

    const TPersonFields person = PersonFieldsShown();
    // All person fields are written, not only the one that was left, with the person id passed as
    // text.
    TavloImport->ChangePerson(std::to_string(FPersID), person.Surname, person.GivenNames, person.BirthDate,
                              person.BirthPlace, person.DeathDate, person.DeathPlace, person.Religion,
                              person.Occupation, person.BaptismDate, person.BaptismPlace, person.BurialDate,
                              person.BurialPlace, person.Sex, person.Title, person.NamePrefix, person.Nickname,
                              person.SurnamePrefix, person.NameSuffix, person.CallName);
    // done() compares against this, so a stored change is not counted as unsaved.
    storedFields_ = person;

    // A text that is no date (red) was saved as typed and is not checked.
    if (!leftDate || dateCheck == -1 || Trim(text(leftDate->Edit)).empty())
        return;
    TRelativeDates relatives;
    // A person id of 0 leaves the texts empty. The partner gets no death date, since a null
    // pointer is passed for it.
    auto storedDates = [](int32_t persID, std::string& birth, std::string* death) {
        if (persID == 0)
            return;
        TPersRec rec;
        TavloImport->GetPersByID(persID, rec);
        birth = InternalDateToDisplay(rec.BirthDate, false);
        if (death)
            *death = InternalDateToDisplay(rec.DeathDate, false);
    };
    // The parents' ids are read from the "Tag" properties that FillParents set.
    storedDates(edtClientTopMother->property("Tag").toInt(), relatives.MotherBirth, &relatives.MotherDeath);
    storedDates(edtClientTopFather->property("Tag").toInt(), relatives.FatherBirth, &relatives.FatherDeath);
    storedDates(SelectedPartnerID(), relatives.PartnerBirth, nullptr);
    std::string warning;
    // Each warning is translated and ends with CR LF, and all of them are shown in one box.
    for (const TDateWarning& w : PersonDateWarnings(leftDate->Date, person, relatives))
        warning += Tr("Errors", w.Key.c_str(), w.DefaultText.c_str()) + "\r\n";
    if (!warning.empty())
        ShowInfoMessage(warning);
}

void TfrmEditPersonForm::edtClientBottomClientClientClientOrderClientOrderChange()
{
    // Only edits made outside a fill count as a change of the family order.
    if (!FFilling)
        FFamOrderChanged = true;
}

int32_t TfrmEditPersonForm::SelectedPersID() const
{
    // Returns -1 unless the window was last closed with the button that opens a new sheet.
    return FOkSelect ? FPersID : -1;
}

void TfrmEditPersonForm::SetPreviewPictures(bool value)
{
    FPreviewPictures = value;
}

void TfrmEditPersonForm::GetQuestionnaireText(int32_t persID, bool compact, bool empty, std::string& text)
{
    // Fills the whole window for persID without showing it, then builds the questionnaire from
    // that state. The window's fields are overwritten with that person.
    ShowPerson(persID, false, false);
    text = BuildPersonalQuestionnaire(btnBuildPersonalFormular, true, compact, empty);
}

// ---- Filling the window ------------------------------------------------------------

void TfrmEditPersonForm::ShowPerson(int32_t persID, bool show, bool okSelect)
{
    // Navigation in place keeps the focus where it is: what was typed there
    // belongs to the person shown so far.
    if (isVisible())
        CommitFocusedField();
    // A cancel from the last close must not block the field exits of this person.
    cancelling_ = false;
    // Stays set for the whole fill, so the fields set below trigger no exits and no order-change
    // flag.
    FFilling = true;
    btnOkSelect->setVisible(okSelect);
    NLSObject.TranslateForm(this);

    QFont windowFont = font();
    // Example: BasicFontSize 12 gives 10 when confidential texts are shown and 11 otherwise, while
    // BasicFontSize 9 gives 9; the result is never below 1.
    windowFont.setPointSize(std::max(1, std::min(BasicFontSize, ViewSecretDescription ? 10 : 11)));
    setFont(windowFont);
    // The person header and the swap button use BasicFontSize itself, without the cap of 10 or 11.
    for (QWidget* w : std::initializer_list<QWidget*>{pnlClientClientTop, btnClientTopFatherMotherSwitch}) {
        QFont f = w->font();
        f.setPointSize(std::max(1, BasicFontSize));
        w->setFont(f);
    }
    QFont headerFont = pnlClientClientTop->font();
    headerFont.setBold(true);
    pnlClientClientTop->setFont(headerFont);

    // Rebuilt together with the tabs: entry i of each list belongs to tab i.
    FPartnerIDs.clear();
    FTabFamIDs.clear();
    pnlRight->setVisible(EditPersonViewUpDownButton);
    // The mark size is chosen before ShowAllPageMarks redraws every tab with it.
    marks_ = ShowBiggerMarksInPageCTRL ? imlContent2 : imlContent;
    ShowAllPageMarks();
    imgClientClientBilderClientRightBottonClient->hide();

    // Only relabels when one of these switches is set; otherwise the labels keep the texts they
    // had.
    if (AlwaysMarried2Assigned) {
        lblClientBottomClientClientClientDateLocClient1Marr->setText(
            Q(Tr(kForm, "lblClientBottomClientClientClientDateLocClient1MarrALT", "Verbindung :")));
        lblClientBottomClientClientClientDateLocClient2Marr->setText(
            Q(Tr(kForm, "lblClientBottomClientClientClientDateLocClient2MarrALT", "Verbindung :")));
        lblClientBottomClientClientClientDateLocClientChilds->setText(
            Q(Tr(kForm, "lblClientBottomClientClientClientDateLocClientChildsALT", "Verbindungen und Kinder :")));
    } else if (MainSecondMarried2Married) {
        lblClientBottomClientClientClientDateLocClient1Marr->setText(
            Q(Tr(kForm, "lblClientBottomClientClientClientDateLocClient1MarrSIMP", "Heirat :")));
        lblClientBottomClientClientClientDateLocClient2Marr->setText(
            Q(Tr(kForm, "lblClientBottomClientClientClientDateLocClient2MarrSIMP", "Heirat :")));
    }

    btnClientClientTopEdit->setVisible(EditPersonViewGedCom);
    btnClientBottomLeftShowData->setVisible(EditPersonViewGedCom);
    // Wider side margins for the person header while the detail buttons are visible.
    const int border = EditPersonViewGedCom ? 36 : 6;
    pnlClientClientTop->setContentsMargins(border, 0, border, 0);

    // Must be set before the fills below, since they all read FPersID.
    FPersID = persID;
    FillFontList();
    FillParents();
    FillPersonData();

    memClientClientBeschreibung->clear();
    std::string note;
    TavloImport->GetPersText(persID, note, false);
    memClientClientBeschreibung->setPlainText(MemoText(Trim(note)));
    // A description holding only white space leaves the page unmarked.
    SetPageMark(pctClientClientBeschreibung, IsBlank(S(memClientClientBeschreibung->toPlainText())) ? 0 : 1);

    if (ViewSecretDescription) {
        if (memClientClientBeschreibungSecret) {
            memClientClientBeschreibungSecret->setPlainText(
                MemoText(Trim(ReadPersonSecretNote(TavloImport->GetDataSpace(), persID))));
            SetPageMark(pctClientClientBeschreibungSecret,
                        IsBlank(S(memClientClientBeschreibungSecret->toPlainText())) ? 0 : 1);
        }
    } else {
        // When confidential texts are not shown, both confidential pages are deleted; nothing here
        // builds them again.
        RemoveSecretPages();
    }

    // The tabs are rebuilt without the page fill that each change of the
    // current tab would start; the page is filled once below.
    while (tctClientBottomClient->count() > 0)
        tctClientBottomClient->removeTab(0);
    lbxClientBottomClientClientClient->clear();
    // A person id of 0 gets no partner tabs.
    if (persID != 0)
        BuildPartnerTabs();
    FFilling = false;
    // Fills the family page for the tab BuildPartnerTabs selected. That call clears FFilling when
    // it ends, so the flag is raised again for the rest of the fill.
    tctClientBottomClientChange();
    FFilling = true;
    // The partner buttons and the family pages depend on there being at least one tab.
    const bool partners = tctClientBottomClient->count() > 0;
    btnClientBottomLeftDelete->setEnabled(partners);
    btnClientBottomLeftEdit->setEnabled(partners);
    btnClientBottomLeftReplace->setEnabled(partners);
    pctClientBottomClientClientClient->setVisible(partners);

    FillPersonSources();
    ApplyListPageRule(lbxClientClientQuellenClientClient, pctClientClientQuellen,
                      btnClientClientQuellenClientRightDel, btnClientClientQuellenClientRightEdit);

    lbxClientClientBilderClientClient->clear();
    TStringObjectList notes, files, titles;
    TavloImport->GetPersMultiMedia(persID, notes, files, titles);
    FillList(lbxClientClientBilderClientClient, titles);
    ApplyListPageRule(lbxClientClientBilderClientClient, pctClientClientBilder, btnClientClientBilderClientRightDel,
                      btnClientClientBilderClientRightEdit);
    // The timer is started only when there is at least one media entry.
    if (lbxClientClientBilderClientClient->count() > 0)
        timClientClientBilderClientClient->start();

    TStringObjectList godparents, godchildren, witnessed;
    lbxClientClientGodparentClient->clear();
    TavloImport->GetPersGodparentNames(persID, godparents);
    FillList(lbxClientClientGodparentClient, godparents);
    ApplyListPageRule(lbxClientClientGodparentClient, pctClientClientGodparent, btnClientClientGodparentClientRightDel,
                      btnClientClientGodparentClientRightEdit);
    lbxClientClientGodParZeugeClientGodParentClient->clear();
    TavloImport->GetPersForGodparentNames(persID, godchildren);
    FillList(lbxClientClientGodParZeugeClientGodParentClient, godchildren);
    ApplyListPageRule(lbxClientClientGodParZeugeClientGodParentClient, pctClientClientGodParZeugeClientGodParent,
                      btnClientClientGodParZeugeClientGodParentClientRightDel,
                      btnClientClientGodParZeugeClientGodParentClientRightEdit);
    lbxClientClientGodParZeugeClientZeugeClientClient->clear();
    TavloImport->GetPersForWitness(persID, witnessed, true, false);
    FillList(lbxClientClientGodParZeugeClientZeugeClientClient, witnessed);
    ApplyListPageRule(lbxClientClientGodParZeugeClientZeugeClientClient, pctClientClientGodParZeugeClientZeuge,
                      btnClientClientGodParZeugeClientZeugeClientRightDel,
                      btnClientClientGodParZeugeClientZeugeClientRightEdit);
    // The outer page is marked when either of its inner pages has a mark.
    SetPageMark(pctClientClientGodParZeuge, TabImageIndex(*pctClientClientGodParZeugeClientGodParent) == 1 ||
                                                    TabImageIndex(*pctClientClientGodParZeugeClientZeuge) == 1
                                                ? 1
                                                : 0);
    imgClientClientBilderClientRightBottonClient->hide();
    FillSiblings();
    // Runs after every list rule, so availability rules get the last word on the registered
    // buttons.
    DisableCommandless();
    FFilling = false;

    if (show && !isVisible()) {
        // A close by the close box or Escape must not repeat an earlier
        // "open a new sheet" choice.
        FOkSelect = false;
        ShowModal();
    }
}

void TfrmEditPersonForm::FillFontList()
{
    // The installed fonts change rarely; the list is only rebuilt when they did.
    const QStringList families = FontFamilies();
    // Only the number of fonts is compared; equal counts keep the list as it is.
    if (cbxClientClientNameEXTClientFont->count() != families.size()) {
        cbxClientClientNameEXTClientFont->clear();
        cbxClientClientNameEXTClientFont->addItems(families);
    }
    std::string fontName;
    int32_t fontColor = -1;
    int32_t backColor = -1;
    LoadPersonFont(fontName, FPersID, fontColor, backColor);
    // An empty name, or one not in the list, gives -1, and then the family-tree defaults replace
    // the font and both colours.
    int index = fontName.empty() ? -1 : cbxClientClientNameEXTClientFont->findText(Q(fontName));
    cbxClientClientNameEXTClientFont->setCurrentIndex(index);
    if (index < 0) {
        fontName = StammBaumFonts.PersonFont;
        fontColor = StammBaumColors.PersonFont;
        backColor = StammBaumColors.PersonBack;
        cbxClientClientNameEXTClientFont->setCurrentIndex(cbxClientClientNameEXTClientFont->findText(Q(fontName)));
    }
    // Kept as the font, text colour and background in use, which ShowFontSample then draws.
    FontSample = {fontName, fontColor, backColor};
    ShowFontSample();
}

void TfrmEditPersonForm::FillParents()
{
    TStringObjectList parents;
    TavloImport->GetParentIdsByPersId(FPersID, parents, false);
    // The first two entries are taken as father and mother; a missing entry or an unreadable id
    // gives 0.
    const int32_t ids[2] = {parents.Count() > 0 ? ToId(parents.Strings(0)) : 0,
                            parents.Count() > 1 ? ToId(parents.Strings(1)) : 0};
    QLineEdit* edits[2] = {edtClientTopFather, edtClientTopMother};
    for (int i = 0; i < 2; ++i) {
        TPersRec parent;
        TavloImport->GetPersByID(ids[i], parent);
        edits[i]->setText(Q(StandardPersonCaption(parent)));
        edits[i]->setCursorPosition(0);
        // The ids go into the "Tag" properties, which FillSiblings and the date warnings read.
        edits[i]->setProperty("Tag", ids[i]);
    }
    btnClientTopFatherDel->setEnabled(ids[0] != 0);
    btnClientTopFatherEdit->setEnabled(ids[0] != 0);
    btnClientTopMotherDel->setEnabled(ids[1] != 0);
    btnClientTopMotherEdit->setEnabled(ids[1] != 0);
    // Swapping needs at least one parent; delete and edit need the parent of their own row.
    btnClientTopFatherMotherSwitch->setEnabled(ids[0] != 0 || ids[1] != 0);
}

void TfrmEditPersonForm::FillPersonData()
{
    TPersRec person;
    TavloImport->GetPersByID(FPersID, person);
    // Limited edits go through SetLimitedText, so a long stored text is shown whole with its limit
    // raised; all other edits are set directly.
    auto set = [this](QLineEdit* edit, const std::string& text) {
        if (std::find(limitedEdits_.begin(), limitedEdits_.end(), edit) != limitedEdits_.end()) {
            SetLimitedText(edit, text);
            return;
        }
        edit->setText(Q(text));
        edit->setCursorPosition(0);
    };
    auto date = [](const std::string& internal) { return InternalDateToDisplay(internal, false); };
    // A name without slashes ("Johann Müller") marks no surname: it is shown
    // as the given names it is, with an empty surname, not as the surname
    // "Johann Müller" with the given names "NN" the reply gives for it.
    // Saved as shown, it stays as it is.
    std::string nameValue;
    if (person.GivenNames == "NN" && TavloImport->GetPersNameValue(FPersID, nameValue) &&
        IsGivenNamesOnlyName(nameValue, person.Surname, person.GivenNames)) {
        person.GivenNames = GivenNamesOfPlainName(nameValue, person.NamePrefix, person.NameSuffix);
        person.Surname.clear();
    }
    set(edtClientClientVorName, person.GivenNames);
    set(edtClientClientNachName, person.Surname);
    set(edtClientClientGeburtDate, date(person.BirthDate));
    set(edtClientClientGeburtOrt, person.BirthPlace);
    set(edtClientClientTaufeDate, date(person.BaptismDate));
    set(edtClientClientTaufeOrt, person.BaptismPlace);
    set(edtClientClientReligion, person.Religion);
    set(edtClientClientBeruf, person.Occupation);
    set(edtClientClientTodDate, date(person.DeathDate));
    set(edtClientClientTodOrt, person.DeathPlace);
    set(edtClientClientBestattungDate, date(person.BurialDate));
    set(edtClientClientBestattungOrt, person.BurialPlace);
    set(edtClientClientNameEXTClientTITL, person.Title);
    set(edtClientClientNameEXTClientNPFX, person.NamePrefix);
    set(edtClientClientNameEXTClientNICK, person.Nickname);
    set(edtClientClientNameEXTClientSPFX, person.SurnamePrefix);
    set(edtClientClientNameEXTClientNSFX, person.NameSuffix);
    // Built from the given names just set, with the stored call name selected if it is among them.
    FillCallNames(person.CallName);
    UpdatePersonHeader();
    // Each date field is checked once so its display matches its text; the results are not used
    // here.
    for (QLineEdit* edit : {edtClientClientGeburtDate, edtClientClientTaufeDate, edtClientClientTodDate,
                            edtClientClientBestattungDate})
        CheckDateEdit(edit);
    // Stored codes 1, 2 and 3 select male, female and diverse; any other code selects
    // undetermined.
    QRadioButton* sex = rbtClientClientGeschlechtN;
    if (person.Sex == 1)
        sex = rbtClientClientGeschlechtM;
    else if (person.Sex == 2)
        sex = rbtClientClientGeschlechtF;
    else if (person.Sex == 3)
        sex = rbtClientClientGeschlechtX;
    sex->setChecked(true);
    // The baseline that done() compares against to find unsaved input.
    storedFields_ = PersonFieldsShown();
}

void TfrmEditPersonForm::RemoveSecretPages()
{
    // Both pages are held by QPointer, so they read null once deleted, and a second call does
    // nothing.
    if (!pctClientClientBeschreibungSecret && !tshClientBottomClientClientClientBeschreibungSecret)
        return;
    delete pctClientClientBeschreibungSecret.data();
    delete tshClientBottomClientClientClientBeschreibungSecret.data();
    // After the deletion each tab widget is put back on its first page.
    pctClientClient->setCurrentWidget(pctClientClientGeschwstr);
    pctClientBottomClientClientClient->setCurrentWidget(tshClientBottomClientClientClientDateLoc);
}

void TfrmEditPersonForm::UpdatePersonHeader()
{
    auto text = [](QLineEdit* edit) { return S(edit->text()); };
    const std::string callName = S(cbxClientClientNameEXTClientCALL->currentText());
    // The page is marked when any name extension or the call name is non-blank after trimming.
    const std::string extensions = Trim(text(edtClientClientNameEXTClientTITL)) +
                                   Trim(text(edtClientClientNameEXTClientNPFX)) +
                                   Trim(text(edtClientClientNameEXTClientSPFX)) +
                                   Trim(text(edtClientClientNameEXTClientNSFX)) +
                                   Trim(text(edtClientClientNameEXTClientNICK)) + Trim(callName);
    SetPageMark(pctClientClientNameEXT, extensions.empty() ? 0 : 1);

    TCaptionTexts texts;
    // The caption is built from the edits' current texts, untrimmed.
    texts.PersID = std::to_string(FPersID);
    texts.GivenNames = text(edtClientClientVorName);
    texts.Surname = text(edtClientClientNachName);
    texts.Title = text(edtClientClientNameEXTClientTITL);
    texts.NamePrefix = text(edtClientClientNameEXTClientNPFX);
    texts.Nickname = text(edtClientClientNameEXTClientNICK);
    texts.SurnamePrefix = text(edtClientClientNameEXTClientSPFX);
    texts.NameSuffix = text(edtClientClientNameEXTClientNSFX);
    texts.CallName = callName;
    TCaptionSwitches switches;
    switches.ShortGivenNames = ShortNames;
    switches.WithPersID = AddPersIDToName;
    switches.WithRelationText = AncestorCalculated;
    pnlClientClientTop->SetCaption(Q(BuildPersonCaptionEx(texts, switches)));
}

void TfrmEditPersonForm::FillCallNames(const std::string& callName)
{
    cbxClientClientNameEXTClientCALL->clear();
    // The first item is empty and stands for no call name; an empty stored call name matches it.
    cbxClientClientNameEXTClientCALL->addItem(QString());
    // Example: "Anna Maria" gives the items "", "Anna" and "Maria". A double space gives an empty
    // part as well.
    const QStringList parts = edtClientClientVorName->text().split(QLatin1Char(' '));
    for (const QString& part : parts)
        cbxClientClientNameEXTClientCALL->addItem(part);
    int selected = -1;
    for (int i = 0; i < cbxClientClientNameEXTClientCALL->count(); ++i)
        if (cbxClientClientNameEXTClientCALL->itemText(i).compare(Q(callName), Qt::CaseInsensitive) == 0) {
            selected = i;
            break;
        }
    // When nothing matches, the index is -1 and no call name is selected.
    cbxClientClientNameEXTClientCALL->setCurrentIndex(selected);
}

void TfrmEditPersonForm::FillPersonSources()
{
    lbxClientClientQuellenClientClient->clear();
    std::string text;
    TavloImport->GetPersText(FPersID, text, true);
    for (const std::string& source : CitedSources(text))
        lbxClientClientQuellenClientClient->addItem(Q(source));
}

bool TfrmEditPersonForm::ReadMembers(int32_t famID, TStringObjectList& members)
{
    // The callers read entries 0 and 1 of the list as the partners and every later entry as a
    // child.
    return TavloImport->GetPersIdsByFamId(famID, members, false);
}

TStringObjectList TfrmEditPersonForm::SortedFamilies(int32_t persID)
{
    // The person's own families; the editor orders them as texts.
    TStringObjectList read;
    TavloImport->GetFamIdsByPersId(persID, read, false, false, false);
    // Sorted as text: "10" comes before "9". Repeated ids are dropped.
    std::vector<std::string> ids = read.Texts();
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    TStringObjectList sorted;
    for (std::string& id : ids)
        sorted.Add(std::move(id));
    return sorted;
}

namespace {

// Whether the person is one of the two partners of a member list.
bool IsPartner(const TStringObjectList& members, int32_t persID)
{
    const std::string id = std::to_string(persID);
    // Compares the trimmed first two entries with the id written in decimal.
    return (members.Count() > 0 && Trim(members.Strings(0)) == id) ||
           (members.Count() > 1 && Trim(members.Strings(1)) == id);
}

} // namespace

void TfrmEditPersonForm::FillSiblings()
{
    lbxClientClientGeschwstrClient->clear();
    const int32_t father = edtClientTopFather->property("Tag").toInt();
    const int32_t mother = edtClientTopMother->property("Tag").toInt();
    // The father's families are searched when there is a father, otherwise the mother's.
    const int32_t parent = father >= 1 ? father : mother;
    if (parent >= 1) {
        TStringObjectList families;
        TavloImport->GetFamIdsByPersId(parent, families, false, false, false);
        std::set<int32_t> listed;
        for (const TStringObjectItem& family : families) {
            TStringObjectList members;
            // Only a family whose two partners are exactly the shown father and mother counts, so
            // children of other partnerships are left out.
            if (!ReadMembers(ToId(family.Text), members) || !IsPartner(members, father) ||
                !IsPartner(members, mother))
                continue;
            for (int32_t i = 2; i < members.Count(); ++i) {
                const int32_t child = ToId(members.Strings(i));
                // The person is skipped, and so is a child already listed from another family.
                if (child == FPersID || !listed.insert(child).second)
                    continue;
                TPersRec rec;
                TavloImport->GetPersByID(child, rec);
                AddPerson(lbxClientClientGeschwstrClient, StandardPersonCaption(rec), child);
            }
        }
    }
    ApplyListPageRule(lbxClientClientGeschwstrClient, pctClientClientGeschwstr, btnClientClientGeschwstrDel,
                      btnClientClientGeschwstrEdit);
    // Called here too, because this method also runs on its own outside ShowPerson.
    DisableCommandless();
}

// ---- Partner tabs and the partnership page ---------------------------------------------

void TfrmEditPersonForm::BuildPartnerTabs()
{
    const std::string ownID = std::to_string(FPersID);
    for (const TStringObjectItem& family : SortedFamilies(FPersID)) {
        const int32_t famID = ToId(family.Text);
        TStringObjectList members;
        // A refused read says nothing about the family: it is kept as it is.
        if (!ReadMembers(famID, members))
            continue;
        // A family with fewer than two members is deleted from the data while the tabs are built,
        // and it gets no tab.
        if (members.Count() < 2) {
            TavloImport->DeleteFamily(famID);
            continue;
        }
        // The partner is whichever of the first two entries is not the person: with members "7"
        // and "12" and the person 12, the partner is "7".
        const std::string partner = Trim(members.Strings(0)) == ownID ? Trim(members.Strings(1))
                                                                        : Trim(members.Strings(0));
        TPersRec rec;
        TavloImport->GetPersByID(ToId(partner), rec);
        tctClientBottomClient->addTab(Q(StandardPersonCaption(rec)));
        // An empty partner entry is stored as "0", so the partner id list keeps one entry per tab.
        FPartnerIDs.push_back(partner.empty() ? "0" : partner);
        FTabFamIDs.push_back(famID);
    }
    // Runs while FFilling is set by ShowPerson, so this selection fills nothing yet.
    if (tctClientBottomClient->count() > 0)
        tctClientBottomClient->setCurrentIndex(0);
}

int32_t TfrmEditPersonForm::SelectedPartnerID() const
{
    const int tab = tctClientBottomClient->currentIndex();
    // No tab or an index past the list gives 0.
    if (tab < 0 || tab >= static_cast<int>(FPartnerIDs.size()))
        return 0;
    return ToId(FPartnerIDs[static_cast<std::size_t>(tab)]);
}

int32_t TfrmEditPersonForm::FamilyOfSelectedTab(int32_t partnerID)
{
    const int tab = tctClientBottomClient->currentIndex();
    if (tab < 0 || tab >= static_cast<int>(FTabFamIDs.size()))
        return 0;
    const int32_t famID = FTabFamIDs[static_cast<std::size_t>(tab)];
    TStringObjectList members;
    // The tab's family counts only while the person and the partner are still its two partners;
    // otherwise the answer is 0 and the page stays empty.
    if (!ReadMembers(famID, members) || !IsPartner(members, FPersID) || !IsPartner(members, partnerID))
        return 0;
    return famID;
}

void TfrmEditPersonForm::tctClientBottomClientChange()
{
    // Clearing and refilling the fields below must not trigger field exits or mark the order as
    // changed.
    FFilling = true;
    // No family is shown until the tab's family is found; every write into
    // a family waits for one.
    FFamID = 0;
    lbxClientBottomClientClientClient->clear();
    memClientBottomClientClientClientBeschreibung->clear();
    if (ViewSecretDescription && memClientBottomClientClientClientBeschreibungSecret)
        memClientBottomClientClientClientBeschreibungSecret->clear();
    lbxClientBottomClientClientClientQuellenClientClient->clear();
    lbxClientBottomClientClientClientMediaClientClient->clear();
    QLineEdit* dates[] = {edtClientBottomClientClientClientDateLocClientMarr1Date,
                          edtClientBottomClientClientClientDateLocClientMarr2Date,
                          edtClientBottomClientClientClientDateLocClientDivDate};
    QLineEdit* places[] = {edtClientBottomClientClientClientDateLocClientMarr1Loc,
                           edtClientBottomClientClientClientDateLocClientMarr2Loc,
                           edtClientBottomClientClientClientDateLocClientDivLoc};
    // Each cleared date is checked again so it loses any marking it had for the last family.
    for (QLineEdit* edit : dates) {
        edit->clear();
        CheckDateEdit(edit);
    }
    for (QLineEdit* edit : places)
        edit->clear();

    // Needs a selected tab and a real person id.
    if (tctClientBottomClient->currentIndex() >= 0 && FPersID >= 1) {
        const int32_t partnerID = SelectedPartnerID();
        // FillChildren finds the tab's family on its own, so the children list follows the same
        // rule as the rest of the page.
        FillChildren();
        if (const int32_t famID = FamilyOfSelectedTab(partnerID); famID != 0) {
            FFamID = famID;
            TFamDataRec family;
            TavloImport->GetFamData(famID, family, false);
            // The note is normalised to CR LF by NoteLines, then shown with LF line breaks by
            // MemoText.
            memClientBottomClientClientClientBeschreibung->setPlainText(MemoText(Trim(NoteLines(family.Note))));
            SetPageMark(tshClientBottomClientClientClientBeschreibung,
                        IsBlank(S(memClientBottomClientClientClientBeschreibung->toPlainText())) ? 0 : 1);
            if (ViewSecretDescription) {
                if (memClientBottomClientClientClientBeschreibungSecret) {
                    const std::string secret = ReadFamilySecretNote(TavloImport->GetDataSpace(), famID);
                    memClientBottomClientClientClientBeschreibungSecret->setPlainText(MemoText(secret));
                    // The mark follows the secret text as read, before any trimming.
                    SetPageMark(tshClientBottomClientClientClientBeschreibungSecret, IsBlank(secret) ? 0 : 1);
                }
            } else {
                RemoveSecretPages();
            }
            // A family order other than 0 marks the order page.
            SetPageMark(tshClientBottomClientClientClientOrder, family.FamOrder != 0 ? 1 : 0);
            // Set while FFilling is raised, so FFamOrderChanged stays unset.
            edtClientBottomClientClientClientOrderClientOrder->setText(QString::number(family.FamOrder));
            const std::string values[] = {InternalDateToDisplay(family.MarrDate, false),
                                          InternalDateToDisplay(family.MarrDate2, false),
                                          InternalDateToDisplay(family.DivDate, false)};
            const std::string placeValues[] = {family.MarrPlace, family.MarrPlace2, family.DivPlace};
            for (int i = 0; i < 3; ++i) {
                // A long place shows its beginning, as the person's do.
                SetLimitedText(dates[i], values[i]);
                SetLimitedText(places[i], placeValues[i]);
                CheckDateEdit(dates[i]);
            }
            FillFamilySources(famID);
            FillFamilyWitnesses(famID);
            TStringObjectList notes, files, titles;
            TavloImport->GetFamMultiMedia(famID, notes, files, titles);
            FillList(lbxClientBottomClientClientClientMediaClientClient, titles);
            ApplyListPageRule(lbxClientBottomClientClientClientMediaClientClient,
                              tshClientBottomClientClientClientMedia,
                              btnClientBottomClientClientClientMediaClientRightDel,
                              btnClientBottomClientClientClientMediaClientRightEdit);
        }
        // Built even when the tab's family was not found, from every family the person shares with
        // this partner.
        BuildMarriagesText(partnerID);
        memClientBottomClientClientClientDateLocClientChilds->setToolTip(
            memClientBottomClientClientClientDateLocClientChilds->toPlainText());
        // The date page is marked when any of the three dates or places is non-blank.
        bool filled = false;
        for (int i = 0; i < 3; ++i)
            filled = filled || !IsBlank(S(dates[i]->text())) || !IsBlank(S(places[i]->text()));
        SetPageMark(tshClientBottomClientClientClientDateLoc, filled ? 1 : 0);
    }
    // Applied outside the family branch, so an empty children list also disables its delete and
    // edit buttons.
    ApplyListPageRule(lbxClientBottomClientClientClient, tshClientBottomClientClientClientKinder,
                      btnClientBottomClientClientRightDel, btnClientBottomClientClientRightEdit);
    DisableCommandless();
    FFilling = false;
}

void TfrmEditPersonForm::FillChildren()
{
    lbxClientBottomClientClientClient->clear();
    if (tctClientBottomClient->currentIndex() < 0)
        return;
    const int32_t famID = FamilyOfSelectedTab(SelectedPartnerID());
    TStringObjectList members;
    // No family or a refused read leaves the list empty.
    if (famID == 0 || !ReadMembers(famID, members))
        return;
    // Children are listed in their stored order, with no check for repeats.
    for (int32_t i = 2; i < members.Count(); ++i) {
        const int32_t child = ToId(members.Strings(i));
        TPersRec rec;
        TavloImport->GetPersByID(child, rec);
        AddPerson(lbxClientBottomClientClientClient, StandardPersonCaption(rec), child);
    }
}

void TfrmEditPersonForm::FillFamilySources(int32_t famID)
{
    lbxClientBottomClientClientClientQuellenClientClient->clear();
    TFamDataRec family;
    // The sources are read from the family note in brackets, in the same way as for the person.
    TavloImport->GetFamData(famID, family, true);
    for (const std::string& source : CitedSources(family.Note))
        lbxClientBottomClientClientClientQuellenClientClient->addItem(Q(source));
    ApplyListPageRule(lbxClientBottomClientClientClientQuellenClientClient, tshClientBottomClientClientClientQuellen,
                      btnClientBottomClientClientClientQuellenClientRightDel,
                      btnClientBottomClientClientClientQuellenClientRightEdit);
}

void TfrmEditPersonForm::FillFamilyWitnesses(int32_t famID)
{
    lbxClientBottomClientClientClientZeugenClientClient->clear();
    TStringObjectList witnesses;
    TavloImport->GetFamWitnessNames(famID, witnesses);
    FillList(lbxClientBottomClientClientClientZeugenClientClient, witnesses);
    ApplyListPageRule(lbxClientBottomClientClientClientZeugenClientClient, tshClientBottomClientClientClientZeugen,
                      btnClientBottomClientClientClientZeugenClientRightDel,
                      btnClientBottomClientClientClientZeugenClientRightEdit);
}

void TfrmEditPersonForm::BuildMarriagesText(int32_t partnerID)
{
    struct Kept {
        int32_t famID;
        std::string caption;
    };
    std::vector<Kept> kept;
    std::vector<std::string> childTexts;
    // Every family of the person with this partner adds one line, so a couple with two families
    // gets two lines.
    for (const TStringObjectItem& family : SortedFamilies(FPersID)) {
        const int32_t famID = ToId(family.Text);
        TStringObjectList members;
        if (!ReadMembers(famID, members) || !IsPartner(members, FPersID) || !IsPartner(members, partnerID))
            continue;
        // Members past the first two are children; max keeps the count at 0 for a short list.
        const int32_t children = std::max(0, members.Count() - 2);
        std::string text;
        if (children == 0)
            text = Tr(kCommon, "KeineKinder", "Keine Kinder");
        else if (children == 1)
            text = Tr(kCommon, "EinKind", "Ein Kind :");
        else
            text = std::to_string(children) + " " + Tr(kCommon, "Kinder", "Kinder :");
        // Example: two children Anna and Paul give "2 Kinder : Anna, Paul" once the trailing ", "
        // is removed; no children gives "Keine Kinder " with its trailing space.
        text += " ";
        for (int32_t i = 2; i < members.Count(); ++i) {
            TPersRec child;
            TavloImport->GetPersByID(ToId(members.Strings(i)), child);
            text += child.GivenNames + ", ";
        }
        if (text.size() >= 2 && text.compare(text.size() - 2, 2, ", ") == 0)
            text.resize(text.size() - 2);
        childTexts.push_back(text);
        TPersRec partner;
        TavloImport->GetPersByID(partnerID, partner);
        const std::string caption =
            BuildPersonCaption(partner, false, false, ShortNames, false, false, AddPersIDToName, AncestorCalculated);
        // The partner caption is built without the person id switch that StandardPersonCaption
        // sets, and is cut to kMarriageCaptionLength.
        kept.push_back({famID, Utf8Cut(caption, kMarriageCaptionLength)});
    }

    std::vector<std::string> lines;
    // With no family, one empty line leaves the memo empty after trimming.
    if (kept.empty())
        lines.emplace_back();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        std::string label;
        // AlwaysMarried2Assigned always says "connected"; Married2Assigned says "married" only
        // when either marriage date is filled; otherwise every line says "married".
        if (AlwaysMarried2Assigned) {
            label = Tr(kCommon, "HeiratMitALT", "Verbunden mit :");
        } else if (Married2Assigned) {
            TFamDataRec family;
            TavloImport->GetFamData(kept[i].famID, family, false);
            if (!(Trim(family.MarrDate) + Trim(family.MarrDate2)).empty()) {
                label = Tr(kCommon, "HeiratMit", "Heirat mit :");
            } else {
                label = Tr(kCommon, "HeiratMitALT", "Verbunden mit :");
                // A family without a marriage date also relabels the memo's caption to the
                // "connections" wording.
                lblClientBottomClientClientClientDateLocClientChilds->setText(Q(Tr(
                    kForm, "lblClientBottomClientClientClientDateLocClientChildsALT", "Verbindungen und Kinder :")));
            }
        } else {
            label = Tr(kCommon, "HeiratMit", "Heirat mit :");
        }
        // Example line: "Heirat mit : <partner caption>; 2 Kinder : Anna, Paul"; the children part
        // is left out when it is blank.
        std::string line = label + " " + kept[i].caption;
        if (!IsBlank(childTexts[i]))
            line += "; " + childTexts[i];
        lines.push_back(line);
    }
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    // These passes collapse empty lines between entries: for example, "a\r\n\r\nb" becomes
    // "a\r\nb".
    ReplaceAll(text, "\r\n \r\n", "\r\n\r\n");
    ReplaceAll(text, "\r\n\r\n\r\n", "\r\n\r\n");
    ReplaceAll(text, "\r\n\r\n", "\r\n");
    memClientBottomClientClientClientDateLocClientChilds->setPlainText(MemoText(Trim(text)));
}

// ---- The program's one editor ---------------------------------------------------------

void RecreateEditPersonForm()
{
    // An open editor is left as it is; only a hidden or missing one is replaced.
    if (frmEditPersonForm && frmEditPersonForm->isVisible())
        return;
    // The QPointer gives null when no editor exists, and deleting null does nothing.
    delete frmEditPersonForm.data();
    CreateForm<TfrmEditPersonForm>(frmEditPersonForm);
}

} // namespace tavlo
