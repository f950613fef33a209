#include "commands/data_space_commands.h"

#include "commands/get_title_note_for_db_form.h"
#include "core/core_settings.h"
#include "core/date_time.h"
#include "core/file_io.h"
#include "core/kept_space_files.h"
#include "core/ini_file.h"
#include "core/text_trim.h"
#include "core/ui/application_windows.h"
#include "core/utf8.h"
#include "services/data_space_names.h"
#include "services/get_a_string_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/sel_string_list_item_form.h"
#include "services/var_const_type.h"
#include "views/lists/names_places_list_form.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace tavlo {

bool IsDataSpaceNameCharacter(char32_t c)
{
    // The name is the first part of the data space's file names and of its
    // backups' and settings' names: letters of any script and the blank are
    // safe there; "_" parts those names, and "/", "." and control
    // characters could lead a name out of the database folder.
    return c == ' ' || c == '-' || (c <= QChar::LastValidCodePoint && QChar::isLetter(c));
}

namespace {

int& OverwritePauseMs()
{
    static int ms = 1125;
    return ms;
}

std::string Text(const char* section, const char* key, const std::string& defaultText)
{
    return NLSObject.GetText(section, key, defaultText);
}

void ShowError(const char* key, const std::string& defaultText)
{
    ShowInfoMessage(Text("Errors", key, defaultText));
}

int Ask(const std::string& text, TMsgDlgButtons buttons)
{
    return ShowMessageDialog(text, mtConfirmation, buttons);
}

// The text with "%s" replaced by the name.
std::string WithName(std::string text, const std::string& name)
{
    const auto at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, name);
    return text;
}

std::string CurrentSpace()
{
    return TavloImport ? TavloImport->GetDataSpace() : std::string();
}

std::vector<std::string> ListedSpaces()
{
    TStringObjectList list;
    if (TavloImport)
        TavloImport->DsGet(list);
    std::vector<std::string> names;
    for (const auto& item : list)
        names.push_back(item.Text);
    return names;
}

void Select(TDataSpaceCommandHost& host, const std::string& name)
{
    TavloImport->DsSelect(name, SpaceIsReadOnly);
    host.CheckDataBaseVersion();
}

// Gives the files of the damaged current data space a second, dated name
// that neither the data-space list, the backup list nor the pruning of
// backups takes up; the files themselves stay where they are until a command
// replaces them. A file that is not there is passed over. False when a file
// could not be linked.
bool KeepDamagedFilesAside()
{
    const std::string name = CurrentSpace();
    const std::string stamp = BackupStamp(Now());
    for (const char* suffix : {"_BlockRef.Dat", "_FieldRef.Dat"}) {
        const std::string file = DatabaseDir + name + suffix;
        if (FileExists(file) && !LinkOrCopyFile(file, DatabaseDir + stamp + "_" + name + suffix + kDamagedEnding))
            return false;
    }
    return SyncFolderOf(DatabaseDir + name);
}

// The dated backup of the current data space; false after its message. With
// keepDamagedAside a data space that cannot be loaded, which has nothing in
// memory to back up, has its files kept aside as they stand instead.
bool BackUpCurrent(bool prune = true, bool keepDamagedAside = false)
{
    if (TavloImport->BackUpDB(DatabaseDir, prune))
        return true;
    if (keepDamagedAside && CurrentDataSpaceDamaged() && KeepDamagedFilesAside())
        return true;
    ShowError("EGSaveBackupDB", "Fehler beim Sichern der Backupdaten!");
    return false;
}

} // namespace

const char* const kDamagedEnding = ".defekt";

bool CurrentDataSpaceDamaged()
{
    return TavloImport && CurrentDataSpaceDamaged(TavloImport->DsCntPers());
}

bool CurrentDataSpaceDamaged(const std::string& personCount)
{
    // Every count of a data space that loads is 0 or more; read-only ones
    // are refused by the library without being damaged.
    return personCount == "-1" && TavloImport && !TavloImport->GetDataSpace().empty() && !SpaceIsReadOnly;
}

bool BackUpOrKeepAside(bool prune)
{
    return BackUpCurrent(prune, true);
}

