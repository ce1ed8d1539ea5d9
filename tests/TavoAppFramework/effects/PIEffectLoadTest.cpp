#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <thread>

#include "EffectTestSupport.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"
#include "TavoAppFramework/files/FileDriver.h"

namespace PIEffectLoadTesting {

using TavoTest::LoadWritten;
using TavoTest::TableImageEffect;
using TavoTest::WCurve;
using TavoTest::WEffect;

TEST(PIEffectLoad, CompactEffectLoadsItsRecords)
{
    WEffect fx = TavoTest::SimpleEffect(20.0f, 2.0f);
    fx.notes = "Rand: 3, 5,7\nemitafter: yes\nloop\nSpeed : 2";
    fx.textures[0].frameCount = 8;
    fx.textures[0].rows = 2;
    TableImageEffect effect;
    effect.images["spark.png"] = TavoTest::SolidImage(256, 128, 0xFFFFFFFFu);
    ASSERT_TRUE(LoadWritten(effect, fx)) << effect.GetError();
    EXPECT_TRUE(effect.isCompact);
    EXPECT_EQ(effect.frameRate, 30);
    EXPECT_EQ(effect.lastFrame, 100);
    EXPECT_EQ(effect.randValues, (std::vector<std::int32_t>{3, 5, 7}));
    EXPECT_TRUE(effect.emitAfter);
    EXPECT_EQ(effect.GetNotesParam("loop", "x"), "");
    EXPECT_EQ(effect.GetNotesParam("Speed", "none"), "none");
    ASSERT_EQ(effect.definition->textures.size(), 1u);
    const Tavo::TextureFrame& f5 = effect.definition->textures[0]->frames.at(5);
    EXPECT_FLOAT_EQ(f5.uMin, 0.25f);
    EXPECT_FLOAT_EQ(f5.vMin, 0.5f);
    EXPECT_FLOAT_EQ(f5.uMax, 0.5f);
    EXPECT_FLOAT_EQ(f5.vMax, 1.0f);
    ASSERT_EQ(effect.layerInstances.size(), 1u);
    ASSERT_EQ(effect.layerInstances[0].emitters.size(), 1u);
    EXPECT_EQ(effect.layerInstances[0].emitters[0].particleTypeState.size(), 1u);
    EXPECT_NE(effect.definition->emitterTypes[0]->particleTypes[0].overLifeTable, nullptr);
    // The effect's grid cut its frames; the shared image keeps its own.
    EXPECT_EQ(effect.images["spark.png"]->mNumCols, 1);
    EXPECT_EQ(effect.images["spark.png"]->mNumRows, 1);
}

// An inset texture shrinks each cell by a pixel on every side: frame 5 of 8 in 2 rows over
// 256 x 128 is the rectangle (65, 65, 62, 62). No shipped texture is inset.
TEST(PIEffectLoad, AnInsetTexturesFramesStayAPixelInsideTheirCells)
{
    WEffect fx = TavoTest::SimpleEffect(20.0f, 2.0f);
    fx.textures[0].frameCount = 8;
    fx.textures[0].rows = 2;
    fx.textures[0].inset = true;
    TableImageEffect effect;
    effect.images["spark.png"] = TavoTest::SolidImage(256, 128, 0xFFFFFFFFu);
    ASSERT_TRUE(LoadWritten(effect, fx)) << effect.GetError();
    EXPECT_EQ(effect.definition->textures[0]->insetFrames, 1);
    const Tavo::TextureFrame& f5 = effect.definition->textures[0]->frames.at(5);
    EXPECT_FLOAT_EQ(f5.uMin, 65.0f / 256.0f);
    EXPECT_FLOAT_EQ(f5.vMin, 65.0f / 128.0f);
    EXPECT_FLOAT_EQ(f5.uMax, 127.0f / 256.0f);
    EXPECT_FLOAT_EQ(f5.vMax, 127.0f / 128.0f);
    EXPECT_FLOAT_EQ(f5.maxSide, 62.0f);
    EXPECT_FLOAT_EQ(f5.sizeX, 1.0f);
}

TEST(PIEffectLoad, TheLoadsStagesLeaveBreadcrumbsWhenASinkIsSet)
{
    std::vector<std::string> lines;
    Tavo::PIEffect::SetLoadStageSink([&lines](const std::string& line) { lines.push_back(line); });
    WEffect fx = TavoTest::SimpleEffect(20.0f, 2.0f);
    // A text of the file with line breaks in it stays on its breadcrumb's one line.
    fx.layers[0].emitters[0].name = "Sparks\nforged";
    TableImageEffect effect;
    effect.images["spark.png"] = TavoTest::SolidImage(64, 64, 0xFFFFFFFFu);
    const bool loaded = LoadWritten(effect, fx);
    Tavo::PIEffect::SetLoadStageSink(nullptr);
    ASSERT_TRUE(loaded) << effect.GetError();
    ASSERT_GE(lines.size(), 6u);
    // The load's start names the file; then every text the file holds, in file order (an empty
    // one leaves none), the stages among them.
    EXPECT_EQ(lines[0], "LoadEffect from " + effect.fileName);
    EXPECT_EQ(lines[1], "ReadString effect");
    EXPECT_EQ(lines[2], "ReadString Rand: 1234");
    EXPECT_EQ(lines[3], "ReadString tex");
    EXPECT_EQ(lines[4], "ReadString spark.png");
    const auto at = [&lines](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    EXPECT_LT(at("ReadString Sparks forged"), at("1 - ReadValue from " + effect.fileName));
    EXPECT_LT(at("1 - ReadValue from " + effect.fileName), static_cast<std::ptrdiff_t>(lines.size()));
    for (const std::string& line : lines)
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "ReadString "), 0);
    std::vector<std::string> direct;
    Tavo::PIEffect::SetLoadStageSink([&direct](const std::string& line) { direct.push_back(line); });
    Tavo::PIEffect::LogLoadStage("fire.vpf", 3);
    Tavo::PIEffect::SetLoadStageSink(nullptr);
    EXPECT_EQ(direct, (std::vector<std::string>{"3 - ReadValue from fire.vpf"}));
}

