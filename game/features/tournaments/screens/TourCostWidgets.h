#pragma once

// What entering a tournament costs, as two small widgets: the card's cost in the lobby
// (`CLTourCost`: JOIN or RETRY, the amount and the currency's icon, or FREE) and the information
// screen's cost button (`CLTourEntryCost`, layout "Tournament_Common/Layer_TournamentCost.csb":
// the same, on the button that starts the entry).

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"
#include "game/screens/gameend/GameEndLayers.h"

namespace cocos2d::ui {
class Button;
class ImageView;
class Text;
}  // namespace cocos2d::ui

namespace cocostudio::timeline {
class ActionTimeline;
}

namespace Tavo {

// A cost record: the currency key and the amount.
using TourCostRecord = std::pair<std::string, int64_t>;

class CLTourCost : public cocos2d::ui::Widget,
                   public cocostudio::WidgetCallBackHandlerProtocol,
                   public ICocosViewLifeCycle,
                   public QZ::Messaging::IHandler {
public:
    static CLTourCost* create() { return CreateScreenNode<CLTourCost>(); }

    ~CLTourCost() override;
    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override {}
    void DetachFromScene() override {}

    static constexpr const char* kLooksLayout = "Scene_Tournament/Layer_TournamentClaim.csb";
    // The cost's looks, from their own layout file, run on the widget (null when the file cannot
    // be read).
    cocostudio::timeline::ActionTimeline* GetTimeline() const { return m_timeline; }

    // Replaces everything shown: the words, the amount and its icon, or FREE for nothing; the
    // cost's look ("animation_TCurrency", or "animation_TFREE" for nothing) plays once.
    void SetCost(bool isRetry, const TourCostRecord& cost);
    bool IsRetry() const { return m_isRetry; }
    const std::string& GetCurrency() const { return m_currency; }
    int64_t GetAmount() const { return m_amount; }
    // What the card says, as one line ("RETRY 25 coins", "JOIN FREE").
    std::string GetText() const;

private:
    friend CLTourCost* CreateScreenNode<CLTourCost>();
    CLTourCost() = default;

    bool m_isRetry = false;
    std::string m_currency;
    int64_t m_amount = 0;
    cocos2d::ui::Text* m_joinRetry1 = nullptr;
    cocos2d::ui::Text* m_joinRetry2 = nullptr;
    cocos2d::ui::Text* m_amountText = nullptr;
    cocos2d::ui::ImageView* m_currencyImage = nullptr;
    cocos2d::Node* m_free = nullptr;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
};

class TourInfo;

// A tournament entry from a cost button: the nickname first when the player has none, the
// out-of-currency popup when the balance is below the cost, otherwise the charge and the way
// into the round. Nothing is charged when no round can start.
void EnterTourRound(const TourInfo& tour);

class CLTourEntryCost : public cocos2d::ui::Widget,
                        public cocostudio::WidgetCallBackHandlerProtocol,
                        public ICocosViewLifeCycle,
                        public QZ::Messaging::IHandler,
                        public IGameEndEntryCostLayer {
public:
    // 0: the information screen's panel ("Panel_Cost_Type_1"); 1: a tournament round's results
    // screen ("Panel_Cost_Type_2").
    enum TYPE : int32_t { kInfoScreen = 0, kGameEnd = 1 };
    // 0 entry offered, 1 shown but not offered (the button does not react), 2 results being
    // computed for a joined tournament.
    enum State : int32_t { kOffered = 0, kShownOnly = 1, kComputing = 2 };

    static CLTourEntryCost* create() { return CreateScreenNode<CLTourEntryCost>(); }

    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override {}
    void DetachFromScene() override {}

    void SetType(TYPE type);
    void SetState(int32_t state);
    // The results screen's panel, whose button enters the current tournament again.
    void SetGameEndPanel() override;
    void SetEntryState(int state) override { SetState(state); }
    // Takes the current tournament's joining or retry cost while it is ongoing; in its other
    // states the last ongoing values stay.
    void RefreshCost();
    // While the entry shows, it follows the player's progress: a join the progress learns of
    // after the entry was shown (the round's results before the progress reply) turns JOIN and
    // its joining cost into RETRY and its retry cost.
    void update(float dt) override;
    // What the button starts: the screen's entry (name, balance, charge, the way to the round).
    void SetEnterHandler(std::function<void()> enter) { m_enter = std::move(enter); }

    bool IsRetry() const { return m_isRetry; }
    const std::string& GetCurrency() const { return m_currency; }
    int64_t GetAmount() const { return m_amount; }
    int32_t GetState() const { return m_state; }
    std::string GetText() const;

private:
    friend CLTourEntryCost* CreateScreenNode<CLTourEntryCost>();
    CLTourEntryCost() = default;
    void PlayStateAnimation(int32_t state);

    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
    cocos2d::Node* m_panel = nullptr;
    cocos2d::ui::Button* m_button = nullptr;
    cocos2d::ui::Text* m_label1 = nullptr;
    cocos2d::ui::Text* m_label2 = nullptr;
    cocos2d::ui::Text* m_costText = nullptr;
    cocos2d::ui::ImageView* m_currencyImage = nullptr;
    cocos2d::Node* m_free = nullptr;
    TYPE m_type = kInfoScreen;
    int32_t m_state = kOffered;
    std::string m_currency;
    int64_t m_amount = 0;
    bool m_isRetry = false;
    std::function<void()> m_enter;
};

}  // namespace Tavo
