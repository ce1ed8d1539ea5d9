// fuzz-deps: vok_ads
// The ad server's reply to the stand-in mediation client's load and the creative it names, of
// any bytes: the client reads the reply (error, fill, network, revenue, delay, show outcome),
// fetches the picture, keeps the loaded ad and plays it at the show. Input: one control byte
// (bit 0 the rewarded format, bit 1 a switched-off network, bit 2 a failed HTTP status, bit 3 a
// presenter for ads with a length), the reply, a NUL byte, the picture. Aborts when a load ends other than once, an ad comes back for
// another unit or format, a kept picture is over the client's cap, or a show rewards an ad that
// is not rewarded or plays one that was not loaded.
#include "sdk/vokads/core/Helpers.h"
#include "sdk/vokads/mediation/StandInMediationClient.h"
#include "fuzz/support/ScriptedAdPlatform.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

constexpr const char* kUnit = "unit-1";
constexpr std::size_t kMaxPictureBytes = 1024 * 1024 * 3 + 64;

class CheckingListener : public vokads::IMediationListener {
public:
    std::string format;
    int loads = 0;
    int failures = 0;
    int hidden = 0;
    int displayed = 0;

    void onAdLoaded(const vokads::MediatedAd& ad) override
    {
        check(ad);
        ++loads;
    }
    void onAdLoadFailed(const std::string& adUnit, const vokads::MediationError&) override
    {
        if (adUnit != kUnit)
            std::abort();
        ++failures;
    }
    void onAdDisplayed(const vokads::MediatedAd& ad) override
    {
        check(ad);
        ++displayed;
    }
    void onAdClicked(const vokads::MediatedAd& ad) override { check(ad); }
    void onAdHidden(const vokads::MediatedAd& ad) override
    {
        check(ad);
        ++hidden;
    }
    void onAdDisplayFailed(const vokads::MediatedAd& ad, const vokads::MediationError&) override { check(ad); }
    void onRevenuePaid(const vokads::MediatedAd& ad) override { check(ad); }
    void onUserRewarded(const vokads::MediatedAd& ad, std::int64_t, const std::string&) override
    {
        check(ad);
        if (ad.format != vokads::MediatedFormat::kRewarded)
            std::abort();
    }

private:
    void check(const vokads::MediatedAd& ad) const
    {
        if (ad.adUnit != kUnit || ad.format != format)
            std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    using namespace vokads;
    SilenceAdsLog();
    if (size == 0)
        return 0;
    const std::uint8_t control = bytes[0];
    const std::string input(reinterpret_cast<const char*>(bytes + 1), size - 1);
    const std::size_t split = input.find('\0');
    auto platform = std::make_shared<ScriptedAdPlatform>("/vokads/v1/ad?");
    platform->reply = input.substr(0, split);
    platform->picture = split == std::string::npos ? "" : input.substr(split + 1);
    platform->status = (control & 4) ? 503 : 200;

    auto client = std::make_shared<StandInMediationClient>(platform, "http://fuzz/");
    if (control & 2)
        client->setNetworkSwitches([] {
            return IMediationClient::NetworkSwitches{"MAX", {{"STANDIN_NETWORK", false}, {"other", false}}};
        });
    // An ad with a length goes to the presenter: only the ad server's own picture, for at most a
    // minute; it ends at once here.
    if (control & 8)
        client->setPresenter([](const std::string& url, std::int64_t lengthMs, std::function<void()> done) {
            if (url.rfind("http://fuzz/", 0) != 0 || lengthMs <= 0 || lengthMs > 60000)
                std::abort();
            done();
        });
    auto listener = std::make_shared<CheckingListener>();
    listener->format = (control & 1) ? MediatedFormat::kRewarded : MediatedFormat::kInterstitial;
    client->start("key");
    client->load(kUnit, listener->format, listener);
    platform->run();
    if (!platform->queue.empty() || listener->loads + listener->failures != 1 || platform->requests > 2)
        std::abort();
    if (client->isReady(kUnit) != (listener->loads == 1))
        std::abort();
    if (client->creative(kUnit).size() > kMaxPictureBytes)
        std::abort();
    client->show(kUnit, "placement", "data");
    if (client->isReady(kUnit) || listener->hidden > listener->loads || listener->displayed > listener->loads)
        std::abort();
    return 0;
}
