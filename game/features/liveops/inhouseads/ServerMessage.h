#pragma once

// A creative the server sent for a popup: its picture's address and the picture itself (an entry
// of the picture cache, group 10), the command or address of its button, and the button's label.

#include <functional>
#include <memory>
#include <string>

namespace Tavo {

class WebImage;

struct ServerMessage {
    static constexpr int kImageGroup = 10;
    // Where pictures come from (the picture cache when unset); null for none.
    using ImageSource = std::function<std::shared_ptr<WebImage>(const std::string& url)>;
    static void SetImageSource(ImageSource source);

    // Takes the texts and, for a non-empty address, the picture's cache entry.
    void SetData(const std::string& imageUrl, const std::string& buttonUrl, const std::string& buttonLabel);
    const std::string& GetButtonUrl() const { return buttonUrl; }
    // The picture is being fetched: an entry whose requested address is not yet its current one.
    bool IsImagePending() const;
    bool IsImageLoaded() const;

    std::string imageUrl;
    std::string buttonUrl;
    std::string buttonLabel;
    std::shared_ptr<WebImage> image;
};

}  // namespace Tavo
