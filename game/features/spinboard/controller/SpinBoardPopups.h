#pragma once

// The spin board's explanations to the player (generic popups: why it cannot open, why a claim
// failed, that a bought premium board has run out, what a watched ad earned) and the picking
// of the cell that the spin highlight jumps to next.

#include <cstdint>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"

namespace Tavo {

class SpinBoardController;

class SpinBoardPopupManager : public QZ::Messaging::IHandler {
public:
    // Buttons of the claim-result popups.
    static constexpr const char* kRetryClaim = "RETRY_REWARD_CLAIM";
    static constexpr const char* kCloseSpinBoard = "CLOSE_SPINBOARD_POPUP";
    static constexpr const char* kCloseReward = "CLOSE_REWARD_POPUP";

    // Subscribes to 142 (claim result popups) and 155 (premium expiry check).
    explicit SpinBoardPopupManager(SpinBoardController& controller);
    ~SpinBoardPopupManager() override;
    bool HandleMessage(int32_t messageId, void* payload) override;

    // No board could be selected: the loader while the catalogue (or the client configuration)
    // is being fetched, which opens the spin board once message 136 brings state 2; otherwise
    // the popup of the catalogue state.
    void ShowPopup(int32_t catalogueState);
    void ShowNoInternetPopup();
    // States 3..9; other states show nothing.
    void ShowClaimResultPopup(int32_t claimState);
    // Once per premium board: when its reset time has passed and was not yet announced.
    void ShowPremiumExpiredPopup();
    void ShowAdSpinResultPopup(bool success);
    void OnPopupButton(const std::string& name);

    bool IsWaitingForCatalogue() const { return m_waitingForCatalogue; }

private:
    void OnCatalogueState(int32_t state);

    SpinBoardController& m_controller;
    bool m_waitingForCatalogue = false;
};

class SpinBoardHighlightController : public QZ::Messaging::IHandler {
public:
    explicit SpinBoardHighlightController(SpinBoardController& controller) : m_controller(controller) {}
    bool HandleMessage(int32_t messageId, void* payload) override
    {
        (void)messageId;
        (void)payload;
        return true;
    }

    // The next cell of the spinning highlight, never the current one while another unclaimed
    // cell exists, favouring cells with heavy reward sets; -1 (after the board watcher ran)
    // when no cell is left to claim; the current cell unchanged without an active board.
    int32_t PickNextCell();
    int32_t GetCurrentCell() const { return m_currentCell; }

private:
    SpinBoardController& m_controller;
    int32_t m_currentCell = -1;
};

} // namespace Tavo
