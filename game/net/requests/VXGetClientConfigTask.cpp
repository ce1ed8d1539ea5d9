/*
 * Builds the configuration request from the player and device state the host reports, then spreads
 * a successful reply over the host section by section. Along the way it gathers the menu sections
 * in one document, which becomes the menus cache. Endings without a usable reply apply that cache,
 * or the shipped menus when no cache exists, before the host is told of the failure. The lasting
 * state lives in the host, so the order of the calls on it matters. The closing messages go out
 * after the sections are applied and the status is set.
 */
#include "game/net/requests/VXGetClientConfigTask.h"

#include "TavoAppFramework/core/NumberFormat.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/net/ReplyHeader.h"
#include "game/net/requests/ClientConfigSections.h"
#include "game/net/requests/ConfigCacheFile.h"
#include "game/net/requests/ReplyValues.h"

namespace Tavo {

namespace {

// Fallbacks for tournamentEpoch and tournamentLength when the reply gives no readable number for
// them.
constexpr int64_t kConfigDefaultTournamentEpoch = 1233079200;
constexpr int32_t kConfigDefaultTournamentLength = 604800;

// Leaves the caller with either a complete document or an empty one: out is cleared on entry and
// again on failure. Text the reader accepts but that leaves the document unfinished counts as a
// failure too.
bool ClientConfigParseJson(std::string text, StructuredData& out)
{
    JsonReader reader;
    out.Clear();
    if (!reader.Parse(text.data(), text.data() + text.size(), out, nullptr) || !out.IsFinished()) {
        out.Clear();
        return false;
    }
    return true;
}

} // namespace

VXGetClientConfigTask::VXGetClientConfigTask(INetworkServiceManager* networkService,
                                             std::shared_ptr<URLManager> urlManager, IClientConfigHost& host)
    : VXRequestTask(kChannel, "VXGetClientConfigTask", "VXGetClientConfigTask", networkService,
                    std::move(urlManager)),
      mHost(host)
{
}

RequestSpec VXGetClientConfigTask::BuildRequest() const
{
    RequestIdentity id = CurrentRequestIdentity();
    // The secondary id is the connected-data manager's copy, refreshed when the
    // fetch sequence starts, not a fresh read.
    id.secondaryId = mHost.CachedCorvaneId();
    RequestSpec spec(kChannel, id.loggedIn ? "iosStandAlone/getConfig.php" : "iosUniversal/getConfigV2.php");
    AddUserAuthParams(spec, id);
    AddAppleIdParam(spec, id);
    AddClientParams(spec, id);
    spec.Add("idfa", mHost.AdvertisingId());
    spec.Add("idfv", mHost.VendorId());
    spec.AddBool("sendFTUE", mHost.NeedsTutorial());
    spec.Add("gamesPlayed", DecimalText(mHost.GamesPlayed()));
    AddSecondaryIdParams(spec, id);
    spec.Add("minorForSocialFeatures", mHost.IsMinorForSocialFeatures() ? "1" : "0");
    spec.Add("minorForMarketing", mHost.IsMinorForMarketing() ? "1" : "0");
    spec.Add("dob", DecimalText(mHost.DateOfBirthSeconds()));
    const bool proofHeld = mHost.HoldsServicesProof();
    spec.AddBool("servicesProofHeld", proofHeld);
    // The key goes out just while no proof is held. With a proof held, or with an empty key, the
    // parameter is left out altogether rather than sent empty.
    if (const std::string key = proofHeld ? std::string() : mHost.ServicesProofKey(); !key.empty())
        spec.Add("servicesProofKey", key);
    return spec;
}

// BuildRequest runs inside the base call, so the request is built from the host's state before the
// two flags below change.
void VXGetClientConfigTask::Send()
{
    VXRequestTask::Send();
    mHost.SetRequestInFlight(true);
    mHost.SetEventsOfferFlag(false);
}

// Shared ending for a request that went out but brought nothing usable. The cached menus are in
// place, the in-flight flag is down and the status is final before the message is posted, so a
// receiver can rely on all three. The step text goes to the crash record alone.
void VXGetClientConfigTask::EndInFailure(int status, const char* step)
{
    ApplyCachedMenus();
    mHost.SetRequestInFlight(false);
    SetStatus(status);
    mHost.PostMessage(IClientConfigHost::kMessageConfigFailed);
    Record(step);
}

void VXGetClientConfigTask::FailedToSend()
{
    ApplyCachedMenus();
    SetStatus(TASK_ERROR);
    mHost.PostMessage(IClientConfigHost::kMessageConfigFailed);
    Record("FailedToSend");
}

void VXGetClientConfigTask::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    EndInFailure(TASK_ERROR, "Failed");
}

void VXGetClientConfigTask::ServiceRequestCompletedRaw(Buffer& body, uint64_t userValue)
{
    (void)body;
    (void)userValue;
    EndInFailure(TASK_ERROR, "RESPONSE_ERROR");
}

void VXGetClientConfigTask::ServiceRequestCompletedImage(std::unique_ptr<ImageLib::Image>& image, uint64_t userValue)
{
    (void)image;
    (void)userValue;
    EndInFailure(TASK_ERROR, "RESPONSE_ERROR");
}

