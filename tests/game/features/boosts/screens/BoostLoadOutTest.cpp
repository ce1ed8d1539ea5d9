// The loadout screen under the headless engine: the grid in its order, the equipped slots from the
// player's loadout, equipping an opened boost into the first free slot (message 114), replacing a
// boost when all slots are full, removing one, and an upgrade held through the currency manager.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/features/boosts/BoostAssets.h"
#include "game/features/boosts/BoostManager.h"
#include "game/features/boosts/screens/CLBoostCard.h"
#include "game/features/boosts/screens/CLBoostOpenCard.h"
#include "game/features/boosts/screens/CLBoostUpgrade.h"
#include "game/features/boosts/screens/CLLevelUpgradeAnim.h"
#include "game/screens/menus/CurrencyTrail.h"
#include "game/features/boosts/screens/CSBoostLoadOut.h"
#include "game/features/boosts/screens/BoostScreens.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/PurchaseInfo.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/common/KruspImageView.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"
#include "TavoAppFramework/widgets/DownloadableImage.h"
#include "tests/game/features/boosts/BoostTestSupport.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace boost_loadout_test {

class SlotLog : public QZ::Messaging::IHandler {
public:
    SlotLog() { QZ::Messaging::GetDispatcher()->Subscribe(this, Tavo::BoostManager::kMsgSlotChanged, 100); }
    ~SlotLog() override { QZ::Messaging::GetDispatcher()->UnsubscribeAll(this); }
    bool HandleMessage(int32_t, void* payload) override
    {
        const auto* change = static_cast<const Tavo::BoostSlotChangedMessage*>(payload);
        lines.push_back(std::to_string(change->slot) + " " + change->boostId + " " + std::to_string(change->ownedLevel));
        return true;
    }
    std::vector<std::string> lines;
};

// The ids of the messages it was subscribed to, in the order they came.
class MessageLog : public QZ::Messaging::IHandler {
public:
    explicit MessageLog(std::initializer_list<int32_t> ids)
    {
        for (int32_t id : ids) QZ::Messaging::GetDispatcher()->Subscribe(this, id, 100);
    }
    ~MessageLog() override { QZ::Messaging::GetDispatcher()->UnsubscribeAll(this); }
    bool HandleMessage(int32_t id, void*) override
    {
        ids.push_back(id);
        return true;
    }
    std::vector<int32_t> ids;
};

class BoostLoadOutTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        Tavo::RegisterBoostScreenReaders();
        GetFeatureServices() = FeatureServices();
        Tavo::GetBoostScreenServices().isNetworkAvailable = [] { return true; };
        GetScreenServices().unloadResourceGroup = [this](const std::string& group) { unloaded.push_back(group); };
        // Every boost's menu and game art is present.
        for (const char* id : {"EXTRATIME", "SCRAMBLER", "DETONATOR"})
            for (const char* kind : {"_MENU_2X", "_GAME_2X"}) art.present.insert(std::string("COCOS_") + id + kind);
        Tavo::BoostAssets::GetInstance().SetResources(&art);
        player.levels = {{"ExtraTime", 1}, {"Scrambler", 1}, {"Detonator", 2}};
        // A returning player: the loadout is what each test equips.
        player.MarkLoadoutSeeded();
        currency.SetBalance(0, 1000);
        Tavo::BoostManagerServices services;
        services.player = &player;
        services.currency = &currency;
        services.requests = &requests;
        services.popups = &popups;
        services.readShippedConfig = BoostTest::ReadThreeBoostDocument;
        boosts().SetServices(services);
        boosts().SetReloadFlag();
        ASSERT_TRUE(boosts().LoadCachedConfig());
        manager = StartManager(RegistryJson({
            ViewJson("BoostLoadOutView", "Scene_Boost/Scene_BoostLoadOut.csb", "SplashState"),
            ViewJson("Inventory", "Common/Scene_Blank.csb", "SplashState", R"("isPopup":true)"),
            ViewJson("GenericPopup", "Common/Scene_GenericPopup.csb", "SplashState",
                     R"("isPopup":true,"isPriorityPopup":true,"zDepth":"Nearer")"),
            ViewJson("InvalidTourCriteriaPopup", "Common/Scene_Blank.csb", "SplashState", R"("isPopup":true)"),
        }));
    }
    void TearDown() override
    {
        ScreenTest::TearDown();
        boosts().UnequipAll();
        boosts().SetServices(Tavo::BoostManagerServices());
        Tavo::BoostAssets::GetInstance().SetResources(nullptr);
        Tavo::GetBoostScreenServices() = Tavo::BoostScreenServices();
        GetFeatureServices() = FeatureServices();
    }
    static Tavo::BoostManager& boosts() { return Tavo::BoostManager::GetInstance(); }
    CSBoostLoadOut* Show()
    {
        manager->GoToScene("BoostLoadOutView", false);
        Frames(30);
        CocosView* view = manager->GetView("BoostLoadOutView");
        return view ? dynamic_cast<CSBoostLoadOut*>(view->root) : nullptr;
    }
    CLBoostCard* GridCard(CSBoostLoadOut* screen, const std::string& id)
    {
        for (CLBoostCard* card : screen->GetGridCards())
            if (card->GetElement().id == id) return card;
        return nullptr;
    }
    // The generic popup on screen ("title | message | positive label:name | negative label:name"),
    // closed after it is read; empty when none is up.
    std::string TakePopup()
    {
        CocosView* view = manager->GetView("GenericPopup");
        Frames(2);
        if (!view || !manager->IsViewVisible("GenericPopup")) return std::string();
        const auto* info = CocosViewDataAs<CocosGenericPopUpInfo>(view->userData);
        std::string text = info ? info->title + " | " + info->message : std::string("?");
        if (info && info->buttonInfo)
            text += " | " + info->buttonInfo->positiveLabel + ":" + info->buttonInfo->positiveName + " | " +
                    info->buttonInfo->negativeLabel + ":" + info->buttonInfo->negativeName;
        manager->ClosePopup("GenericPopup");
        Frames(2);
        return text;
    }
    // Lets the state's animation play out (a move into a slot equips at its end; the main
    // state's intro follows it).
    static void Settle() { Frames(40); }
    std::string Hint(CSBoostLoadOut* screen)
    {
        return dynamic_cast<cocos2d::ui::Text*>(screen->getChildByName("Text_Contextual"))->getString();
    }

    BoostTest::ArtFiles art;
    std::vector<std::string> unloaded;
    BoostTest::MemoryPlayer player;
    Tavo::CurrencyManager currency;
    BoostTest::CountingRequests requests;
    BoostTest::RecordingPopups popups;
    CocosSceneManager* manager = nullptr;
};

