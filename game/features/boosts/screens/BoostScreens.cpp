#include "game/features/boosts/screens/BoostScreens.h"

#include "game/features/boosts/screens/CLBoostCard.h"
#include "game/features/boosts/screens/CLBoostOpenCard.h"
#include "game/features/boosts/screens/CLInventoryItem.h"
#include "game/features/boosts/screens/CLInventoryList.h"
#include "game/features/boosts/screens/CLLevelUpgradeAnim.h"
#include "game/features/boosts/screens/CSBoostLoadOut.h"
#include "game/features/boosts/screens/CSInventory.h"

namespace Tavo {

BoostScreenServices& GetBoostScreenServices()
{
    static BoostScreenServices services;
    return services;
}

void RegisterBoostScreenReaders()
{
    RegisterScreenReader<CSInventory>("CSInventory");
    RegisterScreenReader<CLInventoryList>("CLInventoryList");
    RegisterScreenReader<CLInventoryItem>("CLInventoryItem");
    RegisterScreenReader<CLLevelUpgradeAnim>("CLLevelUpgradeAnim");
    RegisterScreenReader<CLBoostCard>("CLBoostCard");
    RegisterScreenReader<CSBoostLoadOut>("CSBoostLoadOut");
    RegisterScreenReader<CLBoostOpenCard>("CLBoostOpenCard");
}

} // namespace Tavo
