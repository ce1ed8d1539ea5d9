#pragma once

// What the board's cheat panel reaches through the application: the daily-challenge
// selection and its configuration, the metrics sampling key, keeping the device awake while
// the monkey tester plays, and resource groups. Everything else the panel asks about (the
// rare-gem power, the character manager) is not the application's and stays absent here.
// Built only with the debug tools.

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS

#include "app/application/AppFeatureSlot.h"
#include "game/ingame/board/debug/GameBoardCheats.h"
#include "game/ingame/board/debug/RandomMonkeyTester.h"

namespace Tavo {

class WinJXApp;

// Made with the application, with the cheat screen's registry, where the main menu and the board
// register their cheats.
void MakeProgramBoardCheats(WinJXApp& app, AppFeatureSlot<IBoardCheatServices>& cheats);

// What the debug monkey reaches of the program: the support log, the fonts of the screens and the
// screen-size class. The program has no daily-challenge test game (its daily challenge is the
// server's, with no test mode) and a running board keeps the rare gem it was made with, so those
// steps stay absent and the monkey plays every round without them.
class ProgramMonkeyServices : public IMonkeyServices {
public:
    explicit ProgramMonkeyServices(WinJXApp& app) : mApp(app) {}
    void LogInfo(const std::string& tag, const std::string& message) override;
    int32_t GetScreenSizeClass() const override;
    Font* FindFont(const std::string& name) override;

private:
    WinJXApp& mApp;
};

class ProgramBoardCheatServices : public IBoardCheatServices {
public:
    explicit ProgramBoardCheatServices(WinJXApp& app) : mApp(app), mMonkey(app) {}

    std::string GetDailyChallengeSelection() const override;
    // The configuration's entry for `current` ("default" stands for the default entry).
    std::string NextDailyChallengeSelection(const std::string& current) const override;
    void SetDailyChallengeSelection(const std::string& selection) override;
    // Every metrics report is kept from now on.
    void ClearSamplingKey() override;
    // The idle timer is off while the device is kept awake.
    void KeepDeviceAwake(bool awake) override;
    void LoadResourceGroup(const std::string& group) override;
    IMonkeyServices* GetMonkeyServices() override { return &mMonkey; }

private:
    WinJXApp& mApp;
    ProgramMonkeyServices mMonkey;
};

} // namespace Tavo

#endif
