/*
 * Resolves a fixed table of raw asset paths once and then serves the results by lookup. The first
 * GetInstance call runs the constructor, which sends each raw path through ScreenServiceCalls,
 * stores the result under its raw form and also keeps the leading sprite sheets in a list by
 * index. After that nothing in the registry changes, so returned references and pointers stay
 * valid. The art resolution must therefore be settled before the first GetInstance call. The two
 * image path helpers are static and use none of this state.
 */
#include "game/screens/framework/CocosAssetPaths.h"

#include "TavoAppFramework/core/StringUtils.h"
#include "game/screens/framework/ScreenServices.h"

namespace Tavo {

// Needs no instance, so reading the raw list does not trigger the resolving in the constructor.
const std::vector<std::string>& CocosAssetPaths::RawPaths()
{
    // Position matters for the first seven entries only, because SpriteSheet and
    // CommonSpriteSheets address them by number; a sheet inserted among them shifts those numbers.
    // The other entries are found by their exact text, so their order is free, but changing a text
    // breaks each Path call that still uses the old one.
    static const std::vector<std::string> paths = {
        // sprite sheets, entries 0..6
        "Common/%s.plist", "Default/%s.plist", "Particles/%s.plist", "Leaderboard/%s.plist",
        "Scene_ChestReward/%s.plist", "Tournament_Common/%s.plist", "Scene_Tournament/%s.plist",
        // common
        "Common/Scene_BG.csb", "Common/Layer_TopHUD.csb", "Common/Scene_Currency_Panel.csb",
        "Common/Layer_NetworkLoader.csb", "Common/Scene_State_Loader.csb", "Common/Layer_Alert.csb",
        "Common/Layer_ToolTip.csb", "Common/Layer_Godrays.csb", "Common/Layer_ClockTick.csb",
        "Common/Layer_Lightning.csb", "Common/Layer_Lightning_FX.csb", "Common/Layer_Strike.csb",
        "Common/Layer_CurrencyReward.csb", "Common/Layer_CurrencyRewardSmall.csb", "Common/Layer_RareGemReward.csb",
        "Common/Layer_DownloadArrow.csb", "Common/Layer_CurrencyIcons.csb", "Common/Layer_HowToPlay.csb",
        "Common/Layer_CoinAnim.csb", "Common/Layer_ParticleForCurrencyTrail.csb",
        // options, tutorial, offerwall
        "Scene_Options/Layer_Settings.csb", "Scene_Tutorial/Scene_Tutorial.csb", "Scene_FTUE/Layer_TipHand.csb",
        "Scene_FTUE/Layer_Arrow.csb", "Scene_FTUE/Layer_Sheen.csb", "Scene_Offerwall/Scene_Offerwall.csb",
        // main menu
        "Scene_Mainmenu/Layer_Leaderboard.csb", "Scene_Mainmenu/Layer_LeaderBoardSlider.csb",
        "Scene_Mainmenu/Layer_VKQ_Icon.csb", "Scene_Mainmenu/Layer_Tournament.csb", "Scene_Mainmenu/Layer_HeaderDecor.csb",
        "Scene_Mainmenu/Layer_PlayMode.csb", "Scene_Mainmenu/Layer_KC_Sheen.csb",
        // leaderboards and post-game
        "Leaderboard/Layer_LeaderBoardElement.csb", "Leaderboard/Layer_RankTierBG.csb", "Scene_PostGame/Layer_Rank.csb",
        "Scene_PostGame/Layer_RankUpParticle.csb",
        // boosts
        "Scene_Boost/Layer_Cards.csb", "Scene_Boost/Layer_OpenCard.csb", "Scene_Boost/Layer_BoostEmptySlot.csb",
        "Scene_Boost/Layer_BoostUpgrade.csb", "Scene_Boost/Layer_ReadyToUpgrade.csb",
        "Scene_Boost/Layer_BoostUpdradeAnim.csb", "Scene_Boost/Scene_TournamentCriteria.csb",
        "Scene_Boost/Layer_RuleItems.csb",
        // in-game
        "Scene_Game/Layer_InGameBoost_Slot.csb", "Scene_Game/Layer_Conditions.csb", "Scene_Game/Layer_CrossCollector.csb",
        "Scene_Game/Layer_ZidozOzi.csb", "Scene_Game/Layer_BlazeSpeedGlow.csb", "Scene_Game/Layer_Multiplier.csb",
        "Scene_Game/Layer_Multiplier_FX.csb", "Scene_Game/Layer_Rainbow.csb", "Scene_Game/Layer_Replay.csb",
        // store
        "Scene_Store/Scene_Store.csb", "Scene_Store/Scene_LTO.csb", "Scene_Store/Layer_Loading.csb",
        "Scene_Store/Layer_Item.csb", "Scene_Store/Layer_Feature_Item.csb", "Scene_Store/Layer_LTO_Item.csb",
        "Scene_Store/Scene_ItemInfo.csb", "Scene_Store/Scene_ItemInfoGeneric.csb", "Scene_Store/Layer_PurchaseButton.csb",
        "Scene_Store/Scene_Droprateinfo.csb", "Scene_Store/Layer_DropRateElement.csb", "Scene_Store/Layer_DroprateTable.csb",
        // inventory, chests, rare-gem sharing
        "Scene_Inventory/Scene_Inventory.csb", "Scene_Inventory/Layer_RG.csb", "Scene_ChestReward/Layer_ChestAnim.csb",
        "Scene_ChestReward/Scene_ChestOpen.csb", "Scene_ChestReward/Layer_Crown.csb", "Scene_ChestReward/Layer_rays.csb",
        "Scene_RGshare/Layer_RGshareElement.csb",
        // tournaments
        "Scene_Tournament/Layer_TournamentElement.csb", "Scene_Tournament/Layer_HistoryElement.csb",
        "Scene_Tournament/Layer_TournamentClaim.csb", "Scene_Tournament/Scene_TournamentHistory.csb",
        "Scene_Tournament/Layer_Sheen.csb", "Tournament_Common/Layer_TournamentCost.csb",
        "Tournament_Common/Layer_TournamentError.csb", "Scene_Tournament_Info_LB/Layer_Tournament_Info.csb",
        "Scene_Tournament_Info_LB/Layer_Tournament_InfoRewardElement.csb",
        "Scene_Tournament_Info_LB/Layer_Tournament_InfoSheen.csb", "Scene_Tournament_Info_LB/Layer_Tournament_LB.csb",
        "Scene_Tournament_Info_LB/Layer_Tournament_LB_Element.csb", "Scene_Tournament_Info_LB/Layer_Tournament_LB_Reward.csb",
        "Scene_Tournament_Info_LB/Layer_Tournament_LBSlider.csb", "Scene_Tournament_Info_LB/Layer_TournamentLB_Sheen.csb",
        "Scene_Tournament_Info_LB/Layer_ToolTip_TieBreaker.csb",
        // spin board
        "Scene_SpinBoard/Layer_SpinsPacks.csb", "Scene_SpinBoard/Layer_SpinPacks_Purchase.csb",
        "Scene_SpinBoard/Layer_DS_Tile.csb", "Scene_SpinBoard/Layer_Reward.csb", "Scene_SpinBoard/Layer_TileHighlighter.csb",
        "Scene_SpinBoard/Layer_FX.csb", "Scene_SpinBoard/Layer_UpgradePopup.csb", "Scene_SpinBoard/Layer_ExclusiveSheen.csb",
        "Scene_SpinBoard/Layer_SheenMiddle.csb", "Scene_SpinBoard/Layer_SheenBottom.csb",
        "Scene_SpinBoard/Layer_BlinkLightsAnim_Top.csb", "Scene_SpinBoard/Layer_BlinkLightsAnim_Mid.csb",
        "Scene_SpinBoard/Layer_BlinkLightsAnim_Bottom.csb", "Scene_SpinBoard/Layer_PremiumButtonAnim.csb",
        "Scene_SpinBoard/Layer_Btn_ClaimGlow.csb", "Scene_SpinBoard/Layer_PopupRays.csb",
        "Scene_SpinBoard/Layer_PopupRays_Deluxe.csb", "Scene_SpinBoard/Layer_SpinBoard_NetworkLoader.csb",
        "Scene_SpinBoard/Layer_PremiumBoard_Purchase.csb", "Scene_SpinBoard/Layer_Particle.csb",
        "Scene_SpinBoard/Layer_FrenzyBarGlow.csb", "Scene_SpinBoard_Complete/Layer_Rays.csb",
        // quest board
        "Scene_VKQ/Layer_VKQ_Panels.csb", "Scene_VKQ/Layer_VKQ_TaskInfo.csb", "Scene_VKQ/Layer_RewardBG.csb",
        "Scene_VKQ/Layer_QuestRewardToolTip.csb", "Scene_VKQ/Layer_QuestBG.csb", "Scene_VKQ/Layer_Vantrellian.csb",
        "Scene_VKQ/Layer_VantrellianButton.csb",
        // debug
        "Scene_ServerSelect/Layer_ServerSelectElement.csb",
    };
    return paths;
}

CocosAssetPaths::CocosAssetPaths()
{
    const std::vector<std::string>& raw = RawPaths();
    for (size_t i = 0; i < raw.size(); ++i) {
        std::string value = ScreenServiceCalls::ExpandResolution(raw[i]);
        // A std::string can carry zero bytes that c_str() readers never see but that spoil
        // comparing and joining. The text is cut at the first one; if there is none, find returns
        // npos and substr keeps the whole string.
        value = value.substr(0, value.find('\0'));
        // The 7 is the number of sprite sheets at the head of the table and has to change together
        // with it. If it were too small, the last sheets would be missing from SpriteSheet; if too
        // large, a layout would be served as a sheet.
        if (i < 7) m_sheets.push_back(value);
        // The key keeps its "%s", so a sheet can be had both ways: Path("Common/%s.plist") and
        // SpriteSheet(0) give equal text.
        m_paths[raw[i]] = value;
    }
    // Taken in the same pass as the paths, so the group name and the resolved paths belong to the
    // same resolution. A folder called "hd" would give "COCOS_LEADERBOARD_HD".
    m_leaderboardGroup = UppercaseString("COCOS_LEADERBOARD_" + ScreenServiceCalls::ResolutionFolder());
}

const CocosAssetPaths& CocosAssetPaths::GetInstance()
{
    // The instance is created once, even with several threads asking, and is never deleted. Code
    // that runs during static destruction at exit can thus still use strings it got from here.
    static const CocosAssetPaths* instance = new CocosAssetPaths();
    return *instance;
}

const std::string& CocosAssetPaths::Path(const std::string& rawPath) const
{
    static const std::string empty;
    // Uses find because operator[] would insert an entry for an unknown path and is not available
    // in a const method. A miss returns the static empty string, so the reference never points to
    // a temporary.
    auto it = m_paths.find(rawPath);
    return it == m_paths.end() ? empty : it->second;
}

const std::string& CocosAssetPaths::SpriteSheet(int index) const
{
    static const std::string empty;
    // The sign is tested before the cast, since -1 would turn into a huge size_t. Indices 0 to 6
    // give a sheet; 7 and above give the empty string.
    return index >= 0 && index < static_cast<int>(m_sheets.size()) ? m_sheets[static_cast<size_t>(index)] : empty;
}

std::vector<const std::string*> CocosAssetPaths::CommonSpriteSheets() const
{
    // Leaves out entries 4 and 6, the sheets of the chest reward and tournament scenes. The
    // pointers lead into the registry's own list, which stops growing once the constructor ends,
    // so callers may keep them but must not delete them.
    return {&SpriteSheet(0), &SpriteSheet(1), &SpriteSheet(2), &SpriteSheet(3), &SpriteSheet(5)};
}

std::string CocosAssetPaths::GetCurrencyIconPath(const std::string& currencyKey)
{
    // These are the same four keys that UIFormat's IsCurrencyKey accepts, so a new wallet currency
    // needs an entry in both. Keys such as "gem" and "spins" fall through to the empty string.
    if (currencyKey == "coins") return "Common/HUD_Coin_Icon.png";
    if (currencyKey == "currency1") return "Common/HUD_GoldBar_Icon.png";
    if (currencyKey == "currency2") return "Common/HUD_Chips_Icon.png";
    if (currencyKey == "currency3") return "Common/HUD_Shards_Icon.png";
    return std::string();
}

std::string CocosAssetPaths::GetCommonImagePath(const std::string& imageName)
{
    // Expects a bare name, since folder and extension are added here: "HUD_Coin_Icon" gives the
    // same path as GetCurrencyIconPath("coins"). Whether such an image exists is not checked.
    return "Common/" + imageName + ".png";
}

} // namespace Tavo
