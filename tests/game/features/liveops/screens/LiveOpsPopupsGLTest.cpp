// The live-ops popups under headless EGL: the downloaded picture drawn in its frame, the picture
// tap running the promotion's command after the popup closed, the interstitial's and the game
// promotion's messages, and the game promotion's loader.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/widgets/WebImage.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "game/features/liveops/actions/InterstitialActions.h"
#include "game/features/liveops/screens/LiveOpsPopups.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "platform/linux/video/GameView.h"
#include "tests/TavoAppFramework/widgets/HeldPictureFetches.h"
#include "tests/game/screens/ScreenGLTestSupport.h"

namespace live_ops_popups_test {

namespace fs = std::filesystem;
using namespace Tavo::LiveOpsViews;

// Records the dispatcher messages the popups send.
class MessageLog : public QZ::Messaging::IHandler {
public:
    // The id is stored before the callback runs, so a callback that looks at the list already
    // finds the message it is called for.
    bool HandleMessage(int32_t id, void*) override
    {
        ids.push_back(id);
        if (onMessage)
            onMessage(id);
        return true;
    }
    std::vector<int32_t> ids;
    // Empty unless a test sets it, hence the check before the call. It lets a test look at the
    // popup at the very moment a message arrives, which the list of ids cannot show afterwards.
    std::function<void(int32_t)> onMessage;
};

// Starts each test with a blank Home scene, a picture cache of its own and host services that
// write down what they were asked to do. Tests show a popup through Show, tap it, let frames pass,
// and then read the log, the commands and the pixels.
class LiveOpsPopupsTest : public ScreenGLTest {
protected:
    void SetUp() override
    {
        ScreenGLTest::SetUp();
        Tavo::RegisterLiveOpsScreenReaders();
        // The process id keeps test processes running side by side out of each other's cache, and
        // the removal clears what an earlier run with the same id may have left behind.
        folder = fs::path(::testing::TempDir()) / ("liveops-popups-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        Tavo::WebImage::SetPicturesFolder((folder / "pics/").string());
        // Only these ids reach the log. As the tests below show, 9 means the game promotion's
        // picture is in, 8 that it failed and 7 that TRY NOW was tapped; 17 is a tap on the
        // interstitial's picture and 18 its close button.
        for (int32_t id : {7, 8, 9, 17, 18})
            QZ::Messaging::GetDispatcher()->Subscribe(&log, id, 0);
        Tavo::InterstitialActionServices services;
        // Besides the command, the popup's state is sampled at the moment the command runs.
        // Checking it after the frames have passed would not tell whether the popup closed before
        // or after the command.
        services.openStore = [this](const std::string& tab, const std::string&, int) {
            commands.push_back("store:" + tab);
            open = PopupOpen(kFeaturePromo);
        };
        services.networkAvailable = [] { return true; };
        // The tests use pages on games.example.org, so an entry here also has to admit the
        // subdomains of the host.
        services.allowedLinkHosts = {"example.org"};
        services.openUrl = [this](const std::string& url) {
            commands.push_back("open:" + url);
            open = PopupOpen(kGamePromo);
        };
        Tavo::SetInterstitialActionServices(services);
        manager = StartManager(RegistryJson({
            ViewJson("Home", "Common/Scene_Blank.csb", "SplashState"),
            ViewJson(kFeaturePromo, "Popup_FeaturePromo/Popup_FeaturePromo.csb", "SplashState", R"("isPopup":true)"),
            ViewJson(kInterstitial, "Popup_Interstitial/Popup_Interstitial.csb", "SplashState", R"("isPopup":true)"),
            ViewJson(kGamePromo, "Popup_GamePromo/Popup_GamePromo.csb", "SplashState", R"("isPopup":true)"),
        }));
        // The popups are shown over a scene, so Home is brought up first and given some frames to
        // settle.
        manager->GoToScene("Home", false);
        Frames(10);
    }
    void TearDown() override
    {
        // The log and the services' lambdas point into this fixture. Both are detached before the
        // screens are torn down, so nothing sent during the teardown reaches them.
        QZ::Messaging::GetDispatcher()->UnsubscribeAll(&log);
        Tavo::SetInterstitialActionServices({});
        ScreenGLTest::TearDown();
        // The pictures folder is reset and deleted only after the base teardown, so the cache
        // stays in place for as long as the screens exist.
        Tavo::WebImage::SetPicturesFolder("");
        fs::remove_all(folder);
    }

    // A picture of one colour in the cache file of its address.
    std::shared_ptr<Tavo::WebImage> CachedPicture(const std::string& url, uint8_t r, uint8_t g, uint8_t b)
    {
        // SetUp only names this folder. It is created here because the PNG cannot be written into
        // a folder that does not exist.
        fs::create_directories(folder / "pics");
        std::vector<uint8_t> rgba;
        // 64 x 64 opaque pixels of four bytes each, 16384 bytes in all. One flat colour lets a
        // test recognise the picture from a single pixel.
        for (int i = 0; i < 64 * 64; ++i)
            rgba.insert(rgba.end(), {r, g, b, 255});
        std::string error;
        // The file must lie at the address's cache path before SetUrl is called. The tests have no
        // downloader, so the cache is the only place the picture can come from.
        EXPECT_TRUE(Tavo::WritePngRGBA(Tavo::WebImage::CachePathForUrl(url), rgba, 64, 64, &error)) << error;
        std::shared_ptr<Tavo::WebImage> image = Tavo::WebImage::Create();
        image->SetUrl(url);
        return image;
    }
    // Builds a server message with its picture already attached. The colour is fixed at 200, 40,
    // 40, which the pixel check of the feature promotion relies on.
    std::shared_ptr<Tavo::ServerMessage> Creative(const std::string& url, const std::string& command)
    {
        auto message = std::make_shared<Tavo::ServerMessage>();
        message->imageUrl = url;
        message->buttonUrl = command;
        message->image = CachedPicture(url, 200, 40, 40);
        return message;
    }
    bool PopupOpen(const char* name) const
    {
        // A popup counts as open only if its view exists and has a root that is both visible and
        // attached to a parent. The order of the checks matters, because each one guards the
        // pointer the next one uses.
        CocosView* view = manager->GetView(name);
        return view && view->root && view->root->isVisible() && view->root->getParent();
    }
    void Show(const char* name, CocosViewDataPtr data)
    {
        // The frames let the popup finish opening; taps and pixel checks straight after the call
        // would meet a popup still on its way in.
        manager->ShowPopup(name, std::move(data));
        Frames(30);
    }

    fs::path folder;
    MessageLog log;
    CocosSceneManager* manager = nullptr;
    std::vector<std::string> commands;
    // Starts as true, so a test expecting false also proves that a command ran and took the
    // sample.
    bool open = true;
};

TEST_F(LiveOpsPopupsTest, APromotionDrawsItsPictureAndRunsItsCommandAfterClosing)
{
    Show(kFeaturePromo, std::make_shared<Tavo::ServerMessageViewData>(
                            Creative("https://cdn.example.org/promo.png", "openstore=Coins")));
    auto* popup = Root<CSFeaturePromo>(kFeaturePromo);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->HasPicture());
    EXPECT_EQ(popup->GetCommand(), "openstore=Coins");
    DrawFrame();
    // The creative's colour, not the 90, 90, 120 of the bare layout that the next test finds at
    // the same point, so the picture really was drawn.
    EXPECT_TRUE(ColourAt(320, 500, 200, 40, 40));

