// The loadout's boost card under the headless engine: the state its element, the loadout and the
// contest give it, its texts and ready-to-upgrade marker, and what a tap does in each state. The
// marker plays when the boost manager finds the next upgrade affordable through the currency
// manager, and the upgrade itself spends there.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Buffer.h"
#include "engine/2d/Node.h"
#include "engine/base/Director.h"
#include "engine/cocostudio/CSLoader.h"
#include "engine/ui/Text.h"
#include "game/features/boosts/BoostAssets.h"
#include "game/features/boosts/BoostManager.h"
#include "game/features/boosts/screens/CLBoostCard.h"
#include "game/features/boosts/screens/CLLevelUpgradeAnim.h"
#include "game/features/boosts/screens/BoostScreens.h"
#include "game/features/store/CurrencyManager.h"
#include "game/screens/common/FeatureServices.h"
#include "tests/game/features/boosts/BoostTestSupport.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace boost_card_test {

// Stands in for the loadout and turns the card's calls into text lines in the order they come.
// Comparing the whole list therefore checks which call was made, for which boost, and that no
// extra call slipped in.
class RecordingOwner : public Tavo::IBoostCardOwner {
public:
    void OnBoostCardSelected(const Tavo::BoostMenuElement& element) override { calls.push_back("open " + element.id); }
    void ShowUnlockPanel(const Tavo::BoostMenuElement& element) override { calls.push_back("unlock " + element.id); }
    std::vector<std::string> calls;
};

// An unlocked level 2 boost with its art present; fields not set here keep their defaults. The
// paths derive from the id, so "Owned" gives "Owned_Menu/Boost_Image_Normal.png". The normal and
// equipped pictures share a path, so an icon name tells the disabled picture from these two but
// not the two from each other.
Tavo::BoostMenuElement Element(const std::string& id)
{
    Tavo::BoostMenuElement element;
    element.id = id;
    element.artLoaded = true;
    element.level = 2;
    element.normalImagePath = id + "_Menu/Boost_Image_Normal.png";
    element.disabledImagePath = id + "_Menu/Boost_Image_Disabled.png";
    element.equippedImagePath = id + "_Menu/Boost_Image_Normal.png";
    return element;
}

class BoostCardTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The readers are registered before the layout is loaded, because the cast below needs the
        // loader to build a CLBoostCard and not a plain node.
        Tavo::RegisterBoostScreenReaders();
        GetFeatureServices() = FeatureServices();
        // A key that was not set yet reads as false, because the map's operator[] inserts a false
        // entry for it.
        GetFeatureServices().registryFlag = [this](const std::string& key) { return flags[key]; };
        GetFeatureServices().setRegistryFlag = [this](const std::string& key, bool value) { flags[key] = value; };
        card = dynamic_cast<CLBoostCard*>(cocos2d::CSLoader::createNode(CLBoostCard::kLayout));
        ASSERT_NE(card, nullptr);
        // The fixture holds its own reference, so the card outlives the loader's autorelease and
        // its removal from a scene; TearDown gives the reference back.
        card->retain();
        card->LoadMembers();
        card->SetOwner(&owner);
    }
    void TearDown() override
    {
        card->OnViewUnloaded();
        card->release();
        // Unequipping comes first, while the manager still has its player. The services are then
        // emptied because they may point at loadoutPlayer, which dies with the fixture while the
        // manager lives on.
        Tavo::BoostManager::GetInstance().UnequipAll();
        Tavo::BoostManager::GetInstance().SetServices(Tavo::BoostManagerServices());
        // The contest requirements are process-wide as well: without dropping both the source and
        // the loaded criteria, a later test would inherit this one's contest.
        Tavo::ContestBoostRequirements::GetInstance().SetCriteriaSource(nullptr);
        Tavo::ContestBoostRequirements::GetInstance().Clear();
        // The registry callbacks capture this fixture, so they must be gone before it is
        // destroyed.
        GetFeatureServices() = FeatureServices();
        ScreenTest::TearDown();
    }
    std::string LevelText() const
    {
        return dynamic_cast<cocos2d::ui::Text*>(card->getChildByName("Text_Level_Number"))->getString();
    }

    CLBoostCard* card = nullptr;
    RecordingOwner owner;
    // The player whose loadout the process-wide boost manager keeps while a test sets it.
    BoostTest::MemoryPlayer loadoutPlayer;
    std::map<std::string, bool> flags;
};

