#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tavo {

// The contents of a render-effect definition (".vexfx"): techniques made of passes, each pass
// naming an optional vertex and an optional fragment shader whose GLSL source lives in the
// file's string pool.
//
// The file is a set of tables addressed by 32-bit little-endian offsets (header, technique,
// name, pass and shader tables, string pool); nothing in it states how long the tables are, so
// every record and every text is checked against the end of the data before it is read. A file
// with any reference outside itself is refused as a whole, with a message: an effect never
// compiles part of a damaged file.
class RenderEffectFile {
public:
    static constexpr std::uint32_t kMagic = 0x76786678;  // the bytes "xfxv"
    // Limits far above any real effect; they keep a hostile file from asking for huge work.
    static constexpr int kMaxTechniques = 256;
    static constexpr int kMaxPassesPerTechnique = 64;
    static constexpr std::size_t kMaxSourceLength = 1 << 20;

    struct Pass {
        bool mHasVertexShader = false;
        bool mHasFragmentShader = false;
        std::string mVertexSource;
        std::string mFragmentSource;
    };
    struct Technique {
        std::string mName;
        // Position of the technique's entry in the compiled table, as the file states it;
        // always below the technique count, and no two techniques share one.
        int mEntryIndex = 0;
        std::vector<Pass> mPasses;
    };

    // Reads the definition. False with a message in error for a file that lacks the magic or is
    // damaged; the contents are then empty.
    bool Parse(const std::uint8_t* data, std::size_t size, std::string& error);

    // The file form of the given techniques (entry index k for the k-th technique; an absent
    // shader is written as index -1). Parse of the result gives the techniques back.
    static std::vector<std::uint8_t> Write(const std::vector<Technique>& techniques);

    // True after a successful Parse (the file began with the magic and was whole).
    bool IsValid() const { return mValid; }
    const std::vector<Technique>& GetTechniques() const { return mTechniques; }

private:
    bool mValid = false;
    std::vector<Technique> mTechniques;
};

}  // namespace Tavo
