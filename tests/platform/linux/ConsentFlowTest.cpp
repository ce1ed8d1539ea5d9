// The program asked to put the consent questions (as a player's run does): the question shows
// over the start-up and nothing is requested of the ads before the answer; once the player
// accepts, the start-up goes on to the main menu and a rewarded ad is requested.

#include <fstream>
#include <iterator>

#include "ProgramFlowFixture.h"

namespace {

class ConsentFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    ConsentFlowTest() : ProgramFlowTest("tavo_consentflow") {}
    std::size_t AdRequests()
    {
        std::size_t count = 0;
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests())
            count += request.path.find("vokads/v1/ad") != std::string::npos;
        return count;
    }
};

TEST_F(ConsentFlowTest, NoAdIsRequestedBeforeThePlayersAnswerAndOneIsAfter)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Unanswered: the question is up over the start-up, which waits; no ad. (The loading screen
    // names no front view, so the script counts frames instead of waiting for the popup.)
    ASSERT_EQ(RunProgram("frames 400\ntexts " + At("asked.txt") + "\n", "--ask-consent"), "");
    std::ifstream asked(At("asked.txt"));
    const std::string texts((std::istreambuf_iterator<char>(asked)), {});
    EXPECT_NE(texts.find("Terms and privacy"), std::string::npos) << texts;
    EXPECT_EQ(AdRequests(), 0u);
    // Accepted with the popup's left button (pressed twice, in case the question came late):
    // the main menu follows, and an ad is requested.
    ASSERT_EQ(RunProgram("frames 400\ntap 210 570\nframes 100\ntap 210 570\nwait MainMenu\nframes 300\n",
                         "--ask-consent"),
              "");
    EXPECT_GT(AdRequests(), 0u);
}

}  // namespace
