/*
 * Turns JSON layout documents into node trees and timelines. createNode checks the file type,
 * reads the bytes and passes them on to load, which parses, validates and then calls build; build
 * recurses over the children and goes back through load for an included layout. createTimeline
 * shares the parse step but has its own validation. It all runs through one CSLoader, whose
 * _failed flag, node count and kept documents span the nested calls, so the outermost load resets
 * the first two. Code after validation uses required members without testing them and depends on
 * that order.
 */
#include "engine/cocostudio/CSLoader.h"

#include <cstring>

#include "engine/platform/AssetPathResolver.h"

#include "engine/2d/ParticleSystemQuad.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Log.h"
#include "engine/base/ObjectFactory.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/cocostudio/ComExtensionData.h"
#include "engine/cocostudio/LayoutSchema.h"
#include "engine/cocostudio/NodeReader.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

namespace cocos2d {

namespace {

using cocostudio::NodeData;
using TextureRes = ui::Widget::TextureResType;

// One texture type stands for all images of a node, so a button cannot mix frames and files. Just
// the exact text "frame" selects PLIST.
TextureRes LoaderTextureType(const NodeData& data)
{
    return data.getString("textureType") == "frame" ? TextureRes::PLIST : TextureRes::LOCAL;
}

// Compares the text exactly with the listed names; one that is not listed, such as "Left" for
// "left", gives the fallback without a message.
template <class T, class E>
E LoaderEnum(const NodeData& data, const char* key, std::initializer_list<std::pair<const char*, E>> values, E fallback)
{
    std::string text = data.getString(key);
    for (const auto& [name, value] : values)
        if (text == name) return value;
    return fallback;
}

// Binds a layout component only where the data has a "layout" object. A node without one is left
// untouched, so the root of an included layout keeps the rules from its own file.
void ApplyLayoutRules(Node* node, const NodeData& data)
{
    const EngineJson::JsonNode* rulesJson = data.member("layout");
    if (!rulesJson) return;
    // The rules carry the file name and path of their node, not a path of their own.
    NodeData rules(rulesJson, data.getFileName(), data.getPath());
    ui::LayoutComponent* component = ui::LayoutComponent::bindLayoutComponent(node);
    using LC = ui::LayoutComponent;
    component->setHorizontalEdge(LoaderEnum<LC, LC::HorizontalEdge>(
        rules, "horizontalEdge",
        {{"left", LC::HorizontalEdge::Left}, {"right", LC::HorizontalEdge::Right}, {"center", LC::HorizontalEdge::Center}},
        LC::HorizontalEdge::None));
    component->setVerticalEdge(LoaderEnum<LC, LC::VerticalEdge>(
        rules, "verticalEdge",
        {{"bottom", LC::VerticalEdge::Bottom}, {"top", LC::VerticalEdge::Top}, {"center", LC::VerticalEdge::Center}},
        LC::VerticalEdge::None));
    component->setLeftMargin(rules.getFloat("left"));
    component->setRightMargin(rules.getFloat("right"));
    component->setTopMargin(rules.getFloat("top"));
    component->setBottomMargin(rules.getFloat("bottom"));
    // Being present switches a percentage on, whatever its value, so a percentX of 0 is a real
    // rule. The margins above have no such switch and are written whenever rules are applied.
    component->setPositionPercentXEnabled(rules.has("percentX"));
    component->setPositionPercentX(rules.getFloat("percentX"));
    component->setPositionPercentYEnabled(rules.has("percentY"));
    component->setPositionPercentY(rules.getFloat("percentY"));
    component->setPercentWidthEnabled(rules.has("percentWidth"));
    component->setPercentWidth(rules.getFloat("percentWidth"));
    component->setPercentHeightEnabled(rules.has("percentHeight"));
    component->setPercentHeight(rules.getFloat("percentHeight"));
    // Stretching goes by value instead: a stretchWidth of false leaves it off.
    component->setStretchWidthEnabled(rules.getBool("stretchWidth"));
    component->setStretchHeightEnabled(rules.getBool("stretchHeight"));
}

// A placement's components replace those of the same kind the placed layout's root brought.
void ApplyComponents(Node* node, const NodeData& data)
{
    const EngineJson::JsonNode* list = data.member("components");
    if (!list) return;
    for (const EngineJson::JsonNode* c = list->ChildrenBegin(); c != list->ChildrenEnd(); c = c->Next()) {
        // Validation admits only extension data.
        auto* component = cocostudio::ComExtensionData::create();
        component->setCustomProperty(c->GetMemberString("customProperty", ""));
        // Removal goes by the name the new component already carries, so two entries of the same
        // name in one list leave the later one.
        node->removeComponent(component->getName());
        node->addComponent(component);
    }
}

// Covers plain layouts and the scrolling kinds built on them. The casts are separate tests, not
// alternatives, so a widget that is both a scroll view and a list view takes the settings of both.
void ApplyLayoutProperties(ui::Layout* layout, const NodeData& data)
{
    if (data.has("backgroundColor")) {
        layout->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
        layout->setBackGroundColor(data.getColor3B("backgroundColor", Color3B::WHITE));
    }
    // Written even when the key is absent, so a placement without backgroundOpacity puts the
    // included layout's root back to 255.
    layout->setBackGroundColorOpacity(static_cast<uint8_t>(data.getInt("backgroundOpacity", 255)));
    if (data.has("scale9")) {
        layout->setBackGroundImageScale9Enabled(true);
        layout->setBackGroundImageCapInsets(data.getRect("scale9", Rect::ZERO));
    }
    if (data.has("backgroundImage")) layout->setBackGroundImage(data.getString("backgroundImage"), LoaderTextureType(data));
    if (data.has("clipping")) layout->setClippingEnabled(data.getBool("clipping"));
    // A text that is not listed leaves the type as it is; the same holds for the scroll direction
    // below.
    std::string layoutType = data.getString("layoutType");
    if (layoutType == "vertical") layout->setLayoutType(ui::Layout::Type::VERTICAL);
    if (layoutType == "horizontal") layout->setLayoutType(ui::Layout::Type::HORIZONTAL);

    if (auto* scroll = dynamic_cast<ui::ScrollView*>(layout)) {
        std::string direction = data.getString("direction");
        if (direction == "none") scroll->setDirection(ui::ScrollView::Direction::NONE);
        if (direction == "vertical") scroll->setDirection(ui::ScrollView::Direction::VERTICAL);
        if (direction == "horizontal") scroll->setDirection(ui::ScrollView::Direction::HORIZONTAL);
        if (direction == "both") scroll->setDirection(ui::ScrollView::Direction::BOTH);
        if (data.has("innerSize")) scroll->setInnerContainerSize(data.getSize("innerSize", Size::ZERO));
        if (data.has("bounce")) scroll->setBounceEnabled(data.getBool("bounce"));
        if (data.has("inertia")) scroll->setInertiaScrollEnabled(data.getBool("inertia"));
    }
    if (auto* list = dynamic_cast<ui::ListView*>(layout)) {
        if (data.has("itemsMargin")) list->setItemsMargin(data.getFloat("itemsMargin"));
        using G = ui::ListView::Gravity;
        // The fallback serves an unlisted text. Without the key the list keeps its own gravity.
        if (data.has("gravity"))
            list->setGravity(LoaderEnum<ui::ListView, G>(
                data, "gravity",
                {{"left", G::LEFT}, {"right", G::RIGHT}, {"centerHorizontal", G::CENTER_HORIZONTAL}, {"top", G::TOP},
                 {"bottom", G::BOTTOM}, {"centerVertical", G::CENTER_VERTICAL}},
                G::CENTER_HORIZONTAL));
    }
    if (auto* pages = dynamic_cast<ui::PageView*>(layout))
        if (data.has("scrollTime")) pages->setAutoScrollTime(data.getFloat("scrollTime"));
}

// Sets what widgets share, then the settings of one class, then the size. Where a key is tested
// with has, its absence leaves the current value alone, be it the widget's default or one set by
// an included layout.
void ApplyWidgetProperties(ui::Widget* widget, const NodeData& data)
{
    if (data.has("touchEnabled")) widget->setTouchEnabled(data.getBool("touchEnabled"));
    if (data.has("swallowTouches")) widget->setSwallowTouches(data.getBool("swallowTouches"));
    if (data.has("propagateTouches")) widget->setPropagateTouchEvents(data.getBool("propagateTouches"));
    if (data.has("enabled")) widget->setEnabled(data.getBool("enabled"));
    if (data.has("bright")) widget->setBright(data.getBool("bright"));
    if (data.has("flipX")) widget->setFlippedX(data.getBool("flipX"));
    if (data.has("flipY")) widget->setFlippedY(data.getBool("flipY"));
    // Just stored here; build reads both back to connect the widget to a handler. They are written
    // without a test, so a placement replaces the names of the included root.
    widget->setCallbackName(data.getString("callbackName"));
    widget->setCallbackType(data.getString("callbackType"));

    if (auto* image = dynamic_cast<ui::ImageView*>(widget)) {
        if (data.has("scale9")) {
            image->setScale9Enabled(true);
            image->setCapInsets(data.getRect("scale9", Rect::ZERO));
        }
        if (data.has("image")) image->loadTexture(data.getString("image"), LoaderTextureType(data));
    } else if (auto* text = dynamic_cast<ui::Text*>(widget)) {
        if (data.has("font")) text->setFontName(data.getString("font"));
        // A size of 0 or less is ignored and the current one stays.
        if (data.has("fontSize") && data.getFloat("fontSize") > 0) text->setFontSize(data.getFloat("fontSize"));
        if (data.has("textColor")) text->setTextColor(data.getColor4B("textColor", Color4B::WHITE));
        std::string overflow = data.getString("overflow");
        if (overflow == "clamp") text->setOverflow(Label::Overflow::CLAMP);
        if (overflow == "shrink") text->setOverflow(Label::Overflow::SHRINK);
        if (overflow == "resizeHeight") text->setOverflow(Label::Overflow::RESIZE_HEIGHT);
        if (data.has("areaSize")) text->setTextAreaSize(data.getSize("areaSize", Size::ZERO));
        std::string h = data.getString("hAlign"), v = data.getString("vAlign");
        // An unlisted text falls to LEFT here and to TOP below, while an empty one changes
        // nothing.
        if (!h.empty()) text->setTextHorizontalAlignment(h == "center" ? TextHAlignment::CENTER : h == "right" ? TextHAlignment::RIGHT : TextHAlignment::LEFT);
        if (!v.empty()) text->setTextVerticalAlignment(v == "center" ? TextVAlignment::CENTER : v == "bottom" ? TextVAlignment::BOTTOM : TextVAlignment::TOP);
        // A width of 0 or less adds no outline, but does not remove one already there.
        if (data.getInt("outline") > 0) text->enableOutline(data.getColor4B("outlineColor", Color4B::BLACK), data.getInt("outline"));
        if (data.has("text")) text->setString(data.getString("text"));
    } else if (auto* button = dynamic_cast<ui::Button*>(widget)) {
        if (data.has("scale9")) {
            button->setScale9Enabled(true);
            button->setCapInsets(data.getRect("scale9", Rect::ZERO));
        }
        TextureRes type = LoaderTextureType(data);
        if (data.has("normal")) button->loadTextureNormal(data.getString("normal"), type);
        if (data.has("pressed")) button->loadTexturePressed(data.getString("pressed"), type);
        if (data.has("disabled")) button->loadTextureDisabled(data.getString("disabled"), type);
        if (data.has("disabledColor"))
            button->setDisabledTint(data.getColor3B("disabledColor", Color3B::GRAY));
        if (data.has("titleFont")) button->setTitleFontName(data.getString("titleFont"));
        if (data.has("titleFontSize") && data.getFloat("titleFontSize") > 0) button->setTitleFontSize(data.getFloat("titleFontSize"));
        if (data.has("titleColor")) button->setTitleColor(data.getColor3B("titleColor", Color3B::WHITE));
        if (data.has("title")) button->setTitleText(data.getString("title"));
        if (data.has("pressedAction")) button->setPressedActionEnabled(data.getBool("pressedAction"));
        if (data.has("zoomScale")) button->setZoomScale(data.getFloat("zoomScale"));
    } else if (auto* layout = dynamic_cast<ui::Layout*>(widget)) {
        ApplyLayoutProperties(layout, data);
    } else if (auto* bar = dynamic_cast<ui::LoadingBar*>(widget)) {
        if (data.has("scale9")) {
            bar->setScale9Enabled(true);
            bar->setCapInsets(data.getRect("scale9", Rect::ZERO));
        }
        if (data.has("image")) bar->loadTexture(data.getString("image"), LoaderTextureType(data));
        // "right" is the one value acted on; with anything else the bar keeps its direction.
        if (data.getString("direction") == "right") bar->setDirection(ui::LoadingBar::Direction::RIGHT);
        if (data.has("percent")) bar->setPercent(data.getFloat("percent"));
    } else if (auto* slider = dynamic_cast<ui::Slider*>(widget)) {
        TextureRes type = LoaderTextureType(data);
        if (data.has("bar")) slider->loadBarTexture(data.getString("bar"), type);
        if (data.has("progressBar")) slider->loadProgressBarTexture(data.getString("progressBar"), type);
        if (data.has("ball")) slider->loadSlidBallTextureNormal(data.getString("ball"), type);
        // The maximum goes in before the value, so a percent of 150 out of 200 meets the new range
        // and not the old one.
        if (data.has("maxPercent")) slider->setMaxPercent(data.getInt("maxPercent", 100));
        if (data.has("percent")) slider->setPercent(data.getInt("percent"));
    } else if (auto* box = dynamic_cast<ui::CheckBox*>(widget)) {
        box->loadTextures(data.getString("background"), data.getString("cross"), LoaderTextureType(data));
        if (data.has("selected")) box->setSelected(data.getBool("selected"));
    }
    // A size given by the layout stands for widgets that would otherwise follow their image.
    if (data.has("size") && !data.getBool("ignoreSize", false)) {
        // applyProperties has set this size once, but before the textures were loaded, and loading
        // may have resized a widget that follows its image. Adapting is turned off first so that
        // the second setting holds.
        widget->ignoreContentAdaptWithSize(false);
        widget->setContentSize(data.getSize("size", Size::ZERO));
    }
}

// Created on first use by getInstance and then shared by the calls that follow.
CSLoader* g_csLoader = nullptr;

} // namespace

CSLoader* CSLoader::getInstance()
{
    if (!g_csLoader) g_csLoader = new CSLoader();
    return g_csLoader;
}

// Rejected loads end here: the message is kept and logged, and _failed is raised for load to check
// after building. The flag stays up until an outermost load has passed validation. The result is
// always false.
bool CSLoader::refuse(const std::string& error)
{
    _lastError = error;
    _failed = true;
    // Passed as an argument and not as the format, because a file name may hold a percent sign.
    log("%s", error.c_str());
    return false;
}

// ProjectNode and Particle are not listed because build handles them before it asks. "Panel" is a
// second name for Layout. An unknown type gives null, which applyProperties accepts.
Node* CSLoader::createNodeOfType(const std::string& type)
{
    if (type == "Node") return Node::create();
    if (type == "Sprite") return Sprite::create();
    if (type == "Widget") return ui::Widget::create();
    if (type == "ImageView") return ui::ImageView::create();
    if (type == "Text") return ui::Text::create();
    if (type == "Button") return ui::Button::create();
    if (type == "Layout" || type == "Panel") return ui::Layout::create();
    if (type == "ScrollView") return ui::ScrollView::create();
    if (type == "ListView") return ui::ListView::create();
    if (type == "PageView") return ui::PageView::create();
    if (type == "LoadingBar") return ui::LoadingBar::create();
    if (type == "Slider") return ui::Slider::create();
    if (type == "CheckBox") return ui::CheckBox::create();
    return nullptr;
}

// Runs on a new node and again on the root of an included layout, where the placement's keys lie
// over those from the layout's own file: a placement with a position but no scale moves the root
// and keeps its scale. The name is set without a test, so the placement's name wins.
void CSLoader::applyProperties(Node* node, const NodeData& data)
{
    if (!node) return;
    node->setName(data.getName());
    if (data.has("tag")) node->setTag(data.getInt("tag"));
    if (data.has("anchor")) node->setAnchorPoint(data.getVec2("anchor", Vec2::ANCHOR_MIDDLE));
    if (data.has("size")) node->setContentSize(data.getSize("size", Size::ZERO));
    if (data.has("position")) node->setPosition(data.getVec2("position", Vec2::ZERO));
    if (data.has("positionZ")) node->setPositionZ(data.getFloat("positionZ"));
    if (data.has("scale")) {
        Vec2 scale = data.getVec2("scale", Vec2(1, 1));
        node->setScale(scale.x, scale.y);
    }
    if (data.has("rotation")) node->setRotation(data.getFloat("rotation"));
    if (data.has("visible")) node->setVisible(data.getBool("visible", true));
    if (data.has("z")) node->setLocalZOrder(data.getInt("z"));
    if (data.has("color")) node->setColor(data.getColor3B("color", Color3B::WHITE));
    if (data.has("opacity")) node->setOpacity(static_cast<uint8_t>(data.getInt("opacity", 255)));
    if (data.has("renderPass")) node->setRenderPass(data.getInt("renderPass"));
    if (auto* widget = dynamic_cast<ui::Widget*>(node)) {
        ApplyWidgetProperties(widget, data);
    } else if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        if (data.has("scale9")) {
            sprite->setScale9Enabled(true);
            sprite->setCapInsets(data.getRect("scale9", Rect::ZERO));
        }
        // Loading a texture may change the size, so the current one is noted and put back, though
        // just for a scale9 sprite: with a size of 200 x 50 and an image of 32 x 32 the stretched
        // sprite stays 200 x 50, while a plain one takes what loading leaves.
        Size given = sprite->getContentSize();
        if (data.has("image")) ui::LoadSpriteTexture(sprite, data.getString("image"), LoaderTextureType(data));
        if (data.has("size") && sprite->isScale9Enabled()) sprite->setContentSize(given);
        sprite->setFlippedX(data.getBool("flipX"));
        sprite->setFlippedY(data.getBool("flipY"));
    }
    // Both come last, once the node has its size, position and class settings.
    ApplyLayoutRules(node, data);
    ApplyComponents(node, data);
}

