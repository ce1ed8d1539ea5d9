// The inventory popup under the headless engine: the list built from the player's rare-gem
// inventory (featured offers, the sorted grid, the cards' texts), selecting a card, the download
// status line in every content state, the refresh button; and the boost cards' ready-to-upgrade
// element.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TavoAppFramework/widgets/KruspImageCache.h"
#include "engine/cocostudio/CSLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/InventorySyncManager.h"
#include "game/data/PlayerDataCache.h"
#include "game/features/boosts/InventoryItems.h"
#include "game/features/boosts/screens/CLInventoryItem.h"
#include "game/features/boosts/screens/CLInventoryList.h"
#include "game/features/boosts/screens/CLLevelUpgradeAnim.h"
#include "game/features/boosts/screens/CSInventory.h"
#include "game/features/boosts/screens/BoostScreens.h"
#include "game/screens/common/KruspImageView.h"
#include "tests/game/features/boosts/screens/InventoryTestSupport.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace inventory_screens_test {

using inventory_test::RecordingItemHost;

// Runs the inventory popup against a scripted player inventory and replaceable services, then
// reads back the cards, texts, popups and recorded calls. The fixture's members are the controls:
// the service callbacks read them at the moment of the call, so a test changes a member and then
// triggers a rebuild, a press or a status update to see the effect. Most tests open the popup
// through the scene manager and reach the list through the screen. The last one drives the
// ready-to-upgrade element on its own, without the manager.
Tavo::RareGemDescriptor Gem(const std::string& id, int32_t cost, bool vaulted = false)
{
    Tavo::RareGemDescriptor gem;
    gem.mId = id;
    gem.mCost = cost;
    gem.mIsVaulted = vaulted;
    gem.mShareMax = 3;
    gem.mGrantMax = 2;
    return gem;
}

class InventoryScreensTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        Tavo::RegisterBoostScreenReaders();
        // Ruby holds 2 uses, which equals the grant maximum set by Gem(), while opal holds 1; the
        // cards' use counts rest on this difference.
        data.mInventory.mGrants = {{"ruby", 2}, {"opal", 1}, {"onyx", 1}};
        data.mInventory.mGifts = {{"jade", 1}};
        data.mInventory.mShares = {{"pearl", 1}, {"amber", 1}};
        data.mCounters.mNewInventoryItemsAvailable = true;
        // The order matters: offers are taken in this sequence. Amber is also held as a share and
        // so appears both as an offer and in the grid, while onyx is also a grant but vaulted.
        Tavo::RareGemInventory::SetOfferableGems([] {
            return std::vector<std::string>{"topaz", "beryl", "amber", "coral", "topaz2", "onyx"};
        });
        Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
        // Starting from default services keeps callbacks set by an earlier test from reaching this
        // one.
        services = Tavo::BoostScreenServices();
        services.inventory = [this] { return &sync; };
        services.itemHost = &host;
        host.unknown = {"jade"};
        // Jade has not been downloaded; onyx is in the vault.
        services.isRareGemAvailable = [this](const std::string& gem) { return gem != missing; };
        services.allowContentInstall = [this](bool allowed) { installAllowed.push_back(allowed); };
        services.contentInstalledEvent = [this] { return &contentInstalled; };
        services.isTutorialFlowRunning = [this] { return flowRunning; };
        services.descriptors = [] {
            return std::vector<Tavo::RareGemDescriptor>{Gem("ruby", 0),   Gem("opal", 0),     Gem("jade", 0),
                                                        Gem("pearl", 0),  Gem("amber", 1500), Gem("topaz", 900),
                                                        Gem("beryl", 0),  Gem("coral", 10),   Gem("topaz2", 20),
                                                        Gem("onyx", 0, true)};
        };
        services.contentState = [this] { return content; };
        services.isNetworkAvailable = [this] { return network; };
        services.startConfigRefresh = [this] { ++refreshes; };
        services.showNoNetworkPopup = [this](const std::string& message) { popups.push_back(message); };
        manager = StartManager(RegistryJson({
            ViewJson("Home", "Common/Scene_BG.csb", "SplashState"),
            ViewJson("Inventory", "Scene_Inventory/Scene_Inventory.csb", "SplashState",
                     R"("isPopup":true,"zDepth":"Near")"),
            ViewJson("GenericPopup", "Common/Scene_GenericPopup.csb", "SplashState",
                     R"("isPopup":true,"isPriorityPopup":true,"zDepth":"Nearer")"),
        }));
        manager->GoToScene("Home", false);
        Frames(10);
    }
    void TearDown() override
    {
        // The base is torn down first, so a screen closing at that point can still call its
        // services. The services and the offer source are global and the callbacks hold `this`, so
        // they must be cleared before the fixture is gone.
        ScreenTest::TearDown();
        Tavo::GetBoostScreenServices() = Tavo::BoostScreenServices();
        Tavo::RareGemInventory::SetOfferableGems(nullptr);
    }

    // Opens the popup in mode 3 and lets 30 frames pass for the opening to run. The result is null
    // when the view is absent or its root is of another type, so callers check it before they use
    // the list.
    CSInventory* Open()
    {
        manager->ShowPopup("Inventory", std::make_shared<Tavo::InventoryOpenMode>(3));
        Frames(30);
        CocosView* view = manager->GetView("Inventory");
        return view ? dynamic_cast<CSInventory*>(view->root) : nullptr;
    }
    static std::string Text(cocos2d::Node* card, const char* name)
    {
        auto* text = card ? dynamic_cast<cocos2d::ui::Text*>(card->getChildByName(name)) : nullptr;
        // The marker tells a missing text node apart from one whose string is empty.
        return text ? text->getString() : "<none>";
    }
    // Folds the two nodes that share the status area into one string. A visible title wins and
    // gets the prefix "title ", so a test can tell it from a status line; "<hidden>" means that
    // neither is shown.
    std::string Status(CLInventoryList* list)
    {
        auto* status = dynamic_cast<cocos2d::ui::Text*>(list->getChildByName("Text_Status"));
        auto* title = dynamic_cast<cocos2d::ui::Text*>(list->getChildByName("Text_Your_RG"));
        if (title && title->isVisible()) return "title " + title->getString();
        return status && status->isVisible() ? status->getString() : "<hidden>";
    }

    // Must stay declared before `sync`, which is constructed with a reference to it; members are
    // initialized in the order of declaration.
    Tavo::PlayerDataCache data{nullptr};
    Tavo::InventorySyncManager sync{data};
    RecordingItemHost host;
    Tavo::InventoryContentState content;
    bool network = true;
    int refreshes = 0;
    // The gem whose content is not on the device yet, the content downloader's installations and
    // the screen's permissions to install.
    std::string missing = "jade";
    Tavo::Event0 contentInstalled;
    std::vector<bool> installAllowed;
    bool flowRunning = false;
    std::vector<std::string> popups;
    CocosSceneManager* manager = nullptr;
};

