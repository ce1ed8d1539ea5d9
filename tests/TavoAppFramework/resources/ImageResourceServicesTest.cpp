/*
 * Runs ImageResourceServices behind a real ResourceManager: a PNG is written to disk, named in a
 * manifest, loaded with its group and read back as a MemoryImage. The same group holds an image
 * cut from the first one and an entry whose file does not exist. The last part asks for the
 * picture by path, outside any group.
 */
#include "TavoAppFramework/resources/ImageResourceServices.h"

#include <gtest/gtest.h>

#include <memory>

#include "../files/FilesTestSupport.h"
#include "ResourceTestSupport.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/resources/ResourceGroup.h"

namespace ImageResourceServicesTests {

using namespace TavoResourceTest;

// The base fixture supplies the root folder, under which "Bundle" holds the resource files.
class ImageServicesTest : public TavoFilesTest::DriverFixture {
protected:
    // A 2 x 2 picture written with the project's PNG writer into the resource folder.
    void WritePicture(const std::string& relative)
    {
        std::unique_ptr<ImageLib::Image> picture = ImageLib::Image::Create(2, 2);
        ASSERT_NE(picture, nullptr);
        const uint32_t pixels[4] = {0xFF112233, 0x80FFFFFF, 0x00000000, 0xFF00FF00};
        std::copy(pixels, pixels + 4, picture->GetPixels());
        std::filesystem::create_directories((root / "Bundle" / relative).parent_path());
        ASSERT_TRUE(ImageLib::WritePNGImage((root / "Bundle" / relative).string(), *picture, 72));
    }
};

TEST_F(ImageServicesTest, ManifestImagesDecodeIntoMemoryImages)
{
    WritePicture("ui/dot.png");
    Tavo::ImageResourceServices images;
    std::map<std::string, std::vector<uint8_t>> manifests;
    // No file is written for cell.png: its "parent" makes it a part of IMAGE_DOT, from column 1,
    // one pixel wide and two high.
    manifests["res.rton"] = WriteRton(Manifest({Simple(
        "UI", {Res("Image", PathOf({"ui", "dot.png"}), "IMAGE_DOT", 1, {{"a8r8g8b8", true}, {"cols", 2}}),
               Res("Image", PathOf({"ui", "cell.png"}), "IMAGE_CELL", 2,
                   {{"parent", "IMAGE_DOT"}, {"ax", 1}, {"aw", 1}, {"ah", 2}}),
               Res("Image", PathOf({"ui", "missing.png"}), "IMAGE_MISSING", 3)})}));
    Tavo::ResourceManagerServices services;
    // An unknown path makes operator[] insert an empty vector, which is then reported as a failed
    // read. The map is captured by reference and is declared before the manager, so it outlives
    // it.
    services.mReadDataFile = [&manifests](const std::string& path, std::vector<uint8_t>& bytes) {
        bytes = manifests[path];
        return !bytes.empty();
    };
    services.mImages = &images;
    services.mPopup = [](const std::string&) {};
    Tavo::ResourceManager manager(services);
    ASSERT_TRUE(manager.Init(640, 640, {}, "", "res.rton", 0)) << manager.GetError();

    // One missing file fails the whole Load call, yet the images checked below are there: the
    // entries that could be loaded remain.
    EXPECT_FALSE(manager.FindGroup("UI")->Load());
    EXPECT_EQ(manager.GetError(), "Failed to load image: ui\\missing.png");

    auto* dot = dynamic_cast<Tavo::MemoryImage*>(Tavo::RtDb::GetInstance().GetObject(Tavo::MakeResourceRtId(1)));
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->GetWidth(), 2);
    EXPECT_EQ(dot->mFilePath, "ui\\dot.png");
    // The manifest's "a8r8g8b8" becomes a flag beside the one that marks an image as coming from a
    // manifest.
    EXPECT_EQ(dot->mFlags, Tavo::kImageFlag_FromManifest | Tavo::kImageFlag_A8R8G8B8);
    EXPECT_EQ(dot->mNumCols, 2);
    const uint32_t* pixels = dot->GetPixels();
    ASSERT_NE(pixels, nullptr);
    // The first and last pixels are opaque, with different colours, so swapped channels or a wrong
    // pixel order would show.
    EXPECT_EQ(pixels[0], 0xFF112233u);
    EXPECT_EQ(pixels[3], 0xFF00FF00u);

    auto* cell = dynamic_cast<Tavo::MemoryImage*>(Tavo::RtDb::GetInstance().GetObject(Tavo::MakeResourceRtId(2)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetWidth(), 1);
    EXPECT_EQ(cell->GetHeight(), 2);
    // The cell refers to its parent by resource id. Its end column is exclusive: start 1 plus
    // width 1 gives 2.
    EXPECT_EQ(cell->mAtlasImage, Tavo::MakeResourceRtId(1));
    EXPECT_EQ(cell->mAtlasStartX, 1);
    EXPECT_EQ(cell->mAtlasEndX, 2);

    // Ungrouped shared pictures carry the flag that makes them leave the table.
    Tavo::RtStrongPtr shared;
    manager.GetSharedImage(shared, "ui/dot.png", nullptr, nullptr);
    // The lookup goes through the id held by the strong pointer, as this image has no manifest
    // slot.
    auto* sharedImage = dynamic_cast<Tavo::Image*>(Tavo::RtDb::GetInstance().GetObject(shared.GetId()));
    ASSERT_NE(sharedImage, nullptr);
    EXPECT_NE(sharedImage->mFlags & Tavo::kImageFlag_UngroupedShared, 0u);
    // The name keeps the forward slash of the request, whereas mFilePath of the manifest image
    // uses a backslash.
    EXPECT_EQ(images.GetImageName(sharedImage), "ui/dot.png");
}

}  // namespace ImageResourceServicesTests
