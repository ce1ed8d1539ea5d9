#pragma once

// A web picture downloader for tests: each download is held until the test settles it; a settled
// success writes the picture's file where the download was to put it.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "TavoAppFramework/graphics/imagelib/ImageLib.h"
#include "TavoAppFramework/widgets/WebImage.h"

namespace TavoWidgetsTest {

class HeldWebImageDownloader : public Tavo::IWebImageDownloader {
public:
    void Fetch(const std::string& url, const std::string& path, std::function<void(bool)> done) override
    {
        requests.push_back({url, path, std::move(done)});
    }
    void Settle(std::size_t index, bool ok)
    {
        if (ok) {
            // The picture as the real downloader keeps it: a TGA of the decoded image.
            std::unique_ptr<ImageLib::Image> picture = ImageLib::Image::Create(2, 2);
            std::fill(picture->GetPixels(), picture->GetPixels() + 4, 0xFF3060C0u);
            ImageLib::WriteTGA(requests[index].path, *picture);
        }
        requests[index].done(ok);
    }
    struct Request {
        std::string url, path;
        std::function<void(bool)> done;
    };
    std::vector<Request> requests;
};

}  // namespace TavoWidgetsTest