void VXGetClientConfigTask::ServiceRequestCancelled(uint64_t userValue)
{
    (void)userValue;
    EndInFailure(TASK_CANCELLED, "CANCELLED");
}

void VXGetClientConfigTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    if (ReadHeader(reply) != RESPONSE_SUCCESS) {
        // Nothing of the reply is applied. The dependent configurations are
        // told as for any other failure, so that they fall back on their caches
        // rather than waiting for a fetch that will not come.
        EndInFailure(TASK_ERROR, "RESPONSE_ERROR");
        return;
    }
    ApplyReply(reply);
}

// Applies a reply whose header was already accepted. Sections that concern any player come first,
// then the menus are saved, then the player-bound sections follow under their own condition.
void VXGetClientConfigTask::ApplyReply(const StructuredData& reply)
{
    using Sections = ClientConfigSections;
    // Collects what goes into the menus cache: the boost and rare gem readers get it to write to,
    // and the tutorial nodes are added further down. It stays open until EndObject, just before
    // the save.
    StructuredData menus;
    menus.BeginObject();

    // Throttles are read ahead of the IsServerSwitchOn calls in this method, so keep this first.
    Sections::ReadThrottles(reply, mHost);
    // Read once and used twice: as the server time when the reply states none, and by the content
    // versions.
    const int64_t clock = mHost.DeviceClock();
    mHost.SetCurrentServerTime(static_cast<double>(ReadIntOrString(reply, "$.currentServerTime").value_or(clock)));
    const std::string corvaneId = reply.GetString("$.corvaneId", "");
    // The number may come as an integer or as text, so 1 and "1" both mean a first connect; a
    // missing value counts as 0, which is not one.
    const bool firstConnect = ReadIntOrString(reply, "$.firstConnect").value_or(0) != 0;
    mHost.SetSpinReportFlag(firstConnect);
    const bool saveUserData = mHost.IsServerSwitchOn("enableSaveNCUserData");
    // Restoring needs all three: the switch is on, the reply names an id, and this is not a first
    // connect.
    if (saveUserData && !corvaneId.empty() && !firstConnect)
        Sections::RestorePlayerFromServer(reply, mHost);
    // Asked after the possible restore, so defaultUser describes the player the restore left
    // behind. The result is kept for the wallet condition and the identity message below.
    const std::string userId = mHost.CurrentUserId();
    const bool defaultUser = userId == IClientConfigHost::RequestDefaultUserId();
    if (!corvaneId.empty() || !defaultUser)
        mHost.MarkServerPlayer();
    mHost.SetAppPermissions(reply.GetString("$.appPermissions", ""));

    Sections::ReadContentVersions(reply, mHost, clock);
    Sections::ReadSyncDelay(reply, mHost);
    // Achievements are loaded from the shipped menus, even when the request succeeds.
    LoadDefaultAchievements();
    Sections::ReadFeeds(reply, mHost);
    Sections::ReadServerMessages(reply, mHost);
    Sections::ReadFeaturedDudu(reply, mHost);
    Sections::ReadBoostMenu(reply, menus, mHost);
    Sections::ReadRareGemMenu(reply, menus, mHost);
    Sections::ReadMessagesStore(reply, mHost, mHost.IsServerSwitchOn("enableMessageCenter"));
    // A null pointer tells the host that the challenge is switched off, so the call is made either
    // way.
    mHost.ApplyDailyChallengeConfig(mHost.IsServerSwitchOn("dailyChallenge") ? &reply : nullptr);
    Sections::ReadDailyChallengeProhibitedReason(reply, mHost);
    if (mHost.IsServerSwitchOn("enableWebEvents"))
        mHost.ReadEventsPage(reply);
    Sections::ReadAdFrequency(reply, mHost);
    Sections::ReadCrossPromotion(reply, mHost);
    Sections::ReadTargetedMosselParams(reply, mHost);
    Sections::ReadMosselParameters(reply, mHost);
    Sections::ReadLegalTrackers(reply, mHost);

    // Either node may be absent. An absent one is left out of the cache but is still passed on as
    // null.
    const ReplyNode* ftue = reply.Find("$.ftue");
    const ReplyNode* ftueV2 = reply.Find("$.ftueV2Data");
    if (ftue)
        menus.AddValue("ftue", ftue);
    if (ftueV2)
        menus.AddValue("ftueV2Data", ftueV2);
    mHost.ReadTutorialFlows(ftue, ftueV2);
    mHost.ReadFeaturePromotions(reply);
    Sections::ReadVorlakiParameters(reply, mHost);

    // Accepts a double, an integer or numeric text: 12 gives 12.0, and 12.5 and "12.5" both give
    // 12.5. Anything else leaves spent unset, so the host can tell an unstated amount from a real
    // 0.
    std::optional<double> spent;
    double spentText = 0.0;
    if (const ReplyNode* n = reply.Find("$.lifetimeSpent"); n && (n->IsDouble() || n->IsInt64()))
        spent = n->IsDouble() ? n->GetDoubleValue() : static_cast<double>(n->GetInt64Value());
    else if (n && n->IsString() && ParseDouble(n->GetStringValue(), spentText))
        spent = spentText;
    const std::optional<int64_t> purchases = ReadIntOrString(reply, "$.numPurchases");
    mHost.ApplySpendAndPurchases(spent, purchases, reply.GetBool("$.tournament_ban", false));
    if (const ReplyNode* egg = reply.GetObject("$.easterEgg"))
        mHost.SetEasterEgg(egg->GetString(".easterSku", ""), egg->GetBool(".questEasterClaim", false));
    mHost.ReadToasters(reply);

    // The object has to be closed before it is saved. The save happens for the default user too,
    // unlike the block below.
    menus.EndObject();
    SaveMenusCache(menus);

    // Wallet, inventory, boosts and the like are applied for a player other than the default user.
    // The default user gets them too if saving user data is switched on and the reply names an id;
    // with an empty corvaneId they are skipped.
    if (!defaultUser || (saveUserData && !corvaneId.empty())) {
        const int64_t refreshTime = ReadIntOrString(reply, "$.refreshTime").value_or(0);
        Sections::ReadWalletAndXP(reply, mHost);
        Sections::ReadInventory(reply, mHost);
        Sections::ReadDailySpin(reply, mHost);
        Sections::ReadFreeCoinsAdCap(reply, mHost);
        mHost.ResetTransientStateIfDue(
            ReadIntOrString(reply, "$.tournamentEpoch").value_or(kConfigDefaultTournamentEpoch),
            Low32(ReadIntOrString(reply, "$.tournamentLength").value_or(kConfigDefaultTournamentLength)));
        mHost.ReadBoostsV2(reply.Find("$.boostsV2"));
        mHost.SetUserReportCount(1);
        mHost.MarkUserConfigReceived();
        mHost.SetCatalogRefreshTime(refreshTime);
        Sections::ReadCoinBonus(reply, mHost);
    }
    mHost.SetClientId(Sections::ReadClientId(reply));
    // The proof is filed under the id from the same reply, so it is kept only when both are
    // present.
    if (const std::string proof = reply.GetString("$.servicesProof", ""); !proof.empty() && !corvaneId.empty())
        mHost.KeepServicesProof(corvaneId, proof);

    SetStatus(TASK_DONE);
    Record("DONE");
    mHost.ClearFailedContentState();
    mHost.SetRequestInFlight(false);
    mHost.PostMessage(IClientConfigHost::kMessageConfigApplied);
    // Posted second, so the configuration message comes first. It uses the defaultUser value taken
    // earlier, not a fresh comparison.
    if (defaultUser || (mHost.PlayerIsAppleSignIn() && !mHost.PlayerIsLoggedIn()))
        mHost.PostMessage(IClientConfigHost::kMessagePlayerIdentityChanged);
}

