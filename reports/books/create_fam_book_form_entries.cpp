// How the family book's text is put into the memo: the formatting
// primitives, the headings, the head of a numbered block and the entry of
// one person with its notes.
#include "reports/books/create_fam_book_form.h"

#include "core/gedcom_dates.h"
#include "core/person_caption.h"
#include "core/person_records.h"
#include "core/text_trim.h"
#include "services/link_to_tavlo_dll.h"

#include <QCheckBox>
#include <QLineEdit>

#include <array>

namespace tavlo {

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Converts an internal date to its display form, calling InternalDateToDisplay with true, and
// returns it as a QString.
QString D(const std::string& internalDate)
{
    return Q(InternalDateToDisplay(internalDate, true));
}

} // namespace

std::string TfrmCreateFamBookForm::Sign(const QLineEdit* edit) const
{
    return edit->text().toStdString();
}

// Appends text as one line, then restyles each fragment. Start is an absolute memo offset, so
// callers add memo_.TextLength() read before this call. Code above 0 takes that element's checkbox
// style, -2 makes the span bold only, -1 makes it plain, and any other code rewrites the span with
// the attributes read at its start. Font size and family always come from those read attributes.
void TfrmCreateFamBookForm::FamBookAppendFormatted(const QString& text, const std::vector<TFragment>& fragments)
{
    memo_.AppendLine(text);
    for (const TFragment& f : fragments) {
        TFontAttributes font = memo_.GetTextAttributes(f.Start);
        if (f.Code > 0)
            FamBookApplyElementStyle(font, f.Code);
        else if (f.Code == -2)
            font.Bold = true, font.Italic = false, font.Underline = false;
        else if (f.Code == -1)
            font.Bold = font.Italic = font.Underline = false;
        memo_.SetTextAttributes(f.Start, f.Length, font);
    }
}

// Sets only the three style flags from the element's checkboxes. They are cleared first, so an
// element outside 0 to kFamBookElementCount-1 leaves the text plain.
void TfrmCreateFamBookForm::FamBookApplyElementStyle(TFontAttributes& font, int element) const
{
    font.Bold = font.Italic = font.Underline = false;
    if (element < 0 || element >= kFamBookElementCount)
        return;
    const auto e = static_cast<std::size_t>(element);
    font.Bold = BoldItems[e]->isChecked();
    font.Italic = ItalicItems[e]->isChecked();
    font.Underline = UnderlineItems[e]->isChecked();
}

// Sets the first-line indent and the wrapped-line indent. With no flag both match. wrapA hangs
// wrapped lines DiffRemarkFollow deeper and wins over wrapB. wrapB also adds the gap between the
// number and the marriage column: with EZFamNumber 20, EZMarried 60 and DiffRemarkFollow 5 points,
// a wrapped head line starts at 20+5+60-20 = 65.
void TfrmCreateFamBookForm::FamBookSetIndent(double indent, bool wrapA, bool wrapB, int start, int length)
{
    double following = indent;
    if (wrapA)
        following = indent + run_.DiffRemarkFollow;
    else if (wrapB)
        following = indent + run_.DiffRemarkFollow + run_.EZMarried - run_.EZFamNumber;
    // Start 0 means the last paragraph and length is then ignored, so offset 0 of the memo cannot
    // be addressed through this call.
    if (start == 0)
        memo_.SetParaMetric(memo_.LastParagraphStart(), 1, indent, following);
    else
        memo_.SetParaMetric(start, length, indent, following);
}

// Returns the ibid text for a place equal to the previous one, unless full places are wanted; the
// comparison is exact. Köln, Köln, Bonn, Köln prints Köln, ibid, Bonn, Köln. LastPlace carries
// across entries and blocks in writing order, and an empty place never replaces it.
std::string TfrmCreateFamBookForm::FamBookPlaceOrIbid(const std::string& place)
{
    std::string result = place;
    if (!cbxFullPlaces->isChecked() && place == run_.LastPlace)
        result = run_.IbidText;
    if (!place.empty())
        run_.LastPlace = place;
    return result;
}

// FirstBlockOfFamily holds 0-based BlockOrder indices, filled after pass 1, so index 6 prints as
// block 7. An unknown family yields -1.
int32_t TfrmCreateFamBookForm::FamBookFamilyNumberOf(int32_t famId) const
{
    const auto it = run_.FirstBlockOfFamily.find(famId);
    return it == run_.FirstBlockOfFamily.end() ? -1 : it->second + 1;
}

