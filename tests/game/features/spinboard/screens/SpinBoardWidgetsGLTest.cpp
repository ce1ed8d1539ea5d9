// The spin board's smaller screens under headless EGL: a claim that reaches a frenzy level fills
// the meters, runs the upgrade popup and the tile's upgrade before the board comes back; the
// meter's markers and sounds; the premium board's purchase popup sends one purchase and closes;
// the what's-new popup reports its leaving once; each placement of a reusable layer draws the
// picture it names.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/renderer/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/features/spinboard/screens/CSSpinBoardPopup.h"
#include "game/features/spinboard/screens/SpinBoardPurchaseScreens.h"
#include "game/features/spinboard/screens/SpinBoardWidgets.h"
#include "game/features/store/ProductInfo.h"
#include "tests/game/features/spinboard/screens/SpinBoardScreensFixture.h"

namespace spin_board_screens_gl_test {

namespace {

// Reads the product copy of message 75 as the purchase handler does (the sender keeps it).
class BuyRecorder : public QZ::Messaging::IHandler {
public:
    BuyRecorder() { QZ::Messaging::GetDispatcher()->Subscribe(this, Msg::kBuyProduct, 100); }
    bool HandleMessage(int32_t, void* payload) override
    {
        const auto* product = static_cast<const Tavo::ProductInfo*>(payload);
        skus.push_back(product ? product->GetSku() : std::string());
        return true;
    }
    std::vector<std::string> skus;
};

}  // namespace

TEST_F(SpinBoardScreensGLTest, AClaimReachingAFrenzyLevelUpgradesATileBeforeTheBoardReturns)
{
    // Two cells claimed of the first level's three.
    LoadBoard(300, 3, 0b11);
    CocosSceneManager* manager = Start();
    auto* popup = Root<Tavo::CSSpinBoardPopup>(Tavo::SpinBoardViews::kPopup);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return popup->GetCursorTile() >= 0; }));
    auto* left = Find<Tavo::CLFrenzyProgressBar>(Tavo::SpinBoardViews::kPopup, "FileNode_RegularFillMeterL");
    ASSERT_NE(left, nullptr);
    EXPECT_NEAR(left->GetPercent(), 200.0f / 3.0f, 0.1f);
    EXPECT_EQ(left->GetMarkers().size(), 2u);  // three claims to the level: two markers

    ScreenMessageLog log({145, 146, 147, 148, 149, Msg::kUpgradeShown});
    TapCentre(Find<cocos2d::ui::Button>(Tavo::SpinBoardViews::kPopup, "btn_Claim"));
    ASSERT_TRUE(FramesUntil([&] { return manager->IsViewVisible(Tavo::SpinBoardViews::kReward); }));
    const int picked = popup->GetCursorTile();
    ASSERT_GE(picked, 2);
    // The server upgraded cell 20 when the level was reached.
    const Tavo::StructuredData reply =
        SpinJson(R"({"status":"CLAIMED_SUCCESSFULLY","lastUpgradedBit":20,"dailySpin":)" +
                 DailySpin(2, 0b11 | (1LL << picked), 1LL << 20) + "}");
    controller->GetRewardClaimHandler().OnClaimReply(&reply, true);
    sent.clear();
    TapCentre(Find<cocos2d::ui::Button>(Tavo::SpinBoardViews::kReward, "Button_Claim"));
    ASSERT_TRUE(FramesUntil([&] { return !manager->IsViewVisible(Tavo::SpinBoardViews::kReward); }, 900));
    ASSERT_TRUE(FramesUntil([&] { return controller->GetPageState().GetPage() == 1; }, 900));

    // Claim effect, meters to 100, upgrade popup, the tile's upgrade, meters again, board back.
    EXPECT_EQ(Ids(log), (std::vector<int>{145, 146, 148, 149, Msg::kUpgradeShown, 146, 147}));
    EXPECT_TRUE(popup->GetTileStates()[20].upgraded);
    EXPECT_TRUE(popup->GetTileStates()[static_cast<size_t>(picked)].claimed);
    ExpectTimelineRuns(Tavo::CLBoardTile::RewardOf(popup->GetTiles()[20]), "animation_Tile_Upgrading");
    EXPECT_EQ(popup->GetTiles()[20]->getLocalZOrder(), Tavo::CLBoardTile::kZOrder);
    EXPECT_TRUE(controller->GetUpgradeProgress().GetUpgradeList().empty());
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "SpinBoard_Reward_Tile_Upgrade"), sounds.end());
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "SpinBoard_Frenzy_Bar_Fills"), sounds.end());
    EXPECT_FALSE(Find<cocos2d::ui::Layout>(Tavo::SpinBoardViews::kPopup, "Panel_DisableTouch")->isVisible());
}

