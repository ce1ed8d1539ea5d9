/*
 * Answers four kinds of pending request with bodies that are not JSON and checks that each owner
 * is told of the failure. Every case supplies a factory that ties a new task to a recording host,
 * and every factory is run against both replies, eight runs in all. The bad reply is installed on
 * the path the task itself asks for, so the table needs no route names.
 */
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/net/requests/LiveOpsGrantTasks.h"
#include "game/net/requests/SpinBoardTasks.h"
#include "game/net/requests/VXGetOfferwallReward.h"
#include "game/net/requests/VXTrackAdRewardTask.h"
#include "tests/game/net/requests/RequestTestFixture.h"

namespace {

// What the tasks' owners hear: each ending they wait for is one line.
struct Heard : Tavo::ISpinBoardHost, Tavo::IOfferwallHost, Tavo::IAdRewardHost {
    std::vector<std::string> lines;

    bool OnSpinBoardsReply(const Tavo::StructuredData&) override { return true; }
    void SetSpinBoardsFetchFailed() override {}
    // Three endings can be told apart: a null reply logs "claim unanswered", a reply that was not
    // accepted logs "claim failure", and an accepted one adds " accepted". The test below expects
    // the second, so the claim's owner must get a non-null reply object even though the body was
    // no JSON.
    void OnClaimReply(const Tavo::StructuredData* reply, bool accepted) override
    {
        lines.push_back(std::string("claim ") + (reply ? "failure" : "unanswered") + (accepted ? " accepted" : ""));
    }
    // The callbacks with empty bodies are left out of the expected lines on purpose of comparison:
    // a call to one of them does not change a result.
    void ClearTutorialSpins() override {}
    void OnTutorialBoardStarted(const Tavo::StructuredData::Node*, const int64_t*) override {}

    void ShowOfferwallReward(int32_t amount) override { lines.push_back("offerwall reward " + std::to_string(amount)); }
    void HideFullScreenLoader() override { lines.push_back("loader hidden"); }

    void LoadSpinAdCap(const Tavo::StructuredData::Node&) override { lines.push_back("ad cap"); }
    void SetFreeCoinAdsWatched(int32_t) override { lines.push_back("ads watched"); }
    void TrackAdCapError(const std::string&) override {}
    void TrackFreeSpinEarned() override {}
    void ShowAdSpinResult(bool success) override { lines.push_back(success ? "ad spin won" : "ad spin failed"); }
    void PostMessage(int messageId) override { lines.push_back("message " + std::to_string(messageId)); }
    void OnAdRewardAnswered(const std::string& transaction) override { lines.push_back("answered " + transaction); }
};

class UnexpectedReplyTasksTest : public TavoTest::RequestTaskTest {};

// A claim, a grant or a reward answered with a reply that is no JSON (a proxy's page, a
// picture) ends as a failure its owner hears, as a failed request would: no claim stays pending,
// no loader stays up.
TEST_F(UnexpectedReplyTasksTest, AReplyThatIsNoJsonEndsThePendingRequestThroughItsOwner)
{
    environment.corvaneId = "p1";
    const struct {
        const char* name;
        // A factory rather than a finished task, because each run needs its own task bound to its
        // own host. The common base pointer lets one loop run all four types.
        std::function<std::unique_ptr<Tavo::VXRequestTask>(Heard&)> make;
        std::vector<std::string> heard;
    } cases[] = {
        {"spin board claim",
         [this](Heard& heard) {
             Tavo::SpinClaimArgs claim;
             claim.boardId = "board-1";
             return std::make_unique<Tavo::VXClaimSpinBoardRewardTask>(manager.get(), urls, heard, claim);
         },
         {"claim failure"}},
        {"live-ops grant",
         [this](Heard& heard) {
             Tavo::LiveOpsGrant grant;
             grant.currency = 0;
             grant.amount = 50;
             grant.reason = "CurrencyGrant";
             // The callback holds a reference to the host, so the host must outlive the task. The
             // loop declares the host first, which destroys it last.
             return std::make_unique<Tavo::VXClaimLiveOpsGrantTask>(
                 manager.get(), urls, grant, [&heard](bool granted, bool, const Tavo::StructuredData::Node*) {
                     heard.lines.push_back(granted ? "granted" : "not granted");
                 });
         },
         {"not granted"}},
        {"offerwall reward",
         [this](Heard& heard) {
             return std::make_unique<Tavo::VXGetOfferwallReward>(manager.get(), urls, heard);
         },
         {"loader hidden"}},
        {"ad reward",
         [this](Heard& heard) {
             // No transaction is passed, so no "answered" line is expected beside the message.
             return std::make_unique<Tavo::VXTrackAdRewardTask>(manager.get(), urls, heard, "board-1",
                                                                 Tavo::VXTrackAdRewardTask::kDailySpin);
         },
         {"message " + std::to_string(Tavo::IAdRewardHost::kMessageAdRewardUnreachable)}},
    };
    // A proxy's page, and a picture that decodes (one pixel).
    const std::pair<std::string, std::string> replies[] = {
        {"<html>a proxy's page</html>", "text/html"},
        {std::string("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00"
                     "\x01\x08\x02\x00\x00\x00\x90\x77\x53\xde\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf"
                     "\xc0\x00\x00\x03\x01\x01\x00\xc9\xfe\x92\xef\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
                     69),
         "image/png"},
    };
    for (const auto& c : cases) {
        // The picture is built with an explicit length because its bytes include zeros; a string
        // made from the bare literal would stop at the first one.
        for (const auto& [body, type] : replies) {
            SCOPED_TRACE(std::string(c.name) + " " + type);
            Heard heard;
            std::unique_ptr<Tavo::VXRequestTask> task = c.make(heard);
            // Building the request here yields only its path. The route goes in before Run, so
            // that the task meets the bad reply on its first request.
            server.AddRoute(task->BuildRequest().Path(),
                            [body = body, type = type](const TavoServer::ServerRequest&, TavoServer::GameServer&) {
                                // The handler gets its own copies by named captures: C++17 does
                                // not let a lambda capture structured bindings directly, and the
                                // server, a fixture member, outlives these loop variables.
                                return TavoServer::ServerReply::Bytes(body, type);
                            });
            EXPECT_EQ(Run(*task), Tavo::TASK_ERROR);
            // The whole list is compared, so a failure reported twice or a stray success line
            // fails as well.
            EXPECT_EQ(heard.lines, c.heard);
        }
    }
}

} // namespace
