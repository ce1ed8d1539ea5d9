#pragma once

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
    bool HasTag(const std::string& tag) const;
    // Appends; a tag may appear more than once.
    void AddTag(const std::string& tag) { m_tags.push_back(tag); }
    const std::vector<std::string>& GetTags() const { return m_tags; }

private:
    int m_points = 0;
    int m_time = 0;
    std::vector<std::string> m_tags;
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