bool SaveChangesFirst(bool dataModified, const std::function<void(bool failed)>& setDataModified, bool& saved,
                      bool mayGoOnUnsaved)
{
    saved = false;
    if (!TavloImport->IsDBChanged() && !dataModified)
        return true;
    const int answer = Ask(Text("Confirmation", "SaveData", "Geänderte Daten jetzt speichern?"),
                           mayGoOnUnsaved ? mbYesNoCancel : mbYes | mbCancel);
    if (answer == mrNo)
        return true;
    if (answer != mrYes)
        return false;
    bool failed = false;
    TavloImport->SaveDB(DatabaseDir, failed);
    setDataModified(failed);
    if (failed) {
        ShowError("EGSaveDB", "Fehler beim Sichern der Daten!");
        return false;
    }
    saved = true;
    return true;
}

namespace {

bool SaveChangesFirst(TDataSpaceCommandHost& host, bool& saved, bool mayGoOnUnsaved)
{
    return tavlo::SaveChangesFirst(host.DataModified(), [&host](bool failed) { host.SetDataModified(failed); }, saved,
                                   mayGoOnUnsaved);
}

enum class TNameCommand { Create, Rename, Dublicate };
enum class TEntry { Go, Again, End };

// The shared name entry of create, rename and duplicate. On Go, name is the
// stored name to use; an existing data space of that name has been backed
// up and the user has agreed to replace it.
TEntry EnterDataSpaceName(TDataSpaceCommandHost& host, TNameCommand command, std::string& name)
{
    const std::string current = CurrentSpace();
    const bool create = command == TNameCommand::Create;
    const std::string caption = create
        ? Text("CommonTXT", "TGetDBNameFormCaption", "Name der Datenbank...")
        : Text("CommonTXT", "TGetNewDBNameFormCaption", "Neuer Name der Datenbank...");
    const std::string label = create
        ? Text("CommonTXT", "TGetDBNameLabelCaption", "Name der Datenbank :")
        : Text("CommonTXT", "TGetNewDBNameLabelCaption", "Neuer Name der Datenbank :");
    if (GetStringFromUser(DataSpaceDisplayName(current), caption, label, kDataSpaceNameLength,
                          &IsDataSpaceNameCharacter) != mrOk)
        return TEntry::End;
    // A blank at an end would stand unseen in the file names.
    const std::string typed = Trim(frmGetAStringForm->GetEnteredText());
    name = DataSpaceStoredName(typed);
    // A language file's entry must not lead the name out of the rules (and
    // so out of the database folder).
    if (!IsTypedDataSpaceNameValid(typed) || !IsTypedDataSpaceNameValid(name)) {
        ShowError("EDBNameNotValid", "Der Name darf nicht leer sein oder mit einem Bindestrich enden!");
        return TEntry::Again;
    }
    const std::string upper = UpperCase(name);
    if (upper == "GDATA" || upper == "GTEMP") {
        ShowError("EIllegalDataSpace", "Dieser Datenbankname ist vorbelegt und kann nicht verwendet werden!");
        return TEntry::Again;
    }
    // A name that exists in another letter case means that data space: the
    // library finds files without regard to case and would refuse the new
    // spelling beside the old one.
    bool exists = false;
    for (const std::string& listed : ListedSpaces())
        if (SameTextUpper(listed, name)) {
            name = listed;
            exists = true;
            break;
        }
    // The data space itself is no target: the library would refuse it after
    // the question and a backup.
    if (command != TNameCommand::Create && SameTextUpper(name, current)) {
        if (command == TNameCommand::Dublicate)
            ShowError("EThisDataSpaceAlreadyExists", "Die Datenbank kann nicht auf sich selbst dubliziert werden!");
        else
            ShowError("ERenameDataSpaceToItself", "Die Datenbank trägt diesen Namen bereits!");
        return TEntry::Again;
    }
    // Renaming and duplicating reload the data space from its files:
    // unsaved changes would be gone, so "Nein" is no answer there. A new data
    // space leaves the current one behind, and "Nein" leaves its changes.
    bool saved = false;
    if (!SaveChangesFirst(host, saved, create))
        return TEntry::End;
    if (!exists)
        return TEntry::Go;
    if (Ask(Text("Confirmation", "COverrideDataSpace",
                 "Der Datenbankname ist bereits vergeben. Möchten Sie die bestehenden Daten überschreiben?"),
            mbYesNo) != mrYes)
        return TEntry::End;
    Select(host, name);
    const bool backedUp = TavloImport->BackUpDB(DatabaseDir, true);
    if (!backedUp)
        ShowError("EGSaveBackupDB", "Fehler beim Sichern der Backupdaten!");
    // The backup's time stamp has seconds; the pause keeps the next backup
    // of the current data space from taking the same name.
    std::this_thread::sleep_for(std::chrono::milliseconds(OverwritePauseMs()));
    Select(host, current);
    return backedUp ? TEntry::Go : TEntry::End;
}

// Runs a command again from its start as long as its name entry asks so.
template <class TCommand>
void RunAgainWhileAsked(TCommand command)
{
    while (command() == TEntry::Again) {
    }
}

// The steps that end create and delete-current: the new data space saved,
// the old windows gone, the first person asked for.
void FinishNewDataSpace(TDataSpaceCommandHost& host)
{
    host.SaveCommand();
    host.ShowDatabaseInfo();
    host.CloseChildWindows();
    QCoreApplication::processEvents();
    host.ClearWindowLayout();
    host.UpdateDataSpaceMenus();
    host.NewPerson();
}

bool CreateSpace(const std::string& name, const std::string& title, const std::string& note)
{
    if (TavloImport->DsCreate(name, title, Trim(UserName), Trim(UserAddress), note)) {
        // The persons of an earlier data space of this name are gone; their
        // notes, fonts and texts must not pass to the new ones.
        RemoveSpaceSettings(name);
        return true;
    }
    ShowError("EGCreateDB", "Fehler beim Anlegen der Datenbank!");
    return false;
}

int RunTitleNoteDialog(std::string& title, std::string& note)
{
    return frmGetTitleNoteForDBForm ? frmGetTitleNoteForDBForm->Execute(title, note) : mrCancel;
}

TEntry RenameOrDublicate(TDataSpaceCommandHost& host, TNameCommand command)
{
    if (!host.CheckMergeInProgress() || !TavloImport)
        return TEntry::End;
    std::string name;
    const TEntry entry = EnterDataSpaceName(host, command, name);
    if (entry != TEntry::Go)
        return entry;
    if (!BackUpCurrent())
        return TEntry::End;
    const std::string current = CurrentSpace();
    const bool copy = command == TNameCommand::Dublicate;
    if (!(copy ? TavloImport->DsDublicate(current, name) : TavloImport->DsRename(current, name))) {
        if (copy)
            ShowError("EGDublicateDB", "Fehler beim Duplizieren der Datenbank!");
        else
            ShowError("EGRenameDB", "Fehler beim Umbenennen der Datenbank!");
        return TEntry::End;
    }
    CarrySpaceSettings(current, name, copy);
    host.ShowDatabaseInfo();
    host.CloseChildWindows();
    QCoreApplication::processEvents();
    host.ClearWindowLayout();
    host.UpdateDataSpaceMenus();
    host.OpenSurnameIndex();
    return TEntry::Go;
}

// The files in the settings folder that carry a data space's name.
std::vector<std::string> SpaceSettingFiles(const std::string& name, const std::string& folder)
{
    return {folder + name + "_FORMS.INI", folder + name + "_FONTS.INI", folder + name + "_ANCESTOR.INI",
            folder + name + "_BIRTHDAYS.INI"};
}

bool IsSecretKeyOf(const std::string& key, const std::string& name)
{
    // "<space>_P_<ID>" and "<space>_F_<ID>".
    if (key.size() <= name.size() + 3 || key.compare(0, name.size(), name) != 0)
        return false;
    const std::string kind = key.substr(name.size(), 3);
    return kind == "_P_" || kind == "_F_";
}

// Carries (to not empty) or removes the confidential notes of a data space.
void CarrySecrets(const std::string& from, const std::string& to, bool keepOld,
                  const std::string& folder = CoreSettings().SysdataDir)
{
    TIniFile secrets(folder + "SECRETS.INI");
    if (!secrets.SectionExists("Secrets"))
        return;
    secrets.BeginUpdate();
    const std::vector<std::string> keys = secrets.ReadSection("Secrets");
    if (!to.empty())
        for (const std::string& key : keys)
            if (IsSecretKeyOf(key, to))
                secrets.DeleteKey("Secrets", key);
    for (const std::string& key : keys) {
        if (!IsSecretKeyOf(key, from))
            continue;
        if (!to.empty())
            secrets.WriteString("Secrets", to + key.substr(from.size()), secrets.ReadString("Secrets", key, ""));
        if (!keepOld)
            secrets.DeleteKey("Secrets", key);
    }
    secrets.EndUpdate();
}

// The stored name of a display name the user chose from a list made of
// the listed names; empty when none of them shows so.
std::string ListedNameOf(const std::vector<std::string>& listed, const std::string& display)
{
    for (const std::string& name : listed)
        if (DataSpaceDisplayName(name) == display)
            return name;
    return std::string();
}

std::string ChooseFromList(const std::vector<std::string>& names)
{
    std::vector<std::string> shown;
    for (const std::string& name : names)
        shown.push_back(DataSpaceDisplayName(name));
    std::string choice;
    SelectStringListItem(choice, shown, Text("Common", "SelectDataSpaces", "Eine der vorhandenen Datenbanken wählen..."),
                         Text("Common", "lbxClientClient_Caption_DataSpaces", "Namen der vorhandenen Datenbanken"),
                         std::string());
    return choice;
}

// The windows of the old data space go, the newest first, each given the
// chance to finish its closing before the next.
void CloseFormsNewestFirst()
{
    QWidget* mainForm = ApplicationWindows().MainForm();
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* window : ApplicationWindows().Windows())
        if (window != mainForm)
            windows.emplace_back(window);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (*it)
            (*it)->close();
        QCoreApplication::processEvents();
    }
}

} // namespace

