/*
 * Opens the cheat screen over the cheat registry and follows its life through one pointer, which
 * is set on opening and cleared by the screen's closing callback. That pointer decides whether a
 * second opening is refused and whether the back key has anything to cancel.
 */
#include "app/program/screens/ProgramCheatScreen.h"

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS

#include <string>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/widgets/debug/CheatManager.h"
#include "TavoAppFramework/widgets/debug/CheatScreen.h"
#include "app/program/screens/ProgramDialogHost.h"

namespace Tavo {

ProgramCheatScreen::ProgramCheatScreen(ProgramDialogHost& dialogs, int32_t width, int32_t height)
    : mDialogs(dialogs), mWidth(width), mHeight(height)
{
}

bool ProgramCheatScreen::Open()
{
    CheatManager* cheats = CheatManager::GetInstance();
    if (cheats == nullptr || mScreen != nullptr || mDialogs.IsShowing())
        return false;
    cheats->mFontId = kFontId;
    cheats->mTextFont = cheats->ResolveFont();
    // The callback captures this object, so it must outlive the screen it opened.
    mScreen = new CheatScreen(*cheats, mWidth, mHeight, [this] { Closed(); });
    mScreen->Show();
    ConnectionLog::LogInfo(__LINE__, "Cheats",
                           "cheat screen open: " + std::to_string(cheats->mEntries.size()) + " entries of " +
                               std::to_string(cheats->mCheaters.size()) + " providers");
    return true;
}

bool ProgramCheatScreen::Cancel() { return mScreen != nullptr && mScreen->OnBackButton(); }

void ProgramCheatScreen::Closed()
{
    // Only the pointer is dropped, nothing is deleted here; Open can then make a new screen.
    mScreen = nullptr;
    ConnectionLog::LogInfo(__LINE__, "Cheats", "cheat screen closed");
}

}  // namespace Tavo

#endif
