/*
 * Holds the arithmetic of both matrix types and a 2D transform that stays as separate components
 * until one operation cannot be kept that way. Its mutators either change components and set
 * mDirty, or, after SwitchToMatrixMode, change mMatrix directly; nothing here switches back to
 * components. GetMatrix does the pending rebuild, so several changes in a row cost one build. Each
 * new operation acts after the earlier ones, which is why their order decides which component
 * takes it.
 */
#include "TavoAppFramework/graphics/TavoMatrix.h"

#include <cmath>

namespace Tavo {

TavoMatrix3::TavoMatrix3() { LoadIdentity(); }

void TavoMatrix3::LoadIdentity()
{
    m00 = 1, m01 = 0, m02 = 0;
    m10 = 0, m11 = 1, m12 = 0;
    m20 = 0, m21 = 0, m22 = 1;
}

void TavoMatrix3::TransformPoint(float x, float y, float& outX, float& outY) const
{
    const float nx = m00 * x + m01 * y + m02;
    const float ny = m10 * x + m11 * y + m12;
    outX = nx;
    outY = ny;
}

void TavoMatrix3::Transform(float x, float y, float z, float& outX, float& outY, float& outZ) const
{
    const float nx = m00 * x + m01 * y + m02 * z;
    const float ny = m10 * x + m11 * y + m12 * z;
    const float nz = m20 * x + m21 * y + m22 * z;
    outX = nx;
    outY = ny;
    outZ = nz;
}

TavoMatrix3 TavoMatrix3::operator*(const TavoMatrix3& o) const
{
    // Starts unset because all nine elements are assigned below.
    TavoMatrix3 r{NoInit{}};
    r.m00 = m00 * o.m00 + m01 * o.m10 + m02 * o.m20;
    r.m01 = m00 * o.m01 + m01 * o.m11 + m02 * o.m21;
    r.m02 = m00 * o.m02 + m01 * o.m12 + m02 * o.m22;
    r.m10 = m10 * o.m00 + m11 * o.m10 + m12 * o.m20;
    r.m11 = m10 * o.m01 + m11 * o.m11 + m12 * o.m21;
    r.m12 = m10 * o.m02 + m11 * o.m12 + m12 * o.m22;
    r.m20 = m20 * o.m00 + m21 * o.m10 + m22 * o.m20;
    r.m21 = m20 * o.m01 + m21 * o.m11 + m22 * o.m21;
    r.m22 = m20 * o.m02 + m21 * o.m12 + m22 * o.m22;
    return r;
}

TavoMatrix3 TavoMatrix3::AffineProduct(const TavoMatrix3& o) const
{
    // Must start as identity, not NoInit: only six elements are written, and the third row 0 0 1
    // comes from the constructor.
    TavoMatrix3 r;
    r.m00 = m00 * o.m00 + m01 * o.m10;
    r.m01 = m00 * o.m01 + m01 * o.m11;
    r.m02 = m00 * o.m02 + m01 * o.m12 + m02;
    r.m10 = m10 * o.m00 + m11 * o.m10;
    r.m11 = m10 * o.m01 + m11 * o.m11;
    r.m12 = m10 * o.m02 + m11 * o.m12 + m12;
    return r;
}

TavoMatrix4::TavoMatrix4() { LoadIdentity(); }

void TavoMatrix4::LoadIdentity()
{
    // Indices 0, 5, 10 and 15 are the diagonal.
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void TavoMatrix4::Translate(float x, float y, float z)
{
    for (int r = 0; r < 4; ++r) {
        // Each row moves in proportion to its fourth element. After LoadIdentity only the last row
        // has a 1 there, so only m[12..14] change.
        const float w = m[4 * r + 3];
        m[4 * r] += w * x;
        m[4 * r + 1] += w * y;
        m[4 * r + 2] += w * z;
    }
}

void TavoMatrix4::Rotate(float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    for (int r = 0; r < 4; ++r) {
        // Both old values are saved first, since the first assignment overwrites one that the
        // second still needs.
        const float a = m[4 * r];
        const float b = m[4 * r + 1];
        m[4 * r] = a * c - b * s;
        m[4 * r + 1] = a * s + b * c;
    }
}

void TavoMatrix4::Scale(float x, float y, float z)
{
    for (int r = 0; r < 4; ++r) {
        m[4 * r] *= x;
        m[4 * r + 1] *= y;
        m[4 * r + 2] *= z;
    }
}

float TavoMatrix4::TransformRow(float x, float y, float z, float& outX, float& outY, float& outZ) const
{
    const float in[4] = {x, y, z, 1.0f};
    float out[4];
    // The fixed fourth input of 1 is what brings in the translation row. The results are not
    // divided by the returned w.
    for (int c = 0; c < 4; ++c)
        out[c] = in[0] * m[c] + in[1] * m[4 + c] + in[2] * m[8 + c] + in[3] * m[12 + c];
    outX = out[0];
    outY = out[1];
    outZ = out[2];
    return out[3];
}

// The matrix can stay unset because mDirty starts true, so BuildMatrix fills it before GetMatrix
// hands it out.
TavoTransform2D::TavoTransform2D() : mMatrix(TavoMatrix3::NoInit{}) {}

void TavoTransform2D::Translate(float dx, float dy)
{
    if (mMatrixMode) {
        mMatrix.m02 += dx;
        mMatrix.m12 += dy;
        return;
    }
    mDirty = true;
    // A move made before any turn or scale goes to mTrans, which the rotation later turns; one
    // made afterwards goes to mPost, which is added last. Translate(10, 0), a quarter turn, then
    // Translate(5, 0) maps the origin to (5, -10).
    if (mRotated || mScaled) {
        mPostX += dx;
        mPostY += dy;
    } else {
        mTransX += dx;
        mTransY += dy;
    }
}

void TavoTransform2D::SwitchToMatrixMode()
{
    if (mMatrixMode)
        return;
    // The build must come first: it clears mDirty, and matrix mode never sets it again, so later
    // BuildMatrix calls return early and do not overwrite direct changes with old components.
    BuildMatrix();
    mMatrixMode = true;
}

void TavoTransform2D::RotateRad(float a)
{
    // BuildMatrix applies either scale or rotation, so turning a scaled transform needs the full
    // matrix.
    if (!mMatrixMode && !mScaled) {
        mDirty = true;
        mRotated = true;
        mRotation += a;
        return;
    }
    SwitchToMatrixMode();
    const float c = std::cos(a);
    const float s = std::sin(a);
    TavoMatrix3& m = mMatrix;
    // Multiplies the rotation from the left. The old rows are copied because both feed each new
    // row.
    const float r00 = m.m00, r01 = m.m01, r02 = m.m02;
    const float r10 = m.m10, r11 = m.m11, r12 = m.m12;
    m.m00 = c * r00 + s * r10;
    m.m01 = c * r01 + s * r11;
    m.m02 = c * r02 + s * r12;
    m.m10 = -s * r00 + c * r10;
    m.m11 = -s * r01 + c * r11;
    m.m12 = -s * r02 + c * r12;
}

void TavoTransform2D::RotateDeg(float degrees)
{
    const float radians = degrees * 3.1415927f / 180.0f;
    RotateRad(radians);
}

void TavoTransform2D::Scale(float sx, float sy)
{
    // A negative sx stays a component only if the total becomes exactly -1: from 1, a scale by -1
    // is kept, while from 2 it gives -2 and goes to the matrix.
    const bool mirrorKept = sx >= 0 || mScaleX * sx == -1.0f;
    const bool postOk = (mPostX == 0 && mPostY == 0) || sx == sy;
    // An earlier mTrans would have to be scaled too, which the components do not do. Translate(10,
    // 0) then Scale(2, 2) therefore goes to the matrix, where m02 becomes 20.
    if (!mMatrixMode && !mRotated && mTransX == 0 && mTransY == 0 && sy >= 0 && mirrorKept && postOk) {
        mDirty = true;
        mScaled = true;
        mScaleX *= sx;
        mScaleY *= sy;
        mPostX *= sx;
        mPostY *= sy;
        return;
    }
    SwitchToMatrixMode();
    mMatrix.m00 *= sx;
    mMatrix.m01 *= sx;
    mMatrix.m02 *= sx;
    mMatrix.m10 *= sy;
    mMatrix.m11 *= sy;
    mMatrix.m12 *= sy;
}

void TavoTransform2D::BuildMatrix()
{
    if (!mDirty)
        return;
    mDirty = false;
    TavoMatrix3& m = mMatrix;
    m.LoadIdentity();
    m.m02 = mTransX;
    m.m12 = mTransY;
    // Scale is only kept while mTrans is 0, and later moves go to mPost, so the last column is
    // still 0 in this branch.
    if (mScaled) {
        m.m00 = mScaleX;
        m.m11 = mScaleY;
    } else if (mRotated) {
        const float c = std::cos(mRotation);
        const float s = std::sin(mRotation);
        m.m00 = c;
        m.m01 = s;
        // The earlier translation is turned along with everything else, because it was applied
        // before the rotation.
        m.m02 = c * mTransX + s * mTransY;
        m.m10 = -s;
        m.m11 = c;
        m.m12 = -s * mTransX + c * mTransY;
    }
    if (mPostX != 0 || mPostY != 0) {
        m.m02 += mPostX;
        m.m12 += mPostY;
    }
}

const TavoMatrix3& TavoTransform2D::GetMatrix()
{
    BuildMatrix();
    return mMatrix;
}

}  // namespace Tavo