    TapCentre(Find<cocos2d::ui::ImageView>(kFeaturePromo, "Image_FeaturePromo"));
    // Closing takes some frames and the command waits for it, so checking right after the tap
    // would find no command yet.
    Frames(30);
    EXPECT_EQ(commands, std::vector<std::string>{"store:Coins"});  // the letters' case kept
    EXPECT_FALSE(open) << "the popup closes before the command runs";
}

TEST_F(LiveOpsPopupsTest, ClosingAPromotionRunsNothingAndMissingDataShowsTheLayout)
{
    // Null data is a valid input: the popup still opens, shows the layout's own picture and can be
    // closed.
    Show(kFeaturePromo, nullptr);
    auto* popup = Root<CSFeaturePromo>(kFeaturePromo);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->HasPicture());
    DrawFrame();
    EXPECT_TRUE(ColourAt(320, 500, 90, 90, 120));
    TapCentre(Find<cocos2d::ui::Button>(kFeaturePromo, "Btn_Close"));
    Frames(30);
    EXPECT_TRUE(commands.empty());
    EXPECT_FALSE(PopupOpen(kFeaturePromo));
}

TEST_F(LiveOpsPopupsTest, TheInterstitialSendsOneMessagePerTapAfterClosing)
{
    bool openAtMessage = true;
    // Samples the popup at the moment of the message. By the time the frames below have passed the
    // popup is closed in either case, so a later check would prove nothing about the order.
    log.onMessage = [&](int32_t) { openAtMessage = PopupOpen(kInterstitial); };
    const auto creative = Creative("https://cdn.example.org/ad.png", "openstore");
    Show(kInterstitial, std::make_shared<Tavo::ServerMessageViewData>(creative));
    ASSERT_NE(Root<CLInterstitialPopup>(kInterstitial), nullptr);
    EXPECT_TRUE(Root<CLInterstitialPopup>(kInterstitial)->HasPicture());
    TapCentre(Find<cocos2d::ui::ImageView>(kInterstitial, "Load_Image"));
    Frames(30);
    // The whole list is compared, so this also shows that opening the interstitial sends nothing
    // and that one tap does not send twice.
    EXPECT_EQ(log.ids, std::vector<int32_t>{17});
    EXPECT_FALSE(openAtMessage);

    Show(kInterstitial, std::make_shared<Tavo::ServerMessageViewData>(creative));
    TapCentre(Find<cocos2d::ui::Button>(kInterstitial, "Btn_Close"));
    Frames(30);
    // The log is not cleared between the two rounds: 17 is left from the picture tap and the close
    // button adds only 18.
    EXPECT_EQ(log.ids, (std::vector<int32_t>{17, 18}));
}

