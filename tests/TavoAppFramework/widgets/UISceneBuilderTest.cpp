/*
 * Checks how JSON scene descriptions become live widgets and how those widgets then behave. The
 * fixture tests build scenes from the loaded UI data into root, find elements again by dotted
 * name, and read the builder's last report after a failure. Touches are handed straight to an
 * element, so no manager takes part and the tests set the hover state themselves; a Recorder
 * passed in as controller shows what was sent. The later tests need no scene: they feed a parsed
 * Description to a single element or set up a slider by hand.
 */
#include <gtest/gtest.h>

#include <string>

#include "TavoAppFramework/app/TouchRecord.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/widgets/UIButton.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"
#include "TavoAppFramework/widgets/UIText.h"
#include "UISceneTestSupport.h"

namespace {

using UISceneTest::Recorder;

class UISceneBuilderTest : public UISceneTest::UIDataFixture {
protected:
    // Empties root first, while the UI data and the recorder still exist. recorder is declared
    // after root and so is destroyed before it; built elements hold a pointer to it as their
    // controller.
    void TearDown() override {
        root.RemoveAllWidgets(true, true);
        UISceneTest::UIDataFixture::TearDown();
    }
    // The argument is the native resolution factor, the one group names such as "Shop_2x" are
    // compared with.
    Tavo::UILibSceneBuilder builder{2};
    Tavo::UIBase root;
    Recorder recorder;
};

TEST_F(UISceneBuilderTest, BuildsTheFixtureIntoTheContainer) {
    ASSERT_TRUE(builder.CreateScene("Main", &recorder, &root));
    ASSERT_EQ(root.GetChildren().size(), 2u);  // the number and the missing name add nothing
    Tavo::UIImage* panel = builder.GetImage("Panel", &root);
    ASSERT_FALSE(panel->IsNullObject());
    EXPECT_EQ(panel->GetRect(), Tavo::Rect(10, 20, 300, 400));
    EXPECT_EQ(panel->mStroke.mInner, 2);
    // Each dot goes one level down, so this finds Play among the children of Panel.
    Tavo::UIButton* play = builder.GetButton("Panel.Play", &root);
    ASSERT_FALSE(play->IsNullObject());
    EXPECT_EQ(play->name, "Play");
    EXPECT_EQ(play->message, "play");
    EXPECT_EQ(play->label.text, "Play");
    // The controller given to CreateScene reaches nested elements too, not just the top level.
    EXPECT_EQ(play->controller, &recorder);
    Tavo::UIText* caption = builder.GetText(".Caption", &root);
    EXPECT_EQ(caption->label.text, "Hello");
    EXPECT_EQ(caption->label.justification, 0);  // 1.0 is no integer
    EXPECT_FLOAT_EQ(caption->label.scale, 0.5f);
    // The same scene again, by its dotted name, into another container.
    Tavo::UIBase other;
    // A null controller is accepted; the scene is still built in full.
    EXPECT_TRUE(builder.CreateScene(".Main", nullptr, &other));
    EXPECT_EQ(other.GetChildren().size(), 2u);
    // TearDown empties root only, so this local container has to be emptied here.
    other.RemoveAllWidgets(true, true);
}

// Empty parts at the start or in the middle of a dotted name are skipped, while an empty last part
// is refused. A failed lookup returns a placeholder that answers true to IsNullObject, never a
// null pointer, so callers can chain calls without checking.
TEST_F(UISceneBuilderTest, LookupsFollowDottedNamesAndFallBackToPlaceholders) {
    ASSERT_TRUE(builder.CreateScene("Main", &recorder, &root));
    Tavo::UIBase* play = builder.GetObject("Panel.Play", &root);
    EXPECT_FALSE(play->IsNullObject());
    EXPECT_EQ(builder.GetObject("Panel..Play", &root), play);
    EXPECT_EQ(builder.GetObject("..Panel.Play", &root), play);

    // The trailing dot leaves no name to look for, which is reported as bad arguments and not as a
    // missing element.
    Tavo::UIBase* placeholder = builder.GetObject("Panel.", &root);
    EXPECT_TRUE(placeholder->IsNullObject());
    EXPECT_NE(builder.GetLastReport().find("invalid arguments"), std::string::npos);
    EXPECT_TRUE(builder.GetObject("Panel.Nope", &root)->IsNullObject());
    EXPECT_NE(builder.GetLastReport().find("not found"), std::string::npos);
    EXPECT_TRUE(builder.GetObject("", &root)->IsNullObject());
    EXPECT_TRUE(builder.GetObject("Panel", nullptr)->IsNullObject());

    // A text asked for as a button gives the shared placeholder button; using it is harmless.
    Tavo::UIButton* wrong = builder.GetButton("Caption", &root);
    EXPECT_TRUE(wrong->IsNullObject());
    // Wrong type and unknown name end at the very same object, so a pointer comparison is enough
    // here.
    EXPECT_EQ(wrong, builder.GetButton("Nothing", &root));
    wrong->SetLabelText("x");
    wrong->Resize(1, 2, 3, 4);
    // The rectangle stays empty after Resize. Since the placeholder is shared, a size kept from
    // one caller would show up in the next failed lookup.
    EXPECT_EQ(wrong->GetRect(), Tavo::Rect());
}

TEST_F(UISceneBuilderTest, SceneErrorsAndSingleElementScenes) {
    EXPECT_FALSE(builder.CreateScene("", &recorder, &root));
    EXPECT_NE(builder.GetLastReport().find("not an SD object"), std::string::npos);
    EXPECT_FALSE(builder.CreateScene("Nope", &recorder, &root));
    // "Empty" exists but its CHILDREN list has no entries, and a scene that yields no element
    // counts as a failure.
    EXPECT_FALSE(builder.CreateScene("Empty", &recorder, &root));
    EXPECT_FALSE(builder.CreateScene("Main", &recorder, nullptr));
    // None of the failed calls above may leave a half-built element behind.
    EXPECT_TRUE(root.GetChildren().empty());

    // "Single" carries a TYPE itself and has no CHILDREN, so the scene is one element, added to
    // root under the scene's own name.
    ASSERT_TRUE(builder.CreateScene("Single", &recorder, &root));
    EXPECT_EQ(builder.GetButton("Single", &root)->message, "single");

    // The path starts at the scene name and no container is involved, so the caller owns the
    // result and deletes it.
    Tavo::UIBase* object = builder.CreateObject("Main.Panel.Play", nullptr);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->name, "Play");
    delete object;
    EXPECT_EQ(builder.CreateObject("Main", nullptr), nullptr);  // a grouping is no element
}

