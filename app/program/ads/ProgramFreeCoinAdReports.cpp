/*
 * Delivers each watched-ad report to the server at least once, using the kept records as the
 * source of truth. Report stores a record and sends it, ResendKept sends the stored ones again
 * when the client configuration arrives, and OnAnswered removes a record, which ends its
 * resending. A weak token per transaction in mOnItsWay keeps two tasks for the same record from
 * running side by side.
 */
#include "app/program/ads/ProgramFreeCoinAdReports.h"

#include <utility>
#include <vector>

#include "game/data/PlayerDataCache.h"
#include "game/data/UserReport.h"
#include "TavoAppFramework/app/ConnectionLog.h"
#include "game/net/requests/VXTrackAdRewardTask.h"

namespace Tavo {

namespace {

// A report's task, holding its token while it lives: its transaction is on its way and is not
// sent a second time beside it.
class KeptFreeCoinAdReportTask final : public VXTrackAdRewardTask {
public:
    KeptFreeCoinAdReportTask(INetworkServiceManager* network, std::shared_ptr<URLManager> urls, IAdRewardHost& host,
                             const std::string& transactionId, std::shared_ptr<int> onItsWay)
        : VXTrackAdRewardTask(network, std::move(urls), host, std::string(), std::string(kFreeCoins), transactionId),
          mOnItsWay(std::move(onItsWay))
    {
    }

private:
    std::shared_ptr<int> mOnItsWay;
};

}  // namespace

ProgramFreeCoinAdReports::ProgramFreeCoinAdReports(PlayerDataCache& player, IAdRewardHost& host,
                                                   INetworkServiceManager* network, std::shared_ptr<URLManager> urls,
                                                   AddTask addTask)
    : mPlayer(player), mHost(host), mNetwork(network), mUrls(std::move(urls)), mAddTask(std::move(addTask))
{
    // The dispatcher is given this object itself, so the destructor has to unsubscribe it.
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->Subscribe(this, kMsgClientConfigReceived);
}

ProgramFreeCoinAdReports::~ProgramFreeCoinAdReports()
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->Unsubscribe(this, kMsgClientConfigReceived, QZ::Messaging::Dispatcher::kAnyPriority);
}

void ProgramFreeCoinAdReports::Report()
{
    // The id is made once and stored, so each resend carries the same one.
    const KeptFreeCoinAdReport record{UserReport::NewTransactionId()};
    // Kept and saved before it leaves, so a crash on the way loses nothing.
    if (!KeptFreeCoinAdReports::GetInstance().Keep(record)) {
        ConnectionLog::LogInfo(__LINE__, "Ads", "free coins: too many ad reports wait for the server; not kept");
        return;
    }
    mPlayer.Save();
    Send(record);
}

void ProgramFreeCoinAdReports::ResendKept()
{
    // A copy is walked, so records forgotten while the sends run do not disturb the loop.
    const std::vector<KeptFreeCoinAdReport> kept = KeptFreeCoinAdReports::GetInstance().Records();
    for (const KeptFreeCoinAdReport& record : kept)
        Send(record);
}

bool ProgramFreeCoinAdReports::OnAnswered(const std::string& transactionId)
{
    // The token entry goes for any answered id, but only a kept record leads to a save and true;
    // other transactions get false.
    mOnItsWay.erase(transactionId);
    if (!KeptFreeCoinAdReports::GetInstance().Forget(transactionId))
        return false;
    mPlayer.Save();
    ConnectionLog::LogInfo(__LINE__, "Ads", "free coins: the server answered a kept ad's report");
    return true;
}

bool ProgramFreeCoinAdReports::HandleMessage(int32_t messageId, void* payload)
{
    (void)payload;
    // The server is reached and the player's data is loaded: the reports whose answer was lost
    // go again.
    if (messageId == kMsgClientConfigReceived)
        ResendKept();
    return true;
}

void ProgramFreeCoinAdReports::Send(const KeptFreeCoinAdReport& record)
{
    // An expired token means the earlier task was destroyed without OnAnswered clearing the entry,
    // so the record may go again.
    const auto at = mOnItsWay.find(record.transactionId);
    if (at != mOnItsWay.end() && !at->second.expired())
        return;
    auto onItsWay = std::make_shared<int>(0);
    mOnItsWay[record.transactionId] = onItsWay;
    // The token is moved into the task, leaving it the sole owner. If the task is refused and
    // destroyed, the token expires and the next ResendKept is not held back.
    auto task =
        std::make_unique<KeptFreeCoinAdReportTask>(mNetwork, mUrls, mHost, record.transactionId, std::move(onItsWay));
    task->SetBlocking(true);
    if (!mAddTask || !mAddTask(std::move(task)))
        ConnectionLog::LogInfo(__LINE__, "Ads",
                               "free coins: no requests run; the ad's report waits for the next start");
}

}  // namespace Tavo
