/* The flat C interface of the database library (libtavlo.so). Texts are
 * zero-terminated UTF-8; numbers are 32-bit signed; replies go into buffers
 * that the caller supplies together with their size.
 *
 * The first argument "name" is the data space to work on; it is loaded when it
 * is not the loaded one. A reply is cut at size - 1 bytes and ends with a
 * zero; its result is what it would have been had it fitted. Lists are
 * TAB-separated. In the replies of a person (GGetPersByID) and of sources,
 * repositories and objects (their records and name lists), a stored text's
 * TAB, characters 4, 7 and 11, and character 16 itself come escaped as
 * character 16 followed by the character plus 64 (TAB: 16 "I"), so that no
 * text splits its field. "Locked" is a data space written by a newer program (see
 * GDsSelect): most exports then refuse with -1. While a merge or backup hands
 * control to the program (its message processing, the merge callback), every
 * export refuses with its failure result. The shortest calling sequence is
 * shown in the README. */
#ifndef TAVLO_EXPORTS_H
#define TAVLO_EXPORTS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TAVLO_EXPORT __attribute__((visibility("default")))

/* Library start, folder and messages */
/* Starts the library's state; a, b, c and text are kept and not used (the program passes 0, 3, 1000, "."). 0, or -1 when refused. */
TAVLO_EXPORT int32_t GInit(int32_t a, int32_t b, int32_t c, const char* text);
/* Releases nothing (the state lives until the process ends); always -1, later calls still work. */
TAVLO_EXPORT int32_t GFree(void);
/* Sets the database folder (give it with a trailing "/"); the three texts are not used. 0. */
TAVLO_EXPORT int32_t GDatabase(const char* folder, const char* text1, const char* text2, const char* text3);
/* Empties the cache of GGetAllPersonsName. 0. */
TAVLO_EXPORT int32_t GClearPersonNameCache(void);
/* The program's message display for errors the library catches; null removes it. */
typedef void (*TavloMessageCallback)(const char* text);
TAVLO_EXPORT void GSetMessageCallback(TavloMessageCallback callback);
/* The program's end: empties the person-name cache and the state's texts and
 * record indexes without writing anything and drops the state; every export
 * called afterwards (GInit too) gives its failure result. 0. */
TAVLO_EXPORT int32_t GReleaseState(void);

/* Data spaces */
/* Creates (or empties) a data space with a new header; 0, -1 for an unusable name or one that exists in another letter case. */
TAVLO_EXPORT int32_t GDsCreate(const char* name, const char* title, const char* submitterName,
                               const char* submitterAddress, const char* submitterNote);
/* Rewrites the header. moment: days since 30.12.1899, the fraction being the
 * time of day; utf8: 0 writes the character set "ANSI", any other value
 * "UTF-8". 0, -1 when the data space does not load or is locked. */
TAVLO_EXPORT int32_t GDsChangeHead(const char* name, const char* title, const char* submitterName,
                                   const char* submitterAddress, const char* submitterNote, double moment, int32_t utf8);
/* Stamps the header with moment (days since 30.12.1899) and the program's version. 0, -1 when the data space does not load. */
TAVLO_EXPORT int32_t GDsChangeHeadTime(const char* name, double moment);
/* The data-space names of the folder, TAB-separated; result: reply length without the last TAB, -1 when there is none. */
TAVLO_EXPORT int32_t GDsGet(const char* ignored, char* buffer, int32_t size);
/* 1 selected, 0x80000001 selected but written by a newer program (locked),
 * -1 files missing, 0 loading failed. */
