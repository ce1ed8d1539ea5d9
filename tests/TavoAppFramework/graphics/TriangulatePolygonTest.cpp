#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TavoAppFramework/graphics/TriangulatePolygon.h"

namespace TriangulatePolygonTesting {

using Tavo::PolygonPoint;
using Tavo::PolygonTriangle;

float SignedArea(const std::vector<PolygonPoint>& p)
{
    float sum = 0.0f;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const PolygonPoint& a = p[i];
        const PolygonPoint& b = p[(i + 1) % p.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum * 0.5f;
}

std::vector<PolygonPoint> RegularPolygon(int n)
{
    std::vector<PolygonPoint> p;
    for (int i = 0; i < n; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        p.push_back({50.0f + 40.0f * std::cos(a), 50.0f + 40.0f * std::sin(a)});
    }
    return p;
}

TEST(TriangulatePolygonTest, SimplePolygonsGiveNMinusTwoTrianglesCoveringTheArea)
{
    struct Case {
        const char* name;
        std::vector<PolygonPoint> points;
    };
    const std::vector<Case> cases = {
        {"triangle", {{0, 0}, {10, 0}, {0, 10}}},
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"concave notch", {{0, 0}, {10, 0}, {10, 10}, {5, 3}, {0, 10}}},
        {"concave notch, other winding", {{0, 10}, {5, 3}, {10, 10}, {10, 0}, {0, 0}}},
        {"L shape", {{0, 0}, {20, 0}, {20, 5}, {5, 5}, {5, 20}, {0, 20}}},
        {"hundred points", RegularPolygon(100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PolygonTriangle> out(256);
        int count = -1;
        ASSERT_TRUE(Tavo::TriangulatePolygon(c.points.data(), static_cast<int>(c.points.size()), out.data(), 256, count));
        ASSERT_EQ(count, static_cast<int>(c.points.size()) - 2);
        // Every triangle turns the polygon's way and together they add up to its area, so none
        // reaches outside a notch or overlaps another.
        float polygon = SignedArea(c.points);
        float total = 0.0f;
        for (int t = 0; t < count; ++t) {
            float a = SignedArea({out[t].p[0], out[t].p[1], out[t].p[2]});
            EXPECT_GT(a * polygon, 0.0f) << "triangle " << t;
            total += a;
        }
        EXPECT_NEAR(total, polygon, std::fabs(polygon) * 1e-4f);
    }
}

TEST(TriangulatePolygonTest, CutsTheEarWithTheShortestDiagonalFirst)
{
    // A flat rhombus: the short diagonal joins (10, -3) and (10, 3).
    const PolygonPoint rhombus[4] = {{0, 0}, {10, -3}, {20, 0}, {10, 3}};
    PolygonTriangle out[2];
    int count = 0;
    ASSERT_TRUE(Tavo::TriangulatePolygon(rhombus, 4, out, 2, count));
    ASSERT_EQ(count, 2);
    for (const PolygonTriangle& t : out) {
        int onShortDiagonal = 0;
        for (const PolygonPoint& p : t.p)
            onShortDiagonal += p.x == 10.0f ? 1 : 0;
        EXPECT_EQ(onShortDiagonal, 2);
    }
}

TEST(TriangulatePolygonTest, RefusesOversizedDegenerateOrOverfullInput)
{
    std::vector<PolygonTriangle> out(256);
    int count = -1;
    std::vector<PolygonPoint> big = RegularPolygon(101);
    EXPECT_FALSE(Tavo::TriangulatePolygon(big.data(), 101, out.data(), 256, count));
    EXPECT_EQ(count, 0);

    const PolygonPoint two[2] = {{0, 0}, {1, 1}};
    EXPECT_FALSE(Tavo::TriangulatePolygon(two, 2, out.data(), 256, count));
    EXPECT_EQ(count, 0);

    const PolygonPoint line[3] = {{0, 0}, {1, 1}, {2, 2}};
    EXPECT_FALSE(Tavo::TriangulatePolygon(line, 3, out.data(), 256, count));
    EXPECT_EQ(count, 0);

    const PolygonPoint nan[4] = {{0, 0}, {NAN, 0}, {10, 10}, {0, 10}};
    EXPECT_FALSE(Tavo::TriangulatePolygon(nan, 4, out.data(), 256, count));

    const PolygonPoint square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_FALSE(Tavo::TriangulatePolygon(square, 4, out.data(), 1, count));
    EXPECT_EQ(count, 1);
}

}  // namespace TriangulatePolygonTesting
