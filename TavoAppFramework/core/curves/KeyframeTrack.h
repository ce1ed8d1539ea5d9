#pragma once

#include "TavoAppFramework/core/curves/EaseCurve.h"

#include <cstdint>
#include <map>

namespace Tavo {

// Timed key values evaluated with an ease curve between neighbouring keys.
// The track keeps a cursor on the key at or before the last evaluated time,
// so evaluating at steadily advancing times is cheap.
class KeyframeTrack {
public:
    struct Key {
        bool ease = false;         // the speed at this key is 0 instead of 1
        bool interpolate = false;  // move towards this key from the previous one instead of jumping
        float value = 0.0f;
    };

    KeyframeTrack() { Init(); }
    KeyframeTrack(const KeyframeTrack& other);
    KeyframeTrack& operator=(const KeyframeTrack& other);

    // Resets the ease curve to the linear preset and marks the segment as
    // needing a rebuild. Keys are kept.
    void Init();

    // Sets (or replaces) the key at `time`.
    void SetKey(int32_t time, const Key& key);
    void SetKey(int32_t time, float value, bool interpolate = true, bool ease = false)
    {
        SetKey(time, Key{ease, interpolate, value});
    }
    std::size_t KeyCount() const { return m_keys.size(); }

    // Value at `time`: before the first key the first key's value, at or after
    // the last key the last key's value, between keys the earlier key's value
    // eased towards the later one (or held, when the later key does not
    // interpolate). An empty track gives 0.
    float Evaluate(float time);

private:
    using KeyMap = std::map<int32_t, Key>;

    EaseCurve m_ease;
    bool m_segmentReady = false;
    KeyMap m_keys;
    KeyMap::const_iterator m_cursor = m_keys.end();
};

} // namespace Tavo
