// The animation player as a resource: its class object, the resource manager's loader of
// animation entries, cloning, and the lookup of particle effects among the manifest's entries.

#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/app/application/TavoAppBase.h"
#include "TavoAppFramework/effects/anim/AnimPlayer.h"
#include "TavoAppFramework/effects/particles/PIEffect.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/PakFileBytes.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/reflection/runtime/RtStrongPtr.h"
#include "TavoAppFramework/resources/ResourceInfoTypes.h"
#include "TavoAppFramework/resources/ResourceManager.h"

namespace Tavo {

namespace {

// Images of animations the resource manager loads: shared through the manager's image table,
// each held by a strong reference for as long as the process runs (the table shares them
// between every animation that names the same file).
class AnimManagerImages : public AnimImageProvider {
public:
    // Asks the manager for the image by path, then resolves the strong reference's id in the
    // object database. The answer is null without a resource manager, when the id leads to no
    // object, or when that object is not an Image.
    Image* GetSharedImage(const std::string& path, bool mirrored, bool* created) override {
        (void)mirrored;
        ResourceManager* manager = GetAppResourceManager();
        if (manager == nullptr)
            return nullptr;
        RtStrongPtr strong;
        manager->GetSharedImage(strong, path, nullptr, created);
        RtObject* object = RtDb::GetInstance().GetObject(strong.GetId());
        if (object == nullptr || !object->IsA(Image::StaticRtClass()))
            return nullptr;
        // The caller gets a raw pointer, and the local strong reference ends with this call. The
        // copy kept here is what holds the image after that.
        mHeld.push_back(strong);
        return static_cast<Image*>(object);
    }
    Image* GetWhitePixel() override {
        // Built at the first request and kept by this provider, so later calls return the same
        // pointer. The provider owns the image; a caller must not delete it.
        if (mWhite == nullptr) {
            mWhite = std::make_unique<MemoryImage>();
            mWhite->Create(1, 1);
            mWhite->FillRect(Rect(0, 0, 1, 1), Color(255, 255, 255, 255), 0);
        }
        return mWhite.get();
    }

private:
    std::vector<RtStrongPtr> mHeld;
    std::unique_ptr<MemoryImage> mWhite;
};

AnimManagerImages& AnimSharedManagerImages() {
    // Constructed at the first call and kept until the process ends, so players can store its
    // address without owning it.
    static AnimManagerImages images;
    return images;
}

// A memory image's pixels as the application's colour operations take them.
class AnimImagePixels : public IPixelImage {
public:
    // Keeps a reference, not a copy, so the memory image must outlive this adapter. The operations
    // below create one on the stack for a single call.
    explicit AnimImagePixels(MemoryImage& image) : mImage(image) {}
    PixelAccess GetPixels() override
    {
        PixelAccess access;
        access.bits = mImage.GetPixels();
        access.width = mImage.GetWidth();
        access.height = mImage.GetHeight();
        return access;
    }
    // Passes the notice on to the image, which otherwise would not learn that its pixels were
    // written through the raw pointer from GetPixels.
    void BitsChanged() override { mImage.PixelsChanged(); }

private:
    MemoryImage& mImage;
};

class AnimMemoryImageOpsImpl : public AnimImageOps {
public:
    void ColorizeImage(Image* image, const Color& color) override
    {
        // The cast gives null for a null image as well as for another kind of image, so both cases
        // do nothing.
        if (auto* pixels = dynamic_cast<MemoryImage*>(image)) {
            AnimImagePixels access(*pixels);
            // TintImage receives the channels in the order red, green, blue, alpha.
            const std::int32_t colour[4] = {color.mRed, color.mGreen, color.mBlue, color.mAlpha};
            TavoAppBase::TintImage(&access, colour);
        }
    }
    void HueShiftImage(Image* image, int shift) override
    {
        if (auto* pixels = dynamic_cast<MemoryImage*>(image)) {
            AnimImagePixels access(*pixels);
            TavoAppBase::RotateImageHue(&access, shift);
        }
    }
};

// Through the pak layer like the particle effects: packed files first, then the file driver's disk
// (a manifest path with either separator, relative to the resource folder).
bool AnimReadThroughPak(const std::string& path, std::vector<std::uint8_t>& bytes) {
    // A file that is found but holds no bytes counts as a failed read.
    return ReadPakFileBytes(path, bytes) && !bytes.empty();
}

// The particle effect an entry has loaded, or null for an entry without one or of another kind.
PIEffect* AnimEntryEffect(ResourceInfo* entry) {
    // The id is checked before the lookup, and the class before the cast, because the id could
    // lead to a resource of another kind. The pointer returned is borrowed: the caller copies the
    // effect and does not delete it.
    if (entry == nullptr || entry->mResourceId.IsNull())
        return nullptr;
    RtObject* object = RtDb::GetInstance().GetObject(entry->mResourceId);
    if (object == nullptr || !object->IsA(PIEffect::StaticRtClass()))
        return nullptr;
    return static_cast<PIEffect*>(object);
}

} // namespace

AnimImageOps& AnimMemoryImageOps()
{
    static AnimMemoryImageOpsImpl ops;
    return ops;
}

RtClass* VexAnim::StaticRtClass() {
    // The class object is registered at the first call; later calls return the stored pointer.
    static RtClass* cls = nullptr;
    if (cls != nullptr)
        return cls;
    ResourceClass::GetOrCreateResourceClass(cls, "VexAnim", &BaseResource::StaticRtClass, &VexAnim::Create);
    return cls;
}

RtClass* VexAnim::GetRtClass() const { return StaticRtClass(); }

void VexAnim::InstallResourceLoader(ResourceManager& manager) {
    // Ties the player's class to the manifest's animation entry type. The casts rely on both class
    // objects being of the resource-specific kinds.
    static_cast<ResourceClass*>(StaticRtClass())
        ->LinkResourceInfoClass(
            static_cast<ResourceInfoClass*>(ResourceInfoTypes::VexAnimRes::StaticRtClass()), "VexAnim");
    manager.GetLoaders().mLoadAnimation = [](const AnimationLoadRequest& request,
                                             std::string& error) -> BaseResource* {
        // The unique pointer frees the half-loaded player when Load fails. On success release()
        // hands it to the caller, who then owns it.
        auto anim = std::make_unique<VexAnim>(0, nullptr);
        anim->mImageProvider = &AnimSharedManagerImages();
        anim->mImageOps = &AnimMemoryImageOps();
        anim->mReadFile = &AnimReadThroughPak;
        anim->mDrawScale = request.mDrawScale;
        // The load scale is in place while Load runs, and the final scale replaces it once loading
        // has succeeded. Setting the final one earlier would make Load run with the wrong value.
        anim->mImageScale = request.mLoadImageScale;
        if (!anim->Load(request.mPath, false)) {
            // The player's own message wins; the general one with the path is used when Load left
            // none.
            error = anim->mError.empty() ? "Unable to load file: " + request.mPath : anim->mError;
            return nullptr;
        }
        anim->mImageScale = request.mFinalImageScale;
        return anim.release();
    };
}

std::unique_ptr<VexAnim> VexAnim::Clone(const VexAnim& source) {
    if (source.mDef == nullptr)
        return nullptr;
    // The copy constructor is deleted, so the fields are carried over by hand. A setting added to
    // the class must be added here too, or clones start with its default. mUpdateCount is not
    // carried over and starts at 0.
    auto copy = std::make_unique<VexAnim>(source.mAnimId, source.mListener);
    VexAnim& c = *copy;
    c.mOnMarkDirty = source.mOnMarkDirty;
    c.mImageDirectories = source.mImageDirectories;
    c.mFileName = source.mFileName;
    c.mVersion = source.mVersion;
    c.mFrameRate = source.mFrameRate;
    c.mAnimRect = source.mAnimRect;
    c.mError = source.mError;
    c.mRemaps = source.mRemaps;
    c.mImages = source.mImages;
    c.mMirrored = source.mMirrored;
    c.mImageCreated = source.mImageCreated;
    c.mImageScale = source.mImageScale;
    c.mDrawScale = source.mDrawScale;
    c.mLoaded = source.mLoaded;
    c.mVamFileName = source.mVamFileName;
    c.mLastLabel = source.mLastLabel;
    // Copies the shared pointer, so both players use one definition and it lives as long as the
    // last of them. A change made to it through one player shows in the other.
    c.mDef = source.mDef;
    // An empty instance takes the place of the source's tree, whose children and effects have
    // single owners. The source's frame position and attached effects are therefore not taken
    // over, although mPlaying below is.
    c.mMainInst = std::make_unique<VASpriteInst>();
    c.mBlendDuration = source.mBlendDuration;
    c.mBlendElapsed = source.mBlendElapsed;
    c.mStartDelay = source.mStartDelay;
    c.mEmitterOffsetX = source.mEmitterOffsetX;
    c.mEmitterOffsetY = source.mEmitterOffsetY;
    c.mTransform = source.mTransform;
    c.mColor = source.mColor;
    c.mAdditive = source.mAdditive;
    // Set whatever the source says, since the new instance has no computed transforms yet.
    c.mTransformsDirty = true;
    c.mPlaying = source.mPlaying;
    c.mInterpolate = source.mInterpolate;
    c.mPaused = source.mPaused;
    c.mDebugTint = source.mDebugTint;
    c.mUpdatePeriodMs = source.mUpdatePeriodMs;
    c.mFrameTimeUpdates = source.mFrameTimeUpdates;
    c.mImageProvider = source.mImageProvider;
    c.mImageOps = source.mImageOps;
    c.mReadFile = source.mReadFile;
    // The generator is copied in its present state, so the clone continues the same number
    // sequence as the source, and from here on each advances its own.
    c.mRand = source.mRand;
    c.mRandSeeded = source.mRandSeeded;
    return copy;
}

std::unique_ptr<PIEffect> VexAnim::FindManifestEffect(const std::string& pathOrId, bool byPath) {
    ResourceManager* manager = GetAppResourceManager();
    if (manager == nullptr)
        return nullptr;
    auto* type = static_cast<ResourceInfoClass*>(ResourceInfoTypes::PIEffectRes::StaticRtClass());
    ResourceInfo* entry =
        byPath ? manager->FindResourceInfoByPath(type, pathOrId) : manager->FindResourceInfo(type, pathOrId, true);
    // A missing entry, an entry with nothing loaded and an entry of another kind all come back as
    // null here.
    PIEffect* effect = AnimEntryEffect(entry);
    if (effect == nullptr)
        return nullptr;
    // The caller gets its own copy, so running it does not change the effect held by the manifest
    // entry.
    return std::make_unique<PIEffect>(*effect);
}

} // namespace Tavo
