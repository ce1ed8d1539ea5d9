#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MTRand.h"
#include "TavoAppFramework/effects/anim/AnimDefinition.h"
#include "TavoAppFramework/files/resources/BaseResource.h"

namespace Tavo {

class Graphics;
class Image;
class ResourceManager;
class VexAnim;
struct VASpriteInst;
struct VAObjectSlot;

// Callbacks of an animation: sounds, effect supply, draw hooks, commands and the end of play.
class VexAnimListener {
public:
    virtual ~VexAnimListener() = default;
    virtual void VexAnimPlaySample(const std::string& sample, int pan, double volume, double steps) {
        (void)sample; (void)pan; (void)volume; (void)steps;
    }
    virtual void* VexAnimLoadEffect(const std::string& effectName) { (void)effectName; return nullptr; }
    virtual bool VexAnimObjectPredraw(int id, Graphics* g, VASpriteInst* inst, VAObjectSlot* slot,
                                      const TavoMatrix3* parent, const Color& color) {
        (void)id; (void)g; (void)inst; (void)slot; (void)parent; (void)color;
        return false;
    }
    virtual bool VexAnimObjectPostdraw(int id, Graphics* g, VASpriteInst* inst, VAObjectSlot* slot,
                                       const TavoMatrix3* parent, const Color& color) {
        (void)id; (void)g; (void)inst; (void)slot; (void)parent; (void)color;
        return false;
    }
    // 0 draw and stop asking for this object, 2 skip, 3 draw and ask again with index + 1,
    // anything else draw once.
    virtual int VexAnimImagePredraw(int id, VASpriteInst* inst, VAObjectSlot* slot, TavoMatrix3& transform,
                                    Image* image, Graphics* g, int drawIndex) {
        (void)id; (void)inst; (void)slot; (void)transform; (void)image; (void)g; (void)drawIndex;
        return 0;
    }
    virtual void VexAnimStopped(int id) = 0;
    virtual void VexAnimCommand(int id, const std::string& command, const std::string& parameter) {
        (void)id; (void)command; (void)parameter;
    }
    virtual bool VexAnimCommand(int id, VASpriteInst* inst, const std::string& command,
                                const std::string& parameter) {
        (void)inst;
        VexAnimCommand(id, command, parameter);
        return false;
    }
};

// Where an animation's images come from: the shared-image cache in the program, a table of
// test images in tests. `created` tells whether this request made the image.
class AnimImageProvider {
public:
    virtual ~AnimImageProvider() = default;
    virtual Image* GetSharedImage(const std::string& path, bool mirrored, bool* created) = 0;
    // The shared 1 x 1 opaque white image for entries without a file name.
    virtual Image* GetWhitePixel() = 0;
};

struct VAObjectSlot {
    const std::string* name = nullptr;
    std::unique_ptr<VASpriteInst> child;
    TavoMatrix3 blendTransform;
    Color blendColor{0, 0, 0, 255};
    bool blendActive = false;
    TavoMatrix3 extraTransform;
    Color extraColor{255, 255, 255, 255};
    bool predrawCallback = true;
    bool imageCallback = true;
    bool postdrawCallback = true;
};

class PIEffect;

// A particle effect attached to a sprite instance by a frame command.
struct VAParticleEffect {
    std::unique_ptr<PIEffect> effect;
    std::string name;
    bool behind = false;
    bool attachEmitter = false;
    bool transform = false;
    double x = 0;
    double y = 0;
    VAParticleEffect();
    VAParticleEffect(VAParticleEffect&&) noexcept;
    VAParticleEffect& operator=(VAParticleEffect&&) noexcept;
    ~VAParticleEffect();
};

struct VASpriteInst {
    VASpriteInst* parent = nullptr;
    std::int32_t holdCount = 0;
    float frameTime = 0;
    // 64 bits: a fast child loops many times an update, and the absolute frame numbers made
    // from it (frame + loops * count) must not overflow in a long-running animation.
    std::int64_t loopCount = 0;
    bool frameChanged = false;
    std::int64_t lastParentFrame = -1;
    TavoMatrix3 transform;
    Color color{255, 255, 255, 255};
    std::vector<VAObjectSlot> slots;
    VASpriteDef* sprite = nullptr;
    std::vector<VAParticleEffect> effects;

