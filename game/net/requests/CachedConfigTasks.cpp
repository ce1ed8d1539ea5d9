/*
 * Downloads configurations and applies them through a cache file. The base task builds the
 * request, saves a good reply and calls ApplyCache() at every ending of a request; each subclass
 * decides there what the cached document changes. Two subclasses check a server switch in Send()
 * and finish at once when it is off, without touching the cache.
 */
#include "game/net/requests/CachedConfigTasks.h"

#include "game/net/ReplyHeader.h"
#include "game/net/requests/ConfigCacheFile.h"

namespace Tavo {

// Only texts are stored here. Folder() must not be called yet: it is pure virtual at this stage,
// and the subclass has not bound its host.
CachedConfigTask::CachedConfigTask(const std::string& channel, std::string debugName, std::string crashKey,
                                   std::string file, std::string typeParam, std::string cacheName,
                                   INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager)
    : VXRequestTask(channel, std::move(debugName), std::move(crashKey), networkService, std::move(urlManager)),
      mFile(std::move(file)),
      mTypeParam(std::move(typeParam)),
      mCacheName(std::move(cacheName))
{
}

RequestSpec CachedConfigTask::BuildRequest() const
{
    const RequestIdentity id = CurrentRequestIdentity();
    RequestSpec spec(GetChannel(), StandAloneOrUniversal(id, mFile.c_str()));
    AddUserAuthParams(spec, id);
    AddAppleIdParam(spec, id);
    // The local notifications pass an empty type, and their request then carries no "type"
    // parameter.
    if (!mTypeParam.empty())
        spec.Add("type", mTypeParam);
    AddClientParams(spec, id);
    AddSecondaryIdParams(spec, id);
    return spec;
}

bool CachedConfigTask::SaveCache(const StructuredData& reply) const
{
    // The folder is asked for on each access rather than kept, so saving, loading and the
    // existence check all follow the host's current answer.
    return ConfigCacheFile(Folder(), mCacheName).Save(reply);
}

bool CachedConfigTask::LoadCache(StructuredData& document) const
{
    return ConfigCacheFile(Folder(), mCacheName).Load(document);
}

bool CachedConfigTask::CacheExists() const
{
    return ConfigCacheFile(Folder(), mCacheName).Exists();
}

void CachedConfigTask::FailedToSend()
{
    SetStatus(TASK_ERROR);
    ApplyCache();
    Record("FAILED");
}

void CachedConfigTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    // Only the header decides between done and error. A refusal with a usable cache therefore
    // applies that configuration and still ends as an error, and a failed write does not turn a
    // good reply into one.
    const bool good = ReadHeader(reply) == RESPONSE_SUCCESS;
    // A bad reply keeps the old cache; either way the cache is what applies.
    if (good)
        SaveCache(reply);
    ApplyCache();
    if (good) {
        SetStatus(TASK_DONE);
        Record("DONE");
    } else {
        SetStatus(TASK_ERROR);
        Record("ERROR");
    }
}

void CachedConfigTask::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    ApplyCache();
    SetStatus(TASK_ERROR);
    Record("ERROR");
}

void CachedConfigTask::ServiceRequestCancelled(uint64_t userValue)
{
    (void)userValue;
    ApplyCache();
    SetStatus(TASK_CANCELLED);
    // The word comes from the subclass: "CANCELED" for the characters, "CANCELLED" for the others.
    Record(CancelledStep());
}

VXGetFinisherConfig::VXGetFinisherConfig(INetworkServiceManager* networkService,
                                         std::shared_ptr<URLManager> urlManager, IFinisherConfigHost& host)
    : CachedConfigTask("FINISHER_CONFIG", "GetFinisherConfig", "VXGetFinisherConfig", "getFinishers.php",
                       "finisher_v2", ConfigCacheFile::kFinisherConfig, networkService, std::move(urlManager)),
      mHost(host)
{
}

void VXGetFinisherConfig::Send()
{
    // Switched off: the server is not asked and nothing is applied.
    if (!mHost.IsFinisherSwitchOn()) {
        SetStatus(TASK_DONE);
        return;
    }
    CachedConfigTask::Send();
}

void VXGetFinisherConfig::ApplyCache()
{
    StructuredData document;
    // The load is tested first because the host empties its configuration before rebuilding it.
    // Returning here keeps the one already in memory.
    if (!LoadCache(document))
        return;
    mHost.LoadFinisherConfig(document, IFinisherConfigHost::kFinishers);
    mHost.DeletePendingContentGroups();
}

VXGetCharacterConfig::VXGetCharacterConfig(INetworkServiceManager* networkService,
                                           std::shared_ptr<URLManager> urlManager, IFinisherConfigHost& host)
    : CachedConfigTask("CHARACTER_CONFIG", "GetCharacterConfig", "VXGetCharacterConfig", "getGemCharacters.php",
                       "gemCharacters", ConfigCacheFile::kCharacterConfig, networkService, std::move(urlManager)),
      mHost(host)
{
}

// This request has no switch check in Send(), so it runs even with the finishers off.
void VXGetCharacterConfig::ApplyCache()
{
    StructuredData document;
    if (!LoadCache(document))
        return;
    mHost.LoadFinisherConfig(document, IFinisherConfigHost::kGemCharacters);
    // With the switch on, the deletion is left to VXGetFinisherConfig::ApplyCache(). With it off,
    // that request ends in Send() and never gets there, so it is done here.
    if (!mHost.IsFinisherSwitchOn())
        mHost.DeletePendingContentGroups();
}

VXGetLocalNotificationTask::VXGetLocalNotificationTask(INetworkServiceManager* networkService,
                                                       std::shared_ptr<URLManager> urlManager,
                                                       ILocalNotificationHost& host)
    : CachedConfigTask("VX_GET_LOCAL_NOTIFICATION", "VXGetLocalNotificationTask", "VXGetLocalNotificationTask",
                       "localNotificationsV2.php", "", ConfigCacheFile::kLocalNotifications, networkService,
                       std::move(urlManager)),
      mHost(host)
{
}

void VXGetLocalNotificationTask::Send()
{
    // When switched off, the task ends as done and notifications already scheduled stay as they
    // are.
    if (!mHost.IsLocalNotesSwitchOn()) {
        SetStatus(TASK_DONE);
        return;
    }
    CachedConfigTask::Send();
}

void VXGetLocalNotificationTask::ApplyCache()
{
    // A missing file differs from a corrupt one: nothing is cancelled.
    if (!CacheExists())
        return;
    // A corrupt cache still cancels what is scheduled: the device then holds
    // no notification rather than stale ones.
    StructuredData document;
    // The result is not tested here, since the cancel must come first; the emptiness check after
    // it catches a failed load.
    LoadCache(document);
    // Every ending comes through here again, so without this cancel the same definitions would be
    // scheduled on top of the earlier ones.
    mHost.CancelAllLocalNotifications();
    if (!mHost.AreLocalNotificationsEnabled() || document.IsEmpty())
        return;
    // Grants are read before scheduling, and not at all while notifications are disabled. Without
    // a list in the document, nothing is scheduled after the cancel.
    mHost.ReadGrantConfig(document);
    if (const StructuredData::Node* list = document.GetArray("$.LNConfig.LocalNotifications")) {
        for (const auto* e = list->ChildrenBegin(); e != list->ChildrenEnd(); e = e->Next())
            mHost.ScheduleLocalNotification(*e);
    }
}

} // namespace Tavo
