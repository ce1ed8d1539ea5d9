#pragma once

// The records of a particle effect: the shared definition read from the effect file
// (textures, emitter types with their particle types, layers with emitters, deflectors,
// blockers and forces) and the per-effect run-time state (layer and emitter instances,
// emission states, particle lists and the pooled particle records).
//
// Naming: the loader's names are used for the definition records; the run-time side calls
// them EffectDef (EffectDefinition), LayerDef (Layer), EmitterDef (Emitter), DeflectorDef,
// BlockerDef, ForceDef, TextureDef (MultiTexture), LayerState (LayerInstance) and
// EmitterState (EmitterInstance); aliases below.
//
// Curve numbering. The file stores each record's curves as a numbered array; the roles
// below are the ones the update, emission and drawing give them.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/effects/particles/PIEffectCurves.h"
#include "TavoAppFramework/effects/particles/PIEffectOverLife.h"
#include "TavoAppFramework/graphics/Color.h"
#include "TavoAppFramework/graphics/TavoMatrix.h"

namespace Tavo {

class Image;
class MemoryImage;
struct MultiTexture;

struct TextureFrame {
    MultiTexture* texture = nullptr;
    Image* image = nullptr;
    float sizeX = 0.0f;
    float sizeY = 0.0f;
    float anchorX = 0.0f;
    float anchorY = 0.0f;
    float uMin = 0.0f;
    float vMin = 0.0f;
    float uMax = 0.0f;
    float vMax = 0.0f;
    float maxSide = 0.0f;
};

struct MultiTexture {
    std::vector<TextureFrame> frames;
    std::string name;
    // Held images: the frame images of an embedded texture, or the loaded image of a
    // texture that names a file (the effect's image id is this reference).
    std::vector<std::shared_ptr<Image>> frameImages;
    std::shared_ptr<Image> image;
    std::int32_t frameCount = 0;
    std::uint8_t insetFrames = 0;
};

// Particle-type curve roles.
enum ParticleTypeCurve : int {
    PTC_Life = 0,
    PTC_Number = 1,
    PTC_Size = 2,
    PTC_Velocity = 3,
    PTC_Weight = 4,
    PTC_Spin = 5,
    PTC_MotionRand = 6,
    PTC_Bounce = 7,
    PTC_Visibility = 8,
    PTC_LifeVar = 9,
    PTC_NumberVar = 10,
    PTC_SizeVar = 11,
    PTC_VelocityVar = 12,
    PTC_WeightVar = 13,
    PTC_SpinVar = 14,
    PTC_MotionRandVar = 15,
    PTC_WidthOverLife = 16,
    PTC_VelocityOverLife = 17,
    PTC_WeightOverLife = 18,
    PTC_SpinOverLife = 19,
    PTC_MotionRandOverLife = 20,
    PTC_BounceOverLife = 21,
    PTC_BounceVar = 22,
    PTC_EmissionAngle = 23,
    PTC_EmissionRange = 24,
    PTC_SizeY = 25,
    PTC_SizeYVar = 26,
    PTC_HeightOverLife = 27,
    PTC_Count = 28,
};

// Flag naming: the run time's "attached" is flag1 (size, angle and position recomputed from
// the emitter), "follows rotation" is attachedToEmitter with its blend attachAmount,
// "follows direction" is flag3, "keeps aspect" sameSizeVariation, "additive" drawModeFlag,
// "dark backing" drawTwice, "colour by random gradient" birthColorFromGradient, "random key"
// birthColorStepped, "colour by spawn index" birthColorCycle, colour and alpha "from the map
// every tick" flag4 and flag5, "at birth" useParticleColor and useParticleAlpha.
struct ParticleType {
    const OverLifeTable* overLifeTable = nullptr;
    std::string text;
    std::int32_t textureIndex = 0;
    std::vector<TextureFrame> frames;
    std::array<KeyedCurve, PTC_Count> curves;
    float imageAnchorX = 0.0f;
    float imageAnchorY = 0.0f;
    bool sameSizeVariation = false;
    bool drawModeFlag = false;
    bool flag1 = false;
    bool drawTwice = false;
    bool attachedToEmitter = false;
    std::int32_t animFrameHold = -1;
    bool randomStartFrame = false;
    float attachAmount = 0.0f;
    bool flipX = false;
    bool flipY = false;
    std::int32_t colorRepeat = 0;
    std::int32_t alphaRepeat = 0;
    bool birthColorFromGradient = false;
    bool birthColorCycle = false;
    bool useParticleColor = false;
    bool flag4 = false;
    bool useParticleAlpha = false;
    bool flag5 = false;
    std::int32_t birthColorCycleStep = 0;
    bool flag2 = false;
    bool birthColorStepped = false;
    bool useOwnSpawnCurves = false;
    bool flag3 = false;
    bool alignToMotion = false;
    bool randomStartAngle = false;
    std::int32_t angleOffset = 0;
    std::int32_t startAngle = 0;
    std::int32_t startAngleRange = 0;
    std::int32_t startAngleCentre = 0;
    bool usesEmitterRotation = false;
    std::vector<ColorPoint> colorPoints;
    std::vector<AlphaPoint> alphaPoints;
    std::int32_t drawMode = 0;
};

// Emitter-type curve roles ("EP" curves drive emitter particles, "owned" curves the
// particles that emitter particles emit).
enum EmitterTypeCurve : int {
    ETC_Visibility = 0,
    ETC_OwnedEmissionAngle = 1,
    ETC_OwnedEmissionRange = 2,
    ETC_NumberOverOwnerLife = 3,
    ETC_SizeOverOwnerLife = 4,
    ETC_ZoomOverOwnerLife = 5,
    ETC_TintStrength = 6,
    ETC_EPLife = 10,
    ETC_EPNumber = 11,
    ETC_EPVelocity = 12,
    ETC_EPWeight = 13,
    ETC_EPSpin = 14,
    ETC_EPMotionRand = 15,
    ETC_EPBounce = 16,
    ETC_EPLifeVar = 17,
    ETC_EPSizeVar = 18,
    ETC_EPVelocityVar = 19,
    ETC_EPWeightVar = 20,
    ETC_EPSpinVar = 21,
    ETC_EPMotionRandVar = 22,
    ETC_EPBounceVar = 23,
    ETC_EPZoomVar = 24,
    ETC_EPVelocityOverLife = 25,
    ETC_EPWeightOverLife = 26,
    ETC_EPSpinOverLife = 27,
    ETC_EPMotionRandOverLife = 28,
    ETC_EPBounceOverLife = 29,
    ETC_OwnedNumber = 30,
    ETC_OwnedLife = 31,
    ETC_OwnedSize = 32,
    ETC_OwnedSizeY = 33,
    ETC_OwnedVelocity = 34,
    ETC_OwnedWeight = 35,
    ETC_OwnedSpin = 36,
    ETC_OwnedMotionRand = 37,
    ETC_OwnedBounce = 38,
    ETC_OwnedZoom = 39,
    ETC_Count = 42,
};

struct EmitterType {
    std::string name;
    std::array<KeyedCurve, ETC_Count> curves;
    std::vector<ParticleType> particleTypes;
    bool recordFlag = false;
    bool reverseOrder = false;
    bool firstCurveHasKeys = false;
    // Per-tick factors written by the update and the drawing.
    float weightFactor = 0.0f;
    float spinFactor = 0.0f;
    float motionRandFactor = 0.0f;
};

// Emitter curve roles.
enum EmitterCurve : int {
    EC_Life = 0,
    EC_Number = 1,
    EC_Size = 2,
    EC_Velocity = 3,
    EC_Weight = 4,
    EC_Spin = 5,
    EC_MotionRand = 6,
    EC_Bounce = 7,
    EC_Zoom = 8,
    EC_Visibility = 9,
    EC_TintStrength = 10,
    EC_EmissionAngle = 11,
    EC_EmissionRange = 12,
    EC_Activity = 13,
    EC_Angle = 14,
    EC_Width = 15,
    EC_Height = 16,
    EC_SizeY = 17,
    EC_Count = 19,
};

struct Emitter {
    std::string name;
    std::int32_t emitterValue = 0;  // warm-up frames
    std::int32_t typeIndex = 0;
    std::int32_t shape = 0;
    std::uint8_t emitOtherSide = 0;
    std::uint8_t emitBothSides = 0;
    std::int32_t countX = 0;
    std::int32_t countY = 0;
    std::uint8_t useTypeList = 0;
    std::vector<std::int32_t> typeList;
    std::uint8_t flagC = 0;
    PointCurve positionTrack;
    std::array<KeyedCurve, EC_Count> curves;
    std::vector<PointCurve> pointCurves;
    float angleRadians = 0.0f;  // cache written by the update
};

// values: strength, hit chance, jitter width; flag: visible; curves: activity, angle.
struct Deflector {
    std::string name;
    float values[3] = {0.0f, 0.0f, 0.0f};
    std::uint8_t flag = 0;
    PointCurve positionTrack;
    std::array<KeyedCurve, 2> curves;
    std::vector<PointCurve> pointCurves;
    std::vector<EffectPoint> pointState;  // placed points, written by the update
};

// curves: activity, angle.
struct Blocker {
    std::string name;
    PointCurve positionTrack;
    std::array<KeyedCurve, 2> curves;
    std::vector<PointCurve> pointCurves;
};

// flag: visible; curves: strength, direction, activity, angle, width, height.
struct Force {
    enum : int { Strength = 0, Direction = 1, Activity = 2, Angle = 3, Width = 4, Height = 5 };
    std::string name;
    std::uint8_t flag = 0;
    PointCurve positionTrack;
    std::array<KeyedCurve, 6> curves;
    EffectPoint corners[4];
    EffectPoint centre;
};

struct Layer {
    std::string name;
    std::vector<Emitter> emitters;
    std::vector<Deflector> deflectors;
    std::vector<Blocker> blockers;
    std::vector<Force> forces;
    PointCurve positionTrack;
    EffectPoint startPosition;
    KeyedCurve layerCurve;  // the layer's angle in degrees
};

struct EffectDefinition {
    std::int32_t refCount = 1;
    float spawnScale = 1.0f;
    std::vector<std::unique_ptr<EmitterType>> emitterTypes;
    std::vector<std::unique_ptr<MultiTexture>> textures;
    std::vector<Layer> layers;
    // Tagged files: object index of an emitter type in the stream -> its position.
    std::map<std::int32_t, std::int32_t> typeByObjectIndex;
    std::uint8_t usesAtlas = 0;
};

// ---- run time ----

struct EmissionState {
    float accumulator = 0.0f;
    float rateJitter = 0.0f;
    std::int32_t spawned = 0;
    std::uint32_t calls = 0;
    float weight = 0.0f;
    float spin = 0.0f;
    float motionRandom = 0.0f;
    std::int32_t visibility = 0;
};

struct ParticleTransform {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;
};

struct EmitterParticle;

// A pooled record; plain data, created and reset by the emission.
// The fields every tick's step reads and writes come first, so that the step touches one or two
// cache lines of each record.
struct Particle {
    Particle* next;
    const ParticleType* type;
    EmissionState* emission;
    EmitterType* emitterType;
    EffectPoint position;
    EffectPoint velocity;
    std::int32_t lifeCounter;
    std::int32_t lifeStep;
    float angle;
    float motionRandomVar, weightVar, spinVar;
    Particle* prev;
    EmitterParticle* owner;
    std::int32_t imageFrame;
    std::int32_t startFrame;
    float lifeFraction;
    float age;
    float life;
    float lifeTicksInverse;
    float velocityVar, sizeVarX, sizeVarY, bounceVar, lifeVar, zoomVar;
    EffectPoint size;
    float zoom;
    std::uint32_t colorMask;
    std::uint32_t colorBits;
    float colorRandom;
    float jitter;
    EffectPoint origin;
    EffectPoint spawnOrigin;
    EffectPoint shapeOffset;
    float spawnEmitterAngle;
    std::int32_t spawnIndex;
    ParticleTransform transform;
    const TextureFrame* cell;
    std::uint32_t imageColor;
    bool sampled;
};

struct ParticleList {
    Particle* head = nullptr;
    Particle* tail = nullptr;
    std::int32_t count = 0;
    bool holdsEmitterParticles = false;
    bool ownedByEmitterParticle = false;
    bool sampleColorMapEachTick = false;
    bool hasCollisionObjects = false;
    bool alignsToMotion = false;
    bool hasAttachedTypes = false;
    bool hasFollowRotationTypes = false;
    bool hasDarkBackingTypes = false;
    bool hasAdditiveTypes = false;
    bool hasAnimatedTypes = false;
    bool stepPending = false;
};

// An emitter particle: a particle that emits its own particles.
struct EmitterParticle : Particle {
    std::vector<EmissionState> typeState;
    ParticleList children;
};

struct EmitterInstance {
    Emitter* emitter = nullptr;
    std::vector<EmissionState> typeListState;      // per entry of the emitter's type list
    std::vector<EmissionState> particleTypeState;  // per particle type of the main type
    Color tint = Color(0, 0, 0, 255);
    std::uint32_t tintArgb = 0xFF000000u;
    std::shared_ptr<Image> image;  // the emitter's own image (an area emitter's mask)
    ParticleList emitterParticles;
    ParticleList particles;
    bool active = false;
    bool emitting = true;
    bool enabled = true;
    TavoMatrix3 transform;
    EffectPoint positionOffset;
    float emissionScale = 1.0f;
    EmitterInstance() { emitterParticles.holdsEmitterParticles = true; }
};

struct LayerInstance {
    Layer* layer = nullptr;
    std::vector<EmitterInstance> emitters;
    EffectPoint offset;
    float angle = 0.0f;
    bool visible = true;
    Color color = Color(255, 255, 255, 255);  // the layer's tint
    // Optional colour map that types sampling the map read from; set by owners.
    MemoryImage* colorMap = nullptr;
    std::int32_t colorMapOffsetX = 0;
    std::int32_t colorMapOffsetY = 0;
    TavoMatrix3 transform;

