// The binding: the one object through which every window, dialog and shared
// helper reaches the database library. Each method wraps one export (or a
// short run of them) and turns the flat call into one that suits a window:
// UTF-8 texts instead of text pointers, string lists and shared records
// instead of reply buffers, Booleans instead of result numbers.
//
// Every wrapper works in the frame of services/wrapper_frame.h: the busy
// cursor around the call, a refusal while another export runs, and a second
// call when a reply did not fit its buffer. A refused or failed export never
// raises; the wrapper reports it by its result and leaves the caller's list
// as it was. Only a reply piece that should be a number and is none raises
// EConvertError (core/convert_error.h), after the cursor has been restored.
//
// Lists are supplied and owned by the caller; the wrappers add to them and
// never clear them.
#pragma once

#include "core/shared_records.h"
#include "services/library_exports.h"
#include "services/wrapper_frame.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QObject;

namespace tavlo {

// A family as a stretch of persons brings it along: what GetPartnerIdsByFamId
// (wifeFirst false) and GetFamData (without sources) give for it.
struct TStretchFamily {
    bool PartnersRead = false;
    TStringObjectList Partners;
    bool DataRead = false;
    TFamDataRec Data;
};

// A person of a stretch: what GetPersByID gives, and its families as
// GetFamIdsByPersId (sorted, without the partner network, husband first)
// lists them.
struct TStretchPerson {
    int32_t PersID = 0;
    TPersRec Person;
    TStringObjectList Families;
};

struct TPersonStretch {
    // The persons in record order; a record that is no person is missing.
    std::vector<TStretchPerson> Persons;
    // The families of those persons, by record number.
    std::unordered_map<int32_t, TStretchFamily> Families;
};

// The persons of a list of IDs, one entry per ID in list order in each list
// asked for: what GetPersByID gives (PersonRead its result) and what
// GetPartIdsByPersIdArray gives (PartnersRead its result).
struct TPersonsOfIds {
    std::vector<TPersRec> Persons;
    std::vector<char> PersonRead;
    std::vector<TIntArray> Partners;
    std::vector<char> PartnersRead;
};

// A family of a stretch of records: what GetFamData gives for it.
struct TFamilyOfStretch {
    int32_t FamID = 0;
    TFamDataRec Data;
};

class TTavloImport {
public:
    // The real library behind every export; tests hand in a table with fakes.
    explicit TTavloImport(const TTavloExports& exports = TTavloExports{});

    // The exports the wrappers call.
    TTavloExports& Exports() { return exports_; }

    // Set by Init; the main window passes the application object. Nothing in
    // the binding reads it.
    QObject* Owner = nullptr;

    // ---- Start, end and the current data space ------------------------------
    // All but DsSelect leave the cursor alone.

    // Starts the library, installs the program's display for the errors the
    // library catches and the message pump the long exports use. True when
    // the library answers 0.
    bool Init(const std::string& path, QObject* owner);
    // Points the library at the database folder (with its trailing "/").
    bool Database(const std::string& folder);
    void FreeDatabase();
    // The program's end: the library drops its state without writing, and
    // every later call of the binding fails cleanly.
    void ReleaseState();
    // Makes the next person list be built afresh; false only when the call
    // failed.
    bool ClearPersonNameCache();
    // The current data space: the first argument of every data-space export.
    std::string GetDataSpace() const;
    // Makes the name the current data space (also when the library does not
    // know it) and selects it. readOnly becomes true when the data space was
    // written by a newer program version; the result is then false as well.
    // Callers pass the program's SpaceIsReadOnly.
    bool DsSelect(const std::string& name, bool& readOnly);

    // ---- Data spaces --------------------------------------------------------

