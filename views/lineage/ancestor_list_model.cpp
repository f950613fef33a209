/*
 * Builds the laid-out rows of the Kekulé ancestor list from "number;person;partner" lines that
 * TavloImport collects for each family or for the start person. BuildKekuleList drives every step:
 * it resets the list state, places a headline per family, collects and trims the lines, indexes
 * them with IndexLines, then places the generation headlines, separators, person rows and marriage
 * rows, stacking each row at a running top inside one of the containers. PersonRow reads index_,
 * so IndexLines must run on the same ancestor list first. PersonRow also adjusts the per-family,
 * per-generation person counts that the builder has just raised. Every width and height comes from
 * one canvas that is made lazily and that TextWidth and TextHeight share.
 */
#include "views/lineage/ancestor_list_model.h"

#include "core/digits.h"
#include "core/gedcom_dates.h"
#include "core/kekule_numbers.h"
#include "core/messages.h"
#include "core/person_caption.h"
#include "core/text_trim.h"
#include "core/text_utils.h"
#include "core/ui/canvas.h"
#include "kernel/descendant_grid.h"
#include "kernel/view_settings.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"

#include <QFontMetrics>
#include <QString>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace tavlo {

namespace {

// Font colour of every label in a repeated (implex) row; it wins over the person's own font
// colour.
constexpr int32_t Grey = 0x808080;


// Only the person field is tested here: an empty field and "0" both mean the line holds no person,
// while a partner reference is checked on its own.
bool IsNoPerson(const std::string& id)
{
    return id.empty() || id == "0";
}

// A missing person (ID 0) is an empty record, not the header's placeholder.
TPersRec ReadPerson(int32_t persId)
{
    TPersRec rec;
    // A failed lookup resets rec, so the caller gets the default record whatever GetPersByID may
    // have left in it.
    if (persId <= 0 || !TavloImport || !TavloImport->GetPersByID(persId, rec))
        rec = TPersRec();
    return rec;
}

// Built from the same options as the person rows, so a headline names a person the way that
// person's row does; ID 0 gives the caption of an empty record.
std::string PersonCaption(int32_t persId)
{
    const TPersRec rec = ReadPerson(persId);
    return BuildPersonCaption(rec, false, false, ShortNames, false, false, AddPersIDToName, AncestorCalculated);
}

// Only all-digit text of at most 9 digits is converted, which keeps std::stoi inside int32_t:
// "123" gives 123, while "12a" or "1234567890" give 0.
int32_t ToId(const std::string& text)
{
    if (!AllDigits(text) || text.size() > 9)
        return 0;
    return std::stoi(text);
}

// A language-file key with its default text, for GetText.
struct TGenerationName {
    const char* Key;
    const char* Text;
};

// n = generation counter - 1.
const TGenerationName GenerationNames[] = {
    {"ElternForKekule", "(Eltern)"},
    {"GrossElternForKekule", "(Großeltern)"},
    {"UrGrossElternForKekule", "(Urgroßeltern)"},
    {"AltElternForKekule", "(Alteltern)"},
    {"AltGrossElternForKekule", "(Altgroßeltern)"},
    {"AltUrGrossElternForKekule", "(Alturgroßeltern)"},
    {"OberElternForKekule", "(Obereltern)"},
    {"OberGrossElternForKekule", "(Obergroßeltern)"},
    {"OberUrGrossElternForKekule", "(Oberurgroßeltern)"},
    {"StammElternForKekule", "(Stammeltern)"},
    {"StammGrossElternForKekule", "(Stammgroßeltern)"},
    {"StammUrGrossElternForKekule", "(Stammurgroßeltern)"},
    {"AhnenElternForKekule", "(Ahneneltern)"},
    {"AhnenGrossElternForKekule", "(Ahnengroßeltern)"},
    {"AhnenUrGrossElternForKekule", "(Ahnenurgroßeltern)"},
    {"UrAhnenElternForKekule", "(Urahneneltern)"},
    {"UrAhnenGrossElternForKekule", "(Urahnengroßeltern)"},
    {"UrAhnenUrGrossElternForKekule", "(Urahnenurgroßeltern)"},
    {"ErzElternForKekule", "(Erzeltern)"},
    {"ErzGrossElternForKekule", "(Erzgroßeltern)"},
    {"ErzUrGrossElternForKekule", "(Erzurgroßeltern)"},
    {"ErzAhnenElternForKekule", "(Erzahneneltern)"},
    {"ErzAhnenGrossElternForKekule", "(Erzahnengroßeltern)"},
    {"ErzAhnenUrGrossElternForKekule", "(Erzahnenurgroßeltern)"},
};

// Does nothing when no progress window exists, so the builder can call it without checking.
void ProgressStart(const std::string& action, int32_t maximum)
{
    if (frmStammbaumProgressForm)
        frmStammbaumProgressForm->ProgressStart(action, maximum, true);
}

void ProgressClose()
{
    if (frmStammbaumProgressForm)
        frmStammbaumProgressForm->close();
}

} // namespace

// Where each person, partner reference and number stands in the ancestor
// list: the implex marks and the parents test look positions up here instead
// of scanning the whole list for every row.
struct TAncestorListModel::TIndex {
    // The number field of each line, indexed by line position.
    std::vector<std::string> Numbers;
    // The person field of each line, indexed by line position, with "0" and empty kept as they
    // stand.
    std::vector<std::string> Persons;
    // Line positions per person ID. IndexLines fills them in ascending order and leaves out lines
    // without a person.
    std::unordered_map<std::string, std::vector<int32_t>> ByPerson;
    // Line positions per partner reference, ascending, for lines whose partner field is not empty.
    std::unordered_map<std::string, std::vector<int32_t>> ByPartner;
    // Line positions per number text; numbers that are not all digits are keyed as well.
    std::unordered_map<std::string, std::vector<int32_t>> ByNumber;
    std::vector<int32_t> BadLines; // lines whose number is not all digits, ascending
};

