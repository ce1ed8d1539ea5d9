// fuzz-deps: vok_ads
// The ad server's reply to the stand-in ironSource client's placements request, of any bytes (and
// a failed status when the first byte is odd): the reader keeps at most a thousand placements
// with caps, counts and reward amounts within bounds, and the client, once started, answers its
// caps and reward information from what it kept. Aborts when a bound does not hold, an unlisted
// reply forgets no name, a placement counts as capped without a cap reached, or a request leaves
// the server it was given.
#include "sdk/vokads/core/Helpers.h"
#include "sdk/vokads/mediation/StandInIronSourceClient.h"
#include "fuzz/support/NullMediationClient.h"
#include "fuzz/support/ScriptedAdPlatform.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    using namespace vokads;
    SilenceAdsLog();
    if (size == 0)
        return 0;
    const std::string reply(reinterpret_cast<const char*>(bytes + 1), size - 1);
    std::optional<IronSourcePlacements> parsed = parseIronSourcePlacements(reply);
    if (parsed) {
        check(parsed->listed || parsed->placements.empty());
        check(parsed->placements.size() <= 1000);
        for (const auto& [name, placement] : parsed->placements) {
            check(!name.empty());
            check(placement.cap >= 0 && placement.cap <= 1000000000);
            check(placement.shown >= 0 && placement.shown <= 1000000000);
            check(!placement.reward || (placement.reward->amount >= 0 && placement.reward->amount <= 1000000000));
        }
    }

    auto platform = std::make_shared<ScriptedAdPlatform>("/vokads/v1/placements");
    platform->status = (bytes[0] & 1) ? 500 : 200;
    platform->reply = reply;
    auto client = std::make_shared<StandInIronSourceClient>(std::make_shared<NullMediationClient>(true), platform, "http://fuzz/");
    check(!client->hasRewardedVideo());
    while (!platform->queue.empty()) {
        auto task = std::move(platform->queue.front());
        platform->queue.pop_front();
        task();
    }
    const bool kept = parsed && platform->status == 200;
    for (const std::string name : {"free_coins", "DefaultInterstitial", "", "unknown-name"}) {
        const IronSourcePlacements::Placement* placement = nullptr;
        if (kept) {
            auto found = parsed->placements.find(name);
            placement = found == parsed->placements.end() ? nullptr : &found->second;
        }
        const bool capped = placement && placement->cap > 0 && placement->shown >= placement->cap;
        check(client->isRewardedVideoCapped(name) == capped);
        check(client->isInterstitialCapped(name) == capped);
        const bool known = !kept || !parsed->listed || placement;
        check(client->rewardPlacementInfo(name).has_value() == known);
    }
    check(!client->hasRewardedVideo());
    return 0;
}
