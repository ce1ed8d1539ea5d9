// What the program has queued to send when it quits goes out before it ends: a tracking event
// logged on the last frames of a scripted run (the ad funnel's "Button Clicked" of WATCH in the
// free-coins offer) reaches the local game server in the same run and is answered there, even
// when the server takes a while over it. A post the quit abandoned would stay queued on the
// device and go again at the next launch, so the next launch shows whether it was answered.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "ProgramFlowFixture.h"

namespace {

using TavoServer::GameServer;
using TavoServer::ServerReply;
using TavoServer::ServerRequest;

constexpr const char* kTrackingRoute = "/tracking/api/core/logEvent";

class QuitFlushFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    QuitFlushFlowTest() : ProgramFlowTest("tavo_quitflush") {}
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        WriteAdsThatPay();
    }
    std::string Tracked() const { return ServerLog("tracking.log"); }
    static size_t Occurrences(const std::string& text, const std::string& what)
    {
        size_t count = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
            ++count;
        return count;
    }
};

TEST_F(QuitFlushFlowTest, AnEventLoggedJustBeforeTheQuitIsAnsweredInTheSameRun)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The post that carries the WATCH tap is answered late: later than a quit that did not wait
    // would end, and early enough that on a loaded machine the rest of the quit's sending still
    // fits in its bounded wait with it.
    const TavoServer::RouteHandler logEvents = mLocal.Server().GetRoute(kTrackingRoute);
    ASSERT_TRUE(logEvents);
    mLocal.Server().AddRoute(kTrackingRoute, [logEvents](const ServerRequest& request, GameServer& server) {
        if (request.body.find("Button Clicked") != std::string::npos)
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return logEvents(request, server);
    });
    // Accept the terms, give no age (Not now), close the promotion over the first main menu, open
    // the top bar's FREE offer and tap WATCH; the script ends on the next frame.
    const std::string script = TavoProgramTest::kTermsAcceptedNoAge + TavoProgramTest::kClosePromotion +
                               "idle\ntapuntil OfferWallPopup 50 135\n"
                               "idle\nframes 30\ntap 200 630\nframes 1\n";
    std::string failure = RunProgram(script, "--ask-consent --no-web-engine");
    ASSERT_TRUE(failure.empty()) << failure;
    std::ifstream out(At("out.txt"));
    const std::string output((std::istreambuf_iterator<char>(out)), {});
    EXPECT_EQ(output.find("still being sent at quit"), std::string::npos) << output.substr(0, 4000);

    // The next launch has nothing of that run left to send again.
    failure = RunProgram("frames 300\n", "--ask-consent --no-web-engine");
    ASSERT_TRUE(failure.empty()) << failure;
    const std::string tracked = Tracked();
    EXPECT_EQ(Occurrences(tracked, "Button Clicked"), 1u) << tracked.substr(0, 4000);
}

}  // namespace
