/*
 * Reads sprite sheets into a name-to-frame map from which frames are then fetched by name. A file
 * is read, parsed and checked into temporary entries, and the shared maps change after the last
 * entry has passed. _frames holds one retain per name, while _framesBySheet records which names a
 * sheet brought, so that the sheet can be removed or reloaded as a unit. The instance is made on
 * first use, and the texture-name rule lives outside it.
 */
#include "engine/2d/SpriteFrameCache.h"

#include <vector>

#include "engine/2d/SpriteFrame.h"
#include "engine/base/Director.h"
#include "engine/base/JsonHelpers.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace cocos2d {

namespace {
SpriteFrameCache* g_spriteFrameCache = nullptr;

// A function-local static exists from the first call, so the rule can be set during static
// initialisation, and it survives destroyInstance.
std::function<std::string(const std::string&)>& SheetTextureNameRule()
{
    static std::function<std::string(const std::string&)> rule;
    return rule;
}

struct SheetFrameEntry {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size sourceSize;
};
} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    if (!g_spriteFrameCache) g_spriteFrameCache = new SpriteFrameCache();
    return g_spriteFrameCache;
}

void SpriteFrameCache::destroyInstance()
{
    delete g_spriteFrameCache;
    g_spriteFrameCache = nullptr;
}

SpriteFrameCache::~SpriteFrameCache()
{
    removeSpriteFrames();
}

void SpriteFrameCache::setTextureNameRule(std::function<std::string(const std::string&)> rule)
{
    SheetTextureNameRule() = std::move(rule);
}

std::string SpriteFrameCache::textureNameForSheet(const std::string& sheetName)
{
    if (SheetTextureNameRule()) return SheetTextureNameRule()(sheetName);
    size_t dot = sheetName.rfind('.');
    size_t slash = sheetName.find_last_of("/\\");
    // A dot before the last slash belongs to a folder: "ui.v2/buttons" becomes
    // "ui.v2/buttons.png", while "ui/buttons.json" becomes "ui/buttons.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return sheetName + ".png";
    return sheetName.substr(0, dot + 1) + "png";
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetName)
{
    // A changed file is not noticed here; the sheet has to be removed first, as reloadSpriteFrames
    // does.
    if (isSpriteFramesWithFileLoaded(sheetName)) return true;
    Data content;
    if (!FileUtils::getInstance()->getResourceFileData(sheetName, &content)) {
        _lastError = sheetName + ": sprite sheet could not be read";
        log("%s", _lastError.c_str());
        return false;
    }
    return addSpriteFramesWithFileContent(content, textureNameForSheet(sheetName), sheetName);
}

