/*
 * Shows the person pairs of a data-space comparison in up to four tabs and runs the merge with the
 * actions chosen there. ShowPersonMergeList builds the rows with BuildPairRows and widens the name
 * columns for long captions. FillBox then writes each row into the tab's hidden template panel,
 * and CopyRow clones that panel's children into the scroll box, keeping the clones and the row in
 * rows_. OK reads the combos back through Rows, puts MergeTable into MergeActions for the
 * library's merge and clears it afterwards. Clicking a name opens that person and hovering builds
 * a family hint after a delay, both switching data spaces for a moment; the same-DB tab stretches
 * its columns again on every resize.
 */
#include "commands/person_select_list_form.h"

#include "core/text_utils.h"
#include "core/ui/captioned_panel.h"
#include "core/ui/label_memo.h"
#include "core/ui/window_bar.h"
#include "kernel/family_texts.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"
#include "views/lists/names_places_list_form.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>

namespace tavlo {

namespace {

// Vertical step of a row without a differences line; FillBox adds that line's height when any row
// of the tab has differences.
constexpr int kRowDistance = 34;
constexpr int kHeaderHeight = 32;
constexpr int kTemplateHeight = 40;
constexpr int kLabelHeight = 18;
constexpr int kNameWidth = 260;
// Left edges of the second, third and fourth columns; anything at or right of a column edge moves
// by the width extras of the columns before it.
constexpr int kSecondColumn = 272;
constexpr int kThirdColumn = 544;
constexpr int kFourthColumn = 696;
// Property names set on the row copies: kOtherSide marks a label of the other data space,
// kSummaryBuilt one whose hint is final, and kRowIndex the index its row takes in rows_.
constexpr const char* kOtherSide = "OtherSide";
constexpr const char* kSummaryBuilt = "SummaryBuilt";
constexpr const char* kRowIndex = "RowIndex";

// Texts of the shared "Common" section, with the given German default.
std::string Common(const char* key, const std::string& defaultText)
{
    return NLSObject.GetText("Common", key, defaultText);
}

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The content widget of a scroll box, where header and rows stand.
QWidget* Content(QScrollArea* box)
{
    return box->widget();
}

// What the merge did, in the user's words: the persons and values changed,
// and what stayed behind.
std::string MergeSummaryText(const TavloMergeCounts& c, const std::string& otherDisplayName)
{
    // Paragraphs are parted by blank lines; lines left, failed persons and failed saves each add
    // one only when their count is above 0.
    std::string text = FillTextTemplate(
        NLSObject.GetText("Information", "IMergePersonsDone",
                          "Übernahme beendet. Geänderte Personen: %s, neu angelegte Personen: %s, übernommene Angaben: %s."),
        {std::to_string(c.ChangedPersons), std::to_string(c.CreatedPersons), std::to_string(c.ChangedValues)});
    if (c.LinesLeft > 0)
        text += "\r\n\r\n" +
                FillTextTemplate(NLSObject.GetText("Information", "IMergePersonsLinesLeft",
                                                   "Nicht übertragene Zeilen der Personen aus \"%s\": %s (Verweise auf "
                                                   "Familien, Medien und andere Datensätze sowie Einzelheiten "
                                                   "wie Quellenangaben zu Ereignissen)."),
                                 {otherDisplayName, std::to_string(c.LinesLeft)});
    if (c.FailedPersons > 0)
        text += "\r\n\r\n" + FillTextTemplate(NLSObject.GetText("Errors", "EMergePersonsFailed",
                                                                 "Personen, die nicht übernommen werden konnten: %s"),
                                                 {std::to_string(c.FailedPersons)});
    if (c.FailedSaves > 0)
        text += "\r\n\r\n" + NLSObject.GetText("Errors", "EGSaveDB", "Fehler beim Sichern der Daten!");
    return text;
}

} // namespace

// One instance for the whole program, made on the first call. Its callbacks are set elsewhere and
// may be empty, so every use here checks them first.
TPersonSelectListLinks& PersonSelectListLinks()
{
    static TPersonSelectListLinks links;
    return links;
}

// Builds the four tabs with their headers, one hidden template panel per tab whose children
// CopyRow clones for every row, the button bar and the hint timer.
TfrmPersonSelectListForm::TfrmPersonSelectListForm(QWidget* parent) : TChildForm(parent)
{
    setObjectName(QStringLiteral("frmPersonSelectListForm"));
    setWindowTitle(QStringLiteral("Liste der ermittelteten Personen"));
    resize(900, 560);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlClient = new TPanel(this);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    layout->addWidget(pnlClient, 1);
    auto* clientLayout = new QVBoxLayout(pnlClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    pctClient = new QTabWidget(pnlClient);
    pctClient->setObjectName(QStringLiteral("pctClient"));
    clientLayout->addWidget(pctClient);

    MakePage(tshNewPersons, "tshNewPersons", "Neue Personen", sbxNewPersonsClientPers, "sbxNewPersonsClientPers",
             {{"Person", "Person in Datenbank", 8}, {"Action", "Aktion", kSecondColumn}});
    MakePage(tshSimilarPersons, "tshSimilarPersons", "Ähnliche Personen", sbxSimilarPersonsClient,
             "sbxSimilarPersonsClient",
             {{"Person", "Person in Datenbank", 8},
              {"Second", "Ähnliche Person", kSecondColumn},
              {"Action", "Aktion", kThirdColumn}});
    MakePage(tshEqualPersons, "tshEqualPersons", "Bekannte Personen", sbxEqualPersonsClientPers,
             "sbxEqualPersonsClientPers",
             {{"Person", "Person in Datenbank", 8},
              {"Second", "Gleiche Person in anderer Datenbank", kSecondColumn},
              {"Action", "Aktion", kThirdColumn},
              {"Note", "Anmerkung", kFourthColumn}});
    MakePage(tshEqualPersonsInSameDB, "tshEqualPersonsInSameDB", "Gleiche und ähnliche Personen",
             sbxEqualPersonsInSameDBClientPers, "sbxEqualPersonsInSameDBClientPers",
             {{"Person", "Person in Datenbank", 8},
              {"Second", "Gleiche/ähnliche Person in Datenbank", kSecondColumn}});
    // Resizes of the same-DB viewport reach eventFilter, which stretches that tab's name columns
    // again.
    sbxEqualPersonsInSameDBClientPers->viewport()->installEventFilter(this);

    const auto makeTemplate = [this](TPanel*& panel, const char* name) {
        panel = new TPanel(pnlClient);
        panel->setObjectName(QString::fromLatin1(name));
        // Templates are never laid out or shown; only their children's positions, sizes, texts,
        // tags and combo items are read.
        panel->setGeometry(0, 0, 860, kTemplateHeight);
        panel->hide();
    };
    makeTemplate(pnlForNewPersons, "pnlForNewPersons");
    lblForNewPersonsPerson = MakeTemplateLabel(pnlForNewPersons, "lblForNewPersonsPerson", 8, kNameWidth);
    bvlForNewPersons = MakeTemplateBevel(pnlForNewPersons, "bvlForNewPersons", 460);
    cbxForNewPersonsAction = MakeTemplateCombo(pnlForNewPersons, "cbxForNewPersonsAction", kSecondColumn);

    makeTemplate(pnlForSimilarPersons, "pnlForSimilarPersons");
    lblForSimilarPersonsPersonDest =
        MakeTemplateLabel(pnlForSimilarPersons, "lblForSimilarPersonsPersonDest", 8, kNameWidth);
    bvlForSimilarPersons = MakeTemplateBevel(pnlForSimilarPersons, "bvlForSimilarPersons", 856);
    lblForSimilarPersonsPersonSub =
        MakeTemplateLabel(pnlForSimilarPersons, "lblForSimilarPersonsPersonSub", kSecondColumn, kNameWidth);
    cbxForSimilarPersonsPersonAction =
        MakeTemplateCombo(pnlForSimilarPersons, "cbxForSimilarPersonsPersonAction", kThirdColumn);
    // What differs stands on a line of its own under the two names.
    lblForSimilarPersonsDifference =
        MakeTemplateLabel(pnlForSimilarPersons, "lblForSimilarPersonsDifference", 8, kThirdColumn);
    // Difference and reason labels get no click in CopyRow, so they drop the pointing hand that
    // MakeTemplateLabel gives; the copies take the cursor over.
    lblForSimilarPersonsDifference->setCursor(Qt::ArrowCursor);

    makeTemplate(pnlForEqualPersons, "pnlForEqualPersons");
    lblForEqualPersonsPersonDest = MakeTemplateLabel(pnlForEqualPersons, "lblForEqualPersonsPersonDest", 8, kNameWidth);
    bvlForEqualPersons = MakeTemplateBevel(pnlForEqualPersons, "bvlForEqualPersons", 856);
    lblForEqualPersonsReason = MakeTemplateLabel(pnlForEqualPersons, "lblForEqualPersonsReason", 700, 154);
    lblForEqualPersonsReason->setCursor(Qt::ArrowCursor);
    lblForEqualPersonsPersonSub =
        MakeTemplateLabel(pnlForEqualPersons, "lblForEqualPersonsPersonSub", kSecondColumn, kNameWidth);
    cbxForEqualPersonsAction = MakeTemplateCombo(pnlForEqualPersons, "cbxForEqualPersonsAction", kThirdColumn);
    lblForEqualPersonsDifference =
        MakeTemplateLabel(pnlForEqualPersons, "lblForEqualPersonsDifference", 8, kThirdColumn);
    lblForEqualPersonsDifference->setCursor(Qt::ArrowCursor);

    makeTemplate(pnlForEqualPersonsInSameDB, "pnlForEqualPersonsInSameDB");
    lblForEqualPersonsInSameDBPersonDest =
        MakeTemplateLabel(pnlForEqualPersonsInSameDB, "lblForEqualPersonsInSameDBPersonDest", 8, kNameWidth);
    Bevel1 = MakeTemplateBevel(pnlForEqualPersonsInSameDB, "Bevel1", 856);
    lblForEqualPersonsInSameDBPersonSub = MakeTemplateLabel(
        pnlForEqualPersonsInSameDB, "lblForEqualPersonsInSameDBPersonSub", kSecondColumn, kNameWidth);

    pnlBottom = new TPanel(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->setFixedHeight(40);
    layout->addWidget(pnlBottom);
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(8, 4, 8, 4);
    bottom->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("Ok"), pnlBottom);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAutoDefault(false);
    // OK is the default button; auto-default is off on both buttons, so focus does not move the
    // default.
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Abbruch"), pnlBottom);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

    timHint = new QTimer(this);
    timHint->setObjectName(QStringLiteral("timHint"));
    // A hint is built only after the pointer has rested 250 ms on a new label; timHintTimer stops
    // the timer, so it fires once per start.
    timHint->setInterval(250);
    connect(timHint, &QTimer::timeout, this, [this] { timHintTimer(); });
}

TfrmPersonSelectListForm::~TfrmPersonSelectListForm() = default;

// Makes one tab page with a scroll box and a header panel of labels at the given left edges; the
// content widget starts 860 wide and one header high.
QWidget* TfrmPersonSelectListForm::MakePage(QWidget*& page, const char* pageName, const char* caption,
                                            QScrollArea*& box, const char* boxName,
                                            const std::vector<THeader>& headers)
{
    page = new QWidget;
    page->setObjectName(QString::fromLatin1(pageName));
    pctClient->addTab(page, QString::fromUtf8(caption));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    box = new QScrollArea(page);
    box->setObjectName(QString::fromLatin1(boxName));
    // The content keeps the size that FillBox and StretchSameDBColumns give it, and the box
    // scrolls when it is larger than the viewport.
    box->setWidgetResizable(false);
    layout->addWidget(box);
    auto* content = new QWidget;
    content->resize(860, kHeaderHeight);
    box->setWidget(content);
    // The header's names follow the page's name: "tshNewPersons" gives
    // "pnlNewPersonsHeader" and its labels "lblNewPersonsHeaderPerson" ...
    const QString stem = QString::fromLatin1(pageName).mid(3);
    auto* header = new TPanel(content);
    header->setObjectName(QStringLiteral("pnl") + stem + QStringLiteral("Header"));
    header->setGeometry(0, 0, 860, kHeaderHeight);
    for (const THeader& h : headers) {
        auto* label = new TLabel(header);
        label->setObjectName(QStringLiteral("lbl") + stem + QStringLiteral("Header") + QString::fromLatin1(h.Suffix));
        label->SetCaption(QString::fromUtf8(h.Caption));
        // ShowPersonMergeList shifts these header labels later when captions are wide.
        label->move(h.Left, 8);
    }
    return page;
}

TLabel* TfrmPersonSelectListForm::MakeTemplateLabel(TPanel* panel, const char* name, int left, int width)
{
    auto* label = new TLabel(panel);
    label->setObjectName(QString::fromLatin1(name));
    // Auto size is off so the template keeps its width; CopyRow sizes the copies itself.
    label->SetAutoSize(false);
    label->setGeometry(left, 8, width, kLabelHeight);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

QFrame* TfrmPersonSelectListForm::MakeTemplateBevel(TPanel* panel, const char* name, int width)
{
    auto* bevel = new QFrame(panel);
    bevel->setObjectName(QString::fromLatin1(name));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    // Rule under the names of a row; CopyRow moves its copies down by the differences line.
    bevel->setGeometry(4, 26, width, 2);
    return bevel;
}

QComboBox* TfrmPersonSelectListForm::MakeTemplateCombo(TPanel* panel, const char* name, int left)
{
    auto* combo = new QComboBox(panel);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(false);
    // The template is 145 wide; the copies grow to the combo's size hint.
    combo->setGeometry(left, 4, 145, 24);
    return combo;
}

// Each item carries its action as data; Rows reads the choice back from the data, not from the
// text.
void TfrmPersonSelectListForm::SetActionItems(QComboBox* combo, const std::vector<TMergeAction>& actions,
                                              TMergeAction selected)
{
    combo->clear();
    for (const TMergeAction action : actions) {
        const std::string& text = action == maMerge ? actionMergeText_
                                  : action == maNew ? actionNewText_
                                                    : actionRejectText_;
        combo->addItem(Q(text), static_cast<int>(action));
    }
    // An action that is not offered gives findData -1, so the first offered one is shown. Example:
    // offered maNew and maReject with maMerge selected shows maNew.
    combo->setCurrentIndex(std::max(0, combo->findData(static_cast<int>(selected))));
}

void TfrmPersonSelectListForm::ShowPersonMergeList(const std::vector<std::string>& known,
                                                   const std::vector<std::string>& similar,
                                                   const std::vector<std::string>& added,
                                                   const std::string& targetSpace, const std::string& otherSpace,
                                                   const std::string& targetDisplayName,
                                                   const std::string& otherDisplayName,
                                                   const std::string& startSpace, bool sameDB)
{
    // The last hovered label is forgotten, so the next label hovered starts the hint timer.
    hoveredLabel_ = nullptr;

    const int equalIndex = pctClient->indexOf(tshEqualPersons);
    const int sameIndex = pctClient->indexOf(tshEqualPersonsInSameDB);
    // A tab shows only when it has rows; known rows go to the duplicate tab on a same-DB list and
    // to the known tab otherwise.
    pctClient->setTabVisible(equalIndex, !known.empty() && !sameDB);
    pctClient->setTabVisible(sameIndex, !known.empty() && sameDB);
    pctClient->setTabVisible(pctClient->indexOf(tshSimilarPersons), !similar.empty());
    pctClient->setTabVisible(pctClient->indexOf(tshNewPersons), !added.empty());

    NLSObject.TranslateForm(this);
    // The window's own name key holds the window-bar hint of a merge list.
    setWindowTitle(QString::fromStdString(NLSObject.GetText("frmPersonSelectListForm", "Caption",
                                                            "Liste der ermittelteten Personen")));
    // The measurements below use this font, and the row copies take it from their parent, so
    // measured widths match drawn ones.
    QFont windowFont = font();
    windowFont.setPointSize(BasicFontSize);
    setFont(windowFont);

    // The tab shown first: the duplicate tab on a same-DB list, else new persons, else known
    // persons; with only similar rows the current tab stays as it is.
    if (sameDB)
        pctClient->setCurrentWidget(tshEqualPersonsInSameDB);
    else if (!added.empty())
        pctClient->setCurrentWidget(tshNewPersons);
    else if (!known.empty())
        pctClient->setCurrentWidget(tshEqualPersons);

    targetSpace_ = targetSpace;
    otherSpace_ = otherSpace;
    targetDisplayName_ = targetDisplayName;
    otherDisplayName_ = otherDisplayName;
    startSpace_ = startSpace;
    sameDB_ = sameDB;
    // SetActionItems uses these texts, so they must be set before it runs below and in FillBox.
    actionMergeText_ = Common("ActionToMergePersonsMerge", "Daten übernehmen");
    actionNewText_ = Common("ActionToMergePersonsNew", "Person neu anlegen");
    actionRejectText_ = Common("ActionToMergePersonsReject", "Person verwerfen");

    TPairRowTexts texts;
    texts.TargetDisplayName = targetDisplayName;
    texts.OtherDisplayName = otherDisplayName;
    texts.NoTimeStamp = Common("PCMNoTimeStampFound", "Kein Zeitstempel gefunden.");
    texts.TimeStampOnlyIn = Common("PCMTimeStampFoundInDS", "Zeitstempel nur in \"%s\" gefunden.");
    texts.TimeStampYounger = Common("PCMTimeStampInDSIsYounger", "Zeitstempel in \"%s\" ist jünger.");
    texts.TimeStampEqual = Common("PCMTimeStampInDSIsEqual", "Zeitstempel ist gleich.");
    texts.Translate = [](const char* key, const char* defaultText) {
        return NLSObject.GetText("frmPersonSelectListForm", key, defaultText);
    };
    const TPairRows rows = BuildPairRows(known, similar, added, sameDB, texts);

    // Long captions widen their column instead of being cut off.
    const QFontMetrics metrics(windowFont);
    // On a new row the only name, the other person's, stands in the first column; on every other
    // row the target's name is first and the other's second.
    int first = 0, second = 0;
    for (const auto* list : {&rows.New, &rows.Similar, &rows.Known})
        for (const TPairRow& row : *list) {
            if (row.Kind == TPairRowKind::New) {
                first = std::max(first, metrics.horizontalAdvance(Q(row.OtherCaption)));
                continue;
            }
            first = std::max(first, metrics.horizontalAdvance(Q(row.TargetCaption)));
            second = std::max(second, metrics.horizontalAdvance(Q(row.OtherCaption)));
        }
    // Width needed beyond the template's name width, 8 pixels of padding included, never below 0.
    // Example: a widest caption of 300 gives extraFirst_ 300 + 8 - 260 = 48.
    extraFirst_ = std::max(0, first + 8 - kNameWidth);
    extraSecond_ = std::max(0, second + 8 - kNameWidth);
    // On the first call only the header labels exist here (findChildren searches the content's
    // whole tree), and CopyRow shifts the row copies. Example: with extraFirst_ 48 and
    // extraSecond_ 20 the Action header moves from 544 to 612, while the Person header at 8 stays.
    for (QScrollArea* box : {sbxNewPersonsClientPers, sbxSimilarPersonsClient, sbxEqualPersonsClientPers,
                             sbxEqualPersonsInSameDBClientPers})
        for (TLabel* label : Content(box)->findChildren<TLabel*>()) {
            const int left = label->x();
            label->move(left + (left >= kSecondColumn ? extraFirst_ : 0) + (left >= kThirdColumn ? extraSecond_ : 0),
                        label->y());
        }

    SetActionItems(cbxForNewPersonsAction, {maNew, maReject}, maNew);
    FillBox(sbxNewPersonsClientPers, pnlForNewPersons, rows.New);
    SetActionItems(cbxForSimilarPersonsPersonAction, {maMerge, maNew, maReject}, maNew);
    FillBox(sbxSimilarPersonsClient, pnlForSimilarPersons, rows.Similar);
    SetActionItems(cbxForEqualPersonsAction, {maMerge, maReject}, maMerge);
    FillBox(sameDB ? sbxEqualPersonsInSameDBClientPers : sbxEqualPersonsClientPers,
            sameDB ? pnlForEqualPersonsInSameDB : pnlForEqualPersons, rows.Known);
    // The same-DB columns are stretched once to the present viewport; later resizes come through
    // eventFilter.
    StretchSameDBColumns();
}

int TfrmPersonSelectListForm::DifferenceLineHeight() const
{
    return QFontMetrics(font()).height() + 2;
}

void TfrmPersonSelectListForm::StretchSameDBColumns()
{
    QScrollArea* box = sbxEqualPersonsInSameDBClientPers;
    QWidget* content = Content(box);
    // The two names of a pair share the page's whole width: the columns
    // grow with the window instead of leaving its right part empty.
    const int firstWidth = kNameWidth + extraFirst_;
    const int secondLeft = kSecondColumn + extraFirst_;
    const int secondWidth = kNameWidth + extraSecond_;
    const int needed = secondLeft + secondWidth + 8;
    const int extra = std::max(0, box->viewport()->width() - needed);
    // Half the spare width goes to the first name and the rest, any odd pixel included, to the
    // second. Example: viewport 900 with no extras gives needed 272 + 260 + 8 = 540 and extra 360;
    // the first name is 440 wide and the second starts at 452, also 440 wide.
    const int addFirst = extra / 2;
    for (TRowControls& row : rows_) {
        // Only rows whose names sit in this tab's content and that have a second name are
        // stretched; rows of the other tabs are left alone.
        if (!row.Dest || row.Dest->parentWidget() != content || !row.Sub)
            continue;
        row.Dest->resize(firstWidth + addFirst, row.Dest->height());
        row.Sub->setGeometry(secondLeft + addFirst, row.Sub->y(), secondWidth + extra - addFirst, row.Sub->height());
        if (row.Bevel)
            row.Bevel->resize(needed + extra - 12, row.Bevel->height());
    }
    // MakePage named this label after the page, so it moves with the second name column.
    if (auto* second = content->findChild<TLabel*>(QStringLiteral("lblEqualPersonsInSameDBHeaderSecond")))
        second->move(secondLeft + addFirst, second->y());
    // Never narrower than the width FillBox gives every tab.
    const int width = std::max(needed + extra, 860 + extraFirst_ + extraSecond_);
    content->resize(width, content->height());
    // The direct TPanel child found here is taken as the header from MakePage.
    if (auto* header = content->findChild<TPanel*>(QString(), Qt::FindDirectChildrenOnly))
        header->resize(width, kHeaderHeight);
}

void TfrmPersonSelectListForm::FillBox(QScrollArea* box, TPanel* templatePanel, const std::vector<TPairRow>& rows)
{
    QWidget* content = Content(box);
    // Updates are off and the box hidden while many widgets are made; everything is shown and
    // repainted once at the end.
    box->setUpdatesEnabled(false);
    box->hide();
    // Rows that name their differences take a line more.
    const bool differences = std::any_of(rows.begin(), rows.end(), [](const TPairRow& r) { return !r.Differences.empty(); });
    // One row with differences gives every row of the tab the extra line. CopyRow reads
    // rowDistance_, so it is set before the loop. Example: a font 16 high gives
    // DifferenceLineHeight 18 and a row distance of 34 + 18 + 4 = 56.
    rowDistance_ = kRowDistance + (differences ? DifferenceLineHeight() + 4 : 0);
    int width = 0;
    // The template widgets serve as scratch: each row's texts, IDs (in Tag) and actions are
    // written into them, and CopyRow then clones their current state.
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const TPairRow& row = rows[k];
        TRowControls controls;
        controls.Row = row;
        if (templatePanel == pnlForNewPersons) {
            lblForNewPersonsPerson->setText(Q(row.OtherCaption));
            lblForNewPersonsPerson->Tag = row.OtherID;
            SetActionItems(cbxForNewPersonsAction, row.Actions, row.Action);
        } else if (templatePanel == pnlForSimilarPersons) {
            lblForSimilarPersonsPersonDest->setText(Q(row.TargetCaption));
            lblForSimilarPersonsPersonDest->Tag = row.TargetID;
            lblForSimilarPersonsPersonSub->setText(Q(row.OtherCaption));
            lblForSimilarPersonsPersonSub->Tag = row.OtherID;
            lblForSimilarPersonsDifference->setText(Q(row.Differences));
            SetActionItems(cbxForSimilarPersonsPersonAction, row.Actions, row.Action);
        } else if (templatePanel == pnlForEqualPersons) {
            lblForEqualPersonsPersonDest->setText(Q(row.TargetCaption));
            lblForEqualPersonsPersonDest->Tag = row.TargetID;
            lblForEqualPersonsPersonSub->setText(Q(row.OtherCaption));
            lblForEqualPersonsPersonSub->Tag = row.OtherID;
            lblForEqualPersonsReason->setText(Q(row.Reason));
            lblForEqualPersonsDifference->setText(Q(row.Differences));
            SetActionItems(cbxForEqualPersonsAction, row.Actions, row.Action);
        } else {
            lblForEqualPersonsInSameDBPersonDest->setText(Q(row.TargetCaption));
            lblForEqualPersonsInSameDBPersonDest->Tag = row.TargetID;
            lblForEqualPersonsInSameDBPersonSub->setText(Q(row.OtherCaption));
            lblForEqualPersonsInSameDBPersonSub->Tag = row.OtherID;
        }
        // Must follow the filling above. In the reason move after it, with no extras a combo grown
        // to 170 wide ends at 714, so the reason moves from 700 to 718.
        CopyRow(templatePanel, box, static_cast<int>(k), controls);
        // A combo box wider than its template pushes the reason aside.
        if (controls.Reason && controls.Action)
            controls.Reason->move(std::max(controls.Reason->x(), controls.Action->x() + controls.Action->width() + 4),
                                  controls.Reason->y());
        // width becomes the right edge of the widest control of all rows.
        for (QWidget* w : {static_cast<QWidget*>(controls.Dest), static_cast<QWidget*>(controls.Sub),
                           static_cast<QWidget*>(controls.Reason), static_cast<QWidget*>(controls.Action),
                           static_cast<QWidget*>(controls.Difference)})
            if (w)
                width = std::max(width, w->x() + w->width());
        rows_.push_back(std::move(controls));
    }
    // The content never becomes narrower than before (the same-DB page may have been stretched),
    // nor than 860 widened by both extras.
    width = std::max({width + 8, content->width(), 860 + extraFirst_ + extraSecond_});
    // Example: three rows 34 apart give 32 + 102 + 8 = 142 pixels.
    content->resize(width, kHeaderHeight + static_cast<int>(rows.size()) * rowDistance_ + 8);
    if (auto* header = content->findChild<TPanel*>(QString(), Qt::FindDirectChildrenOnly))
        header->resize(width, kHeaderHeight);
    // The row lines run under everything the rows show.
    for (std::size_t k = rows_.size() - rows.size(); k < rows_.size(); ++k)
        if (QFrame* bevel = rows_[k].Bevel)
            bevel->resize(std::max(bevel->width(), width - 12), bevel->height());
    box->show();
    box->setUpdatesEnabled(true);
    box->update();
}

void TfrmPersonSelectListForm::CopyRow(TPanel* templatePanel, QScrollArea* box, int k, TRowControls& controls)
{
    QWidget* content = Content(box);
    // Example: the third row (k 2) at distance 34 starts at 2 * 34 + 32 = 100.
    const int offset = k * rowDistance_ + kHeaderHeight;
    // The line of the differences goes between the names and the row's rule.
    const int below = rowDistance_ - kRowDistance;
    // The same shift the header labels got in ShowPersonMergeList, so the rows line up under their
    // headers.
    const auto shifted = [this](int left) {
        return left + (left >= kSecondColumn ? extraFirst_ : 0) + (left >= kThirdColumn ? extraSecond_ : 0);
    };
    for (QObject* child : templatePanel->children()) {
        if (auto* label = qobject_cast<TLabel*>(child)) {
            // The copies take the window's font from their parent.
            auto* copy = new TLabel(content);
            copy->SetAutoSize(false);
            copy->setText(label->text());
            copy->setCursor(label->cursor());
            copy->Tag = label->Tag;
            copy->setToolTip(QString());
            copy->setMouseTracking(true);
            // The filter passes mouse moves on to lblMouseMove for the hint. kRowIndex is
            // rows_.size() because FillBox appends this row only after CopyRow returns.
            copy->installEventFilter(this);
            copy->setProperty(kRowIndex, static_cast<int>(rows_.size()));
            int width = label->width();
            // Reason and differences labels are told apart by the template they were copied from;
            // all other labels are names.
            if (label == lblForEqualPersonsReason) {
                // The reason stands on one line, as wide as it needs.
                width = std::max(width, copy->fontMetrics().horizontalAdvance(copy->text()) + 8);
                controls.Reason = copy;
            } else if (label == lblForSimilarPersonsDifference || label == lblForEqualPersonsDifference) {
                // So do the differences; the whole of them also as the hint.
                width = std::max(width, copy->fontMetrics().horizontalAdvance(copy->text()) + 8);
                // The tooltip is preset and kSummaryBuilt is set, so timHintTimer never replaces
                // it with a family summary.
                copy->setToolTip(copy->text().replace(QStringLiteral("; "), QStringLiteral("\n")));
                copy->setProperty(kSummaryBuilt, true);
                // The line stands under the names: offset plus 8, plus the name line's height (at
                // least kLabelHeight), plus 2.
                copy->setGeometry(label->x(), offset + 8 + std::max(kLabelHeight, copy->fontMetrics().height() + 2) + 2,
                                  width, DifferenceLineHeight());
                copy->show();
                controls.Difference = copy;
                // Skips the click connection and the common geometry below, so difference lines
                // are never clickable.
                continue;
            } else if (label->x() == 8) {
                width += extraFirst_;
                controls.Dest = copy;
                // The new-person row's only name is the other data space's.
                const bool other = templatePanel == pnlForNewPersons;
                copy->setProperty(kOtherSide, other);
                // On a new row the one label is both Dest and Sub, so clicks and hints treat it as
                // the other person.
                if (other)
                    controls.Sub = copy;
                connect(copy, &TLabel::Click, this, other ? &TfrmPersonSelectListForm::lblPersonsSubClick
                                                          : &TfrmPersonSelectListForm::lblPersonsDestClick);
            } else {
                width += extraSecond_;
                controls.Sub = copy;
                copy->setProperty(kOtherSide, true);
                connect(copy, &TLabel::Click, this, &TfrmPersonSelectListForm::lblPersonsSubClick);
            }
            // At least one font line plus 2 high, so a larger window font is not clipped.
            copy->setGeometry(shifted(label->x()), label->y() + offset, width,
                              std::max(label->height(), copy->fontMetrics().height() + 2));
            copy->show();
        } else if (auto* combo = qobject_cast<QComboBox*>(child)) {
            auto* copy = new QComboBox(content);
            copy->setToolTip(combo->toolTip());
            for (int i = 0; i < combo->count(); ++i)
                copy->addItem(combo->itemText(i), combo->itemData(i));
            copy->setCurrentIndex(combo->currentIndex());
            // Every row of a tab offers the same texts: one measure serves all.
            if (k == 0 || comboSize_.isEmpty())
                comboSize_ = copy->sizeHint();
            // k 0 takes a new measure at each tab's first row, since its texts differ from the
            // last tab's; a copy is never smaller than its template.
            copy->setGeometry(shifted(combo->x()), combo->y() + offset, std::max(combo->width(), comboSize_.width()),
                              std::max(combo->height(), comboSize_.height()));
            copy->show();
            controls.Action = copy;
        } else if (auto* bevel = qobject_cast<QFrame*>(child)) {
            auto* copy = new QFrame(content);
            copy->setFrameShape(bevel->frameShape());
            copy->setFrameShadow(bevel->frameShadow());
            // Rules are widened by both extras and pushed down by the differences line (below);
            // FillBox widens them again to the content.
            copy->setGeometry(bevel->x(), bevel->y() + offset + below, bevel->width() + extraFirst_ + extraSecond_,
                              bevel->height());
            copy->show();
            controls.Bevel = copy;
        }
    }
}

// Each row's chosen action comes from its combo's item data, and rows without a combo (the same-DB
// rows) keep the built action. Same-DB and known rows both land in Known, where MergeTable tells
// them apart by kind.
TPairRows TfrmPersonSelectListForm::Rows() const
{
    TPairRows rows;
    for (const TRowControls& c : rows_) {
        TPairRow row = c.Row;
        if (c.Action)
            row.Action = static_cast<TMergeAction>(c.Action->currentData().toInt());
        switch (row.Kind) {
        case TPairRowKind::New: rows.New.push_back(row); break;
        case TPairRowKind::Similar: rows.Similar.push_back(row); break;
        default: rows.Known.push_back(row); break;
        }
    }
    return rows;
}

void TfrmPersonSelectListForm::btnOKClick()
{
    // A duplicate list merges nothing: OK only closes it.
    if (sameDB_) {
        close();
        return;
    }
    // The callbacks are copied here, and ShowDatabaseInfo is called from this copy after the
    // window has closed.
    const TPersonSelectListLinks links = PersonSelectListLinks();
    // MergeActions holds the table only for the library call; it is cleared on success and on
    // failure alike, so MergeActionLookup answers -1 at any other time.
    MergeActions = MergeTable(Rows());
    // Without a library object nothing is merged and the error message is shown.
    const bool merged = TavloImport && TavloImport->ImpMergeSpacesEX(targetSpace_, otherSpace_, &MergeActionLookup);
    MergeActions.clear();
    // The summary reads the library's counts only after a successful merge.
    if (!merged)
        ShowInfoMessage(NLSObject.GetText("Errors", "EGMergePersons", "Fehler beim Übernehmen der Personen!"));
    else
        ShowInfoMessage(MergeSummaryText(TavloImport->MergeCounts(), otherDisplayName_));
    close();
    if (links.ShowDatabaseInfo)
        links.ShowDatabaseInfo();
}

void TfrmPersonSelectListForm::btnCancelClick()
{
    close();
}

void TfrmPersonSelectListForm::FormClose()
{
    // Stopping the timer keeps a pending hint from being built after the window has closed.
    timHint->stop();
    // The window layout is restored only after a merge list, not after a duplicate list.
    if (!sameDB_ && PersonSelectListLinks().RestoreWindowLayout)
        PersonSelectListLinks().RestoreWindowLayout();
}

std::string TfrmPersonSelectListForm::SpaceOfLabel(const TLabel* label) const
{
    // A label without the kOtherSide property counts as the target side.
    return label->property(kOtherSide).toBool() ? otherSpace_ : targetSpace_;
}

void TfrmPersonSelectListForm::OpenLabelPerson(TLabel* label, const std::string& space)
{
    // Tag holds the person ID that FillBox put into the template and CopyRow copied.
    if (!label || !TavloImport)
        return;
    const QString caption = label->text();
    const auto persId = static_cast<int32_t>(label->Tag);
    bool readOnly = SpaceIsReadOnly;
    // The label's space is selected only when it is not current. Afterwards the window returns to
    // startSpace_ from ShowPersonMergeList, not to the space that was current before the click.
    if (TavloImport->GetDataSpace() != space)
        TavloImport->DsSelect(space, readOnly);
    OpenPersonOfRow(persId, caption);
    if (TavloImport->GetDataSpace() != startSpace_)
        TavloImport->DsSelect(startSpace_, readOnly);
}

void TfrmPersonSelectListForm::lblPersonsDestClick(TLabel* Sender)
{
    OpenLabelPerson(Sender, targetSpace_);
}

void TfrmPersonSelectListForm::lblPersonsSubClick(TLabel* Sender)
{
    OpenLabelPerson(Sender, otherSpace_);
}

// Family IDs come back as texts, and entries that are not wholly a number are dropped. A merge
// list hands the person to the import sheet callback. A duplicate list opens or reuses a person
// sheet through the window bar, stopping when CreateSheet or the sheet is missing; SetPerson and
// BuildSheet then run only when they are set.
void TfrmPersonSelectListForm::OpenPersonOfRow(int32_t persId, const QString& caption)
{
    TStringObjectList famList;
    TavloImport->GetFamIdsByPersId(persId, famList, true, false, SwitchParents);
    TIntArray fams;
    for (const std::string& text : famList.Texts()) {
        int32_t id = 0;
        const char* end = text.data() + text.size();
        if (auto [p, ec] = std::from_chars(text.data(), end, id); ec == std::errc() && p == end)
            fams.push_back(id);
    }
    if (!sameDB_) {
        if (PersonSelectListLinks().OpenImportSheet)
            PersonSelectListLinks().OpenImportSheet(fams, persId, caption);
        return;
    }
    TPersonListLinks& l = PersonListLinks();
    if (!l.CreateSheet)
        return;
    QPointer<QWidget> sheet = l.FirstSheet ? l.FirstSheet() : nullptr;
    TWindowBarButton* button = nullptr;
    OpenWindowsBarButton(sheet, l.CreateSheet, l.WindowBar, l.RestoreChildWindow, false, true, caption, button);
    if (!sheet)
        return;
    if (l.SetPerson)
        l.SetPerson(sheet, persId, button);
    if (l.BuildSheet)
        l.BuildSheet(sheet, fams, persId);
}

void TfrmPersonSelectListForm::lblMouseMove(TLabel* Sender)
{
    // Moving within the same label neither restarts the timer nor rebuilds anything; moving onto a
    // new label restarts the 250 ms wait.
    if (Sender == hoveredLabel_)
        return;
    hoveredLabel_ = Sender;
    timHint->start();
}

void TfrmPersonSelectListForm::timHintTimer()
{
    timHint->stop();
    TLabel* label = hoveredLabel_;
    // Each label's hint is built once and then marked with kSummaryBuilt; labels whose hint is
    // preset are skipped.
    if (!label || label->property(kSummaryBuilt).toBool() || !TavloImport)
        return;
    // The summary comes from the label's own data space, the one current
    // now selected again afterwards.
    const std::string current = TavloImport->GetDataSpace();
    // In a duplicate list both names belong to the current space.
    const std::string space = sameDB_ ? current : SpaceOfLabel(label);
    bool readOnly = SpaceIsReadOnly;
    // switched is true only when a different space was actually selected, so only then is the
    // former current space selected again.
    const bool switched = space != current && TavloImport->DsSelect(space, readOnly);
    const std::string text = BuildFamilySummaryText(static_cast<int32_t>(label->Tag));
    if (switched)
        TavloImport->DsSelect(current, readOnly);
    label->setToolTip(Q(text));
    label->setProperty(kSummaryBuilt, true);
}

bool TfrmPersonSelectListForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only resizes of the same-DB viewport restretch; mouse moves on any row label copy start its
    // hint.
    if (event->type() == QEvent::Resize && watched == sbxEqualPersonsInSameDBClientPers->viewport())
        StretchSameDBColumns();
    if (event->type() == QEvent::MouseMove)
        if (auto* label = qobject_cast<TLabel*>(watched))
            lblMouseMove(label);
    // Every event is passed on to the base class and none is consumed here.
    return TChildForm::eventFilter(watched, event);
}

} // namespace tavlo
