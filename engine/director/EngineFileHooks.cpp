#include "engine/director/EngineFileHooks.h"

#include <algorithm>
#include <cstddef>

#include "TavoAppFramework/app/application/TavoAppBase.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/files/resources/BaseResource.h"
#include "TavoAppFramework/resources/ResourceManager.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/platform/AssetPathResolver.h"
#include "engine/platform/FileUtils.h"

namespace Tavo {

namespace {

bool EngineHookNamesResource(const std::string& name)
{
    return name.find(AssetPathResolver::kResourcePrefix) != std::string::npos;
}

} // namespace

bool ReadEngineFileThroughFramework(const std::string& fullPath, cocos2d::Data& out, const EngineFileReader& reader)
{
    out.clear();
    std::string path = fullPath;
    if (auto* file = static_cast<GenericResFile*>(FindResourceObject(fullPath.c_str(), GenericResFile::StaticRtClass())))
        path = file->mPath;
    Buffer buffer;
    if (path.empty() || !reader || !reader(path, buffer))
        return false;
    const std::vector<uint8_t>& bytes = buffer.GetData();
    out.bytes().assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), buffer.GetDataLen())));
    return true;
}

bool ReadEngineFileThroughApplication(const std::string& path, Buffer& buffer)
{
    TavoAppBase* app = TavoAppBase::GetInstance();
    return app != nullptr && app->ReadBufferFromFile(path, buffer);
}

void InstallEngineFileHooks(EngineFileReader reader)
{
    if (!reader)
        reader = ReadEngineFileThroughApplication;
    cocos2d::FileUtils::Hooks hooks;
    hooks.isResourceName = EngineHookNamesResource;
    hooks.resolveMissing = [](const std::string& name) {
        std::string id = AssetPathResolver::PathToResourceId(AssetPathResolver::GetResolutionFolder(), name);
        return ResourceExists(id) ? id : std::string();
    };
    hooks.readFile = [reader = std::move(reader)](const std::string& path, cocos2d::Data& out) {
        return ReadEngineFileThroughFramework(path, out, reader);
    };
    hooks.exists = [](const std::string& name) {
        const std::string id = EngineHookNamesResource(name)
                                   ? name
                                   : AssetPathResolver::ExpandResolution(AssetPathResolver::GetResolutionFolder(), name);
        return ResourceExists(id);
    };
    cocos2d::FileUtils::getInstance()->setHooks(std::move(hooks));
    cocos2d::SpriteFrameCache::setTextureNameRule(AssetPathResolver::GetSpriteSheetTexture);
}

} // namespace Tavo