TAVLO_EXPORT int32_t GDsSelect(const char* name);
/* Header title; result: its length - 1, -1 when empty (buffer untouched). */
TAVLO_EXPORT int32_t GDsGetTitle(const char* name, char* buffer, int32_t size);
/* Header source (program name); result as GDsGetTitle. */
TAVLO_EXPORT int32_t GDsGetSour(const char* name, char* buffer, int32_t size);
/* Submitter's name; result as GDsGetTitle. */
TAVLO_EXPORT int32_t GDsGetSubm(const char* name, char* buffer, int32_t size);
/* Submitter's note; result as GDsGetTitle. */
TAVLO_EXPORT int32_t GDsGetSubMitterNote(const char* name, char* buffer, int32_t size);
/* Header date and time as digits "YYYYMMDDhhmmss"; a header date that is no GEDCOM date as it stands, two blanks and the time; result as GDsGetTitle. */
TAVLO_EXPORT int32_t GDsGetTm(const char* name, char* buffer, int32_t size);
/* Renames a data space (replacing one of the new name); 1 done, 0 the files could not be moved (nothing changed), -1 unknown or unusable name. */
TAVLO_EXPORT int32_t GDsRename(const char* name, const char* newName);
/* Copies a data space under a new name; results as GDsRename. */
TAVLO_EXPORT int32_t GDsDublicate(const char* name, const char* newName);
/* Number of records minus 1 (the header); -1 when the data space does not load. */
TAVLO_EXPORT int32_t GDsCntDB(const char* name);
/* Number of persons; -1 when the data space does not load. */
TAVLO_EXPORT int32_t GDsCntPers(const char* name);
/* Number of families (after the consistency check); -1 when the data space does not load. */
TAVLO_EXPORT int32_t GDsCntFam(const char* name);
/* Record number of the first person (0: none); -1 when the data space does not load. */
TAVLO_EXPORT int32_t GDsFirstPersID(const char* name);
/* Record number of the first family (0: none); -1 when the data space does not load. */
TAVLO_EXPORT int32_t GDsFirstFamID(const char* name);
/* Writes "F_<dumpName>" and "B_<dumpName>" (all lines and records as text) into the database folder; always -1. */
TAVLO_EXPORT int32_t GDsDumpFieldValues(const char* name, const char* dumpName);

/* Lists and searches */
/* Surnames of persons (sexCode 0 all, 1 male, 2 female), each once, German order, TAB-separated; result: reply length, -1 when empty. */
TAVLO_EXPORT int32_t GGetNames(const char* name, char* buffer, int32_t size, int32_t sexCode);
/* Places of the events chosen by eventCode (0 all), each once, German order; result as GGetNames. */
TAVLO_EXPORT int32_t GGetPlaces(const char* name, char* buffer, int32_t size, int32_t eventCode);
/* Caption of every person matching sex text and years (0: no bound), TAB-separated; flag > 0 adds the ID; result as GGetNames. */
TAVLO_EXPORT int32_t GGetAllPersonsName(const char* name, char* buffer, int32_t size, const char* sexText,
                                        int32_t yearFrom, int32_t yearTo, int32_t flag);
/* Caption of every family within the years, TAB-separated; result as GGetNames. */
TAVLO_EXPORT int32_t GGetAllFamilies(const char* name, char* buffer, int32_t size, int32_t yearFrom, int32_t yearTo);
/* Persons whose surname (else given names) is searched, in any letter case:
 * entries "sort text TAB ID" (every second field is an ID), sorted, each
 * once; result: reply length, -1 when none. */
TAVLO_EXPORT int32_t GGetPersIdsByName(const char* name, const char* searched, char* buffer, int32_t size,
                                       int32_t sexCode);
/* As GGetPersIdsByName, for the persons with an event at place (eventCode 0: any event). */
TAVLO_EXPORT int32_t GGetPersIdsByPlace(const char* name, const char* place, char* buffer, int32_t size,
                                        int32_t eventCode);
/* Renames a place everywhere; result: number of lines changed, -1 when the data space does not load. */
TAVLO_EXPORT int32_t GChangePlaces(const char* name, const char* oldPlace, const char* newPlace);

/* Creating and changing persons; godparents and witnesses */
/* Creates a person; reply "@I<n>@"; result: the new person's record number, -1 on failure. */
TAVLO_EXPORT int32_t GCreatePerson(const char* name, const char* givenNames, const char* surname, const char* sex,
                                   char* buffer, int32_t size);
/* The person's ID as decimal text, then the texts of a person in TPersRec
 * order; 0 (also when nothing changed), -1 for an ID that is no person. */
