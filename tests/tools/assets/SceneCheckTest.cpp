/*
 * Hand-built scene trees go through SceneElementsShowingNothing, and the findings it returns are
 * compared as exact text, so a change of wording fails here as surely as a change of rule. The
 * same check then runs over two complete pages, which must give no findings. The last test leaves
 * the check aside and compares the JSON of a small tree with a full expected string. Boxes are
 * given in page coordinates throughout, for children as well as for their parents.
 */
#include "tools/assets/scenes/SceneNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/assets/scenes/DailyChallengeScene.h"
#include "tools/assets/scenes/MessageCenterScene.h"

namespace Tavo::DefaultAssets {
namespace {

constexpr SceneColour kGrey{90, 90, 110, 255};

// Wraps the elements of a case in a root of 640 by 960 at the origin. The expected findings start
// at the element below it, as in "test: .tick", so the name "page" never shows up in them.
SceneNode Page(std::vector<SceneNode> children) { return SceneGroup("page", {0, 0, 640, 960}, std::move(children)); }

// Takes the node by value and hands back the changed copy, so a case can wrap a builder call in
// place.
SceneNode Filled(SceneNode node, const std::string& by)
{
    node.filledBy = by;
    return node;
}

// Starts as a childless group and then changes its type, so only the effect name decides the
// outcome: an empty id is refused, while a named effect passes without any children.
SceneNode Effect(const std::string& id)
{
    SceneNode node = SceneGroup("sparkles", {0, 0, 100, 100});
    node.type = "PIE";
    node.effect = id;
    return node;
}

TEST(SceneCheckTest, EachKindOfElementThatShowsNothingOrAStandInIsRefusedAndPassesWithItsArt)
{
    // Neither square nor thin, and shared by parents and children alike, so a block given this box
    // covers its parent exactly and counts as a plate.
    const SceneBox box{100, 100, 200, 80};
    struct Case {
        const char* what;
        SceneNode page;
        const char* finding;  // "" when the page passes
    } cases[] = {
        {"a button with a plate and a price the page writes",
         Page({SceneButton("retry", "RETRY", box, {SceneBlock("face", box, kGrey), SceneLabel("price", box)})}),
         "test: .retry is a button with no label or picture"},
        {"a button with its caption",
         Page({SceneButton("retry", "RETRY", box,
                           {SceneBlock("face", box, kGrey), SceneCaption("label", box, "RETRY")})}),
         ""},
        {"a button with a picture", Page({SceneButton("close", "close", box, {ScenePicture("x", box, "IMAGE_X")})}),
         ""},
        {"a button whose caption the page writes, saying so",
         Page({Filled(SceneButton("tab", "", box, {SceneLabel("name", box)}), "the tab's name")}), ""},
        {"an empty group", Page({SceneGroup("boosts", box)}), "test: .boosts draws nothing"},
        {"an empty group the page fills, saying what with", Page({Filled(SceneGroup("gem", box), "the gem's picture")}),
         ""},
        {"an empty group hidden at rest", Page({SceneGroup("grant", box, {}, false)}), "test: .grant draws nothing"},
        {"a square block on its own", Page({SceneBlock("tick", {100, 100, 30, 30}, kGrey)}),
         "test: .tick is a plain block standing where a picture belongs"},
        {"the same square as a picture", Page({ScenePicture("tick", {100, 100, 30, 30}, "IMAGE_TICK")}), ""},
        {"a block as large as its parent (a plate)", Page({SceneGroup("bar", box, {SceneBlock("plate", box, kGrey)})}),
         ""},
        {"a block under a later element of its parent (a backdrop)",
         Page({SceneBlock("shadow", box, kGrey), SceneLabel("score", {110, 110, 100, 40})}), ""},
        {"a block over an earlier element is no backdrop",
         Page({SceneLabel("score", {110, 110, 100, 40}), SceneBlock("shadow", box, kGrey)}),
         "test: .shadow is a plain block standing where a picture belongs"},
        {"a thin line", Page({SceneBlock("divider", {0, 100, 640, 2}, kGrey)}), ""},
        {"a block holding its own elements", Page({SceneBlock("header", box, kGrey, {SceneLabel("coins", box)})}), ""},
        {"a particle element naming no effect", Page({Effect("")}), "test: .sparkles names no effect"},
        {"a particle element with its effect", Page({Effect("PIEFFECT_STARS")}), ""},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> findings = SceneElementsShowingNothing("test", c.page);
        // Joining the findings lets one comparison catch a missing, a wrong and a surplus finding,
        // and prints them all on failure.
        std::string all;
        for (const std::string& finding : findings)
            all += finding + "\n";
        // Each finding was joined with a newline, so the expected text gets one too, but a passing
        // case must stay wholly empty or it would be compared with a lone newline. EXPECT lets the
        // remaining cases run after a mismatch.
        EXPECT_EQ(all, c.finding[0] ? std::string(c.finding) + "\n" : std::string()) << c.what;
    }
}

// The program's own pages, as the default resources write them, show something in every element.
TEST(SceneCheckTest, TheShippedPagesShowSomethingInEveryElement)
{
    // Comparing with an empty list, not just testing for emptiness, makes a failure print the
    // elements at fault.
    EXPECT_EQ(SceneElementsShowingNothing("dailyChallenge", DailyChallengeSceneElements()), std::vector<std::string>{});
    EXPECT_EQ(SceneElementsShowingNothing("Message_Center", MessageCenterSceneElements()), std::vector<std::string>{});
}

// A scene's elements are written with their places relative to their parents, and a page writes
// its own kind and look only where it has them.
TEST(SceneCheckTest, AnElementIsWrittenRelativeToItsParentWithItsLook)
{
    // The label at 40, 810 inside the bar at 20, 800 must come out at 20, 10, and the coin at 300,
    // 800 at 280, 0. The coin's 60 by 40 box holds a 40 by 40 image at x 10, half of the 20 left
    // over.
    SceneNode root = SceneGroup("scene", {0, 0, 640, 960},
                                {SceneGroup("bar", {20, 800, 600, 100},
                                            {SceneCaption("label", {40, 810, 200, 40}, "PLAY"),
                                             ScenePicture("coin", {300, 800, 60, 40}, "IMAGE_COIN")})});
    // With this off, the expected text opens straight at CHILDREN, with no TYPE or BOUNDS for the
    // root, while the bar below it has both.
    root.placed = false;
    // The whole string is compared, so key order and spacing count as well as the values.
    EXPECT_EQ(
        root.Json(),
        "{\"CHILDREN\": {\"0\": \"bar\"}, \"bar\": {\"TYPE\": \"Image\", \"BOUNDS\": {\"x\": 20, \"y\": 800, \"w\": "
        "600, \"h\": 100}, \"CHILDREN\": {\"0\": \"label\", \"1\": \"coin\"}, \"label\": {\"TYPE\": \"Text\", "
        "\"TEXT\": {\"ID\": \"FONT_EXPORT_TXT_SMALL\", \"BOUNDS\": {\"x\": 0, \"y\": 0, \"w\": 200, \"h\": 40}, "
        "\"TEXT\": \"PLAY\", \"JUSTIFICATION\": 1, \"CENTER_VERT\": true, \"TINT\": {\"r\": 255, \"g\": 255, "
        "\"b\": 255, \"a\": 255}, \"SCALE\": 2}, \"BOUNDS\": {\"x\": 20, \"y\": 10, \"w\": 200, \"h\": 40}}, "
        "\"coin\": {\"TYPE\": \"Image\", \"IMAGE\": {\"ID\": \"IMAGE_COIN\", \"BOUNDS\": {\"x\": 10, \"y\": 0, "
        "\"w\": 40, \"h\": 40}}, \"BOUNDS\": {\"x\": 280, \"y\": 0, \"w\": 60, \"h\": 40}}}}");
}

}  // namespace
}  // namespace Tavo::DefaultAssets
