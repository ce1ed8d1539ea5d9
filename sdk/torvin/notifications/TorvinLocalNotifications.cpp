/*
 * Checks a request for a local notification, completes its user info and passes it to the
 * platform's notification center, then tells tracking about it. Scheduling runs from the enabled
 * switch through the argument checks and the optional customizer to the center, whose answer comes
 * in a callback and is only logged. The switch is guarded by mMutex, kept in the component's cache
 * storage and read back by restore(). The center may be null, and each method that uses it copes
 * with that.
 */
#include "sdk/torvin/notifications/TorvinLocalNotifications.h"

#include <ctime>

#include <json/writer.h>

#include "sdk/torvin/base/TorvinBaseCore.h"
#include "sdk/torvin/persistence/TorvinPersistence.h"

namespace QZ::Torvin {

namespace {

constexpr const char* kStoredEnabled = "enabled";

// Gives the date in local time, for the log only. With a four-digit year the text takes 19
// characters, well within the 32.
std::string FireDateText(std::chrono::system_clock::time_point when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local {};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d-%m-%Y %H:%M:%S", &local);
    return text;
}

} // namespace

TorvinLocalNotificationsImpl::TorvinLocalNotificationsImpl(TorvinBaseCore* core, std::shared_ptr<TorvinLocalNotificationCenter> center)
    : mCore(core), mCenter(std::move(center))
{
}

// Null when the component found under the id has another type, or when there is none.
std::shared_ptr<TorvinLocalNotificationsImpl> TorvinLocalNotificationsImpl::getComponent()
{
    return std::dynamic_pointer_cast<TorvinLocalNotificationsImpl>(TorvinBase::getComponent(kComponentId));
}

void TorvinLocalNotificationsImpl::restore()
{
    TorvinWrite(kTorvinLogDebug, this, "restore");
    // Enabled unless a stored bool says otherwise: a missing core, service or store, and a value
    // of another type, leave it true. The storage is read before the lock is taken.
    bool enabled = true;
    if (TorvinPersistenceServiceImpl* persistence = mCore ? mCore->persistenceService() : nullptr)
        if (auto store = persistence->getPersistenceForTorvinComponent(kComponentId, kTorvinStorageCache))
            if (std::optional<Json::Value> stored = store->getValue(kStoredEnabled); stored && stored->isBool())
                enabled = stored->asBool();
    std::lock_guard<std::mutex> lock(mMutex);
    mEnabled = enabled;
}

bool TorvinLocalNotificationsImpl::isEnabled() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mEnabled;
}

// The lock covers only the member, so storage and center are called without it. Switching off also
// removes what is already scheduled; switching on again doesn't bring that back.
void TorvinLocalNotificationsImpl::setEnabled(bool enabled)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mEnabled = enabled;
    }
    if (TorvinPersistenceServiceImpl* persistence = mCore ? mCore->persistenceService() : nullptr)
        if (auto store = persistence->getPersistenceForTorvinComponent(kComponentId, kTorvinStorageCache))
            store->setValue(Json::Value(enabled), kStoredEnabled);
    if (!enabled)
        cancelAllNotifications();
}

