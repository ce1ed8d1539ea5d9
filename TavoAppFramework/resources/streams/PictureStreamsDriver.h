#pragma once

// A bundle texture driver with no graphics device: textures are kept in
// memory as the memory driver keeps them, and every image asked for is a
// picture copied from its texture (32-bit textures only; other formats
// answer no image). The program without a texture device and the tests that
// look into the default bundle read pictures through it.

#include <functional>
#include <utility>

#include "TavoAppFramework/resources/streams/MemoryResStreamsDriver.h"

namespace Tavo {

class MemoryImage;

class PictureStreamsDriver : public MemoryResStreamsDriver {
public:
    // Makes the empty picture a texture is copied into: the program's device images; without
    // one, memory pictures.
    using ImageFactory = std::function<MemoryImage*()>;
    PictureStreamsDriver() = default;
    explicit PictureStreamsDriver(ImageFactory makeImage) : mMakeImage(std::move(makeImage)) {}

    // Null unless the texture is loaded, 32-bit and the size its entry states.
    BaseResource* CreateImage(const std::string& name, uint32_t textureName, const uint32_t* value,
                              const uint8_t* entry) override;

private:
    ImageFactory mMakeImage;
};

}  // namespace Tavo
