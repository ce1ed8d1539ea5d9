#pragma once

// Numbered messages the tutorial waits for, posts or reacts to. Messages 54 to 60 carry the view
// name as a zero-terminated text; the others carry no text.
#include "game/screens/framework/ScreenMessages.h"

namespace FtueMessage {
constexpr int kAppUpdated = 34;
constexpr int kAppNotUpdated = 35;
constexpr int kCurrencyDisplayChanged = 36;
constexpr int kSceneShown = ScreenMessage::kSceneShown;
constexpr int kSceneClosed = ScreenMessage::kSceneClosed;
constexpr int kPopupShown = ScreenMessage::kPopupShown;
constexpr int kPopupClosed = ScreenMessage::kPopupClosed;
constexpr int kPopupClosedUnhandled = ScreenMessage::kPopupClosedUnhandled;
constexpr int kPopupAttached = ScreenMessage::kPopupAttached;
constexpr int kPopupShownEnded = ScreenMessage::kPopupAttached;
constexpr int kSceneAttached = ScreenMessage::kSceneAttached;
constexpr int kTutorialActionDone = 62;
constexpr int kDailySpinUnlocked = 63;
constexpr int kDailyChallengeUnlocked = 64;
constexpr int kEventsUnlocked = 65;
constexpr int kQuestBoardUnlocked = 66;
constexpr int kInventoryUnlocked = 67;
constexpr int kFlowEnded = 69;
constexpr int kCurrencyPanelDecide = ScreenMessage::kCurrencyPanelReleased;
constexpr int kBoostCardOpened = 87;
constexpr int kBoostCardOpenEnded = 88;
constexpr int kBoostAnimationEnded = 89;
constexpr int kBoostMovedToSlot = 91;
constexpr int kCountdownEnded = 92;
constexpr int kPlayOn = 93;
constexpr int kPlayOff = 94;
constexpr int kGameEndShardsShown = 96;
constexpr int kStoreTabBuilt = 106;
constexpr int kTournamentUnlockAnimation = 128;
constexpr int kTournamentUnlockAnimationEnded = 129;
constexpr int kPostGamePanelExpanded = 134;
// The store's catalogue changed its load state: the free chest's flow, which needs its chest in
// the catalogue, may start now.
constexpr int kStoreCatalogueState = 71;
constexpr int kSpinCatalogueState = 136;
// The quest board's state changed (its catalogue and progress came, or went): a flow that waits
// for the board on the main menu may start now.
constexpr int kQuestBoardState = 164;
// The spin-board popup's: a claimed tile's effect ended (145), the frenzy bar refreshed (147), the
// board to be opened again after a premium purchase (153), the page changed (154), the popup's
// animation ended (155), the premium switch shown (156), its what's-new popup hidden (157).
constexpr int kSpinTileEffectEnded = 145;
constexpr int kSpinFrenzyRefreshed = 147;
constexpr int kSpinBoardReopen = 153;
constexpr int kSpinPageChanged = 154;
constexpr int kSpinAnimationEnded = 155;
constexpr int kSpinPremiumSwitchShown = 156;
constexpr int kSpinWhatsNewClosed = 157;

// Whether the message carries a view name that a step compares with its viewName.
constexpr bool CarriesViewName(int id)
{
    return id >= kSceneShown && id <= kSceneAttached;
}
} // namespace FtueMessage
