// The action words that lead into the meta-game: the store, the daily challenge, the quest
// board, the social login, the rare-gem offer and grant, and the premium spin-board purchase.

#include <map>
#include <string>
#include <utility>

#include "game/features/liveops/actions/ActionSupport.h"
#include "game/features/liveops/actions/InterstitialActions.h"

namespace Tavo {

namespace {

using ActionSupport::Flag;
using ActionSupport::Services;
using ActionSupport::Warn;

constexpr int kDailyChallengeState = 13;

// An alias (the first text of an entry) names its entry's tab; the first entry in name order
// wins. Anything else is used as it stands.
std::string ResolveStoreTab(const std::string& tab)
{
    for (const auto& [name, texts] : Services().storeTabTable())
        if (texts.first == tab)
            return name;
    return tab;
}

void OfferRareGem(const std::string& gem, bool grant)
{
    Services().setNextOfferRareGem(gem);
    Services().setHarvestLaunchFlag();
    Services().proceedToPreGame(grant);
}

}  // namespace

void InterstitialActionOpenStore::Execute()
{
    std::string tab;
    if (GetParameters().size() == 1)
        tab = GetParameters()[0];
    else
        Warn("openstore: takes one parameter. Falling to default");
    Services().openStore(ResolveStoreTab(tab), std::string("interstitial"), 0);
}
bool InterstitialActionOpenStore::CanExecute() { return !Services().freeMysteryChestFlowPending(); }

void InterstitialActionDailyChallenge::Execute()
{
    if (!GetParameters().empty()) {
        Warn("dailychallenge: takes no parameters");
        return;
    }
    if (!Flag("dailychallengeunlocked"))
        return;
    ActionSupport::LeaveMessageCenter();
    if (Services().gameState() == kDailyChallengeState)
        return;
    Services().openDailyChallenge();
}
bool InterstitialActionDailyChallenge::CanExecute()
{
    return Flag("dailychallengeunlocked") && Services().dailyChallengeReady();
}

void InterstitialActionOpenVKQ::Execute() { Services().openQuestBoard(); }
bool InterstitialActionOpenVKQ::CanExecute() { return Services().questAvailable() && Flag("vkqUnlocked"); }

void InterstitialActionFacebookConnect::Execute()
{
    if (!GetParameters().empty()) {
        Warn("facebookconnect: tales no parameters");
        return;
    }
    Services().startLogin();
}
bool InterstitialActionFacebookConnect::CanExecute() { return true; }

void InterstitialActionRGOffer::Execute()
{
    if (GetParameters().size() != 1) {
        Warn("rgoffer: need exactly one parameter");
        return;
    }
    OfferRareGem(GetParameters()[0], false);
}
bool InterstitialActionRGOffer::CanExecute() { return true; }

void InterstitialActionRGGrant::Execute()
{
    if (GetParameters().size() != 1) {
        Warn("rggrant: need exactly one parameter");
        return;
    }
    // The server's answer may come after this action was replaced: the callback keeps its copy.
    const std::string gem = GetParameters()[0];
    const bool asked = Services().requestRareGemGrant(gem, [gem](bool granted) {
        if (granted)
            OfferRareGem(gem, true);
        else
            Warn("rggrant: the game server issued no such rare gem");
    });
    if (!asked)
        Warn("rggrant: no game server to confirm the grant");
}
bool InterstitialActionRGGrant::CanExecute() { return true; }

void InterstitialActionPremiumBoardPurchase::Execute()
{
    std::string boardId;
    std::string sku;
    InterstitialActionProduct product;
    if (!Services().premiumBoardOffer(boardId, sku) || sku.empty() || !Services().findProduct(sku, product)) {
        Warn("InterstitialActionPremBoardPurchase :: failed to execute action");
        return;
    }
    Services().setPremiumBoardId(boardId);
    Services().beginPremiumBoardPurchase(sku);
}
bool InterstitialActionPremiumBoardPurchase::CanExecute() { return true; }

}  // namespace Tavo
