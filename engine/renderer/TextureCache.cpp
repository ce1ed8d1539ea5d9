/*
 * Keeps one texture per key, made from image bytes on first request. A request by name looks in
 * the map, then reads the file, and passes the bytes to the overload that decodes them, uploads
 * them through Texture2D and stores the result. The map owns one reference to each entry, and
 * callers get a borrowed pointer. A failed load stores nothing, so asking again tries again. The
 * decoder is shared by every cache.
 */
#include "engine/renderer/TextureCache.h"

#include <cstring>
#include <memory>

#include "TavoAppFramework/graphics/imagelib/ImageLib.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"

namespace cocos2d {

namespace {
// The framework's image library, chosen by the file's own signature (PNG, JPEG, GIF, JPEG-2000),
// with TGA (which has none) last. Pixels come back as 0xAARRGGBB words and leave as RGBA bytes.
bool DecodeWithImageLibrary(const Data& bytes, std::vector<uint8_t>& rgba, int& width, int& height)
{
    const uint8_t* data = bytes.getBytes();
    const size_t size = bytes.getSize();
    if (!data || size < 4) return false;
    // The length is passed in because a signature may hold zero bytes, where a string length would
    // stop short.
    auto startsWith = [&](const char* magic, size_t length) {
        return size >= length && std::memcmp(data, magic, length) == 0;
    };
    // A PNG is decoded straight into the bytes, without the words and their conversion.
    if (startsWith("\x89PNG", 4)) {
        // Local sizes keep the caller's width and height untouched when decoding fails.
        int32_t w = 0, h = 0;
        if (!ImageLib::DecodePNGToRGBA(data, size, rgba, w, h) || w <= 0 || h <= 0)
            return false;
        width = w;
        height = h;
        return true;
    }
    std::unique_ptr<ImageLib::Image> image;
    if (startsWith("\xFF\xD8", 2))
        image = ImageLib::DecodeJPEG(data, size);
    else if (startsWith("GIF8", 4))
        image = ImageLib::DecodeGIF(data, size);
    else if (startsWith("\xFF\x4F\xFF\x51", 4) || startsWith("\x00\x00\x00\x0CjP  ", 8))
        image = ImageLib::DecodeJPEG2000(data, size);
    else
        image = ImageLib::DecodeTGA(data, size);
    if (!image || !image->GetPixels() || image->GetWidth() <= 0 || image->GetHeight() <= 0) return false;
    width = image->GetWidth();
    height = image->GetHeight();
    // A word 0xFF112233 becomes the bytes 11 22 33 FF.
    rgba = Texture2D::RGBAFromARGBWords(image->GetPixels(), image->GetPixelCount());
    return true;
}

// A function-local static is built on first use, so a decoder can be installed even during static
// initialisation.
TextureCache::ImageDecoder& InstalledImageDecoder()
{
    static TextureCache::ImageDecoder decoder = DecodeWithImageLibrary;
    return decoder;
}
} // namespace

TextureCache::~TextureCache()
{
    removeAllTextures();
}

// Only later decodes use the new decoder; textures already cached keep their pixels.
void TextureCache::setImageDecoder(ImageDecoder decoder)
{
    InstalledImageDecoder() = decoder ? std::move(decoder) : ImageDecoder(DecodeWithImageLibrary);
}

Texture2D* TextureCache::addImage(const std::string& name)
{
    if (name.empty()) return nullptr;
    if (Texture2D* cached = getTextureForKey(name)) return cached;
    Data bytes;
    if (!FileUtils::getInstance()->getResourceFileData(name, &bytes)) {
        log("texture '%s': file not found", name.c_str());
        return nullptr;
    }
    return addImage(bytes, name);
}

// The key decides: when it is already cached, the bytes are not looked at. To replace an image,
// remove its key first.
Texture2D* TextureCache::addImage(const Data& bytes, const std::string& key)
{
    if (Texture2D* cached = getTextureForKey(key)) return cached;
    if (!InstalledImageDecoder()) return nullptr;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    if (!InstalledImageDecoder()(bytes, pixels, width, height)) {
        log("texture '%s': image could not be decoded", key.c_str());
        return nullptr;
    }
    auto* texture = new Texture2D();
    if (!texture->initWithRGBA(std::move(pixels), width, height)) {
        log("texture '%s': bad image dimensions %dx%d", key.c_str(), width, height);
        // Gives back the creation reference, as the texture never reached the map.
        texture->release();
        return nullptr;
    }
    _textures[key] = texture;  // the creation reference becomes the cache's
    return texture;
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key)
{
    if (!texture) return;
    // Retain comes before release because the same texture may be added again under its key: a
    // count of 1 goes to 2 and back to 1, where the other order would free it.
    texture->retain();
    auto it = _textures.find(key);
    if (it != _textures.end()) it->second->release();
    _textures[key] = texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const
{
    auto it = _textures.find(key);
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& key)
{
    auto it = _textures.find(key);
    if (it == _textures.end()) return;
    it->second->release();
    _textures.erase(it);
}

void TextureCache::removeUnusedTextures()
{
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the cache's own reference. A texture stored under two keys counts 2 and
        // stays.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures()
{
    // The map is emptied before the releases, so code run by a texture's destruction finds no
    // half-released entries.
    std::map<std::string, Texture2D*> old;
    old.swap(_textures);
    for (auto& entry : old) entry.second->release();
}

} // namespace cocos2d
