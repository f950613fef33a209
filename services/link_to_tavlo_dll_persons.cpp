// The readers of persons and families, and the godparent and witness links.
#include "services/link_to_tavlo_dll.h"

#include "core/grid_sort.h"
#include "core/number_fields.h"
#include "core/parallel_slices.h"
#include "core/person_caption.h"
#include "core/person_records.h"
#include "core/record_memory.h"
#include "core/string_grid.h"
#include "core/text_trim.h"
#include "core/text_utils.h"
#include "services/export_filter.h"
#include "services/person_family_replies.h"
#include "services/reply_rules.h"
#include "services/var_const_type.h"

#include <algorithm>
#include <functional>
#include <climits>
#include <string_view>
#include <vector>

namespace tavlo {

namespace {

// Turns a switch into the 1 or 0 that the export functions take in place of a bool.
int32_t Flag(bool value)
{
    return value ? 1 : 0;
}

// Closes every ordering key, so that no key reads as a number or a date and
// the keys compare as texts.
constexpr std::string_view KeyEnd = "0StringKennung";

// The partners of a GGetPartIdsByPersId reply, ended by -1. Sized here,
// with room for the end mark: a caller's guess of the number of partners
// could be too small.
TIntArray PartnerArray(std::string_view reply)
{
    // Each piece split off by the list rule becomes one ID through ReplyToInt. For example, pieces
    // "12" and "40" give {12, 40, -1}.
    TIntArray ids;
    for (std::string_view piece : SplitByListRule(reply))
        ids.push_back(ReplyToInt(piece));
    // The -1 end mark lets a reader walk the array without a separate count.
    ids.push_back(-1);
    return ids;
}

// A family's data as GetFamData reads its reply; rec's texts empty before.
void FamDataFromReply(int32_t famId, std::string_view reply, TFamDataRec& rec)
{
    // The ID comes from the number asked for, not from the reply. ReplyToFamDataRec then fills the
    // other fields from the reply text.
    rec.FamID = std::to_string(famId);
    ReplyToFamDataRec(reply, rec);
}

// Resets every field but FamOrder to its default. So GetFamData, which calls this before reading,
// leaves a record that failed to read with empty texts and the order it came in with.
void EmptyFamTexts(TFamDataRec& rec)
{
    const int32_t order = rec.FamOrder;
    rec = TFamDataRec{};
    rec.FamOrder = order;
}

} // namespace

// ---- One person, one family ---------------------------------------------------------

void TTavloImport::PersRecFromReply(int32_t persId, std::string_view reply, TPersRec& rec)
{
    // The record is cleared first so that fields the reply does not name stay empty rather than
    // keeping an earlier person's values.
    ClearPersRec(rec);
    rec.PersID = std::to_string(persId);
    ReplyToPersRec(reply, rec);
    // Age can only be derived after the reply has filled both dates.
    rec.Age = PersonAge(rec.BirthDate, rec.DeathDate);
}

// Even a negative or unreadable ID leaves rec cleared and carrying that ID. The caller can then
// show the number in place of a person.
bool TTavloImport::ReadPersByID(int32_t persId, TPersRec& rec)
{
    ClearPersRec(rec);
    rec.PersID = std::to_string(persId);
    // A negative ID is refused before the export is called, and the result is false.
    if (persId < 0)
        return false;
    // The export writes into a buffer of RecordBufferSize. The reply it returns is parsed into rec
    // by PersRecFromReply, and the result is whatever ReadWrapper reports.
    return ReadWrapper(RecordBufferSize, EReplyLength::Unknown,
                       [&](char* data, int32_t size) {
                           return exports_.GGetPersByID(DataSpace.c_str(), persId, data, size);
                       },
                       [&](std::string_view reply) { PersRecFromReply(persId, reply, rec); });
}

void TTavloImport::ApplyExportFilter(int32_t persId, TPersRec& rec)
{
    // Also a person that could not be read: the filter decides what is shown.
    if (!PersonPassesExportFilter(ExportFilterForm(), persId, rec, false)) {
        // A rejected person keeps only the ID and the placeholder names. Every other field is
        // emptied, so nothing hidden leaks through the record.
        ClearPersRec(rec);
        rec.PersID = std::to_string(persId);
        rec.GivenNames = FilteredGivenNamesText;
        rec.Surname = FilteredSurnameText;
    }
}

bool TTavloImport::GetPersByID(int32_t persId, TPersRec& rec)
{
    // Negative IDs skip the export filter entirely, since there is no record for it to judge.
    if (persId < 0)
        return ReadPersByID(persId, rec);
    // The filter runs whether or not the read succeeded. The returned value still tells the caller
    // whether the read itself worked.
    const bool ok = ReadPersByID(persId, rec);
    ApplyExportFilter(persId, rec);
    return ok;
}

namespace {

// A reader of the stretch reply: pieces "result:length:text" after "P" or
// "F" and a record number. Anything else ends the reading as damaged.
class TStretchReader {
public:
    // Holds a view into the reply and shrinks it as pieces are taken. The texts it hands out point
    // into the same reply buffer and are valid only while that buffer lives.
    explicit TStretchReader(std::string_view reply) : rest_(reply) {}

