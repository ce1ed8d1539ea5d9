// The particle run time: the frame clock, emission, motion with collisions and death, the
// placement transform, spawn positions on emitter shapes and the saved-state restore.

#include <algorithm>
#include <cmath>
#include <limits>

#include "TavoAppFramework/effects/particles/PIEffect.h"
#include "TavoAppFramework/effects/particles/PIEffectMath.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/MemoryImage.h"

namespace Tavo {

namespace {

constexpr float kPIEffectPi = 3.14159f;
constexpr float kPIEffectHalfPi = 1.570795f;
// Used where degrees go into PIEffectMath::Rotation, while the shorter constants serve the scalar
// angle sums. Exchanging one for the other moves results by tiny amounts.
constexpr float kPIEffectPiPrecise = 3.1415927f;
// A first update never runs more frame steps (or warm-up passes) than this, whatever the
// file asks; and one particle list never holds more than kPIEffectMaxListParticles records, so a
// runaway curve cannot exhaust memory or time.
constexpr std::int32_t kPIEffectMaxSteps = 10000;
constexpr std::int32_t kPIEffectMaxListParticles = 20000;

EffectPoint PIEffectApply(const TavoMatrix3& m, EffectPoint p)
{
    EffectPoint out;
    m.TransformPoint(p.x, p.y, out.x, out.y);
    return out;
}

// Adds through unsigned arithmetic because signed overflow is undefined in C++. Life counters rely
// on the wrap: 2147483647 + 1 becomes -2147483648, and the update loops read a counter of 0 or
// less as the end of the particle's life.
std::int32_t PIEffectAddWrap(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// Value of the last key at or before frame (0 when none).
float PIEffectActivityAt(const KeyedCurve& curve, float frame)
{
    float value = 0.0f;
    // The value steps from key to key without blending: with keys 0 at frame 0 and 1 at frame 10,
    // frame 9.9 still gives 0. The last match in list order wins, so the result relies on keys
    // sorted by time.
    for (const CurveKey& k : curve.keys) {
        if (k.time <= frame)
            value = k.value;
    }
    return value;
}

// The particle's picture cell: its frame number wrapped into the type's frames; most types have
// one frame, which needs no division.
const TextureFrame* CellOf(const ParticleType& pt, std::int32_t imageFrame)
{
    auto frames = static_cast<std::int32_t>(pt.frames.size());
    if (frames <= 1)
        return frames == 1 ? &pt.frames[0] : nullptr;
    // The second wrap handles negative frame numbers, since % keeps the sign in C++: -1 with 4
    // frames gives -1, then 3, then 3.
    return &pt.frames[static_cast<std::size_t>(((imageFrame % frames) + frames) % frames)];
}

// Picks the over-life row from the life counter rather than from lifeFraction. A particle without
// a type or without a table reads a zero-initialised shared table, so the returned reference is
// valid in those cases too.
const OverLifeSample& PIEffectSample(const Particle& p)
{
    static const OverLifeTable kEmpty = {};
    const OverLifeTable* table = p.type && p.type->overLifeTable ? p.type->overLifeTable : &kEmpty;
    // The divisor is 2^26 - 1, so the positive counter range maps to rows 0 to 32. A counter of
    // 1073741824, half of a life, gives row 16, and the largest counter gives 32. The clamp keeps
    // a negative counter at row 0.
    std::int32_t k = p.lifeCounter / 67108863;
    k = std::clamp(k, 0, 32);
    return table->samples[k];
}

}  // namespace

// Short-lived helper that does the work of one update on an effect it only refers to. What must
// survive between updates belongs in fx, because Update and GetSpawnPosition build a new runner on
// each call. Both use brace initialisation, so the order of the two fields matters.
struct PIEffectRunner {
    PIEffect& fx;
    float tps;

    float Curve(KeyedCurve& c, float def = 0.0f) { return c.GetValue(fx.frameNum, def); }
    // Random value from -1 to 1, drawn from the effect's own generator, so the same seed and the
    // same order of calls repeat the same result.
    float Uniform() { return static_cast<float>(fx.rand.Next() % 20000000u) / 10000000.0f - 1.0f; }
    // Random value from 0 up to but not including 1.
    float Unit() { return static_cast<float>(fx.rand.Next() % 10000000u) / 10000000.0f; }
    // The product of two draws from -1 to 1 also stays in that range but gathers near 0, so large
    // variations are rare. It uses up two random numbers.
    float Jitter()
    {
        float a = Uniform();
        return a * Uniform();
    }
    // Fills the table once; an index of -1 marks it as not yet filled. UpdateList calls this
    // before the code that reaches TakeJitter, which would otherwise index the table at -1.
    void FillJitter()
    {
        if (fx.jitterIndex != -1)
            return;
        for (float& v : fx.jitterTable)
            v = Jitter();
        fx.jitterIndex = 0;
    }
    // Hands out two precomputed values, which saves random draws for each moving particle.
    // Starting from 0 the index stays even: 1022 reads entries 1022 and 1023 and then wraps to 0.
    void TakeJitter(float& r1, float& r2)
    {
        r1 = fx.jitterTable[fx.jitterIndex];
        r2 = fx.jitterTable[fx.jitterIndex + 1];
        fx.jitterIndex = (fx.jitterIndex + 2) % 1024;
    }
    // Indices come from effect data, so one outside the range gives null and callers skip that
    // type.
    EmitterType* TypeAt(std::int32_t index)
    {
        auto& types = fx.definition->emitterTypes;
        return index >= 0 && static_cast<std::size_t>(index) < types.size() ? types[index].get() : nullptr;
    }

    // Takes p out of the list without releasing it. Both ends are repaired, so removing the only
    // particle leaves head and tail null. p must be in this list, or the count goes wrong.
    static void Unlink(ParticleList& list, Particle* p)
    {
        if (p->prev)
            p->prev->next = p->next;
        if (p->next)
            p->next->prev = p->prev;
        if (list.head == p)
            list.head = p->next;
        if (list.tail == p)
            list.tail = p->prev;
        --list.count;
    }
    // For plain particles only. An EmitterParticle needs its destructor run and goes back to a
    // different pool, as UpdateEmitterParticles does. Callers read p->next before this call,
    // because the pool may reuse the memory.
    void FreeParticle(Particle* p, ParticleList& list)
    {
        Unlink(list, p);
        fx.particlePool.Give(p);
    }
    // Inserts at either end and overwrites both links of p, so p must not be in a list already.
    // Spawn passes the type's reverseOrder as atFront, which puts newer particles ahead of older
    // ones.
    static void Link(ParticleList& list, Particle* p, bool atFront)
    {
        if (atFront) {
            p->prev = nullptr;
            p->next = list.head;
            if (list.head)
                list.head->prev = p;
            list.head = p;
            if (!list.tail)
                list.tail = p;
        } else {
            p->next = nullptr;
            p->prev = list.tail;
            if (list.tail)
                list.tail->next = p;
            list.tail = p;
            if (!list.head)
                list.head = p;
        }
        ++list.count;
    }

    // ---- update ----

