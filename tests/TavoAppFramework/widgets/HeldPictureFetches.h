#pragma once

// Picture fetch tasks for tests: each fetch a web image starts is held until the test settles it,
// and then tells its web image what the game's picture fetch task tells: the picture (a 2 x 2 one)
// or the failure, then its final status with the URL as the report name. A fetch whose web image
// went is released and settles without touching it.

#include <algorithm>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include "TavoAppFramework/graphics/imagelib/ImageLib.h"
#include "TavoAppFramework/widgets/WebImage.h"

namespace TavoWidgetsTest {

class HeldPictureFetches {
public:
    struct Fetch final : Tavo::IWebImageFetchTask {
        void CancelExternalExecution() override { cancelled = true; }
        void ReleaseWebImage() override
        {
            image = nullptr;
            released = true;
        }
        Tavo::WebImage* image = nullptr;
        std::string url;
        bool cancelled = false;  // its web image stopped its request
        bool released = false;   // its web image went
        bool ended = false;
    };

    HeldPictureFetches()
    {
        Tavo::WebImage::FetchTaskStarterHook() = [this](Tavo::WebImage& owner, const std::string& url) {
            if (refuse)
                return false;
            Fetch& fetch = requests.emplace_back();
            fetch.image = &owner;
            fetch.url = url;
            owner.AttachFetchTask(&fetch);
            return true;
        };
    }
    ~HeldPictureFetches()
    {
        Tavo::WebImage::FetchTaskStarterHook() = nullptr;
        for (Fetch& fetch : requests)
            if (fetch.image)
                fetch.image->DetachFetchTask(&fetch);
    }
    HeldPictureFetches(const HeldPictureFetches&) = delete;
    HeldPictureFetches& operator=(const HeldPictureFetches&) = delete;

    void Settle(std::size_t index, bool ok)
    {
        Fetch& fetch = requests.at(index);
        if (fetch.ended)
            return;
        fetch.ended = true;
        Tavo::WebImage* image = fetch.image;
        fetch.image = nullptr;
        if (!image)
            return;
        if (ok) {
            std::unique_ptr<ImageLib::Image> picture = ImageLib::Image::Create(2, 2);
            std::fill(picture->GetPixels(), picture->GetPixels() + 4, 0xFF3060C0u);
            image->OnImageReceived(picture, fetch.url);
        } else {
            image->OnFetchFailed();
        }
        image->DetachFetchTask(&fetch);
        if (ok)
            image->OnTaskCompleted(fetch.url);
        else
            image->OnTaskError(fetch.url);
    }

    // No task can be made (no task sequences run).
    bool refuse = false;
    std::deque<Fetch> requests;
};

}  // namespace TavoWidgetsTest
