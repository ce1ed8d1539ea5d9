/*
 * Runs the application's frame and answers the platform's events: focus, background and
 * foreground, memory warnings, termination, touches, gestures, keys, the back button and opened
 * URLs. Update steps the services in a fixed order, then the current framework screen, and
 * delivers posted messages last. Input has two receivers, the engine's screens behind
 * mServices.screens and the framework's own UI; IsFrameworkUIInFront decides whether the second
 * one gets it. GameWidgetLayer hands what reaches it on to the current screen. The dialog
 * callbacks keep mOpenDialogCount, which the pause menu, the back button and that decision all
 * read.
 */
#include <cctype>
#include <ctime>
#include <utility>

#include "TavoAppFramework/app/application/AppDriver.h"
#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/IPlatformShell.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/widgets/UIDialog.h"
#include "TavoAppFramework/widgets/WidgetManager.h"
#include "game/ads/metrics/SessionMetrics.h"
#include "engine/ui/TextField.h"
#include "game/ads/tracking/CustomTracking.h"
#include "app/application/parts/CrashReport.h"
#include "app/application/parts/WeeklyLeaderboardHost.h"
#include "app/application/WinJXApp.h"
#include "game/features/spinboard/controller/SpinBoardFeature.h"
#include "game/features/quests/VKQFeature.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/net/AsyncTaskManager.h"
#include "game/net/NetworkServiceManager.h"