// Both count tables are flat MaxFamilies × MaxGenerations arrays of zeros. index_ starts as an
// empty index, so PersonRow can read it before the first IndexLines.
TAncestorListModel::TAncestorListModel()
    : real_(static_cast<std::size_t>(MaxFamilies) * MaxGenerations, 0),
      recorded_(static_cast<std::size_t>(MaxFamilies) * MaxGenerations, 0), index_(std::make_shared<TIndex>())
{
}

// Row-major slot family * MaxGenerations + generation; family 1, generation 3 is slot
// MaxGenerations + 3. at() throws outside the table, where RealCount returns 0.
int32_t& TAncestorListModel::RealCounts(int32_t family, int32_t generation)
{
    return real_.at(static_cast<std::size_t>(family) * MaxGenerations + static_cast<std::size_t>(generation));
}

int32_t& TAncestorListModel::RecordedCounts(int32_t family, int32_t generation)
{
    return recorded_.at(static_cast<std::size_t>(family) * MaxGenerations + static_cast<std::size_t>(generation));
}

// The read-only form returns 0 for any family or generation outside the table instead of throwing.
int32_t TAncestorListModel::RealCount(int32_t family, int32_t generation) const
{
    if (family < 0 || family >= MaxFamilies || generation < 0 || generation >= MaxGenerations)
        return 0;
    return real_[static_cast<std::size_t>(family) * MaxGenerations + static_cast<std::size_t>(generation)];
}

int32_t TAncestorListModel::RecordedCount(int32_t family, int32_t generation) const
{
    if (family < 0 || family >= MaxFamilies || generation < 0 || generation >= MaxGenerations)
        return 0;
    return recorded_[static_cast<std::size_t>(family) * MaxGenerations + static_cast<std::size_t>(generation)];
}

// ---- measuring -----------------------------------------------------------------------------

TGridFont TAncestorListModel::MakeFont(const std::string& name, int32_t points, int32_t color,
                                       TFontStyles style) const
{
    // Points become pixels at 96 per inch and are stored negative: 12 points give -16, and 10
    // points give -lround(13.33) = -13. An empty name becomes "default".
    TGridFont font;
    font.Name = name.empty() ? std::string("default") : name;
    font.Height = -static_cast<int32_t>(std::lround(points * 96 / 72.0));
    font.Color = static_cast<TColor>(color);
    font.Style = style;
    return font;
}

// Measures a fixed sample string, so the height depends only on the font. The canvas font is
// replaced only when it differs, which keeps repeated measures with one font cheap.
int32_t TAncestorListModel::TextHeight(const TGridFont& font) const
{
    // Made at the first measure: a model may be made before the application.
    if (!canvas_)
        canvas_ = std::make_unique<TCanvas>();
    if (!(canvas_->Font() == font))
        canvas_->SetFont(font);
    return canvas_->TextHeight("TextHeight");
}

int32_t TAncestorListModel::TextWidth(const TGridFont& font, const std::string& text) const
{
    if (!canvas_)
        canvas_ = std::make_unique<TCanvas>();
    if (!(canvas_->Font() == font))
        canvas_->SetFont(font);
    return canvas_->TextWidth(text);
}

namespace {

// Lines of a word-wrapped label width pixels wide: words move to the next
// line when they no longer fit; a word wider than the label stands alone.
int32_t WrappedLines(const QFont& font, const QString& text, int32_t width)
{
    const QFontMetrics fm(font);
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    int32_t lines = 1;
    QString current;
    for (const QString& word : words) {
        const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        // The first word of a line is always taken even when it is too wide, so an overlong word
        // fills a line alone and the count still moves on. An empty text counts as 1 line.
        if (current.isEmpty() || fm.horizontalAdvance(candidate) <= width) {
            current = candidate;
        } else {
            ++lines;
            current = word;
        }
    }
    return lines;
}

} // namespace

// ---- rows ------------------------------------------------------------------------------------

TAncestorRow TAncestorListModel::TitleRow() const
{
    const TAhnenListeColors& c = AhnenListeColors;
    TAncestorRow row;
    row.Tag = RowTagTitle;
    row.Background = c.Caption;
    TAncestorLabel label;
    label.Text = "Liste der Vorfahren nach Kekulé";
    label.Font = MakeFont(AhnenListeFonts.CaptionFont, BasicFontSize + 6, c.CaptionFont, fsBold);
    label.Background = c.Caption;
    label.X = 8;
    label.Y = 8;
    label.Width = TextWidth(label.Font, label.Text);
    label.Height = TextHeight(label.Font);
    // 8 pixels above the title and 8 below it.
    row.Height = label.Height + 16;
    row.Labels.push_back(std::move(label));
    return row;
}

