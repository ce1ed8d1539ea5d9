#pragma once

#include <functional>
#include <string>

// The results screen's statistics pages hold two layers of the leaderboard feature, and its big
// panel one of the tournaments, which sit above the screens: the rank panel ("FileNode_Rank", on the second page) and the leaderboard rows
// around the player's place ("FileNode_LB", on the third). The screen finds them in its node tree
// and drives them through these; a layout without them leaves the pages as they are.

// The leaderboard rows of the round: still, or with the swap when the round lifted the player.
class IGameEndLeaderboardRows {
public:
    virtual ~IGameEndLeaderboardRows() = default;
    // Builds the rows; without animation there is no swap.
    virtual void Setup(bool withoutAnimation) = 0;
    // The swap plays only while running (set when its page is shown) and once ready (set when
    // the results screen's panel has expanded: a page turned to early does not start it).
    virtual void SetRunning(bool running) = 0;
    virtual void SetReady(bool ready) = 0;
    virtual bool IsRisePending() const = 0;
    // The rows at their final places and ranks at once.
    virtual void SkipToEnd() = 0;
};

// The rank panel: the experience bar fills, and a new rank is celebrated, once it is started.
class IGameEndRankPanel {
public:
    virtual ~IGameEndRankPanel() = default;
    virtual void SetStarted(bool started) = 0;
};

// The tournament entry-cost layer ("Layer_TournamentCost") after a tournament round: its
// results-screen panel, in state 0 (entry offered: its button enters the tournament again),
// 1 (shown, not offered: the button does not react) or 2 (the results are being computed).
class IGameEndEntryCostLayer {
public:
    virtual ~IGameEndEntryCostLayer() = default;
    virtual void SetGameEndPanel() = 0;
    virtual void SetEntryState(int state) = 0;
};

// The tournaments' loading and error layer (over the results' leaderboard, over the lobby's list):
// state 0 off, 1 loading, 2 no network, 3 error, 4 information, 5 barred, with its text; `refresh`
// (empty: none) is what its REFRESH button does.
class IGameEndTourErrorLayer {
public:
    virtual ~IGameEndTourErrorLayer() = default;
    virtual void ShowTourError(int state, const std::string& text, std::function<void()> refresh) = 0;
};