TEST_F(SpinBoardScreensGLTest, TheFrenzyMeterPlacesItsMarkersAndSoundsItsMoves)
{
    LoadBoard(300, 3, 0);
    Start();
    auto* meter = Find<Tavo::CLFrenzyProgressBar>(Tavo::SpinBoardViews::kPopup, "FileNode_PremiumFillMeterL");
    ASSERT_NE(meter, nullptr);
    sounds.clear();
    meter->SetProgress(3, true, nullptr, 60.0f);
    ASSERT_EQ(meter->GetMarkers().size(), 2u);
    // The bar is 240 wide and the marker 4: the markers stand at 80 - 4 and 160 - 4.
    EXPECT_FLOAT_EQ(meter->GetMarkers()[0]->getPositionX(), 76.0f);
    EXPECT_FLOAT_EQ(meter->GetMarkers()[1]->getPositionX(), 156.0f);
    const cocos2d::ui::Widget* first = meter->GetMarkers()[0];
    Frames(30, kFrame);  // 0.6 s of filling
    EXPECT_FLOAT_EQ(meter->GetPercent(), 60.0f);
    EXPECT_TRUE(meter->GetTopMarker()->isVisible());
    meter->SetProgress(3, true, nullptr, 0.0f);
    EXPECT_EQ(meter->GetMarkers()[0], first);  // the same segments keep their markers
    Frames(20, kFrame);
    EXPECT_FLOAT_EQ(meter->GetPercent(), 0.0f);
    EXPECT_FALSE(meter->GetTopMarker()->isVisible());
    std::vector<std::string> meterSounds;
    for (const std::string& sound : sounds)
        if (sound.rfind("SpinBoard_Frenzy_Bar_", 0) == 0) meterSounds.push_back(sound);
    EXPECT_EQ(meterSounds, (std::vector<std::string>{"SpinBoard_Frenzy_Bar_Fills", "SpinBoard_Frenzy_Bar_Empties"}));
    meter->SetProgress(1, false, nullptr, 0.0f);
    EXPECT_TRUE(meter->GetMarkers().empty());
}

