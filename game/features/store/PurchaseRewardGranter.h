#pragma once

// Turns the game server's answer to a purchase into the purchase's reward
// elements, moves the purchase to its final state, has the player data saved
// and records the currency flows. Balances are not changed here: the caller
// applies the answer's wallet.

#include <cstdint>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

class CurrencyManager;
class IStoreHost;
class PurchaseInfo;
class PurchaseObserver;

class PurchaseRewardGranter {
public:
    using Node = StructuredData::Node;

    PurchaseRewardGranter(IStoreHost& host, CurrencyManager& currencies, PurchaseObserver& observer);

    // State 16 and true with a rewards node; state 15 and false without one.
    // Both grants do nothing and answer false for a purchase already rewarded.
    bool GrantRewards(PurchaseInfo& purchase, const Node* rewards);
    // A premium spin board: loads it and rewards the purchase. Without a
    // board the purchase fails (15): the player paid for a board the answer
    // does not hold, so the purchase must not stay pending.
    bool GrantPremiumSpinBoard(PurchaseInfo& purchase, const Node* board);
    // Members "<type>_bought" (and nested "variable" objects) become elements.
    static void ParseRewards(PurchaseInfo& purchase, const Node& rewards);
    static void CreateRewardElements(PurchaseInfo& purchase, const Node& member, int32_t typeIndex);
    void TrackPurchaseCurrencyFlow(const PurchaseInfo& purchase);

private:
    IStoreHost& m_host;
    CurrencyManager& m_currencies;
    PurchaseObserver& m_observer;
};

}  // namespace Tavo
