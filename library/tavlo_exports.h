/* The flat C interface of the database library (libtavlo.so). Texts are
 * zero-terminated UTF-8; numbers are 32-bit signed; replies go into buffers
 * that the caller supplies together with their size. */
#ifndef TAVLO_EXPORTS_H
#define TAVLO_EXPORTS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TAVLO_EXPORT __attribute__((visibility("default")))

/* Library start, folder and messages */
TAVLO_EXPORT int32_t GInit(int32_t a, int32_t b, int32_t c, const char* text);
TAVLO_EXPORT int32_t GFree(void);
TAVLO_EXPORT int32_t GDatabase(const char* folder, const char* text1, const char* text2, const char* text3);
TAVLO_EXPORT int32_t GClearPersonNameCache(void);
/* The program's message display for errors the library catches; null removes it. */
typedef void (*TavloMessageCallback)(const char* text);
TAVLO_EXPORT void GSetMessageCallback(TavloMessageCallback callback);

/* Data spaces */
TAVLO_EXPORT int32_t GDsCreate(const char* name, const char* title, const char* submitterName,
                               const char* submitterAddress, const char* submitterNote);
/* moment: days since 30.12.1899, the fraction being the time of day;
 * utf8: 0 writes the character set "ANSI", any other value "UTF-8". */
TAVLO_EXPORT int32_t GDsChangeHead(const char* name, const char* title, const char* submitterName,
                                   const char* submitterAddress, const char* submitterNote, double moment, int32_t utf8);
TAVLO_EXPORT int32_t GDsChangeHeadTime(const char* name, double moment);
TAVLO_EXPORT int32_t GDsGet(const char* ignored, char* buffer, int32_t size);
/* 1 selected, 0x80000001 selected but written by a newer program (locked),
 * -1 files missing, 0 loading failed. */
TAVLO_EXPORT int32_t GDsSelect(const char* name);
TAVLO_EXPORT int32_t GDsGetTitle(const char* name, char* buffer, int32_t size);
TAVLO_EXPORT int32_t GDsGetSour(const char* name, char* buffer, int32_t size);
TAVLO_EXPORT int32_t GDsGetSubm(const char* name, char* buffer, int32_t size);
TAVLO_EXPORT int32_t GDsGetSubMitterNote(const char* name, char* buffer, int32_t size);
TAVLO_EXPORT int32_t GDsGetTm(const char* name, char* buffer, int32_t size);
TAVLO_EXPORT int32_t GDsRename(const char* name, const char* newName);
TAVLO_EXPORT int32_t GDsDublicate(const char* name, const char* newName);
TAVLO_EXPORT int32_t GDsCntDB(const char* name);
TAVLO_EXPORT int32_t GDsCntPers(const char* name);
TAVLO_EXPORT int32_t GDsCntFam(const char* name);
TAVLO_EXPORT int32_t GDsFirstPersID(const char* name);
TAVLO_EXPORT int32_t GDsFirstFamID(const char* name);
TAVLO_EXPORT int32_t GDsDumpFieldValues(const char* name, const char* dumpName);

/* Lists and searches */
TAVLO_EXPORT int32_t GGetNames(const char* name, char* buffer, int32_t size, int32_t sexCode);
TAVLO_EXPORT int32_t GGetPlaces(const char* name, char* buffer, int32_t size, int32_t eventCode);
TAVLO_EXPORT int32_t GGetAllPersonsName(const char* name, char* buffer, int32_t size, const char* sexText,
                                        int32_t yearFrom, int32_t yearTo, int32_t flag);
TAVLO_EXPORT int32_t GGetAllFamilies(const char* name, char* buffer, int32_t size, int32_t yearFrom, int32_t yearTo);
/* Entries "sort text TAB ID": every second field of the reply is an ID. */
TAVLO_EXPORT int32_t GGetPersIdsByName(const char* name, const char* searched, char* buffer, int32_t size,
                                       int32_t sexCode);
TAVLO_EXPORT int32_t GGetPersIdsByPlace(const char* name, const char* place, char* buffer, int32_t size,
                                        int32_t eventCode);
TAVLO_EXPORT int32_t GChangePlaces(const char* name, const char* oldPlace, const char* newPlace);

