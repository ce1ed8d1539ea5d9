#pragma once

// Configuration requests that work cache-first: a good reply is written whole
// to its cache file, and the cache file, not the reply, is then applied. Every
// ending applies the cache, so the game always runs on the last configuration
// it ever received; a failure still ends the task as a failure.
//
//   VXGetFinisherConfig          the end-of-round finishers
//   VXGetCharacterConfig         the gem characters
//   VXGetLocalNotificationTask   the local notifications the device schedules

#include <string>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/net/requests/VXRequestTask.h"

namespace Tavo {

// The finisher tracker and the content groups, as the two finisher-side
// requests need them.
class IFinisherConfigHost {
public:
    enum Kind : int { kFinishers = 0, kGemCharacters = 1 };
    virtual ~IFinisherConfigHost() = default;
    virtual std::string DocumentsFolder() const = 0;
    // The server switch "finisher".
    virtual bool IsFinisherSwitchOn() const = 0;
    // Empties the configuration of that kind and rebuilds it from the document
    // (root member "finishers" or "gemCharacters").
    virtual void LoadFinisherConfig(const StructuredData& document, int kind) = 0;
    virtual void DeletePendingContentGroups() = 0;
};

// The scheduler and the notification rewards.
class ILocalNotificationHost {
public:
    virtual ~ILocalNotificationHost() = default;
    virtual std::string DocumentsFolder() const = 0;
    // The server switch "enableLocalNotes".
    virtual bool IsLocalNotesSwitchOn() const = 0;
    virtual void CancelAllLocalNotifications() = 0;
    virtual bool AreLocalNotificationsEnabled() const = 0;
    // "$.LNConfig.GrantResetIn" and the grants of each definition.
    virtual void ReadGrantConfig(const StructuredData& document) = 0;
    virtual void ScheduleLocalNotification(const StructuredData::Node& definition) = 0;
};

class CachedConfigTask : public VXRequestTask {
public:
    RequestSpec BuildRequest() const override;

    void FailedToSend() override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;

    // Applies the cache file (nothing when it is missing).
    virtual void ApplyCache() = 0;
    const std::string& CacheName() const { return mCacheName; }

protected:
    CachedConfigTask(const std::string& channel, std::string debugName, std::string crashKey, std::string file,
                     std::string typeParam, std::string cacheName, INetworkServiceManager* networkService,
                     std::shared_ptr<URLManager> urlManager);
    virtual std::string Folder() const = 0;
    bool SaveCache(const StructuredData& reply) const;
    bool LoadCache(StructuredData& document) const;
    bool CacheExists() const;
    // The cancellation step word differs between the tasks.
    virtual const char* CancelledStep() const { return "CANCELLED"; }

private:
    std::string mFile;
    std::string mTypeParam;
    std::string mCacheName;
};

class VXGetFinisherConfig : public CachedConfigTask {
public:
    VXGetFinisherConfig(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                        IFinisherConfigHost& host);
    void ApplyCache() override;

protected:
    void Send() override;
    std::string Folder() const override { return mHost.DocumentsFolder(); }

private:
    IFinisherConfigHost& mHost;
};

class VXGetCharacterConfig : public CachedConfigTask {
public:
    VXGetCharacterConfig(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                         IFinisherConfigHost& host);
    void ApplyCache() override;

protected:
    std::string Folder() const override { return mHost.DocumentsFolder(); }
    const char* CancelledStep() const override { return "CANCELED"; }

private:
    IFinisherConfigHost& mHost;
};

class VXGetLocalNotificationTask : public CachedConfigTask {
public:
    VXGetLocalNotificationTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                               ILocalNotificationHost& host);
    void ApplyCache() override;

protected:
    void Send() override;
    std::string Folder() const override { return mHost.DocumentsFolder(); }

private:
    ILocalNotificationHost& mHost;
};

} // namespace Tavo
