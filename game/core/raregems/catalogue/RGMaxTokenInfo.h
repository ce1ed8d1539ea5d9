#pragma once

namespace KruspCore {

// One weighted choice of a rare gem's tokens-per-round limit: at round start one entry is drawn
// with a chance proportional to its weight and its value becomes the limit.
struct RGMaxTokenInfo {
    int value = 0;
    int weight = 0;

    bool operator==(const RGMaxTokenInfo&) const = default;
};

}  // namespace KruspCore