/* Creating and changing persons; godparents and witnesses */
TAVLO_EXPORT int32_t GCreatePerson(const char* name, const char* givenNames, const char* surname, const char* sex,
                                   char* buffer, int32_t size);
/* The person's ID as decimal text, then the texts of a person in TPersRec order. */
TAVLO_EXPORT int32_t GChangePerson(const char* name, const char* id, const char* surname, const char* givenNames,
                                   const char* birthDate, const char* birthPlace, const char* deathDate,
                                   const char* deathPlace, const char* religion, const char* occupation,
                                   const char* baptismDate, const char* baptismPlace, const char* burialDate,
                                   const char* burialPlace, const char* sex, const char* changeDate,
                                   const char* changeTime, const char* title, const char* namePrefix,
                                   const char* nickname, const char* surnamePrefix, const char* nameSuffix,
                                   const char* callName);
TAVLO_EXPORT int32_t GChangePersNote(const char* name, int32_t id, const char* note);
TAVLO_EXPORT int32_t GAddGodparentToPers(const char* name, int32_t persId, int32_t godparentId);
TAVLO_EXPORT int32_t GRemoveGodparentFromPers(const char* name, int32_t persId, int32_t godparentId);
TAVLO_EXPORT int32_t GAddWitnessToFam(const char* name, int32_t famId, int32_t witnessId);
TAVLO_EXPORT int32_t GRemoveWitnessFromFam(const char* name, int32_t famId, int32_t witnessId);

/* Parent, spouse and child links (the sex texts "M" and "F" give the roles
 * husband and wife). */
TAVLO_EXPORT int32_t GAssignChildToFamily(const char* name, int32_t childId, int32_t famId);
TAVLO_EXPORT int32_t GAssignParentToPerson(const char* name, int32_t persId, int32_t parentId, int32_t famId,
                                           const char* sex);
TAVLO_EXPORT int32_t GAssignSpouseToPerson(const char* name, int32_t persId, int32_t spouseId, const char* sex);
TAVLO_EXPORT int32_t GReplaceSpouseOfPerson(const char* name, int32_t famId, int32_t oldSpouseId, int32_t newSpouseId);
TAVLO_EXPORT int32_t GRemoveParentFromPerson(const char* name, int32_t persId, int32_t parentId);
/* persId 0 takes the family record's own tag and cross-reference away. */
TAVLO_EXPORT int32_t GRemoveSpouseFromPerson(const char* name, int32_t famId, int32_t persId);
TAVLO_EXPORT int32_t GChangeSpouses(const char* name, int32_t personA, int32_t personB);

/* Deletes and the family's own data */
TAVLO_EXPORT int32_t GDeletePerson(const char* name, int32_t persId);
TAVLO_EXPORT int32_t GChangeFamNote(const char* name, int32_t famId, const char* note);
/* Dates in display form ("dd.mm.yyyy", "mm.yyyy", "yyyy", optional qualifier). */
TAVLO_EXPORT int32_t GChangeFamMarriedData(const char* name, int32_t famId, const char* marrDate,
                                           const char* marrPlace, const char* marrDate2, const char* marrPlace2,
                                           const char* divDate, const char* divPlace, int32_t famOrder);

/* Sources (by display name "[name]", name or cross-reference) */
TAVLO_EXPORT int32_t GGetSourceByName(const char* name, const char* reference, char* buffer, int32_t size);
TAVLO_EXPORT int32_t GGetSourceNames(const char* name, char* buffer, int32_t size);
TAVLO_EXPORT int32_t GCreateSource(const char* name, const char* sourceName, char* buffer, int32_t size);
TAVLO_EXPORT int32_t GChangeSourceText(const char* name, const char* reference, const char* text);
TAVLO_EXPORT int32_t GChangeSourceAbbrTitelAutorPubl(const char* name, const char* reference, const char* shortName,
                                                     const char* title, const char* author, const char* publication);
