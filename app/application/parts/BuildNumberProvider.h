#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "app/application/parts/UpdateDialogManager.h"
#include "game/net/AdvertTargeting.h"

namespace Tavo {

// Adds the installed build number to the ad-targeting parameters as "BuildVersion".
class BuildNumberProvider : public IAdvertTargetingProvider {
public:
    static BuildNumberProvider& GetInstance();
    // Where the bundle's build number comes from (-1 when the bundle has none).
    void SetBuildNumberSource(std::function<int32_t()> source) { mSource = std::move(source); }
    void GetAdvertTargetingParams(std::map<std::string, std::string>& params) override;

private:
    std::function<int32_t()> mSource;
};

} // namespace Tavo
