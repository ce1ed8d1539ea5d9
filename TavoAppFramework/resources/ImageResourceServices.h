#pragma once

// The resource manager's image services on the framework's own pictures:
// files decode through the image library into memory pixels, and the images
// the manager keeps are made by a device-image factory that the render
// device's code installs. Without a factory (headless tools, tests) plain
// memory images stand in: they draw through the software device.

#include <functional>
#include <string>

#include "TavoAppFramework/resources/ResourceSeams.h"

namespace Tavo {

class Image;

class ImageResourceServices : public IResourceImageServices {
public:
    using ImageFactory = std::function<Image*()>;
    using OptimizedLoader = std::function<Image*(const std::string& path)>;

    ImageResourceServices() = default;
    // `makeDeviceImage` answers a new, empty device image (one that has
    // memory pixels); `optimizedLoader`, when given, is tried before decoding.
    explicit ImageResourceServices(ImageFactory makeDeviceImage, OptimizedLoader optimizedLoader = nullptr);

    RtClass* GetImageClass() override;
    // A picture the manager can hand out for drawing: a device image, or a
    // memory image when no device-image factory is installed.
    bool IsDeviceImage(BaseResource* image) override;
    BaseResource* CreateDeviceImage(const std::string& name, int32_t width, int32_t height) override;
    BaseResource* LoadOptimizedImage(const std::string& path) override;
    BaseResource* DecodeImageFile(const std::string& path, int32_t passThrough, bool keepPixels) override;
    void MarkUngroupedShared(BaseResource* image) override;
    std::string GetImageName(BaseResource* image) override;
    void ApplyEntrySettings(BaseResource* image, const ImageEntrySettings& settings) override;

private:
    Image* NewImage();

    ImageFactory mMakeDeviceImage;
    OptimizedLoader mOptimizedLoader;
};

}  // namespace Tavo
