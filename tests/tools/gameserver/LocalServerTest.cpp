// The local game server: every route of its tables answers, players' state
// lives in files under its folder (ids never leave it), a receipt is granted
// once, and each request reaches the request log. What the program sends is
// built by its own request code and sent through its network layer; the
// hand-made requests left are ones it never sends (a peer's hostile input, or a
// route it has not), and carry its common values as its request code builds them.

#include "sdk/vokcentralservices/core/ServiceAddress.h"
#include "sdk/vokcentralservices/api/TagCache.h"
#include <arpa/inet.h>
#include <httplib.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/data/UserReportTestSupport.h"

#include "TavoAppFramework/core/hashing/MD5.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"
#include "game/net/AccountDeletionTask.h"
#include "game/net/IdentityUpgradeTask.h"
#include "game/net/MetricsManager.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/RequestParams.h"
#include "game/net/TaskSequence.h"
#include "game/net/URLManager.h"
#include "game/net/requests/AccountTasks.h"
#include "game/net/requests/AppleSignInTasks.h"
#include "game/net/requests/BoostTasks.h"
#include "game/net/requests/GiftTasks.h"
#include "game/net/requests/LiveOpsGrantTasks.h"
#include "game/net/requests/MessageCenterTasks.h"
#include "game/net/requests/QuestTasks.h"
#include "game/net/requests/SignedRequests.h"
#include "game/net/requests/SocialTasks.h"
#include "game/net/requests/SpinBoardTasks.h"
#include "game/net/requests/TourDataTasks.h"
#include "game/net/requests/TournamentTasks.h"
#include "game/net/requests/VXGetClientConfigTask.h"
#include "game/net/requests/VXGetOfferwallReward.h"
#include "game/net/requests/VXGetProductListTask.h"
#include "game/net/requests/VXRequestTask.h"
#include "game/net/requests/VXSendUserReportTask.h"
#include "game/data/GameRoundStats.h"
#include "game/data/PlayerDataCache.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/config/Config.h"
#include "game/core/config/ConfigKeys.h"
#include "game/core/config/RuleSetConfig.h"
#include "game/core/replay/ReplayDocument.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/LogicDeletionHelper.h"
#include "game/features/tournaments/TourRuleset.h"
#include "game/data/UserReport.h"
#include "game/net/requests/VXTrackAdRewardTask.h"
#include "tests/game/net/NetTestSupport.h"
#include "tests/support/gameserver/LocalServerClock.h"
#include "ServerBoundPlatform.h"
#include "services/linux/SocialDriver.h"
#include "sdk/vokcentralservices/clients/AccountService.h"
#include "sdk/vokcentralservices/clients/RevIDService.h"
#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/LocalGame.h"
#include "tools/gameserver/LocalRoutes.h"
#include "tools/gameserver/PromoPicture.h"

namespace {

namespace fs = std::filesystem;

// The accept queue's length of the loopback TCP socket listening on `port`, as the kernel reports
// it (-1 when none is found).
int ListenQueueLength(int port)
{
    const int link = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (link < 0)
        return -1;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof(message);
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    message.request.sdiag_family = AF_INET;
    message.request.sdiag_protocol = IPPROTO_TCP;
    message.request.idiag_states = 1U << 10;  // TCP_LISTEN
    int length = -1;
    if (::send(link, &message, sizeof(message), 0) == static_cast<ssize_t>(sizeof(message))) {
        alignas(nlmsghdr) char buffer[16384];
        bool done = false;
        while (!done) {
            const ssize_t got = ::recv(link, buffer, sizeof(buffer), 0);
            if (got <= 0)
                break;
            int left = static_cast<int>(got);
            for (auto* header = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(header, left);
                 header = NLMSG_NEXT(header, left)) {
                if (header->nlmsg_type == NLMSG_DONE || header->nlmsg_type == NLMSG_ERROR) {
                    done = true;
                    break;
                }
                const auto* socket = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
                if (ntohs(socket->id.idiag_sport) == port)
                    length = static_cast<int>(socket->idiag_wqueue);  // a listener's backlog
            }
        }
    }
    ::close(link);
    return length;
}

// A request the client's own code built (a builder, or a task's BuildRequest), sent as its task
// sends it; the reply is kept as JSON text.
class ClientRequest final : public Tavo::VXRequestTask {
public:
    // `base` is the address a path from the server's root is joined to (empty: the game server's).
    ClientRequest(Tavo::INetworkServiceManager* manager, std::shared_ptr<Tavo::URLManager> urls, Tavo::RequestSpec spec,
                  std::string base)
        : VXRequestTask(spec.Channel(), "ClientRequest", "", manager, std::move(urls)),
          mSpec(std::move(spec)),
          mBase(std::move(base))
    {
    }
    Tavo::RequestSpec BuildRequest() const override { return mSpec; }
    void ServiceRequestCompleted(Tavo::StructuredData& reply, uint64_t) override
    {
        if (reply.GetRoot())
            Tavo::JsonWriter().WriteToString(text, reply.GetRoot());
        SetStatus(Tavo::TASK_DONE);
    }
    std::string text;

protected:
    std::string RequestBaseUrl() const override { return mBase.empty() ? GetServerUrl() : mBase; }

private:
    Tavo::RequestSpec mSpec;
    std::string mBase;
};

// The wallet host a wallet sync is built with: no throttle is on, and no reply is read.
class SilentWalletHost final : public Tavo::IWalletHost {
public:
    bool IsThrottleEnabled(const std::string&) const override { return false; }
    void UpdateBalancesFromServer(const Tavo::StructuredData&, const std::string&) override {}
    void SetInventoryFromServer(const Tavo::StructuredData::Node*) override {}
    void ReadProgress(const Tavo::StructuredData&) override {}
};

// The spin board's and the ad reward's hosts its requests are built with: the requests read
// nothing of them, and the replies go to the test.
class SilentSpinHosts final : public Tavo::ISpinBoardHost, public Tavo::IAdRewardHost {
public:
    bool OnSpinBoardsReply(const Tavo::StructuredData&) override { return true; }
    void SetSpinBoardsFetchFailed() override {}
    void OnClaimReply(const Tavo::StructuredData*, bool) override {}
    void ClearTutorialSpins() override {}
    void OnTutorialBoardStarted(const Tavo::StructuredData::Node*, const int64_t*) override {}
    void LoadSpinAdCap(const Tavo::StructuredData::Node&) override {}
    void SetFreeCoinAdsWatched(int32_t) override {}
    void TrackAdCapError(const std::string&) override {}
    void TrackFreeSpinEarned() override {}
    void ShowAdSpinResult(bool) override {}
    void PostMessage(int) override {}
    void OnAdRewardAnswered(const std::string&) override {}
};

// The boost host and handler a manage request is built with: the request reads only the owned
// level, and the reply goes to the test rather than to them.
class SilentBoostHost final : public Tavo::IBoostHost, public Tavo::IBoostResponseHandler {
public:
    std::string CachedCorvaneId() const override { return corvaneId; }
    std::string AdvertisingId() const override { return ""; }
    std::string VendorId() const override { return ""; }
    int32_t GamesPlayed() const override { return 3; }
    std::string DocumentsFolder() const override { return ""; }
    void SetConfigReloadFlag() override {}
    void LoadCachedConfig() override {}
    void PostMessage(int) override {}
    int32_t OwnedBoostLevel(const std::string&) const override { return 1; }
    void ReadBoostsV2(const Tavo::StructuredData&) override {}
    void ApplyBoostUpdate(const Tavo::StructuredData&) override {}
    void ReadSharedReplyParts(const Tavo::StructuredData&) override {}
    void OnBoostSucceeded(const std::string&, const Tavo::StructuredData&) override {}
    void OnBoostFailed(const std::string&, const Tavo::StructuredData*) override {}

    std::string corvaneId;  // the player the boost requests name (none: the device's)
};

// The hosts a gift's redeem and a platform sign-in are built with: the requests read only the
// sell id, and the replies go to the test.
class SilentGiftAndSignInHost final : public Tavo::IGiftHost, public Tavo::IAppleSignInHost {
public:
    void ShowCoinGift(int32_t, const Tavo::StructuredData::Node*) override {}
    void ShowGiftError() override {}
    bool IsRareGemInCatalogue(const std::string&) const override { return false; }
    void OnRareGemGiftReceived() override {}
    bool IsRareGemAvailable(const std::string&) const override { return false; }
    void EquipGiftedRareGem(const std::string&) override {}
    void ShowRareGemGift(bool) override {}
    void ShowRareGemUnsupported() override {}

    void StartAppleSignIn() override {}
    void CheckAppleSignInState() override {}
    std::string SellId() const override { return "sell-1"; }
    void SetupForUser(const std::string&, bool) override {}
    void SetLastSignedInAppleId(const std::string&) override {}
    bool PlayerDataIsAppleSignIn() const override { return false; }
    void ShowProfileChoicePopup(const std::string&, const std::string&, const std::string&, const std::string&,
                                const std::string&, const std::string&) override
    {
    }
    int32_t PlayerRankFromXp(int64_t) const override { return 0; }
    std::string FormatTimeSince(int64_t) const override { return ""; }
    void ResetFeatureProgress() override {}
    void PostMessage(int) override {}
};

// A message center's host whose tab holds the given messages, for a clear of that tab.
class TabMessagesHost final : public NetTest::QuietMessageCenterHost {
public:
    explicit TabMessagesHost(std::vector<std::string> ids) : QuietMessageCenterHost(true, ""), mIds(std::move(ids)) {}
    std::vector<std::string> MessageIdsOfTab(int32_t) override { return mIds; }

private:
    std::vector<std::string> mIds;
};

// The hosts the plain reads (quests, products, configuration, tournaments) are built
// with: the requests read only the values set here, and the replies go to the test.
class SilentReadHosts final : public Tavo::IQuestBoardHost,
                              public Tavo::IProductListHost,
                              public Tavo::IClientConfigHost,
                              public Tavo::ITournamentHost,
                              public Tavo::ITourDataHost {
public:
    std::string QuestPlayerId() const override { return ""; }
    void OnQuestDataFetched(const Tavo::StructuredData&) override {}
    void SetFetchFailed() override {}
    void SetIdle() override {}

    Tavo::ProductListTargeting Targeting() const override
    {
        Tavo::ProductListTargeting targeting;
        targeting.countryCode = "US";
        return targeting;
    }
    int64_t Now() const override { return static_cast<int64_t>(std::time(nullptr)); }
    void OnProductListReceived(const Tavo::StructuredData&) override {}
    void OnProductListFailed() override {}

    bool NeedsTutorial() const override { return needsTutorial; }
    bool HoldsServicesProof() const override { return servicesProofHeld; }
    std::string ServicesProofKey() const override { return servicesProofKey; }
    std::string CachedCorvaneId() const override { return corvaneId; }

    std::string TournamentUserId() const override { return ""; }
    void OnToursReceived(const Tavo::TourCatalogueReply&) override {}
    void SetCatalogueFetchFailed() override {}
    void OnProgressReceived(const Tavo::TourProgressReply&) override {}
    void SetProgressFetchFailed(const std::string&) override {}
    void ReadSharedReplyParts(const Tavo::StructuredData&) override {}
    void OnTourLeaderboardReceived(const std::string&, const std::string&, const Tavo::StructuredData::Node*) override {}
    void SetTourLeaderboardFetchFailed(const std::string&, const std::string&) override {}
    void OnReplayDataReceived(const std::string&, const std::string&, const Tavo::StructuredData::Node*) override {}

    bool needsTutorial = false;
    bool servicesProofHeld = false;
    std::string servicesProofKey;
    std::string corvaneId;
};

// The social host the weekly leaderboard's request is built with: a guest without friends, as the
// program's own stand-in for the social network leaves it; the reply goes to the test.
class SilentSocialHost final : public Tavo::ISocialHost {
public:
    std::string SocialUserId() const override { return ""; }
    bool HasFriendsList() const override { return false; }
    std::string FriendsListJson() const override { return "[]"; }
    int32_t FriendCount() const override { return 0; }
    void ClearOtherUsers() override {}
    bool ReadLeaderboardEntry(const std::string&, const Tavo::StructuredData::Node&) override { return false; }
    void SetAppFriends(int64_t) override {}
    std::vector<std::string> SortRecordsByHighScore() override { return {}; }
    void TrackStanding(const Tavo::LeaderboardStanding&) override {}
    bool HasAnyPlayerRecord() const override { return false; }
    void SetScrapbook(const std::string&, const Tavo::StructuredData&) override {}
    void SetPokeCount(const std::string&, int32_t) override {}
    void SetRivalFlag(const std::string&, bool) override {}
    void PostMessage(int, bool) override {}
};

// The user report's host: a guest whose data the server keeps, reporting the given coins and
// rounds as the report's values; the replies go to the test.
class ReportValuesHost final : public Tavo::IUserReportSendHost {
public:
    std::string identity;  // the id the report names (the client's cached identity)
    std::string coins;
    std::string rounds;  // the report's game reports, JSON text (empty: none)
    std::string tournamentRounds;  // its tournament rounds' reports, JSON text (empty: none)
    std::string txn = "report-1";
    // A client's user report whose own fields the request carries instead (null: the values above).
    Tavo::UserReport* fieldsOf = nullptr;
    // A peer's tampering with those fields: each named field replaced (or added), or left out.
    std::map<std::string, std::optional<std::string>> tampered;

    bool ReportNeedsFlush() const override { return true; }
    void WriteReportParams(Tavo::RequestSpec& spec, bool notConnected) const override
    {
        if (fieldsOf != nullptr) {
            Tavo::StructuredData fields;
            fields.BeginObject();
            fieldsOf->WriteRequestFields(fields, notConnected, identity);
            fields.EndObject();
            const Tavo::StructuredData::Node* root = fields.GetRoot();
            std::map<std::string, std::optional<std::string>> left = tampered;
            for (const auto* field = root->ChildrenBegin(); field != root->ChildrenEnd(); field = field->Next()) {
                const auto change = left.find(field->GetName());
                if (change != left.end()) {
                    if (change->second)
                        spec.Add(field->GetName(), *change->second);
                    left.erase(change);
                } else if (field->IsString())
                    spec.Add(field->GetName(), field->GetStringValue());
                else if (field->IsInt64())
                    spec.Add(field->GetName(), std::to_string(field->GetInt64Value()));
            }
            for (const auto& [name, value] : left)
                if (value)
                    spec.Add(name, *value);
            return;
        }
        spec.Add("coins", coins);
        if (!rounds.empty())
            spec.Add("GameSessionReports", rounds);
        if (!tournamentRounds.empty())
            spec.Add("GameSessionTournamentReports", tournamentRounds);
    }
    Tavo::StructuredData ReportPostData() const override { return Tavo::StructuredData(); }
    std::string ReportTransactionId() const override { return txn; }
    void OnReportSent() override {}
    void SavePlayerData() override {}
    void DropRefusedReport() override {}
    // Nothing here is kept on a device: the server's side of the report is under test.
    void KeepReportOnDevice() override {}
    std::string CachedIdentityId() const override { return identity; }
    bool IsThrottleEnabled(const std::string& name) const override { return name == "enableSaveNCUserData"; }
    bool SyncingOnLaunch() const override { return false; }
    Tavo::FinisherOfferInfo CurrentFinisherOffer() const override { return {}; }
    std::string CurrentUserId() const override { return identity; }
    void HideFullScreenLoader() override {}
    void PostMessage(int, int) override {}
    void SetSpinReportFlag(bool) override {}
    void UpdateBalancesFromServer(const Tavo::StructuredData&) override {}
    void ReadBoosts(const Tavo::StructuredData&) override {}
    void SetXp(int64_t) override {}
    void SetHighScore(int64_t) override {}
    void SetShowRateMyApp(bool) override {}
    void SetInventoryFromServer(const Tavo::StructuredData::Node*) override {}
    bool HasDailyChallenge() const override { return false; }
    void RaiseMaxStarCats(int64_t) override {}
    void SetEventPageUrl(const std::string&) override {}
    Tavo::TourEntryCost TourCost(const std::string&) const override { return {}; }
    void TrackCurrencyFlow(const std::string&, int64_t, const std::string&, const std::string&) override {}
    void SetTourScorePost(const std::string&, int, const std::string&, const Tavo::StructuredData::Node*) override {}
    void ReadSharedReplyParts(const Tavo::StructuredData&) override {}
};

class SilentHighScoreHost final : public Tavo::IHighScoreResetHost {
public:
    void ResetUserTransientState() override {}
};

class LocalServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() /
                 ("tavo-localserver-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        StartServer();
        driver = NetTest::MakeHttpDriver();
        Tavo::NetworkServiceManager::SetDefaultHttpDriver(driver.get());
        manager = std::make_unique<Tavo::NetworkServiceManager>(driver.get());
        urls = std::make_shared<Tavo::URLManager>(Tavo::URLManager::RegistryWriter());
    }

    void TearDown() override
    {
        manager.reset();
        Tavo::NetworkServiceManager::DestroyInstance();
        Tavo::NetworkServiceManager::SetDefaultHttpDriver(nullptr);
        driver.reset();
        Tavo::SetRequestDeviceId("");
        StopServer();
        fs::remove_all(folder);
    }

    void StartServer()
    {
        game = std::make_unique<TavoServer::LocalGame>(folder.string());
        std::string error;
        ASSERT_TRUE(game->Prepare(error)) << error;
        server = std::make_unique<TavoServer::GameServer>();
        server->SetRequestLog([this](const TavoServer::ServerRequest& request, int status) {
            std::lock_guard<std::mutex> lock(logMutex);
            log.push_back(request.method + " " + request.path + " " + std::to_string(status));
        });
        TavoServer::AddLocalRoutes(*server, *game);
        ASSERT_TRUE(server->Start());
    }

    void StopServer()
    {
        if (server)
            server->Stop();
        server.reset();
        game.reset();
    }

    // A throttle's sampling probability as the program's metrics read it from the server (-1 when
    // the request never ended).
    double ServedSamplingProbability(const std::string& name)
    {
        Tavo::MetricsManager metrics;
        metrics.SetNetworkService(manager.get(), "MTR");
        metrics.SetServerUrl(server->GetServerUrl());
        metrics.SetClientVersion(Tavo::CurrentRequestIdentity().clientVersion);
        metrics.SetNetworkStatusSource([] { return 2; });
        metrics.RequestThrottles();
        if (!NetTest::RunUntil(
                *driver, [&metrics] { return !metrics.IsThrottleRequestPending(); }, 10.0))
            return -1;
        return metrics.GetSamplingProbability(name, 1.0);
    }

    // The login, identity and device values of the client's requests, as its own request code
    // builds them for this device.
    Tavo::RequestSpec CommonValues() const
    {
        Tavo::SetRequestDeviceId(device);
        const Tavo::RequestIdentity id = Tavo::CurrentRequestIdentity();
        Tavo::RequestSpec spec("VX_HAND_MADE", "");
        Tavo::AddUserAuthParams(spec, id, Tavo::LoginForm::Always);
        Tavo::AddIdentityAndDeviceParams(spec, id);
        return spec;
    }

    // The path of a route under the server, with the client's common values in the address and
    // the hand-made query after them.
    std::string Target(const std::string& path, const std::string& query) const
    {
        std::string target = TavoServer::GameServer::FullPath(path);
        char separator = '?';
        const Tavo::RequestSpec common = CommonValues();
        for (const auto& [key, value] : common.Query()) {
            target += separator + key + "=" + httplib::detail::encode_query_param(value);
            separator = '&';
        }
        return target + (separator == '?' && !query.empty() ? "?" + query.substr(1) : query);
    }

    // The hand-made body members with the client's common body values (its ids), which it sends
    // in the body and never in the address.
    std::string WithIdentity(const std::string& members) const
    {
        Json::Value body;
        if (!TavoServer::ParseJson(members, body) || !body.isObject())
            body = Json::Value(Json::objectValue);
        const Tavo::RequestSpec common = CommonValues();
        for (const auto& [key, value] : common.Body())
            if (!body.isMember(key))
                body[key] = value;
        return TavoServer::WriteJson(body);
    }

    // A request the program never sends (a peer's hostile input, or a route it has not), posted by
    // hand with the client's common values.
    Json::Value HandMade(const std::string& path, const std::string& query = "", const std::string& body = "{}",
                     int* status = nullptr)
    {
        httplib::Client client("127.0.0.1", server->GetPort());
        auto result = client.Post(Target(path, query), WithIdentity(body), "application/json");
        Json::Value value;
        if (!result)
            return value;
        if (status)
            *status = result->status;
        TavoServer::ParseJson(result->body, value);
        return value;
    }

    // Sends what the client's own request code built, through the client's network layer, as the
    // program on this device (`device`, a guest) sends it; the reply's JSON (null for a failed call).
    // `hostRoot`: the task joins its path to the server's root, not to the game server's address.
    Json::Value Send(const Tavo::RequestSpec& spec, bool hostRoot = false)
    {
        Tavo::SetRequestDeviceId(device);
        urls->SetLoopbackEnvironment(server->GetPort());
        const bool fromRoot = hostRoot || (!spec.Path().empty() && spec.Path().front() == '/');
        ClientRequest task(manager.get(), urls, spec, fromRoot ? server->GetRootUrl() : std::string());
        task.Update(driver.get());
        NetTest::RunUntil(*driver, [&task] { return task.GetStatus() >= Tavo::TASK_DONE; }, 10.0);
        Json::Value value;
        TavoServer::ParseJson(task.text, value);
        return value;
    }
    // The client's internal purchase (a currency purchase, a claim) as its store task builds it.
    Json::Value Buy(int kind, const std::string& sku, const std::string& transaction, const std::string& feature = "",
                    const std::string& shownPrice = "")
    {
        Tavo::InternalPurchaseArgs args;
        args.kind = kind;
        args.sku = sku;
        args.transactionId = transaction;
        args.spinBoardId = feature;
        args.shownPrice = shownPrice;
        Tavo::SetRequestDeviceId(device);
        return Send(Tavo::BuildInternalPurchaseRequest(Tavo::CurrentRequestIdentity(), args, Tavo::CurrentRequestSalts()));
    }
    // The client's wallet sync, as its task builds it.
    Json::Value SyncWallet(bool questProgress = false)
    {
        Tavo::SetRequestDeviceId(device);
        SilentWalletHost host;
        Tavo::VXGetUserWallet sync(manager.get(), urls, host);
        sync.SetUpdateQuestProgress(questProgress);
        return Send(sync.BuildRequest());
    }
    // The client's live-operations grant claim, as its task builds it.
    Json::Value ClaimGrant(int32_t currency, int64_t amount)
    {
        Tavo::SetRequestDeviceId(device);
        const Tavo::VXClaimLiveOpsGrantTask task(manager.get(), urls, Tavo::LiveOpsGrant{currency, amount, "", "CurrencyGrant", ""},
                                                 nullptr);
        return Send(task.BuildRequest());
    }

