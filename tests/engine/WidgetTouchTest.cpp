/*
 * Drives widgets with simulated touches and frame ticks and checks what they report and where they
 * end up. The fixture's buttons write clicks and cancels into one shared log, so a test can tell
 * which widget won a touch and in what order things happened. In the touch helper, phase 0
 * presses, 1 moves and 2 releases; tap stands for a whole click. Scrolling that goes on after the
 * release needs ticks before its result can be read. The later tests cover cloning, text
 * measuring, loading bars, layout rules and keyboard focus.
 */
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Controls.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "tests/engine/EngineTestSupport.h"

namespace engine_widget_touch_test {

using namespace cocos2d;
using namespace cocos2d::ui;

class EngineWidgetTest : public EngineTest {
protected:
    // A 100x50 button centred at (x, y) that records its clicks and touch events.
    Button* button(Node* parent, float x, float y, const std::string& name) {
        Button* b = Button::create();
        // Turned off before the size is set, so that the button keeps the 100x50 given here rather
        // than a size taken from its content.
        b->ignoreContentAdaptWithSize(false);
        b->setContentSize(Size(100, 50));
        b->setPosition(Vec2(x, y));
        b->setName(name);
        // The name is captured by value, so the listener goes on logging it wherever the listener
        // is copied to.
        b->addClickEventListener([this, name](Ref*) { log.push_back(name + ":click"); });
        b->addTouchEventListener([this, name](Ref*, Widget::TouchEventType type) {
            // Only cancels are logged from the touch events; presses and moves leave no entry,
            // which lets the tests compare the whole log.
            if (type == Widget::TouchEventType::CANCELED) log.push_back(name + ":cancel");
        });
        parent->addChild(b);
        return b;
    }
    std::vector<std::string> log;
};

TEST_F(EngineWidgetTest, ReleaseInsideClicksReleaseOutsideCancels)
{
    Button* ok = button(scene, 320, 480, "ok");
    tap(320, 480);
    EXPECT_EQ(log, (std::vector<std::string>{"ok:click"}));

    log.clear();
    // The button spans 270 to 370 across and 455 to 505 up, so this press is off centre but
    // inside.
    touch(0, 300, 470);
    EXPECT_TRUE(ok->isHighlighted());
    touch(1, 600, 900);  // slide off
    EXPECT_FALSE(ok->isHighlighted());
    touch(2, 600, 900);
    EXPECT_EQ(log, (std::vector<std::string>{"ok:cancel"}));

    log.clear();
    // Three taps that must leave no entry: beside the button, on it while disabled, and on it
    // while hidden. It is enabled again before being hidden, so the last tap tests visibility
    // alone.
    tap(10, 10);  // outside
    ok->setEnabled(false);
    tap(320, 480);
    ok->setEnabled(true);
    ok->setVisible(false);
    tap(320, 480);
    EXPECT_TRUE(log.empty());
}

TEST_F(EngineWidgetTest, ModalLayerSwallowsTouchesMeantForWidgetsBehindIt)
{
    button(scene, 320, 480, "behind");
    Layout* modal = Layout::create();
    modal->setContentSize(Size(640, 960));
    modal->setTouchEnabled(true);
    modal->setSwallowTouches(true);
    // The layer covers the whole 640x960 area and its z order of 100 puts it above the button, so
    // it is offered the touch first.
    scene->addChild(modal, 100);
    tap(320, 480);
    EXPECT_TRUE(log.empty());
    // A button on the modal layer itself still works.
    button(modal, 100, 100, "on-modal");
    tap(100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"on-modal:click"}));
    modal->removeFromParent();
    tap(320, 480);
    // Just the last entry is compared, because the log still holds the click on the modal layer's
    // button.
    EXPECT_EQ(log.back(), "behind:click");
}

TEST_F(EngineWidgetTest, DragInAScrollViewCancelsTheClickAndScrolls)
{
    ScrollView* view = ScrollView::create();
    view->setContentSize(Size(400, 300));
    view->setPosition(Vec2(100, 100));
    view->setInnerContainerSize(Size(400, 1000));
    scene->addChild(view);
    Button* row = button(view, 200, 900, "row");  // near the top of the inner container
    EXPECT_EQ(view->getChildByName("row"), row);
    // The inner container sits at 300 - 1000 = -700 in the view, so the row is at 100 - 700 + 900
    // = 300 in the world.
    Vec2 start = row->getWorldPosition();
    ASSERT_NEAR(start.y, 300.0f, 0.01f) << "the inner container starts scrolled to the top";

    touch(0, start.x, start.y);
    touch(1, start.x, start.y + 40);
    touch(1, start.x, start.y + 80);
    touch(2, start.x, start.y + 80);
    EXPECT_EQ(log, (std::vector<std::string>{"row:cancel"}));
    // The content follows the finger one to one: 80 points of drag move the row from 300 to 380.
    EXPECT_NEAR(row->getWorldPosition().y, start.y + 80, 0.01f);

    // A small wobble is still a click.
    log.clear();
    // The row has moved with the content, so its position is read again before the next press.
    Vec2 now = row->getWorldPosition();
    touch(0, now.x, now.y);
    touch(1, now.x, now.y + 4);
    touch(2, now.x, now.y + 4);
    EXPECT_EQ(log, (std::vector<std::string>{"row:click"}));
}