    bool DsCreate(const std::string& name, const std::string& title, const std::string& submitterName,
                  const std::string& submitterAddress, const std::string& submitterNote);
    // Rewrites the header of the current data space, stamped with the current
    // date and time; number: the character-set choice (GedComFileFormat).
    bool DsChangeHead(const std::string& title, const std::string& submitterName, const std::string& submitterAddress,
                      const std::string& submitterNote, int32_t number);
    // Stamps the header with the current date and time.
    bool DsChangeHeadTime();
    // Without busy cursor: the highest record number, the counts as decimal
    // texts ("-1" on failure), the first IDs, the field dump "FieldVal.vgr".
    int32_t DsCntDB();
    std::string DsCntPers();
    std::string DsCntFam();
    int32_t DsFirstPersID();
    int32_t DsFirstFamID();
    int32_t DsDumpFieldValues();
    // Header texts; "" on failure. The source and submitter texts get CR LF
    // line breaks with at most one empty line in a row.
    std::string DsGetTitle();
    std::string DsGetTm();
    std::string DsGetSour();
    std::string DsGetSubm();
    std::string DsGetSubMitterNote();
    // Adds the names of the data spaces of the database folder.
    bool DsGet(TStringObjectList& list);
    // On success the current data space becomes the new name or the copy.
    bool DsRename(const std::string& oldName, const std::string& newName);
    bool DsDublicate(const std::string& name, const std::string& copyName);

    // ---- Lists --------------------------------------------------------------

    // Surnames (sex code 0 all, 1 male, 2 female, 3 undetermined, 4 diverse)
    // and places (event code 0 any, 1 birth ... 6 divorce).
    bool GetNames(TStringObjectList& list, int32_t sexCode);
    bool GetPlaces(TStringObjectList& list, int32_t eventCode);
    // Add the IDs, as decimal texts, of the persons with that surname or with
    // an event at that place, in the library's order.
    bool GetPersIdsByName(const std::string& name, TStringObjectList& list, int32_t sexCode);
    bool GetPersIdsByPlace(const std::string& place, TStringObjectList& list, int32_t eventCode);
    // One entry per person: the caption (surname first, life dates, "#ID "
    // in front when withIDs) with the person ID as the entry's object.
    // sex: 0 any, 1 "M", 2 "F", 3 "X". Year bounds below 1 take every person.
    bool GetAllPersonsName(TStringObjectList& list, uint8_t sex, int32_t yearFrom, int32_t yearTo, bool withIDs);
    // Renames a place in the whole data space; the number of lines changed.
    int32_t ChangePlaces(const std::string& oldPlace, const std::string& newPlace);
    int32_t DeleteFamily(int32_t famId);

    // ==== Sources, repositories and multimedia objects ==========================
    //
    // A source goes by its display name "[name]", its bare name or its
    // cross-reference, a repository by its name, an object by its title. The
    // readers do not empty the record first: a field the reply does not reach
    // keeps its value. Record texts and listed names come with CR LF line
    // breaks. Every TAB of a source text, an address or a note is sent as
    // eight blanks. The create wrappers return the new record's
    // cross-reference, "" when the library refuses.

    // The source into rec; its pictures as one entry each in notes, files and
    // titles (at the same index); the display names of the sources it cites
    // in cited.
    bool GetSourceByName(const std::string& name, TSourceRec& rec, TStringObjectList& notes, TStringObjectList& files,
                         TStringObjectList& titles, TStringObjectList& cited);
    // Display names "[short name]" or "[title]".
    bool GetSourceNames(TStringObjectList& list);
    std::string CreateSource(const std::string& shortName);
    bool ChangeSourceText(const std::string& source, const std::string& text);
    // False, changing nothing, when the new display name is another source's.
    bool ChangeSourceAbbrTitelAutorPubl(const std::string& source, const std::string& shortName,
                                        const std::string& title, const std::string& author,
                                        const std::string& publication);
    bool AddSourceToSource(const std::string& citing, const std::string& cited);
    bool AddSourceToPerson(int32_t persId, const std::string& source);
    bool AddSourceToFamilie(int32_t famId, const std::string& source);
    bool RemoveSourceFromSource(const std::string& citing, const std::string& cited);
    bool RemoveSourceFromPerson(int32_t persId, const std::string& source);
    bool RemoveSourceFromFamilie(int32_t famId, const std::string& source);
    // The cross-reference of the source of that name (short name, else title,
    // in any case, with or without brackets); "" when there is none.
    std::string MapSourceName(const std::string& name);

