/*
 * Makes a picture from a texture the memory driver holds, copying it pixel by pixel, and answers
 * null when the texture, its entry and the file's value cells do not agree.
 */
#include "TavoAppFramework/resources/streams/PictureStreamsDriver.h"

#include <memory>

#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/resources/streams/RSBFormat.h"
#include "TavoAppFramework/resources/streams/RSBBundleWriter.h"

namespace Tavo {

BaseResource* PictureStreamsDriver::CreateImage(const std::string& name, uint32_t textureName, const uint32_t* value,
                                                const uint8_t* entry)
{
    (void)name;
    const std::vector<uint8_t>* data = GetTexture(textureName);
    if (data == nullptr || value == nullptr || entry == nullptr)
        return nullptr;
    // Both sides are checked below against value[6] and value[7], the cells where RSBBundleWriter
    // puts a texture's width and height.
    const uint32_t width = RSB::Word(entry + RSB::kTexWidth);
    const uint32_t height = RSB::Word(entry + RSB::kTexHeight);
    // In bytes, and possibly more than width * 4: source rows step by the pitch while the
    // picture's rows are packed.
    const uint32_t pitch = RSB::Word(entry + RSB::kTexPitch);
    // The texture entry, not the file's value cells, decides the size: only
    // a plain 32-bit texture whose rows all lie inside its data is copied.
    if (RSB::Word(entry + RSB::kTexFormat) != kRsbTexBGRA8888 || width == 0 || height == 0 ||
        value[6] != width || value[7] != height || pitch / 4 < width ||
        static_cast<uint64_t>(pitch) * height > data->size())
        return nullptr;
    // The pointer frees the picture if Create fails; on success release() hands it to the caller.
    std::unique_ptr<MemoryImage> image(mMakeImage ? mMakeImage() : new MemoryImage());
    if (image == nullptr || !image->Create(static_cast<int>(width), static_cast<int>(height)))
        return nullptr;
    uint32_t* pixels = image->GetPixels();
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            pixels[size_t{y} * width + x] = RSB::Word(data->data() + size_t{y} * pitch + size_t{x} * 4);
    image->PixelsChanged();
    return image.release();
}

}  // namespace Tavo
