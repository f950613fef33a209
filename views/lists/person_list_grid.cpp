#include "views/lists/person_list_grid.h"

#include "core/gedcom_dates.h"
#include "core/person_caption.h"
#include "core/text_trim.h"
#include "services/link_to_tavlo_dll.h"
#include "services/nls_support.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace tavlo {

namespace {

// Partners read per person; the rest of a longer reply is ignored.
constexpr std::size_t MaxPartners = 256;

TGridCellObject PersonCell(int32_t persId)
{
    return TGridCellObject::Make(TPersonCellRec{persId});
}

bool ParseID(const std::string& text, int32_t& id)
{
    const std::string t = Trim(text);
    const char* end = t.data() + t.size();
    auto [p, ec] = std::from_chars(t.data(), end, id);
    return ec == std::errc() && p == end && !t.empty();
}

void EnsureRow(TStringGrid& grid, int32_t row)
{
    if (row >= grid.RowCount())
        grid.SetRowCount(row + 1 + grid.RowCount() / 2);
}

std::string Caption(const TPersRec& rec, const TPersonListCaptions& c)
{
    return BuildPersonCaption(rec, false, true, c.ShortNames, false, false, c.AddPersIDToName, c.AncestorCalculated);
}

void WriteLifeData(TStringGrid& grid, int32_t row, const TPersRec& rec, int32_t colBirthDate)
{
    grid.SetCell(colBirthDate, row, LifeDateCell("*", rec.BirthDate));
    grid.SetCell(colBirthDate + 1, row, rec.BirthPlace);
    grid.SetCell(colBirthDate + 2, row, LifeDateCell("+", rec.DeathDate));
    grid.SetCell(colBirthDate + 3, row, rec.DeathPlace);
}

// One of the two spouses of the family (not a child).
bool IsSpouseOf(int32_t persId, const TStringObjectList& members)
{
    const std::string id = std::to_string(persId);
    for (int32_t i = 0; i < std::min<int32_t>(2, members.Count()); ++i)
        if (Trim(members.Strings(i)) == id)
            return true;
    return false;
}

// The couple's marriage and divorce data: of the partner's own families
// shared with the person, in the order of their ID texts, the last one.
void WriteCoupleData(TStringGrid& grid, int32_t row, TTavloImport& binding, int32_t persId, int32_t partnerId,
                     const TPersonListColumns& cols)
{
    TStringObjectList fams;
    binding.GetFamIdsByPersId(partnerId, fams, false, false, false);
    std::vector<std::string> ids = fams.Texts();
    std::sort(ids.begin(), ids.end());
    std::string marrDate, marrPlace, divDate, divPlace;
    for (const std::string& text : ids) {
        int32_t famId = 0;
        if (!ParseID(text, famId))
            continue;
        TStringObjectList members;
        binding.GetPersIdsByFamId(famId, members, false);
        if (!IsSpouseOf(partnerId, members) || !IsSpouseOf(persId, members))
            continue;
        TFamDataRec fam;
        if (!binding.GetFamData(famId, fam, false))
            continue;
        marrDate = InternalDateToDisplay(fam.MarrDate, false) + " ";
        marrPlace = fam.MarrPlace;
        divDate = InternalDateToDisplay(fam.DivDate, false) + " ";
        divPlace = fam.DivPlace;
    }
    if (cols.FColMarrDate >= 0) {
        grid.SetCell(cols.FColMarrDate, row, marrDate);
        grid.SetCell(cols.FColMarrPlace, row, marrPlace);
    }
    if (cols.FColDivDate >= 0) {
        grid.SetCell(cols.FColDivDate, row, divDate);
        grid.SetCell(cols.FColDivPlace, row, divPlace);
    }
}

// The partners of the listed persons and those partners' records, each
// read once, in two calls that the library answers on several threads. What
// the calls could not bring (the library refused) is read singly, so the
// rows are the same either way.
class TPartnerReads {
public:
    TPartnerReads(TTavloImport& binding, const std::vector<int32_t>& persons, std::size_t maxPartners)
        : binding_(binding)
    {
        std::vector<int32_t> ids = Distinct(persons, [](int32_t id) { return id >= 0; });
        if (!binding.GetPersonsOfIds(ids, false, true, partnersRead_))
            return;
        partnersOf_ = IndexOf(ids);
        std::vector<int32_t> partnerIds;
        for (const TIntArray& partners : partnersRead_.Partners)
            for (std::size_t k = 0; k < partners.size() && k < maxPartners && partners[k] != -1; ++k)
                if (partners[k] >= 0)
                    partnerIds.push_back(partners[k]);
        partnerIds = Distinct(partnerIds, [](int32_t) { return true; });
        if (binding.GetPersonsOfIds(partnerIds, true, false, personsRead_))
            personOf_ = IndexOf(partnerIds);
    }

