/*
 * Checks the way from files to drawn quads: sprite sheets and their textures, reads through file
 * hooks, textures made from pixel words, and the quads of panels and nine-slice images. The
 * fixture gives each test an empty folder as the only search path and a decoder for tiny made-up
 * images, so tests write the files they need and load them by bare name. The caches, the file
 * utilities and the renderer are shared objects that outlive a test, so what a test installs or
 * leaves in them has to be taken out again.
 */
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "tests/engine/EngineTestSupport.h"

namespace engine_caches_drawing_test {

using namespace cocos2d;

// Test images: "IMG" + width byte + height byte, then one RGBA colour for every pixel.
bool DecodeTestImage(const Data& bytes, std::vector<uint8_t>& rgba, int& w, int& h)
{
    // A valid image is exactly 9 bytes: 3 of mark, 2 of size, 4 of colour. The size is tested
    // first, so shorter data is never indexed, and a refusal leaves the outputs as they were. A
    // 2x2 image yields 4 copies of the colour, 16 bytes.
    const uint8_t* p = bytes.getBytes();
    if (bytes.getSize() != 9 || p[0] != 'I' || p[1] != 'M' || p[2] != 'G') return false;
    w = p[3];
    h = p[4];
    rgba.clear();
    for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), p + 5, p + 9);
    return true;
}

class EngineCacheTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Each CTest process gets its own folder: tests of this fixture run side by side.
        dir = ::testing::TempDir() + "engine_cache_test_" + std::to_string(::getpid()) + "/";
        // A process id can come round again, so a folder left by an earlier run is emptied first.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        FileUtils::getInstance()->setSearchPaths({dir});
        TextureCache::setImageDecoder(DecodeTestImage);
    }
    void TearDown() override {
        // The decoder and the search paths are global, so they are reset before the folder they
        // served is deleted.
        TextureCache::setImageDecoder(nullptr);
        FileUtils::getInstance()->setSearchPaths({});
        EngineTest::TearDown();
        std::filesystem::remove_all(dir);
    }
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the next line reads it.
    void write(const std::string& name, const std::string& bytes) { std::ofstream(dir + name, std::ios::binary) << bytes; }
    std::string dir;
};

