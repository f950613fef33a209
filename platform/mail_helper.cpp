/*
 * Hands a mail message to a separate helper process as one argument string. The string holds
 * key=value fields, each ended by ";;;". It is parsed back with checks, turned into an xdg-email
 * command line, and that command is started detached. Build and parse round-trip only when no
 * value contains ";;;".
 */
#include "platform/mail_helper.h"

#include <cerrno>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavlo::platform {

namespace {

constexpr std::string_view FieldEnd = ";;;";

bool IsRegularFile(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

// Fields always come in the order to, subject, body, then one field per attachment. Every field
// ends with the separator; for To "a@b" alone the result is "to=a@b;;;subject=;;;body=;;;".
std::string BuildMailHelperArgument(const TMailMessage& message)
{
    std::string argument = "to=" + message.To + std::string(FieldEnd) + "subject=" + message.Subject +
                           std::string(FieldEnd) + "body=" + message.Body + std::string(FieldEnd);
    for (const std::string& attachment : message.Attachments)
        argument += "attachment=" + attachment + std::string(FieldEnd);
    return argument;
}

// The message is reset first. Empty fields, such as the one after the final separator, are
// skipped. A repeated key overwrites to, subject or body, while attachments accumulate. Field
// errors are reported first, then the address, then the attachments.
EMailHelperExit ParseMailHelperArgument(const std::string& argument, TMailMessage& message)
{
    message = {};
    bool anyField = false;
    std::size_t start = 0;
    while (start < argument.size()) {
        std::size_t end = argument.find(FieldEnd, start);
        if (end == std::string::npos)
            end = argument.size();
        const std::string field = argument.substr(start, end - start);
        // When no separator remains, start passes the end of the argument and the loop stops.
        start = end + FieldEnd.size();
        if (field.empty())
            continue;
        const std::size_t equals = field.find('=');
        if (equals == std::string::npos)
            return MailHelperBadField;
        const std::string key = field.substr(0, equals);
        const std::string value = field.substr(equals + 1);
        anyField = true;
        if (key == "to")
            message.To = value;
        else if (key == "subject")
            message.Subject = value;
        else if (key == "body")
            message.Body = value;
        else if (key == "attachment")
            message.Attachments.push_back(value);
        else
            return MailHelperUnknownKey;
    }
    if (!anyField)
        return MailHelperBadField;
    // An address beginning with "-" would be read as an option.
    if (message.To.empty() || message.To.front() == '-')
        return MailHelperBadAddress;
    // stat follows symbolic links, so a link to a regular file is accepted.
    for (const std::string& attachment : message.Attachments)
        if (!IsRegularFile(attachment))
            return MailHelperBadAttachment;
    return MailHelperOk;
}

// Empty subject and body are left out, and the address comes last, after all options.
std::vector<std::string> MailProgramArguments(const TMailMessage& message)
{
    std::vector<std::string> arguments = {"xdg-email", "--utf8"};
    if (!message.Subject.empty())
        arguments.insert(arguments.end(), {"--subject", message.Subject});
    if (!message.Body.empty())
        arguments.insert(arguments.end(), {"--body", message.Body});
    for (const std::string& attachment : message.Attachments)
        arguments.insert(arguments.end(), {"--attach", attachment});
    arguments.push_back(message.To);
    return arguments;
}

// Forks twice so the mail program is not the caller's child, and setsid gives it its own session.
// Returns true only when the middle child exited with 0 and the pipe closed with nothing written.
bool StartDetachedProgram(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return false;
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // The grandchild reports a failed exec through the pipe; a successful
    // exec closes it unwritten.
    int report[2];
    // O_CLOEXEC makes a successful exec close the grandchild's write end.
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::execvp(argv[0], argv.data());
            const int error = errno;
            [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(report[1]);
    int status = 0;
    // The wait is retried on EINTR, so the middle child is always reaped before the pipe is read.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    // got == 0 means end of file, so no errno was reported. A positive got means exec failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

} // namespace tavlo::platform