    // The plain reads, as their tasks build them for this device.
    template <typename Task, typename... Args>
    Json::Value Read(Args&&... args)
    {
        Tavo::SetRequestDeviceId(device);
        SilentReadHosts hosts;
        hosts.needsTutorial = tutorial;
        hosts.servicesProofHeld = proofHeld;
        hosts.servicesProofKey = environment.servicesProofKey;
        hosts.corvaneId = configPlayer;
        return Send(Task(manager.get(), urls, hosts, std::forward<Args>(args)...).BuildRequest());
    }
    Json::Value Quests() { return Read<Tavo::VXGetVKQCatalogueAndProgressTask>(); }
    Json::Value Products() { return Read<Tavo::VXGetProductListTask>(); }
    Json::Value Config(bool sendTutorial = false)
    {
        tutorial = sendTutorial;
        return Read<Tavo::VXGetClientConfigTask>();
    }
    Json::Value Tours() { return Read<Tavo::VXGetToursTask>(); }
    Json::Value TourProgress() { return Read<Tavo::VXRefreshTourProgressTask>(Me()); }
    Json::Value TourLeaderboard(const std::string& tour) { return Read<Tavo::VXGetTourLeaderboardTask>(Me(), tour); }
    Json::Value MessageCenter()
    {
        Tavo::SetRequestDeviceId(device);
        NetTest::QuietMessageCenterHost host(false, "");
        return Send(Tavo::VXGetMessageCenterConfig(manager.get(), urls, host).BuildRequest());
    }
    Json::Value WeeklyLeaderboard()
    {
        Tavo::SetRequestDeviceId(device);
        SilentSocialHost host;
        return Send(Tavo::VXGetLeaderboardTask(manager.get(), urls, host).BuildRequest());
    }
    // The player's name, as the profile-name task sends it.
    Json::Value StoreName(const std::string& name)
    {
        Tavo::SetRequestDeviceId(device);
        const Tavo::VXSetUserProfileName task(manager.get(), urls, name, [](int, int32_t) {});
        return Send(task.BuildRequest(), true);
    }
    std::string Me() const { return TavoServer::LocalGame::IdForDevice(device); }
    // The user report as its task builds it, naming the player `identity`.
    Json::Value Report(const std::string& identity, const std::string& coins, const std::string& rounds = "",
                       const std::string& tournamentRounds = "", const std::string& txn = "report-1")
    {
        Tavo::SetRequestDeviceId(device);
        ReportValuesHost host;
        host.identity = identity;
        host.coins = coins;
        host.rounds = rounds;
        host.tournamentRounds = tournamentRounds;
        host.txn = txn;
        return Send(Tavo::VXSendUserReportTask(manager.get(), urls, host).BuildRequest());
    }
    // The client's own user report `report` as the task sends it (with a peer's tampering, when
    // given).
    Json::Value ReportOf(Tavo::UserReport& report,
                         const std::map<std::string, std::optional<std::string>>& tampered = {})
    {
        Tavo::SetRequestDeviceId(device);
        ReportValuesHost host;
        host.identity = Me();
        host.fieldsOf = &report;
        host.tampered = tampered;
        host.txn = report.GetTransactionId();
        return Send(Tavo::VXSendUserReportTask(manager.get(), urls, host).BuildRequest());
    }
    // A hand-made report (its members as JSON text) with the client's common values and the
    // checksum the client's report makes of those members: what a peer that copied the client's
    // salt sends, signing what it likes. Members the checksum covers and the body lacks count as
    // empty, as the server reads them.
    Json::Value SignedReport(const std::string& members, int* status = nullptr)
    {
        Json::Value body;
        TavoServer::ParseJson(WithIdentity(members), body);
        if (!body.isMember("txn"))
            body["txn"] = "hand-made";
        const auto text = [&body](const char* name) {
            const Json::Value value = body.get(name, Json::Value());
            return value.isNull() ? std::string() : value.isString() ? value.asString() : TavoServer::WriteJson(value);
        };
        const std::string identity = text("secondary_id").empty() ? text("old_secondary_id") : text("secondary_id");
        const std::string score = text("new_score").empty() ? "0" : text("new_score");
        std::string signedText = identity + score;
        for (const char* name : {"coins", "currency1", "currency2", "currency3", "GameSessionTournamentReports", "xp",
                                 "medals", "rare_gem_payouts", "call_id"})
            signedText += text(name);
        body["checksum"] = Tavo::MD5ToHexString(signedText + Tavo::GetRequestSalt());
        return HandMade("iosUniversal/updateUserV2.php", "", TavoServer::WriteJson(body), status);
    }
    // A round as the board's end of round records it: its score, the coins it collected, and the
    // tournament and the rare gem it was played in and with (none when empty).
    static Tavo::GameRoundStats PlayedRound(int64_t score, int32_t coins, const std::string& tour = "",
                                            const std::string& gem = "")
    {
        Tavo::GameRoundStats round;
        round.mScore = score;
        round.mCoinsCollected = coins;
        round.mTourId = tour;
        round.mRareGem = gem;
        return round;
    }
    // A round's record as the client writes it in a report (its coin digest the client's).
    static std::string ReadText(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The client's request `spec` with one value a peer replaced, or left out (no value).
    static Tavo::RequestSpec Tampered(const Tavo::RequestSpec& spec, const std::string& name,
                                      const std::optional<std::string>& value)
    {
        Tavo::RequestSpec tampered(spec.Channel(), spec.Path());
        for (const auto* part : {&spec.Query(), &spec.Body()})
            for (const auto& [key, sent] : *part)
                if (key != name)
                    tampered.Add(key, sent);
                else if (value)
                    tampered.Add(key, *value);
        return tampered;
    }
    // A text as a JSON string's contents.
    static std::string Escaped(const std::string& text)
    {
        const std::string quoted = TavoServer::WriteJson(Json::Value(text));
        return quoted.substr(1, quoted.size() - 2);
    }
    static std::string RoundRecord(int64_t score, int32_t coins, const std::string& extra = "")
    {
        return R"({"score":)" + std::to_string(score) + R"(,"isDummy":false,"currenciesEarned":{"coins_collected":)" +
               std::to_string(coins) + R"(,"shards_collected":0},"currency_csm":")" +
               Tavo::GameSessionReport::ComputeCurrencyDigest(coins, 0) + "\"" + extra + "}";
    }
    // The client's report with `count` rounds of `coins` each in place of its own (the rounds'
    // list is not under the report's checksum): a peer's made-up rounds with good digests.
    static std::map<std::string, std::optional<std::string>> MadeUpRounds(int count, int32_t coins)
    {
        std::string rounds = "[";
        for (int i = 0; i < count; ++i)
            rounds += (i == 0 ? "" : ",") + RoundRecord(5000, coins);
        return {{"GameSessionReports", rounds + "]"}};
    }
    // The server's clock set to a moment for the scope.
    using ClockAt = TavoTest::LocalServerClockAt;
    // Noon of today, so the day's rewards and counts outside rounds stay one day's across a test.
    static Json::Int64 Noon() { return (std::time(nullptr) / 86400) * 86400 + 43200; }

    // The client's report from this device for the identity it names itself by, holding
    // `coinsHeld` coins: the claim the device that holds a player's data makes of its record.
    Json::Value ReportHolding(Json::Int64 coinsHeld)
    {
        Tavo::PlayerDataCache player(nullptr);
        Tavo::UserReport& report = player.GetUserReport();
        DataTest::CurrencyDeltasDouble deltas;
        deltas.balances[0] = coinsHeld;
        report.SetCurrencyDeltas(&deltas);
        Tavo::SetRequestDeviceId(device);
        ReportValuesHost host;
        host.identity = environment.corvaneId;
        host.fieldsOf = &report;
        host.txn = report.GetTransactionId();
        return Send(Tavo::VXSendUserReportTask(manager.get(), urls, host).BuildRequest());
    }

    Json::Value ResetHighScore()
    {
        Tavo::SetRequestDeviceId(device);
        SilentHighScoreHost host;
        return Send(Tavo::VXResetHighScoreTask(manager.get(), urls, host).BuildRequest());
    }
    // The account deletion as the program runs it (its task in its sequence): whether the server
    // confirmed it (the task ends cancelled once the program wiped its data, in error when refused).
    bool DeleteAccount()
    {
        Tavo::SetRequestDeviceId(device);
        urls->SetLoopbackEnvironment(server->GetPort());
        auto* task = new Tavo::VXDeleteMyAccount(manager.get(), urls);
        Tavo::ConnectedDataTaskSequence sequence(Tavo::VXDeleteMyAccount::kSequenceName);
        sequence.AddTask(task);
        task->Update(driver.get());
        NetTest::RunUntil(*driver, [&] { return Tavo::IsFinalTaskStatus(task->GetStatus()); }, 10.0);
        return task->GetStatus() == Tavo::TASK_CANCELLED;
    }

    // The identity upgrade of the player `player` as the client's task sends it from this device;
    // a secret its reply gave is in `environment.servicesProofs`.
    void UpgradeIdentity(const std::string& player)
    {
        Tavo::SetRequestDeviceId(device);
        urls->SetLoopbackEnvironment(server->GetPort());
        Tavo::VXUpgradeCorvane upgrade(manager.get(), urls, "", player);
        NetTest::RunUntil(
            *driver,
            [&] {
                upgrade.Update(driver.get());
                return Tavo::IsFinalTaskStatus(upgrade.GetStatus());
            },
            10.0);
        Tavo::VXUpgradeCorvane::ResetUpgradeStateForTesting();
    }
    // The central services' own clients for their player `servicesId`, their requests proven with
    // `proof` as the bearer token the program's services send.
    struct ServicesClient {
        ServicesClient(int port, const std::string& servicesId, const std::string& proof)
            : id(servicesId), endpoint("http://127.0.0.1:" + std::to_string(port))
        {
            TavoTest::SendToServer(*platform, port);
            platform->setStoreValue(static_cast<int>(vokcentralservices::StringStoreKey::UserID), servicesId);
            platform->setStoreValue(static_cast<int>(vokcentralservices::StringStoreKey::AnalyticsID), "a1");
            network = std::make_shared<vokcentralservices::NetworkService>(platform, logger, std::nullopt,
                                                                           [proof] { return proof; });
        }
        vokcentralservices::AccountResult Account(vokcentralservices::IAccountService::Request request) const
        {
            vokcentralservices::AccountService::Settings settings;
            settings.gameId = "com.example.game";
            settings.marketplace = "Apple";
            settings.endpoint = endpoint;
            settings.session = [] { return std::string(); };
            auto account = vokcentralservices::AccountService::create(platform, logger, network, settings);
            vokcentralservices::AccountResult answer;
            account->accountRequest(request, [&answer](const vokcentralservices::AccountResult& r) { answer = r; });
            return answer;
        }
        // The revenue id the service holds for the player once it is sent this one (an alias, which
        // replaces the one held), or the refusal's reason.
        std::string SendRevenueId(const std::string& revId) const
        {
            vokcentralservices::RevIDService service(logger, network, "com.example.game", "linux", endpoint);
            std::string answer;
            service.queryRevID(id, true, revId,
                               [&answer](const std::string& error, const std::string& held, const std::string&) {
                                   answer = error.empty() ? held : "refused: " + error;
                               });
            return answer;
        }

        std::shared_ptr<vokcentralservices::test::FakePlatform> platform =
            std::make_shared<vokcentralservices::test::FakePlatform>();
        vokcentralservices::Logger logger{platform, nullptr, vokcentralservices::Logger::acceptAll(), false, false};
        std::shared_ptr<vokcentralservices::NetworkService> network;
        std::string id;
        std::string endpoint;
    };
    ServicesClient Services(const std::string& servicesId, const std::string& proof) const
    {
        return ServicesClient(server->GetPort(), servicesId, proof);
    }

    fs::path folder;
    bool tutorial = false;
    // Whether the device says it keeps the secret of its player's last login.
    bool proofHeld = false;
    // The player the reads name (the program's copy of its confirmed id); none: the device's own.
    std::string configPlayer;
    std::string device = "device-1";
    std::unique_ptr<Tavo::CurlHttpDriver> driver;
    std::unique_ptr<Tavo::NetworkServiceManager> manager;
    std::shared_ptr<Tavo::URLManager> urls;
    NetTest::FakeRequestEnvironment environment;
    NetTest::ScopedRequestEnvironment scopedEnvironment{&environment};
    std::unique_ptr<TavoServer::LocalGame> game;
    std::unique_ptr<TavoServer::GameServer> server;
    std::mutex logMutex;
    std::vector<std::string> log;
};

// A file the server reads whole: a folder in its place or a missing one reads as nothing, and a
// route's read of a folder throws (its request ends with a 500) instead of answering with nothing.
TEST_F(LocalServerTest, AFileReadWholeIsReadInFullOrNotAtAll)
{
    const fs::path scratch = folder / "reads";
    fs::create_directories(scratch / "a-folder");
    std::string big(200 * 1024 + 7, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 31 % 251);
    std::ofstream(scratch / "big.bin", std::ios::binary) << big;
    std::ofstream(scratch / "empty.txt", std::ios::binary);
    struct Case {
        const char* name;
        bool read;
        std::string text;
        bool servedThrows;
    };
    const Case cases[] = {
        {"big.bin", true, big, false},
        {"empty.txt", true, "", false},
        {"missing.txt", false, "", false},
        {"a-folder", false, "", true},
    };
    for (const Case& c : cases) {
        std::string text = "left over";
        EXPECT_EQ(TavoServer::ReadWholeFile(scratch / c.name, text), c.read) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        std::string served = "left over";
        if (c.servedThrows) {
            EXPECT_ANY_THROW(TavoServer::ReadServedFile(scratch / c.name, served)) << c.name;
        } else {
            EXPECT_EQ(TavoServer::ReadServedFile(scratch / c.name, served), c.read) << c.name;
            EXPECT_EQ(served, c.text) << c.name;
        }
    }
}

TEST_F(LocalServerTest, PrepareWritesEveryDataFileOnceAndKeepsEditedFiles)
{
    for (const std::string& name : TavoServer::LocalGame::DataFileNames())
        EXPECT_TRUE(fs::exists(folder / "data" / name)) << name;
    std::ofstream(folder / "data" / "throttles.json") << R"({"Edited":{"value":0.25}})";
    StopServer();
    StartServer();
    // The edited throttle as the program's metrics read it.
    EXPECT_DOUBLE_EQ(ServedSamplingProbability("Edited"), 0.25);
}

TEST_F(LocalServerTest, ADataFileEditedUnderTheRunningServerIsServedAtTheNextRequest)
{
    // Each edit keeps the file's size, inode and modification time, as a second write within the
    // same tick of the file system's clock would: only its text tells the edit.
    const fs::path throttles = folder / "data" / "throttles.json";
    std::ofstream(throttles) << R"({"Edited":{"value":0.25}})";
    const fs::file_time_type stamp = fs::last_write_time(throttles);
    const struct {
        const char* text;
        double probability;
    } edits[] = {
        {R"({"Edited":{"value":0.25}})", 0.25},
        {R"({"Edited":{"value":0.75}})", 0.75},
        {R"({"Edited":{"value":0.5}} )", 0.5},
        {R"({"Edited":{"value":0.75}})", 0.75},
    };
    for (const auto& edit : edits) {
        std::fstream(throttles, std::ios::in | std::ios::out | std::ios::binary) << edit.text;
        fs::last_write_time(throttles, stamp);
        EXPECT_DOUBLE_EQ(ServedSamplingProbability("Edited"), edit.probability) << edit.text;
    }
}

