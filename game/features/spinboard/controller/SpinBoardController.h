#pragma once

// The hub of the spin board ("Duzav Uduz"). It owns the catalogue and the spin-board
// companions, decides which board the player sees (the active board, regular or premium) and
// which premium board is offered beside a regular one, opens and closes the spin-board popup,
// runs the once-a-second check that ends or renews the active board, and answers the spin
// questions other screens ask.
//
// For the spin-board screens:
// - Open with OpenSpinBoard (or message 153), close with CloseSpinBoard; the popup "SpinBoard"
//   reads GetActiveBoard / GetPremiumBoard, GetPageState, GetSpinBalance and the catalogue.
// - While the board spins, ask GetHighlightController().PickNextCell() every
//   GetCatalogue().GetTileHighlightMSec() ms; when it stops, send message 140 with the cell,
//   and message 141 to claim it. Follow the claim through message 142 (payload the
//   SpinBoardClaimInfo; states in SpinBoardClaims.h) or GetRewardClaimHandler().GetClaim().
//   Nothing is granted before the server's reply.
// - The frenzy meter reads GetUpgradeProgress() (progress, stepSize, upgraded cells); send 150
//   once the upgrade has been shown.
// - Buy spin packs and premium boards with GetPurchaseHandler().BeginPurchase(product copy).
// - Messages sent: 136 catalogue state, 137 active board, 138 tick, 139 board pass completed,
//   142 claim state, 152 paid spins, 154 page.
//
// All of it runs on the main thread. The application builds one controller (SpinBoardFeature
// does) and reaches it through GetInstance.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/net/AdvertTargeting.h"
#include "game/features/spinboard/catalogue/SpinBoardCatalogue.h"
#include "game/features/spinboard/controller/SpinBoardClaims.h"
#include "game/features/spinboard/controller/SpinBoardPopups.h"
#include "game/features/spinboard/controller/SpinBoardPurchases.h"
#include "game/features/spinboard/controller/SpinBoardServices.h"
#include "game/features/spinboard/controller/SpinBoardUpgrades.h"
#include "game/features/spinboard/records/SpinBoardPageState.h"

namespace Tavo {

class SpinBoardController;

// Ends or renews the active board: run every second while a board page shows, when the
// highlight finds no cell left, and once the spin board has opened.
class ActiveBoardWatcher {
public:
    explicit ActiveBoardWatcher(SpinBoardController& controller) : m_controller(controller) {}
    void Update();

private:
    SpinBoardController& m_controller;
};

// Loads and unloads the spin board's resource group "SPINBOARD_GLOBAL".
class SpinBoardResources {
public:
    explicit SpinBoardResources(SpinBoardController& controller) : m_controller(controller) {}
    void Load();
    void Unload();

private:
    SpinBoardController& m_controller;
};

class SpinBoardController : public QZ::Messaging::IHandler, public IAdvertTargetingProvider {
public:
    static constexpr const char* kPremiumThrottle = "enablePremiumBoard";
    static constexpr const char* kView = "SpinBoard";

    // Subscribes to 153 (open the spin board).
    explicit SpinBoardController(SpinBoardServices services);
    ~SpinBoardController() override;
    SpinBoardController(const SpinBoardController&) = delete;
    SpinBoardController& operator=(const SpinBoardController&) = delete;

    // The controller the application made (null before and after it).
    static SpinBoardController* GetInstance();

    bool HandleMessage(int32_t messageId, void* payload) override;
    // "canPurchasePremiumBoard" as "0" or "1".
    void GetAdvertTargetingParams(AdvertTargetingParams& params) override;

