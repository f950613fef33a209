// SendMailViaMAPI: prepares a message in the user's mail program from the one
// argument our program hands over, then ends at once; the mail program keeps
// running on its own.
#include "platform/mail_helper.h"

#include <cstdio>

int main(int argc, char** argv)
{
    using namespace tavlo::platform;
    if (argc != 2) {
        std::fprintf(stderr, "usage: SendMailViaMAPI \"to=...;;;subject=...;;;body=...;;;attachment=...;;;\"\n");
        return MailHelperUsage;
    }
    TMailMessage message;
    const EMailHelperExit parsed = ParseMailHelperArgument(argv[1], message);
    if (parsed != MailHelperOk) {
        std::fprintf(stderr, "SendMailViaMAPI: argument refused (%d)\n", static_cast<int>(parsed));
        return parsed;
    }
    if (!StartDetachedProgram(MailProgramArguments(message))) {
        std::fprintf(stderr, "SendMailViaMAPI: the mail program could not be started\n");
        return MailHelperMailProgramFailed;
    }
    return MailHelperOk;
}
