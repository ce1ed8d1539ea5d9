/*
 * Checks each profile update, records it if it concerns a realtime field, stores it as the last
 * write for its name and then tells the listener. updateValue drives these steps, while
 * recordAnalyticsRequest feeds reported updates into the recording step alone. mMutex guards the
 * listener, the recording switch, the recorded queue and the stored writes; the field filter and
 * the limits are set in the constructor and stay fixed. Old queue entries are removed when the
 * queue is added to, copied or counted, not by a timer.
 */
#include "sdk/vokcentralservices/profile/ProfileService.h"

#include "sdk/vokcentralservices/core/StringStore.h"

namespace vokcentralservices {

ProfileService::ProfileService(const Logger& logger, std::shared_ptr<IPlatform> platform, std::int32_t maxStrLen,
                               std::int64_t attributeUpdateTTLSeconds,
                               const std::map<std::string, std::vector<std::string>>& realtimeEvaluation)
    : mLogger(Logger::withTag(logger, "ProfileService")), mPlatform(std::move(platform)), mMaxStrLen(maxStrLen),
      mTTLMillis(static_cast<double>(attributeUpdateTTLSeconds) * 1000.0)
{
    // Only the field names matter here; the tags they belong to are dropped and repeated fields
    // collapse in the set. A field "*" lets every name through.
    for (const auto& [tag, fields] : realtimeEvaluation) {
        for (const std::string& field : fields) {
            mRealtimeFields.insert(field);
            if (field == "*")
                mAllFields = true;
        }
    }
}

void ProfileService::setEventSink(const std::weak_ptr<ICentralServicesListener>& sink)
{
    std::lock_guard lock(mMutex);
    mListener = sink;
}

void ProfileService::setAttributeRecording(bool on)
{
    std::lock_guard lock(mMutex);
    // Switching off stops new entries but leaves those already recorded in the queue.
    mRecording = on;
}

std::string ProfileService::checkUpdate(const ProfileValueUpdate& u, std::int32_t maxStrLen, std::string& op,
                                        std::string& error)
{
    const std::string& n = u.name;
    // The first broken rule decides the message. The caller must pass an empty error, since old
    // text would count as a refusal. Only strings may have an empty value. The length limit
    // applies to strings alone and counts bytes, so five characters of which one takes two bytes
    // in UTF-8 count as 6; a negative limit acts as 0.
    if (n.empty())
        error = "empty name";
    else if (u.colType == "map" && u.mapKey.empty())
        error = "map without mapKey, n=" + n;
    else if (u.colType != "map" && !u.mapKey.empty())
        error = "non-map with a mapKey, n=" + n + ": " + u.mapKey;
    else if (u.valType.empty())
        error = "empty valType, n=" + n;
    else if (u.val.empty() && u.valType != "string")
        error = "empty val, n=" + n;
    else if (u.valType == "string" && u.val.size() > static_cast<std::size_t>(maxStrLen < 0 ? 0 : maxStrLen))
        error = "val.length(): " + std::to_string(u.val.size()) + ", exceeded limit of: " + std::to_string(maxStrLen);
    if (!error.empty())
        return "";
    std::string type;
    // "array" and "list" give the same type: either one with valType "int" becomes "list<int>",
    // while a map becomes "map<string,int>".
    if (u.colType == "array" || u.colType == "list")
        type = "list<" + u.valType + ">";
    else if (u.colType == "set")
        type = "set<" + u.valType + ">";
    else if (u.colType == "map")
        type = "map<string," + u.valType + ">";
    else if (u.colType.empty())
        type = u.valType;
    else {
        error = "unknown colType, n=" + n + ": " + u.colType;
        return "";
    }
    op = u.op;
    // Plain values and maps fall back to "upsert"; arrays, lists and sets must name their
    // operation.
    if (op.empty()) {
        if (!u.colType.empty() && u.colType != "map") {
            error = "empty op, n=" + n;
            return "";
        }
        op = "upsert";
    }
    return type;
}

void ProfileService::updateValue(const ProfileValueUpdate& u, bool device)
{
    std::string op;
    std::string error;
    const std::string type = checkUpdate(u, mMaxStrLen, op, error);
    if (!error.empty()) {
        mLogger.warning(error);
        return;
    }
    const std::string userId = mPlatform->getStoreValue(static_cast<int>(StringStoreKey::UserID));
    const std::string requestId = mPlatform->makeUUID();
    // This call takes mMutex itself, so it must stay outside the locked block below. The request
    // id is the one the listener gets too, so both can be matched; the 0 is replaced by the
    // recording time.
    recordAttributeUpdate({device ? "DPS" : "PPS", u.name, u.mapKey, u.val, type, op, requestId, 0});
    std::shared_ptr<ICentralServicesListener> listener;
    {
        std::lock_guard lock(mMutex);
        mWrites[u.name] = u;
        // The listener is pinned under the lock but called after it is released, so it may call
        // back into this service without deadlock.
        listener = mListener.lock();
    }
    if (!listener)
        return;
    // The player's id and the value may be personal (a name, an e-mail address): a debug line says
    // only whether a user is known and how long the value is.
    if (mLogger.isDebugEnabled())
        mLogger.debug(std::string("updateValue: ") + (device ? "DPS" : "PPS") +
                      ", u=" + (userId.empty() ? "none" : "set") + ", n=" + u.name + ", mKey=" + u.mapKey +
                      ", t=" + type + ", v=" + std::to_string(u.val.size()) + " bytes, op=" + op);
    // Device updates need no user and may carry an empty id; a player update without a user takes
    // the other callback.
    if (device || !userId.empty())
        listener->onProfileValueUpdated(userId, device, u.name, u.mapKey, type, u.val, op, requestId);
    else
        listener->onProfileValueUpdatedNoUser(u.name, u.mapKey, type, u.val, op, requestId);
}

void ProfileService::setValue(const std::string& field, const std::string& value, const std::string& type,
                              const std::string& agg)
{
    ProfileValueUpdate update;
    update.assign(field, "", "", type, value, agg);
    updateValue(update, false);
}

void ProfileService::recordAnalyticsRequest(const std::map<std::string, std::string>& request)
{
    const auto get = [&request](const char* key) {
        auto found = request.find(key);
        return found == request.end() ? std::string() : found->second;
    };
    // Reported updates pass neither checkUpdate nor the listener and are not stored as writes;
    // only the recording filter applies to them.
    recordAttributeUpdate({get("association"), get("fieldName"), get("mapKeyName"), get("fieldValue"),
                           get("fieldType"), get("writeOperation"), get("requestId"), 0});
}

void ProfileService::pruneLocked(double now) const
{
    // The caller must hold mMutex. Entries are appended in order of recording, so the oldest is in
    // front and the loop can stop at the first one young enough. With a TTL of 60 seconds an age
    // of 60000 ms stays and 60001 goes.
    while (!mRecorded.empty() && now - mRecorded.front().timestamp > mTTLMillis)
        mRecorded.pop_front();
}

void ProfileService::recordAttributeUpdate(AttributeUpdate update)
{
    std::lock_guard lock(mMutex);
    if (!mRecording || (!mAllFields && mRealtimeFields.count(update.fieldName) == 0))
        return;
    // The time is read under the lock, so threads cannot append their entries out of order.
    const double now = static_cast<double>(mPlatform->getTimeMillis());
    pruneLocked(now);
    update.timestamp = now;
    mRecorded.push_back(std::move(update));
}

std::vector<AttributeUpdate> ProfileService::pendingAttributeUpdates() const
{
    const double now = static_cast<double>(mPlatform->getTimeMillis());
    std::vector<AttributeUpdate> copy;
    {
        std::lock_guard lock(mMutex);
        pruneLocked(now);
        copy.assign(mRecorded.begin(), mRecorded.end());
    }
    // Only the copy is changed to ages; the queue keeps its recording times for pruning. An entry
    // recorded at 10000 and read at 12500 gets 2500.
    for (AttributeUpdate& update : copy)
        update.timestamp = now - update.timestamp;
    return copy;
}

std::int64_t ProfileService::countPendingAttributeUpdates() const
{
    const double now = static_cast<double>(mPlatform->getTimeMillis());
    std::lock_guard lock(mMutex);
    pruneLocked(now);
    return static_cast<std::int64_t>(mRecorded.size());
}

bool ProfileService::hasPendingAttributeUpdateFor(const std::string& field) const
{
    std::lock_guard lock(mMutex);
    for (const AttributeUpdate& update : mRecorded) {
        if (update.fieldName == field)
            return true;
    }
    return false;
}

std::map<std::string, ProfileValueUpdate> ProfileService::pendingWrites() const
{
    std::lock_guard lock(mMutex);
    return mWrites;
}

} // namespace vokcentralservices
