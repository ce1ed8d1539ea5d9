/*
 * Registers the screen types shared by the whole game, then hands over to the toaster, tutorial
 * pointer and menu groups, so one call covers them all. The server selection screens join in only
 * when TAVO_DEBUG_TOOLS is defined.
 */
#include "game/screens/common/CLToolTip.h"
#include "game/screens/common/CSBackKey.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/common/Loaders.h"
#include "game/screens/common/ToasterViews.h"
#include "game/screens/common/TutorialPointers.h"
#include "game/screens/framework/CocosScreenClass.h"

#ifdef TAVO_DEBUG_TOOLS
#include "game/screens/debug/CSServerSelect.h"
#endif

void RegisterFrameworkScreenReaders()
{
    RegisterScreenReader<CocosSceneGenericPopup>("CocosSceneGenericPopup");
    RegisterScreenReader<CSStateLoader>("CSStateLoader");
    RegisterScreenReader<CSLoading>("CSLoading");
    RegisterScreenReader<CLNotificationAlert>("CLNotificationAlert");
    // The registered name leaves out the namespace that the type carries.
    RegisterScreenReader<Tavo::CLToolTip>("CLToolTip");
    RegisterScreenReader<CSBackKey>("CSBackKey");
    RegisterScreenReader<CLDoveravoziScrim>("CLDoveravoziScrim");
    Tavo::RegisterToasterReaders();
    RegisterTutorialPointerReaders();
    RegisterMenuScreenReaders();
#ifdef TAVO_DEBUG_TOOLS
    // These types come from a header included under the same macro, so both blocks must keep the
    // same condition.
    RegisterScreenReader<CSServerSelect>("CSServerSelect");
    RegisterScreenReader<CLServerSelectElement>("CLServerSelectElement");
#endif
}
