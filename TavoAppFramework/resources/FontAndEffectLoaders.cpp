#include "TavoAppFramework/resources/FontAndEffectLoaders.h"

#include <memory>
#include <string>

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/graphics/ImageFont.h"
#include "TavoAppFramework/graphics/RenderEffectDefinition.h"
#include "TavoAppFramework/graphics/SysFont.h"
#include "TavoAppFramework/reflection/runtime/ResourceInfoClass.h"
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
}

}  // namespace Tavo
