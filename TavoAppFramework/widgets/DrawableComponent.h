#pragma once

// Small drawable parts held by value inside UI elements: they know how to draw
// one thing into a rectangle given in the owner's coordinates.

#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/effects/anim/AnimPlayer.h"
#include "TavoAppFramework/graphics/Color.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/Rect.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"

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

// Plays a private clone of an animation resource and draws it scaled to the width of its
// bounds. Everything the animation tells its listener goes on to `mListener`; a stop also
// restarts the current track when looping. The tint is kept but not drawn.
class VAMComponent : public IDrawableComponent, public VexAnimListener {
public:
    VAMComponent() = default;
    VAMComponent(const VAMComponent&) = delete;
    VAMComponent& operator=(const VAMComponent&) = delete;
    ~VAMComponent() override;

    void Draw(Graphics* g) override;
    // "BOUNDS", "TINT", "mLooping", "mTrackCur" (the animation's id is not written).
    void SaveProperties(StructuredData& out) override;
    // ".BOUNDS", ".TINT", ".mLooping", ".mTrackCur", then ".ID": an id but "NONE" installs
    // the animation resource of that id (or none), starting the track just read.
    void LoadProperties(const StructuredData::Node* node) override;

    void SetListener(VexAnimListener* listener) { mListener = listener; }
    // Replaces the clone with a new clone of the resource (null: none), lists its tracks and
    // starts the current one.
    void SetAnimation(const VexAnim* resource);
    bool IsPlaying() const { return mAnim != nullptr && mAnim->IsActive(); }
    void Update();

    // ---- the animation's notifications, passed on ----
    void VexAnimPlaySample(const std::string& sample, int pan, double volume, double steps) override;
    void* VexAnimLoadEffect(const std::string& effectName) override;
    bool VexAnimObjectPredraw(int id, Graphics* g, VASpriteInst* inst, VAObjectSlot* slot,
                              const TavoMatrix3* parent, const Color& color) override;
    bool VexAnimObjectPostdraw(int id, Graphics* g, VASpriteInst* inst, VAObjectSlot* slot,
                               const TavoMatrix3* parent, const Color& color) override;
    int VexAnimImagePredraw(int id, VASpriteInst* inst, VAObjectSlot* slot, TavoMatrix3& transform, Image* image,
                            Graphics* g, int drawIndex) override;
    void VexAnimStopped(int id) override;
    void VexAnimCommand(int id, const std::string& command, const std::string& parameter) override;
    bool VexAnimCommand(int id, VASpriteInst* inst, const std::string& command,
                        const std::string& parameter) override;

    std::unique_ptr<VexAnim> mAnim;
    int mTrackCur = 0;
    bool mLooping = false;
    VexAnimListener* mListener = nullptr;
    std::vector<std::string> mTracks;

private:
    void PlayCurrentTrack();
};

}  // namespace Tavo