bool IsTypedDataSpaceNameValid(const std::string& name)
{
    const QString text = QString::fromStdString(name);
    // Invalid UTF-8 does not come back as it was.
    if (IsBlank(name) || text.toStdString() != name || name.back() == '-' || name.front() == ' ' ||
        name.back() == ' ')
        return false;
    const QList<uint> characters = text.toUcs4();
    if (characters.size() > kDataSpaceNameLength)
        return false;
    return std::all_of(characters.begin(), characters.end(),
                       [](uint c) { return IsDataSpaceNameCharacter(static_cast<char32_t>(c)); });
}

void SetOverwritePauseMs(int ms)
{
    OverwritePauseMs() = ms;
}

void CarrySpaceSettings(const std::string& from, const std::string& to, bool copy)
{
    const std::vector<std::string> source = SpaceSettingFiles(from, CoreSettings().SysdataDir);
    const std::vector<std::string> target = SpaceSettingFiles(to, CoreSettings().SysdataDir);
    for (std::size_t i = 0; i < source.size(); ++i) {
        RemoveFile(target[i]);
        if (!FileExists(source[i]))
            continue;
        if (copy)
            LinkOrCopyFile(source[i], target[i]);
        else
            RenameFile(source[i], target[i]);
    }
    CarrySecrets(from, to, copy);
}

