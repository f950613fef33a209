// The binding's wrappers that link persons to parents and spouses, create
// and change persons, change family data and delete records.
#include "services/link_to_tavlo_dll.h"
#include "services/reply_rules.h"

namespace tavlo {

// The sex code is handed to the library as the text SexText makes of it, and the answer is
// whatever EditCall reports for the call; AssignParentsToPerson uses the same export once per
// parent.
bool TTavloImport::AssignParentToPerson(int32_t childId, int32_t parentId, int32_t famId, int32_t sexCode)
{
    return EditCall(exports_.GAssignParentToPerson, childId, parentId, famId, SexText(sexCode));
}

bool TTavloImport::AssignSpouseToPerson(int32_t persId, int32_t spouseId, int32_t sexCode)
{
    return EditCall(exports_.GAssignSpouseToPerson, persId, spouseId, SexText(sexCode));
}

bool TTavloImport::ReplaceSpouseOfPerson(int32_t famId, int32_t oldSpouseId, int32_t newSpouseId)
{
    return EditCall(exports_.GReplaceSpouseOfPerson, famId, oldSpouseId, newSpouseId);
}

// Links a child either to an existing family or to single parents. When famId is above zero, the
// family must be readable and the parent IDs are ignored. Otherwise each parent ID above zero must
// be a readable person with sex 1 or 2. Only after these checks are all present parents removed.
bool TTavloImport::AssignParentsToPerson(int32_t famId, int32_t fatherId, int32_t motherId, int32_t childId)
{
    // A single frame spans the checks, the removals and the new links; when it is not allowed,
    // nothing is read or changed.
    TWrapperFrame frame;
    if (!frame.Allowed())
        return false;
    // Checked before the present parents are removed: the library answers a
    // record that is no family, or a parent it cannot link, without linking
    // anything, and the child would be left without parents.
    TPersRec father, mother;
    // The record is read only to prove that the family exists; its contents are not used.
    if (famId > 0) {
        TFamDataRec family;
        if (!GetFamData(famId, family, false))
            return false;
    } else if ((fatherId > 0 && !ReadLinkableParent(fatherId, father)) ||
               (motherId > 0 && !ReadLinkableParent(motherId, mother))) {
        return false;
    }

    TStringObjectList parents;
    // Every parent the library lists for the child is removed one by one. A failed removal does
    // not stop the method or change its result.
    GetParentIdsByPersId(childId, parents, false);
    for (const TStringObjectItem& parent : parents)
        RemoveParentFromPerson(childId, ReplyToInt(parent.Text));

    // With a family given, the child joins that family and receives its parents through it.
    if (famId > 0)
        return EditCall(exports_.GAssignChildToFamily, childId, famId);
    // Here famId is zero or below and is passed on unchanged. Each parent's sex text comes from
    // the record ReadLinkableParent filled, not from a caller's code. The two wrapper results are
    // added, and success means their sum is not below zero.
    int32_t r = 0;
    if (fatherId > 0)
        r += CallWrapper([&] {
            return exports_.GAssignParentToPerson(DataSpace.c_str(), childId, fatherId, famId,
                                                  SexText(father.Sex).c_str());
        });
    if (motherId > 0)
        r += CallWrapper([&] {
            return exports_.GAssignParentToPerson(DataSpace.c_str(), childId, motherId, famId,
                                                  SexText(mother.Sex).c_str());
        });
    return r >= 0;
}

bool TTavloImport::ReadLinkableParent(int32_t persId, TPersRec& rec)
{
    // Only sex codes 1 and 2 count as a father or mother. An unreadable person, or any other code,
    // makes AssignParentsToPerson return false before anything is removed.
    return GetPersByID(persId, rec) && (rec.Sex == 1 || rec.Sex == 2);
}

bool TTavloImport::RemoveParentFromPerson(int32_t childId, int32_t parentId)
{
    return EditCall(exports_.GRemoveParentFromPerson, childId, parentId);
}

bool TTavloImport::RemoveParentsFromPerson(int32_t firstParentId, int32_t secondParentId, int32_t childId)
{
    // One busy cursor over both calls.
    TWrapperFrame frame;
    if (!frame.Allowed())
        return false;
    // The second removal is attempted only when the first succeeded, because && stops at the first
    // false.
    return RemoveParentFromPerson(childId, firstParentId) && RemoveParentFromPerson(childId, secondParentId);
}

bool TTavloImport::RemoveSpouseFromPerson(int32_t famId, int32_t persId)
{
    return EditCall(exports_.GRemoveSpouseFromPerson, famId, persId);
}

bool TTavloImport::ChangeSpouses(int32_t firstId, int32_t secondId)
{
    return EditCall(exports_.GChangeSpouses, firstId, secondId);
}

std::string TTavloImport::CreatePerson(const std::string& givenNames, const std::string& surname,
                                       const std::string& sex)
{
    // The id stays empty unless the reply callback runs, so an empty result means no ID came back
    // from the library.
    std::string id;
    ReadWrapper(
        RecordBufferSize, EReplyLength::NoRepeat,
        [&](char* data, int32_t size) {
            return exports_.GCreatePerson(DataSpace.c_str(), givenNames.c_str(), surname.c_str(), sex.c_str(), data,
                                          size);
        },
        [&](std::string_view reply) { id = reply; });
    return id;
}

bool TTavloImport::ChangePerson(const std::string& persId, const std::string& surname, const std::string& givenNames,
                                const std::string& birthDate, const std::string& birthPlace,
                                const std::string& deathDate, const std::string& deathPlace,
                                const std::string& religion, const std::string& occupation,
                                const std::string& baptismDate, const std::string& baptismPlace,
                                const std::string& burialDate, const std::string& burialPlace, const std::string& sex,
                                const std::string& title, const std::string& namePrefix, const std::string& nickname,
                                const std::string& surnamePrefix, const std::string& nameSuffix,
                                const std::string& callName)
{
    // An empty change date and time let the library write its own stamp.
    const std::string none;
    return EditCall(exports_.GChangePerson, persId, surname, givenNames, birthDate, birthPlace, deathDate, deathPlace,
                    religion, occupation, baptismDate, baptismPlace, burialDate, burialPlace, sex, none, none, title,
                    namePrefix, nickname, surnamePrefix, nameSuffix, callName);
}

bool TTavloImport::ChangePersNote(int32_t persId, const std::string& note)
{
    // The note reaches the library with tabs replaced by blanks; ChangeFamNote treats family notes
    // the same way.
    return EditCall(exports_.GChangePersNote, persId, TabsToBlanks(note));
}

bool TTavloImport::ChangeFamNote(int32_t famId, const std::string& note)
{
    return EditCall(exports_.GChangeFamNote, famId, TabsToBlanks(note));
}

bool TTavloImport::ChangeFamMarriedData(int32_t famId, const std::string& marriageDate,
                                        const std::string& marriagePlace, const std::string& marriageDate2,
                                        const std::string& marriagePlace2, const std::string& divorceDate,
                                        const std::string& divorcePlace, int32_t famOrder)
{
    // The eight values are passed in this order, with the second marriage date and place before
    // the divorce data, and famOrder last.
    return EditCall(exports_.GChangeFamMarriedData, famId, marriageDate, marriagePlace, marriageDate2, marriagePlace2,
                    divorceDate, divorcePlace, famOrder);
}

void TTavloImport::DeletePerson(int32_t persId)
{
    // The result of the call is dropped, so callers cannot learn whether the person was deleted.
    // The same holds for DeleteSource and DeleteRepo.
    EditCall(exports_.GDeletePerson, persId);
}

void TTavloImport::DeleteSource(const std::string& name)
{
    EditCall(exports_.GDeleteSource, name);
}

void TTavloImport::DeleteRepo(const std::string& name)
{
    EditCall(exports_.GDeleteRepo, name);
}

bool TTavloImport::DeleteObject(const std::string& title)
{
    // Unlike the other deletions, the result of this call is returned to the caller.
    return EditCall(exports_.GDeleteObject, title);
}

} // namespace tavlo
