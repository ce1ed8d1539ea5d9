#include "platform/linux/MailComposer.h"

#include "platform/linux/PrivateFile.h"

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
    // The file name is ours alone: nothing the caller passes can steer it.
    const std::string path = mOutbox + "/mail-" + std::to_string(mCount + 1) + ".txt";
    const std::string text = "To: " + MailHeaderValue(recipient) + "\nSubject: " + MailHeaderValue(subject) +
                             "\nContent-Type: " + MailHeaderValue(mimeType) + "\n\n" + body;
    if (!WritePrivateFileAtomically(path, text))
        return false;
    ++mCount;
    mLastMailPath = path;
    return true;
}

}  // namespace Tavo