    bool AtEnd() const { return rest_.empty(); }
    // Takes one character, 'P' or 'F' in well-formed replies, and returns false only when nothing
    // is left.
    bool Mark(char& mark)
    {
        if (rest_.empty())
            return false;
        mark = rest_.front();
        rest_.remove_prefix(1);
        return true;
    }
    // A decimal number (a minus sign allowed) followed by ':'.
    bool Number(int64_t& value) { return TakeNumberBefore(rest_, ':', value); }
    // Reads the record number that follows a mark. Values outside the int32 range count as damage,
    // not as a wrapped number.
    bool Id(int32_t& id)
    {
        int64_t value = 0;
        if (!Number(value) || value < INT32_MIN || value > INT32_MAX)
            return false;
        id = static_cast<int32_t>(value);
        return true;
    }
    // Reads "result:length:" and then exactly length characters of text. For example, "0:5:Hello"
    // gives result 0 and text "Hello". A negative length, or one longer than what remains, fails
    // the piece.
    bool Piece(int64_t& result, std::string_view& text)
    {
        int64_t length = 0;
        if (!Number(result) || !Number(length) || length < 0 || static_cast<uint64_t>(length) > rest_.size())
            return false;
        text = rest_.substr(0, static_cast<std::size_t>(length));
        rest_.remove_prefix(static_cast<std::size_t>(length));
        return true;
    }

private:
    std::string_view rest_;
};

} // namespace

// Both outputs are emptied first, so a failed call never leaves records from an earlier stretch
// behind.
bool TTavloImport::GetPersonsOfStretch(int32_t fromId, int32_t toId, bool withFamilies, TPersonStretch& stretch)
{
    stretch.Persons.clear();
    stretch.Families.clear();
    // The reply is cut into its pieces first; the pieces, each read as the
    // single reads read theirs, are then turned into records on several
    // threads.
    struct TPiece {
        int64_t Result = -1;
        std::string_view Text;
    };
    struct TPersonPieces {
        int32_t Id = 0;
        TPiece Person, Families;
    };
    struct TFamilyPieces {
        int32_t Id = 0;
        TPiece Partners, Data;
    };
    // These hold views into the reply. They are turned into records inside the same parse
    // callback, before the reply buffer goes away.
    std::vector<TPersonPieces> personPieces;
    std::vector<TFamilyPieces> familyPieces;
    std::vector<TStretchFamily> families;
    // Set only when the parse callback gets through the whole reply. A damaged reply leaves it
    // false, so the method fails even if ReadWrapper reports success.
    bool whole = false;
    const auto cut = [&](std::string_view reply) {
        TStretchReader reader(reply);
        char mark = 0;
        int32_t id = 0;
        while (reader.Mark(mark)) {
            if (!reader.Id(id))
                return false;
            // A person piece with a negative result counts as damage, because every person in the
            // stretch must be readable. The families piece is present only when families were
            // asked for, and its own result may be negative.
            if (mark == 'P') {
                TPersonPieces& p = personPieces.emplace_back();
                p.Id = id;
                if (!reader.Piece(p.Person.Result, p.Person.Text) || p.Person.Result < 0)
                    return false;
                if (withFamilies && !reader.Piece(p.Families.Result, p.Families.Text))
                    return false;
            } else if (mark == 'F') {
                // A family carries two pieces, partners and data. Each may have a negative result,
                // which marks that part as unread rather than damaging the reply.
                TFamilyPieces& f = familyPieces.emplace_back();
                f.Id = id;
                if (!reader.Piece(f.Partners.Result, f.Partners.Text) || !reader.Piece(f.Data.Result, f.Data.Text))
                    return false;
            } else {
                return false;
            }
        }
        return true;
    };
    const bool ok = ReadWrapper(
        WholeSpaceBufferSize, EReplyLength::Measured,
        [&](char* data, int32_t size) {
            return exports_.GGetPersonsOfStretch(DataSpace.c_str(), fromId, toId, Flag(withFamilies), data, size);
        },
        [&](std::string_view reply) {
            if (!cut(reply))
                return;
            // Both arrays are sized before the threads start. Each index then writes only its own
            // slot, so no two threads touch the same record.
            ReserveInHugePages(stretch.Persons, personPieces.size());
            stretch.Persons.resize(personPieces.size());
            ReserveInHugePages(families, familyPieces.size());
            families.resize(familyPieces.size());
            const std::size_t persons = personPieces.size();
            // One index range covers persons first and then families. For example, with 3 persons
            // and 2 families, indices 3 and 4 are families 0 and 1.
            const auto readPiece = [&](std::size_t i) {
                if (i < persons) {
                    const TPersonPieces& p = personPieces[i];
                    TStretchPerson& person = stretch.Persons[i];
                    person.PersID = p.Id;
                    PersRecFromReply(p.Id, p.Person.Text, person.Person);
                    if (withFamilies && p.Families.Result >= 0)
                        AddByListRule(p.Families.Text, person.Families);
                    return;
                }
                const TFamilyPieces& f = familyPieces[i - persons];
                TStretchFamily& family = families[i - persons];
                family.PartnersRead = f.Partners.Result >= 0;
                if (family.PartnersRead)
                    AddByListRule(f.Partners.Text, family.Partners);
                family.DataRead = f.Data.Result >= 0;
                if (family.DataRead)
                    FamDataFromReply(f.Id, f.Data.Text, family.Data);
            };
            // The work is split into chunks of 512 indices across persons and families together.
            ForEachChunk(persons + familyPieces.size(), 512, [&](std::size_t, std::size_t from, std::size_t to) {
                for (std::size_t i = from; i < to; ++i)
                    readPiece(i);
            });
            whole = true;
        });
    if (!ok || !whole) {
        // On failure only Persons needs clearing. Families is filled from the local vector only
        // after success.
        stretch.Persons.clear();
        return false;
    }
    stretch.Families.reserve(families.size());
    for (std::size_t i = 0; i < families.size(); ++i)
        stretch.Families.try_emplace(familyPieces[i].Id, std::move(families[i]));
    // The filter and the ordering run here on one thread, after the parallel part. Both may read
    // further records through the binding.
    for (TStretchPerson& person : stretch.Persons) {
        ApplyExportFilter(person.PersID, person.Person);
        OrderFamilies(person.Families, 0, false, [&](int32_t famId, TFamDataRec& fam) {
            const auto it = stretch.Families.find(famId);
            if (it != stretch.Families.end()) {
                // A family whose data piece was unread leaves fam at its defaults: order 0 and no
                // date.
                if (it->second.DataRead)
                    fam = it->second.Data;
            } else {
                // A family that was not in the stretch reply is read on its own.
                GetFamData(famId, fam, false);
            }
        });
    }
    return true;
}

bool TTavloImport::GetPersonsOfIds(const std::vector<int32_t>& ids, bool withPersons, bool withPartners,
                                   TPersonsOfIds& read)
{
    // The result is reset first. An empty ID list succeeds at once with empty arrays and no export
    // call.
    read = TPersonsOfIds{};
    if (ids.empty())
        return true;
    // The count is passed to the export as int32, so a longer list is refused rather than
    // truncated.
    if (ids.size() > static_cast<std::size_t>(INT32_MAX))
        return false;
    struct TPiece {
        int64_t Result = -1;
        std::string_view Text;
    };
    struct TPieces {
        TPiece Person, Partners;
    };
    std::vector<TPieces> pieces;
    bool whole = false;
    // The pieces must answer the IDs asked for, one by one.
    const auto cut = [&](std::string_view reply) {
        // There is one slot per asked ID. Each reply entry must be a 'P' with exactly the ID at
        // the same position, and nothing may follow the last one.
        pieces.assign(ids.size(), TPieces{});
        TStretchReader reader(reply);
        char mark = 0;
        int32_t id = 0;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (!reader.Mark(mark) || mark != 'P' || !reader.Id(id) || id != ids[i])
                return false;
            if (withPersons && !reader.Piece(pieces[i].Person.Result, pieces[i].Person.Text))
                return false;
            if (withPartners && !reader.Piece(pieces[i].Partners.Result, pieces[i].Partners.Text))
                return false;
        }
        // Unlike the stretch reader, a negative person or partners result is accepted here and
        // only marks that entry as unread.
        return reader.AtEnd();
    };
    const bool ok = ReadWrapper(
        WholeSpaceBufferSize, EReplyLength::Measured,
        [&](char* data, int32_t size) {
            return exports_.GGetPersonsOfIds(DataSpace.c_str(), ids.data(), static_cast<int32_t>(ids.size()),
                                             Flag(withPersons), Flag(withPartners), data, size);
        },
        [&](std::string_view reply) {
            if (!cut(reply))
                return;
            // The person arrays exist only when persons were asked for, and the partner arrays
            // only when partners were. The caller must check the flags before indexing.
            if (withPersons) {
                // Tens of thousands of records made at once.
                ReserveInHugePages(read.Persons, ids.size());
                read.Persons.resize(ids.size());
                read.PersonRead.resize(ids.size());
            }
            if (withPartners) {
                read.Partners.resize(ids.size());
                read.PartnersRead.resize(ids.size());
            }
            ForEachChunk(ids.size(), 512, [&](std::size_t, std::size_t from, std::size_t to) {
                for (std::size_t i = from; i < to; ++i) {
                    if (withPersons) {
                        // As ReadPersByID: an ID below 0 is not read at all.
                        const bool personRead = ids[i] >= 0 && pieces[i].Person.Result >= 0;
                        // PersonRead holds 1 or 0 per position, matching ids index by index.
                        read.PersonRead[i] = personRead ? 1 : 0;
                        if (personRead) {
                            PersRecFromReply(ids[i], pieces[i].Person.Text, read.Persons[i]);
                        } else {
                            // An unread person is left as an empty record with its ID, just as
                            // ReadPersByID leaves it.
                            ClearPersRec(read.Persons[i]);
                            read.Persons[i].PersID = std::to_string(ids[i]);
                        }
                    }
                    // Partners whose result is negative stay as an empty array with PartnersRead
                    // 0.
                    if (withPartners && pieces[i].Partners.Result >= 0) {
                        read.PartnersRead[i] = 1;
                        read.Partners[i] = PartnerArray(pieces[i].Partners.Text);
                    }
                }
            });
            whole = true;
        });
    if (!ok || !whole) {
        // On failure everything is reset, so partial arrays from a damaged reply are never
        // returned.
        read = TPersonsOfIds{};
        return false;
    }
    // The filter may read relatives through the binding: one thread only.
    for (std::size_t i = 0; i < read.Persons.size(); ++i)
        if (ids[i] >= 0)
            ApplyExportFilter(ids[i], read.Persons[i]);
    // When persons were not asked for, Persons is empty and the filter loop above does nothing.
    return true;
}