TEST(PIEffectSave, TextureImagesAreWrittenBesideTheBaseAndNamedWithoutTheirFolder)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("pieffect_save_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Tavo::PIEffect effect;
    effect.saveBaseName = (dir / "fire.sheet.vpf").string();
    auto image = TavoTest::SolidImage(4, 2, 0xFF102030u);
    EXPECT_EQ(effect.SaveTextureImage("glow", 3, image.get()), "fire_3_glow");
    std::ifstream file(dir / "fire_3_glow.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    auto written = ImageLib::DecodePNG(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->GetWidth(), 4);
    EXPECT_EQ(written->GetPixels()[0], 0xFF102030u);
    // A name from the file may not reach another folder.
    EXPECT_EQ(effect.SaveTextureImage("../glow", 1, image.get()), "");
    EXPECT_EQ(effect.SaveTextureImage("glow", 1, nullptr), "");
    EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "glow.png"));
    std::filesystem::remove_all(dir);
}

TEST(PIEffectLoad, NegativeFrameCountIsRefusedAndLeavesTheSharedImageAlone)
{
    for (const std::int16_t frames : {std::int16_t{-6}, std::int16_t{-32768}}) {
        WEffect fx = TavoTest::SimpleEffect(20.0f, 2.0f);
        fx.textures[0].frameCount = frames;
        fx.textures[0].rows = 1;
        TableImageEffect effect;
        effect.images["spark.png"] = TavoTest::SolidImage(64, 64, 0xFFFFFFFFu);
        EXPECT_FALSE(LoadWritten(effect, fx)) << frames;
        EXPECT_EQ(effect.images["spark.png"]->mNumCols, 1) << frames;
        EXPECT_EQ(effect.images["spark.png"]->mNumRows, 1) << frames;
    }
}

