/*
 * Gathers the maker's contact and support details from build-time macros and serves them through
 * MakerInfo as one object built on first use. Each macro falls back to a default when the build
 * does not set it. ContextHelpDefault turns those details into the German help text, with a
 * contact block that leaves out every empty setting.
 */
#include "app/maker_info.h"

#ifndef TAVLO_MAKER_NAME
#define TAVLO_MAKER_NAME "Tavlo-Team"
#endif
#ifndef TAVLO_MAKER_POSTAL_ADDRESS
#define TAVLO_MAKER_POSTAL_ADDRESS ""
#endif
#ifndef TAVLO_MAKER_WEB_ADDRESS
#define TAVLO_MAKER_WEB_ADDRESS ""
#endif
#ifndef TAVLO_SUPPORT_EMAIL
#define TAVLO_SUPPORT_EMAIL ""
#endif
#ifndef TAVLO_MAKER_PHONE
#define TAVLO_MAKER_PHONE ""
#endif
#ifndef TAVLO_FAQ_ADDRESS
#define TAVLO_FAQ_ADDRESS ""
#endif

#ifndef TAVLO_MAKER_VIDEO_ADDRESS
#define TAVLO_MAKER_VIDEO_ADDRESS ""
#endif

#ifndef TAVLO_SUPPORT_GREETING
#define TAVLO_SUPPORT_GREETING "Hallo Tavlo-Team, "
#endif
#ifndef TAVLO_SUPPORT_SIGNATURE
#define TAVLO_SUPPORT_SIGNATURE "Ihr Tavlo-Team"
#endif

namespace tavlo {

const TMakerInfo& MakerInfo()
{
    // Values go in by position, so their order must follow TMakerInfo's fields. The object is made
    // once, on the first call.
    static const TMakerInfo info{TAVLO_MAKER_NAME,          TAVLO_MAKER_POSTAL_ADDRESS, TAVLO_MAKER_WEB_ADDRESS,
                                 TAVLO_SUPPORT_EMAIL,       TAVLO_MAKER_PHONE,          TAVLO_FAQ_ADDRESS,
                                 TAVLO_MAKER_VIDEO_ADDRESS, TAVLO_SUPPORT_GREETING,     TAVLO_SUPPORT_SIGNATURE};
    return info;
}

std::string ContextHelpDefault()
{
    const std::string crlf = "\r\n";
    const std::string gap = crlf + crlf;
    const std::string dashes(60, '-');
    const TMakerInfo& maker = MakerInfo();
    // The contact block: one line each, empty settings left out.
    std::string contact;
    // Adds a line only when it has text, with CRLF between lines but none before the first.
    const auto addLine = [&contact, &crlf](const std::string& line) {
        if (line.empty())
            return;
        if (!contact.empty())
            contact += crlf;
        contact += line;
    };
    addLine(maker.Name);
    std::string postal = maker.PostalAddress;
    // '|' marks a line break in the postal address, and each one becomes CRLF. The next search
    // starts two characters on, to step over the inserted CRLF; for example, "A|B" becomes
    // "A\r\nB".
    for (std::size_t at = postal.find('|'); at != std::string::npos; at = postal.find('|', at + 2))
        postal.replace(at, 1, crlf);
    addLine(postal);
    addLine(maker.WebAddress);
    addLine(maker.Email);
    // The prefix is added only to a number that is set, so an empty phone still drops out.
    addLine(maker.Phone.empty() ? std::string() : "Tel. " + maker.Phone);
    return "Sie brauchen Hilfe? " + gap +
           "Ich habe mich dazu entschlossen, aufkommende Fragen individuell zu beantworten, anstelle auf ein "
           "anonymes Handbuch zu verweisen. Bitte nehmen Sie mit meiner Firma Kontakt auf!" +
           gap + dashes + gap + contact + gap + dashes + gap +
           "Eine aktuelle Liste mit gängigen Fragen können Sie im Internet abrufen. Klicken Sie dazu auf die "
           "Fläche mit der blauen Schrift unten rechts.";
}

} // namespace tavlo