// Folder and file kind must match those in ApplyCachedMenus, which reads this file back.
void VXGetClientConfigTask::SaveMenusCache(const StructuredData& menus) const
{
    ConfigCacheFile(mHost.DocumentsFolder(), ConfigCacheFile::kMenus).Save(menus);
}

// Nothing in the host is cleared until a document has been read successfully, so a failed load
// leaves the current menus as they were.
void VXGetClientConfigTask::ApplyCachedMenus()
{
    StructuredData document;
    const ConfigCacheFile userCache(mHost.DocumentsFolder(), ConfigCacheFile::kMenus);
    if (userCache.Exists()) {
        if (!userCache.Load(document))
            return;
    } else {
        std::string text;
        if (!mHost.ReadShippedMenus(text) || !ClientConfigParseJson(std::move(text), document))
            return;
    }
    mHost.ReplaceAchievements(document.GetArray("$.achievements"));
    // Both menus are emptied before refilling, so applying the cache twice does not double the
    // entries. A list missing from the document leaves its menu empty.
    mHost.ClearBoostMenu();
    if (const ReplyNode* list = document.GetArray("$.boost_menu")) {
        for (const ReplyNode* e = list->ChildrenBegin(); e != list->ChildrenEnd(); e = e->Next())
            mHost.AddBoostMenuEntry(*e);
    }
    mHost.ClearRareGemMenu();
    if (const ReplyNode* list = document.GetArray("$.rare_gem_menu")) {
        for (const ReplyNode* e = list->ChildrenBegin(); e != list->ChildrenEnd(); e = e->Next())
            mHost.AddRareGemMenuGroup(*e);
    }
    mHost.DropPendingRareGemGroups(false);
    // Without this node the tutorial flows are left alone.
    if (const ReplyNode* ftue = document.Find("$.ftue"))
        mHost.ReadTutorialFlows(ftue, nullptr);
}

// If the shipped menus cannot be read or parsed, the achievements already loaded stay. The array
// belongs to the local document, so the host must take what it needs during the call.
void VXGetClientConfigTask::LoadDefaultAchievements()
{
    std::string text;
    StructuredData document;
    if (!mHost.ReadShippedMenus(text) || !ClientConfigParseJson(std::move(text), document))
        return;
    mHost.ReplaceAchievements(document.GetArray("$.achievements"));
}

} // namespace Tavo
