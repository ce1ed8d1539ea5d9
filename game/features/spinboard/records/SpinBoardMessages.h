#pragma once

// The numbered messages of the spin board on the application's dispatcher. Messages with a
// payload are sent (delivered before the call returns, the payload pointing at the sender's
// record); those without are sent too, so a listener sees the state that caused them.

#include <cstdint>

namespace Tavo::SpinBoardMessages {

inline constexpr int32_t kPurchaseStateChanged = 72;   // Tavo::PurchaseInfo*
inline constexpr int32_t kBuyProduct = 75;             // Tavo::ProductInfo* (a copy, owned by the sender)
inline constexpr int32_t kCatalogueStateChanged = 136; // int32_t* catalogue state
inline constexpr int32_t kActiveBoardChanged = 137;    // SpinBoardInfo* or null
inline constexpr int32_t kTick = 138;                  // once a second while the spin board is open
inline constexpr int32_t kBoardPassCompleted = 139;    // every cell claimed; cells reset for a new pass
inline constexpr int32_t kCellPicked = 140;            // int32_t* cell index
inline constexpr int32_t kClaimCell = 141;             // claim the remembered cell
inline constexpr int32_t kClaimStateChanged = 142;     // SpinBoardClaimInfo*
inline constexpr int32_t kUpgradeShown = 150;          // the popup has shown the cells' upgrade
inline constexpr int32_t kPaidSpinsChanged = 152;      // int32_t* paid spins
inline constexpr int32_t kOpenSpinBoard = 153;
inline constexpr int32_t kPageChanged = 154;           // SpinBoardPageState*
inline constexpr int32_t kCheckPremiumExpiry = 155;

// Sends a message on the process-wide dispatcher (nothing without one).
void Send(int32_t messageId, void* payload = nullptr);

} // namespace Tavo::SpinBoardMessages