namespace Tavo {

namespace {

// Memory warnings of the whole process.
int32_t gLowMemoryWarnings = 0;

} // namespace

int32_t WinJXApp::GetLowMemoryCount() const
{
    return gLowMemoryWarnings;
}

void WinJXApp::Update()
{
    TavoApp::Update();
    ConnectionLog::Flush();
    // Queued bundle loads stream in a step each frame.
    if (mServices.resources)
        mServices.resources->Update();
    if (mRefreshCooldown > 0)
        --mRefreshCooldown;
    // Custom events that came before the player-services id go out once it is there.
    SendHeldCustomEvents();
    if (mGameCenter)
        mGameCenter->ResendPendingScores();

    if (mSaveGameDriver)
        mSaveGameDriver->Update();
    // While the restarter's step returns true the frame ends here. The steps above go on, but
    // everything below, the message dispatch included, waits for a later frame.
    if (mReloadRestarter.Step())
        return;
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    if (mServerChoicePending && mServices.screens && mServices.screens->IsSceneSettled("MainMenu")) {
        // Cleared before the view is shown, so the choice is offered once and not again on each
        // frame that the main menu stays settled.
        mServerChoicePending = false;
        mServices.screens->ShowViewWithData("ServerSelect", nullptr);
    }
#endif

    // File work of downloads reports back first, then deferred requests close.
    if (AsyncTaskManager* async = AsyncTaskManager::GetInstance())
        async->Update();
    if (NetworkServiceManager::HasInstance())
        NetworkServiceManager::GetInstance().ProcessPendingSlots();
    mStore.Step();
    mContent.Step();
    if (mTournaments)
        mTournaments->Update(GetHttpDriver());
    if (mSpinBoard)
        mSpinBoard->Update(GetHttpDriver());
    if (mQuests)
        mQuests->Update(GetHttpDriver());
    mLiveOps.Step();
    // The loadout's Play, taken outside the engine's input handling.
    if (std::exchange(mStartGamePending, false))
        StartGame();
    if (mWeekly)
        mWeekly->Update(GetHttpDriver());
    if (mServices.data)
        mServices.data->Update();
    if (mUpdateHoldCounter > 0)
        --mUpdateHoldCounter;
    // A popup or a block coming over the framework's screen takes its touches from then on: the
    // release of a press the screen holds would never reach it, and its button would stay held.
    const bool frameworkInFront = IsFrameworkUIInFront();
    if (mFrameworkWasInFront && !frameworkInFront && mCurrentScreen)
        mCurrentScreen->CancelTouches();
    // Kept for the next frame, so the cancel above fires only on the change: true then false
    // cancels once, false then false does nothing.
    mFrameworkWasInFront = frameworkInFront;
    if (mCurrentScreen)
        mCurrentScreen->Update();
    // Comes last, so that messages posted by the steps above can go out in the same frame, once
    // the screen has been updated.
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->DispatchPending();
}

void WinJXApp::DrawEngineFrame()
{
    // The current screen is drawn over it as the widget layer.
    if (mServices.screens)
        mServices.screens->DrawFrame(mCurrentScreen && mCurrentScreen->CoversView());
}

void WinJXApp::OnLoadingFinished()
{
    mTiming.loadingFinishHandled = true;
    // The session's start report (once per session id: sent already at start-up unless a
    // resuming login sends it later).
    if (!SessionStartWaitsForResume())
        SendSessionStartReport();
    // Without the revenue SDK's age gate the consent flow is done as soon as loading is.
    if (mConsentWithoutSdk)
        if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
            dispatcher->Post(kMsgConsentFlowDone);
}

// True while a social or an ordinary login is being resumed. Without the data service there is
// nothing to wait for, and OnLoadingFinished sends the report at once.
bool WinJXApp::SessionStartWaitsForResume() const
{
    return mServices.data && (mServices.data->IsSocialLoginResuming() || mServices.data->IsResumingLogin());
}

void WinJXApp::SendSessionStartReport()
{
    if (mSessionMetrics)
        mSessionMetrics->SendSessionStartReport();
}

void WinJXApp::OnGotFocus()
{
    bool deleted = false;
    // A flag that cannot be read counts as false, so the music query is left out only when the
    // registry holds true.
    if (!RegistryReadBool("AccountDeletedInLastSession", deleted) || !deleted)
        IsUserPlayingMusic();
    TavoApp::OnGotFocus();
    if (mServices.data)
        mServices.data->OnFocusGained();
    // Back after more than ten minutes away: a new session, reported.
    if (mSessionMetrics)
        mSessionMetrics->OnForeground();
    mLastForegroundTime = static_cast<int64_t>(std::time(nullptr));
    mHasFocus = true;
    if (mServices.resources)
        mServices.resources->OnFocusChanged(true);
    ResumeLoopingSounds();
    SetCrashReportValue("AppStatus", "GOTFOCUS", true);
}

void WinJXApp::OnLostFocus()
{
    // The pause menu opens only over a running game or replay with no dialog open; an open dialog
    // keeps it from coming up on top.
    if ((mSceneState.gameState == kStateGame || mSceneState.gameState == kStateReplayGame) && mOpenDialogCount == 0 &&
        mServices.screens)
        mServices.screens->OpenInGamePauseMenu();
    StopLoopingSounds();
    CancelWidgetTouches();
    if (mSessionMetrics)
        mSessionMetrics->OnBackground();
    TavoApp::OnLostFocus();
    mHasFocus = false;
    if (mServices.resources)
        mServices.resources->OnFocusChanged(false);
    if (mServices.data)
        mServices.data->OnFocusLost();
    SetCrashReportValue("AppStatus", "LOSTFOCUS", true);
}

// Leaves mFlameLoopPlaying set, since ResumeLoopingSounds reads it to know that the loop was on.
// mFlameLoopStopped keeps a second call from posting the stop event again.
void WinJXApp::StopLoopingSounds()
{
    if (mFlameLoopPlaying && !mFlameLoopStopped) {
        if (mServices.sound)
            mServices.sound->PostEvent("stop_flameloop");
        mFlameLoopStopped = true;
    }
}

void WinJXApp::ResumeLoopingSounds()
{
    if (mFlameLoopPlaying) {
        if (mServices.sound)
            mServices.sound->PostEvent("play_flameloop");
        mFlameLoopStopped = false;
    }
}

void WinJXApp::CancelWidgetTouches()
{
    // The game's widget trees (its screen and its dialogs) give up their press even while another
    // layer stands in for them.
    IWidgetLayer* widgets = GetWidgetLayer();
    if (widgets)
        widgets->CancelTouchCapture();
    // The active layer may be another one, or none at all; the game's layer is then cancelled as
    // well. The comparison keeps it from being cancelled twice when it is the active one.
    if (widgets != &mGameWidgets)
        mGameWidgets.CancelTouchCapture();
}

void WinJXApp::ReportDownloadSpeed()
{
    if (!mServices.data)
        return;
    const int32_t average = mServices.data->GetAverageDownloadSpeed();
    // An average of -1 is not reported. The reset below runs either way, so the next report does
    // not count this stretch again.
    if (average != -1)
        SetCrashReportValue("AverageDownloadSpeed", std::to_string(average), true);
    mServices.data->ResetDownloadSpeed();
}

void WinJXApp::OnBackground()
{
    mBeenInBackground = true;
    if (mServices.data)
        mServices.data->SaveUserData(false);
    WriteRegistrySettings();
    // Lets the next OnForeground ask for the server time anew. Without this the request would go
    // out only for the first one.
    mServerTimeQueued = false;
    ReportDownloadSpeed();
    SetCrashReportValue("AppStatus", "BACKGROUND", true);
}

void WinJXApp::OnForeground()
{
    mSceneState.foreground = true;
    // A player coming back to the game may find the spin board opened for the day's free spin; the
    // shell's first activation at launch is no return, so a start does not open it every run.
    if (mBeenInBackground) mSpinBoardAutoOpen = true;
    // One request per stay in the foreground: a second activation with no OnBackground in between
    // finds the flag set and queues nothing.
    if (!mServerTimeQueued) {
        if (mServices.data)
            mServices.data->AddTaskSequence("GetCurrentServerTimeTask", "VXGetCurrentServerTimeTask", "");
        mServerTimeQueued = true;
    }
    SetCrashReportValue("AppStatus", "FOREGROUND", true);
}

void WinJXApp::OnLowMemory()
{
    // Counted before it is logged, so the first warning of the process reads #1.
    ++gLowMemoryWarnings;
    ConnectionLog::LogWarning(__LINE__, "OnLowMemory", "***** LOW MEMORY WARNING #" + std::to_string(gLowMemoryWarnings));
    SetCrashReportValue("Memory_Warning", std::to_string(gLowMemoryWarnings), true);
}

void WinJXApp::OnTerminate()
{
    if (mServices.sound)
        mServices.sound->ForgetBanks();
    if (mServices.data) {
        // The data service hears of the end before the save, so whatever it changes in answer can
        // still be written.
        mServices.data->OnTerminate();
        mServices.data->SaveUserData(false);
    }
    ReportDownloadSpeed();
    TavoApp::OnTerminate();
}

bool WinJXApp::IsOrientationAllowed(int32_t orientation)
{
    return orientation == 1 || orientation == 2;
}

// True when the framework has a screen or at least one open dialog, its input is not blocked and
// no engine popup is up. With no screen, one dialog and no popup it is true; the same with a popup
// is false.
bool WinJXApp::IsFrameworkUIInFront() const
{
    if (mFrameworkInputBlocked)
        return false;
    if (!mCurrentScreen && mOpenDialogCount <= 0)
        return false;
    return !(mServices.screens && mServices.screens->HasPopup());
}

void WinJXApp::OnTouchBegan(const TouchRecord& touch)
{
    const bool frameworkInFront = IsFrameworkUIInFront();
    if (IsTouchLocked())
        return;
    if (frameworkInFront)
        TavoApp::OnTouchBegan(touch);
    // Sent whether or not the framework is in front. The message carries the caller's own record
    // with its const cast away, so a receiver must not write to it.
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->Send(kMsgTouchBegan, const_cast<TouchRecord*>(&touch));
}

void WinJXApp::OnTouchEnded(const TouchRecord& touch)
{
    // Read before the message goes out: a receiver may open a popup or change the screen, and the
    // framework must still get the release of a press it was holding.
    const bool frameworkInFront = IsFrameworkUIInFront();
    if (IsTouchLocked())
        return;
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->Send(kMsgTouchEnded, const_cast<TouchRecord*>(&touch));
    if (frameworkInFront)
        TavoApp::OnTouchEnded(touch);
}

void WinJXApp::OnTouchMoved(const TouchRecord& touch)
{
    // A move that ends where it began, such as from (100, 200) to (100, 200), reaches neither the
    // engine's screens nor the framework.
    if (touch.x == touch.previousX && touch.y == touch.previousY)
        return;
    // The engine's screens get every move, as they get every press and release.
    if (mServices.screens)
        mServices.screens->TouchMoved(touch);
    // Asked after the engine's screens have had the move, so a popup they open in answer already
    // keeps it from the framework.
    if (IsFrameworkUIInFront())
        TavoApp::OnTouchMoved(touch);
}

void WinJXApp::OnTouchesCancelled()
{
    if (IsFrameworkUIInFront())
        TavoApp::OnTouchesCancelled();
}

void WinJXApp::OnSwipe(int32_t direction, int32_t x, int32_t y)
{
    if (IsTouchLocked())
        return;
    if (mServices.screens)
        mServices.screens->Swipe(direction, x, y);
    if (IsFrameworkUIInFront())
        TavoApp::OnSwipe(direction, x, y);
}

void WinJXApp::OnPinch(int32_t x, int32_t y, int32_t distanceSquared, float scaleChange)
{
    if (IsTouchLocked())
        return;
    if (mServices.screens)
        mServices.screens->Pinch(x, y, distanceSquared, scaleChange);
    if (IsFrameworkUIInFront())
        TavoApp::OnPinch(x, y, distanceSquared, scaleChange);
}

void WinJXApp::GameWidgetLayer::Resize(int32_t x, int32_t y, int32_t width, int32_t height, int32_t mouseX,
                                       int32_t mouseY, int32_t mouseWidth, int32_t mouseHeight)
{
    (void)x, (void)y, (void)width, (void)height, (void)mouseX, (void)mouseY, (void)mouseWidth, (void)mouseHeight;
}

void WinJXApp::GameWidgetLayer::UpdateFrameF(float frac)
{
    if (mApp.mCurrentScreen)
        mApp.mCurrentScreen->UpdateF(frac);
    if (mApp.mServices.screens)
        mApp.mServices.screens->UpdateFrameF(frac);
}

// False tells the caller that there was no screen to draw.
bool WinJXApp::GameWidgetLayer::DrawScreen()
{
    if (!mApp.mCurrentScreen)
        return false;
    mApp.mCurrentScreen->Draw();
    return true;
}

void WinJXApp::GameWidgetLayer::TouchBegan(const TouchRecord& touch)
{
    if (mApp.mCurrentScreen)
        mApp.mCurrentScreen->TouchBegan(touch);
}

// Goes to the framework's screen alone, because WinJXApp::OnTouchMoved hands moves to the engine's
// screens itself; passing them on here too could deliver one twice.
void WinJXApp::GameWidgetLayer::TouchMoved(const TouchRecord& touch)
{
    if (mApp.mCurrentScreen)
        mApp.mCurrentScreen->TouchMoved(touch);
}

void WinJXApp::GameWidgetLayer::TouchEnded(const TouchRecord& touch)
{
    if (mApp.mCurrentScreen)
        mApp.mCurrentScreen->TouchEnded(touch);
}

// Unlike the touch handlers of this layer, the cancel covers both sides, so no press stays held in
// the engine's screens either.
void WinJXApp::GameWidgetLayer::CancelTouchCapture()
{
    if (mApp.mCurrentScreen)
        mApp.mCurrentScreen->CancelTouches();
    if (mApp.mServices.screens)
        mApp.mServices.screens->CancelTouches();
}

void WinJXApp::GameWidgetLayer::Swipe(int32_t direction, int32_t x, int32_t y)
{
    if (mApp.mCurrentScreen)
        mApp.mCurrentScreen->Swipe(direction, x, y);
}

void WinJXApp::GameWidgetLayer::Pinch(int32_t x, int32_t y, int32_t squaredDistance, float scaleChange)
{
    if (mApp.mCurrentScreen)
        mApp.mCurrentScreen->Pinch(x, y, squaredDistance, scaleChange);
}

void WinJXApp::GameWidgetLayer::KeyDown(int32_t keyCode)
{
    // The engine's screens come first, and a key they take goes no further. KeyChar keeps the same
    // order.
    if (mApp.mServices.screens && mApp.mServices.screens->KeyDown(keyCode))
        return;
    if (mApp.mCurrentScreen)
        mApp.mCurrentScreen->KeyDown(keyCode);
}

void WinJXApp::GameWidgetLayer::KeyChar(int32_t character)
{
    if (mApp.mServices.screens && mApp.mServices.screens->KeyChar(character))
        return;
    if (mApp.mCurrentScreen)
        mApp.mCurrentScreen->KeyChar(character);
}

void WinJXApp::OnKeyChar(int32_t character)
{
    HandleKeyChar(character);
}

bool WinJXApp::TakeTypedCharacter(int32_t character)
{
    // The screens' text fields (the nickname's among them) take the keyboard while attached.
    cocos2d::ui::TextField* field = cocos2d::ui::TextField::getAttachedField();
    if (field == nullptr)
        return false;
    // 8 is backspace, 13 is Enter and ends the typing, and codes from 32 up are inserted as UTF-8.
    // Other control codes, such as 9 for Tab, insert nothing but still count as taken while a
    // field is attached.
    if (character == 8)
        field->deleteBackward();
    else if (character == 13)
        field->detachWithIME();
    else if (character >= 32)
        field->insertText(WideToUtf8String(std::wstring(1, static_cast<wchar_t>(character))));
    return true;
}

bool WinJXApp::HandleKeyChar(int32_t character)
{
    // The range check must come before isalnum, whose behaviour is undefined for values that do
    // not fit an unsigned char. The result only tells the caller what counts as handled: 'a' gives
    // true and a space false, yet both go on to the framework below.
    const bool handled = character == 13 || character == '.' ||
                         (character >= 0 && character < 128 && std::isalnum(character));
    if (character == 13 && mShell)
        mShell->DeactivateTextField();
    TavoApp::OnKeyChar(character);
    return handled;
}

// Asks from the front to the back: the engine's screens, then an open modal dialog, then the
// current screen. A modal dialog's answer is final even when it is false, so the screen behind it
// never sees that press.
bool WinJXApp::OnBackButton()
{
    if (mServices.screens && mServices.screens->HandleBackButton())
        return true;
    // An open modal dialog of the widget library answers for itself.
    if (mOpenDialogCount > 0)
        if (IUIDialogHost* host = GetUIDialogHost())
            if (WidgetManager* widgets = host->GetWidgetManager())
                if (auto* dialog = dynamic_cast<ModalDialog*>(widgets->mBaseModal))
                    return dialog->OnBackButton();
    if (mSceneState.gameState != kStateNone && mSceneState.gameState != kStateTutorialNeverUsed && mCurrentScreen)
        return mCurrentScreen->OnBackButton();
    return false;
}

void WinJXApp::OnDialogOpened(bool modal, bool value)
{
    if (mServices.sound)
        mServices.sound->PostEvent("Play_generic_open");
    const int32_t before = mOpenDialogCount++;
    // Only the step from 0 to 1 brings up the scrim, and only for a modal dialog; one opened over
    // another leaves it as it is.
    if (before == 0 && modal && mServices.screens)
        mServices.screens->ShowView("DoveravoziScrim", value ? 1 : 0);
}

void WinJXApp::OnDialogClosed()
{
    if (mServices.sound)
        mServices.sound->PostEvent("Play_generic_close");
    --mOpenDialogCount;
    mLastDialogCloseTime = static_cast<int64_t>(std::time(nullptr));
    if (mOpenDialogCount == 0 && mServices.screens)
        mServices.screens->HideView("DoveravoziScrim");
    // A close without a matching open brings the count to -1, which is put back to 0 here. Left at
    // -1, the next dialog would not be seen as the first and would get no scrim.
    if (mOpenDialogCount < 0)
        mOpenDialogCount = 0;
}

bool WinJXApp::OnOpenURL(const TavoURL& url)
{
    // Holds one URL at a time: while an earlier one is still pending a new one is refused with
    // false, and the earlier one stays.
    if (!mServices.data || !mServices.data->GetPendingLaunchUrl().empty())
        return false;
    mServices.data->SetPendingLaunchUrl(url.GetUrl());
    return true;
}

} // namespace Tavo
