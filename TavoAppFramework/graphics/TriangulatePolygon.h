#pragma once

// Cuts a simple polygon (either winding) into triangles by ear clipping, so that callers with
// only a convex fill can paint concave outlines.

namespace Tavo {

struct PolygonPoint {
    float x = 0.0f;
    float y = 0.0f;
};

struct PolygonTriangle {
    PolygonPoint p[3];
};

// Largest polygon accepted; bigger ones are refused without any triangle.
constexpr int kTriangulateMaxPoints = 100;

// Writes up to capacity triangles to out and their number to outCount. Among the ears that
// can be cut, the one with the shortest closing diagonal goes first, which keeps slivers
// rare. Answers false (outCount 0) for fewer than 3 or more than kTriangulateMaxPoints
// points, and false with the triangles cut so far when out is full or the outline is not a
// simple polygon (no ear left to cut).
bool TriangulatePolygon(const PolygonPoint* points, int count, PolygonTriangle* out, int capacity, int& outCount);

}  // namespace Tavo
