/*
 * Animates a player's experience bar after a round, including the move to a new rank.
 * SetupRankData turns the record into one or two bar entries and a matching sequence of steps
 * under m_root. The scheduled UpdateAnimation advances that tree once m_started is set, and the
 * steps call back into BeginStep and RunStep. The front of m_entries is what is on display:
 * finishing the first of two fills removes it, so the later steps see the new rank. Steps end
 * either through the fill's elapsed time or through an animation's end callback.
 */
#include "game/features/leaderboards/screens/UserRank.h"

#include <algorithm>

#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "game/data/PlayerRecord.h"
#include "game/data/UserTracker.h"
#include "game/features/leaderboards/LeaderboardServices.h"
#include "game/features/leaderboards/screens/LeaderboardScreens.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/common/TimelineSupport.h"
#include "game/screens/common/UIFormat.h"
#include "game/screens/framework/ScreenServices.h"

namespace Tavo {

namespace {

constexpr const char* kRankSchedule = "CSUserRankUpdate";

// A rank index's entry for an amount of experience inside it.
CSUserRank::RankEntry RankEntryFor(int32_t index, uint64_t xp)
{
    CSUserRank::RankEntry entry;
    entry.rankNumber = index + 1;
    // The xp must not lie below the rank's start, as the unsigned subtraction would wrap to a huge
    // number. For a rank from 1000 to 1500, 1200 xp gives 200 of 500 and 40 percent. Both
    // percentages start out equal; SetupRankData then overwrites the end that should differ.
    const uint64_t start = PlayerRanks::RankStart(index);
    const uint64_t span = PlayerRanks::RankStart(index + 1) - start;
    entry.xpIntoRank = static_cast<int64_t>(xp - start);
    entry.xpSpan = static_cast<int64_t>(span);
    entry.startPercent = entry.endPercent =
        static_cast<float>(static_cast<double>(xp - start) / static_cast<double>(span) * 100.0);
    entry.title = PlayerRanks::Title(index);
    entry.badge = PlayerRanks::BadgeFrame(index);
    entry.colour = PlayerRanks::TierColour(index);
    return entry;
}

std::string Compact(int64_t value)
{
    // A negative amount is raised to 0 first, because the unsigned cast would turn it into an
    // enormous number.
    return UIFormat::FormatCompactNumber(static_cast<uint64_t>(std::max<int64_t>(value, 0)), false);
}

}  // namespace

CSUserRank::~CSUserRank()
{
    ReleaseLeaderboardTimeline(m_timeline);
}

void CSUserRank::LoadMembers()
{
    m_badge = LeaderboardChild<cocos2d::ui::ImageView>(this, "Image_Item");
    m_swapBadge = LeaderboardChild<cocos2d::ui::ImageView>(this, "Image_Item_Swap");
    m_title = LeaderboardChild<cocos2d::ui::Text>(this, "Txt_Name");
    m_rank = LeaderboardChild<cocos2d::ui::Text>(this, "Txt_Desc");
    m_bar = LeaderboardChild<cocos2d::ui::LoadingBar>(this, "LoadingBar");
    m_xp = LeaderboardChild<cocos2d::ui::Text>(this, "Text_MoreFree");
    m_particle = getChildByName("Particle_12");
    ReleaseLeaderboardTimeline(m_timeline);
    m_timeline = CreateRetainedTimeline(LeaderboardLayouts::kRank);
    if (m_particle) m_particle->setVisible(false);
    m_started = false;
    m_rankedUp = false;
    // Reset only here, so the progression animation and its sound accompany one fill per load.
    m_firstBarPending = true;
    m_entries.clear();
    m_current = nullptr;
    m_root = std::make_unique<LeaderboardStep>(this);
}

void CSUserRank::OnViewUnloaded()
{
    // The steps hold a pointer to this panel and m_current points at one of them, so both are
    // dropped together.
    m_root.reset();
    m_current = nullptr;
    if (m_timeline) m_timeline->stop();
    ReleaseLeaderboardTimeline(m_timeline);
}

void CSUserRank::AttachToScene()
{
    // An interval of 0 calls the update every frame; the key is what DetachFromScene uses to
    // remove it.
    schedule([this](float dt) { UpdateAnimation(dt); }, 0.0f, kRankSchedule);
    SetupRankData();
    // SetupRankData has cleared the old steps, so a pointer left from an earlier run must not stay
    // behind.
    m_current = nullptr;
}

void CSUserRank::DetachFromScene()
{
    unschedule(kRankSchedule);
}

void CSUserRank::UpdateAnimation(float dt)
{
    if (m_started && m_root && !m_root->GetChildren().empty()) m_root->Update(dt);
}

void CSUserRank::SetupRankData()
{
    m_entries.clear();
    m_rankedUp = false;
    if (m_root) m_root->ClearChildren();
    PlayerDataCache* data = LeaderboardPlayerData();
    if (!data) return;
    UserTracker users(*data);
    // The list keeps its order: it is the order of the weekly rows' last build, from which the
    // post-round swap on the same results screen reads the player's place before the round.
    // Sorting it here, before the swap builds its rows, would hide every rise.
    const PlayerRecord* record = users.FindUser(users.GetUserId());
    if (!record) return;
    const uint64_t xp = static_cast<uint64_t>(std::max<int64_t>(record->mXP, 0));
    // The last score is limited to 0 up to xp, so xp - last, the amount before the round, cannot
    // wrap below zero.
    const uint64_t last = std::min<uint64_t>(static_cast<uint64_t>(std::max<int64_t>(record->GetLastScore(), 0)), xp);
    const int32_t r0 = GetPlayerRankFromXP(xp - last);
    const int32_t r1 = GetPlayerRankFromXP(xp);
    // Suppose ranks start at 500, 1000 and 1500, with 1200 xp of which 300 are new. The old entry
    // runs from 80 to 100 percent and the new one from 0 to 40. However many ranks the round
    // crossed, only the first and the last get an entry.
    if (r0 != r1) {
        m_rankedUp = true;
        RankEntry old = RankEntryFor(r0, xp - last);
        old.endPercent = 100.0f;
        m_entries.push_back(old);
        if (m_particle) m_particle->setVisible(true);
    }
    RankEntry now = RankEntryFor(r1, xp);
    // Without a rank-up both amounts lie in the same rank, so the earlier percentage can be
    // computed against r1. After a rank-up the earlier amount is below r1's start and the
    // subtraction would wrap, so the fill begins at 0.
    now.startPercent = m_rankedUp ? 0.0f : RankEntryFor(r1, xp - last).startPercent;
    m_entries.push_back(now);

    // Taken after the last push_back, which could otherwise move the elements and leave the
    // reference dangling.
    const RankEntry& first = m_entries.front();
    if (m_rank) m_rank->setString("RANK " + std::to_string(first.rankNumber));
    if (m_xp) m_xp->setString(Compact(first.xpIntoRank) + " / " + Compact(first.xpSpan));
    auto step = [this](int32_t type, float duration) {
        m_root->AddChild(std::make_unique<LeaderboardStep>(this, type, 1, true, duration));
    };
    // Without a rank-up this is the whole sequence. With one, the old bar fills, the two
    // animations play, a short pause follows and the new rank's bar fills.
    step(kBarFill, 1.0f);
    if (m_rankedUp) {
        step(kRankUpAnimation, 1.0f);
        step(kNewRank, 1.0f);
        step(kTimer, 0.2f);
        step(kBarFill, 1.0f);
    }
    if (m_bar) m_bar->setPercent(first.startPercent);
    if (m_badge) m_badge->loadTexture(first.badge, cocos2d::ui::Widget::TextureResType::PLIST);
    // m_rankedUp guarantees a second entry, so index 1 exists here and is the new rank.
    if (m_rankedUp && m_swapBadge)
        m_swapBadge->loadTexture(m_entries[1].badge, cocos2d::ui::Widget::TextureResType::PLIST);
    if (m_title) m_title->setString(first.title);
}

void CSUserRank::BeginStep(LeaderboardStep* step)
{
    // Must be set before an animation starts, since its end callback completes whichever step is
    // current.
    m_current = step;
    auto ended = [this](const std::string&) { OnRankUpAnimationEnd(); };
    switch (step->GetType()) {
    case kNewRank:
        ShowNewRank();
        if (!m_entries.empty())
            ScreenServiceCalls::Log("rank panel: shows RANK " + std::to_string(m_entries.front().rankNumber));
        // When the animation cannot be played no end callback will come, so the step completes
        // itself; otherwise the sequence would stall here.
        if (!PlayLeaderboardAnimation(this, m_timeline, "animation_RankUp01", false, ended)) step->Complete();
        if (m_swapBadge && !m_entries.empty()) {
            const PlayerRanks::Colour c = m_entries.front().colour;
            m_swapBadge->setColor(cocos2d::Color3B(c.r, c.g, c.b));
        }
        ScreenServiceCalls::PostSound("Play_SFX_New_PostGame_CelebratoryRankUp");
        break;
    case kRankUpAnimation:
        if (!m_entries.empty())
            ScreenServiceCalls::Log("rank panel: rank-up to RANK " + std::to_string(m_entries.front().rankNumber));
        // Stops the progression animation begun with the first fill before the rank-up one takes
        // over the same timeline.
        if (m_timeline) m_timeline->stop();
        if (!PlayLeaderboardAnimation(this, m_timeline, "animation_RankUp", false, ended)) step->Complete();
        break;
    case kBarFill:
        if (m_rankedUp && m_firstBarPending) {
            PlayLeaderboardAnimation(this, m_timeline, "animation_RankUpProgression", true);
            m_firstBarPending = false;
            ScreenServiceCalls::PostSound("Play_SFX_New_Postgame_BarRiser");
        }
        break;
    default:
        // kTimer has nothing to start or draw in this panel.
        break;
    }
}

void CSUserRank::OnRankUpAnimationEnd()
{
    if (m_current) m_current->Complete();
}

void CSUserRank::RunStep(LeaderboardStep* step, float dt)
{
    // Other step types need no work per frame here: the animated ones finish by callback.
    if (step->GetType() == kBarFill) UpdateBarFill(step, dt);
}

void CSUserRank::UpdateBarFill(LeaderboardStep* step, float dt)
{
    GameEndAnimation* record = step->GetRecord();
    if (!record || m_entries.empty()) return;
    const RankEntry& entry = m_entries.front();
    record->elapsed += dt;
    // A duration of zero or less counts as already full, which also avoids the division.
    const float t = record->duration > 0.0f ? std::min(record->elapsed / record->duration, 1.0f) : 1.0f;
    // Linear blend: from 80 to 100 percent, a quarter of the way through gives 85.
    const float p = entry.startPercent * (1.0f - t) + entry.endPercent * t;
    if (m_rankedUp && m_particle && m_bar) {
        const float width = m_bar->getContentSize().width;
        // Places the particle at the fill's edge, taking the bar's position as its middle. A bar
        // 200 wide at x 300 and 85 percent gives 300 - 100 + 170 = 370.
        m_particle->setPositionX(m_bar->getPositionX() - width / 2.0f + width * p / 100.0f);
        // The exact comparison works because std::min returns precisely 1.0f once the time is up.
        if (t == 1.0f) m_particle->setVisible(false);
    }
    if (m_bar) m_bar->setPercent(p);
    // Strictly greater, so a frame landing exactly on the duration draws the full bar and the step
    // ends on the next one.
    if (record->elapsed > record->duration) {
        // The last entry is kept, since ShowNewRank and later fills read the front. The entry
        // reference above refers to the erased element and must not be used after this.
        if (m_entries.size() >= 2) m_entries.erase(m_entries.begin());
        step->Complete();
    }
}

void CSUserRank::ShowNewRank()
{
    // Relies on the first fill having removed the old entry, so the front is the rank just
    // reached.
    if (m_entries.empty()) return;
    const RankEntry& first = m_entries.front();
    if (m_rank) m_rank->setString("RANK " + std::to_string(first.rankNumber));
    if (m_xp) m_xp->setString(Compact(first.xpIntoRank) + "/" + Compact(first.xpSpan));
    if (m_title) m_title->setString(first.title);
    cocos2d::Node* place = getChildByName("FileNode_4");
    // The texts above are already updated; a layout without this placeholder only goes without the
    // burst.
    if (!place) return;
    cocos2d::Node* burst =
        CocosSceneUtils::CreateNodeSized(LeaderboardLayouts::kRankUpParticle, GetOwnerView(), place->getContentSize());
    if (!burst) return;
    // The burst takes its place's box: its own anchor would put its corner at the place's middle.
    burst->setAnchorPoint(place->getAnchorPoint());
    burst->setPosition(place->getPosition());
    addChild(burst);
}

std::string CSUserRank::GetText(const char* name) const
{
    // The lookup takes a non-const parent, hence the cast; nothing is modified. An unknown name,
    // or a node that is not a text, yields an empty string.
    auto* text = LeaderboardChild<cocos2d::ui::Text>(const_cast<CSUserRank*>(this), name);
    return text ? text->getString() : std::string();
}

float CSUserRank::GetBarPercent() const
{
    return m_bar ? m_bar->getPercent() : 0.0f;
}

}  // namespace Tavo
