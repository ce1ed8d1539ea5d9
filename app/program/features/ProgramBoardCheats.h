#pragma once

// What the board's cheat panel reaches through the application: the daily-challenge
// selection and its configuration, the metrics sampling key, keeping the device awake while
// the monkey tester plays, and resource groups. Everything else the panel asks about (the
// rare-gem power, the character manager) is not the application's and stays absent here.
// Built only with the debug tools.

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS

#include "app/application/AppFeatureSlot.h"
#include "game/ingame/board/debug/GameBoardCheats.h"

namespace Tavo {

class WinJXApp;

// Made with the application, with the cheat screen's registry, where the main menu and the board
// register their cheats.
void MakeProgramBoardCheats(WinJXApp& app, AppFeatureSlot<IBoardCheatServices>& cheats);

class ProgramBoardCheatServices : public IBoardCheatServices {
public:
    explicit ProgramBoardCheatServices(WinJXApp& app) : mApp(app) {}

    std::string GetDailyChallengeSelection() const override;
    // The configuration's entry for `current` ("default" stands for the default entry).
    std::string NextDailyChallengeSelection(const std::string& current) const override;
    void SetDailyChallengeSelection(const std::string& selection) override;
    // Every metrics report is kept from now on.
    void ClearSamplingKey() override;
    // The idle timer is off while the device is kept awake.
    void KeepDeviceAwake(bool awake) override;
    void LoadResourceGroup(const std::string& group) override;

private:
    WinJXApp& mApp;
};

} // namespace Tavo

#endif
