/*
 * Turns a time into a scalar value, a 2-D point or a tangent, and blends two packed colours. A
 * scalar curve with several keys follows straight segments when its path is empty, reads a
 * 256-entry table when its last key lies at about 1 or below, and otherwise searches the path for
 * the parameter whose x equals the time. The table is built on first use and kept, so keys and
 * path must be complete before the first evaluation. Results are cached with their time, so a
 * repeated time skips the work.
 */
#include "TavoAppFramework/effects/particles/PIEffectCurves.h"

#include "TavoAppFramework/effects/particles/PIEffectMath.h"

#include <cmath>

namespace Tavo {

namespace {

// Linear value between the keys that bracket t (the last segment when none does), the
// fraction capped at 1 but not below 0.
float KeyedCurveLinear(const std::vector<CurveKey>& keys, float t)
{
    // Needs at least two keys, which GetValue checks; with one key, seg - 1 would wrap around.
    std::size_t seg = keys.size() - 1;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (keys[i - 1].time <= t && t <= keys[i].time) {
            seg = i;
            break;
        }
    }
    const CurveKey& a = keys[seg - 1];
    const CurveKey& b = keys[seg];
    float span = b.time - a.time;
    // Two keys at one time give a span of 0 and the later value: with keys at 0, 0 and 1, t = 0
    // stops at the first pair and returns the second key's value.
    float fraction = span != 0.0f ? (t - a.time) / span : 1.0f;
    if (fraction > 1.0f)
        fraction = 1.0f;
    return a.value + (b.value - a.value) * fraction;
}

}  // namespace

float KeyedCurve::GetValue(float t, float defaultValue)
{
    if (t == lastTime)
        return lastValue;
    // The search below compares t with the time of the preceding call, so that time is saved
    // before the cache overwrites it.
    float previousTime = lastTime;
    lastTime = t;
    float result;
    if (keys.size() == 1) {
        result = keys[0].value;
    } else if (path.IsEmpty()) {
        result = keys.size() < 2 ? defaultValue : KeyedCurveLinear(keys, t);
    } else {
        float t0 = keys.front().time;
        float tN = keys.back().time;
        float span = tN - t0;
        if (tN <= 1.001f) {
            if (table.empty())
                BuildTable();
            // With keys from 0 to 1, t = 0.5 gives 127.5 + 0.5 = 128 and reads table[128] alone.
            // Below 255, k is at most 254, so k + 1 stays inside the table.
            float x = span != 0.0f ? (t - t0) / span * 255.0f + 0.5f : 0.0f;
            if (!(x > 0.0f)) {
                result = keys.front().value;
            } else if (x >= 255.0f) {
                result = keys.back().value;
            } else {
                int k = static_cast<int>(x);
                float f = x - static_cast<float>(k);
                result = table[k] * (1.0f - f) + table[k + 1] * f;
            }
        } else if (t <= t0) {
            result = keys.front().value;
        } else if (t >= tN) {
            result = keys.back().value;
        } else {
            float tol = std::fmin(span / 1000.0f, 0.1f);
            float low = t0;
            float high = tN;
            float value = 0.0f;
            float p = lastParam;
            bool found = false;
            // Narrows low..high around the parameter whose x is t, relying on x growing with the
            // parameter. A guess outside the bracket is ignored; p and value hold the latest probe
            // even if none came within tolerance.
            auto probe = [&](float at, float tolerance) {
                if (found || at < low || at > high)
                    return;
                BezierPath::Point pt = path.Evaluate(at);
                p = at;
                value = pt.y;
                if (pt.x < t)
                    low = at;
                else
                    high = at;
                if (std::fabs(pt.x - t) <= tolerance)
                    found = true;
            };
            // A forward move of more than 5 % of the span bisects at once: with a span of 100,
            // going from 10 to 16 does. Going from 10 to 12, or backwards, first tries guesses
            // from the last parameter and step, at a tenth of the tolerance.
            if ((t - previousTime) / span > 0.05f) {
                for (int i = 0; i < 1000 && !found; ++i)
                    probe((low + high) * 0.5f, tol);
            } else {
                float mid = (low + high) * 0.5f;
                probe(lastStep != 0.0f ? lastParam + lastStep : mid, tol / 10.0f);
                mid = (low + high) * 0.5f;
                probe(lastStep != 0.0f ? lastParam + 0.75f * lastStep : mid, tol / 10.0f);
                mid = (low + high) * 0.5f;
                probe(lastStep != 0.0f ? lastParam + 1.25f * lastStep : mid, tol / 10.0f);
                probe((low + high) * 0.5f, tol / 2.0f);
                for (int i = 0; i < 996 && !found; ++i)
                    probe((low + high) * 0.5f, tol);
            }
            // The next guess uses the mean of the old step and the move just made: 0.01 and 0.03
            // give 0.02.
            lastStep = lastStep * 0.5f + (p - lastParam) * 0.5f;
            lastParam = p;
            result = value;
        }
    }
    lastValue = result;
    return result;
}

