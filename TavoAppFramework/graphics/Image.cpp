/*
 * Implements the base of all pictures: how an image leaves the places that know of it when it is
 * destroyed, its class object and reflected members, the grid of equal cells and the step that
 * hands memory pixels to the render device. StaticRtClass and RegisterReflectionType call each
 * other; the class pointer has to be set before the registration starts, or the two would recurse
 * without end. ImageHost supplies the render device.
 */
#include "TavoAppFramework/graphics/Image.h"

#include <cstddef>

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/graphics/ImageHost.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/RenderDevice3D.h"
#include "TavoAppFramework/reflection/rton/RtonWriter.h"
#include "TavoAppFramework/reflection/runtime/RtSerialCommand.h"
#include "TavoAppFramework/reflection/types/ImageReflection.h"

namespace Tavo {

Image::~Image()
{
    if ((mFlags & kImageFlag_UngroupedShared) != 0)
        ImageHost::GetInstance()->RemoveUngroupedSharedImage(this);
    if (mLifeCycleListener != nullptr) {
        ImageLifeCycleListener* listener = mLifeCycleListener;
        // The pointer is cleared before the call, so nothing reached from the listener can notify
        // it a second time. The derived parts are already destroyed, so ToMemoryImage and the
        // other virtual calls give the base answers here.
        mLifeCycleListener = nullptr;
        listener->OnImageDestroyed(this);
    }
    mAtlasImage.Clear();
}

RtClass* Image::StaticRtClass()
{
    static RtClass* cls = nullptr;
    if (cls != nullptr)
        return cls;
    ResourceClass::GetOrCreateResourceClass(cls, "Image", &BaseResource::StaticRtClass, nullptr);
    RegisterReflectionType();
    return cls;
}

RtClass* Image::GetRtClass() const { return StaticRtClass(); }

void Image::RegisterReflectionType()
{
    // The members are found by their offsets inside the object; every image
    // class derives Image without virtual bases, so the offsets are fixed.
#if defined(__clang__) || defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif
    Reflection::ImageMemberLayout layout;
    // The size recorded is that of MemoryImage, while the offsets are those of Image. A new
    // reflected field needs its entry in this layout as well.
    layout.mInstanceSize = sizeof(MemoryImage);
    layout.mFilePath = static_cast<int32_t>(offsetof(Image, mFilePath));
    layout.mWidth = static_cast<int32_t>(offsetof(Image, mWidth));
    layout.mHeight = static_cast<int32_t>(offsetof(Image, mHeight));
    layout.mNumRows = static_cast<int32_t>(offsetof(Image, mNumRows));
    layout.mNumCols = static_cast<int32_t>(offsetof(Image, mNumCols));
    layout.mAtlasImage = static_cast<int32_t>(offsetof(Image, mAtlasImage));
    layout.mAtlasStartX = static_cast<int32_t>(offsetof(Image, mAtlasStartX));
    layout.mAtlasStartY = static_cast<int32_t>(offsetof(Image, mAtlasStartY));
    layout.mAtlasEndX = static_cast<int32_t>(offsetof(Image, mAtlasEndX));
    layout.mAtlasEndY = static_cast<int32_t>(offsetof(Image, mAtlasEndY));
#if defined(__clang__) || defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
    Reflection::RegisterImageReflection(layout, StaticRtClass());
}

int Image::GetCellWidth() const { return mNumCols != 0 ? mWidth / mNumCols : 0; }

int Image::GetCellHeight() const { return mNumRows != 0 ? mHeight / mNumRows : 0; }

Rect Image::GetCellRect(int cell) const
{
    const int cellWidth = GetCellWidth();
    const int cellHeight = GetCellHeight();
    if (mNumCols == 0)
        return Rect(0, 0, 0, cellHeight);
    // Zero columns were dealt with above, as they would divide by zero. cell is not checked
    // against the count. In a 90 x 40 image with 3 columns and 2 rows, cell 5 is column 2, row 1,
    // so the rectangle is (60, 20, 30, 20).
    const int column = cell % mNumCols;
    const int row = cell / mNumCols;
    return Rect(column * cellWidth, row * cellHeight, cellWidth, cellHeight);
}

bool Image::PrepareTexture()
{
    MemoryImage* memoryImage = ToMemoryImage();
    if (memoryImage == nullptr)
        return false;
    RenderDevice3D* device = ImageHost::GetInstance()->GetRenderDevice();
    if (device == nullptr)
        return false;
    return device->PrepareImage(memoryImage);
}

void Image::WriteDescription(Image* image, RtSerialCommand* command)
{
    // A missing image, command or writer is skipped quietly, without writing the key.
    if (image == nullptr || command == nullptr || command->mWriter == nullptr)
        return;
    command->mWriter->WriteString(
        command->mKey, FormatString("%s (%d x %d)", image->mFilePath.c_str(), image->mWidth, image->mHeight), false);
}

}  // namespace Tavo