TEST_F(EngineCacheTest, SheetsLoadWholeFromSearchPathsAndBadSheetsAreRefusedWhole)
{
    write("ui.json", R"({"textureSize":[64,64],"frames":[
        {"name":"btn.png","rect":[0,0,32,16]},
        {"name":"icon.png","rect":[32,0,8,16],"rotated":true,"sourceSize":[20,10]}]})");
    // The length 9 is passed because the colour contains zero bytes; without it the string would
    // end at the first of them. 0x40 is 64, the textureSize the sheet declares.
    write("ui.png", std::string("IMG\x40\x40\xff\x00\x00\xff", 9));
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("ui.json")) << cache->getLastError();
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("ui.json"));
    EXPECT_EQ(cache->getSpriteFrameNames("ui.json"), (std::vector<std::string>{"btn.png", "icon.png"}));
    EXPECT_TRUE(cache->getSpriteFrameNames("other.json").empty());
    SpriteFrame* button = cache->getSpriteFrameByName("btn.png");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getRect(), Rect(0, 0, 32, 16));
    ASSERT_NE(button->getTexture(), nullptr) << "the texture named after the sheet";
    EXPECT_EQ(button->getTexture()->getPixelsWide(), 64);
    // The original size comes from "sourceSize" (20x10), not from the 8x16 rect.
    EXPECT_EQ(cache->getSpriteFrameByName("icon.png")->getOriginalSize(), Size(20, 10));

    // Each sheet has one defect, paired with a part of the message it must give. In the third, a
    // frame at x 8 with width 10 ends at 18, beyond the 16 of the texture.
    const std::pair<const char*, const char*> refused[] = {
        {R"({"frames":[{"name":"a","rect":[0,0,10,10]},{"name":"a","rect":[0,0,1,1]}]})", "frame 1 ('a'): name used twice"},
        {R"({"frames":[{"name":"b","rect":[0,0,-1,10]}]})", "frame 0 ('b'): \"rect\" is outside any texture"},
        {R"({"textureSize":[16,16],"frames":[{"name":"c","rect":[8,8,10,4]}]})", "\"rect\" reaches outside the texture"},
        {R"({"frames":[{"rect":[0,0,1,1]}]})", "frame 0: \"name\" must be a non-empty string"},
        {R"({"frames":{}})", "\"frames\" must be an array"},
        {R"([1,2])", "must be a JSON object"},
    };
    for (const auto& [text, message] : refused) {
        EXPECT_FALSE(cache->addSpriteFramesWithFileContent(Data(std::string(text)), "bad.png", "bad.json")) << text;
        // rfind with position 0 can match only at the start, so this asks that the message begin
        // with the sheet's name.
        EXPECT_EQ(cache->getLastError().rfind("bad.json: ", 0), 0u) << cache->getLastError();
        EXPECT_NE(cache->getLastError().find(message), std::string::npos) << cache->getLastError();
        EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("bad.json"));
    }
    // The first "a" of the sheet with the doubled name was valid in itself; it must be missing
    // too, because a refused sheet adds no frames at all.
    EXPECT_EQ(cache->getSpriteFrameByName("a"), nullptr);
    EXPECT_FALSE(cache->addSpriteFramesWithFile("missing.json"));

    cache->removeSpriteFramesFromFile("ui.json");
    EXPECT_EQ(cache->getSpriteFrameByName("btn.png"), nullptr);
    TextureCache* textures = Director::getInstance()->getTextureCache();
    // Removing the frames does not remove the texture, which the texture cache still lists.
    EXPECT_EQ(textures->getTextureCount(), 1u);
    tick();  // the frames go with the frame's autorelease pool, and with them the texture's last user
    textures->removeUnusedTextures();
    EXPECT_EQ(textures->getTextureCount(), 0u);
}

// After the files a sheet came from changed, a reload reads the sheet and its texture anew; a
// node keeps the frame it took until it takes one again, and a sheet gone is dropped.
TEST_F(EngineCacheTest, AReloadReadsEveryLoadedSheetAndItsTextureAnew)
{
    write("menu.json", R"({"frames":[{"name":"bg.png","rect":[0,0,2,2]}]})");
    write("menu.png", std::string("IMG\x02\x02\x10\x14\x24\xff", 9));
    write("gone.json", R"({"frames":[{"name":"old.png","rect":[0,0,1,1]}]})");
    write("gone.png", std::string("IMG\x01\x01\x00\x00\x00\xff", 9));
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("menu.json")) << cache->getLastError();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("gone.json")) << cache->getLastError();
    SpriteFrame* before = cache->getSpriteFrameByName("bg.png");
    ASSERT_NE(before, nullptr);
    // The reload makes the cache let go of this frame, so the test holds its own reference until
    // the checks on it are done.
    before->retain();
    Texture2D* oldTexture = before->getTexture();
    ASSERT_NE(oldTexture, nullptr);

    // The next release: a bigger backdrop, and no second sheet.
    write("menu.json", R"({"frames":[{"name":"bg.png","rect":[0,0,4,4]}]})");
    write("menu.png", std::string("IMG\x04\x04\x14\x5a\x2c\xff", 9));
    std::filesystem::remove(dir + "gone.json");
    // Only the menu sheet counts: the other one's file is gone, so it is dropped and not reloaded.
    EXPECT_EQ(cache->reloadSpriteFrames(), 1u);
    SpriteFrame* after = cache->getSpriteFrameByName("bg.png");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->getRect(), Rect(0, 0, 4, 4));
    ASSERT_NE(after->getTexture(), nullptr);
    // Comparing addresses is sound here because the retained frame still holds the old texture, so
    // the new one cannot have been given the same memory.
    EXPECT_NE(after->getTexture(), oldTexture);
    EXPECT_EQ(after->getTexture()->getPixelsWide(), 4);
    EXPECT_EQ(before->getTexture(), oldTexture) << "a frame in use keeps its texture";
    EXPECT_EQ(cache->getSpriteFrameByName("old.png"), nullptr);
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("gone.json"));
    before->release();
    // The frame cache is shared, so the reloaded sheet is taken out before the next test.
    cache->removeSpriteFrames();
}

