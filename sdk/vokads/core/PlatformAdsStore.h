#pragma once
// The ads store on the central services' platform object: each value as JSON text in the
// platform's settings under the prefix "vokads". Text that does not parse reads as absent.
#include "sdk/vokads/core/Helpers.h"
#include "sdk/vokcentralservices/core/Platform.h"

namespace vokads {

class PlatformAdsStore : public IAdsStore {
public:
    explicit PlatformAdsStore(std::shared_ptr<vokcentralservices::IPlatform> platform) : mPlatform(std::move(platform))
    {
    }
    std::optional<Json> read(const std::string& key) override;
    void write(const std::string& key, const Json& value) override;

private:
    std::shared_ptr<vokcentralservices::IPlatform> mPlatform;
};

} // namespace vokads
