// fuzz-deps: krusp_net tavo_reflection
// Tournament replies of any bytes through the reply header and the catalogue, progress and
// leaderboard readers: an error header must read nothing, and no reader may fail or keep an
// entry without an id.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/net/ReplyHeader.h"
#include "game/net/requests/TournamentReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    Tavo::StructuredData reply;
    Tavo::JsonReader reader;
    if (!reader.Parse(text.data(), text.data() + text.size(), reply, nullptr) || !reply.IsFinished())
        return 0;
    const std::string name = "FuzzTour";
    Tavo::GenericVexlinResponseHandler header(&reply, &name, 0, nullptr, {}, 1);
    const int result = header.GetResponse();

    Tavo::TourCatalogueReply catalogue;
    const bool catalogueRead = Tavo::TournamentReplies::ReadCatalogue(reply, result, catalogue);
    Tavo::TourProgressReply progress;
    const bool progressRead = Tavo::TournamentReplies::ReadProgress(reply, result, "asker", progress);
    const auto* entries = Tavo::TournamentReplies::LeaderboardEntries(reply, result);
    if (result != Tavo::RESPONSE_SUCCESS && (catalogueRead || progressRead || entries != nullptr))
        __builtin_trap();
    for (const auto& id : catalogue.tournamentIds) {
        if (id.empty())
            __builtin_trap();
    }
    for (const auto& record : progress.records) {
        if (record.id.empty())
            __builtin_trap();
    }
    if (progressRead && progress.userId.empty())
        __builtin_trap();
    return 0;
}