    bool ChangeRepoAdress(const std::string& repo, const std::string& address);
    bool ChangeRepoNote(const std::string& repo, const std::string& note);
    // False, changing nothing, when a repository has the new name already.
    bool ChangeRepoName(const std::string& oldName, const std::string& newName);
    // The repository whose name is exactly that; the titles of its pictures.
    bool GetRepoByName(const std::string& name, TRepoRec& rec, TStringObjectList& titles);
    bool GetRepoNames(TStringObjectList& list);
    // A source has one repository: this one replaces the link it had.
    bool AddRepoToSource(const std::string& repo, const std::string& source);
    std::string CreateRepo(const std::string& name);
    bool RemoveRepoFromSource(const std::string& repo, const std::string& source);

    bool GetObjectByName(const std::string& title, TObjectRec& rec);
    // An empty note keeps the object's note.
    bool ChangeObjectTitelNoteFile(const std::string& title, const std::string& newTitle, const std::string& note,
                                   const std::string& fileName);
    bool GetObjectNames(TStringObjectList& list);
    bool AddObjectToSource(const std::string& source, const std::string& title);
    bool AddObjectToRepo(const std::string& repo, const std::string& title);
    bool AddObjectToPers(int32_t persId, const std::string& title);
    bool AddObjectToFam(int32_t famId, const std::string& title);
    std::string CreateObject(const std::string& title);
    bool RemoveObjectFromSource(const std::string& source, const std::string& title);
    bool RemoveObjectFromRepo(const std::string& repo, const std::string& title);
    bool RemoveObjectFromPers(int32_t persId, const std::string& title);
    bool RemoveObjectFromFam(int32_t famId, const std::string& title);
    // Turns the inline objects of a person or family (by ID) or of a source
    // or repository (by its cross-reference) into object records, so that
    // the windows can name each by its title to change it; reading them
    // changes nothing. The number turned, -1 on failure.
    int32_t ConvertInlineObjects(int32_t id);
    int32_t ConvertInlineObjects(const std::string& xref);

    // ==== Links, person edits and deletes =======================================
    //
    // Sex codes as in TPersRec: 1 male, 2 female, 3 diverse, anything else
    // undetermined. The library makes a parent or spouse of sex 1 the husband
    // and of sex 2 the wife and links no one of another sex.

