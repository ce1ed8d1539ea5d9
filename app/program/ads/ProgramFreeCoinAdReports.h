#pragma once

// The reports of watched free-coins videos to the game server, each a transaction: kept in the
// player's data file with its id before it leaves, sent again under that id at each start once
// the server is reached (the client configuration came), and forgotten once the server answered
// it. The server counts a report once however often it comes.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/features/store/KeptFreeCoinAdReports.h"

namespace Tavo {

class IAdRewardHost;
class IDataTask;
class INetworkServiceManager;
class PlayerDataCache;
class URLManager;

class ProgramFreeCoinAdReports final : public QZ::Messaging::IHandler {
public:
    // Puts a report's task on the root of the running requests; false when there is none.
    using AddTask = std::function<bool(std::unique_ptr<IDataTask> task)>;
    static constexpr int32_t kMsgClientConfigReceived = 29;

    ProgramFreeCoinAdReports(PlayerDataCache& player, IAdRewardHost& host, INetworkServiceManager* network,
                             std::shared_ptr<URLManager> urls, AddTask addTask);
    ~ProgramFreeCoinAdReports() override;
    ProgramFreeCoinAdReports(const ProgramFreeCoinAdReports&) = delete;
    ProgramFreeCoinAdReports& operator=(const ProgramFreeCoinAdReports&) = delete;

    // A video watched for free coins: kept under a new transaction and saved, then reported.
    void Report();
    // Every kept report not on its way now goes (again).
    void ResendKept();
    // The server answered this transaction: true when it was a kept free-coins report, which is
    // forgotten and the player's data saved.
    bool OnAnswered(const std::string& transactionId);

    bool HandleMessage(int32_t messageId, void* payload) override;

private:
    void Send(const KeptFreeCoinAdReport& record);

    PlayerDataCache& mPlayer;
    IAdRewardHost& mHost;
    INetworkServiceManager* mNetwork;
    std::shared_ptr<URLManager> mUrls;
    AddTask mAddTask;
    // The reports whose task lives: a token each task holds until it is destroyed.
    std::map<std::string, std::weak_ptr<int>> mOnItsWay;
};

}  // namespace Tavo