TEST_F(InventoryScreensTest, TheListShowsOffersFirstThenTheSortedGridWithTheCardsTexts)
{
    // Set before opening, so the first build of the list already finds amber's share in use.
    sync.SetPendingGrant(Tavo::RareGemInventory::MakeShareKey("amber"));
    CSInventory* screen = Open();
    ASSERT_NE(screen, nullptr);
    CLInventoryList* list = screen->GetList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(screen->GetLastOpenMode(), 3);
    EXPECT_FALSE(data.mCounters.mNewInventoryItemsAvailable) << "opening clears the new-items mark";

    // Four of the available offers fill the featured block in visiting order; the vaulted one
    // makes nothing there, the fifth is dropped.
    std::vector<std::string> featured;
    for (CLInventoryItem* cell : list->GetFeaturedCells()) {
        ASSERT_NE(cell, nullptr);
        ASSERT_NE(cell->GetItemData(), nullptr);
        EXPECT_TRUE(cell->isVisible());
        featured.push_back(cell->GetItemData()->GetKey().mGemId);
    }
    EXPECT_EQ(featured, (std::vector<std::string>{"topaz", "beryl", "amber", "coral"}));
    // Topaz costs 900 and beryl costs 0, so the same text shows a number on one card and a word on
    // the other.
    EXPECT_EQ(Text(list->GetFeaturedCells()[0], "Text_CoinAmount"), "900");
    EXPECT_EQ(Text(list->GetFeaturedCells()[1], "Text_CoinAmount"), "Free");
    EXPECT_FALSE(list->GetFeaturedCells()[1]->getChildByName("Image_MailItem")->isVisible());

    // The grid: usable gifts and grants, then shares (the in-use one too), then the unavailable
    // and the vaulted gem.
    std::vector<std::string> grid;
    for (CLInventoryItem* cell : list->GetGridCells()) grid.push_back(cell->GetItemData()->GetKey().mGemId);
    ASSERT_EQ(grid.size(), 6u);
    // The groups are compared as sets, two cards at a time: the order between groups is required,
    // the order inside a group is left open.
    EXPECT_EQ(std::set<std::string>(grid.begin(), grid.begin() + 2), (std::set<std::string>{"ruby", "opal"}));
    EXPECT_EQ(std::set<std::string>(grid.begin() + 2, grid.begin() + 4), (std::set<std::string>{"pearl", "amber"}));
    EXPECT_EQ(std::set<std::string>(grid.begin() + 4, grid.end()), (std::set<std::string>{"jade", "onyx"}));
    // Onyx is held as a grant too, but being vaulted it is counted under its own kind, which
    // leaves ruby and opal here.
    EXPECT_EQ(list->GetCellsOfKind(Tavo::InventoryItem::kKindGrant).size(), 2u);
    EXPECT_EQ(list->GetCellsOfKind(Tavo::InventoryItem::kKindUnavailable).size(), 1u);
    EXPECT_EQ(list->GetCellsOfKind(Tavo::InventoryItem::kKindVaulted).size(), 1u);

    for (CLInventoryItem* cell : list->GetGridCells()) {
        const std::string gem = cell->GetItemData()->GetKey().mGemId;
        if (gem == "ruby") {
            // A grant holding its grant maximum (2) shows "MAX"; one use fewer shows the number.
            EXPECT_EQ(Text(cell, "Text_UseCount"), "MAX");
            ExpectTimelineRuns(cell, "animation_GemGrant");
            EXPECT_EQ(Text(cell->getChildByName("Image_GemIcon"), "Text_UseNow"), "USE NOW");
        } else if (gem == "opal") {
            EXPECT_EQ(Text(cell, "Text_UseCount"), "1");
        } else if (gem == "amber") {
            EXPECT_TRUE(cell->GetItemData()->IsInUse());
            ExpectTimelineRuns(cell, "animation_GemInUse");
            EXPECT_EQ(Text(cell->getChildByName("Image_GemIcon"), "Text_UseNow"), "IN USE");
            EXPECT_TRUE(cell->getChildByName("Image_MailItem")->isVisible()) << "a share keeps its mail mark";
        } else if (gem == "jade") {
            ExpectTimelineRuns(cell, "animation_GemUnavailable");
        } else if (gem == "onyx") {
            ExpectTimelineRuns(cell, "animation_GemVaulted");
        }
    }

    // A rebuild with fewer items keeps as many cards as items.
    data.mInventory.mShares.clear();
    // Pearl and amber were the only shares, so six cards become four: ruby, opal, jade and onyx.
    screen->RefreshInventory();
    EXPECT_EQ(list->GetGridCells().size(), 4u);
}

