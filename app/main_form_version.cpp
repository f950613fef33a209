// The version check: asks the maker's server for the version on offer and
// tells the user whether the running program is out of date.
#include "services/var_const_type.h"
#include "app/main_form.h"
#include "app/version_check.h"
#include "core/core_settings.h"
#include "core/date_format.h"
#include "core/date_time.h"
#include "core/ini_file.h"
#include "core/version_numbers.h"
#include "core/web_text.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"

#include <QEventLoop>
#include <QThread>

namespace tavlo {

#ifndef TAVLO_VERSION_FILE_ADDRESS
#define TAVLO_VERSION_FILE_ADDRESS ""
#endif

std::string VersionFileAddress = TAVLO_VERSION_FILE_ADDRESS;

namespace {

// Days until the next automatic check.
constexpr int DaysToNextCheck = 30;

std::string DefaultsIniPath()
{
    return CoreSettings().SysdataDir + "DEFAULTS.INI";
}

std::string NextCheckDate()
{
    return DateToStr(Now() + DaysToNextCheck);
}

// The download on a thread of its own while the event loop turns: the
// window answers while the server takes its time (up to the time-out).
std::string FetchVersionTextOffThread(const std::string& address)
{
    std::string text;
    QEventLoop loop;
    QThread* worker = QThread::create([&text, address] { text = FetchWebText(address, VersionTextMaxBytes); });
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    delete worker;
    return text;
}

} // namespace

std::string TrimmedVersionText(const std::string& text)
{
    constexpr const char* blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

void TfrmMainForm::mnuMainCheckVersionClick(QObject*)
{
    if (ShowMessageDialog(NLSObject.GetText("Confirmation", "CheckVersionViaInternet",
                                            "Soll das Programm nun prüfen, ob eine neuere Version verfügbar ist? "
                                            "Eine Verbindung zum Internet muss bestehen."),
                          mtConfirmation, mbYesNo)
        != mrYes)
        return;
    // Without an address there is nothing to ask: a failed read, without
    // touching the network.
    const std::string offered = VersionFileAddress.empty()
                                    ? std::string()
                                    : TrimmedVersionText(FetchVersionTextOffThread(VersionFileAddress));
    if (offered.empty()) {
        ShowInfoMessage(
            NLSObject.GetText("Errors", "VersionReadFailed", "Versionsinformationen konnten nicht gelesen werden!"));
        return;
    }
    VersionCheckSucceeded = true;
    const int order = CompareVersionNumbers(ProgramVersionInfo().FileVersion, offered);
    if (order < 0) {
        // The "%s" filled by our own filler: the text comes from a server and
        // from a language file, neither fit for printf.
        ShowInfoMessage(FillAddressTemplate(
            NLSObject.GetText("Information", "NewVersionViaInternetAvailabel",
                              "Veraltete Version!!!\r\n\r\nDie aktuell erhältliche Version %s ist neuer als die, "
                              "die Sie gerade benutzen.\r\nBitte aktualisieren Sie die Software!"),
            offered));
        StoreVersionCheckResult(true);
    } else if (order > 0) {
        ShowInfoMessage(FillAddressTemplate(
            NLSObject.GetText("Information", "OldVersionViaInternetAvailabel",
                              "Die aktuell erhältliche Version %s ist älter als die, die Sie gerade benutzen. "
                              "Sie arbeiten mit einer besonderen Testversion! :-)"),
            offered));
        StoreVersionCheckResult(false);
    } else {
        ShowInfoMessage(
            NLSObject.GetText("Information", "VersionIsUpToDate", "Sie arbeiten mit der aktuellen Version!"));
        StoreVersionCheckResult(false);
    }
}

void TfrmMainForm::StoreVersionCheckResult(bool IsTooOld)
{
    TIniFile defaults(DefaultsIniPath());
    defaults.BeginUpdate();
    defaults.WriteBool("Common", "VersionIsToOld", IsTooOld);
    defaults.WriteString("Common", "VersionIsToOldVers", ProgramVersionInfo().FileVersion);
    defaults.WriteString("Personal", "ProofCurrentVersion", NextCheckDate());
    defaults.EndUpdate();
}

void TfrmMainForm::CheckVersionIfDue(QObject* Sender)
{
    // A build without a version address would ask at every start for a
    // check that cannot succeed.
    if (VersionFileAddress.empty())
        return;
    mnuMainCheckVersionClick(Sender);
    if (VersionCheckSucceeded) {
        TIniFile defaults(DefaultsIniPath());
        defaults.WriteString("Personal", "ProofCurrentVersion", NextCheckDate());
    }
}

} // namespace tavlo
