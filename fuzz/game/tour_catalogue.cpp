// fuzz-deps: krusp_tournaments
// Arbitrary bytes as a tournament reply: read as the catalogue, as a progress reply and as a
// leaderboard, then the schedule runs a simulated week. Nothing may crash, hang or run away.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/features/tournaments/TourConditions.h"
#include "game/features/tournaments/TourLeaderboard.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"

// Gives one parsed reply to the tournament controller and its leaderboards, visits each tour that
// the catalogue kept, then steps the controller through time with a clock the test moves by hand.
// Last, the same reply is read as a condition operator and evaluated.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Exactly 1048576 bytes still pass; the cap bounds the work, as the reply is walked several
    // times below.
    if (size > (1u << 20)) return 0;
    std::vector<char> text(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    text.push_back('\0');
    Tavo::StructuredData reply;
    Tavo::JsonReader reader;
    if (!reader.Parse(text.data(), text.data() + size, reply, nullptr)) return 0;

    double now = 1700000000;
    Tavo::TourServices services;
    // Both clocks capture now by reference, so the loop below moves them together, and now must
    // outlive the controller.
    services.clock = [&] { return now; };
    services.callClock = [&] { return now; };
    services.listsShown = [] { return true; };
    services.tournamentsEnabled = [] { return true; };
    services.trackerUserId = [] { return std::string("u1"); };
    services.gameState = [] { return 6; };
    services.requestProgress = [](const std::string&) { return true; };
    Tavo::TourController controller(services);
    controller.FetchTourConfigAndProgress(true);
    controller.OnCatalogueReply(&reply);
    controller.OnProgressReply("u1", &reply);
    Tavo::TourLeaderboardController boards(controller);
    boards.OnLeaderboardReply("u1", "t", reply.GetArray("$.leaderboard"));
    boards.OnScoreVerdicts(reply);
    for (const auto& [id, tour] : controller.GetTourCatalogue().GetTours()) {
        controller.SetCurrentTour(id);
        if (tour->GetCriteria()) tour->GetCriteria()->GetBoostRequirementText();
        tour->UpdateTimeLeftText();
    }
    // 192 steps of 3600 seconds make eight days; each one-second update therefore sees a whole
    // hour go by.
    for (int hour = 0; hour < 24 * 8; ++hour) {
        now += 3600;
        controller.Update1Sec();
    }
    Tavo::RegisterTourConditionOperators();
    if (const auto* root = reply.GetRoot()) {
        if (auto op = Tavo::IOperator::CreateFromNode(*root)) op->Evaluate();
    }
    return 0;
}