TEST_F(BoostLoadOutTest, TheGridFollowsTheClassicOrderAndTheSlotsTheLoadout)
{
    boosts().EquipBoostAtSlot("Detonator", 1);
    SlotLog log;
    CSBoostLoadOut* screen = Show();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetScreenState(), CSBoostLoadOut::kMain);
    std::vector<std::string> ids;
    for (const Tavo::BoostMenuElement& element : screen->GetElements()) ids.push_back(element.id);
    // The five classic places first, empty where a boost is not configured.
    EXPECT_EQ(ids, (std::vector<std::string>{"Scrambler", "ExtraTime", "", "Detonator", ""}));
    EXPECT_EQ(screen->GetGridCards().size(), 5u);
    // Two rows of four: the second holds the fifth card and three empty cells beside it.
    ASSERT_EQ(screen->GetGridFillers().size(), 3u);
    const std::vector<CLBoostCard*>& cards = screen->GetGridCards();
    const float step = cards[1]->getPositionX() - cards[0]->getPositionX();
    for (size_t j = 0; j < 3; ++j) {
        const cocos2d::Node* filler = screen->GetGridFillers()[j];
        EXPECT_EQ(filler->getParent(), cards[4]->getParent());
        EXPECT_FLOAT_EQ(filler->getPositionY(), cards[4]->getPositionY()) << j;
        EXPECT_NEAR(filler->getPositionX(), cards[4]->getPositionX() + static_cast<float>(j + 1) * step, 0.01f) << j;
    }
    EXPECT_EQ(GridCard(screen, "Detonator")->GetCardState(), Tavo::kCardEquipped);
    EXPECT_EQ(GridCard(screen, "ExtraTime")->GetCardState(), Tavo::kCardUnlocked);
    EXPECT_EQ(screen->GetSlotCard(0)->GetCardState(), Tavo::kCardToEquipSlot);
    EXPECT_EQ(screen->GetSlotCard(1)->GetCardState(), Tavo::kCardEquippedSlot);
    // Empty slots too: the tournament referee knows the loadout only from these announcements.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"0  0", "1 Detonator 2", "2  0"})) << "showing the slots announces them";
    EXPECT_EQ(Hint(screen), "Equip a Rare Gem for better scores.");
}

// The program's own registry: on the way from another state the loadout's tree (its layout and
// its cards) is built while the loader is in front, so the frame that first shows it does
// not also build it.
TEST_F(BoostLoadOutTest, TheLoadoutIsBuiltBehindTheLoaderBeforeTheFrameThatShowsIt)
{
    std::ifstream file(std::string(TAVO_SCREEN_LAYOUTS_DIR) + "/CocosViews.json");
    std::stringstream registry;
    registry << file.rdbuf();
    ASSERT_FALSE(registry.str().empty());
    CocosSceneManager::DestroyInstance();
    manager = StartManager(registry.str());
    CocosView* view = manager->GetView("BoostLoadOutView");
    // The first state change of a run is covered by the start-up loader, later ones by the state loader.
    const CocosView* loaders[] = {manager->GetView("Loading"), manager->GetView("StateLoader")};
    ASSERT_NE(view, nullptr);
    ASSERT_NE(loaders[0], nullptr);
    ASSERT_NE(loaders[1], nullptr);
    ASSERT_FALSE(view->IsLoaded());
    manager->GoToScene("BoostLoadOutView", false);
    bool builtBeforeTheFrame = false;
    int loaderFrames = 0;
    for (int i = 0; i < 200 && !view->IsRootVisible(); ++i) {
        builtBeforeTheFrame = view->IsLoaded();
        loaderFrames += loaders[0]->IsRootVisible() || loaders[1]->IsRootVisible() ? 1 : 0;
        Frame();
    }
    ASSERT_TRUE(view->IsRootVisible()) << "the loadout came up";
    EXPECT_GT(loaderFrames, 0);
    EXPECT_TRUE(builtBeforeTheFrame) << "the loadout's tree was built in the frame that first showed it";
    Frames(30);
    EXPECT_EQ(manager->GetTopViewName(), "BoostLoadOutView");
    auto* screen = dynamic_cast<CSBoostLoadOut*>(view->root);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetGridCards().size(), 5u) << "its cards are there once it shows";
    EXPECT_EQ(screen->GetScreenState(), CSBoostLoadOut::kMain);
}

// A new player's first showing fills the loadout with the configured boosts; once emptied, it is
// not filled again.
TEST_F(BoostLoadOutTest, ANewPlayersLoadoutIsFilledOnceAndAnEmptiedOneStaysEmpty)
{
    BoostTest::MemoryPlayer fresh;
    fresh.levels = player.levels;
    Tavo::BoostManagerServices services = boosts().GetServices();
    services.player = &fresh;
    boosts().SetServices(services);
    CSBoostLoadOut* screen = Show();
    ASSERT_NE(screen, nullptr);
    for (int32_t slot = 0; slot < 3; ++slot) {
        EXPECT_NE(fresh.loadout[static_cast<size_t>(slot)], "") << slot;
        EXPECT_EQ(screen->GetSlotCard(slot)->GetCardState(), Tavo::kCardEquippedSlot) << slot;
    }
    boosts().UnequipAll();
    boosts().SeedFirstLoadout(false);
    EXPECT_EQ(fresh.loadout, (std::array<std::string, 3>{"", "", ""}));
    services.player = &player;
    boosts().SetServices(services);
}

