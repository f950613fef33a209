// Creating, listing, selecting, renaming, duplicating and counting data
// spaces, and their header.
#include "library/export_frame.h"
#include "library/space_files.h"
#include "library/tavlo_exports.h"

#include "core/date_format.h"
#include "core/file_io.h"
#include "core/gedcom_dates.h"
#include "core/text_trim.h"
#include "core/utf8.h"
#include "core/version_numbers.h"
#include "store/consistency_check.h"
#include "store/record_files.h"
#include "store/space_header.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace tavlo;

namespace {

// Checks shared by rename and duplicate: -1 when the old data space is
// missing or the new name cannot be used.
int32_t CheckRenameTarget(const TDBDefaults& db, const std::string& oldName, const std::string& newName,
                          std::string& oldOnDisk)
{
    // The old name is looked up on disk, so its stored letter case is what gets moved or copied.
    oldOnDisk = FindSpaceOnDisk(db.RootPath, oldName);
    if (oldOnDisk.empty() || !IsNewSpaceNameAllowed(newName))
        return -1;
    const std::string existing = FindSpaceOnDisk(db.RootPath, newName);
    // A data space of the same name in another letter case is not replaced.
    if (!existing.empty() && existing != newName)
        return -1;
    // Renaming to the name it already has is refused: "Meier" onto "Meier" passes the letter-case
    // check above and stops here.
    if (newName == oldOnDisk)
        return -1;
    return 0;
}

int32_t MoveOrCopySpace(const char* name, const char* newName, bool copy)
{
    // RunSpaceExport first loads the old data space, so a name that cannot be loaded fails before
    // anything on disk is touched.
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) -> int32_t {
        std::string oldOnDisk;
        const std::string target = Text(newName);
        if (CheckRenameTarget(db, Text(name), target, oldOnDisk) != 0)
            return -1;
        const int32_t result = ReplaceSpacePair(db.RootPath, target, BlockFilePath(db.RootPath, oldOnDisk),
                                                FieldFilePath(db.RootPath, oldOnDisk), copy);
        // Any result of the file step other than 1 is passed on unchanged, and nothing is loaded.
        if (result != 1)
            return result;
        // Only a move removes the files kept under the old name; a copy leaves the original data
        // space whole.
        if (!copy)
            RemoveKeptFiles(db.RootPath, oldOnDisk);
        // Loading the new name makes it the selected data space; 0 means the files were written
        // but could not be loaded.
        return LoadAlways(db, newName) ? 1 : 0;
    });
}

} // namespace

