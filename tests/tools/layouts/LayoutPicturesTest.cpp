// Every picture of the generated layouts is drawn: loaded as the program loads them, with the
// default resources' files and sheets where the program finds them, each image view, sprite and
// button that names a picture must show it, and each image view or sprite the layout shows must
// name one (one that names none draws nothing, whatever its colour). A node a screen fills at run
// time is listed with the screen that fills it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "engine/2d/Node.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Data.h"
#include "engine/base/Director.h"
#include "engine/base/JsonHelpers.h"
#include "engine/base/Ref.h"
#include "engine/cocostudio/CSLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

#ifndef TAVO_SCREEN_LAYOUTS_DIR
#error "the layout picture test reads the generated layouts"
#endif

namespace LayoutPictureChecks {

// Nodes that name no picture in their layout because a screen sets it when it shows them (the
// screen's source that loads it). The screens' own tests check the pictures they put there: the
// store popups' (StorePicturesTest), the toaster's (ToasterGLTest), the inventory card's
// (InventoryScreenGLTest, and the served gem's in InventoryFlowTest).
struct FilledAtRunTime {
    // The path below the layouts folder with "/" between its parts, spelled just as the last test
    // derives it from the file found on disk. A different spelling would match nothing.
    const char* layout;
    const char* node;  // the path below the layout's root, names joined by "/"
    const char* screen;
};
// An entry excuses one blank node in one layout, and the check matches it on layout and node
// alone. The order of the entries does not matter, since they are put into a set. The last test
// also fails for an entry that matches no blank, so the table has to shrink as well as grow with
// the layouts. A node inside a layout that is placed through a "file" member belongs under that
// layout's own file name, because Walk stops at the placing node.
const std::vector<FilledAtRunTime> kFilledAtRunTime = {
    {"Common/Layer_CurrencyIcons.csb", "Image_CurrencyIcon", "game/screens/menus/TopHUDAnimatedCurrency.cpp"},
    {"Common/Layer_CurrencyReward.csb", "CurrencyImage", "game/features/store/screens/RewardItems.cpp"},
    {"Common/Layer_CurrencyRewardSmall.csb", "Image_Currency", "game/features/store/screens/RewardItems.cpp"},
    {"Common/Layer_RareGemReward.csb", "GemImage", "game/features/store/screens/RewardItems.cpp"},
    {"Common/Scene_Currency_Panel.csb",
     "Panel_TopHud/Panel_CurrencyClip/CurrencyPanel/FileNode_Coins/Image_CurrencyIcon",
     "game/screens/menus/TopHUDAnimatedCurrency.cpp"},
    {"Common/Scene_Currency_Panel.csb",
     "Panel_TopHud/Panel_CurrencyClip/CurrencyPanel/FileNode_Chips/Image_CurrencyIcon",
     "game/screens/menus/TopHUDAnimatedCurrency.cpp"},
    {"Common/Scene_Currency_Panel.csb",
     "Panel_TopHud/Panel_CurrencyClip/CurrencyPanel/FileNode_Shards/Image_CurrencyIcon",
     "game/screens/menus/TopHUDAnimatedCurrency.cpp"},
    {"Common/Scene_Currency_Panel.csb",
     "Panel_TopHud/Panel_CurrencyClip/CurrencyPanel/FileNode_LightSeeds/Image_CurrencyIcon",
     "game/screens/menus/TopHUDAnimatedCurrency.cpp"},
    {"Common/Scene_OutOfCurrency.csb", "Image_Item", "game/features/store/screens/CSOutOfCurrencyPopup.cpp"},
    {"Leaderboard/Layer_LeaderBoardElement.csb", "Panel_PlayerData/Image_UserProfile",
     "game/features/leaderboards/screens/WeeklyLeaderboard.cpp"},
    {"Popup_FeaturePromo/Popup_FeaturePromo.csb", "Image_FeaturePromo",
     "game/features/liveops/screens/LiveOpsPopups.cpp"},
    {"Popup_GamePromo/Popup_GamePromo.csb", "AD_Placement", "game/features/liveops/screens/LiveOpsPopups.cpp"},
    {"Popup_Interstitial/Popup_Interstitial.csb", "Load_Image", "game/features/liveops/screens/LiveOpsPopups.cpp"},
    {"Scene_PostGame/Layer_Rank.csb", "Image_Item_Swap", "game/features/leaderboards/screens/UserRank.cpp"},
    {"Scene_SpinBoard/Layer_Reward.csb", "Image_Reward_Upgrade", "game/features/spinboard/screens/SpinBoardTiles.cpp"},
    {"Tournament_Common/Layer_TournamentCost.csb", "Panel_Cost_Type_2/Image_Currency",
     "game/features/tournaments/screens/TourCostWidgets.cpp"},
    {"Scene_Boost/Layer_BoostUpgrade.csb", "Icon_Boost", "game/features/boosts/screens/CLBoostUpgrade.cpp"},
    {"Scene_Boost/Layer_BoostUpgrade.csb", "Icon_Reward", "game/features/boosts/screens/CLBoostUpgrade.cpp"},
    {"Scene_Boost/Layer_Cards.csb", "Icon_Boost", "game/features/boosts/screens/CLBoostCard.cpp"},
    {"Scene_Boost/Scene_BoostLoadOut.csb", "FileNode_Card1/Icon_Boost", "game/features/boosts/screens/CLBoostCard.cpp"},
    {"Scene_Boost/Scene_BoostLoadOut.csb", "FileNode_Card2/Icon_Boost", "game/features/boosts/screens/CLBoostCard.cpp"},
    {"Scene_Boost/Scene_BoostLoadOut.csb", "FileNode_Card3/Icon_Boost", "game/features/boosts/screens/CLBoostCard.cpp"},
    {"Scene_ChestReward/Scene_ChestOpen.csb", "Chest/Chest_Container", "game/features/quests/screens/VKQScreens.cpp"},
    {"Scene_FTUE/Scene_FTUE.csb", "Panel_Info/Image_Item", "game/features/ftue/screens/FtueScreens.cpp"},
    {"Scene_Game/Layer_InGameBoost_Slot.csb", "Image_Icon", "game/ingame/boosts/CLInGameBoostView.cpp"},
    {"Scene_Harvest/Scene_HarvestView.csb", "Panel_GemHolder/Gem_Image",
     "game/features/store/screens/CSHarvestViewPopup.cpp"},
    {"Scene_Inventory/Layer_RG.csb", "Image_GemIcon", "game/features/boosts/screens/CLInventoryItem.cpp"},
    {"Scene_Inventory/Scene_Inventory.csb",
     "Layer_Inventory/ScrollView_Inventory/Panel_Featured/FeaturedRG0/Image_GemIcon",
     "game/features/boosts/screens/CLInventoryItem.cpp"},
    {"Scene_Inventory/Scene_Inventory.csb",
     "Layer_Inventory/ScrollView_Inventory/Panel_Featured/FeaturedRG1/Image_GemIcon",
     "game/features/boosts/screens/CLInventoryItem.cpp"},
    {"Scene_Inventory/Scene_Inventory.csb",
     "Layer_Inventory/ScrollView_Inventory/Panel_Featured/FeaturedRG2/Image_GemIcon",
     "game/features/boosts/screens/CLInventoryItem.cpp"},
    {"Scene_Inventory/Scene_Inventory.csb",
     "Layer_Inventory/ScrollView_Inventory/Panel_Featured/FeaturedRG3/Image_GemIcon",
     "game/features/boosts/screens/CLInventoryItem.cpp"},
    {"Scene_Inventory/Scene_Inventory.csb", "Layer_Inventory/ScrollView_Inventory/FileNode_Dummy/Image_GemIcon",
     "game/features/boosts/screens/CLInventoryItem.cpp"},
    {"Scene_Options/Scene_GameBrightness.csb", "Panel_Brightness/gameBG", "game/screens/menus/CSGameBrightness.cpp"},
    {"Scene_PostGame/Layer_Rank.csb", "Image_Item", "game/features/leaderboards/screens/UserRank.cpp"},
    {"Scene_PostGame/Scene_PostGame.csb", "FileNode_PostGame_SmallPanel/Layer_Objective/Image_Icon",
     "game/screens/gameend/CSGameEnd.cpp"},
    {"Scene_PostGame/Scene_PostGame.csb", "FileNode_PostGame_SmallPanel/Panel_RG/RG",
     "game/screens/gameend/CSGameEnd.cpp"},
    {"Scene_PostGame/Scene_PostGame.csb", "FileNode_PostGame_SmallPanel/Panel_RG/Boost_Icon_01",
     "game/screens/gameend/CSGameEnd.cpp"},
    {"Scene_PostGame/Scene_PostGame.csb", "FileNode_PostGame_SmallPanel/Panel_RG/Boost_Icon_02",
     "game/screens/gameend/CSGameEnd.cpp"},
    {"Scene_PostGame/Scene_PostGame.csb", "FileNode_PostGame_SmallPanel/Panel_RG/Boost_Icon_03",
     "game/screens/gameend/CSGameEnd.cpp"},
    {"Scene_PostGame/Scene_PostGame.csb", "Star_Medal", "game/screens/gameend/CSGameEnd.cpp"},
    {"Scene_PostGame/Scene_PostGame.csb", "Finisher", "game/screens/gameend/CSGameEnd.cpp"},
    {"Scene_RGshare/Layer_RGshareElement.csb", "ProfilePic", "game/features/boosts/screens/CLRareGemShareElement.cpp"},
    {"Scene_RGshare/Scene_RGshare.csb", "Image_RG", "game/features/raregems/share/CSRareGemSharePopup.cpp"},
    {"Scene_SpinBoard/Layer_Btn_ClaimGlow.csb", "Image_Glow", "game/features/spinboard/screens/SpinBoardWidgets.cpp"},
    {"Scene_SpinBoard/Layer_PremiumBoard_Purchase.csb", "CurrencyImage",
     "game/features/spinboard/screens/SpinBoardPurchaseScreens.cpp"},
    {"Scene_SpinBoard/Layer_Reward.csb", "Image_Reward", "game/features/spinboard/screens/SpinBoardRewardPopup.cpp"},
    {"Scene_SpinBoard/Layer_SpinPacks_Purchase.csb", "Layer_PurchaseButton/CurrencyImage",
     "game/features/spinboard/screens/SpinBoardPurchaseScreens.cpp"},
    {"Scene_SpinBoard/Scene_SpinBoardReward.csb", "Panel_RewardPopup/Image_Reward",
     "game/features/spinboard/screens/SpinBoardRewardPopup.cpp"},
    {"Scene_Store/Layer_Feature_Item.csb", "Panel_Item/ProductImage",
     "game/features/store/screens/StoreDialogElement.cpp"},
    {"Scene_Store/Layer_Feature_Item.csb", "Panel_Item/BuyButtonPanel/Panel_BuyButton/CurrencyImage",
     "game/features/store/screens/ProductBuyButton.cpp"},
    {"Scene_Store/Layer_Feature_Item.csb", "Panel_Item/BuyButtonPanel/Panel_StrikeOut/StruckOutCurrencyImage",
     "game/features/store/screens/ProductBuyButton.cpp"},
    {"Scene_Store/Layer_Item.csb", "Panel_Item/ProductImage", "game/features/store/screens/StoreDialogElement.cpp"},
    {"Scene_Store/Layer_Item.csb", "Panel_Item/BuyButtonPanel/Panel_BuyButton/CurrencyImage",
     "game/features/store/screens/ProductBuyButton.cpp"},
    {"Scene_Store/Layer_Item.csb", "Panel_Item/BuyButtonPanel/Panel_StrikeOut/StruckOutCurrencyImage",
     "game/features/store/screens/ProductBuyButton.cpp"},
    {"Scene_Store/Layer_LTO_Item.csb", "Panel_Item/ProductImage", "game/features/store/screens/StoreDialogElement.cpp"},
    {"Scene_Store/Layer_LTO_Item.csb", "Panel_Item/BuyButtonPanel/Panel_BuyButton/CurrencyImage",
     "game/features/store/screens/ProductBuyButton.cpp"},
    {"Scene_Store/Layer_LTO_Item.csb", "Panel_Item/BuyButtonPanel/Panel_StrikeOut/StruckOutCurrencyImage",
     "game/features/store/screens/ProductBuyButton.cpp"},
    {"Scene_Store/Layer_LootBoxItem.csb", "Image_RG", "game/features/store/screens/RewardItems.cpp"},
    {"Scene_Store/Layer_PurchaseButton.csb", "Panel_BuyButton/CurrencyImage",
     "game/features/store/screens/ProductBuyButton.cpp"},
    {"Scene_Store/Layer_PurchaseButton.csb", "Panel_StrikeOut/StruckOutCurrencyImage",
     "game/features/store/screens/ProductBuyButton.cpp"},
    {"Scene_Store/Scene_Droprateinfo.csb", "ProductImage", "game/features/store/screens/CSDropRateInfo.cpp"},
    {"Scene_Store/Scene_Droprateinfo.csb", "FileNode_PurchaseButton/Panel_BuyButton/CurrencyImage",
     "game/features/store/screens/ProductBuyButton.cpp"},
    {"Scene_Store/Scene_Droprateinfo.csb", "FileNode_PurchaseButton/Panel_StrikeOut/StruckOutCurrencyImage",
     "game/features/store/screens/ProductBuyButton.cpp"},
    {"Scene_Store/Scene_ItemInfo.csb", "ProductImage", "game/features/store/screens/StoreItemPurchasePopup.cpp"},
    {"Scene_Store/Scene_ItemInfo.csb", "BuyButtonPanel/Panel_BuyButton/CurrencyImage",
     "game/features/store/screens/ProductBuyButton.cpp"},
    {"Scene_Store/Scene_ItemInfo.csb", "BuyButtonPanel/Panel_StrikeOut/StruckOutCurrencyImage",
     "game/features/store/screens/ProductBuyButton.cpp"},
    {"Scene_Store/Scene_ProductInfo.csb", "ProductImage", "game/features/store/screens/StoreItemPurchasePopup.cpp"},
    {"Scene_Store/Scene_ProductInfo.csb", "BuyButtonPanel/Panel_BuyButton/CurrencyImage",
     "game/features/store/screens/ProductBuyButton.cpp"},
    {"Scene_Store/Scene_ProductInfo.csb", "BuyButtonPanel/Panel_StrikeOut/StruckOutCurrencyImage",
     "game/features/store/screens/ProductBuyButton.cpp"},
    {"Scene_Toaster/Scene_Toaster.csb", "FileNode_Toaster/Image_FeatureIcon", "game/screens/common/ToasterViews.cpp"},
    {"Scene_Toaster/Scene_Toaster.csb", "FileNode_Toaster/Image_TaskIcon", "game/screens/common/ToasterViews.cpp"},
    {"Scene_Tournament/Layer_TournamentClaim.csb", "Currency_Image",
     "game/features/tournaments/screens/TourCostWidgets.cpp"},
    {"Scene_Tournament/Layer_TournamentElement.csb", "Panel_Root/Layer_Cost/Currency_Image",
     "game/features/tournaments/screens/TourCostWidgets.cpp"},
    {"Scene_Tournament_Info_LB/Layer_Tournament_LB_Element.csb", "Panel_PlayerData/Image_UserProfile",
     "game/features/tournaments/screens/TourInfoScreen.cpp"},
    {"Scene_Tournament_Info_LB/Layer_Tournament_LB_Reward.csb", "Panel_Reward/Chest_Image",
     "game/features/tournaments/screens/TourRewardCells.cpp"},
    {"Scene_Tournament_Info_LB/Scene_TieBreaker.csb", "Panel_PlayerProfile_Left/Image_ProfilePicture",
     "game/features/leaderboards/screens/TieBreaker.cpp"},
    {"Scene_Tournament_Info_LB/Scene_TieBreaker.csb", "Panel_PlayerProfile_Right/Image_ProfilePicture",
     "game/features/leaderboards/screens/TieBreaker.cpp"},
    {"Scene_VKQ/Layer_RewardBG.csb", "Image_Chest", "game/features/quests/screens/VKQScreens.cpp"},
    {"Scene_VKQ/Layer_VKQ_Panels.csb", "TaskIconImage", "game/features/quests/screens/VKQScreens.cpp"},
    {"Tournament_Common/Layer_TournamentCost.csb", "Panel_Cost_Type_1/Image_Currency",
     "game/features/tournaments/screens/TourCostWidgets.cpp"},
};

// One node that draws nothing: the layout it is in, its path below the root and the words for the
// failure message.
struct Blank {
    std::string layout;
    std::string node;
    std::string why;
    // The reason is left out of the order on purpose: entries made from the table carry no reason,
    // yet must compare equal to the blanks that Walk reports. For example,
    // {"Scene_Store/Layer_Item.csb", "Panel_Item/ProductImage"} is found whatever its reason says.
    // If the reason took part, the lookups in the last test would miss every entry.
    bool operator<(const Blank& o) const { return std::tie(layout, node) < std::tie(o.layout, o.node); }
};

std::string ReadLayout(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
    // string instead of an error; the sheet search then passes over it, and for a layout Blanks
    // reports that it holds no root.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Shown when it and every node above it in its layout are visible and not see-through.
bool ShownInLayout(const cocos2d::Node& node, const cocos2d::Node& root)
{
    // Climbs from the node to the root, takes the root in as the last step and ends there, so
    // anything above the layout has no say. Only an opacity of exactly 0 hides a node; one of 1
    // still counts as shown.
    for (const cocos2d::Node* at = &node; at; at = at == &root ? nullptr : at->getParent())
        if (!at->isVisible() || at->getOpacity() == 0)
            return false;
    return true;
}

class LayoutPicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The view goes to the director before any layout or sheet is loaded, because loading them
        // creates textures and those need the view's graphics context. Window and design size are
        // both 640 x 960, so the two scale one to one.
        cocos2d::Director* director = cocos2d::Director::getInstance();
        cocos2d::GLView* view = cocos2d::GLView::createWithRect("layouts", cocos2d::Rect(0, 0, 640, 960));
        view->setDesignResolutionSize(640, 960, cocos2d::ResolutionPolicy::SHOW_ALL);
        director->setOpenGLView(view);
        // Lets the loader resolve file names given relative to the layouts folder, such as those
        // of layouts placed in other layouts.
        cocos2d::FileUtils::getInstance()->addSearchPath(TAVO_SCREEN_LAYOUTS_DIR);
    }
    // Drops the shared director, so the next test's SetUp starts with a new one.
    void TearDown() override { cocos2d::Director::destroyInstance(); }