Node* CSLoader::createNode(const std::string& filename)
{
    return createNode(filename, nullptr);
}

namespace {

// Layout files are read by type, whether named by path or by resource id: every layout type is
// our one JSON layout format, and a loader callback is offered only for the binary-layout type.
bool CSLoaderReadsLayoutType(const std::string& filename, bool withCallback)
{
    using Tavo::AssetPathResolver::IsOfType;
    if (IsOfType("csb", filename))
        return true;
    // So "menu.json" loads without a callback and is refused with one, while "menu.csb" passes
    // either way.
    return !withCallback && (IsOfType("json", filename) || IsOfType("ExportJson", filename));
}

} // namespace

Node* CSLoader::createNode(const std::string& filename, const ccNodeLoadCallback& callback)
{
    // Checked before the read, so a file of the wrong type costs no file access.
    if (!CSLoaderReadsLayoutType(filename, static_cast<bool>(callback))) {
        getInstance()->refuse(filename + ": not a layout file");
        return nullptr;
    }
    Data content;
    if (!FileUtils::getInstance()->getResourceFileData(filename, &content)) {
        getInstance()->refuse(filename + ": layout file could not be read");
        return nullptr;
    }
    return createNodeWithContent(content, filename, callback);
}

Node* CSLoader::createNodeWithContent(const Data& content, const std::string& filename,
                                      const ccNodeLoadCallback& callback)
{
    // Depth 0 marks the outermost layout, the one that resets the failure flag and the node count.
    return getInstance()->load(content, filename, callback, 0);
}