extern "C" {

int32_t GDsGet(const char*, char* buffer, int32_t size)
{
    return RunExport(-1, [&](TDBDefaults& db) {
        TStringList names;
        const std::string suffix = ".Dat";
        // Only files ending in ".Dat" count, and the name is the part before the first '_':
        // "Meier_B.Dat" gives "Meier".
        for (const auto& file : ListFolder(db.RootPath)) {
            if (file.size() < suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            const std::string part = file.substr(0, file.find('_'));
            // A part made only of digits is left out, as is an empty one: "123_x.Dat" gives no
            // name.
            if (part.find_first_not_of("0123456789") == std::string::npos)
                continue;
            const std::string key = UpperCase(part);
            // The list is kept sorted by upper-case key while it grows, so a name met again in
            // another letter case is found here and added only once, in the case first met.
            auto pos = std::lower_bound(names.begin(), names.end(), key,
                                        [](const std::string& a, const std::string& k) { return UpperCase(a) < k; });
            if (pos != names.end() && UpperCase(*pos) == key)
                continue;
            names.insert(pos, part);
        }
        return ReplyMeasured(names, '\t', buffer, size);
    });
}

int32_t GDsRename(const char* name, const char* newName)
{
    return MoveOrCopySpace(name, newName, false);
}

int32_t GDsDublicate(const char* name, const char* newName)
{
    return MoveOrCopySpace(name, newName, true);
}

int32_t GDsCntDB(const char* name)
{
    // One less than the number of records; an empty array gives -1.
    return RunSpaceExport(name, ELock::Refuses,
                          [](TDBDefaults& db) { return static_cast<int32_t>(db.BlockIndex.size()) - 1; });
}

int32_t GDsCntPers(const char* name)
{
    return RunSpaceExport(name, ELock::Refuses, [](TDBDefaults& db) {
        int32_t count = 0;
        // A negative marker is read as 0, so the count then starts at the first record.
        for (std::size_t i = static_cast<std::size_t>(std::max(db.FirstPersBlock, 0)); i < db.BlockIndex.size(); ++i)
            if (db.BlockIndex[i].BlockName.view() == "INDI")
                ++count;
        return count;
    });
}

int32_t GDsCntFam(const char* name)
{
    // The consistency check runs first; its repairs stay in memory. Where the
    // files passed it unchanged and the arrays are still as loaded from them,
    // it would change nothing and is left out.
    return RunSpaceExport(name, ELock::Refuses, [](TDBDefaults& db) {
        // The shortcut needs both conditions: files known to pass the check and arrays still as
        // loaded.
        if (db.LoadedFilesChecked && db.UnchangedSinceLoad())
            return CountFamilyRecords(db.BlockIndex, db.FirstFamBlock);
        // Taken before the check, because the check may repair the arrays and change what
        // UnchangedSinceLoad reports.
        const bool asLoaded = db.UnchangedSinceLoad();
        const bool wentThrough = CheckDatabaseToEnd(db.BlockIndex, db.FieldIndex, db.BlockIDX, db.FirstPersBlock,
                                                    db.LastPersBlock, db.FirstFamBlock);
        // Only a check that went through arrays that were as loaded, and left them so, marks the
        // files as checked for later loads.
        if (wentThrough && asLoaded && db.UnchangedSinceLoad())
            db.NoteFilesChecked();
        return CountFamilyRecords(db.BlockIndex, db.FirstFamBlock);
    });
}

int32_t GDsFirstPersID(const char* name)
{
    return RunSpaceExport(name, ELock::Refuses, [](TDBDefaults& db) { return db.FirstPersBlock; });
}

int32_t GDsFirstFamID(const char* name)
{
    return RunSpaceExport(name, ELock::Refuses, [](TDBDefaults& db) { return db.FirstFamBlock; });
}

int32_t GDsDumpFieldValues(const char* name, const char* dumpName)
{
    RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) -> int32_t {
        const std::string file = Text(dumpName);
        // The dump's file name must pass the same rule as a data-space name before anything is
        // written.
        if (!IsUsableSpaceName(file))
            return -1;
        // One tab-separated line per field, with the field's position first, ending in CRLF; the
        // list ends with "<eof>".
        std::string f = "Zähler\tBlockID\tFieldName\tLevel\tDataStr\tNextID\r\n";
        for (std::size_t i = 0; i < db.FieldIndex.size(); ++i) {
            const TFieldRef& l = db.FieldIndex[i];
            f += std::to_string(i) + "\t" + std::to_string(l.BlockID) + "\t" + l.FieldName.str() + "\t" +
                 std::to_string(l.Level) + "\t" + l.DataStr.str() + "\t" + std::to_string(l.NextID) + "\r\n";
        }
        f += "<eof>\r\n";
        std::string b = "Zähler\tFieldID\tBlockName\tAdress\r\n";
        // The records are listed the same way, with their position first.
        for (std::size_t i = 0; i < db.BlockIndex.size(); ++i) {
            const TBlockRef& r = db.BlockIndex[i];
            b += std::to_string(i) + "\t" + std::to_string(r.FieldID) + "\t" + r.BlockName.str() + "\t" +
                 r.Adress.str() + "\r\n";
        }
        b += "<eof>\r\n";
        // The program's folder is not writable here; the dump goes beside the data.
        WriteFileAtomically(db.RootPath + "F_" + file, f);
        // The dump goes to two files beside the data, with "F_" and "B_" in front of the given
        // name.
        WriteFileAtomically(db.RootPath + "B_" + file, b);
        return -1;
    });
    return -1;
}

} // extern "C"