    bool AssignParentToPerson(int32_t childId, int32_t parentId, int32_t famId, int32_t sexCode);
    // sexCode is the spouse's.
    bool AssignSpouseToPerson(int32_t persId, int32_t spouseId, int32_t sexCode);
    bool ReplaceSpouseOfPerson(int32_t famId, int32_t oldSpouseId, int32_t newSpouseId);
    // Makes the child a child of the family famId or, with famId 0, of the
    // given father and mother (0 for none), after removing its present
    // parents. Checks first: false, and the child keeps its parents, when
    // famId names no family or a given parent cannot be read or is neither
    // male nor female.
    bool AssignParentsToPerson(int32_t famId, int32_t fatherId, int32_t motherId, int32_t childId);
    bool RemoveParentFromPerson(int32_t childId, int32_t parentId);
    // Removes the second parent only when the first was removed: true only
    // when both were.
    bool RemoveParentsFromPerson(int32_t firstParentId, int32_t secondParentId, int32_t childId);
    // Takes the person out of the family; person 0 dissolves the family.
    bool RemoveSpouseFromPerson(int32_t famId, int32_t persId);
    // Swaps husband and wife of the two persons' family.
    bool ChangeSpouses(int32_t firstId, int32_t secondId);
    // The new person's ID as decimal text; "" when the library refuses.
    std::string CreatePerson(const std::string& givenNames, const std::string& surname, const std::string& sex);
    // The texts are sent as they are. No change date or time is sent: the
    // library stamps the person itself when something changed.
    bool ChangePerson(const std::string& persId, const std::string& surname, const std::string& givenNames,
                      const std::string& birthDate, const std::string& birthPlace, const std::string& deathDate,
                      const std::string& deathPlace, const std::string& religion, const std::string& occupation,
                      const std::string& baptismDate, const std::string& baptismPlace, const std::string& burialDate,
                      const std::string& burialPlace, const std::string& sex, const std::string& title,
                      const std::string& namePrefix, const std::string& nickname, const std::string& surnamePrefix,
                      const std::string& nameSuffix, const std::string& callName);
    bool ChangePersNote(int32_t persId, const std::string& note);
    bool ChangeFamNote(int32_t famId, const std::string& note);
    // Dates in display form; the texts are sent as they are.
    bool ChangeFamMarriedData(int32_t famId, const std::string& marriageDate, const std::string& marriagePlace,
                              const std::string& marriageDate2, const std::string& marriagePlace2,
                              const std::string& divorceDate, const std::string& divorcePlace, int32_t famOrder);
    // The callers see the outcome by reading the data again.
    void DeletePerson(int32_t persId);
    void DeleteSource(const std::string& name);
    void DeleteRepo(const std::string& name);
    bool DeleteObject(const std::string& title);

    // ---- Saving, backups and exchange ------------------------------------------

    // Stamps the header time, then saves the current data space into the
    // folder; failed becomes the opposite of the result.
    bool SaveDB(const std::string& folder, bool& failed);
    // Writes the current data space into the folder under another name (a
    // package for another program). Afterwards the library takes the arrays
    // in memory for the data space of that name: the next call for the
    // current data space loads it from its own files again.
    bool SaveDBAs(const std::string& folder, const std::string& saveName);
    // A dated backup pair in the folder; prune thins out older ones.
    bool BackUpDB(const std::string& folder, bool prune);
    // True while the current data space has unsaved changes (and whenever the
    // library cannot be asked, so that no close skips the save question).
    bool IsDBChanged();
    int32_t DBFieldRecords();
    // Without busy cursor, for a timer that watches for changes: the numbers
    // of persons and of field records and whether unsaved changes exist;
    // false (nothing set) while the library cannot be asked.
    bool ReadChangeMark(int32_t& persons, int32_t& fieldRecords, bool& changed);
    bool ImpLoadBackUpFile(const std::string& blockFile, const std::string& fieldFile);
    // Callers pass reduceMarriages false and the setting GedComFileFormat.
    bool SaveDBAsGedCom(const std::string& fileName, bool reduceMarriages, int32_t format);
    // The persons are the objects of the list's entries.
    bool SavePersonsAsGedCom(const std::string& fileName, const TStringObjectList& persons, bool reduceMarriages,
                             int32_t format);
    // Reads a GEDCOM file into the import data space "_import_"; an import
    // of no lines counts as failure, ImpErrLineNo then tells the line.
    bool ImpLoadFile(const std::string& fileName, bool flag);
    int32_t ImpErrLineNo();
    // What the last ImpLoadFile read, for the question before it is taken.
    struct TImportSummary {
        bool Complete = false; // the file ended with its trailer line
        int32_t Persons = 0;
        int32_t Families = 0;
        int32_t DataRecords = 0;   // persons, families, sources, repositories, objects, notes
        int32_t RepairedLines = 0;  // rests of values and IDs joined to the line before
        int32_t ByteOrderMarks = 0; // byte-order marks dropped from the start of lines
        int32_t RenumberedIds = 0;  // records whose IDs were too long, given new ones
        int32_t OtherCharSet = 0;   // lines whose bytes that are no UTF-8 were read as Windows-1252
        int32_t SharedIds = 0;      // records whose ID a record before them has
        int32_t WordRests = 0;      // lines whose second word is no tag, taken as the rest of the text before
        int32_t LevelJumps = 0;     // lines more than one level below the line before, set one below it
        int32_t RemovedFamilies = 0;    // families without members or data the check takes out
        int32_t RemovedFamilyLinks = 0; // FAMS/FAMC lines to records of another kind it takes out
        // Records of other kinds, which no window shows and no export
        // writes, by tag (a record without a kind under an empty tag).
        std::vector<std::pair<std::string, int32_t>> LeftOut;
    };
    // False when no import has run or the library cannot be asked now.
    bool ImpGetSummary(TImportSummary& summary);
    // Puts the import data space in place of the current data space, of
    // "GTemp" or of "GGedComTemp"; the last two are then selected, and the
    // files of "GGedComTemp" are kept in DeleteAtExitBlockRefFile and
    // DeleteAtExitFieldRefFile for deletion at the end of the program.
    bool ImpReplace();
    bool ImpReplaceTemp();
    bool ImpReplaceGedComTemp();
    bool ImpMergeSpaces(const std::string& target, const std::string& source);
    // The library asks the callback about every person of the source.
    bool ImpMergeSpacesEX(const std::string& target, const std::string& source, TavloMergeCallback callback);
    // What the last person-by-person merge changed; all zero when the
    // library cannot tell.
    TavloMergeCounts MergeCounts();
    // The library has no such import: always false.
    bool SynImport(const std::string& fileName);