TEST(PIEffectLoad, TaggedEffectCarriesItsPixelsAndTypeListTextures)
{
    WEffect fx = TavoTest::SimpleEffect(20.0f, 2.0f);
    fx.compact = false;
    TavoTest::WTexture unused, main, listed;
    unused.name = "unused";
    main.name = "main";
    listed.name = "listed";
    for (TavoTest::WTexture* t : {&unused, &main, &listed}) {
        TavoTest::WFrame frame;
        frame.width = 2;
        frame.height = 1;
        frame.pixels = {0x11223344u, 0x80000000u};
        t->frames = {frame};
    }
    listed.frames[0].bitsPerPixel = 8;
    fx.textures = {unused, main, listed};
    fx.emitterTypes[0].types[0].textureIndex = 1;
    TavoTest::WEmitterType second = fx.emitterTypes[0];
    second.types[0].textureIndex = 2;
    fx.emitterTypes.push_back(second);
    // Object index of the second type in the stream: written by a first pass of the writer.
    TavoTest::EffectFileWriter probe(false);
    probe.Effect(fx);
    fx.layers[0].emitters[0].useTypeList = true;
    fx.layers[0].emitters[0].typeList = {static_cast<std::int16_t>(probe.typeObjectIndex[1])};
    TableImageEffect effect;
    ASSERT_TRUE(LoadWritten(effect, fx)) << effect.GetError();
    ASSERT_EQ(effect.definition->textures.size(), 2u);
    EXPECT_EQ(effect.definition->textures[0]->name, "main");
    EXPECT_EQ(effect.definition->textures[1]->name, "listed");
    EXPECT_EQ(effect.definition->emitterTypes[0]->particleTypes[0].textureIndex, 0);
    EXPECT_EQ(effect.definition->emitterTypes[1]->particleTypes[0].textureIndex, 1);
    EXPECT_EQ(effect.layerInstances[0].emitters[0].emitter->typeList, (std::vector<std::int32_t>{1}));
    auto* image = effect.definition->textures[0]->frameImages[0]->ToMemoryImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetPixels()[0], 0x11443322u);
    EXPECT_EQ(effect.definition->textures[1]->frameImages[0]->ToMemoryImage()->GetPixels()[0], 0x11FFFFFFu);
}

// A particle type's own frames: its anchor, in pixels of its first picture in a tagged file and
// a fraction in a compact one, becomes each frame's offset by the frame's larger side, and a
// flip turns the frame's size; an emitter type in reverse order lists its types last first.
// The shipped effects anchor nothing, flip nothing and keep file order.
TEST(PIEffectLoad, ParticleTypesAnchorAndFlipTheirFramesAndMayListLastFirst)
{
    for (bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact" : "tagged");
        WEffect fx = TavoTest::SimpleEffect(20.0f, 2.0f);
        fx.compact = compact;
        if (!compact)
            fx.textures[0].frames.push_back(TavoTest::WFrame{64, 32, 32, std::vector<std::uint32_t>(64 * 32, ~0u)});
        TavoTest::WEmitterType& owner = fx.emitterTypes[0];
        owner.reverseOrder = true;
        TavoTest::WParticleType first = owner.types[0];
        owner.types.clear();
        for (const char* text : {"A", "B", "C"}) {
            TavoTest::WParticleType type = first;
            type.text = text;
            owner.types.push_back(type);
        }
        owner.types[0].anchorX = compact ? 0.5f : 32.0f;
        owner.types[0].anchorY = compact ? 0.25f : 8.0f;
        owner.types[0].flipX = true;
        TableImageEffect effect;
        effect.images["spark.png"] = TavoTest::SolidImage(64, 32, 0xFFFFFFFFu);
        ASSERT_TRUE(LoadWritten(effect, fx)) << effect.GetError();
        const std::vector<Tavo::ParticleType>& types = effect.definition->emitterTypes[0]->particleTypes;
        ASSERT_EQ(types.size(), 3u);
        EXPECT_EQ(types[0].text, "C");
        EXPECT_EQ(types[1].text, "B");
        EXPECT_EQ(types[2].text, "A");
        const Tavo::ParticleType& anchored = types[2];
        EXPECT_FLOAT_EQ(anchored.imageAnchorX, 0.5f);
        EXPECT_FLOAT_EQ(anchored.imageAnchorY, 0.25f);
        ASSERT_EQ(anchored.frames.size(), 1u);
        const Tavo::TextureFrame& frame = anchored.frames[0];
        EXPECT_FLOAT_EQ(frame.maxSide, 64.0f);
        EXPECT_FLOAT_EQ(frame.anchorX, -32.0f);
        EXPECT_FLOAT_EQ(frame.anchorY, -16.0f);
        EXPECT_FLOAT_EQ(frame.sizeX, -1.0f);
        EXPECT_FLOAT_EQ(frame.sizeY, 0.5f);
        // The texture's own frame and the other types' copies keep theirs.
        EXPECT_FLOAT_EQ(effect.definition->textures[0]->frames[0].sizeX, 1.0f);
        EXPECT_FLOAT_EQ(types[0].frames[0].sizeX, 1.0f);
        EXPECT_FLOAT_EQ(types[0].frames[0].anchorX, 0.0f);
    }
}

