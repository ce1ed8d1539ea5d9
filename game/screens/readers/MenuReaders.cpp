/*
 * Pairs the menu screens' class names, as strings, with their C++ types by calling
 * RegisterScreenReader once for each type. The consent popups, the birth month popup, the menu
 * pages and the game-end screens have register functions of their own, which run at the end.
 * RegisterFrameworkScreenReaders calls this function, so a caller of that one need not call it
 * too.
 */
#include "game/screens/gameend/CSGameEnd.h"
#include "game/screens/menus/BirthMonthPopup.h"
#include "game/screens/menus/CSGameBrightness.h"
#include "game/screens/menus/CSMainMenu.h"
#include "game/screens/menus/CSPauseMenu.h"
#include "game/screens/menus/CSSettingsMenu.h"
#include "game/screens/menus/AnimatedCurrency.h"
#include "game/screens/menus/ConsentPopups.h"
#include "game/screens/menus/CurrencyTrail.h"
#include "game/screens/menus/MenuFrame.h"
#include "game/screens/menus/MenuPages.h"
#include "game/screens/menus/TopHUDAnimatedCurrency.h"

void RegisterMenuScreenReaders()
{
    // The compiler does not check the string against the type, so renaming a class leaves its
    // registered name unchanged.
    RegisterScreenReader<CSMainMenu>("CSMainMenu");
    RegisterScreenReader<CSSceneBackground>("CSSceneBackground");
    RegisterScreenReader<CLTopHUD>("CLTopHUD");
    RegisterScreenReader<CLCurrencyPanel>("CLCurrencyPanel");
    RegisterScreenReader<CLAnimatedCurrency>("CLAnimatedCurrency");
    RegisterScreenReader<CLTopHUDAnimatedCurrency>("CLTopHUDAnimatedCurrency");
    RegisterScreenReader<CLCurrencyTrailParticle>("CLCurrencyTrailParticle");
    RegisterScreenReader<CSPauseMenu>("CSPauseMenu");
    RegisterScreenReader<CSSettingsMenu>("CSSettingsMenu");
    RegisterScreenReader<CSGameBrightness>("CSGameBrightness");
    RegisterConsentPopupReaders();
    RegisterBirthMonthPopupReader();
    RegisterMenuPageReaders();
    RegisterGameEndReaders();
}