    // ---- Persons and families --------------------------------------------------
    //
    // Readers of one person or family and of the relations between them. The
    // ID lists hold decimal texts, "0" standing for a missing husband, wife
    // or parent. Wrappers with a wife-first switch hand it to the member
    // reads, so that entry 0 of a member list is then the wife.

    // Empties the record, sets PersID and fills it from the library: every
    // text trimmed and cut to its field's capacity, Sex 1 "M", 2 "F", 3 "X"
    // (in any case), else 0, Age from the birth and death dates. Every person
    // then passes the export filter (services/export_filter.h); one who fails
    // it comes back with only the ID, GivenNames "Person" and Surname
    // "Filtrated", and the result stays as the read made it. A negative ID
    // gives false at once. ID 0 is the header's placeholder person "NN".
    bool GetPersByID(int32_t persId, TPersRec& rec);
    // The same read without the export filter: for the filter itself, which
    // looks at a person's relatives as they are stored.
    bool ReadPersByID(int32_t persId, TPersRec& rec);
    // The persons of the record numbers fromId to toId (both included) in
    // one call, read by the library on several threads: each exactly as
    // GetPersByID gives it, with withFamilies also its families and their
    // partners and data (see TPersonStretch). A whole data space is read
    // stretch by stretch, far faster than one call per person. False, and
    // the stretch empty, when the library refused or failed.
    bool GetPersonsOfStretch(int32_t fromId, int32_t toId, bool withFamilies, TPersonStretch& stretch);
    // The persons of a list of IDs in one call, read by the library on
    // several threads: one entry per ID in list order (a repeated ID
    // again), with withPersons the person and with withPartners its
    // partners, each exactly as the single read gives it (see
    // TPersonsOfIds). False, and the lists empty, when the library refused
    // or failed.
    bool GetPersonsOfIds(const std::vector<int32_t>& ids, bool withPersons, bool withPartners, TPersonsOfIds& read);
    // Empties the record's texts (FamOrder keeps its value), then fills it:
    // line breaks become CR LF, FamOrder 0 when the order is no number. With
    // withSources the note ends in the cited sources' names in brackets.
    bool GetFamData(int32_t famId, TFamDataRec& rec, bool withSources);
    // The families of the record numbers fromId to toId (both included) in
    // one call, read by the library on several threads: in record order,
    // each exactly as GetFamData gives it with withSources; a record that
    // GetFamData cannot read is missing. False, and the list empty, when the
    // library refused or failed (a range below 0 or backwards too).
    bool GetFamiliesOfStretch(int32_t fromId, int32_t toId, bool withSources, std::vector<TFamilyOfStretch>& families);
    // The families of the person (partnerNetwork: those of the partners'
    // partners too). sorted puts the added entries in display order: order
    // number, then first marriage date; when no family has either, the two
    // spouses' surnames (entry 0 and 1 of the member list, see wifeFirst).
    bool GetFamIdsByPersId(int32_t persId, TStringObjectList& list, bool sorted, bool partnerNetwork, bool wifeFirst);
    // Husband, wife, then the children by birth date; nothing for an unknown
    // family.
    bool GetPersIdsByFamId(int32_t famId, TStringObjectList& list, bool wifeFirst);
    // The first two entries of that list, without the children.
    bool GetPartnerIdsByFamId(int32_t famId, TStringObjectList& list, bool wifeFirst);
    // Always two entries: father, mother (motherFirst: the other way round).
    bool GetParentIdsByPersId(int32_t persId, TStringObjectList& list, bool motherFirst);
    bool GetPartIdsByPersId(int32_t persId, TStringObjectList& list);
    // The partners from index 0 on, then -1 as end mark; the array is sized
    // here. On failure the array is left as it was.
    bool GetPartIdsByPersIdArray(int32_t persId, TIntArray& partners);
    // The first family with these two parents (either order, 0 for a missing
    // one) and the child; -1 when there is none.
    int32_t FindFamilyByMembers(int32_t childId, int32_t parentA, int32_t parentB);
    // The person's note as it is stored, with CR LF line breaks; withSources
    // appends the cited sources' names in brackets. On failure the text is
    // left as it was.
    bool GetPersText(int32_t persId, std::string& text, bool withSources);
    // The value of the person's first NAME line as it stands, empty when it
    // has none. On failure the text is left as it was.
    bool GetPersNameValue(int32_t persId, std::string& value);
    // Every line of the record, "level tag value", links as readable texts.
    bool GetPersComplete(int32_t persId, TStringObjectList& list);
    // One stretch of the full-text search over the persons (the export
    // GFindPersonsWithText; goOn continues the walk of the last call): where
    // the walk stopped, how many persons it saw, and the IDs found, in
    // record order. EndFindPersonsWithText lets the library forget the
    // walk's captions.
    bool FindPersonsWithText(const std::string& text, bool matchCase, int32_t fromId, int32_t toId, int32_t maxSeen,
                             bool goOn, int32_t& next, int32_t& seen, std::vector<int32_t>& found);
    void EndFindPersonsWithText();
    // The same over the families' notes (the export GFindFamiliesWithText):
    // fails for a text with a line break.
    bool FindFamiliesWithText(const std::string& text, bool matchCase, int32_t fromId, int32_t toId,
                              int32_t maxSeen, bool goOn, int32_t& next, int32_t& seen, std::vector<int32_t>& found);
    void EndFindFamiliesWithText();
    bool GetFamComplete(int32_t famId, TStringObjectList& list);
    // One entry per multimedia object in each list, at the same index: notes
    // to a, file names to b, titles to c.
    bool GetPersMultiMedia(int32_t persId, TStringObjectList& a, TStringObjectList& b, TStringObjectList& c);
    bool GetFamMultiMedia(int32_t famId, TStringObjectList& a, TStringObjectList& b, TStringObjectList& c);
    // IDs of the person's godparents, of the persons whose godparent the
    // person is, of the family's marriage witnesses.
    bool GetPersGodparent(int32_t persId, TStringObjectList& list);
    bool GetPersForGodparent(int32_t persId, TStringObjectList& list);
    bool GetFamWitness(int32_t famId, TStringObjectList& list);
    // The same persons as captions with life dates (ShortNames,
    // AddPersIDToName and AncestorCalculated as set), the person ID as the
    // entry's object; persons that cannot be read are left out.
    bool GetPersGodparentNames(int32_t persId, TStringObjectList& list);
    bool GetPersForGodparentNames(int32_t persId, TStringObjectList& list);
    bool GetFamWitnessNames(int32_t famId, TStringObjectList& list);
    // One line per family the person witnessed, "Karl Meier / Eva Schulz
    // ( 12.05.1890 )", the family ID as object; withDates adds the life and
    // marriage dates.
    bool GetPersForWitness(int32_t persId, TStringObjectList& list, bool withDates, bool wifeFirst);
    // One such line (surname first, with dates) per family of the data space
    // married between the years (all when yearFrom is below 1), families
    // without partners left out.
    bool GetAllFamilies(TStringObjectList& list, int32_t yearFrom, int32_t yearTo, bool wifeFirst);
    // Godparent and witness links.
    bool AddGodparentToPers(int32_t persId, int32_t godparentId);
    bool RemoveGodparentFromPers(int32_t persId, int32_t godparentId);
    bool AddWitnessToFam(int32_t famId, int32_t witnessId);
    bool RemoveWitnessFromFam(int32_t famId, int32_t witnessId);

