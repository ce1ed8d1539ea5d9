/*
 * Draws user-interface pictures and animations inside a rectangle and loads and saves their
 * settings. Both component types share bounds and a tint from one base. ImageComponent picks one
 * layout from its flags and builds it from calls to DrawCell, which stretches, mirrors and turns
 * one piece of the image. VAMComponent plays its own clone of an animation and passes the
 * animation's callbacks on to an optional listener. Images are borrowed, not owned, so the
 * component registers as the image's life-cycle listener to learn when the pointer dies.
 */
#include "TavoAppFramework/widgets/DrawableComponent.h"

#include <algorithm>
#include <cmath>

#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/TavoMatrix.h"
#include "TavoAppFramework/widgets/UIBase.h"

namespace Tavo {

namespace {
const Color kDrawableWhite(255, 255, 255, 255);
}  // namespace

void IDrawableComponent::ApplyTint(Graphics* g) {
    // Pure white means no tint, so colorizing is switched off for it; any other colour, including
    // a see-through white, turns it on.
    g->SetColorizeImages(!(mTint == kDrawableWhite));
    g->SetColor(mTint);
}

void IDrawableComponent::SaveBoundsAndTint(StructuredData& out) const {
    out.BeginObject("BOUNDS");
    out.AddInt64("x", mBounds.mX);
    out.AddInt64("y", mBounds.mY);
    out.AddInt64("w", mBounds.mWidth);
    out.AddInt64("h", mBounds.mHeight);
    out.EndObject();
    out.BeginObject("TINT");
    out.AddInt64("r", mTint.mRed);
    out.AddInt64("g", mTint.mGreen);
    out.AddInt64("b", mTint.mBlue);
    out.AddInt64("a", mTint.mAlpha);
    out.EndObject();
}

// Reads back the two objects that SaveBoundsAndTint writes, so the names BOUNDS and TINT must
// change in both places together.
void IDrawableComponent::LoadBoundsAndTint(const StructuredData::Node* node) {
    ReadUIRect(node, ".BOUNDS", mBounds);
    ReadUIColor(node, ".TINT", mTint);
}

ImageComponent::ImageComponent() {
    mTint = kDrawableWhite;
    mSecondaryColor = Color(128, 128, 128, 255);
}

ImageComponent::~ImageComponent() {
    // The image keeps a raw pointer back to its listener, so it must be cleared before this object
    // goes. The comparison leaves the link alone when another component has taken it over since.
    if (mImage != nullptr && mImage->mLifeCycleListener == this)
        mImage->mLifeCycleListener = nullptr;
}

// The image is going away, so forgetting it here keeps Draw from using a dead pointer; Draw then
// does nothing until SwitchImage sets another.
void ImageComponent::OnImageDestroyed(Image* /*image*/) { mImage = nullptr; }

// Unhooks the old image before hooking the new one, so an image no longer shown cannot call back
// here. Null is allowed and leaves the component empty.
void ImageComponent::SwitchImage(Image* image) {
    if (mImage != nullptr && mImage->mLifeCycleListener == this)
        mImage->mLifeCycleListener = nullptr;
    mImage = image;
    if (mImage != nullptr)
        mImage->mLifeCycleListener = this;
}

void ImageComponent::SetSourceRect(bool enabled, const Rect& r) {
    mUseSourceRect = enabled;
    if (!enabled) {
        mSourceRect = Rect();
        return;
    }
    // The rectangle is in the component's own units, not image pixels, and is clamped against the
    // present size, so the bounds must be set before this call.
    mSourceRect = ClampRectInto(r, mBounds.mWidth, mBounds.mHeight);
}

void ImageComponent::LoadProperties(const StructuredData::Node* node) {
    if (node == nullptr)
        return;
    std::string id = "NONE";
    ReadUIString(node, ".ID", id);
    // With no ID in the node the default "NONE" remains and the current image is kept.
    if (id != "NONE")
        SwitchImage(static_cast<Image*>(FindUIResource(id.c_str(), Image::StaticRtClass())));
    LoadBoundsAndTint(node);
    ReadUIBool(node, ".FLIP_VERT", mFlipVert);
    ReadUIBool(node, ".FLIP_HORIZ", mFlipHoriz);
    ReadUIBool(node, ".NINE_SLICE", mNineSlice);
    ReadUIBool(node, ".THREE_SLICE", mThreeSlice);
    ReadUIBool(node, ".TWO_WAY", mTwoWay);
    ReadUIBool(node, ".FOUR_WAY", mFourWay);
    ReadUIBool(node, ".NINE_PATCH", mNinePatch);
}

void ImageComponent::SaveProperties(StructuredData& out) {
    SaveBoundsAndTint(out);
    out.AddBool("FLIP_VERT", mFlipVert);
    out.AddBool("FLIP_HORIZ", mFlipHoriz);
    out.AddBool("NINE_SLICE", mNineSlice);
    out.AddBool("THREE_SLICE", mThreeSlice);
    out.AddBool("TWO_WAY", mTwoWay);
    out.AddBool("FOUR_WAY", mFourWay);
    // Written only when set, unlike the other flags.
    if (mNinePatch)
        out.AddBool("NINE_PATCH", true);
}

void ImageComponent::DrawCell(Graphics* g, const Rect& src, const Rect& dst, float sx, float sy) {
    // An empty source or destination gives no picture; skip it before dividing.
    if (src.mWidth <= 0 || src.mHeight <= 0 || dst.mWidth <= 0 || dst.mHeight <= 0)
        return;
    // The matrix scales about the middle of the cell, so a negative sx or sy mirrors the picture
    // in place. A 10-wide source in a 40-wide cell at x 100 gets kx 4, or -4 when mirrored, and is
    // centred on x 120 both times.
    const float kx = static_cast<float>(dst.mWidth) / static_cast<float>(src.mWidth) * sx;
    const float ky = static_cast<float>(dst.mHeight) / static_cast<float>(src.mHeight) * sy;
    TavoMatrix3 m;
    m.m00 = kx;
    m.m11 = ky;
    if (mRotation != 0.0f) {
        const float a = mRotation * 3.1415927f / 180.0f;
        TavoMatrix3 r;
        r.m00 = std::cos(a);
        r.m01 = std::sin(a);
        r.m10 = -std::sin(a);
        r.m11 = std::cos(a);
        // The scale applies first and the turn after it; the other order would skew a cell with
        // unequal scales.
        m = r * m;
    }
    // The move is added last so that it is not turned too. The rotation is therefore about the
    // centre of this cell, not of the whole component.
    m.m02 += static_cast<float>(dst.mX) + static_cast<float>(dst.mWidth) * 0.5f;
    m.m12 += static_cast<float>(dst.mY) + static_cast<float>(dst.mHeight) * 0.5f;
    g->DrawImageMatrix(mImage, m, src, 0, 0);
}

void ImageComponent::Draw(Graphics* g) {
    if (mImage == nullptr || !mVisible)
        return;
    // Draw mode, offset and tint all change below; the matching PopState keeps them from reaching
    // whatever is drawn next.
    g->PushState();
    g->SetDrawMode(mDrawMode);
    g->Translate(mBounds.mX, mBounds.mY);
    ApplyTint(g);
    const int w = mBounds.mWidth;
    const int h = mBounds.mHeight;
    const int iw = mImage->GetWidth();
    const int ih = mImage->GetHeight();
    const float fh = mFlipHoriz ? -1.0f : 1.0f;
    const float fv = mFlipVert ? -1.0f : 1.0f;
    // The first flag set wins, in the order tested here. Flips act in the two-way, four-way,
    // source-rectangle and plain layouts; mScaleX and mScaleY act only in the last two.
    if (mNineSlice) {
        DrawNineSlice(g, w, h, iw, ih);
    } else if (mThreeSlice) {
        DrawThreeSlice(g, w, h, iw, ih);
    } else if (mTwoWay) {
        const int hw = w / 2;
        const Rect s(0, 0, iw, ih);
        // The image is the left half, and the right half is the same image mirrored.
        DrawCell(g, s, Rect(0, 0, hw, h), fh, fv);
        DrawCell(g, s, Rect(hw, 0, hw, h), -fh, fv);
    } else if (mFourWay) {
        const int hw = w / 2;
        const int hh = h / 2;
        const Rect s(0, 0, iw, ih);
        // The image is the bottom-left quarter: the upper cells mirror it vertically and the
        // right-hand cells horizontally.
        DrawCell(g, s, Rect(0, 0, hw, hh), fh, -fv);
        DrawCell(g, s, Rect(0, hh, hw, hh), fh, fv);
        DrawCell(g, s, Rect(hw, hh, hw, hh), -fh, fv);
        DrawCell(g, s, Rect(hw, 0, hw, hh), -fh, -fv);
    } else if (mNinePatch) {
        DrawNinePatch(g, w, h, iw, ih);
    } else if (mUseSourceRect) {
        if (w > 0 && h > 0) {
            const Rect& s = mSourceRect;
            // Converts component units to image pixels, dropping fractions. With w 200 and a
            // 100-wide image, x 50 and width 100 become pixel 25 and width 50. The piece is drawn
            // at its own place in the bounds, so the result is a crop rather than a stretch.
            const Rect src(static_cast<int>(static_cast<float>(s.mX) / w * iw),
                           static_cast<int>(static_cast<float>(s.mY) / h * ih),
                           static_cast<int>(static_cast<float>(s.mWidth) / w * iw),
                           static_cast<int>(static_cast<float>(s.mHeight) / h * ih));
            DrawCell(g, src, s, mScaleX * fh, mScaleY * fv);
        }
    } else {
        DrawCell(g, Rect(0, 0, iw, ih), Rect(0, 0, w, h), mScaleX * fh, mScaleY * fv);
    }
    g->PopState();
}

void ImageComponent::DrawNineSlice(Graphics* g, int w, int h, int iw, int ih) {
    if (w < 4 || h < 4)
        return;
    // The image is one bottom-left corner, mirrored into the other three. Corners keep their pixel
    // size unless the box is too small: a 32-wide image uses 32 columns in a box 100 wide, but 20
    // in one 40 wide.
    const int cw = std::min(w / 2, iw);
    const int ch = std::min(h / 2, ih);
    const Rect c(0, ih - ch, cw, ch);
    DrawCell(g, c, Rect(0, h - ch, cw, ch), 1, 1);
    DrawCell(g, c, Rect(w - cw, h - ch, cw, ch), -1, 1);
    DrawCell(g, c, Rect(0, 0, cw, ch), 1, -1);
    DrawCell(g, c, Rect(w - cw, 0, cw, ch), -1, -1);
    // The edge is stretched from the corner's innermost columns. For a 32-wide image in a 100-wide
    // box, columns 30 and 31 fill the 36 pixels between the corners. A cropped corner leaves at
    // most one pixel there, so one column is enough.
    const int k = cw == iw ? 2 : 1;
    const Rect e(cw - k, ih - ch, k, ch);
    DrawCell(g, e, Rect(cw, h - ch, w - 2 * cw, ch), 1, 1);
    DrawCell(g, e, Rect(cw, 0, w - 2 * cw, ch), 1, -1);
    const Rect v(0, ih - ch + 1, cw, 2);
    DrawCell(g, v, Rect(0, ch, cw, h - 2 * ch), 1, 1);
    DrawCell(g, v, Rect(w - cw, ch, cw, h - 2 * ch), -1, 1);
    const int sx0 = cw == iw ? cw - 4 : cw - 1;
    const int sw = cw == iw ? 2 : 1;
    const int sy0 = ch == ih ? 2 : ch - 1;
    const int sh = ch == ih ? 2 : 1;
    DrawCell(g, Rect(sx0, sy0, sw, sh), Rect(cw, ch, w - 2 * cw, h - 2 * ch), 1, 1);
}

void ImageComponent::DrawThreeSlice(Graphics* g, int w, int h, int iw, int ih) {
    if (w < 4)
        return;
    // The image is the left cap, mirrored for the right one and stretched to the full height. A
    // 20-wide image in a 100-wide box gives two 20-wide caps, and its last two columns fill the 60
    // between.
    const int cw = std::min(w / 2, iw);
    const Rect l(0, 0, cw, ih);
    DrawCell(g, l, Rect(0, 0, cw, h), 1, 1);
    DrawCell(g, l, Rect(w - cw, 0, cw, h), -1, 1);
    const int k = cw == iw ? 2 : 1;
    DrawCell(g, Rect(cw - k, 0, k, ih), Rect(cw, 0, w - 2 * cw, h), 1, 1);
}

void ImageComponent::DrawNinePatch(Graphics* g, int w, int h, int iw, int ih) {
    const int c = iw / 3;
    const int r = ih / 3;
    const int colX[3] = {0, c, iw - c};
    // The middle takes what the division leaves over: a width of 32 splits into 10, 12 and 10.
    const int colW[3] = {c, iw - 2 * c, c};
    const int rowY[3] = {0, r, ih - r};
    const int rowH[3] = {r, ih - 2 * r, r};
    const int dstX[3] = {0, c, w - c};
    const int dstW[3] = {c, w - 2 * c, c};
    const int dstY[3] = {0, r, h - r};
    const int dstH[3] = {r, h - 2 * r, r};
    for (int j = 0; j < 3; ++j) {
        // When the outer rows already fill the height there is no room for a middle one. The same
        // test applies to columns: with c 10, a box 20 wide has none and one 100 wide gets 80.
        if (j == 1 && !(2 * r < h))
            continue;
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && !(2 * c < w))
                continue;
            DrawCell(g, Rect(colX[i], rowY[j], colW[i], rowH[j]), Rect(dstX[i], dstY[j], dstW[i], dstH[j]), 1, 1);
        }
    }
}

}  // namespace Tavo

