/*
 * Runs the results screen after a round, plus a separate board of five statistics. Attaching reads
 * the finished round through the GameEndServices hooks, fills the result card, takes the earned
 * amounts out of the shown balance and queues a chain of animation nodes under m_root. A per-frame
 * Update drives that chain, the double-coins offer, the events page and the interstitial, while
 * HandleMessage reacts to touches, ads and tournament news. m_skipAllowed holds until the panel
 * has expanded and m_expandDone from then on. LoadMembers must bind the widgets before the screen
 * is attached.
 */
#include "game/screens/gameend/CSGameEnd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/2d/SpriteFrameCache.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"
#include "game/screens/menus/CurrencyTrail.h"
#include "TavoAppFramework/app/NetworkReachability.h"
#include "game/screens/menus/MenuFrame.h"
#include "game/screens/menus/MenuSupport.h"
#include "game/screens/common/ScreenTexts.h"

// The table is built on the first call and lives until the program ends. The reference is mutable
// so that the hooks can be installed through it; the screen mostly reads it through the const
// EndHooks below.
GameEndServices& GetGameEndServices()
{
    static GameEndServices services;
    return services;
}

namespace {

// The picture of the local game server's own finisher ("finisher-default"), drawn by the assets tool.
constexpr const char* kDefaultFinisherFrame = "Common/finisher-default.png";

// The same key is given to schedule and unschedule. If the two differed, the per-frame Update
// would go on running after the screen was detached.
constexpr const char* kUpdateKey = "GameEndUpdate";
// These names are looked up in the timeline of the layout. A name the timeline lacks does not
// stall the screen: PlayPanelAnimation then treats the animation as already ended.
constexpr const char* kIntroAnimation = "animation_PostGame_Intro";
constexpr const char* kExpandAnimation = "animation_PostGameExpand";
constexpr const char* kSmallPanelAnimation = "animation_PostGameSmallPanel";
// Currency ids as the feature services, the trail and the balance message take them. They are ids
// rather than positions in a list, so they need not be consecutive.
constexpr int kCoins = 0;
constexpr int kShards = 3;

const GameEndServices& EndHooks()
{
    return GetGameEndServices();
}

// Accepts null, so a layout may leave out a widget without each caller having to test for it.
void ShowResultNode(cocos2d::Node* node, bool visible)
{
    if (node) node->setVisible(visible);
}

// Looks at the panel's own visible flag and not at its parents', so a panel still counts while the
// card around it is hidden.
cocos2d::ui::Layout* PanelIfVisible(cocos2d::ui::Layout* panel)
{
    return panel && panel->isVisible() ? panel : nullptr;
}

} // namespace

CSGameEnd::CSGameEnd() = default;
CSGameEnd::~CSGameEnd() = default;

// --- star medals -------------------------------------------------------------------------------

int CSGameEnd::StarMedalIndex(int64_t score)
{
    // Medals come in steps of 25,000 up to 249,999, then of 50,000 up to 499,999, then in wide
    // bands. So 25,000 gives 0, 249,999 gives 9 - 1 = 8, 250,000 gives 9, 499,999 gives 4 + 9 = 13
    // and 10,000,000 gives 18. Below 25,000 the result is -1, meaning no medal.
    if (score < 25000) return -1;
    if (score <= 249999) return static_cast<int>(score / 25000 - 1);
    if (score <= 499999) return static_cast<int>((score - 250000) / 50000 + 9);
    if (score < 1000000) return 14;
    if (score < 3000000) return 15;
    if (score < 5000000) return 16;
    if (score < 10000000) return 17;
    return 18;
}

// The 19 names stand in the order of StarMedalIndex, so a change to the score bands must change
// this table and its bound too. An index outside 0 to 18, such as -1 for no medal, gives an empty
// name.
std::string CSGameEnd::GetStarMedalName(int index)
{
    static const char* const names[] = {"sm_25",  "sm_50",  "sm_75",  "sm_100", "sm_125", "sm_150", "sm_175",
                                        "sm_200", "sm_225", "sm_250", "sm_300", "sm_350", "sm_400", "sm_450",
                                        "sm_500", "sm_1m",  "sm_3m",  "sm_5m",  "sm_10m"};
    return index >= 0 && index < 19 ? names[index] : "";
}

std::string CSGameEnd::StarMedalText(const std::string& name)
{
    // Drops the three-character prefix, then writes millions with a capital M and marks the rest
    // as thousands: "sm_25" becomes "25K" and "sm_1m" becomes "1M". A name shorter than the prefix
    // gives an empty text, since substr(3) would throw on it.
    if (name.size() < 3) return "";
    std::string text = name.substr(3);
    const size_t m = text.find('m');
    if (m != std::string::npos) text[m] = 'M';
    else text += "K";
    return text;
}

// --- binding -----------------------------------------------------------------------------------

