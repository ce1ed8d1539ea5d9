#include "engine/base/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/2d/Node.h"
#include "engine/base/Director.h"

namespace cocos2d {

void Touch::setTouchInfo(int id, float x, float y)
{
    _id = id;
    _prevPoint = _started ? _point : Vec2(x, y);
    _point = Vec2(x, y);
    if (!_started) {
        _startPoint = _point;
        _started = true;
    }
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create()
{
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

EventListenerCustom* EventListenerCustom::create(const std::string& name, std::function<void(EventCustom*)> callback)
{
    auto* listener = new EventListenerCustom();
    listener->_name = name;
    listener->_callback = std::move(callback);
    listener->autorelease();
    return listener;
}

EventDispatcher::~EventDispatcher()
{
    removeAllEventListeners();
}

void EventDispatcher::addListener(EventListener* listener)
{
    listener->retain();
    listener->_registered = true;
    listener->_order = _nextOrder++;
    _listeners.push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    if (!listener || !node || listener->_registered) return;
    listener->_node = node;
    listener->_fixedPriority = 0;
    listener->_paused = !node->isRunning();
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority)
{
    if (!listener || fixedPriority == 0 || listener->_registered) return;
    listener->_node = nullptr;
    listener->_fixedPriority = fixedPriority;
    listener->_paused = false;
    addListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& name,
                                                             std::function<void(EventCustom*)> callback)
{
    EventListenerCustom* listener = EventListenerCustom::create(name, std::move(callback));
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::removeEventListener(EventListener* listener)
{
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it == _listeners.end()) return;
    _listeners.erase(it);
    listener->_registered = false;
    listener->_node = nullptr;
    listener->release();
}

namespace {
bool NodeIsInSubtree(const Node* node, const Node* root)
{
    for (; node; node = node->getParent())
        if (node == root) return true;
    return false;
}
} // namespace

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive)
{
    std::vector<EventListener*> doomed;
    for (EventListener* listener : _listeners)
        if (listener->_node && (listener->_node == node || (recursive && NodeIsInSubtree(listener->_node, node))))
            doomed.push_back(listener);
    for (EventListener* listener : doomed) removeEventListener(listener);
}

void EventDispatcher::removeAllEventListeners()
{
    std::vector<EventListener*> all = _listeners;
    for (EventListener* listener : all) removeEventListener(listener);
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive)
{
    for (EventListener* listener : _listeners)
        if (listener->_node && (listener->_node == node || (recursive && NodeIsInSubtree(listener->_node, node))))
            listener->_paused = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive)
{
    for (EventListener* listener : _listeners)
        if (listener->_node && (listener->_node == node || (recursive && NodeIsInSubtree(listener->_node, node))))
            listener->_paused = false;
}

namespace {
// Drawing order of the running scene: children below zero, the node, then the other children.
void CollectDrawOrder(Node* node, std::unordered_map<const Node*, size_t>& order)
{
    node->sortAllChildren();
    auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children.at(i)->getLocalZOrder() < 0; ++i) CollectDrawOrder(children.at(i), order);
    order.emplace(node, order.size());
    for (; i < children.size(); ++i) CollectDrawOrder(children.at(i), order);
}
} // namespace

std::vector<EventListener*> EventDispatcher::sortedListeners(EventListener::Type type) const
{
    std::vector<EventListener*> low, graph, high;
    for (EventListener* listener : _listeners) {
        if (listener->getType() != type) continue;
        if (listener->_node)
            graph.push_back(listener);
        else if (listener->_fixedPriority < 0)
            low.push_back(listener);
        else
            high.push_back(listener);
    }
    auto byPriority = [](const EventListener* l, const EventListener* r) {
        return l->_fixedPriority < r->_fixedPriority || (l->_fixedPriority == r->_fixedPriority && l->_order < r->_order);
    };
    std::stable_sort(low.begin(), low.end(), byPriority);
    std::stable_sort(high.begin(), high.end(), byPriority);
    if (!graph.empty()) {
        std::unordered_map<const Node*, size_t> order;
        if (Scene* scene = Director::getInstance()->getRunningScene()) CollectDrawOrder(scene, order);
        graph.erase(std::remove_if(graph.begin(), graph.end(),
                                   [&order](const EventListener* l) { return order.find(l->_node) == order.end(); }),
                    graph.end());
        // Front-most first; among listeners of one node, the newest first.
        std::stable_sort(graph.begin(), graph.end(), [&order](const EventListener* l, const EventListener* r) {
            size_t lo = order[l->_node], ro = order[r->_node];
            return lo > ro || (lo == ro && l->_order > r->_order);
        });
    }
    std::vector<EventListener*> all;
    all.reserve(low.size() + graph.size() + high.size());
    all.insert(all.end(), low.begin(), low.end());
    all.insert(all.end(), graph.begin(), graph.end());
    all.insert(all.end(), high.begin(), high.end());
    return all;
}

void EventDispatcher::dispatchEvent(Event* event)
{
    if (!_enabled || !event) return;
    event->resetStopped();
    if (event->getType() == Event::Type::TOUCH) {
        dispatchTouchEvent(static_cast<EventTouch*>(event));
        return;
    }
    auto* custom = static_cast<EventCustom*>(event);
    std::vector<EventListener*> listeners = sortedListeners(EventListener::Type::CUSTOM);
    for (EventListener* listener : listeners) listener->retain();
    for (EventListener* listener : listeners) {
        auto* customListener = static_cast<EventListenerCustom*>(listener);
        if (event->isStopped()) break;
        if (!listener->_registered || !listener->_enabled || listener->_paused) continue;
        if (customListener->_name != custom->getEventName() || !customListener->_callback) continue;
        event->setCurrentTarget(listener->_node);
        customListener->_callback(custom);
    }
    for (EventListener* listener : listeners) listener->release();
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData)
{
    EventCustom event(name);
    event.setUserData(userData);
    event.retain();  // a stack event: never let a stray release delete it
    dispatchEvent(&event);
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event)
{
    std::vector<EventListener*> listeners = sortedListeners(EventListener::Type::TOUCH_ONE_BY_ONE);
    for (EventListener* listener : listeners) listener->retain();
    const auto code = event->getEventCode();
    for (Touch* touch : event->getTouches()) {
        for (EventListener* base : listeners) {
            auto* listener = static_cast<EventListenerTouchOneByOne*>(base);
            if (!listener->_registered || !listener->_enabled || listener->_paused) continue;
            event->setCurrentTarget(listener->_node);
            bool swallowed = false;
            if (code == EventTouch::EventCode::BEGAN) {
                if (listener->onTouchBegan && listener->onTouchBegan(touch, event)) {
                    if (listener->_registered) listener->_claimed.push_back(touch);
                    swallowed = listener->_swallow;
                }
            } else {
                auto it = std::find(listener->_claimed.begin(), listener->_claimed.end(), touch);
                if (it == listener->_claimed.end()) continue;
                swallowed = listener->_swallow;
                if (code != EventTouch::EventCode::MOVED) listener->_claimed.erase(it);
                if (code == EventTouch::EventCode::MOVED && listener->onTouchMoved)
                    listener->onTouchMoved(touch, event);
                else if (code == EventTouch::EventCode::ENDED && listener->onTouchEnded)
                    listener->onTouchEnded(touch, event);
                else if (code == EventTouch::EventCode::CANCELLED && listener->onTouchCancelled)
                    listener->onTouchCancelled(touch, event);
            }
            if (swallowed || event->isStopped()) break;
        }
        if (event->isStopped()) break;
    }
    for (EventListener* listener : listeners) listener->release();
}

} // namespace cocos2d