// Content installs at once while the screen is shown; each installation rebuilds the list (not
// during a tutorial flow), so the gem whose content just came is offered without reopening it. A
// hidden screen forbids installing again and hears of no installation.
TEST_F(InventoryScreensTest, ContentInstalledWhileShownMakesItsGemUsableThere)
{
    CSInventory* screen = Open();
    ASSERT_NE(screen, nullptr);
    CLInventoryList* list = screen->GetList();
    // Exactly one permission has been given by now; a second call on opening would fail here as
    // well.
    EXPECT_EQ(installAllowed, (std::vector<bool>{true}));
    ASSERT_EQ(list->GetCellsOfKind(Tavo::InventoryItem::kKindUnavailable).size(), 1u);

    // From here on jade counts as available, but the list still shows the old state until an
    // installation is reported.
    missing.clear();
    flowRunning = true;
    contentInstalled.Fire();
    // The event was heard but the rebuild was held back, so jade still sits among the unavailable
    // cards. The next event, with the flow over, does the rebuild.
    EXPECT_EQ(list->GetCellsOfKind(Tavo::InventoryItem::kKindUnavailable).size(), 1u) << "rebuilt under a flow";
    flowRunning = false;
    contentInstalled.Fire();
    EXPECT_TRUE(list->GetCellsOfKind(Tavo::InventoryItem::kKindUnavailable).empty());
    // Ruby and opal were there before; jade is a gift, yet a usable gift is listed under the same
    // kind as a grant.
    EXPECT_EQ(list->GetCellsOfKind(Tavo::InventoryItem::kKindGrant).size(), 3u) << "jade joins the usable gifts";

    manager->ClosePopup("Inventory");
    Frames(30);
    EXPECT_EQ(installAllowed, (std::vector<bool>{true, false}));
    EXPECT_EQ(contentInstalled.Count(), 0u) << "a hidden screen still listens";
}

// The cells load the gems' pictures into the gem picture group; unloading the screen drops that
// group, so the next opening fetches the pictures anew instead of showing what was kept.
TEST_F(InventoryScreensTest, UnloadingTheScreenDropsTheGemPictures)
{
    // The cache is static and may hold this group from an earlier test. Removing it first gives a
    // baseline count without it, so that opening the screen must add exactly one group.
    Tavo::KruspImageCache::RemoveGroup(Tavo::kGemPictureGroup);
    const size_t groups = Tavo::KruspImageCache::GetGroupCount();
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(Tavo::KruspImageCache::GetGroupCount(), groups + 1) << "the cells load no gem picture";
    // Holding this shared pointer keeps the old picture alive after the group is dropped. Its
    // address therefore can't be reused by a new picture, which makes the comparison of addresses
    // at the end reliable.
    const std::shared_ptr<Tavo::KruspImage> shown =
        Tavo::KruspImageCache::GetImageEntry(Tavo::kGemPictureGroup, "ruby", false, true);
    ASSERT_NE(shown, nullptr);

    manager->ClosePopup("Inventory");
    Frames(30);
    // The group is dropped on unloading, so the test first makes sure that closing the popup has
    // really unloaded the view and not just hidden it.
    ASSERT_EQ(manager->GetView("Inventory")->root, nullptr) << "the view stays loaded";
    EXPECT_EQ(Tavo::KruspImageCache::GetGroupCount(), groups);
    EXPECT_NE(Tavo::KruspImageCache::GetImageEntry(Tavo::kGemPictureGroup, "ruby", false, true).get(), shown.get());
}

TEST_F(InventoryScreensTest, TappingCardsSelectsTheirItems)
{
    CSInventory* screen = Open();
    ASSERT_NE(screen, nullptr);
    CLInventoryList* list = screen->GetList();
    // Jade is the only unavailable gem, and at() throws on an empty list, which fails the test
    // instead of reading past the end.
    CLInventoryItem* jade = list->GetCellsOfKind(Tavo::InventoryItem::kKindUnavailable).at(0);
    jade->OnCardClicked();
    Frames(20);
    EXPECT_TRUE(manager->IsViewVisible("GenericPopup")) << "an unavailable gem explains itself";
    EXPECT_TRUE(host.calls.empty());
    // The explanation is closed and given time to leave before the next card is tapped.
    manager->ClosePopup("GenericPopup");
    Frames(30);

    CLInventoryItem* grant = list->GetCellsOfKind(Tavo::InventoryItem::kKindGrant).at(0);
    // The first usable card may be ruby or opal, so its id is read rather than assumed. It is
    // copied before the tap, because the tap closes the inventory and the card may not outlive
    // that.
    const std::string gem = grant->GetItemData()->GetKey().mGemId;
    grant->OnCardClicked();
    Frames(30);
    // The order counts: the gem is equipped first, and the loadout is opened on its items
    // afterwards.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"equip " + gem, "loadout Items"}));
    EXPECT_FALSE(manager->IsViewVisible("Inventory")) << "equipping a grant closes the inventory";
}

