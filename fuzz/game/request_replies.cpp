// fuzz-deps: krusp_net tavo_reflection
// Replies of any bytes to the account, social, gift, boost, quest, store, live-ops grant and
// user-report requests: nothing may fail, and a reply whose header is not success must apply
// nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/net/ReplyHeader.h"
#include "game/net/requests/AccountTasks.h"
#include "game/net/requests/AppleSignInTasks.h"
#include "game/net/requests/BoostTasks.h"
#include "game/net/requests/GiftTasks.h"
#include "game/net/requests/LiveOpsGrantTasks.h"
#include "game/net/requests/QuestTasks.h"
#include "game/net/requests/SocialTasks.h"
#include "game/net/requests/VXGetProductListTask.h"
#include "game/net/requests/VXSendUserReportTask.h"

namespace {

using Tavo::StructuredData;

// Every host at once; `applied` counts what a reply changed.
struct FuzzRepliesHost : Tavo::IUserReportSendHost, Tavo::ISocialHost, Tavo::IGiftHost, Tavo::IAppleSignInHost,
                         Tavo::IWalletHost, Tavo::IBoostHost, Tavo::IBoostResponseHandler, Tavo::IQuestBoardHost,
                         Tavo::IProductListHost {
    // Only ever grows. FuzzRepliesFeed compares it before and after a reply, so a refused reply
    // may reach only overrides that leave it alone. A new override that stores reply data must
    // raise it, or the gate will not see the change.
    int applied = 0;
    int dropped = 0;
    // Holds the last text handed over. Copying a string into it reads the whole argument, so a bad
    // pointer or length from a reply is met here and not ignored.
    std::string sink;
    void Touch(const std::string& text) { sink = text; ++applied; }

    // user report
    bool ReportNeedsFlush() const override { return true; }
    void WriteReportParams(Tavo::RequestSpec&, bool) const override {}
    StructuredData ReportPostData() const override { return {}; }
    std::string ReportTransactionId() const override { return "t"; }
    void OnReportSent() override { ++applied; }
    void SavePlayerData() override { ++applied; }
    // A refusal for good (errors 100 and 101) drops the report: the answer to that error, not
    // something the reply's data changed.
    void DropRefusedReport() override { ++dropped; }
    void KeepReportOnDevice() override { ++applied; }
    std::string CachedIdentityId() const override { return "cv"; }
    bool IsThrottleEnabled(const std::string&) const override { return true; }
    bool SyncingOnLaunch() const override { return false; }
    Tavo::FinisherOfferInfo CurrentFinisherOffer() const override { return {}; }
    std::string CurrentUserId() const override { return "u"; }
    void HideFullScreenLoader() override {}
    // One of three overloads, told apart by (int, int), (int, bool) and (int). None counts, so
    // posting a message is allowed on a refused reply.
    void PostMessage(int, int) override {}
    void SetSpinReportFlag(bool) override { ++applied; }
    void UpdateBalancesFromServer(const StructuredData&) override { ++applied; }
    void ReadBoosts(const StructuredData&) override { ++applied; }
    void SetXp(int64_t xp) override { Touch(std::to_string(xp)); }
    void SetHighScore(int64_t score) override { Touch(std::to_string(score)); }
    void SetShowRateMyApp(bool) override { ++applied; }
    // The node may be null and is not read. Even a null one counts as a change, so a refused reply
    // must not make this call at all.
    void SetInventoryFromServer(const StructuredData::Node* node) override { Touch(node ? "i" : "-"); }
    bool HasDailyChallenge() const override { return true; }
    void RaiseMaxStarCats(int64_t stars) override { Touch(std::to_string(stars)); }
    void SetEventPageUrl(const std::string& url) override { Touch(url); }
    Tavo::TourEntryCost TourCost(const std::string& id) const override
    {
        // The length of the id picks the two flags: "" gives false and true, "ab" true and true,
        // "abc" true and false. The amounts are the ends of the int64 range, so a caller that
        // negates the first or adds to the second overflows.
        return {!id.empty(), id.size() % 2 == 0, "coins", INT64_MIN, "gems", INT64_MAX};
    }
    void TrackCurrencyFlow(const std::string& c, int64_t a, const std::string&, const std::string& i) override
    {
        Touch(c + std::to_string(a) + i);
    }
    void SetTourScorePost(const std::string& id, int, const std::string& reason, const StructuredData::Node*) override
    {
        Touch(id + reason);
    }
    void ReadSharedReplyParts(const StructuredData&) override { ++applied; }

    // social
    std::string SocialUserId() const override { return "s"; }
    bool HasFriendsList() const override { return true; }
    std::string FriendsListJson() const override { return "[]"; }
    int32_t FriendCount() const override { return 0; }
    void ClearOtherUsers() override { ++applied; }
    bool ReadLeaderboardEntry(const std::string& id, const StructuredData::Node& e) override
    {
        // Reads the name through the entry's own node, with "" when there is none, and accepts the
        // entry whatever it holds.
        Touch(id + e.GetString(".name", ""));
        return true;
    }
    void SetAppFriends(int64_t) override { ++applied; }
    // The same ids that SocialUserId() and CurrentUserId() return, in a fixed order that does not
    // depend on the entries read.
    std::vector<std::string> SortRecordsByHighScore() override { return {"s", "u"}; }
    void TrackStanding(const Tavo::LeaderboardStanding&) override {}
    bool HasAnyPlayerRecord() const override { return true; }
    void SetScrapbook(const std::string&, const StructuredData&) override { ++applied; }
    void SetPokeCount(const std::string&, int32_t) override {}
    void SetRivalFlag(const std::string&, bool) override {}
    void PostMessage(int, bool) override {}

    // gifts (no header: anything may apply)
    void ShowCoinGift(int32_t, const Tavo::StructuredData::Node*) override {}
    void ShowGiftError() override {}
    // Together with IsRareGemAvailable this gives three cases by length: "abc" is in neither, "ab"
    // is in the catalogue but not available, "abcd" is both. An available gem is always in the
    // catalogue, since a multiple of 4 is even.
    bool IsRareGemInCatalogue(const std::string& gem) const override { return gem.size() % 2 == 0; }
    void OnRareGemGiftReceived() override {}
    bool IsRareGemAvailable(const std::string& gem) const override { return gem.size() % 4 == 0; }
    // Keeps the text without counting it; the gift task is fed ungated, so the count would not be
    // checked.
    void EquipGiftedRareGem(const std::string& gem) override { sink = gem; }
    void ShowRareGemGift(bool) override {}
    void ShowRareGemUnsupported() override {}

    // Apple
    void StartAppleSignIn() override {}
    void CheckAppleSignInState() override {}
    std::string SellId() const override { return ""; }
    void SetupForUser(const std::string& id, bool) override { Touch(id); }
    void SetLastSignedInAppleId(const std::string& id) override { Touch(id); }
    bool PlayerDataIsAppleSignIn() const override { return false; }
    void ShowProfileChoicePopup(const std::string&, const std::string& message, const std::string&,
                                const std::string&, const std::string&, const std::string&) override
    {
        // Opening the choice popup counts as applying, so a refused reply to either Apple task
        // must not get this far.
        Touch(message);
    }
    // The mask keeps the rank within 0 to 255 for any xp, negative ones included: -1 gives 255.
    int32_t PlayerRankFromXp(int64_t xp) const override { return static_cast<int32_t>(xp & 0xff); }
    std::string FormatTimeSince(int64_t t) const override { return std::to_string(t); }
    void ResetFeatureProgress() override { ++applied; }
    void PostMessage(int) override {}

    // wallet
    void UpdateBalancesFromServer(const StructuredData&, const std::string&) override { ++applied; }
    void ReadProgress(const StructuredData&) override { ++applied; }

    // boosts
    std::string CachedCorvaneId() const override { return "cv"; }
    std::string AdvertisingId() const override { return ""; }
    std::string VendorId() const override { return ""; }
    int32_t GamesPlayed() const override { return 0; }
    std::string DocumentsFolder() const override { return "/nonexistent-fuzz-folder"; }
    void SetConfigReloadFlag() override { ++applied; }
    void LoadCachedConfig() override {}
    // The highest level an int32 can hold, so a caller that adds one to it overflows.
    int32_t OwnedBoostLevel(const std::string&) const override { return INT32_MAX; }
    void ReadBoostsV2(const StructuredData&) override { ++applied; }
    void ApplyBoostUpdate(const StructuredData&) override { ++applied; }
    void OnBoostSucceeded(const std::string&, const StructuredData&) override { ++applied; }
    // Not counted, unlike OnBoostSucceeded: reporting the failure is a proper answer to a refused
    // reply.
    void OnBoostFailed(const std::string&, const StructuredData*) override {}

    // quests and products
    std::string QuestPlayerId() const override { return ""; }
    void OnQuestDataFetched(const StructuredData&) override { ++applied; }
    void SetFetchFailed() override {}
    void SetIdle() override {}
    Tavo::ProductListTargeting Targeting() const override { return {}; }
    int64_t Now() const override { return 0; }
    void OnProductListReceived(const StructuredData&) override { ++applied; }
    void OnProductListFailed() override {}
};

// Completes one task with the reply and checks it at once, so the task must do all its work inside
// the call. `gated` is false for tasks that may apply something without a success header; the
// status check holds for them too.
template <class Task>
void FuzzRepliesFeed(Task& task, StructuredData& reply, FuzzRepliesHost& host, bool gated, int header)
{
    // The host is shared by all tasks and its count is never reset, so only the difference
    // matters: if an ungated task leaves it at 2, the next gated one must end at 2 on a refused
    // reply.
    const int before = host.applied;
    // Every task gets the same tree, so one that altered it would change what the later ones read.
    task.ServiceRequestCompleted(reply, 0);
    if (gated && header != Tavo::RESPONSE_SUCCESS && host.applied != before)
        __builtin_trap();
    // A refused reply must finish the task as well; one left below TASK_DONE traps.
    if (task.GetStatus() < Tavo::TASK_DONE)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // libFuzzer forbids changing its input, so the reader is given a copy.
    std::string text(reinterpret_cast<const char*>(data), size);
    StructuredData reply;
    Tavo::JsonReader reader;
    // A tree that parsed but was left unfinished is dropped too; the tasks see only whole
    // documents.
    if (!reader.Parse(text.data(), text.data() + text.size(), reply, nullptr) || !reply.IsFinished())
        return 0;
    // Read once, before any task runs, and used to judge all of them.
    const int header = Tavo::VXReadResponseHeader(reply, "Fuzz");
    FuzzRepliesHost host;

    Tavo::VXSendUserReportTask report(nullptr, nullptr, host);
    // The id CurrentUserId() also returns, so the captured player and the current one are the
    // same.
    report.SetCapturedUserId("u");
    FuzzRepliesFeed(report, reply, host, true, header);
    Tavo::VXSendDefaultUserReportTask defaultReport(nullptr, nullptr, host);
    FuzzRepliesFeed(defaultReport, reply, host, true, header);
    Tavo::VXGetLeaderboardTask leaderboard(nullptr, nullptr, host);
    FuzzRepliesFeed(leaderboard, reply, host, true, header);
    Tavo::VXGetScrapbooksTask scrapbook(nullptr, nullptr, host, "o");
    FuzzRepliesFeed(scrapbook, reply, host, true, header);
    // The poke, rival and gift tasks are fed ungated: whatever the header, only their final status
    // is checked.
    Tavo::VXRegisterPokeTask poke(nullptr, nullptr, host, "p");
    FuzzRepliesFeed(poke, reply, host, false, header);
    Tavo::VXRegisterRivalStatusTask rival(nullptr, nullptr, host, "r", true);
    FuzzRepliesFeed(rival, reply, host, false, header);
    Tavo::VXValidateGift gift(nullptr, nullptr, host, "g");
    FuzzRepliesFeed(gift, reply, host, false, header);
    Tavo::VXValidateAppleSignIn apple(nullptr, nullptr, host, "ap", true);
    FuzzRepliesFeed(apple, reply, host, true, header);
    Tavo::VXSyncProfiles sync(nullptr, nullptr, host, "ap", "a", "b", "c");
    FuzzRepliesFeed(sync, reply, host, true, header);
    Tavo::VXGetUserWallet wallet(nullptr, nullptr, host);
    FuzzRepliesFeed(wallet, reply, host, true, header);
    // This task is not given the host, so the gate cannot fail for it; the result code, 0 to 11
    // inclusive, is the check that counts.
    Tavo::VXSetUserProfileName name(nullptr, nullptr, "n", nullptr);
    FuzzRepliesFeed(name, reply, host, true, header);
    if (name.GetResultCode() < 0 || name.GetResultCode() > 11)
        __builtin_trap();
    // The host is passed twice because it is both the boost host and the handler of the boost's
    // outcome.
    Tavo::VXManageBoostTask boost(nullptr, nullptr, host, host, "b", true, false);
    FuzzRepliesFeed(boost, reply, host, true, header);
    Tavo::VXGetBoostProgressTask progress(nullptr, nullptr, host);
    FuzzRepliesFeed(progress, reply, host, true, header);
    Tavo::VXGetVKQCatalogueAndProgressTask quests(nullptr, nullptr, host);
    FuzzRepliesFeed(quests, reply, host, true, header);
    Tavo::VXGetProductListTask products(nullptr, nullptr, host);
    FuzzRepliesFeed(products, reply, host, true, header);

    // A grant is taken only from a success reply, a currency grant only with its wallet.
    for (const Tavo::LiveOpsGrant& asked : {Tavo::LiveOpsGrant{0, 10, "", "r"}, Tavo::LiveOpsGrant{2, 1, "", "r"},
                                            Tavo::LiveOpsGrant{-1, 0, "flame", "r"}}) {
        Tavo::VXClaimLiveOpsGrantTask grant(
            nullptr, nullptr, asked, [&](bool granted, bool answered, const StructuredData::Node* walletNode) {
                // With currency 0 or 2 a grant without a wallet node traps; with -1, the "flame"
                // grant, one that comes with a wallet node does.
                if (granted && (header != Tavo::RESPONSE_SUCCESS || (asked.currency >= 0) != (walletNode != nullptr)))
                    __builtin_trap();
                // A grant is an answer; a refusal only by error 100 or 101.
                if (answered && !granted && header != Tavo::RESPONSE_ERROR_100 && header != Tavo::RESPONSE_ERROR_101)
                    __builtin_trap();
                // What remains allowed is granted and answered, refused and answered (errors 100
                // and 101 only), or neither.
                if (granted && !answered)
                    __builtin_trap();
                // Raises the count, so a wallet node handed over under a header other than success
                // trips the gate in FuzzRepliesFeed even when `granted` is false.
                if (walletNode)
                    host.Touch(std::to_string(walletNode->GetMemberInt64("coins", 0)));
            });
        FuzzRepliesFeed(grant, reply, host, true, header);
    }
    return 0;
}