TAVLO_EXPORT int32_t GAddSourceToSource(const char* name, const char* citing, const char* cited);
TAVLO_EXPORT int32_t GAddSourceToPerson(const char* name, int32_t persId, const char* source);
TAVLO_EXPORT int32_t GAddSourceToFamilie(const char* name, int32_t famId, const char* source);
TAVLO_EXPORT int32_t GRemoveSourceFromSource(const char* name, const char* citing, const char* cited);
TAVLO_EXPORT int32_t GRemoveSourceFromPerson(const char* name, int32_t persId, const char* source);
TAVLO_EXPORT int32_t GRemoveSourceFromFamilie(const char* name, int32_t famId, const char* source);
/* buffer: room for at least 65 bytes. */
TAVLO_EXPORT int32_t GMapSourceName(const char* name, const char* sourceName, char* buffer);
TAVLO_EXPORT int32_t GDeleteSource(const char* name, const char* reference);

/* Repositories (the repository comes first in add and remove) */
TAVLO_EXPORT int32_t GGetRepoByName(const char* name, const char* repoName, char* buffer, int32_t size);
TAVLO_EXPORT int32_t GGetRepoNames(const char* name, char* buffer, int32_t size);
TAVLO_EXPORT int32_t GCreateRepo(const char* name, const char* repoName, char* buffer, int32_t size);
TAVLO_EXPORT int32_t GChangeRepoName(const char* name, const char* oldName, const char* newName);
TAVLO_EXPORT int32_t GChangeRepoAdress(const char* name, const char* reference, const char* address);
TAVLO_EXPORT int32_t GChangeRepoNote(const char* name, const char* reference, const char* note);
TAVLO_EXPORT int32_t GAddRepoToSource(const char* name, const char* repo, const char* source);
TAVLO_EXPORT int32_t GRemoveRepoFromSource(const char* name, const char* repo, const char* source);
TAVLO_EXPORT int32_t GDeleteRepo(const char* name, const char* reference);

/* Multimedia objects (by title or cross-reference) */
TAVLO_EXPORT int32_t GGetObjectByName(const char* name, const char* reference, char* buffer, int32_t size);
TAVLO_EXPORT int32_t GChangeObjectTitelNoteFile(const char* name, const char* title, const char* newTitle,
                                                const char* note, const char* fileName);
TAVLO_EXPORT int32_t GGetObjectNames(const char* name, char* buffer, int32_t size);
TAVLO_EXPORT int32_t GCreateObject(const char* name, const char* title, char* buffer, int32_t size);
TAVLO_EXPORT int32_t GAddObjectToSource(const char* name, const char* source, const char* object);
TAVLO_EXPORT int32_t GAddObjectToRepo(const char* name, const char* repo, const char* object);
TAVLO_EXPORT int32_t GAddObjectToPers(const char* name, int32_t persId, const char* object);
TAVLO_EXPORT int32_t GAddObjectToFam(const char* name, int32_t famId, const char* object);
TAVLO_EXPORT int32_t GRemoveObjectFromSource(const char* name, const char* source, const char* object);
TAVLO_EXPORT int32_t GRemoveObjectFromRepo(const char* name, const char* repo, const char* object);
TAVLO_EXPORT int32_t GRemoveObjectFromPers(const char* name, int32_t persId, const char* object);
TAVLO_EXPORT int32_t GRemoveObjectFromFam(const char* name, int32_t famId, const char* object);
TAVLO_EXPORT int32_t GDeleteObject(const char* name, const char* reference);

/* One person or family */
TAVLO_EXPORT int32_t GGetPersByID(const char* name, int32_t id, char* buffer, int32_t size);
TAVLO_EXPORT int32_t GGetFamData(const char* name, int32_t id, char* buffer, int32_t size, int32_t withSources);
TAVLO_EXPORT int32_t GGetPersText(const char* name, int32_t id, char* buffer, int32_t size, int32_t withSources);
TAVLO_EXPORT int32_t GGetPersComplete(const char* name, int32_t id, char* buffer, int32_t size);
TAVLO_EXPORT int32_t GGetFamComplete(const char* name, int32_t id, char* buffer, int32_t size);
TAVLO_EXPORT int32_t GGetPersGedCom(const char* name, int32_t id, char* buffer, int32_t size);
TAVLO_EXPORT int32_t GGetFamGedCom(const char* name, int32_t id, char* buffer, int32_t size);

