// Drawing a particle effect: every visible layer, each enabled emitter in two passes, its
// particles as textured quads. Particles of one image and draw mode go out in batches of up
// to 1022 triangles per render-device call when the graphics has a 3-D device.

#include <algorithm>
#include <cmath>
#include <vector>

#include "TavoAppFramework/effects/particles/PIEffect.h"
#include "TavoAppFramework/effects/particles/PIEffectMath.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/RenderDevice3D.h"
#include "TavoAppFramework/graphics/TriangulatePolygon.h"

namespace Tavo {

namespace {

constexpr float kDrawPi = 3.14159f;

// Pending triangles of one image and draw mode; flushed as one device call.
struct PIEffectTriangleBatch {
    // Quads add two triangles at a time and a full batch is flushed before the next one, so count
    // stops at 1022 and stays inside the 1024 triangles of the array.
    static constexpr int kMaxTriangles = 1022;
    Graphics* g = nullptr;
    TexturedVertex vertices[1024 * 3];
    // Counts triangles, not vertices; the next free vertex is at count * 3.
    int count = 0;
    int drawMode = 0;
    Image* image = nullptr;
    float offsetX = 0.0f;
    float offsetY = 0.0f;

    // Empties the batch even when the image or graphics is null, in which case the pending
    // triangles are dropped. The call's colour is plain white because each vertex carries its
    // particle's colour in mColor.
    void Flush()
    {
        if (count == 0)
            return;
        if (image != nullptr && g != nullptr)
            g->DrawTrianglesTex(image, vertices, count, Color(255, 255, 255, 255), drawMode, offsetX, offsetY, true,
                                nullptr);
        count = 0;
    }
    // Room for one quad's two triangles (corners 0 1 2 and 2 1 3), written by the caller: the
    // corners go straight into the batch instead of through a copy.
    TexturedVertex* QuadSlot(Image* img, int mode)
    {
        // A change of image or mode ends the batch, because one device call takes a single image
        // and mode. The flush must come before the new values are stored, or the old triangles
        // would go out with the new image.
        if (mode != drawMode || img != image || count >= kMaxTriangles) {
            Flush();
            drawMode = mode;
            image = img;
        }
        TexturedVertex* v = &vertices[count * 3];
        // The two triangles are counted before the caller has written them, so all six vertices
        // must be filled before the next flush.
        count += 2;
        return v;
    }
};


// Works for the length of one PIEffect::Draw call. Layer refreshes the motion factors and calls
// List for each enabled emitter; List picks colours, may also move the particles, has their
// transforms computed and hands them to Emit, which writes a quad to the batch or draws it
// directly.
struct PIEffectDrawer {
    PIEffect& fx;
    Graphics* g;
    // Its offsets are also used by the unbatched drawing in Emit, so Draw must set them in both
    // cases.
    PIEffectTriangleBatch& batch;
    bool batched = false;
    float tps = 100.0f;

