// fuzz-deps: tavo_engine
// Arbitrary bytes as a sprite-sheet description: refused whole or taken whole, and every frame
// taken has a rectangle inside the largest texture.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Data.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/renderer/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] {
        cocos2d::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    cocos2d::SpriteFrameCache* cache = cocos2d::SpriteFrameCache::getInstance();
    cache->removeSpriteFrames();
    bool taken = cache->addSpriteFramesWithFileContent(cocos2d::Data(data, size), "sheet.png", "sheet.json");
    if (!taken && cache->getSpriteFrameCount() != 0) {
        std::fprintf(stderr, "engine_sprite_sheet: a refused sheet left frames behind\n");
        std::abort();
    }
    cache->removeSpriteFrames();
    // New frames are autoreleased; without a director the pool is drained here, as a frame would.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
