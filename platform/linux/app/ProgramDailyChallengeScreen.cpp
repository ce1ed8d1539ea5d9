/*
 * Shows the daily challenge page over the engine's menu by hosting it in a widget manager of its
 * own. The constructor fills the host the page works through, then creates, adds and opens the
 * page; frames, touches and the back button are passed on to it. While a popup is open, drawing
 * and touches stop here, and the popup's button id comes back to the page through a callback.
 */
#include "platform/linux/app/ProgramDailyChallengeScreen.h"

#include "TavoAppFramework/app/TouchRecord.h"
#include "TavoAppFramework/gles2/iPhoneOSGraphicsDriver.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/ImageHost.h"
#include "game/app/IVtrKruspApplication.h"
#include "platform/linux/app/ProgramDailyChallenge.h"

namespace Tavo {

ProgramDailyChallengeScreen::ProgramDailyChallengeScreen(IVtrKruspApplication& app, ProgramDailyChallenge& challenge,
                                                         IAppScreens& screens, int32_t width, int32_t height)
    : mScreens(screens)
{
    mHost.builder = app.GetSceneBuilder();
    mHost.screenWidth = width;
    mHost.screenHeight = height;
    // The page knows nothing of the application's popups: its own popup record is copied field by
    // field into the generic one, with a callback added for the answer.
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
    // The manager's screen and clip are the view's pixels: without them it draws nothing.
    mWidgets.SetScreenRects({0, 0, width, height}, {0, 0, width, height});
    mPage = std::make_unique<DailyChallengeScreen>(mHost, challenge);
    // The widget manager gets a plain pointer; mPage remains the owner.
    mWidgets.AddWidget(mPage.get());
    // Opened last, when the page is stored and added, so a popup it shows at once can already
    // answer to it.
    mPage->Open();
}

ProgramDailyChallengeScreen::~ProgramDailyChallengeScreen()
{
    // Removed before it is destroyed, so the widget manager is never left with a pointer to a dead
    // page.
    mWidgets.RemoveWidget(mPage.get());
    mPage.reset();
}

bool ProgramDailyChallengeScreen::OnBackButton()
{
    return mPage->OnBackButton();
}

void ProgramDailyChallengeScreen::Update()
{
    mWidgets.UpdateFrame();
}

void ProgramDailyChallengeScreen::Draw()
{
    auto* driver = dynamic_cast<iPhoneOSGraphicsDriver*>(ImageHost::GetInstance());
    // Nothing is drawn without a render device, or under an open popup, where the fill below would
    // otherwise paint over the screen.
    if (!driver || !driver->GetRenderDevice3DES() || mScreens.HasPopup())
        return;
    Graphics g(driver->GetScreenImage());
    // The page covers the menu the engine still draws behind it.
    g.SetColor(Color(24, 30, 54));
    g.FillRect(0, 0, mHost.screenWidth, mHost.screenHeight);
    mWidgets.DrawScreen(&g);
}

void ProgramDailyChallengeScreen::TouchBegan(const TouchRecord& touch)
{
    if (mScreens.HasPopup())
        return;
    TouchRecord copy = touch;
    // The widget manager takes a pointer to a changeable record, so it gets a copy and the
    // caller's stays as it was.
    mWidgets.TouchBegan(&copy);
}

void ProgramDailyChallengeScreen::TouchMoved(const TouchRecord& touch)
{
    if (mScreens.HasPopup())
        return;
    TouchRecord copy = touch;
    mWidgets.TouchMoved(&copy);
}

void ProgramDailyChallengeScreen::TouchEnded(const TouchRecord& touch)
{
    if (mScreens.HasPopup())
        return;
    TouchRecord copy = touch;
    mWidgets.TouchEnded(&copy);
}

void ProgramDailyChallengeScreen::WriteTexts(std::ostream& out) const
{
    out << mPage->DescribeTexts();
}

} // namespace Tavo
