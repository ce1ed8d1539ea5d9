#pragma once

// Mail composition on the Linux shell: each mail is written as a text file
// ("mail-<n>.txt", numbered on from the mails already there) into an outbox
// folder instead of opening a mail program. Without an outbox the device
// counts as one that cannot send mail. Text messages it cannot send at all.

#include <string>

#include "TavoAppFramework/app/AppSeams.h"

namespace Tavo {

class LinuxMailComposer : public IMessagingDriver {
public:
    explicit LinuxMailComposer(std::string outboxFolder = {});

    bool ComposeEmail(const std::string& subject, const std::string& body, const std::string& recipient,
                      const std::string& mimeType) override;
    bool CanSendMail() const override { return !mOutbox.empty(); }
    // This system sends no text messages: there is nothing to compose one with.
    bool CanSendText() const override { return false; }
    bool ComposeSms(const std::string&) override { return false; }

    // Path of the last mail written; empty when none was.
    const std::string& GetLastMailPath() const { return mLastMailPath; }
    // Mails this composer wrote.
    int GetMailCount() const { return mCount; }

private:
    static constexpr int kMaxNumberSearch = 100000;

    std::string mOutbox;
    std::string mLastMailPath;
    int mCount = 0;
    int mLastNumber = 0;  // the highest number this composer tried
};

}  // namespace Tavo