// Keeps recent documents in order of use, the latest at the back. With A, B and C kept, a hit on A
// leaves B, C, A, and B is the next to go. The key is the content and not the file name, so equal
// files share one tree, as do createNode and createTimeline on the same file. Callers must
// therefore only read the tree.
std::shared_ptr<Tavo::StructuredData> CSLoader::parse(const Data& content, std::string& error)
{
    // A kept document is handed back only for the same bytes: the length tells most apart, and a
    // byte comparison costs no more than a hash of them would.
    for (auto it = _kept.begin(); it != _kept.end(); ++it) {
        // Empty content matches on length alone, which keeps memcmp away from a pointer that may
        // be null.
        if (it->bytes.size() != content.getSize() ||
            (content.getSize() > 0 && std::memcmp(it->bytes.data(), content.getBytes(), content.getSize()) != 0))
            continue;
        // Moved out before the erase, which destroys the entry and invalidates the iterator.
        KeptDocument used = std::move(*it);
        _kept.erase(it);
        _kept.push_back(std::move(used));
        return _kept.back().tree;
    }
    auto tree = std::make_shared<Tavo::StructuredData>();
    // Counts attempts that reach the parser, failed ones too; a hit above is not counted.
    ++_documentsParsed;
    if (!EngineJson::Parse(content, *tree, error))
        return nullptr;
    // Room is made only after a good parse, so a broken document pushes nothing out.
    if (_kept.size() >= kKeptDocuments)
        _kept.erase(_kept.begin());
    // The bytes are copied because content belongs to the caller, while the entry outlives the
    // call.
    _kept.push_back(
        KeptDocument{std::vector<uint8_t>(content.getBytes(), content.getBytes() + content.getSize()), tree});
    return tree;
}