TEST_F(BoostCardTest, TheElementGivesTheState)
{
    Tavo::BoostManagerServices services;
    services.player = &loadoutPlayer;
    Tavo::BoostManager::GetInstance().SetServices(services);
    // "Equipped" and "Owned" have the same fields in the table below; this slot alone makes the
    // first read as equipped and the second as unlocked.
    Tavo::BoostManager::GetInstance().EquipBoostAtSlot("Equipped", 0);
    // The rows differ by as little as one input. "New" and "Seen" part only on the touched flag,
    // "Ready" and "New" only on unlockComplete, and the first row needs just its empty id to
    // become a slot waiting for a boost.
    struct Case {
        const char* id;
        bool artLoaded, locked, unlockComplete, touched;
        int32_t state;
    } const cases[] = {
        {"", true, false, false, false, Tavo::kCardToEquipSlot},
        {"Fresh", false, false, false, false, Tavo::kCardUnavailable},
        {"Equipped", true, false, false, false, Tavo::kCardEquipped},
        {"Ready", true, true, true, false, Tavo::kCardReadyToUnlock},
        {"New", true, true, false, false, Tavo::kCardLockedNew},
        {"Seen", true, true, false, true, Tavo::kCardLocked},
        {"Owned", true, false, false, false, Tavo::kCardUnlocked},
    };
    for (const Case& c : cases) {
        Tavo::BoostMenuElement element = Element(c.id);
        element.artLoaded = c.artLoaded;
        element.locked = c.locked;
        element.unlockComplete = c.unlockComplete;
        // The flag is in place before the element is set, because the state is checked right after
        // with no further refresh.
        flags[std::string("touched") + c.id] = c.touched;
        card->SetBoostElement(element);
        EXPECT_EQ(card->GetCardState(), c.state) << c.id;
    }
    // These checks and the first tap below see the card as the last row left it, so a row added
    // after "Owned" changes what they expect.
    EXPECT_EQ(LevelText(), "LVL 2");
    EXPECT_EQ(card->GetIconName(), "Owned_Menu/Boost_Image_Normal.png");
    // Taps: an owned card opens through the loadout; a new locked card also marks it as seen.
    card->OnInfoPanelClicked();
    Tavo::BoostMenuElement fresh = Element("New");
    fresh.locked = true;
    flags["touchedNew"] = false;
    card->SetBoostElement(fresh);
    card->OnInfoPanelClicked();
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"open Owned", "open New"}));
    EXPECT_TRUE(flags["touchedNew"]);
    // The tap itself moved the card from new to locked; no element was set again in between.
    EXPECT_EQ(card->GetCardState(), Tavo::kCardLocked);
    EXPECT_EQ(card->GetIconName(), "New_Menu/Boost_Image_Disabled.png");
    // An equipped grid card does nothing.
    card->SetBoostElement(Element("Equipped"));
    card->OnInfoPanelClicked();
    EXPECT_EQ(owner.calls.size(), 2u);
}

TEST_F(BoostCardTest, TheContestForbidsUnlistedBoostsAndColoursLowLevels)
{
    Tavo::ContestBoostRequirements& contest = Tavo::ContestBoostRequirements::GetInstance();
    contest.SetCriteriaSource([](Tavo::ContestBoostCriteria& out) {
        // One slot, taken by the listed boost: no other boost may be played.
        out.maxBoosts = 1;
        out.boosts = {{"Listed", 3}};
        return true;
    });
    // Loaded before the card gets its element, so that the state worked out from the element
    // already takes the contest into account.
    contest.Load();
    card->SetBoostElement(Element("Listed"));
    EXPECT_EQ(card->GetCardState(), Tavo::kCardUnlocked);
    EXPECT_TRUE(card->getChildByName("Image_Equip")->isVisible());
    EXPECT_EQ(dynamic_cast<cocos2d::ui::Text*>(card->getChildByName("Text_Level_Number"))->getTextColor(),
              cocos2d::Color4B(255, 0, 0, 255))
        << "level 2 is below the contest's 3";
    card->SetBoostElement(Element("Other"));
    EXPECT_EQ(card->GetCardState(), Tavo::kCardNotAvailable);
    card->OnInfoPanelClicked();
    EXPECT_TRUE(owner.calls.empty());

    // Set to Unlocked by the loadout, a forbidden boost turns not available at its next refresh.
    card->SetCardState(Tavo::kCardUnlocked, true);
    EXPECT_EQ(card->GetCardState(), Tavo::kCardNotAvailable);
    EXPECT_FALSE(card->GetReadyToUpgradeMarker()->isVisible());
}

