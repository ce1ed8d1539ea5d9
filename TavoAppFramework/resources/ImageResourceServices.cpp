#include "TavoAppFramework/resources/ImageResourceServices.h"

#include <utility>

#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"

namespace Tavo {

namespace {

Image* AsImage(BaseResource* resource)
{
    return resource != nullptr && resource->IsA(Image::StaticRtClass()) ? static_cast<Image*>(resource) : nullptr;
}

}  // namespace

ImageResourceServices::ImageResourceServices(ImageFactory makeDeviceImage, OptimizedLoader optimizedLoader)
    : mMakeDeviceImage(std::move(makeDeviceImage)), mOptimizedLoader(std::move(optimizedLoader))
{
}

RtClass* ImageResourceServices::GetImageClass() { return Image::StaticRtClass(); }

Image* ImageResourceServices::NewImage()
{
    Image* image = mMakeDeviceImage ? mMakeDeviceImage() : new MemoryImage();
    // The manager writes pixels into what it makes; a factory answer without
    // memory pixels cannot be used.
    if (image != nullptr && image->ToMemoryImage() == nullptr) {
        RtObject::Destroy(image);
        return nullptr;
    }
    return image;
}

bool ImageResourceServices::IsDeviceImage(BaseResource* resource)
{
    Image* image = AsImage(resource);
    if (image == nullptr)
        return false;
    return image->ToDeviceImage() != nullptr || (!mMakeDeviceImage && image->ToMemoryImage() != nullptr);
}

BaseResource* ImageResourceServices::CreateDeviceImage(const std::string& name, int32_t width, int32_t height)
{
    Image* image = NewImage();
    if (image == nullptr)
        return nullptr;
    image->mFlags |= kImageFlag_NotKept;
    image->mFilePath = name;
    if (width > 0 && height > 0 && !image->ToMemoryImage()->Create(width, height)) {
        RtObject::Destroy(image);
        return nullptr;
    }
    return image;
}

BaseResource* ImageResourceServices::LoadOptimizedImage(const std::string& path)
{
    return mOptimizedLoader ? mOptimizedLoader(path) : nullptr;
}

BaseResource* ImageResourceServices::DecodeImageFile(const std::string& path, int32_t passThrough, bool keepPixels)
{
    std::unique_ptr<ImageLib::Image> picture = ImageLib::LoadImage(path, true, -1);
    if (picture == nullptr)
        return nullptr;
    Image* image = NewImage();
    if (image == nullptr)
        return nullptr;
    if (!keepPixels)
        image->mFlags |= kImageFlag_NotKept;
    image->mFilePath = path;
    // The decoded array becomes the image's own: no copy.
    if (!image->ToMemoryImage()->AdoptPixels(std::move(picture->mPixels), picture->GetWidth(), picture->GetHeight(),
                                             passThrough != 0)) {
        RtObject::Destroy(image);
        return nullptr;
    }
    return image;
}

void ImageResourceServices::MarkUngroupedShared(BaseResource* resource)
{
    if (Image* image = AsImage(resource))
        image->mFlags |= kImageFlag_UngroupedShared;
}

std::string ImageResourceServices::GetImageName(BaseResource* resource)
{
    Image* image = AsImage(resource);
    return image != nullptr ? image->mFilePath : std::string();
}

void ImageResourceServices::ApplyEntrySettings(BaseResource* resource, const ImageEntrySettings& settings)
{
    Image* image = AsImage(resource);
    if (image == nullptr)
        return;
    image->mFlags = settings.mFlags;
    image->mNumRows = settings.mRows;
    image->mNumCols = settings.mCols;
    if (settings.mHasParent) {
        image->mAtlasImage = settings.mParentId;
        image->mAtlasStartX = settings.mAtlasLeft;
        image->mAtlasStartY = settings.mAtlasTop;
        image->mAtlasEndX = settings.mAtlasRight;
        image->mAtlasEndY = settings.mAtlasBottom;
    }
    if (MemoryImage* memory = image->ToMemoryImage()) {
        memory->CommitPixels();
        memory->mPurgeRequested = 0;
    }
}

}  // namespace Tavo
