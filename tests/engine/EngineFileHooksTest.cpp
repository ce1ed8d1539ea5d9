/*
 * Checks how file requests made through cocos2d's FileUtils end up at the framework's resource
 * manager and at a reader supplied by the test. The fixture loads a small manifest, installs the
 * hooks and logs each path the reader is asked for, so a test can compare both the bytes returned
 * and the reads that produced them. Names pass through three forms: an asset path, perhaps with a
 * %s for the resolution folder, then a resource id, then the backslashed path given to the reader.
 * The hooks, the texture name rule and the current manager are global, so they are put back after
 * each test. The last test needs none of this and parses font descriptors straight from memory.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/resources/ResourceGroup.h"
#include "engine/2d/BMFontConfiguration.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/director/EngineFileHooks.h"
#include "engine/platform/FileUtils.h"
#include "tests/TavoAppFramework/resources/ResourceTestSupport.h"

namespace engine_file_hooks_test {

using namespace TavoResourceTest;

// A manifest with two plain files, and a framework file reader over a map of files.
class EngineFileHooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manager is built while the manifest map is still empty. The entry only has to be
        // there before Init, which is given its name.
        manager = std::make_unique<Tavo::ResourceManager>(ServicesFor(manifests, images));
        Tavo::SetAppResourceManager(manager.get());
        manifests["res.rton"] = WriteRton(Manifest({Simple(
            "Files", {Res("File", PathOf({"layouts", "menu.csb"}), "RESFILE_CSB_LAYOUTS_MENU", 1),
                      Res("File", PathOf({"sheets", "2x_0.plist"}), "RESFILE_PLIST_SHEETS_2X_0", 2),
                      Res("File", PathOf({"fonts", "menu_2x.fnt"}), "RESFILE_FNT_FONTS_MENU_2X", 3)})}));
        ASSERT_TRUE(manager->Init(640, 640, {}, "", "res.rton", 0)) << manager->GetError();
        // The group is loaded before any test asks for its ids. A failed assertion here skips the
        // test body, but TearDown still runs.
        ASSERT_TRUE(manager->FindGroup("Files")->Load());
        files["layouts\\menu.csb"] = "layout bytes";
        Tavo::InstallEngineFileHooks([this](const std::string& path, Tavo::Buffer& buffer) {
            // Logged before the lookup, so a read that fails is recorded too.
            reads.push_back(path);
            auto found = files.find(path);
            if (found == files.end())
                return false;
            buffer.SetDataBytes(found->second.data(), found->second.size());
            return true;
        });
    }
    void TearDown() override
    {
        // The installed reader captures this fixture, so the hooks must go before the fixture
        // does. The global manager pointer is likewise cleared before the manager it points to is
        // destroyed.
        cocos2d::FileUtils::getInstance()->setHooks({});
        cocos2d::SpriteFrameCache::setTextureNameRule(nullptr);
        Tavo::SetAppResourceManager(nullptr);
        manager.reset();
    }

    std::map<std::string, std::vector<uint8_t>> manifests;
    TestImageServices images;
    std::unique_ptr<Tavo::ResourceManager> manager;
    // Keyed by the path as the reader receives it, with backslashes. A resource can be in the
    // manifest and have no entry here, which is how a test gets a known id with a missing file.
    std::map<std::string, std::string> files;
    std::vector<std::string> reads;
};

TEST_F(EngineFileHooksTest, ResourceIdsAndAssetPathsReadThroughTheFramework)
{
    cocos2d::FileUtils* utils = cocos2d::FileUtils::getInstance();
    // By id, and by the asset path whose id the manifest knows: both read the resource's file.
    EXPECT_EQ(utils->getStringFromFile("RESFILE_CSB_LAYOUTS_MENU"), "layout bytes");
    // A path resolves to an id, not to a place on disk: the extension comes first, then the folder
    // and the name in capitals, so layouts/menu.csb gives RESFILE_CSB_LAYOUTS_MENU.
    EXPECT_EQ(utils->fullPathForFilename("layouts/menu.csb"), "RESFILE_CSB_LAYOUTS_MENU");
    EXPECT_EQ(utils->getStringFromFile("layouts/menu.csb"), "layout bytes");
    // Two reads for three calls: resolving the name did not touch the reader.
    EXPECT_EQ(reads, (std::vector<std::string>{"layouts\\menu.csb", "layouts\\menu.csb"}));

    // A known id whose file is missing, an unknown id and an unknown path read nothing.
    cocos2d::Data data;
    EXPECT_FALSE(utils->getResourceFileData("RESFILE_PLIST_SHEETS_2X_0", &data));
    EXPECT_TRUE(data.isNull());
    EXPECT_FALSE(utils->getResourceFileData("RESFILE_CSB_NOWHERE", &data));
    EXPECT_EQ(utils->fullPathForFilename("nowhere/at_all.csb"), "");
}

TEST_F(EngineFileHooksTest, ExistenceExpandsTheResolutionFolderAndSheetsNameTheirTextures)
{
    cocos2d::FileUtils* utils = cocos2d::FileUtils::getInstance();
    // Existence is answered without reading: sheets/2x_0.plist counts as existing although the
    // reader has no bytes for it.
    const struct {
        const char* name;
        bool exists;
    } cases[] = {
        {"sheets/%s_0.plist", true},        // "2x" expanded into a known id
        {"RESFILE_PLIST_SHEETS_2X_0", true},
        {"layouts/menu.csb", true},
        {"RESFILE_PLIST_SHEETS_1X_0", false},  // an id is never searched for on disk
        {"sheets/other.plist", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utils->isFileExist(c.name), c.exists) << c.name;
    // The texture id is derived from the sheet's id by turning PLIST into PNG, and the manifest
    // need not list the result. A plain path just has its extension changed.
    EXPECT_EQ(cocos2d::SpriteFrameCache::textureNameForSheet("RESFILE_PLIST_SHEETS_2X_0"), "RESFILE_PNG_SHEETS_2X_0");
    EXPECT_EQ(cocos2d::SpriteFrameCache::textureNameForSheet("sheets/menu.plist"), "sheets/menu.png");
}

// A bitmap font named by a template: the descriptor is read as the resource of the expanded path,
// and each page's file becomes the resource id of its expanded path (a known id stays as it is).
TEST_F(EngineFileHooksTest, BitmapFontDescriptorsAndTheirPagesGoThroughTheResolutionFolder)
{
    // The descriptor mixes line endings and leaves optional keys out of the second char. That
    // glyph ends exactly on the sheet's edges, 236 + 20 = 256 and 104 + 24 = 128, which must still
    // be accepted.
    files["fonts\\menu_2x.fnt"] =
        "info face=\"Menu Bold\" size=32 bold=1\n"
        "common lineHeight=40 base=32 scaleW=256 scaleH=128 pages=2 packed=0\r\n"
        "page id=0 file=\"menu_%s.png\"\n"
        "page id=1 file=\"RESFILE_CSB_LAYOUTS_MENU\"\n"
        "chars count=2\n"
        "char id=65 x=2 y=2 width=20 height=24 xoffset=-1 yoffset=4 xadvance=22 page=0 chnl=15\n"
        "char id=66 x=236 y=104 width=20 height=24 xadvance=21 page=1\n"
        "kerning first=65 second=66 amount=-2\n";
    std::unique_ptr<cocos2d::BMFontConfiguration> font = cocos2d::BMFontConfiguration::create("fonts/menu_%s.fnt");
    ASSERT_NE(font, nullptr);
    // Creating the font reads the descriptor alone; the page pictures are named but not opened.
    EXPECT_EQ(reads, (std::vector<std::string>{"fonts\\menu_2x.fnt"}));
    // Page names are not joined to the descriptor's folder: menu_%s.png becomes
    // RESFILE_PNG_MENU_2X, with no FONTS in it.
    EXPECT_EQ(font->getPageFiles(), (std::vector<std::string>{"RESFILE_PNG_MENU_2X", "RESFILE_CSB_LAYOUTS_MENU"}));
    EXPECT_EQ(font->getAtlasName(), "RESFILE_PNG_MENU_2X");
    EXPECT_EQ(font->getFontFace(), "Menu Bold");
    EXPECT_EQ(font->getCommonHeight(), 40);
    EXPECT_EQ(font->getBaseline(), 32);
    EXPECT_EQ(font->getTextureSize().width, 256.0f);
    const cocos2d::BMFontDef* a = font->getFontDef(65);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->rect.origin.x, 2.0f);
    EXPECT_EQ(a->rect.size.height, 24.0f);
    EXPECT_EQ(a->xOffset, -1);
    EXPECT_EQ(a->xAdvance, 22);
    ASSERT_NE(font->getFontDef(66), nullptr);
    EXPECT_EQ(font->getFontDef(66)->page, 1);
    EXPECT_EQ(font->getFontDef(67), nullptr);
    EXPECT_EQ(font->getKerning(65, 66), -2);
    // Kerning belongs to an ordered pair, and a pair that was not given counts as 0.
    EXPECT_EQ(font->getKerning(66, 65), 0);

    // The same descriptor by its resource id; a descriptor the manifest lacks reads nothing.
    EXPECT_NE(cocos2d::BMFontConfiguration::create("RESFILE_FNT_FONTS_MENU_2X"), nullptr);
    EXPECT_EQ(cocos2d::BMFontConfiguration::create("fonts/menu_1x.fnt"), nullptr);
    EXPECT_EQ(cocos2d::BMFontConfiguration::create(""), nullptr);
}

TEST(BMFontConfiguration, DamagedDescriptorsAreRefusedWhole)
{
    const std::string common = "common lineHeight=40 base=32 scaleW=64 scaleH=64 pages=1\npage id=0 file=\"f.png\"\n";
    // Limits depend on what was read earlier: with scaleW=64 and x=60 a glyph may be at most 4
    // wide, so 5 is refused, and pages=1 leaves 0 as the one page id. The char id 1114112 is one
    // past the last Unicode code point. The zero byte case passes its length, 15, because a plain
    // literal would end at that byte.
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"info face=\"x\"\n", "there is no \"common\" line"},
        {"BMF\3binary", "binary form"},
        {"common lineHeight=40 scaleW=64 scaleH=64\n", "line 1: \"pages\" is missing"},
        {"common lineHeight=40 scaleW=0 scaleH=64 pages=1\n", "\"scaleW\" is not a number from 1"},
        {"common lineHeight=4x0 scaleW=64 scaleH=64 pages=1\n", "\"lineHeight\" is not a number"},
        {"page id=0 file=\"f.png\"\n", "line 1: a page before"},
        {"common lineHeight=40 scaleW=64 scaleH=64 pages=2\npage id=0 file=\"f.png\"\n", "page 1 has no file"},
        {common + "page id=0 file=\"g.png\"\n", "line 3: page 0 is given twice"},
        {common + "page id=1 file=\"g.png\"\n", "line 3: \"id\" is not a number from 0 to 0"},
        {common + "page id=0 file=\"g.png\n", "a quoted value is not closed"},
        {common + "char id=65 x=60 y=0 width=5 height=4\n", "\"width\" is not a number from 0 to 4"},
        {common + "char id=65 x=0 y=0 width=5 height=4 page=1\n", "\"page\" is not a number"},
        {common + "char id=1114112 x=0 y=0 width=5 height=4\n", "\"id\" is not a number"},
        {common + "char id=65 x=0 y=0 width=5 height=4 xadvance=99999999999999999999\n", "\"xadvance\""},
        {common + "kerning first=65 second=66\n", "\"amount\" is missing"},
        {common + "common lineHeight=40 scaleW=64 scaleH=64 pages=1\n", "a second \"common\" line"},
        {common + std::string("char id=65\0 x=0", 15) + "\n", "zero byte"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(cocos2d::BMFontConfiguration::createWithContent(cocos2d::Data(c.text), "font.fnt", &error), nullptr)
            << c.text;
        // Matches a part of the message, so the wording around it may change freely.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
    }
    // Unknown tags and keys, blank lines and a missing newline at the end are taken.
    EXPECT_NE(cocos2d::BMFontConfiguration::createWithContent(
                  cocos2d::Data(common + "\nmystery a=b\nchar id=32 x=0 y=0 width=0 height=0 letter=\" \" flag"), "f.fnt"),
              nullptr);
}

}  // namespace engine_file_hooks_test
