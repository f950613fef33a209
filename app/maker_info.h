// What the program says about its maker: name, addresses and the page of
// frequent questions. The values are build settings (app/CMakeLists.txt).
#pragma once

#include <string>

namespace tavlo {

struct TMakerInfo {
    std::string Name;
    std::string PostalAddress; // lines separated by "|"
    std::string WebAddress;
    std::string Email;
    std::string Phone;
    std::string FaqAddress;
    // The page of videos about the program ("Hilfe" menu); empty: none.
    std::string VideoAddress;
    // The support person's greeting, ending with ", ", and the name that
    // signs the messages about a data space sent to the support.
    std::string SupportGreeting;
    std::string SupportSignature;
};

const TMakerInfo& MakerInfo();

// The German text of the context help: the invitation, the maker's contact
// block and the pointer to the frequent questions, lines broken by CR LF.
std::string ContextHelpDefault();

} // namespace tavlo
