#pragma once

#include <cstdint>

#include "game/screens/framework/CocosViewData.h"

namespace Tavo {

// The view data of the inventory popup ("Inventory"): how it was opened. Every opener passes 3,
// which plays the popup's opening animation.
struct InventoryOpenMode : CocosViewData {
    explicit InventoryOpenMode(int32_t value = 3) : mode(value) {}
    int32_t mode;
};

} // namespace Tavo