// Writes a centred bold heading after an empty line, four points above the size found at its
// start, with italic and underline switched off.
void TfrmCreateFamBookForm::WriteRegisterHeading(const std::string& text)
{
    memo_.AppendLine(QString());
    const int start = memo_.TextLength();
    const QString heading = Q(text);
    memo_.AppendLine(heading);
    TFontAttributes font = memo_.GetTextAttributes(start);
    font.Bold = true;
    font.Italic = font.Underline = false;
    font.Size += 4;
    memo_.SetTextAttributes(start, static_cast<int>(heading.size()), font);
    memo_.SetParaAlignment(start, 1, Qt::AlignHCenter);
}

// The surname heading uses element 3's style, two points larger. FirstHeading keeps the empty line
// off the run's first heading, and the indent is EZName with no hanging difference.
void TfrmCreateFamBookForm::WriteSurnameHeading(const std::string& surname)
{
    if (!run_.FirstHeading)
        memo_.AppendLine(QString());
    run_.FirstHeading = false;
    const int start = memo_.TextLength();
    const QString heading = Q(surname);
    memo_.AppendLine(heading);
    TFontAttributes font = memo_.GetTextAttributes(start);
    FamBookApplyElementStyle(font, 3);
    font.Size += 2;
    memo_.SetTextAttributes(start, static_cast<int>(heading.size()), font);
    FamBookSetIndent(run_.EZName, false, false, 0, 0);
}

// Writes a numbered block head: separator, number with marriage data or the no-marriage sign, and
// an optional divorce line. It also registers the family's places under the number. famId 0, a
// single person, reads no family data and gets no no-marriage sign.
void TfrmCreateFamBookForm::WriteFamilyBlock(int32_t famId, int32_t number)
{
    // 1: the separator; the 80 blanks tie a heading to its first block and
    // are taken out again by the saves.
    if (!cbxWithoutEmptyLine->isChecked())
        memo_.AppendLine(run_.AfterHeading ? Q(BlankLine) : QString());
    else if (!run_.AfterHeading)
        memo_.AppendLine(QString());
    // With the box unchecked, the first block after a heading gets the blank line and other blocks
    // get an empty one; with it checked, only that first separator is dropped. Clearing the flag
    // here limits this to the first block, and ApplyHeadingRule sets it again.
    run_.AfterHeading = false;
    // 2
    TFamDataRec fam;
    if (famId != 0 && TavloImport)
        TavloImport->GetFamData(famId, fam, false);
    // 3
    const std::string n = std::to_string(number);
    // AddRegisterLine drops a place already listed under this number in any letter case, so a
    // marriage and a divorce in one town give one line.
    AddRegisterLine(run_.PlaceRegister, run_.PlaceRegisterKeys, fam.MarrPlace, number);
    AddRegisterLine(run_.PlaceRegister, run_.PlaceRegisterKeys, fam.MarrPlace2, number);
    AddRegisterLine(run_.PlaceRegister, run_.PlaceRegisterKeys, fam.DivPlace, number);
    // 4: each marriage date with its own place.
    const int start = memo_.TextLength();
    QString first = Q(n);
    // A marriage place with no date at all is not printed, though it is still registered above.
    if (fam.MarrDate.empty() && fam.MarrDate2.empty()) {
        if (famId != 0)
            first += QLatin1Char('\t') + rmeNoMarriage->text();
    } else {
        // A place is printed only after its own date: d1 in Köln and d2 without a place give
        // "7\t<marriage sign> d1, Köln, d2".
        QStringList parts;
        if (!fam.MarrDate.empty()) {
            parts.append(D(fam.MarrDate));
            if (!fam.MarrPlace.empty())
                parts.append(Q(FamBookPlaceOrIbid(fam.MarrPlace)));
        }
        if (!fam.MarrDate2.empty()) {
            parts.append(D(fam.MarrDate2));
            if (!fam.MarrPlace2.empty())
                parts.append(Q(FamBookPlaceOrIbid(fam.MarrPlace2)));
        }
        first += QLatin1Char('\t') + rmeMarriage->text() + QLatin1Char(' ') + parts.join(QStringLiteral(", "));
    }
    memo_.AppendLine(first);
    // 5
    const QString v = rmeDiff->text();
    QString divorce;
    // The divorce line shows date and place, date alone or place alone; with neither, no line is
    // added. The place can print as ibid when it repeats the marriage place.
    if (!fam.DivDate.empty() && !fam.DivPlace.empty())
        divorce = QLatin1Char('\t') + v + QLatin1Char(' ') + D(fam.DivDate) + QStringLiteral(", ") +
                  Q(FamBookPlaceOrIbid(fam.DivPlace));
    else if (!fam.DivDate.empty())
        divorce = QLatin1Char('\t') + v + QLatin1Char(' ') + D(fam.DivDate);
    else if (!fam.DivPlace.empty())
        divorce = QLatin1Char('\t') + v + QLatin1Char(' ') + Q(FamBookPlaceOrIbid(fam.DivPlace));
    if (!divorce.isEmpty())
        memo_.AppendLine(divorce);
    // 6
    TFontAttributes font = memo_.GetTextAttributes(start);
    FamBookApplyElementStyle(font, 0);
    memo_.SetTextAttributes(start, static_cast<int>(Q(n).size()), font);
    // 7: the block head's paragraphs, each with its own tab stop at the
    // marriage data, since an appended line takes over no tab stop.
    const int length = memo_.TextLength() - start - 1;
    FamBookSetIndent(run_.EZFamNumber, false, true, start, length);
    memo_.SetParaTabs(start, length, {run_.EZMarried});
}

