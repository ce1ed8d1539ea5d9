/*
 * Turns the current frame of each sprite instance into image draws. Draw first refreshes the
 * cached placement of nested sprites through UpdateTransforms when mTransformsDirty is set, then
 * walks the instance tree with DrawSprite or, for mirrored animations, DrawSpriteMirrored. Both
 * walks take a nested sprite's placement from that cache and compute image placement on the spot
 * with CalcObjectPos, so both kinds interpolate alike. Colour, additive mode and the frozen state
 * pass down from parent to child. Attached particle effects are drawn before or after the objects
 * of their sprite.
 */
#include <algorithm>
#include <cmath>

#include "TavoAppFramework/effects/anim/AnimPlayer.h"
#include "TavoAppFramework/effects/particles/PIEffect.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/Image.h"

namespace Tavo {

namespace {

// The first two rows of a x b; the third row stays (0, 0, 1).
TavoMatrix3 AnimAffine(const TavoMatrix3& a, const TavoMatrix3& b) { return a.AffineProduct(b); }

TavoMatrix3 AnimTranslation(float x, float y) {
    TavoMatrix3 t;
    t.m02 = x;
    t.m12 = y;
    return t;
}

TavoMatrix3 AnimScaleMatrix(float scale) {
    TavoMatrix3 z;
    z.m00 = scale;
    z.m11 = scale;
    return z;
}

// Blends the six affine terms one by one: f = 0 gives a, f = 1 gives b. Each term reads only its
// own counterparts, so m may be the same matrix as a or b. The third row of m is left as it was.
void AnimMixRows(TavoMatrix3& m, const TavoMatrix3& a, const TavoMatrix3& b, float f) {
    m.m00 = a.m00 * (1 - f) + b.m00 * f;
    m.m01 = a.m01 * (1 - f) + b.m01 * f;
    m.m02 = a.m02 * (1 - f) + b.m02 * f;
    m.m10 = a.m10 * (1 - f) + b.m10 * f;
    m.m11 = a.m11 * (1 - f) + b.m11 * f;
    m.m12 = a.m12 * (1 - f) + b.m12 * f;
}

// Adding 0.5 before the cast rounds to the nearest integer instead of down: halfway between 100
// and 103 gives 101.5 + 0.5 = 102. With f in 0..1 the result stays between the two inputs.
Color AnimMixColor(const Color& a, const Color& b, float f) {
    auto mix = [f](int x, int y) { return static_cast<int>(x * (1 - f) + y * f + 0.5f); };
    return Color(mix(a.mRed, b.mRed), mix(a.mGreen, b.mGreen), mix(a.mBlue, b.mBlue), mix(a.mAlpha, b.mAlpha));
}

// Looks up an object by id in a neighbouring frame. Index i is its position in the current frame
// and is tried first, because the position only shifts when objects with lower ids come or go; the
// full scan covers those cases. Null means the object is not on stage in that frame.
const VAObjectInst* AnimFindObject(const VAFrame& frame, std::size_t i, std::int32_t id) {
    if (i < frame.objects.size() && frame.objects[i].id == id)
        return &frame.objects[i];
    for (const VAObjectInst& o : frame.objects)
        if (o.id == id)
            return &o;
    return nullptr;
}

// The image and cell an image object shows: with several files the sprite frame picks the
// file, otherwise it picks the cell of the one file. Null when neither exists.
Image* AnimObjectImage(const VAImage& entry, const VAObjectInst& r, int& cell) {
    // The cell stays 0 when the sprite frame selects a file. With three files, frame 2 shows the
    // third file and frame 3 shows nothing; with one file of four cells, frame 3 shows the last
    // cell and frame 4 fails the cell check below.
    cell = 0;
    Image* image = nullptr;
    if (r.spriteFrame != 0 && entry.images.size() > 1) {
        if (r.spriteFrame > 0 && static_cast<std::size_t>(r.spriteFrame) < entry.images.size())
            image = entry.images[static_cast<std::size_t>(r.spriteFrame)];
    } else if (!entry.images.empty()) {
        image = entry.images.front();
        cell = r.spriteFrame;
    }
    if (image == nullptr || cell < 0 || cell >= image->GetCellCount())
        return nullptr;
    return image;
}

// Freezing passes down the tree: once a sprite is held or stands on a stop frame, its whole
// subtree is treated as frozen. Here that only turns interpolation off, so objects sit exactly at
// their keyed placement. The instance must have a sprite, since its current frame is read.
bool AnimIsFrozen(const VASpriteInst* inst, bool frozen) {
    return frozen || inst->holdCount > 0 || inst->CurrentFrame().stop;
}

} // namespace

// Computes placement and colour of one object relative to its own sprite, without any parent
// transform. It starts from the keyed values, interpolates towards the next frame, then applies
// the slot's extra transform and, for the main instance, a running blend. The caller guarantees
// that index is valid in the current frame.
void VexAnim::CalcObjectPos(VASpriteInst* inst, std::size_t index, bool frozen, TavoMatrix3& m, Color& c) {
    const VAFrame& frame = inst->CurrentFrame();
    const VAObjectInst& r = frame.objects[index];
    m = r.transform;
    c = r.color;
    const std::int32_t count = static_cast<std::int32_t>(inst->sprite->frames.size());
    if (mInterpolate && !frozen && count > 0) {
        const float t = inst->frameTime;
        const std::int32_t cur = std::clamp(inst->Frame(), 0, count - 1);
        std::int32_t prev, next, next2;
        const std::int32_t w0 = inst->sprite->workAreaStart;
        const std::int32_t len = inst->sprite->workAreaLen;
        // The main instance loops inside its work area, whose length counts the steps after the
        // first frame, so the cycle has len + 1 frames. With w0 = 10 and len = 4, frame 14 is
        // followed by 10 and then 11, and frame 10 is preceded by 14. Before the work area, and in
        // nested sprites, the neighbours wrap over the whole timeline.
        if (inst == mMainInst.get() && t >= static_cast<float>(w0)) {
            prev = cur == w0 ? w0 + len : cur - 1;
            next = w0 + (cur + 1 - w0) % (len + 1);
            next2 = w0 + (cur + 2 - w0) % (len + 1);
        } else {
            prev = cur == 0 ? count - 1 : (cur - 1) % count;
            next = (cur + 1) % count;
            next2 = (cur + 2) % count;
        }
        if (frame.stop)
            prev = next = next2 = cur;
        auto at = [&](std::int32_t k) -> const VAFrame& {
            return inst->sprite->frames[static_cast<std::size_t>(std::clamp(k, 0, count - 1))];
        };
        // An object that is gone in the next frame has nothing to move towards and keeps its keyed
        // placement until the frame changes.
        const VAObjectInst* n = AnimFindObject(at(next), index, r.id);
        if (n != nullptr) {
            float f = t - static_cast<float>(inst->Frame());
            const VAObjectInst* p = AnimFindObject(at(prev), index, r.id);
            const VAObjectInst* n2 = AnimFindObject(at(next2), index, r.id);
            if (p != nullptr && n2 != nullptr) {
                const float d01x = r.transform.m02 - p->transform.m02, d01y = r.transform.m12 - p->transform.m12;
                const float d12x = n->transform.m02 - r.transform.m02, d12y = n->transform.m12 - r.transform.m12;
                const float d23x = n2->transform.m02 - n->transform.m02, d23y = n2->transform.m12 - n->transform.m12;
                const float s01 = d01x * d01x + d01y * d01y;
                const float s23 = d23x * d23x + d23y * d23y;
                const float jx = d23x - d12x, jy = d23y - d12y;
                // Detects a jump, which must not be smeared into a slide. The step from this frame
                // to the next is compared with the steps around it: moves of 2, 100 and 2 pixels
                // give 98 * 98 = 9604 against 4 * (1 + 2 + 1) = 16, so the fraction snaps to 0 or
                // 1. Even motion gives a difference of 0 and stays smooth. The test needs both
                // outer neighbours.
                if (jx * jx + jy * jy > 4 * (0.25f * s01 + 0.5f * std::max(s01, s23) + 0.25f * s23))
                    f = f < 0.5f ? 0.0f : 1.0f;
            }
            AnimMixRows(m, r.transform, n->transform, f);
            c = AnimMixColor(r.color, n->color, f);
        }
    }
    if (static_cast<std::size_t>(r.id) < inst->slots.size()) {
        VAObjectSlot& slot = inst->slots[static_cast<std::size_t>(r.id)];
        // The extra transform multiplies from the left, so it acts in the sprite's space after the
        // object's own placement, and also applies when interpolation is off.
        m = AnimAffine(slot.extraTransform, m);
        if (slot.blendActive && mBlendDuration != 0 && inst == mMainInst.get()) {
            // Runs from the stored pose at ratio 0 to the live pose at ratio 1, so the object
            // glides into a timeline that keeps moving. The duration test above keeps the division
            // from dividing by zero.
            const float ratio = mBlendElapsed / mBlendDuration;
            TavoMatrix3 blended = m;
            AnimMixRows(blended, slot.blendTransform, m, ratio);
            m = blended;
            c = AnimMixColor(slot.blendColor, c, ratio);
        }
    }
}

// Fills the transform and colour cached in each child instance. The main instance is called with a
// null parent and takes mTransform, but that matrix is not multiplied into its children: their
// cached transforms are relative to the main sprite, and DrawSprite applies the base transform and
// draw scale once when drawing.
void VexAnim::UpdateTransforms(VASpriteInst* inst, const TavoMatrix3* parent, const Color& color, bool frozen) {
    inst->transform = parent != nullptr ? *parent : mTransform;
    inst->color = color;
    if (inst->sprite == nullptr)
        return;
    const bool childFrozen = AnimIsFrozen(inst, frozen);
    const VAFrame& frame = inst->CurrentFrame();
    for (std::size_t i = 0; i < frame.objects.size(); ++i) {
        const VAObjectInst& obj = frame.objects[i];
        if (!obj.isSprite || static_cast<std::size_t>(obj.id) >= inst->slots.size())
            continue;
        VASpriteInst* child = inst->slots[static_cast<std::size_t>(obj.id)].child.get();
        if (child == nullptr)
            continue;
        TavoMatrix3 m;
        Color c;
        CalcObjectPos(inst, i, childFrozen, m, c);
        if (parent != nullptr)
            m = AnimAffine(*parent, m);
        UpdateTransforms(child, &m, c, childFrozen);
    }
    for (VAParticleEffect& attached : inst->effects) {
        if (!attached.attachEmitter || attached.effect == nullptr)
            continue;
        PIEffect& effect = *attached.effect;
        TavoMatrix3 e;
        // A transformed emitter follows the full matrix of the sprite, centred on the effect's
        // area. Otherwise only the point x, y is carried through the sprite's matrix, and the
        // emitter takes that position without its rotation or scale.
        if (attached.transform) {
            e = AnimAffine(inst->transform, AnimTranslation(effect.width / 2.0f, effect.height / 2.0f));
        } else {
            const TavoMatrix3& t = inst->transform;
            const float x = static_cast<float>(attached.x);
            const float y = static_cast<float>(attached.y);
            e = AnimTranslation(t.m00 * x + t.m01 * y + t.m02, t.m10 * x + t.m11 * y + t.m12);
        }
        e.m02 += mEmitterOffsetX;
        e.m12 += mEmitterOffsetY;
        effect.spawnTransform = e;
    }
}

void VexAnim::Draw(Graphics* g) {
    if (!mLoaded || !SetupMainInst(""))
        return;
    // Nested sprites are drawn from cached transforms, so a change to the clock, a slot or the
    // base transform shows on them only after this flag is set again. Image objects are recomputed
    // in every draw.
    if (mTransformsDirty) {
        UpdateTransforms(mMainInst.get(), nullptr, mColor, false);
        mTransformsDirty = false;
    }
    if (mMirrored)
        DrawSpriteMirrored(g, mMainInst.get(), nullptr, mColor, mAdditive, false);
    else
        DrawSprite(g, mMainInst.get(), nullptr, mColor, mAdditive, false);
}

// Called twice per sprite, with pass 0 before its objects and pass 1 after them. Transform and
// colour are set in both passes, but each effect is drawn in just one of them, chosen by its
// behind flag.
void VexAnim::DrawEffects(Graphics* g, VASpriteInst* inst, const TavoMatrix3* parent, const Color& color,
                          int pass) {
    for (VAParticleEffect& attached : inst->effects) {
        if (attached.effect == nullptr)
            continue;
        PIEffect& effect = *attached.effect;
        if (attached.transform) {
            if (attached.attachEmitter) {
                // Subtracts the offset that UpdateTransforms added to the spawn transform, so
                // particles spawned under an attached emitter end up at their real position.
                effect.transform = AnimTranslation(-mEmitterOffsetX, -mEmitterOffsetY);
            } else {
                // The main instance has no parent transform: it stands where its children's
                // parents do, at the base transform scaled by the draw scale.
                const TavoMatrix3 p = parent != nullptr ? *parent : AnimAffine(mTransform, AnimScaleMatrix(mDrawScale));
                effect.transform = AnimAffine(p, AnimTranslation(effect.width / 2.0f, effect.height / 2.0f));
            }
            effect.color = color;
        }
        if (attached.behind == (pass == 0))
            effect.Draw(g);
    }
}

// The parent matrix already contains the base transform and draw scale, while a child's cached
// transform does not. That is why images below multiply by parent when there is one and by az
// otherwise, but nested sprites multiply by az at every depth.
void VexAnim::DrawSprite(Graphics* g, VASpriteInst* inst, const TavoMatrix3* parent, const Color& color,
                         bool additive, bool frozen) {
    if (inst->sprite == nullptr)
        return;
    frozen = AnimIsFrozen(inst, frozen);
    DrawEffects(g, inst, parent, color, 0);
    const TavoMatrix3 scaleZ = AnimScaleMatrix(mDrawScale);
    const TavoMatrix3 az = mDrawScale == 1.0f ? mTransform : AnimAffine(mTransform, scaleZ);
    const VAFrame& frame = inst->CurrentFrame();
    for (std::size_t i = 0; i < frame.objects.size(); ++i) {
        const VAObjectInst& r = frame.objects[i];
        if (static_cast<std::size_t>(r.id) >= inst->slots.size())
            continue;
        VAObjectSlot& slot = inst->slots[static_cast<std::size_t>(r.id)];
        // The listener's answer replaces the flag, so returning false ends the calls for this
        // slot. The call comes before the placement is computed, which lets a changed extra
        // transform of an image object take effect in the same draw.
        if (mListener != nullptr && slot.predrawCallback)
            slot.predrawCallback = mListener->VexAnimObjectPredraw(mAnimId, g, inst, &slot, parent, color);
        TavoMatrix3 m;
        Color c;
        if (r.isSprite && slot.child != nullptr) {
            m = slot.child->transform;
            c = slot.child->color;
        } else {
            CalcObjectPos(inst, i, frozen, m, c);
        }
        const Color& x = slot.extraColor;
        // Three factors of up to 255 are multiplied and divided by 255 * 255 = 65025, which brings
        // the product back to 0..255. Alphas 10, 20 and 255 give 51000 / 65025 = 0, and such an
        // object is skipped together with its children and its postdraw call.
        const long long a = static_cast<long long>(c.mAlpha) * color.mAlpha * x.mAlpha;
        if (a / 65025 == 0)
            continue;
        const Color d(static_cast<int>(static_cast<long long>(c.mRed) * color.mRed * x.mRed / 65025),
                      static_cast<int>(static_cast<long long>(c.mGreen) * color.mGreen * x.mGreen / 65025),
                      static_cast<int>(static_cast<long long>(c.mBlue) * color.mBlue * x.mBlue / 65025),
                      static_cast<int>(a / 65025));
        if (r.isSprite) {
            if (slot.child != nullptr) {
                const TavoMatrix3 f = AnimAffine(az, m);
                DrawSprite(g, slot.child.get(), &f, d, additive || r.additive, frozen);
            }
        } else if (r.resource >= 0 && static_cast<std::size_t>(r.resource) < mImages.size()) {
            const VAImage& entry = mImages[static_cast<std::size_t>(r.resource)];
            const TavoMatrix3 f = parent != nullptr ? AnimAffine(*parent, m) : AnimAffine(az, m);
            int cell = 0;
            Image* image = AnimObjectImage(entry, r, cell);
            if (image != nullptr) {
                TRect<int> src = image->GetCellRect(cell);
                if (r.hasSrcRect) {
                    src = r.srcRect;
                    src.mWidth = std::min(src.mWidth, image->GetWidth());
                    src.mHeight = std::min(src.mHeight, image->GetHeight());
                }
                // Each pass rebuilds the matrix and the graphics state, so what a listener set for
                // one pass does not carry into the next. The answers are 0 to draw and stop
                // asking, 2 to drop the image, 3 to draw and ask again with j + 1, and anything
                // else to draw once. The limit on j ends a listener that keeps answering 3 after
                // 65 draws.
                for (int j = 0;; ++j) {
                    TavoMatrix3 gm = AnimAffine(f, entry.transform);
                    g->SetColorizeImages(true);
                    g->SetColor(d);
                    g->SetDrawMode(additive || r.additive ? 1 : entry.drawMode);
                    if (mImageScale != 1.0f) {
                        // Undoes the resolution of scaled artwork: with mImageScale = 2 the image
                        // has twice the pixels and is drawn at half size. The translation is left
                        // alone because it is already in animation units.
                        const float k = 1.0f / mImageScale;
                        gm.m00 *= k; gm.m01 *= k; gm.m10 *= k; gm.m11 *= k;
                    }
                    int answer = 1;
                    if (mListener != nullptr && slot.imageCallback) {
                        answer = mListener->VexAnimImagePredraw(mAnimId, inst, &slot, gm, image, g, j);
                        if (answer == 0)
                            slot.imageCallback = false;
                    }
                    if (answer == 2)
                        break;
                    // Moves the origin of the matrix from the top left corner of the cut to its
                    // centre, using the size left after the clamp above.
                    const TavoMatrix3 h = AnimAffine(gm, AnimTranslation(src.mWidth / 2.0f, src.mHeight / 2.0f));
                    if (mDebugTint)
                        g->SetColor(Color(255, 0, 0));
                    g->DrawImageMatrix(image, h, src, 0, 0);
                    if (answer != 3 || j >= 64)
                        break;
                }
            }
        }
        if (mListener != nullptr && slot.postdrawCallback)
            slot.postdrawCallback = mListener->VexAnimObjectPostdraw(mAnimId, g, inst, &slot, parent, color);
    }
    DrawEffects(g, inst, parent, color, 1);
    // A nested sprite ends with this reset too, in the middle of its parent's loop, so the image
    // step has to set colorizing and draw mode again for each image.
    g->SetColorizeImages(false);
    g->SetDrawMode(0);
}

// Draws the tree reflected across the width of the animation rectangle. Children get their cached
// transform directly as parent, since it already holds all their ancestors. Positions stay
// unreflected down to the image, where x becomes width minus x; reflecting at each level would
// cancel out at every second one.
void VexAnim::DrawSpriteMirrored(Graphics* g, VASpriteInst* inst, const TavoMatrix3* parent, const Color& color,
                                 bool additive, bool frozen) {
    if (inst->sprite == nullptr)
        return;
    frozen = AnimIsFrozen(inst, frozen);
    DrawEffects(g, inst, parent, color, 0);
    const TavoMatrix3 scaleZ = AnimScaleMatrix(mDrawScale);
    const float width = static_cast<float>(mAnimRect.mWidth);
    const VAFrame& frame = inst->CurrentFrame();
    for (std::size_t i = 0; i < frame.objects.size(); ++i) {
        const VAObjectInst& r = frame.objects[i];
        if (static_cast<std::size_t>(r.id) >= inst->slots.size())
            continue;
        VAObjectSlot& slot = inst->slots[static_cast<std::size_t>(r.id)];
        TavoMatrix3 m;
        Color c;
        if (r.isSprite && slot.child != nullptr) {
            m = slot.child->transform;
            c = slot.child->color;
        } else {
            CalcObjectPos(inst, i, frozen, m, c);
        }
        const Color d(c.mRed * color.mRed / 255, c.mGreen * color.mGreen / 255, c.mBlue * color.mBlue / 255,
                      c.mAlpha * color.mAlpha / 255);
        if (d.mAlpha == 0)
            continue;
        if (r.isSprite) {
            if (slot.child != nullptr)
                DrawSpriteMirrored(g, slot.child.get(), &m, d, additive || r.additive, frozen);
            continue;
        }
        if (r.resource < 0 || static_cast<std::size_t>(r.resource) >= mImages.size())
            continue;
        const VAImage& entry = mImages[static_cast<std::size_t>(r.resource)];
        int cell = 0;
        Image* image = AnimObjectImage(entry, r, cell);
        if (image == nullptr)
            continue;
        const TavoMatrix3 f = parent != nullptr ? AnimAffine(*parent, m)
                              : mDrawScale == 1.0f ? m
                                                   : AnimAffine(scaleZ, m);
        TavoMatrix3 gm = AnimAffine(f, entry.transform);
        g->SetColorizeImages(true);
        g->SetColor(d);
        g->SetDrawMode(additive || r.additive ? 1 : entry.drawMode);
        const TRect<int> src = r.hasSrcRect ? r.srcRect : image->GetCellRect(cell);
        if (mImageScale != 1.0f) {
            const float k = 1.0f / mImageScale;
            gm.m00 *= k; gm.m01 *= k; gm.m10 *= k; gm.m11 *= k;
        }
        // Makes the later reflection use the scaled width. With width 100 and scale 0.5, an x of
        // 10 becomes 60 and is reflected to 40, which equals 50 - 10.
        if (mDrawScale != 1.0f)
            gm.m02 += width * (1.0f - mDrawScale);
        const float w = static_cast<float>(src.mWidth);
        const float h = static_cast<float>(src.mHeight);
        const float tx = gm.m02;
        const float ty = gm.m12;
        if (mDebugTint)
            g->SetColor(Color(255, 0, 0));
        const bool identity = gm.m00 == 1.0f && gm.m01 == 0.0f && gm.m10 == 0.0f && gm.m11 == 1.0f;
        const bool rotation = gm.m00 == gm.m11 && gm.m01 == -gm.m10 &&
                              std::fabs(gm.m00 * gm.m00 + gm.m01 * gm.m01 - 1.0f) < 0.01f;
        if (identity) {
            // The right edge of the original becomes the left edge of the reflection: with width
            // 100, an image 20 wide at x = 10 lands at 70.
            g->DrawImageMirror(image, static_cast<int>(width - w - tx), static_cast<int>(ty), src);
        } else if (mVersion == 1 || rotation) {
            // Finds the centre of the turned image, reflects its x, and steps back by half the
            // size to get the corner of the unturned rectangle. For width 100, w = 20, h = 10, a
            // translation of 50, 0 and theta of a quarter turn, x is 100 - 10 - 50 - 5 = 35 and y
            // is -10 - 5 = -15. The angle is negated because a reflection reverses the sense of
            // rotation.
            const double theta = std::atan2(gm.m01, gm.m00);
            const double x = width - w / 2 - tx - (std::cos(theta) * w + std::sin(theta) * h) / 2;
            const double y = ty - std::sin(theta) * w / 2 + std::cos(theta) * h / 2 - h / 2;
            // Rounded: a quarter turn leaves cosines a hair off 0 that would drop a pixel.
            g->DrawImageRotated(image, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), -theta,
                                &src);
        } else {
            // For scaled or slanted images the centre is reflected and both off-diagonal terms
            // change sign, which turns a lean to the right into the same lean to the left while
            // the scale on each axis is kept.
            TavoMatrix3 hm = AnimAffine(gm, AnimTranslation(w / 2, h / 2));
            hm.m01 = -hm.m01;
            hm.m10 = -hm.m10;
            hm.m02 = width - hm.m02;
            g->DrawImageMatrix(image, hm, src, 0, 0);
        }
    }
    DrawEffects(g, inst, parent, color, 1);
    g->SetColorizeImages(false);
    g->SetDrawMode(0);
}

} // namespace Tavo