namespace Tavo {

VAMComponent::~VAMComponent() = default;

void VAMComponent::Draw(Graphics* g) {
    if (mAnim == nullptr)
        return;
    const int width = mAnim->mAnimRect.mWidth;
    // An animation without a width keeps its own scale rather than dividing by zero.
    if (width > 0)
        mAnim->mDrawScale = static_cast<float>(mBounds.mWidth) / static_cast<float>(width);
    g->PushState();
    g->Translate(mBounds.mX, mBounds.mY);
    mAnim->Draw(g);
    g->PopState();
}

void VAMComponent::SaveProperties(StructuredData& out) {
    SaveBoundsAndTint(out);
    out.AddBool("mLooping", mLooping);
    out.AddInt64("mTrackCur", mTrackCur);
}

void VAMComponent::LoadProperties(const StructuredData::Node* node) {
    if (node == nullptr)
        return;
    LoadBoundsAndTint(node);
    ReadUIBool(node, ".mLooping", mLooping);
    // Read before SetAnimation, which checks this index against the new track list and starts
    // playing it.
    ReadUIInt(node, ".mTrackCur", mTrackCur);
    std::string id = "NONE";
    ReadUIString(node, ".ID", id);
    if (id != "NONE")
        SetAnimation(static_cast<VexAnim*>(FindUIResource(id.c_str(), VexAnim::StaticRtClass())));
}

void VAMComponent::SetAnimation(const VexAnim* resource) {
    mAnim.reset();
    if (resource != nullptr) {
        // Each component plays a clone, so its scale, listener and position do not touch the
        // shared resource.
        mAnim = VexAnim::Clone(*resource);
        if (mAnim != nullptr)
            mAnim->mListener = this;
    }
    mTracks.clear();
    if (mAnim != nullptr && mAnim->mDef != nullptr) {
        // Tracks are the labels of the main sprite or, without a main sprite, the names of the
        // sprites that have one.
        if (mAnim->mDef->mainSprite != nullptr) {
            for (const auto& label : mAnim->mDef->mainSprite->labels)
                mTracks.push_back(label.first);
        } else {
            for (const VASpriteDef& sprite : mAnim->mDef->sprites)
                if (sprite.name != nullptr && !sprite.name->empty())
                    mTracks.push_back(*sprite.name);
        }
    }
    // One empty name keeps index 0 valid when nothing is labelled; PlayCurrentTrack takes it to
    // mean playing from 0.
    if (mTracks.empty())
        mTracks.emplace_back();
    if (mAnim == nullptr)
        return;
    // An index that does not fit the new list falls back to the first track: 5 with three tracks
    // becomes 0.
    if (mTrackCur < 0 || static_cast<std::size_t>(mTrackCur) >= mTracks.size())
        mTrackCur = 0;
    PlayCurrentTrack();
}

// Needs mAnim to be set and mTrackCur to lie inside mTracks; neither is checked here.
void VAMComponent::PlayCurrentTrack() {
    const std::string& track = mTracks[static_cast<std::size_t>(mTrackCur)];
    if (!track.empty())
        mAnim->PlayLabel(track, true);
    else
        mAnim->Play(0, true);
}

void VAMComponent::Update() {
    if (mAnim != nullptr)
        mAnim->Update();
}

void VAMComponent::VexAnimPlaySample(const std::string& sample, int pan, double volume, double steps) {
    if (mListener != nullptr)
        mListener->VexAnimPlaySample(sample, pan, volume, steps);
}

void* VAMComponent::VexAnimLoadEffect(const std::string& effectName) {
    // With no listener each callback answers a neutral value: null here, false or 0 in those
    // below.
    return mListener != nullptr ? mListener->VexAnimLoadEffect(effectName) : nullptr;
}

bool VAMComponent::VexAnimObjectPredraw(int id, Graphics* g, VASpriteInst* inst, VAObjectSlot* slot,
                                        const TavoMatrix3* parent, const Color& color) {
    return mListener != nullptr && mListener->VexAnimObjectPredraw(id, g, inst, slot, parent, color);
}

bool VAMComponent::VexAnimObjectPostdraw(int id, Graphics* g, VASpriteInst* inst, VAObjectSlot* slot,
                                         const TavoMatrix3* parent, const Color& color) {
    return mListener != nullptr && mListener->VexAnimObjectPostdraw(id, g, inst, slot, parent, color);
}

int VAMComponent::VexAnimImagePredraw(int id, VASpriteInst* inst, VAObjectSlot* slot, TavoMatrix3& transform,
                                      Image* image, Graphics* g, int drawIndex) {
    return mListener != nullptr ? mListener->VexAnimImagePredraw(id, inst, slot, transform, image, g, drawIndex) : 0;
}

void VAMComponent::VexAnimStopped(int id) {
    if (mListener != nullptr)
        mListener->VexAnimStopped(id);
    // Tested after the listener has run, so a listener that clears mLooping or removes the
    // animation in its callback prevents the restart.
    if (mLooping && mAnim != nullptr)
        PlayCurrentTrack();
}

void VAMComponent::VexAnimCommand(int id, const std::string& command, const std::string& parameter) {
    if (mListener != nullptr)
        mListener->VexAnimCommand(id, command, parameter);
}

bool VAMComponent::VexAnimCommand(int id, VASpriteInst* inst, const std::string& command,
                                  const std::string& parameter) {
    return mListener != nullptr && mListener->VexAnimCommand(id, inst, command, parameter);
}

}  // namespace Tavo