void CSGameEnd::LoadMembers()
{
    using cocos2d::ui::Button;
    using cocos2d::ui::ImageView;
    using cocos2d::ui::Layout;
    using cocos2d::ui::Text;
    using MenuSupport::Child;
    // Everything left from an earlier load is reset first, because the same object can be unloaded
    // and loaded again. The vectors must be emptied here as well: the loop further down appends to
    // them, and old entries would shift the slots.
    m_coinsEarned = 0;
    m_doubleCoinsUsed = m_expandDone = m_smallPanelShown = m_eventsPageHandled = m_rowsReady = false;
    m_current = nullptr;
    m_root = std::make_unique<GameEndAnimationNode>(this);
    m_trail.reset();
    m_boostIcons.clear();
    m_boostLevels.clear();
    m_levelBackers.clear();
    m_visiblePanels.clear();
    m_pageDots.clear();
    m_skipAllowed = true;
    // Null when no owner view is set. The animation methods test for it and let the sequence pass
    // on without the animation.
    m_timeline = GetOwnerView() ? GetOwnerView()->timeline : nullptr;

    m_bigPanel = Child<Layout>(this, "FileNode_PostGame_BigPanel");
    m_statsPages = Child<cocos2d::ui::PageView>(m_bigPanel, "PageView_Stats");
    m_share = Child<Button>(m_bigPanel, "Btn_fshare");
    m_playAgain = Child<Button>(m_bigPanel, "Btn_PlayAgain");
    m_home = Child<Button>(m_bigPanel, "Btn_Home");
    using cocos2d::ui::Helper::seekWidgetByName;
    m_lbHeader = dynamic_cast<Text*>(seekWidgetByName(m_bigPanel, "Text_LBHeader"));
    // The leaderboard feature's layers on the statistics pages, and the page of the rows.
    m_leaderboardRows = dynamic_cast<IGameEndLeaderboardRows*>(seekWidgetByName(m_bigPanel, "FileNode_LB"));
    // The casts to the feature interfaces give null when the node is absent or of another class,
    // so each use of these pointers tests them first.
    m_rankPanel = dynamic_cast<IGameEndRankPanel*>(seekWidgetByName(m_bigPanel, "FileNode_Rank"));
    // Stays -1 when no page holds the rows. TurnToTheRise then scrolls nowhere, and no page index
    // can match it in OnStatsPageChanged.
    m_leaderboardPage = -1;
    if (m_statsPages) {
        int page = 0;
        for (cocos2d::ui::Widget* item : m_statsPages->getItems()) {
            if (seekWidgetByName(item, "FileNode_LB")) m_leaderboardPage = page;
            ++page;
        }
    }
    m_leaderboardNode = seekWidgetByName(m_bigPanel, "FileNode_LB");
    m_tournamentButton = Child<Button>(m_bigPanel, "Btn_TournamentLB");
    m_tournamentTimer = Child<Text>(m_bigPanel, "Text_Timer");
    m_tourCost = seekWidgetByName(this, "Layer_TournamentCost");
    m_tourCostLayer = dynamic_cast<IGameEndEntryCostLayer*>(m_tourCost);
    m_tourError = dynamic_cast<IGameEndTourErrorLayer*>(seekWidgetByName(this, "Layer_TournamentError"));
    if (m_tourError) {
        m_tourError->ShowTourError(0, "", nullptr);
        ShowResultNode(dynamic_cast<cocos2d::Node*>(m_tourError), true);
    }

    m_smallPanel = Child<Layout>(this, "FileNode_PostGame_SmallPanel");
    m_highScoreParticles = m_smallPanel ? m_smallPanel->getChildByName("Particle_HighScore") : nullptr;
    ShowResultNode(m_highScoreParticles, false);
    m_header = Child<Text>(m_smallPanel, "Text_NewHighScore");
    m_tournamentName = Child<Text>(m_smallPanel, "Text_TournamentName");
    // A round with an objective other than score shows its count on the objective layer; which
    // text holds the count is chosen as the round's results are filled in.
    m_objectiveLayer = m_smallPanel ? m_smallPanel->getChildByName("Layer_Objective") : nullptr;
    m_objectiveScore = Child<Text>(m_objectiveLayer, "Text_Score");
    m_objectiveIcon = Child<ImageView>(m_objectiveLayer, "Image_Icon");
    m_panelScore = Child<Text>(m_smallPanel, "Text_Score");
    ShowResultNode(m_objectiveLayer, false);
    // The plain score text stands in until FillResultPanel picks between it and the objective's
    // text, so m_score can be used from here on.
    m_score = m_panelScore;
    ShowResultNode(m_score, true);
    m_currencies = Child<Layout>(m_smallPanel, "Panel_Currencies");
    m_currenciesCaption = Child<Text>(m_smallPanel, "Text_Header");
    m_coinsPanel = Child<Layout>(m_smallPanel, "Panel_Coins");
    m_coinsText = Child<Text>(m_coinsPanel, "Text_Currency");
    m_shardsPanel = Child<Layout>(m_smallPanel, "Panel_Shards");
    m_shardsText = Child<Text>(m_shardsPanel, "Text_Currency");
    m_diamondsPanel = Child<Layout>(m_smallPanel, "Panel_Diamonds");
    m_rareGemPanel = Child<Layout>(m_smallPanel, "Panel_RG");
    m_sharePanel = Child<Layout>(m_smallPanel, "Panel_BtnShare");
    m_shareRareGem = Child<Button>(m_sharePanel, "Button_18");
    m_rareGemImage = Child<ImageView>(m_rareGemPanel, "RG");
    m_finisher = Child<ImageView>(this, "Finisher");
    m_starMedal = Child<ImageView>(this, "Star_Medal");
    m_starMedalText = Child<Text>(this, "Text_StarMedal");
    m_celebration = Child<Layout>(this, "Panel_Celebrations");
    ShowResultNode(m_celebration, false);
    m_watchAd = Child<Layout>(m_smallPanel, "Watch_AD");
    m_watchAdButton = Child<Button>(m_watchAd, "Btn_Watch_AD");
    // A widget that is not found is still pushed, as null. That keeps position i - 1 in each
    // vector equal to the slot or page number; FillResultPanel indexes slots 0 to 2 without
    // checking the size.
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        auto* icon = Child<ImageView>(m_rareGemPanel, ("Boost_Icon_0" + n).c_str());
        m_boostIcons.push_back(icon);
        m_boostLevels.push_back(Child<Text>(icon, ("Text_Level_0" + n).c_str()));
        m_levelBackers.push_back(Child<ImageView>(this, ("Image_LevelBacker_" + n).c_str()));
        m_pageDots.push_back(Child<ImageView>(this, ("Image_Page" + n + "Dot").c_str()));
    }
    // Both resting places are taken once from the layout, so Update can switch between them every
    // frame without the offset adding up. A panel 130 high is lowered by 130 / 6.5 = 20.
    if (m_currencies) {
        m_currenciesHome = m_currencies->getPosition();
        m_currenciesLowered = m_currenciesHome - cocos2d::Vec2(0, m_currencies->getContentSize().height / 6.5f);
    }
    if (m_timeline)
        m_timeline->setFrameEventCallFunc([this](cocostudio::timeline::Frame* frame) {
            auto* event = dynamic_cast<cocostudio::timeline::EventFrame*>(frame);
            if (!event || event->getEvent() != "PlayConfetti") return;
            // The round is read when the timeline reaches the event, not when the callback is set,
            // so FillResultPanel has filled it by then. Equalling the high score celebrates too,
            // but a score of 0 against a high score of 0 gets the ordinary sound.
            if (m_round.score >= 1 && m_round.score >= m_round.highScore) {
                ShowResultNode(m_celebration, true);
                ScreenServiceCalls::PostSound("Play_SFX_New_PostGame_Celebratory");
            } else {
                ScreenServiceCalls::PostSound("Play_SFX_New_Postgame_Normal");
            }
        });
    SetBackKeyEnabled(true);
    InitButtonActions();
    if (m_statsPages)
        m_statsPages->addEventListener([this](cocos2d::Ref*, cocos2d::ui::PageView::EventType) {
            OnStatsPageChanged(static_cast<int>(m_statsPages->getCurrentPageIndex()));
        });
}

// Reacts to a change of page, whether it came from a swipe or from a scroll started by this class.
// The page view may report the page already on show; the early return then keeps the tab sound
// from playing again. AttachToScene sets the starting page to 0.
void CSGameEnd::OnStatsPageChanged(int page)
{
    if (page == m_currentPage) return;
    m_currentPage = page;
    // The rank panel fills its bar once its page is seen; the rows swap once theirs is.
    if (page == 1 && m_rankPanel) m_rankPanel->SetStarted(true);
    if (page == m_leaderboardPage && m_leaderboardRows) m_leaderboardRows->SetRunning(true);
    // The dot of the page on show is lit, the others dimmed in the same hue.
    for (size_t i = 0; i < m_pageDots.size(); ++i)
        if (m_pageDots[i])
            m_pageDots[i]->setColor(static_cast<int>(i) == m_currentPage ? cocos2d::Color3B(145, 73, 145)
                                                                         : cocos2d::Color3B(27, 10, 27));
    ScreenServiceCalls::PostSound("Play_tabs_switch");
}

void CSGameEnd::InitButtonActions()
{
    // Each button is optional and gets its handler only if the layout has it. The handlers that
    // capture this use the screen's state; the others work through services alone.
    if (m_playAgain)
        m_playAgain->addClickEventListener([](cocos2d::Ref*) {
            MenuSupport::SendMessage(kMsgReleaseCurrency);
            ScreenServiceCalls::PostSound("Play_generic_tap");
            GetFeatureServices().proceedToPreGame(0);
        });
    if (m_home)
        m_home->addClickEventListener([](cocos2d::Ref*) {
            MenuSupport::SendMessage(kMsgReleaseCurrency);
            ScreenServiceCalls::PostSound("Play_generic_tap");
            // Home from a tournament round leaves the tournament (and says so in the tracking).
            if (FeatureCalls::InTournamentMode()) EndHooks().leaveTournament();
            GetFeatureServices().setGameState(6);
        });
    if (m_share) m_share->addClickEventListener([this](cocos2d::Ref*) { PostScore(); });
    if (m_tournamentButton)
        m_tournamentButton->addClickEventListener([](cocos2d::Ref*) {
            ScreenServiceCalls::PostSound("Play_generic_tap");
            EndHooks().openTourLeaderboard();
        });
    if (m_watchAdButton) m_watchAdButton->addClickEventListener([this](cocos2d::Ref*) { ExecuteWatchAdButton(); });
    if (m_shareRareGem) m_shareRareGem->addClickEventListener([](cocos2d::Ref*) { ShareRareGem(); });
}