// One label per column at the fixed column X positions, all at the given top. Callers take the row
// height from the last label's height.
void TAncestorListModel::AppendColumnHeads(TAncestorRow& row, int32_t top) const
{
    const TAhnenListeColors& c = AhnenListeColors;
    const struct {
        int32_t X;
        const char* Key;
        const char* Text;
    } heads[] = {
        {ColNumber, "KKekule", "Kekulé"},
        {ColName, "KName", "Name"},
        {ColBirth, "KGeburtsdatumort", "Geburtsdatum/-ort"},
        {ColDeath, "KSterbedatumort", "Sterbedatum/-ort"},
        {ColParents, "KEltern", "Eltern"},
        {ColRemark, "KBemerkung", "Bemerkung"},
    };
    for (const auto& head : heads) {
        TAncestorLabel label;
        label.Text = GetText("CommonTXT", head.Key, head.Text);
        label.Font = MakeFont(AhnenListeFonts.MarkerFont, BasicFontSize, c.MarkerFont, 0);
        label.Background = c.Marker;
        label.X = head.X;
        label.Y = top;
        label.Width = TextWidth(label.Font, label.Text);
        label.Height = TextHeight(label.Font);
        row.Labels.push_back(std::move(label));
    }
}

namespace {

// Every headline row carries one clickable label whose Tag is the caller's tag: the family index
// for family headlines, 0 for a person headline.
TAncestorRow HeadlineRow(const TAncestorListModel& model, const std::string& text, int32_t tag,
                         const std::function<TGridFont()>& font, const std::function<int32_t(const TGridFont&)>& height,
                         const std::function<int32_t(const TGridFont&, const std::string&)>& width)
{
    TAncestorRow row;
    row.Tag = RowTagFamily;
    row.Background = AhnenListeColors.Familie;
    TAncestorLabel label;
    label.Text = text;
    label.Tag = tag;
    label.Font = font();
    label.Background = AhnenListeColors.Familie;
    label.X = 4;
    label.Y = 4;
    label.Width = width(label.Font, text);
    label.Height = height(label.Font);
    label.Click = TAncestorLabelClick::Headline;
    row.Labels.push_back(std::move(label));
    (void)model;
    return row;
}

} // namespace

// Names the family by the captions of its first two members, in the order GetPersIdsByFamId
// returns them under SwitchParents. With one member the second caption is that of ID 0, an empty
// record; famId 0 gives the "Keine Familie." text.
TAncestorRow TAncestorListModel::FamilyHeadline(int32_t famId, int32_t familyIndex) const
{
    std::string text;
    if (famId != 0) {
        text = GetText("CommonTXT", "Familie", "Familie");
        TStringObjectList members;
        if (TavloImport)
            TavloImport->GetPersIdsByFamId(famId, members, SwitchParents);
        if (members.Count() > 0) {
            text += " " + PersonCaption(ToId(members.Strings(0)));
            text += ", " + PersonCaption(members.Count() > 1 ? ToId(members.Strings(1)) : 0);
        }
    } else {
        text = GetText("CommonTXT", "KeineFamilie", "Keine Familie.");
    }
    const auto font = [this] {
        return MakeFont(AhnenListeFonts.FamilieFont, BasicFontSize + 2, AhnenListeColors.FamilieFont,
                        fsBold | fsUnderline);
    };
    TAncestorRow row = HeadlineRow(
        *this, text, familyIndex, font, [this](const TGridFont& f) { return TextHeight(f); },
        [this](const TGridFont& f, const std::string& t) { return TextWidth(f, t); });
    const int32_t textHeight = row.Labels.front().Height;
    // The column heads sit 12 below the text's top edge plus its height, so the row, at text + 8 +
    // heads + 10, ends 6 pixels under the heads.
    AppendColumnHeads(row, textHeight + 12);
    row.Height = textHeight + 8 + row.Labels.back().Height + 10;
    return row;
}

TAncestorRow TAncestorListModel::PersonHeadline(int32_t persId) const
{
    const auto font = [this] {
        return MakeFont(AhnenListeFonts.FamilieFont, BasicFontSize + 2, AhnenListeColors.FamilieFont,
                        fsBold | fsUnderline);
    };
    TAncestorRow row = HeadlineRow(
        *this, PersonCaption(persId), 0, font, [this](const TGridFont& f) { return TextHeight(f); },
        [this](const TGridFont& f, const std::string& t) { return TextWidth(f, t); });
    const int32_t textHeight = row.Labels.front().Height;
    // Here the heads start 8 below the text, so the same height formula leaves 10 pixels under
    // them.
    AppendColumnHeads(row, textHeight + 8);
    row.Height = textHeight + 8 + row.Labels.back().Height + 10;
    return row;
}

TAncestorRow TAncestorListModel::GenerationHeadline(const std::string& caption) const
{
    TAncestorRow row;
    row.Tag = RowTagGeneration;
    row.Background = AhnenListeColors.Generation;
    TAncestorLabel label;
    label.Text = caption;
    label.Font = MakeFont(AhnenListeFonts.GenerationFont, BasicFontSize, AhnenListeColors.GenerationFont, 0);
    label.Background = AhnenListeColors.Generation;
    label.X = 4;
    label.Y = 2;
    label.Width = TextWidth(label.Font, caption);
    label.Height = TextHeight(label.Font);
    // 2 pixels above the caption and 2 below it.
    row.Height = label.Height + 4;
    row.Labels.push_back(std::move(label));
    return row;
}

TAncestorRow TAncestorListModel::Separator(int32_t generation) const
{
    TAncestorRow row;
    row.Tag = RowTagSeparator;
    // Below MinGen the row has no labels and no height; the builder's separator lambda then places
    // nothing.
    if (generation < MinGen)
        return row;
    row.Background = 0;
    row.Height = 3;
    for (const auto& [x, text] : {std::pair{16, ""}, std::pair{32, "-----"}}) {
        TAncestorLabel label;
        label.Text = text;
        label.Font = MakeFont(std::string(), BasicFontSize, 0, 0);
        label.X = x;
        label.Y = 4;
        label.Width = TextWidth(label.Font, label.Text);
        label.Height = TextHeight(label.Font);
        row.Labels.push_back(std::move(label));
    }
    return row;
}

