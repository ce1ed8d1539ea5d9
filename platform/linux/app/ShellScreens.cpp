#include "platform/linux/app/ShellScreens.h"

#include <algorithm>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "game/app/WinJXApp.h"
#include "platform/linux/app/ShellPainter.h"
#include "platform/linux/app/ShellRoundScreen.h"

namespace Tavo {

void ShellScreens::Enter(const std::string& name)
{
    mCurrent = name;
    mFrames = 0;
}

void ShellScreens::ShowView(const std::string& name, int32_t userData)
{
    (void)userData;
    if (name == "Loading" || name == "TutorialView" || name == "MainMenu")
        Enter(name);
}

void ShellScreens::HideView(const std::string& name)
{
    if (name == mCurrent)
        mCurrent.clear();
}

void ShellScreens::ShowGenericPopup(const GenericPopupInfo& popup)
{
    // No popup widgets yet: the text goes to the support log and the popup
    // counts as dismissed.
    ConnectionLog::LogInfo(__LINE__, "Popup", popup.title + ": " + popup.message);
    if (popup.onButton)
        popup.onButton(popup.negativeText.empty() ? std::string() : popup.negativeId);
}

void ShellScreens::ShowFullScreenLoader(std::function<void()> onDone)
{
    if (onDone)
        onDone();
}

IFrameworkScreen* ShellScreens::CreateGameScreen(IVtrKruspApplication& app, int32_t mode)
{
    ++mRounds;
    const uint32_t seed = mHaveSeed ? static_cast<uint32_t>(mFirstSeed) + (mRounds - 1) : mRounds * 7919u;
    return new ShellRoundScreen(*this, app, mView, static_cast<int32_t>(seed & 0x7FFFFFFFu), mode);
}

void ShellScreens::DrawFrame()
{
    ++mFrames;
    ShellPainter painter(mView);
    int32_t w = 0, h = 0;
    if (!painter.Begin(w, h))
        return;
    painter.Clear(23, 82, 107);
    if (mCurrent == "Loading") {
        // A bar that fills while the loading screen is up.
        const int32_t barWidth = w * 3 / 4;
        const int32_t filled = barWidth * std::min(mFrames, kLoadingFrames) / kLoadingFrames;
        painter.Fill((w - barWidth) / 2, h * 2 / 3, barWidth, h / 40 + 4, 12, 40, 56);
        painter.Fill((w - barWidth) / 2, h * 2 / 3, filled, h / 40 + 4, 250, 199, 46);
        painter.Fill(w / 2 - w / 8, h / 4, w / 4, w / 4, 217, 64, 89);
        if (mFrames == kLoadingFrames && mApp)
            mApp->OnLoadingFinished();
    } else if (mCurrent == "MainMenu" || mCurrent == "TutorialView") {
        // No menus yet: straight into a round.
        if (mApp && mApp->GetGameState() != kStateGame) {
            mCurrent.clear();
            mApp->SetTutorialSeen(true);
            mApp->StartGame();
        }
    } else if (mCurrent == "GameEnd") {
        // The results: one bar per thousand points (at most ten), one thin bar per match (at most 40).
        const int32_t bars = static_cast<int32_t>(std::min<int64_t>(10, mLastScore / 1000 + 1));
        for (int32_t i = 0; i < bars; ++i)
            painter.Fill(w / 8, h / 6 + i * (h / 24), w * 3 / 4, h / 32, 250, 199, 46);
        const int32_t ticks = std::min(40, mLastMatches);
        for (int32_t i = 0; i < ticks; ++i)
            painter.Fill(w / 8 + i * (w * 3 / 4) / 40, h * 3 / 4, std::max(2, w / 100), h / 20, 255, 255, 255);
        if (mFrames >= kResultsFrames && mApp) {
            mCurrent.clear();
            mApp->SetGameState(kStateLoading);
        }
    }
}

} // namespace Tavo