std::optional<TorvinError> TorvinLocalNotificationsImpl::scheduleNotification(const std::string& title, const std::string& message,
                                                                              const std::string& notificationId,
                                                                              std::chrono::system_clock::time_point fireDate,
                                                                              const std::map<std::string, std::string>& extras)
{
    // Switched off isn't an error: the caller gets the same empty result as after success, and
    // nothing is tracked.
    if (!isEnabled()) {
        TorvinWrite(kTorvinLogDebug, this, "[scheduleNotification] Local Notifications are not enabled!");
        return std::nullopt;
    }
    TorvinWrite(kTorvinLogDebug, this,
                "[scheduleNotification] Notification requested with: \n- Title       : " + title + "\n- Message     : " + message +
                    "\n- ID          : " + notificationId + "\n- Date        : " + FireDateText(fireDate));
    auto refuse = [this](const char* log, const char* reason) {
        TorvinWrite(kTorvinLogWarn, this, log);
        return TorvinError::errorWithErrorCode(kTorvinErrorInvalidArgument, std::string(reason));
    };
    if (title.empty())
        return refuse("[scheduleNotification]: Invalid title", "Invalid title");
    if (message.empty())
        return refuse("[scheduleNotification]: Invalid message", "Invalid message");
    // A date equal to the present moment still passes; only an earlier one is refused.
    if (fireDate < std::chrono::system_clock::now())
        return refuse("[scheduleNotification]: Expired Date", "Expired date");
    TorvinLocalNotificationRequest request;
    // An empty id is replaced by one made of the current Unix time in seconds, such as
    // auto_1700000000.
    request.identifier = notificationId.empty()
                             ? "auto_" + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                                            std::chrono::system_clock::now().time_since_epoch())
                                                            .count())
                             : notificationId;
    request.title = title;
    request.body = message;
    request.fireDate = fireDate;
    for (const auto& [key, value] : extras) {
        if (key.empty())
            continue;
        // These four keys belong to the SDK and are filled in below. An extra that uses one is
        // logged and dropped, while the rest of the request goes on.
        if (key == "title" || key == "pushId" || key == "pnType" || key == "message") {
            TorvinWrite(kTorvinLogError, this, "scheduleLocalNotification(): Cannot use extra with key : " + key);
            continue;
        }
        request.userInfo[key] = value;
    }
    request.userInfo["title"] = title;
    request.userInfo["pushId"] = request.identifier;
    request.userInfo["pnType"] = "local";
    request.userInfo["message"] = message;
    // The customizer gets the completed request and may change any field, user info included. The
    // id is read afterwards, so that log and tracking name the identifier the center got. The
    // customizer isn't owned here and must stay alive until setCustomizer() replaces it.
    if (mCustomizer)
        mCustomizer->customizeLocalNotification(request);
    const std::string id = request.identifier;
    if (mCenter) {
        // The callback holds a copy of the id and not this, so it can run after the component is
        // gone; that is why the log source is given as text.
        mCenter->add(request, [id](std::optional<std::string> error) {
            TorvinWrite(kTorvinLogDebug, "LocalNotifications", "[scheduleNotification: " + id + "] notification schedule request received!");
            if (error)
                TorvinWrite(kTorvinLogError, "LocalNotifications", "[scheduleNotification: " + id + "] schedule notification error: " + *error);
            else
                TorvinWrite(kTorvinLogDebug, "LocalNotifications", "[scheduleNotification: " + id + "] Successful");
        });
    } else {
        TorvinWrite(kTorvinLogError, this, "[scheduleNotification: " + id + "] schedule notification error: no notification center");
    }
    TorvinWrite(kTorvinLogDebug, this, "[scheduleNotification: " + id + "] notification schedule request sent!");
    // Tracking doesn't wait for the center's answer: an error reported there shows up in the log
    // only.
    postTracking(id, "started");
    return std::nullopt;
}

void TorvinLocalNotificationsImpl::cancelAllNotifications()
{
    if (mCenter)
        mCenter->removeAll();
}

void TorvinLocalNotificationsImpl::cancelNotification(const std::string& notificationId)
{
    if (mCenter)
        mCenter->remove(notificationId);
}

// Reads back the pushId that scheduling put into the user info. Without one the event still goes
// out, with an empty id.
void TorvinLocalNotificationsImpl::notifyLocalNotificationReceived(const std::map<std::string, std::string>& userInfo)
{
    auto id = userInfo.find("pushId");
    postTracking(id == userInfo.end() ? std::string() : id->second, "received");
}

void TorvinLocalNotificationsImpl::postTracking(const std::string& id, const char* status)
{
    Json::Value core(Json::objectValue);
    core["en"] = "message";
    // The empty indentation makes the writer put the JSON on one line, as the event carries it as
    // a plain string field.
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    TorvinNotificationCenter::defaultCenter().post(kTrackingLogEventNotification, nullptr,
                                                   {{"core", Json::writeString(writer, core)},
                                                    {"msg_id", id},
                                                    {"type", "pn"},
                                                    {"service", "local"},
                                                    {"status", status},
                                                    {"format", "pn"}});
}

// The reason goes both to the log and into the caller's error. Without a center an accepted count
// is dropped, and getBadgeCount() goes on returning 0.
std::optional<TorvinError> TorvinLocalNotificationsImpl::setBadgeCount(int64_t count)
{
    const uint32_t asUnsigned = static_cast<uint32_t>(count);
    if (count < 0 || asUnsigned > kMaxBadge) {
        const std::string reason =
            "setBadgeCount(): Badge count " + std::to_string(count) + " outside [0-999999] range.";
        TorvinWrite(kTorvinLogError, this, reason);
        return TorvinError::errorWithErrorCode(kTorvinErrorInvalidArgument, reason);
    }
    if (mCenter)
        mCenter->setBadgeCount(asUnsigned);
    return std::nullopt;
}

uint32_t TorvinLocalNotificationsImpl::getBadgeCount() const
{
    return mCenter ? mCenter->badgeCount() : 0;
}

} // namespace QZ::Torvin
