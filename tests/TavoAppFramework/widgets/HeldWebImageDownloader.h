#pragma once

// A web picture downloader for tests: each download is held until the test settles it; a settled
// success writes the picture's file where the download was to put it. A download its asker
// cancelled is marked so, and settling it later is the late reply of a transfer that ran on.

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
    void Start(const std::string& url, const std::string& path,
               const std::shared_ptr<Tavo::WebImageFetch>& fetch) override
    {
        const std::size_t index = requests.size();
        requests.push_back({url, path, fetch, false});
        fetch->SetAbort([this, index] { requests[index].aborted = true; });
    }
    void Settle(std::size_t index, bool ok)
    {
        if (ok) {
            // The picture as the real downloader keeps it: a TGA of the decoded image.
            std::unique_ptr<ImageLib::Image> picture = ImageLib::Image::Create(2, 2);
            std::fill(picture->GetPixels(), picture->GetPixels() + 4, 0xFF3060C0u);
            ImageLib::WriteTGA(requests[index].path, *picture);
        }
        requests[index].fetch->Tell(ok);
    }
    struct Request {
        std::string url, path;
        std::shared_ptr<Tavo::WebImageFetch> fetch;
        bool aborted = false;  // the asker cancelled it
    };
    std::vector<Request> requests;
};

}  // namespace TavoWidgetsTest