TEST_F(BoostCardTest, AnAffordableUpgradeShowsTheMarkerAndTheUpgradeSpendsThroughTheCurrencyManager)
{
    // A manager and wallet of the test's own. The card is not handed either of them: it learns
    // whether the upgrade is affordable from the element filled below.
    Tavo::BoostManager boosts;
    Tavo::CurrencyManager currency;
    currency.SetBalance(0, 1000);
    BoostTest::MemoryPlayer player;
    player.levels = {{"ExtraTime", 1}};
    BoostTest::CountingRequests requests;
    Tavo::BoostManagerServices services;
    services.player = &player;
    services.currency = &currency;
    services.requests = &requests;
    services.readShippedConfig = BoostTest::ReadThreeBoostDocument;
    boosts.SetServices(services);
    ASSERT_TRUE(boosts.LoadCachedConfig());

    Tavo::BoostMenuElement element;
    element.Fill(boosts.FindBoostConfig("ExtraTime"), boosts, Tavo::BoostAssets::GetInstance(), nullptr);
    ASSERT_TRUE(element.upgradeAffordable) << "400 coins of 1000";
    // Set after Fill, as this test supplies no art, and an element without art would show as
    // unavailable, like "Fresh" in the state table.
    element.artLoaded = true;
    card->SetBoostElement(element);
    CLLevelUpgradeAnim* marker = card->GetReadyToUpgradeMarker();
    EXPECT_TRUE(marker->isVisible());
    ExpectTimelineRuns(marker, "animation_ReadyToUpgrade");

    boosts.UpgradeBoost("ExtraTime");
    EXPECT_EQ(requests.sent, std::vector<std::string>{"upgrade ExtraTime"});
    // 1000 - 400 = 600, already taken although no answer to the request has arrived.
    EXPECT_EQ(currency.GetBalance(0), 600) << "the upgrade's cost is held from the wallet";

    // Short of coins, the marker goes.
    currency.SetBalance(0, 100);
    // The element is a snapshot of the wallet at the time of Fill, so the new balance reaches the
    // card only through a second Fill and SetBoostElement.
    element.Fill(boosts.FindBoostConfig("ExtraTime"), boosts, Tavo::BoostAssets::GetInstance(), nullptr);
    element.artLoaded = true;
    card->SetBoostElement(element);
    EXPECT_FALSE(marker->isVisible());
}

// Each state's animation runs on the card and leaves that state's look on the plate and the icon;
// a new locked card flashes gold before it settles, and a card ready to unlock pulses green for
// as long as it waits.
TEST_F(BoostCardTest, EachStatePlaysItsLookOnThePlateAndTheIcon)
{
    cocos2d::Scene* scene = cocos2d::Scene::create();
    cocos2d::Director::getInstance()->runWithScene(scene);
    scene->addChild(card);
    // A zero-length frame lets the director enter the scene without using up any animation time.
    Frame(0.0f);
    cocos2d::Node* plate = card->getChildByName("Panel_CardRoot");
    cocos2d::Node* icon = card->getChildByName("Icon_Boost");
    ASSERT_NE(plate, nullptr);
    ASSERT_NE(icon, nullptr);
    const cocos2d::Color3B locked(55, 50, 95);
    // The settled look: icon opacity 255 is full, 110 dimmed, and 0 hides the icon on an empty
    // slot.
    struct Case {
        int32_t state;
        cocos2d::Color3B plate;
        int iconOpacity;
    } const cases[] = {
        {Tavo::kCardLocked, locked, 110},
        {Tavo::kCardEquipped, cocos2d::Color3B(200, 170, 70), 255},
        {Tavo::kCardNotAvailable, cocos2d::Color3B(130, 50, 60), 110},
        {Tavo::kCardUnavailable, cocos2d::Color3B(85, 85, 85), 110},
        {Tavo::kCardToEquipSlot, cocos2d::Color3B(45, 40, 80), 0},
        {Tavo::kCardUnlocked, cocos2d::Color3B(90, 80, 170), 255},
    };
    for (const Case& c : cases) {
        card->SetCardState(c.state, false);
        // Long enough for the state's animation to end, so the values below are its resting ones.
        Frames(12);
        const cocos2d::Color3B shown = plate->getColor();
        // The channels are bytes and would print as characters, hence the int casts in the
        // message.
        EXPECT_TRUE(shown == c.plate) << CLBoostCard::StateAnimation(c.state) << " shows " << int(shown.r) << ","
                                      << int(shown.g) << "," << int(shown.b);
        EXPECT_EQ(icon->getOpacity(), c.iconOpacity) << CLBoostCard::StateAnimation(c.state);
        // The states run one after another on the same card, so a scale left over from one
        // animation would show up here.
        EXPECT_FLOAT_EQ(icon->getScaleX(), 1.0f);
    }

    card->SetCardState(Tavo::kCardLockedNew, false);
    Frame();
    // Caught one frame in: the settled locked plate has a red of 55, so a value above 200 can come
    // only from the flash.
    EXPECT_GT(plate->getColor().r, 200) << "the new card's gold flash";
    Frames(12);
    EXPECT_TRUE(plate->getColor() == locked);

    card->SetCardState(Tavo::kCardReadyToUnlock, false);
    // The peak is taken over many frames because the pulse's phase at a given frame is not fixed
    // here. The plate starts from the locked colour, with a green of 50. The second maximum covers
    // the last ten of the 40 frames, where a pulse that ran just once would have died down.
    int greenest = 0, lastGreenest = 0;
    for (int i = 0; i < 40; ++i) {
        Frame();
        greenest = std::max(greenest, static_cast<int>(plate->getColor().g));
        if (i >= 30)
            lastGreenest = std::max(lastGreenest, static_cast<int>(plate->getColor().g));
    }
    EXPECT_GT(greenest, 140) << "the pulse reaches green";
    EXPECT_GT(lastGreenest, 100) << "and keeps pulsing, looping";
    // Takes the card out of the scene; the fixture's reference keeps it alive for TearDown, which
    // still calls it.
    card->removeFromParent();
}

} // namespace boost_card_test