void CSGameEnd::PostScore()
{
    // The && keeps the post hook from being called at all for a player who is not logged in. Both
    // ways of failing end in the same dialog.
    ScreenServiceCalls::PostSound("Play_generic_tap");
    // A player who is not logged in with the social network, or whose post the network did not
    // take, is told so: nothing was posted.
    const bool posted = FeatureCalls::SocialLoggedIn() &&
                        EndHooks().postScore("SCORE", "I have scored " + MenuSupport::Grouped(m_round.score));
    if (posted)
        return;
    MenuSupport::ShowConfirmation("NO FACEBOOK.", "Please log in to Facebook.", "OK", "", "", "", nullptr);
}

void CSGameEnd::ShareRareGem()
{
    ScreenServiceCalls::PostSound("Play_generic_tap");
    const auto& features = GetFeatureServices();
    // The checks run in this order because login itself needs the network. The share popup opens
    // only on a tap that finds both the network and a login; a tap that starts the login ends
    // there.
    if (!features.isNetworkReachable()) {
        Tavo::ShowNoNetworkConnectionPopup(L"Please connect to a network in order to log in to Facebook.");
        return;
    }
    // A player who is not logged in is sent to the social connect first.
    if (!FeatureCalls::SocialLoggedIn()) {
        features.startSocialLogin();
        return;
    }
    CocosSceneManager::GetInstance()->ShowPopup("RGShare");
}

// --- the result card ---------------------------------------------------------------------------

void CSGameEnd::FillResultPanel()
{
    // Copies the finished round into m_round, which the rest of the screen then reads, and dresses
    // the card from it. It must run before anything that depends on the earned amounts, such as
    // the pending balances and BuildSequence.
    m_round = EndHooks().lastRound();
    // The objective form needs both an icon name in the round and a text to show the count in. If
    // either is missing, the plain score is shown. From here m_score points at the chosen text, so
    // the later value and colour go to the right widget.
    const bool objective = !m_round.objectiveIcon.empty() && m_objectiveScore != nullptr;
    ShowResultNode(m_objectiveLayer, objective);
    ShowResultNode(m_panelScore, !objective);
    m_score = objective ? m_objectiveScore : m_panelScore;
    if (objective && m_objectiveIcon) {
        // The objective's own picture, in its own colours; without one the icon keeps the layout's.
        const std::string frame = EndHooks().objectiveIconFrame(m_round.objectiveIcon);
        if (!frame.empty() && cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) {
            // The layout's size is saved before the texture is loaded, because loading can resize
            // the widget to the picture. Turning off the automatic size and setting the saved one
            // puts any picture into the same space.
            const cocos2d::Size size = m_objectiveIcon->getContentSize();
            m_objectiveIcon->loadTexture(frame, cocos2d::ui::Widget::TextureResType::PLIST);
            m_objectiveIcon->ignoreContentAdaptWithSize(false);
            m_objectiveIcon->setContentSize(size);
            m_objectiveIcon->setColor(cocos2d::Color3B(255, 255, 255));
        }
    }
    // The double-coins offer and its reward work from this copy. Banking uses the amounts in
    // m_round instead.
    m_coinsEarned = static_cast<int32_t>(m_round.coinsEarned);
    ShowResultNode(m_rareGemImage, !m_round.rareGem.empty());
    if (m_rareGemImage && !m_round.rareGem.empty()) {
        // The gem's own picture, square; without one the view keeps the layout's look.
        const std::string frame = EndHooks().rareGemIconFrame(m_round.rareGem);
        if (!frame.empty() && cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) {
            // The layout's width serves for both sides, so a view laid out as 90 by 70 becomes 90
            // by 90.
            const float width = m_rareGemImage->getContentSize().width;
            m_rareGemImage->loadTexture(frame, cocos2d::ui::Widget::TextureResType::PLIST);
            m_rareGemImage->ignoreContentAdaptWithSize(false);
            m_rareGemImage->setContentSize(cocos2d::Size(width, width));
        }
        m_rareGemImage->setOpacity(255);
    }
    // Hidden at first in each case; UpdateSharePanel may show it once the panel has expanded.
    ShowResultNode(m_sharePanel, false);
    for (int slot = 0; slot < 3; ++slot) {
        const std::string name = EndHooks().equippedBoost(slot);
        cocos2d::ui::Text* level = m_boostLevels[static_cast<size_t>(slot)];
        // An empty slot loses its level text and the plate behind it, while its icon is left as
        // the layout has it.
        if (name.empty()) {
            ShowResultNode(level, false);
            ShowResultNode(m_levelBackers[static_cast<size_t>(slot)], false);
            continue;
        }
        const int value = EndHooks().boostLevel(name);
        const int max = EndHooks().boostMaxLevel(name);
        if (cocos2d::ui::ImageView* icon = m_boostIcons[static_cast<size_t>(slot)]) {
            icon->setOpacity(255);
            icon->setVisible(true);
            // The boost's own picture; without one the slot keeps the layout's look.
            const std::string frame = EndHooks().boostIconFrame(name);
            if (!frame.empty() && cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame))
                icon->loadTexture(frame, cocos2d::ui::Widget::TextureResType::PLIST);
        }
        ShowResultNode(m_levelBackers[static_cast<size_t>(slot)], true);
        if (level) {
            level->setVisible(true);
            // A level at or above the maximum is passed on as maxed, so a boost whose maximum was
            // lowered below the player's level still reads as full.
            level->setString(ScreenTexts::BoostLevel(value, value >= max));
        }
    }
    ShowResultNode(m_tournamentName, false);
    const bool tournament = FeatureCalls::InTournamentMode();
    if (tournament && m_tournamentName) {
        m_tournamentName->setString(EndHooks().tourName());
        ShowResultNode(m_tournamentName, true);
    }
    if (m_score) m_score->setString(MenuSupport::Grouped(objective ? m_round.objectiveValue : m_round.score));
    // The score to beat: the player's in the tournament (-1 while unknown), else the high score.
    const int64_t best = tournament ? EndHooks().tourBestScore() : m_round.highScore;
    // The header test limits this to rounds judged by score, since another objective brings its
    // own header. A tie counts: 120,000 against 120,000 is a new high. While the tournament best
    // is unknown, at -1, any score of at least 1 passes.
    const bool newHigh = m_round.objectiveHeader == "Your Score" && m_round.score >= 1 && m_round.score >= best;
    const cocos2d::Color3B colour = newHigh ? cocos2d::Color3B(255, 255, 0) : cocos2d::Color3B(255, 255, 255);
    if (m_header) {
        m_header->setColor(colour);
        m_header->setString(newHigh ? "NEW HIGH SCORE" : m_round.objectiveHeader);
    }
    if (m_score) m_score->setColor(colour);
    ShowResultNode(m_highScoreParticles, newHigh);
    // Tournament rounds show no medal; -1 hides the picture and its text together. Elsewhere a
    // score of 300,000 gives index 10, the frame "Common/sm_300.png" and the text "300K".
    const int medal = tournament ? -1 : StarMedalIndex(m_round.score);
    ShowResultNode(m_starMedal, medal >= 0);
    ShowResultNode(m_starMedalText, medal >= 0);
    if (medal >= 0) {
        const std::string name = GetStarMedalName(medal);
        const std::string frame = "Common/" + name + ".png";
        if (m_starMedal && cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame))
            m_starMedal->loadTexture(frame, cocos2d::ui::Widget::TextureResType::PLIST);
        if (m_starMedalText) m_starMedalText->setString(StarMedalText(name));
    }
    // The finisher's picture is the frame of the menus' sheet named for its id. Every finisher
    // plays with the program's one figure, so one without a picture of its own shows the default
    // finisher's; with neither the view keeps its look.
    ShowResultNode(m_finisher, !m_round.finisher.empty());
    if (m_finisher && !m_round.finisher.empty()) {
        cocos2d::SpriteFrameCache* frames = cocos2d::SpriteFrameCache::getInstance();
        std::string finisherFrame = "Common/" + m_round.finisher + ".png";
        if (!frames->getSpriteFrameByName(finisherFrame)) finisherFrame = kDefaultFinisherFrame;
        if (frames->getSpriteFrameByName(finisherFrame))
            m_finisher->loadTexture(finisherFrame, cocos2d::ui::Widget::TextureResType::PLIST);
    }
    // This must come before the shards are handled. With no coins the caption goes, and the shard
    // branch brings it back if there are shards, so 0 coins and 2 shards still have a caption.
    if (m_coinsEarned == 0) ShowResultNode(m_currenciesCaption, false);
    if (m_coinsText) m_coinsText->setString(MenuSupport::Grouped(m_coinsEarned));
    if (m_round.shardsEarned >= 1) {
        ShowResultNode(m_currenciesCaption, true);
        ShowResultNode(m_shardsPanel, true);
        if (m_shardsText) m_shardsText->setString(std::to_string(m_round.shardsEarned));
    } else {
        ShowResultNode(m_shardsPanel, false);
    }
    ShowResultNode(m_diamondsPanel, false);
    // Collected only after each panel's visibility is settled, as the row is laid out from the
    // visible ones alone. The diamonds panel has just been hidden, so the row holds coins, shards
    // or both.
    m_visiblePanels.clear();
    for (cocos2d::ui::Layout* panel : {m_coinsPanel, m_shardsPanel, m_diamondsPanel})
        if (PanelIfVisible(panel)) m_visiblePanels.push_back(panel);
    // The row is centred on the shards panel's place even when that panel is hidden. Coins alone
    // therefore move to exactly that spot.
    if (m_shardsPanel) ArrangeCurrencyPanels(m_visiblePanels, 2, m_shardsPanel->getPosition());
}