// A group name must end in an underscore, digits and an x of either case; the digits are the
// factor. "A_B_4x" gives 4 because the last underscore counts, and "_3x" shows that the part
// before it may be empty. No digits, text after the x, a line break in the name or a number too
// large for an int give -1.
TEST_F(UISceneBuilderTest, GroupPatternSelectsByFactorSuffix) {
    struct Case {
        const char* name;
        int factor;
    };
    for (const Case& c : {Case{"Shop_2x", 2}, Case{"Shop_1X", 1}, Case{"Shop_12x", 12}, Case{"Shop", -1},
                          Case{"Shop_x", -1}, Case{"Shop_2xy", -1}, Case{"Shop_99999999999x", -1},
                          Case{"_3x", 3}, Case{"A_B_4x", 4}, Case{"A_4_x", -1}, Case{"Sh\nop_2x", -1}, Case{"_x", -1}})
        EXPECT_EQ(builder.GetGroupResolution(c.name), c.factor) << c.name;
    // A downloaded scene can name a group of any length: no recursion per character.
    EXPECT_EQ(builder.GetGroupResolution(std::string(60000, 'a') + "_2x"), 2);
    // There is no underscore here, and the digits would not fit an int either.
    EXPECT_EQ(builder.GetGroupResolution(std::string(60000, '1') + "x"), -1);

    class Loader : public Tavo::IUIGroupLoader {
    public:
        int LoadGroupByName(const std::string& name) override {
            loaded.push_back(name);
            // A result other than 0 means the group was loaded.
            return name == "Shop_2x" ? 1 : 0;
        }
        std::vector<std::string> loaded;
    } loader;
    // Factor 3 makes both test groups differ from the native resolution: "Shop_2x" is let through
    // silently, "Shop_1X" is reported.
    Tavo::UILibSceneBuilder tripled(3);
    tripled.SetGroupLoader(&loader);
    EXPECT_TRUE(tripled.LoadGroup("Shop_2x"));
    EXPECT_TRUE(tripled.GetLastReport().empty());  // the fallback factor is never reported
    EXPECT_FALSE(tripled.LoadGroup("Shop_1X"));
    EXPECT_NE(tripled.GetLastReport().find("does not match the native resolution of 3X"), std::string::npos);
    // Every group of the scene is asked for, also after a failure.
    loader.loaded.clear();
    EXPECT_FALSE(tripled.LoadStreamGroups("Grouped"));
    // Both names arrive in the order of the keys "a" and "b".
    EXPECT_EQ(loader.loaded, (std::vector<std::string>{"Shop_2x", "Shop_1X"}));
    // "Main" has no STREAM_GROUPS entry; having nothing to load is a success.
    EXPECT_TRUE(tripled.LoadStreamGroups("Main"));
}

