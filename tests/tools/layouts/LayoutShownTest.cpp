/*
 * Exercises two layout checks on small hand-built layouts: NodesThatDrawNothing, which reports
 * nodes with nothing to show, and ControlsCoveringControls, which reports a control lying over
 * another. Each test wraps its nodes with Holding, runs one check and passes the list through
 * OnlyFinding, which turns it into one string to compare. The overlap tests keep changing the same
 * layout between checks, so an assertion there depends on the changes made above it. They also
 * compare whole finding texts, which pins the wording, the node paths and the state names.
 */
#include "tools/layouts/LayoutShown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ScreenLayouts {
namespace {

// Puts the node under a 640 by 960 root. The file name and the root's name come back in the
// findings as "Test/Layer_Test.csb: Root/...", so changing either breaks the expected texts below.
Layout Holding(LayoutNode node)
{
    Layout layout;
    layout.file = "Test/Layer_Test.csb";
    layout.root = Make("Layout", "Root");
    layout.root.Set("size", Numbers{640, 960});
    layout.root.Add(std::move(node));
    return layout;
}

// The one finding a layout holding `node` gives, or "" when it gives none; more than one fails.
std::string OnlyFinding(const std::vector<std::string>& findings)
{
    // EXPECT_LE does not end the test, and its message is built only on failure, when a second
    // finding exists to be printed.
    EXPECT_LE(findings.size(), 1u) << (findings.empty() ? std::string() : findings[1]);
    return findings.empty() ? std::string() : findings[0];
}

// Every row gets a layout of its own, so a finding can only come from that row's node. The two
// empty "Node" rows show that the name matters: "Particle_HighScore" is refused as a particle
// holder, while "Node_Anchor" passes.
TEST(LayoutShownTest, EachKindOfNodeMeantToBeSeenIsRefusedWithNothingToDrawAndPassesWithIt)
{
    // The disabled tint is set so that the missing plate is the one thing left to report; the row
    // with a plate but no tint tests the opposite half.
    const LayoutNode plainButton = Sized("Button", "Btn", 320, 480, 100, 60).Set("disabledColor", kDisabledButtonTint);
    struct Case {
        const char* what;
        LayoutNode node;
        const char* why;  // "" when the node draws
    } cases[] = {
        {"an image view without a picture", Image("Image_Icon", 100, 100, 40, 40, Numbers{255, 255, 255}),
         "(ImageView) has no picture"},
        {"an image view showing a frame", FrameImage("Image_Icon", 100, 100, 40, 40, kCoinIconFrame), ""},
        {"an image view its screen fills",
         Image("Image_Icon", 100, 100, 40, 40, Numbers{255, 255, 255}).FilledAtRunTime("the player's picture"), ""},
        {"an image view with a picture but no size", FrameImage("Image_Icon", 100, 100, 0, 40, kCoinIconFrame),
         "(ImageView) has no size"},
        {"a sprite without a picture", Make("Sprite", "Sprite_Back"), "(Sprite) has no picture"},
        {"a loading bar without a bar picture", Sized("LoadingBar", "LoadingBar_Time", 320, 40, 600, 18),
         "(LoadingBar) has no bar picture"},
        {"a bar", Bar("LoadingBar_Time", 320, 40, 600, 18, Numbers{0, 200, 0}), ""},
        {"a check box without its pictures", Sized("CheckBox", "CheckBox_All", 90, 180, 48, 48),
         "(CheckBox) has no box and tick pictures"},
        {"a check box with a box but no tick",
         Sized("CheckBox", "CheckBox_All", 90, 180, 48, 48).Set("background", std::string(kCheckBoxFrame)),
         "(CheckBox) has no box and tick pictures"},
        {"a tick box", TickBox("CheckBox_All", 90, 180, 48), ""},
        {"a button with nothing on it", plainButton, "(Button) has nothing to draw"},
        {"a button with a plate but no disabled look",
         Sized("Button", "Btn", 320, 480, 100, 60).Add(Panel("Btn_Plate", 0, 0, 100, 60, Numbers{1, 2, 3})),
         "(Button) has no disabled look"},
        {"a plate button", ButtonNode("Btn", "Text_Btn", "OK", 320, 480, 100, 60, Numbers{1, 2, 3}), ""},
        {"a particle node without an effect", Make("Particle", "Particle_Stars"), "(Particle) names no effect"},
        {"an empty particle holder", Sized("Node", "Particle_HighScore", 260, 200, 10, 10),
         "(Node) is a particle holder with no effect"},
        {"a particle effect", Particles("Particle_HighScore", 260, 200, kHighScoreSparklesEffect), ""},
        {"an empty node that is no particle holder", Sized("Node", "Node_Anchor", 10, 10, 10, 10), ""},
    };
    for (const Case& c : cases) {
        // Adds the row's description to any failure inside this pass of the loop, including one
        // raised within OnlyFinding.
        SCOPED_TRACE(c.what);
        const std::string finding = OnlyFinding(NodesThatDrawNothing(Holding(c.node)));
        if (std::string(c.why).empty()) {
            EXPECT_EQ(finding, "");
        } else {
            // Searching backwards from position 0 can match only at the start, so this is a
            // "begins with" test.
            EXPECT_EQ(finding.rfind("Test/Layer_Test.csb: Root/", 0), 0u) << finding;
            EXPECT_NE(finding.find(c.why), std::string::npos) << finding;
        }
    }
}

TEST(LayoutShownTest, AControlOverAnotherIsRefusedWhereBothAreShownAndNotWhereOneIsHiddenOrApart)
{
    // The position is the button's centre: at (200, 330) a 180 by 70 button spans x 110 to 290 and
    // y 295 to 365.
    const auto button = [](const std::string& name, double x, double y) {
        return ButtonNode(name, "Text_" + name, "", x, y, 180, 70, Numbers{1, 2, 3});
    };
    // CANCEL's top edge runs into WATCH's bottom one: the lower is the one drawn first.
    Layout layout = Holding(button("Btn_Watch", 200, 330));
    // Spans x 230 to 410 and y 245 to 315, so it shares x 230 to 290 and y 295 to 315 with WATCH.
    // Being added later, it is the one named as covering.
    layout.root.Add(button("Btn_Cancel", 320, 280));
    EXPECT_EQ(OnlyFinding(ControlsCoveringControls(layout)),
              "Test/Layer_Test.csb: Root/Btn_Cancel covers Root/Btn_Watch in the placed state");
    // Clear of each other, or touching at an edge only.
    layout.root.children.back().Set("position", Numbers{320, 260});
    // CANCEL's top is now 260 + 35 = 295, exactly WATCH's bottom 330 - 35, and a shared edge does
    // not count as covering.
    EXPECT_EQ(OnlyFinding(ControlsCoveringControls(layout)), "");
    // Hidden until its screen shows it instead of the other.
    layout.root.children.back().Set("position", Numbers{320, 280}).Set("visible", false);
    // The overlapping position is restored first, so only the hidden flag can explain the empty
    // result.
    EXPECT_EQ(OnlyFinding(ControlsCoveringControls(layout)), "");
    // A control on the panel that holds it is drawn over it and takes its own taps.
    LayoutNode panel = Panel("Panel_Card", 0, 0, 400, 400, Numbers{1, 2, 3}).Set("touchEnabled", true);
    panel.Add(button("Btn_Use", 200, 200));
    EXPECT_EQ(OnlyFinding(ControlsCoveringControls(Holding(panel))), "");
}

TEST(LayoutShownTest, TheAnimationsStatesDecideWhatIsShownAndWhere)
{
    const auto button = [](const std::string& name, double x) {
        return ButtonNode(name, "Text_" + name, "", x, 60, 180, 70, Numbers{1, 2, 3});
    };
    // YES spans x 160 to 340 and NO, added next, 270 to 450, so they overlap as placed. Neither
    // check below expects a "placed state" finding: once a layout has animations, their states are
    // what is reported.
    Layout layout = Holding(button("Btn_Yes", 250));
    layout.root.Add(button("Btn_No", 360));
    layout.animations = {{"animation_one", 0, 9}, {"animation_two", 10, 19}};
    // Both shown only in the second state, where YES moves aside.
    layout.tracks = {
        Track{"Btn_No", "visible", {{0, false}, {10, true}}},
        Track{"Btn_Yes", "position", {{0, Numbers{250, 60}}, {9, Numbers{250, 60}}, {10, Numbers{140, 60}}}}};
    // In the first state NO is hidden; in the second YES at 140 ends at x 230, short of NO's left
    // edge at 270.
    EXPECT_EQ(OnlyFinding(ControlsCoveringControls(layout)), "");
    // Without the move they overlap there.
    layout.tracks.pop_back();
    // The position track was the last one, so NO's visibility track remains and keeps the first
    // state free of findings.
    EXPECT_EQ(OnlyFinding(ControlsCoveringControls(layout)),
              "Test/Layer_Test.csb: Root/Btn_No covers Root/Btn_Yes in animation_two");
}

TEST(LayoutShownTest, AScrimCoversOnPurposeWithItsReasonAndScrollAreasKeepTheirDragsBesideControls)
{
    Layout layout = Holding(ButtonNode("Btn_Slot", "Text_Slot", "", 320, 700, 150, 200, Numbers{1, 2, 3}));
    LayoutNode scrim = Panel("Panel_Scrim", 0, 0, 640, 960, Numbers{0, 0, 0}, 150).Set("touchEnabled", true);
    layout.root.Add(scrim);
    EXPECT_EQ(OnlyFinding(ControlsCoveringControls(layout)),
              "Test/Layer_Test.csb: Root/Panel_Scrim covers Root/Btn_Slot in the placed state");
    // Add was given a copy of the scrim, so the reason has to be set on the node inside the
    // layout, not on the local variable.
    layout.root.children.back().CoversOnPurpose("a modal scrim: a tap outside the card closes it");
    EXPECT_EQ(OnlyFinding(ControlsCoveringControls(layout)), "");
    // A close button on a list's corner: the list scrolls under the rest of its box.
    LayoutNode list = Sized("ScrollView", "ScrollView_Items", 320, 480, 560, 700);
    Layout withList = Holding(list);
    // The list spans x 40 to 600 and y 130 to 830, the button x 555 to 605 and y 785 to 835, so
    // they do overlap at the corner; the button passes because it lies over a scroll area.
    withList.root.Add(ButtonNode("Btn_Close", "Text_Close", "X", 580, 810, 50, 50, Numbers{1, 2, 3}));
    EXPECT_EQ(OnlyFinding(ControlsCoveringControls(withList)), "");
    // But a list over a button takes the button's taps.
    Layout overButton = Holding(ButtonNode("Btn_Under", "Text_Under", "", 320, 480, 100, 60, Numbers{1, 2, 3}));
    // The same list, now added after the button and so drawn over it: the allowance for scroll
    // areas works in one direction only.
    overButton.root.Add(list);
    EXPECT_EQ(OnlyFinding(ControlsCoveringControls(overButton)),
              "Test/Layer_Test.csb: Root/ScrollView_Items covers Root/Btn_Under in the placed state");
}

}  // namespace
}  // namespace ScreenLayouts
