/*
 * Keeps a list without null pools, so the reset walk calls each unchecked.
 */
#include "game/core/support/PoolManager.h"

namespace KruspCore {

void PoolManager::ResetAll() {
    for (ObjectPool* pool : m_pools) pool->ReleaseAll(false);
}

void PoolManager::AddPool(ObjectPool* pool) {
    if (pool != nullptr) m_pools.push_back(pool);
}

}  // namespace KruspCore
