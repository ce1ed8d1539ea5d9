/*
 * Takes an in-house ad from picture download to popup to the player's choice, and checks the
 * tracking events, commands and links that result. LoadAd asks for the picture, Show needs it
 * loaded and has the host put up a popup, and a dispatcher message then plays the button or the
 * close. The picture folder, image source, ad facts and host are global, so SetUp installs them
 * before an ad is made and TearDown takes them down again.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "LiveOpsTestSupport.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"
#include "game/features/liveops/inhouseads/InHouseAdTracking.h"
#include "game/features/liveops/inhouseads/MosselAd.h"

namespace {

namespace fs = std::filesystem;
using Tavo::MosselInterstitialController;

class MosselAdTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QZ::Messaging::CreateDispatcher();
        // The process id keeps parallel test runs from sharing a picture folder. A folder left by
        // an earlier run is removed, since a cached picture would skip the download.
        folder = fs::path(::testing::TempDir()) / ("mossel-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        downloader = std::make_shared<LiveOpsTest::HeldDownloader>();
        Tavo::WebImage::SetPicturesFolder((folder / "pics/").string());
        Tavo::ServerMessage::SetImageSource([](const std::string&) { return Tavo::WebImage::Create(); });
        Tavo::InHouseAdFacts facts;
        facts.track = [this](int, const Tavo::TrackingPairs& pairs) { events.push_back(*pairs[0].value); };
        Tavo::SetInHouseAdFacts(facts);
        Tavo::MosselHost host;
        host.showPopup = [this](const std::string& view, const std::shared_ptr<Tavo::ServerMessage>& m) {
            popups.push_back(view + ":" + m->buttonUrl);
        };
        // Commands starting with "open" count as run. Others answer false, which sends the ad on
        // to try them as links.
        host.executeAction = [this](const std::string& command) {
            ran.push_back(command);
            return command.rfind("open", 0) == 0;
        };
        host.openUrl = [this](const std::string& url) { opened.push_back(url); };
        host.allowedLinkHosts = {"example.org"};
        host.logWarning = [this](const std::string& m) { warnings.push_back(m); };
        // Collects finished controllers instead of deleting them at once, so they outlive the
        // message that ended them and can be counted.
        host.deferDelete = [this](std::function<void()> destroy) { retired.push_back(std::move(destroy)); };
        Tavo::SetMosselHost(host);
    }
    void TearDown() override
    {
        // Runs before the host and the ad facts are cleared, so the controllers go while their
        // surroundings still stand.
        for (auto& destroy : retired)
            destroy();
        Tavo::SetMosselHost({});
        Tavo::SetInHouseAdFacts({});
        Tavo::ServerMessage::SetImageSource(nullptr);
        downloader.reset();
        Tavo::WebImage::SetPicturesFolder("");
        fs::remove_all(folder);
    }

    // A loaded creative shown; true when Show answered true.
    bool ShowLoaded(Tavo::MosselAd& ad, int* actions)
    {
        ad.LoadAd([](bool, const std::string&) {});
        if (!downloader->requests.empty())
            downloader->Settle(downloader->requests.size() - 1, true);
        // The action callback counts its calls and answers true; the other callbacks are empty,
        // which Show has to accept.
        return ad.Show({}, [actions] { return ++*actions > 0; }, {}, {});
    }

    fs::path folder;
    std::shared_ptr<LiveOpsTest::HeldDownloader> downloader;
    std::vector<std::string> events, popups, ran, opened, warnings, loads;
    std::vector<std::function<void()>> retired;
};

TEST_F(MosselAdTest, APictureLoadsBeforeTheCreativeCanShow)
{
    Tavo::MosselAd ad("openstore", "https://cdn.example.org/ad.png");
    ad.mId = "ad-1";
    ad.LoadAd([this](bool ok, const std::string& text) { loads.push_back((ok ? "ok:" : "fail:") + text); });
    ASSERT_EQ(downloader->requests.size(), 1u);
    EXPECT_FALSE(ad.Show({}, {}, {}, {}));  // still downloading
    downloader->Settle(0, true);
    EXPECT_EQ(loads, std::vector<std::string>{"ok:ImageReceived"});
    EXPECT_TRUE(ad.IsImageLoaded());

    // Failure of a second load (its file deleted in between, so it is fetched again) is reported as such.
    fs::remove(Tavo::WebImage::CachePathForUrl("https://cdn.example.org/ad.png"));
    ad.LoadAd([this](bool ok, const std::string& text) { loads.push_back((ok ? "ok:" : "fail:") + text); });
    downloader->Settle(1, false);
    EXPECT_EQ(loads.back(), "fail:ImageLoadFailed");
    // The failed reload also costs the ad its earlier picture, so Show is refused again. Neither
    // refusal adds a tracking event.
    EXPECT_FALSE(ad.Show({}, {}, {}, {}));
    EXPECT_EQ(events, (std::vector<std::string>{"ImageRequested:Mossel", "ImageReceived", "ImageRequested:Mossel",
                                                "ImageLoadFailed"}));

    // Without a picture address the load fails within LoadAd itself, with no download to settle.
    Tavo::MosselAd noPicture("openstore", "");
    noPicture.LoadAd([this](bool ok, const std::string& text) { loads.push_back((ok ? "ok:" : "fail:") + text); });
    EXPECT_EQ(loads.back(), "fail:NoImage");
}

TEST_F(MosselAdTest, ACachedPictureIsReceivedDuringTheLoad)
{
    const std::string url = "https://cdn.example.org/cached.png";
    fs::create_directories(folder / "pics");
    std::unique_ptr<ImageLib::Image> picture = ImageLib::Image::Create(2, 2);
    // Puts the picture where the cache looks for this URL; its folder has to exist first. LoadAd
    // then reports success before it returns, and no request reaches the downloader.
    ASSERT_TRUE(ImageLib::WriteTGA(Tavo::WebImage::CachePathForUrl(url), *picture));
    Tavo::MosselAd ad("openstore", url);
    ad.LoadAd([this](bool ok, const std::string& text) { loads.push_back((ok ? "ok:" : "fail:") + text); });
    EXPECT_TRUE(downloader->requests.empty());
    EXPECT_EQ(loads, std::vector<std::string>{"ok:ImageReceived"});
}

TEST_F(MosselAdTest, TheActionRunsACommandOrAnAllowedLinkAndClosingRunsNothing)
{
    struct Case {
        std::string buttonUrl;
        std::vector<std::string> ran;
        std::vector<std::string> opened;
    };
    // A link that is not empty is first tried as a command. The www page does not run, but its
    // host lies under example.org, so it is opened; evil.test is not on the list and is not
    // opened. An empty link runs and opens nothing, yet the action callback is still called once.
    const std::vector<Case> cases = {
        {"openLinkInExternalBrowser=https://example.org/x", {"openLinkInExternalBrowser=https://example.org/x"}, {}},
        {"https://www.example.org/page", {"https://www.example.org/page"}, {"https://www.example.org/page"}},
        {"http://evil.test/x", {"http://evil.test/x"}, {}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        ran.clear();
        opened.clear();
        events.clear();
        Tavo::MosselAd ad(c.buttonUrl, "https://cdn.example.org/a.png");
        int actions = 0;
        ASSERT_TRUE(ShowLoaded(ad, &actions)) << c.buttonUrl;
        EXPECT_EQ(popups.back(), std::string("InterstitialPopup:") + c.buttonUrl);
        QZ::Messaging::GetDispatcher()->Send(MosselInterstitialController::kActionTaken);
        QZ::Messaging::GetDispatcher()->Send(MosselInterstitialController::kActionTaken);  // retired: no second run
        EXPECT_EQ(actions, 1) << c.buttonUrl;
        EXPECT_EQ(ran, c.ran) << c.buttonUrl;
        EXPECT_EQ(opened, c.opened) << c.buttonUrl;
        EXPECT_EQ(events.back(), "ActionTaken");
    }

    ran.clear();
    Tavo::MosselAd ad("openstore", "https://cdn.example.org/b.png");
    int actions = 0;
    ASSERT_TRUE(ShowLoaded(ad, &actions));
    QZ::Messaging::GetDispatcher()->Send(MosselInterstitialController::kPopupClosed);
    EXPECT_EQ(actions, 0);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(events.back(), "AdClosed");
    // Each shown ad retires one controller, whether by action or by close: four cases and this
    // last ad make 5.
    EXPECT_EQ(retired.size(), cases.size() + 1);
}

// A host that puts up no popups shows nothing: the ad says so, calls nothing back and leaves no
// controller waiting for the popup's buttons.
TEST_F(MosselAdTest, WithoutPopupsTheCreativeIsNotShown)
{
    // This host has no showPopup but keeps deferDelete, so a controller left waiting would turn up
    // in retired when the close message is sent below.
    Tavo::MosselHost host;
    host.deferDelete = [this](std::function<void()> destroy) { retired.push_back(std::move(destroy)); };
    Tavo::SetMosselHost(host);
    Tavo::MosselAd ad("openstore", "https://cdn.example.org/c.png");
    ad.LoadAd([](bool, const std::string&) {});
    ASSERT_EQ(downloader->requests.size(), 1u);
    downloader->Settle(0, true);
    int calls = 0;
    EXPECT_FALSE(ad.Show([&calls] { ++calls; }, [&calls] { return ++calls > 0; }, [&calls] { ++calls; },
                         [&calls](bool, const std::string&) { ++calls; }));
    EXPECT_EQ(calls, 0);
    QZ::Messaging::GetDispatcher()->Send(MosselInterstitialController::kPopupClosed);
    EXPECT_TRUE(retired.empty());
    EXPECT_TRUE(popups.empty());
}

TEST_F(MosselAdTest, AControllerNeedsTheLoadedPicture)
{
    auto message = std::make_shared<Tavo::ServerMessage>();
    message->SetData("https://cdn.example.org/c.png", "openstore", "");
    // The picture has an address but was not loaded, so Create gives no controller.
    EXPECT_EQ(MosselInterstitialController::Create(message), nullptr);
    EXPECT_EQ(warnings, std::vector<std::string>{"Interstitial Create Fail!"});
    // An empty picture address passes Create, but ShowPopup then has nothing to put up.
    message->SetData("", "openstore", "");
    MosselInterstitialController* controller = MosselInterstitialController::Create(message);
    ASSERT_NE(controller, nullptr);
    controller->ShowPopup();  // no picture: nothing to show
    EXPECT_TRUE(popups.empty());
    // No popup went up and no message ended this controller, so it was not handed to deferDelete
    // and the test deletes it itself.
    delete controller;
}

}  // namespace
