#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../files/FilesTestSupport.h"
#include "ResourceTestSupport.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "TavoAppFramework/files/PakInterface.h"
#include "TavoAppFramework/graphics/ImageFont.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/RenderEffectDefinition.h"
#include "TavoAppFramework/graphics/SysFont.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/resources/FontAndEffectLoaders.h"
#include "TavoAppFramework/resources/ImageResourceServices.h"
#include "TavoAppFramework/resources/ResourceGroup.h"
#include "TavoAppFramework/resources/ResourceInfoTypes.h"
#include "TavoAppFramework/resources/ResourceManager.h"

namespace FontAndEffectLoaderTests {

using namespace TavoResourceTest;

class FontEntries : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::unique_ptr<Tavo::DiskFileDriver> driver;
    std::map<std::string, std::vector<uint8_t>> files;
    TestImageServices images;
    std::unique_ptr<Tavo::ResourceManager> manager;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("tavo_fontres_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        Tavo::AppFolderLayout layout;
        layout.mRoot = dir.string() + "/";
        driver = std::make_unique<Tavo::DiskFileDriver>(layout);
        driver->Init();
        Tavo::SetFileDriver(driver.get());
        std::filesystem::create_directories(dir / "Bundle" / "fonts");
        std::ofstream(dir / "Bundle" / "fonts" / "main.txt")
            << "CreateLayer Main; LayerSetImage Main 'sheet.png';"
               "LayerSetImageMap Main ('A') ((0 0 4 4)); LayerSetCharWidths Main ('A') (5);"
               "CreateLayer Bold; LayerRequireTags Bold ('bold');";
        std::ofstream(dir / "Bundle" / "fonts" / "broken.txt") << "Bogus;";
        manager = std::make_unique<Tavo::ResourceManager>(ServicesFor(files, images));
        Tavo::SetAppResourceManager(manager.get());
        Tavo::InstallFontAndEffectLoaders(*manager);
        // The stand-in image services make no drawable pictures: the sheets come from memory.
        Tavo::FontData::SetImageLoader([](const std::string&, const std::string&) {
            auto image = std::make_shared<Tavo::MemoryImage>();
            image->Create(8, 8);
            return std::static_pointer_cast<Tavo::Image>(image);
        });
        files["res.rton"] = WriteRton(Manifest(
            {Simple("Fonts",
                    {Res("Font", PathOf({"!sys Arial"}), "FONT_SYS", 1, {{"size", 12}, {"shadow", true}}),
                     Res("Font", PathOf({"fonts", "main.txt"}), "FONT_MAIN", 2, {{"tags", "bold, outline"}}),
                     Res("Font", PathOf({"!ref:FONT_MAIN"}), "FONT_COPY", 3)}),
             Simple("Broken", {Res("Font", PathOf({"fonts", "broken.txt"}), "FONT_BROKEN", 4)}),
             Simple("Effects", {Res("RenderEffect", PathOf({"fx", "glow.xml"}), "FX_GLOW", 5,
                                    {{"srcpath", MArray{"src", "glow.fx"}}})})}));
        ASSERT_TRUE(manager->Init(640, 640, {}, "", "res.rton", 0)) << manager->GetError();
    }
    void TearDown() override {
        Tavo::SetAppResourceManager(nullptr);
        manager.reset();
        Tavo::FontData::SetImageLoader(nullptr);
        Tavo::SetFileDriver(nullptr);
        std::filesystem::remove_all(dir);
    }
    Tavo::Font* FontAt(int slot) {
        Tavo::RtObject* object = Tavo::RtDb::GetInstance().GetObject(Tavo::MakeResourceRtId(slot));
        return object && object->IsA(Tavo::Font::StaticRtClass()) ? static_cast<Tavo::Font*>(object)
                                                                  : nullptr;
    }
};

