// The menu of useful web links: three submenus filled from LINKS.INI beside
// the program, each after its fixed entry that invites providers.
#include "app/main_form.h"
#include "app/maker_info.h"
#include "core/ini_file.h"
#include "platform/ui/desktop_actions.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>

#include <algorithm>

#ifndef TAVLO_MAKER_CONTACT
#define TAVLO_MAKER_CONTACT "das Tavlo-Team"
#endif

namespace tavlo {

namespace {

struct TLinkSection {
    const char* Menu;
    const char* Section;
};

// In menu order.
const TLinkSection LinkSections[] = {
    {"mnuPayedDatabases", "PAYEDDBLINKSTOINTERNET"},
    {"mnuDatabases", "DBLINKSTOINTERNET"},
    {"mnuOtherLinks", "OTHERLINKSTOINTERNET"},
};

std::string LinksFile()
{
    return LinksDir + "LINKS.INI";
}

// The section's keys in menu order: ascending, letter case ignored.
std::vector<std::string> SortedKeys(const TIniFile& links, const char* section)
{
    std::vector<std::string> keys = links.ReadSection(section);
    std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
        return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
    });
    return keys;
}

// A menu shows "&" as a mnemonic mark; the key itself stays unchanged.
QString MenuCaption(const std::string& key)
{
    return QString::fromStdString(key).replace(QLatin1Char('&'), QLatin1String("&&"));
}

std::string KeyOfCaption(const QString& caption)
{
    return QString(caption).replace(QLatin1String("&&"), QLatin1String("&")).toStdString();
}

// A link opens through the desktop, never through a shell: web and mail
// addresses, an address without scheme as a web address, and an existing
// local file that is not a program. Anything else opens nothing.
void OpenLink(const std::string& value)
{
    const QString text = QString::fromStdString(value).trimmed();
    if (text.isEmpty())
        return;
    const QFileInfo file(text);
    if (text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1Char('.'))) {
        // The shared opener refuses programs by their content.
        if (file.isFile())
            platform::OpenDocument(file.absoluteFilePath().toStdString());
        return;
    }
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (scheme.isEmpty()) {
        const QUrl web(QStringLiteral("http://") + text, QUrl::StrictMode);
        if (web.isValid() && !web.host().isEmpty())
            platform::OpenAddress(web);
        return;
    }
    if (url.isValid()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp")
            || scheme == QLatin1String("mailto")))
        platform::OpenAddress(url);
}

std::string Invitation(const char* key, const char* germanKind, const char* englishKind)
{
    // "zum" and "the" belong to the sentence, not to the maker's name.
    const std::string contact = MakerInfo().Name + " (" + MakerInfo().Email + ")";
    return NLSObject.GetText("Information", key,
                             std::string("Sie bieten einen ") + germanKind
                                 + " Service im Bereich der Genealogie an? Und Sie möchten hier verlinkt sein? "
                                   "Bitte nehmen Sie Kontakt zum "
                                 + contact + " auf!\r\n\r\nDo you offer " + englishKind
                                 + " in the field of genealogy? And you would like to be linked here? Please contact the "
                                 + contact + "!");
}

} // namespace

void TfrmMainForm::BuildLinkMenus()
{
    const TIniFile links(LinksFile());
    for (const TLinkSection& s : LinkSections) {
        auto* menu = MainMenu->findChild<QMenu*>(QString::fromLatin1(s.Menu));
        if (!menu)
            continue;
        // A second start-up run builds the entries afresh.
        const QList<QAction*> actions = menu->actions();
        for (qsizetype i = 1; i < actions.size(); ++i) {
            menu->removeAction(actions[i]);
            delete actions[i];
        }
        for (const std::string& key : SortedKeys(links, s.Section)) {
            auto* entry = new QAction(MenuCaption(key), menu);
            menu->addAction(entry);
            connect(entry, &QAction::triggered, this, [this, entry] { mnuLinksClick(entry); });
        }
    }
}

void TfrmMainForm::mnuLinksClick(QObject* Sender)
{
    auto* entry = qobject_cast<QAction*>(Sender);
    if (!entry || !entry->parent())
        return;
    const QString owner = entry->parent()->objectName();
    const char* section = nullptr;
    for (const TLinkSection& s : LinkSections)
        if (owner == QLatin1String(s.Menu))
            section = s.Section;
    if (!section)
        return;
    // The address is read again on each click, so an edited file counts.
    const TIniFile links(LinksFile());
    const std::string caption = KeyOfCaption(entry->text());
    for (const std::string& key : SortedKeys(links, section))
        if (key == caption)
            OpenLink(links.ReadString(section, key, ""));
}

void TfrmMainForm::mnuInformCommercialClick(QObject*)
{
    ShowInfoMessage(Invitation("ICommercialInfo", "kostenpflichtigen", "a paid service"));
}

void TfrmMainForm::mnuInformNonCommercialClick(QObject*)
{
    ShowInfoMessage(Invitation("INonCommercialInfo", "kostenlosen", "a free service"));
}

void TfrmMainForm::mnuInformOtherUsefullLinksClick(QObject*)
{
    ShowInfoMessage(Invitation("INonUsesfullSiteInfo", "interessanten", "an interesting service"));
}

} // namespace tavlo
