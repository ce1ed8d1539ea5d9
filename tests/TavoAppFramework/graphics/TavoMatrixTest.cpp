#include "TavoAppFramework/graphics/TavoMatrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Tavo::TavoMatrix3;
using Tavo::TavoMatrix4;
using Tavo::TavoTransform2D;

void ExpectMaps(TavoTransform2D& t, float x, float y, float ex, float ey)
{
    float ox = 0, oy = 0;
    t.GetMatrix().TransformPoint(x, y, ox, oy);
    EXPECT_NEAR(ox, ex, 1e-4f) << "x of (" << x << ", " << y << ")";
    EXPECT_NEAR(oy, ey, 1e-4f) << "y of (" << x << ", " << y << ")";
}

TEST(TavoMatrix3Test, IdentityProductAndTransform)
{
    TavoMatrix3 a;
    a.m01 = 2;
    a.m02 = 3;
    a.m12 = -1;
    TavoMatrix3 b;
    b.m00 = 4;
    const TavoMatrix3 p = a * b;
    EXPECT_FLOAT_EQ(p.m00, 4);
    EXPECT_FLOAT_EQ(p.m01, 2);
    EXPECT_FLOAT_EQ(p.m02, 3);
    float x, y, z;
    a.Transform(1, 1, 2, x, y, z);
    EXPECT_FLOAT_EQ(x, 1 + 2 + 6);
    EXPECT_FLOAT_EQ(y, 1 - 2);
    EXPECT_FLOAT_EQ(z, 2);
}

TEST(TavoTransform2DTest, NewTransformIsIdentityAndTranslateIsPreTranslation)
{
    TavoTransform2D t;
    ExpectMaps(t, 7, -3, 7, -3);
    t.Translate(5, 3);
    EXPECT_FLOAT_EQ(t.GetMatrix().m02, 5);
    EXPECT_FLOAT_EQ(t.GetMatrix().m12, 3);
    EXPECT_FALSE(t.IsMatrixMode());
}

TEST(TavoTransform2DTest, TranslateAfterRotationIsPostTranslation)
{
    TavoTransform2D t;
    t.RotateDeg(90);
    t.Translate(10, 0);
    EXPECT_FALSE(t.IsMatrixMode());
    EXPECT_TRUE(t.IsRotated());
    ExpectMaps(t, 1, 0, 10, -1);
}

TEST(TavoTransform2DTest, ScaleKeepsComponentsOnlyWhenItCan)
{
    struct Case {
        const char* name;
        bool translateFirst;
        bool rotateFirst;
        float sx, sy;
        bool matrixMode;
    };
    const Case cases[] = {
        {"mirror", false, false, -1, 1, false},
        {"plain scale", false, false, 2, 3, false},
        {"after translate", true, false, 2, 3, true},
        {"after rotate", false, true, 2, 2, true},
        {"negative y", false, false, 1, -1, true},
        {"negative x not a mirror", false, false, -2, 1, true},
    };
    for (const Case& c : cases) {
        TavoTransform2D t;
        if (c.translateFirst)
            t.Translate(1, 1);
        if (c.rotateFirst)
            t.RotateRad(0.5f);
        t.Scale(c.sx, c.sy);
        EXPECT_EQ(t.IsMatrixMode(), c.matrixMode) << c.name;
    }
}

TEST(TavoTransform2DTest, MatrixModeResultsMatchComposition)
{
    // Scale after rotation: rows 0 and 1 of the rotation matrix are scaled.
    TavoTransform2D t;
    t.RotateRad(0.5f);
    t.Scale(2, 3);
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    ExpectMaps(t, 1, 2, 2 * (c * 1 + s * 2), 3 * (-s * 1 + c * 2));

    // Scale after translate, then rotate in matrix mode: R . S . T.
    TavoTransform2D u;
    u.Translate(1, 1);
    u.Scale(2, 3);
    ExpectMaps(u, 0, 0, 2, 3);
    u.RotateRad(0.5f);
    ExpectMaps(u, 0, 0, c * 2 + s * 3, -s * 2 + c * 3);
    u.Translate(1, 0);
    ExpectMaps(u, 0, 0, c * 2 + s * 3 + 1, -s * 2 + c * 3);

    // Post-translation survives a uniform scale in component mode.
    TavoTransform2D v;
    v.Scale(2, 2);
    v.Translate(4, 6);
    v.Scale(0.5f, 0.5f);
    EXPECT_FALSE(v.IsMatrixMode());
    ExpectMaps(v, 2, 2, 4, 5);
}

TEST(TavoMatrix4Test, ScreenProjection)
{
    const float w = 640, h = 960;
    TavoMatrix4 m;
    m.Translate(-w / 2, -h / 2, 0);
    m.Rotate(0);
    m.Scale(2 / w, -2 / h, 1);
    float x, y, z;
    EXPECT_FLOAT_EQ(m.TransformRow(0, 0, 0, x, y, z), 1);
    EXPECT_FLOAT_EQ(x, -1);
    EXPECT_FLOAT_EQ(y, 1);
    m.TransformRow(w, h, 0, x, y, z);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FLOAT_EQ(y, -1);
}

}  // namespace