void RemoveSpaceSettings(const std::string& name)
{
    RemoveSpaceSettings(name, CoreSettings().SysdataDir);
}

void RemovePersonSettings(const std::string& name)
{
    const std::string& folder = CoreSettings().SysdataDir;
    for (const std::string& file : SpaceSettingFiles(name, folder))
        if (!file.ends_with("_FORMS.INI"))
            RemoveFile(file);
    CarrySecrets(name, std::string(), false, folder);
}

void RemoveSpaceSettings(const std::string& name, const std::string& settingsFolder)
{
    for (const std::string& file : SpaceSettingFiles(name, settingsFolder))
        RemoveFile(file);
    CarrySecrets(name, std::string(), false, settingsFolder);
}

void NewDataSpace(TDataSpaceCommandHost& host)
{
    RunAgainWhileAsked([&host] {
        if (!host.CheckMergeInProgress() || !TavloImport)
            return TEntry::End;
        std::string name;
        const TEntry entry = EnterDataSpaceName(host, TNameCommand::Create, name);
        if (entry != TEntry::Go)
            return entry;
        // A new data space does not need the current one to load.
        if (!BackUpOrKeepAside(true))
            return TEntry::End;
        std::string title;
        std::string note;
        if (RunTitleNoteDialog(title, note) != mrOk)
            return TEntry::End;
        const std::string start = CurrentSpace();
        Select(host, name);
        if (!CreateSpace(name, title, note)) {
            Select(host, start);
            return TEntry::End;
        }
        FinishNewDataSpace(host);
        return TEntry::Go;
    });
}

