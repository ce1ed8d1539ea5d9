/*
 * Builds and settles four boost requests. Each one assembles its parameters from the current
 * identity, checks the reply header before using anything else in the reply, then sets a task
 * status and passes the data on. The configuration request works through the cache file and loads
 * it at each of its endings, while progress and reset give a successful reply straight to the
 * host. An upgrade or unlock also answers to a handler, which must hear of each ending.
 */
#include "game/net/requests/BoostTasks.h"

#include "game/net/NetLog.h"
#include "game/net/ReplyHeader.h"
#include "game/net/RequestEnvironment.h"
#include "game/net/requests/ConfigCacheFile.h"

namespace Tavo {

namespace {

// The login block, secondary ids and client values of the progress and reset requests.
RequestSpec BoostPlayerRequest(const char* channel, const char* path, const IBoostHost& host)
{
    RequestIdentity id = CurrentRequestIdentity();
    // The host's cached id replaces the one in the identity before any parameter is added, so
    // every helper below works from the same secondary id.
    id.secondaryId = host.CachedCorvaneId();
    RequestSpec spec(channel, path);
    AddUserAuthParams(spec, id, LoginForm::AlwaysWithoutExpiry);
    AddAppleIdParam(spec, id);
    AddSecondaryIdParams(spec, id);
    AddClientParams(spec, id);
    AddPlatformParam(spec);
    return spec;
}

} // namespace

// ---- configuration -------------------------------------------------------------------

VXGetBoostConfig::VXGetBoostConfig(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                                   IBoostHost& host)
    : VXRequestTask(kChannel, "VXGetBoostConfig", "VXGetBoostConfig", networkService, std::move(urlManager)),
      mHost(host)
{
}

RequestSpec VXGetBoostConfig::BuildRequest() const
{
    RequestIdentity id = CurrentRequestIdentity();
    id.secondaryId = mHost.CachedCorvaneId();
    // The only path written with a leading "/"; the network service joins it
    // to the server folder like any other.
    RequestSpec spec(kChannel, "/iosStandAlone/getBoostV2Configs.php");
    // This uses the default login form, whereas the other requests here ask for
    // AlwaysWithoutExpiry.
    AddUserAuthParams(spec, id);
    AddAppleIdParam(spec, id);
    AddClientParams(spec, id);
    spec.Add("idfa", mHost.AdvertisingId());
    spec.Add("idfv", mHost.VendorId());
    spec.Add("gamesPlayed", DecimalText(mHost.GamesPlayed()));
    AddSecondaryIdParams(spec, id);
    return spec;
}

// With no reply to store, the last cached configuration is loaded, and the task still ends as an
// error.
void VXGetBoostConfig::FailedToSend()
{
    mHost.LoadCachedConfig();
    SetStatus(TASK_ERROR);
    Record("FAILED");
}

void VXGetBoostConfig::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    mHost.LoadCachedConfig();
    SetStatus(TASK_ERROR);
    NetLogInfo("Boosts", "Boosts:: Failed to received boost config");
    Record("ERROR");
}

void VXGetBoostConfig::ServiceRequestCancelled(uint64_t userValue)
{
    (void)userValue;
    mHost.LoadCachedConfig();
    SetStatus(TASK_CANCELLED);
    Record("CANCELED");
}

void VXGetBoostConfig::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    // A refused reply never reaches the cache file, so the load below can only find an earlier
    // configuration. No change message is posted.
    if (ReadHeader(reply) != RESPONSE_SUCCESS) {
        SetStatus(TASK_ERROR);
        Record("ERROR");
        mHost.LoadCachedConfig();
        return;
    }
    // A cache that cannot be written keeps the previous one; the reload flag
    // is set only for a file that now holds this reply.
    if (ConfigCacheFile(mHost.DocumentsFolder(), ConfigCacheFile::kBoostConfig).Save(reply))
        mHost.SetConfigReloadFlag();
    // The load has to follow the flag, because the host reads the cache only while the flag is
    // set. A failed save does not stop the task from ending as done.
    mHost.LoadCachedConfig();
    SetStatus(TASK_DONE);
    Record("DONE");
    NetLogInfo("Boosts", "Boosts:: Successfully received boost config");
    // Posted last, after the load call and the final status, so a listener does not react to a
    // configuration that has yet to be loaded.
    mHost.PostMessage(IBoostHost::kMessageBoostConfigChanged);
}

// ---- upgrade and unlock ------------------------------------------------------------------

VXManageBoostTask::VXManageBoostTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                                     IBoostHost& host, IBoostResponseHandler& handler, std::string boostId,
                                     bool upgrade, bool skillUnlock)
    : VXRequestTask(kChannel, "VXManageBoostTask", "", networkService, std::move(urlManager)),
      mHost(host),
      mHandler(handler),
      mBoostId(std::move(boostId)),
      mUpgrade(upgrade),
      mSkillUnlock(skillUnlock)
{
}

// The text depends on the level owned at the moment of the call: level 2 gives
// "_UpgradeToLevel_3". The level is widened to 64 bits before 1 is added, so the largest 32-bit
// level does not overflow. For an upgrade the skill flag is ignored.
std::string VXManageBoostTask::StepKey() const
{
    if (mUpgrade)
        return mBoostId + "_UpgradeToLevel_" + DecimalText(static_cast<int64_t>(mHost.OwnedBoostLevel(mBoostId)) + 1);
    return mBoostId + (mSkillUnlock ? "_SkillUnlock" : "_CostUnlock");
}