TEST_F(LocalServerTest, EveryRouteOfTheTablesAnswersAndIsLogged)
{
    // Routes with a "*" segment stand for many paths and are tested on their own, as is the
    // tracking post, which refuses any body but a list of sessions (the player-services tests).
    std::vector<std::string> paths;
    for (const std::string& path : TavoServer::LocalRoutePaths()) {
        if (path.find('*') == std::string::npos && path != "/tracking/api/core/logEvent")
            paths.push_back(path);
    }
    ASSERT_GT(paths.size(), 40u);
    // Each carries the login, identity and device block of the client's requests, as its own
    // request code builds it.
    Tavo::SetRequestDeviceId(device);
    const Tavo::RequestIdentity id = Tavo::CurrentRequestIdentity();
    for (const std::string& path : paths) {
        Tavo::RequestSpec spec("VX_EVERY_ROUTE", path);
        Tavo::AddUserAuthParams(spec, id, Tavo::LoginForm::Always);
        Tavo::AddIdentityAndDeviceParams(spec, id);
        Send(spec);
    }
    std::lock_guard<std::mutex> lock(logMutex);
    ASSERT_EQ(log.size(), paths.size());
    for (size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(log[i], "POST " + TavoServer::GameServer::FullPath(paths[i]) + " 200");
}

TEST_F(LocalServerTest, TheListeningSocketQueuesTheClientsLaunchBurst)
{
    // The client opens up to eleven connections at once at launch: each must wait in the queue
    // while the accept thread waits for a processor, not be dropped for a second's SYN retry.
    EXPECT_GE(ListenQueueLength(server->GetPort()), 32);
}

// A held path keeps its requests waiting, counted, while other paths answer; the release answers
// them with the route's own reply, and a stop ends the wait of those held still.
TEST_F(LocalServerTest, AHeldPathAnswersOnlyOnceReleasedOrStopped)
{
    const std::string held = "kruspV2/getAllTournaments.php";
    server->HoldReplies(held);
    const auto wait = [](const std::function<bool()>& done) {
        for (int i = 0; i < 1000 && !done(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return done();
    };
    const auto ask = [this](const std::string& path, int& status) {
        httplib::Client client("127.0.0.1", server->GetPort());
        client.set_read_timeout(30, 0);
        auto result = client.Get(Target(path, ""));
        status = result ? result->status : -1;
    };
    int first = 0, second = 0, other = 0;
    std::thread waiting([&] { ask(held, first); });
    ASSERT_TRUE(wait([&] { return server->CountHeld(held) == 1; }));
    ask("kruspV2/getQuests.php", other);
    EXPECT_EQ(other, 200) << "another path answers meanwhile";
    EXPECT_EQ(first, 0) << "the held request is not answered yet";
    // What a test whose client waited in vain is told: the held request, with its connection's
    // port, is being answered, and the other one was answered.
    const std::string seen = server->DescribeRecent(4);
    const std::vector<TavoServer::ServedSpan> unanswered = server->GetUnansweredSpans();
    ASSERT_EQ(unanswered.size(), 1u) << seen;
    EXPECT_GT(unanswered[0].peerPort, 0);
    EXPECT_EQ(seen.rfind("being answered: " + TavoServer::GameServer::FullPath(held) + " (port " +
                             std::to_string(unanswered[0].peerPort) + ", arrived ",
                         0),
              0u)
        << seen;
    EXPECT_NE(
        seen.find("; the last answered: " + TavoServer::GameServer::FullPath("kruspV2/getQuests.php") + " (port "),
        std::string::npos)
        << seen;
    server->ReleaseReplies(held);
    waiting.join();
    EXPECT_EQ(first, 200);
    EXPECT_EQ(server->CountHeld(held), 0);

    server->HoldReplies(held);
    std::thread stopped([&] { ask(held, second); });
    ASSERT_TRUE(wait([&] { return server->CountHeld(held) == 1; }));
    server->Stop();
    stopped.join();
    EXPECT_EQ(server->CountHeld(held), 0) << "the stop ended the wait";
}

TEST_F(LocalServerTest, MalformedCommonValuesAreRefusedAndUnknownPathsAreNotFound)
{
    httplib::Client client("127.0.0.1", server->GetPort());
    // Common values the program never sends (a peer's hostile input).
    for (const char* query : {"?platform=2", "?client_version=1x", "?client_version="}) {
        auto result = client.Get("/vtr/mobile/kruspV2/getQuests.php" + std::string(query));
        ASSERT_TRUE(result) << query;
        Json::Value reply;
        ASSERT_TRUE(TavoServer::ParseJson(result->body, reply));
        EXPECT_EQ(reply["error_code"].asInt(), 101) << query;
    }
    int status = 0;
    HandMade("kruspV2/noSuchRoute.php", "", "{}", &status);  // a route the program has not
    EXPECT_EQ(status, 404);
}

TEST_F(LocalServerTest, ARouteMeetingDataOfAnUnexpectedShapeFailsThatRequestOnly)
{
    // jsoncpp throws when a non-object is read by key: what a data file edited by hand can cause.
    server->AddRoute("kruspV2/shapeless.php", [](const TavoServer::ServerRequest&, TavoServer::GameServer&) {
        const Json::Value number = 1;
        return TavoServer::ServerReply::Json(number["key"].asString());
    });
    int status = 0;
    HandMade("kruspV2/shapeless.php", "", "{}", &status);
    EXPECT_EQ(status, 500);
    EXPECT_EQ(Quests()["quests"].size(), 1u);
}

TEST_F(LocalServerTest, PlayerStateIsKeptInItsFileAcrossRestarts)
{
    StoreName("Sunny");
    // The reports that raise these are the program's own (ProgramUserReportTest sends them).
    game->WithPlayer(TavoServer::LocalGame::IdForDevice(device), [](Json::Value& player) {
        player["high_score"] = 4200;
        player["xp"] = 31;
    });
    StopServer();
    StartServer();
    const Json::Value config = Config();
    EXPECT_EQ(config["userName"].asString(), "Sunny");
    EXPECT_EQ(config["high_score"].asString(), "4200");
    EXPECT_EQ(config["xp"].asString(), "31");
    EXPECT_EQ(config["corvaneId"].asString(), TavoServer::LocalGame::IdForDevice(device));
    EXPECT_TRUE(fs::exists(folder / "players" / (TavoServer::LocalGame::IdForDevice(device) + ".json")));
}

TEST_F(LocalServerTest, PlayerIdsNeverSteerAPathOutOfTheFolder)
{
    struct Case {
        std::string id;
        bool plain;
    };
    const Case cases[] = {{"cv-42", true}, {"../../escape", false}, {"/tmp/abs", false},
                          {"a/b", false},  {"..", false},           {std::string(65, 'a'), false}};
    for (const Case& c : cases) {
        const std::string name = TavoServer::LocalGame::PlayerFileName(c.id);
        EXPECT_EQ(name == c.id, c.plain) << c.id;
        EXPECT_EQ(name.find_first_of("/."), std::string::npos) << c.id;
    }
    // An id the program never sends (a peer's hostile input) stays inside the folder.
    HandMade("/events/storeName.php", "", R"({"secondary_id":"../../escape","userName":"Sunny"})");
    EXPECT_FALSE(fs::exists(folder.parent_path() / "escape.json"));
    EXPECT_TRUE(fs::exists(folder / "players" / (TavoServer::LocalGame::PlayerFileName("../../escape") + ".json")));
}

// The stand-in store's receipts are granted once (ValidateReceiptTaskTest sends them with the
// program's own request); a receipt no store of the program makes (a peer's hostile input) is
// refused and grants nothing.
TEST_F(LocalServerTest, AForeignReceiptIsRefused)
{
    const Json::Value forged = HandMade("iosUniversal/validateReciptV2.php", "", R"({"receipt":"forged"})");
    EXPECT_EQ(forged["error_code"].asInt(), 100);
    EXPECT_EQ(game->GetPlayer(TavoServer::LocalGame::IdForDevice(device)).get("coins", 1000).asInt(), 1000);
}

// The catalogue's free coins: claimed once per activation period (the product list then tells
// when), or paid by a watched ad up to the day's limit; each transaction is credited once.
TEST_F(LocalServerTest, TheFreeCoinsAreClaimedOncePerPeriodOrPaidByAnAdUpToTheLimit)
{
    const ClockAt clock(Noon());
    using Kind = Tavo::InternalPurchaseArgs;
    const auto buy = [this](int kind, const std::string& transaction) { return Buy(kind, "freecoins", transaction); };
    const Json::Value claimed = buy(Kind::Claim, "c1");
    EXPECT_EQ(claimed["status"].asString(), "successfull");
    EXPECT_EQ(claimed["rewards"]["coins_bought"].asInt(), 250);
    EXPECT_EQ(claimed["wallet"]["coins"].asInt(), 1250);
    const Json::Value again = buy(Kind::Claim, "c2");
    EXPECT_EQ(again["status"].asString(), "failed");
    EXPECT_EQ(again["reason"].asString(), "already claimed");
    EXPECT_GT(again["freeChestLastSetTime"].asInt64(), 0);
    Json::Value free;
    const Json::Value list = Products();
    for (const Json::Value& product : list["products"])
        for (const Json::Value& entry : product["groups"][0]["skus"])
            if (entry["sku"].asString() == "freecoins") free = entry;
    EXPECT_EQ(free["lastClaimedTime"].asInt64(), again["freeChestLastSetTime"].asInt64());

    // Three ads a day; a transaction sent again is not credited again.
    for (const char* transaction : {"a1", "a2", "a3"})
        EXPECT_EQ(buy(Kind::AdSource, transaction)["rewards"]["coins_bought"].asInt(), 250) << transaction;
    const Json::Value repeated = buy(Kind::AdSource, "a3");
    EXPECT_EQ(repeated["status"].asString(), "successfull");
    EXPECT_FALSE(repeated["rewards"].isMember("coins_bought"));
    EXPECT_EQ(buy(Kind::AdSource, "a4")["reason"].asString(), "ad limit reached");
    EXPECT_EQ(game->GetPlayer(TavoServer::LocalGame::IdForDevice(device))["coins"].asInt(), 2000);
    // A kind of request the program never sends for free coins (a peer's hostile input).
    EXPECT_EQ(HandMade("kruspV2/purchaseCurrency.php", "&sku=freecoins&requestType=gift&transactionId=g1")["error_code"].asInt(),
              101);
}

// The tutorial's free chest (the sku the default configuration's tutorial data names, which the
// default catalogue offers at no price): a claim grants the chest's rewards once per player, a
// retry of that claim is answered what it got, and a second claim gets nothing (the chest has no
// period to wait out).
TEST_F(LocalServerTest, TheTutorialsFreeChestIsNamedByTheConfigurationAndClaimedOncePerPlayer)
{
    using Kind = Tavo::InternalPurchaseArgs;
    const std::string sku = Config()["ftue"]["ftuefreechestsku"].asString();
    ASSERT_EQ(sku, "freemystery");
    const Json::Value claimed = Buy(Kind::Claim, "com.krusp.match3.chest." + sku, "f1");
    EXPECT_EQ(claimed["status"].asString(), "successfull");
    EXPECT_EQ(claimed["rewards"]["coins_bought"].asInt(), 300);
    ASSERT_EQ(claimed["rewards"]["gem_bought"].size(), 1u);
    EXPECT_EQ(claimed["rewards"]["gem_bought"][0]["name"].asString(), "zuvevadod");
    EXPECT_EQ(claimed["wallet"]["coins"].asInt(), 1300);
    EXPECT_EQ(Buy(Kind::Claim, sku, "f1")["rewards"], claimed["rewards"]) << "a retry is answered what it got";
    const Json::Value again = Buy(Kind::Claim, sku, "f2");
    EXPECT_EQ(again["status"].asString(), "failed");
    EXPECT_EQ(again["reason"].asString(), "already claimed");
    const Json::Value player = game->GetPlayer(TavoServer::LocalGame::IdForDevice(device));
    EXPECT_EQ(player["coins"].asInt(), 1300);
    EXPECT_EQ(player["uberGemGrants"]["zuvevadod"].asInt(), 1);
}

// A chest sold for coins: the price is taken and its guaranteed and drawn rewards granted in one
// step, once per transaction; without the coins, for a real-money pack or an unknown sku nothing
// changes and the reply says why.
TEST_F(LocalServerTest, ACatalogueProductBoughtWithACurrencyIsChargedAndGrantedOnce)
{
    const auto buy = [this](const std::string& sku, const std::string& transaction) {
        return Buy(Tavo::InternalPurchaseArgs::Currency, sku, transaction);
    };
    const std::string id = TavoServer::LocalGame::IdForDevice(device);
    const Json::Value bought = buy("com.krusp.match3.chest.treasure", "t1");
    EXPECT_EQ(bought["status"].asString(), "successfull");
    EXPECT_EQ(bought["rewards"]["currency1_bought"].asInt(), 20);
    EXPECT_EQ(bought["rewards"]["coins_bought"].asInt(), 100);
    ASSERT_EQ(bought["rewards"]["gem_bought"].size(), 1u);
    EXPECT_EQ(bought["rewards"]["gem_bought"][0]["name"].asString(), "vozevor");
    EXPECT_EQ(bought["wallet"]["coins"].asInt(), 600);
    EXPECT_EQ(bought["wallet"]["currency1"].asInt(), 20);
    EXPECT_EQ(bought["inventory"]["uberGemGrants"]["vozevor"].asInt(), 1);
    // The same transaction again is answered what it got, and charged nothing more.
    const Json::Value retried = buy("treasure", "t1");
    EXPECT_EQ(retried["rewards"], bought["rewards"]);
    EXPECT_EQ(retried["wallet"]["coins"].asInt(), 600);

    struct Refusal {
        const char* sku;
        const char* reason;
    };
    // The last two the program never sends (it buys a real-money pack through the platform
    // store, and only products of the catalogue): a peer's input.
    const Refusal refusals[] = {{"treasure", "Insufficient balance"},  // 200 coins left after the second chest
                                {"large", "Invalid Currency"},          // paid through the platform store
                                {"no.such.thing", "Invalid product"}};
    EXPECT_EQ(buy("treasure", "t2")["status"].asString(), "successfull");
    for (const Refusal& refusal : refusals) {
        const Json::Value reply = buy(refusal.sku, std::string("r-") + refusal.sku);
        EXPECT_EQ(reply["status"].asString(), "failed") << refusal.sku;
        EXPECT_EQ(reply["reason"].asString(), refusal.reason) << refusal.sku;
        EXPECT_FALSE(reply.isMember("rewards")) << refusal.sku;
    }
    const Json::Value player = game->GetPlayer(id);
    EXPECT_EQ(player["coins"].asInt(), 200);
    EXPECT_EQ(player["currency1"].asInt(), 40);
    EXPECT_EQ(player["uberGemGrants"]["vozevor"].asInt(), 2);

    // A refusal for want of coins names the price the server asked, so that a device that showed
    // another price (the catalogue changed since it read it) can say so: raised, the new one.
    const Json::Value poor = buy("treasure", "p1");
    EXPECT_EQ(poor["currencyType"].asString(), "coins");
    EXPECT_EQ(poor["price"].asString(), "500");
    std::string products = TavoServer::LocalGame::DefaultDataFile("products.json");
    const size_t price = products.find(R"("currencyType": "coins", "price": "500")");
    ASSERT_NE(price, std::string::npos);
    products.replace(price, 39, R"("currencyType": "coins", "price": "900")");
    std::ofstream(folder / "data" / "products.json") << products;
    const Json::Value raised = buy("treasure", "p2");
    EXPECT_EQ(raised["reason"].asString(), "Insufficient balance");
    EXPECT_EQ(raised["price"].asString(), "900");
    EXPECT_EQ(game->GetPlayer(id)["coins"].asInt(), 200);

    // A purchase that names the price it showed is never charged another, whatever the balance:
    // refused as a changed price, with the price asked. The price shown buys.
    game->WithPlayer(id, [](Json::Value& p) { p["coins"] = 5000; });
    for (const char* shown : {"500", "1000"}) {
        const Json::Value moved = Buy(Tavo::InternalPurchaseArgs::Currency, "treasure", std::string("s-") + shown, "", shown);
        EXPECT_EQ(moved["status"].asString(), "failed") << shown;
        EXPECT_EQ(moved["reason"].asString(), "Price changed") << shown;
        EXPECT_EQ(moved["currencyType"].asString(), "coins") << shown;
        EXPECT_EQ(moved["price"].asString(), "900") << shown;
    }
    EXPECT_EQ(game->GetPlayer(id)["coins"].asInt(), 5000);
    EXPECT_EQ(Buy(Tavo::InternalPurchaseArgs::Currency, "treasure", "s-900", "", "900")["status"].asString(), "successfull");
    EXPECT_EQ(game->GetPlayer(id)["coins"].asInt(), 4200);
}

// The quest's secret treasure: the configuration names it and says whether this player found it;
// its claim grants the named product free, once, and nothing else is given that way.
TEST_F(LocalServerTest, TheQuestsSecretTreasureIsNamedByTheConfigurationAndClaimedOnce)
{
    const auto claim = [this](const std::string& sku, const std::string& transaction) {
        return Buy(Tavo::InternalPurchaseArgs::EasterEggClaim, sku, transaction, "quest");
    };
    const Json::Value before = Config()["easterEgg"];
    EXPECT_EQ(before["easterSku"].asString(), "chests.treasure");
    EXPECT_FALSE(before["questEasterClaim"].asBool());
    EXPECT_EQ(claim("com.krusp.match3.coins.small", "e0")["reason"].asString(), "Invalid product");
    const Json::Value found = claim("com.krusp.match3.chest.treasure", "e1");
    EXPECT_EQ(found["status"].asString(), "successfull");
    EXPECT_EQ(found["rewards"]["coins_bought"].asInt(), 100);
    EXPECT_EQ(found["wallet"]["coins"].asInt(), 1100) << "nothing charged";
    EXPECT_EQ(claim("treasure", "e1")["rewards"], found["rewards"]) << "a retry is answered what it got";
    EXPECT_EQ(claim("treasure", "e2")["reason"].asString(), "already claimed");
    EXPECT_TRUE(Config()["easterEgg"]["questEasterClaim"].asBool());
    EXPECT_EQ(game->GetPlayer(Me())["coins"].asInt(), 1100);
}

// The free-coins videos the server counted today come back with the configuration, so the
// client's daily limit survives a restart.
TEST_F(LocalServerTest, TheConfigurationCarriesTodaysFreeCoinsVideos)
{
    const ClockAt clock(Noon());
    EXPECT_EQ(Config()["adCapData"]["freeCoins"]["count"].asString(), "0");
    Tavo::SetRequestDeviceId(device);
    SilentSpinHosts hosts;
    for (int watched = 0; watched < 2; ++watched)
        Send(Tavo::VXTrackAdRewardTask(manager.get(), urls, hosts, "", Tavo::VXTrackAdRewardTask::kFreeCoins).BuildRequest());
    EXPECT_EQ(Config()["adCapData"]["freeCoins"]["count"].asString(), "2");
}

// A free-coins video reported under its transaction is counted once however often the report
// comes: a repeat (its answer was lost) is answered with the day's count; another video counts.
TEST_F(LocalServerTest, AFreeCoinsVideoReportedAgainUnderItsTransactionCountsOnce)
{
    const ClockAt clock(Noon());
    Tavo::SetRequestDeviceId(device);
    SilentSpinHosts hosts;
    const auto report = [&](const std::string& txn) {
        Tavo::VXTrackAdRewardTask task(manager.get(), urls, hosts, "", Tavo::VXTrackAdRewardTask::kFreeCoins, txn);
        return Send(task.BuildRequest())["usage"]["freeCoins"]["count"].asString();
    };
    // Transactions of the form the client makes: 32 hexadecimal digits.
    const std::string first = "0123456789abcdef0123456789abcdef";
    EXPECT_EQ(report(first), "1");
    EXPECT_EQ(report(first), "1");
    EXPECT_EQ(report("fedcba9876543210fedcba9876543210"), "2");
    EXPECT_EQ(report(first), "2");
    EXPECT_EQ(Config()["adCapData"]["freeCoins"]["count"].asString(), "2");
}

// A player the server bars from tournaments is told so with the configuration the program asks
// for; anyone else's configuration says nothing of it.
TEST_F(LocalServerTest, TheConfigurationOfABarredPlayerCarriesTheBan)
{
    EXPECT_FALSE(Config().isMember("tournament_ban"));
    game->WithPlayer(TavoServer::LocalGame::IdForDevice(device), [](Json::Value& p) { p["tournamentBan"] = true; });
    EXPECT_TRUE(Config()["tournament_ban"].asBool());
}

TEST_F(LocalServerTest, ALiveOpsGrantIsHonouredOnlyWhenTheServerIssuedIt)
{
    const std::string path = "kruspV2/claimLiveOpsGrant.php";
    EXPECT_EQ(ClaimGrant(0, 100)["error_code"].asInt(), 100);
    game->WithPlayer(TavoServer::LocalGame::IdForDevice(device), [](Json::Value& p) {
        Json::Value grant;
        grant["currency"] = "coins";
        grant["amount"] = 100;
        p["liveOpsGrants"].append(grant);
    });
    const Json::Value before = game->GetPlayer(TavoServer::LocalGame::IdForDevice(device));
    const Json::Value first = ClaimGrant(0, 100);
    EXPECT_EQ(first["wallet"]["coins"].asInt64(), before.get("coins", 0).asInt64() + 100);
    EXPECT_EQ(ClaimGrant(0, 100)["error_code"].asInt(), 100);
    // Currencies and amounts the program never asks for (a peer's hostile input, signed as the
    // client signs) are refused.
    const std::string signedBy =
        "&checksum=" +
        Tavo::ComputeRequestChecksumWith(Tavo::GetRequestChecksumSalt(), Tavo::CurrentRequestIdentity().secondaryId);
    for (const char* bad : {"&currency=9&amount=1", "&currency=0&amount=-5", "&currency=0&amount=1e9", "&currency=0"}) {
        const Json::Value reply = HandMade(path, bad + signedBy);
        EXPECT_EQ(reply["error_code"].asInt(), 101) << bad;
        EXPECT_EQ(reply["reason"].asString().find("checksum"), std::string::npos) << reply;
    }
}

TEST_F(LocalServerTest, AMessageCarryingACurrencyGrantIssuesItOnce)
{
    std::ofstream(folder / "data" / "messages.json") << R"({"messages": {"pokes": [
        {"messageId": "gift-1", "deepLinkUrl": "currencygrant=goldbars,40"},
        {"messageId": "bad-1", "deepLinkUrl": "currencygrant=goldbars,-4"},
        {"messageId": "bad-2", "deepLinkUrl": "currencygrant=gold,4"},
        {"messageId": "plain", "description": "hello"}], "other": 7}})";
    EXPECT_EQ(ClaimGrant(1, 40)["error_code"].asInt(), 100);
    EXPECT_EQ(MessageCenter()["messages"]["pokes"].size(), 4u);
    MessageCenter();  // listed again: still one grant
    const Json::Value player = game->GetPlayer(TavoServer::LocalGame::IdForDevice(device));
    ASSERT_EQ(player["liveOpsGrants"].size(), 1u);
    const Json::Value paid = ClaimGrant(1, 40);
    EXPECT_EQ(paid["wallet"]["currency1"].asInt64(), player.get("currency1", 0).asInt64() + 40);
    EXPECT_EQ(ClaimGrant(1, 40)["error_code"].asInt(), 100);
}

// A clear the client sends for a tab removes the messages it names from the player's lists for
// good; sent again it changes nothing more, and the messages it does not name stay listed.
TEST_F(LocalServerTest, AClearedTabsMessagesAreNoLongerListed)
{
    std::ofstream(folder / "data" / "messages.json") << R"({"messages": {"pokes": [
        {"messageId": "a", "description": "one"}, {"messageId": "b", "description": "two"},
        {"messageId": "c", "description": "three"}], "news": [{"messageId": "n", "description": "news"}]}})";
    // The host the clear asks for the tab's messages: the ones the player's page shows.
    class Tab : public NetTest::QuietMessageCenterHost {
    public:
        Tab() : QuietMessageCenterHost(false, "") {}
        std::vector<std::string> MessageIdsOfTab(int32_t) override { return ids; }
        std::vector<std::string> ids;
    } tab;
    const auto listed = [this](const char* name) {
        std::vector<std::string> ids;
        const Json::Value reply = MessageCenter();
        for (const Json::Value& message : reply["messages"][name])
            ids.push_back(message["messageId"].asString());
        return ids;
    };
    ASSERT_EQ(listed("pokes"), (std::vector<std::string>{"a", "b", "c"}));
    tab.ids = {"a", "c"};
    for (int sent = 0; sent < 2; ++sent) {
        EXPECT_EQ(
            Send(Tavo::VXClearMessageCenterMsgsTask(manager.get(), urls, tab, 0).BuildRequest())["result"].asString(),
            "success");
        EXPECT_EQ(listed("pokes"), (std::vector<std::string>{"b"}));
        EXPECT_EQ(listed("news"), (std::vector<std::string>{"n"}));
    }
    EXPECT_EQ(game->GetPlayer(TavoServer::LocalGame::IdForDevice(device))["clearedMessages"].size(), 2u);
}

