// fuzz-deps: tavo_default_assets
// Arbitrary bytes as a group file of a fixed, well-formed bundle, loaded into the driver
// that copies textures into memory pictures (the program's driver where there is no texture
// device). Every picture it gives must have its texture's stated size; a damaged index or
// texture part must give no picture or fail the load, never read outside the texture.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fuzz/support/FuzzScratch.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/resources/streams/RSBBundleWriter.h"
#include "TavoAppFramework/resources/streams/RSBResStreamsManager.h"
#include "TavoAppFramework/resources/streams/PictureStreamsDriver.h"

namespace {

struct BundlePictureFuzzPlace {
    std::string root = FuzzScratchPath("tavo_fuzz_bundlepicture_", true);
    std::string folder = root + "/packs/";
    Tavo::DiskFileDriver files{Tavo::AppFolderLayout::UnderRoot(root)};
    BundlePictureFuzzPlace()
    {
        files.Init();
        std::filesystem::create_directories(folder);
        Tavo::RSBBundleWriter writer;
        const uint32_t group = writer.AddGroup("G", writer.AddPool("P", 0, 1));
        std::vector<uint32_t> pixels(12 * 7);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u & 0xFFFFFF);
        Tavo::RSBTexture texture;
        Tavo::EncodeRSBTexture(Tavo::kRsbTexBGRA8888, 12, 7, pixels, texture);
        writer.AddTexture(group, "a.ptx", texture);
        Tavo::EncodeRSBTexture(Tavo::kRsbTexRGBA4444, 12, 7, pixels, texture);
        writer.AddTexture(group, "b.ptx", texture);
        writer.AddFile(group, "c.txt", {'c'});
        std::string error;
        writer.Write(folder, "main.rsb", error);
        // The well-formed group file stays beside it, for making seeds.
        std::filesystem::copy_file(folder + "G.rsg", folder + "G.rsg.good",
                                   std::filesystem::copy_options::overwrite_existing);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static BundlePictureFuzzPlace place;
    std::ofstream(place.folder + "G.rsg", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Tavo::PictureStreamsDriver driver;
    Tavo::RSBManagerServices services;
    services.mFiles = &place.files;
    services.mDriver = &driver;
    Tavo::RSBResStreamsManager manager(services);
    if (!manager.Init({place.folder}, "main.rsb") || !manager.ForceLoadGroup("G", "fuzz"))
        return 0;
    for (const char* path : {"a.ptx", "b.ptx", "c.txt", "x.ptx"}) {
        std::unique_ptr<Tavo::BaseResource> picture(manager.GetImage(0, path));
        auto* image = dynamic_cast<Tavo::Image*>(picture.get());
        if (picture && (!image || image->GetWidth() != 12 || image->GetHeight() != 7)) {
            std::fprintf(stderr, "bundle_texture_picture: %s came out with the wrong size\n", path);
            std::abort();
        }
    }
    return 0;
}