TEST_F(EngineWidgetTest, AFlungScrollViewCoastsToAStopUnlessInertiaIsOff)
{
    for (bool inertia : {true, false}) {
        SCOPED_TRACE(inertia ? "inertia on" : "inertia off");
        ScrollView* view = ScrollView::create();
        view->setContentSize(Size(400, 300));
        view->setInnerContainerSize(Size(400, 3000));
        view->setInertiaScrollEnabled(inertia);
        scene->addChild(view);
        // Three frames of a fast upward drag (20 points a frame), released while moving.
        touch(0, 200, 100);
        for (int i = 1; i <= 3; ++i) {
            touch(1, 200, 100 + 20.0f * static_cast<float>(i));
            // A frame passes between moves, so the drag has a speed that can carry on after the
            // release.
            tick();
        }
        // Released at the height of the last move, 100 + 3 * 20 = 160, so the release itself adds
        // no distance.
        touch(2, 200, 160);
        const float released = view->getInnerContainerPosition().y;
        EXPECT_EQ(view->isInertiaScrolling(), inertia);
        for (int i = 0; i < 300; ++i) tick();
        const float rested = view->getInnerContainerPosition().y;
        EXPECT_FALSE(view->isInertiaScrolling());
        if (inertia) {
            EXPECT_GT(rested - released, 100.0f) << "the content coasts on in the drag's direction";
            // About 2640 points of content remain above the release point, so staying under 1000
            // shows that the view slowed down by itself and did not run into its end.
            EXPECT_LT(rested - released, 1000.0f) << "and slows to a stop";
        } else {
            EXPECT_FLOAT_EQ(rested, released);
        }
        view->removeFromParent();
    }
}

TEST_F(EngineWidgetTest, ABouncingScrollViewIsPulledPastItsEdgeAndSpringsBack)
{
    ScrollView* view = ScrollView::create();
    view->setContentSize(Size(400, 300));
    view->setInnerContainerSize(Size(400, 1000));
    view->setBounceEnabled(true);
    scene->addChild(view);
    const float top = view->getInnerContainerPosition().y;  // scrolled to the top: the lowest position
    ASSERT_FLOAT_EQ(top, -700.0f);
    touch(0, 200, 250);
    touch(1, 200, 150);  // 100 points down, past the edge: half of it
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, top - 50.0f);
    // The finger is now 250 points below the press. Half of that would be 125, but the pull is
    // capped at 300 / 4 = 75.
    touch(1, 200, 0);  // no further than a quarter of the view
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, top - 75.0f);
    touch(2, 200, 0);
    EXPECT_TRUE(view->isAutoScrolling());
    for (int i = 0; i < 30; ++i) tick();
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, top);

    // With bounce off the same pull must not move the content past its edge at all.
    view->setBounceEnabled(false);
    touch(0, 200, 250);
    touch(1, 200, 150);
    touch(2, 200, 150);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, top);
}

TEST_F(EngineWidgetTest, PageViewTurnsByDragAndReportsOnceTheScrollEnds)
{
    PageView* pages = PageView::create();
    pages->setContentSize(Size(300, 200));
    scene->addChild(pages);
    for (int i = 0; i < 3; ++i) pages->addPage(Layout::create());
    std::vector<ssize_t> turns;
    pages->addEventListener([&](Ref*, PageView::EventType) { turns.push_back(pages->getCurrentPageIndex()); });
    pages->setTouchEnabled(true);
    touch(0, 250, 100);
    touch(1, 150, 100);
    touch(1, 50, 100);  // 200 points left: past half a page
    touch(2, 50, 100);
    // The turn is reported when the page has settled, not at the release, so nothing may be listed
    // before the ticks.
    EXPECT_TRUE(turns.empty());
    for (int i = 0; i < 30; ++i) tick();
    EXPECT_EQ(turns, (std::vector<ssize_t>{1}));
    // Page 1 is in place when the container has moved left by one view width.
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -300.0f);
    // A scroll started from code reports its turn in the same way as a drag.
    pages->scrollToItem(2);
    for (int i = 0; i < 30; ++i) tick();
    EXPECT_EQ(turns, (std::vector<ssize_t>{1, 2}));
}

