#pragma once
// What the engine's drawing fuzz targets share: a plain texture put in the engine's cache under
// the name the inputs are made to reach, and the check that every quad a draw queued has corners
// that are numbers (a stray NaN would reach the GPU as a picture torn across the screen).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

inline void AddFuzzTexture(const std::string& name, int width, int height, uint32_t argb)
{
    std::vector<uint32_t> words(static_cast<size_t>(width) * static_cast<size_t>(height), argb);
    cocos2d::Texture2D* texture = cocos2d::Texture2D::createFromARGBWords(words.data(), width, height);
    cocos2d::Director::getInstance()->getTextureCache()->addTexture(texture, name);
    texture->release();
}

inline void CheckQueuedQuadsAreNumbers(const cocos2d::Renderer& renderer, const char* target)
{
    for (const cocos2d::QuadCommand& command : renderer.getQueuedCommands())
        for (const cocos2d::V3F_C4B_T2F* corner :
             {&command.quad.bl, &command.quad.br, &command.quad.tl, &command.quad.tr})
            if (!std::isfinite(corner->vertices.x) || !std::isfinite(corner->vertices.y) || !std::isfinite(corner->u) ||
                !std::isfinite(corner->v)) {
                std::fprintf(stderr, "%s: a quad corner is not a number\n", target);
                std::abort();
            }
}