TEST_F(BoostLoadOutTest, EquippingTheOpenedBoostFillsTheFirstFreeSlotAndPosts114)
{
    CSBoostLoadOut* screen = Show();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Hint(screen), "Equip a Rare Gem and up to three boosts for better scores.");
    SlotLog log;
    // Taps: the grid card opens the boost, the opened card's Use equips it.
    TapCentre(dynamic_cast<cocos2d::ui::Widget*>(GridCard(screen, "ExtraTime")->getChildByName("Panel_Info")));
    Frames(2);
    EXPECT_EQ(screen->GetScreenState(), CSBoostLoadOut::kCardOpen);
    EXPECT_EQ(screen->GetOpenedElement().id, "ExtraTime");
    ASSERT_NE(screen->GetOpenCard(), nullptr);
    TapCentre(dynamic_cast<cocos2d::ui::Widget*>(screen->GetOpenCard()->getChildByName("Btn_Use")));
    Settle();
    EXPECT_EQ(log.lines, std::vector<std::string>{"0 ExtraTime 1"});
    EXPECT_EQ(boosts().GetEquippedBoostName(0, false), "ExtraTime");
    EXPECT_EQ(screen->GetSlotCard(0)->GetElement().id, "ExtraTime");
    EXPECT_EQ(screen->GetSlotCard(0)->GetCardState(), Tavo::kCardEquippedSlot);
    EXPECT_EQ(GridCard(screen, "ExtraTime")->GetCardState(), Tavo::kCardEquipped);
    EXPECT_EQ(screen->GetScreenState(), CSBoostLoadOut::kMain);
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "Play_SFX_New_EquipBoost"), sounds.end());

    // The same boost again: the already-selected popup, nothing equipped.
    screen->GetSlotCard(0)->OnInfoPanelClicked();
    screen->UseOpenedBoost();
    EXPECT_EQ(popups.shown, std::vector<std::string>{"WHOOPS! | You've already selected this Boost."});
    EXPECT_EQ(log.lines.size(), 1u);

    // The second boost goes to slot 1; removing the first empties slot 0.
    GridCard(screen, "Scrambler")->OnInfoPanelClicked();
    screen->UseOpenedBoost();
    Settle();
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines.back(), "1 Scrambler 1");
    screen->GetSlotCard(0)->OnInfoPanelClicked();
    screen->RemoveOpenedBoost();
    EXPECT_EQ(boosts().GetEquippedBoostName(0, false), "");
    EXPECT_EQ(screen->GetSlotCard(0)->GetCardState(), Tavo::kCardToEquipSlot);
    EXPECT_EQ(GridCard(screen, "ExtraTime")->GetCardState(), Tavo::kCardUnlocked);
}

// The states play the layout's animations: the opened card is carried onto its slot and the boost
// is equipped only when it lands; the intro that follows tells the tutorial its end; full slots
// shake until one is chosen.
TEST_F(BoostLoadOutTest, TheOpenedCardIsCarriedOntoItsSlotBeforeTheBoostIsEquipped)
{
    CSBoostLoadOut* screen = Show();
    ASSERT_NE(screen, nullptr);
    cocostudio::timeline::ActionTimeline* timeline = screen->GetTimeline();
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->getPlayingName(), "animation_Boost");
    EXPECT_FALSE(timeline->isPlaying()) << "the intro has ended by now";
    SlotLog log;
    ScreenMessageLog messages({88, 89, 91});
    screen->PostBoostIntroShown();
    EXPECT_EQ(messages.Count(89), 1) << "a flow starting late hears of the intro";
    GridCard(screen, "ExtraTime")->OnInfoPanelClicked();
    EXPECT_EQ(timeline->getPlayingName(), "animation_OpenCard");
    screen->PostBoostIntroShown();
    EXPECT_EQ(messages.Count(89), 1) << "not while another animation plays";
    Frames(2);
    EXPECT_EQ(messages.Count(88), 1) << "the opening's start";
    Settle();
    cocos2d::Node* card = screen->GetOpenCard()->getParent();
    const cocos2d::Vec2 centre = card->getPosition();
    EXPECT_FLOAT_EQ(card->getScaleX(), 1.0f);
    screen->UseOpenedBoost();
    EXPECT_EQ(screen->GetScreenState(), CSBoostLoadOut::kMoving);
    EXPECT_EQ(timeline->getPlayingName(), "animation_Move_toSlot1");
    Frames(7);
    EXPECT_TRUE(card->isVisible());
    EXPECT_LT(card->getPositionX(), centre.x) << "on its way to the first slot, left of the centre";
    EXPECT_GT(card->getPositionY(), centre.y);
    EXPECT_LT(card->getScaleX(), 1.0f);
    EXPECT_TRUE(log.lines.empty()) << "nothing is equipped before the card lands";
    EXPECT_EQ(messages.Count(91), 0);
    Settle();
    EXPECT_EQ(log.lines, std::vector<std::string>{"0 ExtraTime 1"});
    EXPECT_EQ(messages.Count(91), 1);
    EXPECT_EQ(screen->GetScreenState(), CSBoostLoadOut::kMain);
    EXPECT_EQ(timeline->getPlayingName(), "animation_Boost");
    EXPECT_EQ(messages.Count(89), 2) << "the intro after the move has ended";
    EXPECT_EQ(card->getPosition(), centre) << "the card is back in place for the next opening";

    // All three slots full: the slots shake, looping, until one is tapped.
    boosts().EquipBoostAtSlot("Scrambler", 1);
    boosts().EquipBoostAtSlot("Detonator", 2);
    screen->RefreshEquippedBoostCards();
    GridCard(screen, "ExtraTime")->OnInfoPanelClicked();
    screen->RemoveOpenedBoost();
    Settle();
    boosts().EquipBoostAtSlot("Scrambler", 0);
    screen->RefreshEquippedBoostCards();
    GridCard(screen, "ExtraTime")->OnInfoPanelClicked();
    screen->UseOpenedBoost();
    EXPECT_EQ(screen->GetScreenState(), CSBoostLoadOut::kChoosingSlot);
    EXPECT_EQ(timeline->getPlayingName(), "animation_SlotsShake");
    float leaned = 0.0f;
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        leaned = std::max(leaned, std::abs(screen->GetSlotCard(0)->getRotation()));
    }
    EXPECT_GT(leaned, 2.0f) << "the slots lean while they shake";
    EXPECT_TRUE(timeline->isPlaying()) << "the shake loops";
}

