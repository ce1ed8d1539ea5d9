// fuzz-deps: vok_ads
// What reaches native in-game ads from outside, of any bytes: the ad server's reply to a
// channel's request and the picture it names (the stand-in client reads both), then the client's
// messages to the wrapper, one a line. Input: reply, a NUL byte, messages, a NUL byte, picture.
// The whole path runs (channel made, default content, texture info, refresh, the pixels of the
// renderer) and aborts on any fault, on an event that is not a native ad's, and on a picture
// whose bytes do not match its size.
#include "sdk/vokads/core/Helpers.h"
#include "sdk/vokads/nativeads/AnzuWrapper.h"
#include "sdk/vokads/nativeads/NativeAdManager.h"
#include "sdk/vokads/nativeads/StandInNativeAdClient.h"
#include "sdk/vokads/router/Router.h"
#include "fuzz/support/ScriptedAdPlatform.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using vokads::Json;

class CheckingDelegate : public vokads::AdvertisingDelegate {
public:
    void onPlacementEvent(const vokads::VokAdsPlacementEvent& event) override
    {
        if (event.advertisementType != vokads::AdType::kNativeAd)
            std::abort();
        const auto& texture = event.textureInfo;
        if (!texture || !texture->pixelData)
            return;
        if (texture->width < 1 || texture->height < 1 ||
            texture->pixelData->size() != static_cast<std::size_t>(texture->width * texture->height * 4) ||
            texture->size != static_cast<std::int64_t>(texture->pixelData->size()))
            std::abort();
        texture->getPixelData([](const std::uint8_t* pixels) {
            if (!pixels)
                std::abort();
        });
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    using namespace vokads;
    SilenceAdsLog();
    const std::string input(reinterpret_cast<const char*>(bytes), size);
    const std::size_t first = input.find('\0');
    const std::size_t second = first == std::string::npos ? std::string::npos : input.find('\0', first + 1);
    auto platform = std::make_shared<ScriptedAdPlatform>("/vokads/v1/ad?");
    platform->reply = input.substr(0, first);
    const std::string messages =
        first == std::string::npos ? "" : input.substr(first + 1, second == std::string::npos ? std::string::npos
                                                                                                : second - first - 1);
    platform->picture = second == std::string::npos ? "" : input.substr(second + 1);

    if (std::optional<NativeAdFrame> frame = decodePortablePixmap(
            std::vector<std::uint8_t>(platform->picture.begin(), platform->picture.end()), 1024))
        if (!frame->pixels || frame->pixels->size() != static_cast<std::size_t>(frame->width * frame->height * 4))
            std::abort();

    auto client = std::make_shared<StandInNativeAdClient>(platform, "http://fuzz/");
    auto proxy = std::make_shared<AdsProxy>();
    auto delegate = std::make_shared<CheckingDelegate>();
    proxy->setDelegate(delegate);
    {
        ConsentUpdater updater =
            AnzuWrapper::initialize(client, "fuzz.bundle", "key", "scheme", "engine", false, proxy);
        updater(PrivacyStatus{});
        if (!proxy->getConnection() || !client->isStarted())
            std::abort();
        proxy->load(AdType::kNativeAd, "p", Json{{"width", 8}, {"height", 8}});
        platform->run();
        std::size_t begin = 0;
        while (begin <= messages.size()) {
            std::size_t end = messages.find('\n', begin);
            if (end == std::string::npos)
                end = messages.size();
            AnzuWrapper::sharedInstance().handleMessageText(messages.substr(begin, end - begin));
            begin = end + 1;
        }
        platform->run();
        AnzuWrapper::sharedInstance().getPixelData("p", [](const std::uint8_t* pixels) {
            if (!pixels)
                std::abort();
        });
        proxy->show(AdType::kNativeAd, "p", Json{{"screenSum", 1.0}});
        proxy->discard(AdType::kNativeAd, "p", nullptr);
    }
    proxy.reset();
    if (!client->channels().empty())
        std::abort();
    return 0;
}
