#include "game/ingame/boosts/InGameUIReaders.h"

#include "game/ingame/boosts/CLInGameBoostConsole.h"
#include "game/ingame/boosts/CLInGameBoostView.h"
#include "game/ingame/hud/CSInGameUI.h"

void RegisterInGameUIReaders()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    CSInGameUI::RegisterReaders();
    RegisterScreenReader<CLInGameBoostView>("CLInGameBoostView");
    RegisterScreenReader<CLInGameBoostConsole>("CLInGameBoostConsole");
    // A console of its own class binds the in-round slots; a plain node of slot views gets the
    // boosts the boost logic holds, in its order.
    CSInGameUI::SetBoostSlotFiller([](cocos2d::Node* console, KruspCore::KruspLogic* logic) -> int32_t {
        if (auto* boostConsole = dynamic_cast<CLInGameBoostConsole*>(console))
            return boostConsole->SetupSlots();
        return FillBoostSlots(console, logic);
    });
}