TEST_F(BoostLoadOutTest, WithAllSlotsFullTheTappedSlotIsReplaced)
{
    boosts().EquipBoostAtSlot("Scrambler", 0);
    boosts().EquipBoostAtSlot("Detonator", 1);
    boosts().EquipBoostAtSlot("Other", 2);
    CSBoostLoadOut* screen = Show();
    ASSERT_NE(screen, nullptr);
    // A boost the player does not have configured leaves its slot.
    EXPECT_EQ(boosts().GetEquippedBoostName(2, false), "");
    boosts().EquipBoostAtSlot("Scrambler", 2);
    boosts().EquipBoostAtSlot("Scrambler", 0);
    screen->RefreshEquippedBoostCards();
    ASSERT_EQ(boosts().FindFirstEmptySlot(false), -1);

    SlotLog log;
    const std::string resting = Hint(screen);
    GridCard(screen, "ExtraTime")->OnInfoPanelClicked();
    screen->UseOpenedBoost();
    EXPECT_EQ(screen->GetScreenState(), CSBoostLoadOut::kChoosingSlot);
    EXPECT_TRUE(log.lines.empty());
    // The hint says what the shaking slots wait for, and the scrim under the card lies below the
    // slots and the hint: the full-screen one of the opened card is gone.
    EXPECT_EQ(Hint(screen), "All three slots are full: tap a slot to swap its boost for this one.");
    EXPECT_TRUE(screen->getChildByName("Text_Contextual")->isVisible());
    EXPECT_FALSE(screen->getChildByName("Panel_ScrimOpenCard")->isVisible());
    cocos2d::Node* choiceScrim = screen->getChildByName("Panel_ScrimSlotChoice");
    ASSERT_NE(choiceScrim, nullptr);
    EXPECT_TRUE(choiceScrim->isVisible());
    const auto drawnAfter = [screen](const char* name, cocos2d::Node* under) {
        const auto& children = screen->getChildren();
        const auto at = [&children](const cocos2d::Node* node) {
            return std::find(children.begin(), children.end(), node) - children.begin();
        };
        return at(screen->getChildByName(name)) > at(under);
    };
    for (const char* over : {"FileNode_Card1", "FileNode_Card2", "FileNode_Card3", "Text_Contextual"})
        EXPECT_TRUE(drawnAfter(over, choiceScrim)) << over;
    EXPECT_FALSE(drawnAfter("ScrollView_Boost", choiceScrim)) << "the grid stays dimmed";
    // A boost in no slot names none to replace.
    screen->OnBoostCardSelected(screen->FindBoostElement("ExtraTime"));
    EXPECT_EQ(screen->GetScreenState(), CSBoostLoadOut::kChoosingSlot);
    screen->GetSlotCard(1)->OnInfoPanelClicked();
    Settle();
    EXPECT_EQ(log.lines, std::vector<std::string>{"1 ExtraTime 1"});
    EXPECT_EQ(GridCard(screen, "Detonator")->GetCardState(), Tavo::kCardUnlocked);
    EXPECT_EQ(GridCard(screen, "ExtraTime")->GetCardState(), Tavo::kCardEquipped);
    EXPECT_EQ(Hint(screen), resting) << "the hint once the slot is chosen";
    EXPECT_FALSE(choiceScrim->isVisible());
}

TEST_F(BoostLoadOutTest, AnUpgradeOfTheOpenedBoostHoldsItsCostThroughTheCurrencyManager)
{
    CSBoostLoadOut* screen = Show();
    ASSERT_NE(screen, nullptr);
    CLBoostCard* extraTime = GridCard(screen, "ExtraTime");
    EXPECT_TRUE(extraTime->GetReadyToUpgradeMarker()->isVisible());
    ExpectTimelineRuns(extraTime->GetReadyToUpgradeMarker(), "animation_ReadyToUpgrade");
    extraTime->OnInfoPanelClicked();
    ASSERT_NE(screen->GetOpenCard(), nullptr);
    EXPECT_TRUE(screen->GetOpenCard()->getParent()->isVisible()) << "the opened card shows";
    EXPECT_EQ(screen->GetOpenCard()->GetElement().id, "ExtraTime");
    screen->GetOpenCard()->OnUpgrade();
    EXPECT_EQ(requests.sent, std::vector<std::string>{"upgrade ExtraTime"});
    EXPECT_EQ(currency.GetBalance(0), 600);
    EXPECT_FALSE(screen->GetOpenCard()->getParent()->isVisible()) << "the upgrade closes the card";
    // The manager's failure message rebuilds the grid and returns to the main state.
    QZ::Messaging::GetDispatcher()->Send(Tavo::BoostPurchase::kMsgFailed, nullptr);
    EXPECT_EQ(screen->GetScreenState(), CSBoostLoadOut::kMain);
}

class PanelLog : public QZ::Messaging::IHandler {
public:
    PanelLog()
    {
        for (int32_t id : {78, 87, 84, 90}) QZ::Messaging::GetDispatcher()->Subscribe(this, id, 100);
    }
    ~PanelLog() override { QZ::Messaging::GetDispatcher()->UnsubscribeAll(this); }
    bool HandleMessage(int32_t id, void* payload) override
    {
        std::string line = std::to_string(id);
        if (id == 87) line += std::string(" ") + static_cast<const char*>(payload);
        if (id == 84) line += *static_cast<const bool*>(payload) ? " true" : " false";
        if (id == 90) {
            const auto* level = static_cast<const CSBoostLoadOut::BoostLevelMessage*>(payload);
            line += " " + level->id + " " + std::to_string(level->level);
        }
        lines.push_back(line);
        return true;
    }
    std::vector<std::string> lines;
};

// The tutorial hears which card opened (its name as a text), and that the opening has ended.
TEST_F(BoostLoadOutTest, OpeningACardTellsTheTutorialItsNameAndThatTheOpeningEnded)
{
    CSBoostLoadOut* screen = Show();
    ASSERT_NE(screen, nullptr);
    PanelLog log;
    ScreenMessageLog ended({88});
    TapCentre(dynamic_cast<cocos2d::ui::Widget*>(GridCard(screen, "ExtraTime")->getChildByName("Panel_Info")));
    Frames(2);
    EXPECT_EQ(log.lines, std::vector<std::string>{"87 ExtraTime"});
    EXPECT_EQ(ended.Count(88), 1);
}

