// The database library as the binding sees it: one pointer per export of
// library/tavlo_exports.h, each filled with the real export. The binding
// calls the library only through such a table, so a test can put a fake
// behind one export and leave the others real. Nothing else in the program
// calls the exports.
#pragma once

#include "library/tavlo_exports.h"

namespace tavlo {

// Each member's type is taken with decltype from the export itself, so a replacement must match
// the export's signature exactly: a free function or a lambda without captures, since a function
// pointer holds no state. The default initialisers make every newly built table fully real.
// Copying a table copies the pointers, so a test can change one member of its own copy.
struct TTavloExports {
    // Library start, folder and messages
    decltype(&::GInit) GInit = &::GInit;
    // Taking the export's address odr-uses it, so each export must be resolvable when the program
    // is linked.
    decltype(&::GFree) GFree = &::GFree;
    decltype(&::GDatabase) GDatabase = &::GDatabase;
    decltype(&::GClearPersonNameCache) GClearPersonNameCache = &::GClearPersonNameCache;
    decltype(&::GSetMessageCallback) GSetMessageCallback = &::GSetMessageCallback;
    decltype(&::GReleaseState) GReleaseState = &::GReleaseState;

    // Data spaces
    decltype(&::GDsCreate) GDsCreate = &::GDsCreate;
    decltype(&::GDsChangeHead) GDsChangeHead = &::GDsChangeHead;
    decltype(&::GDsChangeHeadTime) GDsChangeHeadTime = &::GDsChangeHeadTime;
    decltype(&::GDsGet) GDsGet = &::GDsGet;
    decltype(&::GDsSelect) GDsSelect = &::GDsSelect;
    decltype(&::GDsGetTitle) GDsGetTitle = &::GDsGetTitle;
    decltype(&::GDsGetSour) GDsGetSour = &::GDsGetSour;
    decltype(&::GDsGetSubm) GDsGetSubm = &::GDsGetSubm;
    decltype(&::GDsGetSubMitterNote) GDsGetSubMitterNote = &::GDsGetSubMitterNote;
    decltype(&::GDsGetTm) GDsGetTm = &::GDsGetTm;
    decltype(&::GDsRename) GDsRename = &::GDsRename;
    // Member names repeat the export names exactly, spellings such as Dublicate, Adress, Titel and
    // Familie included, so a call through the table reads like the direct call.
    decltype(&::GDsDublicate) GDsDublicate = &::GDsDublicate;
    decltype(&::GDsCntDB) GDsCntDB = &::GDsCntDB;
    decltype(&::GDsCntPers) GDsCntPers = &::GDsCntPers;
    decltype(&::GDsCntFam) GDsCntFam = &::GDsCntFam;
    decltype(&::GDsFirstPersID) GDsFirstPersID = &::GDsFirstPersID;
    decltype(&::GDsFirstFamID) GDsFirstFamID = &::GDsFirstFamID;
    decltype(&::GDsDumpFieldValues) GDsDumpFieldValues = &::GDsDumpFieldValues;

    // Lists and searches
    decltype(&::GGetNames) GGetNames = &::GGetNames;
    decltype(&::GGetPlaces) GGetPlaces = &::GGetPlaces;
    decltype(&::GGetAllPersonsName) GGetAllPersonsName = &::GGetAllPersonsName;
    decltype(&::GGetAllFamilies) GGetAllFamilies = &::GGetAllFamilies;
    decltype(&::GGetPersIdsByName) GGetPersIdsByName = &::GGetPersIdsByName;
    decltype(&::GGetPersIdsByPlace) GGetPersIdsByPlace = &::GGetPersIdsByPlace;
    decltype(&::GChangePlaces) GChangePlaces = &::GChangePlaces;

    // Creating and changing persons; godparents and witnesses
    decltype(&::GCreatePerson) GCreatePerson = &::GCreatePerson;
    decltype(&::GChangePerson) GChangePerson = &::GChangePerson;
    decltype(&::GChangePersNote) GChangePersNote = &::GChangePersNote;
    decltype(&::GAddGodparentToPers) GAddGodparentToPers = &::GAddGodparentToPers;
    decltype(&::GRemoveGodparentFromPers) GRemoveGodparentFromPers = &::GRemoveGodparentFromPers;
    decltype(&::GAddWitnessToFam) GAddWitnessToFam = &::GAddWitnessToFam;
    decltype(&::GRemoveWitnessFromFam) GRemoveWitnessFromFam = &::GRemoveWitnessFromFam;
    decltype(&::GAssignChildToFamily) GAssignChildToFamily = &::GAssignChildToFamily;
    decltype(&::GAssignParentToPerson) GAssignParentToPerson = &::GAssignParentToPerson;
    decltype(&::GAssignSpouseToPerson) GAssignSpouseToPerson = &::GAssignSpouseToPerson;
    decltype(&::GReplaceSpouseOfPerson) GReplaceSpouseOfPerson = &::GReplaceSpouseOfPerson;
    decltype(&::GRemoveParentFromPerson) GRemoveParentFromPerson = &::GRemoveParentFromPerson;
    decltype(&::GRemoveSpouseFromPerson) GRemoveSpouseFromPerson = &::GRemoveSpouseFromPerson;
    decltype(&::GChangeSpouses) GChangeSpouses = &::GChangeSpouses;

