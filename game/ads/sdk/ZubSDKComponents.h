#pragma once
// The container of the sister studio's SDK components: nine slots by component number, of which
// this program fills the ads (0), analytics (1) and central services (3).
#include "game/ads/sdk/SdkInitArgs.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace vokads {
class IAdvertising;
}
namespace vokanalytics {
class IVokAnalytics;
}
namespace vokcentralservices {
class ICentralServices;
}

namespace Tavo {

class ZubSDKComponents {
public:
    // How each component is made from the record and its document. The defaults make the real
    // SDKs on this platform (the central services' tag requests wait for the player's
    // usage-sharing yes, as the program's own maker's do); a maker that gives null leaves an
    // empty slot.
    struct Makers {
        std::function<std::shared_ptr<vokcentralservices::ICentralServices>(const zubsdk::InitArgs&, const std::string&)>
            centralServices;
        std::function<std::shared_ptr<vokanalytics::IVokAnalytics>(const zubsdk::InitArgs&, const std::string&)> analytics;
        std::function<std::shared_ptr<vokads::IAdvertising>(const zubsdk::InitArgs&, const std::string&)> ads;
    };
    static Makers DefaultMakers();

    static ZubSDKComponents& Get();

    // Slot by slot in the order 3, 1, 2, 0, 4..8: a number with a document gets a new component
    // (or, for those this program cannot make, an empty slot); one without keeps its slot.
    static void Create(const zubsdk::InitArgs& args, const Makers& makers = DefaultMakers());
    // Empties the slots in the order 8..4, 0, 1, 2, 3 and prints a warning for each component
    // still held elsewhere.
    static void DestroyAll();
    // Ends the SDKs with every thread that runs their code for them: DestroyAll (each component's
    // last owner joins its worker), then `stopPlatform` (the platform's service thread, which
    // carries their requests, is joined), then the shared event bus's worker has delivered what
    // was published to their modules. On return no thread of theirs calls their hooks.
    static void EndAll(const std::function<void()>& stopPlatform);

    static const char* SlotName(int component);

    std::shared_ptr<vokads::IAdvertising> Ads() const { return mAds; }
    std::shared_ptr<vokanalytics::IVokAnalytics> Analytics() const { return mAnalytics; }
    std::shared_ptr<vokcentralservices::ICentralServices> CentralServices() const { return mCentralServices; }
    bool Has(int component) const;

private:
    std::shared_ptr<vokads::IAdvertising> mAds;
    std::shared_ptr<vokanalytics::IVokAnalytics> mAnalytics;
    std::shared_ptr<vokcentralservices::ICentralServices> mCentralServices;
};

} // namespace Tavo
