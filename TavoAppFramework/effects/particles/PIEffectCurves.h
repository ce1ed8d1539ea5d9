#pragma once

// Time-keyed values of particle effects: scalar curves (linear or smooth through a Bezier
// path) and 2-D point curves. Filled once by the effect loader, then only evaluated; the
// caches make a curve unsafe to evaluate from two threads at once, so an effect's curves are
// evaluated only by the thread that updates and draws it.
//
// Naming: the run-time side of the effect also calls these ValueCurve and PointPath; the
// loader's names are used here (aliases below).

#include <cstdint>
#include <vector>

#include "TavoAppFramework/core/curves/BezierPath.h"

namespace Tavo {

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
};

struct PointKey {
    float time = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
};

struct EffectPoint {
    float x = 0.0f;
    float y = 0.0f;
};

class KeyedCurve {
public:
    // Value at time t; defaultValue for a curve without keys.
    float GetValue(float t, float defaultValue);
    // Fills the 256-entry table of a smooth curve over a particle's life.
    void BuildTable();
    bool HasKeys() const { return !keys.empty(); }

    std::vector<float> table;
    std::vector<CurveKey> keys;
    BezierPath path;
    float lastTime = -1.0f;
    float lastValue = 0.0f;
    float lastParam = 0.0f;
    float lastStep = 0.01f;
};

class PointCurve {
public:
    EffectPoint GetPoint(float t);
    EffectPoint GetTangent(float t);

    std::vector<PointKey> keys;
    BezierPath path;
    float lastTime = -1.0f;
    EffectPoint lastPoint;
    float lastTangentTime = -1.0f;
    EffectPoint lastTangent;
};

using ValueCurve = KeyedCurve;
using PointPath = PointCurve;

// Packed ARGB colour between a and b at fraction f (alpha kept from a).
std::uint32_t LerpColor(std::uint32_t a, std::uint32_t b, float f);

}  // namespace Tavo
