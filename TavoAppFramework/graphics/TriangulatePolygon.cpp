/*
 * Finds the winding from the signed area, then cuts one corner at a time from a shrinking list of
 * indices until three are left. The caller's points are only read. Each cut may test every corner
 * against every other, so the work grows with the cube of the count, which the point limit bounds.
 */
#include "TavoAppFramework/graphics/TriangulatePolygon.h"

#include <array>

namespace Tavo {

namespace {

// Twice the signed area of abc, 0 when the three lie on a line. For (0,0), (1,0), (0,1) it is 1;
// swapping two points flips the sign.
float TriangulateCross(const PolygonPoint& a, const PolygonPoint& b, const PolygonPoint& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// p inside or on the edge of triangle abc, whose winding has the sign of `sign`.
bool TriangulateContains(const PolygonPoint& a, const PolygonPoint& b, const PolygonPoint& c, const PolygonPoint& p,
                         float sign)
{
    return TriangulateCross(a, b, p) * sign >= 0.0f && TriangulateCross(b, c, p) * sign >= 0.0f &&
           TriangulateCross(c, a, p) * sign >= 0.0f;
}

}  // namespace

bool TriangulatePolygon(const PolygonPoint* points, int count, PolygonTriangle* out, int capacity, int& outCount)
{
    outCount = 0;
    if (points == nullptr || count < 3 || count > kTriangulateMaxPoints)
        return false;
    // Shoelace sum: its sign is the polygon's winding, which a convex corner shares.
    float area = 0.0f;
    for (int i = 0; i < count; ++i) {
        const PolygonPoint& a = points[i];
        const PolygonPoint& b = points[(i + 1) % count];
        area += a.x * b.y - b.x * a.y;
    }
    if (!(area != 0.0f))
        return false;
    float sign = area > 0.0f ? 1.0f : -1.0f;
    std::array<int, kTriangulateMaxPoints> left{};
    int n = count;
    for (int i = 0; i < n; ++i)
        left[static_cast<std::size_t>(i)] = i;
    // Turns a position in the remaining outline into its point; k must be below n.
    auto at = [&](int k) -> const PolygonPoint& { return points[left[static_cast<std::size_t>(k)]]; };
    while (n > 3) {
        int best = -1;
        float bestLength = 0.0f;
        int flat = -1;
        for (int k = 0; k < n; ++k) {
            const PolygonPoint& a = at((k + n - 1) % n);
            const PolygonPoint& b = at(k);
            const PolygonPoint& c = at((k + 1) % n);
            float turn = TriangulateCross(a, b, c) * sign;
            // The first flat corner is only remembered here and is used if no ear turns up.
            if (turn == 0.0f && flat < 0)
                flat = k;
            // Written as a negation so that a NaN turn is skipped as well.
            if (!(turn > 0.0f))
                continue;
            bool blocked = false;
            for (int j = 0; j < n && !blocked; ++j) {
                // The triangle's own corners would count as inside, since its edges do.
                if (j == k || j == (k + n - 1) % n || j == (k + 1) % n)
                    continue;
                blocked = TriangulateContains(a, b, c, at(j), sign);
            }
            if (blocked)
                continue;
            float dx = c.x - a.x, dy = c.y - a.y;
            // The squared length is enough for comparing, and the strict test below keeps the
            // first of equals.
            float length = dx * dx + dy * dy;
            if (best < 0 || length < bestLength) {
                best = k;
                bestLength = length;
            }
        }
        if (best < 0) {
            // A corner on a straight line encloses nothing: drop it without a triangle.
            if (flat < 0)
                return false;
            best = flat;
        } else {
            // Each ear shortens the outline by one point and the last three give one more
            // triangle, so a capacity of count - 2 is enough.
            if (outCount >= capacity)
                return false;
            out[outCount++] = {{at((best + n - 1) % n), at(best), at((best + 1) % n)}};
        }
        // Closing the gap in order keeps neighbours adjacent, on which the previous and next
        // lookups rely.
        for (int k = best; k + 1 < n; ++k)
            left[static_cast<std::size_t>(k)] = left[static_cast<std::size_t>(k + 1)];
        --n;
    }
    // Three remaining points on a line enclose nothing, so the work is done without a triangle.
    if (TriangulateCross(at(0), at(1), at(2)) == 0.0f)
        return true;
    if (outCount >= capacity)
        return false;
    out[outCount++] = {{at(0), at(1), at(2)}};
    return true;
}

}  // namespace Tavo
