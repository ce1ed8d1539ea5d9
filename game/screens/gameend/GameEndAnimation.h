#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One step of the results screen's reveal.
struct GameEndAnimation {
    enum Type : uint32_t {
        kWait = 0,
        kIntro = 1,
        kExpand = 2,
        kSmallPanel = 3,
        kScoreboardWipe = 4,
        kNone = 5,
        kCoinTrail = 6,
        kShardTrail = 7,
    };
    uint32_t type = kWait;
    int32_t count = 1;       // completions still needed
    float elapsed = 0.0f;    // wait steps
    float duration = 0.0f;
    bool blocking = true;    // holds back the later siblings while set
    bool done = false;
};

class GameEndAnimationNode;

// What runs the steps: their begin and end actions and the trails' frames.
class IGameEndAnimationOwner {
public:
    virtual ~IGameEndAnimationOwner() = default;
    virtual void BeginAnimationNode(GameEndAnimationNode* node) = 0;
    virtual void EndAnimationNode(GameEndAnimationNode* node) = 0;
    // A trail step's frame; true once the trail has finished.
    virtual bool StepTrail(GameEndAnimationNode* node, float dt) = 0;
    virtual void SendShardTrailEnded() = 0;
};

// A tree of steps: each begins, runs until complete and ends; a blocking step holds back the
// steps after it until it has completed. Run states: 0 not started, 1 running, 2 own part
// complete and waiting for blocking children, 3 complete with its end pending, 4 ended.
class GameEndAnimationNode {
public:
    // A root: no data.
    explicit GameEndAnimationNode(IGameEndAnimationOwner* owner) : m_owner(owner) {}
    GameEndAnimationNode(IGameEndAnimationOwner* owner, uint32_t type, int32_t count, bool blocking, float duration);

    GameEndAnimationNode* AddChild(std::unique_ptr<GameEndAnimationNode> child);
    void ClearChildren() { m_children.clear(); }
    void Update(float dt);
    // One completion; at zero the step is done.
    void CompleteOnce();

    GameEndAnimation* GetData() const { return m_data.get(); }
    int GetRunState() const { return m_runState; }
    GameEndAnimationNode* GetParent() const { return m_parent; }
    const std::vector<std::unique_ptr<GameEndAnimationNode>>& GetChildren() const { return m_children; }

private:
    void StepChildren(float dt);

    IGameEndAnimationOwner* m_owner;
    std::unique_ptr<GameEndAnimation> m_data;
    GameEndAnimationNode* m_parent = nullptr;
    std::vector<std::unique_ptr<GameEndAnimationNode>> m_children;
    int m_runState = 0;
};
