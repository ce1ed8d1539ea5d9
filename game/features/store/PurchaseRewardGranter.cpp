/*
 * Turns the game server's reward node into reward elements on a purchase, settles its final state
 * and records the currency that moved. GrantRewards walks the node down to CreateRewardElements,
 * which fills the purchase's reward list; TrackPurchaseCurrencyFlow later reads that same list, so
 * parsing has to come first. GrantPremiumSpinBoard hands its node to the host instead and adds no
 * elements. Both refuse a purchase that is already rewarded, and both mark it kRewardFailed when
 * the node is null.
 */
#include "game/features/store/PurchaseRewardGranter.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>

#include "TavoAppFramework/core/curves/GameConstants.h"
#include "game/features/store/CurrencyAccount.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/PurchaseInfo.h"
#include "game/features/store/PurchaseObserver.h"
#include "game/features/store/StoreHost.h"

namespace Tavo {

namespace {

// Bounds every lookup in kRewardTypes, so that table needs at least this many entries, in the
// order the indexes here expect.
constexpr int32_t kGrantTypeCount = 7;  // "coins" .. "spins"
// Must stay the position of the gem entry in kRewardTypes, because members of this type are read
// as a list and not as one amount.
constexpr int32_t kGrantGemIndex = 4;
// Rewards nest under "variable" a level or two; deeper nesting is not a reward.
constexpr int kGrantMaxNesting = 8;

// Accepts an integer or a numeric text and never yields a negative amount: "12.9" gives 12, while
// "-3", "abc" and any other node type give 0.
uint64_t GrantedAmount(const StructuredData::Node& value)
{
    if (value.IsInt64())
        return value.GetInt64Value() < 0 ? 0 : static_cast<uint64_t>(value.GetInt64Value());
    if (value.IsString()) {
        const double number = std::trunc(std::strtod(value.GetStringValue(), nullptr));
        // Written as a negated test so that NaN, which fails every comparison, also ends as 0.
        if (!(number > 0.0))
            return 0;
        // Converting a double beyond the range of uint64_t is undefined, so huge values are capped
        // before the cast.
        return number >= 1.8e19 ? UINT64_MAX : static_cast<uint64_t>(number);
    }
    return 0;
}

// Collects members whose name contains "_bought" and goes down only into "variable". A member
// "coins_bought" with the value "250" matches index 0 and becomes a reward of 250 coins. Names
// that match no known type are skipped.
void ParseGrantedMembers(PurchaseInfo& purchase, const StructuredData::Node& node, int depth)
{
    if (!node.IsObject() || depth > kGrantMaxNesting)
        return;
    for (const auto* member = node.ChildrenBegin(); member != node.ChildrenEnd(); member = member->Next()) {
        const std::string name = member->GetName() ? member->GetName() : "";
        if (name.find("_bought") != std::string::npos) {
            for (int32_t index = 0; index < kGrantTypeCount; ++index) {
                if (name.find(kRewardTypes[index]) != std::string::npos) {
                    PurchaseRewardGranter::CreateRewardElements(purchase, *member, index);
                    // The first matching type wins, so one member never creates rewards of two
                    // types.
                    break;
                }
            }
        } else if (name == "variable") {
            ParseGrantedMembers(purchase, *member, depth + 1);
        }
    }
}

}  // namespace

PurchaseRewardGranter::PurchaseRewardGranter(IStoreHost& host, CurrencyManager& currencies,
                                             PurchaseObserver& observer)
    : m_host(host), m_currencies(currencies), m_observer(observer)
{
}

// Returns true only when this call did the rewarding. A second call leaves the state and the
// rewards as they are.
bool PurchaseRewardGranter::GrantRewards(PurchaseInfo& purchase, const Node* rewards)
{
    // A reply may list one order twice: a purchase is rewarded once.
    if (purchase.IsRewarded())
        return false;
    if (rewards == nullptr) {
        purchase.SetState(PurchaseInfo::kRewardFailed);
        return false;
    }
    ParseRewards(purchase, *rewards);
    purchase.SetState(PurchaseInfo::kRewarded);
    m_host.SaveUserData();
    TrackPurchaseCurrencyFlow(purchase);
    return true;
}

bool PurchaseRewardGranter::GrantPremiumSpinBoard(PurchaseInfo& purchase, const Node* board)
{
    if (purchase.IsRewarded())
        return false;
    if (board == nullptr) {
        purchase.SetState(PurchaseInfo::kRewardFailed);
        return false;
    }
    m_host.LoadPremiumSpinBoard(*board);
    purchase.SetState(PurchaseInfo::kRewarded);
    TrackPurchaseCurrencyFlow(purchase);
    m_observer.ReportPremiumBoardPurchase(purchase);
    return true;
}

void PurchaseRewardGranter::ParseRewards(PurchaseInfo& purchase, const Node& rewards)
{
    ParseGrantedMembers(purchase, rewards, 0);
}

// The index goes straight into kRewardTypes, hence the range check first. Types other than gems
// give one element, even when the amount is 0.
void PurchaseRewardGranter::CreateRewardElements(PurchaseInfo& purchase, const Node& member, int32_t typeIndex)
{
    if (typeIndex < 0 || typeIndex >= kGrantTypeCount)
        return;
    if (typeIndex != kGrantGemIndex) {
        purchase.AddReward(std::make_unique<RewardElementPostPurchase>(std::string(kRewardTypes[typeIndex]),
                                                                       GrantedAmount(member)));
        return;
    }
    // Gems come as a list of {"name", "amount"}; anything else grants no gem.
    if (!member.IsArray())
        return;
    for (const auto* entry = member.ChildrenBegin(); entry != member.ChildrenEnd(); entry = entry->Next()) {
        if (!entry->IsObject())
            continue;
        // A missing amount counts as 0 and a negative one is raised to 0, because the cast to
        // unsigned would turn it into a huge number.
        const int64_t amount = entry->GetMemberInt64("amount", 0);
        purchase.AddReward(std::make_unique<GemRewardElementPostPurchase>(
            &purchase, entry->GetMemberString("name", ""), amount < 0 ? 0 : static_cast<uint64_t>(amount)));
    }
}

// Records one flow for each rewarded currency and, for products priced in a game currency, one
// negative flow for the price. It reads the purchase's reward list, so it has to run after
// parsing.
void PurchaseRewardGranter::TrackPurchaseCurrencyFlow(const PurchaseInfo& purchase)
{
    const ProductInfo* product = purchase.GetProduct();
    if (product != nullptr && purchase.GetFeatureId().empty() && product->GetProductType() == "chest")
        m_observer.ReportPurchaseRewards(purchase);

    std::string source;
    std::string detail1;
    std::string detail2;
    switch (purchase.GetKind()) {
    case PurchaseInfo::kTournamentClaim:
        source = "TOURNAMENTS";
        break;
    case PurchaseInfo::kQuestClaim:
        source = "Quests";
        break;
    case PurchaseInfo::kEasterEggClaim:
        source = "EasterEgg";
        break;
    default:
        // A chest gets the source "CHEST" and no detail; anything else uses the purchase's own
        // source for both.
        source = product != nullptr && product->GetProductType() == "chest" ? "CHEST" : purchase.GetSource();
        detail1 = source == "CHEST" ? std::string() : purchase.GetSource();
        break;
    }
    // Tests the text, not the kind, so a purchase whose own source is "Quests" also takes its
    // details from the host.
    if (source == "TOURNAMENTS" || source == "Quests" || source == "EasterEgg")
        std::tie(detail1, detail2) = m_host.GetClaimFlowDetails(purchase.GetKind(), purchase.GetFeatureId());

    // Without a product the label is empty: the flow is still recorded, so a
    // credited currency is never missing from the telemetry.
    std::string label;
    // A product with sku "pack1" in section "Offers" is labelled "Offers, pack1"; without a
    // section the label is just "pack1".
    if (product != nullptr)
        label = product->GetStoreSection().empty() ? product->GetSku()
                                                   : product->GetStoreSection() + ", " + product->GetSku();
    // Tournament and quest claims are recorded without the label, their details moving one place
    // forward. Easter egg claims keep the label.
    const bool claim = purchase.GetKind() == PurchaseInfo::kTournamentClaim ||
                       purchase.GetKind() == PurchaseInfo::kQuestClaim;
    for (const RewardElementPostPurchase* element : purchase.GetRewards()) {
        const int32_t type = CurrencyAccount::GetCurrencyTypeFromString(element->GetType());
        // Reward types that are not a currency have no balance to track and are skipped.
        if (type < 0 || type >= CurrencyManager::kCurrencyCount)
            continue;
        const auto amount = static_cast<int64_t>(element->GetAmount());
        if (claim)
            m_currencies.TrackCurrencyFlow(type, amount, source, detail1, detail2, "");
        else
            m_currencies.TrackCurrencyFlow(type, amount, source, label, detail1, detail2);
    }
    // Products priced in "iap" take nothing from a game balance. Otherwise the price is cut to
    // whole units and negated: 99.9 is recorded as -99.
    if (product != nullptr && product->GetCurrencyType() != "iap") {
        const int32_t type = CurrencyAccount::GetCurrencyTypeFromString(product->GetCurrencyType());
        if (type >= 0 && type < CurrencyManager::kCurrencyCount)
            m_currencies.TrackCurrencyFlow(type, static_cast<int64_t>(-std::trunc(product->GetPrice())), source,
                                           label, detail1, "");
    }
}

}  // namespace Tavo
