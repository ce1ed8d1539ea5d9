#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cocos2d {

// Base of every engine object: an intrusive reference count starting at 1 for the creator.
// Objects made by a static create() are handed to the current autorelease pool, which drops
// that first reference at the end of the frame unless someone (a parent node, a cache, a
// running action) has retained the object by then.
//
// release() on an object whose count is already zero is a caller bug; it is reported and
// ignored rather than deleting twice.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    // Queues one release for the end of the frame; returns this for chaining.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }

protected:
    Ref() = default;

private:
    unsigned int _referenceCount = 1;
};

// One pool of deferred releases.
class AutoreleasePool {
public:
    void addObject(Ref* object) { _objects.push_back(object); }
    // Releases every queued object once (objects queued during the clear are released too).
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
};

// The stack of pools; autorelease() always uses the innermost. The director clears the outer
// pool once per frame; a scope may push its own pool to release early.
class PoolManager {
public:
    static PoolManager* getInstance();
    AutoreleasePool* getCurrentPool();
    void push();
    // Clears and drops the innermost pool; the outermost pool is never dropped.
    void pop();

private:
    PoolManager();
    std::vector<AutoreleasePool> _pools;
};

// Retains a value for as long as it is held: a RAII holder for engine objects in C++ code.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : _p(p) { if (_p) _p->retain(); }
    RefPtr(const RefPtr& o) : RefPtr(o._p) {}
    RefPtr& operator=(const RefPtr& o) { reset(o._p); return *this; }
    ~RefPtr() { if (_p) _p->release(); }
    void reset(T* p = nullptr) {
        if (p) p->retain();
        if (_p) _p->release();
        _p = p;
    }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    explicit operator bool() const { return _p != nullptr; }

private:
    T* _p = nullptr;
};

} // namespace cocos2d