TEST_F(SpinBoardScreensGLTest, ThePremiumPurchasePopupSendsOnePurchaseAndCloses)
{
    const std::string premium =
        R"(,{"type":"premium","spinBoardId":"p1","priority":2,"startTime":1,"endTime":1900000000,)"
        R"("premiumBoardSku":"deluxe","premiumBoardDurationTime":90,"boardEntries":[]})";
    const Tavo::StructuredData catalogue = SpinJson(Catalogue(300, premium));
    ASSERT_TRUE(controller->GetCatalogue().Parse(&catalogue));
    controller->GetSpinBalance().SetBoardId(Tavo::kSpinBoardPremium, "p1");
    auto product = std::make_shared<Tavo::ProductInfo>();
    const Tavo::StructuredData record =
        SpinJson(R"({"sku":"deluxe","type":"premiumboard","cost":[{"currencyType":"currency1","price":"1500","discount":"25"}]})");
    ASSERT_TRUE(product->Deserialize(record.GetRoot()));

    CocosSceneManager* manager = Start(false);
    BuyRecorder buys;
    manager->ShowPopup(Tavo::SpinBoardViews::kPremiumPurchase, std::make_shared<Tavo::PremiumBoardProductData>(product));
    Frames(10, kFrame);
    ASSERT_TRUE(manager->IsViewVisible(Tavo::SpinBoardViews::kPremiumPurchase));
    EXPECT_EQ(Find<cocos2d::ui::Text>(Tavo::SpinBoardViews::kPremiumPurchase, "Text_Duration")->getString(), "1 Hours 30 Mins");
    auto* button = Find<Tavo::PremiumBoardBuyButton>(Tavo::SpinBoardViews::kPremiumPurchase, "FileNode_PurchaseButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetPriceText(), "1,500");
    EXPECT_EQ(button->GetStruckOutText(), "2,000");
    ExpectTimelineRuns(button, "animation_Discounted");

    TapCentre(Find<cocos2d::ui::Button>(Tavo::SpinBoardViews::kPremiumPurchase, "BuyButton"));
    EXPECT_EQ(buys.skus, std::vector<std::string>{"deluxe"});
    ASSERT_TRUE(FramesUntil([&] { return !manager->IsViewVisible(Tavo::SpinBoardViews::kPremiumPurchase); }));
    EXPECT_EQ(buys.skus.size(), 1u);
}

// While the board is open the music plays at a third of the profile's volume. The premium switch
// shows once the regular board's tutorial is done, except while the tutorial's spin-board steps
// 1 to 6 run.
TEST_F(SpinBoardScreensGLTest, TheBoardLowersTheMusicAndKeepsThePremiumSwitchOutOfTheTutorialsSteps)
{
    auto product = std::make_shared<Tavo::ProductInfo>();
    const Tavo::StructuredData record =
        SpinJson(R"({"sku":"deluxe","type":"premiumboard","cost":[{"currencyType":"currency1","price":"1500"}]})");
    ASSERT_TRUE(product->Deserialize(record.GetRoot()));
    std::vector<float> volumes;
    int32_t step = 3;
    bool regularDone = true;
    Tavo::SpinBoardServices services;
    services.balance.clock = [] { return kNow; };
    services.isNetworkReachable = [] { return true; };
    services.isThrottleEnabled = [](const std::string& name) { return name == "enablePremiumBoard"; };
    services.findProduct = [&](const std::string& sku) { return sku == "deluxe" ? product.get() : nullptr; };
    services.profileMusicVolume = [] { return 0.75f; };
    services.setMusicVolume = [&](float volume) { volumes.push_back(volume); };
    services.tutorialSpinBoardStep = [&] { return step; };
    services.isRegularSpinBoardTutorialDone = [&] { return regularDone; };
    controller.reset();
    controller = std::make_unique<Tavo::SpinBoardController>(std::move(services));
    const std::string premium =
        R"(,{"type":"premium","spinBoardId":"p1","priority":2,"startTime":1,"endTime":1900000000,)"
        R"("premiumBoardSku":"deluxe","premiumBoardDurationTime":90,"boardEntries":[]})";
    const Tavo::StructuredData catalogue = SpinJson(Catalogue(300, premium));
    ASSERT_TRUE(controller->GetCatalogue().Parse(&catalogue));
    const Tavo::StructuredData balance = SpinJson(DailySpin(3, 0));
    controller->GetSpinBalance().LoadBalance(balance.GetRoot());
    ASSERT_TRUE(controller->SelectActiveBoard());
    ASSERT_TRUE(controller->GetPremiumBoard());

    CocosSceneManager* manager = Start();
    auto* popup = Root<Tavo::CSSpinBoardPopup>(Tavo::SpinBoardViews::kPopup);
    ASSERT_TRUE(FramesUntil([&] { return popup->GetCursorTile() >= 0; }));
    EXPECT_EQ(volumes, std::vector<float>{0.25f});
    const auto switchShown = [&] {
        auto* button = Find<cocos2d::ui::Button>(Tavo::SpinBoardViews::kPopup, "Btn_PremiumSpinBoard");
        return button && button->isVisible() && button->isEnabled();
    };
    EXPECT_FALSE(switchShown());  // the tutorial's step 3

    struct Case {
        int32_t step;
        bool regularDone;
        bool shown;
    };
    for (const Case& c : {Case{7, true, true}, Case{0, false, false}, Case{0, true, true}, Case{6, true, false}}) {
        manager->ClosePopup(Tavo::SpinBoardViews::kPopup);
        Frames(30, kFrame);
        step = c.step;
        regularDone = c.regularDone;
        ASSERT_TRUE(controller->SelectActiveBoard());  // as an opening does
        manager->ShowPopup(Tavo::SpinBoardViews::kPopup);
        popup = nullptr;
        ASSERT_TRUE(FramesUntil([&] {
            popup = Root<Tavo::CSSpinBoardPopup>(Tavo::SpinBoardViews::kPopup);
            return popup && popup->GetCursorTile() >= 0;
        }));
        EXPECT_EQ(switchShown(), c.shown) << c.step << " " << c.regularDone;
    }
    EXPECT_EQ(volumes.size(), 9u);  // lowered at each opening, restored at each closing
    EXPECT_FLOAT_EQ(volumes[1], 0.75f);
    EXPECT_FLOAT_EQ(volumes.back(), 0.25f);
}

TEST_F(SpinBoardScreensGLTest, TheWhatsNewPopupClosesOnATapAndSaysSoOnce)
{
    CocosSceneManager* manager = Start(false);
    ScreenMessageLog log({157});
    manager->ShowPopup(Tavo::SpinBoardViews::kWhatsNew);
    Frames(10, kFrame);
    ASSERT_TRUE(manager->IsViewVisible(Tavo::SpinBoardViews::kWhatsNew));
    Tap(cocos2d::Vec2(40, 40));
    ASSERT_TRUE(FramesUntil([&] { return !manager->IsViewVisible(Tavo::SpinBoardViews::kWhatsNew); }));
    Frames(10, kFrame);
    EXPECT_EQ(log.entries.size(), 1u);
}

// The tutorial's gift of spins stands over the board with its title and goes on a tap, without
// the what's-new popup's notice.
TEST_F(SpinBoardScreensGLTest, TheTutorialRewardPopupShowsOverTheBoardAndGoesOnATap)
{
    CocosSceneManager* manager = Start(true);
    ScreenMessageLog log({157});
    manager->ShowPopup(Tavo::SpinBoardViews::kFtueReward);
    Frames(10, kFrame);
    ASSERT_TRUE(manager->IsViewVisible(Tavo::SpinBoardViews::kFtueReward));
    auto* title = Find<cocos2d::ui::Text>(Tavo::SpinBoardViews::kFtueReward, "Text_InfoTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->getString().empty());
    EXPECT_TRUE(manager->IsViewVisible(Tavo::SpinBoardViews::kPopup));
    Tap(cocos2d::Vec2(40, 40));
    ASSERT_TRUE(FramesUntil([&] { return !manager->IsViewVisible(Tavo::SpinBoardViews::kFtueReward); }));
    EXPECT_TRUE(log.entries.empty());
}

}  // namespace spin_board_screens_gl_test

namespace spin_board_screens_gl_test {

namespace {

// One-colour sprite frames under names, as a loaded sheet would hold them, for one test.
struct SolidFrames {
    ~SolidFrames()
    {
        for (const std::string& name : names) cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrameByName(name);
    }
    void Add(const std::string& name, uint8_t r, uint8_t g, uint8_t b);
    std::vector<std::string> names;
};

void SolidFrames::Add(const std::string& name, uint8_t r, uint8_t g, uint8_t b)
{
    names.push_back(name);
    auto* texture = new cocos2d::Texture2D();
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 16 * 16; ++i) pixels.insert(pixels.end(), {r, g, b, 255});
    ASSERT_TRUE(texture->initWithRGBA(std::move(pixels), 16, 16));
    texture->autorelease();
    cocos2d::SpriteFrameCache::getInstance()->addSpriteFrame(
        cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(0, 0, 16, 16)), name);
}

}  // namespace