// What a clear's "removeAll" names, whatever a peer sends: only whole ids of texts, each once.
TEST_F(LocalServerTest, AClearTakesOnlyTheIdsItsTextNamesWhole)
{
    struct Case {
        const char* text;
        std::vector<std::string> ids;
    };
    const std::vector<Case> cases = {
        {R"({"msgIds":["a","b"]})", {"a", "b"}},
        {R"({"msgIds":[]})", {}},
        {R"({"msgIds":["a",7,"",null,{"x":1},"a","c"]})", {"a", "c"}},
        {R"({"msgIds":"a"})", {}},
        {R"(["a"])", {}},
        {"not json", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TavoServer::ClearedMessageIds(c.text), c.ids) << c.text;
    const std::string longId(TavoServer::kLongestMessageId + 1, 'x');
    EXPECT_TRUE(TavoServer::ClearedMessageIds(R"({"msgIds":[")" + longId + R"("]})").empty());
    std::string many = R"({"msgIds":[)";
    for (std::size_t i = 0; i < TavoServer::kMostClearedMessages + 5; ++i)
        many += (i != 0 ? ",\"" : "\"") + std::to_string(i) + "\"";
    EXPECT_EQ(TavoServer::ClearedMessageIds(many + "]}").size(), TavoServer::kMostClearedMessages);
}

// (The metrics batches and exception reports the program sends become lines of "metrics.log" and
// "client-errors.log": MetricsManagerTest and ExceptionReportTest send them with its own code.)

// The secret a device proves its player to the central services with is the one its login (the
// identity upgrade's reply, or the configuration's) gave it: given once, never again to a device
// that says it lost its own, kept across the server's restarts; the device's id, and whatever else is made of the player's id,
// proves nothing and writes nothing. A record of an older folder, without a secret, gets one at the
// next login, once.
TEST_F(LocalServerTest, TheCentralServicesTakeOnlyTheSecretTheLoginGave)
{
    // The account status, as the central services' own client asks it (a GET naming the player).
    const auto statusWith = [this](const std::string& proof) {
        const vokcentralservices::AccountResult answer =
            Services("S_" + Me(), proof).Account(vokcentralservices::IAccountService::Request::Status);
        return answer.status == "ACTIVE" ? 2000 : answer.code;
    };
    // The first bind, the identity upgrade as the client's task sends it: the device keeps the
    // secret its reply gives for the player.
    UpgradeIdentity(Me());
    const std::string proof = environment.servicesProofs[Me()];
    ASSERT_EQ(proof.size(), 64u);
    proofHeld = true;
    EXPECT_FALSE(Config().isMember("servicesProof"));  // kept: the login gives none again
    const std::string holders = (folder / "players-held" / (Me() + ".json")).string();
    const std::string services =
        (folder / "players" / (TavoServer::CentralServicesRecord("S_" + Me()) + ".json")).string();
    const auto text = [](const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_NE(text(holders).find("proofs"), std::string::npos);
    EXPECT_EQ(text(holders).find(proof), std::string::npos);  // only its digest

    // What anyone who knows the player's id can make: the device's id (the client's own making of
    // it from the id), the server's id of the device, the digest the holder file keeps of it.
    Tavo::MetricsManager metrics;
    metrics.MakeDeviceId(Me());
    for (const std::string& derived :
         {device, metrics.GetDeviceId(), Me(), TavoServer::ServerSha256Hex("device:" + device), std::string()})
        EXPECT_EQ(statusWith(derived), 4011) << derived;
    EXPECT_FALSE(fs::exists(services));
    EXPECT_EQ(statusWith(proof), 2000);

    // Across a restart of the server the same secret proves the player.
    StopServer();
    StartServer();
    EXPECT_EQ(statusWith(proof), 2000);

    // A login saying its device lost the secret gets none, and the secret given stays the one.
    proofHeld = false;
    EXPECT_FALSE(Config().isMember("servicesProof"));
    EXPECT_EQ(statusWith(proof), 2000);

    // A holder file of an older server keeps no secrets: the next login gives one, once.
    Json::Value older;
    ASSERT_TRUE(TavoServer::ParseJson(text(holders), older));
    older.removeMember("proofs");
    ASSERT_TRUE(TavoServer::ReplaceFile(holders, TavoServer::WriteJson(older)));
    proofHeld = true;
    const std::string given = Config()["servicesProof"].asString();
    EXPECT_EQ(given.size(), 64u);
    EXPECT_EQ(statusWith(given), 2000);
    EXPECT_EQ(statusWith(proof), 4011);
    proofHeld = false;
    EXPECT_FALSE(Config().isMember("servicesProof"));
    EXPECT_EQ(statusWith(given), 2000);
}

// The device id every request of a player carries is the program's digest of the player's id, so
// anyone who knows that id sends the same requests as the player's own device: its logins are
// given no secret, its services requests are refused and write nothing, and the device that holds
// the secret goes on with it, even once the account was deleted through the game. A device that
// lost its secret is refused by the services but not by the game, and a player signed in with the
// social account proves it with the session.
TEST_F(LocalServerTest, WhoKnowsOnlyThePlayersIdGetsNoServicesSecret)
{
    using Request = vokcentralservices::IAccountService::Request;
    const std::string player = "5d3c0e3a-8f6b-4c2e-9a71-2b7f0d4e6c19";
    Tavo::MetricsManager metrics;
    metrics.MakeDeviceId(player);
    device = metrics.GetDeviceId();
    ASSERT_FALSE(device.empty());
    environment.corvaneId = player;
    configPlayer = player;
    // The player's own first bind, and the revenue id its secret sent.
    UpgradeIdentity(player);
    const std::string proof = environment.servicesProofs[player];
    ASSERT_EQ(proof.size(), 64u);
    ASSERT_EQ(Services("S_" + player, proof).SendRevenueId("own"), "own");
    const fs::path services = folder / "players" / (TavoServer::CentralServicesRecord("S_" + player) + ".json");
    const std::string record = ReadText(services);
    ASSERT_NE(record.find("own"), std::string::npos);

    // Another device with the player's id and the device id made from it, keeping no secret: its
    // identity upgrade and its configuration say so, and neither gives one.
    environment.servicesProofs.clear();
    UpgradeIdentity(player);
    EXPECT_TRUE(environment.servicesProofs.empty());
    proofHeld = false;
    const Json::Value config = Config();
    EXPECT_EQ(config["result"].asString(), "success") << config;  // the game's routes still answer
    EXPECT_FALSE(config.isMember("servicesProof"));
    // Its guesses at the secret are refused and write nothing.
    for (const std::string& guess : {device, player, std::string(64, '0'), TavoServer::ServerSha256Hex(player)}) {
        const ServicesClient outsider = Services("S_" + player, guess);
        EXPECT_EQ(outsider.SendRevenueId("taken").rfind("refused", 0), 0u) << guess;
        EXPECT_EQ(outsider.Account(Request::Status).code, 4011) << guess;
    }
    EXPECT_EQ(ReadText(services), record);

    // The player's device, with the secret it keeps, is still the player's.
    EXPECT_EQ(Services("S_" + player, proof).Account(Request::Status).status, "ACTIVE");
    EXPECT_EQ(Services("S_" + player, proof).SendRevenueId("own-2"), "own-2");
    // Nor can it delete the account through the game's route: the player's secret was shown, so
    // the device id alone proves nothing there, and the record stays.
    const std::string held = ReadText(folder / "players-held" / (player + ".json"));
    EXPECT_FALSE(DeleteAccount());
    EXPECT_EQ(ReadText(folder / "players-held" / (player + ".json")), held);
    // The player's device deletes it, and that frees no secret for whoever binds the id next.
    environment.servicesProofs[player] = proof;
    ASSERT_TRUE(DeleteAccount());
    environment.servicesProofs.clear();
    UpgradeIdentity(player);
    EXPECT_TRUE(environment.servicesProofs.empty());
    EXPECT_FALSE(Config().isMember("servicesProof"));
    EXPECT_EQ(Services("S_" + player, std::string(64, '0')).SendRevenueId("taken").rfind("refused", 0), 0u);
    EXPECT_EQ(Services("S_" + player, proof).SendRevenueId("own-3"), "own-3");

    // A social sign-in of the device, as the program's social login makes it: its services id
    // ("FB_" and the account) is proven by the session, without a secret of the game server's.
    httplib::Client client("127.0.0.1", server->GetPort());
    auto signedIn =
        client.Post(TavoServer::GameServer::FullPath(Tavo::LinuxSocialDriver::kSignInPath),
                    Tavo::LinuxSocialDriver::SignInBody(device, "", {"", std::string(64, 'a')}), "application/json");
    Json::Value account;
    ASSERT_TRUE(signedIn && TavoServer::ParseJson(signedIn->body, account)) << (signedIn ? signedIn->body : "");
    const std::string social = "FB_" + account["user_id"].asString();
    EXPECT_EQ(Services(social, account["access_token"].asString()).SendRevenueId("social"), "social");
    EXPECT_EQ(Services(social, proof).Account(Request::Status).code, 4011);
}

// A login's reply may be lost on its way: the secret it gave was never shown, so the install that
// asked for it (with the random key the program makes once and keeps, which nothing else knows) is
// given another, as often as it asks until it shows one; anyone else, with the device id made from
// the player's id and no key or another, is given none meanwhile. The first shown is the player's:
// the others given prove nothing, and the key gets no other.
TEST_F(LocalServerTest, ASecretWhoseReplyWasLostIsGivenAgainOnlyToTheInstallThatAskedForIt)
{
    const auto statusWith = [this](const std::string& proof) {
        const vokcentralservices::AccountResult answer =
            Services("S_" + Me(), proof).Account(vokcentralservices::IAccountService::Request::Status);
        return answer.status == "ACTIVE" ? 2000 : answer.code;
    };
    const std::string installKey = environment.servicesProofKey;
    // The first bind's reply is lost: the device never keeps the secret it gave.
    UpgradeIdentity(Me());
    const std::string lost = environment.servicesProofs[Me()];
    ASSERT_EQ(lost.size(), 64u);
    environment.servicesProofs.clear();
    // The same device id from another install, without a key or with its own, gets none.
    for (const std::string& key : {std::string(), std::string("another-install")}) {
        environment.servicesProofKey = key;
        UpgradeIdentity(Me());
        EXPECT_TRUE(environment.servicesProofs.empty()) << key;
        EXPECT_FALSE(Config().isMember("servicesProof")) << key;
    }
    // The install that asked gets another at its next login (the configuration), and again when
    // that reply is lost too (the identity upgrade).
    environment.servicesProofKey = installKey;
    const std::string again = Config()["servicesProof"].asString();
    ASSERT_EQ(again.size(), 64u);
    UpgradeIdentity(Me());
    const std::string last = environment.servicesProofs[Me()];
    ASSERT_EQ(last.size(), 64u);
    EXPECT_NE(last, again);
    // The device shows the last: it is the player's, the others prove nothing, and the key that
    // asked gets no other.
    EXPECT_EQ(statusWith(last), 2000);
    EXPECT_EQ(statusWith(lost), 4011);
    EXPECT_EQ(statusWith(again), 4011);
    environment.servicesProofs.clear();
    UpgradeIdentity(Me());
    EXPECT_TRUE(environment.servicesProofs.empty());
    EXPECT_FALSE(Config().isMember("servicesProof"));
    EXPECT_EQ(statusWith(last), 2000);
    // The holder file keeps digests only: neither the key nor a secret.
    const std::string holders = ReadText(folder / "players-held" / (Me() + ".json"));
    for (const std::string& secret : {installKey, lost, again, last})
        EXPECT_EQ(holders.find(secret), std::string::npos) << secret;
}

// The install's key travels in the body, where the client sends it: the same key in the address
// (a request the program never makes, and one any log on its way keeps) is refused without being
// used, gets no secret and shows in no log line; the client's own request then still gets one.
TEST_F(LocalServerTest, AnInstallKeyInTheAddressIsRefusedUnusedAndTheBodysIsTaken)
{
    const std::string installKey = environment.servicesProofKey;
    ASSERT_FALSE(installKey.empty());
    UpgradeIdentity(Me());
    ASSERT_EQ(environment.servicesProofs[Me()].size(), 64u);
    environment.servicesProofs.clear();
    int status = 0;
    const Json::Value refused =
        HandMade("iosUniversal/getConfigV2.php", "&servicesProofKey=" + installKey, "{}", &status);
    EXPECT_EQ(refused["result"].asString(), "error") << refused;
    EXPECT_EQ(refused["reason"].asString(), "a secret never travels in the address");
    EXPECT_FALSE(refused.isMember("servicesProof"));
    {
        std::lock_guard<std::mutex> lock(logMutex);
        for (const std::string& line : log)
            EXPECT_EQ(line.find(installKey), std::string::npos) << line;
    }
    EXPECT_EQ(Config()["servicesProof"].asString().size(), 64u);
}

// A refused request says why: a social sign-in as the program's social driver builds it, without
// the install's key or with one that is not the account's, is answered with its own reason.
TEST_F(LocalServerTest, ARefusedSocialSignInSaysWhy)
{
    httplib::Client client("127.0.0.1", server->GetPort());
    const auto signIn = [&](const Tavo::SocialAccountProof& proof) {
        const auto result = client.Post(TavoServer::GameServer::FullPath(Tavo::LinuxSocialDriver::kSignInPath),
                                        Tavo::LinuxSocialDriver::SignInBody(device, "", proof), "application/json");
        Json::Value reply;
        EXPECT_TRUE(result && TavoServer::ParseJson(result->body, reply));
        return reply;
    };
    const struct {
        Tavo::SocialAccountProof proof;
        const char* reason;
    } cases[] = {{{"", ""}, "a sign-in shows the install's account key"},
                 {{"", "not-a-key"}, "a sign-in shows the install's account key"},
                 {{std::string(64, 'b'), ""}, "the account's secret is not the one its device was given"}};
    for (const auto& c : cases) {
        const Json::Value reply = signIn(c.proof);
        EXPECT_EQ(reply["error_code"].asInt(), 401) << reply;
        EXPECT_EQ(reply["reason"].asString(), c.reason) << reply;
    }
    const Json::Value opened = signIn({"", std::string(64, 'a')});
    EXPECT_EQ(opened["result"].asString(), "success") << opened;
}

TEST_F(LocalServerTest, InAppNotificationsForAPlayerNeedThatPlayersToken)
{
    httplib::Client client("127.0.0.1", server->GetPort());
    auto Fetch = [&](const std::string& alias, const std::string& token) {
        httplib::Headers headers;
        if (!token.empty())
            headers.emplace("Authorization", "Bearer " + token);
        auto result = client.Get("/ens/games/3400/users/" + alias + "/inapp", headers);
        Json::Value reply;
        EXPECT_TRUE(result && result->status == 200 && TavoServer::ParseJson(result->body, reply)) << alias;
        return reply["notifications"].size();
    };
    EXPECT_EQ(Fetch("player-1", "local-inapp-token"), 2u);
    EXPECT_EQ(Fetch("player-1", ""), 1u);
    EXPECT_EQ(Fetch("player-1", "wrong"), 1u);
    EXPECT_EQ(Fetch("player-2", "local-inapp-token"), 1u);
    auto nested = client.Get("/ens/games/3400/users/a/b/inapp");
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->status, 404);

    const struct {
        const char* pattern;
        const char* path;
        bool matches;
    } cases[] = {{"/u/*/x", "/u/a/x", true},   {"/u/*/x", "/u//x", false},  {"/u/*/x", "/u/a/x/", false},
                 {"/u/*/x", "/u/a/b/x", false}, {"/u/*/x", "/u/a", false},   {"/u/a/x", "/u/a/x", true},
                 {"/u/*", "/u/", false},        {"/u/*", "/u/abc", true}};
    for (const auto& c : cases)
        EXPECT_EQ(TavoServer::GameServer::PathMatches(c.pattern, c.path), c.matches) << c.pattern << " " << c.path;
}

} // namespace

namespace {

TEST_F(LocalServerTest, TournamentsAreGeneratedForTheWeekAndAReportedRoundRanksThePlayer)
{
    const Json::Value catalogue = Tours();
    ASSERT_EQ(catalogue["tournaments"].size(), 4u);
    const Json::Int64 now = catalogue["currentServerTime"].asInt64();
    const Json::Value& blitz = catalogue["tournaments"][0];
    EXPECT_EQ(blitz["tournamentId"].asString(), "weekly-blitz");
    EXPECT_LE(blitz["startTime"].asInt64(), now);
    EXPECT_GT(blitz["endTime"].asInt64(), now);
    EXPECT_EQ(blitz["endTime"].asInt64() - blitz["startTime"].asInt64(), 604800);
    EXPECT_EQ((blitz["startTime"].asInt64() - 1233079200) % 604800, 0);
    EXPECT_FALSE(blitz.isMember("startOffset"));
    EXPECT_LE(catalogue["tournaments"][2]["endTime"].asInt64(), now);  // last week's has ended

    // Not joined: no progress, and the leaderboard holds the generated rivals only.
    EXPECT_EQ(TourProgress()["tournaments"].size(), 0u);
    EXPECT_EQ(TourLeaderboard("weekly-blitz")["leaderboard"].size(), 8u);

    // Joined and then a round played, as the program's user reports leave the player
    // (ProgramUserReportTest sends them).
    const std::string me = TavoServer::LocalGame::IdForDevice(device);
    game->WithPlayer(me, [](Json::Value& player) {
        player["tournaments"]["weekly-blitz"]["score"] = 0;
        player["tournaments"]["weekly-blitz"]["claimed"] = false;
    });
    Json::Value progress = TourProgress()["tournaments"];
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0]["standing"].asInt(), 9);
    EXPECT_EQ(progress[0]["status"].asString(), "active");
    game->WithPlayer(me, [](Json::Value& player) { player["tournaments"]["weekly-blitz"]["score"] = 9999999; });
    progress = TourProgress()["tournaments"];
    EXPECT_EQ(progress[0]["standing"].asInt(), 1);
    EXPECT_EQ(progress[0]["score"].asInt64(), 9999999);
    const Json::Value board = TourLeaderboard("weekly-blitz")["leaderboard"];
    ASSERT_EQ(board.size(), 9u);
    EXPECT_EQ(board[0]["player_score"].asInt64(), 9999999);
    EXPECT_FALSE(board[0].isMember("replay_data"));
    EXPECT_EQ(board[1]["replay_data"]["replay_asset_dependency"]["logic_version"].asInt(), 12);
    // The rivals' pictures are served here; the player has none, and any other id gets an error.
    EXPECT_FALSE(board[0].isMember("pic"));
    const std::string pic = board[1]["pic"].asString();
    const std::string prefix = "http://127.0.0.1:" + std::to_string(server->GetPort()) + "/vtr/mobile/";
    ASSERT_EQ(pic.rfind(prefix, 0), 0u) << pic;
    httplib::Client pictures("127.0.0.1", server->GetPort());
    auto picture = pictures.Get(pic.substr(prefix.size() - 12));  // from "/vtr/mobile/"
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(picture->body.rfind("\x89PNG\r\n\x1a\n", 0), 0u);
    // The address names the rival by an opaque key, not by the id; only such a key is served.
    EXPECT_EQ(pic.find(board[1]["user_id"].asString()), std::string::npos) << pic;
    for (const char* key : {"0badc0de.png", "0BADC0DE.png", "0badc0de", "bot-1.png", "..%2Fx.png", ""}) {
        auto other = pictures.Get(std::string("/vtr/mobile/kruspV2/profilePicture/") + key);
        ASSERT_TRUE(other);
        // A malformed key is an error reply; an empty or doubled segment meets no route at all.
        EXPECT_EQ(other->get_header_value("Content-Type") == "image/png", std::string(key) == "0badc0de.png") << key;
    }

    // The player's own round of the tournament is kept as the program's report posts it
    // (ReplayFlowTest reads it), set here as that report leaves it. A posted tree that is no
    // replay, which the program's report never sends (a peer's hostile input), does not replace
    // the recorded round.
    const std::string tree = R"({"replay_asset_dependency":{"logic_version":11,"score":9999999},)"
                             R"("replay_moves":[["-1","17","0"],["1001","40","12","13","0"]]})";
    Json::Value expected;
    ASSERT_TRUE(TavoServer::ParseJson(tree, expected));
    game->WithPlayer(me, [&expected](Json::Value& player) { player["tournaments"]["weekly-blitz"]["replay"] = expected; });
    Json::Value report(Json::objectValue);
    report["tournament_replay_data"] = R"([{"tourId":"weekly-blitz","replay_data":{"replay_moves":[[1]]}}])";
    const Json::Value sent = SignedReport(TavoServer::WriteJson(report));
    EXPECT_EQ(sent["result"].asString(), "success") << sent;
    EXPECT_EQ(game->GetPlayer(me)["tournaments"]["weekly-blitz"]["replay"], expected);
    EXPECT_EQ(TourLeaderboard("nope")["error_code"].asInt(), 101);
}

TEST_F(LocalServerTest, ARareGemShareIsKeptAndAMalformedOneRefused)
{
    const std::string route = "iosStandAlone/dadeVevIrezeCreate.php";
    const std::string sets = "%5B%7B%22receiverId%22%3A%2211%22%7D%2C%7B%22receiverId%22%3A%2222%22%7D%5D";
    Tavo::SetRequestDeviceId(device);
    const Tavo::VXRareGemShareTask share(manager.get(), urls, "vozevor", {"11", "22"});
    EXPECT_EQ(Send(share.BuildRequest())["shared"].asInt(), 2);
    // No receivers, a gem id that climbs out of a folder, a receiver id that is no text: shares
    // the program never sends (a peer's hostile input).
    for (const std::string& bad : {std::string("&gemId=vozevor"), "&gemId=..%2Fx&messageParamSets=" + sets,
                                   std::string("&gemId=vozevor&messageParamSets=%5B%7B%22receiverId%22%3A1%7D%5D")})
        EXPECT_EQ(HandMade(route, bad)["result"].asString(), "error") << bad;
    // One share is kept in the player's file, with both receivers.
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(folder / "players")) {
        Json::Value player;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        if (!TavoServer::ParseJson(text, player) || !player.isMember("rareGemShares"))
            continue;
        ASSERT_EQ(player["rareGemShares"].size(), 1u);
        EXPECT_EQ(player["rareGemShares"][0]["gemId"].asString(), "vozevor");
        EXPECT_EQ(player["rareGemShares"][0]["receivers"].size(), 2u);
        ++kept;
    }
    EXPECT_EQ(kept, 1);
}

// The program's pokes are counted per recipient (SocialTasksTest sends them); a poke naming no
// recipient, which the program never sends (a peer's hostile input), fails.
TEST_F(LocalServerTest, APokeWithoutARecipientFails)
{
    EXPECT_EQ(HandMade("iosStandAlone/registerPoke.php")["result"].asString(), "fail");
}

}  // namespace

TEST_F(LocalServerTest, TagsAreServedConditionallyAndSignedWhenAsked)
{
    httplib::Client client("127.0.0.1", server->GetPort());
    // The client's own address and id headers.
    const auto tag = [](const std::string& app, const std::string& name) {
        return vokcentralservices::buildTagsURL("", app, "", "", name);
    };
    const auto headers = [](httplib::Headers extra) {
        vokcentralservices::HeaderMap ids;
        vokcentralservices::addIdHeaders(ids, "", "s1");
        for (const auto& [name, value] : ids)
            extra.emplace(name, value);
        return extra;
    };
    auto first = client.Get(tag("com.example.game", "SDK_CONFIG_VOKADS"),
                            headers({{"X-Integrity-Key", "6F9619FF-8B86-4011-B42D-00C04FC964FF"}}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    Json::Value reply;
    ASSERT_TRUE(TavoServer::ParseJson(first->body, reply));
    EXPECT_EQ(reply["status"]["code"].asInt(), 2000);
    const Json::Value resources = reply["data"]["resources"];
    Json::Value set;
    ASSERT_TRUE(TavoServer::ParseJson(resources["set"].asString(), set));
    EXPECT_TRUE(set["adsEnabled"].asBool());
    EXPECT_EQ(resources["set_hash"].asString(), TavoServer::ServerMd5Hex(resources["set"].asString()));
    EXPECT_EQ(first->get_header_value("X-Integrity-Code").size(), 64u);

    // The set the client holds is left out; no key, no code.
    auto second = client.Get(tag("com.example.game", "SDK_CONFIG_VOKADS"),
                             headers({{"X-If-Set-Not-Match", resources["set_hash"].asString()}}));
    ASSERT_TRUE(second);
    ASSERT_TRUE(TavoServer::ParseJson(second->body, reply));
    EXPECT_FALSE(reply["data"]["resources"].isMember("set"));
    EXPECT_FALSE(second->has_header("X-Integrity-Code"));

    auto unknown = client.Get(tag("com.example.game", "NO_SUCH_TAG"), headers({}));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
    ASSERT_TRUE(TavoServer::ParseJson(unknown->body, reply));
    EXPECT_EQ(reply["status"]["code"].asInt(), 4104);
    auto anonymous = client.Get(tag("com.example.game", "SDK_CONFIG_VOKADS"));
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(anonymous->status, 400);
    auto elsewhere = client.Get(tag("", "SDK_CONFIG_VOKADS"), headers({}));
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->status, 404);
}
namespace local_server_weekly_test {

// The program's own request registers names (AccountTasksTest shows the server's rules on them).
class LocalServerWeeklyTest : public LocalServerTest {
protected:
    // A served replay played again by the rules engine, in a fresh engine as a watcher's device
    // plays it: the score it ends on (-1 for a log the engine refuses or a round that never ends).
    // A tournament's replay plays under the tournament's rule set (`ruleSet`), as the program's
    // tournament reads it and applies it.
    static int64_t ReplayedScore(const Json::Value& replay, const Json::Value& ruleSet = Json::Value())
    {
        Json::Value document(Json::objectValue);
        document["logic_version"] = replay["replay_asset_dependency"]["logic_version"];
        document["score"] = replay["replay_asset_dependency"]["score"];
        document["replay_moves"] = replay["replay_moves"];
        KruspCore::ReplayDocument log;
        std::string error;
        KruspCore::DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance());
        KruspCore::KruspLogic engine(nullptr);
        if (ruleSet.isObject()) {
            std::string text = TavoServer::WriteJson(ruleSet);
            std::vector<char> buffer(text.begin(), text.end());
            buffer.push_back('\0');
            Tavo::StructuredData tree;
            Tavo::JsonReader reader;
            Tavo::TourRuleset rules;
            if (!reader.Parse(buffer.data(), buffer.data() + text.size(), tree, nullptr) ||
                !rules.Load(tree.GetRoot(), "rival",
                            engine.GetConfig()->gameDuration / KruspCore::ConfigKeys::kTicksPerSecond))
                return -1;
            Tavo::ApplyRuleSetToConfig(&rules, engine);
        }
        if (!KruspCore::ReplayDocument::Parse(TavoServer::WriteJson(document), log, error) ||
            !log.LoadInto(engine, error))
            return -1;
        engine.NewGame(0, false, true, 0);
        engine.Resume();
        engine.StartGame();
        for (int tick = 0; tick < 100000 && !engine.IsGameOver(); ++tick)
            engine.Update();
        return engine.IsGameOver() ? engine.GetScoreKeeper()->GetTotal() : -1;
    }
    // A round of the player's as the program's user report posts it (ProgramUserReportTest sends it).
    static Json::Value PlayersRound()
    {
        Json::Value round;
        TavoServer::ParseJson(R"({"replay_asset_dependency":{"logic_version":11,"score":245500},)"
                              R"("replay_moves":[["-1","17","0"],["1001","40","12","13","0"]]})",
                              round);
        return round;
    }
    Json::Value Replay(const std::string& of, const std::string& tour = std::string())
    {
        return Read<Tavo::VXGetReplayDataTask>(of, tour);
    }
};

TEST_F(LocalServerWeeklyTest, TheWeeklyLeaderboardHoldsTheRivalsRecordedScoresAndKeepsTheirFlags)
{
    // The best the program's user report left on the server (ProgramUserReportTest sends it).
    game->WithPlayer(TavoServer::LocalGame::IdForDevice(device), [](Json::Value& player) { player["high_score"] = 90000; });
    Json::Value board = WeeklyLeaderboard()["leaderboard"];
    ASSERT_EQ(board.size(), 13u);
    EXPECT_EQ(board[0]["user_id"].asString(), "weekly-1");
    EXPECT_EQ(board[0]["isFlaggedAsRival"].asString(), "false");
    // Each rival scores the round it recorded, the first the best; its row names no boost and no
    // rare gem, as its round played none, and carries the round's header.
    Json::Value data;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("rivalrounds.json"), data));
    ASSERT_EQ(data["rounds"].size(), static_cast<Json::ArrayIndex>(TavoServer::kLocalWeeklyRivals));
    for (Json::ArrayIndex i = 0; i < 12; ++i) {
        EXPECT_EQ(board[i]["user_id"].asString(), "weekly-" + std::to_string(i + 1));
        EXPECT_EQ(board[i]["player_score"], data["rounds"][i]["score"]) << i;
        EXPECT_GT(board[i]["player_score"].asInt64(), 0) << i;
        if (i > 0)
            EXPECT_GE(board[i - 1]["player_score"].asInt64(), board[i]["player_score"].asInt64()) << i;
        EXPECT_EQ(board[i]["replay_data"]["replay_asset_dependency"]["score"], board[i]["player_score"]) << i;
        EXPECT_FALSE(board[i]["replay_data"].isMember("replay_moves")) << "the moves come with the replay request";
        EXPECT_EQ(board[i]["boostsUsedV2"].size(), 0u) << i;
        EXPECT_EQ(board[i]["rareGemUsed"].asString(), "") << i;
    }
    EXPECT_EQ(board[12]["player_score"].asInt64(), 90000);
    // The flag the program's request left (SocialTasksTest sends it).
    game->WithPlayer(TavoServer::LocalGame::IdForDevice(device), [](Json::Value& player) { player["rivals"]["weekly-2"] = true; });
    board = WeeklyLeaderboard()["leaderboard"];
    EXPECT_EQ(board[1]["isFlaggedAsRival"].asString(), "true");
}

