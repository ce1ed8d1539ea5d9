/*
 * Hands out reusable coordinate pairs: a caller takes a point from the pool, either as it comes or
 * with its coordinates set in the same call.
 */
#pragma once

#include "game/core/support/IDeletable.h"
#include "game/core/support/ObjectPool.h"

namespace KruspCore {

// A pooled pair of floats; zero after construction and after reset.
class Point2D : public IDeletable, public IPoolObject {
public:
    Point2D() = default;
    Point2D(float x, float y) : m_x(x), m_y(y) {}

    void Reset() override { Set(0.0f, 0.0f); }
    void Set(float x, float y) {
        m_x = x;
        m_y = y;
    }

    float GetX() const { return m_x; }
    float GetY() const { return m_y; }

private:
    float m_x = 0.0f;
    float m_y = 0.0f;
};

class Point2DPool : public TypedObjectPool<Point2D> {
public:
    Point2DPool() : TypedObjectPool<Point2D>(256) {}
    using TypedObjectPool<Point2D>::AcquireTyped;
    // An overload declared here hides the inherited ones, so the using-declaration is what lets
    // this body call AcquireTyped without arguments.
    Point2D* AcquireTyped(float x, float y) {
        Point2D* point = AcquireTyped();
        point->Set(x, y);
        return point;
    }
};

}  // namespace KruspCore