    // As GetPartIdsByPersIdArray.
    bool Partners(int32_t persId, TIntArray& partners)
    {
        const auto it = partnersOf_.find(persId);
        if (it == partnersOf_.end())
            return binding_.GetPartIdsByPersIdArray(persId, partners);
        if (!partnersRead_.PartnersRead[it->second])
            return false;
        partners = partnersRead_.Partners[it->second];
        return true;
    }

    // What GetPersByID gives, whatever it answers.
    const TPersRec& Person(int32_t persId)
    {
        const auto it = personOf_.find(persId);
        if (it != personOf_.end())
            return personsRead_.Persons[it->second];
        single_ = TPersRec{};
        binding_.GetPersByID(persId, single_);
        return single_;
    }

private:
    template <typename Keep>
    static std::vector<int32_t> Distinct(const std::vector<int32_t>& ids, Keep keep)
    {
        std::vector<int32_t> distinct;
        std::unordered_set<int32_t> seen;
        for (int32_t id : ids)
            if (keep(id) && seen.insert(id).second)
                distinct.push_back(id);
        return distinct;
    }

    static std::unordered_map<int32_t, std::size_t> IndexOf(const std::vector<int32_t>& ids)
    {
        std::unordered_map<int32_t, std::size_t> index;
        index.reserve(ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i)
            index.emplace(ids[i], i);
        return index;
    }

    TTavloImport& binding_;
    TPersonsOfIds partnersRead_;
    std::unordered_map<int32_t, std::size_t> partnersOf_;
    TPersonsOfIds personsRead_;
    std::unordered_map<int32_t, std::size_t> personOf_;
    TPersRec single_;
};

} // namespace

int32_t PersonCellID(const TStringGrid& grid, int32_t col, int32_t row)
{
    const TPersonCellRec* rec = grid.Objects(col, row).Get<TPersonCellRec>();
    return rec ? rec->PersID : -1;
}

TPersonListColumns PersonListColumns(bool withMarriage, bool withDivorce)
{
    TPersonListColumns c;
    int32_t next = 5;
    if (withMarriage) {
        c.FColMarrDate = next++;
        c.FColMarrPlace = next++;
    }
    if (withDivorce) {
        c.FColDivDate = next++;
        c.FColDivPlace = next++;
    }
    c.FColPartner = next++;
    c.FColPartnerBirthDate = next++;
    c.FColPartnerBirthPlace = next++;
    c.FColPartnerDeathDate = next++;
    c.FColPartnerDeathPlace = next;
    return c;
}

std::string LifeDateCell(const char* mark, const std::string& internalDate)
{
    const std::string text = std::string(mark) + " " + InternalDateToDisplay(internalDate, true);
    return Trim(text) == mark ? std::string() : text;
}

int32_t FillPersonRows(TStringGrid& grid, std::vector<TPersRec>& found, TTavloImport& binding,
                       const TPersonListColumns& cols, const TPersonListCaptions& captions)
{
    // A search result lists tens of thousands of persons and partners: the
    // relationship texts' file is looked at once, not for every caption.
    const TRelationTextsHeld relationTexts;
    // Per entry: its ID as its name cell holds it, whether it is an entry
    // "0" (a further line of the person before it) and the last valid ID up
    // to it; and whose partners it lists: its own ID, or for an entry "0"
    // that last valid ID.
    struct TEntryIds {
        int32_t Cell = 0;
        bool Zero = false;
        int32_t LastValid = 0;
    };
    std::vector<TEntryIds> ids(found.size());
    std::vector<int32_t> partnersOf(found.size(), -1);
    {
        int32_t lastValid = 0;
        for (std::size_t i = 0; i < found.size(); ++i) {
            int32_t entryId = -1;
            const bool numeric = ParseID(found[i].PersID, entryId);
            const bool zero = Trim(found[i].PersID) == "0";
            if (!zero && numeric)
                lastValid = entryId;
            partnersOf[i] = zero ? lastValid : entryId;
            ids[i] = {numeric ? entryId : 0, zero, lastValid};
        }
    }
    TPartnerReads reads(binding, partnersOf, MaxPartners);
    int32_t row = 1;
    TIntArray partners;
    for (std::size_t i = 0; i < found.size(); ++i) {
        TPersRec& entry = found[i];
        const TEntryIds& e = ids[i];
        const int32_t lastValid = e.LastValid;
        EnsureRow(grid, row);
        grid.SetCell(cols.FColName, row, Caption(entry, captions));
        grid.SetObject(cols.FColName, row, PersonCell(e.Cell));
        WriteLifeData(grid, row, entry, cols.FColBirthDate);
        if (e.Zero)
            entry.PersID = std::to_string(lastValid);
        const int32_t entryId = partnersOf[i];

        partners.clear();
        if (entryId < 0 || !reads.Partners(entryId, partners))
            partners.clear();
        for (std::size_t k = 0; k < partners.size() && k < MaxPartners && partners[k] != -1; ++k) {
            if (k > 0) {
                ++row;
                EnsureRow(grid, row);
            }
            const int32_t partnerId = partners[k];
            if (partnerId < 0)
                continue;
            const TPersRec& partner = reads.Person(partnerId);
            grid.SetCell(cols.FColPartner, row, Caption(partner, captions));
            grid.SetObject(cols.FColPartner, row, PersonCell(partnerId < 1 ? lastValid : partnerId));
            WriteLifeData(grid, row, partner, cols.FColPartnerBirthDate);
            if (cols.CoupleShown())
                WriteCoupleData(grid, row, binding, lastValid, partnerId, cols);
        }
        ++row;
    }
    return row;
}

