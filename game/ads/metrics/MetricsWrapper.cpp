/*
 * Writes game events as named reports to the metrics manager. Each report is opened with
 * CreateReport, filled field by field and closed with SubmitReport; the fields carry no report
 * handle, so one report has to be completed before the next is begun. Most senders copy a prepared
 * event struct, while the gift box sender reads environment and user from the wrapper's context.
 * The Mossel helpers build their event from that context and end in SendMosselEvent.
 */
#include "game/ads/metrics/MetricsWrapper.h"

#include "game/net/MetricsManager.h"

namespace Tavo {

namespace {

constexpr const char* kReportVersion = "1.0";

} // namespace

const char* MetricsSegment(std::int64_t purchaseCount)
{
    // One purchase is enough: 1 gives "Monetizer", 0 or a negative count "NonMonetizer".
    return purchaseCount >= 1 ? "Monetizer" : "NonMonetizer";
}

void MetricsWrapper::SendCurrencyEvent(const CurrencyMetricsEvent& e)
{
    mMetrics.CreateReport("GameCurrencyCoins", kReportVersion);
    mMetrics.AddReportString("Environment", e.environment);
    mMetrics.SetSnsUserId(e.userId);
    // Only the key is passed; the event struct supplies no device id.
    mMetrics.AddDeviceId("DeviceID");
    mMetrics.AddReportString("Source", e.source);
    mMetrics.AddReportString("Subtype", e.subtype);
    mMetrics.AddReportString("Subtype2", e.subtype2);
    mMetrics.AddReportString("Event", e.event);
    mMetrics.AddReportInt64("Amount", e.amount);
    mMetrics.AddReportInt64("CurrentBalance", e.balance);
    mMetrics.SubmitReport();
}

void MetricsWrapper::SendDailyChallengeEvent(const DailyChallengeMetricsEvent& e)
{
    mMetrics.CreateReport("DailyChallenges", kReportVersion);
    mMetrics.AddReportString("TestGroup1", "");
    mMetrics.AddDeviceId("DeviceID");
    mMetrics.AddReportString("Environment", e.environment);
    mMetrics.SetSnsUserId(e.userId);
    mMetrics.AddReportString("SessionID", e.sessionId);
    mMetrics.AddReportString("DailyChallengeID", e.challengeId);
    mMetrics.AddReportInt64("Score", e.score);
    // The first payout is unnumbered, the next ones from 2; an untyped payout keeps its number.
    for (std::size_t i = 0; i < e.payouts.size(); ++i) {
        const DailyChallengePayout& payout = e.payouts[i];
        if (payout.type.empty())
            continue;
        // The number comes from the position in the list, not from how many payouts were sent.
        // With payouts coins 100, an untyped one and gems 5, the report has PayoutAmount 100 and
        // PayoutAmount3 5, and no field ending in 2.
        const std::string suffix = i == 0 ? std::string() : std::to_string(i + 1);
        mMetrics.AddReportInt64("PayoutAmount" + suffix, payout.amount);
        mMetrics.AddReportString("PayoutType" + suffix, payout.type);
    }
    mMetrics.AddReportInt64("StarsEarned", e.stars);
    mMetrics.AddReportInt64("AttemptNumber", e.attempt);
    // Without a gem the field is left out altogether instead of being sent as 0, so its presence
    // alone says that a gem was used.
    if (e.rareGemUsed)
        mMetrics.AddReportInt64("RareGemUsed", e.rareGem);
    mMetrics.SubmitReport();
}

void MetricsWrapper::SendRareGemEvent(const RareGemMetricsEvent& e)
{
    mMetrics.CreateReport("RareDudu", kReportVersion);
    mMetrics.AddReportString("Environment", e.environment);
    mMetrics.SetSnsUserId(e.userId);
    mMetrics.AddReportString("SessionID", e.sessionId);
    mMetrics.AddDeviceId("DeviceID");
    mMetrics.AddReportString("RareGemOffered", e.gemOffered);
    mMetrics.AddReportInt64("Streak", e.streak);
    // Flags are sent as the integers 1 and 0, here and in the cart and inventory reports.
    mMetrics.AddReportInt64("Harvested", e.harvested ? 1 : 0);
    mMetrics.AddReportInt64("TransactionCount", e.transactionCount);
    mMetrics.AddReportInt64("GemPurchasePrice", e.gemPurchasePrice);
    mMetrics.AddReportInt64("TotalXP", e.totalXP);
    mMetrics.AddReportString("GemSource", e.gemSource);
    mMetrics.SubmitReport();
}

void MetricsWrapper::SendCartEvent(const CartMetricsEvent& e)
{
    mMetrics.CreateReport("CartInstance", kReportVersion);
    mMetrics.AddReportString("Environment", e.environment);
    mMetrics.AddReportString("CartInstanceID", e.cartInstanceId);
    mMetrics.AddReportString("SessionID", e.sessionId);
    mMetrics.SetSnsUserId(e.userId);
    mMetrics.AddDeviceId("DeviceID");
    mMetrics.AddReportInt64("NumTransactions", e.numTransactions);
    mMetrics.AddReportString("EntrySource", e.entrySource);
    mMetrics.AddReportString("CartType", e.cartType);
    mMetrics.AddReportInt64("SKUPurchased", e.skuPurchased);
    // An unsuccessful purchase is reported as well; SKUPurchased is sent in both cases, so it has
    // to be read together with this flag.
    mMetrics.AddReportInt64("PurchaseSuccessful", e.purchaseSuccessful ? 1 : 0);
    mMetrics.SubmitReport();
}

void MetricsWrapper::SendInventoryEvent(const InventoryMetricsEvent& e)
{
    mMetrics.CreateReport("Inventory", kReportVersion);
    mMetrics.AddReportString("Environment", e.environment);
    mMetrics.SetSnsUserId(e.userId);
    mMetrics.AddDeviceId("DeviceID");
    mMetrics.AddReportString("SessionId", e.sessionId);
    mMetrics.AddReportString("Source", e.source);
    mMetrics.AddReportString("SourceType", e.sourceType);
    mMetrics.AddReportString("ItemType", e.itemType);
    mMetrics.AddReportString("ItemSubtype", e.itemSubtype);
    mMetrics.AddReportString("SlotType", e.slotType);
    mMetrics.AddReportInt64("Quantity", e.quantity);
    mMetrics.AddReportInt64("EnteredInventory", e.enteredInventory);
    // The totals are sent as the caller filled them in; nothing here adds the free and paid
    // numbers up or compares them with the overall totals.
    mMetrics.AddReportInt64("TotalFreeItems", e.totalFreeItems);
    mMetrics.AddReportInt64("TotalPaidItems", e.totalPaidItems);
    mMetrics.AddReportInt64("TotalFreeSubtype", e.totalFreeSubtype);
    mMetrics.AddReportInt64("TotalPaidSubtype", e.totalPaidSubtype);
    mMetrics.AddReportInt64("TotalItems", e.totalItems);
    mMetrics.AddReportInt64("TotalSubtype", e.totalSubtype);
    mMetrics.AddReportInt64("MaxedSlot", e.maxedSlot ? 1 : 0);
    mMetrics.SubmitReport();
}

void MetricsWrapper::SendMosselEvent(const MosselMetricsEvent& e)
{
    mMetrics.CreateReport("Mossel", kReportVersion);
    mMetrics.AddReportString("Environment", e.environment);
    mMetrics.AddReportString("SessionID", e.sessionId);
    mMetrics.SetSnsUserId(e.userId);
    mMetrics.AddDeviceId("DeviceID");
    mMetrics.AddReportString("Segment", e.segment);
    mMetrics.AddReportString("InterstitialID", e.interstitialId);
    mMetrics.AddReportString("AdID", e.adId);
    mMetrics.AddReportString("EventType", e.eventType);
    mMetrics.AddReportString("TestGroup1", e.testGroup);
    // The report's key is spelled so on the service.
    mMetrics.AddReportString("ClientVerion", e.clientVersion);
    mMetrics.AddReportString("MetricsVersion", e.metricsVersion);
    mMetrics.AddReportString("SamplingProb", e.samplingProb);
    mMetrics.AddReportInt64("GamesPlayed", e.gamesPlayed);
    mMetrics.AddReportInt64("Transactions", e.transactions);
    mMetrics.AddReportInt64("DaysSinceInstall", e.daysSinceInstall);
    mMetrics.SubmitReport();
}

// Fills what the context knows. The interstitial id, test group, client version, metrics version
// and sampling probability keep the struct's defaults, so a caller that needs them must set them
// on the result and pass it to SendMosselEvent itself.
MosselMetricsEvent MetricsWrapper::MakeMosselEvent(const std::string& eventType, const std::string& adId) const
{
    MosselMetricsEvent e;
    e.environment = ReadContext(mContext.environmentLabel);
    e.userId = ReadContext(mContext.userId);
    e.sessionId = ReadContext(mContext.sessionId);
    e.transactions = ReadContext(mContext.purchaseCount);
    // Derived from the transaction count just stored, so segment and count in one event always
    // agree.
    e.segment = MetricsSegment(e.transactions);
    e.gamesPlayed = ReadContext(mContext.gamesPlayed);
    // Whole days between two times in seconds, with the fraction cut off: 200000 seconds after the
    // install gives 2. A clock set back by less than a day still gives 0, by 100000 seconds -1.
    const std::int64_t days = (ReadContext(mContext.now) - ReadContext(mContext.installTime)) / 86400;
    e.daysSinceInstall = static_cast<std::int32_t>(days);
    e.adId = adId;
    e.eventType = eventType;
    return e;
}

// Takes the ad id from the caller, which suits an event about an ad that is no longer the current
// one.
void MetricsWrapper::SendMosselEventFor(const std::string& eventType, const std::string& adId)
{
    SendMosselEvent(MakeMosselEvent(eventType, adId));
}

void MetricsWrapper::SendMosselAdEvent(const std::string& eventType)
{
    // The current ad's id is read at the moment of the call, so the event must be sent before
    // another ad becomes current.
    SendMosselEventFor(eventType, ReadContext(mContext.currentMosselAdId));
}

void MetricsWrapper::SendGiftBoxEvent(const GiftBoxMetricsEvent& e)
{
    mMetrics.CreateReport("GiftBox", kReportVersion);
    // Environment and user are read here at sending time, because unlike the other reports' events
    // this one is not asked for them.
    mMetrics.AddReportString("Environment", ReadContext(mContext.environmentLabel));
    mMetrics.SetSnsUserId(ReadContext(mContext.userId));
    mMetrics.AddDeviceId("DeviceID");
    mMetrics.AddReportInt64("CurrentTier", e.currentTier);
    mMetrics.AddReportString("RewardType", e.rewardType);
    mMetrics.AddReportString("RewardName", e.rewardName);
    mMetrics.AddReportInt64("RewardPayoutQty", e.payoutQuantity);
    mMetrics.AddReportInt64("BasePrice", e.basePrice);
    mMetrics.SubmitReport();
}

} // namespace Tavo
