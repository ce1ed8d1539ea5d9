#include "TavoAppFramework/graphics/ImageHost.h"

#include "TavoAppFramework/graphics/MemoryImage.h"

#include <array>
#include <atomic>

namespace Tavo {

namespace {

ImageHost& BuiltInImageHost()
{
    static ImageHost host;
    return host;
}

std::atomic<ImageHost*> gInstalledImageHost{nullptr};

}  // namespace

ImageHost* ImageHost::GetInstance()
{
    ImageHost* host = gInstalledImageHost.load(std::memory_order_acquire);
    return host != nullptr ? host : &BuiltInImageHost();
}

void ImageHost::SetInstance(ImageHost* host) { gInstalledImageHost.store(host, std::memory_order_release); }

void ImageHost::TrackImage(MemoryImage* image)
{
    std::lock_guard<std::recursive_mutex> lock(mImageLock);
    if (image != nullptr)
        mImages.insert(image);
}

void ImageHost::ForgetImage(MemoryImage* image)
{
    std::lock_guard<std::recursive_mutex> lock(mImageLock);
    mImages.erase(image);
}

std::size_t ImageHost::GetTrackedImageCount()
{
    std::lock_guard<std::recursive_mutex> lock(mImageLock);
    return mImages.size();
}

void ImageHost::CommitAllImageBits()
{
    std::lock_guard<std::recursive_mutex> lock(mImageLock);
    for (MemoryImage* image : mImages) {
        image->CommitPixels();
        image->PurgeIfRequested();
    }
}

void ImageHost::DeleteAllImageExtraBuffers()
{
    std::lock_guard<std::recursive_mutex> lock(mImageLock);
    for (MemoryImage* image : mImages)
        image->DeleteSoftwareCaches();
}

void ImageHost::DeleteAllImageNativeData(const Image* keep)
{
    std::lock_guard<std::recursive_mutex> lock(mImageLock);
    for (MemoryImage* image : mImages)
        if (static_cast<const Image*>(image) != keep)
            image->DeleteDeviceData();
}

const std::uint8_t* GetSaturationTable()
{
    static const std::array<std::uint8_t, 512> table = [] {
        std::array<std::uint8_t, 512> t{};
        for (int i = 0; i < 512; ++i)
            t[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i < 256 ? i : 255);
        return t;
    }();
    return table.data();
}

}  // namespace Tavo
