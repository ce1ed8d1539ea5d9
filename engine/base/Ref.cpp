#include "engine/base/Ref.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace cocos2d {

Ref::~Ref() = default;

void Ref::retain()
{
    ++_referenceCount;
}

void Ref::release()
{
    if (_referenceCount == 0) {
        log("release() on an object that is already released; ignored");
        return;
    }
    if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease()
{
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

void AutoreleasePool::clear()
{
    // Releasing may destroy objects whose destructors autorelease others; swap first so those
    // land in a fresh list and are released by the loop's next round.
    while (!_objects.empty()) {
        std::vector<Ref*> batch;
        batch.swap(_objects);
        for (Ref* object : batch) object->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const
{
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

PoolManager::PoolManager()
{
    _pools.reserve(8);
    _pools.emplace_back();
}

PoolManager* PoolManager::getInstance()
{
    static PoolManager instance;
    return &instance;
}

AutoreleasePool* PoolManager::getCurrentPool()
{
    return &_pools.back();
}

void PoolManager::push()
{
    _pools.emplace_back();
}

void PoolManager::pop()
{
    _pools.back().clear();
    if (_pools.size() > 1) _pools.pop_back();
}

} // namespace cocos2d