TEST_F(BoostLoadOutTest, AConfirmedUpgradePlaysThePanelWhoseTapReopensTheCardAtTheNewLevel)
{
    CSBoostLoadOut* screen = Show();
    ASSERT_NE(screen, nullptr);
    CLBoostUpgrade* panel = screen->GetUpgradePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    GridCard(screen, "ExtraTime")->OnInfoPanelClicked();
    // The upgrade the opened card asked for was confirmed: the player now owns level 2 and the
    // purchase manager says so.
    player.levels["ExtraTime"] = 2;
    sounds.clear();
    std::string id = "ExtraTime";
    QZ::Messaging::GetDispatcher()->Send(Tavo::BoostPurchase::kMsgSucceeded, &id);
    EXPECT_EQ(screen->GetScreenState(), CSBoostLoadOut::kPanel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(screen->GetOpenCard()->getParent()->isVisible());
    EXPECT_EQ(panel->GetElement().level, 1) << "the panel celebrates the step from the level it had";
    ExpectTimelineRuns(panel, "animation_BoostIntro");
    EXPECT_EQ(panel->GetPendingAnimation(), "animation_Upgrade");
    EXPECT_EQ(sounds, std::vector<std::string>{"Play_SFX_New_UpgradingBoost"});
    auto text = [panel](const char* name) {
        return dynamic_cast<cocos2d::ui::Text*>(panel->getChildByName(name))->getString();
    };
    EXPECT_EQ(text("Text_LevelCurrent"), "LVL 1");
    EXPECT_EQ(text("Text_BoostName"), panel->GetElement().displayName);

    PanelLog log;
    EXPECT_TRUE(screen->OnBackKey()) << "the back key dismisses the panel as a tap does";
    EXPECT_EQ(log.lines, (std::vector<std::string>{"78", "87 ExtraTime", "84 true", "90 ExtraTime 2"}));
    EXPECT_EQ(screen->GetScreenState(), CSBoostLoadOut::kCardOpen);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(screen->GetOpenCard()->getParent()->isVisible());
    EXPECT_EQ(GridCard(screen, "ExtraTime")->GetElement().level, 2);
    // The upgrade's reward flies from the card's reward picture; the card shows the level it had
    // until the trail has landed (without a currency panel there is nothing to fly: 0.1 s).
    ASSERT_NE(screen->GetRewardTrail(), nullptr);
    EXPECT_EQ(screen->GetOpenCard()->GetElement().level, 1);
    Frames(20);
    EXPECT_EQ(screen->GetRewardTrail(), nullptr);
    EXPECT_EQ(screen->GetOpenCard()->GetElement().level, 2);
}

TEST_F(BoostLoadOutTest, TheRareGemPanelEquipsShowsThePriceAndUnequips)
{
    std::string gem;
    Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    services.activeRareGem = [&gem] { return gem; };
    services.activeRareGemPrice = [] { return int64_t{300}; };
    services.unequipRareGem = [&gem] { gem.clear(); };
    CSBoostLoadOut* screen = Show();
    ASSERT_NE(screen, nullptr);
    auto visible = [screen](const char* name) { return screen->getChildByName(name)->isVisible(); };
    auto button = [screen](const char* name) { return dynamic_cast<cocos2d::ui::Button*>(screen->getChildByName(name)); };
    EXPECT_TRUE(visible("Panel_RGEquip"));
    cocos2d::Node* holder = screen->getChildByName("Btn_RGEquip")->getChildByName("RG_Holder");
    ASSERT_NE(holder, nullptr);
    EXPECT_FALSE(holder->isVisible());
    EXPECT_FALSE(visible("Panel_Coins"));
    // Without a gem the equip button opens the inventory.
    sounds.clear();
    TapCentre(button("Btn_RGEquip"));
    Frames(2);
    // The tap's sound, then the popup's own.
    EXPECT_EQ(sounds, (std::vector<std::string>{"Play_SFX_New_EquipBoost", "Play_generic_open"}));
    EXPECT_TRUE(manager->IsPopupQueued("Inventory"));
    manager->CloseAllPopups();
    Frames(10);

    // The tracker equips a gem (message 85): its picture and price show.
    gem = "ZUVEVADOD";
    QZ::Messaging::GetDispatcher()->Send(85, nullptr);
    EXPECT_FALSE(visible("Panel_RGEquip"));
    EXPECT_TRUE(holder->isVisible());
    ASSERT_NE(screen->GetRareGemIcon(), nullptr);
    ASSERT_NE(screen->GetRareGemIcon()->GetBoundImage(), nullptr);
    EXPECT_EQ(screen->GetRareGemIcon()->GetBoundImage()->GetFrameName(), "CommonImages_Dudu/ZUVEVADOD_2x.png");
    EXPECT_TRUE(visible("Panel_Coins"));
    auto* coins = dynamic_cast<cocos2d::ui::Text*>(screen->getChildByName("Panel_Coins")->getChildByName("Text_RGCoins"));
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->getString(), "300");
    // With a gem the button offers remove and change until message 77 hides them.
    TapCentre(button("Btn_RGEquip"));
    EXPECT_TRUE(visible("Btn_Unequip"));
    EXPECT_TRUE(visible("Btn_Change"));
    QZ::Messaging::GetDispatcher()->Send(77, nullptr);
    EXPECT_FALSE(visible("Btn_Unequip"));
    EXPECT_FALSE(visible("Btn_Change"));
    EXPECT_FALSE(visible("Panel_Coins"));
    TapCentre(button("Btn_RGEquip"));
    sounds.clear();
    TapCentre(button("Btn_Unequip"));
    EXPECT_TRUE(gem.empty());
    EXPECT_EQ(sounds, std::vector<std::string>{"Play_SFX_New_UnequipBoost"});
    EXPECT_TRUE(visible("Panel_RGEquip"));
    EXPECT_FALSE(visible("Btn_Unequip"));
    EXPECT_EQ(Hint(screen), "Equip a Rare Gem and up to three boosts for better scores.");
}

TEST_F(BoostLoadOutTest, InAContestTheButtonsFollowItsStateAndTheAlertItsRules)
{
    bool canPlay = false, valid = true;
    Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    services.isTournamentMode = [] { return true; };
    services.canPlayCurrentTour = [&canPlay] { return canPlay; };
    services.isTourLoadoutValid = [&valid] { return valid; };
    CSBoostLoadOut* screen = Show();
    ASSERT_NE(screen, nullptr);
    auto visible = [screen](const char* name) { return screen->getChildByName(name)->isVisible(); };
    EXPECT_FALSE(visible("Btn_LB"));
    EXPECT_TRUE(visible("Btn_Info"));
    canPlay = true;
    std::string tour = "t1";
    QZ::Messaging::GetDispatcher()->Send(112, &tour);
    EXPECT_TRUE(visible("Btn_LB"));
    EXPECT_FALSE(visible("Btn_Info"));
    EXPECT_FALSE(visible("Alert_Rules"));
    valid = false;
    QZ::Messaging::GetDispatcher()->Send(115, nullptr);
    EXPECT_TRUE(visible("Alert_Rules"));
    valid = true;
    QZ::Messaging::GetDispatcher()->Send(115, nullptr);
    EXPECT_FALSE(visible("Alert_Rules"));
}

// The header names the contest the loadout is for; the normal game's loadout, and a contest mode
// without a current contest, ask for the gem and the boosts. A contest's loadout shown against
// rules it breaks shows the rules alert at once.
struct HeaderCase {
    bool contest;
    const char* name;
    const char* header;
};