// A vertical list on a page that hands its touches on: a sideways drag that starts on a row
// turns the page, and a tap on the row is still the row's click.
TEST_F(EngineWidgetTest, ASidewaysDragStartedOnARowOfAListTurnsThePageAroundIt)
{
    PageView* pages = PageView::create();
    pages->setContentSize(Size(300, 200));
    scene->addChild(pages);
    Layout* first = Layout::create();
    for (int i = 0; i < 2; ++i)
        pages->addPage(i == 0 ? first : Layout::create());
    pages->setTouchEnabled(true);
    ScrollView* list = ScrollView::create();
    list->setDirection(ScrollView::Direction::VERTICAL);
    list->setContentSize(Size(300, 200));
    list->setInnerContainerSize(Size(300, 400));
    // The list and the row must both pass touches on: a drag that starts on the row reaches the
    // pages only through the row and then the list.
    list->setPropagateTouchEvents(true);
    first->addChild(list);
    Button* row = button(list, 150, 350, "row");
    row->setPropagateTouchEvents(true);
    const Vec2 at = row->getWorldPosition();
    touch(0, at.x, at.y);
    touch(2, at.x, at.y);
    EXPECT_EQ(log, (std::vector<std::string>{"row:click"}));
    // The row is 100 wide and centred on this point, so a press 40 points to the right still lands
    // on it and leaves room for a long drag to the left.
    touch(0, at.x + 40, at.y);
    touch(1, at.x - 40, at.y);
    touch(1, at.x - 120, at.y);  // 160 points left: past half a page
    touch(2, at.x - 120, at.y);
    for (int i = 0; i < 30; ++i)
        tick();
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
}

TEST_F(EngineWidgetTest, CloneKeepsPropertiesChildrenAndClickListener)
{
    Button* original = button(scene, 50, 60, "original");
    original->setTitleText("Go");
    Text* badge = Text::create("3", "font.ttf", 20);
    badge->setName("badge");
    original->addChild(badge);
    auto* copy = static_cast<Button*>(original->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTitleText(), "Go");
    EXPECT_EQ(copy->getContentSize(), Size(100, 50));
    ASSERT_NE(copy->getChildByName("badge"), nullptr);
    EXPECT_EQ(static_cast<Text*>(copy->getChildByName("badge"))->getString(), "3");
    // Moved well away from the original, which is still in the scene, so the tap can hit only the
    // copy.
    copy->setPosition(Vec2(400, 400));
    scene->addChild(copy);
    tap(400, 400);
    // The log shows the original's name because the copied listener still carries the name it was
    // made with.
    EXPECT_EQ(log, (std::vector<std::string>{"original:click"}));
}

TEST_F(EngineWidgetTest, TextMeasuresAndGrowsInHeightWithinItsArea)
{
    Text* text = Text::create("one two three four", "font.ttf", 20);
    Size single = text->getContentSize();
    EXPECT_GT(single.width, 0);
    text->ignoreContentAdaptWithSize(false);
    text->setOverflow(Label::Overflow::RESIZE_HEIGHT);
    // The height of 10 is less than the wrapped text needs. With RESIZE_HEIGHT the width of 60 is
    // kept and the height grows to fit the lines.
    text->setTextAreaSize(Size(60, 10));
    EXPECT_EQ(text->getTextAreaSize().width, 60);
    EXPECT_GT(text->getAutoRenderSize().height, single.height) << "the text wrapped onto more lines";
    EXPECT_FLOAT_EQ(text->getVirtualRendererSize().height, text->getAutoRenderSize().height);
}

TEST_F(EngineWidgetTest, LoadingBarClampsAndLayoutComponentPlacesAgainstTheParent)
{
    LoadingBar* bar = LoadingBar::create();
    // NaN compares false with every bound, so clamping by comparisons alone can let it through;
    // here it has to become 0.
    for (auto [in, out] : std::vector<std::pair<float, float>>{{-5, 0}, {50, 50}, {250, 100}, {std::nanf(""), 0}}) {
        bar->setPercent(in);
        EXPECT_EQ(bar->getPercent(), out);
    }
    Node* parent = Node::create();
    parent->setContentSize(Size(640, 960));
    Widget* child = Widget::create();
    child->setContentSize(Size(100, 40));
    parent->addChild(child);
    auto* rules = LayoutComponent::bindLayoutComponent(child);
    // Binding a second time returns the component already there, so rules set earlier are not
    // lost.
    EXPECT_EQ(LayoutComponent::bindLayoutComponent(child), rules);
    rules->setHorizontalEdge(LayoutComponent::HorizontalEdge::Right);
    rules->setRightMargin(20);
    rules->setVerticalEdge(LayoutComponent::VerticalEdge::Top);
    rules->setTopMargin(10);
    rules->setPercentWidthEnabled(true);
    rules->setPercentWidth(0.5f);
    Helper::doLayout(parent);
    EXPECT_EQ(child->getContentSize(), Size(320, 40));
    // The width becomes half of 640 before the child is placed, so the offset from the right edge
    // uses 320 / 2 = 160 and not half of the old 100. The result is (460, 930) for the child's
    // centre.
    EXPECT_EQ(child->getPosition(), Vec2(640 - 20 - 160, 960 - 10 - 20));
}

