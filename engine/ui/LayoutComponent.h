#pragma once

#include "engine/2d/Node.h"

namespace cocos2d {
namespace ui {

// Layout rules of a node relative to its parent: edges with margins, a position as a fraction
// of the parent, a size as a fraction of the parent, or a stretch between the margins. The rules
// apply when refreshLayout() runs (Helper::doLayout runs it for every child of a node).
class LayoutComponent : public Component {
public:
    enum class HorizontalEdge { None, Left, Right, Center };
    enum class VerticalEdge { None, Bottom, Top, Center };
    static constexpr const char* kComponentName = "__ui_layout";

    static LayoutComponent* create();
    // The node's component, made and attached when it has none.
    static LayoutComponent* bindLayoutComponent(Node* node);

    void setHorizontalEdge(HorizontalEdge edge) { _horizontalEdge = edge; }
    HorizontalEdge getHorizontalEdge() const { return _horizontalEdge; }
    void setVerticalEdge(VerticalEdge edge) { _verticalEdge = edge; }
    VerticalEdge getVerticalEdge() const { return _verticalEdge; }
    void setLeftMargin(float margin) { _left = margin; }
    void setRightMargin(float margin) { _right = margin; }
    void setTopMargin(float margin) { _top = margin; }
    void setBottomMargin(float margin) { _bottom = margin; }
    float getLeftMargin() const { return _left; }
    float getRightMargin() const { return _right; }
    float getTopMargin() const { return _top; }
    float getBottomMargin() const { return _bottom; }
    void setPositionPercentX(float percent) { _percentX = percent; }
    void setPositionPercentY(float percent) { _percentY = percent; }
    void setPositionPercentXEnabled(bool enabled) { _percentXEnabled = enabled; }
    void setPositionPercentYEnabled(bool enabled) { _percentYEnabled = enabled; }
    void setPercentWidth(float percent) { _percentWidth = percent; }
    void setPercentHeight(float percent) { _percentHeight = percent; }
    void setPercentWidthEnabled(bool enabled) { _percentWidthEnabled = enabled; }
    void setPercentHeightEnabled(bool enabled) { _percentHeightEnabled = enabled; }
    void setStretchWidthEnabled(bool enabled) { _stretchWidth = enabled; }
    void setStretchHeightEnabled(bool enabled) { _stretchHeight = enabled; }

    // Re-applies the rules against the owner's parent; nothing without an owner or a parent.
    void refreshLayout();

private:
    LayoutComponent() = default;
    HorizontalEdge _horizontalEdge = HorizontalEdge::None;
    VerticalEdge _verticalEdge = VerticalEdge::None;
    float _left = 0, _right = 0, _top = 0, _bottom = 0;
    float _percentX = 0, _percentY = 0;
    bool _percentXEnabled = false, _percentYEnabled = false;
    float _percentWidth = 0, _percentHeight = 0;
    bool _percentWidthEnabled = false, _percentHeightEnabled = false;
    bool _stretchWidth = false, _stretchHeight = false;
};

class Widget;

namespace Helper {
// Refreshes the layout component of every direct child of the node.
void doLayout(Node* rootNode);
// Depth-first search of the root and its subtree for a widget with the name.
Widget* seekWidgetByName(Widget* root, const std::string& name);
Widget* seekWidgetByTag(Widget* root, int tag);
} // namespace Helper

} // namespace ui
} // namespace cocos2d