bool TTavloImport::GetFamData(int32_t famId, TFamDataRec& rec, bool withSources)
{
    // Text fields are emptied but FamOrder is kept. A failed read therefore leaves a record that
    // still sorts by its order.
    EmptyFamTexts(rec);
    return ReadWrapper(
        RecordBufferSize, EReplyLength::Unknown,
        [&](char* data, int32_t size) {
            // withSources goes to the export as its last argument.
            return exports_.GGetFamData(DataSpace.c_str(), famId, data, size, Flag(withSources));
        },
        [&](std::string_view reply) { FamDataFromReply(famId, reply, rec); });
}

bool TTavloImport::GetFamiliesOfStretch(int32_t fromId, int32_t toId, bool withSources,
                                        std::vector<TFamilyOfStretch>& families)
{
    // The list is emptied but its capacity is kept, so it can be reused across stretches.
    families.clear();
    struct TPiece {
        int32_t FamID = 0;
        std::string_view Text;
    };
    std::vector<TPiece> pieces;
    bool whole = false;
    // Each family once, in rising record order within the stretch asked for,
    // each piece a reply the single read would have taken.
    const auto cut = [&](std::string_view reply) {
        TStretchReader reader(reply);
        char mark = 0;
        // The bound is held as int64, so fromId - 1 cannot overflow at INT32_MIN. For example,
        // with fromId 10 the first family must be at least 10, and 10 then 12 pass while 12 then
        // 11 fail.
        int64_t last = int64_t{fromId} - 1;
        while (reader.Mark(mark)) {
            TPiece& piece = pieces.emplace_back();
            int64_t result = -1;
            // The check rejects a wrong mark, an ID not above the last one or beyond toId, a
            // damaged piece, and a negative result. Any of these fails the whole stretch.
            if (mark != 'F' || !reader.Id(piece.FamID) || piece.FamID <= last || piece.FamID > toId ||
                !reader.Piece(result, piece.Text) || result < 0)
                return false;
            last = piece.FamID;
        }
        return true;
    };
    const bool ok = ReadWrapper(
        WholeSpaceBufferSize, EReplyLength::Measured,
        [&](char* data, int32_t size) {
            return exports_.GGetFamiliesOfStretch(DataSpace.c_str(), fromId, toId, Flag(withSources), data, size);
        },
        [&](std::string_view reply) {
            if (!cut(reply))
                return;
            // Sized once: the caller's list keeps its room from stretch to
            // stretch.
            ReserveInHugePages(families, pieces.size());
            families.resize(pieces.size());
            ForEachChunk(pieces.size(), 512, [&](std::size_t, std::size_t from, std::size_t to) {
                for (std::size_t i = from; i < to; ++i) {
                    TFamilyOfStretch& family = families[i];
                    family.FamID = pieces[i].FamID;
                    // Each family record is filled on its own thread slot from its piece, just as
                    // GetFamData would fill it.
                    FamDataFromReply(family.FamID, pieces[i].Text, family.Data);
                }
            });
            whole = true;
        });
    if (!ok || !whole) {
        // A failed or damaged reply leaves the caller's list empty rather than partly filled.
        families.clear();
        return false;
    }
    return true;
}

