#pragma once

#include <functional>
#include <string>

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
#include "TavoAppFramework/widgets/debug/MainMenuCheater.h"
#endif

namespace cocos2d {
class Node;
}

// What the main menu asks of the meta-game around it, beyond the shared feature seams: the
// prompts, offers and popups that surface while it is on top, the events page, the content
// downloader and the privacy state. Every hook may be empty; an empty hook does nothing or
// answers "none" (false, 0, an empty text), and the menu hides what needs it.
struct MainMenuServices {
    // The periodic checks, in the order the menu runs them.
    std::function<bool()> showPendingRatePrompt;           // true: a review prompt was shown
    std::function<bool()> isEventsPageOpen;
    std::function<bool()> isForcedUpdatePending;
    std::function<void()> showForcedUpdate;
    std::function<int()> interstitialState;                // 0 idle, 5 done, others busy
    std::function<void()> updateInterstitial;
    std::function<void(const std::string& placement)> setInterstitialPlacement;
    // Pays a rewarded ad's reward that is still pending from an earlier ad (each time the menu comes up).
    std::function<void()> awardPendingAdReward;
    std::function<void()> showSocialConnect;
    std::function<void()> handlePendingDeepLink;
    std::function<bool()> takeDownloadCompleted;            // reports and clears
    std::function<void()> showDownloadSuccess;
    std::function<void()> startOfferwallFetch;
    std::function<bool()> tryOpenQuestBoard;
    std::function<bool()> isDailySpinTutorialDone;
    std::function<bool()> isFreeSpinOffered;               // the application's offer-free-spin flag
    std::function<void(bool allowed)> setFeaturePromoAllowed;
    // The message center: whether its button shows, its unread messages, and opening it on its
    // default tab.
    std::function<bool()> isMessageCenterAvailable;
    std::function<int()> messageCenterUnreadCount;
    std::function<void()> openMessageCenter;
    std::function<bool()> tryShowFeaturePromo;
    std::function<bool()> isPurchaseInProgress;
    std::function<void()> processNextCompletedPurchase;
    // The events page of the events web view.
    std::function<bool()> isEventsAvailable;
    std::function<std::string()> eventsTitle;
    std::function<bool()> hasNewEvents;
    std::function<void()> openEvents;
    // The content downloader.
    std::function<void(bool onTop)> setDownloaderMenuOnTop;
    // Tournaments and the weekly leaderboard.
    std::function<void()> clearCurrentTournament;
    // Gives the game-mode chooser node the menu's page turns (to the leaderboard, to the
    // tournaments); empty callbacks take them away again.
    std::function<void(cocos2d::Node* chooser, std::function<void()> toLeaderboard, std::function<void()> toTournaments)>
        attachModeChooser;
    // The privacy state of the device and the consent SDK.
    std::function<std::string()> trackingStatusName;
    std::function<bool()> isTrackingTransparencyApplicable;
    std::function<bool()> isCoppaRestricted;
    std::function<bool(int kind)> isConsentEnabled;
    // Once per process after the client configuration came: the deferred configuration requests.
    std::function<bool()> releaseDeferredConfigRequests;  // true when released now
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    // What the menu's cheats read and change while it is on the scene.
    Tavo::MainMenuCheatServices cheats;
#endif
};

MainMenuServices& GetMainMenuServices();