TEST_F(FontEntries, SystemImageAndReferencedFonts) {
    EXPECT_EQ(static_cast<Tavo::ResourceClass*>(Tavo::Font::StaticRtClass())->GetResourceInfoClass(),
              Tavo::ResourceInfoTypes::FontRes::StaticRtClass());
    ASSERT_TRUE(manager->FindGroup("Fonts")->Load()) << manager->GetError();
    Tavo::Font* sys = FontAt(1);
    ASSERT_NE(sys, nullptr);
    EXPECT_EQ(sys->ToImageFont(), nullptr);
    EXPECT_TRUE(static_cast<Tavo::SysFont*>(sys)->mDrawShadow);

    Tavo::Font* main = FontAt(2);
    ASSERT_NE(main, nullptr);
    Tavo::ImageFont* image = main->ToImageFont();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetTags(), (std::vector<std::string>{"BOLD", "OUTLINE"}));
    EXPECT_EQ(image->GetActiveLayers().size(), 2u);  // the bold layer is on
    EXPECT_EQ(image->StringWidth(L"AA"), 10);

    Tavo::Font* copy = FontAt(3);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, main);  // a duplicate, not the same object
    EXPECT_EQ(copy->ToImageFont()->GetFontData(), image->GetFontData());
    EXPECT_EQ(copy->StringWidth(L"AA"), 10);
}

TEST_F(FontEntries, FailuresGiveTheirMessages) {
    EXPECT_FALSE(manager->FindGroup("Broken")->Load());
    EXPECT_EQ(manager->GetError(), "Failed to load font: fonts\\broken.txt");
    manager->ClearError();
    EXPECT_FALSE(manager->FindGroup("Effects")->Load());
    EXPECT_EQ(manager->GetError(), "RenderEffect loading error on file fx\\glow.xml");
    manager->ClearError();
    std::filesystem::create_directories(dir / "Bundle" / "fx");
    std::ofstream(dir / "Bundle" / "fx" / "glow.vexfx") << "technique";
    ASSERT_TRUE(manager->FindGroup("Effects")->Load()) << manager->GetError();
    Tavo::RtObject* object = Tavo::RtDb::GetInstance().GetObject(Tavo::MakeResourceRtId(5));
    ASSERT_NE(object, nullptr);
    auto* definition = static_cast<Tavo::RenderEffectDefinition*>(object);
    EXPECT_EQ(definition->GetSize(), 9u);
    EXPECT_EQ(definition->mSrcFile, "src\\glow.fx");
}

// Fonts whose glyph sheets are real picture files, decoded by the manager's image services.
class FontSheets : public TavoFilesTest::DriverFixture {
protected:
    // Counts the pictures decoded, by path.
    class CountingImages : public Tavo::ImageResourceServices {
    public:
        Tavo::BaseResource* DecodeImageFile(const std::string& path, int32_t passThrough, bool keepPixels) override
        {
            ++decoded[path];
            return Tavo::ImageResourceServices::DecodeImageFile(path, passThrough, keepPixels);
        }
        std::map<std::string, int> decoded;
    };