// ---- Relations --------------------------------------------------------------------------

bool TTavloImport::GetFamIdsByPersId(int32_t persId, TStringObjectList& list, bool sorted, bool partnerNetwork,
                                     bool wifeFirst)
{
    // Keeps the busy cursor up over the reads of the ordering.
    TWrapperFrame frame;
    // IDs are appended after the entries already in the list. Only those appended entries, from
    // this index on, are ordered.
    const int32_t from = list.Count();
    // partnerNetwork is passed to the export as its switch argument.
    const bool ok = ReadSwitchedIdList(exports_.GGetFamIdsByPersId, persId, partnerNetwork, list);
    if (ok && sorted)
        OrderFamilies(list, from, wifeFirst);
    return ok;
}

void TTavloImport::OrderFamilies(TStringObjectList& list, int32_t from, bool wifeFirst)
{
    // Family data for the ordering keys is read one family at a time through GetFamData, without
    // sources.
    OrderFamilies(list, from, wifeFirst, [&](int32_t famId, TFamDataRec& fam) { GetFamData(famId, fam, false); });
}

// Orders the list entries from index from to the end. The key is the family order and marriage
// date when any family has one, and otherwise the spouses' surnames. Column 0 of a grid holds the
// key and column 1 the ID text.
void TTavloImport::OrderFamilies(TStringObjectList& list, int32_t from, bool wifeFirst,
                                 const std::function<void(int32_t famId, TFamDataRec& fam)>& famData)
{
    const int32_t count = list.Count() - from;
    // With fewer than two entries there is nothing to order and no family data is read.
    if (count < 2)
        return;
    TStringGrid table;
    table.SetFixedCols(0);
    table.SetFixedRows(0);
    table.SetColCount(2);
    table.SetRowCount(count);
    std::vector<int32_t> famIds(static_cast<std::size_t>(count));
    bool withDate = false;
    bool withOrder = false;
    for (int32_t i = 0; i < count; ++i) {
        const std::string& id = list.Strings(from + i);
        famIds[static_cast<std::size_t>(i)] = ReplyToInt(id);
        TFamDataRec fam;
        famData(famIds[static_cast<std::size_t>(i)], fam);
        withDate = withDate || !fam.MarrDate.empty();
        withOrder = withOrder || fam.FamOrder != 0;
        // The order comes first, so it outranks the date. PadLeft fills it with '0' to six places,
        // so order 2 reads as "000002" and compares correctly as text.
        std::string key = PadLeft(std::to_string(fam.FamOrder), '0', 6);
        key += PadRight(fam.MarrDate, '0', 12);
        key += KeyEnd;
        table.SetCell(0, i, std::move(key));
        table.SetCell(1, i, id);
    }
    // The fallback is used only if every family lacks both a date and an order. A single family
    // with either keeps the date and order keys for all of them.
    if (!withDate && !withOrder) {
        // Nothing to order by: the spouses' surnames.
        for (int32_t i = 0; i < count; ++i) {
            TStringObjectList members;
            GetPersIdsByFamId(famIds[static_cast<std::size_t>(i)], members, wifeFirst);
            std::string key;
            // Only the first two members count, in the order chosen by wifeFirst. With fewer than
            // two, the key is KeyEnd alone.
            if (members.Count() >= 2) {
                for (int32_t m = 0; m < 2; ++m) {
                    const int32_t id = ReplyToInt(members.Strings(m));
                    TPersRec spouse;
                    // A missing spouse has no surname; ID 0 would read the
                    // header's placeholder.
                    if (id > 0 && GetPersByID(id, spouse))
                        key += spouse.Surname;
                }
            }
            key += KeyEnd;
            table.SetCell(0, i, std::move(key));
        }
    }
    // Sorts all rows of the grid by column 0 alone.
    SortGridRows(table, 0, count - 1, {0}, false, false);
    // Writes the IDs back in sorted order into the same positions. Entries before from are
    // untouched.
    for (int32_t i = 0; i < count; ++i)
        list.SetString(from + i, table.Cells(1, i));
}

