/*
 * Builds the spin board's telemetry from the controller's current state and hands it to the
 * trackEvent and crashValue services. Most events go through Send, which completes seven event
 * values with three common ids. TrackSpinBoardUnavailable and failed claims end in
 * TrackSpinBoardError, while spins won by a claim or a video also pass through TrackSpinsInflow.
 * Nothing is stored here, so counts and progress are those at the moment of the call.
 */
#include "game/features/spinboard/controller/SpinBoardTracking.h"

#include <vector>

#include "TavoAppFramework/core/FormatString.h"
#include "game/features/spinboard/controller/SpinBoardClaims.h"
#include "game/features/spinboard/controller/SpinBoardController.h"
#include "game/features/store/CurrencyAccount.h"

namespace Tavo {

namespace {

// An unset source gives an empty text, so its slot in the event is filled rather than null.
std::string Text(const std::function<std::string()>& source)
{
    return source ? source() : std::string();
}

// The ten values with the common trailing three.
void Send(SpinBoardController& controller, int32_t event, std::vector<SpinTrackValue> values)
{
    const SpinBoardServices& services = controller.GetServices();
    // Padding or cutting to seven keeps the three ids in slots eight to ten whatever the caller
    // passed; a short list gains null values.
    values.resize(7);
    values.push_back(Text(services.deviceId));
    values.push_back(Text(services.userId));
    values.push_back(Text(services.sessionId));
    services.trackEvent(event, values);
}

void Crash(SpinBoardController& controller, const std::string& key, const std::string& value)
{
    controller.GetServices().crashValue(key, value);
}

// Read afresh on each call, so an event carries the total as it stands when the event is built.
std::string SpinCount(SpinBoardController& controller)
{
    return std::to_string(controller.GetSpinBalance().Get().GetSpinTotal());
}

// Six decimals keep the fraction of a second: 12.5 becomes "12.500000".
std::string Seconds(double now)
{
    return FormatString("%.6f", now);
}

}  // namespace

void TrackSpinBoardOpen(SpinBoardController& controller, bool userInitiated)
{
    const auto active = controller.GetActiveBoard();
    // Without an active board this slot is an empty text, not a null value.
    const std::string board = active ? std::string(SpinBoardTypeName(active->type)) + "|" + active->spinBoardId : "";
    // The fourth value joins the spin total and a free-spin flag: 12 spins with a free one
    // available gives "12|1".
    Send(controller, 4110,
         {"SpinBoard_Open", userInitiated ? "MainMenu" : "Programmatically", board,
          SpinCount(controller) + "|" + (controller.HasFreeSpinAvailable() ? "1" : "0"), std::nullopt, std::nullopt,
          Seconds(controller.Now())});
}

void TrackSpinBoardError(SpinBoardController& controller, const std::string& a, const std::string& b,
                         const std::string& c)
{
    Send(controller, 4111, {a, b, c, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
}

void TrackSpinBoardUnavailable(SpinBoardController& controller, int32_t catalogueState, const std::string& source)
{
    // Indexed by catalogue state, so the order must follow the state numbers 0 to 3.
    static const char* const kNames[] = {"SpinConfigNotFetched", "SpinConfigFetching", "SpinNoActiveBoards",
                                         "SpinConfigFetchFailed"};
    // Must come before the lookup below, since any other state would index outside the four names.
    if (catalogueState < 0 || catalogueState > 3) return;
    TrackSpinBoardError(controller, kNames[catalogueState], source, "");
    const std::string user = Text(controller.GetServices().reportUserId);
    // States 0 and 1 send the event alone; only an empty catalogue or a failed fetch also leaves a
    // crash value, with the user and the source in its text.
    if (catalogueState == 2) Crash(controller, "SpinBoardError", "NoActiveBoards_" + user + "_" + source);
    if (catalogueState == 3) Crash(controller, "SpinBoardError", "ConfigFetchFailed_" + user + "_" + source);
}

void TrackSpinBoardClaim(SpinBoardController& controller, const SpinBoardClaimInfo& claim)
{
    // Looked up by the claim's own board id, not the active board, which can differ from the board
    // the claim was made on.
    const auto board = controller.GetCatalogue().FindBoard(claim.boardId);
    if (claim.state != kClaimClaimed) {
        // With the board unknown there is no type to name, so only the status text is sent and no
        // crash value is set.
        if (!board) {
            TrackSpinBoardError(controller, claim.statusText, "", "");
            return;
        }
        TrackSpinBoardError(controller, claim.statusText, SpinBoardTypeName(board->type), claim.boardId);
        Crash(controller, "SpinBoardError_RewardClaimFailed",
              Text(controller.GetServices().reportUserId) + "_" + claim.statusText + "_" + claim.boardId);
        return;
    }
    // A successful claim on a board the catalogue does not hold sends nothing, not even the inflow
    // of its reward.
    if (!board) return;
    const std::string typeName = SpinBoardTypeName(board->type);
    const SpinBoardProgress* record = controller.GetSpinBalance().FindBoard(board->type);
    // Without a progress record the cell counts as not upgraded, and the normal variant is
    // reported.
    const bool upgraded = record && record->IsUpgraded(claim.cellIndex);
    SpinBoardRewardSet set;
    // The index comes from the claim, so range and null entry are checked first; if either fails,
    // the set stays default and the reward text below stays "none".
    if (claim.cellIndex >= 0 && static_cast<size_t>(claim.cellIndex) < board->boardEntries.size() &&
        board->boardEntries[claim.cellIndex])
        set = board->boardEntries[claim.cellIndex]->GetVariant(upgraded);

    std::string rewardText = "none";
    // Only the first reward of the set is reported.
    if (!set.rewards.empty() && set.rewards.front()) {
        const SpinBoardRewardInfo& reward = *set.rewards.front();
        std::string name = reward.type;
        // Spins are reported by their own 4100 event, sent before the 4124, so here the name is
        // "none": a reward of 5 spins reads "none|5".
        if (reward.kind == SpinBoardRewardInfo::kSpins) {
            name = "none";
            TrackSpinsInflow(controller, reward.value, "SpinBoard", claim.boardId + "|" + typeName, "");
        } else if (reward.kind == SpinBoardRewardInfo::kCurrency) {
            // Ordered by currency number: currency 0 with value 500 reads "coins|500".
            static const char* const kShortNames[] = {"coins", "goldbars", "diamonds", "shards"};
            const int32_t currency = CurrencyAccount::GetCurrencyTypeFromString(reward.type);
            // A type outside the four currencies keeps its raw name in the event and reports no
            // currency flow.
            if (currency >= 0 && currency < 4) {
                name = kShortNames[currency];
                controller.GetServices().trackCurrencyFlow(currency, reward.value);
            }
        } else if (reward.kind == SpinBoardRewardInfo::kGem) {
            name = reward.type + "-" + reward.name;
        }
        rewardText = name + "|" + std::to_string(reward.value);
    }
    const int32_t claimed = record ? record->claimedCount : 0;
    const int64_t resetTime = record ? record->boardResetTime : 0;
    // Cells are counted from 0 in the claim but from 1 in the event, so cell 0 is sent as "1".
    Send(controller, 4124,
         {claim.boardId + "|" + typeName, std::to_string(claim.cellIndex + 1), upgraded ? "upgraded" : "normal",
          rewardText, std::to_string(set.weight) + "|" + std::to_string(claimed),
          std::string(claim.claimType == SpinBoardClaimInfo::kPaid ? "Purchased Spin" : "FreeSpin") + "|" +
              SpinCount(controller),
          std::to_string(resetTime) + "|" + Seconds(controller.Now())});
}

void TrackSpinsInflow(SpinBoardController& controller, int64_t amount, const std::string& source,
                      const std::string& detail, const std::string& extra)
{
    if (amount <= 0) return;
    const double lifetime = controller.GetServices().balance.lifetimeSpent.CallOr(0.0);
    // Amounts are sent as decimal text, so 5 spins read "5.000000"; the last value is the spin
    // total, not the amount received.
    Send(controller, 4100,
         {"spins", source.empty() ? "UNKNOWN" : source, detail, FormatString("%lf", static_cast<double>(amount)), extra,
          FormatString("%lf", lifetime), SpinCount(controller)});
}

void TrackAdFreeSpin(SpinBoardController& controller)
{
    const SpinBoardServices& services = controller.GetServices();
    const std::string lifetime = FormatString("%lf", services.balance.lifetimeSpent.CallOr(0.0));
    // Read once, so the 3648 event and the currency report at the end carry the same coin balance.
    const int64_t coins = services.coinBalance.CallOr(0);
    // Its fifth and tenth slots are empty slots, left out of the event (not empty texts).
    services.trackEvent(3648, {"Inflow", "QZ2", "Spins", "1", std::nullopt, lifetime, std::to_string(coins),
                               Text(services.deviceId), Text(services.userId), std::nullopt});
    // This event takes the common ids from Send; the 3648 above bypasses it because its tenth slot
    // must stay null instead of holding the session id.
    Send(controller, 3730, {"SPINS", "", "Spins", "1 Free Spin", "Video Completed", lifetime, "free_spin"});
    TrackSpinsInflow(controller, 1, "QZ2", "FreeSpin", "");
    services.currencyReport("QZ2", "Spins", 1, coins);
}

void TrackSpinBalance(SpinBoardController& controller, int32_t freeSpin, int32_t spins)
{
    // Widened to 64 bits before adding, so two large counts cannot overflow. With freeSpin 1 and
    // spins 4 the first two values are "5" and "1,4"; the time is cut to whole seconds, unlike in
    // the other events.
    Send(controller, 4128,
         {std::to_string(static_cast<int64_t>(freeSpin) + spins), std::to_string(freeSpin) + "," + std::to_string(spins),
          std::nullopt, std::nullopt, std::nullopt, std::nullopt,
          std::to_string(static_cast<int64_t>(controller.Now()))});
}

int32_t DaysSince(int64_t time, int64_t now)
{
    // -1 is passed through as a marker instead of being counted as a time, which would give
    // thousands of days.
    if (time == -1) return -1;
    // 86400 seconds make a day: 172799 seconds apart gives 1, 172800 gives 2.
    return static_cast<int32_t>((now - time) / 86400);
}

} // namespace Tavo
