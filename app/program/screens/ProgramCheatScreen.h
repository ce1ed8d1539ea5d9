#pragma once

// The developers' cheat screen in this program: F9 opens it over whatever is in front, as a
// dialog of the program's dialog host, and while it is open the keys typed go to its fields (the
// dialog host takes the keys while a dialog is open). Built only with the debug tools.

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS

#include <cstdint>

namespace Tavo {

class CheatScreen;
class ProgramDialogHost;

// The dialog host updates, draws, touches and types into the screen as it does every dialog.
class ProgramCheatScreen {
public:
    static constexpr const char* kFontId = "FONT_EXPORT_TXT_SMALL";

    ProgramCheatScreen(ProgramDialogHost& dialogs, int32_t width, int32_t height);
    ~ProgramCheatScreen() = default;
    ProgramCheatScreen(const ProgramCheatScreen&) = delete;
    ProgramCheatScreen& operator=(const ProgramCheatScreen&) = delete;

    // Opens the screen; false (nothing opened) without a cheat registry or while it or another
    // dialog is open.
    bool Open();
    bool IsOpen() const { return mScreen != nullptr; }
    // The back key: an open screen is cancelled (true); false when none is open.
    bool Cancel();

private:
    void Closed();

    ProgramDialogHost& mDialogs;
    int32_t mWidth;
    int32_t mHeight;
    CheatScreen* mScreen = nullptr;  // the dialog host's while open
};

}  // namespace Tavo

#endif