TEST_F(SpinBoardScreensGLTest, EachPlacementOfTheMeterAndTheClaimGlowDrawsThePictureItNames)
{
    const std::string regular = "SpinBoard/FrenzyFill_Regular.png", premium = "SpinBoard/FrenzyFill_Premium.png";
    SolidFrames frames;
    frames.Add(regular, 10, 200, 30);
    frames.Add(premium, 200, 10, 30);
    frames.Add("SpinBoard/ClaimGlow.png", 255, 0, 255);
    // Two cells claimed of the first level's three: the regular meters stand at two thirds.
    LoadBoard(300, 3, 0b11);
    Start();
    auto* meter = Find<Tavo::CLFrenzyProgressBar>(Tavo::SpinBoardViews::kPopup, "FileNode_RegularFillMeterL");
    auto* premiumMeter = Find<Tavo::CLFrenzyProgressBar>(Tavo::SpinBoardViews::kPopup, "FileNode_PremiumFillMeterR");
    auto* claim = Find<cocos2d::ui::Button>(Tavo::SpinBoardViews::kPopup, "btn_Claim");
    ASSERT_NE(meter, nullptr);
    ASSERT_NE(premiumMeter, nullptr);
    ASSERT_NE(claim, nullptr);
    // One layout, two placements, two pictures.
    auto barOf = [](cocos2d::Node* layer) {
        return dynamic_cast<cocos2d::ui::LoadingBar*>(layer->getChildByName("LoadingBar_DSFillMeter"));
    };
    ASSERT_NE(barOf(meter), nullptr);
    EXPECT_EQ(barOf(meter)->getTextureFile(), regular);
    EXPECT_EQ(barOf(premiumMeter)->getTextureFile(), premium);

    ASSERT_TRUE(FramesUntil([&] { return meter->GetPercent() > 60.0f; }));
    DrawFrame();
    const cocos2d::Vec2 fill = meter->convertToWorldSpace(cocos2d::Vec2(60, 12));
    EXPECT_TRUE(ColourAt(fill.x, fill.y, 10, 200, 30));
    const cocos2d::Vec2 unfilled = meter->convertToWorldSpace(cocos2d::Vec2(220, 12));
    EXPECT_TRUE(ColourAt(unfilled.x, unfilled.y, 40, 40, 60)) << "past the fill, the meter's back";
    // The halo shows just above the button's plate (it pulses, so only its hue is certain).
    const cocos2d::Vec2 halo = claim->convertToWorldSpace(cocos2d::Vec2(110, 76));
    const auto rgba = sContext->ReadPixelsRGBA(static_cast<int>(halo.x), kHeight - 1 - static_cast<int>(halo.y), 1, 1);
    ASSERT_EQ(rgba.size(), 4u);
    EXPECT_GT(rgba[0], 120);
    EXPECT_LT(rgba[1], 40);
    EXPECT_GT(rgba[2], 120);
}