    // ---- Ancestors ----------------------------------------------------------------

    // Collects the known ancestors of the children of famId, or of persId
    // when famId is 0, with their ancestor numbers (the start persons have
    // startNumber, the father of k 2k, the mother 2k + 1). Entries are
    // "number;ID;", "number;0;partner ID;" for a missing parent whose
    // partner is known and "number;0;" where both are missing. probands gets
    // the start persons (with famId and onlyThisChild, only persId);
    // ancestors, passed empty, every ancestor generation by generation.
    // counter starts at 2 and counts the parents found; nothing more is
    // expanded once it reaches 8192. Parents beyond generation genLimit (the
    // start persons being generation 1) end the collection. False when the
    // family has no members, genLimit is below -256 (nothing touched) or the
    // counter reached 8192. A person start works on the parents' family with
    // genLimit - 1. An ancestor that cannot be read stays unexpanded.
    bool CollectAncestors(int32_t famId, int32_t persId, TStringObjectList& probands, TStringObjectList& ancestors,
                          bool onlyThisChild, int32_t& counter, int32_t startNumber, int32_t genLimit);

private:
    // The frame of a reading wrapper: call(buffer, size) -> result, called
    // again while the reply was cut; on success read(reply) takes the reply.
    template <typename Call, typename Read>
    bool ReadWrapper(int32_t bufferSize, EReplyLength length, Call&& call, Read&& read)
    {
        TWrapperFrame frame;
        if (!frame.Allowed())
            return false;
        TReplyBuffer buffer(bufferSize);
        if (ReadReply(buffer, length, call) < 0)
            return false;
        read(buffer.Text());
        return true;
    }

