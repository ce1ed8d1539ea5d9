/*
 * Checks when the message center opens, what it asks of its screen and what it does with the
 * answer to a clear request. The manager gets everything through a host of lambdas: the network,
 * the game state, errors, tracking and the making of the screen. RecordingScreen and the host
 * write into the same list, so the order between the two can be compared. Closing and the arrival
 * of the message list go through the messaging dispatcher, which must exist before the manager is
 * initialised.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LiveOpsTestSupport.h"
#include "game/features/liveops/messagecenter/MessageCenterManager.h"

namespace {

using Tavo::MessageCenterManager;

// Records what the manager asks of its screen.
class RecordingScreen : public Tavo::IMessageCenterScreen {
public:
    // Takes the list by reference because the screen is destroyed on closing, while its record
    // must still be readable afterwards.
    explicit RecordingScreen(std::vector<std::string>& calls) : mCalls(calls) {}
    void ShowModal() override { mCalls.push_back("show"); }
    void SelectTab(int32_t tab) override { mCalls.push_back("select:" + std::to_string(tab)); }
    void Refresh(int32_t tab) override { mCalls.push_back("refresh:" + std::to_string(tab)); }
    void RefreshTabBadge(int32_t tab) override { mCalls.push_back("badge:" + std::to_string(tab)); }
    void UpdateCountText(int32_t tab) override { mCalls.push_back("count:" + std::to_string(tab)); }
    void BeginClearAll() override { mCalls.push_back("beginClear"); }
    void EndClearAll() override { mCalls.push_back("endClear"); }
    void MarkCurrentTabRead() override { mCalls.push_back("markRead"); }
    void Close() override
    {
        mCalls.push_back("close");
        // The screen frees itself, so the manager must have given up its unique_ptr before closing
        // it. Nothing may touch a member after this line, which is why the call is recorded first.
        delete this;
    }

private:
    std::vector<std::string>& mCalls;
};

class ClosingListener : public QZ::Messaging::IHandler {
public:
    bool HandleMessage(int32_t, void*) override
    {
        ++count;
        return true;
    }
    int count = 0;
};

class MessageCenterManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come first: the subscription on the next line already needs the dispatcher.
        QZ::Messaging::CreateDispatcher();
        QZ::Messaging::GetDispatcher()->Subscribe(&closing, MessageCenterManager::kMsgClosing, 0);
        Tavo::MessageCenterManagerHost host;
        host.networkReachable = [this] { return online; };
        host.gameState = [this] { return state; };
        host.showError = [this](const std::string& title, const std::string&) { errors.push_back(title); };
        host.fetchConfig = [this] { calls.push_back("fetch"); };
        host.makeScreen = [this](Tavo::MessageCenterConfig&) {
            ++screensMade;
            return std::make_unique<RecordingScreen>(calls);
        };
        host.runClearRequest = [this](Tavo::MessageCenterConfig&, int32_t tab) {
            calls.push_back("clearRequest:" + std::to_string(tab));
        };
        host.track = [this](int id, const Tavo::TrackingPairs& pairs) {
            // Joins the event id with its first three values, which must be present as they are
            // dereferenced unchecked.
            events.push_back(std::to_string(id) + ":" + *pairs[0].value + ":" + *pairs[1].value + ":" + *pairs[2].value);
        };
        manager = std::make_unique<MessageCenterManager>(host);
        manager->Init();
        manager->SetEnabled(true);
        // Two tabs, so index 0 is pokes and index 1 is rivals. The tests name tabs by that index.
        Tavo::StructuredData tabs = LiveOpsTest::ReadJson(
            R"([{"message": "pokes", "DisplayName": "Pokes", "categoryLimit": 5},
                {"message": "rivals", "DisplayName": "Rivals", "categoryLimit": 5}])");
        manager->ApplyConfig(tabs.GetRoot());
    }
    void TearDown() override
    {
        manager.reset();
        // The dispatcher outlives the fixture, so the listener must be taken out before it is
        // destroyed.
        QZ::Messaging::GetDispatcher()->UnsubscribeAll(&closing);
    }

    std::unique_ptr<MessageCenterManager> manager;
    ClosingListener closing;
    std::vector<std::string> calls, errors, events;
    bool online = true;
    int32_t state = 6;
    int screensMade = 0;
};

TEST_F(MessageCenterManagerTest, OpensOnTheMenusOnlyWithANetworkAndTabs)
{
    state = 8;
    EXPECT_FALSE(manager->Show(-1));
    // The state is still the refused one here, yet the error is now about the network, so the
    // network is checked before the state.
    online = false;
    EXPECT_FALSE(manager->Show(-1));
    EXPECT_EQ(errors, (std::vector<std::string>{"Oops!", "NO NETWORK CONNECTION"}));
    EXPECT_FALSE(manager->IsAvailable());

    online = true;
    state = 10;
    EXPECT_TRUE(manager->IsAvailable());
    EXPECT_TRUE(manager->Show(1));
    EXPECT_TRUE(manager->Show(-1));  // the open screen is reused
    EXPECT_EQ(screensMade, 1);
    // Every Show fetches the list anew, even when the screen is already open. A tab is selected
    // for 1 but not for -1, which leaves the choice of tab alone.
    EXPECT_EQ(calls, (std::vector<std::string>{"fetch", "show", "select:1", "fetch", "show"}));

    manager->SetEnabled(false);
    EXPECT_FALSE(manager->IsAvailable());
}

TEST_F(MessageCenterManagerTest, DismissMarksTheTabReadAndTellsTheListenersOnce)
{
    // Without an open screen nothing is closed, so the listeners hear nothing.
    manager->Dismiss();
    EXPECT_EQ(closing.count, 0);
    manager->Show(-1);
    calls.clear();
    manager->Dismiss();
    EXPECT_EQ(closing.count, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"markRead", "close"}));
    EXPECT_FALSE(manager->IsShowing());
    manager->Dismiss();
    EXPECT_EQ(closing.count, 1);

    manager->Show(-1);
    // The exit path closes the screen without sending the message, and the count stays at the 1
    // from the earlier Dismiss.
    manager->DismissAtExit();
    EXPECT_FALSE(manager->IsShowing());
    EXPECT_EQ(closing.count, 1) << "no closing message at exit";
}

TEST_F(MessageCenterManagerTest, AClearAnswerReachesTheScreenOnlyWhileItIsOpen)
{
    manager->Show(-1);
    calls.clear();
    // The manager remembers the tab of the request: the answer below carries no tab, yet badge and
    // count are refreshed for tab 1 and the event says "Rival".
    manager->ClearAll(1);
    manager->OnClearFailed();
    EXPECT_EQ(calls, (std::vector<std::string>{"beginClear", "clearRequest:1", "endClear"}));

    calls.clear();
    Tavo::StructuredData reply = LiveOpsTest::ReadJson(R"({"messages": {}})");
    manager->OnClearSucceeded(reply);
    EXPECT_EQ(calls, (std::vector<std::string>{"badge:1", "count:1", "endClear"}));
    EXPECT_EQ(events, std::vector<std::string>{"3734:Clear All:Rival:0"});

    // With the screen closed, a late answer must not reach it. The success is still tracked, which
    // makes the second event, while the failure adds none.
    manager->Dismiss();
    calls.clear();
    manager->OnClearSucceeded(reply);
    manager->OnClearFailed();
    EXPECT_EQ(events.size(), 2u) << "the event is sent even without a screen";
    EXPECT_TRUE(calls.empty());
}

TEST_F(MessageCenterManagerTest, TheListMessagesSetTheReceivedFlag)
{
    // The flag follows the latest message: a failure after a successful list takes it back to
    // false.
    QZ::Messaging::GetDispatcher()->Send(MessageCenterManager::kMsgListReceived);
    EXPECT_TRUE(manager->IsConfigReceived());
    QZ::Messaging::GetDispatcher()->Send(MessageCenterManager::kMsgListFailed);
    EXPECT_FALSE(manager->IsConfigReceived());
}

}  // namespace