// Places the panels one after another from the start point: mode 0 goes right, 1 left, 3 down and
// 4 up, each step being the previous panel's size plus a gap of 10. Mode 2 first moves the start
// left and then goes on as mode 0.
void CSGameEnd::ArrangeCurrencyPanels(const std::vector<cocos2d::ui::Layout*>& panels, int mode, cocos2d::Vec2 start)
{
    if (panels.empty()) return;
    cocos2d::Vec2 point = start;
    if (mode == 2) {
        const size_t n = panels.size();
        // The shift is measured in widths of the first panel: 0 for one panel, 0.5 for two and 1
        // for three. Two panels of width 100 around x = 200 start at 150, and the second lands at
        // 150 + 100 + 10 = 260.
        const float k = std::max(static_cast<float>((n + 1) / 2) - 1.0f + (n % 2 == 0 ? 0.5f : 0.0f), 0.0f);
        point.x -= k * panels.front()->getContentSize().width;
        mode = 0;
    }
    for (size_t i = 0; i < panels.size(); ++i) {
        if (i > 0) {
            const cocos2d::Size previous = panels[i - 1]->getContentSize();
            if (mode == 0) point.x += previous.width + 10;
            else if (mode == 1) point.x -= previous.width + 10;
            else if (mode == 3) point.y -= previous.height + 10;
            else if (mode == 4) point.y += previous.height + 10;
        }
        panels[i]->setPosition(point);
    }
}

// --- life cycle --------------------------------------------------------------------------------

void CSGameEnd::AttachToScene()
{
    // Both flags start as banked, so Bank does nothing in a round that earned nothing. They are
    // cleared only together with the matching subtraction below; clearing one without the other
    // would credit the player twice.
    m_coinsBanked = m_shardsBanked = true;
    FillResultPanel();
    if (m_round.coinsEarned > 0 || m_round.shardsEarned > 0 || FeatureCalls::TutorialFlowRunning()) {
        // The currency panel first shows the balance before the round; each currency is banked
        // when its trail's first particle arrives (or at a skip).
        GetFeatureServices().addPendingAmount(kCoins, -m_round.coinsEarned, false);
        GetFeatureServices().addPendingAmount(kShards, -m_round.shardsEarned, false);
        m_coinsBanked = m_shardsBanked = false;
    }
    // The sequence is built after the round has been read, because the earned amounts decide which
    // trails go into it. Update finds the nodes from its first frame on.
    m_trailAmountBanked = false;
    schedule([this](float dt) { Update(dt); }, kUpdateKey);
    BuildSequence();
    m_currentPage = 0;
    MenuSupport::SendMessage(kMsgExpandCurrency);
    MenuSupport::SendMessage(kMsgUnfocusCurrency);
    MenuSupport::SendMessage(kMsgHubLeft);
    for (int id : {kMsgRareGemShared, kMsgTouchEnded, kMsgAdEvent}) MenuSupport::SubscribeOnce(this, id);
    InitLeaderboardPanel();
    // Each results screen is one chance to double the round's coins, whether or not it is taken.
    GetFeatureServices().countAdOfferShown(kDoubleCoinsRewardType);
}

// Outside tournaments this hides the tournament widgets and stops. In one, it subscribes to the
// tournament messages before asking for the current state, then decides whether the list can be
// shown at once or has to wait for an answer.
void CSGameEnd::InitLeaderboardPanel()
{
    if (!FeatureCalls::InTournamentMode()) {
        ShowResultNode(m_tournamentTimer, false);
        ShowResultNode(m_tournamentButton, false);
        ShowResultNode(m_tourCost, false);
        ShowResultNode(m_playAgain, true);
        if (m_lbHeader) m_lbHeader->setString("WEEKLY LEADERBOARD");
        return;
    }
    // After a tournament round the rows wait for the score to be taken and the list to arrive.
    if (m_lbHeader) m_lbHeader->setString("LEADERBOARD");
    ShowResultNode(m_playAgain, false);
    ShowResultNode(m_leaderboardNode, false);
    MenuSupport::SubscribeOnce(this, kMsgTourLeaderboardChanged);
    MenuSupport::SubscribeOnce(this, kMsgUserReportState);
    const GameEndServices& hooks = EndHooks();
    // Stays true while the round's report is still on its way or has left unsent data behind. The
    // list is not refreshed then, since without the score it would not reflect this round;
    // HandleMessage picks it up when news arrives.
    bool waiting = true;
    if (hooks.isUserReportPending()) {
        if (m_tourError) m_tourError->ShowTourError(1, "Checking your connection...", nullptr);
    } else if (hooks.hasPendingUserData()) {
        ShowLeaderboardError();
    } else {
        waiting = false;
    }
    // The layer's results-screen panel, set once its own set-up has run.
    if (m_tourCostLayer) m_tourCostLayer->SetGameEndPanel();
    UpdateTournamentEntryCost();
    MenuSupport::SubscribeOnce(this, kMsgTourStateChanged);
    ShowResultNode(m_tournamentTimer, true);
    if (m_tournamentTimer) m_tournamentTimer->setString(hooks.tourTimeLeft());
    if (!waiting) RefreshTournamentLeaderboard();
}