void KeyedCurve::BuildTable()
{
    // Filled before the checks, so that after an early return the table is not empty and GetValue
    // does not build it again.
    table.assign(256, 0.0f);
    if (keys.size() < 2 || path.IsEmpty())
        return;
    float t0 = keys.front().time;
    float tN = keys.back().time;
    float span = tN - t0;
    if (!(span > 0.0f))
        return;
    auto indexOf = [&](float x) {
        double v = static_cast<double>((x - t0) / span * 255.0f) + 0.5;
        int idx = PIEffectMath::ToInt32(v);
        return idx < 0 ? 0 : (idx > 255 ? 255 : idx);
    };
    int previousIndex = 0;
    float previousValue = 1.0f;
    bool first = true;
    std::size_t s = 0;
    float step = span / 512.0f;
    // The walk is bounded: the path's time axis reaches the last key within about 512 steps.
    for (int n = 0; n < 4096; ++n) {
        float p = t0 + step * static_cast<float>(n);
        BezierPath::Point pt = path.Evaluate(p);
        int idx = indexOf(pt.x);
        while (s + 1 < keys.size() && pt.x >= keys[s + 1].time)
            ++s;
        if (s + 1 >= keys.size())
            break;
        if (pt.x >= keys[s].time) {
            // Where one step of the walk jumps over entries, the gap is filled linearly from the
            // previous sample: going from 10 to 14 writes entries 10 through 14.
            if (!first && idx > previousIndex + 1) {
                for (int i = previousIndex; i <= idx; ++i) {
                    float f = static_cast<float>(i - previousIndex) / static_cast<float>(idx - previousIndex);
                    table[i] = previousValue + (pt.y - previousValue) * f;
                }
            } else {
                table[idx] = pt.y;
            }
            previousIndex = idx;
            previousValue = pt.y;
            first = false;
        }
    }
    // The keys are written last so that their entries hold exact values; if two keys round to one
    // entry, the later one stays.
    for (const CurveKey& key : keys)
        table[indexOf(key.time)] = key.value;
}

EffectPoint PointCurve::GetPoint(float t)
{
    if (t == lastTime)
        return lastPoint;
    lastTime = t;
    EffectPoint result;
    if (keys.size() == 1) {
        result = {keys[0].x, keys[0].y};
    } else if (!path.IsEmpty()) {
        // Here t is the path's own parameter and both x and y are position, unlike the scalar
        // curve, where x is time.
        BezierPath::Point p = path.Evaluate(t);
        result = {p.x, p.y};
    } else if (keys.size() >= 2) {
        std::size_t seg = keys.size() - 1;
        for (std::size_t i = 1; i < keys.size(); ++i) {
            if (keys[i - 1].time <= t && t <= keys[i].time) {
                seg = i;
                break;
            }
        }
        const PointKey& a = keys[seg - 1];
        const PointKey& b = keys[seg];
        float span = b.time - a.time;
        float f = span != 0.0f ? (t - a.time) / span : 1.0f;
        if (f > 1.0f)
            f = 1.0f;
        result = {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
    }
    lastPoint = result;
    return result;
}

EffectPoint PointCurve::GetTangent(float t)
{
    if (t == lastTangentTime)
        return lastTangent;
    lastTangentTime = t;
    EffectPoint result;
    if (keys.size() >= 2) {
        if (!path.IsEmpty()) {
            BezierPath::Point p = path.GetTangent(false, t);
            result = {p.x, p.y};
        } else {
            std::size_t seg = keys.size() - 1;
            for (std::size_t i = 1; i < keys.size(); ++i) {
                if (keys[i - 1].time <= t && t <= keys[i].time) {
                    seg = i;
                    break;
                }
            }
            // The straight-line tangent is the whole segment and not a unit vector: from (0, 0) to
            // (30, 40) it is (30, 40).
            result = {keys[seg].x - keys[seg - 1].x, keys[seg].y - keys[seg - 1].y};
        }
    }
    lastTangent = result;
    return result;
}

std::uint32_t LerpColor(std::uint32_t a, std::uint32_t b, float f)
{
    // The weight runs to 256, not 255, so that f = 1 yields b's colour exactly after the shift by
    // 8.
    float product = f * 256.0f;
    std::uint32_t c = product > 0.0f ? static_cast<std::uint32_t>(PIEffectMath::ToInt32(product > 256.0f ? 256.0f : product)) : 0u;
    // Red and blue are blended in one word: 255 * 256 still fits in 16 bits, so blue cannot spill
    // into red. Halfway from 0 to 255 gives 255 * 128 >> 8 = 127.
    std::uint32_t rb = ((c * (b & 0x00FF00FFu) + (256 - c) * (a & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    std::uint32_t g = ((c * (b & 0x0000FF00u) + (256 - c) * (a & 0x0000FF00u)) >> 8) & 0x0000FF00u;
    return (a & 0xFF000000u) | rb | g;
}

}  // namespace Tavo
