/*
 * Turns one currency flow into a metrics report followed by two custom tracking events. The texts
 * the events share are prepared once at the top, so both carry the same values. The player's
 * details come from the mSources hooks at each flow, so a switch of the player shows from the next
 * flow on.
 */
#include "app/program/store/ProgramCurrencyFlows.h"

#include <utility>
#include <vector>

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/curves/GameConstants.h"
#include "game/net/NetAppServices.h"

namespace Tavo {

namespace {

constexpr int kEventCurrencyFlow = 3648;
constexpr int kEventInflow = 4100;
constexpr int kEventOutflow = 4101;
// Goes with each slot that carries a value; slots left blank carry 0.
constexpr int kText = 15;

}  // namespace

void ProgramCurrencyFlows::OnCurrencyFlow(const CurrencyFlow& flow)
{
    const auto& names = CurrencyNamesByKey();
    const auto found = names.find(flow.currency);
    // A currency missing from the table is reported under its own key instead of being dropped.
    const std::string metric = found == names.end() ? flow.currency : found->second.internalName;
    // The cast makes the argument match %lld on platforms where int64_t is a plain long.
    const std::string amount = FormatString("%lld", static_cast<long long>(flow.amount));
    const std::string spend = FormatString("%lf", mSources.lifetimeSpend());
    const std::string balance = FormatString("%lld", static_cast<long long>(flow.balance));
    const std::string device = mSources.deviceId();
    const std::string user = mSources.userId();
    // The replacement goes into the metrics report and both events alike.
    const std::string source = flow.source.empty() ? std::string("UNKNOWN") : flow.source;

    // The environment's label is the report hook's to fill in.
    mSources.currencyReport(CurrencyMetricsEvent{
        {std::string(), user}, source, flow.subtype, flow.subtype2, flow.event, flow.amount, flow.balance});

    // An amount of -50 gives the prefix "Out" while the amount text stays "-50". The two blank
    // slots hold the places where the second event has subtype2 and the session id, so the other
    // values sit at the same positions in both.
    GetNetAppServices().TrackCustomEvent(
        kEventCurrencyFlow, {{kText, (flow.amount < 0 ? "Out" : "In") + metric},
                             {kText, source},
                             {kText, flow.subtype},
                             {kText, amount},
                             {0, std::string()},
                             {kText, spend},
                             {kText, balance},
                             {kText, device},
                             {kText, user},
                             {0, std::string()}});
    // The direction is in the event number here, so the metric has no prefix.
    GetNetAppServices().TrackCustomEvent(flow.amount > 0 ? kEventInflow : kEventOutflow,
                                         {{kText, metric},
                                          {kText, source},
                                          {kText, flow.subtype},
                                          {kText, amount},
                                          {kText, flow.subtype2},
                                          {kText, spend},
                                          {kText, balance},
                                          {kText, device},
                                          {kText, user},
                                          {kText, mSources.sessionId()}});
}

}  // namespace Tavo