TEST(PIEffectLoad, UnusedEmitterTypesAreDroppedAndRenumbered)
{
    WEffect fx = TavoTest::SimpleEffect(20.0f, 2.0f);
    fx.emitterTypes = {fx.emitterTypes[0], fx.emitterTypes[0], fx.emitterTypes[0]};
    fx.emitterTypes[2].name = "third";
    fx.layers[0].emitters[0].typeIndex = 2;
    TableImageEffect effect;
    ASSERT_TRUE(LoadWritten(effect, fx)) << effect.GetError();
    ASSERT_EQ(effect.definition->emitterTypes.size(), 1u);
    EXPECT_EQ(effect.definition->emitterTypes[0]->name, "third");
    EXPECT_EQ(effect.definition->layers[0].emitters[0].typeIndex, 0);
}

struct BadEffectCase {
    const char* name;
    void (*edit)(WEffect&);
    const char* message;
};

TEST(PIEffectLoad, BadFilesFailWithAMessage)
{
    const BadEffectCase cases[] = {
        {"emitter type index", [](WEffect& fx) { fx.layers[0].emitters[0].typeIndex = 5; }, "Emitter type index out of range"},
        {"negative type index", [](WEffect& fx) { fx.layers[0].emitters[0].typeIndex = -1; }, "Emitter type index out of range"},
        {"texture index", [](WEffect& fx) { fx.emitterTypes[0].types[0].textureIndex = 3; }, "Texture index out of range"},
        {"type list entry",
         [](WEffect& fx) {
             fx.layers[0].emitters[0].useTypeList = true;
             fx.layers[0].emitters[0].typeList = {9};
         },
         "Emitter type list entry out of range"},
        {"version", [](WEffect& fx) { fx.version = -1; }, "VPF version too old"},
        {"missing image", [](WEffect& fx) { fx.textures[0].imageFile = "nothing.png"; }, "Unable to load image: nothing.png"},
    };
    for (const BadEffectCase& c : cases) {
        WEffect fx = TavoTest::SimpleEffect(20.0f, 2.0f);
        c.edit(fx);
        TableImageEffect effect;
        EXPECT_FALSE(LoadWritten(effect, fx)) << c.name;
        EXPECT_EQ(effect.GetError(), c.message) << c.name;
        effect.Update();
        EXPECT_EQ(effect.CountParticles(), 0) << c.name;
    }
}

TEST(PIEffectLoad, HugeTaggedFrameIsRefusedBeforeAllocating)
{
    WEffect fx = TavoTest::SimpleEffect(20.0f, 2.0f);
    fx.compact = false;
    TavoTest::WFrame frame;
    frame.width = 65536;
    frame.height = 65536;  // 2^32 pixels: wraps to 0 in 32 bits
    fx.textures[0].frames = {frame};
    TableImageEffect effect;
    EXPECT_FALSE(LoadWritten(effect, fx));
    EXPECT_EQ(effect.GetError(), "Bad texture frame size");
}

TEST(PIEffectLoad, EveryTruncationFailsCleanly)
{
    for (bool compact : {true, false}) {
        WEffect fx = TavoTest::SimpleEffect(20.0f, 2.0f);
        fx.compact = compact;
        if (!compact) {
            TavoTest::WFrame frame;
            frame.width = frame.height = 2;
            frame.pixels.assign(4, 0xFFFFFFFFu);
            fx.textures[0].frames = {frame};
        }
        fx.layers[0].deflectors.resize(1);
        fx.layers[0].deflectors[0].points = {{{0, 0.0f, 0.0f}}, {{0, 10.0f, 0.0f}}};
        fx.layers[0].forces.resize(1);
        std::vector<std::uint8_t> bytes = TavoTest::WriteEffectFile(fx);
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            TableImageEffect effect;
            effect.images["spark.png"] = TavoTest::SolidImage(4, 4, 0xFFFFFFFFu);
            std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
            ASSERT_FALSE(effect.LoadEffectFromMemory(compact ? "a.vpf" : "a.ip3", part)) << n;
            ASSERT_FALSE(effect.GetError().empty()) << n;
        }
        TableImageEffect whole;
        whole.images["spark.png"] = TavoTest::SolidImage(4, 4, 0xFFFFFFFFu);
        EXPECT_TRUE(whole.LoadEffectFromMemory(compact ? "a.vpf" : "a.ip3", bytes)) << whole.GetError();
    }
}

TEST(PIEffectLoad, MissingFileNamesThePath)
{
    Tavo::PIEffect effect;
    EXPECT_FALSE(effect.LoadEffect("/nonexistent/fire.vpf"));
    EXPECT_EQ(effect.GetError(), "Unable to open file: /nonexistent/fire.vpf");
}