    virtual ~VASpriteInst() = default;
    // The whole frame of frameTime, held inside the int range (and 0 for a clock that is not a
    // number), so that the conversion is always defined.
    std::int32_t Frame() const {
        constexpr float kLimit = 1.0e9f;
        if (!(frameTime > -kLimit))
            return frameTime < 0 ? -1000000000 : 0;
        return frameTime < kLimit ? static_cast<std::int32_t>(frameTime) : 1000000000;
    }
    const VAFrame& CurrentFrame() const;
};

// Image operations of mod files (the application's colorize and hue shift in the program).
class AnimImageOps {
public:
    virtual ~AnimImageOps() = default;
    virtual void ColorizeImage(Image* image, const Color& color) = 0;
    virtual void HueShiftImage(Image* image, int shift) = 0;
};

// The application's colorize and hue shift on memory images (an image that holds no memory
// pixels is left as it is): the operations of the animations the resource manager loads.
AnimImageOps& AnimMemoryImageOps();

// A vector-sprite animation player and widget. Loading (LoadFile, LoadBytes, LoadModFile,
// Load by extension) fills a shared definition; Play / PlayLabel / ResetAnim / IsActive drive
// it; Update and UpdateF run the clock; Draw draws the current stage through the graphics
// context. Loading operations answer bool and leave a readable message in mError.
//
// The player sits below the widget toolkit in the build, so it is not itself a widget: the
// toolkit's animation widget owns one and forwards Update, UpdateF and Draw, and hears
// about redraws through OnMarkDirty. It is a resource: the resource manager loads animation
// entries into players, and game code clones those to play them.
class VexAnim : public BaseResource {
public:
    VexAnim(int id, VexAnimListener* listener);
    VexAnim(const VexAnim&) = delete;
    VexAnim& operator=(const VexAnim&) = delete;
    ~VexAnim() override;

    // Class object "VexAnim", a resource class whose factory makes an empty player.
    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override;
    bool IsAbstract() const override { return false; }
    static RtObject* Create() { return new VexAnim(0, nullptr); }
    // Gives the resource manager the loader of animation entries: files by extension, read
    // through the file driver, images shared through the manager.
    static void InstallResourceLoader(ResourceManager& manager);

    // A new player sharing the source's definition, with a copy of its settings, images,
    // clock state and random generator; its main instance is set up at its first use. Null
    // for a source that holds no definition.
    static std::unique_ptr<VexAnim> Clone(const VexAnim& source);

    // ---- loading -----------------------------------------------------------------------
    virtual void Clear();
    virtual void SetVamFile(const std::string& name) { mVamFileName = name; }
    virtual void AddRemap(const std::string& from, const std::string& to) { mRemaps.emplace_back(from, to); }
    virtual bool LoadFile(const std::string& path);
    // The bytes of an animation file; `path` names it (its folder is the image folder).
    bool LoadBytes(const std::uint8_t* data, std::size_t size, const std::string& path);
    virtual bool LoadModFile(const std::string& path);
    bool LoadModText(const std::string& text, const std::string& path);
    bool Load(const std::string& path, bool mirrored);
    virtual Image* LoadImage(const std::string& directory, const std::string& fileName,
                             const std::string& displayName);
    virtual bool AddImageFile(VAImage& entry, const std::string& directory, const std::string& fileName,
                              const std::string& displayName);
    virtual void OnImageLoaded(VAImage& entry) { (void)entry; }
    std::string RemapName(const std::string& name) const { return AnimRemapName(mRemaps, name); }

    // ---- playing -----------------------------------------------------------------------
    bool Play(std::int32_t frame, bool reset);
    bool PlayLabel(const std::string& label, bool reset);
    void ResetAnim();
    // Playing, or an attached particle effect still runs anywhere in the tree.
    bool IsActive() const { return mPlaying || (mMainInst != nullptr && HasEffects(mMainInst.get())); }
    // An entry whose effect has ended (see Update) no longer counts.
    static bool HasEffects(const VASpriteInst* inst);
    static void RemoveEffects(VASpriteInst* inst);
    std::int32_t GetLabelFrame(const std::string& label) const;
    bool SetupMainInst(const std::string& spriteName);
    // One update tick: the attached particle effects run one tick of theirs (their ticks are the
    // application's updates), also after play has stopped and unless paused; then the clock
    // (UpdateF) unless the application runs frame-time updates, then the transforms. An effect
    // that has played to its end and has no particle left is let go while its entry stays, so
    // "once" still finds it and IsActive ends with it.
    virtual void Update();
    virtual void UpdateF(float fraction);
    virtual void Draw(Graphics* g);
    virtual void MarkDirty() { if (mOnMarkDirty) mOnMarkDirty(); }
    virtual void DrawSprite(Graphics* g, VASpriteInst* inst, const TavoMatrix3* parent, const Color& color,
                            bool additive, bool frozen);
    // The same stage flipped about the animation's width (mirrored loads): no listener calls,
    // no base transform and no extra colours.
    virtual void DrawSpriteMirrored(Graphics* g, VASpriteInst* inst, const TavoMatrix3* parent,
                                    const Color& color, bool additive, bool frozen);
    // Pass 0 draws the instance's effects marked "behind", pass 1 the others.
    void DrawEffects(Graphics* g, VASpriteInst* inst, const TavoMatrix3* parent, const Color& color, int pass);

