#include "game/core/support/ObjectPool.h"

#include <algorithm>

#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/IDeletable.h"

namespace KruspCore {

IPoolObject* ObjectPool::Acquire() {
    IPoolObject* record = nullptr;
    if (m_freeCount >= 1) {
        record = m_free.back();
        m_free.pop_back();
        --m_freeCount;
    } else if (static_cast<size_t>(m_nextFresh) < m_all.size()) {
        record = m_all[static_cast<size_t>(m_nextFresh)];
        ++m_nextFresh;
    } else {
        record = Create();
        if (record == nullptr) return nullptr;  // only the untyped base makes nothing
        m_all.push_back(record);
        ReserveFreeList();
        ++m_nextFresh;
    }
    record->Reset();
    return record;
}

IPoolObject* ObjectPool::Create() { return nullptr; }

void ObjectPool::Release(IPoolObject* record) {
    if (record == nullptr) return;
    record->Reset();
    m_free.push_back(record);
    ++m_freeCount;
}

void ObjectPool::Preallocate(int count) {
    for (int i = 0; i < count; ++i) {
        IPoolObject* record = Create();
        if (record == nullptr) return;
        m_all.push_back(record);
    }
    ReserveFreeList();
}

void ObjectPool::ReserveFreeList() {
    // The free list never holds more than every record made: room for all of them is taken when a
    // record is made, so handing records back never allocates.
    if (m_free.capacity() < m_all.size()) m_free.reserve(m_all.capacity());
}

ObjectPool::~ObjectPool() {
    for (IPoolObject* record : m_all) delete record;
}

void ObjectPool::ReleaseAll(bool destroy) {
    if (!m_all.empty()) {
        if (!destroy) {
            // Only the records handed out since the last release can have changed: the rest are
            // as the last release or their making left them, and every hand-out resets a record.
            const size_t handedOut = std::min(static_cast<size_t>(m_nextFresh), m_all.size());
            for (size_t i = 0; i < handedOut; ++i) m_all[i]->Reset();
        } else {
            for (IPoolObject* record : m_all) {
                if (record == nullptr) continue;
                if (auto* deletable = dynamic_cast<IDeletable*>(record)) {
                    DeletionHelperManager::Global().Destroy(deletable);
                } else {
                    // Nobody else can reach it once the pool forgets it.
                    delete record;
                }
            }
        }
    }
    m_nextFresh = 0;
    m_free.clear();
    if (destroy) m_all.clear();
    m_freeCount = 0;
}

}  // namespace KruspCore