// Serves the three exports that share this signature: ID, buffer, size, and a trailing switch. The
// IDs are appended, not replacing what the list holds.
bool TTavloImport::ReadSwitchedIdList(decltype(&::GGetPersIdsByFamId) getter, int32_t id, bool flag,
                                      TStringObjectList& list)
{
    return ReadWrapper(
        RecordBufferSize, EReplyLength::Unknown,
        [&](char* data, int32_t size) { return getter(DataSpace.c_str(), id, data, size, Flag(flag)); },
        [&](std::string_view reply) { AddByListRule(reply, list); });
}

bool TTavloImport::GetPersIdsByFamId(int32_t famId, TStringObjectList& list, bool wifeFirst)
{
    return ReadSwitchedIdList(exports_.GGetPersIdsByFamId, famId, wifeFirst, list);
}

bool TTavloImport::GetPartnerIdsByFamId(int32_t famId, TStringObjectList& list, bool wifeFirst)
{
    return ReadSwitchedIdList(exports_.GGetPartnerIdsByFamId, famId, wifeFirst, list);
}

bool TTavloImport::GetParentIdsByPersId(int32_t persId, TStringObjectList& list, bool motherFirst)
{
    return ReadSwitchedIdList(exports_.GGetParentIdsByPersId, persId, motherFirst, list);
}

bool TTavloImport::GetPartIdsByPersId(int32_t persId, TStringObjectList& list)
{
    // Uses RecordBufferSize here, while the godparent and witness lists use ListBufferSize.
    return ReadIdList(exports_.GGetPartIdsByPersId, persId, RecordBufferSize, list);
}

