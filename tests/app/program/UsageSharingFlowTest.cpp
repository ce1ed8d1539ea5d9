// What identifies or describes the player leaves the program only with the player's consent to
// usage sharing. The program runs against the local game server where nobody is asked (a script)
// and where the player declines the questions: the game's own service still hears of the player
// (the account its wallet, configuration and reports belong to) and the game plays on, but the
// server gets no metrics, analytics, tracking, revenue-id, geolocation, session, player-services,
// in-house ad or tag request, and no request outside the game's service carries an id of the player:
// the rewarded ads the program preloads after the refusal are asked for without the player's
// identity (the ad networks hear no user, device, revenue or advertising id).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ProgramFlowFixture.h"
#include "platform/linux/files/PrivateValueStore.h"
#include "sdk/vokanalytics/core/Storage.h"

namespace {

class UsageSharingFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    UsageSharingFlowTest() : ProgramFlowTest("tavo_usagesharing") {}

    // Polls (up to 20 s) until the condition holds.
    static bool Eventually(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 200 && !condition(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return condition();
    }

    // The game's own service: its requests name the player's account, as they must.
    static bool IsGameService(const std::string& path)
    {
        return (path.rfind("/vtr/mobile/", 0) == 0 && path.rfind("/vtr/mobile/vokads/", 0) != 0) ||
               path.rfind("/vtr/mobile_assets/", 0) == 0;
    }

    // Every id of the player the program has: the ones its requests to the game's service carry
    // (the device id and the install's synthetic id), the SDK user id made from it, the vendor id
    // (the install id), and the analytics SDK's device and revenue ids when it made them.
    std::set<std::string> PlayerIds()
    {
        std::set<std::string> ids;
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests()) {
            if (!IsGameService(request.path))
                continue;
            for (const char* key : {"device_id", "secondary_id", "old_secondary_id"}) {
                const std::string id = request.Param(key);
                if (id.size() >= 8)
                    ids.insert(id);
                if (id.size() >= 8 && std::string(key) == "secondary_id")
                    ids.insert("S_" + id);
            }
        }
        Tavo::LinuxUserFolders folders("vantrelle-krusp", At("data"));
        EXPECT_TRUE(folders.Init());
        Tavo::PrivateValueStore install(folders.GetPreferencesFolder());
        if (install.Open("install"))
            ids.insert(Tavo::GetUserDefaultString(install, "InstallId"));
        const std::string analytics = (std::filesystem::path(folders.GetAppSupportFolder()) / "vok-analytics").string();
        if (std::filesystem::exists(analytics)) {
            ids.insert(vokanalytics::VokAnalyticsKeychainStorage(analytics + "/keychain", "com.vok.vokanalytics")
                           .stringForKey("s")
                           .value_or(""));
            ids.insert(vokanalytics::VokAnalyticsDefaults(analytics).getString("revid").value_or(""));
        }
        ids.erase("");
        return ids;
    }

    std::string ServerFile(const char* name) const
    {
        std::ifstream in(mDir / "server" / name);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
};

TEST_F(UsageSharingFlowTest, NothingOfThePlayerLeavesWithoutAnAnswerOrAfterARefusal)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    struct Run {
        const char* name;
        std::string script;
        std::string arguments;
        bool adsAsked;  // an answer was given: the rewarded ads are preloaded
    };
    // The first start closes the promotion over its main menu; the second, on the same data,
    // meets none. Decline at (430, 570), the question's right button, until the age question
    // shows; its "Not now" at (430, 640) leaves the age unknown.
    const Run runs[] = {
        {"nobody asked", TavoProgramTest::kClosePromotion + "frames 600\n", "", false},
        {"declined",
         TavoProgramTest::kTermsAsked +
             "tapuntil BirthMonthPopup 430 570\nframes 10\ntap 430 640\nwait MainMenu\nframes 600\n",
         "--ask-consent --no-web-engine", true},
    };
    // The services that describe the player: the metrics, the analytics (records, session,
    // geolocation, cache), the revenue-id service, the in-house ads, the tracking, the
    // player-services identity and the central services' tags (asked for in the player's name).
    const char* const kDescribing[] = {"/metrics/", "/analytics/", "/revid/",   "/ads/",
                                       "/tracking/", "/user/api/", "/ens/",     "/personalization/"};
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        mLocal.Server().ClearRequests();
        ASSERT_EQ(RunProgram(run.script, run.arguments), "");
        // The game played on with its own service: the configuration (a user report goes only
        // with something to tell, which a start without play may not have).
        ASSERT_TRUE(Eventually([&] { return mLocal.Server().CountRequests("iosUniversal/getConfigV2.php") > 0; }));
        // The rewarded ads asked for after the refusal name nobody (the ironSource client keeps
        // one rewarded video loaded, so one request may be all there is).
        if (run.adsAsked)
            EXPECT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), "vokads/v1/ad", 1));
        for (const TavoServer::ServerRequest& ad : mLocal.Server().GetRequests("vokads/v1/ad"))
            EXPECT_EQ(ad.BodyParam("userId"), "") << ad.body;
        const std::set<std::string> ids = PlayerIds();
        ASSERT_GE(ids.size(), 3u);
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests()) {
            for (const char* path : kDescribing)
                EXPECT_NE(request.path.rfind(path, 0), 0u) << request.method << " " << request.path;
            if (IsGameService(request.path))
                continue;
            std::string sent = request.path + "?" + request.rawQuery + " " + request.body;
            for (const auto& [name, value] : request.form)
                sent += " " + name + "=" + value;
            for (const auto& [name, value] : request.headers)
                sent += " " + name + ": " + value;
            for (const std::string& id : ids)
                EXPECT_EQ(sent.find(id), std::string::npos) << id << " in " << sent.substr(0, 1000);
        }
        for (const char* log : {"metrics.log", "analytics.log", "analytics-cache.log", "tracking.log"})
            EXPECT_EQ(ServerFile(log), "") << log;
    }
}

}  // namespace
