// The daily-challenge button and configuration of the application.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/application/WinJXApp.h"
#include "TavoAppFramework/resources/streams/RSBResStreamsManager.h"
#include "app/application/parts/UpdateDialogManager.h"
#include "game/features/boosts/BoostAssets.h"
#include "game/features/content/DownloadDialogs.h"
#include "game/features/dailychallenge/DailyChallengeAssetManager.h"
#include "game/screens/common/FeatureServices.h"

namespace Tavo {

namespace {

constexpr const char* kDailyChallengeMissingId = "DC_MISSING_DISMISS";
constexpr int kDailyChallengeButtonEvent = 3646;
constexpr int kTrackingTextKey = 15;

// The page's groups as the application's resources hold them. The resources load a group
// whole when asked, so a blocking load has nothing to wait for between its checks.
class AppDailyChallengeResources final : public IDailyChallengeResources {
public:
    explicit AppDailyChallengeResources(const WinJXApp& app) : mResources(app.GetServices().resources) {}
    bool HasGroup(const std::string& name) const override { return mResources && mResources->IsGroupKnown(name); }
    bool IsGroupFileOnDisk(const std::string& name) const override
    {
        return mResources && mResources->IsGroupFileOnDisk(name);
    }
    void RequestGroupLoad(const std::string& name) override
    {
        if (mResources && !mResources->IsGroupLoaded(name))
            mResources->LoadGroups({name});
    }
    bool IsGroupReady(const std::string& name) const override
    {
        return mResources && mResources->IsGroupLoaded(name);
    }
    // One step of the resource-pack manager's loading; it returns at once when there is nothing
    // to do (the groups this program loads are read whole as they are asked for).
    void ProcessStep() override
    {
        if (RSBResStreamsManager* streams = mResources ? mResources->GetResStreamsManager() : nullptr)
            streams->Update();
    }
    bool UnloadGroups(const std::vector<std::string>& names) override
    {
        if (!mResources)
            return false;
        std::vector<std::string> loaded;
        for (const std::string& name : names)
            if (mResources->IsGroupLoaded(name))
                loaded.push_back(name);
        if (!loaded.empty())
            mResources->UnloadGroups(loaded);
        return true;
    }

private:
    IAppResources* mResources;
};

} // namespace

bool WinJXApp::LoadDailyChallengeAssets()
{
    AppDailyChallengeResources resources(*this);
    DailyChallengeAssetManager assets(resources);
    // Without the content the page still opens on its own scene; the groups come with a download.
    if (!assets.HasGlobalGroup() || !assets.HasExperienceGroup(GetDesignHeight()))
        return true;
    // A blocking load polls at most a bounded number of steps; one step is enough here.
    return assets.LoadAssets(GetDesignHeight());
}

void WinJXApp::UnloadDailyChallengeAssets()
{
    AppDailyChallengeResources resources(*this);
    DailyChallengeAssetManager(resources).UnloadAssets(GetDesignHeight());
}

void WinJXApp::ToggleDailyChallenge(int32_t which)
{
    IDailyChallenge* challenge = mServices.data ? mServices.data->GetDailyChallenge(which) : nullptr;
    if (GetGameState() == kStateDailyChallenge) {
        if (mServices.sound)
            mServices.sound->PostEvent("Play_DC_Buttonslide");
        SetGameState(kStateMainMenu);
        return;
    }
    if (!challenge)
        return;
    if (IsDailyChallengeReady(*this) && !challenge->NeedsRefresh()) {
        if (GetGameState() != kStateGame && mServices.sound)
            mServices.sound->PostEvent("Play_DC_PlayButton");
        challenge->Activate();
        SetGameState(kStateDailyChallenge);  // the state makes the daily-challenge screen
        return;
    }
    if (!mServices.screens)
        return;
    GenericPopupInfo popup;
    popup.title = "OOPS!";
    popup.message = "Something went wrong while retrieving Daily Challenge.  Please try again later.";
    popup.positiveText = "OK";
    popup.positiveId = kDailyChallengeMissingId;
    popup.onButton = [this](const std::string& buttonId) { OnDailyChallengeMissingClosed(buttonId); };
    mServices.screens->ShowGenericPopup(popup);
}

void WinJXApp::OnDailyChallengeMissingClosed(const std::string& buttonId)
{
    if (buttonId == kDailyChallengeMissingId && GetGameState() != kStateMainMenu)
        SetGameState(kStateMainMenu);
}

void WinJXApp::EnterNewDailyChallenge()
{
    IDailyChallenge* challenge = mServices.data ? mServices.data->GetDailyChallenge(0) : nullptr;
    if (!challenge)
        return;
    challenge->SelectCurrentChallenge();
    challenge->Activate();
    if (mServices.screens)
        mServices.screens->CloseAllPopups();
    // The open page goes (its deletion waits for the loop) and the new one shows the new challenge.
    SwitchGameState(kStateDailyChallenge);
}

void WinJXApp::SetDailyChallengeSelection(const std::string& name)
{
    mDailyChallengeSelection = name;
    if (IDailyChallenge* challenge = mServices.data ? mServices.data->GetDailyChallenge(0) : nullptr) {
        challenge->SetSelection(name);
        challenge->SelectCurrentChallenge();
    }
}

std::string WinJXApp::GetDailyChallengeConfigValue(const std::string& key) const
{
    IDailyChallenge* challenge = mServices.data ? mServices.data->GetDailyChallenge(0) : nullptr;
    if (!challenge)
        return std::string();
    std::string value = challenge->GetConfigValue(key);
    return value == "default" ? challenge->GetConfigValue("default") : value;
}

void OpenDailyChallengeFromMenu(WinJXApp& app)
{
    IConnectedData* data = app.GetServices().data;
    IDailyChallenge* challenge = data ? data->GetDailyChallenge(0) : nullptr;
    if (challenge && challenge->GetProhibitedReason() != "allowed") {
        UpdateDialogManager::GetInstance().ShowOptionalUpdate(
            L"There are new and exciting Daily Challenges in the latest update. Go get it!", false);
        return;
    }
    // From inside the page the button leads back to the menu.
    if (app.GetGameState() == kStateDailyChallenge) {
        app.ToggleDailyChallenge(0);
        return;
    }
    if (!challenge)
        return;
    // No challenge runs now (the server named none for this day): the player is told so, rather
    // than of a download that is not what is missing.
    if (challenge->GetCurrentChallengeId().empty() && app.IsNetworkReachable()) {
        if (IAppScreens* screens = app.GetServices().screens) {
            GenericPopupInfo popup;
            popup.title = "NO CHALLENGE TODAY";
            popup.message = "There is no Daily Challenge right now. Come back later for a new one!";
            popup.positiveText = "OK";
            popup.positiveId = NotificationDialog::kPositive;
            screens->ShowGenericPopup(popup);
        }
        return;
    }
    if (!IsDailyChallengeReady(app)) {
        // The content download's state decides which box tells the player why.
        const std::shared_ptr<NotificationDialog> dialog = MakeContentNotReadyDialog(app.GetContentState());
        if (IAppScreens* screens = app.GetServices().screens) {
            GenericPopupInfo popup;
            popup.title = dialog->Title();
            popup.message = dialog->Message();
            popup.positiveText = dialog->PositiveLabel();
            popup.positiveId = NotificationDialog::kPositive;
            screens->ShowGenericPopup(popup);
        }
        return;
    }
    // The button's opening of a ready challenge is told to the tracking: event 3646, ten text
    // values of which the first two name it.
    if (!challenge->NeedsRefresh()) {
        std::vector<std::pair<int, std::string>> values(10, {kTrackingTextKey, std::string()});
        values[0].second = "DC_BUTTON";
        values[1].second = "DC_OPENED";
        FeatureCalls::Track(kDailyChallengeButtonEvent, values);
    }
    app.ToggleDailyChallenge(0);
}

bool IsDailyChallengeReady(const WinJXApp& app)
{
    IConnectedData* data = app.GetServices().data;
    IDailyChallenge* challenge = data ? data->GetDailyChallenge(0) : nullptr;
    if (!challenge || !challenge->IsReady())
        return false;
    AppDailyChallengeResources resources(app);
    if (!DailyChallengeAssetManager(resources).IsExperienceGroupOnDisk(app.GetDesignHeight()))
        return false;
    if (challenge->GetCurrentChallengeId().empty())
        return false;
    const std::string gem = challenge->GetChallengeRareGem();
    if (!gem.empty() && !(app.GetServices().isRareGemAvailable.CallOr(false, gem)))
        return false;
    for (const std::string& boost : challenge->GetChallengeBoostNames())
        if (!boost.empty() && !BoostAssets::GetInstance().IsGameArtAvailable(boost))
            return false;
    return true;
}

} // namespace Tavo
