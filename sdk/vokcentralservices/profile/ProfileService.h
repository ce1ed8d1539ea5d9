#pragma once
// The profile service: checks and normalises updates of the player's ("PPS") and the device's
// ("DPS") profile values, announces each accepted update through the listener, keeps the last
// accepted write per name, and records recent updates of the tags' realtime fields as attribute
// updates (kept for attributeUpdateTTL) that the resources-based tags client sends with its tag
// requests. A refused update is logged at warning level and dropped.
#include "sdk/vokcentralservices/core/Logger.h"
#include "sdk/vokcentralservices/core/Platform.h"
#include "sdk/vokcentralservices/api/ServiceInterfaces.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace vokcentralservices {

// One accepted or reported update. `timestamp` is epoch milliseconds when recorded; in copies
// handed out it is the age in milliseconds.
struct AttributeUpdate {
    std::string association; // "PPS", "DPS" or as reported
    std::string fieldName;
    std::string mapKeyName;
    std::string fieldValue;
    std::string fieldType;
    std::string writeOperation;
    std::string requestId;
    double timestamp = 0;
};

class ProfileService : public IProfileService {
public:
    ProfileService(const Logger& logger, std::shared_ptr<IPlatform> platform, std::int32_t maxStrLen,
                   std::int64_t attributeUpdateTTLSeconds,
                   const std::map<std::string, std::vector<std::string>>& realtimeEvaluation);

    void setEventSink(const std::weak_ptr<ICentralServicesListener>& sink) override;
    // Generation 1 (the resources-based tags client) turns attribute recording on.
    void setTagsGeneration(int generation) override { setAttributeRecording(generation == 1); }
    void updateValue(const ProfileValueUpdate& update, bool device) override;
    // The seven members association, fieldName, mapKeyName, fieldValue, fieldType,
    // writeOperation, requestId (missing ones empty).
    void recordAnalyticsRequest(const std::map<std::string, std::string>& request) override;
    std::map<std::string, ProfileValueUpdate> pendingWrites() const override;
    std::int64_t countPendingAttributeUpdates() const override;
    bool hasPendingAttributeUpdateFor(const std::string& field) const override;

    void setValue(const std::string& field, const std::string& value, const std::string& type, const std::string& agg);
    void recordAttributeUpdate(AttributeUpdate update);
    void setAttributeRecording(bool on);
    // A pruned copy, each timestamp replaced by its age.
    std::vector<AttributeUpdate> pendingAttributeUpdates() const;

    // The field type of a checked update, or empty with `error` set: the rules in order.
    static std::string checkUpdate(const ProfileValueUpdate& update, std::int32_t maxStrLen, std::string& op,
                                   std::string& error);

private:
    void pruneLocked(double now) const;

    Logger mLogger;
    std::shared_ptr<IPlatform> mPlatform;
    std::int32_t mMaxStrLen;
    double mTTLMillis;
    std::set<std::string> mRealtimeFields;
    bool mAllFields = false;

    mutable std::mutex mMutex;
    std::weak_ptr<ICentralServicesListener> mListener;
    bool mRecording = false;
    mutable std::deque<AttributeUpdate> mRecorded;
    std::map<std::string, ProfileValueUpdate> mWrites;
};

} // namespace vokcentralservices
