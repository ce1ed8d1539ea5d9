/*
 * Runs the weekly leaderboard as three cooperating pieces: list rows, an info element that slides
 * out beside a row, and the panel holding the row data. The panel fills m_rows from the player set
 * and hands the scroll list's cells pointers into that vector. A tapped row stores its arrow's
 * world position in its data and sends kOpenInfo with that data as payload; the slider places
 * itself there, while the panel arms its dismiss layer. Rebuilding the rows sends kCloseInfo,
 * because the slider also keeps raw row and player pointers. Poke, rival and refresh results
 * return as dispatcher messages.
 */
#include "game/features/leaderboards/screens/WeeklyLeaderboard.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/NumberFormat.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "TavoAppFramework/widgets/DownloadableImage.h"
#include "TavoAppFramework/widgets/KruspImageCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/data/PlayerRecord.h"
#include "game/data/UserTracker.h"
#include "game/features/leaderboards/LeaderboardServices.h"
#include "game/features/leaderboards/NicknameRules.h"
#include "game/features/leaderboards/RivalController.h"
#include "game/features/leaderboards/screens/LeaderboardScreens.h"
#include "game/features/tournaments/PokeController.h"
#include "game/features/tournaments/TourController.h"
#include "game/features/tournaments/TourInfo.h"
#include "game/features/tournaments/screens/TourScreens.h"
#include "game/features/tournaments/TourEpoch.h"
#include "game/features/tournaments/TourReplay.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/common/KruspImageView.h"
#include "game/screens/common/Loaders.h"
#include "game/screens/common/TimelineSupport.h"
#include "game/screens/common/UIFormat.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/ScreenServices.h"
#include "game/screens/common/ScreenTexts.h"