// Shows the rows only if the list was fetched (state 0) and the round's score was accepted (post
// state 1). Rows and header are hidden first, so every other way out leaves them hidden, with an
// error shown or with the wait going on.
void CSGameEnd::RefreshTournamentLeaderboard()
{
    const GameEndServices& hooks = EndHooks();
    const int fetch = hooks.tourLeaderboardFetchState();
    ShowResultNode(m_leaderboardNode, false);
    ShowResultNode(m_lbHeader, false);
    if (fetch == 2) {
        ShowLeaderboardError();
        return;
    }
    // Still fetching: message 117 brings the outcome.
    if (fetch != 0) return;
    const int post = hooks.tourScorePostState();
    if (post == 1) {
        ShowResultNode(m_leaderboardNode, true);
        ShowResultNode(m_lbHeader, true);
        // The rows are set up before TurnToTheRise asks whether a rise is pending, so the answer
        // concerns the list that has just arrived.
        if (m_leaderboardRows) m_leaderboardRows->Setup(false);
        // A verdict that comes after the panel has expanded brings its rise with it: the pages
        // turn to the rows then, as they would have at the expansion's end.
        if (m_rowsReady)
            TurnToTheRise();
        if (m_tourError) m_tourError->ShowTourError(0, "", nullptr);
        return;
    }
    // A score the server refused is told as refused, not as a connection fault; one still waiting
    // for its verdict is the connection's.
    const bool ongoing = hooks.tourState() == 1;
    std::string text = "This Contest has ended. Come back soon to play the next one!!!";
    int error = kTourErrorEnded;
    if (ongoing && post == 2) {
        text = kScoreRejectedText;
        error = kTourErrorScoreRejected;
    } else if (ongoing) {
        text = "Your score was not considered due to error establishing connection with the server";
        error = kTourErrorScoreNotPosted;
    }
    if (m_tourError) m_tourError->ShowTourError(4, text, nullptr);
    hooks.trackTourError(error);
}

void CSGameEnd::ShowLeaderboardError()
{
    if (!FeatureCalls::InTournamentMode()) return;
    const GameEndServices& hooks = EndHooks();
    ShowResultNode(m_leaderboardNode, false);
    ShowResultNode(m_lbHeader, false);
    // Starts from the case without a network. With a network, unsent round data and a failed fetch
    // share state 3 but differ in text and in the tracked number: 7 for the unsent score, 6 for
    // the list.
    int state = 2;
    int error = 3;
    std::string text = "Check your device settings and then REFRESH";
    if (GetFeatureServices().isNetworkReachable()) {
        state = 3;
        const bool unsent = hooks.hasPendingUserData();
        text = unsent ? "Your score was not considered due to error establishing connection with the server"
                      : "There was an error fetching the leaderboard. Please REFRESH";
        error = unsent ? 7 : 6;
    }
    // The layer receives a retry action that runs OnTourLBNotAvailable on this screen.
    if (m_tourError) m_tourError->ShowTourError(state, text, [this] { OnTourLBNotAvailable(); });
    hooks.trackTourError(error);
}

// Retries whichever step failed. Unsent round data goes first, and the list is asked for only when
// nothing is left to send. Neither call is waited for here; the "checking" text stays until a
// message leads to a new result.
void CSGameEnd::OnTourLBNotAvailable()
{
    const GameEndServices& hooks = EndHooks();
    if (m_tourError) m_tourError->ShowTourError(1, "Checking your connection...", nullptr);
    if (hooks.hasPendingUserData()) {
        hooks.flushPendingUserReports();
    } else {
        hooks.refreshTourLeaderboard();
    }
}

void CSGameEnd::UpdateTournamentEntryCost()
{
    // While the results are computed the layer says so; while the tournament runs it offers the
    // next entry, but only once the round's score is no longer waiting for the server's answer.
    const GameEndServices& hooks = EndHooks();
    const int state = hooks.tourState();
    ShowResultNode(m_tourCost, state == 1 || state == 2);
    if (m_tourCostLayer && state == 2) m_tourCostLayer->SetEntryState(2);
    // Post state 0 means the score still waits for its answer and gives entry state 1; any answer,
    // good or bad, gives 0. For this reason the method runs again when the tournament's list
    // arrives.
    if (m_tourCostLayer && state == 1) m_tourCostLayer->SetEntryState(hooks.tourScorePostState() == 0 ? 1 : 0);
    ShowResultNode(m_tournamentButton, hooks.canPlayCurrentTour());
}

// Undoes what attaching and the end of the expansion set up: the interstitial placement, the
// per-frame Update and the subscriptions. The tournament ids are on the list in all cases, because
// the call also accepts ids that were not subscribed.
void CSGameEnd::DetachFromScene()
{
    GetGameEndServices().setInterstitialPlacement("");
    unschedule(kUpdateKey);
    for (int id : {kMsgRareGemShared, kMsgTouchEnded, kMsgTourLeaderboardChanged, kMsgUserReportState, kMsgTourStateChanged,
                   kMsgAdEvent})
        MenuSupport::UnsubscribeIfAny(this, id);
}

void CSGameEnd::OnViewUnloaded()
{
    // Drops the pointers into the view that is going away, along with the nodes and the trail. An
    // empty m_root also tells a late ad callback that the screen is no longer loaded, so it must
    // be reset here.
    m_current = nullptr;
    m_root.reset();
    m_trail.reset();
    m_leaderboardRows = nullptr;
    m_rankPanel = nullptr;
    m_leaderboardNode = nullptr;
    m_tourError = nullptr;
    m_tourCost = nullptr;
    m_tourCostLayer = nullptr;
    m_boostIcons.clear();
    m_boostLevels.clear();
    m_levelBackers.clear();
    m_visiblePanels.clear();
    m_pageDots.clear();
}

// Ends in the same game state as the Home button, and reports the key as handled.
bool CSGameEnd::OnBackKey()
{
    GetFeatureServices().setGameState(6);
    return true;
}

// --- the sequence ------------------------------------------------------------------------------

void CSGameEnd::BuildSequence()
{
    // Queues the steps in playing order. With 500 coins and no shards they are intro, wait 0.1,
    // small panel, coin trail, wait 0.2, expansion. With nothing earned, a wait of 0.5 takes the
    // place of the trails, so the small panel can still be read before it expands.
    if (!m_root) m_root = std::make_unique<GameEndAnimationNode>(this);
    m_root->ClearChildren();
    m_current = nullptr;
    auto step = [this](uint32_t type, float duration = 0.0f) {
        m_root->AddChild(std::make_unique<GameEndAnimationNode>(this, type, 1, true, duration));
    };
    if (m_round.coinsEarned > 0 || m_round.shardsEarned > 0) m_trail = std::make_unique<CLCurrencyTrail>();
    step(GameEndAnimation::kIntro);
    step(GameEndAnimation::kWait, 0.1f);
    step(GameEndAnimation::kSmallPanel);
    if (m_round.coinsEarned >= 1) {
        step(GameEndAnimation::kCoinTrail);
        step(GameEndAnimation::kWait, 0.2f);
    }
    if (m_round.shardsEarned >= 1) {
        step(GameEndAnimation::kShardTrail);
        step(GameEndAnimation::kWait, 0.2f);
    }
    if (m_round.coinsEarned < 1 && m_round.shardsEarned < 1) step(GameEndAnimation::kWait, 0.5f);
    step(GameEndAnimation::kExpand);
    m_sequenceRunning = true;
}

