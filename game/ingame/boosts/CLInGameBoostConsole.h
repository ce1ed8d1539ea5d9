#pragma once

// The strip of three boost slots on the in-game screen ("FileNode_BoostConsole", loaded from
// "Scene_Game/Layer_BoostConsole.csb"). When the board has handed the round's boosts to the
// rules engine (message 95) the console binds its slot views "FileNode_Boost_Slot_01" to "_03" to
// the boosts of the in-round slots, relays the boost logic's broadcasts to the in-game display
// and to the slot showing the boost concerned, and answers the tutorial's questions for slot
// widgets.
//
// The in-round slots and the round's built boosts belong to the boost manager, above this
// library: it answers through IInRoundBoostSource. Without a source the console fills its slots
// with the boosts the boost logic holds, in its order.

#include <array>
#include <cstdint>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/cocostudio/NodeReader.h"
#include "engine/ui/Widget.h"
#include "game/core/actions/IBoostV2Handler.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace KruspCore {
class BoostV2;
class KruspLogic;
} // namespace KruspCore

class CLInGameBoostView;
class CSInGameUI;

namespace Tavo {

// The boost manager's in-round slots as the console reads them.
class IInRoundBoostSource {
public:
    virtual ~IInRoundBoostSource() = default;
    // The boost id of in-round slot 0 to 2; empty for an empty slot.
    virtual std::string GetInRoundBoostName(int32_t slot) const = 0;
    // The round's built boost of that id, or null.
    virtual KruspCore::BoostV2* FindRoundBoost(const std::string& name) const = 0;
};

} // namespace Tavo

class CLInGameBoostConsole : public cocos2d::ui::Widget,
                             public cocostudio::WidgetCallBackHandlerProtocol,
                             public ICocosViewLifeCycle,
                             public QZ::Messaging::IHandler,
                             public KruspCore::IBoostV2Handler {
public:
    static constexpr int32_t kMsgBoostsApplied = 95;
    static constexpr int32_t kSlotCount = 3;
    // Tutorial targets: slots 1 to 3, then the slot showing "ExtraTime" and the one showing "Mystery".
    static constexpr int32_t kTargetExtraTime = 3;
    static constexpr int32_t kTargetMystery = 4;

    static CLInGameBoostConsole* create() { return CreateScreenNode<CLInGameBoostConsole>(); }
    ~CLInGameBoostConsole() override;

    // The process-wide source of the in-round slots (not owned; null: none).
    static void SetBoostSource(Tavo::IInRoundBoostSource* source);

    // ---- Life cycle ------------------------------------------------------------------------------
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override {}
    bool HandleMessage(int32_t messageId, void* payload) override;

    // ---- Relayed broadcasts ----------------------------------------------------------------------
    void OnMultiplierChanged(int multiplier) override;
    void OnBoostCellFeedback(const std::string& boostId, int a, int b, int c, int d, int e) override;
    void OnBoostMatchFeedback(const std::string& boostId, int value) override;
    void OnBoostMultiplierAwarded(const std::string& boostId, int value, int raise) override;
    void OnBoostForceUIState(const std::string& boostId, bool overrideState, const std::string& state,
                             const std::string& infoType, const std::string& progressType, int value,
                             float amount) override;

    // Binds the slot views to the in-round slots' boosts; answers the number bound to a boost.
    int32_t SetupSlots();
    // The tutorial's widgets: the slot panel of slot 1, 2, 3 (targets 0 to 2), of the slot showing
    // "ExtraTime" (3) or "Mystery" (4); null otherwise.
    cocos2d::ui::Widget* GetFTUETargetWidget(int32_t target) const;
    // The first slot view showing the boost, or null.
    CLInGameBoostView* FindSlotView(const std::string& boostName) const;
    // A tap on the slot showing the boost; nothing when no slot shows it.
    void PressBoostButton(const std::string& boostName);
    CLInGameBoostView* GetSlotView(int32_t slot) const;

private:
    friend CLInGameBoostConsole* CreateScreenNode<CLInGameBoostConsole>();
    CLInGameBoostConsole() = default;
    KruspCore::KruspLogic* Logic() const;

    std::array<CLInGameBoostView*, kSlotCount> m_slots{};
    CSInGameUI* m_hud = nullptr;
    int32_t m_registrations = 0;
};
