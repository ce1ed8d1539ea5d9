#include "engine/2d/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/ActionManager.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/renderer/Renderer.h"

namespace cocos2d {

namespace {
unsigned long g_nodeOrderOfArrival = 1;
// Moves on whenever a node's pass mark or parent changes: every inherited pass kept before is stale.
unsigned long g_renderPassStamp = 1;
constexpr float kNodeDegreesToRadians = 3.14159265358979323846f / 180.0f;
} // namespace

Node::Node()
{
    Director* director = Director::getInstance();
    _scheduler = director->getScheduler();
    _actionManager = director->getActionManager();
    _eventDispatcher = director->getEventDispatcher();
    _scheduler->retain();
    _actionManager->retain();
    _eventDispatcher->retain();
}

Node::~Node()
{
    _actionManager->removeAllActionsFromTarget(this);
    _scheduler->unscheduleAllForTarget(this);
    // A paused node's mark goes with it: kept, the paused lists grew by every paused node a
    // screen dropped (hundreds a round, each looked through on every action started), and a
    // node later made at the same address started paused.
    _actionManager->forgetTarget(this);
    _scheduler->forgetTarget(this);
    _eventDispatcher->removeEventListenersForTarget(this);
    for (Node* child : _children) child->setParent(nullptr);
    _children.clear();
    for (Component* component : _components) {
        component->onRemove();
        component->_owner = nullptr;
        component->release();
    }
    if (_userObject) _userObject->release();
    _eventDispatcher->release();
    _actionManager->release();
    _scheduler->release();
}

Node* Node::create()
{
    return InitAndAutorelease(new Node());
}

bool Node::init()
{
    return true;
}

// --- tree

void Node::insertChild(Node* child, int z)
{
    _children.pushBack(child);
    child->_localZOrder = z;
    child->_orderOfArrival = g_nodeOrderOfArrival++;
    child->setParent(this);
    _reorderChildDirty = true;
    child->markTransformDirty();
    child->updateDisplayedOpacity(_cascadeOpacity ? _displayedOpacity : 255);
    child->updateDisplayedColor(_cascadeColor ? _displayedColor : Color3B::WHITE);
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child)
{
    if (child) addChild(child, child->_localZOrder, child->_name);
}

void Node::addChild(Node* child, int localZOrder)
{
    if (child) addChild(child, localZOrder, child->_name);
}

void Node::addChild(Node* child, int localZOrder, int tag)
{
    if (!child) return;
    child->_tag = tag;
    addChild(child, localZOrder, child->_name);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name)
{
    // A node has one parent; adding it twice (or adding a node to itself) is refused.
    if (!child || child == this || child->_parent) return;
    child->_name = name;
    insertChild(child, localZOrder);
}

void Node::detachChild(Node* child, long index, bool cleanup)
{
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
    _children.erase(static_cast<size_t>(index));
}

void Node::removeChild(Node* child, bool cleanup)
{
    if (!child) return;
    long index = _children.getIndex(child);
    if (index >= 0) detachChild(child, index, cleanup);
}

void Node::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    while (!_children.empty()) detachChild(_children.back(), static_cast<long>(_children.size() - 1), cleanup);
}

void Node::removeFromParent()
{
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (_parent) _parent->removeChild(this, cleanup);
}

Node* Node::getChildByName(const std::string& name) const
{
    for (Node* child : _children) {
        if (child->_name == name) return child;
        if (Node* found = child->getChildByName(name)) return found;
    }
    return nullptr;
}

Node* Node::getChildByTag(int tag) const
{
    for (Node* child : _children)
        if (child->_tag == tag) return child;
    return nullptr;
}

void Node::sortAllChildren()
{
    if (!_reorderChildDirty) return;
    std::stable_sort(_children.raw().begin(), _children.raw().end(), [](const Node* l, const Node* r) {
        return l->_localZOrder < r->_localZOrder ||
               (l->_localZOrder == r->_localZOrder && l->_orderOfArrival < r->_orderOfArrival);
    });
    _reorderChildDirty = false;
}

void Node::setLocalZOrder(int z)
{
    if (z == _localZOrder) return;
    _localZOrder = z;
    // A changed z moves the node behind the siblings that share its new z.
    _orderOfArrival = g_nodeOrderOfArrival++;
    if (_parent) _parent->_reorderChildDirty = true;
}