// The number is shown in Roman or decimal form; nameIndex 1 to 24 adds a generation name. Number 3
// with nameIndex 2 gives "  3. Generation (Großeltern)" from the default texts, and any other
// nameIndex adds no name.
std::string TAncestorListModel::GenerationCaption(int32_t number, int32_t nameIndex)
{
    const std::string shown = ViewAhnenListeShowRoman ? IntToRoman(number) : std::to_string(number);
    std::string caption =
        "  " + FillTextTemplate(GetText("CommonTXT", "GenerationForKekule", "%s. Generation"), {shown}) + " ";
    if (nameIndex >= 1 && nameIndex <= static_cast<int32_t>(std::size(GenerationNames))) {
        const TGenerationName& name = GenerationNames[nameIndex - 1];
        caption += GetText("CommonTXT", name.Key, name.Text);
    }
    return caption;
}

void TAncestorListModel::IndexLines(const TStringObjectList& ancestors)
{
    // A new index is built and swapped in whole, so a list with fewer lines keeps no positions
    // from an earlier one.
    auto index = std::make_shared<TIndex>();
    const int32_t count = ancestors.Count();
    index->Numbers.reserve(static_cast<std::size_t>(count));
    index->Persons.reserve(static_cast<std::size_t>(count));
    // Positions go in as j rises, which keeps every position vector ascending. Each line gets a
    // Numbers and Persons entry, so a position indexes both directly.
    for (int32_t j = 0; j < count; ++j) {
        const std::string& line = ancestors.Strings(j);
        std::string number = GetField1(line, ';');
        std::string person = GetField2(line, ';');
        const std::string partner = GetField3(line, ';');
        if (!AllDigits(number))
            index->BadLines.push_back(j);
        index->ByNumber[number].push_back(j);
        if (!IsNoPerson(person))
            index->ByPerson[person].push_back(j);
        if (!partner.empty())
            index->ByPartner[partner].push_back(j);
        index->Numbers.push_back(std::move(number));
        index->Persons.push_back(std::move(person));
    }
    index_ = std::move(index);
}

