/*
 * Takes the age gate task through its three endings: done at once when the services report an
 * answer, done on message 172, and an error after its time limit. The task gets the answer through
 * the process-wide services pointer and listens on the process-wide dispatcher, so both are in
 * place before the first Update. The pointer is cleared at the end because the services object
 * lives on the test's stack.
 */
#include <gtest/gtest.h>

#include <thread>

#include "NetTestSupport.h"
#include "game/net/AgeComplianceTask.h"
#include "game/net/NetAppServices.h"

namespace {

class AgeGateServices : public Tavo::INetAppServices {
public:
    bool answered = false;
    bool IsAgeGateAnswered() const override { return answered; }
};

class AgeTestDriver : public Tavo::IHttpDriver {
public:
    void Update() override {}
    Tavo::IHttpTransaction* CreateTransaction(const std::string&, const std::string&, std::size_t) override
    {
        return nullptr;
    }
    NetworkStatus GetNetworkStatus() const override { return ReachableViaWiFi; }
    void AddNetworkStatusListener(INetworkStatusListener*) override {}
    void RemoveNetworkStatusListener(INetworkStatusListener*) override {}
};

TEST(AgeComplianceTaskTest, EndsAtOnceWhenAnsweredElseOnTheClosingMessageOrTimeOut)
{
    AgeGateServices services;
    Tavo::SetNetAppServices(&services);
    AgeTestDriver driver;
    QZ::Messaging::CreateDispatcher();
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();

    services.answered = true;
    Tavo::CoppaAgeComplianceTask answered;
    answered.Update(&driver);
    EXPECT_EQ(answered.GetStatus(), Tavo::TASK_DONE);

    services.answered = false;
    Tavo::CoppaAgeComplianceTask waiting;
    waiting.Update(&driver);
    waiting.Update(&driver);
    EXPECT_EQ(waiting.GetStatus(), Tavo::TASK_RUNNING);
    EXPECT_TRUE(dispatcher->IsSubscribed(&waiting, 172));
    // Message 171 must leave the task waiting; 172 ends it, and its subscription goes with it.
    dispatcher->Send(171);
    EXPECT_EQ(waiting.GetStatus(), Tavo::TASK_RUNNING);
    dispatcher->Send(172);
    EXPECT_EQ(waiting.GetStatus(), Tavo::TASK_DONE);
    EXPECT_FALSE(dispatcher->IsSubscribed(&waiting, 172));

    Tavo::CoppaAgeComplianceTask forgotten;
    // The limit of 1000 microseconds is 1 ms, so the 5 ms sleep between the updates lets the
    // second one find it passed.
    forgotten.SetTimeoutMicroseconds(1000);
    forgotten.Update(&driver);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    forgotten.Update(&driver);
    EXPECT_EQ(forgotten.GetStatus(), Tavo::TASK_ERROR);
    EXPECT_FALSE(dispatcher->IsSubscribed(&forgotten, 172));
    Tavo::SetNetAppServices(nullptr);
}

} // namespace