TEST_F(SpinBoardScreensGLTest, WithoutItsPictureThePlacementKeepsTheLayoutsLook)
{
    // No frame of the names the placements give: the bar keeps the layout's (no picture), so
    // the meter's back panel shows through where it would fill.
    LoadBoard(300, 3, 0b11);
    Start();
    auto* meter = Find<Tavo::CLFrenzyProgressBar>(Tavo::SpinBoardViews::kPopup, "FileNode_RegularFillMeterL");
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(dynamic_cast<cocos2d::ui::LoadingBar*>(meter->getChildByName("LoadingBar_DSFillMeter"))->getTextureFile(), "");
    ASSERT_TRUE(FramesUntil([&] { return meter->GetPercent() > 60.0f; }));
    DrawFrame();
    const cocos2d::Vec2 fill = meter->convertToWorldSpace(cocos2d::Vec2(60, 12));
    EXPECT_TRUE(ColourAt(fill.x, fill.y, 40, 40, 60));
}

// The tutorial's targets for the meters are areas; each carries a hidden copy of the shown meter's
// fill bar in the meter's place, so a copy of the area (as the tutorial's overlay makes) can show
// the meter filling.
TEST_F(SpinBoardScreensGLTest, TheMeterAreasOfTheTutorialCarryTheShownMetersFillBar)
{
    const std::string regular = "SpinBoard/FrenzyFill_Regular.png";
    SolidFrames frames;
    frames.Add(regular, 10, 200, 30);
    LoadBoard(300, 3, 0);
    Start();
    auto* popup = Root<Tavo::CSSpinBoardPopup>(Tavo::SpinBoardViews::kPopup);
    auto* meter = Find<Tavo::CLFrenzyProgressBar>(Tavo::SpinBoardViews::kPopup, "FileNode_RegularFillMeterR");
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(meter, nullptr);
    auto* area = dynamic_cast<cocos2d::ui::Widget*>(popup->GetTutorialTarget(5));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->getName(), "Frenzy_Meter_Right");
    popup->GetTutorialTarget(5);  // asked again: still one copy
    EXPECT_EQ(area->getChildrenCount(), 1u);
    auto* bar = dynamic_cast<cocos2d::ui::LoadingBar*>(area->getChildByName("LoadingBar_DSFillMeter"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->getPercent(), 0.0f);
    EXPECT_EQ(bar->getTextureFile(), regular);

    // A copy of the area above the popup, its bar shown full, draws the fill over the meter.
    cocos2d::ui::Widget* copy = area->clone();
    ASSERT_NE(copy, nullptr);
    area->getParent()->addChild(copy, 100);
    auto* copiedBar = dynamic_cast<cocos2d::ui::LoadingBar*>(copy->getChildByName("LoadingBar_DSFillMeter"));
    ASSERT_NE(copiedBar, nullptr);
    copiedBar->setVisible(true);
    copiedBar->setPercent(100.0f);
    DrawFrame();
    const cocos2d::Vec2 place = meter->convertToWorldSpace(cocos2d::Vec2(220, 12));
    EXPECT_TRUE(ColourAt(place.x, place.y, 10, 200, 30));
    copy->removeFromParent();
    DrawFrame();
    EXPECT_TRUE(ColourAt(place.x, place.y, 40, 40, 60)) << "the meter itself is empty";
}

}  // namespace spin_board_screens_gl_test