void RenameDataSpace(TDataSpaceCommandHost& host)
{
    RunAgainWhileAsked([&host] { return RenameOrDublicate(host, TNameCommand::Rename); });
}

void DublicateDataSpace(TDataSpaceCommandHost& host)
{
    RunAgainWhileAsked([&host] { return RenameOrDublicate(host, TNameCommand::Dublicate); });
}

void DeleteChosenDataSpace(TDataSpaceCommandHost& host)
{
    if (!host.CheckMergeInProgress() || !TavloImport)
        return;
    const std::string current = CurrentSpace();
    std::vector<std::string> names;
    for (const std::string& name : ListedSpaces())
        if (!SameTextUpper(name, current) && !SameTextUpper(name, "GDATA"))
            names.push_back(name);
    const std::string choice = ChooseFromList(names);
    // Only a data space the library listed is deleted: its name is the
    // spelling of its files.
    const std::string name = ListedNameOf(names, choice);
    if (!name.empty() &&
        Ask(WithName(Text("Confirmation", "CDelDataBase",
                          "Möchten Sie die Datenbank \"%s\" komplett von dem Datenträger löschen?"),
                     choice),
            mbYesNo) == mrYes) {
        if (RemoveFile(DatabaseDir + name + "_BlockRef.Dat") && RemoveFile(DatabaseDir + name + "_FieldRef.Dat")) {
            RemoveKeptFiles(DatabaseDir, name);
            RemoveSpaceSettings(name);
        } else
            ShowError("EDeleteFile", "Fehler beim Löschen der Datenbank!");
    }
    host.UpdateDataSpaceMenus();
}

void DeleteCurrentDataSpace(TDataSpaceCommandHost& host)
{
    if (!host.CheckMergeInProgress() || !TavloImport)
        return;
    const std::string current = CurrentSpace();
    if (Ask(WithName(Text("Confirmation", "CDelCurrentDataBase",
                          "Möchten Sie die aktuelle Datenbank \"%s\" komplett löschen und einen neuen "
                          "Personenstamm anlegen?"),
                     DataSpaceDisplayName(current)),
            mbYesNo) != mrYes)
        return;
    if (!BackUpOrKeepAside(true))
        return;
    std::string title;
    std::string note;
    if (RunTitleNoteDialog(title, note) != mrOk)
        return;
    if (!CreateSpace(current, title, note))
        return;
    FinishNewDataSpace(host);
}

void SelectDataSpace(TDataSpaceCommandHost& host)
{
    if (!host.CheckMergeInProgress() || !TavloImport)
        return;
    if (TavloImport->IsDBChanged() || host.DataModified()) {
        const int answer = Ask(Text("Confirmation", "SaveData", "Geänderte Daten jetzt speichern?"), mbYesNoCancel);
        if (answer != mrYes && answer != mrNo)
            return;
        if (answer == mrYes) {
            bool failed = false;
            TavloImport->SaveDB(DatabaseDir, failed);
            host.SetDataModified(failed);
            // Going on would drop the changes that could not be saved.
            if (failed) {
                ShowError("EGSaveDB", "Fehler beim Sichern der Daten!");
                return;
            }
            host.SaveWindowLayout();
        }
    } else {
        host.SaveWindowLayout();
    }

    const std::string current = CurrentSpace();
    CurrentKindOfNamesToView = 0;
    CurrentKindOfPlacesToView = 0;
    const std::vector<std::string> names = ListedSpaces();
    host.UpdateDataSpaceMenus();
    if (names.size() == 1) {
        Select(host, names[0]);
    } else if (names.size() == 2) {
        Select(host, names[0] != current ? names[0] : names[1]);
    } else {
        std::vector<std::string> others;
        for (const std::string& name : names)
            if (name != current)
                others.push_back(name);
        const std::string choice = ChooseFromList(others);
        const std::string name = ListedNameOf(others, choice);
        if (!name.empty()) {
            TIniFile defaults(CoreSettings().SysdataDir + "DEFAULTS.INI");
            defaults.WriteString("Common", "DefaultDB", choice);
            Select(host, name);
        }
    }
    if (CurrentSpace() != current) {
        CloseFormsNewestFirst();
        host.ShowDatabaseInfo();
        host.RestoreWindowLayout();
    }
    FoundPersons.clear();
}

} // namespace tavlo