    // The default resources where the program finds them, and every sheet of them loaded.
    static void LoadDefaultResources()
    {
        // The assets folder is the sibling of the layouts folder, so "x/layouts" leads to
        // "x/assets". The macro must not end in a slash: parent_path() of "x/layouts/" is
        // "x/layouts", and the search would go to "x/layouts/assets".
        const std::filesystem::path assets = std::filesystem::path(TAVO_SCREEN_LAYOUTS_DIR).parent_path() / "assets";
        cocos2d::FileUtils::getInstance()->addSearchPath(assets.string());
        // The iterator throws when the folder does not exist, which fails the test here instead of
        // reporting every picture as missing.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(assets)) {
            const std::string extension = entry.path().extension().string();
            // The extension only narrows the choice, since other data files may share it; the
            // content decides below. The comparison is case-sensitive.
            if (!entry.is_regular_file() || (extension != ".json" && extension != ".plist"))
                continue;
            // rfind with position 0 is a test for a prefix. A file counts as a sheet only when its
            // very first bytes are {"frames", so one with a space before the brace, or with
            // another key first, is not loaded and the sprites that use its frames are then
            // reported as not drawn. The name is passed relative to the assets folder, which the
            // search path added above resolves.
            if (ReadLayout(entry.path()).rfind("{\"frames\"", 0) == 0)
                cocos2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
                    std::filesystem::relative(entry.path(), assets).generic_string());
        }
    }

    // The nodes the layout's own timelines make visible or change the opacity of: one hidden at
    // rest is shown while its animation runs.
    static std::set<std::string> Revealed(const Tavo::StructuredData& tree)
    {
        // Holds bare node names, not paths, because that is how a track refers to its node. Nodes
        // of one layout that share a name are therefore revealed together.
        std::set<std::string> revealed;
        // A layout without animation has no such array and gives an empty set, which leaves
        // ShownSometime with the same answer as ShownInLayout.
        const auto* timelines = tree.Find("$.animation.timelines");
        if (!timelines)
            return revealed;
        for (const auto* track = timelines->ChildrenBegin(); track != timelines->ChildrenEnd(); track = track->Next()) {
            const std::string property = track->GetMemberString("property", "");
            // The frames' values are not looked at: a track on either property is enough, even if
            // it never leaves 0.
            if (property == "opacity" || property == "visible")
                revealed.insert(track->GetMemberString("node", ""));
        }
        return revealed;
    }

    // Shown at rest, or revealed by a timeline on it or on a node above it.
    static bool ShownSometime(const cocos2d::Node& node, const cocos2d::Node& root,
                              const std::set<std::string>& revealed)
    {
        // Each hidden node on the way up needs a track under its own name. A track on the parent
        // does not bring out a child that is itself hidden, and a track on the child does not help
        // below a hidden parent.
        for (const cocos2d::Node* at = &node; at; at = at == &root ? nullptr : at->getParent())
            if ((!at->isVisible() || at->getOpacity() == 0) && !revealed.count(at->getName()))
                return false;
        return true;
    }

    // Walks a layout's node data and the tree the loader made from it side by side.
    static void Walk(const Tavo::StructuredData::Node& data, cocos2d::Node& node, const cocos2d::Node& root,
                     const std::string& path, const std::string& layout, std::vector<Blank>& blanks,
                     const std::set<std::string>& revealed)
    {
        // The data tells what the layout asks for and the node tells what the loader made of it; a
        // blank is found by comparing the two, so both arguments must stand for the same place in
        // the tree.
        const std::string type = data.GetMemberString("type", "");
        // Tests only that the member is there, whatever its value.
        const auto names = [&data](const char* key) { return data.FindMember(key) != nullptr; };
        // Records the node of this call: path is the parameter, not yet extended by a child's
        // name.
        const auto add = [&](const std::string& why) { blanks.push_back({layout, path, why}); };
        // The branches are told apart by the class that the loader created. Nodes of other kinds
        // draw no picture of their own here and fall through to their children.
        if (auto* image = dynamic_cast<cocos2d::ui::ImageView*>(&node)) {
            // A picture that is named but did not load is reported even when the node is hidden,
            // since a screen may show it later. An image view that names none is reported only
            // when it is shown, at rest or by a timeline. ShownInLayout is asked before
            // ShownSometime, which is also true for a node shown at rest, so that the reason given
            // is the right one.
            if (names("image") && image->getTextureFile().empty())
                add(std::string("names the picture \"") + data.GetMemberString("image", "") + "\", which is not drawn");
            else if (!names("image") && ShownInLayout(node, root))
                add("is shown and names no picture");
            else if (!names("image") && ShownSometime(node, root, revealed))
                add("is shown by a timeline and names no picture");
        } else if (auto* button = dynamic_cast<cocos2d::ui::Button*>(&node)) {
            // The button holds its plate as an inner renderer and not among the children that Walk
            // visits, so it has to be asked for. A button that names no plate is no blank.
            auto* plate = dynamic_cast<cocos2d::Sprite*>(button->getVirtualRenderer());
            if (names("normal") && (!plate || !plate->getTexture()))
                add(std::string("names the plate \"") + data.GetMemberString("normal", "") + "\", which is not drawn");
        } else if (type == "Sprite") {
            // This branch goes by the type in the data, so the cast to Sprite is checked before
            // its texture is read. A sprite that names no picture is judged by its state at rest
            // only; the timelines are not asked.
            auto* sprite = dynamic_cast<cocos2d::Sprite*>(&node);
            if (names("image") && sprite && !sprite->getTexture())
                add(std::string("names the picture \"") + data.GetMemberString("image", "") + "\", which is not drawn");
            else if (!names("image") && ShownInLayout(node, root))
                add("is shown and names no picture");
        }
        // A placed layout is checked as its own file.
        if (names("file"))
            return;
        // A node without children ends this branch of the recursion.
        const auto* children = data.GetMemberArray("children");
        if (!children)
            return;
        // Children are paired by position: the first entry of the data with the first child of the
        // node, and so on. The names are compared as well, to prove that the pairing still holds.
        // Further children behind those in the data are tolerated.
        const auto& made = node.getChildren();
        size_t index = 0;
        for (const auto* child = children->ChildrenBegin(); child != children->ChildrenEnd();
             child = child->Next(), ++index) {
            const std::string name = child->GetMemberString("name", "");
            // The size is checked first, so at() is not called past the end when the loader made
            // fewer children than the data lists.
            if (index >= made.size() || made.at(index)->getName() != name) {
                ADD_FAILURE() << layout << ": " << path << "/" << name << " is not where the layout places it";
                // Once one child is out of place the positions of those after it can't be relied
                // on, so the rest of this parent's children are skipped. The walk goes on in the
                // other branches of the tree.
                return;
            }
            // Names are joined without a leading slash: "Row" at the top, then "Row/Lost" below
            // it. This is the form used in the table. Siblings with the same name get the same
            // path, and one table entry covers them all.
            Walk(*child, *made.at(index), root, path.empty() ? name : path + "/" + name, layout, blanks, revealed);
        }
    }

    static std::vector<Blank> Blanks(const std::string& text, const std::string& relative)
    {
        // Failures are added with ADD_FAILURE and an empty or partial list is returned, because
        // gtest's ASSERT macros can't be used in a function that returns a value. The caller then
        // carries on with the next layout.
        std::vector<Blank> blanks;
        Tavo::StructuredData tree;
        std::string error;
        // The text is parsed here for its data and handed to the loader again below, which gives
        // the two trees that Walk compares.
        if (!cocos2d::EngineJson::Parse(cocos2d::Data(text), tree, error) || !tree.Find("$.root")) {
            ADD_FAILURE() << relative << " does not parse: " << error;
            return blanks;
        }
        // The loader returns an autoreleased node. With a pool of its own around the call, what
        // the loader left there is released at the pop, and the tree goes when root leaves its
        // scope. No main loop runs here to drain the outer pool, so without this the trees of all
        // the layouts would pile up.
        cocos2d::PoolManager::getInstance()->push();
        // The RefPtr must take its reference before the pop, or the node would be destroyed along
        // with the pool.
        cocos2d::RefPtr<cocos2d::Node> root(cocos2d::CSLoader::createNodeWithContent(cocos2d::Data(text), relative));
        cocos2d::PoolManager::getInstance()->pop();
        if (!root) {
            ADD_FAILURE() << relative << " does not load";
            return blanks;
        }
        // The walk starts with an empty path, so the root's name appears in no path, and the
        // timelines are read once for the whole layout.
        Walk(*tree.Find("$.root"), *root.get(), *root.get(), "", relative, blanks, Revealed(tree));
        return blanks;
    }
};

