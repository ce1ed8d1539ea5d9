#include "platform/linux/shell/MailComposer.h"

#include "platform/linux/files/PrivateFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Tavo {

namespace {

// Header values stay on their own line whatever the caller passed in them.
std::string MailHeaderValue(const std::string& value)
{
    std::string out = value;
    for (char& c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
    return out;
}

}  // namespace

LinuxMailComposer::LinuxMailComposer(std::string outboxFolder) : mOutbox(std::move(outboxFolder)) {}

bool LinuxMailComposer::ComposeEmail(const std::string& subject, const std::string& body, const std::string& recipient,
                                     const std::string& mimeType)
{
    if (mOutbox.empty() || !MakePrivateFolder(mOutbox))
        return false;
    // The file name is ours alone: nothing the caller passes can steer it. The
    // outbox outlives the process, so the next number is one no file holds yet,
    // claimed by creating the file exclusively (another process may write too).
    std::string path;
    for (int attempt = 0; attempt < kMaxNumberSearch && path.empty(); ++attempt) {
        const std::string candidate = mOutbox + "/mail-" + std::to_string(++mLastNumber) + ".txt";
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            path = candidate;
        } else if (errno != EEXIST) {
            return false;
        }
    }
    const std::string text = "To: " + MailHeaderValue(recipient) + "\nSubject: " + MailHeaderValue(subject) +
                             "\nContent-Type: " + MailHeaderValue(mimeType) + "\n\n" + body;
    if (path.empty() || !WritePrivateFileAtomically(path, text)) {
        if (!path.empty())
            ::unlink(path.c_str());
        return false;
    }
    ++mCount;
    mLastMailPath = path;
    return true;
}

}  // namespace Tavo
