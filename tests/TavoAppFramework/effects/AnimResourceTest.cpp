#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "WriterNames.h"
#include "../resources/ResourceTestSupport.h"
#include "TavoAppFramework/effects/anim/AnimPlayer.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/resources/ResourceGroup.h"
#include "TavoAppFramework/resources/ResourceInfoTypes.h"
#include "TavoAppFramework/resources/ResourceManager.h"
#include "TavoAppFramework/resources/ResourceObjects.h"

namespace AnimResourceTesting {

using namespace TavoResourceTest;

// A manifest naming one animation file that exists and one that does not, read through a
// disk file driver over a fresh folder.
class AnimResourceEntries : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::unique_ptr<Tavo::DiskFileDriver> driver;
    std::map<std::string, std::vector<uint8_t>> files;
    TestImageServices images;
    std::unique_ptr<Tavo::ResourceManager> manager;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("tavo_animres_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "Bundle" / "anims");
        // One white-pixel image entry (no picture file needed), a 3-frame main sprite with a label.
        TavoTest::AnimFileWriter w;
        w.Header(6, 80, 40).I16(1).Image("").I16(0).U8(1).Sprite("main", 30, 3, 0, 2);
        w.U8(0x02 | 0x04 | 0x08).U8(1).AddImageObject(1, 0).U8(1).MoveTo(1, 5, 5).Str("intro");
        w.U8(0).U8(0x10);
        std::ofstream(dir / "Bundle" / "anims" / "a.vam", std::ios::binary)
            .write(reinterpret_cast<const char*>(w.bytes.data()), static_cast<std::streamsize>(w.bytes.size()));
        // A mod file beside it that names it, with a remap that runs before it is read.
        std::ofstream(dir / "Bundle" / "anims" / "b.txt") << "Remap \"x*\" \"y*\"\nSetVamFile a.vam\n";
        Tavo::AppFolderLayout layout;
        layout.mRoot = dir.string() + "/";
        driver = std::make_unique<Tavo::DiskFileDriver>(layout);
        driver->Init();
        Tavo::SetFileDriver(driver.get());
        manager = std::make_unique<Tavo::ResourceManager>(ServicesFor(files, images));
        Tavo::SetAppResourceManager(manager.get());
        Tavo::VexAnim::InstallResourceLoader(*manager);
        files["res.rton"] =
            WriteRton(Manifest({Simple("Anims", {Res("VexAnim", PathOf({"anims", "a.vam"}), "ANIM_A", 1)}),
                                Simple("Missing", {Res("VexAnim", PathOf({"anims", "gone.vam"}), "ANIM_GONE", 2)}),
                                Simple("Mods", {Res("VexAnim", PathOf({"anims", "b.txt"}), "ANIM_B", 3),
                                                Res("VexAnim", PathOf({"anims", "a"}), "ANIM_A_BARE", 4)})}));
        ASSERT_TRUE(manager->Init(640, 640, {}, "", "res.rton", 0)) << manager->GetError();
    }
    void TearDown() override {
        Tavo::SetAppResourceManager(nullptr);
        manager.reset();
        Tavo::SetFileDriver(nullptr);
        std::filesystem::remove_all(dir);
    }
};

TEST_F(AnimResourceEntries, EntriesLoadAnimationsThatClonesPlay) {
    EXPECT_EQ(static_cast<Tavo::ResourceClass*>(Tavo::VexAnim::StaticRtClass())->GetResourceInfoClass(),
              Tavo::ResourceInfoTypes::VexAnimRes::StaticRtClass());
    ASSERT_TRUE(manager->FindGroup("Anims")->Load()) << manager->GetError();
    Tavo::RtObject* object = Tavo::RtDb::GetInstance().GetObject(Tavo::MakeResourceRtId(1));
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->IsA(Tavo::VexAnim::StaticRtClass()));
    auto* resource = static_cast<Tavo::VexAnim*>(object);
    EXPECT_TRUE(resource->mLoaded);
    EXPECT_EQ(resource->mAnimRect.mWidth, 80);
    EXPECT_EQ(resource->GetLabelFrame("INTRO"), 0);

    std::unique_ptr<Tavo::VexAnim> copy = Tavo::VexAnim::Clone(*resource);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->PlayLabel("intro", true));
    for (int i = 0; i < 4; ++i)  // 10 ms updates of a 30 fps sprite: frame 1 after the fourth
        copy->Update();
    EXPECT_EQ(copy->mMainInst->Frame(), 1);
    EXPECT_EQ(resource->mMainInst->sprite, nullptr);  // the resource itself never played
}

// An entry may name a mod file (".txt"), which names the binary file beside it, or a name
// without an extension, which is the binary file of that name. The shipped entries all name
// ".vam" files.
TEST_F(AnimResourceEntries, AModFileEntryLoadsTheAnimationItNamesAndABareNameItsBinaryFile)
{
    ASSERT_TRUE(manager->FindGroup("Mods")->Load()) << manager->GetError();
    for (std::int32_t id : {3, 4}) {
        SCOPED_TRACE(id);
        Tavo::RtObject* object = Tavo::RtDb::GetInstance().GetObject(Tavo::MakeResourceRtId(id));
        ASSERT_NE(object, nullptr);
        ASSERT_TRUE(object->IsA(Tavo::VexAnim::StaticRtClass()));
        auto* resource = static_cast<Tavo::VexAnim*>(object);
        EXPECT_TRUE(resource->mLoaded);
        EXPECT_EQ(resource->mAnimRect.mWidth, 80);
        EXPECT_EQ(resource->GetLabelFrame("intro"), 0);
        EXPECT_EQ(resource->mVamFileName, id == 3 ? "a.vam" : "");
        EXPECT_EQ(resource->mRemaps.size(), id == 3 ? 1u : 0u);
    }
}

TEST_F(AnimResourceEntries, MissingFileFailsTheEntryWithItsPath) {
    EXPECT_FALSE(manager->FindGroup("Missing")->Load());
    EXPECT_NE(manager->GetError().find("VexAnim loading error"), std::string::npos) << manager->GetError();
    EXPECT_NE(manager->GetError().find("gone.vam"), std::string::npos) << manager->GetError();
    EXPECT_EQ(Tavo::PeekResourceObject(Tavo::MakeResourceRtId(2)), nullptr);
}

} // namespace AnimResourceTesting