TEST_F(UISceneBuilderTest, TouchesOnTheBuiltScene) {
    ASSERT_TRUE(builder.CreateScene("Main", &recorder, &root));
    Tavo::UIButton* play = builder.GetButton("Panel.Play", &root);
    Tavo::TouchRecord touch;
    touch.x = 10;
    touch.y = 10;
    play->TouchBegan(&touch);
    EXPECT_EQ(play->currentImage, &play->downImage);
    EXPECT_TRUE(recorder.events.empty());  // nothing before the release
    play->mHovered = true;                  // the manager says the touch is over the button
    play->TouchEnded(&touch);
    EXPECT_EQ(play->currentImage, &play->upImage);
    ASSERT_EQ(recorder.events, (std::vector<std::string>{"msg:play"}));

    recorder.events.clear();
    play->TouchBegan(&touch);
    play->mHovered = false;  // released off the button
    play->TouchEnded(&touch);
    EXPECT_TRUE(recorder.events.empty());

    auto* slider = dynamic_cast<Tavo::UISlider*>(builder.GetObject("Panel.Volume", &root));
    ASSERT_NE(slider, nullptr);
    // The slider is 200 wide, so x = 50 gives 50 / 200 = 0.25. The 20 wide thumb is centred on the
    // touch at 50 - 10 = 40, and the fill grows to width 50 while keeping the y and height of its
    // description.
    touch.x = 50;
    slider->TouchBegan(&touch);
    EXPECT_FLOAT_EQ(slider->value, 0.25f);
    EXPECT_EQ(slider->thumb->mX, 40);
    EXPECT_EQ(slider->fillImage.mBounds, Tavo::Rect(0, 5, 50, 10));
    slider->TouchBegan(&touch);  // same value: nothing reported
    // Dragging the thumb: thumb at 90, touch at 10 of it gives q = 110.
    slider->thumb->mX = 90;
    touch.x = 10;
    slider->thumb->TouchMoved(&touch);
    // 110 of 200 is 0.55.
    EXPECT_FLOAT_EQ(slider->value, 0.55f);
    // Far beyond the right end: the value stops at 1.
    touch.x = 5000;
    slider->thumb->TouchMoved(&touch);
    EXPECT_FLOAT_EQ(slider->value, 1.0f);
    // One event for each change, 0.25, 0.55 and 1.0; the repeated touch in between added none.
    ASSERT_EQ(recorder.events.size(), 3u);
    EXPECT_EQ(recorder.events[0], "slider:volume:0.250000");

    recorder.events.clear();
    auto* music = dynamic_cast<Tavo::UICheckBox*>(builder.GetObject("Panel.Music", &root));
    ASSERT_NE(music, nullptr);
    // A check box flips and reports as soon as the touch begins, unlike the button, which waits
    // for the release. The touch still has x = 5000, so the box does not test the position itself.
    music->TouchBegan(&touch);
    music->TouchBegan(&touch);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"check:music:1", "check:music:0"}));
}

