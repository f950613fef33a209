// The information panel of the main window: what the open data space holds
// and the birthdays of the coming two weeks.
#include "app/birthday_reminders.h"
#include "app/main_form.h"
#include "commands/data_space_commands.h"
#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/gedcom_dates.h"
#include "core/text_trim.h"
#include "core/text_utils.h"
#include "services/link_to_tavlo_dll.h"
#include "services/nls_support.h"

#include <QPlainTextEdit>
#include <QStringList>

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

} // namespace

void TfrmMainForm::ShowDatabaseInfo()
{
    memInfo->clear();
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
    AddInfoLine(lines, InfoLabel("GDsGetTm", "Letzte Änderung/Speicherung :"),
                stamp.find_first_not_of("0123456789") == std::string::npos ? TimestampToDisplay(stamp) : stamp);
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