void WritePersonListHeader(TStringGrid& grid, const TPersonListColumns& cols)
{
    const std::string bDate = NLSObject.GetText("Common", "SingelNamesListForm_BDate", "Geburtsdatum");
    const std::string bPlace = NLSObject.GetText("Common", "SingelNamesListForm_BPlace", "Geburtsort");
    const std::string dDate = NLSObject.GetText("Common", "SingelNamesListForm_DDate", "Sterbedatum");
    const std::string dPlace = NLSObject.GetText("Common", "SingelNamesListForm_DPlace", "Sterbeort");
    grid.SetCell(cols.FColName, 0, NLSObject.GetText("Common", "SingelNamesListForm_Name", "Name"));
    for (int32_t first : {cols.FColBirthDate, cols.FColPartnerBirthDate}) {
        grid.SetCell(first, 0, bDate);
        grid.SetCell(first + 1, 0, bPlace);
        grid.SetCell(first + 2, 0, dDate);
        grid.SetCell(first + 3, 0, dPlace);
    }
    if (cols.FColMarrDate >= 0) {
        grid.SetCell(cols.FColMarrDate, 0, NLSObject.GetText("Common", "SingelNamesListForm_MarrDate", "Heiratsdatum"));
        grid.SetCell(cols.FColMarrPlace, 0, NLSObject.GetText("Common", "SingelNamesListForm_MarrPlace", "Heiratsort"));
    }
    if (cols.FColDivDate >= 0) {
        grid.SetCell(cols.FColDivDate, 0,
                     NLSObject.GetText("Common", "SingelNamesListForm_DiffDate", "Scheidungsdatum"));
        grid.SetCell(cols.FColDivPlace, 0, NLSObject.GetText("Common", "SingelNamesListForm_DiffPlace", "Scheidungsort"));
    }
    grid.SetCell(cols.FColPartner, 0, NLSObject.GetText("Common", "SingelNamesListForm_Partner", "Partner"));
}

TIntArray PersonIDsOfGrid(const TStringGrid& grid)
{
    TIntArray ids;
    for (int32_t col = 0; col < grid.ColCount(); ++col)
        for (int32_t row = grid.FixedRows(); row < grid.RowCount(); ++row)
            if (const int32_t id = PersonCellID(grid, col, row); id >= 0)
                ids.push_back(id);
    return ids;
}

int32_t BlankMissingPersons(TStringGrid& grid, TTavloImport& binding, const TPersonListColumns& cols)
{
    std::map<int32_t, bool> exists;
    int32_t blanked = 0;
    for (int32_t col = 0; col < grid.ColCount(); ++col)
        for (int32_t row = grid.FixedRows(); row < grid.RowCount(); ++row) {
            TPersonCellRec* rec = grid.Objects(col, row).Get<TPersonCellRec>();
            if (!rec || rec->PersID <= 0)
                continue;
            auto known = exists.find(rec->PersID);
            if (known == exists.end()) {
                TPersRec person;
                known = exists.emplace(rec->PersID, binding.GetPersByID(rec->PersID, person)).first;
            }
            if (known->second)
                continue;
            // The person's name and life data go; the row and its partners stay.
            grid.SetCell(col, row, std::string());
            const int32_t first = col == cols.FColPartner ? cols.FColPartnerBirthDate
                                  : col == cols.FColName  ? cols.FColBirthDate
                                                          : -1;
            for (int32_t c = first; first >= 0 && c < first + 4; ++c)
                grid.SetCell(c, row, std::string());
            rec->PersID = 0;
            ++blanked;
        }
    return blanked;
}

} // namespace tavlo