// Runs each frame while the screen is attached. The animation chain is advanced before the offers
// are looked at, so an expansion that completes in this frame can open them at once.
void CSGameEnd::Update(float dt)
{
    if (m_tournamentTimer && m_tournamentTimer->isVisible()) m_tournamentTimer->setString(EndHooks().tourTimeLeft());
    if (m_sequenceRunning && m_root && !m_root->GetChildren().empty()) m_root->Update(dt);
    if (!m_doubleCoinsUsed) {
        const bool available = IsDoubleCoinsAvailable();
        // Availability is reported whether or not coins were earned. The button also needs at
        // least one coin and the finished expansion. Once the reward has been used, this block
        // stops and leaves the currencies where the reward put them.
        GetFeatureServices().setAdOfferPending(kDoubleCoinsRewardType, available);
        const bool offer = available && m_coinsEarned >= 1 && m_expandDone;
        ShowResultNode(m_watchAd, offer);
        if (m_currencies) m_currencies->setPosition(offer ? m_currenciesHome : m_currenciesLowered);
    }
    if (m_expandDone && !m_eventsPageHandled && !EndHooks().isUserReportPending())
        UpdateEventsPage();
    if (!FeatureCalls::TutorialFlowRunning())
        UpdateInHouseInterstitial();
}

// Called every frame until m_eventsPageHandled is set. Returning without setting it, as when the
// network is missing or no page is offered yet, means another try in the next frame.
void CSGameEnd::UpdateEventsPage()
{
    // Once the results are all out, and after the round's report (whose answer may name a page to
    // reopen): a page that asked to be reopened after the round comes first, unless it was for
    // another rare gem than the round's. Without the network the check waits for it.
    const GameEndServices& hooks = EndHooks();
    if (const std::string path = hooks.eventsReturnPath(); !path.empty()) {
        if (!GetFeatureServices().isNetworkReachable())
            return;
        // An empty gem fits any round. A return meant for a different gem is cleared and still
        // counts as handled, so the general events page does not open in its place.
        const std::string gem = hooks.eventsReturnGem();
        if (gem.empty() || gem == m_round.rareGem)
            hooks.openEventsPath(path);
        else
            hooks.clearEventsReturn();
        m_eventsPageHandled = true;
    } else if (hooks.isEventsPageOffered() && GetFeatureServices().isNetworkReachable()) {
        hooks.openEventsPath(std::string());
        m_eventsPageHandled = true;
    }
}

void CSGameEnd::PlayPanelAnimation(const std::string& name, bool expand)
{
    // A missing timeline or animation is treated as one that has just ended. Without this the node
    // would wait for a callback that cannot come, and the sequence would stop there.
    if (!m_timeline || m_timeline->getAnimationInfoCount() == 0 || !m_timeline->IsAnimationInfoExists(name)) {
        if (expand) OnExpandEnded(name);
        else CompleteCurrent();
        return;
    }
    // The timeline is itself an action of this node, so the earlier run has to be stopped before
    // it is started again. The scheduled Update is not an action and goes on.
    stopAllActions();
    runAction(m_timeline);
    m_timeline->play(name, false);
    m_timeline->setAnimationStartedCallback([](const std::string&) {});
    m_timeline->setAnimationFinishedCallback([this, expand](const std::string& ended) {
        if (expand) OnExpandEnded(ended);
        else OnAnimationEnded(ended);
    });
}

void CSGameEnd::JumpToEnd(const std::string& name)
{
    if (!m_timeline || !m_timeline->IsAnimationInfoExists(name)) return;
    stopAllActions();
    runAction(m_timeline);
    // The callback is removed so that the jump cannot also report an end. Skip does the end work
    // itself, and a second report would run it twice.
    m_timeline->setAnimationFinishedCallback(nullptr);
    m_timeline->gotoFrameAndPause(m_timeline->getAnimationInfo(name).endIndex);
}

void CSGameEnd::CompleteCurrent()
{
    // No node is current before the first one begins or after a skip. An animation that ends then
    // has nothing to complete.
    if (m_current) m_current->CompleteOnce();
}

void CSGameEnd::BeginAnimationNode(GameEndAnimationNode* node)
{
    // Must be set before the switch: a missing animation completes the current node from inside
    // PlayPanelAnimation, and would otherwise reach the previous one.
    m_current = node;
    switch (node->GetData()->type) {
    case GameEndAnimation::kIntro: PlayPanelAnimation(kIntroAnimation, false); break;
    case GameEndAnimation::kExpand: {
        bool focus = true;
        // The payload points at a local variable, so a receiver has to read it during the call and
        // must not keep the address.
        MenuSupport::SendMessage(kMsgFocusCurrency, &focus);
        PlayPanelAnimation(kExpandAnimation, true);
        break;
    }
    case GameEndAnimation::kSmallPanel: PlayPanelAnimation(kSmallPanelAnimation, false); break;
    case GameEndAnimation::kScoreboardWipe:
        ScreenServiceCalls::PostSound("Play_SFX_New_PostgameScoreboardWipe");
        // The page view scrolls by itself, so the node is completed right away and does not wait
        // for the scroll to finish.
        if (m_statsPages) m_statsPages->scrollToItem(1);
        node->CompleteOnce();
        break;
    case GameEndAnimation::kCoinTrail: StartTrail(kCoins); break;
    case GameEndAnimation::kShardTrail: StartTrail(kShards); break;
    default: break;
    }
}

// Starts the particles of one currency at its icon on the card, or at the panel's own position if
// there is no icon. The trail object is created here if BuildSequence had no reason to make one.
void CSGameEnd::StartTrail(int currency)
{
    if (!m_trail) m_trail = std::make_unique<CLCurrencyTrail>();
    cocos2d::ui::Layout* panel = currency == kCoins ? m_coinsPanel : m_shardsPanel;
    auto* icon = MenuSupport::Child<cocos2d::ui::ImageView>(panel, currency == kCoins ? "CoinIcon" : "ShardIcon");
    cocos2d::Vec2 start = panel ? convertToNodeSpace(panel->getParent()->convertToWorldSpace(panel->getPosition())) : cocos2d::Vec2();
    if (icon && icon->getParent()) {
        // Takes half the icon's size off its position: an icon at (40, 40) of size 30 by 20 gives
        // (25, 30). That point is in the icon parent's space, so it goes through world space into
        // this node's space, where the particles fly.
        const cocos2d::Vec2 corner =
            icon->getPosition() - cocos2d::Vec2(0.5f * icon->getContentSize().width, 0.5f * icon->getContentSize().height);
        start = convertToNodeSpace(icon->getParent()->convertToWorldSpace(corner));
    }
    // The particles fly into the currency panel's icon of the currency.
    if (currency == kCoins) m_trail->Play(8, kCoins, start, this, 0.8f, 0.2f);
    else m_trail->Play(10, kShards, start, this, 1.3f, 0.2f);
}

