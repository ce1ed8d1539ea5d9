#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/cocostudio/NodeReader.h"
#include "engine/base/Types.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"
#include "game/screens/gameend/GameEndAnimation.h"
#include "game/screens/gameend/GameEndLayers.h"
#include "game/screens/gameend/GameEndServices.h"

namespace cocos2d::ui {
class Button;
class ImageView;
class Layout;
class PageView;
class Text;
} // namespace cocos2d::ui
namespace cocostudio::timeline {
class ActionTimeline;
}

class CLCurrencyTrail;

// The results screen after every round ("GameEnd"): the result card (score, header or "NEW HIGH
// SCORE", star medal, boosts, coins and shards), then, expanded, the statistics pages, the weekly
// leaderboard and the buttons to play again and go home. Its reveal is a timed sequence of steps
// (intro, small panel, currency trails, expand, scoreboard wipe) that a touch skips.
class CSGameEnd : public cocos2d::ui::Widget,
                  public cocostudio::WidgetCallBackHandlerProtocol,
                  public ICocosViewLifeCycle,
                  public QZ::Messaging::IHandler,
                  public IGameEndAnimationOwner {
public:
    // The tournament errors this screen reports: the contest ended, the score refused by the
    // server, the score never reached it.
    static constexpr int kTourErrorEnded = 0;
    static constexpr int kTourErrorScoreRejected = 1;
    static constexpr int kTourErrorScoreNotPosted = 7;
    static constexpr const char* kScoreRejectedText =
        "Your score was not accepted by the server and does not count in this Contest";
    static constexpr int kMsgAdEvent = 15;
    static constexpr int kDoubleCoinsRewardType = 4;  // the ads' reward type of doubled coins
    static constexpr int kMsgBalanceChanged = 36;
    static constexpr int kMsgTouchEnded = 77;
    static constexpr int kMsgExpandCurrency = 78;
    static constexpr int kMsgFocusCurrency = 81;
    static constexpr int kMsgUnfocusCurrency = 82;
    static constexpr int kMsgReleaseCurrency = 83;
    static constexpr int kMsgShardTrailEnded = 96;
    static constexpr int kMsgHubLeft = 100;
    static constexpr int kMsgTourStateChanged = 112;     // payload: the tournament id (C text)
    static constexpr int kMsgUserReportState = 116;      // payload: the state (int; 3 failed)
    static constexpr int kMsgTourLeaderboardChanged = 117;  // payload: the tournament id (C text)
    static constexpr int kUserReportFailed = 3;
    static constexpr int kMsgRareGemShared = 101;
    static constexpr int kMsgExpandFinished = 134;
    static constexpr int kDoubleCoinsAd = 4;
    static constexpr int kDoubleCoinsEvent = 3730;

    static CSGameEnd* create() { return CreateScreenNode<CSGameEnd>(); }

    // Star medals: the index for a score (-1 below 25000), its name and its text.
    static int StarMedalIndex(int64_t score);
    static std::string GetStarMedalName(int index);
    static std::string StarMedalText(const std::string& name);

    bool HandleMessage(int32_t messageId, void* payload) override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;
    bool OnBackKey() override;

    void Update(float dt);
    void BeginAnimationNode(GameEndAnimationNode* node) override;
    void EndAnimationNode(GameEndAnimationNode* node) override;
    void SendShardTrailEnded() override;
    void OnAnimationEnded(const std::string& animation);
    void OnExpandEnded(const std::string& animation);
    // Turns the pages to the leaderboard rows when their rise is pending; false when none is.
    bool TurnToTheRise();
    // A trail step's frame: true once the trail has finished.
    bool StepTrail(GameEndAnimationNode* node, float dt) override;
    void Skip();
    // The statistics page view turned to `page`: the rank panel starts on page 1, the leaderboard
    // rows run on theirs.
    void OnStatsPageChanged(int page);
    bool IsDoubleCoinsAvailable() const;
    void ExecuteWatchAdButton();
    void OnDoubleCoinsReward(bool success);

    // After a tournament round: the leaderboard once the score was taken and the list is there,
    // otherwise the error layer's loading, error or information state.
    void RefreshTournamentLeaderboard();
    void ShowLeaderboardError();
    void UpdateTournamentEntryCost();
    // REFRESH on the error layer: the report is sent again, or the leaderboard fetched again.
    void OnTourLBNotAvailable();

    // Mode 0 along +x, 1 along -x, 2 a row centred on the start, 3 along -y, 4 along +y.
    static void ArrangeCurrencyPanels(const std::vector<cocos2d::ui::Layout*>& panels, int mode, cocos2d::Vec2 start);

    GameEndAnimationNode* GetRoot() const { return m_root.get(); }
    bool IsSequenceRunning() const { return m_sequenceRunning; }
    bool IsSkipAllowed() const { return m_skipAllowed; }
    bool IsExpandDone() const { return m_expandDone; }
    bool IsSmallPanelShown() const { return m_smallPanelShown; }
    bool AreCoinsBanked() const { return m_coinsBanked; }
    bool AreShardsBanked() const { return m_shardsBanked; }
    const CLCurrencyTrail* GetTrail() const { return m_trail.get(); }

private:
    friend CSGameEnd* CreateScreenNode<CSGameEnd>();
    CSGameEnd();
    ~CSGameEnd() override;
    void FillResultPanel();
    void BuildSequence();
    void PlayPanelAnimation(const std::string& name, bool expand);
    void JumpToEnd(const std::string& name);
    void CompleteCurrent();
    void Bank(int currency);
    void UpdateSharePanel();
    void UpdateEventsPage();
    void UpdateInHouseInterstitial();
    static void ShareRareGem();
    // The score post: the round's score handed to the social network, or a popup that says why
    // it was not.
    void PostScore();
    void InitLeaderboardPanel();
    void InitButtonActions();
    void StartTrail(int currency);

    // The big panel.
    cocos2d::ui::Layout* m_bigPanel = nullptr;
    cocos2d::ui::PageView* m_statsPages = nullptr;
    cocos2d::ui::Button* m_share = nullptr;
    cocos2d::ui::Button* m_playAgain = nullptr;
    cocos2d::ui::Button* m_home = nullptr;
    cocos2d::ui::Text* m_lbHeader = nullptr;
    cocos2d::ui::Button* m_tournamentButton = nullptr;
    cocos2d::ui::Text* m_tournamentTimer = nullptr;
    // The small panel.
    cocos2d::ui::Layout* m_smallPanel = nullptr;
    cocos2d::Node* m_highScoreParticles = nullptr;
    cocos2d::ui::Text* m_header = nullptr;
    cocos2d::ui::Text* m_tournamentName = nullptr;
    cocos2d::ui::Text* m_score = nullptr;
    cocos2d::Node* m_objectiveLayer = nullptr;
    cocos2d::ui::Text* m_objectiveScore = nullptr;
    cocos2d::ui::ImageView* m_objectiveIcon = nullptr;
    cocos2d::ui::Text* m_panelScore = nullptr;
    cocos2d::ui::Layout* m_currencies = nullptr;
    cocos2d::ui::Text* m_currenciesCaption = nullptr;
    cocos2d::ui::Layout* m_coinsPanel = nullptr;
    cocos2d::ui::Text* m_coinsText = nullptr;
    cocos2d::ui::Layout* m_shardsPanel = nullptr;
    cocos2d::ui::Text* m_shardsText = nullptr;
    cocos2d::ui::Layout* m_diamondsPanel = nullptr;
    cocos2d::ui::Layout* m_rareGemPanel = nullptr;
    cocos2d::ui::Layout* m_sharePanel = nullptr;
    // The rare-gem share button of the share panel: the share popup for a logged-in player.
    cocos2d::ui::Button* m_shareRareGem = nullptr;
    cocos2d::ui::ImageView* m_rareGemImage = nullptr;
    cocos2d::ui::ImageView* m_finisher = nullptr;
    cocos2d::ui::ImageView* m_starMedal = nullptr;
    cocos2d::ui::Text* m_starMedalText = nullptr;
    cocos2d::ui::Layout* m_celebration = nullptr;
    cocos2d::ui::Layout* m_watchAd = nullptr;
    cocos2d::ui::Button* m_watchAdButton = nullptr;
    std::vector<cocos2d::ui::ImageView*> m_boostIcons;
    std::vector<cocos2d::ui::Text*> m_boostLevels;
    std::vector<cocos2d::ui::ImageView*> m_levelBackers;
    std::vector<cocos2d::ui::Layout*> m_visiblePanels;
    std::vector<cocos2d::ui::ImageView*> m_pageDots;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;

    RoundResultRecord m_round;
    bool m_trailAmountBanked = false;
    bool m_sequenceRunning = false;
    bool m_skipAllowed = true;
    bool m_doubleCoinsUsed = false;
    bool m_expandDone = false;
    // The rows were told the panel has expanded: their swap may play from now on.
    bool m_rowsReady = false;
    bool m_smallPanelShown = false;
    bool m_eventsPageHandled = false;
    bool m_coinsBanked = true;
    bool m_shardsBanked = true;
    int32_t m_coinsEarned = 0;
    int m_currentPage = 0;
    std::unique_ptr<GameEndAnimationNode> m_root;
    GameEndAnimationNode* m_current = nullptr;
    cocos2d::Vec2 m_currenciesHome, m_currenciesLowered;
    std::unique_ptr<CLCurrencyTrail> m_trail;
    // The leaderboard feature's layers on the statistics pages (none when the layout lacks them).
    IGameEndLeaderboardRows* m_leaderboardRows = nullptr;
    IGameEndRankPanel* m_rankPanel = nullptr;
    cocos2d::Node* m_leaderboardNode = nullptr;
    int m_leaderboardPage = -1;
    IGameEndTourErrorLayer* m_tourError = nullptr;
    cocos2d::Node* m_tourCost = nullptr;
    // The tournaments' layer in it (null when the layout has a plain node there).
    IGameEndEntryCostLayer* m_tourCostLayer = nullptr;
};

// The statistics page: missed matches, their rate per second, the special dudu, the rare-gem
// counter and the highest multiplier of the last round; hiding it resets the round's record.
class CSGameBoardStats : public cocos2d::ui::Widget,
                         public cocostudio::WidgetCallBackHandlerProtocol,
                         public ICocosViewLifeCycle,
                         public QZ::Messaging::IHandler {
public:
    static CSGameBoardStats* create() { return CreateScreenNode<CSGameBoardStats>(); }
    // Two significant digits: 30 missed in a minute "0.5", 125 "2.1".
    static std::string FormatRate(int32_t missedMatches, int32_t roundTime);

    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override;
    void AttachToScene() override;
    void DetachFromScene() override;
    std::string GetNumber(int index) const;

private:
    friend CSGameBoardStats* CreateScreenNode<CSGameBoardStats>();
    CSGameBoardStats() = default;
    cocos2d::ui::Text* m_numbers[5] = {};
};

void RegisterGameEndReaders();

using CSGameEndReader = CocosScreenReader<CSGameEnd>;
using CSGameBoardStatsReader = CocosScreenReader<CSGameBoardStats>;
