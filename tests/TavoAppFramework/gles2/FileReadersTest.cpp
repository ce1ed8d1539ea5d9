/*
 * Round-trips effect and mesh files through their own writers and readers, then damages the
 * written bytes and expects a refusal. Both halves work alike: a helper builds the records, Write
 * turns them into bytes, and Parse runs on the bytes as they are or with one field overwritten. A
 * refusal is checked by a word of its message as well as by the result, so that a file refused for
 * another reason does not pass. The damage goes to fixed offsets, so a change of either layout or
 * of the helpers' records moves them.
 */
#include "TavoAppFramework/gles2/MeshFile.h"
#include "TavoAppFramework/gles2/RenderEffectFile.h"

#include <gtest/gtest.h>

namespace {

using Tavo::MeshFile;
using Tavo::RenderEffectFile;

// Builds the smallest set that covers the pass variants: a fragment shader alone, both shaders,
// and a pass with neither. The order matters to the tests, which expect "Glow" at index 1.
std::vector<RenderEffectFile::Technique> TwoTechniques()
{
    RenderEffectFile::Technique plain;
    plain.mName = "Default";
    RenderEffectFile::Pass pass;
    pass.mHasFragmentShader = true;
    pass.mFragmentSource = "void main() { gl_FragColor = vec4(1.0); }";
    plain.mPasses.push_back(pass);
    RenderEffectFile::Technique twoPass;
    twoPass.mName = "Glow";
    // The first technique already holds its own copy of the pass, so the vertex shader added here
    // reaches "Glow" alone.
    pass.mHasVertexShader = true;
    pass.mVertexSource = "void main() { gl_Position = vec4(0.0); }";
    twoPass.mPasses = {pass, RenderEffectFile::Pass()};
    return {plain, twoPass};
}

TEST(RenderEffectFileTest, WrittenFileReadsBack)
{
    const auto bytes = RenderEffectFile::Write(TwoTechniques());
    RenderEffectFile file;
    std::string error;
    ASSERT_TRUE(file.Parse(bytes.data(), bytes.size(), error)) << error;
    ASSERT_EQ(file.GetTechniques().size(), 2u);
    const auto& glow = file.GetTechniques()[1];
    EXPECT_EQ(glow.mName, "Glow");
    EXPECT_EQ(glow.mEntryIndex, 1);
    ASSERT_EQ(glow.mPasses.size(), 2u);
    EXPECT_TRUE(glow.mPasses[0].mHasVertexShader);
    EXPECT_EQ(glow.mPasses[0].mVertexSource, "void main() { gl_Position = vec4(0.0); }");
    EXPECT_FALSE(glow.mPasses[1].mHasVertexShader);
    EXPECT_FALSE(glow.mPasses[1].mHasFragmentShader);
}

// Writes the value low byte first, whatever the host's byte order: 0x12345678 becomes 78 56 34 12.
// There is no bounds check, so at + 3 must lie inside the bytes.
void PutWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST(RenderEffectFileTest, DamagedFilesAreRefusedWithAMessage)
{
    const auto good = RenderEffectFile::Write(TwoTechniques());
    struct Damage {
        const char* what;
        std::size_t at;  // header word to overwrite; SIZE_MAX: cut the file instead
        std::uint32_t value;
        const char* messagePart;
    };
    const Damage cases[] = {
        {"magic", 0, 0x12345678, "magic"},
        {"technique table far away", 12, 0x7FFFFFF0, "technique 0"},
        {"technique count huge", 8, 100000, "too many"},
        {"pass table past the end", 60, 0xFFFFFF00, "pass"},
        {"shader table past the end", 96, 0xFFFFFF00, "shader"},
        {"string pool past the end", 104, 0xFFFFFFF0, "name"},
        {"records too small", 64, 4, "too small"},
        {"cut inside the string pool", SIZE_MAX, 0, "outside"},
    };
    for (const Damage& damage : cases) {
        // Each case starts from a fresh copy of the good file, so one damage cannot hide behind an
        // earlier one.
        auto bytes = good;
        // SIZE_MAX is no offset but the mark for the cut: three bytes go from the end and the
        // case's value is not used.
        if (damage.at == SIZE_MAX)
            bytes.resize(bytes.size() - 3);
        else
            PutWord(bytes, damage.at, damage.value);
        RenderEffectFile file;
        std::string error;
        EXPECT_FALSE(file.Parse(bytes.data(), bytes.size(), error)) << damage.what;
        EXPECT_NE(error.find(damage.messagePart), std::string::npos) << damage.what << ": " << error;
        EXPECT_TRUE(file.GetTechniques().empty());
        EXPECT_FALSE(file.IsValid());
    }
    RenderEffectFile file;
    std::string error;
    // Fifty bytes end inside the header, whose words reach at least to offset 104, and the null
    // pointer comes with size 0. Both must be refused before any table is looked up.
    EXPECT_FALSE(file.Parse(good.data(), 50, error));
    EXPECT_FALSE(file.Parse(nullptr, 0, error));
}

// Each technique has its own entry of the compiled table: a second technique on the first's
// entry would take over its compiled passes, so that a technique whose shader failed could run.
TEST(RenderEffectFileTest, TwoTechniquesOnOneEntryAreRefused)
{
    auto bytes = RenderEffectFile::Write(TwoTechniques());
    // The inverse of PutWord. It reads the table's offset and the record size from the header, so
    // the patch below finds the second record, and the entry index 4 bytes into it, wherever the
    // writer put them.
    const auto word = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
        return value;
    };
    // The second technique's record (table at word 12, record size at word 16): entry 0.
    PutWord(bytes, word(12) + word(16) + 4, 0);
    RenderEffectFile file;
    std::string error;
    EXPECT_FALSE(file.Parse(bytes.data(), bytes.size(), error));
    EXPECT_NE(error.find("names the entry of another technique"), std::string::npos) << error;
    EXPECT_TRUE(file.GetTechniques().empty());
}

