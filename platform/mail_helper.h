// The mail helper "SendMailViaMAPI": a small program beside ours that gets a
// message as one argument and hands it to the user's mail program, which
// opens it ready to send. The argument is a row of fields "key=value", each
// ended by ";;;": to, subject, body and any number of attachments.
#pragma once

#include <string>
#include <vector>

namespace tavlo::platform {

struct TMailMessage {
    std::string To;
    std::string Subject;
    std::string Body;
    std::vector<std::string> Attachments;
};

// The helper's exit codes.
enum EMailHelperExit : int {
    MailHelperOk = 0,
    MailHelperUsage = 1,             // not exactly one argument
    MailHelperBadField = 2,          // a field without "=", or no field at all
    MailHelperUnknownKey = 3,
    MailHelperBadAddress = 4,        // empty, or beginning with "-"
    MailHelperBadAttachment = 5,     // not an existing regular file
    MailHelperMailProgramFailed = 6, // the mail program could not be started
};

// The argument for the helper: to, subject, body, then the attachments.
std::string BuildMailHelperArgument(const TMailMessage& message);

// Reads the argument into message; MailHelperOk or the reason it is refused.
// A value keeps every "=" and ";" of its own; only ";;;" ends a field.
// Attachments are checked to be regular files (links followed).
EMailHelperExit ParseMailHelperArgument(const std::string& argument, TMailMessage& message);

// The command line that prepares the message in the user's mail program
// (xdg-email), the address last.
std::vector<std::string> MailProgramArguments(const TMailMessage& message);

// Starts the program (searched on PATH) with the argument list, no shell,
// detached: it keeps running when the caller ends, and the caller does not
// wait for it. False when it could not be started.
bool StartDetachedProgram(const std::vector<std::string>& arguments);

} // namespace tavlo::platform
