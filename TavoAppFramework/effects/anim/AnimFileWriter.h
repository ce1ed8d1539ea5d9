#pragma once

// Writes animation files field by field, for the default resources, fixtures and fuzz seeds.
// Callers compose the records in file order; the helpers cover the common ones.

#include <cstdint>
#include <string>
#include <vector>

namespace Tavo {

class AnimFileWriter {
public:
    std::vector<std::uint8_t> bytes;

    AnimFileWriter& U8(unsigned v) { bytes.push_back(static_cast<std::uint8_t>(v)); return *this; }
    AnimFileWriter& U16(unsigned v) { U8(v & 0xFF); return U8((v >> 8) & 0xFF); }
    AnimFileWriter& I16(int v) { return U16(static_cast<unsigned>(v) & 0xFFFF); }
    AnimFileWriter& U32(std::uint32_t v) { U16(v & 0xFFFF); return U16(v >> 16); }
    AnimFileWriter& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
    AnimFileWriter& Str(const std::string& s) {
        U16(static_cast<unsigned>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // Magic, version, header frame rate and the bounding rectangle in pixels.
    AnimFileWriter& Header(std::uint32_t version, int w = 100, int h = 50, int rate = 30) {
        U32(0xBAF01954u).U32(version).U8(static_cast<unsigned>(rate));
        return I16(0).I16(0).U16(static_cast<unsigned>(w * 20)).U16(static_cast<unsigned>(h * 20));
    }
    // An image record of a version 4+ file with an identity transform.
    AnimFileWriter& Image(const std::string& name, int tx = 0, int ty = 0) {
        Str(name).I16(-1).I16(-1);
        I32(1310720).I32(0).I32(0).I32(1310720);
        return I16(tx * 20).I16(ty * 20);
    }
    // A version 6 sprite header; frames follow.
    AnimFileWriter& Sprite(const std::string& name, double fps, int frames, int start, int length) {
        Str("").Str(name).I32(static_cast<std::int32_t>(fps * 65536)).I16(frames);
        return I16(start).I16(length);
    }
    // An add record of an image object (id < 2047, resource < 255).
    AnimFileWriter& AddImageObject(int id, int resource) { return U16(static_cast<unsigned>(id)).U8(static_cast<unsigned>(resource)); }
    AnimFileWriter& AddSpriteObject(int id, int sprite, double timeScale = 1.0) {
        U16(0x8000u | 0x0800u | static_cast<unsigned>(id)).U8(static_cast<unsigned>(sprite));
        return I32(static_cast<std::int32_t>(timeScale * 65536));
    }
    // A move record with a 32-bit translation in pixels.
    AnimFileWriter& MoveTo(int id, int x, int y) {
        return U16(0x0800u | static_cast<unsigned>(id)).I32(x * 20).I32(y * 20);
    }
};

}  // namespace Tavo
