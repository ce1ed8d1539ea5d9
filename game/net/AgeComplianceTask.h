#pragma once

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/net/DataTask.h"

namespace Tavo {

// Holds its sequence until the player has answered the age gate: done at once
// when the answer exists, otherwise when the age gate's closing message (172)
// arrives. It sends nothing. Since the message may never come, the task fails
// (status 7) once it has waited longer than its time-out, so its sequence is
// not held for ever.
class CoppaAgeComplianceTask : public ConnectedDataTask, public QZ::Messaging::IHandler {
public:
    static constexpr int32_t kAgeGateClosedMessage = 172;
    static constexpr uint64_t kDefaultTimeoutMicroseconds = 15ull * 60ull * 1000000ull;

    CoppaAgeComplianceTask();
    ~CoppaAgeComplianceTask() override;

    std::string GetDebugName() const override { return "CoppaAgeComplianceTask"; }
    void Update(IHttpDriver* driver) override;
    void Send() override;
    bool HandleMessage(int32_t messageId, void* payload) override;
    bool HandleMessage(int32_t messageId) { return HandleMessage(messageId, nullptr); }

    void SetTimeoutMicroseconds(uint64_t timeout) { mTimeout = timeout; }

private:
    uint64_t mTimeout = kDefaultTimeoutMicroseconds;
    uint64_t mWaitingSince = 0;
};

} // namespace Tavo