RequestSpec VXManageBoostTask::BuildRequest() const
{
    const RequestIdentity id = CurrentRequestIdentity();
    RequestSpec spec(kChannel, "kruspV2/manageBoost.php");
    AddUserAuthParams(spec, id, LoginForm::AlwaysWithoutExpiry);
    AddAppleIdParam(spec, id);
    AddSecondaryIdParams(spec, id);
    // The proof is requested for the same secondary id that was just written, so the two must keep
    // coming from one identity.
    AddServicesProofParam(spec, id.secondaryId);
    AddClientParams(spec, id);
    spec.Add("boost_id", mBoostId);
    AddPlatformParam(spec);
    if (mUpgrade) {
        spec.Add("action", "upgrade");
        // The same sum as in StepKey(). Change both together, or the crash report will name a
        // different level from the one requested.
        spec.Add("toLevel", DecimalText(static_cast<int64_t>(mHost.OwnedBoostLevel(mBoostId)) + 1));
    } else {
        spec.Add("action", "unlock");
        spec.Add("unlockType", mSkillUnlock ? "skill" : "cost");
    }
    return spec;
}

void VXManageBoostTask::Step(const char* step) const
{
    SetCrashReportValue(mStepKey, step);
}

void VXManageBoostTask::Send()
{
    // The key is fixed once, before sending. A success may raise the owned level, and a key worked
    // out again afterwards would split one request's steps over two keys.
    mStepKey = StepKey();
    const RequestSpec spec = BuildRequest();
    const StructuredData description = spec.ToDescription(GetServerUrl());
    // Written before the hand-off, so that an ending reported during the send is not overwritten
    // by "Execute".
    Step("Execute");
    SendDescription(description);
}

// The status is set before the handler runs, so the handler sees a task that has already ended.
// The step follows the handler, as in the other endings that write one.
void VXManageBoostTask::FailedToSend()
{
    SetStatus(TASK_ERROR);
    mHandler.OnBoostFailed(mBoostId, nullptr);
    Step("FailedToSend");
}

void VXManageBoostTask::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)userValue;
    SetStatus(TASK_ERROR);
    mHandler.OnBoostFailed(mBoostId, &error);
    Step("ERROR");
}

// A cancel reaches the handler as a failure without data. No step is written, so "Execute" stays
// the last one this class recorded.
void VXManageBoostTask::ServiceRequestCancelled(uint64_t userValue)
{
    (void)userValue;
    SetStatus(TASK_CANCELLED);
    mHandler.OnBoostFailed(mBoostId, nullptr);
}

void VXManageBoostTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    if (ReadHeader(reply) != RESPONSE_SUCCESS) {
        SetStatus(TASK_ERROR);
        // The manager still reads "$.reason" and "$.resultCode" of a refusal.
        mHandler.OnBoostFailed(mBoostId, &reply);
        Step("RESPONSE ERROR");
        return;
    }
    SetStatus(TASK_DONE);
    // The task's members are still used after this call, so the handler must not destroy the task
    // from inside it.
    mHandler.OnBoostSucceeded(mBoostId, reply);
    Step("DONE");
    // Read only after a success and after the handler has dealt with the boost itself; a refusal
    // returns before this point.
    mHost.ReadSharedReplyParts(reply);
}

// ---- progress and reset ------------------------------------------------------------------

VXGetBoostProgressTask::VXGetBoostProgressTask(INetworkServiceManager* networkService,
                                               std::shared_ptr<URLManager> urlManager, IBoostHost& host)
    : VXRequestTask(kChannel, "VXGetBoostProgressTask", "VXGetBoostProgressTask", networkService,
                    std::move(urlManager)),
      mHost(host)
{
}

RequestSpec VXGetBoostProgressTask::BuildRequest() const
{
    return BoostPlayerRequest(kChannel, "kruspV2/getBoostProgress.php", mHost);
}

void VXGetBoostProgressTask::FailedToSend()
{
    SetStatus(TASK_ERROR);
    Record("FAILED");
}

// A failed request records the same word as one that was never sent. Only a reply with a bad
// header is told apart, as "RESPONSE_FAILURE".
void VXGetBoostProgressTask::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    SetStatus(TASK_ERROR);
    Record("FAILED");
}

void VXGetBoostProgressTask::ServiceRequestCancelled(uint64_t userValue)
{
    (void)userValue;
    SetStatus(TASK_CANCELLED);
    Record("CANCELED");
}

void VXGetBoostProgressTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    if (ReadHeader(reply) != RESPONSE_SUCCESS) {
        SetStatus(TASK_ERROR);
        Record("RESPONSE_FAILURE");
        return;
    }
    // Levels are taken over before the status becomes done, so whoever waits for the status finds
    // them handed on.
    mHost.ReadBoostsV2(reply);
    SetStatus(TASK_DONE);
    Record("DONE");
}

VXResetBoostTask::VXResetBoostTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                                   IBoostHost& host)
    : VXRequestTask(kChannel, "VXResetBoostTask", "VXResetBoostTask", networkService, std::move(urlManager)),
      mHost(host)
{
}

RequestSpec VXResetBoostTask::BuildRequest() const
{
    RequestSpec spec = BoostPlayerRequest(kChannel, "kruspV2/resetBoost.php", mHost);
    // The proof must belong to the secondary id that BoostPlayerRequest() wrote, which is why both
    // take it from the host's cached copy.
    AddServicesProofParam(spec, mHost.CachedCorvaneId());
    return spec;
}

void VXResetBoostTask::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    SetStatus(TASK_ERROR);
    Record("FAILED");
}

void VXResetBoostTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    if (ReadHeader(reply) != RESPONSE_SUCCESS) {
        SetStatus(TASK_ERROR);
        Record("RESPONSE_FAILURE");
        return;
    }
    // A reset can change more than levels, so its reply goes to the wider update that also covers
    // currency and inventory and saves the player data.
    mHost.ApplyBoostUpdate(reply);
    SetStatus(TASK_DONE);
    Record("DONE");
}

} // namespace Tavo