// A bar shows a cut of its image: set to the value it shows, it keeps its cut; a new value, a
// new direction or a new size cut and place it again.
TEST_F(EngineWidgetTest, ALoadingBarCutsItsImageAgainOnlyWhenWhatItShowsChanges)
{
    auto* sheet = new Texture2D();
    ASSERT_TRUE(sheet->initWithRGBA(std::vector<uint8_t>(8 * 4 * 4, 255), 8, 4));
    // Registered in the frame cache because the bar looks the image up there by name when told
    // PLIST.
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(sheet, Rect(0, 0, 8, 4)),
                                                    "loading-bar.png");
    sheet->release();
    LoadingBar* bar = LoadingBar::create();
    ASSERT_TRUE(bar->loadTexture("loading-bar.png", Widget::TextureResType::PLIST));
    auto* sprite = dynamic_cast<Sprite*>(bar->getProtectedChildren().at(0));
    ASSERT_NE(sprite, nullptr);
    bar->setPercent(50);
    EXPECT_EQ(sprite->getSpriteFrame()->getRect(), Rect(0, 0, 4, 4));
    // Comparing the frame pointer shows whether a new cut was made; an equal rectangle would not
    // tell a kept frame from a new one.
    const SpriteFrame* cut = sprite->getSpriteFrame();
    bar->setPercent(50);
    EXPECT_EQ(sprite->getSpriteFrame(), cut);
    bar->setDirection(LoadingBar::Direction::RIGHT);
    // Half of an image 8 wide is 4. Filling from the right shows the right half, so the cut starts
    // at x = 4.
    EXPECT_EQ(sprite->getSpriteFrame()->getRect(), Rect(4, 0, 4, 4));
    bar->ignoreContentAdaptWithSize(false);
    bar->setContentSize(Size(80, 4));
    // The image is stretched 80 / 8 = 10 times, and its right half starts in the middle of the
    // bar, at 40.
    EXPECT_EQ(sprite->getPosition(), Vec2(40, 0));
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 10.0f);
    bar->setPercent(0);
    EXPECT_FALSE(sprite->isVisible());
}

TEST_F(EngineWidgetTest, TextFieldTakesKeyboardInputOnlyWhileAttachedWithinItsLimit)
{
    TextField* field = TextField::create("Your name", "font.ttf", 20);
    field->setContentSize(Size(200, 40));
    field->setPosition(Vec2(320, 100));
    scene->addChild(field);
    // The field is not attached yet, so this text must be dropped and not kept for later.
    field->insertText("ignored");
    EXPECT_EQ(field->getString(), "");
    tap(320, 100);
    ASSERT_TRUE(field->isAttached());
    field->setMaxLengthEnabled(true);
    field->setMaxLength(4);
    field->insertText("Zo\xC3\xAB\xFF!!");  // an invalid byte is dropped; the fifth character is cut
    // The limit counts characters, not bytes: Z, o, the two-byte letter and one exclamation mark
    // make four characters in five bytes.
    EXPECT_EQ(field->getString(), "Zo\xC3\xAB!");
    field->deleteBackward();
    // The second delete removes both bytes of the two-byte letter; taking one would leave broken
    // UTF-8.
    field->deleteBackward();
    EXPECT_EQ(field->getString(), "Zo");
    field->detachWithIME();
    field->insertText("x");
    EXPECT_EQ(field->getString(), "Zo");
}

TEST_F(EngineWidgetTest, OneTextFieldAtATimeHasTheKeyboard)
{
    TextField* first = TextField::create("First", "font.ttf", 20);
    TextField* second = TextField::create("Second", "font.ttf", 20);
    scene->addChild(first);
    scene->addChild(second);
    // The attached field is shared by all fields, so this holds only if no earlier test left one
    // attached.
    EXPECT_EQ(TextField::getAttachedField(), nullptr);
    first->attachWithIME();
    EXPECT_EQ(TextField::getAttachedField(), first);
    second->attachWithIME();
    EXPECT_EQ(TextField::getAttachedField(), second);
    // Attaching the second field detaches the first without a call on it.
    EXPECT_FALSE(first->isAttached());
    second->detachWithIME();
    EXPECT_EQ(TextField::getAttachedField(), nullptr);
}

} // namespace engine_widget_touch_test
