/*
 * Connects the application to optional platform services and draws the mask and border around the
 * game area. The message center, dialogs and login objects are reached through mServices; the game
 * center and sign-in objects are created on first need and then kept. The drawing methods switch
 * between design units and device pixels by undoing the current translation, inside a pushed
 * graphics state that is popped at the end.
 */
#include "TavoAppFramework/app/application/AppDriver.h"
#include "TavoAppFramework/app/IPlatformShell.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/Image.h"
#include "app/application/parts/AppleSignIn.h"
#include "app/application/WinJXApp.h"

namespace Tavo {

// ---- message center ---------------------------------------------------------------------

void WinJXApp::ShowMessageCenter(int32_t source)
{
    // The proxy is handed over as the application's face, and the data pointer may be null.
    if (mServices.messageCenter)
        mServices.messageCenter->Show(mProxy, mServices.data, source);
}

void WinJXApp::DismissMessageCenter()
{
    if (mServices.messageCenter)
        mServices.messageCenter->Dismiss();
}

// ---- platform objects ----------------------------------------------------------------------

void WinJXApp::EnsureGameCenter()
{
    if (mGameCenter || !mServices.createGameCenter)
        return;
    // A factory that returns null leaves the pointer empty, so the next call tries again; once an
    // object exists, the early return keeps its login from being started twice here.
    mGameCenter.reset(mServices.createGameCenter());
    if (mGameCenter)
        mGameCenter->StartLogin();
}

void WinJXApp::ReportGameCenterScore(const std::string& leaderboardId, const LeaderboardScore& score)
{
    if (mGameCenter)
        mGameCenter->ReportScore(leaderboardId, score);
}

void WinJXApp::ShowGameCenterLeaderboards()
{
    if (!mGameCenter) {
        // The first press only logs in; the leaderboards come with the next one.
        EnsureGameCenter();
        return;
    }
    // RetryLogin runs only when the player is not logged in, and the leaderboards open only if it
    // returns true.
    if (mGameCenter->IsLoggedIn() || mGameCenter->RetryLogin())
        mGameCenter->ShowLeaderboards();
}

AppleSignIn* WinJXApp::EnsureAppleSignIn()
{
    // The hook fills the member it is given, so later calls skip it and return the same object,
    // which the application still owns.
    if (!mAppleSignIn)
        mServices.makeAppleSignIn(*this, mAppleSignIn);
    return mAppleSignIn.get();
}

void WinJXApp::StartAppleSignIn()
{
    EnsureAppleSignIn()->ShowAppleSignIn();
}

void WinJXApp::CheckAppleSignInState()
{
    EnsureAppleSignIn()->AppleSignInAuthenticationState(mServices.data ? mServices.data->GetAppleId()
                                                                       : std::string());
}

// ---- screen ----------------------------------------------------------------------------------

IDialog* WinJXApp::NewDialog(int32_t id, bool modal, const std::wstring& header, const std::wstring& lines,
                             const std::wstring& footer, int32_t buttonMode)
{
    // The dialog service takes precedence; without it the base class builds the dialog.
    if (mServices.dialogs)
        return mServices.dialogs->NewDialog(id, modal, header, lines, footer, buttonMode, 60);
    return TavoApp::NewDialog(id, modal, header, lines, footer, buttonMode);
}

void WinJXApp::DrawScreenBorder(Graphics* g, const Color& color)
{
    if (!g)
        return;
    int32_t deviceWidth = 0, deviceHeight = 0;
    if (mShell)
        mShell->GetScreenPixelSize(deviceWidth, deviceHeight);
    g->PushState();
    g->TranslateF(-g->GetTransX(), -g->GetTransY());
    g->SetColor(color);
    // Overshoots the device by an eighth on each side: at 800 x 1200 it fills from (-100, -150)
    // with size 1000 x 1500, ending at (900, 1350).
    g->FillRect(-deviceWidth / 8, -deviceHeight / 8, deviceWidth + deviceWidth / 4, deviceHeight + deviceHeight / 4);
    g->PopState();
}

void WinJXApp::DrawCornerMask(Graphics* g, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!g)
        return;
    static const char* const kCornerIds[4] = {"IMAGE_UI_CORNER_TL", "IMAGE_UI_CORNER_TR", "IMAGE_UI_CORNER_BL",
                                              "IMAGE_UI_CORNER_BR"};
    if (!mCornersLookedUp) {
        // Set before the search, so a picture that is not found stays null and is not searched for
        // every frame. BeginContentReload clears the flag and the pointers.
        mCornersLookedUp = true;
        for (int i = 0; i < 4; ++i)
            mCorners[i] = mServices.findImage.CallOr(nullptr, kCornerIds[i]);
    }
    int32_t deviceWidth = 0, deviceHeight = 0;
    if (mShell)
        mShell->GetScreenPixelSize(deviceWidth, deviceHeight);
    const int32_t offsetY = mServices.widgetOffsetY.CallOr(0);
    const int32_t designWidth = mScreenWidth, designHeight = mScreenHeight;
    const float transX = g->GetTransX(), transY = g->GetTransY();

    g->PushState();
    // The bars above and below the design area are in device pixels.
    g->TranslateF(-transX, -transY);
    // Set while the translation is undone, so the clip spans the whole device and the bars outside
    // the design area can be painted.
    g->SetClipRect(0, 0, deviceWidth, deviceHeight);
    if (offsetY > 0)
        g->FillRect(0, 0, deviceWidth, offsetY);
    g->TranslateF(transX, transY);

    // The four strips meet without overlapping. For a 1000 x 800 design and a rectangle at (100,
    // 50) sized 800 x 600, they are left (0, 0, 100, 800), top (100, 0, 900, 50), right (900, 50,
    // 100, 600) and bottom (100, 650, 900, 150). No colour is set here, so the caller's applies.
    if (x > 0)
        g->FillRect(0, 0, x, designHeight);
    if (y > 0)
        g->FillRect(x, 0, designWidth - x, y);
    if (x + width < designWidth)
        g->FillRect(x + width, y, designWidth - x - width, height);
    if (y + height < designHeight)
        g->FillRect(x, y + height, designWidth - x, designHeight - y - height);

    g->TranslateF(-transX, -transY);
    if (offsetY > 0)
        g->FillRect(0, deviceHeight - offsetY, deviceWidth, offsetY);
    g->TranslateF(transX, transY);

    // Order follows kCornerIds. Right and bottom pictures are moved back by their own size: one 32
    // wide with its right edge at 900 starts at 868.
    Image* const* c = mCorners;
    if (c[0])
        g->DrawImage(c[0], x, y);
    if (c[1])
        g->DrawImage(c[1], x + width - c[1]->GetWidth(), y);
    if (c[2])
        g->DrawImage(c[2], x, y + height - c[2]->GetHeight());
    if (c[3])
        g->DrawImage(c[3], x + width - c[3]->GetWidth(), y + height - c[3]->GetHeight());
    g->PopState();
}

int32_t WinJXApp::GetFrameLoopMilliseconds() const
{
    // Without a driver there is no remainder to report, so the result is 0.
    const AppDriver* driver = GetAppDriver();
    return driver ? driver->GetCarriedRemainder() : 0;
}

} // namespace Tavo