/* Relations, media, godparents and witnesses */
TAVLO_EXPORT int32_t GGetPartIdsByPersId(const char* name, int32_t id, char* buffer, int32_t size);
TAVLO_EXPORT int32_t GGetParentIdsByPersId(const char* name, int32_t id, char* buffer, int32_t size,
                                           int32_t motherFirst);
/* partnerNetwork 0: the person's own families; otherwise those of the
 * partner network too. */
TAVLO_EXPORT int32_t GGetFamIdsByPersId(const char* name, int32_t id, char* buffer, int32_t size,
                                        int32_t partnerNetwork);
TAVLO_EXPORT int32_t GGetPersIdsByFamId(const char* name, int32_t id, char* buffer, int32_t size, int32_t wifeFirst);
TAVLO_EXPORT int32_t GGetPersMultiMedia(const char* name, int32_t id, char* buffer, int32_t size);
TAVLO_EXPORT int32_t GGetFamMultiMedia(const char* name, int32_t id, char* buffer, int32_t size);
TAVLO_EXPORT int32_t GGetPersGodparent(const char* name, int32_t id, char* buffer, int32_t size);
TAVLO_EXPORT int32_t GGetPersForGodparent(const char* name, int32_t id, char* buffer, int32_t size);
TAVLO_EXPORT int32_t GGetFamWitness(const char* name, int32_t id, char* buffer, int32_t size);
TAVLO_EXPORT int32_t GGetPersForWitness(const char* name, int32_t id, char* buffer, int32_t size);
/* Direct entries of the binding. */
TAVLO_EXPORT int32_t GFindFamilyByMembers(const char* name, int32_t childId, int32_t parentA, int32_t parentB);
TAVLO_EXPORT int32_t GDeleteFamily(int32_t id, const char* name);

/* Saving, change test, backups */
/* What the library needs of the program's application object: a way to let
 * the windows process their pending messages during long work. */
typedef struct TavloApplication {
    void (*ProcessMessages)(void* context);
    void* Context;
} TavloApplication;
TAVLO_EXPORT int32_t GIsDBChanged(const char* name);
TAVLO_EXPORT int32_t GDBFieldRecords(const char* name);
TAVLO_EXPORT int32_t GSaveDB(const char* name, const char* folder, const char* saveName);
TAVLO_EXPORT int32_t GBackUpDB(const char* name, const char* folder, int32_t prune, TavloApplication* app);
TAVLO_EXPORT int32_t GImpLoadBackUpFile(const char* name, const char* blockFile, const char* fieldFile);

/* GEDCOM export */
TAVLO_EXPORT int32_t GSaveDBAsGedCom(const char* name, const char* path, int32_t marriageSwitch, int32_t formatSwitch);
TAVLO_EXPORT int32_t GSavePersonsAsGedCom(const char* name, const char* ids, const char* path, int32_t marriageSwitch,
                                          int32_t formatSwitch);

/* Merging */
/* The program's application object for the long merges, which let the
 * windows process their pending messages while they run. */
TAVLO_EXPORT void GSetApplication(TavloApplication* app);
TAVLO_EXPORT int32_t GImpMergeSpaces(const char* targetName, const char* sourceName);
/* The caller's decision for one source person: returns the action (0 take
 * the data over into *matched, 1 create anew, 2 or negative skip). */
typedef int32_t (*TavloMergeCallback)(int32_t sourcePersonId, int32_t* matched);
/* callbackCell: the address of a cell that holds the callback. */
TAVLO_EXPORT int32_t GImpMergeSpacesEX(const char* targetName, const char* sourceName,
                                       TavloMergeCallback* callbackCell);

/* GEDCOM import */
TAVLO_EXPORT int32_t GImpLoadFile(const char* path, int32_t unused);
TAVLO_EXPORT int32_t GImpErrLineNo(void);
TAVLO_EXPORT int32_t GImpReplace(const char* name, int32_t rememberForDeletion);
TAVLO_EXPORT int32_t GSynImport(void* a, void* b);
/* The two files that GImpReplace with flag 1 replaced, to be deleted when the
 * program ends; -1 when there are none. */
TAVLO_EXPORT int32_t GGetDeleteAtExitFiles(char* blockBuffer, int32_t blockSize, char* fieldBuffer, int32_t fieldSize);

#ifdef __cplusplus
}
#endif

#endif