    // The frame of a wrapper without reply text: the export's result, or the
    // failure value when the library cannot be entered now. CallQuiet leaves
    // the cursor alone.
    template <typename Call>
    static int32_t CallWrapper(Call&& call, int32_t failure = -1)
    {
        TWrapperFrame frame;
        return frame.Allowed() ? CallExport(call) : failure;
    }
    template <typename Call>
    static int32_t CallQuiet(Call&& call, int32_t failure = -1)
    {
        TWrapperFrame frame(TWrapperFrame::ECursor::Unchanged);
        return frame.Allowed() ? CallExport(call) : failure;
    }

    void SetDataSpace(const std::string& name);
    // Sources, repositories and objects: a name list, and a create call
    // that answers with the new cross-reference.
    bool ReadNames(decltype(&::GGetSourceNames) getter, TStringObjectList& list);
    std::string CreateNamed(decltype(&::GCreateSource) create, const std::string& name);
    // Links and edits too: the export with the current data space and the
    // arguments (texts as zero-terminated bytes); true when it answers 0 or
    // more.
    template <typename Export, typename... Args>
    bool EditCall(Export call, const Args&... args)
    {
        return CallWrapper([&] { return call(DataSpace.c_str(), Arg(args)...); }) >= 0;
    }
    static const char* Arg(const std::string& text) { return text.c_str(); }
    static int32_t Arg(int32_t value) { return value; }
    // A parent the library can link: readable, male or female.
    bool ReadLinkableParent(int32_t persId, TPersRec& rec);
    // A header text of the current data space, as the library gives it.
    std::string ReadHeaderText(decltype(&::GDsGetTitle) getter);
    bool ImpReplaceAndSelect(const char* space, int32_t rememberForDeletion);

