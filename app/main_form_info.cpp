// The information panel of the main window: what the open data space holds
// and the birthdays of the coming two weeks.
#include "app/birthday_reminders.h"
#include "app/main_form.h"
#include "commands/data_space_commands.h"
#include "core/core_settings.h"
#include "core/date_time.h"
#include "core/file_io.h"
#include "core/gedcom_dates.h"
#include "core/text_trim.h"
#include "core/text_utils.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"
#include "services/wrapper_frame.h"

#include <QPlainTextEdit>
#include <QStringList>

#include <cstdio>

namespace tavlo {

namespace {

std::string InfoLabel(const char* key, const char* defaultText)
{
    return NLSObject.GetText("frmDatabaseInfoForm", key, defaultText);
}

void AddInfoLine(QStringList& lines, const std::string& label, std::string_view value)
{
    lines << QString::fromStdString("  " + label + " " + std::string(value));
}

// A moment as the change stamps of the data spaces write it: yyyymmddhhnnss.
std::string ChangeStamp(TDateTime moment)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDate(moment, year, month, day);
    DecodeTime(moment, hour, minute, second, msec);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", year, month, day, hour, minute, second);
    return text;
}

bool IsDigitStamp(const std::string& stamp)
{
    return stamp.size() >= 12 && stamp.find_first_not_of("0123456789") == std::string::npos;
}

// Whether the change seen is later than the data space's own stamp (to the
// minute the panel shows); a stamp that is no date and time counts as older.
bool SeenLater(const std::string& seen, const std::string& stamp)
{
    return !seen.empty() && (!IsDigitStamp(stamp) || seen.compare(0, 12, stamp, 0, 12) > 0);
}

} // namespace

bool TfrmMainForm::ReadInfoMark(TInfoMark& mark) const
{
    if (!TavloImport)
        return false;
    mark.Space = TavloImport->GetDataSpace();
    return !mark.Space.empty() && TavloImport->ReadChangeMark(mark.Persons, mark.FieldRecords, mark.Changed);
}

void TfrmMainForm::RefreshDatabaseInfoIfChanged()
{
    // Before the start-up filled the panel there is nothing to keep up, and
    // while an export runs the library cannot be asked.
    if (infoMark_.Space.empty() || !TavloImport || LibraryBusy())
        return;
    TInfoMark now;
    if (TavloImport->GetDataSpace() != infoMark_.Space || !ReadInfoMark(now)) {
        // A data space that cannot be read (or another one, not yet shown)
        // is not asked again and again; the next filling of the panel
        // starts the watch anew.
        infoMark_ = TInfoMark{};
        return;
    }
    if (now.Persons == infoMark_.Persons &&
        now.FieldRecords == infoMark_.FieldRecords && (now.Changed == infoMark_.Changed || !now.Changed)) {
        // Saved meanwhile: nothing the panel shows has changed.
        infoMark_.Changed = now.Changed;
        return;
    }
    ShowDatabaseInfo();
}

void TfrmMainForm::ShowDatabaseInfoAfterTakeOver()
{
    ShowDatabaseInfo();
    if (!TavloImport || !SeenLater(lastChangeSeen_, TavloImport->DsGetTm()) || TavloImport->IsDBChanged())
        return;
    // The take-over wrote each person into the files without dating the
    // data space; the stored stamp would still name an earlier save.
    bool failed = false;
    TavloImport->SaveDB(DatabaseDir, failed);
    if (failed)
        ShowInfoMessage(NLSObject.GetText("Errors", "EGSaveDB", "Fehler beim Sichern der Daten!"));
    ShowDatabaseInfo();
}

void TfrmMainForm::ShowDatabaseInfo()
{
    memInfo->clear();
    // A change since the panel was filled last (persons or records added or
    // removed, changes waiting to be saved) is dated now: the data space's
    // own stamp moves only when it is saved.
    TInfoMark mark;
    if (!ReadInfoMark(mark)) {
        infoMark_ = TInfoMark{};
        lastChangeSeen_.clear();
    } else {
        if (mark.Space != infoMark_.Space)
            lastChangeSeen_.clear();
        else if (mark.Persons != infoMark_.Persons || mark.FieldRecords != infoMark_.FieldRecords ||
                 (mark.Changed && !infoMark_.Changed))
            lastChangeSeen_ = ChangeStamp(Now());
        infoMark_ = mark;
    }
    if (!TavloImport)
        return;
    QStringList lines;
    std::string author = TavloImport->DsGetSubm();
    ReplaceAllInPlace("\r\n", " - ", author, true);
    // The source group (name, product, version) is one line of the panel too.
    std::string source = TavloImport->DsGetSour();
    ReplaceAllInPlace("\r\n", " - ", source, true);
    const std::pair<std::string, std::string> headers[] = {
        {InfoLabel("GDsGetSour", "Quelle :"), source},
        {InfoLabel("GDsGetTitle", "Datenbanktitel :"), TavloImport->DsGetTitle()},
        {InfoLabel("GDsGetSubm", "Autor :"), author},
    };
    for (const auto& [label, value] : headers)
        if (!IsBlank(value))
            AddInfoLine(lines, label, TrimView(value));
    const std::string persons = TavloImport->DsCntPers();
    if (CurrentDataSpaceDamaged(persons)) {
        // Counts of -1 would tell the user nothing.
        lines << QString::fromStdString(
            "  " + InfoLabel("DataSpaceDamaged",
                             "Die Datenbank ist beschädigt und kann nicht geladen werden. Über Datei > Import > "
                             "\"Automatisch gesicherte Datenbank wiederherstellen\" lässt sie sich aus einer "
                             "Sicherung wiederherstellen."));
    } else {
        AddInfoLine(lines, InfoLabel("GDsCntPers", "Personen :"), persons);
        AddInfoLine(lines, InfoLabel("GDsCntFam", "Familien :"), TavloImport->DsCntFam());
    }
    // A stamp of digits is shown as date and time; a header date that is no
    // GEDCOM date comes as it stands and is shown so.
    const std::string stamp = TavloImport->DsGetTm();
    const std::string shown = SeenLater(lastChangeSeen_, stamp) ? lastChangeSeen_ : stamp;
    AddInfoLine(lines, InfoLabel("GDsGetTm", "Letzte Änderung/Speicherung :"),
                shown.find_first_not_of("0123456789") == std::string::npos ? TimestampToDisplay(shown) : shown);
    ShowDataSpaceInStatusBar();

    // No list, or one that cannot be read: no reminders and no message.
    std::string listText;
    if (ReadWholeFile(BirthdayListFileName(CoreSettings().SysdataDir, TavloImport->GetDataSpace()), listText))
        for (const std::string& line :
             BirthdayReminderLines(listText, Today(),
                                   InfoLabel("BirthDayFuture", "%s hat in %s Tagen Geburtstag."),
                                   InfoLabel("BirthDayTomorrow", "%s hat morgen Geburtstag."),
                                   InfoLabel("BirthDayToday", "%s hat heute Geburtstag.")))
            lines << QString::fromStdString(line);
    memInfo->setPlainText(lines.join(QLatin1Char('\n')));
}

} // namespace tavlo
