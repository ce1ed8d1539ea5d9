/*
 * Checks the node tree's basic rules: label measuring, name search, draw order, transforms,
 * cascading colour and opacity, render passes and lifetime. Most tests hang small trees under the
 * fixture's scene, change one setting and compare what the nodes report. Where a result may be
 * kept between calls, as with a label's measure or an inherited pass, the test asks for it,
 * changes something it depends on and asks again. The lifetime tests count destructor calls or
 * build nodes in a fixed buffer, with a tick to end the frame.
 */
#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/2d/Action.h"
#include "engine/2d/ActionManager.h"
#include "engine/2d/Label.h"
#include "engine/base/EventDispatcher.h"
#include "engine/renderer/Renderer.h"
#include "tests/engine/EngineTestSupport.h"

namespace engine_node_test {

using cocos2d::Node;
using cocos2d::Vec2;

class EngineNodeTest : public EngineTest {
protected:
    // The node is autoreleased, so with a null parent it lasts only until the frame ends unless
    // something retains it. Returning it lets calls nest, the innermost making the topmost node.
    static Node* named(const std::string& name, Node* parent, int z = 0) {
        Node* node = Node::create();
        node->setName(name);
        if (parent) parent->addChild(node, z);
        return node;
    }
};

// A label set again to the text it shows (a clock set every frame) keeps that text's measure and
// takes its size back after a resize; a new text is measured anew, and so is the first text,
// even an empty one (a line high).
TEST_F(EngineNodeTest, ALabelSetToItsOwnTextTakesItsSizeBack)
{
    cocos2d::Label* label = cocos2d::Label::createWithTTF("", "", 20.0f);
    EXPECT_GT(label->getTextSize().height, 0.0f);
    EXPECT_EQ(label->getContentSize(), label->getTextSize());
    label->setString("12:34");
    const cocos2d::Size shown = label->getContentSize();
    EXPECT_GT(shown.width, 0.0f);
    // A size that no text would measure to, so the next check can pass only if setString puts the
    // measured size back.
    label->setContentSize(cocos2d::Size(1, 1));
    label->setString("12:34");
    EXPECT_EQ(label->getContentSize(), shown);
    EXPECT_EQ(label->getTextSize(), shown);
    label->setString("12:34:56");
    EXPECT_GT(label->getContentSize().width, shown.width);
    label->setFontSize(40.0f);
    // The text is unchanged but the font has doubled, so a measure kept from size 20 would be
    // wrong here.
    label->setString("12:34:56");
    EXPECT_GT(label->getContentSize().height, shown.height);
}

// A setting that changes the measure (size, wrapping width, overflow) measures the shown text
// anew: the same text set after it keeps the new measure, as if the setting had come first.
TEST_F(EngineNodeTest, ALabelMeasuresItsTextAgainWhenASettingChanges)
{
    using cocos2d::Label;
    using Overflow = Label::Overflow;
    const std::string text = "twelve thirty four";
    // Each case's last call is the setting that changes the measure.
    const struct {
        // A zero width, Overflow::NONE or a zero font size means that the case leaves that setting
        // alone.
        const char* name;
        cocos2d::Size area;
        Overflow overflow;
        float fontSize;
    } cases[] = {
        {"font size", {0, 0}, Overflow::NONE, 40},
        {"wrap width", {60, 0}, Overflow::NONE, 0},
        {"shrink", {60, 20}, Overflow::SHRINK, 0},
        {"grow", {60, 5}, Overflow::RESIZE_HEIGHT, 0},
    };
    // The baseline with no setting changed. Each case must differ from it, or comparing the two
    // labels would prove nothing.
    const Label* plain = Label::createWithTTF(text, "", 20.0f);
    for (const auto& c : cases) {
        Label* shown = Label::createWithTTF(text, "", 20.0f);
        Label* fresh = Label::createWithTTF("", "", 20.0f);
        // Both labels get the same calls, but "shown" already holds the text when the settings
        // change, while "fresh" gets it afterwards. Equal results mean that the order does not
        // matter.
        for (Label* label : {shown, fresh}) {
            if (c.area.width > 0)
                label->setDimensions(c.area.width, c.area.height);
            if (c.overflow != Overflow::NONE)
                label->setOverflow(c.overflow);
            if (c.fontSize > 0)
                label->setFontSize(c.fontSize);
            label->setString(text);
        }
        EXPECT_NE(fresh->getTextSize(), plain->getTextSize()) << c.name;
        EXPECT_EQ(shown->getTextSize(), fresh->getTextSize()) << c.name;
        EXPECT_EQ(shown->getContentSize(), fresh->getContentSize()) << c.name;
        EXPECT_EQ(shown->getRenderedFontSize(), fresh->getRenderedFontSize()) << c.name;
    }
}

TEST_F(EngineNodeTest, GetChildByNameSearchesTheSubtreeDepthFirst)
{
    Node* root = named("root", scene);
    Node* a = named("a", root);
    Node* b = named("b", root);
    // Builds a > z > y > x > target, so this match lies four levels below "a".
    Node* deep = named("target", named("x", named("y", named("z", a))));
    named("target", b);  // later in the walk than the deep one
    // The whole subtree of "a" is searched before "b", so the deep match wins over the one
    // directly under "b".
    EXPECT_EQ(root->getChildByName("target"), deep);
    EXPECT_EQ(root->getChildByName("y")->getParent()->getName(), "z");
    EXPECT_EQ(root->getChildByName("missing"), nullptr);
    EXPECT_EQ(root->getChildByName("root"), nullptr) << "the node asked is not itself a candidate";
}

TEST_F(EngineNodeTest, ChildrenSortByZStablyAndDrawNegativeZFirst)
{
    Node* root = named("root", scene);
    named("p1", root, 1);
    named("m1", root, -1);
    named("z0a", root, 0);
    named("p1b", root, 1);
    Node* z0b = named("z0b", root, 0);
    root->sortAllChildren();
    std::vector<std::string> order;
    for (Node* child : root->getChildren()) order.push_back(child->getName());
    // Equal z values keep the order in which they were added: z0a before z0b, and p1 before p1b.
    EXPECT_EQ(order, (std::vector<std::string>{"m1", "z0a", "z0b", "p1", "p1b"}));
    // Moving a node to a z puts it after the siblings already there.
    z0b->setLocalZOrder(1);
    root->sortAllChildren();
    EXPECT_EQ(root->getChildren().back(), z0b);
}

TEST_F(EngineNodeTest, WorldTransformsComposeAndInvert)
{
    Node* parent = named("parent", scene);
    parent->setPosition(100, 200);
    parent->setScale(2.0f);
    parent->setRotation(90.0f);  // clockwise
    Node* child = named("child", parent);
    child->setPosition(10, 0);
    child->setContentSize(cocos2d::Size(20, 20));
    child->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // The child's (10, 0) is doubled to (20, 0), turned clockwise to (0, -20) and moved by (100,
    // 200), giving (100, 180). The point is measured from the anchor, so the child's size does not
    // enter.
    Vec2 world = child->convertToWorldSpaceAR(Vec2::ZERO);
    EXPECT_NEAR(world.x, 100.0f, 1e-3);
    EXPECT_NEAR(world.y, 180.0f, 1e-3) << "+x of a node turned 90 degrees clockwise points down";
    Vec2 back = child->convertToNodeSpaceAR(world);
    EXPECT_NEAR(back.x, 0.0f, 1e-3);
    EXPECT_NEAR(back.y, 0.0f, 1e-3);
}

TEST_F(EngineNodeTest, OpacityAndColourCascadeOnlyWhereEnabled)
{
    Node* parent = named("parent", scene);
    Node* child = named("child", parent);
    Node* grandchild = named("grandchild", child);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255) << "the child does not cascade";
    child->setCascadeOpacityEnabled(true);
    child->setOpacity(128);
    // The child shows 128 * 128 / 255, about 64, and passes that on, so the grandchild gets the
    // product of both levels.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);

