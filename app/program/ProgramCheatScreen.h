#pragma once

// The developers' cheat screen in this program: F9 opens it over whatever is in front, as a
// dialog of the program's dialog host, and while it is open the keys typed go to its fields.
// Built only with the debug tools.

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS

#include <cstdint>

#include "TavoAppFramework/app/AppSeams.h"

namespace Tavo {

class CheatScreen;
class ProgramDialogHost;
class TavoAppBase;

// While the screen is open it is the application's widget layer, for the keys alone: the dialog
// host updates, draws and touches the screen as it does every dialog.
class ProgramCheatScreen : public IWidgetLayer {
public:
    static constexpr const char* kFontId = "FONT_EXPORT_TXT_SMALL";

    ProgramCheatScreen(TavoAppBase& app, ProgramDialogHost& dialogs, int32_t width, int32_t height);
    ~ProgramCheatScreen() override;
    ProgramCheatScreen(const ProgramCheatScreen&) = delete;
    ProgramCheatScreen& operator=(const ProgramCheatScreen&) = delete;

    // Opens the screen; false (nothing opened) without a cheat registry or while it or another
    // dialog is open.
    bool Open();
    bool IsOpen() const { return mScreen != nullptr; }
    // The back key: an open screen is cancelled (true); false when none is open.
    bool Cancel();

    // IWidgetLayer: the screen's fields take the typed keys.
    void Resize(int32_t x, int32_t y, int32_t width, int32_t height, int32_t mouseX, int32_t mouseY, int32_t mouseWidth,
                int32_t mouseHeight) override;
    bool DrawScreen() override { return false; }
    void UpdateFrame() override {}
    void KeyDown(int32_t keyCode) override;
    void KeyChar(int32_t character) override;

private:
    void Closed();

    TavoAppBase& mApp;
    ProgramDialogHost& mDialogs;
    int32_t mWidth;
    int32_t mHeight;
    CheatScreen* mScreen = nullptr;  // the dialog host's while open
};

}  // namespace Tavo

#endif