// Writes one person as a line of the shown fields in list order, then the note as its own
// paragraph. Spouses sit at EZMarried+DiffNameP and may show surname, name parts and a childhood
// reference. Children sit DiffChilds deeper, start with "n) " and refer to their own families.
void TfrmCreateFamBookForm::WritePersonEntry(int32_t persId, bool spouse, int32_t childNumber)
{
    // 1
    const TPersRec rec = ReadPerson(persId);
    // 2
    double indent = run_.EZMarried + run_.DiffNameP;
    if (!spouse)
        indent += run_.DiffChilds;
    // 3
    const int base = memo_.TextLength();
    QString line;
    if (!spouse)
        line = QString::number(childNumber) + QStringLiteral(") ");
    std::vector<TFragment> fragments;
    bool childhoodReference = false;
    const auto add = [&line](const std::string& value, const QString& before, const QString& after) {
        if (!value.empty())
            line += before + Q(value) + after;
    };
    const QString comma = QStringLiteral(", ");
    const auto place = [&](const std::string& value) {
        if (!value.empty())
            line += Q(FamBookPlaceOrIbid(value)) + comma;
    };
    const auto date = [&](const QLineEdit* sign, const std::string& value) {
        if (!value.empty())
            line += sign->text() + QLatin1Char(' ') + D(value) + comma;
    };
    // An unknown family still gets a reference, printed with -1. The fragment covers both marks
    // and the number and takes element 1's style.
    const auto reference = [&](const QLineEdit* startMark, int32_t famId, const QLineEdit* endMark) {
        const QString text = startMark->text() + QString::number(FamBookFamilyNumberOf(famId)) + endMark->text();
        fragments.push_back({base + static_cast<int>(line.size()), static_cast<int>(text.size()), 1});
        line += text + comma;
    };
    // 4: the shown fields in list order.
    std::array<int, fbFieldCount> fieldAt;
    fieldAt.fill(-1);
    for (int f = 0; f < fbFieldCount; ++f) {
        const int p = run_.FieldPosition[static_cast<std::size_t>(f)];
        if (p >= 0 && p < fbFieldCount)
            fieldAt[static_cast<std::size_t>(p)] = f;
    }
    for (int field : fieldAt) {
        switch (field) {
        case fbSurname:
            if (spouse && !rec.Surname.empty()) {
                const QString surname = Q(rec.Surname);
                fragments.push_back({base + static_cast<int>(line.size()), static_cast<int>(surname.size()), 2});
                line += surname + comma;
            }
            break;
        case fbGivenNames: add(rec.GivenNames, {}, comma); break;
        case fbCallName:
            add(rec.CallName, Q(CaptionSettings().CallNameStart), Q(CaptionSettings().CallNameEnd) + comma);
            break;
        case fbNickname: add(rec.Nickname, QStringLiteral("("), QStringLiteral(")") + comma); break;
        case fbOccupation: add(rec.Occupation, {}, comma); break;
        case fbFamilyReference:
            // 5: never a reference from ID 0, neither the person's nor a parent's.
            if (persId == 0 || !TavloImport)
                break;
            // A spouse refers to the family where they are a child. The first non-"0" of the first
            // two parent IDs is taken ("0" and "15" give 15). Then, in each family of that parent,
            // members from index 2 on are compared with the person's ID as text.
            if (spouse) {
                TStringObjectList parents;
                TavloImport->GetParentIdsByPersId(persId, parents, false);
                std::string parent = parents.Count() > 0 ? parents.Strings(0) : "0";
                if (parent == "0")
                    parent = parents.Count() > 1 ? parents.Strings(1) : "0";
                if (parent == "0")
                    break;
                TStringObjectList families;
                TavloImport->GetFamIdsByPersId(std::stoi(parent), families, true, false, false);
                const std::string self = std::to_string(persId);
                for (int32_t i = 0; i < families.Count(); ++i) {
                    const int32_t famId = std::stoi(families.Strings(i));
                    TStringObjectList members;
                    TavloImport->GetPersIdsByFamId(famId, members, false);
                    for (int32_t m = 2; m < members.Count(); ++m)
                        if (members.Strings(m) == self) {
                            reference(edtMarkForFamilieChildhoodStart, famId, edtMarkForFamilieChildhoodEnd);
                            childhoodReference = true;
                            // Ends only the member loop, so someone listed as a child in two of
                            // that parent's families gets two references.
                            break;
                        }
                }
            } else {
                // A child refers to each family GetFamIdsByPersId returns, possibly later in the
                // book; this is why pass 1 numbers every block first.
                TStringObjectList families;
                TavloImport->GetFamIdsByPersId(persId, families, true, false, false);
                for (int32_t i = 0; i < families.Count(); ++i)
                    reference(edtMarkForFamilieSelfStart, std::stoi(families.Strings(i)), edtMarkForFamilieSelfEnd);
            }
            break;
        case fbBirthDate: date(rmeBorn, rec.BirthDate); break;
        case fbReligion: add(rec.Religion, {}, comma); break;
        case fbBirthPlace: place(rec.BirthPlace); break;
        case fbDeathDate: date(rmeDead, rec.DeathDate); break;
        case fbDeathPlace: place(rec.DeathPlace); break;
        case fbAge: add(rec.Age, {}, comma); break;
        case fbBurialDate: date(rmeBurried, rec.BurialDate); break;
        case fbBurialPlace: place(rec.BurialPlace); break;
        case fbSex: {
            const QLineEdit* sign = rec.Sex == 1   ? rmeMale
                                    : rec.Sex == 2 ? rmeFeMale
                                    : rec.Sex == 3 ? rmeInterSex
                                                   : rmeNoneSex;
            // The sex sign always prints, with any value other than 1 to 3 using the no-sex sign.
            // It ends in " , " so that the trim below leaves a blank after it.
            line += sign->text() + QStringLiteral(" , ");
            break;
        }
        case fbNameSuffix:
            if (spouse)
                add(rec.NameSuffix, {}, comma);
            break;
        case fbSurnamePrefix:
            // Prefixes and title end in a blank, not a comma, so they run into the next name part.
            if (spouse)
                add(rec.SurnamePrefix, {}, QStringLiteral(" "));
            break;
        case fbNamePrefix:
            if (spouse)
                add(rec.NamePrefix, {}, QStringLiteral(" "));
            break;
        case fbBaptismDate: date(rmeTaufe, rec.BaptismDate); break;
        case fbBaptismPlace: place(rec.BaptismPlace); break;
        case fbTitle:
            if (spouse)
                add(rec.Title, {}, QStringLiteral(" "));
            break;
        default: break;
        }
    }
    // 6: a final ", " or a single final blank goes; " , " keeps its blank.
    if (line.size() > 2 && line.endsWith(QLatin1Char(' ')) && line.at(line.size() - 2) != QLatin1Char(','))
        line += QLatin1Char(' ');
    // "3) " gets a second blank and becomes "3)", "Anna, " becomes "Anna", "von " becomes "von",
    // and an empty line stays empty.
    line.chop(2);
    // 7
    if (!line.isEmpty()) {
        FamBookAppendFormatted(line, fragments);
        FamBookSetIndent(indent, true, false, 0, 0);
    }
    // 8: a spouse's note stands where the person is written as a child.
    if (cbxWithoutComment->isChecked() || (spouse && childhoodReference) || persId == 0 || !TavloImport)
        return;
    // The note is trimmed, its breaks are normalised and it becomes one paragraph; an empty note
    // adds nothing.
    std::string note;
    TavloImport->GetPersText(persId, note, false);
    note = Trim(note);
    if (note.empty())
        return;
    const QString text = TRichMemo::NormalizeBreaks(Q(note));
    const int start = memo_.TextLength();
    memo_.AppendLine(text);
    const int length = static_cast<int>(text.size());
    // With indent 80, DiffRemarkFirst 10 and DiffRemarkFollow 5, the note's first line starts at
    // 90 and wrapped lines at 95; element 4 styles it.
    FamBookSetIndent(indent + run_.DiffRemarkFirst, true, false, start, length);
    TFontAttributes font = memo_.GetTextAttributes(start);
    FamBookApplyElementStyle(font, 4);
    memo_.SetTextAttributes(start, length, font);
}

} // namespace tavlo