// A server folder kept from a build of an older logic version holds rivals' rounds the program
// refuses to replay; the server's start replaces that generated file with the build's and says
// so, while a file of the build's version (as edited) and the players' records stay as they are.
TEST_F(LocalServerWeeklyTest, AKeptRivalsFileOfAnOlderLogicVersionIsReplacedAtTheStart)
{
    const int current = KruspCore::Config().logicVersion;
    const fs::path rivals = folder / "data" / "rivalrounds.json";
    Json::Value built;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("rivalrounds.json"), built));
    ASSERT_EQ(built["rounds"][0]["logic_version"].asInt(), current);
    // The player's own best round, kept under the version it was played at.
    const std::string me = TavoServer::LocalGame::IdForDevice(device);
    game->WithPlayer(me, [](Json::Value& player) {
        player["high_score"] = 245500;
        player["weeklyReplay"] = PlayersRound();
    });
    const fs::path playerFile = folder / "players" / (TavoServer::LocalGame::PlayerFileName(me) + ".json");
    const std::string playerText = ReadText(playerFile);
    ASSERT_NE(playerText.find("weeklyReplay"), std::string::npos);

    const struct {
        int keptVersion;
        bool replaced;
    } cases[] = {{current - 1, true}, {current, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("kept version " + std::to_string(c.keptVersion));
        // The build's rounds stamped with the kept version, the weekly ones cut to three, as a
        // developer might leave them.
        Json::Value kept = built;
        kept["rounds"].resize(3);
        for (Json::Value& round : kept["rounds"])
            round["logic_version"] = c.keptVersion;
        for (Json::Value& entry : kept["ruleSetRounds"])
            for (Json::Value& round : entry["rounds"])
                round["logic_version"] = c.keptVersion;
        const std::string keptText = TavoServer::WriteJson(kept) + "\n";
        StopServer();
        fs::remove(folder / "data" / ("rivalrounds.json.logic-" + std::to_string(c.keptVersion)));
        std::ofstream(rivals, std::ios::binary | std::ios::trunc) << keptText;
        testing::internal::CaptureStderr();
        StartServer();
        const std::string logged = testing::internal::GetCapturedStderr();

        // The weekly rivals who offer a round to watch, and a tournament's first, at the version
        // served (the player's own row carries the player's round).
        const Json::Value board = WeeklyLeaderboard()["leaderboard"];
        std::vector<int> versions;
        for (const Json::Value& row : board)
            if (row["user_id"].asString().rfind("weekly-", 0) == 0 && row.isMember("replay_data"))
                versions.push_back(row["replay_data"]["replay_asset_dependency"]["logic_version"].asInt());
        const int served = c.replaced ? current : c.keptVersion;
        EXPECT_EQ(versions, std::vector<int>(c.replaced ? TavoServer::kLocalWeeklyRivals : 3, served));
        const Json::Value tour = TourLeaderboard("weekly-blitz")["leaderboard"];
        ASSERT_FALSE(tour.empty());
        EXPECT_EQ(tour[0]["replay_data"]["replay_asset_dependency"]["logic_version"].asInt(), served);
        const fs::path aside = folder / "data" / ("rivalrounds.json.logic-" + std::to_string(c.keptVersion));
        if (c.replaced) {
            // The build's file again, whose first rival's round plays to the score it is shown with.
            // (Compared as a whole: the file's text is too long to print.)
            EXPECT_TRUE(ReadText(rivals) == TavoServer::LocalGame::DefaultDataFile("rivalrounds.json") + "\n");
            const Json::Value replay = Replay("weekly-1")["replay_data"];
            EXPECT_EQ(replay["replay_asset_dependency"]["logic_version"].asInt(), current);
            Json::Int64 shown = -1;
            for (const Json::Value& row : board)
                if (row["user_id"].asString() == "weekly-1")
                    shown = row["player_score"].asInt64();
            EXPECT_EQ(ReplayedScore(replay), shown);
            EXPECT_TRUE(ReadText(aside) == keptText) << "the kept file is set aside as it was";
            EXPECT_NE(
                logged.find("rivalrounds.json held rivals' rounds of logic version " + std::to_string(c.keptVersion)),
                std::string::npos)
                << logged;
        } else {
            EXPECT_TRUE(ReadText(rivals) == keptText) << "a file of the build's version stays as edited";
            EXPECT_FALSE(fs::exists(aside));
            EXPECT_EQ(logged.find("rivalrounds.json"), std::string::npos) << logged;
        }
        EXPECT_TRUE(ReadText(playerFile) == playerText) << "the player's record stays as it was";
    }
}

TEST_F(LocalServerWeeklyTest, AWeeklyRivalsStatisticsAreServedToTheProgramsOwnRequests)
{
    auto scrapbook = [this](const std::string& owner) {
        Tavo::SetRequestDeviceId(device);
        SilentSocialHost host;
        return Send(Tavo::VXGetScrapbooksTask(manager.get(), urls, host, owner).BuildRequest());
    };
    // A rival's statistics grow with its place; nobody else's are known here.
    EXPECT_EQ(scrapbook("weekly-3")["scrapbook"]["xp"].asInt64(), 300000);
    EXPECT_TRUE(scrapbook("weekly-3")["scrapbook"]["scores"].isArray());
    for (const char* stranger : {"weekly-13", "weekly-03", "bot-1", "someone"})
        EXPECT_EQ(scrapbook(stranger)["error_code"].asInt(), 101) << stranger;
}

// A rival's WATCH, as the program asks for it: the round asked for is that rival's, one the rules
// engine plays again to the rival's score, never the player's own best, which only the player's
// own id is answered with.
TEST_F(LocalServerWeeklyTest, ARivalsReplayIsTheRoundItRecordedAndPlaysAgainToItsScore)
{
    const std::string me = TavoServer::LocalGame::IdForDevice(device);
    // The player's best round.
    const Json::Value best = PlayersRound();
    ASSERT_TRUE(best.isObject());
    game->WithPlayer(me, [&best](Json::Value& player) {
        player["weeklyReplay"] = best;
        player["high_score"] = 245500;
    });
    const Json::Value board = WeeklyLeaderboard()["leaderboard"];
    ASSERT_EQ(board.size(), 13u);
    for (Json::ArrayIndex i = 0; i < 12; ++i) {
        const std::string rival = board[i]["user_id"].asString();
        const Json::Value replay = Replay(rival)["replay_data"];
        ASSERT_TRUE(replay.isObject()) << rival;
        EXPECT_NE(replay, best) << rival;
        EXPECT_EQ(replay["replay_asset_dependency"], board[i]["replay_data"]["replay_asset_dependency"]) << rival;
        EXPECT_EQ(ReplayedScore(replay), board[i]["player_score"].asInt64()) << rival;
    }
    // The player's own id is answered with the player's own best; anyone else has nothing to watch.
    EXPECT_EQ(Replay(me)["replay_data"], best);
    for (const char* stranger : {"weekly-13", "weekly-0", "bot-1", ""})
        EXPECT_EQ(Replay(stranger)["error_code"].asInt(), 101) << stranger;

    // Data that records fewer rounds: the rivals past them have played none, score nothing and
    // offer nothing to watch; a damaged round ends the list.
    Json::Value data;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("rivalrounds.json"), data));
    data["rounds"][2]["replay_moves"] = Json::arrayValue;
    fs::create_directories(folder / "data");
    std::ofstream(folder / "data" / "rivalrounds.json") << TavoServer::WriteJson(data);
    const Json::Value fewer = WeeklyLeaderboard()["leaderboard"];
    EXPECT_EQ(fewer[1]["player_score"], data["rounds"][1]["score"]);
    EXPECT_EQ(fewer[2]["player_score"].asInt64(), 0);
    EXPECT_FALSE(fewer[2].isMember("replay_data"));
    EXPECT_EQ(Replay("weekly-3")["error_code"].asInt(), 101);
    EXPECT_EQ(Replay("weekly-2")["replay_data"]["replay_asset_dependency"]["score"], data["rounds"][1]["score"]);

    // A posted tree that is no replay (a peer's hostile input) replaces nothing.
    Json::Value report(Json::objectValue);
    report["txn"] = "1";
    report["replay_data"] = R"({"replay_moves":[[1]]})";
    EXPECT_EQ(SignedReport(TavoServer::WriteJson(report))["result"].asString(), "success");
    EXPECT_EQ(game->GetPlayer(me)["weeklyReplay"], best);
}

// A tournament's generated rivals each played one of the rounds the data recorded under the
// tournament's rule set, and a rival's standing is that round's score: its WATCH (the program's
// replay request) plays that round again under the tournament's rules to the score the
// leaderboard shows, never the player's own round. Each tournament takes its field of rounds from
// a place of its own, the same at every request.
TEST_F(LocalServerWeeklyTest, ATournamentRivalsStandingIsTheRoundItPlayedWhichItsReplayPlaysAgain)
{
    Json::Value data, tournaments;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("rivalrounds.json"), data));
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("tournaments.json"), tournaments));
    std::map<std::string, Json::Value> ruleSets;
    for (const Json::Value& tour : tournaments["tournaments"])
        ruleSets[tour["tournamentId"].asString()] = tour["ruleSet"];
    // The rounds recorded under a rule set.
    const auto recordedUnder = [&data](const Json::Value& ruleSet) {
        for (const Json::Value& entry : data["ruleSetRounds"])
            if (entry["ruleSet"] == ruleSet)
                return entry["rounds"];
        return Json::Value(Json::arrayValue);
    };
    const std::string me = TavoServer::LocalGame::IdForDevice(device);
    // Joined with the player's own round of the tournament kept, as the program's report leaves it.
    const Json::Value own = PlayersRound();
    ASSERT_TRUE(own.isObject());
    game->WithPlayer(me, [&own](Json::Value& player) {
        player["tournaments"]["weekly-blitz"]["score"] = 0;
        player["tournaments"]["weekly-blitz"]["claimed"] = false;
        player["tournaments"]["weekly-blitz"]["replay"] = own;
    });
    std::map<std::string, std::vector<int64_t>> fields;
    for (const std::string tour : {"weekly-blitz", "vip-marathon"}) {
        std::set<int64_t> recorded;
        for (const Json::Value& round : recordedUnder(ruleSets[tour]))
            recorded.insert(round["score"].asInt64());
        ASSERT_GE(recorded.size(), 8u) << "distinct scores recorded under " << tour << "'s rules";
        const Json::Value board = TourLeaderboard(tour)["leaderboard"];
        ASSERT_GE(board.size(), 8u) << tour;
        for (Json::ArrayIndex i = 0; i < 8; ++i) {
            const Json::Value& row = board[i];
            const int64_t score = row["player_score"].asInt64();
            EXPECT_EQ(row["user_id"].asString(), "bot-" + std::to_string(i + 1)) << tour << " " << i;
            EXPECT_EQ(recorded.count(score), 1u) << tour << " " << score;
            EXPECT_EQ(row["replay_data"]["replay_asset_dependency"]["score"].asInt64(), score) << tour << " " << i;
            EXPECT_FALSE(row["replay_data"].isMember("replay_moves")) << "the moves come with the replay request";
            const Json::Value replay = Replay(row["user_id"].asString(), tour)["replay_data"];
            ASSERT_TRUE(replay.isObject()) << tour << " " << i;
            EXPECT_NE(replay, own) << tour << " " << i;
            EXPECT_EQ(replay["replay_asset_dependency"], row["replay_data"]["replay_asset_dependency"])
                << tour << " " << i;
            EXPECT_EQ(ReplayedScore(replay, ruleSets[tour]), score) << tour << " " << i;
            fields[tour].push_back(score);
        }
        EXPECT_EQ(std::set<int64_t>(fields[tour].begin(), fields[tour].end()).size(), 8u) << "eight rounds: " << tour;
        EXPECT_TRUE(std::is_sorted(fields[tour].rbegin(), fields[tour].rend())) << tour;
        EXPECT_EQ(TourLeaderboard(tour)["leaderboard"], board) << "the same field at every request: " << tour;
    }
    // Under the default rules the same moves end elsewhere: the rules a round was played under are
    // the ones it plays again under.
    const Json::Value blitz = Replay("bot-1", "weekly-blitz")["replay_data"];
    EXPECT_NE(ReplayedScore(blitz), blitz["replay_asset_dependency"]["score"].asInt64());
    // The joined player ranks under every rival that scored more (all of them, at 0); nobody else
    // in a tournament has a round to watch.
    EXPECT_EQ(TourProgress()["tournaments"][0]["standing"].asInt(), 9);
    for (const std::string& stranger : {me, std::string("weekly-1"), std::string("bot-9"), std::string()})
        EXPECT_EQ(Replay(stranger, "weekly-blitz")["error_code"].asInt(), 101) << stranger;

    // Data that records two rounds under Weekly Blitz's rules, the second a replay tree as the
    // program writes one, whose round played boosts, a rare gem and a finisher, and no round under
    // VIP Marathon's: Weekly Blitz's first two rivals score those rounds, that tree's header comes
    // whole with its row and its replay; the other rivals have played no round, score nothing and
    // have none to watch. The tree as a weekly rival's round names its boosts and gem on its row.
    const Json::Value blitzRounds = recordedUnder(ruleSets["weekly-blitz"]);
    Json::Value tree(Json::objectValue);
    ASSERT_TRUE(TavoServer::ParseJson(
        R"({"raregem_data": {"name": "vozevor", "checksum": "", "character_config_name": "", "character_config_checksum": "",)"
        R"( "character_asset_name": "", "character_asset_checksum": ""}, "rozazi_data": {"config_name": "finisher-default",)"
        R"( "config_checksum": "0123", "asset_name": "finisher_default", "asset_checksum": "4567"},)"
        R"( "boosts_data": [{"name": "Detonator", "level": 2, "checksum": "89ab"}],)"
        R"( "tour_data": {"tour_ruleset_checksum": ""}, "logic_version": 11})",
        tree["replay_asset_dependency"]));
    tree["replay_asset_dependency"]["score"] = blitzRounds[1]["score"];
    tree["replay_moves"] = blitzRounds[1]["replay_moves"];
    Json::Value fewer(Json::objectValue);
    fewer["rounds"].append(data["rounds"][0]);
    fewer["rounds"].append(tree);
    Json::Value blitzEntry(Json::objectValue);
    blitzEntry["ruleSet"] = ruleSets["weekly-blitz"];
    blitzEntry["rounds"].append(blitzRounds[0]);
    blitzEntry["rounds"].append(tree);
    fewer["ruleSetRounds"].append(blitzEntry);
    fs::create_directories(folder / "data");
    std::ofstream(folder / "data" / "rivalrounds.json") << TavoServer::WriteJson(fewer);
    const Json::Value board = TourLeaderboard("weekly-blitz")["leaderboard"];
    ASSERT_EQ(board.size(), 9u);
    EXPECT_EQ(board[0]["player_score"], blitzRounds[0]["score"]);
    EXPECT_EQ(board[1]["user_id"].asString(), "bot-2");
    EXPECT_EQ(board[1]["player_score"], blitzRounds[1]["score"]);
    EXPECT_EQ(board[1]["replay_data"]["replay_asset_dependency"], tree["replay_asset_dependency"]);
    EXPECT_EQ(Replay("bot-2", "weekly-blitz")["replay_data"], tree);
    EXPECT_EQ(board[2]["user_id"].asString(), me) << "the player goes before rivals of the same score";
    for (Json::ArrayIndex i = 3; i < 9; ++i) {
        EXPECT_EQ(board[i]["player_score"].asInt64(), 0) << i;
        EXPECT_FALSE(board[i].isMember("replay_data")) << i;
        EXPECT_EQ(Replay(board[i]["user_id"].asString(), "weekly-blitz")["error_code"].asInt(), 101) << i;
    }
    const Json::Value marathon = TourLeaderboard("vip-marathon")["leaderboard"];
    ASSERT_EQ(marathon.size(), 8u);
    for (const Json::Value& row : marathon) {
        EXPECT_EQ(row["player_score"].asInt64(), 0) << row["user_id"].asString();
        EXPECT_FALSE(row.isMember("replay_data")) << row["user_id"].asString();
    }
    const Json::Value weekly = WeeklyLeaderboard()["leaderboard"];
    EXPECT_EQ(weekly[1]["rareGemUsed"].asString(), "vozevor");
    ASSERT_EQ(weekly[1]["boostsUsedV2"].size(), 1u);
    EXPECT_EQ(weekly[1]["boostsUsedV2"][0]["name"].asString(), "Detonator");
    EXPECT_EQ(weekly[1]["boostsUsedV2"][0]["level"].asInt(), 2);
    EXPECT_EQ(Replay("weekly-2")["replay_data"], tree);
}

}  // namespace local_server_weekly_test

// The weekly features share one week, the one the client's weekly clock counts from its epoch (a
// Tuesday 18:00 UTC): this week's quest, tournament and spin board start at the same moment.
TEST_F(LocalServerTest, QuestsTournamentsAndSpinBoardsStartTheSameWeek)
{
    const ClockAt clock(TavoTest::MidWeek());  // its requests all in one week
    SilentSpinHosts hosts;
    Tavo::SetRequestDeviceId(device);
    const Json::Value boards = Send(Tavo::VXGetSpinBoardsTask(manager.get(), urls, hosts).BuildRequest());
    const Json::Value quests = Quests();
    const Json::Value tours = Tours();
    ASSERT_FALSE(boards["boards"].empty());
    ASSERT_FALSE(quests["quests"].empty());
    ASSERT_FALSE(tours["tournaments"].empty());
    const Json::Int64 start = tours["tournaments"][0]["startTime"].asInt64();  // weekly-blitz, this week's
    const Json::Int64 now = tours["currentServerTime"].asInt64();
    EXPECT_LE(start, now);
    EXPECT_GT(start + 604800, now);
    EXPECT_EQ((start - 1233079200) % 604800, 0);
    EXPECT_EQ(quests["quests"][0]["startTime"].asInt64(), start);
    EXPECT_EQ(quests["quests"][0]["endTime"].asInt64(), start + 604800);
    EXPECT_EQ(boards["boards"][0]["startTime"].asInt64(), start);
}

TEST_F(LocalServerTest, SpinBoardsArePlayedAndBoughtWithTheServersRules)
{
    const ClockAt clock(TavoTest::MidWeek());  // its requests all in one week
    // The spin board's requests as its tasks build them.
    SilentSpinHosts hosts;
    Tavo::SetRequestDeviceId(device);
    const Json::Value catalogue = Send(Tavo::VXGetSpinBoardsTask(manager.get(), urls, hosts).BuildRequest());
    ASSERT_EQ(catalogue["boards"].size(), 4u);
    EXPECT_EQ(catalogue["boards"][0]["boardEntries"].size(), 25u);
    // The tutorial has a board of each type to show.
    std::map<std::string, std::string> tutorialBoards;
    for (const Json::Value& board : catalogue["boards"])
        if (board["ftue"].asString() == "true") tutorialBoards[board["type"].asString()] = board["spinBoardId"].asString();
    EXPECT_EQ(tutorialBoards.size(), 2u);
    EXPECT_EQ(tutorialBoards["premium"], "tutorial-premium");
    const std::string player = TavoServer::LocalGame::IdForDevice(device);
    using Kind = Tavo::InternalPurchaseArgs;
    // A cell claim as the spin board's task builds it.
    int claims = 0;
    const auto claimCell = [this, &claims](int32_t cell, int32_t type, std::string id = std::string()) {
        Tavo::SetRequestDeviceId(device);
        if (id.empty())
            id = "claim" + std::to_string(++claims);
        return Send(Tavo::BuildSpinClaimRequest(Tavo::CurrentRequestIdentity(), {"premium-deluxe", cell, 1, type, id},
                                                Tavo::CurrentRequestSalts()));
    };

    // The premium board is bought with gold bars, then played with a paid spin.
    EXPECT_EQ(Buy(Kind::Currency, "premium.deluxe", "p1")["error_code"].asInt(), 100);
    game->WithPlayer(player, [](Json::Value& p) { p["currency1"] = 60; });
    // The store reads the outcome, the balances and what was granted.
    const Json::Value pack = Buy(Kind::Currency, "spins.pack5", "p2");
    EXPECT_EQ(pack["spins"].asInt(), 5);
    EXPECT_EQ(pack["status"].asString(), "successfull");
    EXPECT_EQ(pack["wallet"]["currency1"].asInt(), 50);
    EXPECT_EQ(pack["wallet"]["spins"].asInt(), 5);
    EXPECT_EQ(pack["rewards"]["spins_bought"].asInt(), 5);
    const Json::Value bought = Buy(Kind::Currency, "premium.deluxe", "p3");
    EXPECT_EQ(bought["spinBoard"]["premium"]["boardId"].asString(), "premium-deluxe");
    EXPECT_EQ(bought["currency1"].asInt(), 0);
    const Json::Value claim = claimCell(3, Tavo::SpinClaimArgs::Paid);
    EXPECT_EQ(claim["status"].asString(), "CLAIMED_SUCCESSFULLY");
    EXPECT_EQ(claim["wallet"]["spins"].asInt(), 4);
    EXPECT_EQ(claim["dailySpin"]["progress"]["premium"]["claimBits"].asInt(), 8);
    EXPECT_EQ(claimCell(3, Tavo::SpinClaimArgs::Paid)["status"].asString(), "CLAIM_ALREADY_USED");
    // The same claim sent again, its first answer lost: granted once, its outcome told again.
    game->WithPlayer(player, [](Json::Value& p) { p["spins"] = p["spins"].asInt() + 1; });
    const Json::Value first = claimCell(6, Tavo::SpinClaimArgs::Paid, "again");
    const Json::Value second = claimCell(6, Tavo::SpinClaimArgs::Paid, "again");
    EXPECT_EQ(first["status"].asString(), "CLAIMED_SUCCESSFULLY");
    EXPECT_EQ(second["status"].asString(), "CLAIMED_SUCCESSFULLY");
    EXPECT_EQ(second["wallet"]["spins"].asInt(), 4);
    EXPECT_EQ(second["wallet"], first["wallet"]);
    EXPECT_EQ(second["dailySpin"]["progress"]["premium"]["claimBits"].asInt(), 8 | 64);
    // Another spin of the same cell is a new claim, refused as before.
    EXPECT_EQ(claimCell(6, Tavo::SpinClaimArgs::Paid)["status"].asString(), "CLAIM_ALREADY_USED");
    // A watched video earns one ad spin, spent by one claim.
    Send(Tavo::VXTrackAdRewardTask(manager.get(), urls, hosts, "premium-deluxe", Tavo::VXTrackAdRewardTask::kDailySpin)
             .BuildRequest());
    EXPECT_EQ(claimCell(4, Tavo::SpinClaimArgs::Ad)["status"].asString(), "CLAIMED_SUCCESSFULLY");
    EXPECT_EQ(claimCell(5, Tavo::SpinClaimArgs::Ad)["status"].asString(), "FREE_SPIN_ALREADY_REDEEMED");
    // A claim of a cell off the board, which the program never sends (SpinBoardControllerTest; a
    // peer's hostile input), is refused before any rule runs.
    EXPECT_EQ(HandMade("kruspV2/claimSpin.php",
                   "&boardId=premium-deluxe&cellId=25,1&type=paid&validator=2&csm=0123456789abcdef0123456789abcdef")
                  ["error_code"].asInt(),
              101);

    // The tutorial board starts once, with its spins.
    const auto startTutorial = [&] {
        return Send(Tavo::VXStartSpinBoardFTUETask(manager.get(), urls, hosts, "tutorial").BuildRequest());
    };
    Json::Value ftue = startTutorial();
    EXPECT_EQ(ftue["status"].asString(), "FTUE_BOARD_STARTED");
    EXPECT_EQ(ftue["spins"].asInt(), 14);
    ftue = startTutorial();
    EXPECT_EQ(ftue["status"].asString(), "FTUE_BOARD_ALREADY_EXISTS");
    EXPECT_EQ(ftue["spins"].asInt(), 14);
    // Nor does another tutorial board start it again, nor the same one once the player's board
    // moved on (a hand-made start, which the program never sends twice): each would grant its spins
    // again and take the player's board back to the tutorial.
    EXPECT_EQ(
        Send(Tavo::VXStartSpinBoardFTUETask(manager.get(), urls, hosts, "tutorial-premium").BuildRequest())["status"]
            .asString(),
        "INVALID_BOARD");
    const Json::Value weekly = Send(Tavo::BuildSpinClaimRequest(
        Tavo::CurrentRequestIdentity(), {"regular-weekly", 0, 1, Tavo::SpinClaimArgs::Free, "weekly"},
        Tavo::CurrentRequestSalts()));
    ASSERT_EQ(weekly["status"].asString(), "CLAIMED_SUCCESSFULLY") << weekly;
    ftue = startTutorial();
    EXPECT_EQ(ftue["status"].asString(), "FTUE_BOARD_ALREADY_EXISTS");
    EXPECT_EQ(ftue["spins"].asInt(), 14);
    EXPECT_EQ(ftue["dailySpin"]["progress"]["regular"]["boardId"].asString(), "regular-weekly") << ftue;
    // The premium board the tutorial shows is sold like any other.
    game->WithPlayer(player, [](Json::Value& p) { p["currency1"] = 50; });
    EXPECT_EQ(Buy(Kind::Currency, "premium.tutorial", "p4")["spinBoard"]["premium"]["boardId"].asString(), "tutorial-premium");
}