    // (transform, colour) of the i-th object of the instance's current frame.
    void CalcObjectPos(VASpriteInst* inst, std::size_t index, bool frozen, TavoMatrix3& m, Color& c);
    void UpdateTransforms(VASpriteInst* inst, const TavoMatrix3* parent, const Color& color, bool frozen);

    // The generator that seeds attached effects, and whether it has been seeded yet.
    const MTRand& GetEffectRand() const { return mRand; }
    bool IsEffectRandSeeded() const { return mRandSeeded; }

    std::function<void()> mOnMarkDirty;
    int mUpdateCount = 0;
    int mAnimId;
    VexAnimListener* mListener;
    std::vector<std::string> mImageDirectories{"images\\", ""};
    std::string mFileName;
    std::uint32_t mVersion = 0;
    float mFrameRate = 0;
    TRect<int> mAnimRect;
    std::string mError;
    AnimRemapRules mRemaps;
    std::vector<VAImage> mImages;
    bool mMirrored = false;
    bool mImageCreated = false;
    float mImageScale = 1.0f;
    float mDrawScale = 1.0f;
    bool mLoaded = false;
    std::string mVamFileName;
    std::string mLastLabel;
    std::unique_ptr<VASpriteInst> mMainInst;
    std::shared_ptr<VexAnimDef> mDef;
    float mBlendDuration = 0;
    float mBlendElapsed = 0;
    float mStartDelay = 0;
    float mEmitterOffsetX = 0;
    float mEmitterOffsetY = 0;
    TavoMatrix3 mTransform;
    Color mColor{255, 255, 255, 255};
    bool mAdditive = false;
    bool mTransformsDirty = true;
    bool mPlaying = false;
    bool mInterpolate = false;
    bool mPaused = false;
    bool mDebugTint = false;
    // The update period in milliseconds and whether frame-time updates run (UpdateF from the
    // widget manager); the application's settings in the program.
    float mUpdatePeriodMs = 10.0f;
    bool mFrameTimeUpdates = false;
    AnimImageProvider* mImageProvider = nullptr;
    AnimImageOps* mImageOps = nullptr;
    // Reads a file's bytes; the application's file driver in the program.
    bool (*mReadFile)(const std::string& path, std::vector<std::uint8_t>& bytes) = nullptr;

protected:
    // Runs the child pre-roll and the commands of the instance's current frame: the listener
    // may claim each; "delay", "playsample" and "addparticleeffect" are understood here.
    virtual void ProcessFrameCommands(VASpriteInst* inst, const VAObjectInst* parentObj);
    void RunDelay(VASpriteInst* inst, const std::string& parameter);
    void RunPlaySample(const std::string& parameter);
    // False when "once" found the effect already attached (the frame's commands stop).
    bool RunAddParticleEffect(VASpriteInst* inst, const VAObjectInst* parentObj, const std::string& parameter);
    // The effect of a manifest entry found by file path or by id ("PIEFFECT_" + name), copied;
    // null without a resource manager or when no entry holds a loaded effect.
    virtual std::unique_ptr<PIEffect> FindManifestEffect(const std::string& pathOrId, bool byPath);
    // Loads an effect file into effect.
    virtual bool LoadEffectFile(PIEffect& effect, const std::string& path);
    MTRand mRand;
    bool mRandSeeded = false;

private:
    static constexpr int kMaxInstances = 4096;
    // Object slots all the instances of one tree may hold: a slot per object id, and ids go up
    // to 65535, so instances alone could otherwise take gigabytes.
    static constexpr std::size_t kMaxSlots = std::size_t{1} << 18;
    // The most a nested sprite's clock is sped up relative to the main one, however its time
    // scales multiply down the nesting.
    static constexpr float kMaxChildFraction = 4096.0f;
    int mInstanceBudget = kMaxInstances;
    std::size_t mSlotBudget = kMaxSlots;
    void InitSpriteInst(VASpriteInst* inst, VASpriteDef* sprite);
    void PreRoll();
    void AdvanceFrame(VASpriteInst* inst, const VAObjectInst* parentObj, float fraction);
    void FramesHit(VASpriteInst* inst, const VAObjectInst* parentObj);
    void DoFrame(VASpriteInst* inst, const VAObjectInst* parentObj);
    void ResetSpriteInst(VASpriteInst* inst);
    static void StepEffects(VASpriteInst* inst);
    bool LoadImageEntry(VAImage& entry, const std::vector<std::string>& files, const std::string& directory);
    friend class AnimFileReader;
};

} // namespace Tavo
