// Creating and changing persons, their notes, godparents and marriage
// witnesses.
#include "library/export_frame.h"
#include "library/tavlo_exports.h"

#include "store/associations.h"
#include "store/person_edits.h"
#include "store/person_family_records.h"

#include <charconv>

using namespace tavlo;

namespace {

// A person ID given as decimal text; false for anything else.
bool ParseId(const char* text, int32_t& id)
{
    // An empty text, which is what Text() gives for an empty input here, fails at once.
    const std::string s = Text(text);
    if (s.empty())
        return false;
    // from_chars accepts a leading '-' but no '+' or spaces. So "-3" parses and callers must check
    // the range, " 7" fails, and a value too big for int32_t gives an error code and fails.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), id);
    // The whole text must be a number: "7a" stops at 'a', end falls short, and the call fails.
    return ec == std::errc() && end == s.data() + s.size();
}

// Runs a store operation that changes data; its result stands.
template <typename Work>
int32_t ChangingExport(const char* name, ELock lock, Work&& work)
{
    // ChangingExport works like EditExport in the deletes, except that the caller chooses the
    // lock.
    return RunSpaceExport(name, lock, [&](TDBDefaults& db) -> int32_t {
        const int32_t result = work(db);
        if (result >= 0)
            DataChanged(false);
        return result;
    });
}

} // namespace

extern "C" {

int32_t GCreatePerson(const char* name, const char* givenNames, const char* surname, const char* sex, char* buffer,
                      int32_t size)
{
    return ChangingExport(name, ELock::Refuses, [&](TDBDefaults& db) -> int32_t {
        // CreatePerson gives the new record index, or a negative value on failure.
        const int32_t id =
            CreatePerson(db.BlockIndex, db.FieldIndex, db.BlockIDX, Text(givenNames), Text(surname), Text(sex));
        if (id < 0)
            return -1;
        // A FirstPersBlock of 0 is taken to mean there is no person yet, so the new person becomes
        // the first. LastPersBlock only ever grows.
        if (db.FirstPersBlock == 0)
            db.FirstPersBlock = id;
        if (id > db.LastPersBlock)
            db.LastPersBlock = id;
        // The new ID goes to the caller both as decimal text in the buffer and as the result.
        // Since the result is at least 0, the data is marked as changed.
        CopyReply(std::to_string(id), buffer, size);
        return id;
    });
}

int32_t GChangePerson(const char* name, const char* id, const char* surname, const char* givenNames,
                      const char* birthDate, const char* birthPlace, const char* deathDate, const char* deathPlace,
                      const char* religion, const char* occupation, const char* baptismDate,
                      const char* baptismPlace, const char* burialDate, const char* burialPlace, const char* sex,
                      const char* changeDate, const char* changeTime, const char* title, const char* namePrefix,
                      const char* nickname, const char* surnamePrefix, const char* nameSuffix, const char* callName)
{
    return ChangingExport(name, ELock::Refuses, [&](TDBDefaults& db) -> int32_t {
        int32_t persId = 0;
        // The ID comes as text and must parse fully and lie inside the block index. "0" passes
        // both checks.
        if (!ParseId(id, persId) || persId < 0 || static_cast<std::size_t>(persId) >= db.BlockIndex.size())
            return -1;
        // ChangePerson reads these texts by position: the ID text comes first, then the surname
        // before the given names. This is the reverse of the argument order in GCreatePerson, so
        // the order here must not be shuffled.
        const std::vector<std::string> texts = {
            Text(id),          Text(surname),      Text(givenNames),    Text(birthDate),  Text(birthPlace),
            Text(deathDate),   Text(deathPlace),   Text(religion),      Text(occupation), Text(baptismDate),
            Text(baptismPlace), Text(burialDate),  Text(burialPlace),   Text(sex),        Text(changeDate),
            Text(changeTime),  Text(title),        Text(namePrefix),    Text(nickname),   Text(surnamePrefix),
            Text(nameSuffix),  Text(callName)};
        return ChangePerson(db.BlockIndex, db.FieldIndex, db.BlockIDX, db.FirstPersBlock, db.FirstFamBlock, texts);
    });
}

int32_t GChangePersNote(const char* name, int32_t id, const char* note)
{
    return ChangingExport(name, ELock::Refuses, [&](TDBDefaults& db) -> int32_t {
        // Only the range is checked here. Whether the record is a person is left to
        // ChangePersNote.
        if (id < 0 || static_cast<std::size_t>(id) >= db.BlockIndex.size())
            return -1;
        return ChangePersNote(db.BlockIndex, db.FieldIndex, db.BlockIDX, id, Text(note));
    });
}

int32_t GAddGodparentToPers(const char* name, int32_t persId, int32_t godparentId)
{
    return ChangingExport(name, ELock::Ignores, [&](TDBDefaults& db) {
        // The godparent and witness edits run under ELock::Ignores, unlike the person edits above,
        // which use ELock::Refuses.
        return AddGodparentToPers(db.BlockIndex, db.FieldIndex, db.BlockIDX, persId, godparentId);
    });
}

int32_t GRemoveGodparentFromPers(const char* name, int32_t persId, int32_t godparentId)
{
    return ChangingExport(name, ELock::Ignores, [&](TDBDefaults& db) {
        return RemoveGodparentFromPers(db.BlockIndex, db.FieldIndex, db.BlockIDX, persId, godparentId);
    });
}

int32_t GAddWitnessToFam(const char* name, int32_t famId, int32_t witnessId)
{
    return ChangingExport(name, ELock::Ignores, [&](TDBDefaults& db) {
        return AddWitnessToFam(db.BlockIndex, db.FieldIndex, db.BlockIDX, famId, witnessId);
    });
}

int32_t GRemoveWitnessFromFam(const char* name, int32_t famId, int32_t witnessId)
{
    return ChangingExport(name, ELock::Ignores, [&](TDBDefaults& db) {
        return RemoveWitnessFromFam(db.BlockIndex, db.FieldIndex, db.BlockIDX, famId, witnessId);
    });
}

} // extern "C"
