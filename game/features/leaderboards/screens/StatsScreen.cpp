/*
 * Builds one player's statistics page over a UI-library scene and keeps it running until the
 * player goes back to the main menu. The StatsWidget constructor creates the scene, then hangs
 * child widgets on it for the rank, the name plates with their graph, and the medals. Those
 * children fill in their scene elements once, while they are constructed, from the player record
 * looked up by id. After that only the experience meter changes, in Update, and the graph series
 * are painted by hand in Draw. The graph and the screen keep a reference to the host, so the host
 * must outlive them.
 */
#include "game/features/leaderboards/screens/StatsScreen.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/NumberFormat.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/TavoMatrix.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/widgets/KruspImageCache.h"
#include "TavoAppFramework/widgets/ScrollWidget.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"
#include "TavoAppFramework/widgets/UIText.h"
#include "TavoAppFramework/widgets/WebImage.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/PlayerRecord.h"
#include "game/data/UserTracker.h"
#include "game/features/leaderboards/LeaderboardServices.h"
#include "game/features/leaderboards/NicknameRules.h"
#include "game/features/leaderboards/PlayerRanks.h"
#include "game/features/leaderboards/screens/MedalList.h"
#include "game/screens/common/KruspImageView.h"

namespace Tavo {

namespace {

// A scene lookup can fail in two ways, with a null pointer or with a null object standing in for
// the element; both count as absent here.
bool Present(const UIBase* element)
{
    return element && !element->IsNullObject();
}

// Without a host measure each byte counts as 12 pixels, so "Bob's Stats" (11 bytes) measures 132.
// Bytes are counted, not letters, so a letter of two UTF-8 bytes measures 24.
float StatsTextWidth(const StatsScreenHost& host, const UIText* element, const std::string& text)
{
    return host.textWidth ? host.textWidth(element, text) : 12.0f * static_cast<float>(text.size());
}

// Null when there is no player data, so callers test the result before they read it.
PlayerRecord* StatsPlayer(const std::string& id)
{
    PlayerDataCache* data = LeaderboardPlayerData();
    return data ? UserTracker(*data).FindUser(id) : nullptr;
}

std::string StatsCurrentUserId()
{
    PlayerDataCache* data = LeaderboardPlayerData();
    return data ? data->GetCurrentUserId() : std::string();
}

// The rank meters that counted up to their experience in this run: the log names each by its
// number, so the support log tells which statistics page had settled on the player's experience.
int32_t gMetersCounted = 0;

std::string Grouped(int64_t value)
{
    return WideToNarrowString(FormatGroupedInt64(value));
}

}  // namespace

// ---- the rank -------------------------------------------------------------------------------

CRankWidget::CRankWidget(UIBase* rankElement, const std::string& userId, const StatsScreenHost& host)
{
    // The experience is raised to zero before the unsigned cast: -1 would otherwise become
    // 18446744073709551615 and count as an enormous amount of experience.
    const PlayerRecord* record = StatsPlayer(userId);
    // A player without a record shows the first rank.
    const uint64_t xp = record ? static_cast<uint64_t>(std::max<int64_t>(record->mXP, 0)) : 0;
    m_rank = PlayerRanks::ShownRank(xp);
    // The rank and the meter are set before the scene is looked at, so GetShownRank answers and
    // Update can count even when the scene has no rank element.
    m_meter = std::make_unique<RankMeter>(xp);
    UILibSceneBuilder* builder = host.builder;
    if (!builder || !rankElement) return;
    // Ranks shown count from 1 and titles from 0: rank 1 takes title 0.
    if (UIText* title = builder->GetText(".rank_title", rankElement); Present(title))
        title->SetText(PlayerRanks::Title(m_rank - 1), 0, false);
    if (UIText* number = builder->GetText(".rank_title.rank_num", rankElement); Present(number))
        number->SetText("RANK " + std::to_string(m_rank), 1, false);
    // These two are kept for RefreshMeter, which runs again on later updates; either may be absent
    // and is tested there each time.
    m_meterText = builder->GetText(".meter.meter_num", rankElement);
    m_meterFill = builder->GetImage(".meter.meter_fill", rankElement);
    auto hide = [&](const std::string& path) {
        UIBase* element = builder->GetObject(path, rankElement);
        if (Present(element)) element->HideAndDisable();
    };
    auto show = [&](const std::string& path) {
        UIBase* element = builder->GetObject(path, rankElement);
        if (Present(element)) element->ShowAndEnable();
    };
    // Everything the badge area can show is hidden first, so that only the pieces chosen below
    // remain visible. Each tier from 0 to 10 has three variants, for example ".badges.rb_3_b",
    // ".badges.rb_3" and ".badges.rb_3_g".
    for (int n = 0; n <= 10; ++n) {
        const std::string tier = std::to_string(n);
        hide(".badges.rb_" + tier + "_b");
        hide(".badges.rb_" + tier);
        hide(".badges.rb_" + tier + "_g");
    }
    for (const char* base : {".badges.badge_dudu.bg_base_b", ".badges.badge_dudu.bg_base", ".badges.badge_dudu.bg_base_g"})
        hide(base);
    for (int n = 1; n <= 10; ++n) {
        const std::string gem = ".badges.badge_dudu.bg_gem.gem" + std::to_string(n);
        hide(gem);
        hide(gem + ".gem" + std::to_string(n) + "_over");
    }
    // A bronze badge is complete with its own path. The other metals also need a base, which
    // differs for gold, and a gem with its overlay: gem 4 shows "gem4" and, inside it,
    // "gem4_over". The base and the gem stay hidden for bronze.
    const PlayerRanks::Badge badge = PlayerRanks::BadgeOf(m_rank);
    show(PlayerRanks::BadgePath(badge));
    if (badge.metal != PlayerRanks::kBronze) {
        show(badge.metal == PlayerRanks::kGold ? ".badges.badge_dudu.bg_base_g" : ".badges.badge_dudu.bg_base");
        const std::string gem = ".badges.badge_dudu.bg_gem.gem" + std::to_string(badge.gem);
        show(gem);
        show(gem + ".gem" + std::to_string(badge.gem) + "_over");
    }
    // Fills the meter at once, so the scene's own text and full bar do not stand there until the
    // first Update.
    RefreshMeter();
}

// The meter is compared before it is refreshed. When its value has reached the target, m_done is
// set, the meter is refreshed one last time and the log line is written; later calls return early,
// so each widget logs at most once.
void CRankWidget::Update()
{
    Widget::Update();
    if (m_done || !m_meter) return;
    if (m_meter->GetValue() == m_meter->GetMeter().into) m_done = true;
    RefreshMeter();
    if (m_done)
        ConnectionLog::LogInfo(__LINE__, "Stats",
                               "rank meter " + std::to_string(++gMetersCounted) + " counted up to its experience");
}

void CRankWidget::RefreshMeter()
{
    if (!m_meter) return;
    // Without a fill element the width is 0, but the meter is still refreshed so that the text can
    // follow it.
    const int32_t width = Present(m_meterFill) ? m_meterFill->mWidth : 0;
    const RankMeter::Frame frame = m_meter->Refresh(width);
    if (Present(m_meterText)) m_meterText->SetText(frame.text, 1, false);
    // The bar is shortened from the right: its bounds start at 0 and are as wide as the frame
    // says, at the element's full height.
    if (Present(m_meterFill)) m_meterFill->mImageComponent.SetBounds(Rect(0, 0, frame.fillWidth, m_meterFill->mHeight));
}

// ---- the name plates ------------------------------------------------------------------------

CNamePlateWidget::CNamePlateWidget(UIBase* plate, const std::string& userId, const StatsScreenHost& host)
{
    UILibSceneBuilder* builder = host.builder;
    if (!builder || !Present(plate)) return;
    const PlayerRecord* record = StatsPlayer(userId);
    // The element names depend on whose plate it is, not on its place: the current user has
    // ".name1" and ".pic_you", anybody else ".name1b" and ".pic_them".
    const bool local = userId == StatsCurrentUserId();
    UIText* name = builder->GetText(local ? ".name1" : ".name1b", plate);
    UIText* score = nullptr;
    UIText* label = nullptr;
    int64_t value = record ? record->mHighScore : 0;
    if (local) {
        // Scenes come in two layouts. If the score lies inside ".alhs", that element is also the
        // label to be written; otherwise the score lies under the name and there is no label to
        // set.
        score = builder->GetText(".alhs.score1", plate);
        if (Present(score))
            label = builder->GetText(".alhs", plate);
        else
            score = builder->GetText(".name1.score1", plate);
        // A logged-in player keeps the record's high score. One who is not logged in gets a
        // counter from the player data instead, a separate one for Apple sign-in. With no player
        // data there is no record either, and the value stays 0.
        PlayerDataCache* data = LeaderboardPlayerData();
        std::string labelText = "All Time High Score";
        if (data && UserTracker(*data).PlayerIsLoggedIn()) {
            labelText = "Current High Score";
        } else if (data) {
            value = UserTracker(*data).PlayerIsAppleSignIn() ? data->mCounters.mAppleHighScore : data->mCounters.mOfflineHighScore;
        }
        // Only the local player's score is cut off this way: a local 7 shows as 0, while another
        // player's 7 shows as 7.
        if (value < 10) value = 0;
        if (Present(label)) label->SetText(labelText, 0, false);
    } else {
        score = builder->GetText(".name1b.score1b", plate);
    }
    if (Present(score)) score->SetText(Grouped(value), 0, false);
    // Without a record the name stays as the scene has it, though the score above is still
    // written, as 0 for another player.
    if (Present(name) && record) {
        const float width = static_cast<float>(name->mWidth);
        const std::string shown = ShortenToWidth(Nickname::Printable(record->mName), "", width,
                                                 [&](const std::string& text) { return StatsTextWidth(host, name, text); });
        name->SetText(shown, 0, false);
    }
    // The picture is the player's downloaded profile picture; until it has come the element shows
    // what the scene gave it.
    // The element holds the cached picture itself: the plate keeps neither it nor its address.
    UIImage* element = builder->GetImage(local ? ".pic_you" : ".pic_them", plate);
    if (!record || record->mProfilePicPath.empty() || !Present(element))
        return;
    if (std::shared_ptr<WebImage> picture = KruspImageCache::GetImage(kPlayerPictureGroup, record->mProfilePicPath))
        element->SetSharedImage(picture);
}

// ---- the graph ------------------------------------------------------------------------------

CWeeklyTournamentWidget::CWeeklyTournamentWidget(UIBase* graphElement, int32_t xOffset, int32_t yOffset,
                                                 PlayerRecord* first, const PlayerRecord* second,
                                                 const StatsScreenHost& host)
    : m_graphElement(graphElement), m_host(host)
{
    // The widget stays at the origin with no area of its own and draws its series at the screen's
    // coordinates: clipped to its own area it would draw nothing.
    mClips = false;
    // On this early return m_graph keeps its default state. The element and the host are already
    // stored, and DrawSeries tests the element again before using it.
    if (!first || !Present(graphElement)) return;
    // The area joins the graph element's own place and size with the offset given by the caller;
    // CVersusWidget passes its container's position for that.
    GraphArea area;
    area.x = graphElement->mX;
    area.y = graphElement->mY;
    area.width = graphElement->mWidth;
    area.height = graphElement->mHeight;
    area.xOffset = xOffset;
    area.yOffset = yOffset;
    m_graph = BuildWeeklyGraph(*first, second, area);
    if (m_graph.empty || !host.builder) return;
    // The names go by column, left slot first, and must keep pace with kColumns: with a larger
    // count and no new names the extra slots would be null pointers.
    const char* labels[WeeklyGraph::kColumns] = {".graph1", ".graph2", ".graph3", ".graph4", ".graph5"};
    for (int i = 0; i < WeeklyGraph::kColumns; ++i)
        if (UIText* label = host.builder->GetText(labels[i], graphElement); Present(label))
            label->SetText(m_graph.labelTexts[i], 2, false);
}

// The second series is painted after the first, so it lies on top where they cross.
void CWeeklyTournamentWidget::Draw(Graphics* g)
{
    DrawSeries(g, m_graph.first, true);
    DrawSeries(g, m_graph.second, false);
}

void CWeeklyTournamentWidget::DrawSeries(Graphics* g, const std::vector<GraphPoint>& points, bool firstSeries)
{
    if (!g || points.empty() || !m_host.builder || !Present(m_graphElement)) return;
    // StatsWidget hides ".graph_bits" when it builds the scene; the dot and the line in it serve
    // as stamps, drawn here once for each point and each segment. If either is absent the whole
    // series is skipped.
    UIImage* dot = m_host.builder->GetImage(firstSeries ? ".graph_bits.dot_you" : ".graph_bits.dot_them", m_graphElement);
    UIImage* line = m_host.builder->GetImage(firstSeries ? ".graph_bits.line_you" : ".graph_bits.line_them", m_graphElement);
    if (!Present(dot) || !Present(line)) return;
    auto drawDot = [&](const GraphPoint& p) {
        g->PushState();
        // Moves the origin so that the dot's unscaled size is centred on the point. The fractions
        // are dropped: a point at x 100.7 and a dot 20 wide give 90.
        g->Translate(static_cast<int>(p.x) - dot->mWidth / 2, static_cast<int>(p.y) - dot->mHeight / 2);
        // The scale is assigned, not multiplied, so drawing the same element again and again does
        // not make it grow.
        dot->mImageComponent.mScaleX = 1.5f;
        dot->mImageComponent.mScaleY = 1.5f;
        dot->Draw(g);
        g->PopState();
    };
    g->PushState();
    drawDot(points[0]);
    // Each segment is drawn after the dot it starts from and before the dot it ends at, so it
    // covers the first and lies under the second.
    for (size_t i = 1; i < points.size(); ++i) {
        const float dx = points[i].x - points[i - 1].x;
        const float dy = points[i].y - points[i - 1].y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // Two points at the same place have length 0, and the division below would give no valid
        // angle.
        if (length > 0.0f && line->mImageComponent.mImage) {
            // The arc cosine only gives angles from 0 to pi, so the sign comes from dy. For dx 3
            // and dy 4 the length is 5 and the angle acos(0.6), about 0.927, negated; for dy -4 it
            // stays positive.
            float angle = std::acos(dx / length);
            if (dy >= 0.0f) angle = -angle;
            TavoTransform2D transform;
            // A strip one pixel wide is stretched to the segment's length, turned, and then moved
            // to the segment's middle: from (0, 0) to (3, 4) that is (1.5, 2). The order matters,
            // since turning after the move would swing the line around the origin.
            transform.Scale(length, 1.0f);
            transform.RotateRad(angle);
            transform.Translate((points[i].x + points[i - 1].x) / 2.0f, (points[i].y + points[i - 1].y) / 2.0f);
            g->DrawImageTransform(line->mImageComponent.mImage, transform, Rect(0, 0, 1, line->mHeight), 0.0f, 0.0f);
        }
        drawDot(points[i]);
    }
    g->PopState();
}

// ---- the versus composition -----------------------------------------------------------------

CVersusWidget::CVersusWidget(UIBase* container, const std::string& firstUserId, const std::string& secondUserId,
                             const StatsScreenHost& host)
{
    // Like the graph it holds, the composition has no area of its own: its children draw where
    // their elements lie, which a clip to its empty area would hide.
    mClips = false;
    UILibSceneBuilder* builder = host.builder;
    if (!builder || !Present(container)) return;
    // Equal ids mean the player's own statistics: there is then no second plate and no second
    // series, and IsComparing stays false.
    const bool compared = firstUserId != secondUserId;
    // The plate element is passed on untested, because the name plate's constructor checks it and
    // leaves an absent one alone.
    m_first = new CNamePlateWidget(builder->GetObject(".stats_you", container), firstUserId, host);
    AddWidget(m_first);
    if (compared) {
        m_second = new CNamePlateWidget(builder->GetObject(".stats_them", container), secondUserId, host);
        AddWidget(m_second);
    }
    UIBase* graph = builder->GetObject(".graph", container);
    if (Present(graph)) {
        m_graph = new CWeeklyTournamentWidget(graph, container->mX, container->mY, StatsPlayer(firstUserId),
                                              compared ? StatsPlayer(secondUserId) : nullptr, host);
        AddWidget(m_graph);
    }
}

CVersusWidget::~CVersusWidget()
{
    RemoveAllWidgets(true, true);
}

// ---- the screen -----------------------------------------------------------------------------

StatsWidget::StatsWidget(const StatsScreenHost& host) : m_host(host), m_userId(GetStatsTargetUserId())
{
    Resize(0, 0, host.screenWidth, host.screenHeight);
    UILibSceneBuilder* builder = host.builder;
    // If the scene cannot be created the child pointers stay null, but the scrim and the crash
    // value below are still set, matching what the destructor undoes.
    if (builder && builder->CreateScene(".stats", this, this)) {
        for (const char* bits : {".5week_solo.graph.graph_bits", ".5week_vs.graph.graph_bits"})
            if (UIBase* element = builder->GetObject(bits, this); Present(element)) element->HideAndDisable();
        if (UIText* title = builder->GetText(".l_stats_name", this); Present(title)) {
            const PlayerRecord* record = StatsPlayer(m_userId);
            PlayerDataCache* data = LeaderboardPlayerData();
            const PlayerRecord* current = data ? UserTracker(*data).GetCurrentUser() : nullptr;
            std::string text;
            // Three cases count as the player's own page: no record at all, a record literally
            // named "You", and the very record object of the current user, which is compared by
            // address.
            if (!record || record->mName == "You" || record == current) {
                text = "Your Stats";
            } else {
                text = ShortenToWidth(Nickname::Printable(record->mName), "'s Stats", static_cast<float>(host.screenWidth),
                                      [&](const std::string& t) { return StatsTextWidth(host, title, t); });
            }
            title->SetText(text, 1, false);
        }
        if (UIBase* rank = builder->GetObject(".rank", this); Present(rank)) {
            m_rank = new CRankWidget(rank, m_userId, host);
            AddWidget(m_rank);
        }
        // The current user always goes first into the versus widget. With current "a" and shown
        // "b" the versus layout compares the two; with "a" and "a" the solo layout is chosen and
        // the equal ids switch the comparison off.
        const std::string current = StatsCurrentUserId();
        const bool own = m_userId == current;
        UIBase* solo = builder->GetObject(".5week_solo", this);
        UIBase* versus = builder->GetObject(".5week_vs", this);
        UIBase* chosen = own ? solo : versus;
        UIBase* other = own ? versus : solo;
        if (Present(other)) other->HideAndDisable();
        if (Present(chosen)) {
            chosen->ShowAndEnable();
            m_versus = new CVersusWidget(chosen, current, m_userId, host);
            AddWidget(m_versus);
        }
        BuildMedalList();
    }
    // The scrim functions may be left empty, and calling an empty std::function throws, hence the
    // test.
    if (host.showScrim) host.showScrim();
    host.setCrashValue("DoveravoziSceneName", "StatsScreen");
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    CheatManager::RegisterCheater(this);
#endif
}

// Can be run again at any time: it takes down the old list, then builds a new one from the
// player's record. ApplyCheat relies on this to show a changed count.
void StatsWidget::BuildMedalList()
{
    if (m_medalScroller) {
        // The scroller owns the list as its client: both go.
        RemoveWidget(m_medalScroller);
        delete m_medalScroller;
        m_medalScroller = nullptr;
        m_medals = nullptr;
    } else if (m_medals) {
        // Here the list is a direct child of the screen. It is detached before it is deleted, so
        // that the screen keeps no pointer to a dead widget.
        RemoveWidget(m_medals);
        delete m_medals;
        m_medals = nullptr;
    }
    UILibSceneBuilder* builder = m_host.builder;
    // Tested only after the old list is gone, so without a medal template both members are left
    // null.
    if (!builder || !Present(builder->GetObject(".sm_item", this)))
        return;
    UIBase* area = builder->GetObject(".sm_scroll", this);
    if (!Present(area)) {
        m_medals = new CMedalListWidget(this, m_userId, MedalTemplate{builder, this});
        AddWidget(m_medals);
        return;
    }
    // Nineteen milestones are more rows than a screen holds: they scroll in the scene's window,
    // under the UI library's scroll indicator.
    m_medalScroller = new ScrollWidget();
    m_medalScroller->Resize(area->mX, area->mY, area->mWidth, area->mHeight);
    m_medalScroller->SetOverlayImage(
        static_cast<Image*>(FindUIResource("IMAGE_EXPORT_SCROLL_INDICATOR", Image::StaticRtClass())));
    m_medals = new CMedalListWidget(m_medalScroller, m_userId, MedalTemplate{builder, this});
    m_medalScroller->AddWidget(m_medals);
    // The list has to be inside the scroller first, since the scroll range depends on its content.
    m_medalScroller->RefreshScrollLimits();
    AddWidget(m_medalScroller);
}

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
void StatsWidget::AddCheats()
{
    if (CheatManager* cheats = CheatManager::GetInstance()) {
        // ApplyCheat reads the values back by these same names, so the two must change together.
        cheats->AddTextCheat("Medal Name", "");
        cheats->AddIntCheat("Medal Count", 0);
    }
}

void StatsWidget::ApplyCheat(bool skip)
{
    CheatManager* cheats = CheatManager::GetInstance();
    if (skip || !cheats) return;
    std::string name;
    int32_t count = 0;
    cheats->GetTextValue("Medal Name", name);
    cheats->GetIntValue("Medal Count", count);
    // The comparison with the name table is exact, so "1m" has to become "1M" first.
    name = UppercaseString(name);
    PlayerRecord* player = StatsPlayer(m_userId);
    if (!player) return;
    // A medal's id is its milestone's place in the name table, from 1.
    const auto* named = std::find_if(std::begin(PlayerRecord::kMedalNames), std::end(PlayerRecord::kMedalNames),
                                     [&](const char* medal) { return name == medal; });
    if (named == std::end(PlayerRecord::kMedalNames)) return;
    const int32_t id = static_cast<int32_t>(named - std::begin(PlayerRecord::kMedalNames)) + 1;
    auto medal = std::find_if(player->mMedals.begin(), player->mMedals.end(),
                              [id](const PlayerRecord::MedalEntry& entry) { return entry.mId == id; });
    if (medal == player->mMedals.end()) return;
    medal->mCount = count;
    // Reached only when an entry was really changed; an unknown medal name or a player without
    // that medal returns before anything is saved.
    m_host.saveUserData();
    BuildMedalList();
}
#endif

// Undoes the constructor. The cheat registration ends first, while the screen is still whole, and
// the child widgets go before the resource groups are unloaded, so no widget is left holding
// images from them.
StatsWidget::~StatsWidget()
{
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    CheatManager::UnregisterCheater(this);
#endif
    RemoveAllWidgets(true, true);
    if (m_host.hideScrim) m_host.hideScrim();
    m_host.setCrashValue("DoveravoziSceneName", "");
    m_host.unloadGroups({"EXP_FULLCOLOR_2X", "EXP_FULLCOLOR_3X", "EXP_COMMON_2X", "EXP_COMMON_3X", "EXP_COMMON",
                         "EXP_STATSSHARE", "EXP_INIT"});
}

bool StatsWidget::OnMessage(const std::string& message)
{
    // Other messages are reported as not handled.
    if (message != "BACK") return false;
    SetLeaderboardGameState(LeaderboardGameStates::kMainMenu);
    return true;
}

bool StatsWidget::OnBackButton()
{
    SetLeaderboardGameState(LeaderboardGameStates::kMainMenu);
    return true;
}

}  // namespace Tavo