namespace Tavo {

namespace {

// The value types of a custom tracking event's slots: a text, or nothing sent.
constexpr int kEventText = 15;
constexpr int kEventNone = 0;

// The boost slot without a boost, and the web-image groups of rare gems and boosts.
constexpr const char* kNoBoostPicture = "Common/No_BoostBG.png";
// The rare-gem slot's own plate, shown while the player played no rare gem.
constexpr const char* kNoRareGemPicture = "Common/N_RGIcon_BG.png";
constexpr int kRareGemPictureGroup = 0;
constexpr int kBoostPictureGroup = 1;
// A row that holds no player, and the plates a row's rank tier colours.
constexpr const char* kNoPlayerRowId = "FU_FRIENDS";
constexpr const char* kRankTierLayout = "Leaderboard/Layer_RankTierBG.csb";

// Keys of the two repeating callbacks. The schedule and unschedule calls have to name the same
// key, or the callback keeps running after its owner meant to stop it.
constexpr const char* kResetSchedule = "CLSinglePlayerLeaderboardReset";
constexpr const char* kReplaySchedule = "CLLeaderboardSliderReplay";

std::string WeeklyText(const cocos2d::ui::Text* text)
{
    return text ? text->getString() : std::string();
}

// A wired socialLoggedIn service decides alone; the tracker is asked only when there is none.
// Without player data the answer is no.
bool SocialLoggedIn()
{
    const auto& logged = GetLeaderboardServices().socialLoggedIn;
    if (logged) return logged();
    PlayerDataCache* data = LeaderboardPlayerData();
    return data && UserTracker(*data).PlayerIsLoggedIn();
}

int32_t MaxRivals()
{
    return GetLeaderboardServices().maxRivals();
}

// Without player data the count is 0, which the rival checks read as room for more.
int32_t CountRivals()
{
    PlayerDataCache* data = LeaderboardPlayerData();
    return data ? UserTracker(*data).CountRivals() : 0;
}

void ShowOops(const std::string& message)
{
    ShowGenericNotice("Oops!", message);
}

// `onAction` hears the button the player pressed in a poke's popup.
PokeController::Services WeeklyPokeServices(std::function<void(std::string)> onAction)
{
    // The lambdas look the global services up when they are called and capture none of them, so a
    // login or a changed poke limit counts from the next poke on.
    PokeController::Services services;
    services.networkAvailable = [] { return LeaderboardNetworkAvailable(); };
    services.loggedIn = [] { return SocialLoggedIn(); };
    services.pokeLimit = [] { return static_cast<int>(GetLeaderboardServices().maxPokes()); };
    services.ownRecord = []() -> const PlayerRecord* {
        PlayerDataCache* data = LeaderboardPlayerData();
        return data ? UserTracker(*data).GetCurrentUser() : nullptr;
    };
    services.showPopup = [onAction = std::move(onAction)](const std::string& title, const std::string& message,
                                                         const std::string& positive,
                            const std::string& positiveAction, const std::string& negative,
                            const std::string& negativeAction) {
        auto info = CocosGenericPopUpInfo::Create();
        info->SetTitle(title);
        info->SetMessage(message);
        auto* buttons = CocosGenericPopUpButtonInfo::Create();
        buttons->SetPositiveButton(positive, positiveAction);
        buttons->SetNegativeButton(negative, negativeAction);
        info->SetButtonInfo(buttons);
        // This lambda is not mutable, so onAction is copied into each popup and remains here for
        // the next one.
        info->clickCallback = onAction;
        CocosSceneManager::GetInstance()->ShowPopup("GenericPopup", info);
    };
    services.showLoader = [] { FullScreenNetworkLoader::GetInstance()->Show(false, 0, nullptr); };
    services.hideLoader = [] { FullScreenNetworkLoader::GetInstance()->Hide(); };
    // A poke nothing can send fails as a refused one does.
    services.sendPoke = [](PlayerRecord& player) {
        if (!GetLeaderboardServices().sendPoke(player))
            SendLeaderboardMessage(LeaderboardMessages::kPokeFailed, nullptr);
    };
    return services;
}

}  // namespace

// A period with index 0 has no end to count down to and gives the dashes; any other index counts
// down to period.end.
std::string WeeklyResetText(const TourPeriod& period)
{
    if (period.index == 0) return "--d --h --m";
    return "Leaderboard resets in " + UIFormat::FormatTimeRemaining(period.end, 0);
}

// ---- a row ----------------------------------------------------------------------------------

CLLeaderboardElement::CLLeaderboardElement() = default;

CLLeaderboardElement::~CLLeaderboardElement()
{
    // A cell dropped while it was attached hears no more rival changes.
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->Unsubscribe(this, LeaderboardMessages::kRivalAccepted, QZ::Messaging::Dispatcher::kAnyPriority);
    // OnViewUnloaded lets go of the same two timelines; this covers a cell destroyed without that
    // call.
    ReleaseLeaderboardTimeline(m_rowTimeline);
    ReleaseLeaderboardTimeline(m_tierTimeline);
}

// The body runs once per cell. Besides the life-cycle call, SetData, SetupAnimationStates and
// SetRank come here when they are early, and whichever is first does the lookups. The body also
// sets m_row to null, so a caller has to load first and store its row afterwards, as SetData does.
void CLLeaderboardElement::LoadMembers()
{
    // A cell filled before its view reached it keeps what it was given.
    if (m_loaded)
        return;
    m_loaded = true;
    m_arrow = LeaderboardChild<cocos2d::ui::Button>(this, "Btn_LeaderBoardSlider");
    m_login = LeaderboardChild<cocos2d::ui::Button>(this, "Btn_FB_Login");
    m_rivalTab = getChildByName("Image_RivalTab");
    m_rank = LeaderboardChild<cocos2d::ui::Text>(this, "Text_Rank");
    m_score = LeaderboardChild<cocos2d::ui::Text>(this, "Text_HighScore");
    m_name = LeaderboardChild<cocos2d::ui::Text>(this, "Text_PlayerName");
    m_tierLayer = getChildByName("Layer_RankTierBG");
    m_boostPanel = LeaderboardChild<cocos2d::ui::Layout>(this, "Panel_LBElement_RG");
    m_playerPanel = LeaderboardChild<cocos2d::ui::Layout>(this, "Panel_PlayerData");
    if (auto* view = LeaderboardChild<cocos2d::ui::ImageView>(this, "LB_RG"))
        m_rareGem = std::make_unique<KruspImageView>(view);
    // The row's layout counts its boost views from 1, so slot 0 is LB_Boost_1. The slider's layout
    // counts from 0.
    for (int k = 0; k < 3; ++k)
        if (auto* view = LeaderboardChild<cocos2d::ui::ImageView>(this, ("LB_Boost_" + std::to_string(k + 1)).c_str()))
            m_boosts[k] = std::make_unique<KruspImageView>(view);
    if (auto* view = LeaderboardChild<cocos2d::ui::ImageView>(this, "Image_UserProfile"))
        m_picture = std::make_unique<KruspImageView>(view);
    if (!m_rowTimeline)
        m_rowTimeline = CreateRetainedTimeline(LeaderboardLayouts::kWeeklyRow);
    if (!m_tierTimeline)
        m_tierTimeline = CreateRetainedTimeline(kRankTierLayout);
    m_normal = getChildByName("Panel_LB_Normal_BG");
    m_top3 = getChildByName("Panel_LB_Top3_BG");
    m_row = nullptr;
    // The row and its panel pass touches on to their parents, so that a drag begun on a row can
    // still scroll the list. The panel needs touch enabled as well, or it would get no clicks of
    // its own.
    setPropagateTouchEvents(true);
    if (m_playerPanel) {
        m_playerPanel->setPropagateTouchEvents(true);
        m_playerPanel->setTouchEnabled(true);
    }
    if (m_arrow) m_arrow->addClickEventListener([this](cocos2d::Ref*) { OpenInfo(); });
    if (m_login)
        m_login->addClickEventListener([](cocos2d::Ref*) {
            if (GetLeaderboardServices().startSocialLogin)
                GetLeaderboardServices().startSocialLogin();
        });
}

void CLLeaderboardElement::OnViewUnloaded()
{
    // Each timeline is stopped on the node it was played on, the row's on this cell and the tier's
    // on m_tierLayer, before its reference is given up.
    if (m_rowTimeline)
        stopAction(m_rowTimeline);
    if (m_tierTimeline && m_tierLayer)
        m_tierLayer->stopAction(m_tierTimeline);
    ReleaseLeaderboardTimeline(m_rowTimeline);
    ReleaseLeaderboardTimeline(m_tierTimeline);
    m_rareGem.reset();
    for (auto& boost : m_boosts)
        boost.reset();
    m_picture.reset();
}

void CLLeaderboardElement::AttachToScene()
{
    SubscribeLeaderboardMessages(this, {LeaderboardMessages::kRivalAccepted});
}

void CLLeaderboardElement::DetachFromScene()
{
    UnsubscribeLeaderboardMessages(this, {LeaderboardMessages::kRivalAccepted});
}

// The payload is not read: each attached cell refreshes from its own record, whichever player's
// flag changed.
bool CLLeaderboardElement::HandleMessage(int32_t messageId, void*)
{
    // A rival flag the server accepted: the tab and the boost panel follow it.
    if (messageId == LeaderboardMessages::kRivalAccepted && m_row && m_row->player) {
        if (m_rivalTab)
            m_rivalTab->setVisible(m_row->player->mRival);
        UpdateBoostPanel(true);
    }
    return true;
}

// The first match wins, so the order matters. The two marker ids come before the player test
// because such rows need no player, and the local test comes before the place. With a score above
// 0 at index 1, the local player gets animation_LBPlayer and another player animation_LBTop3; at
// score 0 the other player gets animation_LBNoScore even there. An empty result means the row has
// no animation, and the caller plays none.
std::string CLLeaderboardElement::RowAnimation(const WeeklyLeaderboardRow& row)
{
    if (row.id == WeeklyRows::kPlaceholderId)
        return "animation_LBFB";
    if (row.id == kNoPlayerRowId)
        return "animation_LBPC";
    if (!row.player)
        return row.id == WeeklyRows::kDefaultUserId ? "animation_LBPlayerNoScore" : std::string();
    if (row.isLocal)
        return row.player->mHighScore == 0 ? "animation_LBPlayerNoScore" : "animation_LBPlayer";
    if (row.player->mHighScore == 0)
        return "animation_LBNoScore";
    // A negative index compares as the largest: a row without a place is a plain one.
    return static_cast<uint32_t>(row.index) < 3u ? "animation_LBTop3" : "animation_LBNormal";
}

// Binds the cell to a row that may differ from the one it showed before. The pointer is kept, not
// the data, and the tap handlers use it later, so the row has to stay in place until the next
// SetData. A null row only clears the tap and the picture.
void CLLeaderboardElement::SetData(WeeklyLeaderboardRow* row)
{
    // Rows made while their view is still loading are filled before the view reaches them.
    if (!m_loaded) LoadMembers();
    m_row = row;
    // The old tap and picture go first, because the returns below for a null row or a missing
    // player would otherwise leave those of the previous row.
    if (m_playerPanel)
        m_playerPanel->addClickEventListener(nullptr);
    if (m_picture)
        ShowDefaultPlayerPicture(*m_picture);
    if (!row) return;
    // Runs before the player test because rows without a player get their texts in there: the
    // login prompt, and the default user's "You" with rank 1.
    SetupAnimationStates(true);
    const PlayerRecord* player = row->player;
    if (!player)
        return;
    // The conditional yields a temporary string whose life the reference extends to the end of the
    // method.
    const std::string& appleId =
        LeaderboardPlayerData() ? UserTracker(*LeaderboardPlayerData()).GetAppleId() : std::string();
    // The empty test matters: without an Apple id, a record whose id is empty would otherwise
    // match and be shown as the player.
    const bool own =
        row->isLocal || player->mId == WeeklyRows::kDefaultUserId || (!appleId.empty() && player->mId == appleId);
    // Names come from other players: drawn in their printable form, cut to the row's length.
    std::string name = own ? std::string("YOU") : Nickname::Printable(player->mName);
    // The dots come on top of the limit, so a cut name is kMaxNameLength + 3 long.
    if (name.size() > kMaxNameLength)
        name = name.substr(0, kMaxNameLength) + "...";
    if (m_name)
        m_name->setString(name);
    // A negative score is shown as 0.
    if (m_score)
        m_score->setString(WideToNarrowString(FormatGroupedInt64(std::max<int64_t>(player->mHighScore, 0))));
    // Indices count from 0 and shown ranks from 1, so index 0 reads "1".
    if (m_rank)
        m_rank->setString(std::to_string(row->index + 1));
    LoadProfilePicture();
}

// Sets what depends on the kind of row: login prompt, friends marker, default user without a
// record, or a player. SetData adds the player's name, score and picture afterwards.
void CLLeaderboardElement::SetupAnimationStates(bool showBoostPanel)
{
    if (!m_loaded)
        LoadMembers();
    if (!m_row)
        return;
    const WeeklyLeaderboardRow& row = *m_row;
    m_rowAnimation = RowAnimation(row);
    // The local row without a score plays two animations in turn: animation_LBPlayer here, then
    // animation_LBPlayerNoScore, which RowAnimation chose for it.
    if (row.isLocal && row.player && row.player->mHighScore == 0)
        PlayLeaderboardAnimation(this, m_rowTimeline, "animation_LBPlayer", true);
    if (!m_rowAnimation.empty())
        PlayLeaderboardAnimation(this, m_rowTimeline, m_rowAnimation, true);
    const bool prompt = row.id == WeeklyRows::kPlaceholderId;
    // The prompt row offers the login (where the platform has one) in place of a player.
    if (m_login)
        m_login->setVisible(prompt && static_cast<bool>(GetLeaderboardServices().startSocialLogin));
    if (prompt) {
        if (m_rank)
            m_rank->setString(std::string());
        if (m_name)
            m_name->setString(ScreenTexts::kLogInToPlayWithFriends);
        if (m_score)
            m_score->setString(std::string());
        if (m_arrow)
            m_arrow->setVisible(false);
        if (m_boostPanel)
            m_boostPanel->setVisible(false);
        if (m_rivalTab)
            m_rivalTab->setVisible(false);
        // The prompt holds no place: its tier plate is the plain one.
        m_tierAnimation = "animation_RankTierNormal";
        PlayLeaderboardAnimation(m_tierLayer, m_tierTimeline, m_tierAnimation, false);
        // The whole prompt row works as a login button. The service is tested at the tap, so a
        // platform without a social login only hears the sound.
        if (m_playerPanel)
            m_playerPanel->addClickEventListener([](cocos2d::Ref*) {
                ScreenServiceCalls::PostSound("Play_generic_tap");
                if (GetLeaderboardServices().startSocialLogin)
                    GetLeaderboardServices().startSocialLogin();
            });
        // The prompt must not reach the steps below: with no player in the row,
        // ConfigureSliderButton would remove the login tap just set.
        return;
    }
    if (row.id == kNoPlayerRowId) {
        if (m_rank)
            m_rank->setString(std::string());
    } else if (!row.player && row.id == WeeklyRows::kDefaultUserId) {
        if (m_rank)
            m_rank->setString("1");
        if (m_name)
            m_name->setString("You");
    }
    // Set for rows without a player too, so a tab shown for the cell's previous player goes away.
    if (m_rivalTab)
        m_rivalTab->setVisible(row.player && row.player->mRival);
    UpdateRankTier();
    UpdateBoostPanel(showBoostPanel);
    ConfigureSliderButton();
}

// Takes a rank counted from 1 and writes it into the shared row as an index counted from 0, so
// code reading the row later sees the new place. Rank 1 becomes index 0, which is gold outside a
// tournament; rank 0 becomes index -1, with a blank text.
void CLLeaderboardElement::SetRank(int32_t rank)
{
    if (!m_loaded) LoadMembers();
    if (m_rank) m_rank->setString(rank > 0 ? std::to_string(rank) : std::string());
    if (m_row)
        m_row->index = rank - 1;
    UpdateRankTier();
}

// The plate follows a tier index from one of two sources. A tournament row asks the current tour
// for the tier of its rank, counted from 1, so rank 5 is silver if it falls in tier 1. A weekly
// row uses its place directly, so the same rank 5 is index 4 and plain. A missing controller, tour
// or tier gives -1, also plain.
void CLLeaderboardElement::UpdateRankTier()
{
    if (!m_row)
        return;
    int tier = -1;
    if (m_row->tournament) {
        TourController* controller = TourScreensController();
        const auto info = controller ? controller->GetCurrentTourInfo() : nullptr;
        const auto found = info ? info->GetTierForRank(m_row->index + 1) : nullptr;
        tier = found ? found->GetIndex() : -1;
    } else {
        tier = m_row->index;
    }
    m_tierAnimation = tier == 0   ? "animation_RankTierGold"
                      : tier == 1 ? "animation_RankTierSilver"
                      : tier == 2 ? "animation_RankTierBronze"
                                  : "animation_RankTierNormal";
    PlayLeaderboardAnimation(m_tierLayer, m_tierTimeline, m_tierAnimation, false);
}

// The boosts are shown only under a social login, for another player with a score who is in the
// top three, a rival, or marked aboveLocal. A plain player at index 7 gets no panel; once that
// player is a rival, the panel appears. The unsigned cast keeps index -1 out of the top three.
void CLLeaderboardElement::UpdateBoostPanel(bool showBoostPanel)
{
    if (!m_boostPanel || !m_row)
        return;
    const PlayerRecord* player = m_row->player;
    const bool qualifies = SocialLoggedIn() && player && player->mHighScore > 0 && !m_row->isLocal &&
                           (static_cast<uint32_t>(m_row->index) < 3u || player->mRival || m_row->aboveLocal);
    m_boostPanel->setVisible(showBoostPanel && qualifies);
    if (!qualifies)
        return;
    // All slots are blanked before they are filled. A player with one boost fills slot 0, and
    // slots 1 and 2 show the empty plate, not the boosts of the player the cell showed before.
    for (auto& boost : m_boosts)
        if (boost)
            boost->LoadTexture(kNoBoostPicture, kTextureSourceFrame);
    for (size_t k = 0; k < 3 && k < player->mBoosts.size(); ++k)
        if (m_boosts[k])
            m_boosts[k]->SetImage(
                KruspImageCache::GetImageEntry(kBoostPictureGroup, player->mBoosts[k].mId, false, false));
    if (m_rareGem && !player->mRareGemUsed.empty())
        m_rareGem->SetImage(KruspImageCache::GetImageEntry(kRareGemPictureGroup, player->mRareGemUsed, false, false));
}

void CLLeaderboardElement::LoadProfilePicture()
{
    if (!m_picture || !m_row || !m_row->player)
        return;
    // Players' pictures are fetched for a social login (whose friends have them) and for the
    // default user; bundled pictures are never chosen by a name that came from the server.
    if (SocialLoggedIn() || m_row->player->mId == WeeklyRows::kDefaultUserId)
        ShowPlayerPicture(*m_picture, m_row->player->mProfilePicPath);
}

void CLLeaderboardElement::ConfigureSliderButton()
{
    if (!m_row)
        return;
    // Without a social login only the player's own row opens the slider.
    const bool opens = m_row->player && (SocialLoggedIn() || m_row->isLocal);
    if (m_arrow)
        m_arrow->setVisible(opens);
    // The panel opens the same info as the arrow, so both follow the same condition. The listener
    // is set in either case, because the cell may still hold the one of its previous row.
    if (m_playerPanel) {
        if (opens)
            m_playerPanel->addClickEventListener([this](cocos2d::Ref*) { OpenInfo(); });
        else
            m_playerPanel->addClickEventListener(nullptr);
    }
}

// Opens the slider through a message, so the cell needs no pointer to it. The position travels
// inside the row, which is the payload the slider keeps.
void CLLeaderboardElement::OpenInfo()
{
    if (!m_row || !m_row->player) return;
    cocos2d::Node* anchor = m_arrow ? static_cast<cocos2d::Node*>(m_arrow) : this;
    // The anchor's position is relative to its parent, so it is the parent that converts it. World
    // coordinates are used because the slider sits under another node and converts them into its
    // own parent's space.
    const cocos2d::Vec2 world = anchor->getParent() ? anchor->getParent()->convertToWorldSpace(anchor->getPosition())
                                                     : anchor->getPosition();
    m_row->buttonPosition[0] = world.x;
    m_row->buttonPosition[1] = world.y;
    SendLeaderboardMessage(LeaderboardMessages::kOpenInfo, m_row);
}

std::string CLLeaderboardElement::GetRankText() const { return WeeklyText(m_rank); }
std::string CLLeaderboardElement::GetNameText() const { return WeeklyText(m_name); }
std::string CLLeaderboardElement::GetScoreText() const { return WeeklyText(m_score); }

// ---- the info element -----------------------------------------------------------------------

CLLeaderboardSlider::CLLeaderboardSlider() = default;

CLLeaderboardSlider::~CLLeaderboardSlider()
{
    ReleaseLeaderboardTimeline(m_timeline);
}

void CLLeaderboardSlider::LoadMembers()
{
    // The poke's confirmation answers the controller (the screen outlives its popups).
    m_poke = std::make_unique<PokeController>(WeeklyPokeServices([this](std::string action) {
        // OnViewUnloaded drops the controller, so an answer that comes after it finds null and
        // does nothing.
        if (m_poke) m_poke->OnPopupAction(action);
    }));
    m_rival = std::make_unique<RivalController>();
    m_pokeButton = LeaderboardChild<cocos2d::ui::Button>(this, "Btn_Poke");
    m_rivalButton = LeaderboardChild<cocos2d::ui::Button>(this, "Btn_Rival");
    m_rivalActive = LeaderboardChild<cocos2d::ui::Button>(this, "Btn_RivalActive");
    m_replay = LeaderboardChild<cocos2d::ui::Button>(this, "Btn_WatchReplay");
    m_stats = LeaderboardChild<cocos2d::ui::Button>(this, "Btn_Stats");
    // Stays disabled until UpdateReplayButton finds a replay that can be watched, which happens
    // after the opening animations.
    if (m_replay) m_replay->setEnabled(false);
    // Unlike the row's LoadMembers, this one has no guard against a second run, so the image views
    // and the timeline of an earlier run are let go before new ones are made.
    m_rareGem.reset();
    if (auto* view = LeaderboardChild<cocos2d::ui::ImageView>(this, "LB_RG"))
        m_rareGem = std::make_unique<KruspImageView>(view);
    for (int k = 0; k < 3; ++k) {
        m_levels[k] = LeaderboardChild<cocos2d::ui::Text>(this, ("Level_Boost" + std::to_string(k)).c_str());
        m_boosts[k].reset();
        if (auto* view = LeaderboardChild<cocos2d::ui::ImageView>(this, ("LB_Boost" + std::to_string(k)).c_str()))
            m_boosts[k] = std::make_unique<KruspImageView>(view);
    }
    m_row = nullptr;
    m_player = nullptr;
    ReleaseLeaderboardTimeline(m_timeline);
    m_timeline = CreateRetainedTimeline(LeaderboardLayouts::kWeeklySlider);
    // A poke goes to a friend of the social network: where the platform has no social login
    // there is nobody it could reach, so the button is not offered.
    if (m_pokeButton) m_pokeButton->setVisible(static_cast<bool>(GetLeaderboardServices().startSocialLogin));
    if (m_pokeButton) m_pokeButton->addClickEventListener([this](cocos2d::Ref*) { PressPoke(); });
    // Both rival buttons share one handler, which asks for the opposite of the player's present
    // flag.
    if (m_rivalButton) m_rivalButton->addClickEventListener([this](cocos2d::Ref*) { PressRival(); });
    if (m_rivalActive) m_rivalActive->addClickEventListener([this](cocos2d::Ref*) { PressRival(); });
    if (m_stats) m_stats->addClickEventListener([this](cocos2d::Ref*) { PressStats(); });
    if (m_replay) m_replay->addClickEventListener([this](cocos2d::Ref*) { PressReplay(); });
}

void CLLeaderboardSlider::OnViewUnloaded()
{
    m_poke.reset();
    m_rival.reset();
    m_rareGem.reset();
    for (auto& boost : m_boosts)
        boost.reset();
    if (m_timeline) m_timeline->stop();
    ReleaseLeaderboardTimeline(m_timeline);
}

// DetachFromScene has to name the same messages as this list; one missing there would still reach
// the slider after it left the scene.
void CLLeaderboardSlider::AttachToScene()
{
    SubscribeLeaderboardMessages(this, {LeaderboardMessages::kOpenInfo, LeaderboardMessages::kCloseInfo,
                                        LeaderboardMessages::kRivalAccepted, LeaderboardMessages::kPokeSending,
                                        LeaderboardMessages::kPokeAccepted, LeaderboardMessages::kPokeFailed});
}

void CLLeaderboardSlider::DetachFromScene()
{
    // The panel clears its rows when it is detached, so no pointer into them is kept here.
    m_row = nullptr;
    m_player = nullptr;
    UnsubscribeLeaderboardMessages(this, {LeaderboardMessages::kOpenInfo, LeaderboardMessages::kCloseInfo,
                                          LeaderboardMessages::kRivalAccepted, LeaderboardMessages::kPokeSending,
                                          LeaderboardMessages::kPokeAccepted, LeaderboardMessages::kPokeFailed});
}

bool CLLeaderboardSlider::HandleMessage(int32_t messageId, void* payload)
{
    switch (messageId) {
    case LeaderboardMessages::kOpenInfo: {
        // The payload is cast unchecked: whoever sends kOpenInfo has to pass a
        // WeeklyLeaderboardRow, or null, which is ignored.
        m_row = static_cast<WeeklyLeaderboardRow*>(payload);
        if (!m_row) break;
        cocos2d::Vec2 at(m_row->buttonPosition[0], m_row->buttonPosition[1]);
        if (getParent()) at = getParent()->convertToNodeSpace(at);
        // Moves a full width left of the arrow and half a height down. For an arrow at (900, 400)
        // and an element of 600 by 200, the position is (300, 300).
        setPosition(cocos2d::Vec2(at.x - getContentSize().width, at.y - 0.5f * getContentSize().height));
        setVisible(true);
        // Set before the two calls below, which both read m_player: ShowPlayer for the pictures,
        // TrackEvent for the loadout.
        m_player = m_row->player;
        ShowPlayer();
        ScreenServiceCalls::PostSound("Play_generic_tap");
        TrackEvent("LBArrow", "Weekly LB");
        break;
    }
    case LeaderboardMessages::kCloseInfo:
        Hide();
        break;
    case LeaderboardMessages::kPokeSending:
    case LeaderboardMessages::kPokeFailed:
        if (m_poke) m_poke->HandleMessage(messageId);
        break;
    case LeaderboardMessages::kPokeAccepted:
        if (m_poke) m_poke->HandleMessage(messageId);
        // Hide leaves m_row and m_player set, and the rows may be rebuilt while the slider is
        // hidden, so the buttons are refreshed only while it is visible. The controller hears the
        // message first, so the button shows the state after it.
        if (isVisible()) UpdatePokeButton();
        break;
    case LeaderboardMessages::kRivalAccepted:
        if (isVisible()) UpdateRivalButtons();
        break;
    default:
        break;
    }
    return true;
}

// Ends the repeated replay check along with the view. The row and player pointers stay, because
// PressStats and PressReplay send kCloseInfo first and then call TrackEvent, which needs m_row.
void CLLeaderboardSlider::Hide()
{
    unschedule(kReplaySchedule);
    setVisible(false);
}

void CLLeaderboardSlider::ShowPlayer()
{
    // Every slot starts empty: a slider opened for another row shows nothing of the last one.
    for (int k = 0; k < 3; ++k) {
        if (m_levels[k]) m_levels[k]->setString("");
        if (m_boosts[k])
            m_boosts[k]->LoadTexture(kNoBoostPicture, kTextureSourceFrame);
    }
    if (m_rareGem)
        m_rareGem->LoadTexture(kNoRareGemPicture, kTextureSourceFrame);
    if (m_player) {
        // The slider has three slots: of five boosts the first three are shown, and with one boost
        // the other two slots stay blank.
        const size_t used = std::min<size_t>(3, m_player->mBoosts.size());
        for (size_t k = 0; k < used; ++k) {
            const PlayerRecord::BoostEntry& boost = m_player->mBoosts[k];
            if (m_boosts[k])
                m_boosts[k]->SetImage(KruspImageCache::GetImageEntry(kBoostPictureGroup, boost.mId, false, false));
            // A level above the maximum also reads as Max. With a maximum of 5, level 4 shows "LVL
            // 4", and levels 5 and 6 show "Max".
            const bool atMax = boost.mLevel >= GetLeaderboardServices().maxBoostLevel(boost.mId);
            if (m_levels[k]) m_levels[k]->setString(atMax ? std::string("Max") : "LVL " + std::to_string(boost.mLevel));
        }
        // The gems the game ships are drawn from its own sheet, the others from their picture.
        if (m_rareGem)
            ShowRareGemPicture(*m_rareGem, m_player->mRareGemUsed);
    }
    // The buttons are not set here but when the intro ends. OnIntroFinished then sets the rival
    // and poke buttons and plays the second animation, whose end sets the replay button and starts
    // its repeated check.
    if (!PlayLeaderboardAnimation(this, m_timeline, "animation_SliderIntro", false,
                                  [this](const std::string&) { OnIntroFinished(); }))
        return;
}

void CLLeaderboardSlider::OnIntroFinished()
{
    // The intro's callback is removed before the next animation starts on the same timeline, so
    // that the end of that one cannot bring control back here.
    if (m_timeline) m_timeline->setAnimationFinishedCallback(nullptr);
    PlayerDataCache* data = LeaderboardPlayerData();
    // Compares addresses, not ids: m_player has to be the record inside the player set, since a
    // copy of it would count as a friend.
    const bool local = data && m_player && UserTracker(*data).GetCurrentUser() == m_player;
    PlayLeaderboardAnimation(this, m_timeline, local ? "animation_Player" : "animation_Friends", false,
                             [this](const std::string&) {
                                 UpdateReplayButton();
                                 // Looks again every 3 seconds while the slider is open, so a
                                 // replay that becomes watchable meanwhile enables the button.
                                 // Hide ends it.
                                 schedule([this](float) { UpdateReplayButton(); }, 3.0f, kReplaySchedule);
                             });
    if (!local) {
        UpdateRivalButtons();
        UpdatePokeButton();
    }
}

// One of the two buttons is visible at a time, by the player's flag. Brightness is only a look:
// with 3 rivals of 3 allowed the button is dimmed but still takes the tap, and PressRival passes
// the full state on to the controller.
void CLLeaderboardSlider::UpdateRivalButtons()
{
    if (!m_row || !m_player) return;
    const bool bright = !m_row->isLocal && CountRivals() < MaxRivals();
    if (m_rivalButton) {
        m_rivalButton->setBright(bright);
        m_rivalButton->setVisible(!m_player->mRival);
    }
    if (m_rivalActive) m_rivalActive->setVisible(m_player->mRival);
}

void CLLeaderboardSlider::UpdatePokeButton()
{
    if (!m_row || !m_player || !m_pokeButton) return;
    // Dimmed only, so a tap still reaches PressPoke and the controller gives the answer.
    m_pokeButton->setBright(m_row->pokeable && m_player->mPokeCount < GetLeaderboardServices().maxPokes());
}

void CLLeaderboardSlider::UpdateReplayButton()
{
    // A weekly row brings the round's header alone, as a tournament's row does; a row without
    // one has no header to play.
    const bool watchable = m_player && TourScreensReplayWatchable(*m_player);
    if (m_replay) {
        // Here the button is disabled as well as dimmed: without a watchable replay a tap must not
        // reach PressReplay.
        m_replay->setBright(watchable);
        m_replay->setEnabled(watchable);
    }
}

std::string CLLeaderboardSlider::GetLevelText(int slot) const
{
    return slot >= 0 && slot < 3 ? WeeklyText(m_levels[slot]) : std::string();
}

cocos2d::ui::Button* CLLeaderboardSlider::GetButton(const char* name) const
{
    return LeaderboardChild<cocos2d::ui::Button>(const_cast<CLLeaderboardSlider*>(this), name);
}

// The controller gets each press, whatever the button looks like, since it holds the network,
// login and limit checks. The event counts the press, not a poke that was sent.
void CLLeaderboardSlider::PressPoke()
{
    ScreenServiceCalls::PostSound("Play_generic_tap");
    if (m_poke) m_poke->RequestPoke(m_player);
    TrackEvent("Poke", "Weekly LB");
}

void CLLeaderboardSlider::PressRival()
{
    ScreenServiceCalls::PostSound("Play_generic_tap");
    if (!m_rival || !m_player) return;
    const int32_t count = CountRivals();
    // Hands over whether the limit is reached, the present count, and the wanted flag, the reverse
    // of the current one. The buttons change only when kRivalAccepted arrives.
    m_rival->RequestRivalChange(m_player, count >= MaxRivals(), count, !m_player->mRival);
    TrackEvent("Rival", "Weekly LB");
}

// With a social login the statistics are fetched first and the page opens from the callback;
// without one it opens at once. The slider closes in both cases without waiting for the fetch.
void CLLeaderboardSlider::PressStats()
{
    if (!m_player) return;
    const std::string id = m_player->mId;
    SetStatsTargetUserId(id);
    if (SocialLoggedIn()) {
        // Holds a copy of the id and nothing of the slider, because the answer may come after the
        // slider has moved to another player or is gone.
        auto done = [id](bool ok) {
            PlayerDataCache* data = LeaderboardPlayerData();
            const bool local = data && id == data->GetCurrentUserId();
            // The player's own statistics open even when the fetch failed; for anyone else a
            // failure gives the notice. The target id is set again because another press may have
            // changed it while the fetch ran.
            if (ok || local) {
                SetStatsTargetUserId(id);
                SetLeaderboardGameState(LeaderboardGameStates::kStatistics);
            } else {
                ShowOops("Cannot get stats now. Please try again later.");
            }
        };
        // A fetch that could not start is answered as a failed one, so the press always ends in
        // the page or the notice.
        if (!GetLeaderboardServices().fetch("FetchStats", id, done))
            done(false);
    } else {
        SetLeaderboardGameState(LeaderboardGameStates::kStatistics);
    }
    ScreenServiceCalls::PostSound("Play_generic_tap");
    SendLeaderboardMessage(LeaderboardMessages::kCloseInfo, nullptr);
    TrackEvent("Stats", "Weekly LB");
}

void CLLeaderboardSlider::PressReplay()
{
    if (!m_player) return;
    PlayerRecord* player = m_player;
    // A leaderboard row brings only the replay's header: its moves come with the replay fetch.
    ReplayHeader header;
    TourReplay::ParseHeader(player->GetReplayData().GetRoot(), header);
    // A header that counts at least one move is played straight from the record. A count of 0
    // leads to the fetch below, and playing waits for its answer.
    if (header.moveCount >= 1) {
        if (!GetLeaderboardServices().playReplay(*player)) ShowOops("Cannot get replay now. Please try again later.");
    } else {
        // The fetched replay lands in the record; the record outlives the fetch only while the
        // player set keeps it, so the callback looks it up again by id.
        const std::string id = player->mId;
        const bool fetching = GetLeaderboardServices().fetch("FetchReplay", id, [id](bool ok) {
            PlayerDataCache* data = LeaderboardPlayerData();
            PlayerRecord* found = data ? UserTracker(*data).FindUser(id) : nullptr;
            // The order of the tests matters: playReplay dereferences the record, so it is reached
            // only after the fetch succeeded and the player was found. Each of the three failures
            // gives the same notice.
            if (!ok || !found || !GetLeaderboardServices().playReplay(*found))
                ShowOops("Cannot get replay now. Please try again later.");
        });
        if (!fetching) ShowOops("Cannot get replay now. Please try again later.");
    }
    SendLeaderboardMessage(LeaderboardMessages::kCloseInfo, nullptr);
    TrackEvent("WR - Button Click", "Weekly LB");
}

// Reports an action together with the local player's rank, the opened row's rank and that player's
// loadout. Nothing is sent without a wired tracker, player data, an opened row and a current user.
void CLLeaderboardSlider::TrackEvent(const std::string& action, const std::string& category)
{
    const LeaderboardServices& services = GetLeaderboardServices();
    PlayerDataCache* data = LeaderboardPlayerData();
    if (!services.trackEvent.Wired() || !data || !m_row) return;
    UserTracker users(*data);
    const PlayerRecord* current = users.GetCurrentUser();
    if (!current) return;
    // For another player's row the local rank is the local player's position in the user list,
    // counted from 1; 0 is sent when the list does not hold that player. With the local player
    // fourth and the row at index 1 open, the two rank slots are "4" and "2". On the local row the
    // second slot is empty.
    int32_t localRank = 0;
    if (m_row->isLocal) {
        localRank = m_row->index + 1;
    } else {
        const std::vector<PlayerRecord>& players = users.GetUserList();
        for (size_t i = 0; i < players.size(); ++i)
            if (players[i].mId == current->mId) {
                localRank = static_cast<int32_t>(i) + 1;
                break;
            }
    }
    // Builds the rare gem followed by one part per boost, such as "gem|a-3|b-1". Without a rare
    // gem the text starts with the bar, as in "|a-3".
    std::string loadout = m_player ? m_player->mRareGemUsed : std::string();
    if (m_player)
        for (const PlayerRecord::BoostEntry& boost : m_player->mBoosts)
            loadout += "|" + boost.mId + "-" + std::to_string(boost.mLevel);
    // The receiver gets the values by position alone, so a slot with nothing to say is filled with
    // an empty value and never left out.
    services.trackEvent(4110, {{kEventText, action},
                               {kEventText, category},
                               {kEventText, std::string()},
                               {kEventNone, std::string()},
                               {kEventText, std::to_string(localRank)},
                               {kEventText, m_row->isLocal ? std::string() : std::to_string(m_row->index + 1)},
                               {kEventText, loadout},
                               {kEventText, services.deviceId()},
                               {kEventText, current->mId},
                               {kEventText, services.sessionId()}});
}

// ---- the panel ------------------------------------------------------------------------------

CLSinglePlayerLeaderboard::~CLSinglePlayerLeaderboard()
{
    ReleaseLeaderboardTimeline(m_timeline);
}

void CLSinglePlayerLeaderboard::LoadMembers()
{
    m_dummy = LeaderboardChild<CLLeaderboardElement>(this, "LB_Dummy_Item");
    m_info = LeaderboardChild<CLLeaderboardSlider>(this, "LB_Element_Info");
    m_dismiss = LeaderboardChild<cocos2d::ui::Layout>(this, "Info_Dismiss");
    m_login = LeaderboardChild<cocos2d::ui::Button>(this, "Btn_FBLogin");
    m_invite = LeaderboardChild<cocos2d::ui::Button>(this, "Btn_FB_Invite");
    m_reset = LeaderboardChild<cocos2d::ui::Text>(this, "Text_LBResets_Time");
    m_apple = LeaderboardChild<cocos2d::ui::Button>(this, "Btn_AppleSignin");
    m_loginBesideApple = LeaderboardChild<cocos2d::ui::Button>(this, "Btn_FBLogin_IOS");
    // This platform has no Sign in with Apple button layout: both stay hidden.
    for (cocos2d::ui::Button* button : {m_apple, m_loginBesideApple})
        if (button) {
            button->setOpacity(255);
            button->setVisible(false);
        }
    ReleaseLeaderboardTimeline(m_timeline);
    m_timeline = CreateRetainedTimeline(LeaderboardLayouts::kWeeklyPanel);
    // The dummy row in the layout serves only as a measure. Its size has to be read before
    // setItemSize below, and CreateCell gives it to each new cell.
    if (m_dummy) m_itemSize = m_dummy->getContentSize();
    m_list = LeaderboardChild<cocos2d::ui::UIScrollViewExtended>(this, "ScrollView_LB_extended");
    if (m_list) {
        m_list->setObserver(this);
        m_list->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
        m_list->setSpareItemCount(3);
        m_list->setItemSize(m_itemSize);
        m_list->setPropagateTouchEvents(true);
    }
    if (m_dummy) m_dummy->setVisible(false);
    if (m_info) m_info->setVisible(false);
    if (m_dismiss) {
        // The dismiss layer takes touches only while the info is open. Left on, it would catch the
        // taps meant for the rows.
        m_dismiss->setTouchEnabled(false);
        m_dismiss->addClickEventListener([](cocos2d::Ref*) {
            // Closing goes through the message, so the slider hides and the panel turns this layer
            // off in their own handlers.
            SendLeaderboardMessage(LeaderboardMessages::kCloseInfo, nullptr);
            ScreenServiceCalls::PostSound("Play_generic_close");
        });
    }
    if (m_login)
        m_login->addClickEventListener([](cocos2d::Ref*) {
            ScreenServiceCalls::PostSound("Play_generic_tap");
            // Needs no test here: UpdateLoginButtons shows this button only while startSocialLogin
            // is set.
            GetLeaderboardServices().startSocialLogin();
        });
    if (m_invite) m_invite->addClickEventListener([this](cocos2d::Ref*) { PressInvite(); });
}

// Checks the network first, then the login, then whether the login is a limited one. A limited
// login gets the popup about the settings in place of the invite, and nothing is tracked for it.
void CLSinglePlayerLeaderboard::PressInvite()
{
    ScreenServiceCalls::PostSound("Play_generic_tap");
    if (!LeaderboardNetworkAvailable()) {
        ShowGenericNotice("NO NETWORK CONNECTION", "Please connect to a network in order to invite friends.");
        return;
    }
    if (!SocialLoggedIn()) return;
    const LeaderboardServices& services = GetLeaderboardServices();
    if (services.limitedSocialLogin()) {
        auto info = CocosGenericPopUpInfo::Create();
        info->SetTitle("Invite Friends Disabled!");
        info->SetMessage("To enable Invite Friends, please enable Tracking in your Apple iOS settings.");
        auto* buttons = CocosGenericPopUpButtonInfo::Create();
        buttons->SetPositiveButton("iOS Settings", "IOS_SETTINGS");
        buttons->SetNegativeButton("NOT NOW", "NOT_NOW");
        info->SetButtonInfo(buttons);
        info->clickCallback = [](std::string button) {
            // Only the settings button acts; NOT_NOW needs no handling.
            if (button == "IOS_SETTINGS") GetLeaderboardServices().showAdConsent();
        };
        if (CocosSceneManager* manager = CocosSceneManager::GetInstance()) manager->ShowPopup("GenericPopup", info);
        return;
    }
    // Only an invite that went out is counted.
    if (services.inviteFriends()) TrackEvent("Invite Friends", "Button Clicked", nullptr);
}

// A missing id gives the number of rows, one past the last index, so a caller has to compare
// before it indexes.
size_t CLSinglePlayerLeaderboard::FindRowIndex(const std::string& id) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].id == id) return i;
    return m_rows.size();
}

