// The daily-challenge button and configuration of the application.

#include <string>
#include <utility>
#include <vector>

#include "game/app/WinJXApp.h"
#include "game/app/UpdateDialogManager.h"
#include "game/screens/common/FeatureServices.h"

namespace Tavo {

namespace {

// Given to the popup's OK button and compared again in OnDailyChallengeMissingClosed, so both
// places must use the same id.
constexpr const char* kDailyChallengeMissingId = "DC_MISSING_DISMISS";
constexpr int kDailyChallengeButtonEvent = 3646;
constexpr int kTrackingTextKey = 15;

} // namespace

void WinJXApp::ToggleDailyChallenge(int32_t which)
{
    // Without connected data the challenge is null, which the code below treats as nothing to
    // open.
    IDailyChallenge* challenge = mServices.data ? mServices.data->GetDailyChallenge(which) : nullptr;
    // Leaving is handled before the null test, so an open page can be closed even when its
    // challenge is no longer there.
    if (GetGameState() == kStateDailyChallenge) {
        if (mServices.sound)
            mServices.sound->PostEvent("Play_DC_Buttonslide");
        SetGameState(kStateMainMenu);
        return;
    }
    if (!challenge)
        return;
    // A challenge that is ready but needs a refresh does not open; it falls through to the "OOPS!"
    // popup like one that is not ready.
    if (IsDailyChallengeReady(*this) && !challenge->NeedsRefresh()) {
        if (GetGameState() != kStateGame && mServices.sound)
            mServices.sound->PostEvent("Play_DC_PlayButton");
        // Activation comes before the state change, because setting the state makes the screen for
        // the challenge.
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
    // The popup can also be shown over the main menu; the state test then avoids setting the same
    // state again.
    if (buttonId == kDailyChallengeMissingId && GetGameState() != kStateMainMenu)
        SetGameState(kStateMainMenu);
}

void WinJXApp::EnterNewDailyChallenge()
{
    IDailyChallenge* challenge = mServices.data ? mServices.data->GetDailyChallenge(0) : nullptr;
    if (!challenge)
        return;
    // The current challenge is selected first, so that Activate applies to it and not to an
    // earlier selection.
    challenge->SelectCurrentChallenge();
    challenge->Activate();
    if (mServices.screens)
        mServices.screens->CloseAllPopups();
    // The open page goes (its deletion waits for the loop) and the new one shows the new challenge.
    SwitchGameState(kStateDailyChallenge);
}

void WinJXApp::SetDailyChallengeSelection(const std::string& name)
{
    // The name is kept even when there is no challenge to pass it to.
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
    // The value "default" points to the entry of that name: if a key holds "default" and the
    // "default" entry holds "blue", the result is "blue". The second value is returned as it is,
    // without another lookup.
    return value == "default" ? challenge->GetConfigValue("default") : value;
}

void OpenDailyChallengeFromMenu(WinJXApp& app)
{
    IConnectedData* data = app.GetServices().data;
    IDailyChallenge* challenge = data ? data->GetDailyChallenge(0) : nullptr;
    // Any reason other than "allowed" ends in the update dialog. A null challenge skips this test
    // and goes on to ToggleDailyChallenge.
    if (challenge && challenge->GetProhibitedReason() != "allowed") {
        UpdateDialogManager::GetInstance().ShowOptionalUpdate(
            L"There are new and exciting Daily Challenges in the latest update. Go get it!", false);
        return;
    }
    // The button's opening of a ready challenge is told to the tracking: event 3646, ten text
    // values of which the first two name it.
    if (challenge && app.GetGameState() != kStateDailyChallenge && IsDailyChallengeReady(app) &&
        !challenge->NeedsRefresh()) {
        std::vector<std::pair<int, std::string>> values(10, {kTrackingTextKey, std::string()});
        values[0].second = "DC_BUTTON";
        values[1].second = "DC_OPENED";
        FeatureCalls::Track(kDailyChallengeButtonEvent, values);
    }
    // The tracking has to come before this call: the toggle sets kStateDailyChallenge, and the
    // state test above would then fail. When the page is already open, this call closes it and no
    // event is sent.
    app.ToggleDailyChallenge(0);
}

bool IsDailyChallengeReady(const WinJXApp& app)
{
    IConnectedData* data = app.GetServices().data;
    IDailyChallenge* challenge = data ? data->GetDailyChallenge(0) : nullptr;
    return challenge && challenge->IsReady();
}

} // namespace Tavo