bool TTavloImport::GetPartIdsByPersIdArray(int32_t persId, TIntArray& partners)
{
    // partners is replaced only when the read succeeds, and then always ends with -1.
    return ReadWrapper(
        RecordBufferSize, EReplyLength::Unknown,
        [&](char* data, int32_t size) { return exports_.GGetPartIdsByPersId(DataSpace.c_str(), persId, data, size); },
        [&](std::string_view reply) { partners = PartnerArray(reply); });
}

int32_t TTavloImport::FindFamilyByMembers(int32_t childId, int32_t parentA, int32_t parentB)
{
    // Returns whatever CallWrapper passes back from the export, unchanged.
    return CallWrapper(
        [&] { return exports_.GFindFamilyByMembers(DataSpace.c_str(), childId, parentA, parentB); });
}

// ---- Texts and listings -----------------------------------------------------------------

bool TTavloImport::GetPersText(int32_t persId, std::string& text, bool withSources)
{
    // The whole reply becomes the text, with no splitting.
    return ReadWrapper(
        RecordBufferSize, EReplyLength::Unknown,
        [&](char* data, int32_t size) {
            return exports_.GGetPersText(DataSpace.c_str(), persId, data, size, Flag(withSources));
        },
        [&](std::string_view reply) { text.assign(reply); });
}

bool TTavloImport::GetPersNameValue(int32_t persId, std::string& value)
{
    return ReadWrapper(
        RecordBufferSize, EReplyLength::Unknown,
        [&](char* data, int32_t size) { return exports_.GGetPersNameValue(DataSpace.c_str(), persId, data, size); },
        [&](std::string_view reply) { value.assign(reply); });
}

bool TTavloImport::ReadCompleteLines(decltype(&::GGetPersComplete) getter, int32_t id, TStringObjectList& list)
{
    // Each line split off by the skipping rule is appended to the list. Existing entries are kept.
    return ReadWrapper(
        ListBufferSize, EReplyLength::Unknown,
        [&](char* data, int32_t size) { return getter(DataSpace.c_str(), id, data, size); },
        [&](std::string_view reply) {
            for (std::string_view line : SplitBySkippingRule(reply))
                list.Add(std::string(line));
        });
}

bool TTavloImport::GetPersComplete(int32_t persId, TStringObjectList& list)
{
    return ReadCompleteLines(exports_.GGetPersComplete, persId, list);
}

bool TTavloImport::ReadTextWalk(decltype(&::GFindPersonsWithText) walk, const std::string& text, bool matchCase,
                                int32_t fromId, int32_t toId, int32_t maxSeen, bool goOn, int32_t& next,
                                int32_t& seen, std::vector<int32_t>& found)
{
    // The hits are emptied up front, so a failed read leaves none.
    found.clear();
    // Room for every record of the stretch as a hit: a reply cut short is
    // asked for again, which would walk the stretch twice.
    const int64_t records = std::max<int64_t>(0, int64_t{toId} - fromId + 1);
    // Allows 12 bytes per record plus 64, kept between RecordBufferSize and 1 << 26. For example,
    // 1000 records ask for 12064 bytes before the clamp is applied.
    const auto bufferSize = static_cast<int32_t>(std::clamp<int64_t>(records * 12 + 64, RecordBufferSize, 1 << 26));
    return ReadWrapper(
        bufferSize, EReplyLength::Unknown,
        [&](char* data, int32_t size) {
            return walk(DataSpace.c_str(), text.c_str(), Flag(matchCase), fromId, toId, maxSeen, Flag(goOn), data,
                        size);
        },
        [&](std::string_view reply) {
            const std::vector<std::string_view> pieces = SplitBySkippingRule(reply);
            // The first piece is the next ID to continue from, and the second is the count seen.
            // With no first piece, next is set past toId, so the caller sees the stretch as done.
            next = pieces.size() > 0 ? ReplyToInt(pieces[0]) : toId + 1;
            seen = pieces.size() > 1 ? ReplyToInt(pieces[1]) : 0;
            // Every piece after the first two is one hit ID.
            for (std::size_t i = 2; i < pieces.size(); ++i)
                found.push_back(ReplyToInt(pieces[i]));
        });
}

void TTavloImport::EndTextWalk(decltype(&::GFindPersonsWithText) walk)
{
    // Calls the walk with an empty text and the empty stretch 0 to -1, with goOn 0. The short
    // reply is ignored and errors are not raised.
    CallQuiet([&] {
        char reply[32];
        return walk(DataSpace.c_str(), "", 0, 0, -1, 0, 0, reply, sizeof reply);
    });
}

bool TTavloImport::FindPersonsWithText(const std::string& text, bool matchCase, int32_t fromId, int32_t toId,
                                       int32_t maxSeen, bool goOn, int32_t& next, int32_t& seen,
                                       std::vector<int32_t>& found)
{
    return ReadTextWalk(exports_.GFindPersonsWithText, text, matchCase, fromId, toId, maxSeen, goOn, next, seen,
                        found);
}

