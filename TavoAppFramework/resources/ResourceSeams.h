#pragma once

// What the resource manager needs from the parts that make the resources it
// files: the resource-stream bundle manager, the image side of the drawing
// code, and the loaders of animations, particle effects, fonts and render
// effects. Each is optional; without it the loads of that kind fail with the
// entry's own error text.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/runtime/RtId.h"

namespace Tavo {

class BaseResource;
class RtClass;

namespace ResourceInfoTypes {
class FontRes;
}

// No bundle group.
constexpr uint32_t kNoStreamGroup = 0xFFFFFFFF;

// The resource-stream bundle manager, as the resource manager and its groups use it.
class IResStreamsManager {
public:
    virtual ~IResStreamsManager() = default;

    virtual bool Init(const std::vector<std::string>& prefixes, const std::string& bundleName) = 0;
    virtual void Shutdown() = 0;
    virtual bool IsOpen() const = 0;
    // kNoStreamGroup for an unknown name.
    virtual uint32_t GetGroupId(const std::string& groupName) = 0;
    // Queues the group's load.
    virtual bool LoadGroup(uint32_t groupId) = 0;
    virtual uint64_t GetGroupLoadedBytes(uint32_t groupId) = 0;
    virtual uint64_t GetGroupTotalBytes(uint32_t groupId) = 0;
    // The path of the group's bundle file; false when there is none.
    virtual bool GetGroupFilePath(const std::string& groupName, std::string& path) = 0;
    // Loads the group and waits until its data is resident.
    virtual bool ForceLoadGroup(const std::string& groupName, const char* reason) = 0;
    virtual bool UnloadGroup(const std::string& groupName) = 0;
    virtual bool LoadGroupIndex(const std::string& groupName) = 0;
    virtual bool ReleaseGroupIndex(const std::string& groupName) = 0;
    virtual uint32_t GetGroupForFile(const std::string& path, bool searchAllGroups, bool searchUnloaded) = 0;
    // A device image made from a bundle texture; null when it cannot.
    virtual BaseResource* GetImage(uint32_t groupId, const std::string& path) = 0;
};

// Settings an image entry applies to the image it owns.
struct ImageEntrySettings {
    uint32_t mFlags = 0x1;  // 0x1, plus 0x8 for 32-bit pixels, plus 0x200 for an atlas
    int16_t mRows = 1;
    int16_t mCols = 1;
    bool mHasParent = false;
    RtId mParentId;  // the atlas image that holds this one's pixels
    int32_t mAtlasLeft = 0;
    int32_t mAtlasTop = 0;
    int32_t mAtlasRight = 0;
    int32_t mAtlasBottom = 0;
};

// The image side of the drawing code.
class IResourceImageServices {
public:
    virtual ~IResourceImageServices() = default;

    // The "Image" resource class: objects of it (or derived) are images.
    virtual RtClass* GetImageClass() = 0;
    virtual bool IsDeviceImage(BaseResource* image) = 0;
    // A new device image with flag 0x80, named `name` (may be empty), blank
    // at the given size (0 x 0 for an empty one).
    virtual BaseResource* CreateDeviceImage(const std::string& name, int32_t width, int32_t height) = 0;
    // The device's own loader of optimised image files; null when it has none.
    virtual BaseResource* LoadOptimizedImage(const std::string& path) = 0;
    // Decodes the file with the image library into a new device image named
    // after the path (flag 0x80 when keepPixels is false); null on failure.
    // The manager holds its decoding mutex around the call.
    virtual BaseResource* DecodeImageFile(const std::string& path, int32_t passThrough, bool keepPixels) = 0;
    // Marks an image as recorded in the ungrouped shared-image table (flag
    // 0x400); such an image asks RemoveUngroupedSharedImage when destroyed.
    virtual void MarkUngroupedShared(BaseResource* image) = 0;
    virtual std::string GetImageName(BaseResource* image) = 0;
    // Sets flags, grid and atlas region, then commits the pixels and clears
    // the purge flag.
    virtual void ApplyEntrySettings(BaseResource* image, const ImageEntrySettings& settings) = 0;
};

// How an animation is to be scaled when it loads.
struct AnimationLoadRequest {
    std::string mPath;
    float mDrawScale = 1.0f;
    // The image scale while the file loads, and the one set afterwards.
    float mLoadImageScale = 1.0f;
    float mFinalImageScale = 1.0f;
};

// Loaders of the resource kinds that live above the resource manager. Each
// subsystem fills in its own; an empty loader makes its entries fail.
struct ResourceLoaders {
    // A loaded animation, or null with the animation's error text.
    std::function<BaseResource*(const AnimationLoadRequest& request, std::string& error)> mLoadAnimation;
    // A loaded particle effect, or null with the effect's error text.
    std::function<BaseResource*(const std::string& path, std::string& error)> mLoadParticleEffect;
    // The whole load of a font entry (system, "!ref:" and image fonts);
    // records its own error with the manager and answers false on failure.
    std::function<bool(ResourceInfoTypes::FontRes& entry)> mLoadFont;
    // The font entry's apply step (image-font tags).
    std::function<void(ResourceInfoTypes::FontRes& entry)> mApplyFont;
    // A loaded render-effect definition, or null.
    std::function<BaseResource*(const std::string& path, const std::string& sourcePath)> mLoadRenderEffect;
};

}  // namespace Tavo