class BoostLoadOutHeaderTest : public BoostLoadOutTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(BoostLoadOutHeaderTest, TheHeaderNamesTheContestAndTheAlertShowsAtOnce)
{
    const HeaderCase c = GetParam();
    Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    services.isTournamentMode = [c] { return c.contest; };
    services.currentTourName = [c] { return std::string(c.name); };
    services.canPlayCurrentTour = [] { return true; };
    services.isTourLoadoutValid = [] { return false; };
    CSBoostLoadOut* screen = Show();
    ASSERT_NE(screen, nullptr);
    auto* header = dynamic_cast<cocos2d::ui::Text*>(screen->getChildByName("Text_LBResets_Time"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->getString(), c.header);
    EXPECT_EQ(screen->getChildByName("Alert_Rules")->isVisible(), c.contest);
}

INSTANTIATE_TEST_SUITE_P(Loadouts, BoostLoadOutHeaderTest,
                         ::testing::Values(HeaderCase{false, "Blitz", "EQUIP RARE GEM & BOOSTS"},
                                           HeaderCase{true, "", "EQUIP RARE GEM & BOOSTS"},
                                           HeaderCase{true, "Blitz", "Blitz"}));

// A contest that asks something of the boosts gets a loadout chosen for it: one chosen for the
// normal game or another contest is emptied before the grid is drawn; one chosen for it stays, and
// so does any loadout of a contest that asks nothing of the boosts, or of the normal game.
struct ForeignLoadoutCase {
    bool contest;
    bool requirements;
    const char* chosenFor;
    bool emptied;
};

class BoostLoadOutForeignLoadoutTest : public BoostLoadOutTest,
                                       public ::testing::WithParamInterface<ForeignLoadoutCase> {};

TEST_P(BoostLoadOutForeignLoadoutTest, ALoadoutChosenElsewhereIsEmptiedForAContestWithBoostRules)
{
    const ForeignLoadoutCase c = GetParam();
    Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    services.isTournamentMode = [c] { return c.contest; };
    services.currentTourId = [c] { return std::string(c.contest ? "blitz" : ""); };
    services.currentTourHasBoostRequirements = [c] { return c.requirements; };
    services.isTourLoadoutValid = [] { return true; };
    boosts().EquipBoostAtSlot("ExtraTime", 0);
    boosts().EquipBoostAtSlot("Detonator", 2);
    player.gameMode = c.chosenFor;
    CSBoostLoadOut* screen = Show();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(boosts().HasEquippedBoost(false), !c.emptied);
    EXPECT_EQ(screen->GetSlotCard(0)->GetElement().id, c.emptied ? "" : "ExtraTime");
    EXPECT_EQ(screen->GetSlotCard(2)->GetElement().id, c.emptied ? "" : "Detonator");
    EXPECT_EQ(player.gameMode, c.emptied ? "" : c.chosenFor);
}

INSTANTIATE_TEST_SUITE_P(Loadouts, BoostLoadOutForeignLoadoutTest,
                         ::testing::Values(ForeignLoadoutCase{false, true, "other", false},
                                           ForeignLoadoutCase{true, false, "", false},
                                           ForeignLoadoutCase{true, true, "blitz", false},
                                           ForeignLoadoutCase{true, true, "", true},
                                           ForeignLoadoutCase{true, true, "other", true}));

// Each showing tells the currency panel to expand (78) and the top bar to hide its main-menu
// buttons (100); a contest's time left shows above its name and follows the contest every frame,
// until the screen goes.
TEST_F(BoostLoadOutTest, EachShowingTellsTheHudAndAContestsTimerFollowsItEveryFrame)
{
    std::string left = "Ends in 0m 42s";
    Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    services.isTournamentMode = [] { return true; };
    services.currentTourName = [] { return std::string("Blitz"); };
    services.currentTourState = [] { return 1; };
    services.currentTourTimeLeft = [&left] { return left; };
    services.canPlayCurrentTour = [] { return true; };
    services.isTourLoadoutValid = [] { return true; };
    MessageLog log({78, 100});
    CSBoostLoadOut* screen = Show();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(log.ids, (std::vector<int32_t>{78, 100}));
    auto* timer = dynamic_cast<cocos2d::ui::Text*>(screen->getChildByName("Text_TournamentEndTimer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isVisible());
    EXPECT_EQ(timer->getString(), "Ends in 0m 42s");
    left = "Ends in 0m 41s";
    Frames(1);
    EXPECT_EQ(timer->getString(), "Ends in 0m 41s");
    screen->DetachFromScene();
    left = "Ends in 0m 40s";
    Frames(2);
    EXPECT_EQ(timer->getString(), "Ends in 0m 41s");
}

TEST_F(BoostLoadOutTest, TheNormalGamesLoadoutHasNoTimer)
{
    Tavo::GetBoostScreenServices().currentTourTimeLeft = [] { return std::string("Ends in 1d 2h"); };
    CSBoostLoadOut* screen = Show();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->getChildByName("Text_TournamentEndTimer")->isVisible());
}

// A contest's loadout shown without a network says so at once; the normal game's does not ask.
struct OfflineCase {
    bool contest;
    bool notice;
};

class BoostLoadOutOfflineTest : public BoostLoadOutTest, public ::testing::WithParamInterface<OfflineCase> {};

TEST_P(BoostLoadOutOfflineTest, AContestsLoadoutShownOfflineTellsThePlayer)
{
    const OfflineCase c = GetParam();
    Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    services.isTournamentMode = [c] { return c.contest; };
    services.isNetworkAvailable = [] { return false; };
    services.isTourLoadoutValid = [] { return true; };
    ASSERT_NE(Show(), nullptr);
    const std::string popup = TakePopup();
    EXPECT_EQ(popup.rfind("No Internet | Please make sure you are connected to the internet in order to play in "
                          "champions mode.", 0) == 0,
              c.notice)
        << popup;
}

INSTANTIATE_TEST_SUITE_P(Loadouts, BoostLoadOutOfflineTest,
                         ::testing::Values(OfflineCase{true, true}, OfflineCase{false, false}));

// The equipped rare gem's art is made ready as the screen shows, its picture is bound on the equip
// button; the view's unloading lets go of the screen's own resource group and of the picture.
TEST_F(BoostLoadOutTest, TheEquippedGemsResourcesLoadAsTheScreenShowsAndTheViewsGroupGoesWithIt)
{
    std::vector<std::string> loaded;
    Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    services.activeRareGem = [] { return std::string("ZUVEVADOD"); };
    services.activeRareGemPrice = [] { return int64_t{300}; };
    services.loadRareGemResources = [&loaded](const std::string& gem) { loaded.push_back(gem); };
    CSBoostLoadOut* screen = Show();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(loaded, std::vector<std::string>{"ZUVEVADOD"});
    ASSERT_NE(screen->GetRareGemIcon(), nullptr);
    ASSERT_NE(screen->GetRareGemIcon()->GetBoundImage(), nullptr);
    EXPECT_TRUE(screen->getChildByName("Btn_RGEquip")->getChildByName("RG_Holder")->isVisible());
    screen->OnViewUnloaded();
    EXPECT_EQ(std::count(unloaded.begin(), unloaded.end(), std::string("COCOS_SCENE_BOOST_GLOBAL")), 1);
    EXPECT_EQ(screen->GetRareGemIcon(), nullptr);
}

TEST_F(BoostLoadOutTest, PlayWarnsOfARareGemBoostWithoutARareGemAndHomeAsksWhileAGemIsHeld)
{
    CSBoostLoadOut* screen = Show();
    ASSERT_NE(screen, nullptr);
    std::vector<std::string> calls;
    Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    services.playRound = [&calls] { calls.push_back("play"); };
    services.goHome = [&calls] { calls.push_back("home"); };
    services.undoPreRoundSpending = [&calls] { calls.push_back("undo"); };
    std::string gem;
    services.activeRareGem = [&gem] { return gem; };

    // Plain boosts: straight into the round.
    boosts().EquipBoostAtSlot("ExtraTime", 0);
    screen->OnPlayPressed();
    EXPECT_EQ(calls, std::vector<std::string>{"play"});
    EXPECT_EQ(sounds.back(), "Play_SFX_New_BoostButtonPress");
    // A boost that acts through a rare gem, and no gem: the warning holds the round back until YES.
    boosts().EquipBoostAtSlot("RGDash", 1);
    calls.clear();
    screen->OnPlayPressed();
    EXPECT_TRUE(calls.empty());
    for (const char* button : {"BTN_PLAY_NEGATIVE", "CANCEL", ""}) screen->OnPopupButton(button);
    EXPECT_TRUE(calls.empty()) << "NO leaves the player on the screen";
    screen->OnPopupButton("BTN_PLAY_POSITIVE");
    EXPECT_EQ(calls, std::vector<std::string>{"play"});

    // Home: at once without a gem, undoing the pre-round spending; with a gem only after YES.
    calls.clear();
    EXPECT_TRUE(screen->OnBackKey());
    EXPECT_EQ(calls, (std::vector<std::string>{"undo", "home"}));
    calls.clear();
    gem = "Flame";
    screen->OnHomePressed();
    EXPECT_TRUE(calls.empty());
    screen->OnPopupButton("GOTO_MAINMENU");
    EXPECT_EQ(calls, (std::vector<std::string>{"home", "undo"}));
    services = Tavo::BoostScreenServices();
}

// Play in a contest: without network, with a loadout that breaks the contest's rules, and once the
// contest is over, the round is held back; the contest-ended popup shows once per showing and its
// OK leaves for the main menu with the spending undone.
TEST_F(BoostLoadOutTest, InAContestPlayChecksTheNetworkTheRulesAndTheContestsState)
{
    CSBoostLoadOut* screen = Show();
    ASSERT_NE(screen, nullptr);
    std::vector<std::string> calls;
    bool network = false, valid = false;
    int32_t state = 1;
    Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    services.isTournamentMode = [] { return true; };
    services.isNetworkAvailable = [&network] { return network; };
    services.isTourLoadoutValid = [&valid] { return valid; };
    services.currentTourName = [] { return std::string("Blitz"); };
    services.currentTourState = [&state] { return state; };
    services.trackTourError = [&calls](int32_t code, const std::string& screen) {
        calls.push_back("error " + std::to_string(code) + " " + screen);
    };
    services.trackTourAction = [&calls](const std::string& action, const std::string& screen) {
        calls.push_back(action + " " + screen);
    };
    services.playRound = [&calls] { calls.push_back("play"); };
    services.goHome = [&calls] { calls.push_back("home"); };
    services.undoPreRoundSpending = [&calls] { calls.push_back("undo"); };

    screen->OnPlayPressed();
    EXPECT_EQ(TakePopup(), "No Internet | Please make sure you are connected to the internet in order to play in "
                           "champions mode. | OK: | :");
    EXPECT_TRUE(calls.empty());
    network = true;
    screen->OnPlayPressed();
    EXPECT_TRUE(manager->IsViewVisible("InvalidTourCriteriaPopup"));
    EXPECT_EQ(calls, std::vector<std::string>{"error 2 BoostLoadOut"});
    manager->ClosePopup("InvalidTourCriteriaPopup");
    Frames(2);
    calls.clear();
    valid = true;
    for (int32_t over : {2, 3, 4}) {
        state = over;
        screen->AttachToScene();  // a new showing
        screen->OnPlayPressed();
        EXPECT_EQ(TakePopup(), "Blitz has ended | The Contest you are trying to play has ended. A new one can be "
                               "played from the lobby | OK:GOTO_MAINMENU_TOURENDED | :")
            << over;
        screen->OnPlayPressed();
        EXPECT_EQ(TakePopup(), "") << "once per showing";
    }
    EXPECT_TRUE(calls.empty());
    screen->OnPopupButton("GOTO_MAINMENU_TOURENDED");
    EXPECT_EQ(calls, (std::vector<std::string>{"TOURNAMENT_HOME BoostLoadOutView", "home", "undo"}));
    // A running contest with a loadout that keeps its rules: into the round.
    calls.clear();
    state = 1;
    screen->OnPlayPressed();
    EXPECT_EQ(calls, std::vector<std::string>{"play"});
    // The contest's connection lost while the screen is up.
    screen->OnTourNetworkLost();
    EXPECT_EQ(TakePopup(), "No Internet | Please make sure you are connected to the internet in order to play in "
                           "champions mode. | OK: | :");
    // Home in a contest asks first.
    calls.clear();
    screen->OnHomePressed();
    EXPECT_EQ(TakePopup(), "ARE YOU SURE? | Return to the Krusp Champions Lobby? Your contest cost and Rare Gem purchase "
                           "will be refunded. | YES:GOTO_MAINMENU | NO:");
    EXPECT_TRUE(calls.empty());
    services = Tavo::BoostScreenServices();
}

// The equipped rare gem is paid as the round starts: a balance below its price keeps the player on
// the screen with the out-of-coins popup; a balance equal to it starts the round.
TEST_F(BoostLoadOutTest, ARoundWithARareGemStartsOnlyWhenTheCoinsCoverItsPrice)
{
    CSBoostLoadOut* screen = Show();
    ASSERT_NE(screen, nullptr);
    int32_t rounds = 0;
    Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    services.playRound = [&rounds] { ++rounds; };
    services.activeRareGem = [] { return std::string("ZUVEVADOD"); };
    services.activeRareGemPrice = [] { return int64_t{1001}; };
    sounds.clear();
    screen->OnPlayPressed();
    EXPECT_EQ(rounds, 0);
    EXPECT_EQ(sounds, std::vector<std::string>{"play_boost_bad_click"});
    EXPECT_EQ(popups.shown, std::vector<std::string>{"OutofCurrency coins  PLAY"});
    services.activeRareGemPrice = [] { return int64_t{1000}; };
    screen->OnPlayPressed();
    EXPECT_EQ(rounds, 1);
    EXPECT_EQ(sounds.back(), "Play_SFX_New_BoostButtonPress");
    services = Tavo::BoostScreenServices();
}

// The replay button is hidden; its popup plays the last game's replay on PROCEED only.
TEST_F(BoostLoadOutTest, TheReplayPopupPlaysTheLastGameOnProceed)
{
    CSBoostLoadOut* screen = Show();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->getChildByName("Btn_Replay"), nullptr);
    EXPECT_FALSE(screen->getChildByName("Btn_Replay")->isVisible());
    int32_t replays = 0;
    Tavo::GetBoostScreenServices().playLastGameReplay = [&replays] { ++replays; };
    screen->ShowReplayPopup();
    EXPECT_EQ(TakePopup(), "LAST GAME REPLAY | If RG, Rozazi and Boosts assets for replay are available, replay will "
                           "be opened | PROCEED:PROCEED_REPLAY | CANCEL:CANCEL");
    screen->OnPopupButton("CANCEL");
    EXPECT_EQ(replays, 0);
    sounds.clear();
    screen->OnPopupButton("PROCEED_REPLAY");
    EXPECT_EQ(replays, 1);
    EXPECT_EQ(sounds, std::vector<std::string>{"play_button_press"});
    Tavo::GetBoostScreenServices() = Tavo::BoostScreenServices();
}

TEST_F(BoostLoadOutTest, TheFirstShowingOfASessionReportsRankMedalLockedAndOwnedBoosts)
{
    player.levels["Scrambler"] = 0;
    std::vector<std::pair<int32_t, std::vector<std::pair<int, std::string>>>> events;
    Tavo::BoostManagerServices boostServices = boosts().GetServices();
    boostServices.trackEvent = [&events](int32_t type, const std::vector<std::pair<int, std::string>>& values) {
        events.emplace_back(type, values);
    };
    boostServices.eventContext = [] { return std::vector<std::string>{"device", "user", "session"}; };
    boosts().SetServices(boostServices);
    Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    bool first = true;
    services.takeFirstLoadoutShowing = [&first] { return std::exchange(first, false); };
    services.playerRank = [] { return 4; };
    services.playerMedals = [] {
        return std::vector<std::pair<int32_t, uint32_t>>{{1, 3}, {2, 1}, {16, 0}};
    };
    CSBoostLoadOut* screen = Show();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, 4107);
    ASSERT_EQ(events[0].second.size(), 10u);
    EXPECT_EQ(events[0].second[0].second, "5");
    EXPECT_EQ(events[0].second[1].second, "50K") << "the last medal with a count";
    EXPECT_EQ(events[0].second[2].second.rfind("Scrambler,", 0), 0u) << events[0].second[2].second;
    EXPECT_EQ(events[0].second[3].second, "");
    EXPECT_EQ(events[0].second[9].second, "session");
    EXPECT_EQ(events[1].first, 4108);
    ASSERT_EQ(events[1].second.size(), 10u);
    EXPECT_EQ(events[1].second[0].second, "Scrambler,ExtraTime,Detonator");
    EXPECT_EQ(events[1].second[1].second, "0,1,2");
    EXPECT_EQ(events[1].second[2].second, "0,1,1");
    EXPECT_EQ(events[1].second[3], (std::pair<int, std::string>{0, ""}));
    // Once per session.
    screen->PostAttachToScene();
    EXPECT_EQ(events.size(), 2u);
    services = Tavo::BoostScreenServices();
}

