// Restoring a saved effect state block (a running effect captured at some frame). Every
// count and index of the block is checked against the loaded definition and the remaining
// bytes; a block that does not fit is refused whole and the effect stays cleared.

#include <cmath>

#include "TavoAppFramework/effects/particles/PIEffect.h"
#include "TavoAppFramework/effects/particles/PIEffectMath.h"

namespace Tavo {

namespace {

// Smallest size of a particle record, for bounding counts by the bytes left.
constexpr std::size_t kPIEffectMinRecordBytes = 4 * 4 + 3 * 16 + 4 + 2 + 8;

// Reads pieces of the block and remembers failure: once bad is set, nothing here clears it. Single
// reads are not tested. Callers run Check before they use a count or an index, and again after the
// last record.
struct PIEffectStateReader {
    PIEffect& fx;
    Buffer& in;
    std::size_t end;
    bool bad = false;

    bool Check()
    {
        if (in.HasReadError())
            bad = true;
        return !bad;
    }
    std::size_t Left() const { return in.GetBytesLeft(); }
    // Dividing the bytes left avoids the overflow that count * perRecord could cause. With 780
    // bytes left and 78 per record, 10 passes and 11 fails. A negative count is refused before the
    // cast could turn it into a huge one.
    bool CountFits(std::int32_t count, std::size_t perRecord)
    {
        if (count < 0 || static_cast<std::size_t>(count) > Left() / perRecord)
            bad = true;
        return !bad;
    }
    EffectPoint Point()
    {
        auto p = in.ReadDoublePairAsFloats();
        return {p.first, p.second};
    }
    void Emission(EmissionState& s)
    {
        // Only these four fields are in the block; weight, spin, motionRandom and visibility keep
        // the values they had.
        s.accumulator = in.ReadFloat();
        s.rateJitter = in.ReadFloat();
        s.spawned = in.ReadInt32();
        s.calls = static_cast<std::uint32_t>(in.ReadInt32());
    }
    // One particle record into p (type and spawn index already set).
    void Particle(LayerInstance& li, Tavo::Particle& p)
    {
        // Null for emitter particles, whose records therefore lack the fields that depend on a
        // particle type. Which optional fields follow is decided by the definition and not by the
        // data, so reading with a different definition would shift everything after the first
        // mismatch.
        const ParticleType* pt = p.type;
        p.age = in.ReadFloat();
        p.life = in.ReadFloat();
        p.lifeFraction = in.ReadFloat();
        p.zoom = in.ReadFloat();
        p.position = Point();
        p.velocity = Point();
        p.origin = Point();
        p.spawnOrigin = p.origin;
        if (pt && pt->attachedToEmitter) {
            p.shapeOffset = Point();
            p.spawnEmitterAngle = in.ReadFloat();
        }
        p.angle = in.ReadFloat();
        std::int16_t flags = in.ReadInt16();
        float* vars[9] = {&p.motionRandomVar, &p.velocityVar, &p.weightVar, &p.spinVar, &p.sizeVarX,
                          &p.sizeVarY,        &p.bounceVar,   &p.lifeVar,   &p.zoomVar};
        // Bit k tells whether the k-th variation is stored; absent ones take no bytes and become
        // 0. Flags of 5 (bits 0 and 2) mean that motionRandomVar and weightVar follow, in that
        // order. The order of vars is thus part of the format.
        for (int k = 0; k < 9; ++k)
            *vars[k] = (flags & (1 << k)) ? in.ReadFloat() : 0.0f;
        p.size.x = in.ReadFloat();
        p.size.y = in.ReadFloat();
        if (pt && pt->birthColorFromGradient)
            p.colorRandom = in.ReadFloat();
        if (pt && pt->randomStartFrame)
            in.ReadInt16();
        if (!li.layer->deflectors.empty())
            p.jitter = in.ReadFloat();
        // The life fraction as fixed point, with 2^31 for a whole life: 0.25 gives 536870912. A
        // fraction of 1 would not fit in 32 bits and saturates to 2147483647.
        double fixed = static_cast<double>(p.lifeFraction) * 2147483648.0;
        p.lifeCounter = PIEffectMath::ToInt32(fixed);
        double ticks = static_cast<double>(p.life) * fx.TicksPerSecond();
        // Share of the life that passes per tick. A life of 2 at 100 ticks per second is 200
        // ticks, so the step is 10737418. A life of zero ticks gets the largest step instead of a
        // division by zero.
        double step = ticks != 0.0 ? 2147483648.0 / ticks : 2147483648.0;
        p.lifeStep = PIEffectMath::ToInt32(step);
        p.colorMask = 0xFFFFFFFFu;
        p.colorBits = 0;
        if (pt && pt->birthColorFromGradient)
            p.colorMask = 0xFF000000u;
        if (pt && pt->birthColorCycle) {
            p.colorMask = 0xFF000000u;
            std::size_t n = pt->colorPoints.size();
            if (n > 0) {
                // Each colour point serves birthColorCycleStep consecutive spawn indices, then the
                // list starts over. With a step of 2 and 3 points, index 5 picks point 2 and index
                // 7 picks point 0. A negative step leaves a negative remainder, which the
                // correction below moves back into range.
                std::int64_t index = pt->birthColorCycleStep != 0 ? p.spawnIndex / pt->birthColorCycleStep : 0;
                index %= static_cast<std::int64_t>(n);
                if (index < 0)
                    index += static_cast<std::int64_t>(n);
                p.colorBits = pt->colorPoints[static_cast<std::size_t>(index)].color & 0x00FFFFFFu;
            }
        }
        p.startFrame = pt && pt->randomStartFrame ? static_cast<std::int32_t>(fx.rand.Next() & 32767u) : 0;
        auto frames = pt ? static_cast<std::int32_t>(pt->frames.size()) : 0;
        // A type without frames, or no type at all, must not reach the modulo, which would divide
        // by zero.
        p.imageFrame = frames > 0 ? p.startFrame % frames : p.startFrame;
    }
};

// Appends, so the list keeps the order of the stream. In an empty list the record becomes both
// head and tail.
void PIEffectLinkTail(ParticleList& list, Particle* p)
{
    p->next = nullptr;
    p->prev = list.tail;
    if (list.tail)
        list.tail->next = p;
    list.tail = p;
    if (!list.head)
        list.head = p;
    ++list.count;
}

}  // namespace

// An effect that already has an error is left untouched. Otherwise the old particles go before
// reading starts, and a failed read clears again, because ReadStateBlock may have linked some
// records by then.
bool PIEffect::LoadState(Buffer& buffer, bool startupForm)
{
    if (!error.empty())
        return false;
    ClearParticles();
    bool ok = ReadStateBlock(buffer, startupForm);
    if (!ok)
        ClearParticles();
    return ok;
}

bool PIEffect::ReadStateBlock(Buffer& in, bool startupForm)
{
    PIEffectStateReader r{*this, in, 0};
    // An error left from earlier reads of this buffer would otherwise make the first Check fail.
    in.ClearReadError();
    std::int32_t size = in.ReadInt32();
    if (!r.Check() || size < 0 || static_cast<std::size_t>(size) > in.GetBytesLeft())
        return false;
    // Offset just past the block, counted from the start of the data. With 1000 bytes in total,
    // 900 left after the size field and a size of 300, it is 400.
    std::size_t blockEnd = in.GetDataLen() - in.GetBytesLeft() + static_cast<std::size_t>(size);
    auto skipToEnd = [&]() {
        std::size_t at = in.GetDataLen() - in.GetBytesLeft();
        if (blockEnd > at) {
            std::vector<std::uint8_t> skip(blockEnd - at);
            in.ReadBytes(skip.data(), skip.size());
        }
    };
    std::int16_t version = in.ReadInt16();
    if (startupForm) {
        frameNum = in.ReadFloat();
        if (version == 0) {
            std::uint8_t ignored[36];
            in.ReadBoolean();
            in.ReadBytes(ignored, sizeof ignored);
            in.ReadBytes(ignored, sizeof ignored);
        }
    } else {
        std::string savedName = in.ReadString();
        std::int32_t check = in.ReadInt32();
        if (!loaded && !savedName.empty())
            LoadEffect(savedName);
        // Compared after the possible load above, so it tests the definition that the records will
        // be read against. The block is skipped on a mismatch so that the buffer stands behind it.
        if (static_cast<std::uint32_t>(check) != fingerprint) {
            skipToEnd();
            frameNum = 0.0f;
            return false;
        }
        frameNum = in.ReadFloat();
        std::string state = in.ReadString();
        // Has to be restored before the records are read, since reading a particle may draw its
        // start frame from this generator.
        rand.SetState(state);
        reseedPending = false;
        emitAfter = in.ReadBoolean();
        auto readMatrix = [&](TavoMatrix3& m) {
            auto v = in.ReadFloatArray9();
            m.m00 = v[0], m.m01 = v[1], m.m02 = v[2];
            m.m10 = v[3], m.m11 = v[4], m.m12 = v[5];
            m.m20 = v[6], m.m21 = v[7], m.m22 = v[8];
        };
        readMatrix(spawnTransform);
        readMatrix(transform);
    }
    // The self-comparison refuses NaN, which would also slip past the test for frame 0 below.
    if (!r.Check() || !(frameNum == frameNum))
        return false;
    // At frame 0 or earlier no records are read: the cleared effect is already the right state, so
    // this counts as success.
    if (frameNum <= 0.0f) {
        frameNum = 0.0f;
        skipToEnd();
        return true;
    }
    auto& types = definition->emitterTypes;
    // The block holds no layer or emitter counts; the walk follows the loaded instances, and its
    // order is the order of the data.
    for (LayerInstance& li : layerInstances) {
        for (EmitterInstance& ei : li.emitters) {
            Emitter& ed = *ei.emitter;
            if (in.ReadBoolean()) {
                auto v = in.ReadFloatArray9();
                TavoMatrix3& m = ei.transform;
                m.m00 = v[0], m.m01 = v[1], m.m02 = v[2];
                m.m10 = v[3], m.m11 = v[4], m.m12 = v[5];
                m.m20 = v[6], m.m21 = v[7], m.m22 = v[8];
            }
            ei.active = in.ReadBoolean();
            ei.emitting = in.ReadBoolean();
            // The lengths of both state lists come from the instance too, with the particle type
            // states first.
            for (EmissionState& s : ei.particleTypeState)
                r.Emission(s);
            for (EmissionState& s : ei.typeListState)
                r.Emission(s);
            std::int32_t epCount = in.ReadInt32();
            if (!r.Check() || !r.CountFits(epCount, kPIEffectMinRecordBytes))
                return false;
            for (std::int32_t i = 0; i < epCount; ++i) {
                std::int16_t entry = in.ReadInt16();
                if (!r.Check() || entry < 0 || static_cast<std::size_t>(entry) >= ed.typeList.size() ||
                    static_cast<std::size_t>(entry) >= ei.typeListState.size())
                    return false;
                EmitterType& t = *types[static_cast<std::size_t>(ed.typeList[static_cast<std::size_t>(entry)])];
                // The pool hands out raw storage, so the record must be constructed here. The
                // braces also zero the fields that the block does not hold, and type stays null,
                // which makes Particle skip the type-dependent fields.
                auto* ep = new (emitterParticlePool.Take()) EmitterParticle{};
                ep->children.ownedByEmitterParticle = true;
                // Sized before any child is read, because children keep pointers to its elements;
                // resizing it later would leave them dangling.
                ep->typeState.assign(t.particleTypes.size(), EmissionState());
                ep->emitterType = &t;
                ep->emission = &ei.typeListState[static_cast<std::size_t>(entry)];
                ep->spawnIndex = i;
                // Linked before its fields are read, so that a refusal further on still leaves the
                // record reachable from its list for clearing.
                PIEffectLinkTail(ei.emitterParticles, ep);
                r.Particle(li, *ep);
                for (EmissionState& s : ep->typeState)
                    r.Emission(s);
                std::int32_t childCount = in.ReadInt32();
                if (!r.Check() || !r.CountFits(childCount, kPIEffectMinRecordBytes))
                    return false;
                for (std::int32_t c = 0; c < childCount; ++c) {
                    std::int16_t typeIndex = in.ReadInt16();
                    if (!r.Check() || typeIndex < 0 || static_cast<std::size_t>(typeIndex) >= t.particleTypes.size())
                        return false;
                    auto* p = new (particlePool.Take()) Particle{};
                    p->type = &t.particleTypes[static_cast<std::size_t>(typeIndex)];
                    p->emission = &ep->typeState[static_cast<std::size_t>(typeIndex)];
                    p->emitterType = &t;
                    p->owner = ep;
                    p->spawnIndex = c;
                    PIEffectLinkTail(ep->children, p);
                    r.Particle(li, *p);
                    // Comes after the record is read, so that it works on the restored fields.
                    ComputeParticleTransform(li, ei, ep->children, *p);
                }
            }
            std::int32_t count = in.ReadInt32();
            if (!r.Check() || !r.CountFits(count, kPIEffectMinRecordBytes))
                return false;
            if (ed.typeIndex < 0 || static_cast<std::size_t>(ed.typeIndex) >= types.size())
                return false;
            EmitterType& t = *types[static_cast<std::size_t>(ed.typeIndex)];
            for (std::int32_t i = 0; i < count; ++i) {
                std::int16_t typeIndex = in.ReadInt16();
                // The index is used on two arrays, the type's particle types and this instance's
                // emission states, so it must fit both.
                if (!r.Check() || typeIndex < 0 || static_cast<std::size_t>(typeIndex) >= t.particleTypes.size() ||
                    static_cast<std::size_t>(typeIndex) >= ei.particleTypeState.size())
                    return false;
                auto* p = new (particlePool.Take()) Particle{};
                p->type = &t.particleTypes[static_cast<std::size_t>(typeIndex)];
                p->emission = &ei.particleTypeState[static_cast<std::size_t>(typeIndex)];
                p->emitterType = &t;
                p->spawnIndex = i;
                PIEffectLinkTail(ei.particles, p);
                r.Particle(li, *p);
                ComputeParticleTransform(li, ei, ei.particles, *p);
            }
            // Catches a read that ran out inside the last record, which no later index check would
            // notice.
            if (!r.Check())
                return false;
        }
    }
    return r.Check();
}

}  // namespace Tavo