// An image view with a colour and no picture, a sprite whose frame no sheet has and a button
// whose plate file is missing draw nothing; a hidden empty image view and a drawn frame are fine.
TEST_F(LayoutPicturesTest, AnImageThatNamesNoPictureOrAMissingOneIsBlank)
{
    // Has to come before the layout is loaded, because the loader looks for pictures and frames
    // while it builds the nodes.
    LoadDefaultResources();
    // "Tint" is a shown image view without a picture. "Later" is hidden and has no track, while
    // "Flash" rests at opacity 0 and has one that reaches 255 at frame 5. "Lost" names a frame and
    // "Plate" a file that do not exist; "Lost" sits one level down, so its joined path is tested
    // too.
    const std::string layout = R"({"version": 1,
        "root": {"type": "Layout", "name": "Root", "children": [
            {"type": "ImageView", "name": "Tint", "color": [200, 40, 40]},
            {"type": "ImageView", "name": "Later", "visible": false},
            {"type": "ImageView", "name": "Flash", "opacity": 0},
            {"type": "Layout", "name": "Row", "children": [
                {"type": "Sprite", "name": "Lost", "image": "Nowhere/Lost.png", "textureType": "frame"}]},
            {"type": "Button", "name": "Plate", "normal": "Nowhere/Plate.png"}]},
        "animation": {"duration": 9, "animations": [{"name": "Flash", "start": 0, "end": 9}],
            "timelines": [{"node": "Flash", "property": "opacity", "frames": [{"frame": 0, "value": 0},
                {"frame": 5, "value": 255}, {"frame": 9, "value": 0}]}]}})";
    // Keeps the order of the walk, a parent before its children and siblings as listed, so the
    // comparison below checks the order as well.
    std::vector<std::string> blank;
    for (const Blank& b : Blanks(layout, "Test/Layer_Blank.csb"))
        blank.push_back(b.node);
    // "Later" stays hidden; "Flash" is hidden at rest and shown by its timeline.
    EXPECT_EQ(blank, (std::vector<std::string>{"Tint", "Flash", "Row/Lost", "Plate"}));
}