TEST_F(LocalServerTest, ATimedStoreWindowRunsOnAcrossRestartsAndPlayersAndComesRoundAgain)
{
    const auto window = [this](const std::string& name) {
        const Json::Value list = Products();
        for (const Json::Value& product : list["products"])
            for (const Json::Value& group : product["groups"])
                if (group["name"].asString() == name)
                    return std::make_pair(group["nextStart"].asInt64(), group["nextEnd"].asInt64());
        return std::make_pair(Json::Int64(0), Json::Int64(0));
    };
    // The default offer: from a minute ago for an hour and a half, counted from its first serving.
    const auto first = window("COINS_LTO");
    ASSERT_GT(first.second, 0);
    EXPECT_EQ(first.second - first.first, 5460);
    StopServer();
    StartServer();
    EXPECT_EQ(window("COINS_LTO"), first) << "a restart";
    device = "device-2";
    EXPECT_EQ(window("COINS_LTO"), first) << "another player";
    // Past its end the window comes round again, as long as before.
    const ClockAt later(first.second + 10);
    EXPECT_EQ(window("COINS_LTO"), std::make_pair(first.second, first.second + 5460));
}

// The spin packs and premium boards the currency purchase sells are in the product list, priced
// in their currency, in the groups the spin board reads.
TEST_F(LocalServerTest, TheProductListOffersTheSpinBoardsProducts)
{
    const Json::Value list = Products();
    std::map<std::string, Json::Value> byType;
    for (const Json::Value& product : list["products"]) byType[product["type"].asString()] = product;
    ASSERT_EQ(byType.count("coins"), 1u);  // the store's own products stay
    // The gold bars' happy hour is running now, its window in the times the client reads.
    const Json::Value& happyHour = byType["currency1"]["groups"][0];
    const Json::Int64 now = static_cast<Json::Int64>(std::time(nullptr));
    EXPECT_EQ(happyHour["name"].asString(), "BARS_HAPPYHOUR");
    EXPECT_LT(happyHour["nextStart"].asInt64(), now);
    EXPECT_GT(happyHour["nextEnd"].asInt64(), now + 2600);
    EXPECT_FALSE(happyHour.isMember("endsIn"));
    const Json::Value& packs = byType["spins"]["groups"][0];
    EXPECT_EQ(packs["name"].asString(), "IPHONE_SPINS2_0");
    ASSERT_EQ(packs["skus"].size(), 1u);
    EXPECT_EQ(packs["skus"][0]["sku"].asString(), "spins.pack5");
    EXPECT_EQ(packs["skus"][0]["type"].asString(), "spin");
    EXPECT_EQ(packs["skus"][0]["amount"].asInt(), 5);
    EXPECT_EQ(packs["skus"][0]["cost"][0]["currencyType"].asString(), "currency1");
    EXPECT_EQ(packs["skus"][0]["cost"][0]["price"].asString(), "10");
    const Json::Value& boards = byType["premiumboard"]["groups"][0];
    ASSERT_EQ(boards["skus"].size(), 2u);
    EXPECT_EQ(boards["skus"][0]["sku"].asString(), "premium.deluxe");
    EXPECT_EQ(boards["skus"][1]["sku"].asString(), "premium.tutorial");
    EXPECT_EQ(boards["skus"][0]["type"].asString(), "premiumboard");
    EXPECT_EQ(boards["skus"][0]["cost"][0]["price"].asString(), "50");
}

// A product marked for a picture names one this server draws; its address serves a PNG of the
// PNG (the store flow test reads its colour back from the screen), and no other sku has one.
TEST_F(LocalServerTest, TheChestsPictureIsOneThisServerDraws)
{
    const Json::Value list = Products();
    std::string image;
    for (const Json::Value& product : list["products"])
        for (const Json::Value& group : product["groups"])
            for (const Json::Value& sku : group["skus"]) {
                EXPECT_FALSE(sku.isMember("picture")) << sku["sku"].asString();
                if (sku["sku"].asString() == "treasure") image = sku["image"].asString();
            }
    const std::string prefix = "http://127.0.0.1:" + std::to_string(server->GetPort()) + "/vtr/mobile/";
    ASSERT_EQ(image, prefix + TavoServer::kProductPictureRoute + "?sku=treasure");
    httplib::Client pictures("127.0.0.1", server->GetPort());
    auto picture = pictures.Get(image.substr(prefix.size() - 12));  // from "/vtr/mobile/"
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(picture->body.rfind("\x89PNG\r\n\x1a\n", 0), 0u);
    for (const char* sku : {"small", "bag", "", "../treasure"}) {
        auto other = pictures.Get(std::string("/vtr/mobile/") + TavoServer::kProductPictureRoute + "?sku=" + sku);
        ASSERT_TRUE(other);
        EXPECT_EQ(other->get_header_value("Content-Type"), "application/json") << sku;
    }
}

// Each quest page's chest names a picture this server draws, by the chest's sku, and each task the
// icon of the feature it leads to; an icon of no feature is not found.
TEST_F(LocalServerTest, AQuestPagesChestAndTasksNamePicturesThisServerDraws)
{
    const Json::Value quests = Quests();
    ASSERT_GT(quests["quests"].size(), 0u);
    const std::string prefix = "http://127.0.0.1:" + std::to_string(server->GetPort()) + "/vtr/mobile/";
    httplib::Client pictures("127.0.0.1", server->GetPort());
    int pages = 0;
    for (const Json::Value& page : quests["quests"][0]["pages"]) {
        const std::string image = page["reward"]["image"].asString();
        ASSERT_EQ(image, prefix + TavoServer::kProductPictureRoute + "?sku=" + page["reward"]["sku"].asString());
        auto picture = pictures.Get(image.substr(prefix.size() - 12));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png") << image;
        EXPECT_EQ(picture->body.rfind("\x89PNG\r\n\x1a\n", 0), 0u) << image;
        for (const Json::Value& task : page["tasks"]) {
            const std::string icon = task["iconurl"].asString();
            ASSERT_EQ(icon.rfind(prefix + TavoServer::kQuestTaskIconPath, 0), 0u) << icon;
            EXPECT_FALSE(task.isMember("iconPicture")) << "the data's name stays on the server";
            auto drawn = pictures.Get(icon.substr(prefix.size() - 12));
            ASSERT_TRUE(drawn);
            EXPECT_EQ(drawn->get_header_value("Content-Type"), "image/png") << icon;
            EXPECT_EQ(drawn->body.rfind("\x89PNG\r\n\x1a\n", 0), 0u) << icon;
        }
        ++pages;
    }
    EXPECT_EQ(pages, 3);
    for (const char* name : {"nothing.png", "spins", "spins.jpg", "../chest.png"}) {
        auto other = pictures.Get(std::string("/vtr/mobile/") + TavoServer::kQuestTaskIconPath + name);
        ASSERT_TRUE(other) << name;
        EXPECT_EQ(other->status, 404) << name;
    }
}

// The default data's older message promotes another game: its link, as the client's list request
// gets it, names the picture this server draws for the game at this server's own address; an id
// of no promoted game has none.
TEST_F(LocalServerTest, TheMessagePromotingAGameLinksToThePictureThisServerDraws)
{
    const Json::Value pokes = MessageCenter()["messages"]["pokes"];
    ASSERT_EQ(pokes.size(), 2u);
    EXPECT_EQ(pokes[1]["messageId"].asString(), "welcome-1") << "the welcome is the newest";
    const std::string prefix = "http://127.0.0.1:" + std::to_string(server->GetPort()) + "/vtr/mobile/";
    const std::string link = pokes[0]["deepLinkUrl"].asString();
    const std::string game = ",https://www.vantrelle.example/games/orbit-drift";
    ASSERT_EQ(link, "opengamepromo=" + prefix + TavoServer::kGamePromoPictureRoute + "?featureId=orbit-drift" + game);
    httplib::Client pictures("127.0.0.1", server->GetPort());
    // The picture's path on this server: the link less its word, its host and the game's page.
    const std::string picturePath =
        link.substr(0, link.size() - game.size()).substr(std::string("opengamepromo=").size() + prefix.size() - 12);
    auto picture = pictures.Get(picturePath);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(picture->body.rfind("\x89PNG\r\n\x1a\n", 0), 0u);
    for (const char* id : {"orbit-none", "", "../orbit-drift"}) {
        auto other =
            pictures.Get(std::string("/vtr/mobile/") + TavoServer::kGamePromoPictureRoute + "?featureId=" + id);
        ASSERT_TRUE(other);
        EXPECT_EQ(other->get_header_value("Content-Type"), "application/json") << id;
    }
}

// The default promotion's picture is one this server draws from its texts: the configuration names
// its address (and keeps the texts to itself), the address serves a PNG of the popup's size, and
// an id without a picture has none.
TEST_F(LocalServerTest, TheFeaturePromotionsPictureIsOneThisServerDraws)
{
    const Json::Value promo = Config()["featurePromo"][0];
    EXPECT_FALSE(promo.isMember("picture"));
    const std::string prefix = "http://127.0.0.1:" + std::to_string(server->GetPort()) + "/vtr/mobile/";
    ASSERT_EQ(promo["featurePromoImgUrl"].asString(),
              prefix + TavoServer::kFeaturePromoPictureRoute + "?featureId=" + promo["id"].asString());
    httplib::Client pictures("127.0.0.1", server->GetPort());
    auto picture = pictures.Get(promo["featurePromoImgUrl"].asString().substr(prefix.size() - 12));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
    ASSERT_GT(picture->body.size(), 24u);
    EXPECT_EQ(picture->body.rfind("\x89PNG\r\n\x1a\n", 0), 0u);
    const auto bigEndian = [&](size_t at) {
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(picture->body[at + i]);
        return value;
    };
    EXPECT_EQ(bigEndian(16), static_cast<uint32_t>(TavoServer::kPromoPictureWidth));
    EXPECT_EQ(bigEndian(20), static_cast<uint32_t>(TavoServer::kPromoPictureHeight));
    for (const char* id : {"promo-none", "", "../promo-store"}) {
        auto other = pictures.Get(std::string("/vtr/mobile/") + TavoServer::kFeaturePromoPictureRoute + "?featureId=" + id);
        ASSERT_TRUE(other);
        EXPECT_EQ(other->get_header_value("Content-Type"), "application/json") << id;
    }
}

// Each toaster of the data rides once to a player on a reply its "replies" name, in the client's
// form; entries without an id or a list of replies are skipped. The user report's replies are sent
// by the program's own report (ProgramUserReportTest).
TEST_F(LocalServerTest, AToasterRidesOnceOnTheRepliesItNames)
{
    std::ofstream(folder / "data" / "toasters.json") << R"({"toasters": [
  {"id": "report", "heading": "REPORTED", "type": "taskCompleted", "featureGroup": "GE", "replies": ["updateUser"]},
  {"id": "boost", "heading": "UPGRADED", "featureGroup": "GE", "deepLink": "openstore", "replies": ["manageBoost"]},
  {"heading": "NO ID", "replies": ["manageBoost"]}, {"id": "nowhere", "replies": "manageBoost"}, 7]})";
    // The upgrade as the boost screen's task builds it.
    SilentBoostHost host;
    const auto manage = [this, &host] {
        Tavo::SetRequestDeviceId(device);
        const Tavo::VXManageBoostTask task(manager.get(), urls, host, host, "scramble", true, false);
        return Send(task.BuildRequest());
    };
    const Json::Value boost = manage()["toasters"];
    ASSERT_EQ(boost.size(), 1u);
    EXPECT_EQ(boost[0]["id"].asString(), "boost");
    EXPECT_EQ(boost[0]["heading"].asString(), "UPGRADED");
    EXPECT_EQ(boost[0]["deepLink"].asString(), "openstore");
    EXPECT_FALSE(boost[0].isMember("replies"));
    EXPECT_EQ(manage()["toasters"].size(), 0u);
    // Another player is given them afresh; the configuration says how to queue them.
    device = "device-2";
    EXPECT_EQ(manage()["toasters"].size(), 1u);
    EXPECT_TRUE(Config()["toasterConfig"]["toasterGroups"].isArray());
}

// A boost's upgrade, as the loadout's task asks it (the owned level 1 of a free boost, to level
// 2), is charged from the wallet once: a wallet short of the step's cost changes nothing, and the
// same request sent again is answered as already done without a second charge.
TEST_F(LocalServerTest, ABoostUpgradeIsChargedOnceAndOnlyWhenTheWalletCoversIt)
{
    SilentBoostHost host;
    const std::string id = TavoServer::LocalGame::IdForDevice(device);
    const auto upgrade = [&] {
        Tavo::SetRequestDeviceId(device);
        return Send(Tavo::VXManageBoostTask(manager.get(), urls, host, host, "Scrambler", true, false).BuildRequest());
    };
    game->WithPlayer(id, [](Json::Value& player) { player["coins"] = 1000; });
    const Json::Value refused = upgrade();
    EXPECT_EQ(refused["resultCode"].asInt(), 4) << TavoServer::WriteJson(refused);
    EXPECT_NE(refused["result"].asString(), "success");
    EXPECT_EQ(game->GetPlayer(id)["coins"].asInt64(), 1000);

    game->WithPlayer(id, [](Json::Value& player) { player["coins"] = 3000; });
    const Json::Value done = upgrade();
    EXPECT_EQ(done["result"].asString(), "success") << TavoServer::WriteJson(done);
    EXPECT_EQ(done["resultCode"].asInt(), 200);
    EXPECT_EQ(done["boostsV2"]["Scrambler"].asInt(), 2);
    EXPECT_EQ(done["coins"].asInt64(), 500);
    const Json::Value again = upgrade();
    EXPECT_EQ(again["resultCode"].asInt(), 201) << TavoServer::WriteJson(again);
    EXPECT_EQ(game->GetPlayer(id)["coins"].asInt64(), 500);
    EXPECT_EQ(game->GetPlayer(id)["boosts"]["Scrambler"].asInt(), 2);
}

// The tutorial's flags of a report are kept and come back in the configuration of a client that
// asks ("sendFTUE"); flags that are not a string of '0' and '1' are not kept.
TEST_F(LocalServerTest, TheTutorialsFlagsOfAReportComeBackToAClientThatAsks)
{
    EXPECT_FALSE(Config(true).isMember("ftueV2Data"));
    // The flags the program's report left (ProgramUserReportTest sends them).
    game->WithPlayer(TavoServer::LocalGame::IdForDevice(device), [](Json::Value& player) {
        player["ftueV2Flags"] = "0110";
        player["ftueV2NewUser"] = false;
    });
    const Json::Value config = Config(true);
    EXPECT_EQ(config["ftueV2Data"]["ftueV2Flags"].asString(), "0110");
    EXPECT_FALSE(config["ftueV2Data"]["ftueV2NewUser"].asBool());
    EXPECT_FALSE(Config(false).isMember("ftueV2Data"));
    // Reports with flags the program never sends (a peer's hostile input) change nothing.
    for (const char* bad : {"01x0", "1; rm", ""})
        EXPECT_EQ(SignedReport(std::string(R"({"txn":"r2","ftueV2Flags":")") + bad + "\"}")["result"].asString(),
                  "success");
    EXPECT_EQ(Config(true)["ftueV2Data"]["ftueV2Flags"].asString(), "0110");
}

TEST_F(LocalServerTest, TheMedalsComeBackWithTheConfigurationAndOddReportsChangeNothing)
{
    EXPECT_EQ(Config()["medals"].asString(), "0:0");
    // The medals the program's reports added up (ProgramUserReportTest sends them).
    game->WithPlayer(TavoServer::LocalGame::IdForDevice(device), [](Json::Value& player) { player["medals"] = "1:1,3:3"; });
    EXPECT_EQ(Config()["medals"].asString(), "1:1,3:3");
    // A report without medals, or with pieces that name no medal (which the program never
    // sends: a peer's hostile input), changes nothing.
    for (const char* bad : {"", "0:5", "20:1", "x:1", "2:-1", "2", ":", "2:1;rm"})
        EXPECT_EQ(SignedReport(std::string(R"({"txn":"r3","medals":")") + bad + "\"}")["result"].asString(), "success");
    EXPECT_EQ(Config()["medals"].asString(), "1:1,3:3");
}

TEST_F(LocalServerTest, ACompleteQuestPageIsClaimedOnce)
{
    const Json::Value first = Quests();
    ASSERT_EQ(first["quests"].size(), 1u);
    const std::string quest = first["quests"][0]["questId"].asString();
    EXPECT_EQ(first["questProgress"]["id"].asString(), quest);
    // The page's claim as the quest board's store task builds it.
    const std::string sku = first["quests"][0]["pages"][0]["reward"]["sku"].asString();
    int claims = 0;
    const auto claim = [&] {
        return Buy(Tavo::InternalPurchaseArgs::QuestClaim, sku, "q" + std::to_string(++claims), quest + ",0");
    };
    EXPECT_EQ(claim()["status"].asString(), "failed");  // not done yet
    // The first page's tasks done, as four rounds of the program's reports leave them
    // (ProgramUserReportTest sends them).
    const Json::Value tasks = first["quests"][0]["pages"][0]["tasks"];
    const Json::Value player = game->WithPlayer(TavoServer::LocalGame::IdForDevice(device), [&tasks](Json::Value& p) {
        for (Json::ArrayIndex t = 0; t < tasks.size(); ++t)
            p["questProgress"]["pages"][0]["tasks"][t]["progress"] = tasks[t]["target"];
    });
    const Json::Value report = Quests();
    EXPECT_EQ(report["questProgress"]["pages"][0]["tasks"][2]["progress"].asInt(), 3);
    EXPECT_EQ(report["questProgress"]["pages"][1]["tasks"][0]["progress"].asInt(), 0);
    const Json::Int64 coinsBefore = player["coins"].asInt64();
    const Json::Value claimed = claim();
    EXPECT_EQ(claimed["status"].asString(), "successfull");
    EXPECT_EQ(claimed["rewards"]["coins_bought"].asInt64(), 100);
    EXPECT_EQ(claimed["wallet"]["coins"].asInt64(), coinsBefore + 100);
    EXPECT_TRUE(claimed["questProgress"]["pages"][0]["claimed"].asBool());
    EXPECT_EQ(claim()["status"].asString(), "failed");
    // A claim naming no quest's page, which the program never sends (a peer's hostile input).
    int status = 0;
    EXPECT_EQ(HandMade("kruspV2/claimQuestReward.php", "&featureId=nope", "{}", &status)["error_code"].asInt(), 101);
}
// The client reads a progress object without a quest id as the end of every quest: a new player's
// first wallet sync, before the quests were ever asked for, carries the running quest's fresh
// record (ProgramUserReportTest shows the same of the first user report).
TEST_F(LocalServerTest, ANewPlayersFirstWalletSyncNamesTheRunningQuest)
{
    const Json::Value reply = SyncWallet(true);
    EXPECT_FALSE(reply["questProgress"]["id"].asString().empty());
    EXPECT_EQ(reply["questProgress"]["pages"][0]["tasks"][0]["progress"].asInt(), 0);
}

// The statistics of the program's rounds count toward the quest tasks over them
// (ProgramUserReportTest sends them); the reports here are ones the program never sends, a peer's
// hostile input.
TEST_F(LocalServerTest, OddRoundReportsCountNothingBeyondTheRoundPlayed)
{
    std::ofstream(folder / "data" / "quests.json") << R"({"quests": [{"questId": "stats", "pages": [{"reward":
        {"sku": "quest.chest.1", "rewards": {"guaranteed": [{"type": "coins", "amount": 10}]}}, "tasks": [
        {"taskId": 0, "target": 10, "category": {"type": "flameGemBursts"}},
        {"taskId": 1, "target": 50, "category": {"type": "coloredGemBursts", "value": "1"}},
        {"taskId": 2, "target": 5, "category": {"type": "play"}}]}]}]})";
    // A negative count is no burst.
    Json::Value odd(Json::objectValue);
    odd["txn"] = "s1";
    odd["GameSessionReports"] = "[" + RoundRecord(100, 0, R"(,"flameGemBursts":-4)") + "]";
    const Json::Value reply = SignedReport(TavoServer::WriteJson(odd));
    const Json::Value& tasks = reply["questProgress"]["pages"][0]["tasks"];
    ASSERT_EQ(tasks.size(), 3u);
    EXPECT_EQ(tasks[0]["progress"].asInt(), 0);
    EXPECT_EQ(tasks[1]["progress"].asInt(), 0);
    EXPECT_EQ(tasks[2]["progress"].asInt(), 1);

    // Reports nested beyond the reader's depth are unreadable (they once ended the server): the
    // report is refused as no round of the client's and nothing more is counted.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    const Json::Value refused = SignedReport(R"({"txn":"s2","GameSessionReports":")" + deep + R"("})");
    EXPECT_EQ(refused["error_code"].asInt(), 101);
    EXPECT_EQ(Quests()["questProgress"]["pages"][0]["tasks"][2]["progress"].asInt(), 1);
}

