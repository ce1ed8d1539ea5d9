// The daily-challenge page on its UI-library scene.

#include "game/features/dailychallenge/screens/DailyChallengeScreen.h"

#include <algorithm>

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/NumberFormat.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/effects/anim/AnimPlayer.h"
#include "TavoAppFramework/effects/particles/PIEffect.h"
#include "TavoAppFramework/widgets/UIButton.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "TavoAppFramework/widgets/UIPIEffect.h"
#include "TavoAppFramework/widgets/UIText.h"
#include "game/features/dailychallenge/DailyChallenge.h"
#include "game/features/dailychallenge/DailyChallengeReward.h"
#include "game/ingame/effects/RewardFlyEffects.h"

namespace Tavo {

namespace {

// The crash report's key naming the screen in front.
constexpr const char* kCrashSceneKey = "DoveravoziSceneName";

std::string DcGrouped(int64_t value)
{
    return WideToUtf8String(FormatGroupedInt64(value));
}

// A claimed prize: its text at alpha 64, its pictures at 128.
constexpr int kClaimedTextAlpha = 64;
constexpr int kClaimedPictureAlpha = 128;

// Tints an element white at `alpha`; a block drawn by its stroke keeps its colour at that alpha.
void TintWhite(UIBase* element, int alpha)
{
    if (!DailyChallengeLayout::Present(element))
        return;
    if (auto* text = dynamic_cast<UIText*>(element)) {
        text->label.tint = Color(255, 255, 255, alpha);
    } else if (auto* image = dynamic_cast<UIImage*>(element)) {
        image->SetColor(Color(255, 255, 255, alpha));
        image->mStroke.mColor.mAlpha = alpha;
    }
}

// An animated image plays its animation again from the first frame.
void PlayFromStart(UIBase* element)
{
    if (auto* image = dynamic_cast<UIImage*>(element);
        DailyChallengeLayout::Present(image) && image->mAnimComponent.mAnim)
        image->mAnimComponent.mAnim->Play(0, true);
}

// A particle element starts its effect over, empty, and runs it.
void Rearm(UIBase* element)
{
    auto* particles = dynamic_cast<UIPIEffect*>(element);
    if (!DailyChallengeLayout::Present(particles))
        return;
    if (particles->effectData.effect)
        particles->effectData.effect->ClearParticles();
    particles->effectData.Resume();
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

// One coin of a prize flying to the coin counter. The screen steps it with its own update (the
// tree's update of it does nothing), so that it moves once a page update wherever the page is
// updated from.
class DailyChallengeCoinFlight : public SimpleCoinFlyEffect {
public:
    using SimpleCoinFlyEffect::SimpleCoinFlyEffect;
    void Update() override {}
    void Step() { SimpleCoinFlyEffect::Update(); }
};

std::unique_ptr<SceneBuilderHolder> MakeSceneBuilderHolder(UILibSceneBuilder* builder)
{
    auto holder = std::make_unique<SceneBuilderHolder>();
    holder->builder = builder;
    return holder;
}

DailyChallengeScreen::DailyChallengeScreen(const DailyChallengeScreenHost& host,
                                           IDailyChallengeControllerHost& controllerHost,
                                           std::unique_ptr<SceneBuilderHolder> sceneBuilder)
    : mHost(host), mControllerHost(controllerHost), mSceneBuilder(std::move(sceneBuilder)),
      mLayout(mSceneBuilder ? mSceneBuilder->builder : nullptr)
{
    Resize(0, 0, host.screenWidth, host.screenHeight);
    mLayout.BuildScene(this, this);
    // The header's happy-hour sale is kept for whoever shows it; the page itself leaves it be.
    for (int which = 0; which < 3; ++which)
        mHappyHour[which] = mLayout.HappyHourElement(which);
    Show(mLayout.Element(".DC_Body.Equipment.boosts_rg"), false);
    for (int tier = 1; tier <= 3; ++tier)
        Show(mLayout.Element(".Reward.Prizes.rg.GRANT", mLayout.Banner(tier)), false);
    mController = std::make_unique<DailyChallengeController>(*this, controllerHost);
    mHost.countPageShown();
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
        dispatcher && !dispatcher->IsSubscribed(this, kMsgAdEvent))
        dispatcher->Subscribe(this, kMsgAdEvent, 0);
    mController->SetScreenMessageHandler([this](const std::string& name) {
        if (name != "btn_addcoins" && name != "nofunds.btn_addcoins")
            return false;
        mHost.openStore();
        return true;
    });
}

DailyChallengeScreen::~DailyChallengeScreen()
{
    SetClickOverlay(false);
    // The bursts and the flights are this screen's, not the tree's.
    ClearCoinBursts();
    ClearCoinFlights();
    // The page's elements go before the controller lets go of the challenge's pictures: a picture
    // several elements draw (a gem's icon on each banner) tells only one of them when it goes.
    RemoveAllWidgets(true, true);
    if (mHoldsScrim) {
        mHost.popModalScrim();
        mHost.setCrashValue(kCrashSceneKey, "");
    }
    mController->OnScreenClosed(mStartingRound);
    mController.reset();
    HoldToasters(false);
}

void DailyChallengeScreen::Open()
{
    // The page opens to the menus' music and its own sound, from the menus and after a round alike.
    mHost.startMenuMusic();
    mControllerHost.PlaySound("Play_DC_PlayButton");
    mController->StartIntro();
    mController->RefreshScreen();
    // The open page is modal over the menus: it holds the application's scrim and names itself
    // in a crash's report.
    if (!mHoldsScrim) {
        mHoldsScrim = true;
        mHost.pushModalScrim();
    }
    mHost.setCrashValue(kCrashSceneKey, "DailyChallenge");
}

void DailyChallengeScreen::SetShownText(UIText* element, const std::string& text)
{
    if (!DailyChallengeLayout::Present(element))
        return;
    element->SetText(text, 1, false);
    element->SetVisible(!text.empty());
}

void DailyChallengeScreen::Show(UIBase* element, bool shown)
{
    if (!DailyChallengeLayout::Present(element))
        return;
    if (shown)
        element->ShowAndEnable();
    else
        element->HideAndDisable();
}

bool DailyChallengeScreen::OnMessage(const std::string& message)
{
    return mController->OnMessage(message);
}

void DailyChallengeScreen::Update()
{
    Widget::Update();
    mRetiredOverlay.reset();
    if (mStartPending) {
        // A retry won by a rewarded ad: the round starts now.
        mStartPending = false;
        mStartingRound = true;
        mControllerHost.SetGameState(8);
        return;
    }
    StepCoinFlights();
    mController->UpdateTimer();
    mController->UpdateResultSequence();
    StepInHouseAd();
    HoldToasters(mController->IsResultSequenceRunning());
}

void DailyChallengeScreen::StepInHouseAd()
{
    if (mController->IsResultSequenceRunning() || (mHost.tutorialRunning.CallOr(false)))
        return;
    if (!mAdPlaced) {
        // The player sees the page before its ad covers it: the ad is asked for only once the
        // page has stayed in front (not while the state change or another popup is over it).
        constexpr int kUpdatesInFrontBeforeAd = 3;
        if (!mHost.pageInFront()) {
            mUpdatesInFront = 0;
            return;
        }
        if (++mUpdatesInFront < kUpdatesInFrontBeforeAd || !mHost.placeInHouseAd())
            return;
        mAdPlaced = true;
    }
    const int32_t state = mHost.inHouseAdState.CallOr(0);
    constexpr int32_t kIdle = 0, kDone = 5;
    if (!mAdCycleRunning || (state != kIdle && state != kDone))
        mAdCycleRunning = mHost.updateInHouseAd();
}

void DailyChallengeScreen::HoldToasters(bool hold)
{
    if (hold == mHoldingToasters)
        return;
    mHoldingToasters = hold;
    mHost.holdToasters(hold);
}

bool DailyChallengeScreen::HandleMessage(int32_t messageId, void* payload)
{
    if (messageId == kMsgAdEvent)
        mHost.adWatched(payload);
    return true;
}

void DailyChallengeScreen::MouseDown(int x, int y, int clickCount)
{
    // A tap during the reveal (the overlay hands on every tap over the page) ends it at once.
    if (mClickOverlay && mController->SkipResultSequence())
        return;
    Widget::MouseDown(x, y, clickCount);
}

// ---- popups --------------------------------------------------------------------------------

void DailyChallengeScreen::ShowNoChallengePopup()
{
    mHost.showPopup({"NO DAILY CHALLENGE!",
                     "Something went wrong while retrieving the new Daily Challenge.  Please try again later!", "OK",
                     "NO_CURRENT_DC", "", ""});
}

void DailyChallengeScreen::ShowNewChallengePopup()
{
    mHost.showPopup({"NEW CHALLENGE!", "Get ready!  There's a new challenge to play!", "OK", "NEW_DC", "", ""});
}

void DailyChallengeScreen::OfferRareGemReward(const std::string& gemId, int star)
{
    mOfferedGem = gemId;
    mOfferedTier = star;
    std::string name = mHost.rareGemDisplayName.CallOr(gemId, gemId);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (mHost.canPlayRareGemNow.CallOr(true, gemId))
        mHost.showPopup({"PLAY RARE GEM?", "You earned a " + name + "! Leave Daily Challenge mode and play it now?", "PLAY!",
                         "PLAY_WITH_RG", "Bank it", "BANK_RG"});
    else
        mHost.showPopup({"BANK RARE GEM", "You earned a " + name + "! ", "Bank it", "BANK_REWARD", "", ""});
    // The prize gem announces itself with its own call as its popup comes up.
    const std::string cue = mHost.rareGemAppearanceCue.CallOr(std::string(), gemId);
    if (!cue.empty())
        mControllerHost.PlaySound(cue.c_str());
}

void DailyChallengeScreen::OnPopupButton(const std::string& buttonId)
{
    if (buttonId == "NO_CURRENT_DC") {
        mController->OnBack();
    } else if (buttonId == "NEW_DC") {
        // The waiting challenge becomes current on a new page; this one is on its way out.
        mControllerHost.EnterNewChallenge();
    } else if (buttonId == "BANK_REWARD" || buttonId == "BANK_RG") {
        mController->OnRareGemRewardChoice(false, mOfferedGem, mOfferedTier);
    } else if (buttonId == "PLAY_WITH_RG") {
        mController->OnRareGemRewardChoice(true, mOfferedGem, mOfferedTier);
    }
}

// ---- contents ------------------------------------------------------------------------------

void DailyChallengeScreen::SetCoins(int64_t balance, int64_t newCoins)
{
    // The coins of new tiers are still on their way: the counter starts without them and counts
    // each one that lands.
    mCounter.balance = balance;
    mCounter.newCoins = newCoins;
    if (newCoins <= 0)
        mCounter.landed = 0;
    const int64_t coming = std::max<int64_t>(newCoins - mCounter.landed, 0);
    SetShownText(mLayout.Text(".DC_Header.playercoins.coins"), DcGrouped(std::max<int64_t>(balance - coming, 0)));
}

void DailyChallengeScreen::SetTitle(const std::string& title)
{
    SetShownText(mLayout.Text(".DC_Body.Clever_Title"), title);
}

void DailyChallengeScreen::SetBody(const std::string& body)
{
    SetShownText(mLayout.Text(".DC_Body.Description.Description_Text"), body);
}

void DailyChallengeScreen::SetScores(const std::string& score, const std::string& highScore, const std::string&)
{
    // A best score without a last one still counts as a score.
    const bool none = score == "0" && highScore == "0";
    SetShownText(mLayout.Text(".DC_Prizes.your_score.go_score"), none ? std::string() : score);
    SetShownText(mLayout.Text(".DC_Prizes.your_score.high_score"), none ? std::string() : highScore);
    SetShownText(mLayout.Text(".DC_Prizes.your_score.no_score"), none ? std::string("NO SCORE YET") : std::string());
    Show(mLayout.Element(".DC_Prizes.your_score.highscoreshadow"), !none);
    Show(mLayout.Element(".DC_Prizes.your_score.scoreshadow"), !none);
}

void DailyChallengeScreen::SetTierBanner(const std::string& tierName, int tier, int maxStars, int earnedStars,
                                         bool animatePending)
{
    // A tier the reveal is about to award stays unlit until it does.
    const bool reached = maxStars >= tier && !animatePending;
    const std::string row = ".DC_Prizes." + tierName + "." + tierName;
    Show(mLayout.Element(row + "_Active"), reached);
    Show(mLayout.Element(row + "_Inactive"), !reached);
    UIBase* banner = mLayout.Banner(tier);
    Show(mLayout.Element(".Reward." + Lower(tierName) + "_check", banner), reached);
    // The last score's tier sparkles and turns its rays from the start; a tier the reveal is still
    // to award keeps its rays as they are.
    const bool last = earnedStars == tier && !animatePending;
    UIBase* sparkles = mLayout.Element(".sparkles", banner);
    Show(sparkles, last);
    if (last)
        Rearm(sparkles);
    if (!animatePending) {
        UIBase* rays = mLayout.Element(".Reward.godrays", banner);
        Show(rays, last);
        PlayFromStart(rays);
    }
    // The best score's medal is the best tier's alone.
    Show(mLayout.Element("DC_Prizes.your_score.high_score." + tierName + "_Active"), maxStars == tier);
}

void DailyChallengeScreen::SetTierReward(const std::string& tierName, int tier, int, const std::string& rewardText,
                                         bool animatePending, bool notYetReached, const std::string& goalText,
                                         bool isRareGem)
{
    UIBase* banner = mLayout.Banner(tier);
    SetShownText(mLayout.Text(".Reward.Text_Coin", banner), isRareGem ? std::string() : rewardText);
    std::string gemName = rewardText;
    if (isRareGem)
        gemName = mHost.rareGemDisplayName.CallOr(rewardText, rewardText);
    SetShownText(mLayout.Text(".Reward.Text_RG", banner), isRareGem ? gemName : std::string());
    // A prize already paid out is dimmed; one the reveal is still to award is not yet.
    ShowPrize(tierName, tier, isRareGem ? rewardText : std::string(), !notYetReached && !animatePending);
    SetShownText(mLayout.Text(FormatString(".threshold_%d", tier), banner), goalText);
}

void DailyChallengeScreen::ShowPrize(const std::string& tierName, int tier, const std::string& rareGem, bool claimed)
{
    const bool isRareGem = !rareGem.empty();
    UIBase* banner = mLayout.Banner(tier);
    if (claimed)
        TintWhite(mLayout.Text(isRareGem ? ".Reward.Text_RG" : ".Reward.Text_Coin", banner), kClaimedTextAlpha);
    const int pictureAlpha = claimed ? kClaimedPictureAlpha : 255;
    for (const std::string& coins : {std::string(".Reward.Prizes.Coins"),
                                     ".Reward.Prizes.coinstack_" + Lower(tierName).substr(0, 1)}) {
        UIBase* picture = mLayout.Element(coins, banner);
        Show(picture, !isRareGem);
        if (!isRareGem)
            TintWhite(picture, pictureAlpha);
    }
    UIBase* gems = mLayout.Element(".Reward.Prizes.rg.images", banner);
    Show(gems, isRareGem);
    if (isRareGem)
        TintWhite(gems, pictureAlpha);
    SetRareGemPrize(gems, rareGem, pictureAlpha);
}

void DailyChallengeScreen::SetRareGemPrize(UIBase* gems, const std::string& rareGem, int alpha)
{
    if (!DailyChallengeLayout::Present(gems))
        return;
    // The banner's icon of a built-in gem is shown for its gem alone.
    for (const auto& [icon, gem] : DailyChallengeLayout::GemIcons()) {
        UIBase* picture = mLayout.Element("." + icon, gems);
        const bool shown = !rareGem.empty() && rareGem == gem;
        Show(picture, shown);
        if (shown)
            TintWhite(picture, alpha);
    }
    // A gem the server defined shows its inventory picture, drawn once its download has come.
    auto* dynamicIcon = dynamic_cast<UIImage*>(mLayout.Element(".ico_s_dynamicrg", gems));
    std::shared_ptr<ChangeableImageContainer> picture;
    if (!rareGem.empty() && DailyChallengeLayout::Present(dynamicIcon))
        picture = mHost.dynamicGemPicture(rareGem);
    Show(dynamicIcon, picture != nullptr);
    if (!DailyChallengeLayout::Present(dynamicIcon))
        return;
    dynamicIcon->SetSharedImage(picture);
    if (picture)
        TintWhite(dynamicIcon, alpha);
}

void DailyChallengeScreen::SetRetry(int32_t attempts, int32_t price)
{
    mAttempts = attempts;
    mRetryCost = price;
    const bool first = attempts == 0;
    const bool offered = price >= 1 && mControllerHost.CanShowRewardedAd();
    mHost.setAdOfferPending(offered);
    // One retry at a time: the ad's when an ad can pay for it, the coins' otherwise.
    Show(mLayout.PlayButton(), first);
    Show(mLayout.RetryButton(), !first && !offered);
    Show(mLayout.WatchAdButton(), !first && offered);
    const std::string priceText = DcGrouped(price);
    SetShownText(mLayout.Text(".DC_Footer.DC_Retry_BTN.COIN_Text"), !first && !offered ? priceText : std::string());
    SetShownText(mLayout.Text(".DC_Footer.DC_WatchAD.DC_Retry_BTN.COIN_Text"), !first && offered ? priceText : std::string());
}

void DailyChallengeScreen::SetTimer(int64_t nextStart, int64_t nextEnd, int64_t now)
{
    const int64_t left = nextEnd - now;
    const bool running = now >= nextStart && left >= 0;
    // Hours (past 24 too) and minutes; the seconds are left out.
    const std::string text = running ? FormatString("%02d:%02d", static_cast<int>(left / 3600),
                                                    static_cast<int>(left / 60 % 60))
                                     : std::string("NOW");
    SetShownText(mLayout.Text(".DC_Header.timer.nextin_time"), text);
    Show(mLayout.Element(".DC_Header.timer.expires_soon"), running && left <= kExpiresSoonSeconds);
    SetShownText(mLayout.NewAvailableText(1), !running && mController && mController->HasNextChallenge()
                                                  ? std::string("NEW CHALLENGE AVAILABLE")
                                                  : std::string());
}

void DailyChallengeScreen::ShowTierRow(int star)
{
    RefreshPrizeBanner(star);
}

// ---- the result interstitial ---------------------------------------------------------------

void DailyChallengeScreen::ShowInterstitial()
{
    Show(mLayout.FindInterstitialWidget(), true);
    for (int tier = 1; tier <= 3; ++tier) {
        const std::string name = DailyChallengeLayout::TierName(tier, true);
        UIBase* row = mLayout.InterstitialTier(tier);
        Show(mLayout.Element("." + name + "_Active", row), false);
        Show(mLayout.Element("." + name + "_Inactive", row), true);
    }
}

void DailyChallengeScreen::HideInterstitial()
{
    Show(mLayout.FindInterstitialWidget(), false);
    // The bursts fall only while the interstitial is up.
    ClearCoinBursts();
}

void DailyChallengeScreen::ShowInterstitialScore(int64_t score)
{
    SetShownText(mLayout.Text(".DC_Interstitial.score.go_score"), DcGrouped(score));
}

void DailyChallengeScreen::ShowInterstitialTier(int tier)
{
    if (tier < 1 || tier > 3)
        return;
    const bool lit = mController->GetEarnedStars() >= tier;
    const std::string name = DailyChallengeLayout::TierName(tier, true);
    UIBase* row = mLayout.InterstitialTier(tier);
    Show(mLayout.Element("." + name + "_Active", row), lit);
    Show(mLayout.Element("." + name + "_Inactive", row), !lit);
    UIBase* rays = mLayout.Element(".godrays_" + DailyChallengeLayout::TierName(tier, false), row);
    Show(rays, lit);
    UIBase* sparkles = mLayout.Element(".sparkles", row);
    Show(sparkles, lit);
    if (lit) {
        // A reached category's rays turn from their first frame and its stars twinkle anew.
        PlayFromStart(rays);
        Rearm(sparkles);
        mControllerHost.PlaySound(FormatString("Play_DC_StarCat%d", tier).c_str());
    }
    // Coins burst for every coin category not reached before this round: one won now bursts over
    // its lit face; one not reached at all bursts too, under its hidden lit face, and is heard.
    if (mController->GetRewardType(tier) != kDailyChallengeRewardRareGem && !mController->IsTierReachedBefore(tier))
        PlayCoinSplosion(tier);
}

void DailyChallengeScreen::PlayCoinSplosion(int tier)
{
    UIBase* row = mLayout.InterstitialTier(tier);
    UIBase* lit = mLayout.Element("." + DailyChallengeLayout::TierName(tier, true) + "_Active", row);
    auto* shower = dynamic_cast<UIImage*>(mLayout.Element(".DC_Interstitial.golden_shower"));
    if (!DailyChallengeLayout::Present(lit) || !DailyChallengeLayout::Present(shower))
        return;
    auto burst = std::make_unique<JackpotExplosion>(this, shower);
    burst->Resize(lit->mWidth / 4, lit->mHeight / 8, 2 * lit->mWidth, 2 * lit->mHeight);
    // The coins fall on over the rest of the page, out of the burst's own box.
    burst->mClips = false;
    lit->AddWidget(burst.get());
    mCoinBursts.push_back(std::move(burst));
    mControllerHost.PlaySound("Play_DC_StarCat_CoinSplosion");
}

void DailyChallengeScreen::ClearCoinBursts()
{
    for (const std::unique_ptr<JackpotExplosion>& burst : mCoinBursts)
        if (WidgetContainer* parent = burst->GetParent())
            parent->RemoveWidget(burst.get());
    mCoinBursts.clear();
}

void DailyChallengeScreen::ShowStarCatLevel(const std::string& text)
{
    SetShownText(mLayout.Text(".DC_Interstitial.rank_subheadline"), text);
}

void DailyChallengeScreen::FadeInterstitial(float t)
{
    ShowInterstitial();
    Show(mLayout.Element(".DC_Interstitial.rank_headline"), false);
    auto* knock = dynamic_cast<UIImage*>(mLayout.Element(".DC_Interstitial.knock"));
    if (!DailyChallengeLayout::Present(knock))
        return;
    const Color black(0, 0, 0, static_cast<int>(std::clamp(t, 0.0f, 1.0f) * 200.0f));
    knock->SetColor(black);
    knock->mStroke.mColor = black;
    Show(knock, true);
}

void DailyChallengeScreen::StartCoinFlight(int tier, int32_t amount)
{
    ++mFlights;
    // From the category's prize coins to the coin counter, the coin drawn from the shower's strip.
    auto* shower = dynamic_cast<UIImage*>(mLayout.Element(".DC_Interstitial.golden_shower"));
    UIBase* from = mLayout.Element(".Reward.Prizes.Coins", mLayout.Banner(tier));
    UIBase* to = mLayout.Element(".DC_Header.playercoins.coins");
    if (!DailyChallengeLayout::Present(shower) || !DailyChallengeLayout::Present(from) ||
        !DailyChallengeLayout::Present(to)) {
        mController->RefreshScreen();  // nothing to fly with: the counter shows the coins at once
        return;
    }
    auto flight = std::make_unique<DailyChallengeCoinFlight>(shower, nullptr, amount, mWidth, mHeight);
    const WidgetPoint origin = GetAbsPos(), start = from->GetAbsPos(), end = to->GetAbsPos();
    flight->startX = static_cast<float>(start.x - origin.x + from->mWidth / 2);
    flight->startY = static_cast<float>(start.y - origin.y + from->mHeight / 2);
    // Onto the counter's first digits, where its text starts.
    flight->targetX = end.x - origin.x + to->mHeight / 2;
    flight->targetY = end.y - origin.y + to->mHeight / 2;
    AddWidget(flight.get());
    mCoinFlights.push_back({std::move(flight), tier, amount});
}

void DailyChallengeScreen::StepCoinFlights()
{
    for (auto it = mCoinFlights.begin(); it != mCoinFlights.end();) {
        it->coin->Step();
        if (!it->coin->IsFinished()) {
            ++it;
            continue;
        }
        // A coin that lands counts its share onto the counter; its prize is paid out.
        const int tier = it->tier;
        mCounter.landed += it->amount;
        RemoveWidget(it->coin.get());
        it = mCoinFlights.erase(it);
        RefreshPrizeBanner(tier);
        SetCoins(mCounter.balance, mCounter.newCoins);
    }
}

void DailyChallengeScreen::ClearCoinFlights()
{
    for (const CoinFlight& flight : mCoinFlights)
        if (WidgetContainer* parent = flight.coin->GetParent())
            parent->RemoveWidget(flight.coin.get());
    mCoinFlights.clear();
}

void DailyChallengeScreen::RefreshPrizeBanner(int tier)
{
    if (tier < 1 || tier > 3)
        return;
    std::string name = DailyChallengeLayout::TierName(tier, true);
    const int maxStars = mController->GetMaxStarCats();
    SetTierBanner(name, tier, maxStars, mController->GetEarnedStars(), false);
    // The reveal paid this tier out.
    std::string gem;
    if (mController->GetRewardType(tier) == kDailyChallengeRewardRareGem)
        mController->GetRewardText(tier, gem);
    ShowPrize(name, tier, gem, true);
}

void DailyChallengeScreen::SetClickOverlay(bool on)
{
    if (on && !mClickOverlay) {
        mClickOverlay = std::make_unique<ClickOverlay>();
        mClickOverlay->Resize(0, 0, mHost.screenWidth, mHost.screenHeight);
        AddWidget(mClickOverlay.get());
    } else if (!on && mClickOverlay) {
        RemoveWidget(mClickOverlay.get());
        mRetiredOverlay = std::move(mClickOverlay);
    }
}

void DailyChallengeScreen::FinishInterstitial()
{
    HideInterstitial();
    SetClickOverlay(false);
    // The coins still flying land at once.
    ClearCoinFlights();
    mCounter.landed = mCounter.newCoins;
    SetCoins(mCounter.balance, mCounter.newCoins);
}

std::string DailyChallengeScreen::DescribeCoinFlights() const
{
    std::string out;
    // Where each coin on its way to the counter is now, in the page's points.
    const WidgetPoint origin = GetAbsPos();
    for (const CoinFlight& flight : mCoinFlights)
        out += "@coinflight " + std::to_string(origin.x + flight.coin->GetCurrentX()) + " " +
               std::to_string(origin.y + flight.coin->GetCurrentY()) + "\n";
    return out;
}

} // namespace Tavo
