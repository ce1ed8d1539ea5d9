#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/core/actions/IBoostV2Handler.h"
#include "game/core/api/IKruspLogicEventHandler.h"
#include "game/core/api/IKruspLogicHandler.h"
#include "game/core/api/IKruspLogicSpawnHandler.h"
#include "game/core/clock/ITimerLogicTimeChangeHandler.h"

namespace KruspCore {

class ActionNode;
class BoostV2Logic;
class Gem;
class KruspLogic;
class ParameterHolderNode;
class SwapData;

// Names of the game events a boost reacts to, and of its two target types.
inline constexpr const char* kTriggerGameBegin = "GameBegin";
inline constexpr const char* kTriggerGameEnd = "GameEnd";
inline constexpr const char* kTriggerTimeTick = "TimeTick";
inline constexpr const char* kTriggerClick = "Click";
inline constexpr const char* kTriggerMatch = "Match";
inline constexpr const char* kTriggerSpecialGemBlast = "SpecialGemBlast";
inline constexpr const char* kTriggerGemSpawn = "GemSpawn";
// Not an event: what a replay log records for a press the boost's activation refused, which a
// replay presses again without firing (the press's compute and activation scripts draw from the
// round's random streams as they did live).
inline constexpr const char* kTriggerClickRefused = "ClickRefused";
inline constexpr const char* kTargetGem = "Target_Gem";
inline constexpr const char* kTargetCell = "Target_Cell";

// One equipped boost during a round: a small event-driven host of action-node scripts.
//
// On each game event (a trigger) it runs that event's compute scripts, then its activation
// conditions; when they all hold, the boost fires: it runs its action scripts, which change the
// round through the engine, and tells its feedback listeners. A live firing is recorded (replay
// code 1002) so that a replay fires the boost at the same point.
//
// The boost does not own its nodes or its listeners.
class BoostV2 : public ITimerLogicTimeChangeHandler,
                public IKruspLogicHandler,
                public IKruspLogicSpawnHandler,
                public IKruspLogicEventHandler {
public:
    using NodeList = std::vector<ActionNode*>;
    using NodeMap = std::map<std::string, NodeList>;
    // Per upgrade level, the node lists that set that level's parameters.
    using LevelTable = std::vector<std::vector<NodeList>>;

    explicit BoostV2(KruspLogic* logic);
    BoostV2(const BoostV2&) = delete;
    BoostV2& operator=(const BoostV2&) = delete;
    // Lets go of the round's boost logic if it still holds this boost.
    ~BoostV2() override;

    // ITimerLogicTimeChangeHandler: the round clock changed.
    void OnTimeChange(int remaining) override;

    virtual std::string GetName() const { return m_id; }
    virtual int32_t GetLevel() const { return m_levelIndex + 1; }
    virtual uint32_t GetClickCount() const { return m_clickCount; }
    virtual uint32_t GetActivationCount() const { return m_activationCount; }
    // Stores the level index; for an index of 1 or more runs that upgrade entry's setters (entry
    // index - 1). Entries are not applied cumulatively.
    virtual void SetLevel(int32_t index);
    // Runs the trigger's compute scripts and activation conditions (only while available, unless
    // immune or the trigger is "GameBegin").
    virtual void Trigger(const std::string& trigger);
    // The compute scripts of the trigger, stopping after one that yields false.
    virtual void RunComputeNodes(const std::string& trigger);
    // 1 when the conditions hold (the boost then fires in a live round), else 0 after telling the
    // listeners of the refusal.
    virtual int32_t TryActivate(const std::string& trigger);
    // True when the trigger has a condition list and every condition yields true.
    virtual bool CheckActivation(const std::string& trigger);
    // Fires the boost: records the firing in a live round, runs the action scripts and tells the
    // listeners. The engine calls it when it replays a recorded firing.
    virtual void Activate(const std::string& trigger);
    // Resets the compute and action nodes (the round's boost logic lets go of the boost).
    virtual void Reset();
    // True when the trigger has compute scripts or activation conditions.
    virtual bool HasTrigger(const std::string& trigger) const;

    // IKruspLogicHandler
    void OnGameStarted() override;
    void OnGameFinished() override;
    void OnBlockingEventAdded() override;
    // IKruspLogicEventHandler: the last successful swap of an update fires "Match" when it matched.
    void OnSwapsResolved(SwapData* swap) override;
    // A special gem went off.
    void OnSpecialGemTriggered(Gem* gem) override { OnSpecialGemBlast(gem); }
    virtual void OnSpecialGemBlast(Gem* gem);

    virtual bool IsTargetType(const std::string& type) const { return m_targetType == type; }
    virtual void SetTargetType(const std::string& type) { m_targetType = type; }
    virtual void SetImmuneToBlockingEvents(bool immune) { m_immuneToBlockingEvents = immune; }
    virtual bool IsImmuneToBlockingEvents() const { return m_immuneToBlockingEvents; }
    virtual void SetSpawningOnNonCascadingDudu(bool spawning) { m_spawningOnNonCascadingDudu = spawning; }
    virtual bool IsSpawningOnNonCascadingDudu() const { return m_spawningOnNonCascadingDudu; }

    // The slot view's button: fires "Click" when the boost has that trigger and the id is its own.
    void OnClicked(const std::string& boostId);
    // A replay's press that was refused live: pressed again, and refused again (it never fires).
    void ReplayRefusedPress();

    // Filled by the in-round boost assembly.
    void SetId(const std::string& id) { m_id = id; }
    void SetDisplayName(const std::string& name) { m_displayName = name; }
    const std::string& GetDisplayName() const { return m_displayName; }
    void SetDescription(const std::string& description) { m_description = description; }
    const std::string& GetDescription() const { return m_description; }
    void SetInGameFeedback(const std::string& feedback) { m_inGameFeedback = feedback; }
    const std::string& GetInGameFeedback() const { return m_inGameFeedback; }
    void SetParameterNodes(const std::vector<ParameterHolderNode*>& nodes) { m_parameterNodes = nodes; }
    std::vector<ParameterHolderNode*> GetParameterNodes() const { return m_parameterNodes; }
    void SetLevelTable(const LevelTable& table) { m_levelTable = table; }
    void SetComputeNodes(const NodeMap& nodes) { m_computeNodes = nodes; }
    void SetActivationNodes(const NodeMap& nodes) { m_activationNodes = nodes; }
    void SetActions(const NodeList& actions) { m_actions = actions; }
    const NodeList& GetActions() const { return m_actions; }
    const NodeMap& GetComputeNodes() const { return m_computeNodes; }
    const NodeMap& GetActivationNodes() const { return m_activationNodes; }
    const std::string& GetTargetType() const { return m_targetType; }

    // Set by the slot view as it enters and leaves its unavailable states.
    void SetAvailable(bool available) { m_available = available; }
    bool IsAvailable() const { return m_available; }
    SwapData* GetLastSwap() const { return m_lastSwap; }

    // Feedback listeners, told in insertion order; duplicates allowed.
    void AddFeedbackListener(IBoostV2Handler* listener);
    // Removes the first occurrence; nothing when absent.
    void RemoveFeedbackListener(IBoostV2Handler* listener);
    bool HasFeedbackListener(const IBoostV2Handler* listener) const;
    void NotifyDuduAffected(const std::string& boostId, const std::vector<Gem*>& dudu);
    void NotifyFeedbackListeners(const BoostFeedbackQueue& queue);
    // The view reports that the visual of a record has arrived.
    void NotifyVisualArrived(ActionQueue* record);

    KruspLogic* GetLogic() const { return m_logic; }
    // The round's boost logic is going away: the boost no longer refers to it.
    void DetachBoostLogic() { m_boostLogic = nullptr; }

private:
    void Stamp(ActionNode* node) const;
    std::vector<IBoostV2Handler*> ListenersCopy() const { return m_listeners; }

    std::string m_id;
    std::string m_displayName;
    std::string m_description;
    std::string m_inGameFeedback;
    bool m_available = false;
    std::string m_targetType = kTargetGem;
    std::vector<ParameterHolderNode*> m_parameterNodes;
    NodeMap m_computeNodes;
    NodeMap m_activationNodes;
    LevelTable m_levelTable;
    KruspLogic* m_logic;
    BoostV2Logic* m_boostLogic;
    NodeList m_actions;
    int32_t m_levelIndex = 0;
    uint32_t m_clickCount = 0;
    uint32_t m_activationCount = 0;
    std::vector<IBoostV2Handler*> m_listeners;
    SwapData* m_lastSwap = nullptr;
    bool m_immuneToBlockingEvents = false;
    bool m_spawningOnNonCascadingDudu = false;
};

} // namespace KruspCore
