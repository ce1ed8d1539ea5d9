/*
 * Manages the life of a playable particle effect: its record pools, its copies, its per-layer and
 * per-emitter run-time state, and queries on them. A reference-counted definition is shared
 * between copies, while BuildInstances lays each copy's own state over it and UpdateEmitterFlags
 * then derives the list flags from the same definition. Live particles are pool records chained
 * into lists; FreeList unchains them and hands them back. ClearParticles rewinds playback and also
 * runs first in the destructor, while the definition and the pools still exist.
 */
#include "TavoAppFramework/effects/particles/PIEffect.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <new>

#include "TavoAppFramework/core/PathUtils.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/reflection/runtime/RtStrongPtr.h"
#include "TavoAppFramework/resources/ResourceManager.h"

namespace Tavo {

float PIEffect::DensityScale = 0.5f;
float PIEffect::AppUpdateInterval = 10.0f;

namespace {

// An application interval under 10 ms is doubled, so 5 gives 10 and 8 gives 16, while 10 or more
// is taken as it is. The value is read once, when an effect is constructed; a copy takes its
// source's interval instead.
float PIEffectStartInterval()
{
    float interval = PIEffect::AppUpdateInterval;
    return interval < 10.0f ? interval * 2.0f : interval;
}

bool PIEffectEqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower is undefined for a negative char other than EOF, which bytes
        // above 127 become where char is signed.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

// ---- record pool ----

RecordPool::~RecordPool() = default;

// Hands out raw bytes for one record; constructing the object in them is left to the caller.
// Blocks are separate allocations, so records already handed out keep their address when the pool
// grows.
void* RecordPool::Take()
{
    std::int32_t per = GetPerBlock();
    if (mFreeCount == 0) {
        std::int32_t block = GetBlockCount();
        mBlocks.push_back(std::make_unique<unsigned char[]>(kBlockBytes));
        mFreeStack.push_back(std::make_unique<std::int32_t[]>(per));
        // Records are numbered through all blocks. With 4 per block, growing from one block to two
        // puts numbers 4 to 7 on the stack.
        for (std::int32_t i = 0; i < per; ++i)
            mFreeStack[i / per][i % per] = block * per + i;
        // The stack positions 0..per-1 hold the new block's numbers (the older blocks are
        // all in use when the pool grows).
        mFreeCount = per;
    }
    // The free stack is last in, first out, so the record given back most recently is the next one
    // taken.
    --mFreeCount;
    std::int32_t k = mFreeStack[mFreeCount / per][mFreeCount % per];
    // The number splits into block and slot: with 8 records per block, number 19 is slot 3 of
    // block 2.
    return mBlocks[k / per].get() + static_cast<std::size_t>(k % per) * mRecordSize;
}

// Finds the block whose address range holds the record and pushes its number back on the free
// stack. The record's destructor is not run here, so an object that needs one must be destroyed
// first. Each record may be given back only once per Take, since a repeated number would later be
// handed out to two owners. An address outside every block is ignored.
void RecordPool::Give(void* record)
{
    auto* bytes = static_cast<unsigned char*>(record);
    std::int32_t per = GetPerBlock();
    for (std::int32_t b = GetBlockCount() - 1; b >= 0; --b) {
        unsigned char* start = mBlocks[b].get();
        if (bytes >= start && bytes < start + kBlockBytes) {
            std::int32_t k = b * per + static_cast<std::int32_t>((bytes - start) / mRecordSize);
            mFreeStack[mFreeCount / per][mFreeCount % per] = k;
            ++mFreeCount;
            return;
        }
    }
}

// ---- layer instance ----

EmitterInstance* LayerInstance::GetEmitter(const std::string& name)
{
    if (emitters.empty())
        return nullptr;
    // An empty name selects the first emitter. Otherwise case is ignored and the first match wins
    // when names repeat.
    if (name.empty())
        return &emitters[0];
    for (EmitterInstance& e : emitters) {
        if (e.emitter && PIEffectEqualNoCase(e.emitter->name, name))
            return &e;
    }
    return nullptr;
}

// ---- effect object ----

PIEffect::PIEffect()
    : definition(new EffectDefinition()),
      updateInterval(PIEffectStartInterval()),
      particlePool(sizeof(Particle)),
      emitterParticlePool(sizeof(EmitterParticle))
{
}

PIEffect::PIEffect(const PIEffect& other)
    : BaseResource(),
      fingerprint(other.fingerprint),
      version(other.version),
      fileName(other.fileName),
      notes(other.notes),
      width(other.width),
      height(other.height),
      effectColor(other.effectColor),
      frameRate(other.frameRate),
      firstFrame(other.firstFrame),
      lastFrame(other.lastFrame),
      notesParams(other.notesParams),
      definition(other.definition),
      error(other.error),
      loaded(other.loaded),
      speed(other.speed),
      color(other.color),
      emitAfter(other.emitAfter),
      randValues(other.randValues),
      reseedPending(other.reseedPending),
      transform(other.transform),
      spawnTransform(other.spawnTransform),
      updateInterval(other.updateInterval),
      particlePool(sizeof(Particle)),
      emitterParticlePool(sizeof(EmitterParticle))
{
    startState.SetData(other.startState.GetData());
    // The copy now counts as a user of the shared definition; the destructor takes this count
    // back, and whichever effect brings it to zero deletes the definition.
    ++definition->refCount;
    BuildInstances();
    // Each emitter keeps the colour it was tinted with (the file's, or one a caller gave the
    // source) and its own picture, which masks an area emitter: every effect on screen is a
    // copy of the loaded one. The rest of its run-time state starts afresh.
    for (std::size_t i = 0; i < layerInstances.size() && i < other.layerInstances.size(); ++i) {
        std::vector<EmitterInstance>& emitters = layerInstances[i].emitters;
        const std::vector<EmitterInstance>& source = other.layerInstances[i].emitters;
        for (std::size_t j = 0; j < emitters.size() && j < source.size(); ++j) {
            emitters[j].tint = source[j].tint;
            emitters[j].image = source[j].image;
        }
    }
    // Must follow BuildInstances, which replaces the lists that carry these flags.
    UpdateEmitterFlags();
}

PIEffect::~PIEffect()
{
    // The pools hold plain bytes and would release them without running destructors, so live
    // emitter particles have to be destroyed through FreeList here.
    ClearParticles();
    if (definition != nullptr && --definition->refCount <= 0)
        delete definition;
    definition = nullptr;
}

RtClass* PIEffect::StaticRtClass()
{
    static RtClass* cls = nullptr;
    if (cls != nullptr)
        return cls;
    // Registration runs on the first call and fills the static pointer, which later calls return
    // directly.
    ResourceClass::GetOrCreateResourceClass(cls, "PIEffect", &BaseResource::StaticRtClass, &PIEffect::Create);
    return cls;
}

RtClass* PIEffect::GetRtClass() const { return StaticRtClass(); }

void PIEffect::InstallResourceLoader(ResourceManager& manager)
{
    manager.GetLoaders().mLoadParticleEffect = [](const std::string& path, std::string& errorText) -> BaseResource* {
        auto* effect = new PIEffect();
        if (!effect->LoadEffect(path)) {
            // The text is copied out before the effect that owns it is deleted. On success the
            // caller receives the raw pointer and with it the new object.
            errorText = effect->GetError();
            delete effect;
            return nullptr;
        }
        return effect;
    };
}

std::shared_ptr<Image> PIEffect::LoadImage(const std::string& name, const std::string& file)
{
    ResourceManager* manager = GetAppResourceManager();
    if (manager == nullptr || file.empty())
        return nullptr;
    // Relative names are resolved against the effect file's folder, so fileName has to be set
    // before any picture is requested.
    std::string folder = GetDirectoryPart(fileName, true);
    std::string path = ResolveRelativePath(file, folder);
    RtStrongPtr strong;
    bool created = true;
    manager->GetSharedImage(strong, path, nullptr, &created);
    // A packed bundle names its pictures without the file's extension, as the manifest does.
    const std::string extension = GetFileExtension(file, true);
    if (strong.GetId().IsNull() && !extension.empty())
        manager->GetSharedImage(strong, path.substr(0, path.size() - extension.size()), nullptr, &created);
    RtObject* object = RtDb::GetInstance().GetObject(strong.GetId());
    // A resource found under this path that is not an image counts as no image.
    if (object == nullptr || !object->IsA(Image::StaticRtClass()))
        return nullptr;
    // The shared pointer holds the manager's reference for as long as the texture keeps it.
    return std::shared_ptr<Image>(static_cast<Image*>(object), [strong](Image*) {});
}

std::shared_ptr<MemoryImage> PIEffect::CreateFrameImage(const std::string& name, std::int32_t w, std::int32_t h)
{
    auto image = std::make_shared<MemoryImage>();
    if (!image->Create(w, h))
        return nullptr;
    image->mFilePath = name;
    return image;
}

// The key is upper-cased before the lookup, so callers may use any case, but entries are found
// only if notesParams stores them in upper case.
std::string PIEffect::GetNotesParam(const std::string& key, const std::string& defaultValue) const
{
    std::string upper = key;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto found = notesParams.find(upper);
    return found != notesParams.end() ? found->second : defaultValue;
}

// Rebuilds the run-time tree in the same order as the definition, so layer i and emitter j match
// in both. Instances keep plain pointers into the definition's vectors: adding or removing layers
// or emitters afterwards would leave those pointers dangling until this runs again.
void PIEffect::BuildInstances()
{
    layerInstances.clear();
    layerInstances.resize(definition->layers.size());
    for (std::size_t i = 0; i < definition->layers.size(); ++i) {
        Layer& layer = definition->layers[i];
        LayerInstance& li = layerInstances[i];
        li.layer = &layer;
        li.emitters.resize(layer.emitters.size());
        for (std::size_t j = 0; j < layer.emitters.size(); ++j) {
            Emitter& e = layer.emitters[j];
            EmitterInstance& ei = li.emitters[j];
            ei.emitter = &e;
            // One emission state per type list entry, at the same index; particleTypeState below
            // pairs up with the particle types of the emitter's single type in the same way, and
            // stays empty when typeIndex is out of range.
            ei.typeListState.assign(e.typeList.size(), EmissionState());
            std::size_t types = 0;
            if (e.typeIndex >= 0 && static_cast<std::size_t>(e.typeIndex) < definition->emitterTypes.size())
                types = definition->emitterTypes[e.typeIndex]->particleTypes.size();
            ei.particleTypeState.assign(types, EmissionState());
        }
    }
}

// Returns every record of a list to its pool and leaves the list empty. The list's
// holdsEmitterParticles flag decides both the cast and the pool, so it must agree with what the
// list really contains.
void PIEffect::FreeList(ParticleList& list)
{
    Particle* p = list.head;
    while (p != nullptr) {
        // Read before the record goes back, because its memory may be reused after that.
        Particle* next = p->next;
        if (list.holdsEmitterParticles) {
            auto* ep = static_cast<EmitterParticle*>(p);
            // Children are released first, while their parent still exists; then the parent is
            // destroyed and only then are its bytes given back.
            FreeList(ep->children);
            ep->~EmitterParticle();
            emitterParticlePool.Give(ep);
        } else {
            particlePool.Give(p);
        }
        p = next;
    }
    list.head = list.tail = nullptr;
    list.count = 0;
    list.stepPending = false;
}

// Rewinds to frame 0 with no live particles and zeroed emission counters. Instances, tints, images
// and list flags stay, so playback can start again without a rebuild.
void PIEffect::ClearParticles()
{
    frameNum = 0.0f;
    for (LayerInstance& li : layerInstances) {
        for (EmitterInstance& ei : li.emitters) {
            FreeList(ei.emitterParticles);
            FreeList(ei.particles);
            for (EmissionState& s : ei.typeListState)
                s.accumulator = s.rateJitter = 0.0f, s.spawned = 0, s.calls = 0;
            for (EmissionState& s : ei.particleTypeState)
                s.accumulator = s.rateJitter = 0.0f, s.spawned = 0, s.calls = 0;
            ei.active = false;
            ei.emitting = true;
        }
    }
    liveParticles = 0;
    liveEmitters = 0;
    // Requests a new seeding before playback goes on, and the index of -1 discards the current
    // place in the jitter table, so a replay does not continue the previous run's random sequence.
    reseedPending = true;
    jitterIndex = -1;
}

// Summarises, per particle list, which features its particle types use. Flags are only ever
// switched on, never cleared, so a changed definition needs fresh lists from BuildInstances first.
void PIEffect::UpdateEmitterFlags()
{
    for (LayerInstance& li : layerInstances) {
        Layer& layer = *li.layer;
        for (EmitterInstance& ei : li.emitters) {
            Emitter& e = *ei.emitter;
            auto addTypes = [&](ParticleList& list, std::int32_t typeIndex) {
                if (typeIndex < 0 || static_cast<std::size_t>(typeIndex) >= definition->emitterTypes.size())
                    return;
                for (const ParticleType& p : definition->emitterTypes[typeIndex]->particleTypes) {
                    list.sampleColorMapEachTick |= p.flag4 || p.flag5;
                    // Set for a layer with deflectors or with forces; either one is enough.
                    list.hasCollisionObjects |= !layer.deflectors.empty() || !layer.forces.empty();
                    list.alignsToMotion |= p.alignToMotion;
                    list.hasAttachedTypes |= p.flag1;
                    list.hasFollowRotationTypes |= p.attachedToEmitter;
                    list.hasDarkBackingTypes |= p.drawModeFlag && p.drawTwice;
                    list.hasAdditiveTypes |= p.drawModeFlag;
                    bool animated = false;
                    // A type counts as animated only if its frame hold is not -1 and its texture
                    // exists and has more than one frame.
                    if (p.animFrameHold != -1 && p.textureIndex >= 0 &&
                        static_cast<std::size_t>(p.textureIndex) < definition->textures.size())
                        animated = definition->textures[p.textureIndex]->frameCount > 1;
                    list.hasAnimatedTypes |= animated;
                }
            };
            // With a type list, the flags of all listed types gather on the emitter particle list;
            // otherwise the single type's flags go on the emitter's own particle list.
            if (e.useTypeList) {
                for (std::int32_t t : e.typeList)
                    addTypes(ei.emitterParticles, t);
            } else {
                addTypes(ei.particles, e.typeIndex);
            }
        }
    }
}

// An index out of range gives null. The pointer refers to an element of layerInstances and is
// valid only until the instances are rebuilt.
LayerInstance* PIEffect::GetLayer(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= layerInstances.size())
        return nullptr;
    return &layerInstances[index];
}

LayerInstance* PIEffect::GetLayer(const std::string& name)
{
    if (layerInstances.empty())
        return nullptr;
    if (name.empty())
        return &layerInstances[0];
    for (LayerInstance& li : layerInstances) {
        if (li.layer && PIEffectEqualNoCase(li.layer->name, name))
            return &li;
    }
    return nullptr;
}

std::int32_t PIEffect::CountParticles() const
{
    std::int32_t total = 0;
    for (const LayerInstance& li : layerInstances) {
        for (const EmitterInstance& ei : li.emitters) {
            total += ei.particles.count;
            // Emitter particles are not counted themselves, only their children: 5 direct
            // particles plus two emitter particles with 3 and 4 children make 12.
            for (const Particle* p = ei.emitterParticles.head; p; p = p->next)
                total += static_cast<const EmitterParticle*>(p)->children.count;
        }
    }
    return total;
}

// True while at least one visible layer has an enabled emitter that still has something to show or
// may yet emit. Hidden layers and disabled emitters are skipped even if they hold live particles.
bool PIEffect::IsActive()
{
    for (LayerInstance& li : layerInstances) {
        if (!li.visible)
            continue;
        for (EmitterInstance& ei : li.emitters) {
            if (!ei.enabled)
                continue;
            bool keyAhead = false;
            // A key at or after the current frame means activity may still change: with keys at 0
            // and 30, an emitter at frame 12 stays active even with no particles.
            for (const CurveKey& k : ei.emitter->curves[EC_Activity].keys)
                keyAhead |= k.time >= frameNum;
            // The test for frame 0 keeps a freshly cleared effect active before its first step has
            // spawned anything.
            if (keyAhead || frameNum <= 0.0f || ei.emitting || ei.emitterParticles.count > 0 || ei.particles.count > 0)
                return true;
        }
    }
    return false;
}

std::string PIEffect::SaveTextureImage(const std::string& name, std::int32_t index, MemoryImage* image)
{
    // The texture's name comes from the effect file: it may not lead the write elsewhere.
    if (image == nullptr || name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." ||
        name == "..")
        return std::string();
    // Without a '.' the whole name is kept, as find then returns npos. For example "out/fire.dat",
    // index 2 and name "spark" give the file "out/fire_2_spark.png".
    const std::string base = saveBaseName.substr(0, saveBaseName.find('.'));
    const std::string stem = base + "_" + std::to_string(index) + "_" + name;
    const std::int32_t width = image->GetWidth(), height = image->GetHeight();
    const std::uint32_t* pixels = image->GetPixels();
    std::unique_ptr<ImageLib::Image> copy = ImageLib::Image::Create(width, height);
    if (!copy || pixels == nullptr) return std::string();
    std::copy(pixels, pixels + copy->GetPixelCount(), copy->GetPixels());
    if (!ImageLib::WritePNGImage(stem + ".png", *copy, 0)) return std::string();
    return GetFileNamePart(stem, false);
}

}  // namespace Tavo