void Node::setRenderPass(int pass)
{
    if (pass == _renderPass)
        return;
    _renderPass = pass;
    ++g_renderPassStamp;
}

void Node::setParent(Node* parent)
{
    if (parent == _parent)
        return;
    _parent = parent;
    ++g_renderPassStamp;
}

int Node::getEffectiveRenderPass() const
{
    if (_renderPass != RENDER_PASS_INHERIT)
        return _renderPass;
    if (_inheritedPassStamp != g_renderPassStamp) {
        // The parent keeps its own answer, so a whole tree is answered in one step a node.
        _inheritedPass = _parent ? _parent->getEffectiveRenderPass() : RENDER_PASS_REGULAR;
        _inheritedPassStamp = g_renderPassStamp;
    }
    return _inheritedPass;
}

// --- geometry

void Node::setPosition(const Vec2& position)
{
    _position = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor)
{
    _anchorPoint = anchor;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore)
{
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size)
{
    _contentSize = size;
    markTransformDirty();
}

void Node::setScale(float scale)
{
    _scaleX = _scaleY = scale;
    markTransformDirty();
}

void Node::setScale(float scaleX, float scaleY)
{
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX)
{
    _scaleX = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY)
{
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setRotation(float degrees)
{
    _rotation = degrees;
    markTransformDirty();
}

Rect Node::getBoundingBox() const
{
    return RectApplyAffineTransform(Rect(0, 0, _contentSize.width, _contentSize.height), getNodeToParentTransform());
}

const AffineTransform& Node::getNodeToParentTransform() const
{
    if (!_transformDirty) return _transform;
    // Rotate and scale about the anchor, then place the anchor at the position.
    Vec2 anchor = getAnchorPointInPoints();
    Vec2 origin = _ignoreAnchorPointForPosition ? Vec2(_position.x + anchor.x, _position.y + anchor.y) : _position;
    float radians = -_rotation * kNodeDegreesToRadians;
    float cosR = std::cos(radians), sinR = std::sin(radians);
    AffineTransform t;
    t.a = cosR * _scaleX;
    t.b = sinR * _scaleX;
    t.c = -sinR * _scaleY;
    t.d = cosR * _scaleY;
    if (_skewX != 0.0f || _skewY != 0.0f) {
        AffineTransform skew{1.0f, std::tan(_skewY * kNodeDegreesToRadians), std::tan(_skewX * kNodeDegreesToRadians),
                             1.0f, 0.0f, 0.0f};
        t = t.concat(skew);
    }
    t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
    _transform = t;
    _transformDirty = false;
    return _transform;
}

AffineTransform Node::getNodeToWorldTransform() const
{
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const
{
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const
{
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// --- appearance

void Node::setVisible(bool visible)
{
    _visible = visible;
}

bool Node::isVisibleInTree() const
{
    for (const Node* node = this; node; node = node->_parent)
        if (!node->isVisible()) return false;
    return true;
}

void Node::setOpacity(uint8_t opacity)
{
    _realOpacity = opacity;
    uint8_t parentOpacity = 255;
    if (_parent && _parent->_cascadeOpacity) parentOpacity = _parent->_displayedOpacity;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity)
{
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
    for (Node* child : _children) child->updateDisplayedOpacity(_cascadeOpacity ? _displayedOpacity : 255);
}

void Node::setColor(const Color3B& color)
{
    _realColor = color;
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->_cascadeColor) parentColor = _parent->_displayedColor;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor)
{
    _displayedColor = Color3B(static_cast<uint8_t>(_realColor.r * parentColor.r / 255),
                              static_cast<uint8_t>(_realColor.g * parentColor.g / 255),
                              static_cast<uint8_t>(_realColor.b * parentColor.b / 255));
    for (Node* child : _children) child->updateDisplayedColor(_cascadeColor ? _displayedColor : Color3B::WHITE);
}

void Node::setCascadeOpacityEnabled(bool enabled)
{
    if (_cascadeOpacity == enabled) return;
    _cascadeOpacity = enabled;
    for (Node* child : _children) child->updateDisplayedOpacity(enabled ? _displayedOpacity : 255);
}

void Node::setCascadeColorEnabled(bool enabled)
{
    if (_cascadeColor == enabled) return;
    _cascadeColor = enabled;
    for (Node* child : _children) child->updateDisplayedColor(enabled ? _displayedColor : Color3B::WHITE);
}

// --- life cycle

void Node::onEnter()
{
    _running = true;
    // Children may be added or removed by a child's onEnter: iterate over a retained copy.
    Vector<Node*> children = _children;
    for (Node* child : children)
        if (child->_parent == this && !child->_running) child->onEnter();
    resume();
}

void Node::onEnterTransitionDidFinish()
{
    Vector<Node*> children = _children;
    for (Node* child : children) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart()
{
    Vector<Node*> children = _children;
    for (Node* child : children) child->onExitTransitionDidStart();
}

void Node::onExit()
{
    pause();
    _running = false;
    Vector<Node*> children = _children;
    for (Node* child : children)
        if (child->_running) child->onExit();
}

void Node::cleanup()
{
    stopAllActions();
    _scheduler->unscheduleAllForTarget(this);
    _eventDispatcher->removeEventListenersForTarget(this);
    Vector<Node*> children = _children;
    for (Node* child : children) child->cleanup();
}

void Node::update(float) {}

void Node::pause()
{
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::resume()
{
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    _eventDispatcher->resumeEventListenersForTarget(this);
}

// --- actions

Action* Node::runAction(Action* action)
{
    if (!action) return nullptr;
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions()
{
    _actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action)
{
    _actionManager->removeAction(action);
}

Action* Node::getActionByTag(int tag)
{
    return _actionManager->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const
{
    return _actionManager->getNumberOfRunningActionsInTarget(this);
}

std::vector<Action*> Node::getRunningActions() const
{
    return _actionManager->getActionsOfTarget(this);
}

// --- schedules

void Node::schedule(const std::function<void(float)>& callback, const std::string& key)
{
    schedule(callback, 0.0f, CC_REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key)
{
    schedule(callback, interval, CC_REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key)
{
    _scheduler->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key)
{
    schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key)
{
    _scheduler->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const
{
    return _scheduler->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks()
{
    _scheduler->unscheduleAllForTarget(this);
}

void Node::scheduleUpdateWithPriority(int priority)
{
    _scheduler->scheduleUpdate(this, priority, !_running);
}

void Node::unscheduleUpdate()
{
    _scheduler->unscheduleUpdate(this);
}

// --- components

bool Node::addComponent(Component* component)
{
    if (!component || component->_owner || getComponent(component->getName())) return false;
    component->retain();
    component->_owner = this;
    _components.push_back(component);
    component->onAdd();
    return true;
}

Component* Node::getComponent(const std::string& name) const
{
    for (Component* component : _components)
        if (component->getName() == name) return component;
    return nullptr;
}

bool Node::removeComponent(const std::string& name)
{
    for (auto it = _components.begin(); it != _components.end(); ++it) {
        if ((*it)->getName() != name) continue;
        Component* component = *it;
        _components.erase(it);
        component->onRemove();
        component->_owner = nullptr;
        component->release();
        return true;
    }
    return false;
}

// --- drawing

bool Node::shouldDrawInCurrentPass(const Renderer* renderer) const
{
    return getEffectiveRenderPass() == renderer->getCurrentPass();
}

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags)
{
    if (!_visible) return;
    AffineTransform transform = parentTransform.concat(getNodeToParentTransform());
    visitChildren(renderer, transform, parentFlags);
}

void Node::visitChildren(Renderer* renderer, const AffineTransform& transform, uint32_t flags)
{
    sortAllChildren();
    size_t i = 0;
    const size_t count = _children.size();
    for (; i < count; ++i) {
        Node* child = _children.at(i);
        if (child->_localZOrder >= 0) break;
        child->visit(renderer, transform, flags);
    }
    if (shouldDrawInCurrentPass(renderer)) draw(renderer, transform, flags);
    for (; i < count; ++i) _children.at(i)->visit(renderer, transform, flags);
}

void Node::draw(Renderer*, const AffineTransform&, uint32_t) {}

// --- scene

Scene* Scene::create()
{
    return InitAndAutorelease(new Scene());
}

bool Scene::init()
{
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setIgnoreAnchorPointForPosition(true);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

} // namespace cocos2d
