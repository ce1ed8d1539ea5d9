#pragma once

// The statistics screen: a framework widget over the UI-library scene ".stats" showing one
// player's title ("Your Stats" or "<name>'s Stats"), rank with its title, badge and experience
// meter, a five-week score graph with name plates (alone for the player's own statistics, against
// the local player for anybody else's). Leaving it returns to the main menu.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "TavoAppFramework/widgets/UIBase.h"
#include "TavoAppFramework/widgets/UIDialog.h"
#include "TavoAppFramework/widgets/Widget.h"
#include "game/features/leaderboards/StatsGraph.h"

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
#include "TavoAppFramework/widgets/debug/CheatManager.h"
#endif

namespace Tavo {

class Graphics;
class PlayerRecord;
class UIImage;
class UILibSceneBuilder;
class UIText;

// What the statistics screen needs of the application.
struct StatsScreenHost {
    UILibSceneBuilder* builder = nullptr;
    int32_t screenWidth = 640;
    int32_t screenHeight = 960;
    // The width of a text in an element's font (none: 12 pixels a character). Not a seam: its
    // default is sound.
    std::function<float(const UIText* element, const std::string& text)> textWidth;
    // The scrim dimming what lies behind the screen while it is open. Not seams: a screen drawn
    // over the whole window has nothing behind it to dim, and leaves them empty.
    std::function<void()> showScrim;
    std::function<void()> hideScrim;
    Tavo::Seam<void(const std::string& key, const std::string& value)> setCrashValue{"StatsScreenHost::setCrashValue"};
    Tavo::Seam<void(const std::vector<std::string>& groups)> unloadGroups{"StatsScreenHost::unloadGroups"};
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    // Keeps the player data once a cheat changed it.
    Tavo::Seam<void()> saveUserData{"StatsScreenHost::saveUserData"};
#endif
};

class CMedalListWidget;
class ScrollWidget;

class CRankWidget : public Widget {
public:
    CRankWidget(UIBase* rankElement, const std::string& userId, const StatsScreenHost& host);
    void Update() override;
    int32_t GetShownRank() const { return m_rank; }
    bool IsDone() const { return m_done; }

private:
    void RefreshMeter();

    int32_t m_rank = 1;
    std::unique_ptr<RankMeter> m_meter;
    UIText* m_meterText = nullptr;
    UIImage* m_meterFill = nullptr;
    bool m_done = false;
};

class CNamePlateWidget : public Widget {
public:
    CNamePlateWidget(UIBase* plate, const std::string& userId, const StatsScreenHost& host);
};

class CWeeklyTournamentWidget : public Widget {
public:
    CWeeklyTournamentWidget(UIBase* graphElement, int32_t xOffset, int32_t yOffset, PlayerRecord* first,
                            const PlayerRecord* second, const StatsScreenHost& host);
    void Draw(Graphics* g) override;
    const WeeklyGraph& GetGraph() const { return m_graph; }

private:
    void DrawSeries(Graphics* g, const std::vector<GraphPoint>& points, bool firstSeries);

    UIBase* m_graphElement;
    const StatsScreenHost& m_host;
    WeeklyGraph m_graph;
};

class CVersusWidget : public Widget {
public:
    CVersusWidget(UIBase* container, const std::string& firstUserId, const std::string& secondUserId,
                  const StatsScreenHost& host);
    ~CVersusWidget() override;
    CWeeklyTournamentWidget* GetGraph() const { return m_graph; }
    bool IsComparing() const { return m_second != nullptr; }

private:
    CNamePlateWidget* m_first = nullptr;
    CNamePlateWidget* m_second = nullptr;
    CWeeklyTournamentWidget* m_graph = nullptr;
};

class StatsWidget : public UIController,
                    public Widget,
                    public IBackButtonable
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
                  , public ICheater  // the tester's medal cheat
#endif
{
public:
    explicit StatsWidget(const StatsScreenHost& host);
    ~StatsWidget() override;

    bool OnMessage(const std::string& message) override;
    bool OnBackButton() override;
    const std::string& GetUserId() const { return m_userId; }
    CRankWidget* GetRankWidget() const { return m_rank; }
    CVersusWidget* GetVersusWidget() const { return m_versus; }
    // The shown player's medals (none when the scene has no medal template).
    CMedalListWidget* GetMedalList() const { return m_medals; }
    // The window the medals scroll in (none when the scene gives the list no ".sm_scroll" area:
    // the list then lies on the screen itself).
    ScrollWidget* GetMedalScroller() const { return m_medalScroller; }
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    // "Medal Name" (a milestone such as "1M", any case) and "Medal Count": the shown player's
    // count of that medal becomes the number; a medal the player has no entry for is left alone.
    void AddCheats() override;
    void ApplyCheat(bool skip) override;
#endif

private:
    void BuildMedalList();

    const StatsScreenHost& m_host;
    std::string m_userId;
    CRankWidget* m_rank = nullptr;
    CVersusWidget* m_versus = nullptr;
    CMedalListWidget* m_medals = nullptr;
    ScrollWidget* m_medalScroller = nullptr;
};

}  // namespace Tavo
