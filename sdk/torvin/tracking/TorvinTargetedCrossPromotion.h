#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <json/value.h>

#include "sdk/torvin/base/TorvinComponent.h"
#include "sdk/torvin/base/TorvinLog.h"

namespace QZ::Torvin {

// Four yes / no targeting tags about the player ("SP", "WDQ", "FB", "WDQCURRENT"; "N" until
// set), kept as a JSON text under "TorvinTargetedCrossPromotion" in the app's document store and
// rendered as a flag string for promotion requests.
class TorvinTargetedCrossPromotionImpl : public TorvinComponent, public TorvinLogSource {
public:
    static constexpr const char* kComponentId = "com.qz.torvin.tracking.targetedcrosspromotion";
    static constexpr const char* kStoredKey = "TorvinTargetedCrossPromotion";

    static std::shared_ptr<TorvinTargetedCrossPromotionImpl> getComponent();
    std::string getComponentId() const override { return kComponentId; }
    std::string getLogSourceTitle() const override { return "CrossPromotion"; }
    void setup() override;

    void updateTag(int index, const std::string& value);
    std::optional<std::string> getTagValue(int index) const;
    static std::optional<std::string> getTagName(int index);
    std::string getTargetingFlag() const;
    void save();

private:
    mutable std::mutex mMutex;
    Json::Value mTags = Json::Value(Json::objectValue);
};

} // namespace QZ::Torvin
