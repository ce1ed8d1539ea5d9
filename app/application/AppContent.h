#pragma once

// The downloadable-content system the application runs, as the program makes it
// (app/program/content/ProgramContent.cpp): its check state, the common data's downloaded groups, the
// resource-group trackers of the rare gems and the finishers, and the content downloader. The
// maker's step pumps its tasks and allows installing on the main menu in every update.

#include <memory>

#include "game/data/sync/ContentState.h"
#include "game/features/content/ContentDownloader.h"
#include "game/features/content/ResourceGroupTrackers.h"

namespace Tavo {

struct AppContent {
    ContentRuntimeValues values;
    std::unique_ptr<ContentStateRef> state;
    // The common data's downloaded groups (null without common data).
    std::unique_ptr<DownloadStateRefs> groups;
    std::unique_ptr<RareGemResourceGroups> gems;
    std::unique_ptr<ContentResourceGroups> finishers;
    // Last: it goes first, before the trackers it refreshes.
    std::unique_ptr<Content::KruspContentDownloaderLogic> downloader;
    // What hands the application's game-state changes to the content agent; it goes before the
    // downloader that owns the agent.
    std::shared_ptr<void> gameStates;
    bool installAllowed = false;
    // The main menu is in front; until it says otherwise, the game state alone decides.
    bool menuOnTop = true;
    // The inventory is shown: content that needs no restart installs at once under it as well.
    bool inventoryShown = false;
    // The first check waits for this run's configuration (a new player has no stored switches,
    // so it would not know "enablePriorityDLC" nor what to fetch first).
    bool awaitingConfiguration = false;
    // The restart popup was offered since the main menu last appeared.
    bool restartOffered = false;
};

}  // namespace Tavo
