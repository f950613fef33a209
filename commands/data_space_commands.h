// The file menu's data-space commands: create, rename, duplicate, delete a
// chosen one, empty the current one, and switch to another. The work is
// here; the main window hands in what of itself the commands use.
#pragma once

#include <functional>

#include <QtGlobal>

#include <string>

namespace tavlo {

// What the commands use of the main window.
class TDataSpaceCommandHost {
public:
    virtual ~TDataSpaceCommandHost() = default;
    // The merge guard at the start of every command; false: do nothing.
    virtual bool CheckMergeInProgress() = 0;
    // After every select: the version check of the selected data space.
    virtual void CheckDataBaseVersion() = 0;
    virtual bool DataModified() const = 0;
    virtual void SetDataModified(bool value) = 0;
    // The save command: header rewrite and save, with its own messages.
    virtual void SaveCommand() = 0;
    virtual void ShowDatabaseInfo() = 0;
    virtual void CloseChildWindows() = 0;
    virtual void SaveWindowLayout() = 0;
    virtual void RestoreWindowLayout() = 0;
    virtual void ClearWindowLayout() = 0;
    virtual void UpdateDataSpaceMenus() = 0;
    // The new-person command and the surname index opener.
    virtual void NewPerson() = 0;
    virtual void OpenSurnameIndex() = 0;
};

// The unsaved changes, before anything reloads or copies the data: true to
// go on. "SaveData" is asked when the library or the program counts a change;
// No goes on without saving, Cancel ends, and a failed save ends after its
// message. saved tells whether a save ran. A command that reloads the data
// space from its files (mayGoOnUnsaved false) offers only Yes and Cancel:
// going on unsaved would throw the changes away.
bool SaveChangesFirst(bool dataModified, const std::function<void(bool failed)>& setDataModified, bool& saved,
                      bool mayGoOnUnsaved = true);

// The name rules of a typed data-space name: letters of any script
// ("Familie Jörg Müller"), blanks and "-", at most 24 characters, not blank,
// no blank at either end, not ending with "-". The name becomes part of file
// names: "_", "/", ".", digits and control characters are refused.
bool IsDataSpaceNameCharacter(char32_t c);
constexpr int kDataSpaceNameLength = 24;
bool IsTypedDataSpaceNameValid(const std::string& name);

// The pause between backing up a data space that is about to be replaced
// and selecting the current one again; tests shorten it.
void SetOverwritePauseMs(int ms);

// The files in the settings folder named after a data space follow it.
// Copies (copy true) or moves its layout, font, relationship and birthday
// files and its confidential notes to the new name, replacing those of
// the new name.
void CarrySpaceSettings(const std::string& from, const std::string& to, bool copy);
// Removes them (the data space is gone or holds other persons now).
void RemoveSpaceSettings(const std::string& name);
// The same in another program's settings folder (ending in "/").
void RemoveSpaceSettings(const std::string& name, const std::string& settingsFolder);
// The same but the window layout, which the caller clears itself (it keeps
// the user's restore mode): an import over the data space.
void RemovePersonSettings(const std::string& name);

// True when the current data space cannot be loaded: its files are damaged
// or gone. The second form takes the person count already read.
bool CurrentDataSpaceDamaged();
bool CurrentDataSpaceDamaged(const std::string& personCount);

// The backup before a command replaces the current data space or leaves it
// for a new one (pruning as asked). A damaged data space has nothing in
// memory to back up: its files (those still there) are kept aside instead,
// under the dated names <stamp>_<name>_BlockRef.Dat + kDamagedEnding (and
// FieldRef), which no list and no pruning takes up. False after the message "EGSaveBackupDB"
// when neither worked.
bool BackUpOrKeepAside(bool prune);
extern const char* const kDamagedEnding;

void NewDataSpace(TDataSpaceCommandHost& host);
void RenameDataSpace(TDataSpaceCommandHost& host);
void DublicateDataSpace(TDataSpaceCommandHost& host);
void DeleteChosenDataSpace(TDataSpaceCommandHost& host);
void DeleteCurrentDataSpace(TDataSpaceCommandHost& host);
void SelectDataSpace(TDataSpaceCommandHost& host);

} // namespace tavlo
