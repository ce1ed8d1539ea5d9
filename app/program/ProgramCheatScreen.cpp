/*
 * Shows the cheat screen as a dialog and routes typed keys to it while it is open. Open creates
 * the screen and makes this object the application's widget layer; the screen's close callback
 * runs Closed, which undoes both. mScreen is the sole mark of being open, and the key handlers
 * ignore input while it is null.
 */
#include "app/program/ProgramCheatScreen.h"

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS

#include <string>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/application/TavoAppBase.h"
#include "TavoAppFramework/widgets/WidgetManager.h"
#include "TavoAppFramework/widgets/debug/CheatManager.h"
#include "TavoAppFramework/widgets/debug/CheatScreen.h"
#include "app/program/ProgramDialogHost.h"

namespace Tavo {

ProgramCheatScreen::ProgramCheatScreen(TavoAppBase& app, ProgramDialogHost& dialogs, int32_t width, int32_t height)
    : mApp(app), mDialogs(dialogs), mWidth(width), mHeight(height)
{
}

ProgramCheatScreen::~ProgramCheatScreen()
{
    // The layer is given up only if it is still this object, so a layer set by someone else stays.
    if (mApp.GetWidgetLayer() == this)
        mApp.SetWidgetLayer(nullptr);
}

bool ProgramCheatScreen::Open()
{
    CheatManager* cheats = CheatManager::GetInstance();
    if (cheats == nullptr || mScreen != nullptr || mDialogs.IsShowing())
        return false;
    // The font is chosen and resolved before the screen is built from the same cheat manager.
    cheats->mFontId = kFontId;
    cheats->mTextFont = cheats->ResolveFont();
    // The callback captures this object, which must therefore still exist when the screen closes.
    mScreen = new CheatScreen(*cheats, mWidth, mHeight, [this] { Closed(); });
    mScreen->Show();
    mApp.SetWidgetLayer(this);
    ConnectionLog::LogInfo(__LINE__, "Cheats",
                           "cheat screen open: " + std::to_string(cheats->mEntries.size()) + " entries of " +
                               std::to_string(cheats->mCheaters.size()) + " providers");
    return true;
}

bool ProgramCheatScreen::Cancel() { return mScreen != nullptr && mScreen->OnBackButton(); }

void ProgramCheatScreen::Closed()
{
    // The pointer is only forgotten here, not deleted. Clearing it lets Open succeed again and
    // makes Cancel return false.
    mScreen = nullptr;
    if (mApp.GetWidgetLayer() == this)
        mApp.SetWidgetLayer(nullptr);
    ConnectionLog::LogInfo(__LINE__, "Cheats", "cheat screen closed");
}

void ProgramCheatScreen::Resize(int32_t x, int32_t y, int32_t width, int32_t height, int32_t mouseX, int32_t mouseY,
                                int32_t mouseWidth, int32_t mouseHeight)
{
    // The dialog host keeps the view's size.
    (void)x, (void)y, (void)width, (void)height, (void)mouseX, (void)mouseY, (void)mouseWidth, (void)mouseHeight;
}

void ProgramCheatScreen::KeyDown(int32_t keyCode)
{
    // A typed character is a press and release at once: no key stays held.
    if (mScreen != nullptr) {
        // Both calls go through the dialog host's manager and not through mScreen, so the release
        // can follow even if the press has closed the screen.
        mDialogs.GetWidgetManager()->KeyDown(keyCode);
        mDialogs.GetWidgetManager()->KeyUp(keyCode);
    }
}

void ProgramCheatScreen::KeyChar(int32_t character)
{
    if (mScreen != nullptr)
        mDialogs.GetWidgetManager()->KeyChar(static_cast<wchar_t>(character));
}

}  // namespace Tavo

#endif
