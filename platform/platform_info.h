// Linux stand-ins for the Windows services the program uses.
#pragma once

#include <string>

namespace tavlo::platform {

// The folder that holds the running program, with a trailing separator.
std::string ProgramFolder();

// Tests put the program in a folder of their own (empty: the real folder).
// The folder is taken as given and gets a trailing separator.
void SetProgramFolderOverride(std::string folder);

// The user's name as the account gives it: the full name of the account
// entry (its comment field up to the first ","), else the login name; empty
// when neither can be read.
std::string AccountUserName();

// The part of an account's comment field that names the user: the text
// before the first ",", the rest being room, telephone and the like.
std::string FullNameOfAccountComment(const std::string& comment);

} // namespace tavlo::platform
