#include "game/net/AgeComplianceTask.h"

#include "game/net/NetAppServices.h"
#include "game/net/NetLog.h"

namespace Tavo {

namespace {

// The age gate's closing message comes through the process-wide dispatcher, which the program's
// assembly makes before its services (a test, its own).
void StopListening(QZ::Messaging::IHandler* task)
{
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    if (dispatcher && dispatcher->IsSubscribed(task, CoppaAgeComplianceTask::kAgeGateClosedMessage))
        dispatcher->Unsubscribe(task, CoppaAgeComplianceTask::kAgeGateClosedMessage,
                                QZ::Messaging::Dispatcher::kAnyPriority);
}

} // namespace

CoppaAgeComplianceTask::CoppaAgeComplianceTask() = default;

CoppaAgeComplianceTask::~CoppaAgeComplianceTask() { StopListening(this); }

void CoppaAgeComplianceTask::Send()
{
    if (GetNetAppServices().IsAgeGateAnswered()) {
        SetStatus(TASK_DONE);
        return;
    }
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    if (!dispatcher) {
        // Without a dispatcher the answer could never be heard: the task fails now rather than
        // waiting out its time.
        NetLogWarning("Send", "no message dispatcher to hear the age gate's answer");
        SetStatus(TASK_ERROR);
        return;
    }
    if (!dispatcher->IsSubscribed(this, kAgeGateClosedMessage)) {
        dispatcher->Subscribe(this, kAgeGateClosedMessage, 0);
    }
    mWaitingSince = MonotonicMicroseconds();
}

void CoppaAgeComplianceTask::Update(IHttpDriver* driver)
{
    ConnectedDataTask::Update(driver);
    if (GetStatus() == TASK_RUNNING && mWaitingSince != 0 && MonotonicMicroseconds() - mWaitingSince > mTimeout) {
        NetLogWarning("Update", "age gate answer did not come in time");
        StopListening(this);
        SetStatus(TASK_ERROR);
    }
}

bool CoppaAgeComplianceTask::HandleMessage(int32_t messageId, void* payload)
{
    if (messageId == kAgeGateClosedMessage) {
        StopListening(this);
        SetStatus(TASK_DONE);
    }
    return true;
}

} // namespace Tavo