TAncestorRow TAncestorListModel::PersonRow(const TPersonRowInput& in, const TStringObjectList& ancestors)
{
    const TAhnenListeColors& c = AhnenListeColors;
    const TAhnenListeFonts& f = AhnenListeFonts;
    TAncestorRow row;
    row.Tag = RowTagPerson;
    row.Background = c.Background;
    // Rows below MinGen come back with no labels.
    if (in.Generation < MinGen)
        return row;
    (void)ancestors;
    const TIndex& index = *index_;
    const bool known = !IsNoPerson(in.PersID);
    // A partner reference counts only when the person field is empty or "0" and the partner field
    // is neither empty nor "0".
    const bool referenced = !known && !in.PartnerRef.empty() && in.PartnerRef != "0";
    const bool numeric = AllDigits(in.KekNum);

    // Implex marks: the lines that stand for the same person, from the
    // row's position on (C1, and M, the last of them above the row's number
    // less 2) and in the whole list (C2).
    int32_t c1 = 0, c2 = 0;
    std::string m;
    // Implex counts are made only for all-digit numbers that KekuleLess places after "1".
    if ((known || referenced) && numeric && KekuleLess("1", in.KekNum)) {
        const auto& map = known ? index.ByPerson : index.ByPartner;
        const auto it = map.find(known ? in.PersID : in.PartnerRef);
        if (it != map.end()) {
            // A line whose number is no number starts the counts again after
            // it: C2 after the last such line of the list, C1 and M after the
            // last one from the row's position on.
            const int32_t lastBad = index.BadLines.empty() ? -1 : index.BadLines.back();
            const int32_t lastBadFrom = lastBad >= in.Position ? lastBad : -1;
            // C2 counts every line of the same person or partner after the last non-number line.
            for (const int32_t p : it->second) {
                if (p <= lastBad)
                    continue;
                ++c2;
            }
            // C1 skips the lines before this row, so only this row and the ones after it are
            // counted.
            for (const int32_t p : it->second) {
                if (p < in.Position || p <= lastBadFrom)
                    continue;
                ++c1;
                const std::string& n = index.Numbers[static_cast<std::size_t>(p)];
                // M ends up as the number of the last counted line n for which the row's number is
                // less than n + 2.
                if (KekuleLess(in.KekNum, KekuleAdd(n, "2")))
                    m = n;
            }
        }
    }
    // Repeated means the person stands on this row and at least once more after it.
    const bool repeat = c1 >= 2;
    std::string remark;
    if (repeat) {
        remark = GetText("CommonTXT", "WiePersonNummer", "Wie Nr.") + " " + m;
        // Only a known person was counted; a repeated placeholder takes
        // nothing from the distinct persons.
        if (known && in.FamilyIndex >= 0 && in.FamilyIndex < MaxFamilies && in.Generation >= 0 &&
            in.Generation < MaxGenerations)
            RealCounts(in.FamilyIndex, in.Generation) -= 1;
    } else if (c2 >= 2) {
        // The language file keeps no leading blank, so the blank before the
        // word stands here.
        remark = std::to_string(c2) + "  " + GetText("CommonTXT", "X_Fach", "- fach");
    }

    TAncestorLabel number;
    number.Text = in.KekNum;
    number.Font = MakeFont(f.KekuleFont, BasicFontSize, c.KekuleFont, 0);
    number.Background = c.Kekule;
    number.X = ColNumber;
    number.Y = 4;
    // A fixed-width, right-aligned cell 24 pixels short of the name column, so the numbers line up
    // on their right edge.
    number.Width = ColName - ColNumber - 24;
    number.Height = 20;
    number.RightAligned = true;
    row.Labels.push_back(number);

    TAncestorLabel name;
    TPersRec rec;
    const int32_t persId = known ? ToId(in.PersID) : 0;
    // The "1;0" line the builder adds to a family without children lands here.
    if (in.IsChild && in.PersID == "0") {
        name.Text = GetText("CommonTXT", "KeineKinder", "Keine Kinder");
    } else {
        rec = ReadPerson(persId);
        name.Text = BuildPersonCaption(rec, false, false, ShortNames, false, false, AddPersIDToName,
                                       AncestorCalculated);
    }
    name.Font = MakeFont(f.PersonFont, BasicFontSize, repeat ? Grey : c.PersonFont, fsUnderline);
    name.Background = c.Person;
    if (known) {
        std::string fontName;
        int32_t fontColor = -1, backColor = -1;
        LoadPersonFont(fontName, persId, fontColor, backColor);
        if (!fontName.empty())
            name.Font.Name = fontName;
        // A repeated row keeps its grey; the person's own background still applies.
        if (fontColor != -1 && !repeat)
            name.Font.Color = static_cast<TColor>(fontColor);
        if (backColor != -1)
            name.Background = backColor;
    }
    // The Tag holds the person's ID, the partner's ID on a partner-reference row, or 0.
    // PartnerReference marks the second case, so clicks and links can tell the two apart.
    name.Tag = known ? persId : (referenced ? ToId(in.PartnerRef) : 0);
    name.PartnerReference = !known && referenced;
    name.X = ColName;
    name.Y = 4;
    name.Width = ColBirth - ColName - 4;
    name.Height = 20;
    name.Click = TAncestorLabelClick::Name;
    int32_t growth = 0;
    // The name wraps once its width reaches the label width. The TextHeight call sets the canvas
    // to the name's font so that ToQFont measures that font.
    if (TextWidth(name.Font, name.Text) >= name.Width) {
        name.Wrap = true;
        TextHeight(name.Font);
        const QFont qfont = canvas_->ToQFont();
        name.Height = WrappedLines(qfont, QString::fromStdString(name.Text), name.Width) * QFontMetrics(qfont).height();
        // The row grows by the wrapped height minus 18. Two lines of a 17-pixel font give a height
        // of 34 and a growth of 16, so the row becomes 42 pixels tall.
        growth = name.Height - 26 + 8;
    }
    row.Labels.push_back(name);

    const auto dateLabel = [&](int32_t x, int32_t width, const std::string& date, const std::string& place) {
        TAncestorLabel label;
        // The trim removes the blank left by a missing date or place; with both missing the label
        // is empty.
        label.Text = Trim(InternalDateToDisplay(date, true) + " " + place);
        label.Font = MakeFont(f.PersonDataFont, BasicFontSize, repeat ? Grey : c.PersonDataFont, 0);
        label.Background = c.PersonData;
        label.X = x;
        label.Y = 4;
        label.Width = width;
        label.Height = 20;
        return label;
    };
    row.Labels.push_back(dateLabel(ColBirth, ColDeath - ColBirth - 4, rec.BirthDate, rec.BirthPlace));
    row.Labels.push_back(dateLabel(ColDeath, ColParents - ColDeath - 4, rec.DeathDate, rec.DeathPlace));

    // The parents' numbers, when the father's line holds someone.
    TAncestorLabel parents;
    if (numeric) {
        const std::string father = KekuleDouble(in.KekNum);
        const auto it = index.ByNumber.find(father);
        bool present = false;
        if (it != index.ByNumber.end()) {
            for (const int32_t p : it->second) {
                // For an ancestor row only lines after its own position count. The first line that
                // qualifies decides, through the break below.
                if (!in.IsChild && p <= in.Position)
                    continue;
                const std::string& person = index.Persons[static_cast<std::size_t>(p)];
                present = !IsNoPerson(person);
                // A partner reference makes the parents present only for ancestor rows; child rows
                // need a person.
                if (!present && !in.IsChild) {
                    const std::string partner = GetField3(ancestors.Strings(p), ';');
                    present = !partner.empty();
                }
                break;
            }
        }
        if (present) {
            parents.Text = father + " && " + KekuleAdd(father, "1");
            parents.Click = TAncestorLabelClick::Parents;
        }
    }
    // Underlined only when there are parents to click.
    parents.Font = MakeFont(f.PersonFont, BasicFontSize, repeat ? Grey : c.PersonFont,
                            parents.Text.empty() ? TFontStyles{0} : TFontStyles{fsUnderline});
    parents.Background = c.Person;
    parents.X = ColParents;
    parents.Y = 4;
    parents.Width = TextWidth(parents.Font, parents.Text);
    parents.Height = TextHeight(parents.Font);
    row.Labels.push_back(parents);

    TAncestorLabel remarkLabel;
    remarkLabel.Text = remark;
    remarkLabel.Font = MakeFont(std::string(), BasicFontSize, repeat ? Grey : 0, 0);
    remarkLabel.Background = c.Person;
    remarkLabel.X = ColRemark;
    remarkLabel.Y = 4;
    remarkLabel.Width = TextWidth(remarkLabel.Font, remark);
    remarkLabel.Height = TextHeight(remarkLabel.Font);
    row.Labels.push_back(remarkLabel);

    // 26 is the base height of the 20-pixel cells at Y 4 plus a 2-pixel margin; a wrapped name
    // adds its growth.
    row.Height = 26 + growth;
    return row;
}

