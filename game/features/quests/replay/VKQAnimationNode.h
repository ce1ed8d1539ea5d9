#pragma once

// One timed step of the quest board's replay: a duration, a repeat count and children. The node
// calls its handler when it starts, on every update and when it ends, and finishes only when its
// own time is over and its children are done. Children run one after another while a child is
// blocking, side by side otherwise. The node knows nothing about what is animated.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tavo {

class VKQAnimationNode;

struct VKQAnimationData {
    int32_t id = 0;           // the animation kind, chosen by the handler that made the node
    int32_t repeatCount = 1;  // the node finishes when a repetition ends with 1 or fewer left
    float elapsed = 0.0f;
    float duration = 1.0f;
    bool blocking = true;     // the siblings after this node wait while it is set
    bool finished = false;
    float amount = 0.0f;      // the handler's own parameters
    float count = 0.0f;
    float start = 0.0f;
    bool flagA = false;
    bool flagB = false;
};

class IVKQAnimationHandler {
public:
    virtual ~IVKQAnimationHandler() = default;
    // A new node of that kind, or null for a kind the handler does not play.
    virtual std::unique_ptr<VKQAnimationNode> CreateAnimationNode(int32_t kind) = 0;
    virtual void StartAnimation(VKQAnimationNode& node, float seconds) = 0;
    virtual void UpdateAnimation(VKQAnimationNode& node, float seconds) = 0;
    virtual void EndAnimation(VKQAnimationNode& node, float seconds) = 0;
};

class VKQAnimationNode {
public:
    enum State : int32_t { kCreated = 0, kRunning = 1, kWaitingForChildren = 2, kDone = 3, kReported = 4 };

    static std::unique_ptr<VKQAnimationNode> Create(IVKQAnimationHandler* handler, int32_t id, bool blocking,
                                                    int32_t repeatCount, float duration);
    virtual ~VKQAnimationNode() = default;

    virtual void Update(float seconds);
    void Finish();
    // Finishes when the elapsed time is beyond the duration.
    bool FinishIfElapsed();

    VKQAnimationData& Data() { return m_data; }
    const VKQAnimationData& Data() const { return m_data; }
    int32_t GetState() const { return m_state; }
    IVKQAnimationHandler* GetHandler() const { return m_handler; }
    std::vector<std::unique_ptr<VKQAnimationNode>>& Children() { return m_children; }
    const std::vector<std::unique_ptr<VKQAnimationNode>>& Children() const { return m_children; }
    void AddChild(std::unique_ptr<VKQAnimationNode> child)
    {
        if (child)
            m_children.push_back(std::move(child));
    }
    std::string name;

private:
    VKQAnimationData m_data;
    IVKQAnimationHandler* m_handler = nullptr;
    int32_t m_state = kCreated;
    std::vector<std::unique_ptr<VKQAnimationNode>> m_children;
};

}  // namespace Tavo
