#pragma once

#include <cstdint>
#include <random>

namespace cocos2d {

// The engine layer's shared random-number engine (visual variety only: effects, jitter). Game
// rules draw from their own seeded streams, never from here.
class RandomHelper {
public:
    static std::mt19937& getEngine();
    static void seed(uint32_t value) { getEngine().seed(value); }
    // Inclusive of both ends; the ends may come in either order.
    static int random_int(int min, int max);
    // In [min, max).
    static float random_real(float min, float max);
};

inline int random(int min, int max) { return RandomHelper::random_int(min, max); }
inline float random(float min, float max) { return RandomHelper::random_real(min, max); }
inline float rand_0_1() { return RandomHelper::random_real(0.0f, 1.0f); }

} // namespace cocos2d