    parent->setCascadeColorEnabled(true);
    parent->setColor(cocos2d::Color3B(255, 0, 128));
    child->setColor(cocos2d::Color3B(128, 255, 255));
    // Channels multiply separately: red 255 * 128 / 255 = 128, green 0 * 255 / 255 = 0, blue 128 *
    // 255 / 255 = 128.
    EXPECT_EQ(child->getDisplayedColor(), cocos2d::Color3B(128, 0, 128));
}

// Counts draws per node name in a pass.
class CountingNode : public Node {
public:
    // The log belongs to the caller and must outlive any drawing of the node.
    static CountingNode* create(std::vector<std::string>* log) {
        auto* node = new CountingNode();
        node->_log = log;
        node->autorelease();
        return node;
    }
    void draw(cocos2d::Renderer*, const cocos2d::AffineTransform&, uint32_t) override { _log->push_back(getName()); }

private:
    std::vector<std::string>* _log = nullptr;
};

TEST_F(EngineNodeTest, RenderPassMarkSelectsThePassOfASubtree)
{
    std::vector<std::string> drawn;
    auto add = [&](const std::string& name, Node* parent) {
        CountingNode* node = CountingNode::create(&drawn);
        node->setName(name);
        parent->addChild(node);
        return node;
    };
    Node* regular = add("regular", scene);
    Node* extra = add("extra", scene);
    extra->setRenderPass(2);
    add("extra-child", extra);
    add("regular-child", regular);
    Node* back = add("back-in-regular", extra);
    // An explicit 0 is a real mark and not "inherit": it takes this node out of its parent's pass
    // 2 and back into the regular one.
    back->setRenderPass(0);
    Node* hidden = add("hidden", regular);
    hidden->setVisible(false);

    auto* director = cocos2d::Director::getInstance();
    director->drawScenePass(0, true);
    // The regular pass still walks through "extra" to reach the node below it, without drawing
    // "extra" itself. The hidden node is left out.
    EXPECT_EQ(drawn, (std::vector<std::string>{"regular", "regular-child", "back-in-regular"}));
    drawn.clear();
    director->drawScenePass(2, false);
    EXPECT_EQ(drawn, (std::vector<std::string>{"extra", "extra-child"}));
}