    void SetUp() override
    {
        DriverFixture::SetUp();
        WritePicture("fonts/sheet.png");
        WritePicture("fonts/art.png");
        Put("Bundle/fonts/small.txt", "CreateLayer Main; LayerSetImage Main 'sheet.png';"
                                      "LayerSetImageMap Main ('A') ((0 0 4 4)); LayerSetCharWidths Main ('A') (5);");
        Put("Bundle/fonts/large.txt", "SetDefaultPointSize 20; CreateLayer Main; LayerSetImage Main 'sheet.png';"
                                      "LayerSetImageMap Main ('A') ((0 0 4 4)); LayerSetCharWidths Main ('A') (6);");
        Put("Bundle/fonts/entry.txt", "CreateLayer Main; LayerSetImage Main 'art.png';"
                                      "LayerSetImageMap Main ('A') ((0 0 4 4)); LayerSetCharWidths Main ('A') (7);");
        Tavo::ResourceManagerServices services;
        services.mReadDataFile = [this](const std::string& path, std::vector<uint8_t>& bytes) {
            bytes = manifests[path];
            return !bytes.empty();
        };
        services.mImages = &images;
        services.mPopup = [](const std::string&) {};
        manager = std::make_unique<Tavo::ResourceManager>(services);
        Tavo::SetAppResourceManager(manager.get());
        Tavo::InstallFontAndEffectLoaders(*manager);
        manifests["res.rton"] =
            WriteRton(Manifest({Simple("Art", {Res("Image", PathOf({"fonts", "art.png"}), "IMAGE_ART", 1)}),
                                Simple("Fonts", {Res("Font", PathOf({"fonts", "small.txt"}), "FONT_SMALL", 2),
                                                 Res("Font", PathOf({"fonts", "large.txt"}), "FONT_LARGE", 3),
                                                 Res("Font", PathOf({"fonts", "entry.txt"}), "FONT_ENTRY", 4)})}));
        ASSERT_TRUE(manager->Init(640, 640, {}, "", "res.rton", 0)) << manager->GetError();
    }
    void TearDown() override
    {
        Tavo::SetAppResourceManager(nullptr);
        manager.reset();
        Tavo::FontData::SetImageLoader(nullptr);
        DriverFixture::TearDown();
    }
    // A 4 x 4 opaque white picture written with the project's PNG writer into the bundle.
    void WritePicture(const std::string& relative)
    {
        std::unique_ptr<ImageLib::Image> picture = ImageLib::Image::Create(4, 4);
        ASSERT_NE(picture, nullptr);
        std::fill(picture->GetPixels(), picture->GetPixels() + 16, 0xFFFFFFFFu);
        std::filesystem::create_directories((root / "Bundle" / relative).parent_path());
        ASSERT_TRUE(ImageLib::WritePNGImage((root / "Bundle" / relative).string(), *picture, 72));
    }
    Tavo::ImageFont* FontAt(int slot)
    {
        Tavo::RtObject* object = Tavo::RtDb::GetInstance().GetObject(Tavo::MakeResourceRtId(slot));
        auto* font = object && object->IsA(Tavo::Font::StaticRtClass()) ? static_cast<Tavo::Font*>(object) : nullptr;
        return font != nullptr ? font->ToImageFont() : nullptr;
    }
    static Tavo::FontLayer& MainLayer(Tavo::ImageFont& font) { return font.GetFontData()->mFontLayerList.front(); }

    std::map<std::string, std::vector<uint8_t>> manifests;
    CountingImages images;
    std::unique_ptr<Tavo::ResourceManager> manager;
};

TEST_F(FontSheets, FontsTakeTheManagersSharedSheetsDecodedOnce)
{
    ASSERT_TRUE(manager->FindGroup("Art")->Load()) << manager->GetError();
    ASSERT_TRUE(manager->FindGroup("Fonts")->Load()) << manager->GetError();
    Tavo::ImageFont* small = FontAt(2);
    Tavo::ImageFont* large = FontAt(3);
    Tavo::ImageFont* entry = FontAt(4);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    ASSERT_NE(entry, nullptr);

    // Two descriptors on one sheet: one picture, the one the manager hands out for that file.
    Tavo::FontLayer& smallLayer = MainLayer(*small);
    EXPECT_EQ(smallLayer.mImage.get(), MainLayer(*large).mImage.get());
    Tavo::RtStrongPtr shared;
    bool created = true;
    manager->GetSharedImage(shared, smallLayer.mImageFileName, nullptr, &created);
    EXPECT_FALSE(created);
    EXPECT_EQ(smallLayer.mImage.get(), Tavo::RtDb::GetInstance().GetObject(shared.GetId()));
    // A sheet the manifest lists is that entry's picture.
    EXPECT_EQ(MainLayer(*entry).mImage.get(), Tavo::RtDb::GetInstance().GetObject(Tavo::MakeResourceRtId(1)));
    EXPECT_EQ(images.decoded.size(), 2u);  // the sheet and the manifest's picture, each once
    for (const auto& [path, count] : images.decoded)
        EXPECT_EQ(count, 1) << path;
    EXPECT_EQ(small->StringWidth(L"AA"), 10);
    EXPECT_EQ(entry->StringWidth(L"AA"), 14);
}

}  // namespace FontAndEffectLoaderTests
