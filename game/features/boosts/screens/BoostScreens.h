#pragma once

// What the loadout, the inventory screen and their elements need of the game, and the registration
// of their readers. Every service is optional: unset, it answers "none" (no content check, no
// network, no catalogue, no inventory, no way into a round).

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/Event.h"
#include "TavoAppFramework/core/Seam.h"
#include "engine/2d/Node.h"
#include "game/core/raregems/catalogue/RareGemDescriptor.h"

namespace cocos2d::ui {
class ImageView;
}

namespace Tavo {

class IBoostTutorial;
class IInventoryItemHost;
class InventorySyncManager;

// The download state of rare-gem content the inventory's status line reads.
struct InventoryContentState {
    // 0 none or starting, 2 waiting for mobile-network permission, 3 digest lists, 4 files,
    // 5 arrived or nothing new, 6 cancelled, 7 failed.
    int32_t state = 0;
    int32_t percent = 0;
    // A client-configuration request is outstanding.
    bool configRefreshPending = false;
    // Every downloaded content group is installed.
    bool allInstalled = false;
    // Wi-Fi, or cellular with the player's permission.
    bool downloadPermitted = false;
};

// What the boost screens ask of the game. Every hook is a seam: one the application leaves unset
// reports itself once in the log and answers "none" (no network, no gem, no contest; an action,
// that it did not run).
struct BoostScreenServices {
    Tavo::Seam<InventoryContentState()> contentState{"BoostScreenServices::contentState"};
    Tavo::Seam<bool()> isNetworkAvailable{"BoostScreenServices::isNetworkAvailable"};
    // Clears the refresh cool-down and fetches the client configuration again.
    Tavo::Seam<void()> startConfigRefresh{"BoostScreenServices::startConfigRefresh"};
    Tavo::Seam<void(const std::string& message)> showNoNetworkPopup{"BoostScreenServices::showNoNetworkPopup"};
    // The rare-gem tracker: whether a gem can be played here, the catalogue's descriptors.
    Tavo::Seam<bool(const std::string& gemId)> isRareGemAvailable{"BoostScreenServices::isRareGemAvailable"};
    Tavo::Seam<std::vector<RareGemDescriptor>()> descriptors{"BoostScreenServices::descriptors"};
    // While the inventory is shown downloaded content installs at once (not only under the main
    // menu), and each installation of content fires the event, so the list can be rebuilt with
    // the gems whose art just arrived. Null event: the program has no content system.
    Tavo::Seam<void(bool allowed)> allowContentInstall{"BoostScreenServices::allowContentInstall"};
    Tavo::Seam<Tavo::Event0*()> contentInstalledEvent{"BoostScreenServices::contentInstalledEvent"};
    Tavo::Seam<bool()> isTutorialFlowRunning{"BoostScreenServices::isTutorialFlowRunning"};
    // The inventory sync manager (the active inventory and its pending grant).
    Tavo::Seam<InventorySyncManager*()> inventory{"BoostScreenServices::inventory"};
    // What the items do when selected; without one the list makes no items.
    IInventoryItemHost* itemHost = nullptr;
    // The loadout's Play and Home: the round with the loadout, and back to the main menu.
    Tavo::Seam<void()> playRound{"BoostScreenServices::playRound"};
    Tavo::Seam<void()> goHome{"BoostScreenServices::goHome"};
    // The pre-round spending the loadout's Home undoes before the main menu: the equipped rare
    // gem's held coins and the contest's entry cost.
    Tavo::Seam<void()> undoPreRoundSpending{"BoostScreenServices::undoPreRoundSpending"};
    // Whether the round is a contest's, and the display name of the equipped rare gem (empty: none).
    Tavo::Seam<bool()> isTournamentMode{"BoostScreenServices::isTournamentMode"};
    Tavo::Seam<std::string()> activeRareGem{"BoostScreenServices::activeRareGem"};
    // Whether the equipped rare gem lets the boosts that act through a rare gem work (a consumable
    // gem without a token type).
    Tavo::Seam<bool()> rareGemSupportsGemBoosts{"BoostScreenServices::rareGemSupportsGemBoosts"};
    // The equipped rare gem's price (its counter) and taking it off (equipping no gem).
    Tavo::Seam<int64_t()> activeRareGemPrice{"BoostScreenServices::activeRareGemPrice"};
    Tavo::Seam<void()> unequipRareGem{"BoostScreenServices::unequipRareGem"};
    // In a contest: whether the current one can be played, and whether the loadout keeps its rules.
    Tavo::Seam<bool()> canPlayCurrentTour{"BoostScreenServices::canPlayCurrentTour"};
    Tavo::Seam<bool()> isTourLoadoutValid{"BoostScreenServices::isTourLoadoutValid"};
    // The current contest's name as the lobby shows it (not its id) and its state (0 not started,
    // 1 running, 2 computing its results, 3 ended, 4 expired; -1 without a current contest), and
    // the contest's action and error reports (a screen name for the detail; the current contest's
    // id goes with them).
    Tavo::Seam<std::string()> currentTourName{"BoostScreenServices::currentTourName"};
    // The current contest's id (empty without one), its time left as the screens show it ("Ends in
    // 2d 4h"), and whether it asks something of the boosts (an objective other than score, a
    // named boost or a level above 1).
    Tavo::Seam<std::string()> currentTourId{"BoostScreenServices::currentTourId"};
    Tavo::Seam<std::string()> currentTourTimeLeft{"BoostScreenServices::currentTourTimeLeft"};
    Tavo::Seam<bool()> currentTourHasBoostRequirements{"BoostScreenServices::currentTourHasBoostRequirements"};
    // Makes the equipped rare gem's art and resource groups ready for the round.
    Tavo::Seam<void(const std::string& gemId)> loadRareGemResources{"BoostScreenServices::loadRareGemResources"};
    Tavo::Seam<int32_t()> currentTourState{"BoostScreenServices::currentTourState", -1};
    Tavo::Seam<void(const std::string& action, const std::string& screen)>
        trackTourAction{"BoostScreenServices::trackTourAction"};
    Tavo::Seam<void(int32_t code, const std::string& screen)> trackTourError{"BoostScreenServices::trackTourError"};
    // Reads the last game's replay file and plays it when it could be read.
    Tavo::Seam<void()> playLastGameReplay{"BoostScreenServices::playLastGameReplay"};
    // The loadout's first showing in a play session: true once per session (the flag lives in the
    // session data). With the player's rank (0-based, from XP) and medals (milestone 1 to 19 and
    // count), for the loadout's telemetry.
    Tavo::Seam<bool()> takeFirstLoadoutShowing{"BoostScreenServices::takeFirstLoadoutShowing"};
    Tavo::Seam<int32_t()> playerRank{"BoostScreenServices::playerRank"};
    Tavo::Seam<std::vector<std::pair<int32_t, uint32_t>>()> playerMedals{"BoostScreenServices::playerMedals"};
    // The tutorial's hold on the classic boosts (their cards locked until its flow unlocks them);
    // null while no tutorial runs.
    Tavo::Seam<const IBoostTutorial*()> tutorial{"BoostScreenServices::tutorial"};
};

BoostScreenServices& GetBoostScreenServices();

// The direct child of that name and class; null when missing or of another class.
template <class T>
T* BoostScreenChild(cocos2d::Node* parent, const char* name)
{
    return parent ? dynamic_cast<T*>(parent->getChildByName(name)) : nullptr;
}

// Shows the sprite frame of that name on the image when the sprite-frame cache holds it; otherwise
// the image keeps its picture. False when nothing was shown.
bool LoadBoostFrame(cocos2d::ui::ImageView* image, const std::string& frame);
// A boost figure as the cards show it: the value with grouped digits, then the unit.
std::string BoostValueText(int32_t value, const std::string& unit);

// Registers the inventory screen, its list and cards, the loadout, its boost cards and their
// ready-to-upgrade element with the engine.
void RegisterBoostScreenReaders();

} // namespace Tavo
