// fuzz-deps: krusp_tournaments krusp_net tavo_reflection
// A tournament leaderboard reply and a replay-data reply of any bytes, each through its request
// task's reply code (straight, or from the network layer as an HTTP reply when the first byte's
// top bit is set) and the tournaments' network host into the state they change:
// the leaderboard controller's list and, for a replay, the leaderboard entry that keeps it. The
// first input byte picks which reply comes first and whether the player is in the list. Aborts
// when a task ends other than done or failed, a list holds an entry it cannot rank, or a replay
// the reader refused reaches its listener.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "game/features/tournaments/TourController.h"
#include "game/features/tournaments/TourLeaderboard.h"
#include "game/features/tournaments/TourNetHost.h"
#include "fuzz/support/FuzzHttpReply.h"
#include "game/net/URLManager.h"
#include "game/net/requests/TourDataTasks.h"

namespace {

constexpr const char* kUser = "u1";
constexpr const char* kTour = "tour-1";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzReplyInput input;
    if (!input.Read(data, size))
        return 0;
    const std::uint8_t control = input.control;
    Tavo::StructuredData& reply = input.reply;

    Tavo::TourServices services;
    services.clock = [] { return 1.7e9; };
    services.callClock = [] { return 5000.0; };
    services.listsShown = [] { return true; };
    services.send = [](int, const std::string&) {};
    services.crashValue = [](const std::string&, const std::string&) {};
    services.tournamentsEnabled = [] { return true; };
    services.networkAvailable = [] { return true; };
    services.clientConfigReceived = [] { return true; };
    services.trackerUserId = [] { return std::string(kUser); };
    services.platformId = [] { return std::string("platform"); };
    services.gameState = [] { return 6; };
    services.defaultGameDurationSeconds = [] { return 60; };
    services.applyRuleset = [](const Tavo::ITourRulesetValues*) {};
    services.requestCatalogue = [] { return true; };
    services.requestProgress = [](const std::string&) { return true; };
    services.refreshBoostProgress = [] {};
    Tavo::TourController controller(std::move(services));
    Tavo::TourLeaderboardController boards(controller);
    Tavo::TourNetHost host(controller, boards);
    int replays = 0;
    host.SetReplayListener([&replays](const std::string&, const std::string&, const Tavo::TourReplay&) { ++replays; });

    const auto& urls = input.urls;
    const std::string replayUser = (control & 2) ? kUser : "p1";
    Tavo::VXGetTourLeaderboardTask board(input.Manager(), urls, host, kUser, kTour);
    Tavo::VXGetReplayDataTask replay(input.Manager(), urls, host, replayUser, kTour);
    if (control & 1) {
        input.Deliver(replay);
        input.Deliver(board);
    } else {
        input.Deliver(board);
        input.Deliver(replay);
    }
    if (!TaskEnded(board) || !TaskEnded(replay))
        __builtin_trap();

    Tavo::TourLeaderboard& list = boards.GetLeaderboard(kUser, kTour);
    for (const auto& entry : list.GetEntries()) {
        if (!entry)
            __builtin_trap();
        (void)list.GetRankOf(entry->mId);
        (void)list.GetTiedNeighbour(entry.get(), true);
        (void)list.GetTiedNeighbour(entry.get(), false);
    }
    // A replay reaches its listener only when the reader took it.
    Tavo::TourReplay read;
    std::string error;
    const bool readable = Tavo::TourReplay::ReadTree(reply.Find("$.replay_data"), read, error);
    if (replays > 0 && (!readable || replay.GetStatus() != Tavo::TASK_DONE))
        __builtin_trap();
    return 0;
}