    // Deletes and the family's own data
    decltype(&::GDeletePerson) GDeletePerson = &::GDeletePerson;
    decltype(&::GChangeFamNote) GChangeFamNote = &::GChangeFamNote;
    decltype(&::GChangeFamMarriedData) GChangeFamMarriedData = &::GChangeFamMarriedData;

    // Sources (by display name "[name]", name or cross-reference)
    decltype(&::GGetSourceByName) GGetSourceByName = &::GGetSourceByName;
    decltype(&::GGetSourceNames) GGetSourceNames = &::GGetSourceNames;
    decltype(&::GCreateSource) GCreateSource = &::GCreateSource;
    decltype(&::GChangeSourceText) GChangeSourceText = &::GChangeSourceText;
    decltype(&::GChangeSourceAbbrTitelAutorPubl) GChangeSourceAbbrTitelAutorPubl = &::GChangeSourceAbbrTitelAutorPubl;
    decltype(&::GAddSourceToSource) GAddSourceToSource = &::GAddSourceToSource;
    decltype(&::GAddSourceToPerson) GAddSourceToPerson = &::GAddSourceToPerson;
    decltype(&::GAddSourceToFamilie) GAddSourceToFamilie = &::GAddSourceToFamilie;
    decltype(&::GRemoveSourceFromSource) GRemoveSourceFromSource = &::GRemoveSourceFromSource;
    decltype(&::GRemoveSourceFromPerson) GRemoveSourceFromPerson = &::GRemoveSourceFromPerson;
    decltype(&::GRemoveSourceFromFamilie) GRemoveSourceFromFamilie = &::GRemoveSourceFromFamilie;
    decltype(&::GMapSourceName) GMapSourceName = &::GMapSourceName;
    decltype(&::GDeleteSource) GDeleteSource = &::GDeleteSource;

    // Repositories (the repository comes first in add and remove)
    decltype(&::GGetRepoByName) GGetRepoByName = &::GGetRepoByName;
    decltype(&::GGetRepoNames) GGetRepoNames = &::GGetRepoNames;
    decltype(&::GCreateRepo) GCreateRepo = &::GCreateRepo;
    decltype(&::GChangeRepoName) GChangeRepoName = &::GChangeRepoName;
    decltype(&::GChangeRepoAdress) GChangeRepoAdress = &::GChangeRepoAdress;
    decltype(&::GChangeRepoNote) GChangeRepoNote = &::GChangeRepoNote;
    decltype(&::GAddRepoToSource) GAddRepoToSource = &::GAddRepoToSource;
    decltype(&::GRemoveRepoFromSource) GRemoveRepoFromSource = &::GRemoveRepoFromSource;
    decltype(&::GDeleteRepo) GDeleteRepo = &::GDeleteRepo;

    // Multimedia objects (by title or cross-reference)
    decltype(&::GGetObjectByName) GGetObjectByName = &::GGetObjectByName;
    decltype(&::GChangeObjectTitelNoteFile) GChangeObjectTitelNoteFile = &::GChangeObjectTitelNoteFile;
    decltype(&::GGetObjectNames) GGetObjectNames = &::GGetObjectNames;
    decltype(&::GCreateObject) GCreateObject = &::GCreateObject;
    decltype(&::GAddObjectToSource) GAddObjectToSource = &::GAddObjectToSource;
    decltype(&::GAddObjectToRepo) GAddObjectToRepo = &::GAddObjectToRepo;
    decltype(&::GAddObjectToPers) GAddObjectToPers = &::GAddObjectToPers;
    decltype(&::GAddObjectToFam) GAddObjectToFam = &::GAddObjectToFam;
    decltype(&::GRemoveObjectFromSource) GRemoveObjectFromSource = &::GRemoveObjectFromSource;
    decltype(&::GRemoveObjectFromRepo) GRemoveObjectFromRepo = &::GRemoveObjectFromRepo;
    decltype(&::GRemoveObjectFromPers) GRemoveObjectFromPers = &::GRemoveObjectFromPers;
    decltype(&::GRemoveObjectFromFam) GRemoveObjectFromFam = &::GRemoveObjectFromFam;
    decltype(&::GDeleteObject) GDeleteObject = &::GDeleteObject;
    decltype(&::GConvertInlineObjects) GConvertInlineObjects = &::GConvertInlineObjects;