TEST_F(LiveOpsPopupsTest, TheGamePromotionShowsACachedPictureAtOnceAndReportsTheChoice)
{
    const std::string url = "https://cdn.example.org/game.png";
    const std::string page = "https://games.example.org/orbit-drift";
    // Only the cache file matters here, so the returned image is dropped. The view data carries
    // just the two addresses, and the popup finds the picture by its address.
    CachedPicture(url, 40, 200, 40);
    Show(kGamePromo, std::make_shared<Tavo::GamePromoViewData>(url, page));
    auto* popup = Root<CLGamePromoPopup>(kGamePromo);
    ASSERT_NE(popup, nullptr);
    // The message for the finished picture is already there after Show, and the loader is hidden,
    // because a cached picture needs no download.
    EXPECT_EQ(log.ids, std::vector<int32_t>{9});
    EXPECT_FALSE(popup->IsLoaderShown());
    DrawFrame();
    EXPECT_TRUE(ColourAt(320, 500, 40, 200, 40));
    TapCentre(Find<cocos2d::ui::Button>(kGamePromo, "Btn_TryNow"));
    Frames(30);
    EXPECT_EQ(log.ids, (std::vector<int32_t>{9, 7}));
    EXPECT_EQ(commands, std::vector<std::string>{"open:" + page}) << "TRY NOW opens the promoted game's page";
    EXPECT_FALSE(open) << "once the popup has closed";

    // A page that is not https on an allowed host is not opened: TRY NOW only closes then.
    Show(kGamePromo, std::make_shared<Tavo::GamePromoViewData>(url, "http://games.example.org/orbit-drift"));
    TapCentre(Find<cocos2d::ui::Button>(kGamePromo, "Btn_TryNow"));
    Frames(30);
    // The tap is still reported with 7 even though the page is refused. The command count staying
    // at 1, from the first round, shows that nothing was opened.
    EXPECT_EQ(log.ids.back(), 7);
    EXPECT_EQ(commands.size(), 1u);
    EXPECT_FALSE(PopupOpen(kGamePromo));

    // No downloader: the picture fails, the popup stays with its buttons.
    Show(kGamePromo, std::make_shared<Tavo::GamePromoViewData>("https://cdn.example.org/missing.png", page));
    // Looked up again because the popup has been closed and shown anew since the first pointer was
    // taken.
    popup = Root<CLGamePromoPopup>(kGamePromo);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(log.ids.back(), 8);
    EXPECT_FALSE(popup->HasPicture());
    TapCentre(Find<cocos2d::ui::Button>(kGamePromo, "Btn_Close"));
    Frames(30);
    EXPECT_EQ(log.ids.back(), 8) << "closing sends nothing";
    EXPECT_FALSE(PopupOpen(kGamePromo));
}

