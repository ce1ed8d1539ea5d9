// The SDKs' event bus in the program as a player starts it: the consent page answered, the
// modules' configurations fetched and routed to them. What the bus could not deliver or refused is
// written to the output by the program's listener; a start has no bus error at all, and the only
// events nobody takes are those the routing aims at the modules this program does not have (app
// tracking, purchases, marketing, customer support, the security and life-cycle modules): the
// central services, the analytics and the ads module each take every event routed to them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

class EventBusFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    EventBusFlowTest() : ProgramFlowTest("eventbusflow")
    {
        // The SDKs' configurations are fetched from the server only with the player's usage sharing.
        mProfileFlags = TavoProgramTest::kUsageSharingAccepted;
    }
};

// The channel of a "nobody takes <channel> <action>" line.
std::string LostChannel(const std::string& line)
{
    const std::string marker = "event bus: nobody takes ";
    const size_t at = line.find(marker);
    if (at == std::string::npos)
        return std::string();
    const size_t start = at + marker.size();
    return line.substr(start, line.find(' ', start) - start);
}

TEST_F(EventBusFlowTest, AStartRoutesEveryEventOfThePresentModulesAndHasNoBusError)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Once the ads module's configuration from the server is kept, its route (the request, the
    // tag fetched, the answer on the module's channel) has run.
    const std::string kept = (mDir / "data" / "Caches" / "vok" / "tags" / "SDK_CONFIG_VOKADS").string();
    const std::string failure = RunProgram(TavoProgramTest::kConsentPageAcceptedNoAge +
                                               TavoProgramTest::kClosePromotion + "waitfile " + kept + "\nframes 30\n",
                                           "--ask-consent");
    const std::string output = Output();
    ASSERT_TRUE(failure.empty()) << failure << output.substr(0, 4000);

    EXPECT_EQ(LinesWith(output, "event bus error"), std::vector<std::string>{});
    // Present modules take their events; the absent ones' commands are lost, as the routing
    // publishes some at once (the consent for app tracking and customer support among them).
    const std::vector<std::string> present = {"#csdk.vokAds", "#csdk.vokAnalytics", "#csdk.vokCentralServices"};
    const std::vector<std::string> absent = {"#csdk.vokAppTracking",    "#csdk.vokIAP",
                                             "#csdk.vokMarketing",      "#csdk.vokCustomerSupport",
                                             "#csdk.quenmarchsecurity", "#csdk.qzmobileLCM"};
    std::vector<std::string> lostPresent;
    std::vector<std::string> lostOther;
    int lostAbsent = 0;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("event bus: ") == std::string::npos)
            continue;
        const std::string channel = LostChannel(line);
        const std::string module = channel.substr(0, channel.find('.', channel.find('.') + 1));
        if (std::find(absent.begin(), absent.end(), module) != absent.end())
            ++lostAbsent;
        else if (std::find(present.begin(), present.end(), module) != present.end())
            lostPresent.push_back(line);
        else
            lostOther.push_back(line);
    }
    EXPECT_EQ(lostPresent, std::vector<std::string>{});
    EXPECT_EQ(lostOther, std::vector<std::string>{});
    EXPECT_GT(lostAbsent, 0) << "the consent for the absent modules is published and nobody takes it\n"
                             << output.substr(0, 6000);
    EXPECT_FALSE(LinesWith(output, "event bus: nobody takes #csdk.vokCustomerSupport updateGDPRConsentStatus").empty());
}

}  // namespace