TEST_F(InventoryScreensTest, TheStatusLineShowsEveryContentState)
{
    CSInventory* screen = Open();
    ASSERT_NE(screen, nullptr);
    CLInventoryList* list = screen->GetList();
    // The rows show which input wins. State 0 turns from incomplete to the title once content is
    // installed, state 5 shows the title even without that flag, and in the last row installed
    // content outweighs the missing permission.
    struct Case {
        int32_t state;
        bool permitted, refreshing, installed;
        const char* shown;
    } const cases[] = {
        {0, true, false, false, "Download Incomplete"},
        {0, true, false, true, "title YOUR RARE DUDU"},
        {5, true, false, false, "title YOUR RARE DUDU"},
        {6, true, false, false, "Download Failed"},
        {7, true, true, false, "ReInitiating Download"},
        {4, false, false, false, "Download Incomplete"},  // no permission to download now
        {2, false, false, true, "title YOUR RARE DUDU"},
    };
    for (const Case& c : cases) {
        // The content's fields come in another order than the row's: state, percentage,
        // refreshing, installed, permitted.
        content = {c.state, 37, c.refreshing, c.installed, c.permitted};
        // Nothing calls the update by hand here, so these frames also prove that the shown list
        // follows the content state by itself.
        Frames(2);
        EXPECT_EQ(Status(list), c.shown) << "state " << c.state;
    }

    // Downloading: the label, dots that advance every 21 updates, and the percentage.
    manager->ClosePopup("Inventory");
    // Closing may unload the view, so both the screen and the list are fetched again after
    // reopening and the old pointers are not used any more.
    Frames(30);
    content = {4, 37, false, false, true};
    screen = Open();
    list = screen->GetList();
    std::set<std::string> lines;
    // Four dot patterns of 21 updates each take 84 updates, so 90 calls pass through the whole
    // cycle wherever it starts. Collecting the lines in a set makes the starting point irrelevant.
    for (int i = 0; i < 90; ++i) {
        list->UpdateDownloadStatus();
        lines.insert(Status(list));
    }
    // Dots and spaces together fill four places in each of the four lines, from no dots and four
    // spaces to three dots and one space, so the percentage keeps its place in the string.
    EXPECT_TRUE(lines.count("Downloading Assets    37% Complete"));
    EXPECT_TRUE(lines.count("Downloading Assets.   37% Complete"));
    EXPECT_TRUE(lines.count("Downloading Assets..  37% Complete"));
    EXPECT_TRUE(lines.count("Downloading Assets... 37% Complete"));
    content = {3, 0, false, false, true};
    // 25 updates are more than the 21 between two changes of the dots, so the line is rewritten at
    // least once for the new state.
    for (int i = 0; i < 25; ++i) list->UpdateDownloadStatus();
    // A reverse search limited to position 0 tests for a prefix, which leaves the number of dots
    // open.
    EXPECT_EQ(Status(list).rfind("Downloading Configs", 0), 0u) << Status(list);
    EXPECT_EQ(Status(list).find('%'), std::string::npos);
}

TEST_F(InventoryScreensTest, RefreshAsksForTheConfigurationOnlyWhenItCan)
{
    CSInventory* screen = Open();
    ASSERT_NE(screen, nullptr);
    CLInventoryList* list = screen->GetList();
    // Each press before the last has just one obstacle: no network, then state 3, then a refresh
    // already pending. Only the missing network is expected to bring up a message.
    network = false;
    list->OnRefreshPressed();
    EXPECT_EQ(popups, std::vector<std::string>{"Please connect to a network in order to refresh the inventory."});
    network = true;
    content.state = 3;
    list->OnRefreshPressed();
    content.state = 6;
    content.configRefreshPending = true;
    list->OnRefreshPressed();
    // Checked once for all three blocked presses. The final press differs from the third only in
    // the pending flag, so that flag alone is what held the third one back.
    EXPECT_EQ(refreshes, 0);
    content.configRefreshPending = false;
    list->OnRefreshPressed();
    EXPECT_EQ(refreshes, 1);
}

