#include "views/lists/person_list_grid.h"

#include "core/gedcom_dates.h"
#include "core/parallel_slices.h"
#include "core/person_caption.h"
#include "core/text_trim.h"
#include "services/link_to_tavlo_dll.h"
#include "services/nls_support.h"

#include <algorithm>
#include <charconv>
#include <deque>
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

// The four life-data cells of a person from column first on, in the order
// they are set; an empty text leaves its cell empty.
void AppendLifeCells(std::vector<TGridStoredCell>& cells, const TPersRec& rec, int32_t first)
{
    cells.push_back({first, {LifeDateCell("*", rec.BirthDate), {}}});
    cells.push_back({first + 1, {rec.BirthPlace, {}}});
    cells.push_back({first + 2, {LifeDateCell("+", rec.DeathDate), {}}});
    cells.push_back({first + 3, {rec.DeathPlace, {}}});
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
// shared with the person, in the order of their ID texts, the last one. The
// cells of the shown couple columns, in the order they are set.
std::vector<TGridStoredCell> CoupleCells(TTavloImport& binding, int32_t persId, int32_t partnerId,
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
    std::vector<TGridStoredCell> cells;
    if (cols.FColMarrDate >= 0) {
        cells.push_back({cols.FColMarrDate, {std::move(marrDate), {}}});
        cells.push_back({cols.FColMarrPlace, {std::move(marrPlace), {}}});
    }
    if (cols.FColDivDate >= 0) {
        cells.push_back({cols.FColDivDate, {std::move(divDate), {}}});
        cells.push_back({cols.FColDivPlace, {std::move(divPlace), {}}});
    }
    return cells;
}

bool ColumnLess(const TGridStoredCell& a, const TGridStoredCell& b)
{
    return a.Col < b.Col;
}

bool StrictlyAscending(const std::vector<TGridStoredCell>& cells)
{
    return std::adjacent_find(cells.begin(), cells.end(), [](const TGridStoredCell& a, const TGridStoredCell& b) {
               return a.Col >= b.Col;
           }) == cells.end();
}

// Sets a row's cells as SetCell and SetObject would one by one, first cells
// then couple, each in its order: an empty text empties its cell, an object
// is only ever set. A row still empty whose columns all differ takes them
// in one step.
void SetRowInOrder(TStringGrid& grid, int32_t row, std::vector<TGridStoredCell>& cells,
                   std::vector<TGridStoredCell>& couple)
{
    const bool distinct = StrictlyAscending(cells) && StrictlyAscending(couple) &&
                          std::none_of(couple.begin(), couple.end(), [&](const TGridStoredCell& c) {
                              return std::binary_search(cells.begin(), cells.end(), c, ColumnLess);
                          });
    const auto inGrid = [&](const std::vector<TGridStoredCell>& list) {
        return list.empty() || (list.front().Col >= 0 && list.back().Col < grid.ColCount());
    };
    if (distinct && inGrid(cells) && inGrid(couple) && grid.StoredCells(row).empty()) {
        if (couple.empty()) {
            grid.SetRowCells(row, std::move(cells));
            return;
        }
        std::vector<TGridStoredCell> merged;
        merged.reserve(cells.size() + couple.size());
        std::merge(std::make_move_iterator(cells.begin()), std::make_move_iterator(cells.end()),
                   std::make_move_iterator(couple.begin()), std::make_move_iterator(couple.end()),
                   std::back_inserter(merged), ColumnLess);
        grid.SetRowCells(row, std::move(merged));
        return;
    }
    for (auto* list : {&cells, &couple})
        for (TGridStoredCell& cell : *list) {
            grid.SetCell(cell.Col, row, std::move(cell.Cell.Text));
            if (cell.Cell.Object.IsSet())
                grid.SetObject(cell.Col, row, std::move(cell.Cell.Object));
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

    // As GetPartIdsByPersIdArray; nullptr where that fails. The array
    // stays while the reads live.
    const TIntArray* Partners(int32_t persId)
    {
        const auto it = partnersOf_.find(persId);
        if (it != partnersOf_.end())
            return partnersRead_.PartnersRead[it->second] ? &partnersRead_.Partners[it->second] : nullptr;
        TIntArray& partners = singlePartners_.emplace_back();
        if (!binding_.GetPartIdsByPersIdArray(persId, partners))
            return nullptr;
        return &partners;
    }

    // What GetPersByID gives, whatever it answers. The record stays while
    // the reads live.
    const TPersRec* Person(int32_t persId)
    {
        const auto it = personOf_.find(persId);
        if (it != personOf_.end())
            return &personsRead_.Persons[it->second];
        TPersRec& single = singlePersons_.emplace_back();
        binding_.GetPersByID(persId, single);
        return &single;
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
    // What single reads brought where the batch could not answer.
    std::deque<TIntArray> singlePartners_;
    std::deque<TPersRec> singlePersons_;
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
    // relationship texts' file is looked at once, here, and then only read
    // by the threads that make the captions.
    const TRelationTextsHeld relationTexts;
    if (captions.AncestorCalculated)
        relationTexts.LookNow();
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

    // Every row of the list: the entry's own row first (with its first
    // partner), then a row for each further partner. The library is read
    // here, on this thread; what a row shows is then made on several.
    struct TPartnerRow {
        int32_t Id = -1;                  // below 0: the row stays empty
        const TPersRec* Person = nullptr; // the partner's record
    };
    std::vector<std::size_t> firstRow(found.size() + 1, 0);
    std::vector<TPartnerRow> partnerRows;
    partnerRows.reserve(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        firstRow[i] = partnerRows.size();
        const int32_t entryId = partnersOf[i];
        const TIntArray* partners = entryId < 0 ? nullptr : reads.Partners(entryId);
        std::size_t count = 0;
        while (partners && count < partners->size() && count < MaxPartners && (*partners)[count] != -1) {
            const int32_t partnerId = (*partners)[count++];
            partnerRows.push_back({partnerId, partnerId < 0 ? nullptr : reads.Person(partnerId)});
        }
        if (count == 0)
            partnerRows.push_back({});
    }
    firstRow[found.size()] = partnerRows.size();

    // Each row's cells in the order they are set: the entry's name with its
    // record and life data, then the partner's; the couple columns come
    // later, from the library.
    std::vector<std::vector<TGridStoredCell>> rowCells(partnerRows.size());
    ForEachChunk(found.size(), 512, [&](std::size_t, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            const TEntryIds& e = ids[i];
            std::vector<TGridStoredCell>& own = rowCells[firstRow[i]];
            own.reserve(10);
            own.push_back({cols.FColName, {Caption(found[i], captions), PersonCell(e.Cell)}});
            AppendLifeCells(own, found[i], cols.FColBirthDate);
            for (std::size_t r = firstRow[i]; r < firstRow[i + 1]; ++r) {
                const TPartnerRow& partner = partnerRows[r];
                if (partner.Id < 0)
                    continue;
                std::vector<TGridStoredCell>& cells = rowCells[r];
                cells.push_back({cols.FColPartner,
                                 {Caption(*partner.Person, captions),
                                  PersonCell(partner.Id < 1 ? e.LastValid : partner.Id)}});
                AppendLifeCells(cells, *partner.Person, cols.FColPartnerBirthDate);
            }
        }
    });

    int32_t row = 1;
    std::vector<TGridStoredCell> couple;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const TEntryIds& e = ids[i];
        if (e.Zero)
            found[i].PersID = std::to_string(e.LastValid);
        for (std::size_t r = firstRow[i]; r < firstRow[i + 1]; ++r, ++row) {
            EnsureRow(grid, row);
            couple.clear();
            if (cols.CoupleShown() && partnerRows[r].Id >= 0)
                couple = CoupleCells(binding, e.LastValid, partnerRows[r].Id, cols);
            SetRowInOrder(grid, row, rowCells[r], couple);
        }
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
