#include "game/net/AgeComplianceTask.h"

#include "game/net/NetAppServices.h"
#include "game/net/NetLog.h"

namespace Tavo {

namespace {

// The process-wide dispatcher, made when the application has not made it yet.
QZ::Messaging::Dispatcher* AgeComplianceDispatcher()
{
    QZ::Messaging::CreateDispatcher();
    return QZ::Messaging::GetDispatcher();
}

} // namespace

CoppaAgeComplianceTask::CoppaAgeComplianceTask() = default;

CoppaAgeComplianceTask::~CoppaAgeComplianceTask()
{
    AgeComplianceDispatcher()->Unsubscribe(this, kAgeGateClosedMessage, QZ::Messaging::Dispatcher::kAnyPriority);
}

void CoppaAgeComplianceTask::Send()
{
    if (GetNetAppServices().IsAgeGateAnswered()) {
        SetStatus(TASK_DONE);
        return;
    }
    QZ::Messaging::Dispatcher* dispatcher = AgeComplianceDispatcher();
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
        AgeComplianceDispatcher()->Unsubscribe(this, kAgeGateClosedMessage,
                                                    QZ::Messaging::Dispatcher::kAnyPriority);
        SetStatus(TASK_ERROR);
    }
}

bool CoppaAgeComplianceTask::HandleMessage(int32_t messageId, void* payload)
{
    if (messageId == kAgeGateClosedMessage) {
        QZ::Messaging::Dispatcher* dispatcher = AgeComplianceDispatcher();
        if (dispatcher->IsSubscribed(this, kAgeGateClosedMessage)) {
            dispatcher->Unsubscribe(this, kAgeGateClosedMessage, QZ::Messaging::Dispatcher::kAnyPriority);
        }
        SetStatus(TASK_DONE);
    }
    return true;
}

} // namespace Tavo
