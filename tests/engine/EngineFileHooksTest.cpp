#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/resources/ResourceGroup.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/platform/EngineFileHooks.h"
#include "engine/platform/FileUtils.h"
#include "tests/TavoAppFramework/resources/ResourceTestSupport.h"

namespace engine_file_hooks_test {

using namespace TavoResourceTest;

// A manifest with two plain files, and a framework file reader over a map of files.
class EngineFileHooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = std::make_unique<Tavo::ResourceManager>(ServicesFor(manifests, images));
        Tavo::SetAppResourceManager(manager.get());
        manifests["res.rton"] = WriteRton(Manifest({Simple(
            "Files", {Res("File", PathOf({"layouts", "menu.csb"}), "RESFILE_CSB_LAYOUTS_MENU", 1),
                      Res("File", PathOf({"sheets", "2x_0.plist"}), "RESFILE_PLIST_SHEETS_2X_0", 2)})}));
        ASSERT_TRUE(manager->Init(640, 640, {}, "", "res.rton", 0)) << manager->GetError();
        ASSERT_TRUE(manager->FindGroup("Files")->Load());
        files["layouts\\menu.csb"] = "layout bytes";
        Tavo::InstallEngineFileHooks([this](const std::string& path, Tavo::Buffer& buffer) {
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
        cocos2d::FileUtils::getInstance()->setHooks({});
        cocos2d::SpriteFrameCache::setTextureNameRule(nullptr);
        Tavo::SetAppResourceManager(nullptr);
        manager.reset();
    }

    std::map<std::string, std::vector<uint8_t>> manifests;
    TestImageServices images;
    std::unique_ptr<Tavo::ResourceManager> manager;
    std::map<std::string, std::string> files;
    std::vector<std::string> reads;
};

TEST_F(EngineFileHooksTest, ResourceIdsAndAssetPathsReadThroughTheFramework)
{
    cocos2d::FileUtils* utils = cocos2d::FileUtils::getInstance();
    // By id, and by the asset path whose id the manifest knows: both read the resource's file.
    EXPECT_EQ(utils->getStringFromFile("RESFILE_CSB_LAYOUTS_MENU"), "layout bytes");
    EXPECT_EQ(utils->fullPathForFilename("layouts/menu.csb"), "RESFILE_CSB_LAYOUTS_MENU");
    EXPECT_EQ(utils->getStringFromFile("layouts/menu.csb"), "layout bytes");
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
    EXPECT_EQ(cocos2d::SpriteFrameCache::textureNameForSheet("RESFILE_PLIST_SHEETS_2X_0"), "RESFILE_PNG_SHEETS_2X_0");
    EXPECT_EQ(cocos2d::SpriteFrameCache::textureNameForSheet("sheets/menu.plist"), "sheets/menu.png");
}

}  // namespace engine_file_hooks_test
