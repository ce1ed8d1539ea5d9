#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/core/api/EngineRulesContext.h"
#include "game/core/events/ActionQueue.h"
#include "game/core/events/IKruspEvent.h"
#include "game/core/support/ObjectPool.h"

namespace KruspCore {

class ConvertNonCascadingDuduEventPool;
class KruspLogic;

// Turns normal dudu into the equipped rare gem for a boost once the board has settled after a
// cascade, then holds matching back for the rule set's conversion delay.
class ConvertNonCascadingDuduEvent : public IKruspEvent {
public:
    // Ticks the conversion waits for a cascade to end before it converts anyway; it gives up
    // after twice as many.
    static constexpr int kMaxWaitTicks = 300;

    ConvertNonCascadingDuduEvent(KruspLogic* logic, ConvertNonCascadingDuduEventPool* pool);

    void Reset() override;
    // Once: copies the gem count, conversion amount and allow-special flag from the rule set.
    void Start() override;
    void Update(float step) override;
    bool IsFinished() const override { return m_finished; }

    // Converts the dudu and tells the boost of this event's name about them.
    virtual void Convert();
    virtual void SetName(const std::string& name) { m_name = name; }

    const std::string& GetName() const { return m_name; }
    bool IsStarted() const { return m_started; }
    bool IsConverted() const { return m_converted; }
    int GetCountdown() const { return m_countdown; }
    int GetGemCount() const { return m_gemCount; }

private:
    KruspLogic* m_logic;
    ConvertNonCascadingDuduEventPool* m_pool;
    RulesContextRef m_context;
    bool m_started = false;
    bool m_finished = false;
    bool m_converted = false;
    bool m_allowSpecial = false;
    int m_countdown = -1;
    int m_waitedTicks = 0;
    int m_gemCount = 0;
    float m_amount = 0.0f;
    std::string m_name;
};

class ConvertNonCascadingDuduEventPool : public ObjectPool {
public:
    // The number the host's rare-gem records hold for a rare gem name; -1 without an entry.
    using RareGemValueLookup = std::function<int(const std::string& rareGemName)>;
    // Hands the converted dudu' records to the boost of that name, when the round has one; the
    // boost takes them over. Without a hook the records are dropped.
    using BoostFeedback = std::function<void(const std::string& boostName,
                                             std::vector<std::unique_ptr<ActionQueue>> records)>;

    explicit ConvertNonCascadingDuduEventPool(KruspLogic* logic);

    IPoolObject* Create() override { return new ConvertNonCascadingDuduEvent(m_logic, this); }
    ConvertNonCascadingDuduEvent* AcquireTyped(const std::string& name);

    void SetRareGemValueLookup(RareGemValueLookup lookup) { m_rareGemValue = std::move(lookup); }
    void SetBoostFeedback(BoostFeedback feedback) { m_boostFeedback = std::move(feedback); }
    const RareGemValueLookup& GetRareGemValueLookup() const { return m_rareGemValue; }
    const BoostFeedback& GetBoostFeedback() const { return m_boostFeedback; }

private:
    KruspLogic* m_logic;
    RareGemValueLookup m_rareGemValue;
    BoostFeedback m_boostFeedback;
};

}  // namespace KruspCore