TAVLO_EXPORT int32_t GChangePerson(const char* name, const char* id, const char* surname, const char* givenNames,
                                   const char* birthDate, const char* birthPlace, const char* deathDate,
                                   const char* deathPlace, const char* religion, const char* occupation,
                                   const char* baptismDate, const char* baptismPlace, const char* burialDate,
                                   const char* burialPlace, const char* sex, const char* changeDate,
                                   const char* changeTime, const char* title, const char* namePrefix,
                                   const char* nickname, const char* surnamePrefix, const char* nameSuffix,
                                   const char* callName);
/* Replaces the person's note; 0, -1 for an ID that is no person. */
TAVLO_EXPORT int32_t GChangePersNote(const char* name, int32_t id, const char* note);
/* Adds a godparent; 0, -1 for IDs that are no persons. */
TAVLO_EXPORT int32_t GAddGodparentToPers(const char* name, int32_t persId, int32_t godparentId);
/* Removes a godparent; 0, -1 on failure. */
TAVLO_EXPORT int32_t GRemoveGodparentFromPers(const char* name, int32_t persId, int32_t godparentId);
/* Adds a marriage witness to a family; 0, -1 on failure. */
TAVLO_EXPORT int32_t GAddWitnessToFam(const char* name, int32_t famId, int32_t witnessId);
/* Removes a marriage witness; 0, -1 on failure. */
TAVLO_EXPORT int32_t GRemoveWitnessFromFam(const char* name, int32_t famId, int32_t witnessId);

/* Parent, spouse and child links (the sex texts "M" and "F" give the roles
 * husband and wife). */
/* Makes the person a child of the family; 0, -1 on failure. */
TAVLO_EXPORT int32_t GAssignChildToFamily(const char* name, int32_t childId, int32_t famId);
/* Gives the person a parent (famId -1: the family is found or made); 0, -1 on failure (also sex "X"). */
TAVLO_EXPORT int32_t GAssignParentToPerson(const char* name, int32_t persId, int32_t parentId, int32_t famId,
                                           const char* sex);
/* Makes two persons spouses in a new or existing family; 0, -1 on failure. */
TAVLO_EXPORT int32_t GAssignSpouseToPerson(const char* name, int32_t persId, int32_t spouseId, const char* sex);
/* Puts newSpouseId in oldSpouseId's place in the family; 0, -1 on failure. */
TAVLO_EXPORT int32_t GReplaceSpouseOfPerson(const char* name, int32_t famId, int32_t oldSpouseId, int32_t newSpouseId);
/* Takes the parent away from the person; 0, -1 on failure. */
TAVLO_EXPORT int32_t GRemoveParentFromPerson(const char* name, int32_t persId, int32_t parentId);
/* Takes the person out of the family; persId 0 takes the family record's own
 * tag and cross-reference away. 0, -1 on failure. */
TAVLO_EXPORT int32_t GRemoveSpouseFromPerson(const char* name, int32_t famId, int32_t persId);
/* Swaps husband and wife in the family of the two persons; 0, -1 when they share no family. */
TAVLO_EXPORT int32_t GChangeSpouses(const char* name, int32_t personA, int32_t personB);

/* Deletes and the family's own data */
/* Deletes the person and its links; 1 done, -1 for an ID that is no person. */
TAVLO_EXPORT int32_t GDeletePerson(const char* name, int32_t persId);
/* Replaces the family's note; 0, -1 for an ID that is no family. */
TAVLO_EXPORT int32_t GChangeFamNote(const char* name, int32_t famId, const char* note);
/* Marriage, second marriage and divorce; dates in display form ("dd.mm.yyyy",
 * "mm.yyyy", "yyyy", optional qualifier); famOrder is the family's order.
 * 0, -1 for an ID that is no family. */
TAVLO_EXPORT int32_t GChangeFamMarriedData(const char* name, int32_t famId, const char* marrDate,
                                           const char* marrPlace, const char* marrDate2, const char* marrPlace2,
                                           const char* divDate, const char* divPlace, int32_t famOrder);