TEST(PIEffectLoad, ManifestPathsReadThroughTheFileDriverWithEitherSeparator)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tavo_fxpaths_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "Bundle" / "fx");
    const std::vector<std::uint8_t> bytes = TavoTest::WriteEffectFile(TavoTest::SimpleEffect(20.0f, 2.0f));
    std::ofstream(dir / "Bundle" / "fx" / "spark.vpf", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Tavo::AppFolderLayout layout;
    layout.mRoot = dir.string() + "/";
    Tavo::DiskFileDriver driver(layout);
    driver.Init();
    Tavo::SetFileDriver(&driver);
    for (const char* path : {"fx\\spark.vpf", "fx/spark.vpf"}) {
        TableImageEffect effect;
        effect.images["spark.png"] = TavoTest::SolidImage(4, 4, 0xFFFFFFFFu);
        EXPECT_TRUE(effect.LoadEffect(path)) << path << ": " << effect.GetError();
    }
    Tavo::PIEffect missing;
    EXPECT_FALSE(missing.LoadEffect("fx\\gone.vpf"));
    Tavo::SetFileDriver(nullptr);
    std::filesystem::remove_all(dir);
}

TEST(PIEffectLoad, DuplicateSharesTheDefinition)
{
    TableImageEffect effect;
    ASSERT_TRUE(LoadWritten(effect, TavoTest::SimpleEffect(200.0f, 2.0f)));
    effect.Update();
    auto copy = std::make_unique<Tavo::PIEffect>(effect);
    EXPECT_EQ(copy->definition, effect.definition);
    EXPECT_EQ(effect.definition->refCount, 2);
    EXPECT_EQ(copy->CountParticles(), 0);
    EXPECT_EQ(copy->layerInstances.size(), 1u);
    copy.reset();
    EXPECT_EQ(effect.definition->refCount, 1);
}

// A copy draws its emitters in the colours the source's emitters were tinted with: the file's,
// or one given to the source after its load.
TEST(PIEffectLoad, DuplicateKeepsEachEmittersTint)
{
    TavoTest::WEffect fx = TavoTest::SimpleEffect(200.0f, 2.0f);
    TavoTest::WEmitter second = fx.layers[0].emitters[0];
    fx.layers[0].emitters[0].tint[0] = 200;
    fx.layers[0].emitters[0].tint[1] = 10;
    fx.layers[0].emitters[0].tint[2] = 20;
    second.tint[0] = 30;
    second.tint[1] = 40;
    second.tint[2] = 250;
    TavoTest::WLayer layer;
    layer.name = "1";
    layer.emitters.push_back(second);
    fx.layers.push_back(layer);
    TableImageEffect effect;
    ASSERT_TRUE(LoadWritten(effect, fx)) << effect.GetError();
    ASSERT_EQ(effect.layerInstances.size(), 2u);
    effect.layerInstances[1].emitters[0].tint = Tavo::Color(5, 6, 7, 255);
    effect.Update();
    auto copy = std::make_unique<Tavo::PIEffect>(effect);
    ASSERT_EQ(copy->layerInstances.size(), 2u);
    copy->Update();
    const Tavo::EmitterInstance& first = copy->layerInstances[0].emitters.at(0);
    EXPECT_EQ(first.tint.mRed, 200);
    EXPECT_EQ(first.tint.mGreen, 10);
    EXPECT_EQ(first.tint.mBlue, 20);
    EXPECT_EQ(first.tintArgb, 0xFFC80A14u);
    EXPECT_EQ(copy->layerInstances[1].emitters.at(0).tintArgb, 0xFF050607u);
}

TEST(PIEffectCurves, LinearCurvesAndColours)
{
    Tavo::KeyedCurve c;
    c.keys = {{0.0f, 0.0f}, {10.0f, 100.0f}};
    EXPECT_FLOAT_EQ(c.GetValue(5.0f, 0.0f), 50.0f);
    EXPECT_FLOAT_EQ(c.GetValue(20.0f, 0.0f), 100.0f);
    Tavo::KeyedCurve empty;
    EXPECT_FLOAT_EQ(empty.GetValue(3.0f, 7.0f), 7.0f);
    EXPECT_EQ(Tavo::LerpColor(0xFF000000u, 0x00FFFFFFu, 0.5f), 0xFF7F7F7Fu);
}

// An effect whose cursor stands at the start of bytes, in the compact or the tagged form.
void BeginBytes(Tavo::PIEffect& effect, const std::vector<std::uint8_t>& bytes, bool compact)
{
    effect.fileData.SetData(bytes);
    effect.BeginReading(compact);
}