    void Layer(LayerInstance& s);
    void DrawBlocker(LayerInstance& s, Tavo::Blocker& b);
    void List(LayerInstance& s, EmitterInstance& e, ParticleList& list, bool pass1);
    void Emit(const Particle& p, std::uint32_t colour, int mode);
    // Stores the per-tick factors in the emitter type itself, where another emitter of the same
    // type overwrites them, so this must run just before the particles are stepped. At a frame
    // rate and tps of 100 the weight factor equals the weight; at a frame rate of 60 the bracket
    // becomes 0.98.
    void RefreshFactors(EmitterType& t, float weight, float spin, float motion)
    {
        t.weightFactor = weight * 100.0f * ((static_cast<float>(fx.frameRate) - 100.0f) * 0.0005f + 1.0f) / tps;
        // Turns degrees per second into radians per tick with the sign reversed: a spin of 180 at
        // 100 ticks gives about -0.0314.
        t.spinFactor = spin / tps * kDrawPi / -180.0f;
        t.motionRandFactor = motion;
    }
};

void PIEffectDrawer::Layer(LayerInstance& s)
{
    g->PushState();
    g->SetColorizeImages(true);
    float frame = fx.frameNum;
    for (EmitterInstance& e : s.emitters) {
        if (!e.enabled)
            continue;
        Emitter& ed = *e.emitter;
        // The first pass lays down dark backings under the particles of the second. List returns
        // early from the first pass for lists that have none to draw, so those are stepped and
        // drawn once.
        for (int pass = 0; pass < 2; ++pass) {
            bool pass1 = pass == 0;
            if (ed.useTypeList) {
                for (std::int32_t index : ed.typeList) {
                    // An index outside the definition's types is skipped, since it would read past
                    // the vector.
                    if (index < 0 || static_cast<std::size_t>(index) >= fx.definition->emitterTypes.size())
                        continue;
                    EmitterType& t = *fx.definition->emitterTypes[static_cast<std::size_t>(index)];
                    RefreshFactors(t, t.curves[ETC_EPWeight].GetValue(frame, 0.0f), t.curves[ETC_EPSpin].GetValue(frame, 0.0f),
                                   t.curves[ETC_EPMotionRand].GetValue(frame, 0.0f));
                }
                // With a type list, the particles hang in a list under each emitter particle. The
                // cast relies on emitterParticles holding nothing but EmitterParticle nodes.
                for (Particle* p = e.emitterParticles.head; p; p = p->next)
                    List(s, e, static_cast<EmitterParticle*>(p)->children, pass1);
            } else {
                if (ed.typeIndex >= 0 && static_cast<std::size_t>(ed.typeIndex) < fx.definition->emitterTypes.size()) {
                    EmitterType& t = *fx.definition->emitterTypes[static_cast<std::size_t>(ed.typeIndex)];
                    // Without a type list the factors come from the emitter's own curves instead
                    // of the type's.
                    RefreshFactors(t, ed.curves[EC_Weight].GetValue(frame, 0.0f), ed.curves[EC_Spin].GetValue(frame, 0.0f),
                                   ed.curves[EC_MotionRand].GetValue(frame, 0.0f));
                }
                List(s, e, e.particles, pass1);
            }
        }
    }
    g->SetDrawMode(0);
    // Visible deflectors (red) and force areas (magenta, with an arrow along the push) are
    // drawn as outlines over the particles, at their placed points of this step.
    auto activity = [&](const KeyedCurve& curve) {
        // Reads the curve as steps, not as a blend: the last key at or before the frame counts,
        // which needs keys in time order. Keys (0, 1) and (50, 0) give 1 at frame 30 and 0 from
        // frame 50; before the first key the result is 0, which means inactive.
        float value = 0.0f;
        for (const CurveKey& k : curve.keys) {
            if (k.time <= frame)
                value = k.value;
        }
        return value;
    };
    auto line = [&](EffectPoint a, EffectPoint b) {
        g->DrawLine(PIEffectMath::ToInt32(a.x), PIEffectMath::ToInt32(a.y), PIEffectMath::ToInt32(b.x),
                    PIEffectMath::ToInt32(b.y));
    };
    // Active blockers paint the layer's background over what is drawn so far. Pending batched
    // particles go out first, or they would land on top of the blocker.
    for (Tavo::Blocker& b : s.layer->blockers) {
        if (!(activity(b.curves[0]) > 0.99f))
            continue;
        batch.Flush();
        DrawBlocker(s, b);
    }
    for (Deflector& d : s.layer->deflectors) {
        if (!d.flag || !(activity(d.curves[0]) > 0.99f))
            continue;
        g->SetColor(Color(255, 0, 0, 255));
        float w = d.values[2];
        for (std::size_t i = 1; i < d.pointState.size(); ++i) {
            EffectPoint p1 = d.pointState[i - 1], p2 = d.pointState[i];
            // A thin deflector is a single line. A thicker one becomes a box reaching w to either
            // side, so its full width is 2 * w.
            if (w <= 1.5f) {
                line(p1, p2);
                continue;
            }
            float len = std::hypot(p2.x - p1.x, p2.y - p1.y);
            // Points that coincide leave u at zero, which avoids a division by zero and shrinks
            // the box to a point.
            EffectPoint u = {p2.x - p1.x, p2.y - p1.y};
            if (len != 0.0f)
                u = {u.x / len, u.y / len};
            const TavoMatrix3& m = fx.transform;
            // Only the linear part of the transform turns the normal, because the points are
            // already placed. With an identity transform, (0, 0) to (10, 0) and w = 3, n is (0, 1)
            // and the corners are (0, 3), (10, 3), (10, -3) and (0, -3).
            EffectPoint n = {m.m00 * -u.y + m.m01 * u.x, m.m10 * -u.y + m.m11 * u.x};
            EffectPoint o = {n.x * w, n.y * w};
            EffectPoint a = {p1.x + o.x, p1.y + o.y}, b = {p2.x + o.x, p2.y + o.y};
            EffectPoint c = {p2.x - o.x, p2.y - o.y}, e = {p1.x - o.x, p1.y - o.y};
            line(a, b);
            line(b, c);
            line(c, e);
            line(e, a);
        }
    }
    for (Force& f : s.layer->forces) {
        if (!f.flag || !(activity(f.curves[Force::Activity]) > 0.99f))
            continue;
        g->SetColor(Color(255, 0, 255, 255));
        // The remainder joins the last corner back to the first.
        for (int i = 0; i < 4; ++i)
            line(f.corners[i], f.corners[(i + 1) % 4]);
        // Both curves are in degrees and are added before the sign is reversed. A sum of 90 gives
        // about -1.57 radians, which puts the arrow's tip (5, 0) at about (0, -5) from the centre.
        float a = (f.curves[Force::Direction].GetValue(frame, 0.0f) + f.curves[Force::Angle].GetValue(frame, 0.0f)) *
                  -kDrawPi / 180.0f;
        float ca = std::cos(a), sa = std::sin(a);
        const EffectPoint arrow[3] = {{5, 0}, {-5, -10}, {-5, 10}};
        EffectPoint placed[3];
        for (int i = 0; i < 3; ++i)
            placed[i] = {arrow[i].x * ca - arrow[i].y * sa + f.centre.x, arrow[i].x * sa + arrow[i].y * ca + f.centre.y};
        line(placed[0], placed[1]);
        line(placed[1], placed[2]);
        line(placed[2], placed[0]);
    }
    g->PopState();
}

// Places the blocker's outline in the order own rotation, own and layer position, layer rotation,
// effect transform, then cuts it into triangles and fills them from the layer's colour map or with
// the effect colour.
void PIEffectDrawer::DrawBlocker(LayerInstance& s, Tavo::Blocker& b)
{
    constexpr float kBlockerPi = 3.1415927f;
    constexpr std::size_t kMaxBlockerPoints = 512;
    constexpr int kMaxBlockerTriangles = 256;
    float frame = fx.frameNum;
    Tavo::Layer& l = *s.layer;
    auto rotate = [](const TavoMatrix3& m, float degrees) {
        // The new rotation goes on the left, so it acts after whatever m already holds, its
        // translation included.
        return PIEffectMath::Rotation(degrees * kBlockerPi / 180.0f) * m;
    };
    TavoMatrix3 m;
    float a = b.curves[1].GetValue(frame, 0.0f);
    if (a != 0.0f)
        m = rotate(m, a);
    EffectPoint bp = b.positionTrack.GetPoint(frame);
    EffectPoint lp = l.positionTrack.GetPoint(frame);
    // Added after the blocker's own rotation, so that angle turns the shape about its own origin
    // and does not move its position.
    m.m02 += bp.x + lp.x;
    m.m12 += bp.y + lp.y;
    float la = l.layerCurve.GetValue(frame, 0.0f);
    // This turn comes after the translation and swings the position too: a blocker placed at (10,
    // 0) with a layer angle of 180 ends at (-10, 0).
    if (la != 0.0f)
        m = rotate(m, la);
    m = fx.transform * m;
    // Outline points beyond the first 512 are left out.
    std::size_t n = std::min(b.pointCurves.size(), kMaxBlockerPoints);
    std::vector<PolygonPoint> points(n);
    for (std::size_t i = 0; i < n; ++i) {
        EffectPoint p = b.pointCurves[i].GetPoint(frame);
        m.TransformPoint(p.x, p.y, points[i].x, points[i].y);
    }
    PolygonTriangle triangles[kMaxBlockerTriangles];
    int count = 0;
    // A refused outline (too many points) leaves count at 0: the blocker is not drawn.
    TriangulatePolygon(points.data(), static_cast<int>(n), triangles, kMaxBlockerTriangles, count);
    MemoryImage* map = s.colorMap;
    for (int t = 0; t < count; ++t) {
        const PolygonTriangle& tri = triangles[t];
        // The size test also protects the divisions by width and height below.
        if (map != nullptr && map->GetWidth() > 0 && map->GetHeight() > 0) {
            g->SetColor(Color(255, 255, 255, 255));
            TexturedVertex v[3];
            for (int i = 0; i < 3; ++i) {
                v[i].mX = tri.p[i].x;
                v[i].mY = tri.p[i].y;
                // The texture coordinate comes from the placed position, not from the outline, so
                // a moving blocker uncovers other parts of the map. With x = 30, an offset of 20
                // and a width of 200, mU is 0.25.
                v[i].mU = (tri.p[i].x + static_cast<float>(s.colorMapOffsetX)) / static_cast<float>(map->GetWidth());
                v[i].mV = (tri.p[i].y + static_cast<float>(s.colorMapOffsetY)) / static_cast<float>(map->GetHeight());
            }
            g->DrawTriangleTex(map, v[0], v[1], v[2]);
        } else {
            g->SetColor(fx.effectColor);
            Graphics::Point corners[3];
            for (int i = 0; i < 3; ++i) {
                corners[i][0] = PIEffectMath::ToInt32(tri.p[i].x);
                corners[i][1] = PIEffectMath::ToInt32(tri.p[i].y);
            }
            g->PolyFill(corners, 3, true);
        }
    }
}

// Needs p.transform to be computed already and works on a copy, so the effect's transform is not
// stored back in the particle. A particle without a cell or image is passed over.
void PIEffectDrawer::Emit(const Particle& p, std::uint32_t colour, int mode)
{
    const TextureFrame* cell = p.cell;
    if (cell == nullptr || cell->image == nullptr)
        return;
    ParticleTransform t = p.transform;
    const TavoMatrix3& m = fx.transform;
    if (fx.drawRotated) {
        ParticleTransform o = t;
        t.a = m.m00 * o.a + m.m01 * o.b;
        t.b = m.m10 * o.a + m.m11 * o.b;
        t.c = m.m00 * o.c + m.m01 * o.d;
        t.d = m.m10 * o.c + m.m11 * o.d;
        t.tx = m.m00 * o.tx + m.m01 * o.ty + m.m02;
        t.ty = m.m10 * o.tx + m.m11 * o.ty + m.m12;
    } else {
        t.a *= m.m00;
        t.b *= m.m00;
        t.c *= m.m11;
        t.d *= m.m11;
        // The effect's translation is not added here: Draw has already put it in the batch offsets
        // when the transform is unrotated, and adding it again would shift the quad twice.
        t.tx *= m.m00;
        t.ty *= m.m11;
    }
    const float sx[4] = {-1, 1, -1, 1};
    const float sy[4] = {-1, -1, 1, 1};
    const float us[4] = {cell->uMin, cell->uMax, cell->uMin, cell->uMax};
    const float vs[4] = {cell->vMin, cell->vMin, cell->vMax, cell->vMax};
    auto corner = [&](TexturedVertex& v, int i) {
        // (a, b) and (c, d) reach from the centre to the quad's edges, so they are half sizes.
        // With a = 8, d = 4, b = c = 0 and centre (100, 50), the corners are (92, 46), (108, 46),
        // (92, 54) and (108, 54).
        v.mX = t.tx + sx[i] * t.a + sy[i] * t.c;
        v.mY = t.ty + sx[i] * t.b + sy[i] * t.d;
        v.mZ = 0.0f;
        v.mW = 1.0f;
        v.mColor = colour;
        v.mReserved = 0;
        v.mU = us[i];
        v.mV = vs[i];
    };
    if (batched) {
        TexturedVertex* v = batch.QuadSlot(cell->image, mode);
        for (int i = 0; i < 3; ++i)
            corner(v[i], i);
        // The second triangle reuses corners 2 and 1, the shared diagonal, so four corner
        // computations fill six vertices.
        v[3] = v[2];
        v[4] = v[1];
        corner(v[5], 3);
    } else {
        TexturedVertex q[4];
        for (int i = 0; i < 4; ++i)
            corner(q[i], i);
        TexturedVertex tri[6] = {q[0], q[1], q[2], q[1], q[2], q[3]};
        Color c(static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>(colour & 0xFF), static_cast<int>(colour >> 24));
        // The clip rectangle is handed over when there is no driver device; otherwise the call
        // gets null.
        Rect clip = g->GetClipRect();
        g->DrawTrianglesTex(cell->image, tri, 2, c, mode, batch.offsetX, batch.offsetY, g->GetLinearBlend(),
                            g->HasDriverDevice() ? nullptr : &clip);
    }
}

// Draws one particle list in one of four ways. A draws in two passes with stored samples, B draws
// in one pass with stored samples, C moves the particles and draws them in the same walk, and D is
// that walk without the movement.
void PIEffectDrawer::List(LayerInstance& s, EmitterInstance& e, ParticleList& list, bool pass1)
{
    if (!e.active || list.head == nullptr) {
        // An empty list with a step pending goes on, so that the end of the function can clear the
        // flag.
        if (!e.active || !list.stepPending)
            return;
    }
    // Effect and layer colour multiply per channel: 128 and 128 give 16384 / 255 = 64. While
    // drawing, fx.color holds the final colour that Draw took from the graphics.
    Color combined((fx.color.mRed * s.color.mRed) / 255, (fx.color.mGreen * s.color.mGreen) / 255,
                   (fx.color.mBlue * s.color.mBlue) / 255, (fx.color.mAlpha * s.color.mAlpha) / 255);
    bool white = combined.mRed == 255 && combined.mGreen == 255 && combined.mBlue == 255;
    char path = (list.sampleColorMapEachTick || list.hasDarkBackingTypes) ? 'A'
                : (list.hasAttachedTypes || list.hasFollowRotationTypes) ? 'B'
                : list.stepPending                                          ? 'C'
                                                                            : 'D';
    // Without this return, the other ways would draw their particles a second time.
    if (path != 'A' && pass1)
        return;
    Emitter& ed = *e.emitter;
    float frame = fx.frameNum;
    auto tintWeight = [&](const Particle& p) {
        return ed.curves[EC_TintStrength].GetValue(frame, 0.0f) * p.emitterType->curves[ETC_TintStrength].GetValue(frame, 1.0f);
    };
    // B, C and D use the head particle's tint weight for the whole list, while A computes it again
    // at each change of type.
    float tint = list.head ? tintWeight(*list.head) : 0.0f;
    // v counts in 256ths, so 256 leaves alpha alone, 128 turns 255 into 127 and a negative v gives
    // 0. Adding 1 to a colour channel makes 255 a factor of 256, which changes nothing; 127 turns
    // 200 into 100.
    auto finish = [&](std::uint32_t c, std::int32_t v) -> std::uint32_t {
        std::uint32_t a = c >> 24, r = (c >> 16) & 0xFF, gr = (c >> 8) & 0xFF, b = c & 0xFF;
        if (white) {
            if (v != 256)
                a = (a * static_cast<std::uint32_t>(std::max(v, 0))) >> 8;
        } else {
            r = (r * static_cast<std::uint32_t>(combined.mRed + 1)) >> 8;
            gr = (gr * static_cast<std::uint32_t>(combined.mGreen + 1)) >> 8;
            b = (b * static_cast<std::uint32_t>(combined.mBlue + 1)) >> 8;
            a = (a * static_cast<std::uint32_t>(std::max(v, 0))) >> 8;
        }
        return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((gr & 0xFF) << 8) | (b & 0xFF);
    };
    // A particle without a type or table reads this shared default table, so looking up a sample
    // needs no null check.
    static const OverLifeTable kNoTable = {};
    auto tableOf = [&](const Particle& p) { return p.type && p.type->overLifeTable ? p.type->overLifeTable : &kNoTable; };

    if (path == 'A') {
        const ParticleType* previous = nullptr;
        bool skipType = false;
        int mode = 0;
        for (Particle* p = list.head; p; p = p->next) {
            const ParticleType* pt = p->type;
            // Type settings are worked out again only when the type differs from the previous
            // particle's, so runs of one type cost a single lookup.
            if (pt != previous) {
                previous = pt;
                // The first pass keeps just the types with both flags set; the second pass draws
                // every type, in mode 1 where drawModeFlag is set.
                skipType = pass1 && !(pt->drawModeFlag && pt->drawTwice);
                mode = (pt->drawModeFlag && !pass1) ? 1 : 0;
                tint = tintWeight(*p);
            }
            if (skipType)
                continue;
            // The divisor is one less than 2 to the 26th, so a counter at the 32-bit maximum
            // reaches sample 32, the last one. A counter of 100000000 gives sample 1; nothing is
            // blended between samples here.
            std::int32_t k = std::clamp(p->lifeCounter / 67108863, 0, 32);
            std::uint32_t c = tableOf(*p)->samples[k].color;
            if (pt->useParticleColor)
                c = (c & 0xFF000000u) | (p->imageColor & 0x00FFFFFFu);
            if (pt->useParticleAlpha)
                c = (p->imageColor & 0xFF000000u) | (c & 0x00FFFFFFu);
            if (tint != 0.0f)
                c = LerpColor(c, e.tintArgb, tint);
            // Dropping the colour and keeping the alpha makes the backing a black shape of the
            // particle.
            if (pass1)
                c &= 0xFF000000u;
            std::uint32_t out;
            if (white) {
                // Invisible particles are left out before the transform is computed, which saves
                // that work.
                if ((c >> 24) == 0)
                    continue;
                out = finish(c, p->emission->visibility);
            } else {
                std::uint32_t a = ((c >> 24) * static_cast<std::uint32_t>(combined.mAlpha)) / 255;
                if (a == 0)
                    continue;
                std::uint32_t r = (((c >> 16) & 0xFF) * static_cast<std::uint32_t>(combined.mRed)) / 255;
                std::uint32_t gr = (((c >> 8) & 0xFF) * static_cast<std::uint32_t>(combined.mGreen)) / 255;
                std::uint32_t b = ((c & 0xFF) * static_cast<std::uint32_t>(combined.mBlue)) / 255;
                out = (a << 24) | (r << 16) | (gr << 8) | b;
            }
            fx.ComputeParticleTransform(s, e, list, *p);
            Emit(*p, out, mode);
            p->sampled = true;
        }
        return;
    }
    if (path == 'B') {
        for (Particle* p = list.head; p; p = p->next) {
            std::int32_t k = std::clamp(p->lifeCounter / 67108863, 0, 32);
            // The mask chooses which bits of the table colour survive and colorBits supplies the
            // others.
            std::uint32_t c = (tableOf(*p)->samples[k].color & p->colorMask) | p->colorBits;
            if (tint != 0.0f)
                c = LerpColor(c, e.tintArgb, tint);
            std::uint32_t out = finish(c, p->emission->visibility);
            if ((out >> 24) == 0)
                continue;
            fx.ComputeParticleTransform(s, e, list, *p);
            Emit(*p, out, p->type->drawMode);
            p->sampled = true;
        }
        return;
    }
    bool step = path == 'C';
    EmitterType* firstType = list.head ? list.head->emitterType : nullptr;
    for (Particle* p = list.head; p;) {
        // Kept now because p may go back to the pool below, after which its links must not be
        // read.
        Particle* next = p->next;
        if (step) {
            // Added as unsigned so that passing the 32-bit maximum wraps to a negative number
            // instead of being undefined: 2147483600 + 100 becomes -2147483596. The test below
            // takes that as the end of life.
            p->lifeCounter = static_cast<std::int32_t>(static_cast<std::uint32_t>(p->lifeCounter) +
                                                       static_cast<std::uint32_t>(p->lifeStep));
            if (p->lifeCounter <= 0) {
                // Neighbours, head, tail and count are all put right before the particle goes back
                // to the pool, so the list holds no link to it.
                if (p->prev)
                    p->prev->next = p->next;
                if (p->next)
                    p->next->prev = p->prev;
                if (list.head == p)
                    list.head = p->next;
                if (list.tail == p)
                    list.tail = p->prev;
                --list.count;
                fx.particlePool.Give(p);
                p = next;
                continue;
            }
        }
        const OverLifeTable* table = tableOf(*p);
        // The bits from 26 up select the sample and the low 26 bits are the fraction towards the
        // next: 100663296 is 1.5 * 67108864, so k = 1 and f = 0.5. The shift gives at most 31, and
        // sample 32 is reached through the blend.
        std::int32_t k = std::clamp(p->lifeCounter >> 26, 0, 32);
        float f = static_cast<float>(p->lifeCounter & 0x3FFFFFF) * (1.0f / 67108864.0f);
        const OverLifeSample& s0 = table->samples[k];
        const OverLifeSample& s1 = table->samples[std::min(k + 1, 32)];
        if (step) {
            EmitterType& t = *firstType;
            EmissionState& x = *p->emission;
            // Random motion is added when the frame has changed, not at each tick. Every particle
            // takes two table entries, even when m is 0, and the index wraps at 1024.
            if (fx.frameChanged) {
                float r1 = fx.jitterTable[fx.jitterIndex & 1023];
                float r2 = fx.jitterTable[(fx.jitterIndex + 1) & 1023];
                fx.jitterIndex = (fx.jitterIndex + 2) % 1024;
                float m = t.motionRandFactor * s0.motionRandScale * (x.motionRandom + p->motionRandomVar);
                if (m > 0.0f) {
                    p->velocity.x += r1 * m;
                    p->velocity.y += r2 * m;
                }
            }
            // Velocity changes before position, so this tick's weight already counts in this
            // tick's move. Dividing by tps turns units per second into units per tick: 200 at 100
            // ticks and a scale of 1 moves 2 units.
            p->velocity.y += t.weightFactor * s0.weightFactor * (x.weight + p->weightVar);
            p->position.x += p->velocity.x / tps * s0.velocityScale;
            p->position.y += p->velocity.y / tps * s0.velocityScale;
            p->angle += t.spinFactor * s0.spinFactor * (x.spin + p->spinVar);
        }
        std::uint32_t c = LerpColor(s0.color, s1.color, static_cast<float>(static_cast<int>(f * 256.0f)) / 256.0f);
        c = (c & 0x00FFFFFFu) | (s0.color & 0xFF000000u);
        // Alpha blends too (LerpColor keeps the first colour's alpha byte).
        std::uint32_t a0 = s0.color >> 24, a1 = s1.color >> 24;
        auto w = static_cast<std::uint32_t>(f * 256.0f);
        // The weights add up to 256: alpha 255 fading to 0 with w = 64 gives 255 * 192 >> 8 = 191.
        c = (c & 0x00FFFFFFu) | ((((a0 * (256 - w) + a1 * w) >> 8) & 0xFF) << 24);
        c = (c & p->colorMask) | p->colorBits;
        if (tint != 0.0f)
            c = LerpColor(c, e.tintArgb, tint);
        std::uint32_t out = finish(c, p->emission->visibility);
        // An invisible particle has still been moved and aged above; just its transform and quad
        // are skipped.
        if ((out >> 24) != 0) {
            fx.ComputeScaledTransform(s, *p, s0.widthScale * (1.0f - f) + s1.widthScale * f,
                                      s0.heightScale * (1.0f - f) + s1.heightScale * f);
            Emit(*p, out, p->type->drawMode);
            p->sampled = true;
        }
        p = next;
    }
    // Cleared after the walk, so drawing again before another step is requested shows the
    // particles without moving them.
    if (step)
        list.stepPending = false;
}

}  // namespace

void PIEffect::Draw(Graphics* g)
{
    // A failed effect draws nothing (its records may be partly read).
    if (g == nullptr || !error.empty() || !loaded)
        return;
    // One batch, allocated at the first draw and kept, serves all effects, so two draws must not
    // overlap or nest.
    static PIEffectTriangleBatch* sharedBatch = new PIEffectTriangleBatch();
    PIEffectTriangleBatch& batch = *sharedBatch;
    // The member holds the graphics' final colour while the layers are drawn and is restored at
    // the end; otherwise each draw would start from the previous result.
    Color saved = color;
    g->SetColor(color);
    color = g->GetFinalColor();
    // The graphics pointer is null between draws, so leftover triangles would be discarded here
    // and not drawn with this effect's settings.
    batch.Flush();
    batch.g = g;
    batch.offsetX = g->GetTransX() - 0.5f;
    batch.offsetY = g->GetTransY() - 0.5f;
    batch.drawMode = 0;
    batch.image = nullptr;
    // An off-diagonal term means the full matrix must be applied to each particle in Emit. Without
    // one, the translation goes into the offsets below and Emit just scales.
    drawRotated = transform.m10 != 0.0f || transform.m01 != 0.0f;
    if (!drawRotated) {
        batch.offsetX += transform.m02;
        batch.offsetY += transform.m12;
    }
    // An index of -1 marks a table that has not been filled. Each entry is the product of two
    // numbers from -1 up to 1, so small values are more frequent: 0.5 and -0.4 give -0.2.
    if (jitterIndex == -1) {
        for (float& v : jitterTable) {
            float a = static_cast<float>(rand.Next() % 20000000u) / 10000000.0f - 1.0f;
            float b = static_cast<float>(rand.Next() % 20000000u) / 10000000.0f - 1.0f;
            v = a * b;
        }
        jitterIndex = 0;
    }
    PIEffectDrawer drawer{*this, g, batch, g->Get3D() != nullptr, TicksPerSecond()};
    for (LayerInstance& li : layerInstances) {
        if (li.visible)
            drawer.Layer(li);
    }
    // Sends out the last, partly filled batch while its graphics pointer is still set; after the
    // pointer is cleared, those triangles would be lost.
    batch.Flush();
    batch.g = nullptr;
    color = saved;
}

}  // namespace Tavo
