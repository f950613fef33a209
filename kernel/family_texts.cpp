/*
 * Builds the texts shown about persons and families: a multi-line family summary (parents, the
 * person, each partner with marriage and children) that also becomes a control's tooltip, a
 * person's event marks, and the one-line couple texts of the descendant list. Every record is read
 * through TavloImport; captions come from BuildPersonCaption, in a fuller form for the summary and
 * a plain one for couple lines, and dates are shown through InternalDateToDisplay. Summary lines
 * are joined with "\r\n" and the whole text is trimmed at the end. DescendantLineText joins
 * PartnerPart for each partner with MarriagePart, picking the joining words by which parts are
 * present.
 */
#include "kernel/family_texts.h"

#include "core/gedcom_dates.h"
#include "core/person_caption.h"
#include "core/text_trim.h"
#include "kernel/family_checks.h"
#include "services/link_to_tavlo_dll.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"

#include <QVariant>
#include <QWidget>

namespace tavlo {

namespace {

bool HasListed(const TStringObjectList& list, int32_t persId)
{
    // Searches the whole list, children included, by the number's decimal text.
    return list.IndexOf(std::to_string(persId)) >= 0;
}

std::string Display(const std::string& date) { return InternalDateToDisplay(date, true); }

std::string TrimRight(std::string text)
{
    // The unsigned cast keeps bytes of 128 and above, so only control characters and blanks,
    // "\r\n" among them, are cut.
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.pop_back();
    return text;
}

std::string SummaryCaption(const TPersRec& rec)
{
    return BuildPersonCaption(rec, true, false, false, true, true, AddPersIDToName, AncestorCalculated);
}

std::string PlainCaption(const TPersRec& rec)
{
    return BuildPersonCaption(rec, false, false, false, false, false, false, false);
}

// A parent counts when it is given and has a name.
bool ReadNamedPerson(int32_t persId, TPersRec& rec)
{
    // Person 0 is not read; a recorded parent whose given names and surname are both blank counts
    // as absent.
    if (persId == 0)
        return false;
    TavloImport->GetPersByID(persId, rec);
    return !IsBlank(rec.GivenNames + rec.Surname);
}

// The person's two parents (entries 0 and 1 of the binding's list) that count.
struct TParents {
    TPersRec First, Second;
    bool HasFirst = false, HasSecond = false;
};

TParents ReadParents(int32_t persId, bool motherFirst)
{
    TStringObjectList ids;
    // With motherFirst the mother is entry 0, otherwise the father.
    TavloImport->GetParentIdsByPersId(persId, ids, motherFirst);
    TParents parents;
    parents.HasFirst = ReadNamedPerson(IdListEntry(ids, 0), parents.First);
    parents.HasSecond = ReadNamedPerson(IdListEntry(ids, 1), parents.Second);
    return parents;
}

std::string MarriageBracket(const TFamDataRec& fam)
{
    const bool d1 = !IsBlank(fam.MarrDate);
    const bool d2 = !IsBlank(fam.MarrDate2);
    std::string text;
    if (d1 && d2)
        text = " (oo " + Display(fam.MarrDate) + ", " + Display(fam.MarrDate2);
    else if (d1)
        text = " (oo " + Display(fam.MarrDate);
    else if (d2)
        text = " (oo " + Display(fam.MarrDate2);
    // Example: marriage date D1 and divorce D3 give " (oo D1, o/o D3)"; a divorce alone gives
    // "(o/o D3)" without the leading blank; nothing gives "".
    if (!IsBlank(fam.DivDate)) {
        const std::string divorce = Display(fam.DivDate);
        text = text.empty() ? "(o/o " + divorce + ")" : text + ", o/o " + divorce + ")";
    } else if (!text.empty()) {
        text += ")";
    }
    return text;
}

std::string PartnerBlock(int32_t persId)
{
    const std::string heading = NLSObject.GetText("CommonTXT", "Partner", "Partner :") + "\r\n";
    std::string block = heading;
    const std::string self = std::to_string(persId);
    TStringObjectList families;
    TavloImport->GetFamIdsByPersId(persId, families, true, false, SwitchParents);
    for (int32_t f = 0; f < families.Count(); ++f) {
        const int32_t famId = IdListEntry(families, f);
        TStringObjectList members;
        TavloImport->GetPersIdsByFamId(famId, members, SwitchParents);
        if (members.Count() < 2)
            continue;
        // The partner is place 0 unless place 0 is the person, then place 1.
        const int32_t partnerId = members.Strings(0) != self ? IdListEntry(members, 0) : IdListEntry(members, 1);
        // Skips families where the person is not listed at all.
        if (!HasListed(members, partnerId) || !HasListed(members, persId))
            continue;
        TPersRec partner;
        TavloImport->GetPersByID(partnerId, partner);
        TFamDataRec fam;
        TavloImport->GetFamData(famId, fam, false);

        std::string children;
        // Children are listed only when the person is one of the two spouses.
        if (members.Count() >= 3 && (members.Strings(0) == self || members.Strings(1) == self)) {
            for (int32_t c = 2; c < members.Count(); ++c) {
                TPersRec child;
                TavloImport->GetPersByID(IdListEntry(members, c), child);
                children += "      " + SummaryCaption(child) + "\r\n";
            }
        }
        // TrimRight drops the last child's "\r\n" because the partner line below adds its own.
        if (!children.empty())
            children = TrimRight("\r\n   " + NLSObject.GetText("CommonTXT", "KinderDP", "Kinder :") + "\r\n" +
                                 children);
        block += "   " + SummaryCaption(partner) + MarriageBracket(fam) + children + "\r\n";
    }
    // A person without any listed partner gets no block at all rather than a bare heading.
    return block == heading ? std::string() : block;
}

// A partner of the couple line with the parents and the events.
std::string PartnerPart(int32_t persId, const std::string& childWord)
{
    TPersRec rec;
    TavloImport->GetPersByID(persId, rec);
    std::string part = PlainCaption(rec);
    // Passing false puts the father at entry 0, which the role names below depend on.
    const TParents parents = ReadParents(persId, false);
    const TPersRec& father = parents.First;
    const TPersRec& mother = parents.Second;
    const bool hasFather = parents.HasFirst;
    const bool hasMother = parents.HasSecond;
    if (hasFather && hasMother)
        part += ", " + childWord + " " + PlainCaption(father) + " " + NLSObject.GetText("CommonTXT", "und", "und") +
                " " + PlainCaption(mother);
    else if (hasFather)
        part += ", " + childWord + " " + PlainCaption(father);
    else if (hasMother)
        part += ", " + childWord + " " + PlainCaption(mother);
    // Example: "Hans, Sohn von Karl" with an empty events text becomes "Hans, Sohn von Karl, " and
    // the two chars below cut it back to "Hans, Sohn von Karl".
    part = Trim(part) + ", " + EventMarksText(rec);
    // An empty events text leaves ", " behind.
    if (part.size() >= 2 && part[part.size() - 2] == ',')
        part.resize(part.size() - 2);
    return part;
}

std::string MarriagePart(int32_t famId)
{
    TFamDataRec fam;
    TavloImport->GetFamData(famId, fam, false);
    std::string part;
    if (!IsBlank(fam.MarrDate + fam.MarrPlace))
        part = "oo" + Display(fam.MarrDate) + " " + fam.MarrPlace;
    if (!IsBlank(fam.DivDate + fam.DivPlace))
        part += " (o|o" + Trim(Display(fam.DivDate) + " " + fam.DivPlace) + ")";
    return part;
}

} // namespace

std::string BuildFamilySummaryText(int32_t persId)
{
    std::string parentsLine;
    // Entry order follows SwitchParents; with SwitchParents the mother is entry 0.
    const TParents parents = ReadParents(persId, SwitchParents);
    const TPersRec& first = parents.First;
    const TPersRec& second = parents.Second;
    const bool hasFirst = parents.HasFirst;
    const bool hasSecond = parents.HasSecond;
    // A single parent is named by role: with SwitchParents entry 0 is the mother.
    const auto singleLabel = [](bool isMother) {
        return isMother ? NLSObject.GetText("CommonTXT", "Mutter :", "Mutter :")
                        : NLSObject.GetText("CommonTXT", "Vater :", "Vater :");
    };
    // Both parents share one "Eltern :" line as "first / second".
    if (hasFirst && hasSecond)
        parentsLine = NLSObject.GetText("CommonTXT", "Eltern :", "Eltern :") + " " + SummaryCaption(first) + " / " +
                      SummaryCaption(second);
    else if (hasSecond)
        parentsLine = singleLabel(!SwitchParents) + " " + SummaryCaption(second);
    else if (hasFirst)
        parentsLine = singleLabel(SwitchParents) + " " + SummaryCaption(first);
    if (!parentsLine.empty())
        parentsLine += "\r\n";

    TPersRec person;
    TavloImport->GetPersByID(persId, person);
    const std::string personLine =
        NLSObject.GetText("CommonTXT", "Person :", "Person :") + " " + SummaryCaption(person) + "\r\n";
    // Trim removes the final "\r\n" of the last line.
    return Trim(parentsLine + personLine + PartnerBlock(persId));
}

void BuildFamilySummaryText(QWidget* control)
{
    if (control == nullptr)
        return;
    // The person's number comes from the control's "Tag" property; QVariant::toInt gives 0 when it
    // holds no number.
    const int32_t persId = control->property("Tag").toInt();
    control->setToolTip(QString::fromStdString(BuildFamilySummaryText(persId)));
}

std::string EventMarksText(const TPersRec& person)
{
    // The references point into person, so events must not outlive this call.
    struct TEvent {
        const char* Mark;
        const std::string& Date;
        const std::string& Place;
        std::size_t SymbolLength;
    };
    const TEvent events[] = {
        {" *", person.BirthDate, person.BirthPlace, 1},
        {" ~", person.BaptismDate, person.BaptismPlace, 1},
        {" +", person.DeathDate, person.DeathPlace, 1},
        {" []", person.BurialDate, person.BurialPlace, 2},
    };
    std::string text;
    for (const TEvent& event : events) {
        const std::string mark = event.Mark;
        text += mark;
        if (!event.Date.empty())
            text += Display(event.Date);
        if (!event.Place.empty())
            text += " " + event.Place;
        // Nothing after the mark: the symbol goes, its leading blank stays.
        if (text.size() >= mark.size() && text.compare(text.size() - mark.size(), mark.size(), mark) == 0)
            text.resize(text.size() - event.SymbolLength);
    }
    return Trim(text);
}

std::string DescendantLineText(int32_t womanId, int32_t manId, int32_t famId)
{
    const std::string man =
        manId != 0 ? Trim(PartnerPart(manId, NLSObject.GetText("CommonTXT", "Sohn von", "Sohn von"))) : "";
    const std::string woman =
        womanId != 0 ? Trim(PartnerPart(womanId, NLSObject.GetText("CommonTXT", "Tochter von", "Tochter von")))
                     : "";
    const std::string marriage = famId != 0 ? Trim(MarriagePart(famId)) : "";
    const std::string with = NLSObject.GetText("CommonTXT", "mit", "mit");
    const bool m = manId != 0;
    const bool w = womanId != 0;
    // A family with neither marriage nor divorce data counts as no marriage, so the couple is
    // joined with "mit" alone.
    const bool h = famId != 0 && !marriage.empty();
    // Example: all three present give "Man, oo D P mit Woman"; without the man, "Woman, oo D P".
    if (h && w && m)
        return man + ", " + marriage + " " + with + " " + woman;
    if (w && m)
        return man + " " + with + " " + woman;
    if (h && w)
        return woman + ", " + marriage;
    if (h && m)
        return man + ", " + marriage;
    if (m)
        return man;
    if (w)
        return woman;
    return {};
}

// With the man's number 0, only the woman's part and the marriage remain.
std::string DescendantLineTextOfWoman(int32_t womanId, int32_t famId) { return DescendantLineText(womanId, 0, famId); }

std::string DescendantLineTextOfMan(int32_t manId, int32_t famId) { return DescendantLineText(0, manId, famId); }

} // namespace tavlo
