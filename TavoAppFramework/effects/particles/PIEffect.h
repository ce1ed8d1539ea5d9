#pragma once

// A particle effect: one playable instance of an effect file. It owns the state of one
// playback (frame clock, random generator, live particles in two record pools, per-layer
// and per-emitter run-time state) and shares the read-only definition with every copy.
//
// Effect files come in two forms read by one reader: the tagged form (class tags before
// records, four-byte booleans, pixels carried in the file) and the compact form (path
// contains ".vpf"; no tags, one-byte booleans, a version and an optional start state).
// Every read is checked against the end of the data and every index against its list; a
// bad file fails to load with a message in GetError().
//
// Naming: the run-time side calls frameNum `frame`, frameRate `fps`, firstFrame
// `startFrame`, startState `startupState`, randValues `seeds`, fingerprint `fileCheck`,
// reseedPending `reseed`, spawnTransform `emitterTransform` and transform `drawTransform`;
// the object's own names are used here.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/MTRand.h"
#include "TavoAppFramework/effects/particles/PIEffectRecords.h"
#include "TavoAppFramework/files/resources/BaseResource.h"
#include "TavoAppFramework/graphics/TavoMatrix.h"

namespace Tavo {

class Graphics;
class ResourceManager;

class PIEffect : public BaseResource {
public:
    PIEffect();
    // Shares the source's definition and builds fresh, cleared run-time state.
    PIEffect(const PIEffect& other);
    PIEffect& operator=(const PIEffect&) = delete;
    ~PIEffect() override;

    // Class object "PIEffect", a resource class whose factory makes empty effects.
    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override;
    bool IsAbstract() const override { return false; }
    static RtObject* Create() { return new PIEffect(); }
    // Gives the resource manager the loader of effect entries.
    static void InstallResourceLoader(ResourceManager& manager);

    // ---- loading ----
    bool LoadEffect(const std::string& path);
    // Writes a texture picture as PNG: base + "_<index>_" + name + ".png", with the base
    // saveBaseName up to its first '.'. Returns the written stem without its folder, or an empty
    // text when nothing was written (no image, a name that is not a plain file name, or a failed
    // write).
    virtual std::string SaveTextureImage(const std::string& name, std::int32_t index, MemoryImage* image);
    // The load's breadcrumbs for a crash report go to the sink the application set (none:
    // dropped): "LoadEffect from <path>" as a load begins, "ReadString <text>" for every
    // non-empty text of the file, and its stages (1 to 15) as "<stage> - ReadValue from <name>".
    // Control bytes of the text are shown as spaces.
    static void SetLoadStageSink(std::function<void(const std::string& line)> sink);
    static void LogLoadStage(const std::string& name, std::int32_t stage);
    static void LogLoadLine(const std::string& line);
    // Loads from bytes already in memory; path decides the form and names embedded images.
    bool LoadEffectFromMemory(const std::string& path, const std::vector<std::uint8_t>& bytes);
    const std::string& GetError() const { return error; }
    bool IsLoaded() const { return loaded; }
    std::string GetNotesParam(const std::string& key, const std::string& defaultValue) const;

    // The image named by file (relative to the effect file's folder); null when none. The
    // base asks the application's resource manager for a shared image.
    virtual std::shared_ptr<Image> LoadImage(const std::string& name, const std::string& file);
    // A blank width x height image for a frame carried in the file; null refuses it.
    virtual std::shared_ptr<MemoryImage> CreateFrameImage(const std::string& name, std::int32_t width,
                                                          std::int32_t height);
    virtual void OnImageLoaded(Image* image) {}

    // ---- playing ----
    void Update();
    void Draw(Graphics* g);
    void ClearParticles();
    bool IsDone() const { return frameNum >= static_cast<float>(lastFrame); }
    bool IsActive();
    // Restores a saved state block (startup form or full saved form). False when the block
    // belongs to another file or does not fit this effect (the effect is then cleared).
    bool LoadState(Buffer& buffer, bool startupForm);
    LayerInstance* GetLayer(std::int32_t index);
    LayerInstance* GetLayer(const std::string& name);
    // Number of live particles over all emitters (emitter particles' own included).
    std::int32_t CountParticles() const;

    // Process-wide multiplier of every emission amount.
    static float DensityScale;
    // Application update interval in milliseconds that new effects start from.
    static float AppUpdateInterval;

