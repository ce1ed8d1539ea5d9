// fuzz-deps: vok_ads
// An ads configuration of any bytes, as the game or the configuration fetch over the bus hands
// it in: the reader strips and parses it, the factory builds the whole advertising object from
// it (managers, the offerwall, suppression rules, consent writers, with clients that answer at
// once), the router takes the configuration's own frequency rules, reward list and privacy
// flags, and the suppression rules run on the configuration's rules; all without fault.
#include "sdk/vokads/api/AdsFactory.h"
#include "sdk/vokads/core/ConfigUtil.h"
#include "sdk/vokads/core/Helpers.h"
#include "sdk/vokads/suppression/SuppressionRules.h"
#include "fuzz/support/NullMediationClient.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using vokads::Json;

// Connects at once, takes every id and never has content.
class NullOfferwall : public vokads::IOfferwallClient {
public:
    void connect(const std::string&, std::function<void(bool)> done) override
    {
        if (done)
            done(true);
    }
    bool isConnected() const override { return true; }
    void setPrivacy(const vokads::OfferwallPrivacy&) override {}
    void setUserIdentifier(const std::string&, std::function<void(bool)> done) override { done(true); }
    void requestContent(const std::string& unitId, std::weak_ptr<vokads::IOfferwallListener> listener) override
    {
        if (auto target = listener.lock())
            target->onContentReady(unitId, false);
    }
    void showContent(const std::string&) override {}
};

const Json& member(const Json& config, const char* path)
{
    static const Json none;
    const Json* found = vokads::ConfigUtil::getObject(config, path);
    return found ? *found : none;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        vokads::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    static const auto client = std::make_shared<NullMediationClient>();
    static const auto offerwall = std::make_shared<NullOfferwall>();
    // Odd lengths play a tablet, even ones a phone.
    vokads::setAdsEnvironment({client, nullptr, nullptr, size % 2 == 1, offerwall});
    vokads::setAdsStore(vokads::makeMemoryAdsStore());
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Json config = vokads::parseAdsConfig(text);
    auto router = vokads::createAdvertisingInternal(config, member(config, "runtime"));
    router->internal_updateAdsFrequency(member(config, "csdk.vokAds.frequency"));
    router->internal_updateRewardList(member(config, "csdk.vokAds.max.rewards"));
    router->setCustomProperties(member(config, "runtime"));
    router->setUserIdentifier(vokads::ConfigUtil::stringOr(config, "runtime.userIdentifier", "fuzz"), nullptr);
    router->internal_setDuduData(vokads::jsonStringFromObject(member(config, "dudu")), nullptr);
    router->internal_onNewSession();
    for (const char* type : {"interstitial", "rewardedInterstitial", "banner", "offerWall", "nativeAd"}) {
        router->load(type, "level_end", nullptr);
        router->show(type, "level_end", nullptr);
        router->isLoaded(type, "*", nullptr);
        router->getReward(type, "level_end");
    }
    const std::string rules = vokads::jsonStringFromObject(member(config, "csdk.vokAds.suppressionRules"));
    const std::string states = vokads::jsonStringFromObject(member(config, "states"));
    vokads::canShowAd("interstitial", rules, states, false);
    vokads::canShowAd("banner", rules, states, false);
    return 0;
}