namespace {

TEST_F(LocalServerTest, TheClientConfigurationCarriesTodaysDailyChallenge)
{
    const Json::Value reply = Config();
    ASSERT_EQ(reply["dailyChallengeConfigs"].size(), 1u);
    const Json::Value& entry = reply["dailyChallengeConfigs"][0];
    const Json::Int64 now = reply["currentServerTime"].asInt64();
    EXPECT_EQ(entry["id"].asString().rfind("daily-", 0), 0u);
    EXPECT_LE(entry["nextStart"].asInt64(), now);
    EXPECT_GE(entry["nextEnd"].asInt64(), now);
    EXPECT_EQ(entry["nextEnd"].asInt64() - entry["nextStart"].asInt64(), 86399);
    EXPECT_EQ(entry["config"]["challengeTitle"].asString(), "FIVE COLOURS");
    EXPECT_EQ(entry["attempts"].asInt(), 0);
}

// The player's granted rare gems go out with every reply that carries the inventory: the
// configuration and the wallet (ProgramUserReportTest shows the program's reports moving the
// counts and the user report's answer carrying them).
TEST_F(LocalServerTest, ThePlayersGrantedGemsComeWithTheInventoryOfEveryReply)
{
    Json::Value defaults;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("player_defaults.json"), defaults));
    defaults["uberGemGrants"]["zuvevadod"] = 2;
    std::ofstream(folder / "data" / "player_defaults.json") << Json::writeString(Json::StreamWriterBuilder(), defaults);
    EXPECT_EQ(Config()["inventory"]["uberGemGrants"]["zuvevadod"].asInt(), 2);
    EXPECT_EQ(SyncWallet()["inventory"]["uberGemGrants"]["zuvevadod"].asInt(), 2);
    // The counts the program's reports left: a gem used up is gone from the inventory.
    game->WithPlayer(TavoServer::LocalGame::IdForDevice(device), [](Json::Value& player) {
        player["uberGemGrants"] = Json::objectValue;
        player["uberGemGrants"]["flame"] = 1;
    });
    const Json::Value wallet = SyncWallet()["inventory"]["uberGemGrants"];
    EXPECT_FALSE(wallet.isMember("zuvevadod"));
    EXPECT_EQ(wallet["flame"].asInt(), 1);
    // A player without grants gets an empty inventory, not a missing one.
    device = "device-2";
    std::ofstream(folder / "data" / "player_defaults.json") << TavoServer::LocalGame::DefaultDataFile("player_defaults.json");
    const Json::Value plain = SyncWallet();
    EXPECT_TRUE(plain["inventory"]["uberGemGrants"].isObject());
    EXPECT_EQ(plain["inventory"]["uberGemGrants"].size(), 0u);
}

// A player's record is held by the device that made it: naming another player's id from another
// device (the program's own requests, built for a device that names an id it was never given)
// spends, reports, resets and deletes nothing of that player, each refused as the session's
// (error 102); the player's own device still does each.
TEST_F(LocalServerTest, AnotherPlayersIdIsRefusedOnEveryPlayerRoute)
{
    const std::string victim = "cv-victim";
    environment.corvaneId = victim;
    device = "device-victim";
    ASSERT_EQ(ResetHighScore()["result"].asString(), "success");
    game->WithPlayer(victim, [](Json::Value& p) {
        p["coins"] = 4500;
        p["high_score"] = 9000;
    });

    device = "device-other";
    struct Route {
        const char* name;
        std::function<Json::Value()> send;
    };
    const Route routes[] = {
        {"spend", [this] { return Buy(Tavo::InternalPurchaseArgs::Currency, "treasure", "t-other"); }},
        {"report", [&] { return Report(victim, "999"); }},
        {"reset", [this] { return ResetHighScore(); }},
    };
    for (const Route& route : routes) {
        const Json::Value reply = route.send();
        EXPECT_EQ(reply["result"].asString(), "error") << route.name;
        EXPECT_EQ(reply["error_code"].asInt(), 102) << route.name;
    }
    EXPECT_FALSE(DeleteAccount());
    const Json::Value kept = game->GetPlayer(victim);
    EXPECT_EQ(kept["coins"].asInt(), 4500);
    EXPECT_EQ(kept["high_score"].asInt(), 9000);
    // A deletion whose checksum is not the client's for that id (a peer's hand-made one) is
    // refused even from the player's own device.
    device = "device-victim";
    HandMade("kruspV2/appleAccountDelete.php", "?checksum=anything", "{}");
    EXPECT_TRUE(fs::exists(folder / "players" / (victim + ".json")));

    EXPECT_EQ(Buy(Tavo::InternalPurchaseArgs::Currency, "treasure", "t-own")["status"].asString(), "successfull");
    EXPECT_EQ(ResetHighScore()["result"].asString(), "success");
    EXPECT_EQ(game->GetPlayer(victim)["high_score"].asInt(), 0);
    EXPECT_TRUE(DeleteAccount());
    EXPECT_FALSE(fs::exists(folder / "players" / (victim + ".json")));
}

// The device's id is made from the player's id, so once the player's services secret was shown,
// the requests that change the player's record take only that secret as the player's proof: a
// purchase, a report, the deletion and each route that changes what the player chose or did, as
// the client's own tasks build them, from whoever knows the player's ids and keeps no secret,
// change nothing and say why; the player's device, whose tasks show the secret it keeps, is
// served. Before the secret was shown (its reply may have been lost) the device's hold is all
// that proves the player.
TEST_F(LocalServerTest, OnceThePlayersSecretWasShownOnlyItProvesReportsPurchasesAndTheDeletion)
{
    const std::string me = Me();
    environment.corvaneId = me;
    UpgradeIdentity(me);
    const std::string proof = environment.servicesProofs[me];
    ASSERT_EQ(proof.size(), 64u);
    environment.servicesProofs.clear();
    EXPECT_EQ(Buy(Tavo::InternalPurchaseArgs::Currency, "com.krusp.match3.chest.treasure", "t1")["status"].asString(),
              "successfull");
    ASSERT_EQ(Services("S_" + me, proof).Account(vokcentralservices::IAccountService::Request::Status).status,
              "ACTIVE");
    // Something for each reset to undo.
    game->WithPlayer(me, [](Json::Value& p) {
        p["high_score"] = 9000;
        p["boosts"]["stripedBoost"] = 2;
    });

    // The routes that change what the player chose or did, each as its task builds it.
    SilentGiftAndSignInHost giftAndSignIn;
    SilentBoostHost boosts;
    boosts.corvaneId = me;
    SilentSocialHost social;
    TabMessagesHost tab({"welcome-1"});
    SilentSpinHosts spins;
    struct Route {
        const char* name;
        std::function<Json::Value()> send;
    };
    const Route routes[] = {
        {"gift award",
         [&] { return Send(Tavo::VXValidateGift(manager.get(), urls, giftAndSignIn, "local-coins").BuildRequest()); }},
        {"gift create",
         [&] { return Send(Tavo::VXRareGemShareTask(manager.get(), urls, "vozevor", {"11"}).BuildRequest()); }},
        {"boost reset", [&] { return Send(Tavo::VXResetBoostTask(manager.get(), urls, boosts).BuildRequest()); }},
        {"high-score reset", [&] { return ResetHighScore(); }},
        {"store name", [&] { return StoreName("Zorvan"); }},
        {"legal trackers",
         [&] {
             return Send(
                 Tavo::VXUpdateLegalTrackers(manager.get(), urls, -1, [](int32_t) { return true; }).BuildRequest());
         }},
        {"platform sign-in",
         [&] {
             return Send(
                 Tavo::VXValidateAppleSignIn(manager.get(), urls, giftAndSignIn, "apple-1", false).BuildRequest());
         }},
        {"messages cleared",
         [&] { return Send(Tavo::VXClearMessageCenterMsgsTask(manager.get(), urls, tab, 0).BuildRequest()); }},
        {"poke", [&] { return Send(Tavo::VXRegisterPokeTask(manager.get(), urls, social, "rival-1").BuildRequest()); }},
        {"tutorial spin board",
         [&] { return Send(Tavo::VXStartSpinBoardFTUETask(manager.get(), urls, spins, "tutorial").BuildRequest()); }},
    };
    Tavo::SetRequestDeviceId(device);

    const Json::Value before = game->GetPlayer(me);
    for (const Route& route : routes) {
        const Json::Value refused = route.send();
        EXPECT_EQ(refused["error_code"].asInt(), 102) << route.name << refused;
        EXPECT_EQ(refused["reason"].asString(), "the request does not show the player's services secret") << route.name;
        EXPECT_EQ(game->GetPlayer(me), before) << route.name;
    }
    const Json::Value bought = Buy(Tavo::InternalPurchaseArgs::Currency, "com.krusp.match3.chest.treasure", "t2");
    EXPECT_EQ(bought["error_code"].asInt(), 102) << bought;
    EXPECT_EQ(bought["reason"].asString(), "the request does not show the player's services secret");
    Tavo::PlayerDataCache player(nullptr);
    Tavo::UserReport& report = player.GetUserReport();
    DataTest::CurrencyDeltasDouble deltas;
    report.SetCurrencyDeltas(&deltas);
    deltas.deltas[0] = 700;
    report.RecordGameSession(PlayedRound(1200, 700), true);
    EXPECT_EQ(ReportOf(report)["error_code"].asInt(), 102);
    EXPECT_EQ(ClaimGrant(0, 500)["error_code"].asInt(), 102);
    SilentSpinHosts hosts;
    const auto watched = [&](const std::string& txn) {
        return Send(
            Tavo::VXTrackAdRewardTask(manager.get(), urls, hosts, "", Tavo::VXTrackAdRewardTask::kFreeCoins, txn)
                .BuildRequest());
    };
    EXPECT_EQ(watched("0123456789abcdef0123456789abcdef")["error_code"].asInt(), 102);
    EXPECT_FALSE(DeleteAccount());
    EXPECT_EQ(game->GetPlayer(me), before);

    environment.servicesProofs[me] = proof;
    for (const Route& route : routes) {
        const Json::Value last = game->GetPlayer(me);
        const Json::Value taken = route.send();
        EXPECT_FALSE(taken.isMember("error_code")) << route.name << taken;
        EXPECT_NE(game->GetPlayer(me), last) << route.name;
    }
    const Json::Value changed = game->GetPlayer(me);
    EXPECT_EQ(changed["coins"].asInt64(), before["coins"].asInt64() + 250);
    EXPECT_EQ(changed["rareGemShares"].size(), 1u);
    EXPECT_EQ(changed["boosts"], Json::Value(Json::objectValue));
    EXPECT_EQ(changed["high_score"].asInt64(), 0);
    EXPECT_EQ(changed["userName"].asString(), "Zorvan");
    EXPECT_EQ(changed["legalTrackers"]["usageShare"].asInt(), 1);
    EXPECT_EQ(changed["appleId"].asString(), "apple-1");
    EXPECT_EQ(changed["clearedMessages"][0].asString(), "welcome-1");
    EXPECT_EQ(changed["pokes"]["sent"]["rival-1"].asInt(), 1);
    EXPECT_EQ(changed["spinBoard"]["progress"]["regular"]["boardId"].asString(), "tutorial");
    EXPECT_EQ(changed["spins"].asInt64(), before["spins"].asInt64() + 10);
    EXPECT_EQ(Buy(Tavo::InternalPurchaseArgs::Currency, "com.krusp.match3.chest.treasure", "t2")["status"].asString(),
              "successfull");
    const Json::Int64 coins = game->GetPlayer(me)["coins"].asInt64();
    EXPECT_EQ(ReportOf(report)["coins"].asInt64(), coins + 700);
    EXPECT_EQ(watched("0123456789abcdef0123456789abcdef")["usage"]["freeCoins"]["count"].asString(), "1");
    EXPECT_TRUE(DeleteAccount());
    EXPECT_FALSE(fs::exists(folder / "players" / (me + ".json")));
}

// A report adds to the wallet only what the rounds it carries (their coins, and a rare gem's prize
// at the end) and the day's rewards outside rounds can pay; a larger gain is refused whole (error
// 101, with the reason) and changes nothing.
TEST_F(LocalServerTest, AReportsCoinGainBeyondWhatItsRoundsCanPayIsRefused)
{
    const ClockAt clock(Noon());
    const std::string me = Me();
    const Json::Int64 start = game->GetPlayer(me)["coins"].asInt64();
    Tavo::PlayerDataCache player(nullptr);
    Tavo::UserReport& report = player.GetUserReport();
    DataTest::CurrencyDeltasDouble deltas;
    report.SetCurrencyDeltas(&deltas);
    deltas.deltas[0] = 999999;
    const Json::Value refused = ReportOf(report);
    EXPECT_EQ(refused["error_code"].asInt(), 101);
    EXPECT_NE(refused["reason"].asString().find("coins"), std::string::npos) << refused;
    EXPECT_EQ(game->GetPlayer(me)["coins"].asInt64(), start);
    report.OnReportRefused();

    // A round's coins and the day's rewards beside it.
    deltas.deltas[0] = 700 + 20000;
    report.RecordGameSession(PlayedRound(1200, 700), true);
    EXPECT_EQ(ReportOf(report)["coins"].asInt64(), start + 20700);
    report.OnReportAccepted();
    // The day's rewards outside rounds are spent: a second such gain is refused.
    deltas.deltas[0] = 20000;
    EXPECT_EQ(ReportOf(report)["error_code"].asInt(), 101);
    report.OnReportRefused();

    // A tournament round is a round too, and a rare gem's prize at its end pays up to the client's
    // top tile besides its coin tokens; a round started and not played to its end paid nothing.
    deltas.deltas[0] = 65200;
    report.AddDummyTournamentReport("weekly-blitz");
    EXPECT_EQ(ReportOf(report)["error_code"].asInt(), 101);
    report.OnReportRefused();
    deltas.deltas[0] = 65200;
    report.RecordGameSession(PlayedRound(900, 200, "no-such-tour", "fireRareGem"), true);
    const Json::Value prize = ReportOf(report);
    EXPECT_EQ(prize["result"].asString(), "success") << prize.toStyledString();
    EXPECT_EQ(game->GetPlayer(me)["coins"].asInt64(), start + 20700 + 65200);
}

// Hand-made reports, each built from the client's own and then tampered with, change nothing of the
// record: rounds no client's round recorded, a report without its checksum or with a change the
// checksum does not cover, and gains of gold bars or rare gems no round, spend or reward backs.
// Each is refused (error 101, which the client drops) with its reason.
TEST_F(LocalServerTest, AHandMadeReportChangesNothing)
{
    std::string madeUp = "[";
    for (int i = 0; i < 40; ++i)
        madeUp += std::string(i == 0 ? "" : ",") +
                  R"({"score":5000,"isDummy":false,"currenciesEarned":{"coins_collected":25000,"shards_collected":0},)"
                  R"("currency_csm":"00000000000000000000000000000000"})";
    madeUp += "]";
    struct Attack {
        const char* name;
        std::array<int64_t, 4> deltas;
        int gemUses;
        bool withRound;
        std::map<std::string, std::optional<std::string>> tampered;
        const char* reason;
    };
    const Attack attacks[] = {
        {"made-up rounds", {1000000, 1000000, 0, 0}, 0, false, {{"GameSessionReports", madeUp}}, "round"},
        {"no checksum", {100, 0, 0, 0}, 0, true, {{"checksum", std::nullopt}}, "checksum"},
        {"a change the checksum does not cover", {100, 0, 0, 0}, 0, true, {{"coins", "1000000"}}, "checksum"},
        {"gold bars without a round", {0, 5000, 0, 0}, 0, false, {}, "currency1"},
        {"gold bars beside a round", {0, 5000, 0, 0}, 0, true, {}, "currency1"},
        {"rare gems without a round", {0, 0, 0, 0}, 50, false, {}, "fireRareGem"},
    };
    int count = 0;
    for (const Attack& attack : attacks) {
        SCOPED_TRACE(attack.name);
        device = "device-attack-" + std::to_string(++count);
        const Json::Value before = game->GetPlayer(Me());
        Tavo::PlayerDataCache player(nullptr);
        Tavo::UserReport& report = player.GetUserReport();
        DataTest::CurrencyDeltasDouble deltas;
        deltas.deltas = attack.deltas;
        report.SetCurrencyDeltas(&deltas);
        for (int i = 0; i < attack.gemUses; ++i)
            report.GetInventoryDelta().AddGrant("fireRareGem");
        if (attack.withRound)
            report.RecordGameSession(PlayedRound(1200, 150), true);
        const Json::Value reply = ReportOf(report, attack.tampered);
        EXPECT_EQ(reply["error_code"].asInt(), 101) << reply;
        EXPECT_NE(reply["reason"].asString().find(attack.reason), std::string::npos) << reply;
        EXPECT_EQ(game->GetPlayer(Me()), before);
    }
}

// A spend larger than the wallet pays only what the wallet held (it stops at 0), so a refund
// of the whole spend gets back only that: a spend and its refund mint no coins, gold bars or
// rare-gem uses.
TEST_F(LocalServerTest, ASpendBeyondTheWalletThenItsRefundMintsNothing)
{
    const std::string me = Me();
    game->WithPlayer(me, [](Json::Value& p) {
        p["uberGemGrants"] = Json::objectValue;
        p["uberGemGrants"]["fireRareGem"] = 3;
    });
    const Json::Value start = game->GetPlayer(me);
    const Json::Int64 coins = start["coins"].asInt64(), bars = start["currency1"].asInt64();
    Tavo::PlayerDataCache player(nullptr);
    Tavo::UserReport& report = player.GetUserReport();
    DataTest::CurrencyDeltasDouble deltas;
    report.SetCurrencyDeltas(&deltas);
    deltas.deltas = {-5000000, -5000000, 0, 0};
    report.GetInventoryDelta().mGrants["fireRareGem"] = -1000000;
    const Json::Value spent = ReportOf(report);
    ASSERT_EQ(spent["result"].asString(), "success") << spent;
    report.OnReportAccepted();
    EXPECT_EQ(game->GetPlayer(me)["coins"].asInt64(), 0);
    EXPECT_EQ(game->GetPlayer(me)["currency1"].asInt64(), 0);

    struct Refund {
        const char* name;
        std::array<int64_t, 4> deltas;
        int32_t gemUses;
        const char* reason;
    };
    const Refund refunds[] = {
        {"coins", {5000000, 0, 0, 0}, 0, "coins"},
        {"gold bars", {0, 5000000, 0, 0}, 0, "currency1"},
        {"rare-gem uses", {0, 0, 0, 0}, 1000000, "fireRareGem"},
    };
    for (const Refund& refund : refunds) {
        SCOPED_TRACE(refund.name);
        const Json::Value before = game->GetPlayer(me);
        deltas.deltas = refund.deltas;
        report.GetInventoryDelta().mGrants.clear();
        if (refund.gemUses != 0)
            report.GetInventoryDelta().mGrants["fireRareGem"] = refund.gemUses;
        const Json::Value refused = ReportOf(report);
        EXPECT_EQ(refused["error_code"].asInt(), 101) << refused;
        EXPECT_NE(refused["reason"].asString().find(refund.reason), std::string::npos) << refused;
        EXPECT_EQ(game->GetPlayer(me), before);
        report.OnReportRefused();
    }
    // What the wallet really paid comes back.
    deltas.deltas = {coins, bars, 0, 0};
    report.GetInventoryDelta().mGrants.clear();
    report.GetInventoryDelta().mGrants["fireRareGem"] = 3;
    const Json::Value back = ReportOf(report);
    ASSERT_EQ(back["result"].asString(), "success") << back;
    const Json::Value after = game->GetPlayer(me);
    EXPECT_EQ(after["coins"].asInt64(), coins);
    EXPECT_EQ(after["currency1"].asInt64(), bars);
    EXPECT_EQ(after["uberGemGrants"]["fireRareGem"].asInt64(), 3);
}

// Rounds with the client's own coin digests (what a peer that copied the request salt makes)
// pay no more than playing does: a round claiming more coins than a round collects is refused,
// and a report counts no more rounds than the device could play since its last accepted one.
TEST_F(LocalServerTest, MadeUpRoundsPayNoMoreThanPlayingDoes)
{
    const std::string me = Me();
    const auto madeUp = MadeUpRounds;
    const Json::Int64 noon = Noon();
    const Json::Int64 start = game->GetPlayer(me)["coins"].asInt64();
    Tavo::PlayerDataCache player(nullptr);
    Tavo::UserReport& report = player.GetUserReport();
    DataTest::CurrencyDeltasDouble deltas;
    report.SetCurrencyDeltas(&deltas);
    {
        ClockAt clock(noon);
        deltas.deltas[0] = 40000000;
        const Json::Value rich = ReportOf(report, madeUp(40, 1000000));
        EXPECT_EQ(rich["error_code"].asInt(), 101) << rich;
        EXPECT_NE(rich["reason"].asString().find("more coins than a round pays"), std::string::npos) << rich;
        EXPECT_EQ(game->GetPlayer(me)["coins"].asInt64(), start);
        report.OnReportRefused();

        deltas.deltas[0] = 700;
        report.RecordGameSession(PlayedRound(1200, 700), true);
        ASSERT_EQ(ReportOf(report)["result"].asString(), "success");
        report.OnReportAccepted();
        // At once after it, forty rounds of 20,000 each: one of them counts, and the day's
        // rewards outside rounds beside it.
        deltas.deltas[0] = 40 * 20000;
        const Json::Value many = ReportOf(report, madeUp(40, 20000));
        EXPECT_EQ(many["error_code"].asInt(), 101) << many;
        EXPECT_NE(many["reason"].asString().find("coins"), std::string::npos) << many;
        EXPECT_EQ(game->GetPlayer(me)["coins"].asInt64(), start + 700);
        report.OnReportRefused();
    }
    // Ten minutes later, eleven rounds may have been played: eleven of 20,000 each are paid.
    ClockAt later(noon + 600);
    deltas.deltas[0] = 11 * 20000;
    const Json::Value paid = ReportOf(report, madeUp(11, 20000));
    EXPECT_EQ(paid["result"].asString(), "success") << paid;
    EXPECT_EQ(game->GetPlayer(me)["coins"].asInt64(), start + 700 + 11 * 20000);
}

// A new device's first report brings no more rounds than the device could have played since the
// server first kept its player: forty made-up rounds at once after its first request are refused
// (one round and the day's rewards outside rounds back nothing like their coins); ten minutes on,
// eleven rounds are paid.
TEST_F(LocalServerTest, ANewDevicesFirstReportCountsOnlyTheRoundsSinceTheServerFirstKeptItsPlayer)
{
    device = "device-new";
    const std::string me = Me();
    const Json::Int64 noon = Noon();
    Tavo::PlayerDataCache player(nullptr);
    Tavo::UserReport& report = player.GetUserReport();
    DataTest::CurrencyDeltasDouble deltas;
    report.SetCurrencyDeltas(&deltas);
    Json::Int64 start = 0;
    {
        ClockAt clock(noon);
        // The device's first request that the server keeps its player for.
        EXPECT_EQ(StoreName("Newcomer1")["status"].asString(), "success");
        start = game->GetPlayer(me)["coins"].asInt64();
        deltas.deltas[0] = 40 * 20000;
        const Json::Value many = ReportOf(report, MadeUpRounds(40, 20000));
        EXPECT_EQ(many["error_code"].asInt(), 101) << many;
        EXPECT_NE(many["reason"].asString().find("coins"), std::string::npos) << many;
        EXPECT_EQ(game->GetPlayer(me)["coins"].asInt64(), start);
        report.OnReportRefused();
    }
    ClockAt later(noon + 600);
    deltas.deltas[0] = 11 * 20000;
    const Json::Value paid = ReportOf(report, MadeUpRounds(11, 20000));
    EXPECT_EQ(paid["result"].asString(), "success") << paid;
    EXPECT_EQ(game->GetPlayer(me)["coins"].asInt64(), start + 11 * 20000);
}