/* Sources (by display name "[name]", name or cross-reference) */
/* The source's items in four sections; result 11 when found, -1 when not. */
TAVLO_EXPORT int32_t GGetSourceByName(const char* name, const char* reference, char* buffer, int32_t size);
/* Display names of all sources, TAB-separated; result: their number - 1, -1 when none. */
TAVLO_EXPORT int32_t GGetSourceNames(const char* name, char* buffer, int32_t size);
/* Creates a source; reply "@S<n>@"; result: the reply's length, -1 on failure (also a short name in use). */
TAVLO_EXPORT int32_t GCreateSource(const char* name, const char* sourceName, char* buffer, int32_t size);
/* Replaces the source's text; 0, -1 for an unknown source. */
TAVLO_EXPORT int32_t GChangeSourceText(const char* name, const char* reference, const char* text);
/* Changes the source's short name, title, author and publication; 0, -1 on failure. */
TAVLO_EXPORT int32_t GChangeSourceAbbrTitelAutorPubl(const char* name, const char* reference, const char* shortName,
                                                     const char* title, const char* author, const char* publication);
/* Cites the source cited in the source citing; 0, -1 on failure. */
TAVLO_EXPORT int32_t GAddSourceToSource(const char* name, const char* citing, const char* cited);
/* Cites the source for the person; 0, -1 on failure. */
TAVLO_EXPORT int32_t GAddSourceToPerson(const char* name, int32_t persId, const char* source);
/* Cites the source for the family; 0, -1 on failure. */
TAVLO_EXPORT int32_t GAddSourceToFamilie(const char* name, int32_t famId, const char* source);
/* Removes the citation (with its PAGE lines); 0, -1 when there is none. */
TAVLO_EXPORT int32_t GRemoveSourceFromSource(const char* name, const char* citing, const char* cited);
/* Removes the person's citation of the source; 0, -1 when there is none. */
TAVLO_EXPORT int32_t GRemoveSourceFromPerson(const char* name, int32_t persId, const char* source);
/* Removes the family's citation of the source; 0, -1 when there is none. */
TAVLO_EXPORT int32_t GRemoveSourceFromFamilie(const char* name, int32_t famId, const char* source);
/* The cross-reference of a source given by display name; buffer: room for at
 * least 65 bytes. Result: the length written. */
TAVLO_EXPORT int32_t GMapSourceName(const char* name, const char* sourceName, char* buffer);
/* Deletes the source and every citation of it; 0, -1 for an unknown source. */
TAVLO_EXPORT int32_t GDeleteSource(const char* name, const char* reference);

/* Repositories (the repository comes first in add and remove) */
/* The repository's items; result 5 when found, -1 when not. */
TAVLO_EXPORT int32_t GGetRepoByName(const char* name, const char* repoName, char* buffer, int32_t size);
/* Names of all repositories, TAB-separated; result: their number - 1, -1 when none. */
TAVLO_EXPORT int32_t GGetRepoNames(const char* name, char* buffer, int32_t size);
/* Creates a repository; reply "@R<n>@"; result as GCreateSource. */
TAVLO_EXPORT int32_t GCreateRepo(const char* name, const char* repoName, char* buffer, int32_t size);
/* Renames a repository (exact case); 0, -1 on failure. */
TAVLO_EXPORT int32_t GChangeRepoName(const char* name, const char* oldName, const char* newName);
/* Replaces the repository's address; 0, -1 on failure. */
TAVLO_EXPORT int32_t GChangeRepoAdress(const char* name, const char* reference, const char* address);
/* Replaces the repository's note; 0, -1 on failure. */
TAVLO_EXPORT int32_t GChangeRepoNote(const char* name, const char* reference, const char* note);
/* Links the repository to the source (replacing a link there); 0, -1 on failure. */
TAVLO_EXPORT int32_t GAddRepoToSource(const char* name, const char* repo, const char* source);
/* Removes the link; 0, -1 when there is none. */
TAVLO_EXPORT int32_t GRemoveRepoFromSource(const char* name, const char* repo, const char* source);
/* Deletes the repository and its links; 0, -1 for an unknown repository. */
TAVLO_EXPORT int32_t GDeleteRepo(const char* name, const char* reference);

/* Multimedia objects (by title or cross-reference) */
/* Title TAB note TAB file of the object; result: reply length with the last TAB, -1 when not found. */
TAVLO_EXPORT int32_t GGetObjectByName(const char* name, const char* reference, char* buffer, int32_t size);
/* Changes title, note and file of the object named by title; 0, -1 on failure. */
TAVLO_EXPORT int32_t GChangeObjectTitelNoteFile(const char* name, const char* title, const char* newTitle,
                                                const char* note, const char* fileName);
