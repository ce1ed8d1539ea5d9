#pragma once

#include <memory>
#include <vector>

#include "engine/base/Ref.h"

namespace cocos2d {

class Action;
class Node;

// Steps every running action once per frame, in the order the actions were started. An action
// (or its callback) may stop itself, other actions, or start new ones during the step; new ones
// start stepping next frame, stopped ones are not stepped again.
class ActionManager : public Ref {
public:
    ActionManager() = default;
    ~ActionManager() override;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // The actions running on the target, oldest first.
    std::vector<Action*> getActionsOfTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    // Drops a target that goes away from the paused ones.
    void forgetTarget(Node* target);
    void update(float dt);

private:
    struct Entry {
        Action* action;  // retained
        Node* target;
        bool paused;
        bool removed;
    };
    void sweep();
    std::vector<std::shared_ptr<Entry>> _entries;
    std::vector<Node*> _pausedTargets;
    bool _updating = false;
};

} // namespace cocos2d
