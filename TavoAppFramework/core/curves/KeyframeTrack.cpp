/*
 * Stores keyed values by time and computes the value between two neighbouring keys through an ease
 * curve. Evaluate walks a remembered cursor to the key at or before the asked time, then blends
 * from it towards the next key. The curve is built for one pair of keys and reused until the
 * cursor moves or a key is set, which m_segmentReady tracks.
 */
#include "TavoAppFramework/core/curves/KeyframeTrack.h"

#include <iterator>

namespace Tavo {

// The cursor has to point into this object's own map; a copied iterator would still refer to the
// other track's keys.
KeyframeTrack::KeyframeTrack(const KeyframeTrack& other)
    : m_ease(other.m_ease), m_keys(other.m_keys), m_cursor(m_keys.begin())
{
}

KeyframeTrack& KeyframeTrack::operator=(const KeyframeTrack& other)
{
    if (this != &other) {
        m_ease = other.m_ease;
        m_keys = other.m_keys;
        m_cursor = m_keys.begin();
        m_segmentReady = false;
    }
    return *this;
}

void KeyframeTrack::Init()
{
    m_ease = EaseCurve::Linear();
    m_segmentReady = false;
}

void KeyframeTrack::SetKey(int32_t time, const Key& key)
{
    m_keys[time] = key;
    // While the map is empty the cursor sits at end, which Evaluate must not dereference, so the
    // first key pulls it to begin.
    if (m_cursor == m_keys.end())
        m_cursor = m_keys.begin();
    m_segmentReady = false;  // the pair around the cursor may have changed
}

float KeyframeTrack::Evaluate(float time)
{
    if (m_keys.empty())
        return 0.0f;

    auto c = m_cursor;
    auto m = std::next(c);
    bool moved = false;
    while (m != m_keys.end() && static_cast<double>(m->first) <= time) {
        c = m;
        ++m;
        moved = true;
    }
    while (c != m_keys.begin() && static_cast<double>(c->first) > time) {
        m = c;
        --c;
        moved = true;
    }
    m_cursor = c;
    // A move invalidates the ease curve even when this call returns early
    // below, so that the next call between two keys rebuilds it for them.
    if (moved)
        m_segmentReady = false;

    if (m == m_keys.end() || static_cast<double>(c->first) > time)
        return c->second.value;

    const Key& from = c->second;
    const Key& to = m->second;
    if (!m_segmentReady) {
        m_ease.Init(from.ease ? 0.0f : 1.0f, to.ease ? 0.0f : 1.0f, 0.5f, 0.5f);
        m_segmentReady = true;
    }
    if (!to.interpolate)
        return from.value;
    // Keys at 10 and 20 asked at 15 give u = 0.5; map keys are unique, so the divisor is not zero.
    const float u = static_cast<float>((time - static_cast<double>(c->first)) /
                                       (static_cast<double>(m->first) - static_cast<double>(c->first)));
    return from.value + m_ease.Evaluate(u) * (to.value - from.value);
}

} // namespace Tavo
