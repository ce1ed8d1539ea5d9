#pragma once

// Feature promotions of the client configuration (".featurePromo"): one controller per
// promotion id, a surface history kept in "FeaturePromoSurfaceHistory.json", and the choice of
// the one promotion that surfaces when the main menu asks.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/features/liveops/promos/FeaturePromoPopupController.h"

namespace Tavo {

struct FeaturePromoSurfaceRecord {
    int32_t showCount = 0;
    int64_t lastShowTime = 0;  // server seconds; 0 never
    bool active = false;
    int32_t pictureRetries = 0;  // this configuration's fetches of the picture after the first
};

struct FeaturePromoManagerServices {
    Tavo::Seam<double()> serverNow{"FeaturePromoManagerServices::serverNow"};
    // The Documents folder, ending in "/".
    std::string documentsFolder;
    FeaturePromoControllerServices controllers;
};

class FeaturePromoPopupManager {
public:
    static constexpr const char* kHistoryFile = "FeaturePromoSurfaceHistory.json";

    // Reads the history at once.
    explicit FeaturePromoPopupManager(FeaturePromoManagerServices services);
    virtual ~FeaturePromoPopupManager() = default;

    // The process-wide manager; the services are those set before the first call.
    static FeaturePromoPopupManager& GetInstance();

    // The reply root of a client configuration; null changes nothing.
    void ParseConfig(const StructuredData::Node* root);
    // Surfaces at most one promotion per main-menu showing; true when one was shown.
    bool TryShowPromo();
    void SetCanSurface(bool canSurface) { mCanSurface = canSurface; }

    bool HasController(const std::string& id) const { return mControllers.count(id) != 0; }
    FeaturePromoPopupController* GetController(const std::string& id) const;
    const FeaturePromoSurfaceRecord* GetRecord(const std::string& id) const;
    void LoadHistory();
    void SaveHistory() const;
    std::string GetHistoryPath() const { return mServices.documentsFolder + kHistoryFile; }

private:
    void AddOrUpdateController(const std::shared_ptr<FeaturePromoConfig>& config);

    FeaturePromoManagerServices mServices;
    std::map<std::string, std::unique_ptr<FeaturePromoPopupController>> mControllers;
    // A picture whose fetch ended without it (a refused request or a login cancels every queued
    // fetch) is asked for again while the menu looks for a promotion, a few times at most.
    static constexpr int32_t kMaxPictureRetries = 3;
    std::unordered_map<std::string, FeaturePromoSurfaceRecord> mRecords;
    std::vector<std::shared_ptr<FeaturePromoConfig>> mConfigs;
    bool mCanSurface = true;
};

}  // namespace Tavo