// A contest's score comes in with a round the report's proof counts, as the high score does: of
// three contest rounds a report brings at once after the one before, one scores (the others are
// refused with their reason), and a round claiming more than a round can score counts as the most
// a round scores, which its verdict's reason says.
TEST_F(LocalServerTest, AContestsScoreComesOnlyWithARoundTheProofCountsAndAtMostOneRoundsBest)
{
    const std::string me = Me();
    const Json::Int64 start = std::time(nullptr);
    Tavo::PlayerDataCache player(nullptr);
    Tavo::UserReport& report = player.GetUserReport();
    report.AddDummyTournamentReport("weekly-blitz");
    ASSERT_EQ(ReportOf(report)["result"].asString(), "success");
    report.OnReportAccepted();
    for (const int64_t score : {3000, 8000, 6000})
        report.RecordGameSession(PlayedRound(score, 0, "weekly-blitz"), true);
    const Json::Value reply = ReportOf(report);
    ASSERT_EQ(reply["result"].asString(), "success") << reply;
    EXPECT_EQ(game->GetPlayer(me)["tournaments"]["weekly-blitz"]["score"].asInt64(), 3000);
    std::vector<std::string> verdicts;
    for (const Json::Value& verdict : reply["tour_leaderboards"])
        verdicts.push_back(verdict["status"].asString());
    EXPECT_EQ(verdicts, (std::vector<std::string>{"ACCEPTED", "REJECTED", "REJECTED"})) << reply;
    EXPECT_NE(reply["tour_leaderboards"][1]["reason"].asString().find("more rounds"), std::string::npos) << reply;
    report.OnReportAccepted();

    const ClockAt later(start + 120);
    report.RecordGameSession(PlayedRound(900000000000, 0, "weekly-blitz"), true);
    const Json::Value cut = ReportOf(report);
    ASSERT_EQ(cut["result"].asString(), "success");
    EXPECT_EQ(game->GetPlayer(me)["tournaments"]["weekly-blitz"]["score"].asInt64(), 10000000);
    // Accepted, and told that what was kept is the most a round scores.
    ASSERT_EQ(cut["tour_leaderboards"].size(), 1u) << cut;
    EXPECT_EQ(cut["tour_leaderboards"][0]["status"].asString(), "ACCEPTED") << cut;
    EXPECT_NE(cut["tour_leaderboards"][0]["reason"].asString().find("cut to 10000000"), std::string::npos) << cut;
}

// A contest report whose stand-in mark is not a flag (made by hand: the device writes a flag) is
// refused with its reason and scores nothing; the rest of the report is answered as usual.
TEST_F(LocalServerTest, AContestReportWhoseStandInMarkIsNotAFlagIsRefusedWithItsReason)
{
    const std::string me = Me();
    Tavo::PlayerDataCache player(nullptr);
    Tavo::UserReport& report = player.GetUserReport();
    report.AddDummyTournamentReport("weekly-blitz");
    ASSERT_EQ(ReportOf(report)["result"].asString(), "success");
    report.OnReportAccepted();
    report.RecordGameSession(PlayedRound(3000, 0, "weekly-blitz"), true);
    std::string tours = report.GetTournamentReportsJson();
    const std::string flag = R"("isDummy":false)";
    const std::size_t mark = tours.find(flag);
    ASSERT_NE(mark, std::string::npos) << tours;
    tours.replace(mark, flag.size(), R"("isDummy":"x")");
    int status = 0;
    const Json::Value reply = SignedReport(R"({"GameSessionTournamentReports":")" + Escaped(tours) + "\"}", &status);
    EXPECT_EQ(status, 200) << reply;
    ASSERT_EQ(reply["tour_leaderboards"].size(), 1u) << reply;
    EXPECT_EQ(reply["tour_leaderboards"][0]["status"].asString(), "REJECTED") << reply;
    EXPECT_NE(reply["tour_leaderboards"][0]["reason"].asString().find("stand-in"), std::string::npos) << reply;
    EXPECT_EQ(game->GetPlayer(me)["tournaments"]["weekly-blitz"]["score"].asInt64(), 0);
}

// A best score comes in with the round that scored it: a report raising the high score with no
// round, or above its rounds' best, raises it no further than those rounds.
TEST_F(LocalServerTest, TheHighScoreRisesOnlyAsFarAsTheReportsRounds)
{
    Tavo::PlayerDataCache player(nullptr);
    Tavo::UserReport& report = player.GetUserReport();
    report.SetHighScore(900000);
    const Json::Value alone = ReportOf(report);
    EXPECT_EQ(alone["result"].asString(), "success") << alone;
    EXPECT_EQ(game->GetPlayer(Me())["high_score"].asInt64(), 0);
    report.OnReportAccepted();
    report.SetHighScore(900000);
    report.RecordGameSession(PlayedRound(1200, 0), true);
    EXPECT_EQ(ReportOf(report)["high_score"].asInt64(), 1200);
    EXPECT_EQ(game->GetPlayer(Me())["high_score"].asInt64(), 1200);
    report.OnReportAccepted();
    // A round's score is outside its digest: a round claiming more than a round can score raises
    // the high score only to the most a round scores.
    report.SetHighScore(900000000000);
    report.RecordGameSession(PlayedRound(900000000000, 0), true);
    EXPECT_EQ(ReportOf(report)["high_score"].asInt64(), 10000000);
    EXPECT_EQ(game->GetPlayer(Me())["high_score"].asInt64(), 10000000);
}

// A member of the player's file of another type than the routes read (a count as text, as a
// fraction or an object, a text as a number, a flag as text, the gems as text), at its top or
// inside one of its objects, is damage: the file is set aside and its good copy loaded, so the
// start's configuration is answered and the wallet comes through the next round whole.
TEST_F(LocalServerTest, AWrongTypedMemberOfThePlayerFileKeepsTheWalletThroughARound)
{
    const std::pair<const char*, const char*> damages[] = {
        {"coins", R"("1300")"},
        {"coins", "1300.5"},
        {"coins", "{}"},
        {"high_score", R"("900")"},
        {"medals", "5"},
        {"lastReport", "7"},
        {"ftueV2NewUser", R"("yes")"},
        {"uberGemGrants", R"({"fireRareGem":"2"})"},
        // Inside the record's objects: a contest's score or flag, a challenge's stars, a boost's
        // level, the report ledger's spend and its carried count, a social count, the quest's pages.
        {"tournaments", R"({"weekly-blitz":{"score":"900","claimed":false}})"},
        {"tournaments", R"({"weekly-blitz":{"score":900,"claimed":"no"}})"},
        {"dailyChallenges", R"({"dc-1":{"starCats":"3","attempts":1}})"},
        {"boosts", R"({"mega":"2"})"},
        {"reportBacking", R"({"day":1,"spent":{"coins":"500"}})"},
        {"lastReportCarried", R"({"medals":"","inventory":"","rounds":"2"})"},
        {"socialAccount", R"({"sessions":"1"})"},
        {"questProgress", R"({"id":"q1","pages":{}})"},
        // The contest bar read as a flag, the paid receipts' ids as texts, a notice's grant count.
        {"tournamentBan", R"("yes")"},
        {"transactions", R"({"t-1":true})"},
        {"transactions", R"([7])"},
        {"notificationGrants", R"([])"},
        {"notificationGrants", R"({"daily":"2"})"},
        // What the configuration, the spin board and the grants read: the treasure's flag, the
        // day's free-coin videos, a board's claimed cells, the pending grants, a quest task's count.
        {"easterEggClaimed", R"("yes")"},
        {"adUsage", R"({"FREECOINS":"2"})"},
        {"spinBoard", R"({"progress":{"regular":{"boardId":"b","claimBits":"3"}}})"},
        {"spinBoard", R"({"adUsage":{"day":1,"count":2}})"},
        {"liveOpsGrants", "{}"},
        {"rivals", R"({"weekly-1":"true"})"},
        {"questProgress", R"({"id":"q1","pages":[{"claimed":false,"tasks":[{"id":1,"progress":"4"}]}]})"},
        // What the daily spin's ad answers, a retried purchase, a message's grant and the
        // treasure's retry read.
        {"spinBoard", R"({"adUsage":{"day":1,"boardId":5}})"},
        {"spinBoard", R"({"adRewardAnswers":["t1"]})"},
        {"freeChestGrants", R"([1])"},
        {"liveOpsGrantMessages", R"("m1")"},
        {"easterEggGranted", R"(7)"},
        // What keeps a notification's grant, a gift and a free ad's coins from being paid twice.
        {"notificationGrantIds", R"({"t1":true})"},
        {"redeemedGifts", R"("g1")"},
        {"freeAds", R"({"coins.video":{"day":"3","count":1}})"},
    };
    int round = 0;
    for (const auto& [member, value] : damages) {
        SCOPED_TRACE(std::string(member) + " " + value);
        device = "device-typed-" + std::to_string(++round);
        const std::string id = Me();
        game->WithPlayer(id, [](Json::Value& p) {
            p["coins"] = 1300;
            p["ftueV2NewUser"] = false;
        });
        const fs::path file = folder / "players" / (id + ".json");
        Json::Value damaged = game->GetPlayer(id);
        Json::Value wrong;
        ASSERT_TRUE(TavoServer::ParseJson(value, wrong));
        damaged[member] = wrong;
        std::ofstream(file, std::ios::trunc) << TavoServer::WriteJson(damaged);
        // The start's configuration reads the good copy too, rather than failing on the member.
        const Json::Value config = Config();
        EXPECT_EQ(config["result"].asString(), "success") << config;

        Tavo::PlayerDataCache player(nullptr);
        Tavo::UserReport& report = player.GetUserReport();
        DataTest::CurrencyDeltasDouble deltas;
        deltas.deltas[0] = 200;
        report.SetCurrencyDeltas(&deltas);
        report.RecordGameSession(PlayedRound(1200, 200), true);
        const Json::Value reply = ReportOf(report);
        EXPECT_EQ(reply["coins"].asInt64(), 1500) << reply;
        EXPECT_EQ(game->GetPlayer(id)["coins"].asInt64(), 1500);
        EXPECT_TRUE(fs::exists(file.string() + ".damaged"));
    }
}

// With the player's file and its good copy both damaged the server refuses the player's changes
// and says why (the device keeps its report and asks again): both files stay as they are, and
// the player is never started again. Once a developer mends the good copy the wallet is whole.
TEST_F(LocalServerTest, BothCopiesDamagedKeepTheWalletAndSaySo)
{
    const std::string id = Me();
    game->WithPlayer(id, [](Json::Value& p) { p["coins"] = 1300; });
    const std::string good = TavoServer::WriteJson(game->GetPlayer(id));
    const fs::path file = folder / "players" / (id + ".json");
    const fs::path copy = folder / "players-good" / (id + ".json");
    std::ofstream(file, std::ios::trunc) << R"({"coins":"1300"})";
    std::ofstream(copy, std::ios::trunc) << R"({"coins":13)";

    int status = 0;
    const Json::Value refused = SignedReport(
        R"({"coins":"200","GameSessionReports":")" + Escaped("[" + RoundRecord(1200, 200) + "]") + "\"}", &status);
    EXPECT_EQ(status, 503);
    EXPECT_NE(refused["reason"].asString().find("damaged"), std::string::npos) << refused;
    EXPECT_EQ(SyncWallet()["coins"].asInt64(), 0) << "no wallet is answered, not a new player's either";
    EXPECT_EQ(ReadText(file), R"({"coins":"1300"})");
    EXPECT_EQ(ReadText(copy), R"({"coins":13)");

    std::ofstream(copy, std::ios::trunc) << good;
    const Json::Value mended =
        SignedReport(R"({"coins":"200","GameSessionReports":")" + Escaped("[" + RoundRecord(1200, 200) + "]") + "\"}");
    EXPECT_EQ(mended["coins"].asInt64(), 1500) << mended;
}

// A record no device holds (a folder from before holder files, or a holder file lost or garbled)
// is not the first asker's: another device naming its id spends and resets nothing of it, refused
// as the session's (102), and its report cannot claim it without the coins the record holds; the
// device that holds the player's data claims it with its launch report (its balance is the
// record's) and acts as it from then on.
TEST_F(LocalServerTest, AnotherDeviceCannotTakeAnUnheldRecord)
{
    // The id the program makes on its first launch and names itself by.
    const std::string owner = "install-1f2e3d4c";
    environment.corvaneId = owner;
    game->WithPlayer(owner, [](Json::Value& p) {
        p["coins"] = 4500;
        p["high_score"] = 9000;
    });
    const fs::path holders = folder / "players-held" / (owner + ".json");
    const auto claim = [this](Json::Int64 coinsHeld) { return ReportHolding(coinsHeld); };
    for (const char* held : {"", "{garbled"}) {
        SCOPED_TRACE(held);
        if (*held != '\0')
            std::ofstream(holders, std::ios::trunc) << held;
        device = "device-thief";
        EXPECT_EQ(
            Buy(Tavo::InternalPurchaseArgs::Currency, "treasure", std::string("t-thief") + held)["error_code"].asInt(),
            102);
        EXPECT_EQ(ResetHighScore()["error_code"].asInt(), 102);
        EXPECT_EQ(claim(1000)["error_code"].asInt(), 102) << "a new player's coins are no claim";
        EXPECT_EQ(game->GetPlayer(owner)["coins"].asInt(), 4500);
        EXPECT_EQ(game->GetPlayer(owner)["high_score"].asInt(), 9000);
        device = "device-owner";
        const Json::Value claimed = claim(4500);
        EXPECT_EQ(claimed["result"].asString(), "success") << claimed;
        EXPECT_EQ(claimed["coins"].asInt(), 4500);
        device = "device-thief";
        EXPECT_EQ(claim(4500)["error_code"].asInt(), 102) << "the record is held now";
    }
    EXPECT_TRUE(fs::exists(holders.string() + ".damaged"));
    device = "device-owner";
    EXPECT_EQ(ResetHighScore()["result"].asString(), "success");
    EXPECT_EQ(game->GetPlayer(owner)["high_score"].asInt(), 0);
}

// A record no device holds is claimed with the coins it holds, which counting up would find: a
// record weighs five wrong counts an hour, kept across a restart, and then not even the right one
// until the hour is out.
TEST_F(LocalServerTest, GuessingAnUnheldRecordsCoinsFails)
{
    const Json::Int64 hour = (std::time(nullptr) / 3600) * 3600;
    const std::string owner = "install-5a6b7c8d";
    environment.corvaneId = owner;
    game->WithPlayer(owner, [](Json::Value& p) { p["coins"] = 1438; });
    const auto claim = [this](Json::Int64 coinsHeld) { return ReportHolding(coinsHeld); };
    device = "device-guesser";
    {
        ClockAt clock(hour + 60);
        for (Json::Int64 guess = 1430; guess < 1435; ++guess)
            EXPECT_EQ(claim(guess)["error_code"].asInt(), 102) << guess;
        StopServer();
        StartServer();
        for (Json::Int64 guess = 1435; guess <= 1440; ++guess)
            EXPECT_EQ(claim(guess)["error_code"].asInt(), 102) << guess << ": no more guesses are weighed";
    }
    EXPECT_FALSE(fs::exists(folder / "players-held" / (owner + ".json")));
    // The next hour the right count claims it.
    ClockAt later(hour + 3600 + 60);
    const Json::Value claimed = claim(1438);
    EXPECT_EQ(claimed["result"].asString(), "success") << claimed;
    EXPECT_TRUE(fs::exists(folder / "players-held" / (owner + ".json")));
}

// Every route that changes a record from a request the client signs checks the signature: a
// purchase with game currency, a quest page's claim and its treasure's, a spin board's claim, the
// offerwall's payment and a live-ops grant, each the client's own request with its checksum left
// out or replaced, is refused (error 101, saying why) and changes nothing.
TEST_F(LocalServerTest, AMissingOrTamperedChecksumChangesNothingOnTheRoutesThatCarryOne)
{
    struct OfferwallHost final : Tavo::IOfferwallHost {
        void ShowOfferwallReward(int32_t) override {}
        void HideFullScreenLoader() override {}
    } offerwall;
    Tavo::SetRequestDeviceId(device);
    const Tavo::RequestIdentity id = Tavo::CurrentRequestIdentity();
    Tavo::InternalPurchaseArgs purchase;
    purchase.kind = Tavo::InternalPurchaseArgs::Currency;
    purchase.sku = "treasure";
    purchase.transactionId = "t-tampered";
    Tavo::InternalPurchaseArgs claim = purchase;
    claim.kind = Tavo::InternalPurchaseArgs::QuestClaim;
    Tavo::InternalPurchaseArgs treasure = purchase;
    treasure.kind = Tavo::InternalPurchaseArgs::EasterEggClaim;
    const struct {
        const char* name;
        Tavo::RequestSpec spec;
        const char* signature;
    } requests[] = {
        {"purchase", Tavo::BuildInternalPurchaseRequest(id, purchase, Tavo::CurrentRequestSalts()), "checksum"},
        {"quest claim", Tavo::BuildInternalPurchaseRequest(id, claim, Tavo::CurrentRequestSalts()), "checksum"},
        {"quest treasure claim", Tavo::BuildInternalPurchaseRequest(id, treasure, Tavo::CurrentRequestSalts()),
         "checksum"},
        {"spin claim",
         Tavo::BuildSpinClaimRequest(id, {"premium-deluxe", 3, 1, Tavo::SpinClaimArgs::Paid, "c1"},
                                     Tavo::CurrentRequestSalts()),
         "csm"},
        {"offerwall", Tavo::VXGetOfferwallReward(manager.get(), urls, offerwall).BuildRequest(), "checksum"},
        {"live-ops grant",
         Tavo::VXClaimLiveOpsGrantTask(manager.get(), urls, Tavo::LiveOpsGrant{0, 100, "", "CurrencyGrant", ""},
                                       nullptr)
             .BuildRequest(),
         "checksum"},
    };
    game->WithPlayer(Me(), [](Json::Value& p) {
        p["coins"] = 90000;
        Json::Value grant;
        grant["currency"] = "coins";
        grant["amount"] = 100;
        p["liveOpsGrants"].append(grant);
    });
    const Json::Value before = game->GetPlayer(Me());
    for (const auto& request : requests)
        for (const std::optional<std::string>& checksum :
             {std::optional<std::string>(), std::optional(std::string(32, '0'))}) {
            SCOPED_TRACE(std::string(request.name) + (checksum ? ", a wrong checksum" : ", no checksum"));
            const Json::Value reply = Send(Tampered(request.spec, request.signature, checksum));
            EXPECT_EQ(reply["error_code"].asInt(), 101) << reply;
            EXPECT_NE(reply["reason"].asString().find("checksum"), std::string::npos) << reply;
            EXPECT_EQ(game->GetPlayer(Me()), before);
        }
    // The checksum made for another id in the address, with the record's own id in the body: the
    // checksum is of the player the route acts on, or nothing.
    const std::string other = "another-player";
    const std::string otherChecksum = Tavo::ComputeRequestChecksumWith(Tavo::GetRequestChecksumSalt(), other);
    EXPECT_EQ(HandMade("kruspV2/claimLiveOpsGrant.php",
                       "&currency=0&amount=100&secondary_id=" + other + "&checksum=" + otherChecksum)["error_code"]
                  .asInt(),
              101);
    EXPECT_EQ(game->GetPlayer(Me()), before);
    // The purchase and the grant as the client signs them go through.
    EXPECT_EQ(Buy(Tavo::InternalPurchaseArgs::Currency, "treasure", "t-signed")["status"].asString(), "successfull");
    EXPECT_LT(game->GetPlayer(Me())["coins"].asInt64(), 90000);
    const Json::Int64 coins = game->GetPlayer(Me())["coins"].asInt64();
    EXPECT_EQ(ClaimGrant(0, 100)["wallet"]["coins"].asInt64(), coins + 100);
    EXPECT_TRUE(game->GetPlayer(Me())["liveOpsGrants"].empty());
}

// The games played a developer's cheat set are the server's from the report that carries them: the
// configuration answers them, a resend of that report sets them once more to the same count, and
// the next report without one counts rounds on from there.
TEST_F(LocalServerTest, AReportedSetOfTheGamesPlayedIsTheConfigurationsCount)
{
    const std::string me = Me();
    EXPECT_EQ(SignedReport(R"({"coins":"0","GameSessionReports":")" + Escaped("[" + RoundRecord(1200, 0) + "]") +
                           "\"}")["result"]
                  .asString(),
              "success");
    ASSERT_EQ(game->GetPlayer(me)["gamesPlayed"].asInt64(), 1);
    Tavo::PlayerDataCache player(nullptr);
    Tavo::UserReport& report = player.GetUserReport();
    for (const int games : {7, 0, 7}) {
        SCOPED_TRACE(games);
        report.SetGamesPlayed(games);
        EXPECT_EQ(ReportOf(report)["result"].asString(), "success");
        EXPECT_EQ(ReportOf(report)["result"].asString(), "success") << "the same report sent again";
        EXPECT_EQ(Config()["gamesPlayed"].asInt64(), games);
        report.OnReportAccepted();
    }
    EXPECT_EQ(SignedReport(R"({"txn":"report-after","GameSessionReports":")" +
                           Escaped("[" + RoundRecord(900, 0) + "]") + "\"}")["result"]
                  .asString(),
              "success");
    EXPECT_EQ(Config()["gamesPlayed"].asInt64(), 8);
}

// Twenty connections trickling a request byte by byte take a worker each only until their
// deadline: the server answers a normal request meanwhile, and ends the slow ones well before
// a trickle would.
TEST_F(LocalServerTest, SlowConnectionsNeitherBlockOthersNorStayOpen)
{
    std::vector<int> slow;
    for (int i = 0; i < 20; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(server->GetPort()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::send(fd, "G", 1, MSG_NOSIGNAL), 1);
        slow.push_back(fd);
    }
    const std::string request = "GET /vtr/mobile/kruspV2/getCurrentServerTime.php HTTP/1.1\r\n";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SyncWallet()["result"].asString(), "success");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    // A byte a second, well within the time-out of a single read, until the server hangs up.
    size_t open = slow.size();
    for (size_t sent = 1; open > 0 && sent < request.size(); ++sent) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        open = 0;
        for (int fd : slow) {
            pollfd watch{fd, POLLIN, 0};
            char byte = 0;
            const bool ended = ::poll(&watch, 1, 0) > 0 && ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
            if (!ended && ::send(fd, &request[sent], 1, MSG_NOSIGNAL) == 1)
                ++open;
        }
    }
    EXPECT_EQ(open, 0u);
    for (int fd : slow)
        ::close(fd);
}

} // namespace
