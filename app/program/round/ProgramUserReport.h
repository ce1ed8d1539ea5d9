#pragma once

// The player's user report on this program: the report request's host over
// the player data. Two headers of the game both declare a user-report host
// (the report's and the request's), so the report's side lives in
// ProgramUserReportData.cpp and the request's in ProgramUserReportTask.cpp,
// meeting only through this header.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

class IDataTask;
class INetworkServiceManager;
class PlayerDataCache;
class URLManager;

// ---- the report's side (ProgramUserReportData.cpp) ------------------------------------------
// The report's request fields, as name and text, for the player named by `identity`.
void ForEachProgramReportField(PlayerDataCache& player, bool anonymous, const std::string& identity,
                               const std::function<void(const std::string& name, const std::string& value)>& add);
// The identity the report's checksum names: a player logged in with the social network is named
// by the player data's current user id, anyone else by the platform's id or the synthetic one.
std::string ProgramReportIdentity(PlayerDataCache& player, bool loggedIn, const std::string& platformId,
                                  const std::string& syntheticId);
StructuredData ProgramReportPostData(PlayerDataCache& player);
std::string ProgramReportTransactionId(PlayerDataCache& player);
void AcceptProgramReport(PlayerDataCache& player);
void DropRefusedProgramReport(PlayerDataCache& player);
void SetProgramReportHighScore(PlayerDataCache& player, int64_t score);
std::string NewProgramTransactionId();
// The server's inventory totals of a reply ("inventory"; null or not an object: nothing) become
// the player's inventory.
void ApplyProgramServerInventory(PlayerDataCache& player, const StructuredData::Node* inventory);
// The client configuration's inventory: applied as above, then the server's holdings go to the
// tracking (event 4117) with the player's id and the application clock `appClock`.
void ApplyConfigServerInventory(PlayerDataCache& player, const StructuredData::Node* inventory, double appClock);

// ---- the request's side (ProgramUserReportTask.cpp) ----------------------------------------
class ProgramUserReports {
public:
    ProgramUserReports(PlayerDataCache& player, std::function<std::string()> platformId,
                       std::function<std::string()> syntheticId, std::function<bool()> syncingOnLaunch);
    ~ProgramUserReports();
    // A report request of the current player, reporting to this object (which outlives it).
    std::unique_ptr<IDataTask> MakeTask(INetworkServiceManager* network, std::shared_ptr<URLManager> urls);

private:
    class Host;
    std::unique_ptr<Host> mHost;
};

} // namespace Tavo
