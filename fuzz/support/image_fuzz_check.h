#pragma once

// What every image-decoder fuzz target checks of a decoded picture: an
// accepted size, and a memory image made from it with its guard word intact.

#include <cstdlib>
#include <memory>

#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"

inline void CheckDecodedPicture(const ImageLib::Image& image)
{
    if (!ImageLib::IsAcceptableSize(image.GetWidth(), image.GetHeight()))
        std::abort();
    Tavo::MemoryImage memory;
    if (!memory.SetPixels(image.GetPixels(), image.GetWidth(), image.GetHeight(), true) ||
        memory.GetPixels()[image.GetPixelCount()] != Tavo::MemoryImage::kGuardWord)
        std::abort();
}