// Creating, selecting and the header of a data space.

namespace {

THeaderTexts HeaderTexts(const char* title, const char* submitterName, const char* submitterAddress,
                         const char* submitterNote, TDateTime moment)
{
    // The fixed texts come first; the caller's texts, the program version and the date and time of
    // the moment are set over them.
    THeaderTexts t = FixedHeaderTexts();
    t.ProgramVersion = ProgramVersionInfo().FileVersion;
    t.Title = Text(title);
    t.SubmitterName = Text(submitterName);
    t.SubmitterAddress = Text(submitterAddress);
    t.SubmitterNote = Text(submitterNote);
    t.Date = DateToStr(moment);
    t.Time = TimeToStr(moment);
    return t;
}

bool SpaceUnchanged(const TDBDefaults& db)
{
    // Unchanged means no field appended since the last save and no change in place.
    return static_cast<int32_t>(db.FieldIndex.size()) == db.SavedFieldCount && !Library().ChangedInPlace;
}

// A header rewrite of an unchanged data space does not count as a change; it
// never hides changes made before it.
void KeepUnchanged(TDBDefaults& db, bool wasUnchanged)
{
    // The saved count moves up only when nothing was changed before, so earlier unsaved changes
    // still show.
    if (wasUnchanged)
        db.SavedFieldCount = static_cast<int32_t>(db.FieldIndex.size());
}

} // namespace

extern "C" {

int32_t GDsCreate(const char* name, const char* title, const char* submitterName, const char* submitterAddress,
                  const char* submitterNote)
{
    return RunExport(-1, [&](TDBDefaults& db) -> int32_t {
        const std::string space = Text(name);
        // A name already stored on disk in another letter case is refused rather than replaced.
        if (!IsNewSpaceNameAllowed(space))
            return -1;
        const std::string existing = FindSpaceOnDisk(db.RootPath, space);
        if (!existing.empty() && existing != space)
            return -1;
        // The empty pair replaces an existing one as a whole.
        int32_t saved = 0;
        // The empty pair is written first, so the load below reads a data space with no records.
        if (SaveIndexFiles(FieldFilePath(db.RootPath, space), BlockFilePath(db.RootPath, space), TBlockIndex{},
                           TFieldIndex{}, saved) != 0)
            return -1;
        // LoadAlways reloads even when a data space of this name is already loaded, dropping its
        // arrays.
        if (!LoadAlways(db, name))
            return -1;
        // The header exists only in memory at this point; setting the saved count and clearing the
        // in-place mark lets SpaceUnchanged hold right after creation.
        CreateHeader(db.BlockIndex, db.FieldIndex, db.BlockIDX,
                     HeaderTexts(title, submitterName, submitterAddress, submitterNote, Now()));
        db.SavedFieldCount = static_cast<int32_t>(db.FieldIndex.size());
        Library().ChangedInPlace = false;
        return 0;
    });
}

int32_t GDsChangeHead(const char* name, const char* title, const char* submitterName, const char* submitterAddress,
                      const char* submitterNote, double moment, int32_t utf8)
{
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) {
        // Taken before the header changes, so KeepUnchanged can tell whether the data space was
        // unchanged until now.
        const bool unchanged = SpaceUnchanged(db);
        THeaderTexts t = HeaderTexts(title, submitterName, submitterAddress, submitterNote, moment);
        // Any utf8 value other than 0 selects "UTF-8".
        t.CharacterSet = utf8 == 0 ? "ANSI" : "UTF-8";
        ChangeHeader(db.BlockIndex, db.FieldIndex, db.BlockIDX, t);
        KeepUnchanged(db, unchanged);
        return 0;
    });
}

