/*
 * Holds the one set of services the boost screens share, two display helpers and the registration
 * of the screen classes. The hooks are reached through the reference GetBoostScreenServices
 * returns, and the readers have to be registered before a layout that names these classes is
 * loaded.
 */
#include "game/features/boosts/screens/BoostScreens.h"
#include "game/screens/common/UIFormat.h"

#include "TavoAppFramework/core/NumberFormat.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"

#include "game/features/boosts/screens/CLBoostCard.h"
#include "game/features/boosts/screens/CLBoostOpenCard.h"
#include "game/features/boosts/screens/CLBoostUpgrade.h"
#include "game/features/boosts/screens/CLInventoryItem.h"
#include "game/features/boosts/screens/CLInventoryList.h"
#include "game/features/boosts/screens/CLLevelUpgradeAnim.h"
#include "game/features/boosts/screens/CLRareGemShareElement.h"
#include "game/features/boosts/screens/CSBoostLoadOut.h"
#include "game/features/boosts/screens/CSInventory.h"

namespace Tavo {

BoostScreenServices& GetBoostScreenServices()
{
    // Built on the first call and kept until the program ends, so a hook set through the reference
    // is seen by every later caller.
    static BoostScreenServices services;
    return services;
}

bool LoadBoostFrame(cocos2d::ui::ImageView* image, const std::string& frame)
{
    // The lookup does not load an atlas: the frame must already be in the cache.
    if (!image || frame.empty() || !cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame))
        return false;
    image->loadTexture(frame, cocos2d::ui::Widget::TextureResType::PLIST);
    return true;
}

std::string BoostValueText(int32_t value, const std::string& unit)
{
    return UIFormat::FormatAmountWithUnit(value, unit);
}

void RegisterBoostScreenReaders()
{
    // Each string is the name the class is looked up by, so it must match the name used in the
    // layouts.
    RegisterScreenReader<CSInventory>("CSInventory");
    RegisterScreenReader<CLInventoryList>("CLInventoryList");
    RegisterScreenReader<CLInventoryItem>("CLInventoryItem");
    RegisterScreenReader<CLLevelUpgradeAnim>("CLLevelUpgradeAnim");
    RegisterScreenReader<CLBoostCard>("CLBoostCard");
    RegisterScreenReader<CSBoostLoadOut>("CSBoostLoadOut");
    RegisterScreenReader<CLBoostOpenCard>("CLBoostOpenCard");
    RegisterScreenReader<CLBoostUpgrade>("CLBoostUpgrade");
    RegisterScreenReader<CLRareGemShareElement>("CLRareGemShareElement");
}

} // namespace Tavo
