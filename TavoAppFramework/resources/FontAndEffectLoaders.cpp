#include "TavoAppFramework/resources/FontAndEffectLoaders.h"

#include <memory>
#include <string>

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/graphics/FontData.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/ImageFont.h"
#include "TavoAppFramework/graphics/RenderEffectDefinition.h"
#include "TavoAppFramework/graphics/SysFont.h"
#include "TavoAppFramework/reflection/runtime/ResourceInfoClass.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/reflection/runtime/RtStrongPtr.h"
#include "TavoAppFramework/resources/ResourceInfoTypes.h"
#include "TavoAppFramework/resources/ResourceManager.h"
#include "TavoAppFramework/resources/ResourceObjects.h"

namespace Tavo {

namespace {

// Adds each piece of the entry's tags (split at ", \r\n\t") to the font.
void FontLoaderAddTags(ImageFont& font, const std::string& tags) {
    std::size_t start = 0;
    while (start < tags.size()) {
        std::size_t end = tags.find_first_of(", \r\n\t", start);
        if (end == std::string::npos)
            end = tags.size();
        if (end > start)
            font.AddTag(tags.substr(start, end - start));
        start = end + 1;
    }
    font.EnsureActiveLayers();
}

Font* FontLoaderFontOf(const RtId& id) {
    RtObject* object = PeekResourceObject(id);
    return object && object->IsA(Font::StaticRtClass()) ? static_cast<Font*>(object) : nullptr;
}

bool FontLoaderLoad(ResourceInfoTypes::FontRes& entry) {
    ResourceManager& manager = *entry.mManager;
    entry.mResourceId.Clear();
    std::unique_ptr<Font> font;
    if (entry.mSystemFont) {
        auto sys = std::make_unique<SysFont>(entry.mFaceName, entry.mPointSize, entry.mBold,
                                             entry.mItalic, entry.mUnderline);
        sys->mDrawShadow = entry.mShadow;
        sys->mSimulateStyle = false;
        font = std::move(sys);
    } else if (entry.mPath.compare(0, 5, "!ref:") == 0) {
        std::string target = entry.mPath.substr(5);
        ResourceInfo* info = manager.FindResourceInfo(
            static_cast<ResourceInfoClass*>(ResourceInfoTypes::FontRes::StaticRtClass()), target,
            true);
        Font* source = info ? FontLoaderFontOf(info->mResourceId) : nullptr;
        if (!source)
            return manager.SetError("Ref Font not found: " + target);
        // The duplicate is a font of this entry's own: the entry keeps no link to the target,
        // since a linked entry does not own (and would never free) what it registers.
        font = source->Duplicate();
    } else {
        auto image = std::make_unique<ImageFont>(entry.mPath, "");
        if (!image->GetFontData()->mInitialized)
            return manager.SetError(FormatString("Failed to load font: %s", entry.mPath.c_str()));
        font = std::move(image);
    }
    if (ImageFont* image = font->ToImageFont()) {
        while (!image->GetTags().empty())
            image->RemoveTag(image->GetTags().front());
        // The layers are chosen at load, tags or none, so that a font restored from its cache
        // record (whose active layers are built on first use) is ready before it is first drawn.
        FontLoaderAddTags(*image, entry.mTags);
    }
    RegisterEntryResource(entry, font.release());
    entry.Apply();
    return true;
}

void FontLoaderApply(ResourceInfoTypes::FontRes& entry) {
    if (entry.mSystemFont)
        return;
    Font* font = FontLoaderFontOf(entry.mResourceId);
    if (ImageFont* image = font ? font->ToImageFont() : nullptr)
        FontLoaderAddTags(*image, entry.mTags);
}

// The image behind the pointer, held by a shared pointer that keeps the strong pointer (and with
// it the manager's reference, when it holds one) for as long as a font layer draws from it.
std::shared_ptr<Image> FontLoaderImageOf(const RtStrongPtr& strong)
{
    RtObject* object = RtDb::GetInstance().GetObject(strong.GetId());
    if (object == nullptr || !object->IsA(Image::StaticRtClass()))
        return nullptr;
    return std::shared_ptr<Image>(static_cast<Image*>(object), [strong](Image*) {});
}

// A font layer's glyph sheet, as the resource manager has it: the manifest's image entry of that
// path (fonts the manifest makes, whose prefix is empty), else the manager's shared image of the
// file, so that every font drawing from one sheet, and every other user of the file, shares one
// decoded image. Without a manager the sheet is decoded for the font alone.
std::shared_ptr<Image> FontLoaderLayerImage(const std::string& prefix, const std::string& path)
{
    ResourceManager* manager = GetAppResourceManager();
    if (manager == nullptr)
        return FontData::DecodeLayerImage(prefix + path);
    if (prefix.empty()) {
        ResourceInfo* entry = manager->FindResourceInfoByPath(manager->GetImageType(), path);
        // The entry's image is taken when it is resident. It is not loaded on demand here: that
        // would load the entry's group from inside the load of the font's, which may be the same
        // group, part way through. The entry's group owns the image, so the pointer holds no
        // reference.
        if (entry != nullptr && PeekResourceObject(entry->mResourceId) != nullptr)
            if (std::shared_ptr<Image> image = FontLoaderImageOf(RtStrongPtr(entry->mResourceId, false)))
                return image;
    }
    RtStrongPtr shared;
    manager->GetSharedImage(shared, prefix + path, nullptr, nullptr);
    return FontLoaderImageOf(shared);
}

BaseResource* FontLoaderLoadEffect(const std::string& path, const std::string& sourcePath) {
    auto definition = std::make_unique<RenderEffectDefinition>();
    if (!definition->LoadFromFile(path, sourcePath))
        return nullptr;
    return definition.release();
}

}  // namespace

void InstallFontAndEffectLoaders(ResourceManager& manager) {
    // Fonts and render-effect definitions trace back to the manifest entry types that make them.
    static_cast<ResourceClass*>(Font::StaticRtClass())
        ->LinkResourceInfoClass(
            static_cast<ResourceInfoClass*>(ResourceInfoTypes::FontRes::StaticRtClass()), "Font");
    static_cast<ResourceClass*>(RenderEffectDefinition::StaticRtClass())
        ->LinkResourceInfoClass(static_cast<ResourceInfoClass*>(
                                    ResourceInfoTypes::RenderEffectRes::StaticRtClass()),
                                "RenderEffect");
    ResourceLoaders& loaders = manager.GetLoaders();
    loaders.mLoadFont = &FontLoaderLoad;
    loaders.mApplyFont = &FontLoaderApply;
    loaders.mLoadRenderEffect = &FontLoaderLoadEffect;
    FontData::SetImageLoader(&FontLoaderLayerImage);
}

}  // namespace Tavo