// While its picture is on its way the promotion's loader turns: the network loader's timeline
// plays its loop on the loader, and the loader's pixels change between two frames; once the
// picture is in, the loader is gone and the picture drawn.
TEST_F(LiveOpsPopupsTest, TheGamePromotionsLoaderTurnsWhileItsPictureComes)
{
    // Holds the picture requests back until Settle is called, so the popup stays in its loading
    // state for as long as the test needs. It must exist before Show, which triggers the request.
    TavoWidgetsTest::HeldPictureFetches fetches;
    Show(kGamePromo, std::make_shared<Tavo::GamePromoViewData>("https://cdn.example.org/coming.png",
                                                               "https://games.example.org/orbit-drift"));
    auto* popup = Root<CLGamePromoPopup>(kGamePromo);
    ASSERT_NE(popup, nullptr);
    // Exactly one request means that index 0, settled further down, is this promotion's picture.
    // The assertion also stops the test before it would settle a request that was never made.
    ASSERT_EQ(fetches.requests.size(), 1u);
    EXPECT_TRUE(popup->IsLoaderShown());
    cocos2d::Node* loader = popup->getChildByName("Layer_Network_Loader");
    ASSERT_NE(loader, nullptr);
    cocostudio::timeline::ActionTimeline* timeline = RunningTimelineOn(loader);
    ASSERT_NE(timeline, nullptr) << "no timeline runs on the loader";
    EXPECT_EQ(timeline->getPlayingName(), "animation_Network_Loader");
    EXPECT_TRUE(timeline->isPlaying());
    // A square around the spinner's middle, read from the drawn frame (rows from the top).
    const cocos2d::Vec2 spinner = loader->convertToWorldSpace(cocos2d::Vec2(100, 130));
    // Draws a fresh frame on every call, so the pixels belong to the timeline's current position.
    // World y counts from the bottom and the rows from the top, hence kHeight minus y. Taking off
    // 28, half of 56, puts the spinner in the middle of the square.
    const auto square = [&] {
        DrawFrame();
        return sContext->ReadPixelsRGBA(static_cast<int>(spinner.x) - 28, kHeight - static_cast<int>(spinner.y) - 28,
                                        56, 56);
    };
    const auto before = square();
    const int frame = timeline->getCurrentFrame();
    Frames(12);
    EXPECT_NE(timeline->getCurrentFrame(), frame);
    const auto after = square();
    // The loop below indexes both buffers by the size of the first, so they must be equally long.
    ASSERT_EQ(before.size(), after.size());
    int changed = 0;
    // Walks 56 x 56 pixels, four bytes at a time, and leaves alpha out. A pixel counts as changed
    // when its three colour differences add up to more than 30: 10 + 10 + 10 does not count, 11 +
    // 10 + 10 does. This keeps faint differences from passing as a turn.
    for (size_t i = 0; i + 3 < before.size(); i += 4)
        if (std::abs(before[i] - after[i]) + std::abs(before[i + 1] - after[i + 1]) +
                std::abs(before[i + 2] - after[i + 2]) >
            30)
            ++changed;
    EXPECT_GT(changed, 20) << "the spinner did not turn on the window";

    // Lets the held request succeed. The two frames after it give the popup time to take the
    // picture in and put the loader away.
    fetches.Settle(0, true);
    Frames(2);
    EXPECT_FALSE(popup->IsLoaderShown());
    // Read through the pointer taken while the loader was turning: hiding the loader has to stop
    // its timeline as well, not just make it invisible.
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_TRUE(popup->HasPicture());
    EXPECT_EQ(log.ids.back(), 9);
}

}  // namespace live_ops_popups_test