Node* CSLoader::load(const Data& content, const std::string& filename, const ccNodeLoadCallback& callback, int depth)
{
    std::string error;
    // Held while the tree is built: a reader that loads layouts of its own may push it out of
    // the kept ones meanwhile.
    const std::shared_ptr<Tavo::StructuredData> document = parse(content, error);
    if (!document) {
        refuse(filename + ": " + error);
        return nullptr;
    }
    const Tavo::StructuredData& tree = *document;
    // Runs for a kept document as well, with the file name of this call, which the kept entry does
    // not record.
    if (!cocostudio::LayoutSchema::ValidateDocument(tree.GetRoot(), filename, error)) {
        refuse(error);
        return nullptr;
    }
    // An included layout arrives with a depth of 1 or more. It adds to the running count, and a
    // failure inside it stays visible to the layouts around it.
    if (depth == 0) {
        _failed = false;
        _nodesBuilt = 0;
    }
    // ValidateDocument has passed, so "root" is used without a null test. The path starts with the
    // root's name and grows by a slash and a name per level, as in "menu/list/row".
    NodeData root(tree.GetRoot()->FindMember("root"), filename, tree.GetRoot()->FindMember("root")->GetMemberString("name", ""));
    Node* node = build(root, callback, nullptr, depth);
    if (_failed) return nullptr;  // the half-built tree was autoreleased and goes with the frame
    return node;
}

