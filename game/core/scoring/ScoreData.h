#pragma once

#include <cstdint>

#include "game/core/support/ObjectPool.h"

namespace KruspCore {

class Gem;

// What a score keeper reports after each award: where to show it and the running total of the
// accumulator that made it. Belongs to the keeper's pool and stays valid until the pools reset.
class ScoreData : public IPoolObject {
public:
    static constexpr int kPreallocated = 150;

    ScoreData() = default;
    void Reset() override;

    // A gem's bonus award while matches are scored; in the destroyed-gem pass, whether the gem is
    // a multiplier gem.
    bool gemAward = false;
    // The accumulator's running total, or the award itself when there is no accumulator.
    int64_t points = 0;
    // Match number or gem id of the accumulator; 0 for an award without a gem.
    int scoreIndex = -1;
    Gem* gem = nullptr;
    float x = -1.0f;  // board column
    float y = -1.0f;  // board row
    int color = 0;
    // The cell modifier a boost put on the gem's cell, when one was found.
    void* cellModifier = nullptr;
};

class ScoreDataPool : public TypedObjectPool<ScoreData> {
public:
    ScoreDataPool() : TypedObjectPool<ScoreData>(ScoreData::kPreallocated) {}
};

}  // namespace KruspCore
