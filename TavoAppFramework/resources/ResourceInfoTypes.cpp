/*
 * Turns manifest entries into live resource objects for eight kinds of resource.
 * EnsureResourceEntryTypes creates a class object for each kind, which carries the manifest type
 * name and, for images, a filter. For an entry, Parse copies fields out of the manager's manifest,
 * Load makes or finds the object, and Apply pushes the parsed settings onto it. Parse has to come
 * first, because Load and Apply read the fields it fills. The Load bodies here run under the
 * manager's recursive lock and report failure through SetError. An image can also share an object
 * that another entry owns, which mLink then records.
 */
#include "TavoAppFramework/resources/ResourceInfoTypes.h"

#include <cmath>
#include <limits>
#include <mutex>

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/files/resources/BaseResource.h"
#include "TavoAppFramework/reflection/rton/RtonDocument.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/reflection/runtime/RtDbTable.h"
#include "TavoAppFramework/resources/ResourceGroup.h"
#include "TavoAppFramework/resources/ResourceManager.h"
#include "TavoAppFramework/resources/ResourceObjects.h"

namespace Tavo {

namespace {

// Creates an entry type's class object once, with its manifest type name
// and optional element filter.
RtClass* MakeEntryClass(RtClass*& cache, const char* className, RtFactory factory, const char* typeName,
                        ResourceInfoClass::EntryFilter filter = nullptr)
{
    // Each caller passes its own function-local static as the cache, so the type name and filter
    // are written on the first call only; a later call ignores its other arguments.
    if (cache != nullptr)
        return cache;
    RtClass* created =
        RtClass::GetOrCreate<ResourceInfoClass>(cache, className, &ResourceInfo::StaticRtClass, factory);
    auto* entryClass = static_cast<ResourceInfoClass*>(created);
    entryClass->mTypeName = typeName;
    entryClass->mEntryFilter = filter;
    return created;
}

// Both casts are unchecked: the first argument has to be a class object made as a ResourceClass,
// and the second one that came from MakeEntryClass.
void LinkEntryClass(RtClass* resourceClass, RtClass* entryClass, const char* typeName)
{
    static_cast<ResourceClass*>(resourceClass)
        ->LinkResourceInfoClass(static_cast<ResourceInfoClass*>(entryClass), typeName);
}

// The entry's slot in the Resource Instances table, made an alias of an
// object that another entry owns; or, for an entry without a slot, that
// object's own id.
void ShareObject(ResourceInfo& entry, const RtId& ownerResourceId, RtObject* object, const RtId& link)
{
    if (entry.mInfoId.GetTableIndex() == kResourceInfoTable) {
        // Info and instance slots are paired, so the entry's own index and generation, moved to
        // the other table, name its instance slot.
        const RtId alias =
            RtId::FromSlot(entry.mInfoId.GetSlotIndex(), entry.mInfoId.GetGeneration(), kResourceInstancesTable);
        RtDbTable* instances = RtDb::GetInstance().GetTable(kResourceInstancesTable);
        // The slot is taken only while it is empty, so an object already placed there is not
        // displaced. If any of these checks fails, the entry falls back to the owner's id.
        if (instances != nullptr && instances->IsValid(alias) && PeekResourceObject(alias) == nullptr &&
            instances->SetObject(alias, object)) {
            // External ownership keeps this table from treating the object as its own; the entry
            // that loaded it stays the sole owner, and the object is not destroyed twice.
            instances->SetOwnership(alias, RtOwnership::External);
            entry.mResourceId = alias;
        } else {
            entry.mResourceId = ownerResourceId;
        }
    } else {
        entry.mResourceId = ownerResourceId;
    }
    // A link that is not null marks the entry as a sharer. ImageRes::Apply tests it and leaves the
    // object's settings to the owning entry.
    entry.mLink = link;
}

// Without image services there is no image class to compare with, so the answer is then false for
// every object.
bool IsImageObject(ResourceManager& manager, RtObject* object)
{
    IResourceImageServices* images = manager.GetImageServices();
    return object != nullptr && images != nullptr && object->IsA(images->GetImageClass());
}

}  // namespace

void EnsureResourceEntryTypes()
{
    static std::once_flag once;
    // Threads that arrive during the first call wait for it to finish, so none of them goes on
    // with classes that are created but not yet linked.
    std::call_once(once, [] {
        using namespace ResourceInfoTypes;
        ResourceGroup::StaticRtClass();
        ImageRes::StaticRtClass();
        SoundRes::StaticRtClass();
        SoundBankRes::StaticRtClass();
        FontRes::StaticRtClass();
        VexAnimRes::StaticRtClass();
        PIEffectRes::StaticRtClass();
        RenderEffectRes::StaticRtClass();
        GenericResFileRes::StaticRtClass();
        ResourceClass::StaticRtClass();
        // The names given here match those the entry types pass to MakeEntryClass. A renamed type
        // has to be changed in both places.
        LinkEntryClass(GenericResFile::StaticRtClass(), GenericResFileRes::StaticRtClass(), "File");
        LinkEntryClass(SoundResource::StaticRtClass(), SoundRes::StaticRtClass(), "Sound");
        LinkEntryClass(SoundBank::StaticRtClass(), SoundBankRes::StaticRtClass(), "SoundBank");
    });
}

namespace ResourceInfoTypes {

// ---- class objects ----

RtClass* ImageRes::StaticRtClass()
{
    static RtClass* cls = nullptr;
    return MakeEntryClass(cls, "ResourceInfoTypes::ImageRes", &ImageRes::Create, "Image", &ImageRes::Filter);
}

RtClass* SoundRes::StaticRtClass()
{
    static RtClass* cls = nullptr;
    return MakeEntryClass(cls, "ResourceInfoTypes::SoundRes", &SoundRes::Create, "Sound");
}

RtClass* SoundBankRes::StaticRtClass()
{
    static RtClass* cls = nullptr;
    return MakeEntryClass(cls, "ResourceInfoTypes::SoundBankRes", &SoundBankRes::Create, "SoundBank");
}

RtClass* FontRes::StaticRtClass()
{
    static RtClass* cls = nullptr;
    return MakeEntryClass(cls, "ResourceInfoTypes::FontRes", &FontRes::Create, "Font");
}

RtClass* VexAnimRes::StaticRtClass()
{
    static RtClass* cls = nullptr;
    return MakeEntryClass(cls, "ResourceInfoTypes::VexAnimRes", &VexAnimRes::Create, "VexAnim");
}

RtClass* PIEffectRes::StaticRtClass()
{
    static RtClass* cls = nullptr;
    return MakeEntryClass(cls, "ResourceInfoTypes::PIEffectRes", &PIEffectRes::Create, "PIEffect");
}

RtClass* RenderEffectRes::StaticRtClass()
{
    static RtClass* cls = nullptr;
    return MakeEntryClass(cls, "ResourceInfoTypes::RenderEffectRes", &RenderEffectRes::Create, "RenderEffect");
}

RtClass* GenericResFileRes::StaticRtClass()
{
    static RtClass* cls = nullptr;
    return MakeEntryClass(cls, "ResourceInfoTypes::GenericResFileRes", &GenericResFileRes::Create, "File");
}

// ---- images ----

bool ImageRes::Filter(ResourceManager& manager)
{
    // Filter looks at the manifest document directly, before any entry exists, and so rejects
    // everything while no document is open.
    RtonDocument* document = manager.GetManifestDocument();
    if (document == nullptr)
        return false;
    return document->GetCString(document->LocateValue("id")) != nullptr && manager.IsArrayMember("path");
}

bool ImageRes::Parse()
{
    ResourceManager& manager = *mManager;
    mA8R8G8B8 = manager.ReadBool("a8r8g8b8", false);
    mAtlas = manager.ReadBool("atlas", false);
    // The largest int32 marks a missing value, so 0 and negative positions in the manifest still
    // count as given. When the value is missing, the field keeps its earlier content, 0 for a new
    // entry.
    constexpr int32_t kAbsent = std::numeric_limits<int32_t>::max();
    const int32_t x = manager.ReadInt("x", kAbsent);
    if (x != kAbsent)
        mX = static_cast<int16_t>(x);
    const int32_t y = manager.ReadInt("y", kAbsent);
    if (y != kAbsent)
        mY = static_cast<int16_t>(y);
    mRows = static_cast<int16_t>(manager.ReadInt("rows", 1));
    mCols = static_cast<int16_t>(manager.ReadInt("cols", 1));
    mParent = manager.ReadText("parent");
    // The parent name decides whether the image is a piece of an atlas. Without one the rectangle
    // is zeroed, so values from an earlier parse cannot reach the size that Load requests.
    if (!mParent.empty()) {
        mAtlasLeft = static_cast<int16_t>(manager.ReadInt("ax", 0));
        mAtlasTop = static_cast<int16_t>(manager.ReadInt("ay", 0));
        mAtlasWidth = static_cast<int16_t>(manager.ReadInt("aw", 0));
        mAtlasHeight = static_cast<int16_t>(manager.ReadInt("ah", 0));
    } else {
        mAtlasLeft = mAtlasTop = mAtlasWidth = mAtlasHeight = 0;
    }
    return true;
}

// Tries three routes in turn: an explicit reference to another entry, an image already shared
// under the same path, and finally making a new one. The first two end in ShareObject; the last
// registers the image under this entry and applies its settings.
bool ImageRes::Load()
{
    ResourceManager& manager = *mManager;
    std::lock_guard<std::recursive_mutex> lock(manager.GetLock());
    ResourceInfoClass* imageType = manager.GetImageType();

    // A path such as "!ref:IMAGE_A" names entry IMAGE_A instead of a file. A path shorter than
    // five characters simply fails to match.
    if (mPath.compare(0, 5, "!ref:") == 0) {
        const std::string targetId = mPath.substr(5);
        ResourceInfo* target = manager.FindResourceInfo(imageType, targetId, true);
        // A reference into another group would dangle once that group
        // unloads, so references stay within their own group.
        if (target != nullptr && target->mGroup != mGroup)
            return manager.SetError("Ref Image is in another group: " + targetId);
        // The target is not loaded from here: it must already hold a live image, so a referenced
        // entry has to be loaded before the entries that refer to it.
        RtObject* object = target != nullptr ? PeekResourceObject(target->mResourceId) : nullptr;
        if (IsImageObject(manager, object)) {
            ShareObject(*this, target->mResourceId, object, target->mInfoId);
            return true;
        }
        return manager.SetError("Ref Image not found: " + targetId);
    }

    // This first pass only searches. It carries no info id, which is harmless because a find-only
    // request returns before anything is created or registered.
    ResourceManager::SharedImageRequest request;
    request.mFindOnly = true;
    request.mGroup = mGroup;
    RtStrongPtr shared;
    manager.GetSharedImage(shared, mPath, &request, nullptr);
    RtObject* object = PeekResourceObject(shared.GetId());
    // An image that already belongs to this entry must not be linked to itself. It falls through
    // to the second request, which finds it again and reapplies the settings.
    if (IsImageObject(manager, object) && static_cast<BaseResource*>(object)->mResourceId != mInfoId) {
        ShareObject(*this, shared.GetId(), object, static_cast<BaseResource*>(object)->mResourceId);
        return true;
    }

    request.mFindOnly = false;
    request.mInfoId = mInfoId;
    // An atlas piece has no file of its own to read. It gets a blank device image of the parsed
    // width and height, and Apply later ties it to the parent.
    request.mBlank = !mParent.empty();
    request.mWidth = mAtlasWidth;
    request.mHeight = mAtlasHeight;
    manager.GetSharedImage(shared, mPath, &request, nullptr);
    object = PeekResourceObject(shared.GetId());
    IResourceImageServices* images = manager.GetImageServices();
    if (object != nullptr && images != nullptr && images->IsDeviceImage(static_cast<BaseResource*>(object))) {
        auto* image = static_cast<BaseResource*>(object);
        if (image->mResourceId != mInfoId) {
            // The path named another entry's image ("file|ID"): share it.
            ShareObject(*this, shared.GetId(), object, image->mResourceId);
            return true;
        }
        mResourceId = shared.GetId();
        // The link must be cleared before Apply, which returns at once for a linked entry; a link
        // left from earlier sharing would keep the settings from being set.
        mLink.Clear();
        Apply();
        return true;
    }
    return manager.SetError(FormatString("Failed to load image: %s", mPath.c_str()));
}

void ImageRes::Apply()
{
    // A linked entry shows an object that another entry owns, so applying its own rows or atlas
    // rectangle would change the owner's image.
    if (!mLink.IsNull() || mResourceId.IsNull() || mManager == nullptr)
        return;
    IResourceImageServices* images = mManager->GetImageServices();
    auto* image = BaseResource::FromObject(PeekResourceObject(mResourceId));
    if (images == nullptr || image == nullptr || !images->IsDeviceImage(image))
        return;
    ImageEntrySettings settings;
    // The lowest bit is set for every entry image. With both manifest flags on, the value is 0x1 |
    // 0x8 | 0x200 = 0x209.
    settings.mFlags = 0x1u | (mA8R8G8B8 ? 0x8u : 0u) | (mAtlas ? 0x200u : 0u);
    settings.mRows = mRows;
    settings.mCols = mCols;
    if (!mParent.empty()) {
        settings.mHasParent = true;
        // The parent is looked up as required, so one that is not live records an error in the
        // manager and leaves a null id here, while the other settings are still applied.
        settings.mParentId = mManager->GetResourceId(mManager->GetImageType(), mParent, false);
        settings.mAtlasLeft = mAtlasLeft;
        settings.mAtlasTop = mAtlasTop;
        // Right and bottom are derived from the size: a piece at left 10 with width 64 gets right
        // 74.
        settings.mAtlasRight = mAtlasLeft + mAtlasWidth;
        settings.mAtlasBottom = mAtlasTop + mAtlasHeight;
    }
    images->ApplyEntrySettings(image, settings);
}

// ---- sounds ----

bool SoundRes::Parse()
{
    // The marker is a whole number that float holds exactly, so the comparison is reliable. A
    // missing volume leaves mVolume at its default of -1.
    constexpr float kAbsentVolume = -99999.0f;
    const auto volume = static_cast<float>(mManager->ReadReal("volume", kAbsentVolume));
    if (volume != kAbsentVolume)
        mVolume = volume;
    constexpr int32_t kAbsentPan = 99999;
    const int32_t pan = mManager->ReadInt("pan", kAbsentPan);
    if (pan != kAbsentPan)
        mPan = pan;
    return true;
}

bool SoundRes::IsLoaded() const
{
    RtObject* object = PeekResourceObject(mResourceId);
    // Having the object is not enough for a sound: it counts as loaded only once its sound id is
    // zero or higher.
    return object != nullptr && object->IsA(SoundResource::StaticRtClass()) &&
           static_cast<SoundResource*>(object)->mSoundId >= 0;
}

bool SoundBankRes::IsLoaded() const
{
    RtObject* object = PeekResourceObject(mResourceId);
    return object != nullptr && object->IsA(SoundBank::StaticRtClass());
}

bool SoundBankRes::LoadSoundBank(bool load)
{
    std::lock_guard<std::recursive_mutex> lock(mManager->GetLock());
    RtObject* made = RtClass::CreateObject("WwiseSoundBank", SoundBank::StaticRtClass());
    auto* bank = static_cast<SoundBank*>(made);
    const bool ok = bank != nullptr && (load ? bank->LoadFromFile(mPath) : bank->Prepare(mPath));
    // Success needs both the bank call and the registration. After a failure of either, nothing
    // else holds the new object, so it is destroyed below.
    if (ok && !RegisterEntryResource(*this, bank).IsNull()) {
        Apply();
        return true;
    }
    RtObject::Destroy(made);
    return mManager->SetError(FormatString("Failed to load sound bank: %s", mPath.c_str()));
}

// ---- fonts ----

bool FontRes::Parse()
{
    mTags = mManager->ReadText("tags");
    // For "!sys:Sans" the face name is "Sans", since the fifth character is skipped whatever it
    // is. A bare "!sys:" passes the length test and gives an empty face name.
    if (mPath.size() >= 5 && mPath.compare(0, 4, "!sys") == 0) {
        mSystemFont = true;
        mFaceName = mPath.substr(5);
        mPointSize = mManager->ReadInt("size", 0);
        // A missing size reads as 0 and so fails here too. File fonts never reach this check.
        if (mPointSize < 1)
            return mManager->SetError("SysFont needs point size");
        mBold = mManager->ReadBool("bold", false);
        mItalic = mManager->ReadBool("italic", false);
        mShadow = mManager->ReadBool("shadow", false);
        mUnderline = mManager->ReadBool("underline", false);
    } else {
        mSystemFont = false;
    }
    return true;
}

bool FontRes::Load()
{
    std::lock_guard<std::recursive_mutex> lock(mManager->GetLock());
    // The old id is dropped first, so after a failed reload Apply sees a null id and does nothing.
    // The loader receives the whole entry and can read its style fields.
    mResourceId.Clear();
    const ResourceLoaders& loaders = mManager->GetLoaders();
    if (loaders.mLoadFont)
        return loaders.mLoadFont(*this);
    return mManager->SetError(FormatString("Failed to load font: %s", mPath.c_str()));
}

void FontRes::Apply()
{
    if (mManager == nullptr || mResourceId.IsNull())
        return;
    const ResourceLoaders& loaders = mManager->GetLoaders();
    if (loaders.mApplyFont)
        loaders.mApplyFont(*this);
}

// ---- animations and effects ----

bool VexAnimRes::Parse()
{
    mScale = mManager->ReadReal("scale", 1.0);
    mRasterizedScale = mManager->ReadReal("rasterizedScale", 1.0);
    return true;
}

AnimationLoadRequest VexAnimRes::ScalesFor(double artScale, double scale, double rasterizedScale)
{
    AnimationLoadRequest request;
    const double draw = artScale * scale;
    // An animation scaled by something other than 1 but rasterized at 1 loads its images at draw
    // size. With art scale 0.5, scale 2 and rasterized scale 1, draw and load are 1.0 and final is
    // 0.5. With rasterized scale 2, load is 0.5 and final is 1.0. The 0.001 tolerance absorbs
    // rounding in the manifest's numbers.
    const bool rasterizedAtOne = std::fabs(rasterizedScale - scale) >= 0.001 && std::fabs(rasterizedScale - 1.0) < 0.001;
    request.mDrawScale = static_cast<float>(draw);
    request.mLoadImageScale = static_cast<float>(rasterizedAtOne ? draw : artScale);
    request.mFinalImageScale = static_cast<float>(artScale * rasterizedScale);
    return request;
}

bool VexAnimRes::Load()
{
    std::lock_guard<std::recursive_mutex> lock(mManager->GetLock());
    // A manifest read without a base resolution draws at the art's own scale.
    const int32_t base = mManager->GetBaseResolution();
    const double artScale = base != 0 ? static_cast<double>(mManager->GetArtResolution()) / base : 1.0;
    AnimationLoadRequest request = ScalesFor(artScale, mScale, mRasterizedScale);
    request.mPath = mPath;
    const ResourceLoaders& loaders = mManager->GetLoaders();
    std::string error;
    BaseResource* animation = nullptr;
    if (loaders.mLoadAnimation)
        animation = loaders.mLoadAnimation(request, error);
    else
        error = "no animation loader";
    // A loader can return an object and an error text together. Either a null object or any text
    // counts as failure, and the object is then destroyed instead of registered.
    if (animation == nullptr || !error.empty()) {
        RtObject::Destroy(animation);
        return mManager->SetError("VexAnim loading error: " + error + " on file " + mPath);
    }
    RegisterEntryResource(*this, animation);
    return true;
}

bool PIEffectRes::Load()
{
    std::lock_guard<std::recursive_mutex> lock(mManager->GetLock());
    const ResourceLoaders& loaders = mManager->GetLoaders();
    std::string error;
    BaseResource* effect = nullptr;
    if (loaders.mLoadParticleEffect)
        effect = loaders.mLoadParticleEffect(mPath, error);
    else
        error = "no particle effect loader";
    // The same rule as for animations: an effect that comes with an error text is thrown away, not
    // registered half loaded.
    if (effect == nullptr || !error.empty()) {
        RtObject::Destroy(effect);
        return mManager->SetError("PIEffect loading error: " + error + " on file " + mPath);
    }
    RegisterEntryResource(*this, effect);
    return true;
}

bool RenderEffectRes::Parse()
{
    // Cleared first so that nothing from an earlier parse survives.
    mSourcePath.clear();
    mManager->ReadJoinedArray("srcpath", mSourcePath);
    return true;
}

bool RenderEffectRes::Load()
{
    std::lock_guard<std::recursive_mutex> lock(mManager->GetLock());
    const ResourceLoaders& loaders = mManager->GetLoaders();
    BaseResource* definition = loaders.mLoadRenderEffect ? loaders.mLoadRenderEffect(mPath, mSourcePath) : nullptr;
    // This loader has no error text to fill, so a null result is the only sign of failure, and a
    // manager without the loader ends up here as well.
    if (definition == nullptr)
        return mManager->SetError("RenderEffect loading error on file " + mPath);
    RegisterEntryResource(*this, definition);
    return true;
}

bool GenericResFileRes::Load()
{
    std::lock_guard<std::recursive_mutex> lock(mManager->GetLock());
    // The object is given only the path and the result is always true, so this method does not
    // report a file that is absent.
    RegisterEntryResource(*this, new GenericResFile(mPath));
    return true;
}

}  // namespace ResourceInfoTypes
}  // namespace Tavo