// Advances the trail by one frame and returns true once its node may end. A missing trail counts
// as finished, so the sequence cannot hang on it.
bool CSGameEnd::StepTrail(GameEndAnimationNode* node, float dt)
{
    if (!m_trail) return true;
    m_trail->active = true;
    m_trail->Update(dt);
    // Banked when the first particle arrives, or when a trail that had nothing to fly ends (no
    // currency panel on screen): the amount always reaches the balance.
    if ((m_trail->GetArrivedCount() >= 1 || m_trail->IsFinished()) && !m_trailAmountBanked) {
        Bank(node->GetData()->type == GameEndAnimation::kCoinTrail ? kCoins : kShards);
        m_trailAmountBanked = true;
    }
    return m_trail->IsFinished();
}

void CSGameEnd::SendShardTrailEnded()
{
    MenuSupport::SendMessage(kMsgShardTrailEnded);
}

// Gives back exactly what AttachToScene held back: 500 coins were entered as -500 and return as
// +500, leaving nothing pending. The flag is set before the call and makes a second request do
// nothing, so a trail and a skip can both ask for it.
void CSGameEnd::Bank(int currency)
{
    bool& banked = currency == kCoins ? m_coinsBanked : m_shardsBanked;
    if (banked) return;
    banked = true;
    const int64_t amount = currency == kCoins ? m_round.coinsEarned : m_round.shardsEarned;
    // The accounts announce the new balance (message 36, counted): the panel counts up to it.
    GetFeatureServices().addPendingAmount(currency, amount, true);
}

void CSGameEnd::UpdateInHouseInterstitial()
{
    const GameEndServices& services = GetGameEndServices();
    const int state = services.interstitialState();
    // States 0 and 5 count as idle; any other state is in mid-cycle and gets its update even under
    // a dialog or popup. Without a scene manager, no popup is assumed.
    const bool midCycle = state != 0 && state != 5;
    // An idle interstitial waits while a dialog is open or a popup is up; one in its cycle keeps going.
    const bool dialogOpen = services.openDialogCount() > 0;
    const CocosSceneManager* scenes = CocosSceneManager::GetInstance();
    if (midCycle || (!dialogOpen && !(scenes && scenes->HasPopup()))) services.updateInterstitial();
}

void CSGameEnd::UpdateSharePanel()
{
    // Without a login the panel is left as it is, which after FillResultPanel means hidden. It
    // takes both the share flag and a rare gem in this round to show it.
    if (!FeatureCalls::SocialLoggedIn()) return;
    const bool flag = EndHooks().isRareGemShareFlagSet();
    ShowResultNode(m_sharePanel, flag && !m_round.rareGem.empty());
}

// Does the follow-up work of a node that has ended. Setting m_expandDone lets Update offer the
// double coins and the events page, m_smallPanelShown tells Skip which jump it can leave out, and
// clearing m_trailAmountBanked lets the next trail bank its own currency.
void CSGameEnd::EndAnimationNode(GameEndAnimationNode* node)
{
    switch (node->GetData()->type) {
    case GameEndAnimation::kExpand:
        MenuSupport::SendMessage(kMsgExpandFinished);
        UpdateSharePanel();
        EndHooks().showRatePrompt();
        FeatureCalls::SetMusic(1);
        m_expandDone = true;
        break;
    case GameEndAnimation::kSmallPanel: m_smallPanelShown = true; break;
    case GameEndAnimation::kCoinTrail:
    case GameEndAnimation::kShardTrail: m_trailAmountBanked = false; break;
    default: break;
    }
}

void CSGameEnd::OnAnimationEnded(const std::string&)
{
    CompleteCurrent();
}

void CSGameEnd::OnExpandEnded(const std::string&)
{
    // Reached both from the finished animation and from Skip. After a skip no node is current, so
    // this call does nothing and Skip has already done the node's end work. Switching skipping off
    // next makes later touches harmless to the finished screen.
    CompleteCurrent();
    m_skipAllowed = false;
    GetGameEndServices().setInterstitialPlacement("GameOver");
    // The leaderboard rows may play their swap from now on. A rise plays its own: the pages turn
    // to the rows' page (this layout holds them in the page view, where the wipe would hide them)
    // and nothing more is added. Outside tournaments the statistics turn to their second page.
    if (m_leaderboardRows) {
        m_leaderboardRows->SetReady(true);
        // Tells RefreshTournamentLeaderboard that the expansion is over, so a list that arrives
        // later turns the pages itself.
        m_rowsReady = true;
        if (TurnToTheRise())
            return;
    }
    if (FeatureCalls::InTournamentMode()) return;
    if (!m_root) return;
    // The wait and the page turn are added behind whatever is still queued. The running flag is
    // set again because a skip has cleared it, and Update would otherwise leave the new nodes
    // untouched.
    m_root->AddChild(std::make_unique<GameEndAnimationNode>(this, GameEndAnimation::kWait, 1, true, 0.3f));
    m_root->AddChild(std::make_unique<GameEndAnimationNode>(this, GameEndAnimation::kScoreboardWipe, 1, true, 0.0f));
    m_sequenceRunning = true;
}

// Returns true whenever a rise is pending, even if there is no page to scroll to, so the caller
// leaves out the ordinary page turn in that case too.
bool CSGameEnd::TurnToTheRise()
{
    if (!m_leaderboardRows || !m_leaderboardRows->IsRisePending())
        return false;
    if (m_statsPages && m_leaderboardPage >= 0)
        m_statsPages->scrollToItem(m_leaderboardPage);
    return true;
}

// Brings the screen to its final state in one go. The queue is emptied first so that no node goes
// on playing, then both currencies are banked, which does nothing for one already credited by its
// trail.
void CSGameEnd::Skip()
{
    if (!m_skipAllowed) return;
    m_sequenceRunning = false;
    m_current = nullptr;
    if (m_root) m_root->ClearChildren();
    Bank(kCoins);
    Bank(kShards);
    if (m_trail) m_trail->Stop();
    if (m_leaderboardRows) m_leaderboardRows->SkipToEnd();
    // Both jumps move the same timeline, so the small panel's last frame is applied before the
    // expansion's, and the expansion's is the one that stays.
    if (!m_smallPanelShown) {
        JumpToEnd(kSmallPanelAnimation);
        m_smallPanelShown = true;
    }
    bool focus = true;
    MenuSupport::SendMessage(kMsgFocusCurrency, &focus);
    UpdateSharePanel();
    JumpToEnd(kExpandAnimation);
    // Set here because the queue is gone and no expansion node will end to set it. Without it
    // Update would keep back the double-coins offer and the events page.
    m_expandDone = true;
    MenuSupport::SendMessage(kMsgExpandFinished);
    OnExpandEnded(kExpandAnimation);
    MenuSupport::UnsubscribeIfAny(this, kMsgTouchEnded);
}

// --- double coins ------------------------------------------------------------------------------

bool CSGameEnd::IsDoubleCoinsAvailable() const
{
    // Every condition has to hold, and the limits can differ between players who have spent and
    // those who have not. With a limit of 3, a third watched ad closes the offer. A cap of 5,000
    // still allows 5,000 coins but not 5,001.
    const GameEndServices& hooks = EndHooks();
    const bool spender = hooks.lifetimeSpend() > 0.0;
    if (!hooks.isAdFrequencyEnabled()) return false;
    if (!hooks.isDoubleCoinsByAdAllowed()) return false;
    if (!hooks.isRewardedAdAvailable(kDoubleCoinsAd)) return false;
    const int watched = hooks.doubleCoinsAdsWatched(spender);
    const int limit = hooks.doubleCoinsAdLimit(spender);
    if (watched >= limit) return false;
    const int64_t cap = hooks.doubleCoinsRewardCap(spender);
    return m_coinsEarned <= cap;
}

