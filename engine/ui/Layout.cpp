/*
 * Stacks child widgets, draws the background and can clip drawing to the layout's rectangle.
 * Arranging is lazy: a change of size, type or children only raises _doLayoutDirty, and visit()
 * runs doLayout() before drawing, so positions may be stale until the next visit or a
 * forceDoLayout(). The background sprite exists only while an image is set; its nine-slice
 * settings are kept on the layout too, so they outlive the sprite.
 */
#include "engine/ui/Layout.h"

#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/renderer/Renderer.h"

namespace cocos2d {
namespace ui {

Layout* Layout::create()
{
    return InitAndAutorelease(new Layout());
}

bool Layout::init()
{
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    return true;
}

Widget* Layout::createCloneInstance()
{
    return Layout::create();
}

// The nine-slice settings go in before the image, so setBackGroundImage() finds them stored when
// it makes the sprite. A model that is not a Layout copies nothing here.
void Layout::copySpecialProperties(Widget* model)
{
    auto* layout = dynamic_cast<Layout*>(model);
    if (!layout) return;
    setLayoutType(layout->_layoutType);
    setBackGroundColorType(layout->_colorType);
    setBackGroundColor(layout->_backGroundColor);
    setBackGroundColorOpacity(layout->_backGroundOpacity);
    setBackGroundImageScale9Enabled(layout->_backGroundScale9);
    setBackGroundImageCapInsets(layout->_backGroundCapInsets);
    if (!layout->_backGroundImageFile.empty())
        setBackGroundImage(layout->_backGroundImageFile, layout->_backGroundImageType);
    setClippingEnabled(layout->_clippingEnabled);
}

void Layout::setLayoutType(Type type)
{
    _layoutType = type;
    _doLayoutDirty = true;
}

void Layout::setBackGroundImage(const std::string& fileName, TextureResType type)
{
    if (fileName.empty()) {
        removeBackGroundImage();
        return;
    }
    if (!_backGroundImage) {
        _backGroundImage = Sprite::create();
        addProtectedChild(_backGroundImage, -1);
    }
    _backGroundImageFile = fileName;
    _backGroundImageType = type;
    if (type == TextureResType::PLIST)
        _backGroundImage->setSpriteFrame(fileName);
    else
        _backGroundImage->setTexture(fileName);
    // These settings may have been made before the sprite existed, so they are applied again here.
    // onSizeChanged() then centres the sprite and, when nine-sliced, stretches it over the layout.
    _backGroundImage->setScale9Enabled(_backGroundScale9);
    _backGroundImage->setCapInsets(_backGroundCapInsets);
    onSizeChanged();
}

void Layout::setBackGroundImageScale9Enabled(bool enabled)
{
    _backGroundScale9 = enabled;
    if (_backGroundImage) {
        _backGroundImage->setScale9Enabled(enabled);
        onSizeChanged();
    }
}

void Layout::setBackGroundImageCapInsets(const Rect& insets)
{
    _backGroundCapInsets = insets;
    if (_backGroundImage) _backGroundImage->setCapInsets(insets);
}

void Layout::removeBackGroundImage()
{
    if (_backGroundImage) removeProtectedChild(_backGroundImage);
    _backGroundImage = nullptr;
    _backGroundImageFile.clear();
}

void Layout::onSizeChanged()
{
    Widget::onSizeChanged();
    _doLayoutDirty = true;
    if (_backGroundImage) {
        _backGroundImage->setPosition(_contentSize.width / 2, _contentSize.height / 2);
        if (_backGroundScale9) _backGroundImage->setContentSize(_contentSize);
    }
}

void Layout::addChild(Node* child, int localZOrder, const std::string& name)
{
    Widget::addChild(child, localZOrder, name);
    _doLayoutDirty = true;
}

void Layout::removeChild(Node* child, bool cleanup)
{
    Widget::removeChild(child, cleanup);
    _doLayoutDirty = true;
}

void Layout::forceDoLayout()
{
    // doLayout() returns at once while the flag is clear, so it is raised first.
    _doLayoutDirty = true;
    doLayout();
}

// Walks the children with a cursor that starts at the top edge (vertical) or at x 0 (horizontal).
// In a vertical layout 300 high, children of height 50 and 80 with anchor y 0.5 get y 275 (250 +
// 25) and y 210 (170 + 40). The coordinate across the stack is left as it was.
void Layout::doLayout()
{
    if (!_doLayoutDirty) return;
    _doLayoutDirty = false;
    if (_layoutType != Type::VERTICAL && _layoutType != Type::HORIZONTAL) return;
    sortAllChildren();
    float cursor = _layoutType == Type::VERTICAL ? _contentSize.height : 0.0f;
    for (Node* child : _children) {
        // Children that are not widgets keep their position and take no space in the stack.
        if (!dynamic_cast<Widget*>(child)) continue;
        Size size = child->getBoundingBox().size;
        Vec2 anchor = child->getAnchorPoint();
        if (_layoutType == Type::VERTICAL) {
            cursor -= size.height;
            child->setPositionY(cursor + anchor.y * size.height);
        } else {
            child->setPositionX(cursor + anchor.x * size.width);
            cursor += size.width;
        }
    }
}

void Layout::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags)
{
    // A hidden layout returns before doLayout(), so pending changes wait until it is shown again.
    if (!_visible) return;
    doLayout();
    if (!_clippingEnabled) {
        Widget::visit(renderer, parentTransform, parentFlags);
        return;
    }
    // Clipping draws only inside the layout's rectangle (its bounding box in the window).
    AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    // The clip has to cover the layout's own background and its children, so popClip() follows the
    // whole visit; a push without its pop would go on clipping whatever is drawn next.
    renderer->pushClip(RectApplyAffineTransform(Rect(0, 0, _contentSize.width, _contentSize.height), world));
    Widget::visit(renderer, parentTransform, parentFlags);
    renderer->popClip();
}

void Layout::draw(Renderer* renderer, const AffineTransform& transform, uint32_t)
{
    if (_colorType == BackGroundColorType::NONE) return;
    // Each channel is scaled by the displayed value: 200 under a displayed 128 becomes 200 * 128 /
    // 255 = 100 after truncation.
    Color4B color(Color3B(static_cast<uint8_t>(_backGroundColor.r * _displayedColor.r / 255),
                          static_cast<uint8_t>(_backGroundColor.g * _displayedColor.g / 255),
                          static_cast<uint8_t>(_backGroundColor.b * _displayedColor.b / 255)),
                  static_cast<uint8_t>(_backGroundOpacity * _displayedOpacity / 255));
    renderer->addQuad(nullptr, MakeQuad(transform, Rect(0, 0, _contentSize.width, _contentSize.height), color, 0, 0,
                                        1, 1, _positionZ));
}

} // namespace ui
} // namespace cocos2d
