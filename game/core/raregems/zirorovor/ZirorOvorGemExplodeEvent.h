#pragma once

#include <string>
#include <vector>

#include "game/core/events/IKruspEvent.h"
#include "game/core/raregems/zirorovor/AttackPattern.h"
#include "game/core/support/ObjectPool.h"

namespace KruspCore {

class KruspLogic;

// One attack of the Ziror Ovor as a board event: what it hits ("small_attack" and "big_attack"
// carry one pattern, "prestige_attack" a list of frames and no pattern rows). It has no time of its
// own: the rules object marks it finished once the attack has been announced (a prestige attack's
// event stays unfinished). The engine runs it as a blocking event.
class ZirorOvorGemExplodeEvent : public IKruspEvent {
public:
    explicit ZirorOvorGemExplodeEvent(KruspLogic* logic);

    // Pattern back to eight empty rows, not finished, index 0 (frames and name stay for Set).
    void Reset() override;
    void Start() override {}
    void Update(float) override {}
    bool IsFinished() const override { return m_finished; }

    virtual AttackPattern GetPattern() const { return m_pattern; }
    virtual std::vector<AttackPattern> GetPrestigeFrames() const { return m_prestigeFrames; }
    virtual std::string GetAttackName() const { return m_attackName; }
    virtual int GetPatternIndex() const { return m_patternIndex; }
    virtual void Set(const AttackPattern& pattern, const std::vector<AttackPattern>& frames,
                     const std::string& name, int index);
    virtual void SetFinished(bool finished) { m_finished = finished; }

    KruspLogic* GetLogic() const { return m_logic; }

private:
    KruspLogic* m_logic;
    AttackPattern m_pattern;
    std::vector<AttackPattern> m_prestigeFrames;
    bool m_finished = false;
    std::string m_attackName;
    int m_patternIndex = 0;
};

// One per Ziror Ovor rules object; its events are handed out again after the engine's pool reset
// at every new game.
class ZirorOvorGemExplodeEventPool : public ObjectPool {
public:
    explicit ZirorOvorGemExplodeEventPool(KruspLogic* logic) : m_logic(logic) {}

    IPoolObject* Create() override { return new ZirorOvorGemExplodeEvent(m_logic); }
    // An event (reset) holding copies of the four.
    ZirorOvorGemExplodeEvent* AcquireEvent(const AttackPattern& pattern, const std::vector<AttackPattern>& frames,
                                           const std::string& name, int index);

    KruspLogic* GetLogic() const { return m_logic; }

private:
    KruspLogic* m_logic;
};

}  // namespace KruspCore