void CSGameEnd::ExecuteWatchAdButton()
{
    ScreenServiceCalls::PostSound("Play_generic_tap");
    if (m_trail) m_trail->Stop();
    // The callback holds the screen only while it stays loaded: an ad that ends after the
    // screen went finds nothing to reward here. No ad shown, no callback comes.
    retain();
    const bool shown = EndHooks().showRewardedAd(kDoubleCoinsAd, "DoubleCoins", [this](bool success) {
        if (m_root) OnDoubleCoinsReward(success);
        // Pairs with the retain before the ad and comes last, because it may destroy this object.
        // Each tap releases once: here when an ad was shown, or below when none was. A callback
        // that ran twice would release too often.
        release();
    });
    if (!shown) release();
}

void CSGameEnd::OnDoubleCoinsReward(bool success)
{
    // A reward counts once per results screen. An ad broken off leaves the offer open, while a
    // second success changes nothing.
    if (!success || m_doubleCoinsUsed) return;
    const FeatureServices& services = GetFeatureServices();
    const GameEndServices& hooks = EndHooks();
    const double spend = hooks.lifetimeSpend();
    hooks.grantDoubleCoins(m_coinsEarned, spend > 0.0);
    // Widened to 64 bits before doubling, so a large amount cannot overflow. 500 earned coins are
    // now shown as 1,000.
    if (m_coinsText) m_coinsText->setString(MenuSupport::Grouped(2 * static_cast<int64_t>(m_coinsEarned)));
    m_doubleCoinsUsed = true;
    ShowResultNode(m_watchAd, false);
    // The balance is read after the grant, so the message carries the new total. Like the focus
    // flag, the payload is a local and is good only during the call.
    CLCurrencyPanel::BalanceChange change{kCoins, services.currencyBalance(kCoins), true};
    MenuSupport::SendMessage(kMsgBalanceChanged, &change);
    if (m_currencies) m_currencies->setPosition(m_currenciesLowered);
    // A further coin trail is queued only once the expansion has ended. It is there for the eye:
    // the extra coins have already been granted above, and StepTrail finds the round's own coins
    // banked.
    if (!m_skipAllowed && m_root) {
        m_root->AddChild(std::make_unique<GameEndAnimationNode>(this, GameEndAnimation::kWait, 1, true, 0.2f));
        m_root->AddChild(std::make_unique<GameEndAnimationNode>(this, GameEndAnimation::kCoinTrail, 1, true, 0.0f));
    }
    m_sequenceRunning = true;
    char coins[64], spent[64];
    // The tracking takes text, and this format writes six decimals, so 500 coins go out as
    // "500.000000". The size given to snprintf keeps the text within the buffer.
    std::snprintf(coins, sizeof coins, "%lf", static_cast<double>(m_coinsEarned));
    std::snprintf(spent, sizeof spent, "%lf", spend);
    constexpr int kText = 15;
    // The values are told apart by their place in the list, so the empty second one has to stay.
    FeatureCalls::Track(kDoubleCoinsEvent, {{kText, "DoubleCoins"},
                                            {kText, ""},
                                            {kText, "Coins"},
                                            {kText, coins},
                                            {kText, "Video Completed"},
                                            {kText, spent},
                                            {kText, "Double_Coins"},
                                            {kText, FeatureCalls::DeviceId()},
                                            {kText, FeatureCalls::UserId()},
                                            {kText, FeatureCalls::SessionId()}});
}

// What the payload points to depends on the message id: a tournament id, an int state, or ad data
// that is passed on untouched. The result is true for each message, including those that change
// nothing.
bool CSGameEnd::HandleMessage(int32_t messageId, void* payload)
{
    if (messageId == kMsgTourLeaderboardChanged) {
        // Only the current tournament's list matters here.
        const char* tour = static_cast<const char*>(payload);
        const std::string current = EndHooks().tourId();
        // The null test has to come first, since comparing a std::string with a null pointer is
        // undefined. The comparison itself is by text.
        if (tour && current == tour) {
            RefreshTournamentLeaderboard();
            // The verdict on the round's score came with the list: the next entry is offered now.
            UpdateTournamentEntryCost();
        }
    } else if (messageId == kMsgUserReportState) {
        // A posted state comes without its value: the report failed when it is no longer being
        // sent and its round data is still there.
        const GameEndServices& hooks = EndHooks();
        const bool failed = payload ? *static_cast<const int*>(payload) == kUserReportFailed
                                    : !hooks.isUserReportPending() && hooks.hasPendingUserData();
        if (failed) ShowLeaderboardError();
    } else if (messageId == kMsgTourStateChanged) {
        // Another tournament's change says nothing of the entry this screen offers.
        const char* tour = static_cast<const char*>(payload);
        if (tour && EndHooks().tourId() == tour) UpdateTournamentEntryCost();
    } else if (messageId == kMsgTouchEnded && m_skipAllowed) Skip();
    else if (messageId == kMsgRareGemShared) ShowResultNode(m_sharePanel, false);
    else if (messageId == kMsgAdEvent) {
        GetFeatureServices().adWatched(kDoubleCoinsRewardType, payload);
    }
    return true;
}

// --- board statistics --------------------------------------------------------------------------

std::string CSGameBoardStats::FormatRate(int32_t missedMatches, int32_t roundTime)
{
    // The round time is in hundredths of a second. A time of 0 is raised to a thousandth of a
    // second to avoid dividing by zero. The precision means two significant digits, not two
    // decimals: 100 matches in 6000, which is 60 seconds, give "1.7".
    float seconds = static_cast<float>(roundTime) / 100.0f;
    if (seconds == 0.0f) seconds = 0.001f;
    std::ostringstream out;
    out.precision(2);
    out << static_cast<float>(missedMatches) / seconds;
    return out.str();
}

void CSGameBoardStats::LoadMembers()
{
    // Binds the texts from "Txt_Number01_1" to "Txt_Number05_1" to positions 0 to 4. A missing
    // text stays null and is passed over later.
    for (int i = 0; i < 5; ++i)
        m_numbers[i] = MenuSupport::Child<cocos2d::ui::Text>(this, ("Txt_Number0" + std::to_string(i + 1) + "_1").c_str());
}

std::string CSGameBoardStats::GetNumber(int index) const
{
    // A position outside 0 to 4 and a text the layout lacks both give an empty string.
    return index >= 0 && index < 5 && m_numbers[index] ? m_numbers[index]->getString() : "";
}

void CSGameBoardStats::AttachToScene()
{
    const RoundResultRecord r = GetGameEndServices().lastRound();
    // The order here decides which figure lands in which numbered text: missed matches, their rate
    // per second, the three kinds of special gem added together, the rare gem counter and the
    // highest multiplier. With 4 flame gems, 2 star gems and 1 hypercube, the third reads 7.
    const std::string values[5] = {std::to_string(r.missedMatches), FormatRate(r.missedMatches, r.roundTime),
                                   std::to_string(r.flameGems + r.starGems + r.hypercubes),
                                   std::to_string(r.rareGemCounter), std::to_string(r.highestMultiplier)};
    for (int i = 0; i < 5; ++i)
        if (m_numbers[i]) m_numbers[i]->setString(values[i]);
}

void CSGameBoardStats::DetachFromScene()
{
    // The round's statistics are reset when the board leaves the scene, so they remain readable
    // for as long as it is shown.
    GetGameEndServices().resetRoundStats();
}

void RegisterGameEndReaders()
{
    RegisterScreenReader<CSGameEnd>("CSGameEnd");
    RegisterScreenReader<CSGameBoardStats>("CSGameBoardStats");
}
