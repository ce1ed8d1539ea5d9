#pragma once

#include <memory>
#include <string>

namespace Tavo {

class KruspImage;

// Where a bound picture is shown: an image view of the screens (an engine adapter implements
// it). Loading an empty path leaves the view unchanged.
class IImageViewTarget {
public:
    virtual ~IImageViewTarget() = default;
    virtual void LoadTexture(const std::string& path, int textureSource) = 0;
};

// Ties one image view to a downloadable picture: the fallback frame at once, the downloaded
// file when the picture reports that its download settled. LoadTexture puts a fixed texture
// in and drops the picture. While a picture is bound and there is a view, the binding listens
// to it exactly once.
class ImageViewBinding {
public:
    explicit ImageViewBinding(std::shared_ptr<IImageViewTarget> view);
    virtual ~ImageViewBinding();
    ImageViewBinding(const ImageViewBinding&) = delete;
    ImageViewBinding& operator=(const ImageViewBinding&) = delete;

    // An empty pointer changes nothing.
    void SetImage(const std::shared_ptr<KruspImage>& image);
    void OnImageReady(bool ready);
    void LoadTexture(const std::string& path, int textureSource);

    const std::shared_ptr<KruspImage>& GetBoundImage() const { return mBoundImage; }
    IImageViewTarget* GetView() const { return mView.get(); }

private:
    void Unbind();
    void ShowBound();

    std::shared_ptr<IImageViewTarget> mView;
    std::shared_ptr<KruspImage> mBoundImage;
};

} // namespace Tavo
