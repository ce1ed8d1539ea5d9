#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Types.h"
#include "engine/base/Vector.h"

namespace cocos2d {

class Action;
class ActionManager;
class Component;
class EventDispatcher;
class Renderer;
class Scene;

// Flags passed down a visit: which parts of the cached transforms must be recomputed.
enum : uint32_t {
    FLAGS_TRANSFORM_DIRTY = 1u << 0,
};

// An element of the scene tree: children ordered by local z (ties keep their order of
// arrival), a local transform (position, anchor, content size, scale, rotation, skew), opacity
// and colour that may cascade to children, visibility, a render-pass mark, actions, schedules
// and components.
//
// A node retains its children; removing a child releases it. The tree is drawn by visit():
// children with negative z first, then the node itself, then the rest.
class Node : public Ref {
public:
    static const int INVALID_TAG = -1;
    // The regular pass of the frame; a node marked with another pass is drawn only in that
    // pass. The mark of a node applies to its subtree unless a descendant has its own.
    static const int RENDER_PASS_REGULAR = 0;
    static const int RENDER_PASS_INHERIT = -1;

    static Node* create();
    virtual bool init();
    ~Node() override;

    // --- tree
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual Vector<Node*>& getChildren() { return _children; }
    virtual const Vector<Node*>& getChildren() const { return _children; }
    virtual size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    // Searches the whole subtree depth first, pre-order, children in their stored order: each
    // child is compared before its own subtree is searched. The first match wins; null if none.
    virtual Node* getChildByName(const std::string& name) const;
    // Direct children only.
    virtual Node* getChildByTag(int tag) const;
    // Sorts the children by local z (stable) when an order changed since the last sort.
    virtual void sortAllChildren();

    // --- identity
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    Ref* getUserObject() const { return _userObject; }

    // --- ordering and passes
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    void setRenderPass(int pass);
    int getRenderPass() const { return _renderPass; }
    // The pass this node draws in: its own mark or the nearest marked ancestor's. Each visit of
    // each pass asks it of every node, so an unmarked node keeps the answer until a mark or a
    // parent changes anywhere in the tree.
    int getEffectiveRenderPass() const;

    // --- geometry
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    void setPositionZ(float z) { _positionZ = z; }
    float getPositionZ() const { return _positionZ; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const { return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height}; }
    void setIgnoreAnchorPointForPosition(bool ignore);
    virtual void setContentSize(const Size& size);
    virtual const Size& getContentSize() const { return _contentSize; }
    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }
    float getSkewX() const { return _skewX; }
    float getSkewY() const { return _skewY; }
    // In the parent's space.
    Rect getBoundingBox() const;

    // --- transforms
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().invert(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().invert(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;

    // --- appearance
    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return _visible; }
    // Visible itself and through every ancestor.
    bool isVisibleInTree() const;
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _realOpacity; }
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColor; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    // Depth testing draws this node at its z position; off by default.
    void setDepthTestEnabled(bool enabled) { _depthTest = enabled; }

    // --- life cycle
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and schedules and removes event listeners, recursively.
    virtual void cleanup();
    bool isRunning() const { return _running; }
    // Called once per frame after scheduleUpdate().
    virtual void update(float dt);

    // --- actions
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    Action* getActionByTag(int tag);
    size_t getNumberOfRunningActions() const;
    std::vector<Action*> getRunningActions() const;

    // --- schedules (keys are per node)
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    // Pauses schedules, actions and event listeners of this node (not of its children).
    virtual void pause();
    virtual void resume();

    // --- components
    bool addComponent(Component* component);
    Component* getComponent(const std::string& name) const;
    bool removeComponent(const std::string& name);

    // --- drawing
    virtual void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags);
    virtual void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags);

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }

protected:
    Node();
    void setParent(Node* parent);
    void insertChild(Node* child, int z);
    void detachChild(Node* child, long index, bool cleanup);
    void markTransformDirty() { _transformDirty = true; }
    // Renderer nodes owned by a subclass outside the children list still need a parent for
    // their transforms and visibility.
    void adoptRenderer(Node* child)
    {
        child->setParent(this);
        child->markTransformDirty();
    }
    void releaseRenderer(Node* child) { child->setParent(nullptr); }
    // Lets subclasses search children kept outside the normal list.
    bool nameMatches(const std::string& name) const { return _name == name; }
    // Draws children and self in z order; subclasses with extra renderer children override
    // visitChildren to put them in place.
    virtual void visitChildren(Renderer* renderer, const AffineTransform& transform, uint32_t flags);
    bool shouldDrawInCurrentPass(const Renderer* renderer) const;

    Vector<Node*> _children;
    Node* _parent = nullptr;
    std::string _name;
    int _tag = INVALID_TAG;
    void* _userData = nullptr;
    Ref* _userObject = nullptr;

    int _localZOrder = 0;
    unsigned long _orderOfArrival = 0;
    bool _reorderChildDirty = false;
    int _renderPass = RENDER_PASS_INHERIT;
    // The inherited pass, good while `_inheritedPassStamp` is the tree's stamp of marks and parents.
    mutable int _inheritedPass = RENDER_PASS_REGULAR;
    mutable unsigned long _inheritedPassStamp = 0;

    Vec2 _position;
    float _positionZ = 0.0f;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1.0f, _scaleY = 1.0f;
    float _rotation = 0.0f;
    float _skewX = 0.0f, _skewY = 0.0f;
    bool _ignoreAnchorPointForPosition = false;
    mutable AffineTransform _transform;
    mutable bool _transformDirty = true;

    bool _visible = true;
    uint8_t _realOpacity = 255, _displayedOpacity = 255;
    Color3B _realColor, _displayedColor;
    bool _cascadeOpacity = false, _cascadeColor = false;
    bool _depthTest = false;

    bool _running = false;
    std::vector<Component*> _components;  // retained

    Scheduler* _scheduler;
    ActionManager* _actionManager;
    EventDispatcher* _eventDispatcher;
};

// The usual create(): runs init() on a new object, deletes it and gives null when that fails,
// otherwise hands it to the autorelease pool.
template <class T>
T* InitAndAutorelease(T* object)
{
    if (!object->init()) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// A behaviour attached to a node by name (the layout rules of the UI use one).
class Component : public Ref {
public:
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    Node* getOwner() const { return _owner; }
    virtual void onAdd() {}
    virtual void onRemove() {}

protected:
    Component() = default;

private:
    friend class Node;
    std::string _name;
    Node* _owner = nullptr;
};

// The root of a drawn tree; its content size is the director's window size.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

} // namespace cocos2d
