// Saving, the change test, dated backups with their pruning, and restoring a
// backup.
#include "library/export_frame.h"
#include "library/space_files.h"
#include "library/tavlo_exports.h"

#include "core/date_time.h"
#include "core/file_io.h"
#include "core/utf8.h"
#include "store/pair_check.h"
#include "store/record_files.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace tavlo;

namespace tavlo {

namespace {

std::string Two(int n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

struct TStampParts {
    int year, month, day, hour, minute, second;
};

TStampParts Parts(TDateTime t)
{
    TStampParts p{};
    int ms;
    DecodeDate(t, p.year, p.month, p.day);
    DecodeTime(t, p.hour, p.minute, p.second, ms);
    return p;
}

std::string YearPrefix(TDateTime t)
{
    const auto p = Parts(t);
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04d_", p.year);
    return buf;
}

std::string MonthPrefix(TDateTime t)
{
    return YearPrefix(t) + Two(Parts(t).month) + "_";
}

std::string DayPrefix(TDateTime t)
{
    return MonthPrefix(t) + Two(Parts(t).day) + "_";
}

std::string HourPrefix(TDateTime t)
{
    return DayPrefix(t) + Two(Parts(t).hour) + "_";
}

const std::size_t kStampLength = 19; // YYYY_MM_DD_hh_nn_ss


} // namespace

void DeleteFilesUpToPrefix(const std::string& folder, const std::string& prefix, const std::string& spaceName,
                           const std::string& limit, const TApplicationHook* app)
{
    const std::string blockTail = "_" + spaceName + "_BlockRef.Dat";
    const std::string fieldTail = "_" + spaceName + "_FieldRef.Dat";
    std::vector<std::string> candidates;
    for (const auto& name : ListFolder(folder)) {
        if (name.empty() || name[0] == '.' || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        if (name.size() <= kStampLength)
            continue;
        const std::string tail = name.substr(kStampLength);
        if (tail != blockTail && tail != fieldTail)
            continue;
        if (FileSizeOf(folder + name) < 0 || !FileExists(folder + name))
            continue; // directories and vanished files
        if (name.compare(0, limit.size(), limit) > 0)
            continue;
        candidates.push_back(name);
    }
    if (candidates.size() <= 2)
        return;
    std::sort(candidates.begin(), candidates.end(),
              [](const std::string& a, const std::string& b) { return UpperCase(a) < UpperCase(b); });
    for (std::size_t i = 0; i + 2 < candidates.size(); ++i) {
        if (app != nullptr)
            app->Pump();
        ::unlink((folder + candidates[i]).c_str());
        // A backup's check value goes with its files.
        const std::string mark = PairMarkPath(folder + candidates[i]);
        if (!mark.empty())
            ::unlink(mark.c_str());
    }
}

void PruneBackups(const std::string& folder, const std::string& spaceName, TDateTime now,
                  const TApplicationHook* app)
{
    const double hour = 1.0 / 24.0;
    const TDateTime fourHoursAgo = now - 4 * hour;
    const TDateTime weekAgo = now - 7.0;
    const TDateTime monthAgo = now - 31.0;
    const auto today = Parts(now);

    TDateTime t = now;
    for (int i = 0; i < today.hour; ++i) {
        t -= hour;
        DeleteFilesUpToPrefix(folder, HourPrefix(t), spaceName, HourPrefix(t), app);
    }
    t = now;
    const std::string dayLimit = DayPrefix(fourHoursAgo) + Two(today.hour) + "_";
    for (int i = 0; i < today.day; ++i) {
        t -= 1.0;
        DeleteFilesUpToPrefix(folder, DayPrefix(t), spaceName, dayLimit, app);
    }
    t = now;
    const std::string monthLimit = DayPrefix(weekAgo);
    for (int i = 0; i < Parts(fourHoursAgo).month; ++i) {
        t -= 31.0;
        DeleteFilesUpToPrefix(folder, MonthPrefix(t), spaceName, monthLimit, app);
    }
    const int year = Parts(weekAgo).year;
    if (year >= 2000) {
        t = now;
        const std::string yearLimit = MonthPrefix(monthAgo);
        for (int i = 0; i < year - 1999; ++i) {
            t -= 365.0;
            if (Parts(t).year == today.year)
                continue;
            DeleteFilesUpToPrefix(folder, YearPrefix(t), spaceName, yearLimit, app);
        }
    }
}

// Writes the two arrays under the given paths: both go to temporary files
// first and replace the old pair only when both are complete.
bool WriteSpaceFiles(const TDBDefaults& db, const std::string& fieldPath, const std::string& blockPath)
{
    int32_t saved = 0;
    return SaveIndexFiles(fieldPath, blockPath, db.BlockIndex, db.FieldIndex, saved) == 0;
}

} // namespace tavlo

extern "C" {

int32_t GIsDBChanged(const char* name)
{
    const int32_t result = RunSpaceExport(name, ELock::Refuses, -1, 1, [](TDBDefaults& db) {
        const bool changed =
            static_cast<int32_t>(db.FieldIndex.size()) != db.SavedFieldCount || Library().ChangedInPlace;
        return changed ? -1 : 1;
    });
    // A data space that cannot be loaded (damaged or missing files) holds
    // nothing unsaved: a question to save it could only end in a failed save.
    if (result < 0 && DB() != nullptr && !Library().InProgramCallback && !DB()->SpaceLoaded)
        return 1;
    return result;
}

int32_t GDBFieldRecords(const char* name)
{
    return RunSpaceExport(name, ELock::Refuses,
                          [](TDBDefaults& db) { return static_cast<int32_t>(db.FieldIndex.size()); });
}

int32_t GSaveDB(const char* name, const char* folder, const char* saveName)
{
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) -> int32_t {
        std::string target = Text(saveName);
        if (!IsUsableSpaceName(target))
            return -1;
        const std::string dir = Text(folder);
        // Saving under the loaded name writes the files that are there, in
        // whatever letter case they stand.
        if (dir == db.RootPath && UpperCase(target) == UpperCase(db.FileName))
            target = db.FileName;
        if (SaveIndexFiles(FieldFilePath(dir, target), BlockFilePath(dir, target), db.BlockIndex, db.FieldIndex,
                           db.SavedFieldCount) != 0)
            return -1; // name, records and the change mark stay as they were
        if (dir == db.RootPath)
            db.NoteSaved();
        Library().ChangedInPlace = false;
        // The arrays in memory are from now on the data space of that name.
        db.SpaceName = target;
        if (dir == db.RootPath)
            db.FileName = target;
        return 0;
    });
}

int32_t GBackUpDB(const char* name, const char* folder, int32_t prune, TavloApplication* app)
{
    if (Text(name).empty())
        return -1;
    return RunSpaceExport(name, ELock::Refuses, [&](TDBDefaults& db) -> int32_t {
        const std::string dir = Text(folder);
        const TDateTime now = Now();
        const std::string stamp = BackupStamp(now);
        const std::string space = db.FileName;
        const int32_t result =
            WriteSpaceFiles(db, dir + stamp + "_" + space + "_FieldRef.Dat", dir + stamp + "_" + space + "_BlockRef.Dat")
                ? 0
                : -1;
        if (prune > 0) {
            TApplicationHook hook{};
            if (app != nullptr)
                hook = TApplicationHook{app->ProcessMessages, app->Context};
            PruneBackups(dir, space, now, &hook);
        }
        return result;
    });
}

int32_t GImpLoadBackUpFile(const char* name, const char* blockFile, const char* fieldFile)
{
    return RunExport(-1, [&](TDBDefaults& db) -> int32_t {
        if (Library().SpaceIsReadOnly)
            return -1;
        const std::string space = Text(name);
        if (!IsUsableSpaceName(space))
            return -1;
        // Only a backup that loads as any data space would replaces the
        // current pair; the old pair stays until the new one is in place.
        TDBDefaults backup;
        int32_t result = -1;
        std::optional<TPairCheck> check;
        if (LoadPairFromFiles(Text(blockFile), Text(fieldFile), backup.BlockIndex, backup.FieldIndex, &check) != 0) {
            ReportError("Die Sicherung kann nicht geladen werden; die Datenbank " + space + " bleibt unverändert.");
            // Nothing was replaced: the data space in memory, with its
            // unsaved changes, stays as it is.
            if (!LoadOnDemand(db, name))
                ReportError("Die Datenbank " + space + " konnte nicht geladen werden.");
            return result;
        }
        const std::string onDisk = SpaceFileName(db.RootPath, space);
        int32_t saved = 0;
        // The backup's own check value, which its bytes just gave, is that
        // of the files written from them.
        if (SaveIndexFiles(FieldFilePath(db.RootPath, onDisk), BlockFilePath(db.RootPath, onDisk), backup.BlockIndex,
                           backup.FieldIndex, saved, check ? &*check : nullptr) == 0)
            result = 1;
        if (!LoadAlways(db, name))
            ReportError("Die Datenbank " + space + " konnte nicht geladen werden.");
        return result;
    });
}

} // extern "C"
