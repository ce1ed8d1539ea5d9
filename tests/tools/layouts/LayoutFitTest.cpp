/*
 * Runs LabelsThatDoNotFit over small layouts built in memory and compares its findings with spans
 * worked out by hand. Each fitting test builds a Layout, passes it on with the FixedPitch measure
 * and reads the returned strings, where an empty list means that the labels fit. Because that
 * measure is plain arithmetic, the expected numbers are exact and depend on no installed font. The
 * last test alone takes a real font from SystemFontMeasure, and so it checks relations between
 * sizes instead of fixed spans.
 */
#include "tools/layouts/LayoutFit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ScreenLayouts {
namespace {

// Every character is 10 points wide at font size 10, lines are 12 apart and 10 high: the findings
// follow from the numbers alone.
TextMeasure FixedPitch()
{
    TextMeasure measure;
    // The length is counted in bytes, so the labels here keep to ASCII; a multi-byte character
    // would measure as several.
    measure.width = [](const std::string& line, double fontSize) { return static_cast<double>(line.size()) * fontSize; };
    measure.lineHeight = [](double fontSize) { return fontSize * 1.2; };
    measure.glyphHeight = [](double fontSize) { return fontSize; };
    return measure;
}

Layout OneButton(const std::string& label, double width)
{
    Layout layout;
    layout.file = "Test/Layer_Button.csb";
    layout.root = Make("Layout", "Root");
    layout.root.Set("size", Numbers{640, 960});
    layout.root.Add(ButtonNode("Btn_Test", "Text_Test", label, 320, 480, width, 54, Numbers{1, 2, 3}));
    // The label is the last child of the button just added, hence the two back() calls. Font size
    // 10 makes it ten points wide for each character.
    layout.root.children.back().children.back().Set("fontSize", 10.0);
    return layout;
}

TEST(LayoutFitTest, ALabelWiderThanItsButtonIsNamedAndOneThatFitsIsNot)
{
    // "ITEM BOX" has 8 characters and measures 80, which fits 100 but not 60. "A" measures 10 and
    // misses a button of 8.
    struct Case {
        const char* label;
        double buttonWidth;
        bool fits;
    } cases[] = {{"ITEM BOX", 100, true}, {"ITEM BOX", 60, false}, {"A", 8, false}, {"", 1, true}};
    for (const Case& c : cases) {
        std::vector<std::string> findings = LabelsThatDoNotFit(OneButton(c.label, c.buttonWidth), FixedPitch());
        EXPECT_EQ(findings.empty(), c.fits) << c.label << " in " << c.buttonWidth;
        if (!c.fits) {
            // Ends the test on a wrong count, so findings[0] is not read from an empty list.
            ASSERT_EQ(findings.size(), 1u);
            EXPECT_NE(findings[0].find("Text_Test \"" + std::string(c.label) + "\""), std::string::npos) << findings[0];
        }
    }
}

TEST(LayoutFitTest, TextsSetAtRunTimeAreMeasuredAndLabelsAreMeasuredInTheBoxTheyStandIn)
{
    Layout layout;
    layout.file = "Test/Layer_Hud.csb";
    layout.root = Make("Layout", "Root");
    layout.root.Set("size", Numbers{200, 100});
    // The label stands at 0,0 in this holder, so its texts centre on x 150 of the root. "MUCH TOO
    // LONG" is 130 wide and spans 85..215.
    LayoutNode holder = Make("Node", "Node_Holder");
    holder.Set("position", Numbers{150, 50});
    // "1:00" fits at 150 ± 20; "FAST!" ends at 175; the long text passes the right edge at 200.
    holder.Add(Label("Text_Clock", "1:00", 0, 0, 10).Shows({"FAST!", "MUCH TOO LONG"}));
    layout.root.Add(holder);
    // A scroll view's labels stand in its inner container, taller than the view itself.
    LayoutNode scroll = Sized("ScrollView", "ScrollView_List", 100, 50, 200, 100);
    // The row at y 900 is inside the inner height of 1000 but far outside the view's 100. Measured
    // against the view, it would add a second finding.
    scroll.Set("innerSize", Numbers{200, 1000});
    scroll.Add(Label("Text_Row", "ROW", 100, 900, 10));
    layout.root.Add(scroll);
    std::vector<std::string> findings = LabelsThatDoNotFit(layout, FixedPitch());
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_NE(findings[0].find("\"MUCH TOO LONG\""), std::string::npos) << findings[0];
}

TEST(LayoutFitTest, AWrappingAreaRefusesAWordWiderThanItAndATooTallText)
{
    Layout layout;
    layout.file = "Test/Layer_Text.csb";
    layout.root = Make("Layout", "Root");
    layout.root.Set("size", Numbers{640, 960});
    // On one line this text would take 260, but its longest word takes 50, so it wraps within 100.
    // The area height of 0 must not count as a limit.
    layout.root.Add(Label("Text_Wraps", "many short words wrap well", 320, 480, 10).Set("areaSize", Numbers{100, 0}));
    layout.root.Add(Label("Text_Word", "unbreakableword", 320, 300, 10).Set("areaSize", Numbers{100, 0}));
    layout.root.Add(Label("Text_Tall", "one two three four", 320, 600, 10).Set("areaSize", Numbers{100, 20}));
    // Text and area are those of Text_Tall; only the overflow setting spares it a finding.
    layout.root.Add(Label("Text_Shrinks", "one two three four", 320, 700, 10)
                        .Set("areaSize", Numbers{100, 20})
                        .Set("overflow", std::string("shrink")));
    std::vector<std::string> findings = LabelsThatDoNotFit(layout, FixedPitch());
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_NE(findings[0].find("Text_Word"), std::string::npos) << findings[0];
    EXPECT_NE(findings[1].find("Text_Tall"), std::string::npos) << findings[1];
}

// A screen (the design window's size) holding a bar whose left part lies past the window's left
// edge, as a slid-in panel does, and a label that the case puts in one of the ways that cut it.
Layout ScreenWith(const std::function<void(LayoutNode& bar)>& place)
{
    Layout layout;
    layout.file = "Test/Layer_Screen.csb";
    layout.root = Make("Layout", "Root");
    layout.root.Set("size", Numbers{640, 960});
    // The position is the bar's centre: 300 less half of 800 gives the left edge -100, and 480
    // less half of 200 gives the bottom 380. A point of the bar is therefore at x - 100, y + 380
    // in the window.
    LayoutNode bar = Sized("Layout", "Panel_Bar", 300, 480, 800, 200);
    place(bar);
    layout.root.Add(bar);
    return layout;
}

TEST(LayoutFitTest, ALabelIsRefusedOverItsNeighboursAndPastTheWindowsEdgeWithTheTextsItShowsAtRunTime)
{
    // The bar spans -100..700 x 380..580 in the window; its own points 100..740 are the window's
    // 0..640. What runs into a neighbour is told in the window's points; a pair of labels that
    // meet is named once, at the first of them.
    const struct Case {
        const char* what;
        std::function<void(LayoutNode&)> place;
        const char* finding;  // what the one finding names; null when the label fits
    } cases[] = {
        {"a label clear of its button",
         [](LayoutNode& bar) {
             // At window x 300 this spans 285..315, and the button starts at 350.
             bar.Add(Label("Text_Note", "TEN", 400, 100, 10));
             bar.Add(ButtonNode("Btn_Go", "Text_Go", "GO", 480, 100, 60, 40, Numbers{1, 2, 3}, 10));
         },
         nullptr},
        {"a served text running into the button beside it",
         [](LayoutNode& bar) {
             bar.Add(Label("Text_Note", "TEN", 400, 100, 10).Shows({"TWENTY COINS"}));
             bar.Add(ButtonNode("Btn_Go", "Text_Go", "GO", 480, 100, 60, 40, Numbers{1, 2, 3}, 10));
         },
         "Text_Note \"TWENTY COINS\" at 10 spans 240..360 x 475..485 over Btn_Go (350..410 x 460..500)"},
        {"a chosen tab's longer title over the next tab's",
         [](LayoutNode& bar) {
             bar.Add(Label("Text_TabOne", "ONE", 300, 150, 10).Shows({"ONE CHOSEN"}));
             bar.Add(Label("Text_TabTwo", "TWO", 360, 150, 10));
         },
         "Text_TabOne \"ONE CHOSEN\" at 10 spans 150..250 x 525..535 over Text_TabTwo (245..275 x 525..535)"},
        {"a hidden neighbour (shown in another state) is not run into",
         [](LayoutNode& bar) {
             bar.Add(Label("Text_TabOne", "ONE", 300, 150, 10).Shows({"ONE CHOSEN"}));
             bar.Add(Label("Text_TabTwo", "TWO", 360, 150, 10).Set("visible", false));
         },
         nullptr},
        {"a text and its shadow a point below it",
         [](LayoutNode& bar) {
             // These two overlap almost wholly, 181..221 against 180..220, yet the pair must pass.
             bar.Add(Label("Text_Shadow", "JOIN", 301, 149, 10));
             bar.Add(Label("Text_Join", "JOIN", 300, 150, 10));
         },
         nullptr},
        {"a button's served label running into the button it is laid over",
         [](LayoutNode& bar) {
             bar.Add(ButtonNode("Btn_Watch", "Text_Watch", "WATCH", 300, 100, 100, 40, Numbers{1, 2, 3}, 10));
             LayoutNode cancel = ButtonNode("Btn_Cancel", "Text_Cancel", "NO", 375, 100, 100, 40, Numbers{1, 2, 3}, 10);
             // "NO" spans 265..285 and clears Btn_Watch, which ends at 250; "CANCEL" starts at
             // 245. The two buttons overlap as well, over 225..250, and that alone must give no
             // finding.
             cancel.children.back().Shows({"CANCEL"});
             bar.Add(std::move(cancel));
         },
         "Text_Cancel \"CANCEL\" at 10 spans 245..305 x 475..485 over Btn_Watch (150..250 x 460..500)"},
        {"a lock bubble's text past the window's left edge",
         [](LayoutNode& bar) { bar.Add(Label("Text_Lock", "LOCKED", 110, 50, 10)); },
         "Text_Lock \"LOCKED\" at 10 spans -20..40 x 425..435 past the window's edge"},
        {"the same text inside the window",
         [](LayoutNode& bar) { bar.Add(Label("Text_Lock", "LOCKED", 140, 50, 10)); }, nullptr},
        {"a text that shrinks into an area standing past the window's edge",
         [](LayoutNode& bar) {
             // The expected span is the 60 x 20 area around window point 660,430, not the line of
             // text, which is only 10 high.
             bar.Add(Label("Text_Lock", "LOCKED", 760, 50, 10)
                         .Set("areaSize", Numbers{60, 20})
                         .Set("overflow", std::string("shrink")));
         },
         "Text_Lock \"LOCKED\" at 10 spans 630..690 x 420..440 past the window's edge"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> findings = LabelsThatDoNotFit(ScreenWith(c.place), FixedPitch());
        if (!c.finding) {
            EXPECT_EQ(findings, std::vector<std::string>{}) << c.what;
            continue;
        }
        ASSERT_EQ(findings.size(), 1u) << c.what;
        EXPECT_NE(findings[0].find(c.finding), std::string::npos) << c.what << ": " << findings[0];
    }
}

TEST(LayoutFitTest, TheSystemFontMeasuresLongerTextWiderAndLargerFontsLarger)
{
    std::string error;
    TextMeasure measure = SystemFontMeasure(error);
    // With no width function there is nothing to call below, so the test ends here and prints the
    // reason.
    ASSERT_TRUE(measure.width) << error;
    EXPECT_GT(measure.width("ITEM BOX", 28), measure.width("ITEM", 28));
    // Width must grow in proportion to the font size; rounding each width to whole points could
    // break the factor of two.
    EXPECT_DOUBLE_EQ(measure.width("ITEM", 28), 2 * measure.width("ITEM", 14));
    EXPECT_GT(measure.glyphHeight(28), 28 * 0.9);
    EXPECT_GE(measure.lineHeight(28), measure.glyphHeight(28));
}

} // namespace
} // namespace ScreenLayouts
