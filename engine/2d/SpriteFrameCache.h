#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Data.h"
#include "engine/base/Types.h"

namespace cocos2d {

class SpriteFrame;

// Sprite frames by name, loaded from sheet descriptions in the engine layer's own JSON form:
//
//   { "frames": [ { "name": "button.png", "rect": [x, y, w, h],
//                   "rotated": false, "offset": [dx, dy], "sourceSize": [w, h] }, ... ],
//     "textureSize": [w, h] }
//
// "rect" is in texture pixels (origin top left); "rotated", "offset" and "sourceSize" are
// optional ("sourceSize" defaults to the rectangle's size), and so is "textureSize", which when
// given bounds every rectangle. The sheet's texture is named by the texture-name rule (by default
// the sheet name with its extension replaced by "png"; the resource layer installs its own).
// A sheet is taken whole or not at all: any bad entry refuses the sheet with an error naming the
// file and the entry.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Sheets already loaded are skipped (true). False when the file cannot be read or is refused.
    bool addSpriteFramesWithFile(const std::string& sheetName);
    // The same from text already read; `sheetName` names the sheet in errors and for removal.
    bool addSpriteFramesWithFileContent(const Data& content, const std::string& textureName,
                                        const std::string& sheetName);
    bool isSpriteFramesWithFileLoaded(const std::string& sheetName) const;
    // The frame names a loaded sheet brought, in byte order (none for a sheet not loaded).
    std::vector<std::string> getSpriteFrameNames(const std::string& sheetName) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& sheetName);
    void removeSpriteFrames();
    // Reads every loaded sheet and its texture again, after the resources they come from changed
    // (a content update): the frames and the cached texture are replaced, while a node drawing
    // an old frame keeps it until it takes a frame again. A sheet that no longer reads is dropped.
    // The number of sheets read again.
    size_t reloadSpriteFrames();
    size_t getSpriteFrameCount() const { return _frames.size(); }
    const std::string& getLastError() const { return _lastError; }

    static void setTextureNameRule(std::function<std::string(const std::string& sheetName)> rule);
    static std::string textureNameForSheet(const std::string& sheetName);

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache();

    std::map<std::string, SpriteFrame*> _frames;  // retained
    std::map<std::string, std::set<std::string>> _framesBySheet;
    std::string _lastError;
};

} // namespace cocos2d
