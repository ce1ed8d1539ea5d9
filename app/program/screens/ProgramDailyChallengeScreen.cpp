#include "app/program/screens/ProgramDailyChallengeScreen.h"

#include <cctype>
#include <utility>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/widgets/KruspImageCache.h"
#include "TavoAppFramework/widgets/WebImage.h"
#include "app/application/parts/CrashReport.h"
#include "app/application/parts/IVtrKruspApplication.h"
#include "app/application/WinJXApp.h"
#include "game/features/ftue/manager/FTUEManager.h"
#include "game/ingame/board/SoundHandler.h"
#include "game/features/raregems/RareGemSoundCues.h"
#include "game/features/raregems/RareGemTracker.h"
#include "game/features/liveops/inhouseads/MarketingPlatform.h"
#include "game/features/liveops/inhouseads/VexlinInterstitial.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/common/ToasterManager.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "app/program/round/ProgramDailyChallenge.h"
#include "app/program/screens/UITextPlaces.h"

namespace Tavo {

namespace {

constexpr int kDailyChallengeRewardType = 1;
// The image cache's group of the rare gems' inventory pictures.
constexpr int kRareGemPictureGroup = 0;
// The toaster manager's blocker of the page's result reveal.
constexpr int kResultRevealToasterHold = 0;
// The application's modal scrim, and the depth it takes under the popups over the page.
constexpr const char* kScrimView = "DoveravoziScrim";
constexpr const char* kScrimDepthUnderPopups = "Default";

} // namespace

ProgramDailyChallengeScreen::ProgramDailyChallengeScreen(IVtrKruspApplication& app, ProgramDailyChallenge& challenge,
                                                         IAppScreens& screens, int32_t width, int32_t height,
                                                         std::function<void()> drawPopups,
                                                         std::function<bool()> inFront,
                                                         std::function<bool(const std::string&)> isServerGem)
    : ProgramWidgetScreen(width, height, Color(24, 30, 54)), mScreens(screens), mDrawPopups(std::move(drawPopups))
{
    mHost.screenWidth = width;
    mHost.screenHeight = height;
    mHost.startMenuMusic = [] { SoundHandler::GetInstance().SetMusic(SoundHandler::kMenuMusic); };
    mHost.showPopup = [this, &screens](const DailyChallengePopup& popup) {
        GenericPopupInfo info;
        info.title = popup.title;
        info.message = popup.message;
        info.positiveText = popup.positiveText;
        info.positiveId = popup.positiveId;
        info.negativeText = popup.negativeText;
        info.negativeId = popup.negativeId;
        info.onButton = [this](const std::string& id) {
            if (mPage)
                mPage->OnPopupButton(id);
        };
        screens.ShowGenericPopup(info);
    };
    // A rare-gem prize is named by its gem's own name, in capitals; a gem the game does not ship
    // keeps its id.
    mHost.rareGemDisplayName = [](const std::string& gem) {
        std::string name;
        for (wchar_t c : RareGemTracker::BuiltInDisplayName(gem))
            name.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c & 0xFF))));
        return name.empty() ? gem : name;
    };
    // A server-defined gem's prize shows its inventory picture: the rare gems' picture group's entry
    // of the gem, downloaded from the address the tracker names for it.
    mHost.dynamicGemPicture =
        [isServerGem = std::move(isServerGem)](const std::string& gem) -> std::shared_ptr<ChangeableImageContainer> {
        if (!isServerGem || !isServerGem(gem))
            return nullptr;
        return KruspImageCache::GetImage(kRareGemPictureGroup, gem);
    };
    // A prize gem is offered for the next round only when its art and logic are on the device; else
    // it is banked. The page's add-coins button opens the store on its coins.
    mHost.canPlayRareGemNow = [](const std::string& gem) {
        const WinJXApp* app = WinJXApp::GetInstance();
        return app != nullptr && app->GetServices().isRareGemAvailable.CallOr(false, gem);
    };
    mHost.rareGemAppearanceCue = [](const std::string& gem) { return RareGemSoundCues(gem).GetOfferSound(); };
    mHost.openStore = [] { GetFeatureServices().openStore("coins", "DailyChallenge"); };
    // The daily challenge's rewarded ads go to the application's watch tracker as their type.
    mHost.setAdOfferPending = [](bool offered) {
        GetFeatureServices().setAdOfferPending(kDailyChallengeRewardType, offered);
    };
    mHost.adWatched = [](void* result) { GetFeatureServices().adWatched(kDailyChallengeRewardType, result); };
    mHost.countPageShown = [] { GetFeatureServices().countAdOfferShown(kDailyChallengeRewardType); };
    mHost.holdToasters = [](bool hold) {
        ToasterManager* toasters = ToasterManager::GetInstance();
        if (hold)
            toasters->AddBlocker(kResultRevealToasterHold);
        else
            toasters->RemoveBlocker(kResultRevealToasterHold);
    };
    // The page's own placement of the in-house interstitial, a new cycle for each page, named
    // once the page is in front and no earlier screen's cycle is busy.
    mHost.pageInFront = std::move(inFront);
    mHost.placeInHouseAd = [] {
        VexlinInterstitial* interstitial = GetVexlinInterstitial();
        if (!interstitial)
            return false;
        const int32_t state = interstitial->GetState();
        if (state != VexlinInterstitial::kIdle && state != VexlinInterstitial::kDone)
            return false;
        interstitial->SetPlacement("DailyChallenge");
        interstitial->ResetToIdle();
        return true;
    };
    mHost.inHouseAdState = [] {
        VexlinInterstitial* interstitial = GetVexlinInterstitial();
        return interstitial ? interstitial->GetState() : 0;
    };
    mHost.updateInHouseAd = [] {
        VexlinInterstitial* interstitial = GetVexlinInterstitial();
        return interstitial && interstitial->Update();
    };
    mHost.tutorialRunning = [] {
        const FTUEManager* tutorial = FTUEManager::GetInstance();
        return tutorial && tutorial->IsFlowRunning();
    };
    // The page holds the application's modal scrim as its dialogs do: their open and close sounds,
    // and the scrim view over the menus while it is open. The page's popups are engine views drawn
    // over the page, so the scrim lies under them as it lies under the page: they take their own
    // taps, which the scrim at its usual depth would swallow.
    mHost.pushModalScrim = [] {
        if (WinJXApp* application = WinJXApp::GetInstance())
            application->OnDialogOpened(true, false);
        if (CocosView* scrim = CocosSceneManager::GetInstance()->GetView(kScrimView); scrim && scrim->root)
            scrim->root->setLocalZOrder(CocosSceneManager::GetDepthValue(kScrimDepthUnderPopups));
    };
    mHost.popModalScrim = [] {
        if (CocosView* scrim = CocosSceneManager::GetInstance()->GetView(kScrimView); scrim && scrim->root)
            scrim->root->setLocalZOrder(CocosSceneManager::GetDepthValue(scrim->zDepth));
        if (WinJXApp* application = WinJXApp::GetInstance())
            application->OnDialogClosed();
    };
    // The crash report names the page while it is open; the support log tells which screen it named.
    mHost.setCrashValue = [](const std::string& key, const std::string& value) {
        SetCrashReportValue(key, value, false);
        ConnectionLog::LogInfo(__LINE__, "DailyChallenge",
                               "screen for crash reports: " + (value.empty() ? std::string("none") : value));
    };
    mPage = std::make_unique<DailyChallengeScreen>(mHost, challenge, MakeSceneBuilderHolder(app.GetSceneBuilder()));
    mWidgets.AddWidget(mPage.get());
    mPage->Open();
}

ProgramDailyChallengeScreen::~ProgramDailyChallengeScreen()
{
    mWidgets.RemoveWidget(mPage.get());
    mPage.reset();
}

void ProgramDailyChallengeScreen::Draw()
{
    ProgramWidgetScreen::Draw();
    if (mDrawPopups)
        mDrawPopups();
}

bool ProgramDailyChallengeScreen::OnBackButton()
{
    return mPage->OnBackButton();
}

void ProgramDailyChallengeScreen::WriteTexts(std::ostream& out) const
{
    // Every shown text with its place, then the page's own lines about what moves on it (the coins
    // on their way to the counter).
    WriteUITextPlaces(*mPage, mPage->mHeight, out);
    out << mPage->DescribeCoinFlights();
}

} // namespace Tavo