    void LayerStep(LayerInstance& s);
    void EmitterStep(LayerInstance& s, EmitterInstance& e);
    void Spawn(LayerInstance& s, EmitterInstance& e, EmitterType& t, const ParticleType* pt, EmissionState& x,
               ParticleList& list, EmitterParticle* owner);
    void UpdateList(LayerInstance& s, EmitterInstance& e, ParticleList& list);
    void SimpleStep(Particle& p);
    void Move(LayerInstance& s, EmitterInstance& e, ParticleList& list, Particle& p, EffectPoint d, bool updatedBefore,
              float bounceScale, KeyedCurve* bounceCurve, KeyedCurve* bounceOverLife, float bounceOverLifeDefault);
    static void SampleColorMap(const LayerInstance& s, const ParticleType& pt, Particle& p);
    void UpdateAttached(LayerInstance& s, EmitterInstance& e, ParticleList& list);
    void UpdateEmitterParticles(LayerInstance& s, EmitterInstance& e, ParticleList& list);
    // Stores per-tick factors on the emitter type, which several emitters can share. They must
    // therefore be set again just before the lists that use them are stepped. With weight 1, 100
    // frames and 100 ticks a second, weightFactor is 1 * 100 * 1 / 100 = 1; at 30 frames the
    // middle term drops to 0.965. Spin turns from degrees per second into radians per tick with
    // its sign reversed.
    void SetTypeFactors(EmitterType& t, float weight, float spin, float motion)
    {
        t.weightFactor = weight * 100.0f * ((static_cast<float>(fx.frameRate) - 100.0f) * 0.0005f + 1.0f) / tps;
        t.spinFactor = spin / tps * kPIEffectPi / -180.0f;
        t.motionRandFactor = motion;
    }
};

// Advances the effect by one tick, or by as many as it takes to reach firstFrame on the first run.
// An effect that is not loaded or has an error does nothing beyond clearing the step count.
void PIEffect::Update()
{
    stepsInLastUpdate = 0;
    if (!error.empty() || !loaded)
        return;
    ++updateCount;
    // At the doubled interval, updates with an even count are skipped. The counter is raised
    // first, so update 1 runs and update 2 does not.
    if (updateInterval == 2.0f * AppUpdateInterval && updateCount % 2 == 0)
        return;
    // Seeding waits until the first update that needs it. With a list of stored seeds one of them
    // is picked at random, so the effect plays one of a fixed set of variations; with an empty
    // list the random value itself is the seed.
    if (reseedPending) {
        std::uint32_t v = Tavo::Rand();
        std::uint32_t seed = randValues.empty() ? v : static_cast<std::uint32_t>(randValues[v % randValues.size()]);
        rand.SetSeed(seed);
        reseedPending = false;
    }
    // Frame 0 means the effect has not started. A stored start state then replaces the simulation
    // up to that point, and this update ends once the state has set a later frame. Clearing
    // reseedPending keeps the next update from seeding the generator again.
    if (frameNum == 0.0f && startState.GetDataLen() > 0) {
        startState.SeekFront();
        LoadState(startState, true);
        reseedPending = false;
        // A stored frame of 0 or less would be restored again on every update and the
        // effect would never advance: such a state starts normally instead.
        if (frameNum > 0.0f)
            return;
    }
    PIEffectRunner run{*this, TicksPerSecond()};
    bool firstStep = frameNum == 0.0f;
    // Runs once in normal play and repeats while the frame is still before firstFrame. At 30
    // frames and 100 ticks a second a step is 0.3, so a firstFrame of 30 takes about 101 passes,
    // the first of them tiny.
    do {
        // Cleared on each pass because the emitter steps add to them; after the loop they describe
        // the last pass alone.
        liveParticles = 0;
        liveEmitters = 0;
        run.tps = TicksPerSecond();
        // The first step is tiny but not zero: curves are still read practically at frame 0, yet
        // frameNum leaves 0, the value that marks an effect as not started.
        float step = firstStep ? 0.0001f : static_cast<float>(frameRate) / run.tps;
        auto before = PIEffectMath::ToInt64(frameNum);
        frameNum += step;
        // True when the whole frame number changes. Random motion is applied on such ticks only,
        // so its strength follows the frame rate and not the tick rate. With steps of 0.3, going
        // from 0.9 to 1.2 sets it and from 1.2 to 1.5 does not.
        frameChanged = PIEffectMath::ToInt64(frameNum) != before;
        for (LayerInstance& li : layerInstances)
            run.LayerStep(li);
        ++stepsInLastUpdate;
        firstStep = false;
        // With a frame rate of 0 the frame never moves, so the loop would run on to its step
        // limit. The negated test also stops on a step that is not a number.
        if (!(step > 0.0f))
            break;
    } while (frameNum < static_cast<float>(firstFrame) && stepsInLastUpdate < kPIEffectMaxSteps);
}

// Refreshes the layer's placement, then its deflectors and forces, and steps the emitters last,
// because Move tests particles against the points and corners worked out here for the same frame.
void PIEffectRunner::LayerStep(LayerInstance& s)
{
    Layer& l = *s.layer;
    EffectPoint lp = l.positionTrack.GetPoint(fx.frameNum);
    // Offset and angle are kept current even for a hidden layer. The return below then leaves its
    // emitters and particles as they are and out of the live counts.
    s.offset = {lp.x - l.startPosition.x, lp.y - l.startPosition.y};
    float layerAngle = Curve(l.layerCurve);
    s.angle = layerAngle * kPIEffectPi / -180.0f;
    if (!s.visible)
        return;
    // Order matters: the object is first moved to its own track point plus the layer's, then
    // turned by the layer angle. It therefore swings around the layer's origin and does not spin
    // in place. The effect's transform comes last.
    auto place = [&](TavoMatrix3 m, PointCurve& track) {
        EffectPoint tp = track.GetPoint(fx.frameNum);
        m.m02 += tp.x + lp.x;
        m.m12 += tp.y + lp.y;
        if (layerAngle != 0.0f)
            m = PIEffectMath::Rotation(layerAngle * kPIEffectPiPrecise / 180.0f) * m;
        return fx.transform * m;
    };
    for (Deflector& d : l.deflectors) {
        TavoMatrix3 m;
        float a = Curve(d.curves[1]);
        if (a != 0.0f)
            m = PIEffectMath::Rotation(a * kPIEffectPiPrecise / 180.0f) * m;
        m = place(m, d.positionTrack);
        // The transformed points are cached, one for each point curve, so Move can test many
        // particles against them without reading the curves again.
        d.pointState.resize(d.pointCurves.size());
        for (std::size_t i = 0; i < d.pointCurves.size(); ++i)
            d.pointState[i] = PIEffectApply(m, d.pointCurves[i].GetPoint(fx.frameNum));
    }
    for (Force& f : l.forces) {
        TavoMatrix3 m;
        // The corners below lie at -1 and 1, so half the size is the right scale: a width of 200
        // gives 100, and the corners run from -100 to 100.
        float hw = Curve(f.curves[Force::Width]) * 0.5f;
        float hh = Curve(f.curves[Force::Height]) * 0.5f;
        m.m00 *= hw;
        m.m01 *= hw;
        m.m10 *= hh;
        m.m11 *= hh;
        float c = Curve(f.curves[Force::Angle]);
        if (c != 0.0f)
            m = PIEffectMath::Rotation(c * kPIEffectPiPrecise / 180.0f) * m;
        m = place(m, f.positionTrack);
        static const EffectPoint kCorners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; ++i)
            f.corners[i] = PIEffectApply(m, kCorners[i]);
        f.centre = PIEffectApply(m, {0, 0});
    }
    // Must stay after the deflector and force loops; otherwise particles would collide with the
    // positions of the step before.
    for (EmitterInstance& e : s.emitters)
        EmitterStep(s, e);
}

// Steps one emitter: decides whether it is on, spawns, then moves the particles. When it switches
// on it may repeat this many times in one call, so that it appears to have been running already.
void PIEffectRunner::EmitterStep(LayerInstance& s, EmitterInstance& e)
{
    Emitter& ed = *e.emitter;
    e.tintArgb = (static_cast<std::uint32_t>(e.tint.mAlpha) << 24) | (static_cast<std::uint32_t>(e.tint.mRed) << 16) |
                 (static_cast<std::uint32_t>(e.tint.mGreen) << 8) | static_cast<std::uint32_t>(e.tint.mBlue);
    // Set before the enabled test, so a disabled emitter still has a current angle.
    // ComputeParticleTransform reads this field and not the curve.
    ed.angleRadians = Curve(ed.curves[EC_Angle]) * kPIEffectPi / 180.0f;
    if (!e.enabled)
        return;
    const std::vector<CurveKey>& activity = ed.curves[EC_Activity].keys;
    std::int32_t counted = 0;
    std::int32_t count = 0;
    // One pass is the normal case. The loop lowers the number first, so it is 0 during that pass
    // and the loop ends unless the warm-up below raises it.
    std::int64_t passes = 1;
    do {
        --passes;
        const CurveKey* last = nullptr;
        for (const CurveKey& k : activity) {
            if (k.time <= fx.frameNum)
                last = &k;
        }
        if (last && last->value > 0.99f) {
            // Only the change from off to on starts a warm-up. With emitterValue 30, 100 ticks and
            // 30 frames a second, 100 more passes follow. They all read the curves at the same
            // frame, since frameNum does not move here. The frame rate test guards the division.
            if (!e.active && fx.frameRate > 0)
                passes = PIEffectMath::ToInt64(tps * static_cast<float>(ed.emitterValue) /
                                                   static_cast<float>(fx.frameRate) +
                                                   static_cast<float>(passes));
            passes = std::clamp<std::int64_t>(passes, 0, kPIEffectMaxSteps);
            e.active = true;
        } else {
            e.active = false;
            passes = 0;
        }
        // Emission may begin at the first key that is not before frame 0.
        float start = 0.0f;
        for (const CurveKey& k : activity) {
            if (k.time >= 0.0f) {
                start = k.time;
                break;
            }
        }
        // Finds the last key that falls within the effect's length, with one frame of slack; its
        // value decides whether emission goes on after that key.
        CurveKey endKey;
        for (const CurveKey& k : activity) {
            if (k.time <= static_cast<float>(fx.lastFrame) + 1.0f)
                endKey = k;
        }
        // With keys 1 at frame 0 and 0 at frame 50 and a last frame of 100, the end key is the one
        // at 50, so frame 49 emits and frame 60 does not. If the end key holds 1, emission runs on
        // to the last frame, or past it when emitAfter is set.
        e.emitting = fx.frameNum >= start && (fx.frameNum < endKey.time || endKey.value > 0.99f) &&
                     (fx.frameNum < static_cast<float>(fx.lastFrame) || fx.emitAfter);
        counted = (e.active || (ed.useTypeList && e.emitting)) ? 1 : 0;
        if (ed.useTypeList) {
            // The type list and its emission states are read in parallel by index, so the loop
            // stops at the shorter of the two.
            for (std::size_t entry = 0; entry < ed.typeList.size() && entry < e.typeListState.size(); ++entry) {
                EmitterType* t = TypeAt(ed.typeList[entry]);
                if (!t)
                    continue;
                // In this mode the factors come from the type's own curves. The children stepped
                // further down read them through their emitterType.
                SetTypeFactors(*t, Curve(t->curves[ETC_EPWeight]), Curve(t->curves[ETC_EPSpin]),
                               Curve(t->curves[ETC_EPMotionRand]));
                Spawn(s, e, *t, nullptr, e.typeListState[entry], e.emitterParticles, nullptr);
            }
            // Emitter particles move before their children are spawned, so new children start from
            // the owner's position in this step.
            UpdateList(s, e, e.emitterParticles);
            count = 0;
            for (Particle* p = e.emitterParticles.head; p; p = p->next) {
                auto* ep = static_cast<EmitterParticle*>(p);
                EmitterType& t = *ep->emitterType;
                // Each emitter particle has its own emission state for each particle type, so its
                // fractions, counters and rate jitter are independent of those of its siblings.
                for (std::size_t k = 0; k < t.particleTypes.size() && k < ep->typeState.size(); ++k)
                    Spawn(s, e, t, &t.particleTypes[k], ep->typeState[k], ep->children, ep);
                UpdateList(s, e, ep->children);
                count += ep->children.count;
                ++counted;
            }
        } else {
            EmitterType* t = TypeAt(ed.typeIndex);
            if (t) {
                SetTypeFactors(*t, Curve(ed.curves[EC_Weight]), Curve(ed.curves[EC_Spin]),
                               Curve(ed.curves[EC_MotionRand]));
                for (std::size_t k = 0; k < t->particleTypes.size() && k < e.particleTypeState.size(); ++k)
                    Spawn(s, e, *t, &t->particleTypes[k], e.particleTypeState[k], e.particles, nullptr);
                UpdateList(s, e, e.particles);
            }
            count = e.particles.count;
        }
    } while (e.enabled && passes > 0);
    // Added after the loop, so a warm-up of many passes still counts the emitter and its surviving
    // particles once.
    fx.liveEmitters += counted;
    fx.liveParticles += count;
}

// Works out how many particles are due for one type, then creates and links them. A null ptc is
// allowed only with a list that holds emitter particles, since the other branches read the type
// without a test. owner is the emitter particle that gives birth, or null when the emitter does so
// itself.
void PIEffectRunner::Spawn(LayerInstance& s, EmitterInstance& e, EmitterType& t, const ParticleType* ptc,
                           EmissionState& x, ParticleList& list, EmitterParticle* owner)
{
    Emitter& ed = *e.emitter;
    auto* pt = const_cast<ParticleType*>(ptc);
    bool ep = list.holdsEmitterParticles;
    bool owned = list.ownedByEmitterParticle && owner != nullptr;
    float frame = fx.frameNum;
    // Chooses between two sets of curves: children of an emitter particle are scaled by their
    // emitter type, and particles spawned directly by the emitter's own curves.
    auto scale = [&](int emitterCurve, int ownedCurve) -> float {
        return owned ? t.curves[static_cast<std::size_t>(ownedCurve)].GetValue(frame, 0.0f)
                     : ed.curves[static_cast<std::size_t>(emitterCurve)].GetValue(frame, 0.0f);
    };
    if (pt) {
        // Combines two alphas so that full opacity is 256: 255 * 255 * 256 / 65025 = 256. With a
        // layer alpha of 128 the result is 128.
        std::int32_t a = (static_cast<std::int32_t>(fx.color.mAlpha) * s.color.mAlpha * 256) / 65025;
        // Curve values come from the effect file: infinite times zero must not reach the integer.
        x.visibility = PIEffectMath::ToInt32(Curve(ed.curves[EC_Visibility]) * Curve(t.curves[ETC_Visibility], 1.0f) *
                                             Curve(pt->curves[PTC_Visibility]) * static_cast<float>(a));
        // Stored in the shared emission state, through which the cheaper update paths read them.
        // Particles born earlier thus follow the current curve value as well.
        x.weight = Curve(pt->curves[PTC_Weight]);
        x.spin = Curve(pt->curves[PTC_Spin]);
        x.motionRandom = Curve(pt->curves[PTC_MotionRand]);
    }
    // The random part of the rate is held for 25 calls, which makes the flow swell and fade
    // instead of flickering. With a variation of 2 the first draw lies within 0.5 either way and
    // later draws within 0.75.
    if (x.calls % 25 == 0 && !ep && pt)
        x.rateJitter = Uniform() * (x.calls == 0 ? 0.5f : 0.75f) * Curve(pt->curves[PTC_NumberVar]) * 0.5f;
    ++x.calls;

    float g;
    if (ep) {
        g = Curve(t.curves[ETC_EPNumber]) * Curve(ed.curves[EC_Number]);
    } else {
        // The rate of a type is its number curve plus the held jitter, scaled by the emitter or
        // owner and by how far the owner's life has run.
        float n = scale(EC_Number, ETC_OwnedNumber);
        float ownerLife = owner ? owner->lifeFraction : 0.0f;
        g = n * (Curve(pt->curves[PTC_Number]) + x.rateJitter) *
            t.curves[ETC_NumberOverOwnerLife].GetValue(ownerLife, 1.0f);
        // Jitter can push the rate below 0, which must not eat into the accumulator. An owner past
        // its life stays in its list while children remain, and this is what stops it from
        // producing more.
        if (g < 0.0f || (owned && owner->lifeFraction >= 1.0f))
            g = 0.0f;
    }
    g *= e.emissionScale;
    if (ep) {
        g *= 30.0f;
    } else if (!owned) {
        // Bigger shapes emit more, so their density stays similar. A shape with fixed points
        // multiplies the rate by the number of points instead.
        float shapeFactor = 1.0f;
        switch (ed.shape) {
        case 1:
            if (ed.countX != 0) {
                shapeFactor = static_cast<float>(ed.countX);
            } else {
                std::int32_t length = 0;
                for (std::size_t k = 1; k < ed.pointCurves.size(); ++k) {
                    EffectPoint a = ed.pointCurves[k - 1].GetPoint(frame), b = ed.pointCurves[k].GetPoint(frame);
                    // The running length is cut to a whole number after each segment. A line of
                    // 350 units gives a factor of 10.
                    length = PIEffectMath::ToInt32(length + std::hypot(b.x - a.x, b.y - a.y));
                }
                shapeFactor = static_cast<float>(length) / 35.0f;
            }
            break;
        case 2: {
            float a = Curve(ed.curves[EC_Width]), b = Curve(ed.curves[EC_Height]);
            // Approximates the perimeter of the ellipse: for two radii of 35 it is about 220 units
            // and the factor about 6.28.
            shapeFactor = ed.countX != 0 ? static_cast<float>(ed.countX)
                                         : 6.28318f * std::sqrt((a * a + b * b) / 2.0f) / 35.0f;
            break;
        }
        case 3: {
            float w = Curve(ed.curves[EC_Width]), h = Curve(ed.curves[EC_Height]);
            // Grows with the area from a base of 1: 60 by 60 gives 3600 / 900 * 0.25 + 1 = 2.
            shapeFactor = ed.countX != 0 ? static_cast<float>(ed.countX) * static_cast<float>(ed.countY)
                                         : w * h / 900.0f * 0.25f + 1.0f;
            break;
        }
        case 4:
            shapeFactor = ed.countX != 0 ? static_cast<float>(ed.countX)
                                         : 6.28318f * std::fabs(Curve(ed.curves[EC_Width])) / 35.0f;
            break;
        default:
            break;
        }
        g *= shapeFactor;
    }
    // The rate is per second, so one tick adds a fraction that carries over. With both scales at
    // 1, a rate of 30 at 100 ticks a second adds 0.3: the fourth tick reaches 1.2, creates one
    // particle and keeps 0.2.
    x.accumulator += g / tps * PIEffect::DensityScale * fx.definition->spawnScale;
    // Dropping the fraction while emission is off means that nothing saved up bursts out when it
    // starts again.
    if (!((ed.useTypeList || e.active) && e.emitting))
        x.accumulator = 0.0f;
    bool attached = pt && pt->flag1;
    bool pickPoint = true;
    // Types with flag1 are not emitted at a rate. The list is topped up to a fixed number, one for
    // each point of the shape, and the accumulator from above is replaced by the shortfall.
    if (!ep && attached) {
        std::int32_t wanted = 1;
        if (ed.shape == 1 || ed.shape == 4) {
            wanted = ed.countX;
            pickPoint = ed.countX != 0;
        } else if (ed.shape == 3) {
            // A grid without points still gets one particle, placed at the emitter's position
            // because pickPoint is then false. For a line or circle without points the wanted
            // number stays 0.
            wanted = PIEffectMath::ToInt32(static_cast<double>(ed.countX) * ed.countY);
            pickPoint = wanted != 0;
            if (wanted == 0)
                wanted = 1;
        }
        std::int32_t have = 0;
        for (Particle* p = list.head; p; p = p->next)
            have += p->type == pt ? 1 : 0;
        // With 5 wanted and 3 present, 2 are created. A surplus gives a negative value, which
        // creates none.
        x.accumulator = static_cast<float>(static_cast<std::int64_t>(wanted) - have);
    }
    // Written as a negated comparison so that a value that is not a number also returns here.
    if (!(x.accumulator >= 1.0f))
        return;
    // One tick never creates more records than this (a runaway curve cannot exhaust memory).
    constexpr float kMaxPerCall = 100000.0f;
    // This also guarantees that the loop ends. Subtracting 1 from a very large float leaves it
    // unchanged, and rejected positions add nothing to the list, so the list limit alone would not
    // stop it.
    if (x.accumulator > kMaxPerCall)
        x.accumulator = kMaxPerCall;

    while (x.accumulator >= 1.0f) {
        // A full list discards what is still due instead of keeping it for later ticks.
        if (list.count >= kPIEffectMaxListParticles) {
            x.accumulator = 0.0f;
            break;
        }
        x.accumulator -= 1.0f;
        Particle* p;
        EmitterParticle* epr = nullptr;
        if (ep) {
            // The pool hands out raw storage and the object is constructed in it, so each path
            // that gives an emitter particle back must call its destructor first.
            epr = new (fx.emitterParticlePool.Take()) EmitterParticle{};
            epr->children.ownedByEmitterParticle = true;
            // EmitterStep walks these states in parallel with the type's particle types.
            epr->typeState.assign(t.particleTypes.size(), EmissionState());
            p = epr;
        } else {
            p = new (fx.particlePool.Take()) Particle{};
        }
        p->type = pt;
        // Particles keep a pointer to the emission state, so the vector holding x must not be
        // resized while they live.
        p->emission = &x;
        p->emitterType = &t;
        p->owner = owner;
        // The number selects the point on a shape and the colour of a cycle. A position rejected
        // further down has already used up its number.
        p->spawnIndex = x.spawned++;
        float f, r;
        if (ep || !pt->useOwnSpawnCurves) {
            f = scale(EC_EmissionAngle, ETC_OwnedEmissionAngle);
            r = scale(EC_EmissionRange, ETC_OwnedEmissionRange);
        } else {
            f = Curve(pt->curves[PTC_EmissionAngle]);
            r = Curve(pt->curves[PTC_EmissionRange]);
        }
        // The random draws from here on share one generator, so adding, removing or reordering one
        // changes what a given seed produces.
        float d = Uniform();
        // The base direction is the owner's angle or the emitter's angle with its sign reversed.
        // It is kept in the particle so that the placement code can later work out how far the
        // emitter has turned since birth.
        float w = owner ? owner->angle : -Curve(ed.curves[EC_Angle]) * kPIEffectPi / 180.0f;
        p->spawnEmitterAngle = w;
        if (pt) {
            p->startFrame = pt->randomStartFrame ? static_cast<std::int32_t>(fx.rand.Next() & 32767u) : 0;
            auto frames = static_cast<std::int32_t>(pt->frames.size());
            p->imageFrame = frames > 0 ? p->startFrame % frames : p->startFrame;
        }
        p->zoom = scale(EC_Zoom, ETC_OwnedZoom);
        float j = Jitter();
        if (ep) {
            p->lifeVar = Curve(t.curves[ETC_EPLifeVar]) * j;
            // Size uses one plain draw for both axes, so an emitter particle keeps its
            // proportions.
            p->sizeVarX = p->sizeVarY = Curve(t.curves[ETC_EPSizeVar]) * Uniform();
            p->velocityVar = Curve(t.curves[ETC_EPVelocityVar]) * Jitter();
            p->weightVar = Curve(t.curves[ETC_EPWeightVar]) * Jitter();
            p->spinVar = Curve(t.curves[ETC_EPSpinVar]) * Jitter();
            p->motionRandomVar = Curve(t.curves[ETC_EPMotionRandVar]) * Jitter();
            p->bounceVar = Curve(t.curves[ETC_EPBounceVar]) * Jitter();
            p->zoomVar = Curve(t.curves[ETC_EPZoomVar]) * Jitter();
        } else {
            p->lifeVar = Curve(pt->curves[PTC_LifeVar]) * j;
            p->sizeVarX = Curve(pt->curves[PTC_SizeVar]) * Jitter();
            // With sameSizeVariation the width's variation is reused and no further numbers are
            // drawn.
            p->sizeVarY = pt->sameSizeVariation ? p->sizeVarX : Curve(pt->curves[PTC_SizeYVar]) * Jitter();
            p->velocityVar = Curve(pt->curves[PTC_VelocityVar]) * Jitter();
            p->weightVar = Curve(pt->curves[PTC_WeightVar]) * Jitter();
            p->spinVar = Curve(pt->curves[PTC_SpinVar]) * Jitter();
            p->motionRandomVar = Curve(pt->curves[PTC_MotionRandVar]) * Jitter();
            p->bounceVar = Curve(pt->curves[PTC_BounceVar]) * Jitter();
            p->size.x = scale(EC_Size, ETC_OwnedSize) * (Curve(pt->curves[PTC_Size]) + p->sizeVarX);
            p->size.y = scale(EC_SizeY, ETC_OwnedSizeY) * (Curve(pt->curves[PTC_SizeY]) + p->sizeVarY);
            if (owner) {
                float sizeOverLife = t.curves[ETC_SizeOverOwnerLife].GetValue(owner->lifeFraction, 1.0f);
                // The owner passes on its own size variation and the state of its life at this
                // moment. For types without flag1 the result is fixed at birth.
                p->size.x *= (owner->sizeVarX + 1.0f) * sizeOverLife;
                p->size.y *= (owner->sizeVarY + 1.0f) * sizeOverLife;
                p->zoom *= (owner->zoomVar + 1.0f) * t.curves[ETC_ZoomOverOwnerLife].GetValue(owner->lifeFraction, 1.0f);
            }
        }
        // The range is the full width of the cone, hence the half: angle 90 and range 20 spread
        // from 80 to 100 degrees around the base direction.
        float dir = w - (f + r * d * 0.5f) * kPIEffectPi / 180.0f;
        p->colorRandom = Unit();
        p->age = 0.0f;
        p->jitter = Uniform();
        p->angle = 0.0f;
        float lifeScale = scale(EC_Life, ETC_OwnedLife);
        float life = ep ? (Curve(t.curves[ETC_EPLife]) + p->lifeVar) * 5.0f * lifeScale
                        : lifeScale * (Curve(pt->curves[PTC_Life]) + p->lifeVar);
        p->life = life;
        double lifeTicks = static_cast<double>(life) * static_cast<double>(tps);
        // A step of 0 keeps the counter at 1, so these particles never reach the end of a life by
        // counting.
        if (attached) {
            p->lifeCounter = 1;
            p->lifeStep = 0;
            p->lifeTicksInverse = 0.0f;
        } else if (life <= 1e-8f) {
            // Gone at its first update: the counter passes 2^31 - 1 there.
            p->lifeFraction = 1.0f;
            p->lifeCounter = std::numeric_limits<std::int32_t>::max();
            p->lifeStep = 1;
        } else {
            p->lifeTicksInverse = static_cast<float>(1.0 / lifeTicks);
            // The whole life is spread over 2^31, and the wrap marks its end. Two seconds at 100
            // ticks make 200 ticks and a step of 10737418: after 200 updates the counter is
            // 2147483600, and the next one overflows and frees the particle.
            p->lifeStep = PIEffectMath::ToInt32(2147483648.0 / lifeTicks);
        }
        EffectPoint shapeOffset;
        if (owner) {
            // A child starts where its owner is now. ComputeParticleTransform keeps the owner's
            // spawnOrigin current for this.
            p->origin = p->spawnOrigin = {owner->spawnOrigin.x + owner->position.x,
                                          owner->spawnOrigin.y + owner->position.y};
        } else {
            EffectPoint q0 = PIEffectApply(e.transform, ed.positionTrack.GetPoint(frame));
            q0 = PIEffectApply(fx.spawnTransform, q0);
            q0.x += e.positionOffset.x;
            q0.y += e.positionOffset.y;
            p->origin = p->spawnOrigin = q0;
            if (pickPoint) {
                bool rejected = false;
                // The call also turns dir to suit the shape, so the velocity must be worked out
                // after it.
                EffectPoint q = fx.GetSpawnPosition(e, *p, &dir, &rejected);
                if (rejected) {
                    // The particle is not linked yet, so it goes straight back to its pool;
                    // FreeParticle would lower the count of a list it never joined. The
                    // accumulator has already paid for it, so there is no second try in this pass.
                    if (epr) {
                        epr->~EmitterParticle();
                        fx.emitterParticlePool.Give(epr);
                    } else {
                        fx.particlePool.Give(p);
                    }
                    continue;
                }
                shapeOffset = {q.x - p->origin.x, q.y - p->origin.y};
            }
        }
        float speed = ep ? Curve(ed.curves[EC_Velocity]) * (Curve(t.curves[ETC_EPVelocity]) + p->velocityVar) * 160.0f
                         : scale(EC_Velocity, ETC_OwnedVelocity) * (Curve(pt->curves[PTC_Velocity]) + p->velocityVar);
        p->velocity = {std::cos(dir) * speed, std::sin(dir) * speed};
        // By default no colour is fixed at birth. The gradient and cycle branches below reduce the
        // mask to the alpha byte and put their own red, green and blue into colorBits.
        p->colorMask = 0xFFFFFFFFu;
        p->colorBits = 0;
        if (pt) {
            if (pt->alignToMotion) {
                if (p->velocity.x != 0.0f || p->velocity.y != 0.0f) {
                    p->angle = -dir;
                } else {
                    p->angle = (pt->flag1 && pt->flag3 && !pt->attachedToEmitter)
                                   ? Curve(ed.curves[EC_Angle]) * kPIEffectPi / 180.0f
                                   : 0.0f;
                }
                p->angle += static_cast<float>(pt->angleOffset) * kPIEffectPi / 180.0f;
            } else if (pt->randomStartAngle) {
                // Picks an angle within half the range on either side of the centre: centre 90 and
                // range 40 give 70 to 110 degrees, stored as negative radians.
                p->angle = (Uniform() * static_cast<float>(pt->startAngleRange) * 0.5f +
                            static_cast<float>(pt->startAngleCentre)) *
                           (-kPIEffectPi) / 180.0f;
            } else {
                p->angle = static_cast<float>(pt->startAngle) * kPIEffectPi / 180.0f;
            }
            const std::vector<ColorPoint>& keys = pt->colorPoints;
            std::size_t n = keys.size();
            if (pt->birthColorFromGradient) {
                p->colorMask = 0xFF000000u;
                std::uint32_t c = 0;
                if (pt->birthColorStepped) {
                    // Takes one key without blending: 3 keys and a random value of 0.5 give index
                    // 1. The limit to n - 1 covers rounding at the top end.
                    if (n > 0)
                        c = keys[std::min(static_cast<std::size_t>(p->colorRandom * static_cast<float>(n)), n - 1)].color;
                } else if (n == 1) {
                    c = keys[0].color;
                } else if (n > 1) {
                    float at = keys[0].time + p->colorRandom * (keys[n - 1].time - keys[0].time);
                    // The last colour stands if rounding leaves the position outside all spans.
                    c = keys[n - 1].color;
                    for (std::size_t i = 1; i < n; ++i) {
                        if (keys[i - 1].time <= at && at <= keys[i].time) {
                            float span = keys[i].time - keys[i - 1].time;
                            float fr = span > 0.0f ? std::min((at - keys[i - 1].time) / span, 1.0f) : 0.0f;
                            auto k = static_cast<std::uint32_t>(256.0f * fr);
                            std::uint32_t c0 = keys[i - 1].color, c1 = keys[i].color;
                            // Red and blue are blended in one multiplication and green in another.
                            // The weights add up to 256, so a channel needs at most 16 bits and
                            // cannot spill into its neighbour. At k = 128, channel values 0 and
                            // 200 give 100.
                            c = ((((c0 & 0x00FF00FFu) * (256 - k) + (c1 & 0x00FF00FFu) * k) >> 8) & 0x00FF00FFu) |
                                ((((c0 & 0x0000FF00u) * (256 - k) + (c1 & 0x0000FF00u) * k) >> 8) & 0x0000FF00u);
                            break;
                        }
                    }
                }
                p->colorBits = c & 0x00FFFFFFu;
            } else if (pt->birthColorCycle) {
                p->colorMask = 0xFF000000u;
                if (n > 0) {
                    std::int32_t step = pt->birthColorCycleStep;
                    // The step is how many births in a row share a colour: with 3, births 0 to 2
                    // take key 0 and births 3 to 5 take key 1. A step of 0 stays on the first key,
                    // and a negative index is brought back into range.
                    std::int64_t index = step != 0 ? p->spawnIndex / step : 0;
                    index %= static_cast<std::int64_t>(n);
                    if (index < 0)
                        index += static_cast<std::int64_t>(n);
                    p->colorBits = keys[static_cast<std::size_t>(index)].color & 0x00FFFFFFu;
                }
            }
        }
        // Stored without the emitter's rotation, because ComputeParticleTransform turns it by the
        // current angle; origin receives the offset as rotated at birth.
        p->shapeOffset = shapeOffset;
        float ea = Curve(ed.curves[EC_Angle]) * kPIEffectPiPrecise / 180.0f;
        EffectPoint rotated = PIEffectApply(PIEffectMath::Rotation(ea), shapeOffset);
        p->origin.x += rotated.x;
        p->origin.y += rotated.y;
        Link(list, p, t.reverseOrder);
    }
}

// The cheapest step, for lists without collisions, colour maps, animation or alignment to motion.
// It uses the factors cached by SetTypeFactors and Spawn and reads no curves.
void PIEffectRunner::SimpleStep(Particle& p)
{
    const OverLifeSample& s = PIEffectSample(p);
    EmitterType& t = *p.emitterType;
    EmissionState& x = *p.emission;
    if (fx.frameChanged) {
        float r1, r2;
        TakeJitter(r1, r2);
        float m = t.motionRandFactor * s.motionRandScale * (x.motionRandom + p.motionRandomVar);
        if (m > 0.0f) {
            p.velocity.x += r1 * m;
            p.velocity.y += r2 * m;
        }
    }
    p.velocity.y += t.weightFactor * s.weightFactor * (x.weight + p.weightVar);
    // The over-life scale affects the distance moved but is not multiplied into the stored
    // velocity, so it does not build up from tick to tick.
    p.position.x += p.velocity.x / tps * s.velocityScale;
    p.position.y += p.velocity.y / tps * s.velocityScale;
    p.angle += t.spinFactor * s.spinFactor * (x.spin + p.spinVar);
}

// Sends a list to the cheapest update its contents allow. Attached types and emitter particles
// have their own functions; the rest uses SimpleStep or the longer loop below.
void PIEffectRunner::UpdateList(LayerInstance& s, EmitterInstance& e, ParticleList& list)
{
    FillJitter();
    if (list.hasAttachedTypes) {
        UpdateAttached(s, e, list);
        return;
    }
    if (list.holdsEmitterParticles) {
        UpdateEmitterParticles(s, e, list);
        return;
    }
    // On this path death depends on lifeCounter alone, so particles of an inactive emitter still
    // live out their time. The fraction far past 1 reaches the bounce-over-life lookup in Move.
    if (!e.active) {
        for (Particle* p = list.head; p; p = p->next)
            p->lifeFraction = 2147483648.0f;
    }
    bool general = list.sampleColorMapEachTick || list.hasCollisionObjects;
    if (!general && !list.hasAnimatedTypes && !list.alignsToMotion) {
        // A call that finds no pending step only notes one and returns. The loop below runs when
        // the flag was already set.
        if (!list.stepPending) {
            list.stepPending = true;
            return;
        }
        for (Particle* p = list.head; p;) {
            // Read before the step, because a freed particle goes back to the pool and its links
            // can no longer be relied on.
            Particle* next = p->next;
            p->lifeCounter = PIEffectAddWrap(p->lifeCounter, p->lifeStep);
            if (p->lifeCounter <= 0)
                FreeParticle(p, list);
            else
                SimpleStep(*p);
            p = next;
        }
        return;
    }
    Emitter& ed = *e.emitter;
    bool ownedList = list.ownedByEmitterParticle;
    float fpsFactor = 1.0f + (static_cast<float>(fx.frameRate) - 100.0f) * 0.0005f;
    for (Particle* p = list.head; p;) {
        Particle* next = p->next;
        // Must be read before the counter moves: 0 means this is the first update, and Move then
        // skips the deflector test.
        bool updatedBefore = p->lifeCounter != 0;
        p->lifeCounter = PIEffectAddWrap(p->lifeCounter, p->lifeStep);
        if (p->lifeCounter <= 0) {
            FreeParticle(p, list);
            p = next;
            continue;
        }
        const ParticleType& pt = *p->type;
        EmitterType& t = *p->emitterType;
        const OverLifeSample& smp = PIEffectSample(*p);
        auto frames = static_cast<std::int32_t>(pt.frames.size());
        if (pt.animFrameHold != -1 && frames > 1) {
            p->age += 1.0f / tps;
            // The hold is the number of extra frames a picture stays: with a hold of 1 at 30
            // frames a second, one second advances 15 pictures. The random start frame is added
            // before the wrap.
            std::int64_t f = PIEffectMath::ToInt64(p->age * static_cast<float>(fx.frameRate) /
                                                   (static_cast<float>(pt.animFrameHold) + 1.0f)) +
                             p->startFrame;
            p->imageFrame = static_cast<std::int32_t>(((f % frames) + frames) % frames);
        } else if (general) {
            p->age += 1.0f / tps;
        }
        EffectPoint d;
        if (!general) {
            if (fx.frameChanged) {
                float r1, r2;
                TakeJitter(r1, r2);
                float m = t.motionRandFactor * smp.motionRandScale * (p->emission->motionRandom + p->motionRandomVar);
                if (m > 0.0f) {
                    p->velocity.x += r1 * m;
                    p->velocity.y += r2 * m;
                }
            }
            p->velocity.y += t.weightFactor * smp.weightFactor * (p->emission->weight + p->weightVar);
            d = {p->velocity.x / tps * smp.velocityScale, p->velocity.y / tps * smp.velocityScale};
            p->position.x += d.x;
            p->position.y += d.y;
        } else {
            // This branch reads the curves for each particle and does not use the cached factors,
            // choosing the owned curves when the list belongs to an emitter particle.
            float weightScale = (ownedList ? Curve(t.curves[ETC_OwnedWeight]) : Curve(ed.curves[EC_Weight])) * 100.0f;
            float spinFactor = -(ownedList ? Curve(t.curves[ETC_OwnedSpin]) : Curve(ed.curves[EC_Spin])) * kPIEffectPi / 180.0f / tps;
            float motionScale = ownedList ? Curve(t.curves[ETC_OwnedMotionRand]) : Curve(ed.curves[EC_MotionRand]);
            auto& ptc = const_cast<ParticleType&>(pt).curves;
            if (fx.frameChanged) {
                float r1, r2;
                TakeJitter(r1, r2);
                float m = smp.motionRandScale * motionScale * (ptc[PTC_MotionRand].GetValue(fx.frameNum, 0.0f) + p->motionRandomVar);
                if (m > 0.0f) {
                    p->velocity.x += r1 * m;
                    p->velocity.y += r2 * m;
                }
            }
            p->velocity.y += weightScale * smp.weightFactor * (p->weightVar + ptc[PTC_Weight].GetValue(fx.frameNum, 0.0f)) *
                             fpsFactor / tps;
            d = {p->velocity.x / tps * smp.velocityScale, p->velocity.y / tps * smp.velocityScale};
            float bounceScale = ownedList ? Curve(t.curves[ETC_OwnedBounce]) : Curve(ed.curves[EC_Bounce]);
            Move(s, e, list, *p, d, updatedBefore, bounceScale, &ptc[PTC_Bounce], &ptc[PTC_BounceOverLife], 0.0f);
            SampleColorMap(s, pt, *p);
            if (!pt.alignToMotion)
                p->angle += smp.spinFactor * spinFactor * (ptc[PTC_Spin].GetValue(fx.frameNum, 0.0f) + p->spinVar);
        }
        if (pt.alignToMotion) {
            // d is the displacement asked for in this tick, scaled over life. Move receives a
            // copy, so a bounce shows in the angle from the next tick on.
            if (pt.flag3)
                p->angle = std::atan2(d.y, d.x) + static_cast<float>(pt.angleOffset) * kPIEffectPi / 180.0f;
        } else if (!general) {
            p->angle += t.spinFactor * smp.spinFactor * (p->emission->spin + p->spinVar);
        }
        p = next;
    }
}

// Copies colour or alpha from the layer's map at the particle's place, either on each call (flag4,
// flag5) or only until the particle is marked as sampled.
void PIEffectRunner::SampleColorMap(const LayerInstance& s, const ParticleType& pt, Particle& p)
{
    // A layer without a map reads 0 as it does off the map's edges, so a particle keeps no colour
    // from a map its layer no longer has.
    if (!(pt.flag4 || pt.flag5 || (!p.sampled && (pt.useParticleColor || pt.useParticleAlpha))))
        return;
    MemoryImage* map = s.colorMap;
    // Uses the position from the last ComputeParticleTransform, so a particle whose transform has
    // not been refreshed in this step is sampled where it was before.
    auto px = PIEffectMath::ToInt64(p.transform.tx) + s.colorMapOffsetX;
    auto py = PIEffectMath::ToInt64(p.transform.ty) + s.colorMapOffsetY;
    std::uint32_t pixel = 0;
    std::uint32_t* pixels = map != nullptr ? map->GetPixels() : nullptr;
    if (pixels && px >= 0 && py >= 0 && px < map->GetWidth() && py < map->GetHeight())
        pixel = pixels[py * map->GetWidth() + px];
    bool colour = pt.flag4 || (!p.sampled && pt.useParticleColor);
    bool alpha = pt.flag5 || (!p.sampled && pt.useParticleAlpha);
    // Colour and alpha are replaced separately, so a type that takes one of them from the map
    // keeps the other.
    if (colour)
        p.imageColor = (p.imageColor & 0xFF000000u) | (pixel & 0x00FFFFFFu);
    if (alpha)
        p.imageColor = (pixel & 0xFF000000u) | (p.imageColor & 0x00FFFFFFu);
}

// Moves a particle by d, bounces it off deflector lines and lets force areas change its velocity.
// A force thus acts on the displacement of the next tick.
void PIEffectRunner::Move(LayerInstance& s, EmitterInstance& e, ParticleList& list, Particle& p, EffectPoint d,
                          bool updatedBefore, float bounceScale, KeyedCurve* bounceCurve, KeyedCurve* bounceOverLife,
                          float bounceOverLifeDefault)
{
    Layer& l = *s.layer;
    EffectPoint newPos;
    EffectPoint before = p.position;
    if (updatedBefore && !l.deflectors.empty()) {
        // The line test needs the placed positions before and after the move, so the transform is
        // computed twice. This cost is paid only in layers with deflectors.
        fx.ComputeParticleTransform(s, e, list, p);
        EffectPoint old = {p.transform.tx, p.transform.ty};
        p.position.x += d.x;
        p.position.y += d.y;
        fx.ComputeParticleTransform(s, e, list, p);
        newPos = {p.transform.tx, p.transform.ty};
        for (Deflector& def : l.deflectors) {
            if (PIEffectActivityAt(def.curves[0], fx.frameNum) < 0.99f || def.pointState.size() < 2)
                continue;
            for (std::size_t i = 1; i < def.pointState.size(); ++i) {
                EffectPoint a = def.pointState[i - 1], b = def.pointState[i];
                // The cached points include the effect's transform, but particle transforms do
                // not, so its translation is taken out again.
                a.x -= fx.transform.m02;
                a.y -= fx.transform.m12;
                b.x -= fx.transform.m02;
                b.y -= fx.transform.m12;
                float len = std::hypot(b.x - a.x, b.y - a.y);
                EffectPoint u = {b.x - a.x, b.y - a.y};
                if (len != 0.0f)
                    u = {u.x / len, u.y / len};
                EffectPoint n = {-u.y, u.x};
                // The jitter is fixed at birth, between -1 and 1. Each particle therefore meets
                // its own shifted copy of the line, and bounces spread over a band instead of a
                // sharp edge.
                float shift = def.values[2] * p.jitter;
                a = {a.x + n.x * shift, a.y + n.y * shift};
                b = {b.x + n.x * shift, b.y + n.y * shift};
                double ex = b.x - a.x, ey = b.y - a.y, mx = newPos.x - old.x, my = newPos.y - old.y;
                // Zero when the path and the line are parallel or the particle did not move; there
                // is then no single crossing point.
                double den = ey * mx - ex * my;
                if (den == 0.0)
                    continue;
                // ua is the place along the path and ub along the line; a hit needs both within 0
                // to 1. A path from (0,-1) to (0,1) across a line from (-1,0) to (1,0) gives a
                // divisor of -4 and 0.5 for both.
                double ua = ((old.y - a.y) * ex - ey * (old.x - a.x)) / den;
                double ub = (mx * (old.y - a.y) - my * (old.x - a.x)) / den;
                if (ua < 0.0 || ua > 1.0 || ub < 0.0 || ub > 1.0)
                    continue;
                // values[1] acts as the chance of a hit: at 1 no crossing is let through, at 0.5
                // about half are.
                if (Unit() > def.values[1])
                    continue;
                float bol = bounceOverLife ? bounceOverLife->GetValue(p.lifeFraction, bounceOverLifeDefault)
                                           : bounceOverLifeDefault;
                float bv = bounceCurve ? bounceCurve->GetValue(fx.frameNum, 0.0f) : 0.0f;
                float strength = def.values[0] * bounceScale * bol * (bv + p.bounceVar);
                float k = d.x * n.x + d.y * n.y;
                // Mirrors the displacement at the line: d = (1,1) on a horizontal line has k = 1
                // and becomes (1,-1).
                EffectPoint rr = {d.x + 2.0f * k * u.y, d.y - 2.0f * k * u.x};
                float q = rr.x != 0.0f ? std::min(std::fabs(rr.y / rr.x), 1.0f) : 1.0f;
                // Only the vertical part is damped, and less so on shallow paths. With strength
                // 0.25, (1,-1) has q = 1 and keeps half, while (10,-1) has q = 0.1 and keeps 0.95.
                rr.y *= q * std::sqrt(std::max(strength, 0.0f)) + (1.0f - q);
                p.velocity = {rr.x * 100.0f, rr.y * 100.0f};
                // A bouncing particle goes back to where it was before the move. Old and new
                // positions then agree, the divisor above is 0 for the remaining lines, and a
                // second bounce in this step is ruled out. With almost no strength it stays at the
                // moved position.
                if (strength > 0.001f)
                    p.position = before;
                fx.ComputeParticleTransform(s, e, list, p);
                newPos = {p.transform.tx, p.transform.ty};
            }
        }
    } else {
        p.position.x += d.x;
        p.position.y += d.y;
        // The placed position is needed for the force test only, so the transform is skipped in
        // layers without forces.
        if (!l.forces.empty()) {
            fx.ComputeParticleTransform(s, e, list, p);
            newPos = {p.transform.tx, p.transform.ty};
        }
    }
    for (Force& f : l.forces) {
        if (PIEffectActivityAt(f.curves[Force::Activity], fx.frameNum) < 0.99f)
            continue;
        static const int kEdges[4][2] = {{0, 3}, {1, 0}, {2, 1}, {3, 2}};
        bool inside = false;
        // Counts how many edges lie to the right of the point; an odd number means inside. The
        // range includes the lower end and not the upper, so a shared corner counts once, and a
        // horizontal edge never passes the test, which also avoids a division by zero.
        for (const auto& edge : kEdges) {
            EffectPoint a = f.corners[edge[0]], b = f.corners[edge[1]];
            float lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
            if (newPos.y >= lo && newPos.y < hi) {
                float x = a.x + (newPos.y - a.y) * (b.x - a.x) / (b.y - a.y);
                if (x > newPos.x)
                    inside = !inside;
            }
        }
        if (!inside)
            continue;
        float fps = static_cast<float>(fx.frameRate);
        float direction = -(Curve(f.curves[Force::Direction]) + Curve(f.curves[Force::Angle])) * kPIEffectPi / 180.0f;
        // At 100 frames a second and strength 1 this is 0.085, so the velocity changes by 8.5 in
        // one tick.
        float strength = fps * 0.085f / 100.0f * (1.0f + (fps - 100.0f) * 0.004f) * Curve(f.curves[Force::Strength]);
        p.velocity.x += std::cos(direction) * strength * 100.0f;
        p.velocity.y += std::sin(direction) * strength * 100.0f;
    }
}

// Steps a list that contains types with flag1, possibly mixed with ordinary ones. Curves are read
// directly at lifeFraction instead of through the sampled table.
void PIEffectRunner::UpdateAttached(LayerInstance& s, EmitterInstance& e, ParticleList& list)
{
    Emitter& ed = *e.emitter;
    float fpsFactor = 1.0f + (static_cast<float>(fx.frameRate) - 100.0f) * 0.0005f;
    for (Particle* p = list.head; p;) {
        Particle* next = p->next;
        const ParticleType& pt = *p->type;
        auto& ptc = const_cast<ParticleType&>(pt).curves;
        EmitterType& t = *p->emitterType;
        // Age serves as the first-update mark here, because particles with flag1 start with a life
        // counter of 1.
        bool updatedBefore = p->age != 0.0f;
        p->age += 1.0f / tps;
        if (pt.flag1) {
            const std::vector<CurveKey>& keys = ed.curves[EC_Activity].keys;
            std::size_t firstAhead = keys.size();
            // Attached particles have no life of their own, so progress through the first activity
            // span stands in for it. With keys at 0 and 100 and emitterValue 0, frame 50 gives
            // 0.5. Outside that span the fraction is held at 0.02.
            for (std::size_t i = 0; i < keys.size(); ++i) {
                if (keys[i].time >= fx.frameNum) {
                    firstAhead = i;
                    break;
                }
            }
            // With one key, "first key ahead" can be one past the end: there is no second key.
            p->lifeFraction = firstAhead == 1 && keys.size() > 1
                                  ? std::min(1.0f, (fx.frameNum + static_cast<float>(ed.emitterValue)) /
                                                       std::max(keys[1].time, 1.0f))
                                  : 0.02f;
        } else {
            p->lifeFraction = p->life > 0.0f ? p->age / p->life : 1.0f;
        }
        p->lifeCounter = PIEffectAddWrap(p->lifeCounter, p->lifeStep);
        if (p->lifeCounter < 1) {
            FreeParticle(p, list);
            p = next;
            continue;
        }
        auto frames = static_cast<std::int32_t>(pt.frames.size());
        std::int64_t f = pt.animFrameHold == -1
                             ? p->startFrame
                             : PIEffectMath::ToInt64(p->age * static_cast<float>(fx.frameRate) /
                                                     (static_cast<float>(pt.animFrameHold) + 1.0f)) +
                                   p->startFrame;
        p->imageFrame = frames > 0 ? static_cast<std::int32_t>(((f % frames) + frames) % frames)
                                   : static_cast<std::int32_t>(f);
        bool several = ((ed.shape == 1 || ed.shape == 4) && ed.countX != 0) ||
                       (ed.shape == 3 && ed.countX != 0 && ed.countY != 0);
        // Particles on a shape with fixed points are placed afresh on each update and so follow it
        // as it moves or changes size. spawnIndex gives each one the same point again, and no
        // random numbers are drawn for it. The null arguments leave out the direction and the mask
        // test.
        if (pt.flag1 && several && !list.ownedByEmitterParticle) {
            EffectPoint q = fx.GetSpawnPosition(e, *p, nullptr, nullptr);
            EffectPoint o = PIEffectApply(fx.spawnTransform, PIEffectApply(e.transform, ed.positionTrack.GetPoint(fx.frameNum)));
            o.x += e.positionOffset.x;
            o.y += e.positionOffset.y;
            p->origin = p->spawnOrigin = o;
            p->shapeOffset = {q.x - o.x, q.y - o.y};
            EffectPoint r = PIEffectApply(PIEffectMath::Rotation(Curve(ed.curves[EC_Angle]) * kPIEffectPiPrecise / 180.0f), p->shapeOffset);
            p->origin.x += r.x;
            p->origin.y += r.y;
        }
        if (pt.flag1 && pt.flag3 && !pt.attachedToEmitter) {
            EffectPoint tan = ed.positionTrack.GetTangent(fx.frameNum);
            float a = (tan.x != 0.0f || tan.y != 0.0f) ? std::atan2(tan.y, tan.x) : 0.0f;
            p->angle = a + static_cast<float>(pt.angleOffset) * kPIEffectPi / 180.0f;
        }
        bool ownedList = list.ownedByEmitterParticle;
        float motionScale = ownedList ? Curve(t.curves[ETC_OwnedMotionRand]) : Curve(ed.curves[EC_MotionRand]);
        float weightScale = ownedList ? Curve(t.curves[ETC_OwnedWeight]) : Curve(ed.curves[EC_Weight]);
        float spinScale = ownedList ? Curve(t.curves[ETC_OwnedSpin]) : Curve(ed.curves[EC_Spin]);
        if (fx.frameChanged) {
            // Four separate statements fix the order of the draws. This path does not use the
            // jitter table.
            float u1 = Uniform(), u2 = Uniform(), u3 = Uniform(), u4 = Uniform();
            float v = std::max(0.0f, motionScale * ptc[PTC_MotionRandOverLife].GetValue(p->lifeFraction, 0.0f) *
                                         (p->motionRandomVar + Curve(ptc[PTC_MotionRand])));
            p->velocity.x += v * u1 * u2;
            p->velocity.y += v * u3 * u4;
        }
        // The curve counts from 1: a value of 1 adds no weight, 2 adds the full weight and 0 the
        // same amount upward. Spin below works the same way.
        p->velocity.y += weightScale * (ptc[PTC_WeightOverLife].GetValue(p->lifeFraction, 0.0f) - 1.0f) *
                         (p->weightVar + Curve(ptc[PTC_Weight])) * 100.0f * fpsFactor / tps;
        float vol = ptc[PTC_VelocityOverLife].GetValue(p->lifeFraction, 0.0f);
        EffectPoint d = {p->velocity.x / tps * vol, p->velocity.y / tps * vol};
        float bounceScale = ownedList ? Curve(t.curves[ETC_OwnedBounce]) : Curve(ed.curves[EC_Bounce]);
        Move(s, e, list, *p, d, updatedBefore, bounceScale, &ptc[PTC_Bounce], &ptc[PTC_BounceOverLife], 0.0f);
        SampleColorMap(s, pt, *p);
        if (pt.alignToMotion && pt.flag3)
            p->angle = std::atan2(d.y, d.x) + static_cast<float>(pt.angleOffset) * kPIEffectPi / 180.0f;
        if (!pt.flag3)
            p->angle += (p->spinVar + Curve(ptc[PTC_Spin])) * spinScale *
                        (ptc[PTC_SpinOverLife].GetValue(p->lifeFraction, 0.0f) - 1.0f) * (-kPIEffectPi) / 180.0f / tps;
        p = next;
    }
}

// Moves the emitter particles themselves; EmitterStep handles their children afterwards. Over-life
// curves that have no value of their own count as 1 here, not 0.
void PIEffectRunner::UpdateEmitterParticles(LayerInstance& s, EmitterInstance& e, ParticleList& list)
{
    Emitter& ed = *e.emitter;
    float fpsFactor = 1.0f + (static_cast<float>(fx.frameRate) - 100.0f) * 0.0005f;
    for (Particle* p = list.head; p;) {
        Particle* next = p->next;
        auto* ep = static_cast<EmitterParticle*>(p);
        EmitterType& t = *p->emitterType;
        bool updatedBefore = p->age != 0.0f;
        p->age += 1.0f / tps;
        p->lifeFraction = p->life > 0.0f ? p->age / p->life : 1.0f;
        if (p->lifeFraction >= 0.9999999f || p->life <= 1e-8f) {
            // Children keep a pointer to their owner, so an expired emitter particle stays in the
            // list, without moving, until the last child is gone.
            if (ep->children.count == 0) {
                Unlink(list, p);
                ep->~EmitterParticle();
                fx.emitterParticlePool.Give(ep);
            }
            p = next;
            continue;
        }
        float motionScale = Curve(ed.curves[EC_MotionRand]);
        float weightScale = Curve(ed.curves[EC_Weight]);
        float spinScale = Curve(ed.curves[EC_Spin]);
        if (fx.frameChanged) {
            float u1 = Uniform(), u2 = Uniform(), u3 = Uniform(), u4 = Uniform();
            float v = std::max(0.0f, motionScale * t.curves[ETC_EPMotionRandOverLife].GetValue(p->lifeFraction, 1.0f) *
                                         (p->motionRandomVar + Curve(t.curves[ETC_EPMotionRand]))) * 30.0f;
            p->velocity.x += v * u1 * u2;
            p->velocity.y += v * u3 * u4;
        }
        p->velocity.y += weightScale * (t.curves[ETC_EPWeightOverLife].GetValue(p->lifeFraction, 1.0f) - 1.0f) *
                         (p->weightVar + Curve(t.curves[ETC_EPWeight])) * 0.5f * 100.0f * fpsFactor / tps;
        float vol = t.curves[ETC_EPVelocityOverLife].GetValue(p->lifeFraction, 1.0f);
        EffectPoint d = {p->velocity.x / tps * vol, p->velocity.y / tps * vol};
        Move(s, e, list, *p, d, updatedBefore, Curve(ed.curves[EC_Bounce]), &t.curves[ETC_EPBounce],
             &t.curves[ETC_EPBounceOverLife], 1.0f);
        p->angle -= (p->spinVar + Curve(t.curves[ETC_EPSpin])) * spinScale *
                    (t.curves[ETC_EPSpinOverLife].GetValue(p->lifeFraction, 1.0f) - 1.0f) * kPIEffectPi / 180.0f / tps * 160.0f;
        p = next;
    }
}

// ---- placement ----

void PIEffect::ComputeParticleTransform(LayerInstance& s, EmitterInstance& e, ParticleList& list, Particle& p)
{
    // Builds the particle's matrix and position from its own motion, the emitter and the layer. It
    // also writes cell and spawnOrigin, and for flag1 types size and zoom, so calling it changes
    // the particle. Move can call it several times in one step.
    Emitter& ed = *e.emitter;
    const ParticleType* pt = p.type;
    float frame = frameNum;
    float l = ed.angleRadians;
    EffectPoint origin;
    float a, b, c, d, tx, ty;
    // Emitter particles have no type and no picture, so their matrix holds just angle and zoom.
    if (pt == nullptr) {
        float th = p.angle, z = p.zoom;
        a = std::cos(th) * z;
        b = std::sin(th) * z;
        c = -std::sin(th) * z;
        d = std::cos(th) * z;
        tx = p.position.x * z;
        ty = p.position.y * z;
        origin = p.origin;
    } else {
        p.cell = CellOf(*pt, p.imageFrame);
        auto& ptc = const_cast<ParticleType*>(pt)->curves;
        EmitterType& t = *p.emitterType;
        bool owned = list.ownedByEmitterParticle;
        // Attached particles take their size from the curves at the current frame; others keep the
        // size given at birth.
        if (pt->flag1) {
            float sx = owned ? t.curves[ETC_OwnedSize].GetValue(frame, 0.0f) : ed.curves[EC_Size].GetValue(frame, 0.0f);
            float sy = owned ? t.curves[ETC_OwnedSizeY].GetValue(frame, 0.0f) : ed.curves[EC_SizeY].GetValue(frame, 0.0f);
            p.size.x = sx * (ptc[PTC_Size].GetValue(frame, 0.0f) + p.sizeVarX);
            p.size.y = sy * (ptc[PTC_SizeY].GetValue(frame, 0.0f) + p.sizeVarY);
        }
        const OverLifeSample& smp = PIEffectSample(p);
        // The lower limit applies to the scale before the picture size is multiplied in, so a
        // particle never shrinks away completely.
        float gx = std::max(smp.widthScale * p.size.x, 1.5f);
        float gy = std::max(smp.heightScale * p.size.y, 1.5f);
        float cellW = p.cell ? p.cell->sizeX : 0.0f;
        float cellH = p.cell ? p.cell->sizeY : 0.0f;
        gx *= cellW;
        gy *= cellH;
        // The frame turned with the emitter: a type bound to the emitter or following its
        // rotation moves in it.
        EffectPoint C = {1, 0}, D = {0, 1}, H = {0, 0};
        // C and D are the axes of the emitter's frame. They stay unrotated unless the type follows
        // the emitter's rotation; with an owner, its angle is applied on top.
        if (pt->usesEmitterRotation) {
            if (l != 0.0f) {
                C = {std::cos(l), std::sin(l)};
                D = {-std::sin(l), std::cos(l)};
            }
            if (p.owner && p.owner->angle != 0.0f) {
                TavoMatrix3 r = PIEffectMath::Rotation(p.owner->angle);
                TavoMatrix3 lin = r;
                lin.m02 = lin.m12 = 0.0f;
                C = PIEffectApply(lin, C);
                D = PIEffectApply(lin, D);
                H = PIEffectApply(lin, H);
            }
        }
        float w = pt->attachAmount;
        float th = p.angle;
        // attachAmount says how strongly the particle follows the emitter: 0 leaves the angle
        // alone and 1 adds the full turn.
        if (pt->attachedToEmitter)
            th += w * (p.owner ? p.owner->angle - p.spawnEmitterAngle : l);
        if (pt->flag1) {
            if (!(pt->flag3 && !pt->attachedToEmitter))
                th += l;
            p.zoom = (owned ? t.curves[ETC_OwnedZoom].GetValue(frame, 0.0f) : ed.curves[EC_Zoom].GetValue(frame, 0.0f)) *
                     t.curves[ETC_OwnedZoom].GetValue(frame, 1.0f);
        }
        EffectPoint pos = p.position;
        auto emitterPlace = [&]() {
            EffectPoint q = ed.positionTrack.GetPoint(frame);
            if (!owned) {
                q = PIEffectApply(spawnTransform, PIEffectApply(e.transform, q));
                q.x += e.positionOffset.x;
                q.y += e.positionOffset.y;
            }
            return EffectPoint{H.x + C.x * p.shapeOffset.x + D.x * p.shapeOffset.y + q.x,
                               H.y + C.y * p.shapeOffset.x + D.y * p.shapeOffset.y + q.y};
        };
        if (pt->attachedToEmitter) {
            // Undoes the emitter's angle at birth and applies the current one, then blends by
            // attachAmount. For a type that follows the rotation and has no owner, an emitter that
            // has not turned gives the same position back, so particles do not jump at birth.
            float cs = std::cos(p.spawnEmitterAngle), sn = std::sin(p.spawnEmitterAngle);
            EffectPoint r = {pos.x * cs - pos.y * sn, pos.x * sn + pos.y * cs};
            pos = {(H.x + C.x * r.x + D.x * r.y) * w + pos.x * (1.0f - w),
                   (H.y + C.y * r.x + D.y * r.y) * w + pos.y * (1.0f - w)};
        }
        float z = p.zoom;
        a = std::cos(th) * gx * z;
        b = std::sin(th) * gx * z;
        c = -std::sin(th) * gy * z;
        d = std::cos(th) * gy * z;
        // The anchor is expressed relative to the picture's longer side, to match the scaled size;
        // the lower limit prevents a division by zero.
        float ox = p.cell ? p.cell->anchorX / std::max(p.cell->maxSide, 1e-6f) : 0.0f;
        float oy = p.cell ? p.cell->anchorY / std::max(p.cell->maxSide, 1e-6f) : 0.0f;
        tx = (pos.x + ox * gx) * z;
        ty = (pos.y + oy * gy) * z;
        if (pt->flag1) {
            origin = emitterPlace();
        } else {
            origin = p.origin;
            if (pt->attachedToEmitter && !list.holdsEmitterParticles) {
                EffectPoint v = p.owner ? EffectPoint{p.owner->spawnOrigin.x + p.owner->shapeOffset.x + p.owner->position.x,
                                                      p.owner->spawnOrigin.y + p.owner->shapeOffset.y + p.owner->position.y}
                                        : emitterPlace();
                // With an amount of 0.5 the particle's origin lies halfway between its birthplace
                // and where the emitter is now.
                origin = {v.x * w + origin.x * (1.0f - w), v.y * w + origin.y * (1.0f - w)};
            }
        }
    }
    // Stored for others: children spawn from the owner's spawnOrigin plus its position, and
    // children bound to the emitter follow it.
    p.spawnOrigin = origin;
    tx += origin.x + s.offset.x;
    ty += origin.y + s.offset.y;
    // The offset is added first, so the layer's angle turns the finished position around the
    // origin along with both axes of the matrix.
    if (s.angle != 0.0f) {
        float ch = std::cos(s.angle), sh = std::sin(s.angle);
        auto rot = [&](float& x, float& y) {
            float nx = x * ch - y * sh, ny = x * sh + y * ch;
            x = nx;
            y = ny;
        };
        rot(a, b);
        rot(c, d);
        rot(tx, ty);
    }
    p.transform = {a, b, c, d, tx, ty};
}

void PIEffect::ComputeScaledTransform(LayerInstance& s, Particle& p, float fx, float fy)
{
    // Shorter variant of ComputeParticleTransform in which the caller supplies the over-life width
    // and height factors. It ignores binding to the emitter and leaves spawnOrigin alone, so it
    // does not replace the full function for attached types. The size limit, anchor and layer
    // steps must stay the same in both.
    const ParticleType* pt = p.type;
    p.cell = pt ? CellOf(*pt, p.imageFrame) : nullptr;
    float gx = std::max(p.size.x * fx, 1.5f) * (p.cell ? p.cell->sizeX : 0.0f);
    float gy = std::max(p.size.y * fy, 1.5f) * (p.cell ? p.cell->sizeY : 0.0f);
    float th = p.angle, z = p.zoom;
    float a = std::cos(th) * gx * z, b = std::sin(th) * gx * z;
    float c = -std::sin(th) * gy * z, d = std::cos(th) * gy * z;
    float ox = p.cell ? p.cell->anchorX / std::max(p.cell->maxSide, 1e-6f) : 0.0f;
    float oy = p.cell ? p.cell->anchorY / std::max(p.cell->maxSide, 1e-6f) : 0.0f;
    float tx = (p.position.x + ox * gx) * z + p.origin.x + s.offset.x;
    float ty = (p.position.y + oy * gy) * z + p.origin.y + s.offset.y;
    if (s.angle != 0.0f) {
        float ch = std::cos(s.angle), sh = std::sin(s.angle);
        auto rot = [&](float& x, float& y) {
            float nx = x * ch - y * sh, ny = x * sh + y * ch;
            x = nx;
            y = ny;
        };
        rot(a, b);
        rot(c, d);
        rot(tx, ty);
    }
    p.transform = {a, b, c, d, tx, ty};
}

// ---- spawn positions ----

EffectPoint PIEffect::GetSpawnPosition(EmitterInstance& instance, Particle& particle, float* angle, bool* rejected)
{
    // Finds a point on the emitter's shape and returns it with the emitter's and the effect's
    // transforms applied. angle and rejected may be null: without angle no direction is worked
    // out, and without rejected the mask is not consulted.
    Emitter& e = *instance.emitter;
    float t = frameNum;
    // Built only for its random helpers, which draw from this effect's own generator.
    PIEffectRunner run{*this, TicksPerSecond()};
    float x = 0.0f, y = 0.0f;
    auto direction = [&]() -> float {
        // Without emitOtherSide particles leave on the default side; with it alone they leave on
        // the opposite side, and with emitBothSides as well a draw decides. Only that last case
        // uses a random number.
        if (!e.emitOtherSide)
            return kPIEffectHalfPi;
        if (!e.emitBothSides)
            return -kPIEffectHalfPi;
        return (rand.Next() % 2 == 0) ? kPIEffectHalfPi : -kPIEffectHalfPi;
    };
    std::int32_t index = particle.spawnIndex;
    switch (e.shape) {
    case 1: {
        std::size_t n = e.pointCurves.size();
        if (n < 2)
            break;
        std::vector<EffectPoint> pts(n);
        for (std::size_t k = 0; k < n; ++k)
            pts[k] = e.pointCurves[k].GetPoint(t);
        // Segments are weighted by squared length, which saves the roots but favours long ones:
        // lengths 10 and 20 weigh 100 and 400, so the second gets four fifths of the random
        // points.
        auto seg2 = [&](std::size_t k) {
            float dx = pts[k + 1].x - pts[k].x, dy = pts[k + 1].y - pts[k].y;
            return dx * dx + dy * dy;
        };
        std::int32_t total = 0;
        for (std::size_t k = 0; k + 1 < n; ++k)
            total = PIEffectMath::ToInt32(static_cast<double>(total) + seg2(k));
        float h;
        if (e.countX != 0) {
            std::int64_t mod = index % e.countX;
            // Fixed points run from the first to the last end of the line: with 5 points, indices
            // 0 to 4 fall at 0, 1/4, 1/2, 3/4 and all of the total. A single point gets -1, which
            // matches no segment and so leaves the start of the line.
            h = e.countX != 1 ? static_cast<float>(mod * total) / static_cast<float>(e.countX - 1) : -1.0f;
        } else {
            h = run.Unit() * static_cast<float>(total);
        }
        std::size_t seg = 0;
        float f = 0.0f;
        std::int32_t startSum = 0;
        for (std::size_t k = 0; k + 1 < n; ++k) {
            float s2 = seg2(k);
            if (static_cast<float>(startSum) <= h && h <= static_cast<float>(startSum) + s2) {
                seg = k;
                f = s2 != 0.0f ? (h - static_cast<float>(startSum)) / s2 : 0.0f;
                break;
            }
            startSum = PIEffectMath::ToInt32(static_cast<double>(startSum) + s2);
        }
        x = pts[seg].x * (1.0f - f) + pts[seg + 1].x * f;
        y = pts[seg].y * (1.0f - f) + pts[seg + 1].y * f;
        if (angle)
            *angle += direction() + std::atan2(pts[seg + 1].y - pts[seg].y, pts[seg + 1].x - pts[seg].x) + kPIEffectHalfPi;
        break;
    }
    case 2: {
        float a = e.curves[EC_Width].GetValue(t, 0.0f);
        float b = e.curves[EC_Height].GetValue(t, 0.0f);
        float th;
        if (e.countX != 0) {
            // Spaces the points evenly and brings the angle into the range from -pi to pi that
            // redistribute expects: index 3 of 4 gives 4.71 and then -1.57.
            th = static_cast<float>(index % e.countX) * kPIEffectPi * 2.0f / static_cast<float>(e.countX);
            if (th > kPIEffectPi)
                th = th + -6.28318f;
        } else {
            th = run.Uniform() * kPIEffectPi;
        }
        // Bends the angle toward the ends of the longer axis, one quarter circle at a time. For
        // radii 200 and 100 the power is 1.3, so an angle of 0.785 becomes about 0.638. A zero
        // short radius returns the angle unchanged, which avoids dividing by it.
        auto redistribute = [&](float big, float small, bool wide) {
            if (!(small != 0.0f))
                return th;
            float p = (big / small - 1.0f) * 0.3f + 1.0f;
            if (wide) {
                if (th < -kPIEffectHalfPi)
                    return kPIEffectPi + kPIEffectHalfPi * std::pow((th + kPIEffectPi) / kPIEffectHalfPi, p);
                if (th < 0.0f)
                    return -kPIEffectHalfPi * std::pow(th / -kPIEffectHalfPi, p);
                if (th < kPIEffectHalfPi)
                    return kPIEffectHalfPi * std::pow(th / kPIEffectHalfPi, p);
                return kPIEffectPi - kPIEffectHalfPi * std::pow((kPIEffectPi - th) / kPIEffectHalfPi, p);
            }
            if (th < -kPIEffectHalfPi)
                return -kPIEffectHalfPi - kPIEffectHalfPi * std::pow((-kPIEffectHalfPi - th) / kPIEffectHalfPi, p);
            if (th < 0.0f)
                return -kPIEffectHalfPi + kPIEffectHalfPi * std::pow((th + kPIEffectHalfPi) / kPIEffectHalfPi, p);
            if (th < kPIEffectHalfPi)
                return kPIEffectHalfPi - kPIEffectHalfPi * std::pow((kPIEffectHalfPi - th) / kPIEffectHalfPi, p);
            return kPIEffectHalfPi + kPIEffectHalfPi * std::pow((th - kPIEffectHalfPi) / kPIEffectHalfPi, p);
        };
        if (a > b)
            th = redistribute(a, b, true);
        else if (b > a)
            th = redistribute(b, a, false);
        x = a * std::cos(th);
        y = b * std::sin(th);
        if (angle)
            *angle += th + direction();
        break;
    }
    case 3: {
        float w = e.curves[EC_Width].GetValue(t, 0.0f);
        float h = e.curves[EC_Height].GetValue(t, 0.0f);
        if (e.countX != 0) {
            // Fills the grid row by row and starts again after the last row. With 3 columns, index
            // 7 is row 2, column 1; for a width of 200 the columns lie at -100, 0 and 100. A
            // single column or row is centred, which avoids a division by zero.
            std::int32_t q = index / e.countX;
            x = e.countX >= 2 ? static_cast<float>((static_cast<double>(index % e.countX) / (e.countX - 1) - 0.5) * w) : 0.0f;
            y = e.countY >= 2 ? static_cast<float>((static_cast<double>(q % e.countY) / (e.countY - 1) - 0.5) * h) : 0.0f;
        } else {
            float rx = run.Uniform();
            x = w * rx * 0.5f;
            float ry = run.Uniform();
            y = h * ry * 0.5f;
        }
        MemoryImage* mask = instance.image ? instance.image->ToMemoryImage() : nullptr;
        if (rejected && mask && mask->GetWidth() > 0 && mask->GetHeight() > 0) {
            // Turns the position back into 0 to 1 across the rectangle. The clamp below is needed
            // at the far edge, where 1 would give a pixel just outside the mask.
            float u = w != 0.0f ? x / w + 0.5f : 0.0f;
            float v = h != 0.0f ? y / h + 0.5f : 0.0f;
            std::int32_t px = std::clamp(PIEffectMath::ToInt32(u * static_cast<float>(mask->GetWidth())), 0, mask->GetWidth() - 1);
            std::int32_t py = std::clamp(PIEffectMath::ToInt32(v * static_cast<float>(mask->GetHeight())), 0, mask->GetHeight() - 1);
            std::uint32_t* pixels = mask->GetPixels();
            if (pixels) {
                // Tests the top bit of alpha, so a pixel counts as opaque from 128 up. flagC
                // reverses the choice and keeps positions over the transparent part.
                bool opaque = (pixels[static_cast<std::size_t>(py) * mask->GetWidth() + px] & 0x80000000u) != 0;
                if (e.flagC ? opaque : !opaque)
                    *rejected = true;
            }
        }
        break;
    }
    case 4: {
        float r = e.curves[EC_Width].GetValue(t, 0.0f);
        float th = e.countX != 0 ? static_cast<float>(index % e.countX) * kPIEffectPi * 2.0f / static_cast<float>(e.countX)
                                 : run.Uniform() * kPIEffectPi;
        x = r * std::cos(th);
        y = r * std::sin(th);
        if (angle)
            *angle += th + direction();
        break;
    }
    default:
        break;
    }
    // An unknown shape, or a line with fewer than two points, leaves x and y at 0 and yields the
    // emitter's own position. The emitter's angle is not applied here; Spawn and UpdateAttached
    // turn the offset themselves.
    EffectPoint pos = e.positionTrack.GetPoint(t);
    pos.x += x + instance.positionOffset.x;
    pos.y += y + instance.positionOffset.y;
    pos = PIEffectApply(instance.transform, pos);
    return PIEffectApply(spawnTransform, pos);
}

}  // namespace Tavo