// The target is optional: without one, as for an invite, the three slots about that player are
// sent empty so that the others keep their positions.
void CLSinglePlayerLeaderboard::TrackEvent(const std::string& action, const std::string& category,
                                           const PlayerRecord* target)
{
    const LeaderboardServices& services = GetLeaderboardServices();
    PlayerDataCache* data = LeaderboardPlayerData();
    if (!services.trackEvent.Wired() || !data) return;
    UserTracker users(*data);
    const PlayerRecord* current = users.GetCurrentUser();
    if (!current) return;
    auto text = [](const std::string& value) { return std::pair<int, std::string>(kEventText, value); };
    const std::pair<int, std::string> none(kEventNone, std::string());
    services.trackEvent(3734, {text(action),
                               text(category),
                               text(std::to_string(services.unreadMessages())),
                               none,
                               target ? text(std::to_string(target->mPokeCount)) : none,
                               target ? text(std::to_string(users.CountRivals())) : none,
                               text(std::to_string(FindRowIndex(current->mId) + 1)),
                               text(services.deviceId()),
                               text(current->mId),
                               target ? text(target->mId) : none});
}

void CLSinglePlayerLeaderboard::OnViewUnloaded()
{
    // The group's name is the prefix and the resolution folder in capitals: a folder "hd" gives
    // COCOS_LEADERBOARD_HD.
    GetScreenServices().unloadResourceGroup(
        UppercaseString("COCOS_LEADERBOARD_" + ScreenServiceCalls::ResolutionFolder()));
    if (m_timeline) m_timeline->stop();
    ReleaseLeaderboardTimeline(m_timeline);
}

