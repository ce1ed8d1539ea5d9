#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace KruspCore {

class BoostV2;
class Gem;
class IBoostV2Handler;
class KruspLogic;

// The rules engine's register of the boosts taking part in a round.
//
// It files the round's boosts by name, subscribes each to the engine callbacks its triggers need
// (in the order of their upper-cased names, which fixes the order in which their effects run), and
// forwards the boost notifications of action nodes and replays to the boost console and views.
class BoostV2Logic {
public:
    explicit BoostV2Logic(KruspLogic* engine);
    BoostV2Logic(const BoostV2Logic&) = delete;
    BoostV2Logic& operator=(const BoostV2Logic&) = delete;
    virtual ~BoostV2Logic();

    // Registers the round's boosts; the boosts held before are let go first, so a boost is never
    // subscribed twice. Null entries are skipped.
    virtual void SetBoosts(const std::vector<BoostV2*>& boosts);
    // The engine's new-game hook; the boosts stay.
    virtual void OnNewGame();
    // Resets, unsubscribes and forgets every boost. The handler list stays.
    virtual void ClearBoosts();

    // Tells the boost of that name (if any) which dudu a board operation on its behalf touched.
    void NotifyBoostListeners(const std::string& name, const std::vector<Gem*>& dudu);
    void AddHandler(IBoostV2Handler* handler);
    // Removes the first occurrence; nothing when absent.
    void RemoveHandler(IBoostV2Handler* handler);
    // The multiplier truncated to an integer, to every handler.
    void NotifyMultiplierChanged(float value);
    // A recorded cell-property event (replay code 5), to every handler.
    void NotifyBoostEvent(const std::string& boost, int a, int b, int c, int d, int e);
    // The end of a boost's cell properties (1 when a match used them), to every handler.
    void NotifyCellProperties(const std::string& boost, int value);
    // A match on a boost's cells raised the round's multiplier to `value` (by `raise`, 0 when it
    // was high enough already or the raise was refused), to every handler.
    void NotifyMultiplierAwarded(const std::string& boost, int value, int raise);
    void NotifyUIStateChange(const std::string& boost, bool overrideState, const std::string& state,
                             const std::string& infoType, const std::string& progressType, int value, float amount);

    // The boost filed under exactly that name, or null. Looking up never adds an entry.
    BoostV2* FindBoost(const std::string& name) const;
    const std::map<std::string, BoostV2*>& GetBoosts() const { return m_boosts; }
    const std::vector<IBoostV2Handler*>& GetHandlers() const { return m_handlers; }
    // Unsubscribes and forgets one boost (a boost that is destroyed while still registered).
    void Forget(BoostV2* boost);

    // Whether the boost's configuration asks random conversions to pick idle dudu only; the boost
    // manager answers through this hook (no boost asks for it without one).
    using IdleOnlyLookup = std::function<bool(const std::string& boostName)>;
    void SetIdleOnlyLookup(IdleOnlyLookup lookup) { m_idleOnly = std::move(lookup); }
    bool IsIdleOnly(const std::string& boostName) const { return m_idleOnly ? m_idleOnly(boostName) : false; }

    KruspLogic* GetEngine() const { return m_engine; }

private:
    void Subscribe(BoostV2* boost);
    void Unsubscribe(BoostV2* boost);

    KruspLogic* m_engine;
    std::map<std::string, BoostV2*> m_boosts;
    std::vector<IBoostV2Handler*> m_handlers;
    IdleOnlyLookup m_idleOnly;
};

} // namespace KruspCore