/* Titles of all objects, TAB-separated; result: their number - 1, -1 when none. */
TAVLO_EXPORT int32_t GGetObjectNames(const char* name, char* buffer, int32_t size);
/* Creates an object; reply "@O<n>@"; result as GCreateSource. */
TAVLO_EXPORT int32_t GCreateObject(const char* name, const char* title, char* buffer, int32_t size);
/* Links the object to the source; 0, -1 on failure. */
TAVLO_EXPORT int32_t GAddObjectToSource(const char* name, const char* source, const char* object);
/* Links the object to the repository; 0, -1 on failure. */
TAVLO_EXPORT int32_t GAddObjectToRepo(const char* name, const char* repo, const char* object);
/* Links the object to the person; 0, -1 on failure. */
TAVLO_EXPORT int32_t GAddObjectToPers(const char* name, int32_t persId, const char* object);
/* Links the object to the family; 0, -1 on failure. */
TAVLO_EXPORT int32_t GAddObjectToFam(const char* name, int32_t famId, const char* object);
/* Removes the link; 0, -1 when there is none. */
TAVLO_EXPORT int32_t GRemoveObjectFromSource(const char* name, const char* source, const char* object);
/* Removes the link; 0, -1 when there is none. */
TAVLO_EXPORT int32_t GRemoveObjectFromRepo(const char* name, const char* repo, const char* object);
/* Removes the link; 0, -1 when there is none. */
TAVLO_EXPORT int32_t GRemoveObjectFromPers(const char* name, int32_t persId, const char* object);
/* Removes the link; 0, -1 when there is none. */
TAVLO_EXPORT int32_t GRemoveObjectFromFam(const char* name, int32_t famId, const char* object);
/* Deletes the object and every link to it; 0, -1 for an unknown object. */
TAVLO_EXPORT int32_t GDeleteObject(const char* name, const char* reference);
/* Turns the inline objects of a record into object records, before a window
   that names objects by their titles changes one: the record with the
   identifier xref, or with an empty xref the record number id. The number
   converted, -1 for an unknown record or a failed conversion. */
TAVLO_EXPORT int32_t GConvertInlineObjects(const char* name, int32_t id, const char* xref);

/* One person or family */
/* The person's 21 texts (TPersRec order), TAB-separated; result 22, -1 for an ID that is no person. */
TAVLO_EXPORT int32_t GGetPersByID(const char* name, int32_t id, char* buffer, int32_t size);
/* The family's ten items, separated by BEL (7); result: their number, -1 for an ID that is no family. */
TAVLO_EXPORT int32_t GGetFamData(const char* name, int32_t id, char* buffer, int32_t size, int32_t withSources);
/* The person's note as lines (withSources 1: with "[source]" lines); result: number of lines, -1 on failure. */
TAVLO_EXPORT int32_t GGetPersText(const char* name, int32_t id, char* buffer, int32_t size, int32_t withSources);
/* The value of the person's first NAME line as it stands ("Johann Müller", "Anna /Meyer/");
   result 1, 0 (empty text) for a person without NAME line, -1 for an ID that is no person. */
TAVLO_EXPORT int32_t GGetPersNameValue(const char* name, int32_t id, char* buffer, int32_t size);
/* Everything of a person in one reply, TAB-separated; result: number of entries, -1 on failure. */
TAVLO_EXPORT int32_t GGetPersComplete(const char* name, int32_t id, char* buffer, int32_t size);
/* Everything of a family in one reply; result as GGetPersComplete. */
TAVLO_EXPORT int32_t GGetFamComplete(const char* name, int32_t id, char* buffer, int32_t size);
/* The person's record as GEDCOM lines "level;value"; result: number of lines, -1 on failure. */
TAVLO_EXPORT int32_t GGetPersGedCom(const char* name, int32_t id, char* buffer, int32_t size);
/* The family's record as GEDCOM lines; result as GGetPersGedCom. */
TAVLO_EXPORT int32_t GGetFamGedCom(const char* name, int32_t id, char* buffer, int32_t size);
/* Direct entry of the binding: the persons of the record numbers fromId to toId (both included) in record
 * order, each as GGetPersByID answers, and with withFamilies 1 also each person's families as
 * GGetFamIdsByPersId (partnerNetwork 0) answers and, once per family of the stretch, its partners as
 * GGetPartnerIdsByFamId (wifeFirst 0) and its data as GGetFamData (withSources 0) answer. A record that is no
 * person is left out. Each answer is a piece "result:length:text" (the text up to its first zero byte); a
 * person is "P" ID ":" piece [families piece], a family "F" ID ":" partners piece, data piece.
 * Result: the length of the reply, -1 on failure. */
