/*
 * Holds checked RGBA pixels under an id that is never reassigned, with a generation that rises on
 * each accepted upload. Destruction reports the id through one process-wide hook, so whoever keeps
 * objects by id can drop them.
 */
#include "engine/renderer/Texture2D.h"

#include "TavoAppFramework/graphics/TexelOrder.h"

namespace cocos2d {

namespace {
uint64_t g_nextTextureId = 1;
std::function<void(uint64_t)>& TextureReleaseHook()
{
    // Built on first call, so the hook can be set during static initialisation.
    static std::function<void(uint64_t)> hook;
    return hook;
}
} // namespace

Texture2D::Texture2D() : _id(g_nextTextureId++) {}

Texture2D::~Texture2D()
{
    if (TextureReleaseHook()) TextureReleaseHook()(_id);
}

bool Texture2D::initWithRGBA(std::vector<uint8_t> pixels, int width, int height)
{
    // Both checks come before any member changes, so a refused call leaves the old picture and
    // generation intact. A 2x2 image needs exactly 16 bytes.
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension) return false;
    if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4u) return false;
    _pixels = std::move(pixels);
    _width = width;
    _height = height;
    ++_generation;
    return true;
}

Texture2D* Texture2D::createFromARGBWords(const uint32_t* words, int width, int height)
{
    // A refused size is refused before its words are read.
    if (!words || width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension) return nullptr;
    auto* texture = new Texture2D();
    if (!texture->initWithRGBA(RGBAFromARGBWords(words, static_cast<size_t>(width) * static_cast<size_t>(height)), width,
                               height)) {
        // Drops the only reference, so a refused texture does not leak.
        texture->release();
        return nullptr;
    }
    return texture;
}

std::vector<uint8_t> Texture2D::RGBAFromARGBWords(const uint32_t* words, size_t count)
{
    std::vector<uint8_t> rgba(count * 4);
    Tavo::ARGBWordsToRGBABytes(words, count, rgba.data());
    return rgba;
}

void Texture2D::setReleaseHook(std::function<void(uint64_t)> hook)
{
    TextureReleaseHook() = std::move(hook);
}

} // namespace cocos2d
