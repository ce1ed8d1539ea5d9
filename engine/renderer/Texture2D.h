#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace cocos2d {

// An image in RGBA8, kept in memory so a render backend can upload it when it first draws it
// (and again after it loses its context). Each texture has a process-unique id by which a
// backend keys its device objects; destroying a texture tells the installed release hook.
class Texture2D : public Ref {
public:
    Texture2D();
    ~Texture2D() override;

    // Refuses (false) zero or oversized dimensions and a pixel block of the wrong length.
    bool initWithRGBA(std::vector<uint8_t> pixels, int width, int height);
    // The framework's pixel words (0xAARRGGBB, rows top to bottom), width x height of them.
    static std::vector<uint8_t> RGBAFromARGBWords(const uint32_t* words, size_t count);
    // A new texture (the caller holds its one reference) of width x height framework pixel words;
    // null for no words or a refused size.
    static Texture2D* createFromARGBWords(const uint32_t* words, int width, int height);
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }
    const std::vector<uint8_t>& getPixels() const { return _pixels; }
    uint64_t getId() const { return _id; }
    // Bumped whenever the pixels change, so a backend knows to upload again.
    uint32_t getGeneration() const { return _generation; }

    static constexpr int kMaxDimension = 8192;
    // Installed by a render backend that keeps device objects per texture id.
    static void setReleaseHook(std::function<void(uint64_t)> hook);

private:
    std::vector<uint8_t> _pixels;
    int _width = 0;
    int _height = 0;
    uint64_t _id;
    uint32_t _generation = 0;
};

} // namespace cocos2d