// A smooth key: its time (an f32, or an i32 behind a tag in the tagged form), value and handles.
void SmoothKey(TavoTest::EffectFileWriter& w, bool compact, float time, float value, float dtIn, float dvIn,
               float dtOut, float dvOut)
{
    if (compact) {
        w.F32(time);
    } else {
        w.Tag("CDataKey");
        w.I32(static_cast<std::int32_t>(time));
    }
    w.F32(value);
    for (float v : {dtIn, dvIn, dtOut, dvOut})
        w.F32(v);
    if (!compact) {
        w.I32(0);
        w.I32(0);  // bit 0 clear: smooth
    }
}

// A smooth curve of two keys read from its bytes: level out of (0, 0) and into (end, 0), both
// handles `height` up, so its value is 3 height u (1 - u) at the time end (3u^2 - 2u^3).
Tavo::KeyedCurve ReadSmoothHump(bool compact, float end, float height)
{
    TavoTest::EffectFileWriter w(compact);
    if (compact)
        w.U8(0x08 | 2);
    else
        w.I16(2);
    SmoothKey(w, compact, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, height);
    SmoothKey(w, compact, end, 0.0f, 0.0f, height, 0.0f, 0.0f);
    Tavo::PIEffect effect;
    BeginBytes(effect, w.bytes, compact);
    Tavo::KeyedCurve curve;
    effect.ReadKeyedCurve(&curve);
    EXPECT_TRUE(effect.GetError().empty()) << effect.GetError();
    return curve;
}

