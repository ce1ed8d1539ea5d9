#pragma once

#include <algorithm>
#include <type_traits>

namespace Tavo {

// An axis-aligned rectangle: top-left corner and size. A negative size is empty.
template <typename T>
struct TRect {
    T mX = 0;
    T mY = 0;
    T mWidth = 0;
    T mHeight = 0;

    constexpr TRect() = default;
    constexpr TRect(T x, T y, T w, T h) : mX(x), mY(y), mWidth(w), mHeight(h) {}

    // The overlap of the two; (0, 0, 0, 0) when either axis overlaps by a negative amount. An
    // overlap of exactly zero width or height keeps its position (the drawing code relies on it).
    // Integer rectangles are intersected in 64 bits, so far-off rectangles cannot overflow.
    TRect Intersection(const TRect& o) const {
        using W = std::conditional_t<std::is_integral_v<T>, long long, T>;
        W left = std::max<W>(mX, o.mX);
        W right = std::min<W>(W(mX) + mWidth, W(o.mX) + o.mWidth);
        W top = std::max<W>(mY, o.mY);
        W bottom = std::min<W>(W(mY) + mHeight, W(o.mY) + o.mHeight);
        if (right - left < 0 || bottom - top < 0)
            return TRect();
        return TRect(T(left), T(top), T(right - left), T(bottom - top));
    }
    bool Contains(T x, T y) const {
        return x >= mX && y >= mY && x < mX + mWidth && y < mY + mHeight;
    }
    friend bool operator==(const TRect& a, const TRect& b) {
        return a.mX == b.mX && a.mY == b.mY && a.mWidth == b.mWidth && a.mHeight == b.mHeight;
    }
    friend bool operator!=(const TRect& a, const TRect& b) { return !(a == b); }
};

using Rect = TRect<int>;
using FRect = TRect<float>;

}  // namespace Tavo
