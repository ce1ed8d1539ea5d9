/*
 * Works out a node's size and position from its parent's content size. Nothing here watches for
 * changes: a caller binds a component, sets its rules, and has to refresh again after the parent
 * is resized. The component is found by its fixed name, which is how binding and
 * Helper::doLayout() reach the same object.
 */
#include "engine/ui/LayoutComponent.h"

#include <algorithm>

#include "engine/ui/Widget.h"

namespace cocos2d {
namespace ui {

LayoutComponent* LayoutComponent::create()
{
    auto* component = new LayoutComponent();
    component->setName(kComponentName);
    component->autorelease();
    return component;
}

LayoutComponent* LayoutComponent::bindLayoutComponent(Node* node)
{
    if (!node) return nullptr;
    if (auto* existing = dynamic_cast<LayoutComponent*>(node->getComponent(kComponentName))) return existing;
    LayoutComponent* component = create();
    node->addComponent(component);
    return component;
}

// The size is settled before the position, because the edge rules need the final width and height.
void LayoutComponent::refreshLayout()
{
    Node* owner = getOwner();
    Node* parent = owner ? owner->getParent() : nullptr;
    if (!parent) return;
    const Size parentSize = parent->getContentSize();
    Size size = owner->getContentSize();
    if (_percentWidthEnabled) size.width = parentSize.width * _percentWidth;
    if (_percentHeightEnabled) size.height = parentSize.height * _percentHeight;
    // A stretch overrides a percent size. In a parent 400 wide, margins of 30 and 50 leave 320;
    // margins wider than the parent give 0, not a negative size.
    if (_stretchWidth) size.width = std::max(0.0f, parentSize.width - _left - _right);
    if (_stretchHeight) size.height = std::max(0.0f, parentSize.height - _top - _bottom);
    if (size != owner->getContentSize()) owner->setContentSize(size);

    // Edges place the scaled bounding box; the anchor decides where the position sits inside it.
    const Vec2 anchor = owner->getAnchorPoint();
    const float w = size.width * owner->getScaleX(), h = size.height * owner->getScaleY();
    Vec2 position = owner->getPosition();
    if (_percentXEnabled) position.x = parentSize.width * _percentX;
    // An edge overrides the percent position. For Right in a parent 400 wide, with margin 20,
    // scaled width 100 and anchor x 0.5, x is 400 - 20 - 50 = 330. Center ignores the margins.
    switch (_horizontalEdge) {
    case HorizontalEdge::Left: position.x = _left + anchor.x * w; break;
    case HorizontalEdge::Right: position.x = parentSize.width - _right - (1.0f - anchor.x) * w; break;
    case HorizontalEdge::Center: position.x = parentSize.width / 2 + (anchor.x - 0.5f) * w; break;
    case HorizontalEdge::None: break;
    }
    if (_percentYEnabled) position.y = parentSize.height * _percentY;
    switch (_verticalEdge) {
    case VerticalEdge::Bottom: position.y = _bottom + anchor.y * h; break;
    case VerticalEdge::Top: position.y = parentSize.height - _top - (1.0f - anchor.y) * h; break;
    case VerticalEdge::Center: position.y = parentSize.height / 2 + (anchor.y - 0.5f) * h; break;
    case VerticalEdge::None: break;
    }
    owner->setPosition(position);
}

namespace Helper {

void doLayout(Node* rootNode)
{
    if (!rootNode) return;
    // Iterates over a copy, so a refresh that alters the child list cannot disturb the loop.
    // Deeper levels need their own call.
    Vector<Node*> children = rootNode->getChildren();
    for (Node* child : children)
        if (auto* component = dynamic_cast<LayoutComponent*>(child->getComponent(LayoutComponent::kComponentName)))
            component->refreshLayout();
}

// The root is tested first and the first match wins when names repeat. A child that is not a
// Widget casts to null, which ends the search there, so widgets below a plain node are not found.
Widget* seekWidgetByName(Widget* root, const std::string& name)
{
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (Node* child : root->getChildren())
        if (Widget* found = seekWidgetByName(dynamic_cast<Widget*>(child), name)) return found;
    return nullptr;
}

Widget* seekWidgetByTag(Widget* root, int tag)
{
    if (!root) return nullptr;
    if (root->getTag() == tag) return root;
    for (Node* child : root->getChildren())
        if (Widget* found = seekWidgetByTag(dynamic_cast<Widget*>(child), tag)) return found;
    return nullptr;
}

} // namespace Helper
} // namespace ui
} // namespace cocos2d
