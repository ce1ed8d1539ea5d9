/*
 * Creates four silent pads in Init, keeps ownership and lends out plain pointers.
 */
#include "TavoAppFramework/app/GamepadDriver.h"

namespace Tavo {

bool NullGamepadDriver::Init(intptr_t value)
{
    // Calling Init again destroys the earlier pads, ending pointers already lent.
    for (int32_t i = 0; i < kPadCount; ++i)
        mPads[static_cast<std::size_t>(i)] = std::make_unique<NullGamepad>(i, value);
    return true;
}

IGamepad* NullGamepadDriver::GetGamepad(int32_t index)
{
    if (index < 0 || index >= kPadCount)
        return nullptr;
    return mPads[static_cast<std::size_t>(index)].get();
}

} // namespace Tavo