    LayerInstance() { emitters.reserve(10); }
    void SetVisible(bool v) { visible = v; }
    // First emitter instance whose emitter's name equals name ignoring case; the first one
    // for an empty name; null when none.
    EmitterInstance* GetEmitter(const std::string& name);
};

using EffectDef = EffectDefinition;
using LayerDef = Layer;
using EmitterDef = Emitter;
using DeflectorDef = Deflector;
using BlockerDef = Blocker;
using ForceDef = Force;
using TextureDef = MultiTexture;
using LayerState = LayerInstance;
using EmitterState = EmitterInstance;

// Fixed blocks of records with a free stack of record numbers; blocks are kept until the
// pool is destroyed. The records are raw storage: the caller initialises them.
class RecordPool {
public:
    static constexpr std::int32_t kBlockBytes = 0x8000;
    explicit RecordPool(std::int32_t recordSize) : mRecordSize(recordSize) {}
    ~RecordPool();
    RecordPool(const RecordPool&) = delete;
    RecordPool& operator=(const RecordPool&) = delete;

    void* Take();
    void Give(void* record);
    std::int32_t GetFreeCount() const { return mFreeCount; }
    std::int32_t GetBlockCount() const { return static_cast<std::int32_t>(mBlocks.size()); }
    std::int32_t GetPerBlock() const { return kBlockBytes / mRecordSize; }

private:
    std::int32_t mRecordSize;
    std::int32_t mFreeCount = 0;
    std::vector<std::unique_ptr<unsigned char[]>> mBlocks;
    std::vector<std::unique_ptr<std::int32_t[]>> mFreeStack;
};

}  // namespace Tavo