    // Persons and families.
    // A reader of a list-rule reply of IDs into the list.
    bool ReadIdList(decltype(&::GGetPersGodparent) getter, int32_t id, int32_t bufferSize, TStringObjectList& list);
    // The same for the exports that take a switch after the buffer.
    bool ReadSwitchedIdList(decltype(&::GGetPersIdsByFamId) getter, int32_t id, bool flag, TStringObjectList& list);
    bool ReadMultiMedia(decltype(&::GGetPersMultiMedia) getter, int32_t id, TStringObjectList& a,
                        TStringObjectList& b, TStringObjectList& c);
    bool ReadCompleteLines(decltype(&::GGetPersComplete) getter, int32_t id, TStringObjectList& list);
    // One stretch of a full-text walk through one of its two exports.
    bool ReadTextWalk(decltype(&::GFindPersonsWithText) walk, const std::string& text, bool matchCase,
                      int32_t fromId, int32_t toId, int32_t maxSeen, bool goOn, int32_t& next, int32_t& seen,
                      std::vector<int32_t>& found);
    void EndTextWalk(decltype(&::GFindPersonsWithText) walk);
    // The captions of the persons of a list-rule reply of IDs.
    bool ReadCaptionList(decltype(&::GGetPersGodparent) getter, int32_t id, TStringObjectList& list);
    // The caption of a person, empty when ID is below 1 or cannot be read.
    std::string CaptionOf(int32_t persId, bool withLifeDates, bool surnameFirst, bool shortGivenNames);
    // The display line of a family, empty when it has no partner.
    std::string FamilyLineOf(int32_t famId, const TFamDataRec& fam, bool withDates, bool surnameFirst,
                             bool shortGivenNames, bool wifeFirst);
    // Puts list entries from..end in display order.
    void OrderFamilies(TStringObjectList& list, int32_t from, bool wifeFirst);
    // The same with each family's data from famData (the families' records
    // already read).
    void OrderFamilies(TStringObjectList& list, int32_t from, bool wifeFirst,
                       const std::function<void(int32_t famId, TFamDataRec& fam)>& famData);
    // The person fields of a GGetPersByID reply into rec, Age made.
    static void PersRecFromReply(int32_t persId, std::string_view reply, TPersRec& rec);
    // The export filter's verdict applied to a person read (see GetPersByID).
    void ApplyExportFilter(int32_t persId, TPersRec& rec);

    // Ancestors.
    // The family among famIds whose members hold the person and both parents
    // (a missing parent matching the empty "0" place); 0 when there is none.
    int32_t FindParentsFamily(const TStringObjectList& famIds, int32_t persId, int32_t fatherId, int32_t motherId);
    // The expansion of the ancestor list from position on.
    bool ExpandAncestors(TStringObjectList& ancestors, int32_t position, int32_t& counter, int32_t genLimit);

    TTavloExports exports_;
    std::string DataSpace;
    // Kept once a larger buffer was needed, so that the library's person-list
    // cache, whose key holds the buffer size, is hit by the next call.
    int32_t AllPersonsBufferSize = WholeSpaceBufferSize;
    int32_t AllFamiliesBufferSize = WholeSpaceBufferSize;
};

// The one binding object of the program: made by the main window at its
// start-up and never released.
extern TTavloImport* TavloImport;

// How many messages the library has shown itself so far: a caller that
// would report the same failure again can see that the user was told.
int LibraryMessagesShown();

} // namespace tavlo