void TTavloImport::EndFindPersonsWithText()
{
    EndTextWalk(exports_.GFindPersonsWithText);
}

bool TTavloImport::FindFamiliesWithText(const std::string& text, bool matchCase, int32_t fromId, int32_t toId,
                                        int32_t maxSeen, bool goOn, int32_t& next, int32_t& seen,
                                        std::vector<int32_t>& found)
{
    return ReadTextWalk(exports_.GFindFamiliesWithText, text, matchCase, fromId, toId, maxSeen, goOn, next, seen,
                        found);
}

void TTavloImport::EndFindFamiliesWithText()
{
    EndTextWalk(exports_.GFindFamiliesWithText);
}

bool TTavloImport::GetFamComplete(int32_t famId, TStringObjectList& list)
{
    return ReadCompleteLines(exports_.GGetFamComplete, famId, list);
}

bool TTavloImport::ReadMultiMedia(decltype(&::GGetPersMultiMedia) getter, int32_t id, TStringObjectList& a,
                                  TStringObjectList& b, TStringObjectList& c)
{
    // The reply goes to AddMediaItems, which adds to the three lists handed in. Nothing is cleared
    // first.
    return ReadWrapper(
        ListBufferSize, EReplyLength::Unknown,
        [&](char* data, int32_t size) { return getter(DataSpace.c_str(), id, data, size); },
        [&](std::string_view reply) { AddMediaItems(reply, a, b, c); });
}

bool TTavloImport::GetPersMultiMedia(int32_t persId, TStringObjectList& a, TStringObjectList& b,
                                     TStringObjectList& c)
{
    return ReadMultiMedia(exports_.GGetPersMultiMedia, persId, a, b, c);
}

bool TTavloImport::GetFamMultiMedia(int32_t famId, TStringObjectList& a, TStringObjectList& b, TStringObjectList& c)
{
    return ReadMultiMedia(exports_.GGetFamMultiMedia, famId, a, b, c);
}

// ---- Godparents and witnesses --------------------------------------------------------------

bool TTavloImport::ReadIdList(decltype(&::GGetPersGodparent) getter, int32_t id, int32_t bufferSize,
                              TStringObjectList& list)
{
    // The buffer size comes from the caller, and IDs are appended to the list.
    return ReadWrapper(
        bufferSize, EReplyLength::Unknown,
        [&](char* data, int32_t size) { return getter(DataSpace.c_str(), id, data, size); },
        [&](std::string_view reply) { AddByListRule(reply, list); });
}

bool TTavloImport::GetPersGodparent(int32_t persId, TStringObjectList& list)
{
    return ReadIdList(exports_.GGetPersGodparent, persId, ListBufferSize, list);
}

bool TTavloImport::GetPersForGodparent(int32_t persId, TStringObjectList& list)
{
    return ReadIdList(exports_.GGetPersForGodparent, persId, ListBufferSize, list);
}

bool TTavloImport::GetFamWitness(int32_t famId, TStringObjectList& list)
{
    return ReadIdList(exports_.GGetFamWitness, famId, ListBufferSize, list);
}

std::string TTavloImport::CaptionOf(int32_t persId, bool withLifeDates, bool surnameFirst, bool shortGivenNames)
{
    TPersRec person;
    // IDs below 1 give an empty caption without any read, as does a person that cannot be read.
    // Through GetPersByID, a filtered person yields the placeholder names.
    if (persId < 1 || !GetPersByID(persId, person))
        return {};
    return BuildPersonCaption(person, withLifeDates, surnameFirst, shortGivenNames, false, false, AddPersIDToName,
                              AncestorCalculated);
}

bool TTavloImport::ReadCaptionList(decltype(&::GGetPersGodparent) getter, int32_t id, TStringObjectList& list)
{
    // Keeps the busy cursor up across the many single reads below.
    TWrapperFrame frame;
    TStringObjectList ids;
    // IDs are collected into a local list first. The caller's list gets only captions, each
    // carrying its person ID as the object.
    if (!ReadIdList(getter, id, ListBufferSize, ids))
        return false;
    for (const TStringObjectItem& item : ids) {
        const int32_t persId = ReplyToInt(item.Text);
        TPersRec person;
        // Unreadable or non-positive IDs are skipped silently. The method still returns true when
        // some are left out.
        if (persId < 1 || !GetPersByID(persId, person))
            continue;
        list.AddObject(BuildPersonCaption(person, true, false, ShortNames, false, false, AddPersIDToName,
                                          AncestorCalculated),
                       persId);
    }
    return true;
}

bool TTavloImport::GetPersGodparentNames(int32_t persId, TStringObjectList& list)
{
    return ReadCaptionList(exports_.GGetPersGodparent, persId, list);
}