int32_t GDsChangeHeadTime(const char* name, double moment)
{
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) {
        const bool unchanged = SpaceUnchanged(db);
        if (SetHeadVersion(db.BlockIndex, db.FieldIndex, db.BlockIDX, ProgramVersionInfo().FileVersion) < 0) {
            // A header written by another program gets ours; its note (the
            // title and the lines below it) stays.
            const std::string title = GetHeadTitle(db.BlockIndex, db.FieldIndex);
            THeaderTexts t = HeaderTexts(title.c_str(), "", "", "", moment);
            ChangeHeader(db.BlockIndex, db.FieldIndex, db.BlockIDX, t);
        }
        // Date and time are set in both cases, after a header of another program was replaced too.
        SetHeadDateTime(db.BlockIndex, db.FieldIndex, db.BlockIDX, DateToStr(moment), TimeToStr(moment));
        KeepUnchanged(db, unchanged);
        return 0;
    });
}

int32_t GDsSelect(const char* name)
{
    return RunExport(-1, [&](TDBDefaults& db) -> int32_t {
        // A name with no files gives -1; one whose files do not load gives 0.
        if (!SpaceFilesExist(db.RootPath, Text(name)))
            return -1;
        if (!LoadAlways(db, name))
            return 0;
        // Cleared first, so a lock set for the previous data space does not carry over to this
        // one.
        Library().SpaceIsReadOnly = false;
        std::string spaceVersion;
        GetHeadVersion(db.BlockIndex, db.FieldIndex, spaceVersion);
        // Dotted numbers compare part by part as numbers: 7.10 is newer than 7.9.
        if (CompareVersionNumbers(ProgramVersionInfo().FileVersion, spaceVersion) < 0) {
            Library().SpaceIsReadOnly = true;
            return static_cast<int32_t>(0x80000001u);
        }
        return 1;
    });
}

int32_t GDsGetTitle(const char* name, char* buffer, int32_t size)
{
    return RunSpaceExport(name, ELock::Refuses,
                          [&](TDBDefaults& db) { return ReplySingle(GetHeadTitle(db.BlockIndex, db.FieldIndex), buffer, size); });
}

int32_t GDsGetSour(const char* name, char* buffer, int32_t size)
{
    return RunSpaceExport(name, ELock::Refuses,
                          [&](TDBDefaults& db) { return ReplySingle(GetHeadSour(db.BlockIndex, db.FieldIndex), buffer, size); });
}

int32_t GDsGetSubm(const char* name, char* buffer, int32_t size)
{
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) {
        return ReplySingle(GetHeadSubm(db.BlockIndex, db.FieldIndex, db.BlockIDX), buffer, size);
    });
}

int32_t GDsGetSubMitterNote(const char* name, char* buffer, int32_t size)
{
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) {
        return ReplySingle(GetSubmitterNote(db.BlockIndex, db.FieldIndex, db.BlockIDX), buffer, size);
    });
}

int32_t GDsGetTm(const char* name, char* buffer, int32_t size)
{
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) {
        std::string date, time;
        GetHeadTime(db.BlockIndex, db.FieldIndex, date, time);
        // An empty date gives an empty text, which passes the digit test and gets only the digits
        // of the time.
        std::string text = date.empty() ? std::string() : GedcomDateToInternal(date);
        if (text.find_first_not_of("0123456789") != std::string::npos) {
            // A header date that is no GEDCOM date cannot become a time
            // stamp; it is handed on as it stands, with its time.
            text = Trim(date);
            if (!IsBlank(time))
                text += "  " + Trim(time);
            return ReplySingle(text, buffer, size);
        }
        // Only the digits of the time are appended: "14:05:33" adds "140533". With neither date
        // nor time, ReplySingle gives -1.
        for (char c : time)
            if (c >= '0' && c <= '9')
                text += c;
        return ReplySingle(text, buffer, size);
    });
}

} // extern "C"
