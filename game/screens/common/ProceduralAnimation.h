#pragma once

// Animations made of timed steps. A CustomAnimation owns a tree of nodes, each carrying a step
// record; a node runs through start, update and end, calling back into its animation. Children of
// a node run one after another while a step blocks, side by side while steps do not block. The
// concrete animation builds the steps, implements the callbacks and reports completions.
//
// Ownership: every node owns its step record and its children; the animation owns the root. Main
// thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tavo {

// One step: its kind (the concrete animation's choice), the completions it still waits for, the
// time spent in it (kept by the concrete animation), its length, whether it holds back later
// siblings, and whether it has completed.
struct ProceduralAnimation {
    int32_t id = 0;
    int32_t pending = 0;
    float elapsed = 0;
    float duration = 0;
    bool blocking = false;
    bool done = false;
};

template <typename Record>
class TreeNode {
public:
    TreeNode() = default;
    explicit TreeNode(std::unique_ptr<Record> stepRecord) : record(std::move(stepRecord)) {}
    virtual ~TreeNode() { Clear(); }
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    // Called when the node joins a parent; nothing in the base.
    virtual void OnAttached() {}
    virtual void Step(float delta) { (void)delta; }

    // Appends the child (owned from now on) and answers it; null is ignored.
    TreeNode* AddChild(std::unique_ptr<TreeNode> child) {
        if (child == nullptr) return nullptr;
        child->parent = this;
        children.push_back(std::move(child));
        children.back()->OnAttached();
        return children.back().get();
    }
    // Destroys every child (and theirs).
    void Clear() { children.clear(); }

    std::unique_ptr<Record> record;
    TreeNode* parent = nullptr;
    std::vector<std::unique_ptr<TreeNode>> children;
    std::string name;
};

class CustomAnimation;

class ProceduralAnimationNode : public TreeNode<ProceduralAnimation> {
public:
    enum State : int32_t { kStart = 0, kRunning = 1, kWaiting = 2, kEnd = 3, kFinished = 4 };

    ProceduralAnimationNode(CustomAnimation* owner, std::unique_ptr<ProceduralAnimation> stepRecord)
        : TreeNode(std::move(stepRecord)), animation(owner) {}

    void Step(float delta) override;

    CustomAnimation* animation;
    int32_t state = kStart;

private:
    // Steps the first child, and each next one while the one before it does not block.
    void StepChildren(float delta);
};

class CustomAnimation {
public:
    CustomAnimation();
    virtual ~CustomAnimation();
    CustomAnimation(const CustomAnimation&) = delete;
    CustomAnimation& operator=(const CustomAnimation&) = delete;

    // A hook for concrete animations run before the steps are built.
    virtual void Prepare() = 0;
    // The current node's step had one completion (the text is for concrete animations).
    virtual void Complete(const std::string& text);
    virtual void OnStart(ProceduralAnimationNode* node) = 0;
    virtual void OnUpdate(ProceduralAnimationNode* node, float delta) = 0;
    virtual void OnEnd(ProceduralAnimationNode* node) = 0;
    // Counts one completion of the node's step; the last one ends the step (or waits for its
    // children when it has some).
    virtual void OnChildCompleted(ProceduralAnimationNode* node);

    // A new step node (state start); the caller attaches it with AddChild.
    std::unique_ptr<ProceduralAnimationNode> NewStep(int32_t id, int32_t pending, bool blocking, float duration);
    void Update(float delta);

    ProceduralAnimationNode* GetRoot() const { return mRoot.get(); }
    ProceduralAnimationNode* GetCurrentNode() const { return mCurrentNode; }
    void SetCurrentNode(ProceduralAnimationNode* node) { mCurrentNode = node; }

private:
    ProceduralAnimationNode* mCurrentNode = nullptr;
    std::unique_ptr<ProceduralAnimationNode> mRoot;
};

}  // namespace Tavo