bool TTavloImport::GetPersForGodparentNames(int32_t persId, TStringObjectList& list)
{
    return ReadCaptionList(exports_.GGetPersForGodparent, persId, list);
}

bool TTavloImport::GetFamWitnessNames(int32_t famId, TStringObjectList& list)
{
    return ReadCaptionList(exports_.GGetFamWitness, famId, list);
}

// ---- Family lines ----------------------------------------------------------------------------

std::string TTavloImport::FamilyLineOf(int32_t famId, const TFamDataRec& fam, bool withDates, bool surnameFirst,
                                       bool shortGivenNames, bool wifeFirst)
{
    // The date part is built only when dates are asked for, and the captions then carry life dates
    // too.
    const std::string datePart = withDates ? FamilyDatePart(fam) : std::string();
    TStringObjectList members;
    GetPersIdsByFamId(famId, members, wifeFirst);
    std::string first;
    std::string second;
    // Only the first two members are shown, in wifeFirst order. With fewer, both captions stay
    // empty and FamilyLine gets empty texts.
    if (members.Count() >= 2) {
        first = CaptionOf(ReplyToInt(members.Strings(0)), withDates, surnameFirst, shortGivenNames);
        second = CaptionOf(ReplyToInt(members.Strings(1)), withDates, surnameFirst, shortGivenNames);
    }
    return FamilyLine(first, second, datePart);
}

bool TTavloImport::GetPersForWitness(int32_t persId, TStringObjectList& list, bool withDates, bool wifeFirst)
{
    // Keeps the busy cursor up across the reads of each family and its members.
    TWrapperFrame frame;
    TStringObjectList famIds;
    if (!ReadIdList(exports_.GGetPersForWitness, persId, ListBufferSize, famIds))
        return false;
    for (const TStringObjectItem& item : famIds) {
        const int32_t famId = ReplyToInt(item.Text);
        TFamDataRec fam;
        // Families whose data cannot be read are left out. So are families whose line comes out
        // empty.
        if (!GetFamData(famId, fam, false))
            continue;
        std::string line = FamilyLineOf(famId, fam, withDates, false, ShortNames, wifeFirst);
        if (!line.empty())
            list.AddObject(std::move(line), famId);
    }
    return true;
}

bool TTavloImport::GetAllFamilies(TStringObjectList& list, int32_t yearFrom, int32_t yearTo, bool wifeFirst)
{
    TWrapperFrame frame;
    std::vector<int32_t> famIds;
    const bool ok = ReadWrapper(
        AllFamiliesBufferSize, EReplyLength::Measured,
        [&](char* data, int32_t size) {
            // Remembers the largest buffer used, so a later call starts with room that has already
            // proved big enough.
            AllFamiliesBufferSize = std::max(AllFamiliesBufferSize, size);
            return exports_.GGetAllFamilies(DataSpace.c_str(), data, size, yearFrom, yearTo);
        },
        [&](std::string_view reply) {
            // Each piece the skipping rule yields is one family ID.
            const std::vector<std::string_view> pieces = SplitBySkippingRule(reply);
            famIds.reserve(pieces.size());
            for (std::string_view piece : pieces)
                famIds.push_back(ReplyToInt(piece));
        });
    if (!ok)
        return false;
    // Room is reserved once for every family about to be added.
    list.Reserve(static_cast<std::size_t>(list.Count()) + famIds.size());
    for (const int32_t famId : famIds) {
        TFamDataRec fam;
        // The read result is not checked. An unreadable family still gets a line, built from a
        // default record and its members.
        GetFamData(famId, fam, false);
        std::string line = FamilyLineOf(famId, fam, true, true, false, wifeFirst);
        if (!line.empty())
            list.AddObject(std::move(line), famId);
    }
    return true;
}

// ---- Godparent and witness links ---------------------------------------------------------------

bool TTavloImport::AddGodparentToPers(int32_t persId, int32_t godparentId)
{
    // Success is any result from the export that is not negative, passed back through CallWrapper.
    return CallWrapper([&] { return exports_.GAddGodparentToPers(DataSpace.c_str(), persId, godparentId); }) >= 0;
}

bool TTavloImport::RemoveGodparentFromPers(int32_t persId, int32_t godparentId)
{
    // Removal counts as done on any non-negative result, just as adding does.
    return CallWrapper([&] { return exports_.GRemoveGodparentFromPers(DataSpace.c_str(), persId, godparentId); }) >=
           0;
}

bool TTavloImport::AddWitnessToFam(int32_t famId, int32_t witnessId)
{
    // Success means a non-negative result, the same rule the godparent links use.
    return CallWrapper([&] { return exports_.GAddWitnessToFam(DataSpace.c_str(), famId, witnessId); }) >= 0;
}

bool TTavloImport::RemoveWitnessFromFam(int32_t famId, int32_t witnessId)
{
    // Any non-negative result counts as success.
    return CallWrapper([&] { return exports_.GRemoveWitnessFromFam(DataSpace.c_str(), famId, witnessId); }) >= 0;
}

} // namespace tavlo
