#pragma once

// What the tournament screens share: the readers of their classes, the tab the info screen opens
// on, the seams they ask of the game (starting a tournament round, claiming a reward, the
// network), their numbered messages and a few small helpers.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "engine/2d/Node.h"
#include "engine/ui/ScrollView.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/CocosViewData.h"
#include "game/features/tournaments/TourViews.h"

namespace cocostudio::timeline {
class ActionTimeline;
}

namespace Tavo {

class TourController;
class TourCriteria;
class TourFeature;
class PlayerRecord;
class TourInfo;
class TourProgress;

namespace TourScreenMessages {
inline constexpr int kDownloadInstalled = 33;
inline constexpr int kOpenSlider = 118;       // payload: the TourLeaderboardRow
inline constexpr int kCloseSlider = 119;
inline constexpr int kTieBreakerOpen = 121;
inline constexpr int kTieBreakerClose = 122;
}  // namespace TourScreenMessages

// The web image cache's group of the contests' own pictures (their cards' backdrops, their icons).
inline constexpr int kTourPictureGroup = 9;

// The tournament screens' hooks, set by the application. A seam it leaves unset reports itself
// once in the log and answers "none"; the network check is a plain hook with its default.
struct TourScreenServices {
    // The current tournament's round with the loadout the referee approved (unset: nothing starts, nothing is charged).
    Tavo::Seam<void()> playCurrentTour{"TourScreenServices::playCurrentTour"};
    // Claims the reward of an ended tournament (unset: the card's claim does nothing).
    Tavo::Seam<void(const std::string& tourId)> claimReward{"TourScreenServices::claimReward"};
    // Whether the player has yet to choose a nickname (no record, or a record without a name):
    // a first entry asks for one before anything is charged. Unset: nobody is asked.
    Tavo::Seam<bool()> needsNickname{"TourScreenServices::needsNickname", false};
    // Whether the network is there (unset: it is).
    Tavo::Seam<bool()> networkAvailable{"TourScreenServices::networkAvailable"};
    // Whether the server bars the player from tournaments (the client configuration's ban): the
    // lobby of closed tournaments then shows the player banned. Unset: not banned.
    Tavo::Seam<bool()> playerBanned{"TourScreenServices::playerBanned", false};
    // Whether the player's user report holds round data not yet sent: the lobby shown then syncs
    // the progress again, which the report's scores may have moved. Unset: nothing pending.
    Tavo::Seam<bool()> userReportHasPendingData{"TourScreenServices::userReportHasPendingData", false};
    // The lobby's REFRESH before the client configuration came: the configuration is asked for
    // again at once, whatever the application's refresh cool-down (unset: nothing is asked).
    Tavo::Seam<void()> fetchClientConfig{"TourScreenServices::fetchClientConfig"};
    // What that REFRESH waits for: the content check's state (2 to 4 while it downloads) and
    // whether a configuration request is already on its way; either holds the REFRESH back, as
    // the running download or the coming reply brings what a new request would.
    Tavo::Seam<int32_t()> contentDownloadState{"TourScreenServices::contentDownloadState"};
    Tavo::Seam<bool()> clientConfigRequestPending{"TourScreenServices::clientConfigRequestPending"};
    // Drops a content check that holds up without downloading, before the configuration is asked
    // for: the check that configuration starts would otherwise wait behind it.
    Tavo::Seam<void()> dropStalledContentDownload{"TourScreenServices::dropStalledContentDownload"};
    // Whether a rare gem's content is on the device, so that a contest that names the gem can be
    // played (unset: it is not).
    Tavo::Seam<bool(const std::string& gem)> rareGemContentReady{"TourScreenServices::rareGemContentReady", false};
    // Loads a boost's in-round art, answering whether it is on the device, so that a contest that
    // names the boost can be played (unset: it is not).
    Tavo::Seam<bool(const std::string& boost)> loadBoostGameArt{"TourScreenServices::loadBoostGameArt", false};
    // A boost's highest level (unset: eleven, a boost's usual count of levels).
    Tavo::Seam<int32_t(const std::string& boost)> maxBoostLevel{"TourScreenServices::maxBoostLevel", 11};
    // The name a rare gem is shown by (unset: none, and the rules name no gem).
    Tavo::Seam<std::string(const std::string& gem)> rareGemDisplayName{"TourScreenServices::rareGemDisplayName"};
    // The name a boost is shown by, its configuration's (unset: none, and the rules name no boost).
    Tavo::Seam<std::string(const std::string& boost)> boostDisplayName{"TourScreenServices::boostDisplayName"};
    // Whether the tutorial has unlocked tournaments (unset: locked).
    Tavo::Seam<bool()> tournamentsUnlocked{"TourScreenServices::tournamentsUnlocked"};
    // The application's registry numbers (unset: nothing is read or kept).
    Tavo::Seam<bool(const std::string& name, int64_t& value)>
        readRegistryNumber{"TourScreenServices::readRegistryNumber"};
    Tavo::Seam<void(const std::string& name, int64_t value)>
        writeRegistryNumber{"TourScreenServices::writeRegistryNumber"};
};
TourScreenServices& GetTourScreenServices();

void RegisterTourScreenReaders();

// The running tournament feature's parts (null without one).
TourFeature* TourScreensFeature();
TourController* TourScreensController();
// The tournament user's progress record (null without the feature or a record).
std::shared_ptr<TourProgress> TourScreensProgress();
bool TourScreensNetworkAvailable();
// Whether a row's WATCH may offer the player's round: the server's "replay" switch is on and the
// round's header is one this device can play. A row brings the header alone, so a round whose
// moves are still to be fetched counts too (WATCH fetches them first).
bool TourScreensReplayWatchable(const PlayerRecord& player);
// The names the rules show a contest's named boosts by, by boost id.
std::map<std::string, std::string> TourBoostDisplayNames(const TourCriteria& criteria);
// The generic popup with one "OK" button and no action.
void ShowTourNotice(const std::string& title, const std::string& message);

// Stacks the cells in the list from its top down, gap apart (the inner area at least the list's
// height), and shows the top.
void StackTourCells(cocos2d::ui::ScrollView* list, const std::vector<cocos2d::Node*>& cells, float cellHeight, float gap);

// Takes the cells out of their view's life cycle and out of the list.
template <class Cell>
void DropTourCells(CocosView* view, cocos2d::ui::ScrollView* list, std::vector<Cell*>& cells)
{
    for (Cell* cell : cells) {
        cell->DetachFromScene();
        cell->OnViewUnloaded();
        if (view) view->UnregisterLifeCycleNode(cell);
    }
    cells.clear();
    if (list) list->removeAllChildrenWithCleanup(true);
}

template <class T>
T* TourChild(cocos2d::Node* under, const char* name)
{
    return under ? dynamic_cast<T*>(under->getChildByName(name)) : nullptr;
}

}  // namespace Tavo