// Makes a piece whose vertex bytes differ from their neighbours, so a reader that starts at a
// wrong offset is caught by the comparison. The byte at i is i * 7 modulo 256: byte 36 is 252 and
// byte 37 is 3. The indices are taken as given, without a check against vertexCount.
MeshFile::Piece MakePiece(const char* group, const char* name, int vertexCount,
                          std::vector<std::uint16_t> indices)
{
    MeshFile::Piece piece;
    piece.mGroupName = group;
    piece.mName = name;
    piece.mProperties = {{"texture0.fileName", "gem.png"}, {"shine", "0.5"}};
    piece.mVertexFormat = 0x152;
    piece.mVertexCount = vertexCount;
    piece.mVertices.resize(static_cast<std::size_t>(vertexCount) * MeshFile::kVertexSize);
    for (std::size_t i = 0; i < piece.mVertices.size(); ++i)
        piece.mVertices[i] = static_cast<std::uint8_t>(i * 7);
    piece.mIndices = std::move(indices);
    return piece;
}

TEST(MeshFileTest, WrittenFileReadsBackAndSkipsAbsentPieces)
{
    const std::vector<MeshFile::Piece> pieces = {MakePiece("body", "top", 3, {0, 1, 2}),
                                                 MakePiece("body", "side", 4, {0, 1, 2, 2, 1, 3}),
                                                 MakePiece("ring", "band", 0, {})};
    // The second pass has the writer add pieces marked as absent. The reader must give the same
    // flat list of three both times, so the indices used below hold for either form. "band", with
    // no vertices and no indices, still counts as a piece.
    for (bool absent : {false, true}) {
        const auto bytes = MeshFile::Write(pieces, absent);
        MeshFile file;
        std::string error;
        ASSERT_TRUE(file.Parse(bytes.data(), bytes.size(), error)) << error;
        ASSERT_EQ(file.GetPieces().size(), 3u);
        const auto& side = file.GetPieces()[1];
        EXPECT_EQ(side.mGroupName, "body");
        EXPECT_EQ(side.mName, "side");
        EXPECT_EQ(side.mProperties, pieces[1].mProperties);
        EXPECT_EQ(side.mVertexFormat, 0x152u);
        EXPECT_EQ(side.mVertices, pieces[1].mVertices);
        EXPECT_EQ(side.mIndices, pieces[1].mIndices);
        EXPECT_EQ(file.GetPieces()[2].mGroupName, "ring");
    }
    const auto empty = MeshFile::Write({});
    MeshFile file;
    std::string error;
    EXPECT_TRUE(file.Parse(empty.data(), empty.size(), error));
    EXPECT_TRUE(file.GetPieces().empty());
}

TEST(MeshFileTest, DamagedFilesAreRefusedWithAMessage)
{
    const auto good = MeshFile::Write({MakePiece("body", "top", 3, {0, 1, 2})});
    // Offsets in the written file: magic 0, version 4, group count 8, group name 10 ("body"),
    // piece count 16, present 18, piece name 19 ("top"), property count 24.
    const std::size_t vertexCountAt = good.size() - 2 - 6 - 3 * 36 - 2;
    // Both offsets count back from the end, past the properties of varying length: 6 bytes of
    // indices, the 2-byte triangle count, 3 * 36 bytes of vertices, then the 2-byte vertex count.
    const std::size_t lastIndexAt = good.size() - 2;
    struct Damage {
        const char* what;
        std::size_t at;
        std::vector<std::uint8_t> bytes;
        const char* messagePart;
    };
    // Counts and lengths are two bytes, low byte first: {0xFF, 0x7F} is a name of 32767 bytes,
    // {0x00, 0x10} is 4096 vertices, and {0xFF, 0xFF} is -1 as a signed count. Index 3 is the
    // first one out of range for three vertices.
    const Damage cases[] = {
        {"magic off by one bit", 0, {0x01}, "magic"},
        {"version 3", 4, {3}, "version"},
        {"negative group count", 8, {0xFF, 0xFF}, "group count"},
        {"group name longer than the file", 10, {0xFF, 0x7F}, "group"},
        {"property count past the end", 24, {0x00, 0x40}, "properties"},
        {"vertex count past the end", vertexCountAt, {0x00, 0x10}, "vertices"},
        {"index past the vertices", lastIndexAt, {3, 0}, "triangle index"},
    };
    for (const Damage& damage : cases) {
        auto bytes = good;
        std::copy(damage.bytes.begin(), damage.bytes.end(), bytes.begin() + damage.at);
        MeshFile file;
        std::string error;
        EXPECT_FALSE(file.Parse(bytes.data(), bytes.size(), error)) << damage.what;
        EXPECT_NE(error.find(damage.messagePart), std::string::npos) << damage.what << ": " << error;
        EXPECT_TRUE(file.GetPieces().empty());
    }
    // Any shorter prefix must fail, the empty one included. The step of 5 samples the cuts at 0,
    // 5, 10 and so on.
    for (std::size_t cut = 0; cut < good.size(); cut += 5) {
        MeshFile file;
        std::string error;
        EXPECT_FALSE(file.Parse(good.data(), cut, error)) << cut;
    }
}

}  // namespace
