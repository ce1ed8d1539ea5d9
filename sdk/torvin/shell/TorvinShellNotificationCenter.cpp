/*
 * Holds pending local notifications and a badge number in memory and mirrors them to one JSON
 * file. Each change takes the mutex, edits the memory and calls writeLocked before letting go, so
 * writes reach the file in the order of the changes. Readers answer from memory under the same
 * mutex, and only add passes on whether the write worked.
 */
#include "sdk/torvin/shell/TorvinShellNotificationCenter.h"

#include <algorithm>

#include <json/writer.h>

#include "TavoAppFramework/app/PrivateFileDriver.h"

namespace QZ::Torvin {

TorvinShellNotificationCenter::TorvinShellNotificationCenter(std::string recordFile) : mRecordFile(std::move(recordFile)) {}

void TorvinShellNotificationCenter::add(const TorvinLocalNotificationRequest& request,
                                        std::function<void(std::optional<std::string>)> completion)
{
    bool written = false;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // A request with an identifier in use replaces the earlier one.
        std::erase_if(mPending, [&](const TorvinLocalNotificationRequest& r) { return r.identifier == request.identifier; });
        mPending.push_back(request);
        written = writeLocked();
    }
    // Called after the lock's scope ends: the mutex is not recursive, so a completion that calls
    // back into this center would otherwise deadlock. On a failed write the request still stays
    // pending in memory.
    if (completion)
        completion(written ? std::nullopt : std::optional<std::string>("Cannot write " + mRecordFile));
}

// The badge keeps its value; only the requests go.
void TorvinShellNotificationCenter::removeAll()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mPending.clear();
    writeLocked();
}

void TorvinShellNotificationCenter::remove(const std::string& identifier)
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::erase_if(mPending, [&](const TorvinLocalNotificationRequest& r) { return r.identifier == identifier; });
    writeLocked();
}

void TorvinShellNotificationCenter::setBadgeCount(uint32_t count)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mBadge = count;
    writeLocked();
}

uint32_t TorvinShellNotificationCenter::badgeCount() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mBadge;
}

std::vector<TorvinLocalNotificationRequest> TorvinShellNotificationCenter::pending() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mPending;
}

// The caller must hold mMutex. The whole document is rebuilt on every call, and without a record
// file it counts as written, so add then reports no error.
bool TorvinShellNotificationCenter::writeLocked()
{
    if (mRecordFile.empty())
        return true;
    Json::Value document(Json::objectValue);
    document["badge"] = mBadge;
    Json::Value& list = document["pending"] = Json::Value(Json::arrayValue);
    for (const TorvinLocalNotificationRequest& request : mPending) {
        Json::Value entry(Json::objectValue);
        entry["id"] = request.identifier;
        entry["title"] = request.title;
        entry["body"] = request.body;
        // Whole seconds since the clock's epoch; a fraction is cut, so 12.9 s is stored as 12.
        entry["fireDate"] = static_cast<Json::Int64>(
            std::chrono::duration_cast<std::chrono::seconds>(request.fireDate.time_since_epoch()).count());
        // An entry without user info gets no "userInfo" member at all.
        for (const auto& [key, value] : request.userInfo)
            entry["userInfo"][key] = value;
        list.append(entry);
    }
    Json::StreamWriterBuilder writer;
    writer["indentation"] = " ";
    return Tavo::SavePrivateFileThroughDriver(mRecordFile, Json::writeString(writer, document));
}

} // namespace QZ::Torvin