TEST_F(EngineCacheTest, ReadsGoThroughTheInstalledHooksBeforeTheDisk)
{
    FileUtils::Hooks hooks;
    hooks.isResourceName = [](const std::string& name) { return name.rfind("RESFILE_", 0) == 0; };
    // Maps a name that was not found on disk to a resource id, which readFile then serves.
    hooks.resolveMissing = [](const std::string& name) { return name == "packed.txt" ? "RESFILE_TXT_PACKED" : ""; };
    hooks.readFile = [](const std::string& path, Data& out) {
        // Returning false declines the path, which lets "loose.txt" be read from disk although a
        // read hook is installed.
        if (path != "RESFILE_TXT_PACKED") return false;
        out = Data(std::string("from the pack"));
        return true;
    };
    FileUtils::getInstance()->setHooks(hooks);
    write("loose.txt", "from disk");
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("loose.txt"), "from disk");
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("packed.txt"), "from the pack");
    // A name the hooks recognise as a resource is its own full path; no search folder is put
    // before it.
    EXPECT_EQ(FileUtils::getInstance()->fullPathForFilename("RESFILE_TXT_PACKED"), "RESFILE_TXT_PACKED");
    EXPECT_TRUE(FileUtils::getInstance()->getDataFromFile("nowhere.txt").isNull());
    EXPECT_EQ(FileUtils::getInstance()->fullPathForFilename(""), "");
    // The hooks would otherwise stay in force for later tests.
    FileUtils::getInstance()->setHooks({});
}

// Pixels that are no file (a picture of the application's resources) reach an image view as a
// texture cached under a name: the view's file load by that name finds it before any file.
TEST_F(EngineCacheTest, ATextureMadeFromPixelWordsIsWhatAnImageLoadsByItsName)
{
    // Each word is alpha, red, green, blue from the top byte down, and the texture stores red,
    // green, blue, alpha: 0x80405060 becomes 40 50 60 80. The colour is not multiplied by alpha,
    // so the third word keeps its FF FF FF beside an alpha of 0.
    const uint32_t words[] = {0xFF102030u, 0x80405060u, 0x00FFFFFFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    EXPECT_EQ(Texture2D::createFromARGBWords(nullptr, 3, 2), nullptr);
    EXPECT_EQ(Texture2D::createFromARGBWords(words, 0, 2), nullptr);
    // The array has only six words, so an oversized width has to be refused before any pixel is
    // read.
    EXPECT_EQ(Texture2D::createFromARGBWords(words, Texture2D::kMaxDimension + 1, 1), nullptr);
    Texture2D* texture = Texture2D::createFromARGBWords(words, 3, 2);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 3);
    EXPECT_EQ(texture->getPixelsHigh(), 2);
    EXPECT_EQ(texture->getPixels(), (std::vector<uint8_t>{0x10, 0x20, 0x30, 0xFF, 0x40, 0x50, 0x60, 0x80, 0xFF, 0xFF,
                                                          0xFF, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF,
                                                          0x00, 0x00, 0xFF, 0xFF}));
    TextureCache* textures = Director::getInstance()->getTextureCache();
    textures->addTexture(texture, "IMAGE_NOT_A_FILE");
    // The creator's reference is given up once the cache has its own, which keeps the pointer
    // valid for the comparison below.
    texture->release();
    ui::ImageView* image = ui::ImageView::create();
    image->loadTexture("IMAGE_NOT_A_FILE", ui::Widget::TextureResType::LOCAL);
    EXPECT_EQ(image->getVirtualRendererSize().width, 3.0f);
    EXPECT_EQ(static_cast<Sprite*>(image->getVirtualRenderer())->getTexture(), texture);
    // A name that is neither cached nor a file gives null.
    EXPECT_EQ(textures->addImage("IMAGE_NOT_CACHED"), nullptr);
    textures->removeAllTextures();
}