// Makes one node, applies its data, offers it to the callback, connects its named callback and
// then does the same for its children. depth counts included files and not levels of the tree, so
// children are built with the same depth.
Node* CSLoader::build(const NodeData& data, const ccNodeLoadCallback& callback,
                      cocostudio::WidgetCallBackHandlerProtocol* handler, int depth)
{
    const std::string type = data.getType();
    // One budget for a layout and every layout it includes, so a file that includes itself
    // several times over cannot multiply its nodes level after level.
    if (++_nodesBuilt > cocostudio::LayoutSchema::kMaxNodes) {
        refuse(data.getFileName() + ": node '" + data.getPath() + "': more than " +
               std::to_string(cocostudio::LayoutSchema::kMaxNodes) + " nodes with included layouts");
        return nullptr;
    }
    Node* node = nullptr;
    const std::string customClass = data.getCustomClass();
    // This type and Particle are tested ahead of the custom class, so a custom class named on
    // either has no effect here.
    if (type == "ProjectNode") {
        // Another layout placed here; nesting is bounded so a file cannot include itself forever.
        if (depth >= kMaxIncludeDepth) {
            refuse(data.getFileName() + ": node '" + data.getPath() + "': layouts nested too deep");
            return nullptr;
        }
        std::string file = data.getString("file");
        Data nested;
        if (!FileUtils::getInstance()->getResourceFileData(file, &nested)) {
            refuse(data.getFileName() + ": node '" + data.getPath() + "': layout '" + file + "' could not be read");
            return nullptr;
        }
        // The handler is not passed on: inside the included file, callback names are looked up in
        // custom classes of that file. Its root is offered to the outer handler afterwards,
        // further down.
        node = load(nested, file, callback, depth + 1);
        if (!node) {
            _failed = true;
            return nullptr;
        }
        applyProperties(node, data);
    } else if (type == "Particle") {
        node = ParticleSystemQuad::create(data.getString("file"));
        if (!node) {
            // A missing effect is not a broken layout: an empty node keeps the tree's shape.
            log("%s: node '%s': particle effect '%s' is not available", data.getFileName().c_str(),
                data.getPath().c_str(), data.getString("file").c_str());
            node = Node::create();
        }
        applyProperties(node, data);
    } else if (!customClass.empty()) {
        // A class "Row" is looked up as "RowReader". The cast gives null for a null object and for
        // one that is no reader; the node is then built by its type.
        Ref* object = ObjectFactory::getInstance()->createObject(customClass + "Reader");
        auto* reader = dynamic_cast<cocostudio::NodeReaderProtocol*>(object);
        if (reader) {
            // A node from a reader skips applyProperties further down, so the data takes effect
            // only as far as the reader applies it. Its children are still built here.
            node = reader->CreateNodeWithFlatBuffers(data);
            if (!node) {
                refuse(data.getFileName() + ": node '" + data.getPath() + "': custom class '" + customClass +
                       "' could not be created");
                return nullptr;
            }
        } else {
            log("%s: node '%s': no reader registered for custom class '%s'; built as %s", data.getFileName().c_str(),
                data.getPath().c_str(), customClass.c_str(), type.c_str());
        }
    }
    // Reached by plain types and by a custom class without a reader.
    if (!node) {
        node = createNodeOfType(type);
        applyProperties(node, data);
    }
    // The node has its properties by now, but the children listed in its own entry are not
    // attached yet.
    if (callback) callback(node);

    // Named callbacks come from the nearest enclosing custom class that offers them.
    if (auto* widget = dynamic_cast<ui::Widget*>(node); widget && handler && !widget->getCallbackName().empty()) {
        const std::string& name = widget->getCallbackName();
        const std::string& kind = widget->getCallbackType();
        if (kind == "Click") {
            if (auto cb = handler->onLocateClickCallback(name)) widget->addClickEventListener(cb);
        } else if (kind == "Touch") {
            if (auto cb = handler->onLocateTouchCallback(name)) widget->addTouchEventListener(cb);
        } else if (kind == "Event") {
            if (auto cb = handler->onLocateEventCallback(name)) widget->addCCSEventListener(cb);
        }
    }
    // Replaced after the widget was connected, and just in this call's copy: the children below
    // get the new handler, while the node's siblings keep the old one.
    if (auto* own = dynamic_cast<cocostudio::WidgetCallBackHandlerProtocol*>(node)) handler = own;

    if (const EngineJson::JsonNode* children = data.member("children")) {
        for (const EngineJson::JsonNode* c = children->ChildrenBegin(); c != children->ChildrenEnd(); c = c->Next()) {
            NodeData child(c, data.getFileName(), data.getPath() + "/" + c->GetMemberString("name", ""));
            Node* childNode = build(child, callback, handler, depth);
            // One failed child abandons the whole tree, as each level passes the null up to load.
            if (!childNode) return nullptr;
            // Widgets join a list view as items, so that the list arranges them. Other nodes
            // become ordinary children with the z order and name that their data set.
            if (auto* list = dynamic_cast<ui::ListView*>(node); list && dynamic_cast<ui::Widget*>(childNode))
                list->pushBackCustomItem(static_cast<ui::Widget*>(childNode));
            else
                node->addChild(childNode, childNode->getLocalZOrder(), childNode->getName());
        }
    }
    return node;
}