// Fills the list from the player data already present, so rows can show before any weekly answer
// arrives. The messages then refresh them.
void CLSinglePlayerLeaderboard::AttachToScene()
{
    BuildRows();
    UpdateLoginButtons();
    using namespace LeaderboardMessages;
    SubscribeLeaderboardMessages(this, {kOpenInfo, kCloseInfo, kWeeklyFailed, kWeeklyDone, kWeeklySent, 43, 41,
                                        kTasksCancelled, 46, 45, 47, kClientConfig});
    PlayLeaderboardAnimation(this, m_timeline, "animation_Decor", true);
    UpdateResetTimer();
    // An interval of 0 runs the callback every frame. The direct call above sets the text before
    // the first one.
    schedule([this](float) { UpdateResetTimer(); }, 0.0f, kResetSchedule);
}

void CLSinglePlayerLeaderboard::DetachFromScene()
{
    using namespace LeaderboardMessages;
    UnsubscribeLeaderboardMessages(this, {kOpenInfo, kCloseInfo, kWeeklyFailed, kWeeklyDone, kWeeklySent, 43, 41,
                                          kTasksCancelled, 46, 45, 47, kClientConfig});
    unschedule(kResetSchedule);
    m_rows.clear();
    // The cells hold pointers into m_rows, so the list is emptied together with the rows.
    if (m_list) m_list->setItemCount(0);
}