TEST_F(LayoutPicturesTest, EveryPictureOfEveryLayoutIsDrawn)
{
    LoadDefaultResources();
    const std::filesystem::path folder(TAVO_SCREEN_LAYOUTS_DIR);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".csb")
            files.push_back(entry.path());
    // A directory is listed in no fixed order; sorting keeps the failure message the same from run
    // to run.
    std::sort(files.begin(), files.end());
    // Tells a wrong or empty folder apart from real findings. Without it the only sign would be a
    // failure for every entry of the table.
    EXPECT_GT(files.size(), 50u) << "the generated layouts are not in " << folder;
    std::set<Blank> filled;
    for (const auto& f : kFilledAtRunTime)
        filled.insert({f.layout, f.node, ""});
    // Collects the table's entries that a layout still needs; those missing from it at the end are
    // out of date.
    std::set<Blank> stillBlank;
    std::ostringstream unexpected;
    size_t count = 0;
    // Each path is taken relative to the folder and written with "/" on every platform, for
    // example "Common/Layer_CurrencyIcons.csb", so that it equals the table's spelling.
    for (const auto& file : files)
        for (const Blank& blank : Blanks(ReadLayout(file), std::filesystem::relative(file, folder).generic_string())) {
            // An expected blank is noted and not counted, so it appears only in the check of the
            // table at the end.
            if (filled.count(blank)) {
                stillBlank.insert(blank);
                continue;
            }
            // Blanks are gathered over all the layouts first, so that one run names them all.
            ++count;
            unexpected << "\n  " << blank.layout << " " << blank.node << " " << blank.why;
        }
    // EXPECT lets the check of the table run even when this one fails. That check also fails for
    // an entry whose layout or node was renamed or removed, whose node is no longer shown, or
    // whose layout did not load or was walked only in part, so the failures above are the ones to
    // look at first.
    EXPECT_EQ(count, 0u) << "pictures that are not drawn:" << unexpected.str();
    // A node a screen filled that now names its picture leaves the table.
    for (const Blank& f : filled)
        EXPECT_TRUE(stillBlank.count(f)) << f.layout << " " << f.node << " names its picture now";
}

}  // namespace LayoutPictureChecks