    // One person or family
    decltype(&::GGetPersByID) GGetPersByID = &::GGetPersByID;
    decltype(&::GGetFamData) GGetFamData = &::GGetFamData;
    decltype(&::GGetPersText) GGetPersText = &::GGetPersText;
    decltype(&::GGetPersNameValue) GGetPersNameValue = &::GGetPersNameValue;
    // GGetPersComplete and GGetPersByID are separate pointers; replacing one leaves the other
    // real.
    decltype(&::GGetPersComplete) GGetPersComplete = &::GGetPersComplete;
    decltype(&::GGetFamComplete) GGetFamComplete = &::GGetFamComplete;
    decltype(&::GGetPersGedCom) GGetPersGedCom = &::GGetPersGedCom;
    decltype(&::GGetFamGedCom) GGetFamGedCom = &::GGetFamGedCom;
    decltype(&::GGetPersonsOfStretch) GGetPersonsOfStretch = &::GGetPersonsOfStretch;
    decltype(&::GGetPersonsOfIds) GGetPersonsOfIds = &::GGetPersonsOfIds;
    decltype(&::GGetFamiliesOfStretch) GGetFamiliesOfStretch = &::GGetFamiliesOfStretch;

    // Relations, media, godparents and witnesses
    decltype(&::GGetPartIdsByPersId) GGetPartIdsByPersId = &::GGetPartIdsByPersId;
    decltype(&::GGetParentIdsByPersId) GGetParentIdsByPersId = &::GGetParentIdsByPersId;
    decltype(&::GGetFamIdsByPersId) GGetFamIdsByPersId = &::GGetFamIdsByPersId;
    decltype(&::GGetPersIdsByFamId) GGetPersIdsByFamId = &::GGetPersIdsByFamId;
    decltype(&::GGetPartnerIdsByFamId) GGetPartnerIdsByFamId = &::GGetPartnerIdsByFamId;
    decltype(&::GGetPersMultiMedia) GGetPersMultiMedia = &::GGetPersMultiMedia;
    decltype(&::GGetFamMultiMedia) GGetFamMultiMedia = &::GGetFamMultiMedia;
    decltype(&::GGetPersGodparent) GGetPersGodparent = &::GGetPersGodparent;
    decltype(&::GGetPersForGodparent) GGetPersForGodparent = &::GGetPersForGodparent;
    decltype(&::GGetFamWitness) GGetFamWitness = &::GGetFamWitness;
    decltype(&::GGetPersForWitness) GGetPersForWitness = &::GGetPersForWitness;
    decltype(&::GFindFamilyByMembers) GFindFamilyByMembers = &::GFindFamilyByMembers;
    decltype(&::GFindPersonsWithText) GFindPersonsWithText = &::GFindPersonsWithText;
    decltype(&::GFindFamiliesWithText) GFindFamiliesWithText = &::GFindFamiliesWithText;
    decltype(&::GDeleteFamily) GDeleteFamily = &::GDeleteFamily;

    // Saving, change test, backups
    decltype(&::GIsDBChanged) GIsDBChanged = &::GIsDBChanged;
    decltype(&::GDBFieldRecords) GDBFieldRecords = &::GDBFieldRecords;
    decltype(&::GSaveDB) GSaveDB = &::GSaveDB;
    decltype(&::GBackUpDB) GBackUpDB = &::GBackUpDB;
    decltype(&::GImpLoadBackUpFile) GImpLoadBackUpFile = &::GImpLoadBackUpFile;

    // GEDCOM export
    decltype(&::GSaveDBAsGedCom) GSaveDBAsGedCom = &::GSaveDBAsGedCom;
    decltype(&::GSavePersonsAsGedCom) GSavePersonsAsGedCom = &::GSavePersonsAsGedCom;

    // Merging
    decltype(&::GSetApplication) GSetApplication = &::GSetApplication;
    decltype(&::GImpMergeSpaces) GImpMergeSpaces = &::GImpMergeSpaces;
    // GImpMergeSpacesEX has its own pointer; replacing GImpMergeSpaces does not change it.
    decltype(&::GImpMergeSpacesEX) GImpMergeSpacesEX = &::GImpMergeSpacesEX;
    decltype(&::GGetMergeCounts) GGetMergeCounts = &::GGetMergeCounts;

    // GEDCOM import
    decltype(&::GImpLoadFile) GImpLoadFile = &::GImpLoadFile;
    decltype(&::GImpErrLineNo) GImpErrLineNo = &::GImpErrLineNo;
    decltype(&::GImpReplace) GImpReplace = &::GImpReplace;
    decltype(&::GImpGetSummary) GImpGetSummary = &::GImpGetSummary;
    decltype(&::GSynImport) GSynImport = &::GSynImport;
    // The table holds plain pointers and nothing else, so swapping or restoring a member changes
    // no other state.
    decltype(&::GGetDeleteAtExitFiles) GGetDeleteAtExitFiles = &::GGetDeleteAtExitFiles;
};

} // namespace tavlo
