/*
 * Samples six curves and two gradients into a table on the stack, one channel at a time, then
 * trades it for a shared stored copy with equal bytes. Colour and alpha go through one integer
 * blending template, and repeats are folded back into the 0 to 1 range before a lookup. The only
 * shared state is the store. Its mutex is taken after sampling and hashing, so just the lookup and
 * insertion are serialised.
 */
#include "TavoAppFramework/effects/particles/PIEffectOverLife.h"

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "TavoAppFramework/core/hashing/MD5.h"

namespace Tavo {

namespace {

template <typename PointT, typename GetValue>
std::uint32_t OverLifeGradient(const std::vector<PointT>& points, float p, GetValue value)
{
    std::size_t n = points.size();
    if (n == 0)
        return 0;
    if (n == 1)
        return value(points[0]);
    float t0 = points[0].time;
    float tL = points[n - 1].time;
    // Maps p from 0..1 onto the time span of the list, so the points need not start at 0 or end at
    // 1.
    float u = std::fma(p, tL - t0, t0);
    for (std::size_t i = 1; i < n; ++i) {
        float ta = points[i - 1].time;
        float tb = points[i].time;
        if (ta <= u && u <= tb) {
            // Two points at the same time would divide by zero; f stays 0 and the earlier point's
            // value is used.
            float f = tb - ta != 0.0f ? (u - ta) / (tb - ta) : 0.0f;
            if (f > 1.0f)
                f = 1.0f;
            float scaled = f * 256.0f;
            std::uint32_t w = scaled > 0.0f ? static_cast<std::uint32_t>(scaled) : 0u;
            std::uint32_t a = value(points[i - 1]);
            std::uint32_t b = value(points[i]);
            // Red and blue are blended in one multiplication, with green apart so that carries
            // cannot mix. The weights sum to 256, so no product leaves 32 bits. Halfway (w = 128)
            // between 0x00FF0000 and 0x000000FF gives 0x007F007F. The top byte is dropped here,
            // but the single-point and fallback returns keep it.
            std::uint32_t rb = (((a & 0x00FF00FFu) * (256 - w) + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
            std::uint32_t g = (((a & 0x0000FF00u) * (256 - w) + (b & 0x0000FF00u) * w) >> 8) & 0x0000FF00u;
            return rb | g;
        }
    }
    // Reached when no segment contains u, for example when p lies slightly above 1 or is NaN.
    return value(points[n - 1]);
}

struct OverLifeStore {
    std::mutex lock;
    std::map<std::string, std::unique_ptr<OverLifeTable>> tables;
};

OverLifeStore& TheOverLifeStore()
{
    static OverLifeStore* store = new OverLifeStore();  // outlives every effect
    return *store;
}

// Exactly 1 is kept, so that an unrepeated gradient reaches its end instead of jumping back to its
// start; 1.5 becomes 0.5.
float OverLifeWrap(float p)
{
    if (p > 1.0001f)
        p -= std::trunc(p);
    return p;
}

}  // namespace

std::uint32_t EvalGradient(const std::vector<ColorPoint>& points, float p)
{
    return OverLifeGradient(points, p, [](const ColorPoint& c) { return c.color; });
}

std::uint32_t EvalGradient(const std::vector<AlphaPoint>& points, float p)
{
    return OverLifeGradient(points, p, [](const AlphaPoint& a) { return a.alpha; });
}

const OverLifeTable* BuildOverLifeTable(KeyedCurve& width, KeyedCurve& height, KeyedCurve& velocity,
                                        KeyedCurve& weight, KeyedCurve& spin, KeyedCurve& motionRand,
                                        const std::vector<ColorPoint>& colorPoints,
                                        const std::vector<AlphaPoint>& alphaPoints, std::int32_t colorRepeat,
                                        std::int32_t alphaRepeat)
{
    OverLifeTable table;
    std::memset(&table, 0, sizeof table);
    KeyedCurve* curves[6] = {&width, &height, &velocity, &weight, &spin, &motionRand};
    for (int channel = 0; channel < 8; ++channel) {
        for (int k = 0; k < OverLifeTable::kSampleCount; ++k) {
            float t = static_cast<float>(k) * 0.03125f;
            float p = t;
            // Widened to 64 bits so that adding 1 cannot overflow. With colorRepeat 1, sample 24
            // has t = 0.75 and p = 1.5, which wraps to 0.5.
            if (channel == 6)
                p = t * static_cast<float>(static_cast<std::int64_t>(colorRepeat) + 1);
            else if (channel == 7)
                p = t * static_cast<float>(static_cast<std::int64_t>(alphaRepeat) + 1);
            p = OverLifeWrap(p);
            OverLifeSample& s = table.samples[k];
            switch (channel) {
            case 0: s.widthScale = curves[0]->GetValue(p, 0.0f); break;
            case 1: s.heightScale = curves[1]->GetValue(p, 0.0f); break;
            case 2: s.velocityScale = curves[2]->GetValue(p, 0.0f); break;
            case 3: s.weightFactor = curves[3]->GetValue(p, 0.0f) - 1.0f; break;
            case 4: s.spinFactor = curves[4]->GetValue(p, 0.0f) - 1.0f; break;
            case 5: s.motionRandScale = curves[5]->GetValue(p, 0.0f); break;
            case 6: s.color = EvalGradient(colorPoints, p) & 0x00FFFFFFu; break;
            // Channel 6 has to run first: it assigns the colour with a clear top byte, and this
            // ORs the alpha into it.
            default: s.color |= EvalGradient(alphaPoints, p) << 24; break;
            }
        }
    }
    MD5Context context;
    MD5Init(context);
    MD5Update(context, &table, static_cast<std::uint32_t>(sizeof table));
    std::uint8_t digest[16];
    MD5Final(digest, context);
    // The length is given explicitly because a digest may contain zero bytes.
    std::string key(reinterpret_cast<const char*>(digest), 16);

    OverLifeStore& store = TheOverLifeStore();
    std::lock_guard<std::mutex> guard(store.lock);
    auto found = store.tables.find(key);
    if (found != store.tables.end())
        return found->second.get();
    auto stored = std::make_unique<OverLifeTable>(table);
    const OverLifeTable* result = stored.get();
    // The map owns the table through a pointer, so later insertions never move it and the returned
    // address stays valid.
    store.tables.emplace(std::move(key), std::move(stored));
    return result;
}

std::size_t OverLifeTableStoreSize()
{
    OverLifeStore& store = TheOverLifeStore();
    std::lock_guard<std::mutex> guard(store.lock);
    return store.tables.size();
}

}  // namespace Tavo
