// The ancestor list as an HTML book: the rows as the window shows them make
// the start page from the "KEK_" pieces, and every person of the list gets
// the person sheet's page, its source pages and its media copies.
#include "views/lineage/ancestor_list_form.h"

#include "core/html_placeholders.h"
#include "core/text_utils.h"
#include "kernel/html_templates.h"
#include "services/export_filter.h"
#include "services/nls_support.h"
#include "services/stammbaum_progress_form.h"
#include "views/lists/html_export_files.h"

#include <charconv>
#include <filesystem>
#include <set>

namespace tavlo {

namespace {

// The name cell of the person pieces in its linked form, and the plain form
// a row without a person gets.
constexpr const char* LinkedNameCell = "class=\"w\"><a href=\"[#Name.html]\" target=\"_blank\">[#Name]</a>";
constexpr const char* PlainNameCell = "class=\"v\">[#Name]";

// The window shows the doubled ampersand of the parents label ("8 && 9")
// once; so does the page.
std::string SingleAmpersands(std::string text)
{
    for (std::size_t at = text.find("&&"); at != std::string::npos; at = text.find("&&", at + 1))
        text.erase(at, 1);
    return text;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The row as the book shows it. The window's rows were made without the
// export filter; while it acts, a person it keeps out stands as its
// placeholder without dates, the headlines name their persons as the
// filter reads them, and a marriage shows only when neither partner is kept
// out (its witnesses read through the filter as well). A row of nothing to
// show has no labels.
TAncestorRow ExportedRow(const TAncestorListModel& model, const TAncestorRow& row)
{
    if (!ExportFilterOn() || row.Labels.empty())
        return row;
    TAncestorRow shown = row;
    switch (row.Tag) {
    case RowTagFamily:
        if (row.Labels.front().Click == TAncestorLabelClick::Headline) {
            const int32_t index = row.Labels.front().Tag;
            if (model.FamIDs.empty())
                shown.Labels.front().Text = model.PersonHeadline(model.StartPersID).Labels.front().Text;
            else if (index >= 0 && index < static_cast<int32_t>(model.FamIDs.size()))
                shown.Labels.front().Text =
                    model.FamilyHeadline(model.FamIDs[static_cast<std::size_t>(index)], index).Labels.front().Text;
        }
        break;
    case RowTagPerson:
        if (shown.Labels.size() >= 4 && !shown.Labels[1].PartnerReference && PersonKeptOutOfExport(shown.Labels[1].Tag)) {
            shown.Labels[1].Text = ExportPersonCaption(shown.Labels[1].Tag);
            shown.Labels[2].Text.clear();
            shown.Labels[3].Text.clear();
        }
        break;
    case RowTagMarriage:
        if (PersonKeptOutOfExport(row.FatherID) || PersonKeptOutOfExport(row.MotherID))
            shown.Labels.clear();
        else if (row.FatherID >= 1 && row.MotherID >= 1)
            shown.Labels = model.MarriageRow(std::to_string(row.FatherID), std::to_string(row.MotherID), model.MinGen)
                               .Labels;
        break;
    default:
        break;
    }
    return shown;
}

// Closes the progress window however the pass ends.
struct TKekulePassCleanUp {
    bool Progress = false;
    ~TKekulePassCleanUp()
    {
        if (Progress && frmStammbaumProgressForm)
            frmStammbaumProgressForm->close();
    }
};

} // namespace

std::vector<std::string> KekuleBookEntries(const TAncestorListModel& model)
{
    std::vector<std::string> entries;
    std::set<std::string> seen;
    for (const TAncestorRow& row : model.Rows) {
        if (row.Height <= 0 || row.Labels.size() < 2 || row.Labels[1].Tag < 1 || row.Labels[1].PartnerReference)
            continue;
        std::string entry = std::to_string(row.Labels[1].Tag) + ";" + row.Labels[1].Text;
        if (seen.insert(entry).second)
            entries.push_back(std::move(entry));
    }
    return entries;
}

std::string TfrmAhnenListeForm::KekuleListPage(THtmlExportRun& run) const
{
    std::string page;
    for (const TAncestorRow& listed : model_.Rows) {
        // A row of height 0 (a generation below the list's first) is not
        // shown, so the page leaves it out as well.
        if (listed.Height <= 0)
            continue;
        const TAncestorRow row = ExportedRow(model_, listed);
        if (row.Labels.empty() && !listed.Labels.empty())
            continue;
        const auto text = [&row](int32_t k) { return HtmlText(PanelLabelText(row, k)); };
        switch (row.Tag) {
        case RowTagTitle:
            page += FillPlaceholders(run.Section("KEK_Head"), {{"[#Seitentitel]", text(1)}});
            break;
        case RowTagFamily:
            page += FillPlaceholders(run.Section("KEK_Familie"), {{"[#Familienbezeichnung]", text(1)},
                                                                  {"[#KekuleBEZ]", text(2)},
                                                                  {"[#NameBEZ]", text(3)},
                                                                  {"[#GeburtsdatumOrtBEZ]", text(4)},
                                                                  {"[#SterbedatumOrtBEZ]", text(5)},
                                                                  {"[#ElternBEZ]", text(6)},
                                                                  {"[#BemerkungBEZ]", text(7)}});
            break;
        case RowTagGeneration:
            page += FillPlaceholders(run.Section("KEK_Generation"), {{"[#Generation]", text(1)}});
            break;
        case RowTagPerson: {
            const std::string remark = PanelLabelText(row, 6);
            const bool dark = !remark.empty() && !(remark[0] >= '0' && remark[0] <= '9');
            std::string piece = run.Section(dark ? "KEK_PersonDark" : "KEK_PersonLight");
            std::vector<THtmlPlaceholder> values;
            // A missing parent's label carries the partner's ID: its
            // empty name links nowhere.
            const int32_t persId = PanelLabelTag(row, 2);
            const bool partnerOnly = row.Labels.size() >= 2 && row.Labels[1].PartnerReference;
            if (persId >= 1 && !partnerOnly && run.Files().HasPersonPage(persId))
                values.push_back({"[#Name.html]", HtmlLink(PersonPageFileName(persId))});
            else
                piece = Replaced(piece, LinkedNameCell, PlainNameCell);
            // Labels 1 to 5 as the window shows them; the remark as it
            // stands.
            const auto shown = [&row](int32_t k) { return HtmlText(SingleAmpersands(PanelLabelText(row, k))); };
            values.push_back({"[#KekuleNr]", shown(1)});
            values.push_back({"[#Name]", shown(2)});
            values.push_back({"[#GeburtsDatumOrt]", shown(3)});
            values.push_back({"[#SterbeDatumOrt]", shown(4)});
            values.push_back({"[#Eltern]", shown(5)});
            values.push_back({"[#Bemerkung]", HtmlText(remark)});
            page += FillPlaceholders(piece, values);
            break;
        }
        case RowTagMarriage:
            page += FillPlaceholders(run.Section("KEK_Marriage"), {{"[#Marriage]", text(2)}});
            break;
        case RowTagSeparator:
            page += run.Section("KEK_Separator");
            break;
        default:
            break;
        }
    }
    page += run.Section("KEK_End");
    // Every value went in escaped, so no data can hold the placeholder.
    return FillPlaceholders(page,
                            {{"[#NachObenTXT]", HtmlText(NLSObject.GetText("CommonTXT", "CToTop", "Nach oben"))}});
}

bool TfrmAhnenListeForm::ExportKekuleHTML(THtmlExportRun& run, int32_t pass, const std::string& startFile)
{
    // 1.-2. The start page, in both passes: after the first the page is
    // whole even when the second stops early.
    if (!WriteBookPage(run, startFile, KekuleListPage(run)))
        return false;
    // 3.-5.
    const std::vector<std::string> entries = KekuleBookEntries(model_);
    bool ok = true;
    {
        TKekulePassCleanUp cleanUp;
        if (frmStammbaumProgressForm && !entries.empty()) {
            frmStammbaumProgressForm->ProgressStart(
                NLSObject.GetText("Information", "IExportAsHTML", "Erstelle HTML-Seiten..."),
                static_cast<int32_t>(entries.size()) - 1, true);
            cleanUp.Progress = true;
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (cleanUp.Progress) {
                frmStammbaumProgressForm->ProgressSetPosition(static_cast<int32_t>(i));
                // Abbruch in the progress window stops the whole export.
                if (!ExportMayGoOn(run)) {
                    ok = false;
                    break;
                }
            }
            const std::string& entry = entries[i];
            const std::string idText = GetField1(entry, ';');
            int32_t persId = 0;
            std::from_chars(idText.data(), idText.data() + idText.size(), persId);
            // The caption is all after the first ";", a ";" in a name
            // included; a person the filter keeps out has the placeholder's.
            const QString caption = QString::fromStdString(PersonKeptOutOfExport(persId) ? ExportPersonCaption(persId)
                                                                            : entry.substr(idText.size() + 1));
            if (pass >= 1) {
                if (!ReservePersonPage(run, persId)) {
                    ok = false;
                    break;
                }
            } else if (!WriteFamilyBookPersonPage(run, persId, caption, false)) {
                ok = false;
                break;
            }
        }
    }
    // 6.
    // A planning run goes through the first pass only.
    if (ok && pass >= 1 && !run.Planning())
        return ExportKekuleHTML(run, 0, startFile);
    return ok;
}

void TfrmAhnenListeForm::btnExportHTMLClick()
{
    TFamilyBookCommand command;
    command.QuestionKey = "IFamBookHTMLBuildNoteKek";
    command.QuestionText =
        "Das Programm beginnt nun mit der Erstellung eines Familienbuches, das als HTML-Dateien gesichert wird! "
        "\r\n\r\nDas kann eine Weile dauern und der Bildschirm wird in dieser Zeit zyklisch neu aufgebaut. \r\n"
        "Nachdem alle Dateien vorbereitet sind, können Sie die einzelnen Seiten des Buches nacheinander oder am Stück "
        "hochladen. Das Buch ist auch nach dem Verlassen des Programms noch verfügbar und Sie können die Seiten "
        "jederzeit aus dem gewählten Verzeichnis heraus in auf einen Internetserver hochladen.\r\nDie Startseite ist "
        "die aktuelle Liste nach Kekulé!\r\n\r\nMöchten Sie nun fortfahren?";
    // The list refuses the program's folder before it touches the filter.
    command.CleanUpAfterRefusal = false;
    command.Build = [this](THtmlExportRun& run, const std::string& startFile) {
        return ExportKekuleHTML(run, 1, std::filesystem::path(startFile).filename().string());
    };
    RunFamilyBookCommand(this, command);
}

} // namespace tavlo
