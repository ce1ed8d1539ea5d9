/*
 * Keeps the planned local notifications in memory and writes them to a private JSON file, from
 * which a launch by notification can be replayed. A scheduled record is expanded into fire times,
 * reduced to a notification and stored once for each time; cancelling and listing work on these
 * stored copies. Listeners are plain pointers that are not owned, so each must be removed before
 * it is destroyed. The data of a local launch is kept, so listeners added later hear of it too.
 */
#include "services/linux/NotificationManagerImpl.h"

#include <ctime>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"
#include "platform/linux/files/PrivateFile.h"

namespace Tavo {

namespace {

// A copy of a userInfo value as the platform keeps it: nulls are left out.
void CopyNotificationValue(StructuredData& out, const char* name, const StructuredData::Node* node)
{
    // Applies at every depth, so array elements after a null move up: {"a":null,"b":[1,null,2]}
    // becomes {"b":[1,2]}.
    if (node->IsNull())
        return;
    if (!node->IsContainer()) {
        out.AddValue(name, node);
        return;
    }
    out.BeginContainer(name, node->GetType());
    const bool object = node->IsObject();
    for (auto* child = node->ChildrenBegin(); child != node->ChildrenEnd(); child = child->Next())
        CopyNotificationValue(out, object ? child->GetName() : nullptr, child);
    if (object)
        out.EndObject();
    else
        out.EndArray();
}

// The platform notification made from a record (its fire time is kept beside it).
StructuredData NotificationFromRecord(const StructuredData& record)
{
    StructuredData out;
    out.BeginObject();
    const StructuredData::Node* userInfo = record.GetObject("$.userInfo");
    if (userInfo)
        CopyNotificationValue(out, "userInfo", userInfo);
    else {
        // Gives every stored notification a userInfo object, even when the record has none.
        out.BeginObject("userInfo");
        out.EndObject();
    }
    // A member of the wrong type is left out, not converted: a number as alertBody does not reach
    // the notification.
    for (const char* key : {"alertBody", "alertAction", "alertLaunchImage", "soundName"})
        if (const StructuredData::Node* node = record.GetRoot() ? record.GetRoot()->FindMember(key) : nullptr)
            if (node->IsString())
                out.AddString(key, node->GetStringValue());
    if (const StructuredData::Node* node = record.GetRoot() ? record.GetRoot()->FindMember("hasAction") : nullptr)
        if (node->IsBool())
            out.AddBool("hasAction", node->GetBoolValue());
    out.EndObject();
    return out;
}

} // namespace

NotificationManagerImpl::NotificationManagerImpl(std::string recordFile, std::function<std::string()> enabledSetting)
    : mRecordFile(std::move(recordFile)), mEnabledSetting(std::move(enabledSetting))
{
}

int64_t NotificationManagerImpl::Now() const
{
    return mClock ? mClock() : static_cast<int64_t>(std::time(nullptr));
}

bool NotificationManagerImpl::AreNotificationsEnabled() const
{
    // Read anew on each call, so a changed setting counts at once. A missing setting function is
    // treated like a fresh install; other texts, such as "0" or "True", mean off.
    const std::string value = mEnabledSetting ? mEnabledSetting() : std::string();
    // A fresh install has made no choice: notifications are on.
    return value.empty() || value == "1" || value == "true" || value == "YES";
}

void NotificationManagerImpl::ScheduleLocalNotification(const StructuredData& record)
{
    if (!record.GetRoot() || !record.GetRoot()->IsObject())
        return;
    const std::vector<int64_t> fireTimes = PlanLocalNotification(record, Now());
    // Without a fire time the record leaves no trace: badge, list, listeners and file stay as they
    // are.
    if (fireTimes.empty())
        return;
    const int64_t badge = record.GetInt64("$.applicationIconBadgeNumber", 0);
    // Zero means "leave the badge alone"; it does not clear it. A number beyond 32 bits, such as
    // 3000000000, is ignored because the cast would change its value.
    if (badge != 0 && badge >= INT32_MIN && badge <= INT32_MAX)
        mBadge = static_cast<int32_t>(badge);
    const StructuredData notification = NotificationFromRecord(record);
    // A repeating record becomes several entries with the same userInfo, so cancelling by its uid
    // removes them all. Listeners are told once per fire time, while the file is written once at
    // the end.
    for (int64_t fireTime : fireTimes) {
        mScheduled.push_back(Scheduled{fireTime, notification});
        // A listener may add or remove listeners while it is told.
        const std::set<NotificationListener*> listeners = mListeners;
        // The copy keeps the loop valid when the set changes, and the lookup skips a listener that
        // an earlier one has just removed and perhaps destroyed. One added meanwhile is first told
        // at the next fire time.
        for (NotificationListener* listener : listeners)
            if (mListeners.count(listener))
                listener->OnLocalNotificationScheduled(record);
    }
    WriteRecordFile();
}

void NotificationManagerImpl::CancelWhere(const char* key, const std::string& value)
{
    const std::size_t before = mScheduled.size();
    std::erase_if(mScheduled, [&](const Scheduled& entry) {
        const StructuredData::Node* userInfo = entry.notification.GetObject("$.userInfo");
        const char* text = userInfo ? userInfo->GetMemberString(key, nullptr) : nullptr;
        // An entry without the key is kept, even when the value asked for is empty.
        return text && value == text;
    });
    // When nothing matched, the file already holds this list and is not rewritten.
    if (mScheduled.size() != before)
        WriteRecordFile();
}

void NotificationManagerImpl::CancelLocalNotification(const std::string& uid)
{
    CancelWhere("uid", uid);
}

void NotificationManagerImpl::CancelLocalNotificationsFromSource(const std::string& source)
{
    CancelWhere("$__source", source);
}

void NotificationManagerImpl::CancelAllLocalNotifications()
{
    mScheduled.clear();
    mBadge = 0;
    WriteRecordFile();
}

void NotificationManagerImpl::GetScheduledLocalNotifications(std::vector<StructuredData>& out) const
{
    out.clear();
    // One result per stored entry, in the order of scheduling. It holds just the members of
    // userInfo, without the alert texts or the fire time, so a repeating record shows up several
    // times.
    out.resize(mScheduled.size());
    for (std::size_t i = 0; i < mScheduled.size(); ++i) {
        out[i].BeginObject();
        if (const StructuredData::Node* userInfo = mScheduled[i].notification.GetObject("$.userInfo"))
            for (auto* child = userInfo->ChildrenBegin(); child != userInfo->ChildrenEnd(); child = child->Next())
                out[i].AddValue(child->GetName(), child);
        out[i].EndObject();
    }
}

void NotificationManagerImpl::RegisterForRemoteNotifications()
{
    // Only the first request registers and counts; repeated calls change nothing.
    if (mRemoteRequested)
        return;
    mRemoteRequested = true;
    mRemoteRegistered = true;
    ++mRemoteRegistrations;
}

bool NotificationManagerImpl::LaunchFromRecordedNotification(const std::string& uid)
{
    std::string bytes;
    // Reads the file and not mScheduled, so a record of an earlier run must be looked up before a
    // schedule or cancel rewrites the file with this run's list.
    if (uid.empty() || mRecordFile.empty() || !ReadPrivateFile(mRecordFile, bytes))
        return false;
    StructuredData records;
    // A file that does not parse or is not an array counts as "no such notification" and leaves
    // the launch state untouched.
    if (!JsonReader().Parse(bytes.data(), bytes.data() + bytes.size(), records, nullptr) || !records.GetRoot() ||
        !records.GetRoot()->IsArray())
        return false;
    for (auto* record = records.GetRoot()->ChildrenBegin(); record != records.GetRoot()->ChildrenEnd();
         record = record->Next()) {
        const StructuredData::Node* userInfo = record->IsObject() ? record->GetMemberObject("userInfo") : nullptr;
        const char* recorded = userInfo ? userInfo->GetMemberString("uid", nullptr) : nullptr;
        if (!recorded || uid != recorded)
            continue;
        // Copied because the parsed records end with this call, while the launch data must last
        // for listeners added later. The first record with the uid wins.
        mLaunchUserInfo = StructuredData();
        mLaunchUserInfo.BeginObject();
        for (auto* child = userInfo->ChildrenBegin(); child != userInfo->ChildrenEnd(); child = child->Next())
            CopyNotificationValue(mLaunchUserInfo, child->GetName(), child);
        mLaunchUserInfo.EndObject();
        // Set before the delivery: a listener added while others are being told is missing from
        // the delivery's copy of the set and hears of the launch from AddListener() instead.
        mLaunchedFromNotification = true;
        DeliverStartupLocalNotification(&mLaunchUserInfo);
        return true;
    }
    return false;
}

void NotificationManagerImpl::AddListener(NotificationListener* listener)
{
    // Adding the same listener twice does not tell it twice, but one that was removed and added
    // again is told again. Null is ignored.
    if (listener && mListeners.insert(listener).second && mLaunchedFromNotification)
        listener->OnLaunchLocalNotification(&mLaunchUserInfo);
}

void NotificationManagerImpl::RemoveListener(NotificationListener* listener)
{
    mListeners.erase(listener);
}

void NotificationManagerImpl::ServicesStarted()
{
    if (mReadyFired)
        return;
    // Set before firing, so a handler that calls ServicesStarted() again does not fire the event a
    // second time.
    mReadyFired = true;
    mServicesReady.Fire();
}

void NotificationManagerImpl::DeliverStartupRemoteNotification(const StructuredData& userInfo)
{
    // Unlike a local launch, this data is not kept: a listener added afterwards does not hear of
    // it.
    const std::set<NotificationListener*> listeners = mListeners;
    for (NotificationListener* listener : listeners)
        if (mListeners.count(listener))
            listener->OnLaunchRemoteNotification(userInfo);
}

void NotificationManagerImpl::DeliverStartupLocalNotification(const StructuredData* userInfo)
{
    const std::set<NotificationListener*> listeners = mListeners;
    for (NotificationListener* listener : listeners)
        if (mListeners.count(listener))
            listener->OnLaunchLocalNotification(userInfo);
}

void NotificationManagerImpl::WriteRecordFile()
{
    if (mRecordFile.empty())
        return;
    // The file is built whole from the current list, so cancelled entries vanish from it. Each
    // line is the notification with its fire time in front, as in
    // {"fireDate":1000,"userInfo":{"uid":"a"}}, and LaunchFromRecordedNotification() finds the uid
    // there.
    std::string bytes = "[";
    for (std::size_t i = 0; i < mScheduled.size(); ++i) {
        StructuredData line;
        line.BeginObject();
        line.AddInt64("fireDate", mScheduled[i].fireTime);
        if (const StructuredData::Node* root = mScheduled[i].notification.GetRoot())
            for (auto* child = root->ChildrenBegin(); child != root->ChildrenEnd(); child = child->Next())
                line.AddValue(child->GetName(), child);
        line.EndObject();
        std::string text;
        JsonWriter().WriteToString(text, line.GetRoot());
        bytes += (i ? ",\n" : "\n") + text;
    }
    bytes += "\n]\n";
    mLastWriteOk = SavePrivateFile(mRecordFile, bytes);
}

} // namespace Tavo