    // ---- loaded data ----
    Buffer fileData;
    std::uint32_t fingerprint = 0;
    bool isCompact = false;
    std::int32_t version = 0;
    std::string fileName;
    // The base of the names SaveTextureImage writes (up to its first '.'; may hold a folder).
    std::string saveBaseName;
    MTRand rand;
    Buffer startState;
    std::string notes;
    std::int32_t width = 0;
    std::int32_t height = 0;
    Color effectColor = Color(0, 0, 0, 255);
    std::int32_t frameRate = 0;
    std::int32_t firstFrame = 0;
    std::int32_t lastFrame = 0;
    std::map<std::string, std::string> notesParams;
    EffectDefinition* definition = nullptr;
    std::vector<LayerInstance> layerInstances;
    std::string error;
    bool loaded = false;

    // ---- run time ----
    std::int32_t updateCount = 0;
    float frameNum = 0.0f;
    bool frameChanged = false;
    std::int32_t liveParticles = 0;
    std::int32_t liveEmitters = 0;
    float speed = 1.0f;
    Color color = Color(255, 255, 255, 255);
    bool emitAfter = false;
    std::vector<std::int32_t> randValues;
    bool reseedPending = true;
    TavoMatrix3 transform;       // draw transform, set by owners
    TavoMatrix3 spawnTransform;  // applied to every new particle's emitter position
    float updateInterval = 10.0f;
    bool drawRotated = false;
    // Frame steps run by the last Update (the first update may run many to reach firstFrame).
    std::int32_t stepsInLastUpdate = 0;
    // Motion randomness of the fast paths: 1024 jitter products drawn from this effect's own
    // generator on the first list update after a (re)seed, so that a seed replays exactly.
    float jitterTable[1024] = {};
    std::int32_t jitterIndex = -1;

    RecordPool particlePool;
    RecordPool emitterParticlePool;

    // ---- reading primitives (public for the tests of the reader) ----
    std::uint8_t ReadU8();
    std::int16_t ReadI16();
    std::int32_t ReadI32();
    float ReadF32();
    bool ReadBool();
    std::string ReadString();
    std::string ReadClassTag();
    bool ExpectClass(const char* name);
    void ReadKeyedCurve(KeyedCurve* curve);
    void ReadPositionTrack(PointCurve& track);
    void ReadPointKeys(PointCurve& list);
    // Records the first error only.
    void SetError(const std::string& text);
    // True once a read ran past the end of the data.
    bool ReadFailed() const { return readFailed; }
    void BeginReading(bool compact);

    // Samples a spawn position on the emitter's shape (in effect space); adds the shape's
    // direction to *angle when given; sets *rejected when an image mask refuses the point.
    EffectPoint GetSpawnPosition(EmitterInstance& instance, Particle& particle, float* angle, bool* rejected);
    // Places a particle (size, angle, zoom, cell, origin, layer offset and angle).
    void ComputeParticleTransform(LayerInstance& layer, EmitterInstance& emitter, ParticleList& list,
                                  Particle& particle);
    void ComputeScaledTransform(LayerInstance& layer, Particle& particle, float fx, float fy);

    float TicksPerSecond() const { return 1000.0f / updateInterval / speed; }

private:
    friend class PIEffectLoader;
    friend struct PIEffectRunner;

    // Reading state.
    std::int32_t readPos = 0;
    std::int32_t chunkCount = 1024;
    bool readFailed = false;
    std::vector<std::string> classNames;
    std::int32_t frameSerial = 0;

    bool ReadBytes(void* out, std::int32_t count);
    void ResetForLoad();
    bool ParseLoadedData();
    void ReadTexture();
    void ReadEmitterType(EmitterType& type);
    void ReadParticleType(EmitterType& owner);
    void ReadLayer(std::size_t index, std::vector<bool>& typesUsed, std::vector<bool>& texturesUsed);
    void ReadEmitter(Emitter& emitter, EmitterInstance& instance, std::vector<bool>& typesUsed,
                     std::vector<bool>& texturesUsed);
    void CleanUpUnused(std::vector<bool>& typesUsed, std::vector<bool>& texturesUsed);
    void ReadTrailer();
    void ParseNotes();
    void BuildInstances();
    void UpdateEmitterFlags();
    void Breadcrumb(int step);

    void FreeList(ParticleList& list);
    bool ReadStateBlock(Buffer& buffer, bool startupForm);
};

}  // namespace Tavo