// Rebuilds m_rows from the player set as it is now and gives the list the new count; without
// player data both end up empty. It runs on attach and after each weekly, configuration or cancel
// message, so it must work however often it is called.
void CLSinglePlayerLeaderboard::BuildRows()
{
    PlayerDataCache* data = LeaderboardPlayerData();
    if (!data) {
        m_rows.clear();
    } else {
        UserTracker users(*data);
        const bool wanted = (!SocialLoggedIn() && users.PlayerIsAppleSignIn()) ||
                            users.GetUserId() == WeeklyRows::kDefaultUserId;
        // Refilling the vector can move its elements, after which the row pointers given out
        // earlier no longer hold. UpdateCell hands out new ones.
        WeeklyRows::Build(users.GetUserList(), users.GetUserId(), wanted, m_rows);
    }
    if (m_list) {
        m_list->setItemCount(static_cast<int>(m_rows.size()));
        // A rebuilt list starts at the best players.
        m_list->jumpToTop();
        m_list->setInnerContainerPosition(m_list->getInnerContainerPosition(), true);
    }
    // Sent after each rebuild because the slider's m_row may belong to the old rows; a hidden
    // slider no longer refreshes its buttons from it.
    SendLeaderboardMessage(LeaderboardMessages::kCloseInfo, nullptr);
}