// Both marriage dates give "word date place, date2 place2"; otherwise whichever date is set is
// used. With no date, witness or divorce the text stays empty, and MarriageRow then makes no row.
std::string TAncestorListModel::MarriageText(const TFamDataRec& fam, const std::vector<std::string>& witnesses)
{
    const std::string word = AlwaysMarried2Assigned ? GetText("CommonTXT", "HeiratALT", "Verbindung:")
                                                    : GetText("CommonTXT", "Heirat", "Heirat:");
    const auto date = [](const std::string& d) { return InternalDateToDisplay(d, true); };
    std::string text;
    if (!fam.MarrDate.empty() && !fam.MarrDate2.empty())
        text = word + " " + date(fam.MarrDate) + " " + fam.MarrPlace + ", " + date(fam.MarrDate2) + " " +
               fam.MarrPlace2;
    else if (!fam.MarrDate.empty())
        text = word + " " + date(fam.MarrDate) + " " + fam.MarrPlace;
    else if (!fam.MarrDate2.empty())
        text = word + " " + date(fam.MarrDate2) + " " + fam.MarrPlace2;
    // A single witness ends the text with a line break.
    if (witnesses.size() == 1) {
        text = Trim(text) + ", " + GetText("CommonTXT", "Witness", "Zeuge/Zeugin :") + " " + witnesses.front() + "\r\n";
    } else if (witnesses.size() > 1) {
        text = Trim(text) + ", " + GetText("CommonTXT", "Witnesses", "Zeugen:");
        for (std::size_t i = 0; i < witnesses.size(); ++i)
            text += (i == 0 ? " " : ", ") + witnesses[i];
    }
    if (!fam.DivDate.empty())
        text = Trim(text) + ", " + GetText("CommonTXT", "Scheidung", "Scheidung:") + " " + date(fam.DivDate) + " " +
               fam.DivPlace;
    return text;
}

// Looks through the father's families for every one whose first two members include both partners,
// and joins their marriage texts. A row without labels means nothing was found, and the builder
// does not place it.
TAncestorRow TAncestorListModel::MarriageRow(const std::string& fatherId, const std::string& motherId,
                                             int32_t generation) const
{
    TAncestorRow row;
    row.Tag = RowTagMarriage;
    row.Background = AhnenListeColors.Background;
    if (generation < MinGen)
        return row;
    const std::string father = fatherId.empty() ? "0" : fatherId;
    const std::string mother = motherId.empty() ? "0" : motherId;
    std::string caption;
    if (father != "0" && mother != "0" && TavloImport) {
        TStringObjectList families;
        // The lookup runs only when both IDs name persons; a "0" on either side leaves the caption
        // empty.
        TavloImport->GetFamIdsByPersId(ToId(father), families, false, false, false);
        for (int32_t i = 0; i < families.Count(); ++i) {
            const int32_t famId = ToId(families.Strings(i));
            TStringObjectList members;
            TavloImport->GetPersIdsByFamId(famId, members, false);
            const auto spouse = [&](const std::string& id) {
                return (members.Count() > 0 && members.Strings(0) == id) ||
                       (members.Count() > 1 && members.Strings(1) == id);
            };
            if (!spouse(father) || !spouse(mother))
                continue;
            TFamDataRec fam;
            if (!TavloImport->GetFamData(famId, fam, false))
                continue;
            TStringObjectList names;
            TavloImport->GetFamWitnessNames(famId, names);
            const std::vector<std::string> witnesses = names.Texts();
            caption += MarriageText(fam, witnesses);
        }
    }
    if (caption.empty())
        return row;
    // A 1-pixel spacer goes before the caption, so the caption is the second label of the row.
    TAncestorLabel spacer;
    spacer.X = ColName;
    spacer.Y = 4;
    spacer.Width = 1;
    spacer.Height = 20;
    spacer.Font = MakeFont(std::string(), BasicFontSize, 0, 0);
    row.Labels.push_back(spacer);
    TAncestorLabel label;
    label.Text = caption;
    label.Font = MakeFont(AhnenListeFonts.KekuleFont, BasicFontSize, AhnenListeColors.KekuleFont, 0);
    label.Background = AhnenListeColors.Kekule;
    label.X = ColName;
    label.Y = 4;
    label.Width = TextWidth(label.Font, caption);
    label.Height = 20;
    row.Labels.push_back(std::move(label));
    row.Height = 26;
    return row;
}

// ---- the builder -----------------------------------------------------------------------------