// The steps add up: once the mark on "upper" is cleared, the leaf falls back to the 3 set on the
// scene earlier. Cut off from the scene, it has no mark above it and is regular.
TEST_F(EngineNodeTest, AKeptInheritedPassFollowsAChangedMarkOrParent)
{
    Node* upper = Node::create();
    Node* lower = Node::create();
    Node* leaf = Node::create();
    scene->addChild(upper);
    upper->addChild(lower);
    lower->addChild(leaf);
    Node* other = Node::create();
    other->setRenderPass(5);
    scene->addChild(other);
    // Each step changes what the leaf inherits after the leaf's pass was asked (and kept).
    const std::pair<std::function<void()>, int> steps[] = {
        {[] {}, int{Node::RENDER_PASS_REGULAR}},
        {[&] { scene->setRenderPass(3); }, 3},
        {[&] { upper->setRenderPass(2); }, 2},
        {[&] { upper->setRenderPass(Node::RENDER_PASS_INHERIT); }, 3},
        {[&] {
             // Holds "lower" and its leaf while they have no parent; the next step releases it
             // once "other" has taken it.
             lower->retain();
             lower->removeFromParent();
         },
         int{Node::RENDER_PASS_REGULAR}},
        {[&] {
             other->addChild(lower);
             lower->release();
         },
         5},
        {[&] { other->setRenderPass(0); }, 0},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].first();
        // This check also sets up the next step, since asking is what makes the node keep its
        // pass.
        EXPECT_EQ(leaf->getEffectiveRenderPass(), steps[i].second) << "step " << i;
        EXPECT_EQ(lower->getEffectiveRenderPass(), steps[i].second) << "step " << i;
    }
}

TEST_F(EngineNodeTest, AutoreleasedNodesLiveUntilTheFrameEndsUnlessRetained)
{
    int destroyed = 0;
    struct Probe : Node {
        int* counter;
        explicit Probe(int* c) : counter(c) {}
        ~Probe() override { ++*counter; }
    };
    auto* kept = new Probe(&destroyed);
    kept->autorelease();
    scene->addChild(kept);
    (new Probe(&destroyed))->autorelease();
    EXPECT_EQ(destroyed, 0);
    // The frame's end drops the pool's references. The node without a parent dies, while the
    // scene's reference keeps the other until it is removed.
    tick();
    EXPECT_EQ(destroyed, 1);
    kept->removeFromParent();
    EXPECT_EQ(destroyed, 2);
}

// A node that leaves the scene is paused; once it is destroyed, nothing counts its address as
// paused any more: a node made later at that address has its actions and timers run.
TEST_F(EngineNodeTest, ANodeDestroyedAfterLeavingTheSceneLeavesNoPausedMark)
{
    cocos2d::Director* director = cocos2d::Director::getInstance();
    struct Placed : Node {};
    // A fixed buffer makes sure that the second node gets the first one's address, which the heap
    // would not promise.
    alignas(Placed) unsigned char place[sizeof(Placed)];
    Placed* left = new (place) Placed();
    scene->addChild(left);
    // The node was not autoreleased and still has its creation reference, so leaving the parent
    // does not delete memory that lies on the stack.
    left->removeFromParent();
    ASSERT_TRUE(director->getScheduler()->isTargetPaused(place)) << "leaving the scene pauses a node";
    left->~Placed();
    EXPECT_FALSE(director->getScheduler()->isTargetPaused(place));
    Placed* node = new (place) Placed();
    ASSERT_EQ(static_cast<void*>(node), static_cast<void*>(place));
    int calls = 0, timers = 0;
    // The action and the timer are both added as not paused, so a leftover mark on this address is
    // what could hold them back.
    director->getActionManager()->addAction(cocos2d::CallFunc::create([&] { ++calls; }), node, false);
    director->getScheduler()->schedule([&](float) { ++timers; }, node, 0.0f, false, "timer");
    tick();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(timers, 1);
    // Placement new has no matching delete, so the destructor is called by hand before the buffer
    // goes out of scope.
    node->~Placed();
}

} // namespace engine_node_test