TAVLO_EXPORT int32_t GGetPersonsOfStretch(const char* name, int32_t fromId, int32_t toId, int32_t withFamilies,
                                          char* buffer, int32_t size);
/* Direct entry of the binding: for each of the count record numbers of ids in list order (a repeated one
 * again), with withPersons 1 the person as GGetPersByID answers and with withPartners 1 its partners as
 * GGetPartIdsByPersId answers, each a piece "result:length:text" (the text up to its first zero byte, result
 * below 0 where the single export fails): "P" ID ":" [person piece] [partners piece].
 * Result: the length of the reply, -1 on failure. */
TAVLO_EXPORT int32_t GGetPersonsOfIds(const char* name, const int32_t* ids, int32_t count, int32_t withPersons,
                                      int32_t withPartners, char* buffer, int32_t size);
/* Direct entry of the binding: for each record number from fromId to toId (both included; toId beyond the last
 * record means up to it) that is a family, in record order, its data as GGetFamData answers with withSources:
 * "F" ID ":" piece "result:length:text" (the text up to its first zero byte). A record that is no family is
 * left out. Result: the length of the reply, -1 on failure and for fromId below 0 or toId below fromId. */
TAVLO_EXPORT int32_t GGetFamiliesOfStretch(const char* name, int32_t fromId, int32_t toId, int32_t withSources,
                                           char* buffer, int32_t size);

/* Relations, media, godparents and witnesses */
/* IDs of the person's partners, TAB-separated; result: their number, -1 on failure. */
TAVLO_EXPORT int32_t GGetPartIdsByPersId(const char* name, int32_t id, char* buffer, int32_t size);
/* IDs of father and mother (motherFirst 1: mother first); result: their number, -1 on failure. */
TAVLO_EXPORT int32_t GGetParentIdsByPersId(const char* name, int32_t id, char* buffer, int32_t size,
                                           int32_t motherFirst);
/* The person's families (partnerNetwork 0), or those of its partner network
 * too; result: number of IDs, -1 on failure. */
TAVLO_EXPORT int32_t GGetFamIdsByPersId(const char* name, int32_t id, char* buffer, int32_t size,
                                        int32_t partnerNetwork);
/* Husband, wife, then children by birth (wifeFirst 1: wife first), "0" for a missing spouse; result: number of IDs, -1 on failure. */
TAVLO_EXPORT int32_t GGetPersIdsByFamId(const char* name, int32_t id, char* buffer, int32_t size, int32_t wifeFirst);
/* The first two IDs of GGetPersIdsByFamId, without reading the children; result as there. */
TAVLO_EXPORT int32_t GGetPartnerIdsByFamId(const char* name, int32_t id, char* buffer, int32_t size,
                                           int32_t wifeFirst);