TEST_F(BoostLoadOutTest, TutorialTargetsAndTheStoreRefreshAfterRewardedPurchases)
{
    const std::vector<std::string> targets = {"Scrambler", "ExtraTime", "Multiplier", "Mystery",
                                              "Detonator", "Btn_RGEquip", "Btn_Play", ""};
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(CSBoostLoadOut::GetFTUETargetName(i), targets[static_cast<size_t>(i)]);
    EXPECT_EQ(CSBoostLoadOut::GetFTUETargetName(-1), "");

    CSBoostLoadOut* screen = Show();
    ASSERT_NE(screen, nullptr);
    // The tutorial's steps point at the boosts' cards, found by their boost (the grid's cards have
    // no names; a boost the grid lacks has none), the first equip slot and the named buttons.
    for (int32_t i = 0; i < 5; ++i) {
        const std::string& boost = targets[static_cast<size_t>(i)];
        CLBoostCard* expected = nullptr;
        for (CLBoostCard* card : screen->GetGridCards())
            if (card->GetElement().id == boost) expected = card;
        EXPECT_EQ(screen->GetFTUETarget(i), expected) << boost;
    }
    ASSERT_NE(screen->GetFTUETarget(0), nullptr) << "the grid shows the Scrambler";
    for (int32_t slot = 0; slot < 3; ++slot) {
        EXPECT_NE(screen->GetSlotCard(slot), nullptr);
        EXPECT_EQ(screen->GetFTUETarget(8 + slot), screen->GetSlotCard(slot)) << slot;
    }
    EXPECT_EQ(screen->GetFTUETarget(6), screen->getChildByName("Btn_Play"));
    EXPECT_EQ(screen->GetFTUETarget(7), screen->GetOpenCard());
    EXPECT_NE(screen->GetFTUETarget(11), nullptr);
    EXPECT_EQ(screen->GetFTUETarget(11), screen->getChildByName("CurrencyTrailSpawnerNode"));
    EXPECT_EQ(screen->GetFTUETarget(12), nullptr);
    player.levels["ExtraTime"] = 3;
    EXPECT_FALSE(screen->OnPopupClosed("Store")) << "nothing bought: the grid stays";
    EXPECT_EQ(screen->FindBoostElement("ExtraTime").level, 1);
    Tavo::PurchaseInfo purchase(nullptr, "transaction", 0, "");
    purchase.SetState(Tavo::PurchaseInfo::kRewarded);
    ASSERT_TRUE(purchase.IsRewarded());
    QZ::Messaging::GetDispatcher()->Send(Tavo::PurchaseInfo::kMessageStateChanged, &purchase);
    screen->OnPopupClosed("Other");
    EXPECT_EQ(screen->FindBoostElement("ExtraTime").level, 1);
    screen->OnPopupClosed("Store");
    EXPECT_EQ(screen->FindBoostElement("ExtraTime").level, 3);
}

} // namespace boost_loadout_test