// Login and invite exclude each other: the invite shows while logged in, the login only while
// logged out and startable. The button beside Apple's is only ever hidden here, never shown.
void CLSinglePlayerLeaderboard::UpdateLoginButtons()
{
    const bool logged = SocialLoggedIn();
    if (m_loginBesideApple && logged) m_loginBesideApple->setVisible(false);
    // Where the application has no social login to start, its entry is not offered.
    if (m_login) m_login->setVisible(!logged && static_cast<bool>(GetLeaderboardServices().startSocialLogin));
    if (m_invite) m_invite->setVisible(logged);
}

void CLSinglePlayerLeaderboard::UpdateResetTimer()
{
    if (!m_reset) return;
    TourEpoch epoch([] { return LeaderboardNow(); });
    // A wired weeklyPeriod service takes precedence over the period reckoned from the clock. Both
    // go through WeeklyResetText, so both can show the dashes.
    if (const auto& period = GetLeaderboardServices().weeklyPeriod)
        m_reset->setString(WeeklyResetText(period()));
    else
        m_reset->setString(WeeklyResetText(epoch.GetCurrentPeriod()));
}

std::string CLSinglePlayerLeaderboard::GetResetText() const
{
    return WeeklyText(m_reset);
}

bool CLSinglePlayerLeaderboard::HandleMessage(int32_t messageId, void*)
{
    using namespace LeaderboardMessages;
    switch (messageId) {
    case kOpenInfo:
        if (m_dismiss) m_dismiss->setTouchEnabled(true);
        break;
    case kCloseInfo:
        if (m_dismiss) m_dismiss->setTouchEnabled(false);
        break;
    case kWeeklySent:
        // The list is empty while the request runs, but m_rows stays. The done and failed messages
        // both rebuild from the player set, so a failed request brings back the players already
        // known.
        if (m_list) m_list->setItemCount(0);
        break;
    case kWeeklyDone:
    case kWeeklyFailed:
    case kClientConfig:
        BuildRows();
        break;
    case kTasksCancelled:
        // A cancelled task rebuilds the rows and also refreshes the login buttons, since the login
        // state may differ by then.
        BuildRows();
        UpdateLoginButtons();
        break;
    case 41:
    case 43:
        UpdateLoginButtons();
        break;
    default:
        break;
    }
    return true;
}

// Makes an empty cell at the measured row size. UpdateCell then gives it its row.
cocos2d::Node* CLSinglePlayerLeaderboard::CreateCell()
{
    return CocosSceneUtils::CreateNodeSized(LeaderboardLayouts::kWeeklyRow, GetOwnerView(), m_itemSize);
}

// An index outside the present rows is ignored, as is a cell of another type: with 3 rows, index 3
// leaves the cell unchanged. The cell gets the address of the row inside m_rows, so what it writes
// there, such as the button position, is seen by the slider.
void CLSinglePlayerLeaderboard::UpdateCell(cocos2d::ui::UIScrollViewExtended*, int index, cocos2d::Node* cell)
{
    auto* element = dynamic_cast<CLLeaderboardElement*>(cell);
    if (element && index >= 0 && static_cast<size_t>(index) < m_rows.size())
        element->SetData(&m_rows[static_cast<size_t>(index)]);
}

}  // namespace Tavo
