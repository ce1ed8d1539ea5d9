/*
 * Sets a config's speed floor from its base speed factor and two switches, and records the
 * eternal-blazing switch; the later of the two branches decides the floor.
 */
#include "game/core/config/ConfigKeys.h"

#include "game/core/config/Config.h"

namespace KruspCore {

void ApplyRuleSetSpeedOptions(Config& config, bool eternalBlazingSpeed, bool fastGemDrop) {
    // Starting from the base drops any floor left by an earlier call, so applying rule sets in
    // turn does not pile up bonuses.
    config.minSpeedFactor = config.baseSpeedFactor;
    config.eternalBlazingSpeed = eternalBlazingSpeed;
    if (eternalBlazingSpeed) {
        config.minSpeedFactor = config.baseSpeedFactor + config.blazingSpeedSpeedBonus;
    }
    // With a base of 1.5 the floor becomes 3.0, even when the bonus was just added; the
    // eternal-blazing flag stays as set above.
    if (fastGemDrop) {
        config.minSpeedFactor = config.baseSpeedFactor * 2.0f;
    }
}

}  // namespace KruspCore
