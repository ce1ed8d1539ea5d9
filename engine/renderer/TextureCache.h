#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Data.h"
#include "engine/base/Ref.h"

namespace cocos2d {

class Texture2D;

// Textures by name. Image bytes are read through FileUtils and turned into pixels by the
// installed decoder: by default the framework's image library (PNG, JPEG, GIF, JPEG-2000, TGA).
// For bytes it cannot decode addImage() gives null and the sprite draws without a texture.
class TextureCache : public Ref {
public:
    using ImageDecoder = std::function<bool(const Data& bytes, std::vector<uint8_t>& rgba, int& width, int& height)>;

    TextureCache() = default;
    ~TextureCache() override;

    // Replaces the decoder; an empty one puts the framework's image library back.
    static void setImageDecoder(ImageDecoder decoder);

    Texture2D* addImage(const std::string& name);
    // Makes a texture from bytes already read, cached under `key`.
    Texture2D* addImage(const Data& bytes, const std::string& key);
    // Caches a texture made elsewhere (retained).
    void addTexture(Texture2D* texture, const std::string& key);
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    // Drops textures nobody but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return _textures.size(); }

private:
    std::map<std::string, Texture2D*> _textures;  // retained
};

} // namespace cocos2d