// Each opening mode's animation runs on the list: the intro grows it in while it fades in, view
// more slides it up from below, the plain opening fades it in; each ends with the list in place.
TEST_F(InventoryScreensTest, EachOpeningBringsTheListInItsOwnWay)
{
    struct Case {
        int mode;
        bool grows, slides, fades;
    } const cases[] = {{1, true, false, true}, {2, false, true, false}, {3, false, false, true}};
    for (const Case& c : cases) {
        manager->ShowPopup("Inventory", std::make_shared<Tavo::InventoryOpenMode>(c.mode));
        // One frame lets the manager create the view before its root is read; the opening is still
        // near its start, so the samples below catch its extremes.
        Frame();
        CocosView* view = manager->GetView("Inventory");
        ASSERT_NE(view, nullptr);
        cocos2d::Node* list = view->root->getChildByName("Layer_Inventory");
        ASSERT_NE(list, nullptr);
        // Starting values for the minima: a scale of 2 lies above the resting 1, while 0 and 255
        // are the resting position and full opacity. An animation that leaves a property alone
        // therefore never reaches that property's threshold.
        float smallest = 2, lowest = 0;
        int faintest = 255;
        for (int i = 0; i < 40; ++i) {
            Frame();
            smallest = std::min(smallest, list->getScaleX());
            lowest = std::min(lowest, list->getPositionY());
            faintest = std::min(faintest, static_cast<int>(list->getOpacity()));
        }
        // Comparing two booleans checks both directions. Mode 2, for example, must drop below -100
        // and must also keep its scale at 0.9 or more and its opacity at 100 or more.
        EXPECT_EQ(smallest < 0.9f, c.grows) << c.mode;
        EXPECT_EQ(lowest < -100.0f, c.slides) << c.mode;
        EXPECT_EQ(faintest < 100, c.fades) << c.mode;
        EXPECT_FLOAT_EQ(list->getScaleX(), 1.0f) << c.mode;
        EXPECT_FLOAT_EQ(list->getPositionY(), 0.0f) << c.mode;
        EXPECT_EQ(list->getOpacity(), 255) << c.mode;
        // The popup has to be closed before the next round, so that the next mode plays a new
        // opening.
        manager->ClosePopup("Inventory");
        Frames(30);
    }
}

TEST_F(InventoryScreensTest, ReadyToUpgradeElementLoopsItsNamedAnimation)
{
    auto* element = dynamic_cast<CLLevelUpgradeAnim*>(cocos2d::CSLoader::createNode(CLLevelUpgradeAnim::kLayout));
    ASSERT_NE(element, nullptr);
    // The element is never added to a parent, so this reference is what keeps it alive until the
    // release at the end.
    element->retain();
    element->PlayAnimation("animation_ReadyToUpgrade");
    EXPECT_EQ(RunningTimelineOn(element), nullptr) << "nothing plays before the view activates it";
    element->LoadMembers();
    element->PlayAnimation("animation_ReadyToUpgrade");
    ExpectTimelineRuns(element, "animation_ReadyToUpgrade");
    element->PlayAnimation("animation_Missing");
    ExpectTimelineRuns(element, "animation_ReadyToUpgrade");  // an unknown name changes nothing
    // Still one action, so the request with the unknown name neither stopped the running timeline
    // nor added a second one beside it.
    EXPECT_EQ(element->getNumberOfRunningActions(), 1u);
    element->PlayAnimation("animation_ReadyToUpgradeDiamond");
    ExpectTimelineRuns(element, "animation_ReadyToUpgradeDiamond");
    // A valid new name replaces the animation that was playing; if the two were stacked, the count
    // would be 2.
    EXPECT_EQ(element->getNumberOfRunningActions(), 1u);
    element->OnViewUnloaded();
    // After unloading, the element behaves as it did before LoadMembers: a known name starts
    // nothing, and no action is left running on the node.
    element->PlayAnimation("animation_ReadyToUpgrade");
    EXPECT_EQ(RunningTimelineOn(element), nullptr);
    EXPECT_EQ(element->getNumberOfRunningActions(), 0u);
    element->release();
}

} // namespace inventory_screens_test