TEST_F(EngineCacheTest, NineSliceImagesAndPanelsBecomeQuadsInTheRightPlaces)
{
    write("panel.png", std::string("IMG\x10\x10\x00\xff\x00\xff", 9));
    ui::Layout* panel = ui::Layout::create();
    panel->setContentSize(Size(200, 100));
    panel->setPosition(Vec2(10, 20));
    panel->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    panel->setBackGroundColor(Color3B(255, 0, 0));
    scene->addChild(panel);
    ui::ImageView* image = ui::ImageView::create("panel.png");
    ASSERT_EQ(image->getContentSize(), Size(16, 16));
    image->setScale9Enabled(true);
    // The insets mark the stretching centre: 8x8 starting at 4 leaves a margin of 16 - 4 - 8 = 4
    // on every side.
    image->setCapInsets(Rect(4, 4, 8, 8));
    image->setContentSize(Size(100, 50));
    // With this anchor the image's corner sits on the panel's origin, which is (10, 20) in the
    // scene.
    image->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    panel->addChild(image);

    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->setCurrentPass(0);
    // The scene is visited directly, so the queue can be examined before render() empties it.
    scene->visit(renderer, AffineTransform::IDENTITY, 0);
    const std::vector<QuadCommand>& quads = renderer->getQueuedCommands();
    ASSERT_EQ(quads.size(), 10u) << "the panel's colour, then nine slices";
    EXPECT_EQ(quads[0].texture, nullptr);
    EXPECT_EQ(quads[0].quad.bl.colors, Color4B(255, 0, 0, 255));
    // The panel's right edge is 10 + 200 = 210.
    EXPECT_FLOAT_EQ(quads[0].quad.tr.vertices.x, 210.0f);
    // The bottom-left corner keeps its 4x4 size; the centre stretches to 92x42.
    EXPECT_FLOAT_EQ(quads[7].quad.bl.vertices.x, 10.0f);
    // The slices follow the panel's quad row by row from the top, so 7 is the bottom-left one and
    // 5 the centre. The corner runs from 10 to 14 across and from 20 to 24 up.
    EXPECT_FLOAT_EQ(quads[7].quad.tr.vertices.x, 14.0f);
    EXPECT_FLOAT_EQ(quads[7].quad.tr.vertices.y, 24.0f);
    // The margins are taken off the size: 100 - 4 - 4 = 92 across and 50 - 4 - 4 = 42 up.
    EXPECT_FLOAT_EQ(quads[5].quad.tr.vertices.x - quads[5].quad.bl.vertices.x, 92.0f);
    EXPECT_FLOAT_EQ(quads[5].quad.tr.vertices.y - quads[5].quad.bl.vertices.y, 42.0f);
    renderer->render(Size(640, 960));
    EXPECT_EQ(renderer->getLastRenderedQuadCount(), 10u);
    EXPECT_TRUE(renderer->getQueuedCommands().empty());

    // A frame nobody looks at is visited but collects nothing; the next one draws it all again.
    renderer->setDiscarding(true);
    scene->visit(renderer, AffineTransform::IDENTITY, 0);
    EXPECT_TRUE(renderer->getQueuedCommands().empty());
    renderer->render(Size(640, 960));
    EXPECT_EQ(renderer->getLastRenderedQuadCount(), 0u);
    renderer->setDiscarding(false);
    scene->visit(renderer, AffineTransform::IDENTITY, 0);
    EXPECT_EQ(renderer->getQueuedCommands().size(), 10u);
    // Rendering once more empties the shared renderer's queue, so no quads are left over for a
    // later test.
    renderer->render(Size(640, 960));
}

} // namespace engine_caches_drawing_test
