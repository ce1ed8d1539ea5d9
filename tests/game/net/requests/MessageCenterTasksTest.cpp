/*
 * Drives the message center's list and clear tasks against test routes and checks what they tell
 * their host. The recording host answers the tasks' questions from its maps and writes what it is
 * told into a log. Comparing the whole log therefore checks which calls came, their order, and
 * that no others were made.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/net/requests/MessageCenterTasks.h"
#include "gameserver/RoutesMessages.h"
#include "tests/game/net/requests/RequestTestFixture.h"

namespace {

class RecordingMessageHost : public Tavo::IMessageCenterHost {
public:
    std::map<std::string, bool> switches = {{"enableMessageCenter", true}};
    std::map<int32_t, std::vector<std::string>> tabs = {{1, {"m1", "m2"}}, {2, {"locked"}}};
    std::vector<std::string> log;

    // A switch missing from the map counts as off; find is used because a const method cannot use
    // the map's inserting operator[].
    bool IsServerSwitchOn(const std::string& name) const override
    {
        auto it = switches.find(name);
        return it != switches.end() && it->second;
    }
    std::string CachedCorvaneId() const override { return "cv"; }
    void SetSecondaryIdPresent(bool present) override { log.push_back(present ? "idPresent" : "idAbsent"); }
    void PostMessage(int id) override { log.push_back("message " + std::to_string(id)); }
    // Logs the first message's id only, or "-" if the reply has none, which is enough to show that
    // the reply's tree was handed over.
    void ReadMessageLists(const Tavo::StructuredData& r) override
    {
        log.push_back(std::string("lists ") + r.GetString("$.messages[0].id", "-"));
    }
    // An unknown tab yields an empty list, since operator[] inserts one; the clear test relies on
    // this for tab 7.
    std::vector<std::string> MessageIdsOfTab(int32_t tab) override { return tabs[tab]; }
    void OnClearMessagesSucceeded(const Tavo::StructuredData&) override { log.push_back("cleared"); }
    void OnClearMessagesFailed() override { log.push_back("clearFailed"); }
};

class MessageCenterTasksTest : public TavoTest::RequestTaskTest {
protected:
    void SetUp() override
    {
        RequestTaskTest::SetUp();
        TavoTest::AddMessageCenterRoutes(server);
    }
    RecordingMessageHost host;
};

TEST_F(MessageCenterTasksTest, ListsArriveOrTheFailureIsPosted)
{
    Tavo::VXGetMessageCenterConfig task(manager.get(), urls, host);
    EXPECT_EQ(Run(task), Tavo::TASK_DONE);
    // Message 37 comes before the lists. In the failing run below, 38 is the only entry, so
    // neither 37 nor any list is passed on.
    EXPECT_EQ(host.log, (std::vector<std::string>{"message 37", "lists m1"}));
    // A guest without the saved-user switch sends only the client values.
    const auto request = server.GetRequests("iosUniversal/getMessageCenterList.php").back();
    std::vector<std::string> keys;
    for (const auto& [key, value] : request.query)
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"client_version"}));
    EXPECT_EQ(request.bodyParams.count("device_id"), 1u);

    host.log.clear();
    server.ScriptFailure("iosUniversal/getMessageCenterList.php", {TavoTest::ScriptedFailure::Kind::ErrorCode, 104, 1});
    Tavo::VXGetMessageCenterConfig failed(manager.get(), urls, host);
    EXPECT_EQ(Run(failed), Tavo::TASK_ERROR);
    EXPECT_EQ(host.log, std::vector<std::string>{"message 38"});
}

TEST_F(MessageCenterTasksTest, ClearEndsAsItsOutcomeAndTellsTheMessageCenter)
{
    struct Case {
        int32_t tab;
        const char* removeAll;
        int32_t status;
        const char* heard;
    };
    // Tab 7 has no messages, yet the request is still sent with an empty list and counts as
    // cleared. The id "locked" is the one the route turns down, which gives the failing case.
    const Case cases[] = {
        {1, R"({"msgIds":["m1","m2"]})", Tavo::TASK_DONE, "cleared"},
        {7, R"({"msgIds":[]})", Tavo::TASK_DONE, "cleared"},
        {2, R"({"msgIds":["locked"]})", Tavo::TASK_ERROR, "clearFailed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        // The host is shared by the cases, so the previous case's entry has to go before the exact
        // comparison.
        host.log.clear();
        Tavo::VXClearMessageCenterMsgsTask task(manager.get(), urls, host, c.tab);
        EXPECT_EQ(Run(task), c.status);
        EXPECT_EQ(host.log, std::vector<std::string>{c.heard});
        EXPECT_EQ(server.GetRequests("iosUniversal/ClearMessages.php").back().Param("removeAll"), c.removeAll);
    }
}

} // namespace