/* The person's objects (title TAB file per object); result: number of entries, -1 on failure. */
TAVLO_EXPORT int32_t GGetPersMultiMedia(const char* name, int32_t id, char* buffer, int32_t size);
/* The family's objects; result as GGetPersMultiMedia. */
TAVLO_EXPORT int32_t GGetFamMultiMedia(const char* name, int32_t id, char* buffer, int32_t size);
/* IDs of the person's godparents; result: their number, -1 on failure. */
TAVLO_EXPORT int32_t GGetPersGodparent(const char* name, int32_t id, char* buffer, int32_t size);
/* IDs of the persons this one is godparent of; result as GGetPersGodparent. */
TAVLO_EXPORT int32_t GGetPersForGodparent(const char* name, int32_t id, char* buffer, int32_t size);
/* IDs of the family's marriage witnesses; result as GGetPersGodparent. */
TAVLO_EXPORT int32_t GGetFamWitness(const char* name, int32_t id, char* buffer, int32_t size);
/* IDs of the families this person witnessed; result as GGetPersGodparent. */
TAVLO_EXPORT int32_t GGetPersForWitness(const char* name, int32_t id, char* buffer, int32_t size);
/* Direct entries of the binding. */
/* Record number of the family with these parents (and the child, when not 0); -1 when there is none. */
TAVLO_EXPORT int32_t GFindFamilyByMembers(const char* name, int32_t childId, int32_t parentA, int32_t parentB);
/* The full-text search over the persons with record numbers fromId to toId (both included): those whose
 * complete listing (GGetPersComplete, each piece between TABs without level and tag) or, where that names a
 * NOTE record, whose note holds the text (matchCase 0: both sides upper-cased); the walk ends after maxSeen
 * persons with a listing. goOn 1 continues a walk in stretches, keeping the family captions, object titles
 * and source names made so far (the data space must not change meanwhile); goOn 0 starts afresh and forgets
 * them, and with toId below fromId only forgets them. Reply: the next record number, the number of persons
 * seen, then the IDs found, TAB-separated; result: number of entries, -1 on failure. */
TAVLO_EXPORT int32_t GFindPersonsWithText(const char* name, const char* text, int32_t matchCase, int32_t fromId,
                                          int32_t toId, int32_t maxSeen, int32_t goOn, char* buffer, int32_t size);
/* The same walk over the families with record numbers fromId to toId: those whose note as GGetFamData gives it
 * with the marks of the cited sources holds the text within one of its lines (a CR in a line passed over); a NOTE
 * record many families name is read once per walk. A family counts as seen when GGetFamData reads it. goOn and
 * the reply as for GFindPersonsWithText; -1 also for a text that holds a line break. */
TAVLO_EXPORT int32_t GFindFamiliesWithText(const char* name, const char* text, int32_t matchCase, int32_t fromId,
                                           int32_t toId, int32_t maxSeen, int32_t goOn, char* buffer, int32_t size);
/* Deletes the family and every line naming it; 0 (also for an empty identifier, nothing then changes). */
TAVLO_EXPORT int32_t GDeleteFamily(int32_t id, const char* name);

/* Saving, change test, backups */
/* What the library needs of the program's application object: a way to let
 * the windows process their pending messages during long work. */
typedef struct TavloApplication {
    void (*ProcessMessages)(void* context);
    void* Context;
} TavloApplication;
/* 1 unchanged since the last load or save, -1 changed (or the data space does not load). */
TAVLO_EXPORT int32_t GIsDBChanged(const char* name);
/* Number of lines of the data space; -1 when it does not load or while locked. */
TAVLO_EXPORT int32_t GDBFieldRecords(const char* name);
/* Saves under saveName in folder; then the data space is that one. 0 saved, -1 failed (name, records and change mark stay). */
TAVLO_EXPORT int32_t GSaveDB(const char* name, const char* folder, const char* saveName);
/* Writes a dated backup pair into folder, prunes older ones when prune > 0; 0 written, -1 failed (empty name, locked, write error). */
TAVLO_EXPORT int32_t GBackUpDB(const char* name, const char* folder, int32_t prune, TavloApplication* app);
/* Restores a backup pair after loading it; 1 restored, -1 when it does not load or cannot be put in place (the data space stays as it was). */
TAVLO_EXPORT int32_t GImpLoadBackUpFile(const char* name, const char* blockFile, const char* fieldFile);

/* GEDCOM export */
/* Exports the data space (marriageSwitch 0: only the first marriage date and place, else every marriage as a MARR
 * event of its own; formatSwitch 1: with byte-order mark); 0, -1 on failure. */
TAVLO_EXPORT int32_t GSaveDBAsGedCom(const char* name, const char* path, int32_t marriageSwitch, int32_t formatSwitch);
/* Exports the persons of "id;id;..." with their families and references; results as GSaveDBAsGedCom. */
TAVLO_EXPORT int32_t GSavePersonsAsGedCom(const char* name, const char* ids, const char* path, int32_t marriageSwitch,
                                          int32_t formatSwitch);

/* Merging */
/* The program's application object for the long merges, which let the
 * windows process their pending messages while they run. */
