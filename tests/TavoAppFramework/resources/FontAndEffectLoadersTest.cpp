/*
 * Loads fonts and a render effect through a real ResourceManager, from a manifest held in memory
 * and files in a temporary folder. The fixture sets up the file driver, the font image loader and
 * the manager as process-wide state, then initialises the manager from the manifest. The tests
 * load one group at a time and fetch the results from RtDb by the slot numbers given in the
 * manifest. TearDown has to undo the global settings, or the next test would find pointers to
 * destroyed objects.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ResourceTestSupport.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "TavoAppFramework/files/PakInterface.h"
#include "TavoAppFramework/graphics/ImageFont.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/RenderEffectDefinition.h"
#include "TavoAppFramework/graphics/SysFont.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/resources/FontAndEffectLoaders.h"
#include "TavoAppFramework/resources/ResourceGroup.h"
#include "TavoAppFramework/resources/ResourceInfoTypes.h"
#include "TavoAppFramework/resources/ResourceManager.h"

namespace FontAndEffectLoaderTests {

using namespace TavoResourceTest;

// The setters for the driver and the manager receive raw pointers; the fixture owns both objects
// and keeps them alive for the whole test.
class FontEntries : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::unique_ptr<Tavo::DiskFileDriver> driver;
    std::map<std::string, std::vector<uint8_t>> files;
    TestImageServices images;
    std::unique_ptr<Tavo::ResourceManager> manager;

    void SetUp() override {
        // The process id keeps test processes running in parallel apart. Tests within one process
        // share the name, so leftovers are removed first.
        dir = std::filesystem::temp_directory_path() / ("tavo_fontres_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        Tavo::AppFolderLayout layout;
        layout.mRoot = dir.string() + "/";
        driver = std::make_unique<Tavo::DiskFileDriver>(layout);
        driver->Init();
        Tavo::SetFileDriver(driver.get());
        std::filesystem::create_directories(dir / "Bundle" / "fonts");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // any load. Main gives 'A' a width of 5; Bold takes part only when the font carries the
        // tag 'bold'.
        std::ofstream(dir / "Bundle" / "fonts" / "main.txt")
            << "CreateLayer Main; LayerSetImage Main 'sheet.png';"
               "LayerSetImageMap Main ('A') ((0 0 4 4)); LayerSetCharWidths Main ('A') (5);"
               "CreateLayer Bold; LayerRequireTags Bold ('bold');";
        std::ofstream(dir / "Bundle" / "fonts" / "broken.txt") << "Bogus;";
        // Any sheet name yields a blank 8 x 8 image, so "sheet.png" need not exist.
        Tavo::FontData::SetImageLoader([](const std::string&) {
            auto image = std::make_shared<Tavo::MemoryImage>();
            image->Create(8, 8);
            return std::static_pointer_cast<Tavo::Image>(image);
        });
        manager = std::make_unique<Tavo::ResourceManager>(ServicesFor(files, images));
        Tavo::SetAppResourceManager(manager.get());
        Tavo::InstallFontAndEffectLoaders(*manager);
        // The manifest goes into the map after the manager was built from it, but before Init
        // reads "res.rton". The entries that fail sit in groups of their own, so "Fonts" can load
        // completely.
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
    // The global pointer is cleared before the manager goes, and the manager goes while the file
    // driver is still installed. The folder is deleted last.
    void TearDown() override {
        Tavo::SetAppResourceManager(nullptr);
        manager.reset();
        Tavo::FontData::SetImageLoader(nullptr);
        Tavo::SetFileDriver(nullptr);
        std::filesystem::remove_all(dir);
    }
    // Gives null for an empty slot or an object of another class; the IsA check is what makes the
    // static_cast valid.
    Tavo::Font* FontAt(int slot) {
        Tavo::RtObject* object = Tavo::RtDb::GetInstance().GetObject(Tavo::MakeResourceRtId(slot));
        return object && object->IsA(Tavo::Font::StaticRtClass()) ? static_cast<Tavo::Font*>(object)
                                                                  : nullptr;
    }
};

// Covers the three path forms: "!sys" for a system font, a descriptor file, and "!ref:" for a copy
// of another entry.
TEST_F(FontEntries, SystemImageAndReferencedFonts) {
    EXPECT_EQ(static_cast<Tavo::ResourceClass*>(Tavo::Font::StaticRtClass())->GetResourceInfoClass(),
              Tavo::ResourceInfoTypes::FontRes::StaticRtClass());
    ASSERT_TRUE(manager->FindGroup("Fonts")->Load()) << manager->GetError();
    Tavo::Font* sys = FontAt(1);
    ASSERT_NE(sys, nullptr);
    // A null ToImageFont tells a system font from an image font, and the cast to SysFont below
    // relies on it.
    EXPECT_EQ(sys->ToImageFont(), nullptr);
    EXPECT_TRUE(static_cast<Tavo::SysFont*>(sys)->mDrawShadow);

    Tavo::Font* main = FontAt(2);
    ASSERT_NE(main, nullptr);
    Tavo::ImageFont* image = main->ToImageFont();
    ASSERT_NE(image, nullptr);
    // The tag list is split at the comma, trimmed and upper-cased. The descriptor's lower-case
    // 'bold' still matches.
    EXPECT_EQ(image->GetTags(), (std::vector<std::string>{"BOLD", "OUTLINE"}));
    EXPECT_EQ(image->GetActiveLayers().size(), 2u);  // the bold layer is on
    // Two glyphs of width 5 make 10; the Bold layer defines no widths and adds nothing.
    EXPECT_EQ(image->StringWidth(L"AA"), 10);

    Tavo::Font* copy = FontAt(3);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, main);  // a duplicate, not the same object
    // The copy is a separate font object but shares the parsed font data with its source.
    EXPECT_EQ(copy->ToImageFont()->GetFontData(), image->GetFontData());
    EXPECT_EQ(copy->StringWidth(L"AA"), 10);
}

// Checks the error texts, and that a group whose load failed can be loaded again once its file
// exists.
TEST_F(FontEntries, FailuresGiveTheirMessages) {
    EXPECT_FALSE(manager->FindGroup("Broken")->Load());
    EXPECT_EQ(manager->GetError(), "Failed to load font: fonts\\broken.txt");
    // Cleared so that the next comparison sees only the message of the Effects load.
    manager->ClearError();
    EXPECT_FALSE(manager->FindGroup("Effects")->Load());
    EXPECT_EQ(manager->GetError(), "RenderEffect loading error on file fx\\glow.xml");
    manager->ClearError();
    std::filesystem::create_directories(dir / "Bundle" / "fx");
    // The manifest names glow.xml, but the loader reads the file of the same stem with the
    // extension .vexfx.
    std::ofstream(dir / "Bundle" / "fx" / "glow.vexfx") << "technique";
    ASSERT_TRUE(manager->FindGroup("Effects")->Load()) << manager->GetError();
    Tavo::RtObject* object = Tavo::RtDb::GetInstance().GetObject(Tavo::MakeResourceRtId(5));
    ASSERT_NE(object, nullptr);
    auto* definition = static_cast<Tavo::RenderEffectDefinition*>(object);
    // The definition holds the file's bytes as they are: "technique" has 9.
    EXPECT_EQ(definition->GetSize(), 9u);
    // The path parts of "srcpath" are joined with a backslash.
    EXPECT_EQ(definition->mSrcFile, "src\\glow.fx");
}

}  // namespace FontAndEffectLoaderTests
