#pragma once

// Small geometry value types of the renderer.
//
// TavoMatrix3 is a 3 x 3 float matrix in row order (m00 m01 m02 / m10 m11 m12
// / m20 m21 m22) used with column vectors: a point (x, y) maps to
// (m00 x + m01 y + m02, m10 x + m11 y + m12). TavoMatrix4 is the 4 x 4 screen
// projection, used with row vectors (p x M), translation in m[12..14].
// TavoTransform2D keeps translation, rotation and scale apart as long as it
// can, so drawing code can pick a cheap blit instead of a matrix draw; it
// only falls back to a full matrix when the components cannot express the
// result.

namespace Tavo {

class TavoMatrix3 {
public:
    struct NoInit {};

    // Identity.
    TavoMatrix3();
    // Elements left unset, for results that are filled at once.
    explicit TavoMatrix3(NoInit) {}
    TavoMatrix3(const TavoMatrix3&) = default;
    TavoMatrix3& operator=(const TavoMatrix3&) = default;

    void LoadIdentity();
    void TransformPoint(float x, float y, float& outX, float& outY) const;
    void Transform(float x, float y, float z, float& outX, float& outY, float& outZ) const;
    // Row-by-column product this x other.
    TavoMatrix3 operator*(const TavoMatrix3& other) const;
    // The first two rows of this x other, both taken as affine (third row 0 0 1, which the
    // result keeps): what the animation players chain for every placed picture.
    TavoMatrix3 AffineProduct(const TavoMatrix3& other) const;

    float m00, m01, m02;
    float m10, m11, m12;
    float m20, m21, m22;
};

class TavoMatrix4 {
public:
    // Identity.
    TavoMatrix4();

    void LoadIdentity();
    // M <- M x T(x, y, z).
    void Translate(float x, float y, float z);
    // Rotation about the z axis, applied to the first two columns of each row.
    void Rotate(float radians);
    void Scale(float x, float y, float z);
    // Row vector (x, y, z, 1) times the matrix; the w component is returned.
    float TransformRow(float x, float y, float z, float& outX, float& outY, float& outZ) const;

    float m[16];
};

class TavoTransform2D {
public:
    TavoTransform2D();

    void Translate(float dx, float dy);
    void RotateRad(float radians);
    // Degrees converted in single precision (d x pi / 180, product first).
    void RotateDeg(float degrees);
    void Scale(float sx, float sy);
    // Rebuilds the matrix from the components when they changed.
    void BuildMatrix();
    const TavoMatrix3& GetMatrix();

    // Component view; meaningful while not in matrix mode.
    bool IsMatrixMode() const { return mMatrixMode; }
    bool IsRotated() const { return mRotated; }
    bool IsScaled() const { return mScaled; }
    float GetTransX() const { return mTransX; }
    float GetTransY() const { return mTransY; }
    float GetPostX() const { return mPostX; }
    float GetPostY() const { return mPostY; }
    float GetScaleX() const { return mScaleX; }
    float GetScaleY() const { return mScaleY; }
    float GetRotation() const { return mRotation; }

private:
    void SwitchToMatrixMode();

    TavoMatrix3 mMatrix;
    bool mDirty = true;
    bool mMatrixMode = false;
    bool mRotated = false;
    bool mScaled = false;
    float mTransX = 0, mTransY = 0;
    float mPostX = 0, mPostY = 0;
    float mScaleX = 1, mScaleY = 1;
    float mRotation = 0;
};

}  // namespace Tavo
