#pragma once

// The daily-challenge page: a framework widget over the UI-library scene ".dailyChallenge" with
// the challenge's title and description, the player's scores, the three star tiers with their
// prizes and goals, the countdown of the challenge's window, and Play, Retry and the rewarded-ad
// retry. Its controller decides; the screen only shows, and passes the scene's messages on. After
// a daily-challenge round it hosts the result interstitial.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/core/Seam.h"
#include "TavoAppFramework/widgets/ProxyWidget.h"
#include "TavoAppFramework/widgets/UIBase.h"
#include "TavoAppFramework/widgets/Widget.h"
#include "game/features/dailychallenge/DailyChallengeController.h"
#include "game/features/dailychallenge/DailyChallengeScreenView.h"
#include "game/features/dailychallenge/screens/DailyChallengeLayout.h"

namespace Tavo {

class ChangeableImageContainer;
class JackpotExplosion;
class DailyChallengeCoinFlight;

// A generic popup the screen asks for: the pressed button's id comes back to OnPopupButton.
struct DailyChallengePopup {
    std::string title;
    std::string message;
    std::string positiveText;
    std::string positiveId;
    std::string negativeText;  // empty: one button
    std::string negativeId;
};

// The scene builder the screen lays its page out with, handed to the screen, which keeps it.
struct SceneBuilderHolder {
    UILibSceneBuilder* builder = nullptr;
};
std::unique_ptr<SceneBuilderHolder> MakeSceneBuilderHolder(UILibSceneBuilder* builder);

// What the screen needs of the application besides its controller's host.
struct DailyChallengeScreenHost {
    int32_t screenWidth = 640;
    int32_t screenHeight = 960;
    Tavo::Seam<void(const DailyChallengePopup& popup)> showPopup{"DailyChallengeScreenHost::showPopup"};
    // The menus' music, which the page plays however it was entered (a round leaves its own).
    Tavo::Seam<void()> startMenuMusic{"DailyChallengeScreenHost::startMenuMusic"};
    // The store on its coins tab (source "DailyChallenge").
    Tavo::Seam<void()> openStore{"DailyChallengeScreenHost::openStore"};
    // A rare gem's upper-case display name, and whether it can be played at once.
    Tavo::Seam<std::string(const std::string& gemId)> rareGemDisplayName{
        "DailyChallengeScreenHost::rareGemDisplayName"};
    Tavo::Seam<bool(const std::string& gemId)> canPlayRareGemNow{"DailyChallengeScreenHost::canPlayRareGemNow"};
    // The sound event a rare gem makes when it appears; empty for a gem without one.
    Tavo::Seam<std::string(const std::string& gemId)> rareGemAppearanceCue{
        "DailyChallengeScreenHost::rareGemAppearanceCue"};
    // The inventory picture of a gem the server defines, fetched by its address and drawn once
    // it has come; null for a gem the game ships (its banner icon is its own).
    Seam<std::shared_ptr<ChangeableImageContainer>(const std::string& gemId)> dynamicGemPicture{
        "DailyChallengeScreenHost::dynamicGemPicture"};
    // The rewarded-ad watch tracker of the daily challenge: whether the ad retry is offered now,
    // and a rewarded ad's result (message 15's payload) that reached the page.
    Tavo::Seam<void(bool offered)> setAdOfferPending{"DailyChallengeScreenHost::setAdOfferPending"};
    // Each page brings the retry's rewarded-ad offer before the player: one showing of it, which
    // the offer's watch metric carries.
    Tavo::Seam<void()> countPageShown{"DailyChallengeScreenHost::countPageShown"};
    Tavo::Seam<void(void* adResult)> adWatched{"DailyChallengeScreenHost::adWatched"};
    // Holds the toasters back while the result reveal plays (true) and lets them go again (false).
    Tavo::Seam<void(bool hold)> holdToasters{"DailyChallengeScreenHost::holdToasters"};
    // The page's in-house interstitial: whether the page is the screen in front, which the ad
    // waits for; the naming of the page's placement for a new cycle, refused (false) while an
    // earlier screen's cycle is still busy; its state (0 idle, 5 done) and its per-frame step,
    // true while its cycle is busy; and whether a tutorial flow runs, which the ad waits for too.
    Tavo::Seam<bool()> pageInFront{"DailyChallengeScreenHost::pageInFront"};
    Tavo::Seam<bool()> placeInHouseAd{"DailyChallengeScreenHost::placeInHouseAd"};
    Tavo::Seam<int32_t()> inHouseAdState{"DailyChallengeScreenHost::inHouseAdState"};
    Tavo::Seam<bool()> updateInHouseAd{"DailyChallengeScreenHost::updateInHouseAd"};
    Tavo::Seam<bool()> tutorialRunning{"DailyChallengeScreenHost::tutorialRunning"};
    // The application's modal scrim, which the open page holds (its open and close sounds, the
    // scrim view while any holder is left), and the crash report's keys, which name the page
    // while it is open.
    Tavo::Seam<void()> pushModalScrim{"DailyChallengeScreenHost::pushModalScrim"};
    Tavo::Seam<void()> popModalScrim{"DailyChallengeScreenHost::popModalScrim"};
    Tavo::Seam<void(const std::string& key, const std::string& value)> setCrashValue{
        "DailyChallengeScreenHost::setCrashValue"};
};

class DailyChallengeScreen : public UIController,
                             public Widget,
                             public IDailyChallengeScreenView,
                             public QZ::Messaging::IHandler {
public:
    static constexpr int32_t kExpiresSoonSeconds = 300;
    // A rewarded ad's result, for the watch tracker.
    static constexpr int32_t kMsgAdEvent = 15;

    DailyChallengeScreen(const DailyChallengeScreenHost& host, IDailyChallengeControllerHost& controllerHost,
                         std::unique_ptr<SceneBuilderHolder> sceneBuilder);
    ~DailyChallengeScreen() override;
    DailyChallengeScreen(const DailyChallengeScreen&) = delete;
    DailyChallengeScreen& operator=(const DailyChallengeScreen&) = delete;

    // Shown: the intro (or the result reveal) starts and the contents are filled.
    void Open();
    bool OnMessage(const std::string& message) override;
    bool OnBackButton() { return mController->OnBack(); }
    void OnPopupButton(const std::string& buttonId);
    void Update() override;
    void MouseDown(int x, int y, int clickCount) override;
    bool HandleMessage(int32_t messageId, void* payload) override;

    DailyChallengeController& GetController() { return *mController; }
    const DailyChallengeLayout& GetLayout() const { return mLayout; }
    bool IsStartingRound() const { return mStartingRound; }
    // The header's happy-hour sale, its back and its timer, kept once the scene is built.
    UIBase* GetHappyHourSale() const { return mHappyHour[0]; }
    int32_t GetOfferedTier() const { return mOfferedTier; }
    int32_t GetFlights() const { return mFlights; }
    // The coins still on their way from a category's prize to the coin counter.
    size_t GetCoinsInFlight() const { return mCoinFlights.size(); }
    // Where each coin on its way to the counter is now, "@coinflight <x> <y>" a line.
    std::string DescribeCoinFlights() const;

    // IDailyChallengeScreenView
    void ShowNoChallengePopup() override;
    void ShowNewChallengePopup() override;
    void OfferRareGemReward(const std::string& gemId, int star) override;
    void SetStartingRound(bool starting) override { mStartingRound = starting; }
    void RequestRoundStart() override { mStartPending = true; }
    void SetCoins(int64_t balance, int64_t newCoins) override;
    void SetTitle(const std::string& title) override;
    void SetBody(const std::string& body) override;
    void SetScores(const std::string& score, const std::string& highScore, const std::string& reward) override;
    void SetTierBanner(const std::string& tierName, int tier, int maxStars, int earnedStars,
                       bool animatePending) override;
    void SetTierReward(const std::string& tierName, int tier, int maxStars, const std::string& rewardText,
                       bool animatePending, bool notYetReached, const std::string& goalText, bool isRareGem) override;
    void SetRetry(int32_t attempts, int32_t price) override;
    void SetTimer(int64_t nextStart, int64_t nextEnd, int64_t now) override;
    void ShowTierRow(int star) override;
    void ShowInterstitial() override;
    void HideInterstitial() override;
    void AddClickOverlay() override { SetClickOverlay(true); }
    void RemoveClickOverlay() override { SetClickOverlay(false); }
    // While the overlay is on, it lies over every element of the page, so a tap anywhere reaches
    // this screen and ends the result reveal instead of reaching a button.
    void SetClickOverlay(bool on);
    bool HasClickOverlay() const { return mClickOverlay != nullptr; }
    void ShowInterstitialScore(int64_t score) override;
    void ShowInterstitialTier(int tier) override;
    void ShowStarCatLevel(const std::string& text) override;
    // Shows the interstitial without its headline and colours its backdrop black at t × 200 of
    // full alpha.
    void FadeInterstitial(float t) override;
    void StartCoinFlight(int tier, int32_t amount) override;
    bool HasPendingAnimations() const override { return !mCoinFlights.empty(); }
    void RefreshPrizeBanner(int tier) override;
    void FinishInterstitial() override;
    // The coin bursts of the categories the reveal reached in this round, each over its category.
    size_t GetCoinBurstCount() const { return mCoinBursts.size(); }

    // Sets a text and shows it exactly when it is not empty; a missing element is skipped.
    static void SetShownText(UIText* element, const std::string& text);
    static void Show(UIBase* element, bool shown);

private:
    // A burst of coins over category `tier`'s lit element of the interstitial, from the
    // interstitial's golden shower.
    void PlayCoinSplosion(int tier);
    // The tier's prize pictures for its kind (a rare gem's when `rareGem` names one, the coins'
    // otherwise), dimmed with its text once the prize is claimed.
    void ShowPrize(const std::string& tierName, int tier, const std::string& rareGem, bool claimed);
    // Under a banner's gem container, the icon of `rareGem` alone, at `alpha`.
    void SetRareGemPrize(UIBase* gems, const std::string& rareGem, int alpha);
    void ClearCoinBursts();
    void StepCoinFlights();
    void ClearCoinFlights();
    void HoldToasters(bool hold);
    // Loads and shows the in-house ad once the page has been in front for a few updates, the
    // reveal is over and no tutorial runs; an ad back to idle after its cycle began is not tried
    // again.
    void StepInHouseAd();

    DailyChallengeScreenHost mHost;
    IDailyChallengeControllerHost& mControllerHost;
    std::unique_ptr<SceneBuilderHolder> mSceneBuilder;
    DailyChallengeLayout mLayout;
    std::unique_ptr<DailyChallengeController> mController;
    bool mStartPending = false;
    bool mStartingRound = false;
    // Open holds the application's modal scrim once; the page's end lets it go.
    bool mHoldsScrim = false;
    // Owned while present; in the widget tree as the last child.
    std::unique_ptr<ClickOverlay> mClickOverlay;
    // Taken out of the tree, perhaps from inside its own press; the next update deletes it.
    std::unique_ptr<ClickOverlay> mRetiredOverlay;
    // Owned; each in the tree under its category's lit element until the interstitial ends.
    std::vector<std::unique_ptr<JackpotExplosion>> mCoinBursts;
    // Owned; each in the tree, above the page, until it lands.
    struct CoinFlight {
        std::unique_ptr<DailyChallengeCoinFlight> coin;
        int tier = 0;
        int32_t amount = 0;
    };
    std::vector<CoinFlight> mCoinFlights;
    // The balance and the new tiers' coins the counter was last given, and the coins landed on it
    // since (the counter shows them as they land).
    struct CoinCounter {
        int64_t balance = 0, newCoins = 0, landed = 0;
    } mCounter;
    int32_t mFlights = 0;
    int32_t mAttempts = 0;
    int32_t mRetryCost = 0;
    int32_t mOfferedTier = 0;
    std::string mOfferedGem;
    bool mHoldingToasters = false;
    UIBase* mHappyHour[3] = {nullptr, nullptr, nullptr};
    // The in-house ad's last step answered busy; the page's placement is named; the updates the
    // page has been in front without a break before it was.
    bool mAdCycleRunning = false;
    bool mAdPlaced = false;
    int mUpdatesInFront = 0;
};

} // namespace Tavo