bool SpriteFrameCache::addSpriteFramesWithFileContent(const Data& content, const std::string& textureName,
                                                      const std::string& sheetName)
{
    using EngineJson::JsonNode;
    // Records and logs the reason and returns false, so a failed check can leave in one statement.
    auto refuse = [&](const std::string& why) {
        _lastError = sheetName + ": " + why;
        log("%s", _lastError.c_str());
        return false;
    };
    Tavo::StructuredData tree;
    std::string parseError;
    if (!EngineJson::Parse(content, tree, parseError)) return refuse(parseError);
    const JsonNode* root = tree.GetRoot();
    if (!root->IsObject()) return refuse("the sheet must be a JSON object");
    const JsonNode* frames = root->FindMember("frames");
    if (!frames || !frames->IsArray()) return refuse("\"frames\" must be an array");

    Size textureSize;
    bool bounded = false;
    if (const JsonNode* sizeNode = root->FindMember("textureSize")) {
        float wh[2];
        if (!EngineJson::ReadFloats(sizeNode, wh, 2) || wh[0] <= 0 || wh[1] <= 0 ||
            wh[0] > Texture2D::kMaxDimension || wh[1] > Texture2D::kMaxDimension)
            return refuse("\"textureSize\" must be two positive numbers no larger than 8192");
        textureSize = Size(wh[0], wh[1]);
        bounded = true;
    }

    std::vector<SheetFrameEntry> entries;
    std::set<std::string> seen;
    unsigned index = 0;
    for (const JsonNode* f = frames->ChildrenBegin(); f != frames->ChildrenEnd(); f = f->Next(), ++index) {
        std::string where = "frame " + std::to_string(index);
        if (!f->IsObject()) return refuse(where + ": must be an object");
        SheetFrameEntry entry;
        if (!EngineJson::ReadString(f->FindMember("name"), entry.name) || entry.name.empty())
            return refuse(where + ": \"name\" must be a non-empty string");
        where += " ('" + entry.name + "')";
        // The check covers this sheet; a name already brought by another sheet is replaced by
        // addSpriteFrame.
        if (!seen.insert(entry.name).second) return refuse(where + ": name used twice");
        float r[4];
        if (!EngineJson::ReadFloats(f->FindMember("rect"), r, 4))
            return refuse(where + ": \"rect\" must be four numbers [x, y, width, height]");
        if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0 || r[0] + r[2] > Texture2D::kMaxDimension ||
            r[1] + r[3] > Texture2D::kMaxDimension)
            return refuse(where + ": \"rect\" is outside any texture");
        entry.rect = Rect(r[0], r[1], r[2], r[3]);
        // An absent member keeps the default, but one of the wrong type refuses the sheet.
        if (const JsonNode* rotated = f->FindMember("rotated"); rotated && !EngineJson::ReadBool(rotated, entry.rotated))
            return refuse(where + ": \"rotated\" must be true or false");
        // A rotated frame is stored turned a quarter: it covers height x width of the texture.
        float coveredW = entry.rotated ? r[3] : r[2], coveredH = entry.rotated ? r[2] : r[3];
        // With a 256 by 256 texture, [200, 0, 20, 100] ends at x 220 and fits when upright, but
        // turned it covers 100 across, ends at 300 and is refused.
        if (bounded && (r[0] + coveredW > textureSize.width || r[1] + coveredH > textureSize.height))
            return refuse(where + ": \"rect\" reaches outside the texture");
        if (const JsonNode* offset = f->FindMember("offset")) {
            float o[2];
            if (!EngineJson::ReadFloats(offset, o, 2)) return refuse(where + ": \"offset\" must be two numbers");
            entry.offset = Vec2(o[0], o[1]);
        }
        entry.sourceSize = entry.rect.size;
        if (const JsonNode* source = f->FindMember("sourceSize")) {
            float s[2];
            if (!EngineJson::ReadFloats(source, s, 2) || s[0] <= 0 || s[1] <= 0 || s[0] > Texture2D::kMaxDimension ||
                s[1] > Texture2D::kMaxDimension)
                return refuse(where + ": \"sourceSize\" must be two positive numbers");
            entry.sourceSize = Size(s[0], s[1]);
        }
        entries.push_back(std::move(entry));
    }

    // Up to here nothing in the cache has changed apart from _lastError. Indexing creates the
    // sheet's record even when "frames" is empty, so such a sheet counts as loaded.
    std::set<std::string>& names = _framesBySheet[sheetName];
    for (const SheetFrameEntry& entry : entries) {
        addSpriteFrame(SpriteFrame::create(textureName, entry.rect, entry.rotated, entry.offset, entry.sourceSize),
                       entry.name);
        names.insert(entry.name);
    }
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& sheetName) const
{
    return _framesBySheet.count(sheetName) != 0;
}

std::vector<std::string> SpriteFrameCache::getSpriteFrameNames(const std::string& sheetName) const
{
    const auto it = _framesBySheet.find(sheetName);
    return it == _framesBySheet.end() ? std::vector<std::string>() : std::vector<std::string>(it->second.begin(), it->second.end());
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name)
{
    if (!frame || name.empty()) return;
    // Retained first, since the same frame may already be stored under this name and have its last
    // reference there.
    frame->retain();
    auto it = _frames.find(name);
    if (it != _frames.end()) it->second->release();
    _frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const
{
    auto it = _frames.find(name);
    // The pointer is borrowed: a caller that keeps it must retain it, because removal or
    // replacement drops the cache's reference.
    return it == _frames.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    auto it = _frames.find(name);
    if (it == _frames.end()) return;
    it->second->release();
    _frames.erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& sheetName)
{
    auto sheet = _framesBySheet.find(sheetName);
    if (sheet == _framesBySheet.end()) return;
    // removeSpriteFrameByName touches _frames and not this set, so the loop stays valid; the
    // sheet's record goes last because it owns the names being read.
    for (const std::string& name : sheet->second) removeSpriteFrameByName(name);
    _framesBySheet.erase(sheet);
}

size_t SpriteFrameCache::reloadSpriteFrames()
{
    // The names are copied because the loop below erases and adds _framesBySheet entries, which
    // would upset a walk over the map itself.
    std::vector<std::string> sheets;
    for (const auto& entry : _framesBySheet) sheets.push_back(entry.first);
    size_t reloaded = 0;
    for (const std::string& sheet : sheets) {
        // Removal has to come first, or addSpriteFramesWithFile would find the sheet loaded and
        // return true without reading.
        removeSpriteFramesFromFile(sheet);
        // Dropping the cached texture makes the new frames' first getTexture ask for the image
        // afresh.
        Director::getInstance()->getTextureCache()->removeTextureForKey(textureNameForSheet(sheet));
        if (addSpriteFramesWithFile(sheet)) ++reloaded;
    }
    return reloaded;
}

void SpriteFrameCache::removeSpriteFrames()
{
    std::map<std::string, SpriteFrame*> old;
    // Taking the map out first means that code reached by a release finds an empty map and not
    // freed frames.
    old.swap(_frames);
    for (auto& entry : old) entry.second->release();
    _framesBySheet.clear();
}

} // namespace cocos2d