// A description read into an element, parsed from its JSON text.
struct Description {
    Tavo::StructuredData tree;
    // Takes the text by value, so the two pointers given to the reader stay valid for the whole
    // parse.
    explicit Description(std::string json)
    {
        Tavo::JsonReader reader;
        EXPECT_TRUE(reader.Parse(json.data(), json.data() + json.size(), tree, nullptr)) << json;
    }
    // The node belongs to tree. A temporary Description lives until the end of the full
    // expression, which covers a LoadProperties call that takes Root() directly.
    const Tavo::UINode* Root() const { return tree.GetRoot(); }
};

// "BOUNDS" and "VISIBLE" keep what they do not name, and what is not of their type.
TEST(UIElementDescriptionTest, BoundsAndVisibilityKeepWhatTheyDoNotNameOrCannotRead)
{
    // In the second case 10.5 is no integer, so x stays 0 while h is still read as 7. In the third
    // the number 0 is no boolean, so the button stays visible.
    struct Case {
        const char* json;
        Tavo::Rect bounds;
        bool visible;
    } const cases[] = {
        {R"({"BOUNDS": {"x": 10, "w": 100}})", {10, 0, 100, 0}, true},
        {R"({"BOUNDS": {"x": 10.5, "h": 7}})", {0, 0, 0, 7}, true},
        {R"({"VISIBLE": 0})", {0, 0, 0, 0}, true},
        {R"({"VISIBLE": false})", {0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new button for each case, so that every one starts from a zero rectangle and visible.
        Tavo::UIButton button(nullptr);
        ASSERT_TRUE(button.LoadProperties(Description(c.json).Root()));
        EXPECT_EQ(Tavo::Rect(button.mX, button.mY, button.mWidth, button.mHeight), c.bounds);
        EXPECT_EQ(button.mVisible, c.visible);
    }
}

// A second description without "SOUND" silences the button, while its message stays; the look
// follows the pointer off and back onto a held button, and one release over it sends one message.
TEST(UIButtonTest, ASecondDescriptionDropsTheSoundKeepsTheMessageAndTheLookFollowsThePointer)
{
    Recorder recorder;
    Tavo::UIButton button(&recorder);
    ASSERT_TRUE(button.LoadProperties(Description(R"({"MSG": "go", "SOUND": "Play_tap"})").Root()));
    EXPECT_EQ(button.sound, "Play_tap");
    ASSERT_TRUE(button.LoadProperties(Description(R"({"BOUNDS": {"w": 50, "h": 20}})").Root()));
    EXPECT_EQ(button.sound, "");
    EXPECT_EQ(button.message, "go");
    EXPECT_FALSE(button.LoadProperties(nullptr));

    Tavo::TouchRecord touch;
    button.TouchBegan(&touch);
    EXPECT_EQ(button.currentImage, &button.downImage);
    // Leaving changes the look only; the button is still held, which is why MouseEnter can bring
    // the pressed image back.
    button.MouseLeave();
    EXPECT_EQ(button.currentImage, &button.upImage);
    button.MouseEnter();
    EXPECT_EQ(button.currentImage, &button.downImage);
    button.mHovered = true;
    button.TouchEnded(&touch);
    EXPECT_EQ(button.currentImage, &button.upImage);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"msg:go"}));
}

// Vertical values count from the bottom: at height 100, y = 25 gives (100 - 25) / 100 = 0.75. The
// 10 high thumb is centred at 25 - 5 = 20, and the fill covers 25 to 100, a height of 75.
TEST(UISliderTest, VerticalSliderFillsFromTheBottom) {
    Tavo::UISlider slider(nullptr);
    slider.vertical = true;
    slider.Resize(0, 0, 20, 100);
    slider.thumb->Resize(0, 0, 20, 10);
    Tavo::TouchRecord touch;
    touch.y = 25;
    slider.TouchBegan(&touch);
    EXPECT_FLOAT_EQ(slider.value, 0.75f);
    EXPECT_EQ(slider.thumb->mY, 20);
    EXPECT_EQ(slider.fillImage.mBounds.mY, 25);
    EXPECT_EQ(slider.fillImage.mBounds.mHeight, 75);
    // With noInput set the touch is ignored; y = 90 would otherwise have given 0.1.
    slider.noInput = true;
    touch.y = 90;
    slider.TouchBegan(&touch);
    EXPECT_FLOAT_EQ(slider.value, 0.75f);
}

}  // namespace
