#include "TavoAppFramework/widgets/ImageViewBinding.h"

#include "TavoAppFramework/widgets/DownloadableImage.h"

namespace Tavo {

ImageViewBinding::ImageViewBinding(std::shared_ptr<IImageViewTarget> view) : mView(std::move(view)) {}

ImageViewBinding::~ImageViewBinding()
{
    Unbind();
}

void ImageViewBinding::Unbind()
{
    if (mBoundImage) mBoundImage->RemoveReadyListener(this);
    mBoundImage.reset();
}

void ImageViewBinding::ShowBound()
{
    if (!mView || !mBoundImage) return;
    const std::string path = mBoundImage->GetTexturePath();
    if (path.empty()) return;
    // A sheet's frame that is not loaded (a picture still on its way from the server) would only
    // leave the view as it is: it is shown once the picture is ready.
    const DownloadableImageServices& services = GetDownloadableImageServices();
    if (mBoundImage->GetTextureSource() == kTextureSourceFrame && services.hasFrame.Wired() && !services.hasFrame(path))
        return;
    mView->LoadTexture(path, mBoundImage->GetTextureSource());
}

void ImageViewBinding::SetImage(const std::shared_ptr<KruspImage>& image)
{
    if (!image) return;
    std::shared_ptr<KruspImage> keep = image;
    Unbind();
    mBoundImage = keep;
    if (!mView) return;
    mBoundImage->AddReadyListener(this, [this](bool ready) { OnImageReady(ready); });
    ShowBound();
}

void ImageViewBinding::OnImageReady(bool ready)
{
    if (ready) ShowBound();
}

void ImageViewBinding::LoadTexture(const std::string& path, int textureSource)
{
    Unbind();
    if (mView && !path.empty()) mView->LoadTexture(path, textureSource);
}

} // namespace Tavo
