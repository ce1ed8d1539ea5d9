#pragma once

#include <vector>

#include "game/core/support/ObjectPool.h"

namespace KruspCore {

// The pools of one rules engine, in the order they were added. Does not own them.
//
// Order matters: resetting a record may hand records of another pool back (an explode event
// returns its ring records), and that hand-back must reach the other pool before the other pool is
// reset. So a pool whose records return records of a second pool is added before the second.
class PoolManager {
public:
    PoolManager() = default;
    virtual ~PoolManager() = default;

    // ReleaseAll(false) on every pool in the order added.
    virtual void ResetAll();
    // No test for a pool added twice.
    virtual void AddPool(ObjectPool* pool);

    const std::vector<ObjectPool*>& GetPools() const { return m_pools; }

private:
    std::vector<ObjectPool*> m_pools;
};

}  // namespace KruspCore
