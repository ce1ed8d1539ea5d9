#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "TavoAppFramework/core/Seam.h"

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
#include "TavoAppFramework/widgets/debug/MainMenuCheater.h"
#endif

namespace cocos2d {
class Node;
}

// What the main menu asks of the meta-game around it, beyond the shared feature seams: the
// prompts, offers and popups that surface while it is on top, the events page, the content
// downloader and the privacy state. Every hook is a seam: one the application leaves unset
// reports itself once in the log and answers "none" (false, 0, an empty text; an action, that it
// did not run), and the menu hides what needs it.
struct MainMenuServices {
    // The periodic checks, in the order the menu runs them.
    // True: a review prompt was shown
    Tavo::Seam<bool()> showPendingRatePrompt{"MainMenuServices::showPendingRatePrompt"};
    Tavo::Seam<bool()> isEventsPageOpen{"MainMenuServices::isEventsPageOpen"};
    Tavo::Seam<bool()> isForcedUpdatePending{"MainMenuServices::isForcedUpdatePending"};
    Tavo::Seam<void()> showForcedUpdate{"MainMenuServices::showForcedUpdate"};
    Tavo::Seam<int()> interstitialState{"MainMenuServices::interstitialState"};  // 0 idle, 5 done, others busy
    Tavo::Seam<void()> updateInterstitial{"MainMenuServices::updateInterstitial"};
    Tavo::Seam<void(const std::string& placement)>
        setInterstitialPlacement{"MainMenuServices::setInterstitialPlacement"};
    // Pays a rewarded ad's reward that is still pending from an earlier ad (each time the menu comes up).
    Tavo::Seam<void()> awardPendingAdReward{"MainMenuServices::awardPendingAdReward"};
    Tavo::Seam<void()> showSocialConnect{"MainMenuServices::showSocialConnect"};
    Tavo::Seam<void()> handlePendingDeepLink{"MainMenuServices::handlePendingDeepLink"};
    Tavo::Seam<bool()> takeDownloadCompleted{"MainMenuServices::takeDownloadCompleted"};  // reports and clears
    Tavo::Seam<void()> showDownloadSuccess{"MainMenuServices::showDownloadSuccess"};
    // The content check's state as message 98 tells it (0 when none ran), for the download
    // indicator of a menu that appears while a check runs.
    Tavo::Seam<int32_t()> contentCheckState{"MainMenuServices::contentCheckState"};
    Tavo::Seam<void()> startOfferwallFetch{"MainMenuServices::startOfferwallFetch"};
    Tavo::Seam<bool()> tryOpenQuestBoard{"MainMenuServices::tryOpenQuestBoard"};
    // The quest board may still open by itself once its data is in: the later offers wait.
    Tavo::Seam<bool()> isQuestBoardAwaited{"MainMenuServices::isQuestBoardAwaited"};
    Tavo::Seam<bool()> isDailySpinTutorialDone{"MainMenuServices::isDailySpinTutorialDone"};
    // The daily challenge's entry: whether its current challenge must be fetched again first (then
    // the entry's badges stay as they are), whether one is current and costs nothing to retry, and
    // whether a free retry waits or no attempt has been made at it (the alert, with common data).
    struct DailyChallengeEntryState {
        bool needsRefresh = true;
        bool freeToRetry = false;
        bool hasCommonData = false;
        bool freeRetryOrUnplayed = false;
    };
    Tavo::Seam<DailyChallengeEntryState()> dailyChallengeEntry{"MainMenuServices::dailyChallengeEntry"};
    // The application's offer-free-spin flag
    Tavo::Seam<bool()> isFreeSpinOffered{"MainMenuServices::isFreeSpinOffered"};
    Tavo::Seam<void(bool allowed)> setFeaturePromoAllowed{"MainMenuServices::setFeaturePromoAllowed"};
    // The message center: whether its button shows, its unread messages, and opening it on its
    // default tab.
    Tavo::Seam<bool()> isMessageCenterAvailable{"MainMenuServices::isMessageCenterAvailable"};
    Tavo::Seam<int()> messageCenterUnreadCount{"MainMenuServices::messageCenterUnreadCount"};
    Tavo::Seam<void()> openMessageCenter{"MainMenuServices::openMessageCenter"};
    Tavo::Seam<bool()> tryShowFeaturePromo{"MainMenuServices::tryShowFeaturePromo"};
    Tavo::Seam<bool()> isPurchaseInProgress{"MainMenuServices::isPurchaseInProgress"};
    Tavo::Seam<void()> processNextCompletedPurchase{"MainMenuServices::processNextCompletedPurchase"};
    // The events page of the events web view.
    Tavo::Seam<bool()> isEventsAvailable{"MainMenuServices::isEventsAvailable"};
    Tavo::Seam<std::string()> eventsTitle{"MainMenuServices::eventsTitle"};
    Tavo::Seam<bool()> hasNewEvents{"MainMenuServices::hasNewEvents"};
    Tavo::Seam<void()> openEvents{"MainMenuServices::openEvents"};
    // The content downloader.
    Tavo::Seam<void(bool onTop)> setDownloaderMenuOnTop{"MainMenuServices::setDownloaderMenuOnTop"};
    // Tournaments and the weekly leaderboard: the tournaments' telemetry of a player's action (the
    // action, where, a detail).
    Tavo::Seam<void(const std::string& action, const std::string& screen, const std::string& detail)>
        trackTourAction{"MainMenuServices::trackTourAction"};
    Tavo::Seam<void()> clearCurrentTournament{"MainMenuServices::clearCurrentTournament"};
    // Gives the game-mode chooser node the menu's page turns (to the leaderboard, to the
    // tournaments); empty callbacks take them away again.
    Tavo::Seam<void(cocos2d::Node* chooser, std::function<void()> toLeaderboard, std::function<void()> toTournaments)>
        attachModeChooser{"MainMenuServices::attachModeChooser"};
    // The menu's billboard, the surface of the game's native in-game ad: the menu's node once it
    // is on the scene, null when it leaves.
    Tavo::Seam<void(cocos2d::Node* menu)> attachBillboard{"MainMenuServices::attachBillboard"};
    // The privacy state of the device and the consent SDK.
    Tavo::Seam<std::string()> trackingStatusName{"MainMenuServices::trackingStatusName"};
    Tavo::Seam<bool()> isTrackingTransparencyApplicable{"MainMenuServices::isTrackingTransparencyApplicable"};
    Tavo::Seam<bool()> isCoppaRestricted{"MainMenuServices::isCoppaRestricted"};
    Tavo::Seam<bool(int kind)> isConsentEnabled{"MainMenuServices::isConsentEnabled"};
    // Once per process after the client configuration came: the deferred configuration requests.
    // True when released now
    Tavo::Seam<bool()> releaseDeferredConfigRequests{"MainMenuServices::releaseDeferredConfigRequests"};
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    // What the menu's cheats read and change while it is on the scene.
    Tavo::MainMenuCheatServices cheats;
#endif
};

MainMenuServices& GetMainMenuServices();
