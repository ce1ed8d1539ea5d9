#pragma once

// Small drawable parts held by value inside UI elements: they know how to draw
// one thing into a rectangle given in the owner's coordinates.

#include "TavoAppFramework/graphics/Color.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/Rect.h"
#include "TavoAppFramework/reflection/StructuredData.h"

namespace Tavo {

class Graphics;

class IDrawableComponent {
public:
    virtual ~IDrawableComponent() = default;
    virtual void Draw(Graphics* g) = 0;
    // Writes "BOUNDS" and "TINT", then the component's own members.
    virtual void SaveProperties(StructuredData& out) = 0;
    virtual void LoadProperties(const StructuredData::Node* node) = 0;
    virtual void SetBounds(const Rect& r) { mBounds = r; }
    virtual void SetTint(const Color& c) { mTint = c; }
    // Colourises images unless the tint is white, and sets the colour.
    virtual void ApplyTint(Graphics* g);
    virtual const Color& GetTint() const { return mTint; }
    virtual const Color& GetSecondaryColor() const { return mSecondaryColor; }
    virtual void SetSecondaryColor(const Color& c) { mSecondaryColor = c; }
    virtual Rect& GetBounds() { return mBounds; }

    Rect mBounds;
    Color mTint;
    Color mSecondaryColor;  // kept for owners; not drawn

protected:
    void SaveBoundsAndTint(StructuredData& out) const;
    void LoadBoundsAndTint(const StructuredData::Node* node);
};

// Draws an image stretched, cropped to a source rectangle, mirrored, or sliced
// from a corner or half of a symmetric picture. Never owns its image; the image
// tells it when it goes away.
class ImageComponent : public IDrawableComponent, public ImageLifeCycleListener {
public:
    ImageComponent();
    ImageComponent(const ImageComponent&) = delete;
    ImageComponent& operator=(const ImageComponent&) = delete;
    ~ImageComponent() override;

    void Draw(Graphics* g) override;
    void SaveProperties(StructuredData& out) override;
    void LoadProperties(const StructuredData::Node* node) override;
    Rect& GetBounds() override { return mBounds; }
    // Forgets the image without touching it (the image is gone or going).
    virtual void ForgetImage() { mImage = nullptr; }
    void OnImageDestroyed(Image* image) override;

    // Takes another image: leaves the old image's listener slot, joins the new one's.
    void SwitchImage(Image* image);
    // Draw only part of the bounds (a meter filling up); the rectangle is
    // clamped into the bounds.
    void SetSourceRect(bool enabled, const Rect& r);

    Image* mImage = nullptr;
    int mDrawMode = 0;
    float mRotation = 0.0f;  // degrees, about each cell's own centre
    Rect mSourceRect;
    bool mFlipVert = false;
    bool mFlipHoriz = false;
    bool mNineSlice = false;
    bool mThreeSlice = false;
    bool mTwoWay = false;
    bool mFourWay = false;
    bool mUseSourceRect = false;
    bool mNinePatch = false;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    bool mVisible = true;

protected:
    // Draws `src` of the image filling `dst` (relative to the bounds origin),
    // mirrored where a factor is negative. Every mode draws through here.
    virtual void DrawCell(Graphics* g, const Rect& src, const Rect& dst, float sx, float sy);

private:
    void DrawNineSlice(Graphics* g, int w, int h, int iw, int ih);
    void DrawThreeSlice(Graphics* g, int w, int h, int iw, int ih);
    void DrawNinePatch(Graphics* g, int w, int h, int iw, int ih);
};

}  // namespace Tavo
