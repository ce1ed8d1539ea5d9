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
