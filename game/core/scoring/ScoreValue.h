#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/support/ObjectPool.h"

namespace KruspCore {

// One award of the round: its points, the round time it was made at and its tags (ScoreTags.h).
class ScoreValue : public IPoolObject {
public:
    ScoreValue() = default;

    void Reset() override;
    void Init(int points, int time);
    int GetPoints() const { return m_points; }
    void SetPoints(int points) { m_points = points; }
    int GetTime() const { return m_time; }
    bool HasTag(const char* tag) const;
    bool HasTag(const std::string& tag) const { return HasTag(tag.c_str()); }
    // Appends; a tag may appear more than once.
    void AddTag(const char* tag);
    void AddTag(const std::string& tag) { AddTag(tag.c_str()); }
    // In the order they were added.
    std::vector<std::string> GetTags() const;

private:
    // The first four tags, when they are ScoreTags' own (an award gets at most four), are kept
    // as their place in ScoreTags::kAll, so that tagging neither copies text nor allocates. Any
    // other tag, and every tag after one, is kept as text behind them.
    static constexpr size_t kKnownTags = 4;

    int m_points = 0;
    int m_time = 0;
    uint8_t m_knownCount = 0;
    std::array<uint8_t, kKnownTags> m_known{};
    std::vector<std::string> m_more;
};

class ScoreValuePool : public TypedObjectPool<ScoreValue> {
public:
    static constexpr int kPreallocated = 400;
    ScoreValuePool() : TypedObjectPool<ScoreValue>(kPreallocated) {}

    using TypedObjectPool<ScoreValue>::AcquireTyped;
    ScoreValue* AcquireTyped(int points, int time) {
        ScoreValue* value = AcquireTyped();
        value->Init(points, time);
        return value;
    }
};

}  // namespace KruspCore
