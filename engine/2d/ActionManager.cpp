/*
 * Keeps a list of running actions, each bound to a node, and steps them in order of being added.
 * Removal happens in two stages: an entry is marked and its action stopped at once, while sweep()
 * later erases it and releases the reference taken in addAction(). During update() the sweep waits
 * until the loop is over, so callbacks may add or remove actions without shifting the indices in
 * use. Paused targets are remembered separately from the entries, so a pause also covers actions
 * added later.
 */
#include "engine/2d/ActionManager.h"

#include <algorithm>

#include "engine/2d/Action.h"

namespace cocos2d {

ActionManager::~ActionManager()
{
    for (auto& entry : _entries) entry->action->release();
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target) return;
    // Matched by action alone: adding one that already runs on another target does nothing.
    for (auto& entry : _entries)
        if (entry->action == action && !entry->removed) return;  // already running
    action->retain();
    bool isPaused = paused || std::find(_pausedTargets.begin(), _pausedTargets.end(), target) != _pausedTargets.end();
    // Listed before it is started, so a removal triggered by startWithTarget() finds the entry.
    _entries.push_back(std::make_shared<Entry>(Entry{action, target, isPaused, false}));
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action)
{
    for (auto& entry : _entries)
        if (entry->action == action && !entry->removed) {
            // Marked before stop(), so a nested removal of the same action skips this entry.
            entry->removed = true;
            entry->action->stop();
        }
    if (!_updating) sweep();
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    for (auto& entry : _entries)
        if (!entry->removed && entry->target == target && entry->action->getTag() == tag) {
            entry->removed = true;
            entry->action->stop();
            // Only the oldest match goes; others with the same tag keep running.
            break;
        }
    if (!_updating) sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    for (auto& entry : _entries)
        if (!entry->removed && entry->target == target) {
            entry->removed = true;
            entry->action->stop();
        }
    if (!_updating) sweep();
}

// The pointer is not retained for the caller.
Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    for (const auto& entry : _entries)
        if (!entry->removed && entry->target == target && entry->action->getTag() == tag) return entry->action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    return static_cast<size_t>(std::count_if(_entries.begin(), _entries.end(), [target](const auto& entry) {
        return !entry->removed && entry->target == target;
    }));
}

std::vector<Action*> ActionManager::getActionsOfTarget(const Node* target) const
{
    std::vector<Action*> actions;
    for (const auto& entry : _entries)
        if (!entry->removed && entry->target == target) actions.push_back(entry->action);
    return actions;
}

void ActionManager::pauseTarget(Node* target)
{
    if (std::find(_pausedTargets.begin(), _pausedTargets.end(), target) == _pausedTargets.end())
        _pausedTargets.push_back(target);
    for (auto& entry : _entries)
        if (entry->target == target) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    _pausedTargets.erase(std::remove(_pausedTargets.begin(), _pausedTargets.end(), target), _pausedTargets.end());
    for (auto& entry : _entries)
        if (entry->target == target) entry->paused = false;
}

void ActionManager::forgetTarget(Node* target)
{
    _pausedTargets.erase(std::remove(_pausedTargets.begin(), _pausedTargets.end(), target), _pausedTargets.end());
}

void ActionManager::sweep()
{
    // Partition, not remove_if: the removed entries must survive at the tail to be released.
    auto it = std::stable_partition(_entries.begin(), _entries.end(), [](const auto& entry) { return !entry->removed; });
    // Moved out and erased before any release, because a release may destroy an action and run
    // foreign destructors; the list is already consistent by then.
    std::vector<std::shared_ptr<Entry>> removed(std::make_move_iterator(it), std::make_move_iterator(_entries.end()));
    _entries.erase(it, _entries.end());
    for (auto& entry : removed) entry->action->release();
}

void ActionManager::update(float dt)
{
    if (_updating) return;
    _updating = true;
    // Fixed up front, so actions added during the loop wait for the next frame.
    const size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i) {
        // A copy of the pointer, since an addAction() from a callback can reallocate the vector.
        std::shared_ptr<Entry> entry = _entries[i];
        if (entry->removed || entry->paused) continue;
        // Keep the action alive while it runs: its own callback may stop it.
        Action* action = entry->action;
        action->retain();
        action->step(dt);
        // An entry removed during its own step has already been stopped, so it must not be stopped
        // again.
        if (!entry->removed && action->isDone()) {
            entry->removed = true;
            action->stop();
        }
        action->release();
    }
    _updating = false;
    sweep();
}

} // namespace cocos2d
