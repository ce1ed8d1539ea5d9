/*
 * Draws numbers from one shared engine, seeded from the random device on first use.
 */
#include "engine/base/Random.h"

#include <algorithm>

namespace cocos2d {

std::mt19937& RandomHelper::getEngine()
{
    static std::mt19937 engine(std::random_device{}());
    return engine;
}

int RandomHelper::random_int(int min, int max)
{
    if (min > max) std::swap(min, max);
    return std::uniform_int_distribution<int>(min, max)(getEngine());
}

float RandomHelper::random_real(float min, float max)
{
    if (min > max) std::swap(min, max);
    // Equal ends, or a NaN among them, leave no range to draw from.
    if (!(min < max)) return min;
    return std::uniform_real_distribution<float>(min, max)(getEngine());
}

} // namespace cocos2d
