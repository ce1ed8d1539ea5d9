/*
 * Holds one creative's texts and its cached picture, and tells from the picture's current address
 * whether it is ready. Without a picture or an address both questions answer false; otherwise
 * exactly one of them is true.
 */
#include "game/features/liveops/inhouseads/ServerMessage.h"

#include "TavoAppFramework/widgets/KruspImageCache.h"
#include "TavoAppFramework/widgets/WebImage.h"

namespace Tavo {

namespace {
ServerMessage::ImageSource& Source()
{
    static ServerMessage::ImageSource source;
    return source;
}
}  // namespace

void ServerMessage::SetImageSource(ImageSource source) { Source() = std::move(source); }

void ServerMessage::SetData(const std::string& newImageUrl, const std::string& newButtonUrl,
                            const std::string& newButtonLabel)
{
    imageUrl = newImageUrl;
    buttonUrl = newButtonUrl;
    buttonLabel = newButtonLabel;
    // Dropped first, so an empty address leaves no earlier picture behind.
    image.reset();
    if (!imageUrl.empty())
        image = Source() ? Source()(imageUrl) : KruspImageCache::GetImage(kImageGroup, imageUrl);
}

bool ServerMessage::IsImagePending() const
{
    // With imageUrl "b.png", an entry still at "a.png" is pending; once its current address is
    // "b.png" it is loaded.
    return image != nullptr && !imageUrl.empty() && image->GetCurrentUrl() != imageUrl;
}

bool ServerMessage::IsImageLoaded() const
{
    return image != nullptr && !imageUrl.empty() && image->GetCurrentUrl() == imageUrl;
}

}  // namespace Tavo