// The editor's smooth curves: the value follows the cubic through the keys and their handles,
// found along the time axis even where that axis is not linear in the cubic's parameter. The
// shipped effects hold only linear curves, so these bytes are written here.
TEST(PIEffectCurves, SmoothCurvesFollowTheirCubicOverTheEffectAndOverALife)
{
    for (bool compact : {true, false}) {
        SCOPED_TRACE(compact ? "compact" : "tagged");
        Tavo::KeyedCurve curve = ReadSmoothHump(compact, 10.0f, 30.0f);
        ASSERT_EQ(curve.keys.size(), 2u);
        ASSERT_FALSE(curve.path.IsEmpty());
        // A jump, then small steps from the last parameter, then a jump back: each on the cubic
        // (a line between the keys would give 0 everywhere).
        const std::pair<float, float> samples[] = {
            {2.5f, 19.786f}, {2.6f, 20.017f}, {2.7f, 20.234f}, {7.5f, 19.786f}, {5.0f, 22.5f}};
        for (const auto& [time, value] : samples)
            EXPECT_NEAR(curve.GetValue(time, 0.0f), value, 0.05f) << time;
        EXPECT_FLOAT_EQ(curve.GetValue(-1.0f, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(curve.GetValue(12.0f, 0.0f), 0.0f);
    }
    // Over a life (the keys end by 1): the same shape, a tenth as high, through its table.
    Tavo::KeyedCurve life = ReadSmoothHump(true, 1.0f, 3.0f);
    EXPECT_NEAR(life.GetValue(0.25f, 0.0f), 1.9786f, 0.02f);
    EXPECT_EQ(life.table.size(), 256u);
    EXPECT_NEAR(life.GetValue(0.5f, 0.0f), 2.25f, 0.02f);
    EXPECT_NEAR(life.GetValue(0.75f, 0.0f), 1.9786f, 0.02f);
}

// The compact key forms: a count of 7 or more follows the flags, key 0 may have its time left
// out (0) and its value left out (0, 1 or 2); two equal linear keys keep only the first.
TEST(PIEffectCurves, CompactKeysLeaveOutWhatTheirFlagsSay)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::vector<Tavo::CurveKey> keys;
    };
    const auto bytesOf = [](auto write) {
        TavoTest::EffectFileWriter w(true);
        write(w);
        return w.bytes;
    };
    const Case cases[] = {
        {"three keys, key 0 at time 0",
         bytesOf([](auto& w) {
             w.U8(0x13);
             for (float v : {4.0f, 5.0f, 6.0f, 7.0f, 8.0f})
                 w.F32(v);
         }),
         {{0.0f, 4.0f}, {5.0f, 6.0f}, {7.0f, 8.0f}}},
        {"a count that follows",
         bytesOf([](auto& w) {
             w.U8(0x07);
             w.I16(8);
             for (int i = 0; i < 8; ++i) {
                 w.F32(static_cast<float>(i));
                 w.F32(static_cast<float>(i * 10));
             }
         }),
         {{0, 0}, {1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 50}, {6, 60}, {7, 70}}},
        {"key 0 worth 2",
         bytesOf([](auto& w) {
             w.U8(0x60 | 0x10 | 2);
             w.F32(1.0f);
             w.F32(9.0f);
         }),
         {{0.0f, 2.0f}, {1.0f, 9.0f}}},
        {"key 0 worth 1",
         bytesOf([](auto& w) {
             w.U8(0x40 | 1);
             w.F32(3.0f);
         }),
         {{3.0f, 1.0f}}},
        {"two equal keys",
         bytesOf([](auto& w) {
             w.U8(2);
             for (float v : {0.0f, 5.0f, 1.0f, 5.0f})
                 w.F32(v);
         }),
         {{0.0f, 5.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tavo::PIEffect effect;
        BeginBytes(effect, c.bytes, true);
        Tavo::KeyedCurve curve;
        effect.ReadKeyedCurve(&curve);
        EXPECT_FALSE(effect.ReadFailed());
        ASSERT_EQ(curve.keys.size(), c.keys.size());
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            EXPECT_FLOAT_EQ(curve.keys[i].time, c.keys[i].time) << i;
            EXPECT_FLOAT_EQ(curve.keys[i].value, c.keys[i].value) << i;
        }
        EXPECT_TRUE(curve.path.IsEmpty());
    }
}

// A tagged file's keys under another class: a curve's key of an unknown class is skipped (its
// slot keeps zeros), a point key under another tag is read on; only the first error is kept.
TEST(PIEffectCurves, TaggedKeysOfAnotherClassAreSkippedOrReadOnWithTheFirstError)
{
    TavoTest::EffectFileWriter w(false);
    w.I16(2);
    w.Tag("CWrong");
    w.Tag("CDataKey");
    w.I32(5);
    w.F32(7.0f);
    for (int i = 0; i < 4; ++i)
        w.F32(0.0f);
    w.I32(0);
    w.I32(1);  // linear
    w.I16(1);
    w.Tag("CKey");
    w.I32(3);
    w.F32(1.0f);
    w.F32(2.0f);
    Tavo::PIEffect effect;
    BeginBytes(effect, w.bytes, false);
    Tavo::KeyedCurve curve;
    effect.ReadKeyedCurve(&curve);
    EXPECT_EQ(effect.GetError(), "CDataKey or CDataOverLifeKey expected");
    ASSERT_EQ(curve.keys.size(), 2u);
    EXPECT_FLOAT_EQ(curve.keys[0].time, 0.0f);
    EXPECT_FLOAT_EQ(curve.keys[0].value, 0.0f);
    EXPECT_FLOAT_EQ(curve.keys[1].time, 5.0f);
    EXPECT_FLOAT_EQ(curve.keys[1].value, 7.0f);
    Tavo::PointCurve points;
    effect.ReadPointKeys(points);
    EXPECT_FALSE(effect.ReadFailed());
    ASSERT_EQ(points.keys.size(), 1u);
    EXPECT_FLOAT_EQ(points.keys[0].time, 3.0f);
    EXPECT_FLOAT_EQ(points.keys[0].y, 2.0f);
    EXPECT_EQ(effect.GetError(), "CDataKey or CDataOverLifeKey expected");
    // Alone, the point key's tag gives the error.
    TavoTest::EffectFileWriter alone(false);
    alone.I16(1);
    alone.Tag("CKey");
    alone.I32(3);
    alone.F32(1.0f);
    alone.F32(2.0f);
    Tavo::PIEffect second;
    BeginBytes(second, alone.bytes, false);
    Tavo::PointCurve read;
    second.ReadPointKeys(read);
    EXPECT_EQ(second.GetError(), "Expected 'CPointKey'");
    EXPECT_EQ(read.keys.size(), 1u);
}

// A smooth position track follows its cubic by time (the track's parameter is its key times),
// a linear one runs straight; the cursor's fingerprint sums the file's words.
TEST(PIEffectCurves, ASmoothPositionTrackBendsAndTheFingerprintCoversTheBytes)
{
    TavoTest::EffectFileWriter w(true);
    w.I16(2);
    w.U8(1);  // smooth
    w.I32(0);
    w.F32(0.0f);
    w.F32(0.0f);
    for (float v : {0.0f, 0.0f, 10.0f, 30.0f})
        w.F32(v);
    w.I32(30);
    w.F32(30.0f);
    w.F32(0.0f);
    for (float v : {-10.0f, 30.0f, 0.0f, 0.0f})
        w.F32(v);
    Tavo::PIEffect effect;
    BeginBytes(effect, w.bytes, true);
    Tavo::PointCurve track;
    effect.ReadPositionTrack(track);
    ASSERT_FALSE(effect.ReadFailed());
    const Tavo::EffectPoint middle = track.GetPoint(15.0f);
    EXPECT_NEAR(middle.x, 15.0f, 1e-3f);
    EXPECT_NEAR(middle.y, 22.5f, 1e-3f);
    // Its direction at the start climbs as the first handle does.
    const Tavo::EffectPoint start = track.GetTangent(0.001f);
    EXPECT_GT(start.y, 2.0f * start.x);
    // Every byte was read: the sum of the little-endian words, each exclusive-or its number.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 4 <= w.bytes.size(); i += 4) {
        const std::uint32_t word =
            w.bytes[i] | w.bytes[i + 1] << 8 | w.bytes[i + 2] << 16 | static_cast<std::uint32_t>(w.bytes[i + 3]) << 24;
        sum += word ^ static_cast<std::uint32_t>(i / 4);
    }
    EXPECT_EQ(effect.fingerprint, sum);
}

TEST(PIEffectOverLife, GradientsAndSharedTables)
{
    Tavo::KeyedCurve w, h, v, wt, s, m;
    wt.keys = {{0.0f, 1.0f}};
    std::vector<Tavo::ColorPoint> colours = {{0xFF336699u, 0.0f}};
    std::vector<Tavo::AlphaPoint> alphas = {{255, 0.0f}, {0, 1.0f}};
    const Tavo::OverLifeTable* t = Tavo::BuildOverLifeTable(w, h, v, wt, s, m, colours, alphas, 0, 0);
    EXPECT_EQ(t->samples[0].color, 0xFF336699u);
    EXPECT_EQ(t->samples[16].color >> 24, 127u);
    EXPECT_EQ(t->samples[32].color >> 24, 0u);
    EXPECT_FLOAT_EQ(t->samples[5].weightFactor, 0.0f);
    EXPECT_FLOAT_EQ(t->samples[5].spinFactor, -1.0f);
    EXPECT_EQ(Tavo::BuildOverLifeTable(w, h, v, wt, s, m, colours, alphas, 0, 0), t);
}

// A repeated gradient runs again over the life: with one repeat the colour reaches its end half
// way (sample 16 at 1.0), starts over (sample 17 at 0.0625) and ends at its start (sample 32 at
// 0.0); the alpha, not repeated, fades once. No shipped particle type repeats its gradients.
TEST(PIEffectOverLife, ARepeatedGradientRunsAgainOverTheLife)
{
    Tavo::KeyedCurve w, h, v, wt, s, m;
    const std::vector<Tavo::ColorPoint> colours = {{0xFF000000u, 0.0f}, {0xFFFFFFFFu, 1.0f}};
    const std::vector<Tavo::AlphaPoint> alphas = {{255, 0.0f}, {0, 1.0f}};
    const Tavo::OverLifeTable* t = Tavo::BuildOverLifeTable(w, h, v, wt, s, m, colours, alphas, 1, 0);
    EXPECT_EQ(t->samples[16].color & 0x00FFFFFFu, 0x00FFFFFFu);
    EXPECT_EQ(t->samples[17].color & 0x00FFFFFFu, 0x000F0F0Fu);  // a sixteenth of 255, kept in 8 bits
    EXPECT_EQ(t->samples[32].color & 0x00FFFFFFu, 0u);
    EXPECT_EQ(t->samples[16].color >> 24, 127u);
    EXPECT_EQ(t->samples[32].color >> 24, 0u);
}

TEST(PIEffectOverLife, EffectsLoadOnSeveralThreads)
{
    WEffect fx = TavoTest::SimpleEffect(20.0f, 2.0f);
    fx.emitterTypes[0].types[0].alphaPoints = {{200, 0.0f}, {17, 1.0f}};
    std::vector<std::uint8_t> bytes = TavoTest::WriteEffectFile(fx);
    std::vector<const Tavo::OverLifeTable*> tables(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        threads.emplace_back([&, i] {
            TableImageEffect effect;
            effect.images["spark.png"] = TavoTest::SolidImage(4, 4, 0xFFFFFFFFu);
            if (effect.LoadEffectFromMemory("t.vpf", bytes))
                tables[i] = effect.definition->emitterTypes[0]->particleTypes[0].overLifeTable;
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (const Tavo::OverLifeTable* t : tables) {
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t, tables[0]);
    }
}

}  // namespace PIEffectLoadTesting