TAVLO_EXPORT void GSetApplication(TavloApplication* app);
/* Appends every person, family, object, repository, source and note of sourceName to targetName, saves it and deletes the source; 0, -1 on failure (both unchanged). */
TAVLO_EXPORT int32_t GImpMergeSpaces(const char* targetName, const char* sourceName);
/* The caller's decision for one source person: returns the action (0 take
 * the data over into *matched, 1 create anew, 2 or negative skip). */
typedef int32_t (*TavloMergeCallback)(int32_t sourcePersonId, int32_t* matched);
/* Offers every source person to the callback (callbackCell: the address of a
 * cell that holds it) and saves the target after each one taken; 0, -1 when
 * the source does not load or the target is locked. */
TAVLO_EXPORT int32_t GImpMergeSpacesEX(const char* targetName, const char* sourceName,
                                       TavloMergeCallback* callbackCell);
/* What the last person-by-person merge did: persons whose data changed,
 * persons created, values changed or added (entries, note, carried lines),
 * source lines that could not go along (links into the source data space,
 * details the entries do not hold), persons that failed and saves that
 * failed. */
typedef struct TavloMergeCounts {
    int32_t ChangedPersons;
    int32_t CreatedPersons;
    int32_t ChangedValues;
    int32_t LinesLeft;
    int32_t FailedPersons;
    int32_t FailedSaves;
} TavloMergeCounts;
/* Copies the counts of the last GImpMergeSpacesEX; 0, -1 without a place to put them. */
TAVLO_EXPORT int32_t GGetMergeCounts(TavloMergeCounts* counts);

/* GEDCOM import */
/* Imports a GEDCOM file into "_import_"; the number of lines read, 0 when the file cannot be opened, minus the line where it stopped on an error, -1 when the folder cannot be made. A file whose header is followed by no record of data (nothing, "0 TRLR", only submitters, or lines of no GEDCOM) is refused with a message, minus its last line, and a GImpReplace after it changes nothing. */
TAVLO_EXPORT int32_t GImpLoadFile(const char* path, int32_t unused);
/* After a failed import the line where it stopped; after a successful one the number of lines, negated. */
TAVLO_EXPORT int32_t GImpErrLineNo(void);
/* What the last import read: counts gets (as far as countSize goes) 1 when the
 * file ended with its trailer line, else 0; the persons; the families; the
 * records of the kinds the windows show (persons, families, objects,
 * repositories, sources, notes); the lines taken up into the line before
 * them (rests of a value or of an ID that a raw line break split off, with no
 * level number or one that cannot follow); the byte-order marks dropped from
 * the start of lines; the records whose IDs were too long to be looked up and
 * got new ones, with every pointer to them; the lines whose bytes that are no
 * UTF-8 were read as Windows-1252 in a file that names UTF-8 or no set; the
 * records whose ID a record before them has; the lines whose second word is
 * no tag, taken as the rest of the text before; the lines more than one level
 * below a line without text, set one level below it; the families the
 * consistency check will take out when the data is loaded (no person names
 * them, they name no person and hold no data); the FAMS and FAMC lines it
 * will take out (they name a record that is no family). kinds gets the records of any
 * other kind (but the header and submitters), one "TAG=count" a line, a
 * record without a kind (its ID never closed) under an empty tag. Result: the
 * length of that text, -1 when no import has run. */
TAVLO_EXPORT int32_t GImpGetSummary(int32_t* counts, int32_t countSize, char* kinds, int32_t kindsSize);
/* Puts the imported files in place of the data space and loads it (rememberForDeletion 1: see GGetDeleteAtExitFiles); 0, -1 on failure (the data space stays). */
TAVLO_EXPORT int32_t GImpReplace(const char* name, int32_t rememberForDeletion);
/* Does nothing; always -1. */
TAVLO_EXPORT int32_t GSynImport(void* a, void* b);
/* The two files that GImpReplace with flag 1 replaced, to be deleted when the
 * program ends; 0, -1 when there are none. */
TAVLO_EXPORT int32_t GGetDeleteAtExitFiles(char* blockBuffer, int32_t blockSize, char* fieldBuffer, int32_t fieldSize);

#ifdef __cplusplus
}
#endif

#endif