    // Shows the popup "SpinBoard" when the network is up and a board can be selected;
    // otherwise explains why to a player who asked (userInitiated), and says nothing to a
    // programmatic opening. Renews an ended or completed active board once it is open.
    void OpenSpinBoard(bool userInitiated);
    void CloseSpinBoard();
    // A running premium board (when switched on), else the regular board in play, else the
    // best regular board of the catalogue; false (and a background refresh) when none.
    bool SelectActiveBoard();
    // Posts 137 unless the new board has the id of the current one.
    void SetActiveBoard(std::shared_ptr<SpinBoardInfo> board);
    void SetPremiumBoard(std::shared_ptr<SpinBoardInfo> board) { m_premiumBoard = std::move(board); }
    // The board of that type and tutorial flag with the highest priority (at least 0) that has
    // not ended; ties go to the later id.
    std::shared_ptr<SpinBoardInfo> FindHighestPriorityBoard(int32_t type, bool ftue) const;
    // The catalogue board that the player's progress of that type names; an ended record is
    // reset and gives none, a complete one starts a new pass, an unknown id is reported and
    // reset.
    std::shared_ptr<SpinBoardInfo> GetBoardFromProgress(int32_t type);
    // UNIX seconds: the record's reset time for a premium or tutorial board, the catalogue end
    // time for a regular one; 0 when unknown.
    int64_t GetBoardEndTime(const SpinBoardInfo* board) const;
    // The body of the board watcher: resets the active board's progress when the board ended
    // (and selects anew) or every cell was claimed (and sends 139).
    void RefreshActiveBoard();

    bool IsPremiumBoardEnabled() const;
    bool CanPurchasePremiumBoard() const;
    bool HasFreeSpinAvailable() const;
    bool HasAnySpin() const;
    bool IsNewBoard() const;

    // The once-a-second callback while the spin board is open: message 138, then the board
    // watcher on a board page. The application calls it; IsUpdateScheduled says whether it
    // should.
    void Tick();
    bool IsUpdateScheduled() const { return m_updateScheduled; }

    SpinBoardCatalogue& GetCatalogue() { return *m_catalogue; }
    SpinBoardPageState& GetPageState() { return *m_pageState; }
    SpinBoardHighlightController& GetHighlightController() { return *m_highlightController; }
    ActiveBoardUpgradeProgress& GetUpgradeProgress() { return *m_upgradeProgress; }
    ActiveBoardWatcher& GetBoardWatcher() { return *m_boardWatcher; }
    SpinBoardPurchaseHandler& GetPurchaseHandler() { return *m_purchaseHandler; }
    SpinBoardRewardClaimHandler& GetRewardClaimHandler() { return *m_claimHandler; }
    SpinBalanceHandle& GetSpinBalance() { return *m_spinBalance; }
    const SpinBalanceHandle& GetSpinBalance() const { return *m_spinBalance; }
    SpinBoardPopupManager& GetPopupManager() { return *m_popupManager; }
    SpinBoardResources& GetResources() { return m_resources; }
    std::shared_ptr<SpinBoardInfo> GetActiveBoard() const { return m_activeBoard; }
    std::shared_ptr<SpinBoardInfo> GetPremiumBoard() const { return m_premiumBoard; }

    const SpinBoardServices& GetServices() const { return m_services; }
    double Now() const { return m_services.balance.clock.CallOr(0.0); }
    bool IsNetworkReachable() const { return m_services.isNetworkReachable.CallOr(true); }
    void SendClaim(const SpinBoardClaimInfo& claim);
    void ApplyWallet(const StructuredData::Node& wallet);
    void ApplyInventory(const StructuredData::Node& inventory);

private:
    bool IsTutorialFlow(const char* newUserFlow, const char* existingUserFlow) const;

    SpinBoardServices m_services;
    std::unique_ptr<SpinBoardCatalogue> m_catalogue;
    std::unique_ptr<SpinBoardPageState> m_pageState;
    std::unique_ptr<SpinBoardHighlightController> m_highlightController;
    std::unique_ptr<ActiveBoardUpgradeProgress> m_upgradeProgress;
    std::unique_ptr<ActiveBoardWatcher> m_boardWatcher;
    std::unique_ptr<SpinBoardPurchaseHandler> m_purchaseHandler;
    std::unique_ptr<SpinBoardRewardClaimHandler> m_claimHandler;
    std::unique_ptr<SpinBalanceHandle> m_spinBalance;
    std::unique_ptr<SpinBoardPopupManager> m_popupManager;
    SpinBoardResources m_resources{*this};
    std::shared_ptr<SpinBoardInfo> m_activeBoard;
    std::shared_ptr<SpinBoardInfo> m_premiumBoard;
    bool m_updateScheduled = false;
};

} // namespace Tavo