void TAncestorListModel::BuildKekuleList(const TIntArray& famIds, int32_t startPersID, int32_t startKekNum,
                                         int32_t maxGen, int32_t minGen)
{
    // 1.-2. The list state; the generation bounds shifted by the children
    // option, remembering which one moved.
    FamIDs = famIds;
    // Families beyond MaxFamilies are dropped, which keeps every family index inside the count
    // tables.
    if (FamIDs.size() > static_cast<std::size_t>(MaxFamilies))
        FamIDs.resize(static_cast<std::size_t>(MaxFamilies));
    StartPersID = startPersID;
    // A start number below 1 is raised to 1.
    StartKekNum = std::max(1, startKekNum);
    // With the child generation shown, the deepest generation moves up by one; otherwise the first
    // generation moves down by one. ShiftedMax records which bound moved.
    ShiftedMax = ViewAhnenListeShowChildGen;
    if (ShiftedMax)
        maxGen -= 1;
    else
        minGen += 1;
    MaxGen = maxGen;
    MinGen = minGen;
    TooManyPersons = false;

    // 3. Everything of the previous build goes.
    Rows.clear();
    SubstituteAnchor = -1;
    ContainerHeight = {0, 0, 0};
    // The counts start at zero because PersonRow decrements what the builder increments.
    std::fill(real_.begin(), real_.end(), 0);
    std::fill(recorded_.begin(), recorded_.end(), 0);

    // 4. Rows stack at the running top of the current container; one that
    // would reach the coordinate limit is not placed.
    int32_t container = ContainerMain;
    // Every container's running top starts at 1.
    int32_t top = 1;
    const auto place = [&](TAncestorRow row) {
        // A row whose bottom would reach CoordinateLimit is not placed, and false tells the caller
        // to stop.
        if (top + row.Height >= CoordinateLimit)
            return false;
        row.Container = container;
        row.Top = top;
        top += row.Height;
        Rows.push_back(std::move(row));
        return true;
    };
    // A separator below MinGen makes nothing; the running top moves on by 3
    // in any case.
    const auto separator = [&](int32_t generation) {
        TAncestorRow row = Separator(generation);
        bool placed = true;
        if (row.Height > 0) {
            if (top + row.Height >= CoordinateLimit) {
                placed = false;
            } else {
                row.Container = container;
                row.Top = top;
                Rows.push_back(std::move(row));
            }
        }
        // The top always moves by the separator's height of 3, placed or not, so the spacing below
        // MinGen matches the spacing above it.
        top += 3;
        return placed;
    };

    bool buildEnds = !place(TitleRow());
    // Without families the loop runs once, for the start person.
    const int32_t families = FamIDs.empty() ? 1 : static_cast<int32_t>(FamIDs.size());
    const std::string base = KekuleAdd(std::to_string(StartKekNum), "1");
    const int32_t baseGeneration = KekuleGeneration(base);

    for (int32_t i = 0; i < families && !buildEnds; ++i) {
        const int32_t famId = FamIDs.empty() ? 0 : FamIDs[static_cast<std::size_t>(i)];
        // 5.1
        if (!place(FamIDs.empty() ? PersonHeadline(StartPersID) : FamilyHeadline(famId, i))) {
            buildEnds = true;
            break;
        }
        // Kept for SubstituteAnchor when this family has to move to a substitute container.
        const int32_t headlineRow = static_cast<int32_t>(Rows.size()) - 1;

        // 5.2 Collect.
        TStringObjectList children, ancestors;
        // CollectAncestors changes counter. More than 1000 marks too many persons, and more than 2
        // at the end tells an overflow apart from an empty family.
        int32_t counter = 2;
        bool complete = false;
        if (TavloImport)
            complete = FamIDs.empty()
                           ? TavloImport->CollectAncestors(0, StartPersID, children, ancestors, true, counter,
                                                           StartKekNum, MaxGen)
                           : TavloImport->CollectAncestors(famId, StartPersID, children, ancestors, false, counter,
                                                           StartKekNum, MaxGen);
        // 5.3
        if (counter > 1000) {
            TooManyPersons = true;
            // Only the first family over the limit switches to the first substitute container,
            // which starts at top 1 and is anchored at that family's headline.
            if (container == ContainerMain) {
                container = ContainerSubstituteOne;
                SubstituteAnchor = headlineRow;
                top = 1;
            }
        }
        // 5.4
        const std::string familyText =
            GetText("Information", "BuildListForKekule", "Baue Liste der Vorfahren auf, Familie Nr.") + " " +
            std::to_string(i + 1);
        ProgressStart(familyText, 20);
        // 5.5-5.6
        if (children.Empty())
            children.Add("1;0");
        int32_t keep = ancestors.Count();
        // Trailing lines with neither person nor partner are dropped, along with their objects.
        // Lines of that kind inside the list are kept.
        while (keep > 0) {
            const std::string& last = ancestors.Strings(keep - 1);
            if (!IsNoPerson(GetField2(last, ';')) || !GetField3(last, ';').empty())
                break;
            --keep;
        }
        if (keep < ancestors.Count()) {
            TStringObjectList shorter;
            for (int32_t k = 0; k < keep; ++k)
                shorter.AddObject(ancestors.Strings(k), ancestors.Objects(k));
            ancestors = std::move(shorter);
        }
        // Must come before any PersonRow of this family, because the implex marks and parent
        // checks read this index.
        IndexLines(ancestors);

        // 5.7-5.9 The children.
        int32_t generation = 1;
        if (ViewAhnenListeShowChildGen) {
            if (!separator(1) ||
                !place(GenerationHeadline(
                    "  " +
                    FillTextTemplate(GetText("CommonTXT", "GenerationForKekule", "%s. Generation"),
                                     {ViewAhnenListeShowRoman ? std::string("I") : std::string("1")}) +
                    " " + GetText("CommonTXT", "KinderForKekule", "(Kinder)")))) {
                buildEnds = true;
                break;
            }
        }
        if (!separator(1)) {
            buildEnds = true;
            break;
        }
        for (int32_t k = 0; k < children.Count(); ++k) {
            const std::string& line = children.Strings(k);
            TPersonRowInput in{GetField1(line, ';'), GetField2(line, ';'), GetField3(line, ';'), k, true, i, 1};
            // A child row that does not fit ends the children, but the build goes on; the
            // separator after it then runs into the same limit.
            if (!place(PersonRow(in, ancestors)))
                break;
        }
        // 5.10
        if (frmStammbaumProgressForm)
            frmStammbaumProgressForm->ProgressSetMax(ancestors.Count());
        if (!separator(generation)) {
            buildEnds = true;
            break;
        }

        // 5.11 The ancestors, generation by generation.
        bool incomplete = !complete;
        for (int32_t j = 0; j < ancestors.Count(); ++j) {
            if (frmStammbaumProgressForm)
                frmStammbaumProgressForm->ProgressSetPosition(j);
            const std::string& line = ancestors.Strings(j);
            const std::string number = GetField1(line, ';');
            const std::string person = GetField2(line, ';');
            const std::string partner = GetField3(line, ';');
            // A number that is not all digits gives generation 0, so its line never opens a
            // generation.
            const int32_t lineGeneration = AllDigits(number) ? KekuleGeneration(KekuleAdd(number, "1")) : 0;
            // The generation rises by one step per line, even when the line's generation lies
            // further ahead.
            if (lineGeneration > generation + baseGeneration - 1) {
                ++generation;
                // Past 129 generations the family ends; the message names the last generation that
                // was shown.
                if (generation > 129) {
                    ProgressClose();
                    ShowInfoMessage(FillTextTemplate(
                        GetText("CommonTXT", "ToMuchGenerations",
                             "Diese Version des Programmes kann nicht mehr als %d Generationen darstellen!"),
                        {std::to_string(generation - 2)}));
                    break;
                }
                // With the child generation shown, the ancestors' numbering starts one higher.
                const int32_t shown = ViewAhnenListeShowChildGen ? generation : generation - 1;
                if (!place(GenerationHeadline(GenerationCaption(shown, generation - 1)))) {
                    incomplete = true;
                    break;
                }
                if (frmStammbaumProgressForm)
                    frmStammbaumProgressForm->ProgressSetAction(familyText + ", " +
                                                                GetText("CommonTXT", "Generation", "Generation") + " " +
                                                                std::to_string(generation - 1));
                if (!separator(generation)) {
                    incomplete = true;
                    break;
                }
            }
            // A line with neither person nor partner makes no row, but it still counts in the
            // pairing and separator steps below.
            if (!IsNoPerson(person) || !partner.empty()) {
                // Counted before PersonRow, which takes the count back for a repeat; only real
                // persons inside the table are counted.
                if (!IsNoPerson(person) && generation < MaxGenerations) {
                    ++RealCounts(i, generation);
                    ++RecordedCounts(i, generation);
                }
                TPersonRowInput in{number, person, partner, j, false, i, generation};
                if (!place(PersonRow(in, ancestors))) {
                    incomplete = true;
                    break;
                }
            }
            // Each even line is a father, and the next line holds the mother. FatherID and
            // MotherID are stored so the marriage can be read again later from the IDs.
            if (ShowMarriedInAncestorList && j % 2 == 0) {
                const std::string mother = j + 1 < ancestors.Count() ? GetField2(ancestors.Strings(j + 1), ';') : "0";
                TAncestorRow marriage = MarriageRow(person, mother, generation);
                marriage.FatherID = ToId(person);
                marriage.MotherID = ToId(mother);
                if (!marriage.Labels.empty() && !place(std::move(marriage))) {
                    incomplete = true;
                    break;
                }
            }
            // A separator follows each father-mother pair.
            if (j % 2 == 1 && !separator(generation)) {
                incomplete = true;
                break;
            }
            // The first substitute container is closed at a running top over 32500, its height is
            // recorded, and the rows go on in the second container from top 1.
            if (container == ContainerSubstituteOne && top > 32500) {
                ContainerHeight[ContainerSubstituteOne] = top - 1;
                container = ContainerSubstituteTwo;
                top = 1;
            }
            if (container != ContainerMain)
                ContainerHeight[static_cast<std::size_t>(container)] = top;
            // A cancel in the progress window ends only this family's ancestors; the families
            // after it are still built.
            if (frmStammbaumProgressForm && !frmStammbaumProgressForm->ProgressMayGoOn())
                break;
        }

        // 5.12 The end of the family.
        ProgressClose();
        // TooManyPersons is reset only at the start of the build, so once one family goes over the
        // limit the buttons stay hidden for the rest of it.
        ButtonsVisible = !TooManyPersons;
        if (TooManyPersons)
            ShowInfoMessageOnce(GetText("Information", "ToMuchPersonsInListCanNotShowAnyThing",
                                     "Es sind zu viele Vorfahren in der Liste, darum sind einige Funktionen derzeit "
                                     "nicht verfügbar. Sorry, wir arbeiten daran!"));
        if (incomplete) {
            // A counter still at 2 means nothing was collected, so the family is reported as empty
            // instead of too large.
            if (counter > 2) {
                std::string text = GetText("Information", "ToMuchPersonsInListI",
                                        "Es werden nicht alle Vorfahren dargestellt, weil die Anzahl die Kapazität "
                                        "der Liste übersteigt");
                if (FamIDs.size() <= 1)
                    text += ".";
                else
                    text += "\r\n" + GetText("Information", "ToMuchPersonsInListII",
                                          "Bitte wählen Sie eine Stammtafel mit nur einer Familie, das hilft in der "
                                          "Regel, eine vollständige Ansicht sicherzustellen.");
                ShowInfoMessage(text);
            } else {
                ShowInfoMessage(
                    GetText("Information", "EmptyPersonList", "Keine Personen/Vorfahren für die Familie gefunden!"));
            }
        }
    }
    if (buildEnds)
        ProgressClose();

    // 6. The end of the build.
    const std::string closing = GetText("Information", "ClickOnHeaderToGetMoreInformation",
                                     "Klicken Sie auf die Überschrift des Probanden, um die Vollständigkeit der "
                                     "Ahnen angezeigt zu bekommen.");
    // A closing callback, when one is set, takes the place of the once-only message.
    if (ShowClosingInformation)
        ShowClosingInformation(closing);
    else
        ShowInfoMessageOnce(closing);
}

} // namespace tavlo
