#pragma once

// The timed steps of the post-round leaderboard swap and rank progress: a tree of nodes, each
// with a results-screen step record (type, repeats, elapsed, duration, blocking, done). A delay
// step (type 0) counts its time here; every other type is run by the owner each frame and
// completed by it. A blocking step holds back the siblings after it. Phases: 0 begin, 1 run,
// 2 wait for children, 3 finish, 4 done.

#include <cstdint>
#include <memory>
#include <vector>

#include "game/screens/gameend/GameEndAnimation.h"

namespace Tavo {

class LeaderboardStep;

class ILeaderboardStepOwner {
public:
    virtual ~ILeaderboardStepOwner() = default;
    virtual void BeginStep(LeaderboardStep* step) = 0;
    // A frame of a step that is not a delay.
    virtual void RunStep(LeaderboardStep* step, float dt) = 0;
    virtual void FinishStep(LeaderboardStep* step) = 0;
};

class LeaderboardStep {
public:
    static constexpr int32_t kDelay = 0;

    // The root: no record.
    explicit LeaderboardStep(ILeaderboardStepOwner* owner) : m_owner(owner) {}
    LeaderboardStep(ILeaderboardStepOwner* owner, int32_t type, int32_t repeats, bool blocking, float duration);

    LeaderboardStep* AddChild(std::unique_ptr<LeaderboardStep> child);
    void ClearChildren() { m_children.clear(); }
    void Update(float dt);
    // One repeat done; the last one completes the step.
    void Complete();

    GameEndAnimation* GetRecord() const { return m_record.get(); }
    int32_t GetType() const { return m_record ? static_cast<int32_t>(m_record->type) : -1; }
    int GetPhase() const { return m_phase; }
    const std::vector<std::unique_ptr<LeaderboardStep>>& GetChildren() const { return m_children; }

private:
    void UpdateChildren(float dt);

    ILeaderboardStepOwner* m_owner;
    std::unique_ptr<GameEndAnimation> m_record;
    LeaderboardStep* m_parent = nullptr;
    std::vector<std::unique_ptr<LeaderboardStep>> m_children;
    int m_phase = 0;
};

}  // namespace Tavo
