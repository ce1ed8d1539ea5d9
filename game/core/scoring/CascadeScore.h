#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/core/support/ObjectPool.h"

namespace KruspCore {

class Gem;

// The cascade of one move: how many of its matches were scored and which dudu it counted.
class CascadeScore : public IPoolObject {
public:
    static constexpr int kPreallocated = 100;

    CascadeScore() = default;

    void Reset() override;
    int GetGemCount() const { return m_gemCount; }
    // True when the gem was not counted for this cascade yet (it is counted now). Dudu without an
    // id are never counted.
    bool AddGem(Gem* gem);

    bool IsOpen() const { return m_open; }
    void SetOpen(bool open) {
        if (m_open != open) ++s_changes;
        m_open = open;
    }
    int GetMatchCounter() const { return m_matchCounter; }
    void SetMatchCounter(int counter) { m_matchCounter = counter; }

    // Counts, per thread, every change of any cascade's gem count or open flag (resets included):
    // while it stays the same, a look over many cascades finds what it found last time.
    static uint64_t Changes() { return s_changes; }

private:
    static inline thread_local uint64_t s_changes = 0;

    int m_gemCount = 0;
    // The ids of the dudu counted, in ascending order. Ids grow all round long while a cascade
    // counts a few dozen dudu at most: a table by id would cost more the longer the round.
    std::vector<int> m_countedIds;
    static constexpr size_t kUsualCount = 32;
    bool m_open = true;
    int m_matchCounter = 0;
};

class CascadeScorePool : public TypedObjectPool<CascadeScore> {
public:
    CascadeScorePool() : TypedObjectPool<CascadeScore>(CascadeScore::kPreallocated) {}
};

}  // namespace KruspCore
