/*
 * Hands out coins to players who come back through a local notification, within a limit for each
 * notification. ApplyConfig refreshes the rewards and their cycle from the server. A startup
 * notification sets mPending, which waits for the main menu or the game-over screen to show its
 * popup. Closing the popup turns it into a kept grant with a transaction id, and that grant is
 * sent until the server has answered. Progress is saved through the host along the way, and
 * Serialize and Deserialize carry the cycle, the pending id and the rewards.
 */
#include "game/features/liveops/messagecenter/NotificationRewardManager.h"

#include <algorithm>
#include <climits>
#include <ctime>

#include "TavoAppFramework/core/FormatString.h"
#include "game/features/liveops/messagecenter/MessageCenterMessages.h"

namespace Tavo {

namespace {
constexpr int kRewardMainMenuState = 6;
constexpr int kRewardGameOverState = 10;

// Clamps instead of wrapping: 3000000000 becomes 2147483647, so an oversized server value cannot
// turn negative.
int32_t Narrow(int64_t value)
{
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}
}  // namespace

NotificationRewardManager::NotificationRewardManager(NotificationRewardHost host) : mHost(std::move(host)) {}

int64_t NotificationRewardManager::Now() const
{
    // The host's clock comes first, with the system time as the substitute; fractions of a second
    // are dropped.
    return static_cast<int64_t>(mHost.now.CallOr(static_cast<double>(std::time(nullptr))));
}

void NotificationRewardManager::Save() const { mHost.save(); }

void NotificationRewardManager::ApplyConfig(const StructuredData& reply)
{
    const StructuredData::Node* root = reply.GetRoot();
    const StructuredData::Node* config = root != nullptr ? root->GetMemberObject("LNConfig") : nullptr;
    // Without an LNConfig object the reader gets null and the default number of days applies.
    mGrantResetIn = Narrow(MessageCenterFields::Integer(config, "GrantResetIn", kDefaultGrantResetDays));
    const int64_t now = Now();
    // -1 means that no cycle has started yet, as after loading data without a start time.
    if (mGrantCycleStart == -1)
        mGrantCycleStart = now;
    const int64_t elapsedDays = (now - mGrantCycleStart) / 86400;
    // Only whole days count, and the limit must be passed, not just reached. With GrantResetIn at
    // 7, an age of 7 days and 23 hours gives 7 and no reset; 8 full days give one.
    const bool reset = mGrantResetIn < elapsedDays;
    if (reset)
        mGrantCycleStart = now;
    // Every reward is unmarked here, marked again if the list names it, and erased below if it
    // stayed unmarked. Rewards that remain keep their consumed count unless the cycle reset, while
    // a reply without the list removes them all.
    for (auto& [id, reward] : mRewards)
        reward.configured = false;
    const StructuredData::Node* list = config != nullptr ? config->GetMemberArray("LocalNotifications") : nullptr;
    if (list != nullptr) {
        for (const StructuredData::Node* entry = list->ChildrenBegin(); entry != list->ChildrenEnd();
             entry = entry->Next()) {
            if (!MessageCenterFields::Flag(entry, "hasGrant", false))
                continue;
            const std::string id = MessageCenterFields::Text(entry, "id");
            if (id.empty())
                continue;
            // Creates the reward or updates the existing one. If an id is listed twice, the later
            // entry's amounts win.
            NotificationReward& reward = mRewards[id];
            reward.configured = true;
            reward.maxGrant = Narrow(MessageCenterFields::Integer(entry, "maxGrant", 0));
            reward.grantAmount = Narrow(MessageCenterFields::Integer(entry, "grantAmount", 0));
            if (reset)
                reward.grantsConsumed = 0;
        }
    }
    std::erase_if(mRewards, [](const auto& item) { return !item.second.configured; });
    Save();
}

bool NotificationRewardManager::CanGrant(const std::string& notificationId) const
{
    const auto found = mRewards.find(notificationId);
    // With maxGrant 1, a reward with 0 consumed can be granted and one with 1 cannot. An unknown
    // id gives false.
    return found != mRewards.end() && found->second.grantsConsumed < found->second.maxGrant;
}

void NotificationRewardManager::OnStartupLocalNotification(const StructuredData* userInfo)
{
    if (userInfo == nullptr)
        return;
    mPending = MessageCenterFields::Text(userInfo->GetRoot(), "uid");
    if (mRewards.count(mPending) == 0) {
        mPending.clear();
        return;
    }
    // Saved before the popup can show, because the pending id is part of the serialized data.
    Save();
    // The game may already be in a fitting state, so the current one is handled now without
    // waiting for the next change.
    OnSceneStateChanged(mHost.sceneState());
}

void NotificationRewardManager::OnSceneStateChanged(int state)
{
    if (state != kRewardMainMenuState && state != kRewardGameOverState)
        return;
    // Each visit to one of these screens is also the retry for grants that the server has not
    // answered.
    SendKeptGrants();
    if (!mPending.empty())
        ShowRewardPopup();
}

void NotificationRewardManager::ShowRewardPopup()
{
    const auto found = mRewards.find(mPending);
    // The entry went with a newer configuration: nothing to hand out any more.
    if (found == mRewards.end()) {
        OnRewardPopupClosed();
        return;
    }
    mHost.showPopup("REWARD",
                    FormatString("Thank you for coming back!\nYou\u2019ve received %d coins.", found->second.grantAmount),
                    [this](const std::string&) { OnRewardPopupClosed(); });
}

void NotificationRewardManager::OnRewardPopupClosed()
{
    const std::string id = mPending;
    // The id is copied first because it is still needed after mPending is emptied, which ends this
    // reward's turn.
    mPending.clear();
    Save();
    // Looked up afresh, since a new configuration may have removed the entry while the popup was
    // open.
    const auto found = mRewards.find(id);
    if (found == mRewards.end())
        return;
    ++found->second.grantsConsumed;
    // The use is counted even when there are no coins to send.
    if (found->second.grantAmount < 1)
        return;
    // Kept before it leaves: a quit or a crash before the answer sends it again.
    if (!mKept.Keep({mHost.newTransactionId(), id, found->second.grantAmount}))
        return;
    Save();
    SendKeptGrants();
}

void NotificationRewardManager::SendKeptGrants()
{
    // A copy: an answer that comes at once forgets its grant from the list.
    const std::vector<KeptNotificationGrant> kept = mKept.Records();
    for (const KeptNotificationGrant& grant : kept) {
        // Skips grants whose request is still open: if the menu comes twice before an answer, the
        // second pass does not send the same transaction again.
        if (grant.transactionId.empty() ||
            std::find(mInFlight.begin(), mInFlight.end(), grant.transactionId) != mInFlight.end())
            continue;
        // Listed before the request goes out. If an answer came at once and the id were added
        // afterwards, it would stay in the list and block later attempts.
        mInFlight.push_back(grant.transactionId);
        mHost.requestServerGrant(
            grant, [alive = std::weak_ptr<bool>(mAlive), this, transaction = grant.transactionId](bool answered) {
                if (alive.lock())
                    OnGrantAnswered(transaction, answered);
            });
    }
}

void NotificationRewardManager::OnGrantAnswered(const std::string& transactionId, bool answered)
{
    // Removed for either outcome, otherwise an unanswered grant could not be sent again.
    std::erase(mInFlight, transactionId);
    if (!answered)
        return;  // kept: it goes again when the menu or the game-over screen next comes
    if (mKept.Forget(transactionId))
        Save();
}

// The configured mark is left out because ApplyConfig sets it anew before reading it.
void NotificationRewardManager::Serialize(StructuredData& out) const
{
    out.AddInt64("GrantCycleStartData", mGrantCycleStart);
    out.AddString("PendingNotificationReward", mPending.c_str());
    out.BeginArray("NotificationRewards");
    for (const auto& [id, reward] : mRewards) {
        out.BeginObject();
        out.AddString("notifID", id.c_str());
        out.AddInt64("maxGrant", reward.maxGrant);
        out.AddInt64("grantsConsumed", reward.grantsConsumed);
        out.AddInt64("grantAmount", reward.grantAmount);
        out.EndObject();
    }
    out.EndArray();
}

void NotificationRewardManager::Deserialize(const StructuredData::Node* root)
{
    mRewards.clear();
    // Requests from before the load no longer hold back their grants, so these may be sent again
    // under the same transaction id.
    mInFlight.clear();
    mGrantCycleStart = MessageCenterFields::Integer(root, "GrantCycleStartData", -1);
    mPending = MessageCenterFields::Text(root, "PendingNotificationReward");
    const StructuredData::Node* list = root != nullptr ? root->GetMemberArray("NotificationRewards") : nullptr;
    if (list == nullptr)
        return;
    for (const StructuredData::Node* entry = list->ChildrenBegin(); entry != list->ChildrenEnd(); entry = entry->Next()) {
        NotificationReward& reward = mRewards[MessageCenterFields::Text(entry, "notifID")];
        reward.maxGrant = Narrow(MessageCenterFields::Integer(entry, "maxGrant", 0));
        reward.grantsConsumed = Narrow(MessageCenterFields::Integer(entry, "grantsConsumed", 0));
        reward.grantAmount = Narrow(MessageCenterFields::Integer(entry, "grantAmount", 0));
    }
}

}  // namespace Tavo
