// Plain forms of the main window's guards that the start-up calls. The
// guards and window-bar commands bring the full ones (progress window,
// questions before overwriting, the rebuild broadcast); this file then goes.
#include "app/main_form.h"
#include "platform/process_end.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavlo {

namespace {

// Copies over an existing target and keeps the source's file time.
bool CopyKeepingTime(const QString& source, const QString& target)
{
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return false;
    const QString temporary = target + QStringLiteral(".copy");
    QFile::remove(temporary);
    if (!QFile::copy(source, temporary))
        return false;
    QFile::remove(target);
    if (!QFile::rename(temporary, target)) {
        QFile::remove(temporary);
        return false;
    }
    QFile copy(target);
    if (copy.open(QIODevice::ReadWrite))
        copy.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
    return true;
}

} // namespace

void TfrmMainForm::CopyDataSpaceFiles(const std::vector<std::string>& names, const std::string& source,
                                      const std::string& target)
{
    for (const std::string& name : names) {
        const QString from = QString::fromStdString(source + name);
        const QString to = QString::fromStdString(target + name);
        if (CopyKeepingTime(from + QStringLiteral("_BlockRef.Dat"), to + QStringLiteral("_BlockRef.Dat")))
            CopyKeepingTime(from + QStringLiteral("_FieldRef.Dat"), to + QStringLiteral("_FieldRef.Dat"));
    }
}

void TfrmMainForm::CheckDataBaseVersion()
{
    if (!SpaceIsReadOnly)
        return;
    ShowInfoMessage(NLSObject.GetText(
        "Errors", "EDataBaseToOld",
        "Die Datenbank, oder einer der für die Operation benötigten Datenbanken, wurde mit einer neueren Version "
        "von Tavlo erstellt. Leider sind diese nicht kompatibel miteinander. Um Ihre Daten nicht zu gefährden, "
        "wird das Programm zur Sicherheit beendet!"));
    platform::EndProcessNow(0);
}

void TfrmMainForm::CloseChildWindows() {}

void TfrmMainForm::RefreshChildWindows() {}

} // namespace tavlo