cocostudio::timeline::ActionTimeline* CSLoader::createTimeline(const std::string& filename)
{
    Data content;
    if (!FileUtils::getInstance()->getResourceFileData(filename, &content)) {
        getInstance()->refuse(filename + ": layout file could not be read");
        return nullptr;
    }
    // The file type is checked in the overload, after the read.
    return createTimeline(content, filename);
}

// Gives null for a refused file but an empty timeline for a layout without "animation", so null
// means an error and not a still layout. Each call builds a new timeline, even from a kept
// document.
cocostudio::timeline::ActionTimeline* CSLoader::createTimeline(const Data& content, const std::string& filename)
{
    using namespace cocostudio::timeline;
    CSLoader* loader = getInstance();
    if (!CSLoaderReadsLayoutType(filename, false)) {
        loader->refuse(filename + ": not a layout file");
        return nullptr;
    }
    std::string error;
    const std::shared_ptr<Tavo::StructuredData> document = loader->parse(content, error);
    if (!document) {
        loader->refuse(filename + ": " + error);
        return nullptr;
    }
    const Tavo::StructuredData& tree = *document;
    if (!cocostudio::LayoutSchema::ValidateAnimation(tree.GetRoot(), filename, error)) {
        loader->refuse(error);
        return nullptr;
    }
    ActionTimeline* timeline = ActionTimeline::create();
    const EngineJson::JsonNode* animation = tree.GetRoot()->IsObject() ? tree.GetRoot()->FindMember("animation") : nullptr;
    if (!animation) return timeline;
    NodeData anim(animation, filename, "");
    timeline->setDuration(anim.getInt("duration"));
    timeline->setTimeSpeed(anim.getFloat("speed", 1.0f));
    if (const EngineJson::JsonNode* list = animation->FindMember("animations"))
        for (const EngineJson::JsonNode* a = list->ChildrenBegin(); a != list->ChildrenEnd(); a = a->Next()) {
            NodeData info(a, filename, "");
            // Ranges are taken as written; startPlay clamps them to the duration when they are
            // played. A repeated name replaces the earlier range.
            timeline->addAnimationInfo(AnimationInfo{info.getString("name"), info.getInt("start"), info.getInt("end")});
        }
    if (const EngineJson::JsonNode* list = animation->FindMember("events"))
        for (const EngineJson::JsonNode* e = list->ChildrenBegin(); e != list->ChildrenEnd(); e = e->Next()) {
            NodeData event(e, filename, "");
            timeline->addEventFrame(event.getInt("frame"), event.getString("name"));
        }
    if (const EngineJson::JsonNode* list = animation->FindMember("timelines"))
        for (const EngineJson::JsonNode* t = list->ChildrenBegin(); t != list->ChildrenEnd(); t = t->Next()) {
            NodeData track(t, filename, "");
            std::string property = track.getString("property");
            // The last arm has no test of its own: a property not named above it becomes Visible.
            TimelineProperty kind = property == "position" ? TimelineProperty::Position
                                    : property == "scale"  ? TimelineProperty::Scale
                                    : property == "rotation" ? TimelineProperty::Rotation
                                    : property == "opacity"  ? TimelineProperty::Opacity
                                    : property == "color"    ? TimelineProperty::Color
                                                             : TimelineProperty::Visible;
            Timeline* line = Timeline::create(track.getString("node"), kind);
            // ValidateAnimation has passed, so "frames" and the "value" of a frame are used
            // without a null test.
            const EngineJson::JsonNode* frames = t->FindMember("frames");
            for (const EngineJson::JsonNode* f = frames->ChildrenBegin(); f != frames->ChildrenEnd(); f = f->Next()) {
                NodeData frame(f, filename, "");
                Keyframe key;
                key.frame = frame.getInt("frame");
                key.tween = frame.getBool("tween", true);
                const EngineJson::JsonNode* value = frame.member("value");
                if (kind == TimelineProperty::Visible) {
                    // Stored as 1 or 0, since Timeline::apply shows the node for a value other
                    // than 0.
                    key.value[0] = frame.getBool("value") ? 1.0f : 0.0f;
                } else if (value->IsArray()) {
                    // At most three numbers are read and missing ones stay 0: a position of [120,
                    // 40] gives 120, 40, 0.
                    unsigned i = 0;
                    for (const EngineJson::JsonNode* v = value->ChildrenBegin(); v != value->ChildrenEnd() && i < 3;
                         v = v->Next(), ++i)
                        EngineJson::ReadFloat(v, key.value[i]);
                } else {
                    // A single number fills the first slot: a rotation of 90 gives 90, 0, 0.
                    EngineJson::ReadFloat(value, key.value[0]);
                }
                // The frames may be listed in any order; addKeyframe sorts them and lets a later
                // key replace one on the same frame.
                line->addKeyframe(key);
            }
            // The new timeline has no target yet, so this just collects the line; nodes are looked
            // up in startWithTarget.
            timeline->addTimeline(line);
        }
    return timeline;
}

} // namespace cocos2d
