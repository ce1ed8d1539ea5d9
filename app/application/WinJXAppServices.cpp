#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "TavoAppFramework/app/application/AppDriver.h"
#include "TavoAppFramework/app/IPlatformShell.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/core/NumberFormat.h"
#include "TavoAppFramework/resources/streams/RSBResStreamsManager.h"
#include "TavoAppFramework/widgets/KruspImageCache.h"
#include "app/application/parts/CrashReport.h"
#include "app/application/parts/EventsWebView.h"
#include "app/application/parts/RevenueSdkValues.h"
#include "app/application/WinJXApp.h"
#include "game/ads/tracking/CustomTracking.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/net/URLManager.h"

namespace Tavo {

// ---- privacy ------------------------------------------------------------------------

std::string WinJXApp::GetStatusNameForTracking(int32_t status)
{
    switch (status) {
    case 1: return "ATTrackingManagerAuthorizationStatusRestricted";
    case 2: return "ATTrackingManagerAuthorizationStatusDenied";
    case 3: return "ATTrackingManagerAuthorizationStatusAuthorized";
    default: return "ATTrackingManagerAuthorizationStatusNotDetermined";
    }
}

std::string WinJXApp::GetTrackingAuthorizationStatusName()
{
    const ConsentInfo consent = mServices.revenueSdk ? mServices.revenueSdk->GetConsentInfo() : ConsentInfo();
    if (consent.trackingConsentApplies && consent.trackingOptedIn)
        return GetStatusNameForTracking(3);
    // Without platform services nobody was asked: not determined, which authorizes nothing.
    return GetStatusNameForTracking(mServices.platform ? mServices.platform->GetTrackingAuthorizationStatus() : 0);
}

bool WinJXApp::IsTrackingConsentApplicable() const
{
    return mServices.revenueSdk && mServices.revenueSdk->GetConsentInfo().trackingConsentApplies;
}

bool WinJXApp::IsATTDenied()
{
    bool denied = false;
    if (RegistryReadBool("IsATTDenied", denied))
        mATTDenied = denied;
    return mATTDenied;
}

void WinJXApp::SetATTDenied(bool denied)
{
    RegistryWriteBool("IsATTDenied", denied);
    mATTDenied = denied;
}

void WinJXApp::ResetRegistryAfterAccountDeletion()
{
    mSeenTutorial = false;
    RegistryEraseAll();
    RegistryWriteBool("QZGDPROptedOut", false);
    RegistryWriteBool("SeenTutorial", false);
}

// ---- sound and resources ------------------------------------------------------------------

void WinJXApp::IsUserPlayingMusic()
{
    if (mServices.sound && !mServices.sound->IsInitialised())
        mServices.sound->InitWithBanks({"StreamingWave"});
    SetMasterVolume(1.0);
    ApplySoundSettings();
}

void WinJXApp::ApplySoundSettings()
{
    if (!mServices.sound || !mServices.sound->IsInitialised())
        return;
    const float music = mServices.sound->GetPlayerMusicVolume();
    SetMusicBusMuted(music <= 0.0f);
    SetMusicVolume(music);
    SetSfxVolume(mServices.sound->GetPlayerSfxVolume());
}

void WinJXApp::SetFlameLoopIntensity(float intensity)
{
    IAppSound* sound = mServices.sound;
    if (intensity > 0.00001f) {
        if (sound)
            sound->SetParameter("flameloop_parameter", intensity);
        if (!mFlameLoopPlaying) {
            if (sound)
                sound->PostEvent("play_flameloop");
            mFlameLoopPlaying = true;
            mFlameLoopStopped = false;
        }
        return;
    }
    if (sound)
        sound->SetParameter("flameloop_parameter", 0.0f);
    if (mFlameLoopPlaying) {
        if (sound)
            sound->PostEvent("stop_flameloop");
        mFlameLoopPlaying = false;
        mFlameLoopStopped = false;
    }
}

void WinJXApp::StopFlameLoop()
{
    if (!mFlameLoopPlaying)
        return;
    if (mServices.sound) {
        mServices.sound->SetParameter("flameloop_parameter", 0.0f);
        mServices.sound->PostEvent("stop_flameloop");
    }
    mFlameLoopPlaying = false;
    mFlameLoopStopped = false;
}

void WinJXApp::ResumeInGameMusic()
{
    if (mServices.sound)
        mServices.sound->ResumeMusic();
}

std::string WinJXApp::GetResolutionName(const std::string& name) const
{
    return mScreenWidth > 1500 ? name + "_3X" : name;
}

bool IAppResources::IsGroupFileOnDisk(const std::string& name) const
{
    RSBResStreamsManager* streams = GetResStreamsManager();
    std::string path;
    std::error_code error;
    return streams && streams->GetGroupFilePath(name, path) && std::filesystem::is_regular_file(path, error);
}

void WinJXApp::LoadResourceGroup(const std::string& name)
{
    if (mServices.resources && !mServices.resources->IsGroupLoaded(name))
        mServices.resources->LoadGroups({name});
}

void WinJXApp::UnloadResourceGroup(const std::string& name)
{
    if (mServices.resources && mServices.resources->IsGroupLoaded(name))
        mServices.resources->UnloadGroups({name});
}

bool WinJXApp::IsResourceGroupLoaded(const std::string& name) const
{
    return mServices.resources && mServices.resources->IsGroupLoaded(GetResolutionName(name));
}

bool WinJXApp::ResourceFileExists(const std::string& name) const
{
    return mServices.resources && mServices.resources->FileExists(GetResolutionName(name));
}

void WinJXApp::SetMusicBusMuted(bool muted)
{
    if (mServices.sound)
        mServices.sound->PostEvent(muted ? "Mute_Music_Bus" : "Unmute_Music_Bus");
}

void WinJXApp::UnloadResolutionGroup(const std::string& name)
{
    if (mServices.resources)
        mServices.resources->UnloadGroups({GetResolutionName(name)});
}

void WinJXApp::StartResources(const std::vector<std::string>& locations)
{
    if (!mServices.resources)
        return;
    mServices.resources->Start(locations, "main.rsb", "properties\\resources.rton");
    // A bundle without this group (an older build's) loads nothing here.
    mServices.resources->LoadGroups({"EXP_FONTS"});
}

void WinJXApp::LoadGameResourceGroups()
{
    if (mServices.resources)
        mServices.resources->LoadGroups(kGameResourceGroups);
}

void WinJXApp::UnloadGameResourceGroups()
{
    if (!mServices.resources)
        return;
    mServices.resources->UnloadGroups({"EXP_GAMECORE", "EXP_GAMECOREGEMS", "GameAssets", "EXP_COMMON",
                                       "EXP_GAMECOREGEMS_3X", "EXP_COMMON_2X", "EXP_COMMON_3X"});
    UnloadResolutionGroup("EXP_RAREGEM_MISC");
}

void WinJXApp::BeginContentReload(std::function<void()> before, std::function<void()> after)
{
    if (mReloadRestarter.IsRunning())
        return;
    // The corner pictures belong to the resources about to be released; the next draw looks
    // them up again in the reloaded ones. (The application shows no overlay widget of its own,
    // so there is none to take down here.)
    mCornersLookedUp = false;
    std::fill(std::begin(mCorners), std::end(mCorners), nullptr);
    mReloadCalls.before = std::move(before);
    mReloadCalls.after = std::move(after);
    mReloadRestarter.Start(&mReloadCalls);
}

void WinJXApp::ContentReloadHost::ShowLoadingScreen(const std::string& iconImage)
{
    if (app.mShell)
        app.mShell->ShowLoadingScreen(iconImage);
}

void WinJXApp::ContentReloadHost::HideLoadingScreen()
{
    if (app.mShell)
        app.mShell->HideLoadingScreen();
}

void WinJXApp::ContentReloadHost::ReloadResources() { app.ReloadContent(); }

void WinJXApp::ReloadContent()
{
    SetGameState(kStateNone);
    if (mServices.sound) {
        mServices.sound->StopMusic();
        mServices.sound->ForgetBanks();
    }
    while (mOpenDialogCount > 0)
        OnDialogClosed();
    DropCurrentScreen();
    if (mServices.resources) {
        mServices.resources->ReleaseAll();
        // The content just installed (its version written) opens before the bundle.
        StartResources(ResourceLocations());
    }
    IsUserPlayingMusic();
    if (mServices.screens)
        mServices.screens->ResetViews();
    SetGameState(kStateMainMenu);
    // Picture groups keep frames and sheets of the released resources: they are made again on
    // first use, from the reloaded ones.
    KruspImageCache::Clear();
    if (mShell)
        mShell->HideLoadingScreen();
}

// ---- game flow -------------------------------------------------------------------------------

void WinJXApp::ShowBoostLoadoutStep()
{
    if (!mServices.data || !mServices.data->HasPendingUserReport() || !mServices.screens) {
        SetGameState(kStateBoosts);
        return;
    }
    // One loader for the report: the loadout opens once at its end, however often it was asked.
    if (mUserReportLoaderShown)
        return;
    mUserReportLoaderShown = true;
    ShowFullScreenLoader([this] {
        mUserReportLoaderShown = false;
        SetGameState(kStateBoosts);
    });
}

bool WinJXApp::SyncRareGemToLogic()
{
    auto* board = dynamic_cast<IRoundBoard*>(mGameScreen);
    if (!board || board->IsRoundOver())
        return false;
    board->AbandonRound();
    return true;
}

void WinJXApp::ShowBoostLoadout(const std::string& boostName)
{
    mPendingBoostName = boostName;
    ShowBoostLoadoutStep();
}

void WinJXApp::StartGame()
{
    // The events page follows a round played with one of the events' own rare gems. The priority
    // test asks whether the page is available, which reads this flag: it is raised for the test
    // and kept only when the round's gem is one of them.
    SetEventsPageFlag(true);
    mEventsPageFlag = IsActiveRareGemPriority();
    if (mServices.rareGems)
        mServices.rareGems->RecordGameStart(mPendingBoostName);
    mServices.roundStarted(*this);
    SetGameState(kStateGame);
    if (mServices.data)
        mServices.data->ClearUserReportFlag();
}

void WinJXApp::SetEventsPageFlag(bool ask)
{
    mEventsPageFlag = ask && mEventsWebView && mEventsWebView->IsEventsAvailable();
}

bool WinJXApp::IsEventsPageAvailable() const
{
    return mEventsPageFlag && mEventsWebView && mEventsWebView->IsEventsAvailable();
}

bool WinJXApp::IsActiveRareGemPriority() const
{
    IRareGemFlow* gems = mServices.rareGems;
    if (!gems || gems->IsDailyChallengeRunning() || !IsEventsPageAvailable())
        return false;
    const std::string active = gems->GetActiveRareGem();
    if (active.empty())
        return false;
    for (const std::string& gem : mEventsWebView->GetPriorityDudu())
        if (gem == active)
            return true;
    return false;
}

std::shared_ptr<URLManager> WinJXApp::GetRequestUrls() const { return mServices.urls; }

std::string WinJXApp::GetEnvironmentLabel() const
{
    const std::shared_ptr<URLManager> urls = GetRequestUrls();
    return urls ? urls->GetEnvironmentLabel() : std::string();
}

void WinJXApp::ShowFullScreenLoader(std::function<void()> onDone)
{
    // The loader holds the touches while it is up, and no longer: its own end (the screens call
    // `onDone` when they take their last loader down, at once where they show none) releases
    // them. A hide that leaves another show's loader up releases nothing.
    ++mLoadersUp;
    auto ended = [this, onDone = std::move(onDone)] {
        if (mLoadersUp > 0)
            --mLoadersUp;
        if (onDone)
            onDone();
    };
    if (mServices.screens)
        mServices.screens->ShowFullScreenLoader(std::move(ended));
    else
        ended();
}

void WinJXApp::HideFullScreenLoader()
{
    if (mServices.screens)
        mServices.screens->HideFullScreenLoader();
}

void WinJXApp::EndUserReportLoader()
{
    if (!mUserReportLoaderShown)
        return;
    mUserReportLoaderShown = false;
    HideFullScreenLoader();
}

void WinJXApp::ReportUIBehavior(const std::string& type, const std::string& subtype1, const std::string& subtype2)
{
    if (mServices.metrics)
        mServices.metrics->SubmitUIBehavior(GetCurrentUserId(), type, subtype1, subtype2,
                                            type == "FacebookLoginSuccess");
}

// ---- services ---------------------------------------------------------------------------------

std::string WinJXApp::GetCurrentUserId() const
{
    return mServices.data ? mServices.data->GetUserId() : std::string();
}

void WinJXApp::PauseVoice()
{
    if (mVoicePaused || mVoicePauseCount > 0) {
        ++mVoicePauseCount;
        return;
    }
    if (mServices.sound)
        mServices.sound->PostEvent("pause_vo");
    mVoicePaused = true;
    mVoicePauseCount = 1;
}

void WinJXApp::ResumeVoice()
{
    if (!mVoicePaused)
        return;
    if (--mVoicePauseCount <= 0) {
        if (mServices.sound)
            mServices.sound->PostEvent("resume_vo");
        mVoicePaused = false;
        mVoicePauseCount = 0;
    }
}

void WinJXApp::StopSoundEffects()
{
    if (mServices.sound)
        mServices.sound->PostEvent("stop_sfx");
}

void WinJXApp::SetCrashReportingEnabled(bool enabled)
{
    if (mServices.platform)
        mServices.platform->SetCrashCollectionEnabled(enabled);
}

void WinJXApp::SetSecondaryId(const std::string& id)
{
    if (mServices.platform && mServices.platform->LoadSyntheticId() != id)
        mServices.platform->StoreSyntheticId(id);
    mSecondaryId = id;
}

void WinJXApp::SetLastSeenVKQTimestamp(int64_t timestamp)
{
    mLastSeenQuestTimestamp = timestamp;
    RegistryWriteInt64("LastSeenVKQTimestamp", timestamp);
}

void WinJXApp::SetForcedUpdateInfo(bool forced, const std::string& storeUrl, const std::string& message)
{
    mForcedUpdate = forced;
    mForcedUpdateUrl = storeUrl;
    mForcedUpdateMessage = message;
}

void WinJXApp::ShowLoginFailedPopup(const char* title, const char* message)
{
    if (!mServices.screens)
        return;
    GenericPopupInfo popup;
    popup.title = title;
    popup.message = message;
    popup.positiveText = "OK";
    popup.positiveId = "OKAY";
    mServices.screens->ShowGenericPopup(popup);
}

bool WinJXApp::CheckAgeRestriction(bool silent, bool socialLogin)
{
    const bool restricted = mServices.revenueSdk && mServices.revenueSdk->IsAgeRestricted();
    if (!restricted || silent)
        return restricted;
    if (mServices.revenueSdk->IsDobHandedOver())
        ShowLoginFailedPopup("LOCKED", "Your account does not meet the age requirements to use this feature. "
                                       "Contact Support for more information.");
    else if (socialLogin)
        ShowLoginFailedPopup("LOGIN FAILED", "We were unable to log you in to Facebook.  Please try again.");
    else
        ShowLoginFailedPopup("SIGN IN FAILED", "We were unable to sign you in to Apple.  Please try again.");
    return restricted;
}

void WinJXApp::ShowFacebookConnect(bool silent)
{
    // The offer is a popup of the popup queue: its buttons and the back key close it through
    // the queue, and the main menu holds its own popups and prompts while one is queued. Shown
    // as a free-standing view it would stay on screen, in front of the menu, with nothing able
    // to close it.
    if (!CheckAgeRestriction(silent, true) && mServices.screens)
        mServices.screens->ShowViewWithData("FBConnect", nullptr);
}

// ---- consent hand-over and messages -------------------------------------------------------------

bool WinJXApp::HandleMessage(int32_t messageId, void* payload)
{
    (void)payload;
    switch (messageId) {
    case kMsgServerChosen:
        if (!mAgeGateStarted) {
            if (mServices.data)
                mServices.data->StartSequence("INIT_SYNC_SEQ");
            if (mServices.revenueSdk)
                mServices.revenueSdk->ShowAgeGate({});
            mAgeGateStarted = true;
        }
        break;
    case kMsgConsentFlowDone: {
        ApplyRevenueSdkAgeAndConsent();
        if (mServices.revenueSdk)
            if (std::function<void()> done = mServices.revenueSdk->TakePendingCompletion())
                done();
        // The player-services tracking's sessions carry the birth month (an unknown age none).
        if (mServices.revenueSdk && mServices.revenueSdk->GetDob() != 0)
            SetAgeGateBirthDate(mServices.revenueSdk->GetDob());
        if (mServices.data)
            mServices.data->ApplyNotificationSetting();
        if (mServices.data)
            mServices.data->RefreshAdSettings();
        // A session whose start went unreported for want of the usage-sharing answer is reported
        // now that the answer is in (once: a session already reported is not again).
        if (mTiming.loadingFinishHandled && !SessionStartWaitsForResume())
            SendSessionStartReport();
        ContinueStartupAfterConsent();
        break;
    }
    case kMsgConsentAgain:
        if (mServices.revenueSdk)
            mServices.revenueSdk->ShowAgeGate({});
        break;
    default:
        break;
    }
    return true;
}

namespace {

// Earlier builds kept the date of birth in the clear as a number under this name.
constexpr const char* kClearDateOfBirth = "ZubSDK_UserDobInSeconds";
constexpr const char* kSealedDateOfBirth = "ZubSDK_UserDobSealed";

}  // namespace

bool WinJXApp::WriteDateOfBirth(int64_t seconds)
{
    const std::string sealed =
        mServices.platform ? mServices.platform->SealPrivateValue(std::to_string(seconds)) : std::string();
    if (sealed.empty() || !RegistryWriteString(kSealedDateOfBirth, sealed))
        return false;
    RegistryEraseValue(kClearDateOfBirth);
    return true;
}

bool WinJXApp::ReadDateOfBirth(int64_t& seconds)
{
    std::string sealed;
    if (mServices.platform && RegistryReadString(kSealedDateOfBirth, sealed)) {
        const std::optional<std::string> plain = mServices.platform->OpenPrivateValue(sealed);
        int64_t value = 0;
        if (plain && ParseInt64(*plain, value)) {
            // A clear value a stop left beside its sealed form goes too (erasing none writes nothing).
            RegistryEraseValue(kClearDateOfBirth);
            seconds = value;
            return true;
        }
    }
    int64_t clear = 0;
    if (!RegistryReadInt64(kClearDateOfBirth, clear))
        return false;
    // The clear value goes only once its sealed form is written: a platform that cannot seal
    // leaves it as it found it rather than lose the answer.
    WriteDateOfBirth(clear);
    seconds = clear;
    return true;
}

void WinJXApp::ApplyRevenueSdkAgeAndConsent()
{
    IRevenueSdk* sdk = mServices.revenueSdk;
    if (!sdk)
        return;
    int64_t dob = 0;
    ReadDateOfBirth(dob);
    sdk->SetDob(dob);
    if (sdk->GetDob() == 0) {
        // An unknown age stays unknown: nothing is kept, so a later run estimates once it is known.
        const ConsentInfo consent = sdk->GetConsentInfo();
        sdk->SetDob(EstimateDateOfBirth(static_cast<int64_t>(GetAppClock()), consent.ageKnown, consent.underAge,
                                        consent.teen));
        if (sdk->GetDob() != 0)
            WriteDateOfBirth(sdk->GetDob());
    }
    sdk->SetDobHandedOver();
    sdk->SetConsent(0, sdk->GetPrivacyFlag(1));
    sdk->SetConsent(1, sdk->GetPrivacyFlag(0));
    sdk->SetConsent(2, sdk->GetConsentInfo().thirdPartyTargetedAds);
    if (mServices.data)
        mServices.data->StartUpdateLegalTrackers(3);
}

void WinJXApp::ContinueStartupAfterConsent()
{
    // The default launch (the client configuration and the player's report) is the data
    // manager's: it starts it on its own update once the relaunch time has passed (at once on a
    // new start) and after the identity upgrade, so the continuation starts none again.
    SetGameState(mSeenTutorial ? kStateMainMenu : kStateTutorialIn);
}

} // namespace Tavo
