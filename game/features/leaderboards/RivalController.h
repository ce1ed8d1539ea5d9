#pragma once

// Carries one rival flag or unflag of a weekly leaderboard player from the button to the server's
// answer: confirmation (or the rival limit) in a popup, the network check, the request, the
// full-screen loader while it runs (messages 51, 52, 53) and a lost network reported.

#include <cstdint>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"

namespace Tavo {
class PlayerRecord;
}

class RivalController : public QZ::Messaging::IHandler {
public:
    RivalController();
    ~RivalController() override;
    RivalController(const RivalController&) = delete;
    RivalController& operator=(const RivalController&) = delete;

    // Ignored for a null player or while a change is in progress.
    void RequestRivalChange(Tavo::PlayerRecord* player, bool limitReached, int32_t rivalCount, bool flag);
    bool HandleMessage(int32_t messageId, void* payload) override;
    void OnPopupButton(const std::string& buttonName);
    const Tavo::PlayerRecord* GetCurrentPlayer() const { return m_current; }

private:
    void ShowConfirmPopup(bool flag);
    void ShowLimitPopup(int32_t rivalCount);
    void OnRivalStatusFailed();

    Tavo::PlayerRecord* m_current = nullptr;
};
