// Every screen a player reaches by taps, under Xvfb against the local game server with the default
// data: on each, every shown text lies inside its widget's box (a wrapped or fixed text area),
// the widget inside its place (the nearest sized node above it) and inside the window, no other
// text, tag, icon or plate is drawn over it, and no shown node meant to be seen draws nothing.
// The "texts" step writes where each text stands and what paints over it, in drawing order.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <json/json.h>

#include "ProgramFlowFixture.h"
#include "TimelineShots.h"

namespace {

namespace fs = std::filesystem;

struct TextBox {
    double left = 0, bottom = 0, right = 0, top = 0;
    bool Holds(const TextBox& inner, double slack) const
    {
        return inner.left >= left - slack && inner.right <= right + slack && inner.bottom >= bottom - slack &&
               inner.top <= top + slack;
    }
};

std::istream& operator>>(std::istream& in, TextBox& box)
{
    std::string word;
    return in >> word >> box.left >> box.bottom >> box.right >> box.top;
}

std::string DescribeTextBox(const TextBox& box)
{
    std::ostringstream text;
    text << box.left << ".." << box.right << " x " << box.bottom << ".." << box.top;
    return text.str();
}

// What a "texts" file says is cut or empty: one line a finding, "<node> \"<text>\" <why>".
// A label places its lines on whole pixels and rounds its measure: a point of slack.
std::vector<std::string> TextPlaceFindings(const std::string& file)
{
    constexpr double kSlack = 1.0;
    std::vector<std::string> findings;
    std::ifstream in(file);
    std::vector<std::string> lines;
    TextBox window;
    bool hasWindow = false;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
        if (line.rfind("@window ", 0) == 0) {
            std::istringstream words(line.substr(8));
            words >> window.right >> window.top;
            hasWindow = true;
        }
    }
    if (!hasWindow) findings.push_back("no window size: the screen was not the engine's");
    std::string lastText;
    for (const std::string& line : lines) {
        if (line.rfind("@empty ", 0) == 0) {
            findings.push_back(line.substr(7) + " is shown and draws nothing");
            continue;
        }
        if (line.rfind("@place ", 0) != 0) {
            if (line.empty() || line[0] != '@') lastText = line.substr(line.find(' ') + 1);
            continue;
        }
        std::istringstream words(line.substr(7));
        std::string name, in, place;
        TextBox text, own, box;
        words >> name >> text >> own >> in >> place >> box;
        const std::string what = name + " \"" + lastText + "\"";
        if (!own.Holds(text, kSlack))
            findings.push_back(what + " needs " + DescribeTextBox(text) + " in its own box " + DescribeTextBox(own));
        if (place != "-" && !box.Holds(own, kSlack))
            findings.push_back(what + " at " + DescribeTextBox(own) + " runs out of " + place + " " + DescribeTextBox(box));
        if (hasWindow && !window.Holds(own, kSlack))
            findings.push_back(what + " at " + DescribeTextBox(own) + " runs out of the window " + DescribeTextBox(window));
    }
    return findings;
}

// A placed text of a "texts" file (what it says and the box it needs) or a cover (a node that
// paints its whole box), in the order they are drawn.
struct DrawnBox {
    std::string node, text;
    TextBox box;
    bool cover = false;
};

// What is drawn on the screen's top layer: a popup's scrim dims the screen under it, and a cover
// over the whole window (a full-screen page's backdrop) hides it, so what the popup or the page
// draws over that screen is laid over it on purpose and is compared with itself alone.
std::vector<DrawnBox> TopLayer(const std::string& file, TextBox& window)
{
    std::vector<std::string> lines;
    window = TextBox{0, 0, 0, 0};
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("@window ", 0) == 0)
            std::istringstream(line.substr(8)) >> window.right >> window.top;
        lines.push_back(line);
    }
    std::vector<DrawnBox> drawn;
    std::string lastText;
    for (const std::string& line : lines) {
        if (line.rfind("@scrim ", 0) == 0)
            drawn.clear();
        const bool place = line.rfind("@place ", 0) == 0, cover = line.rfind("@cover ", 0) == 0;
        if (!place && !cover) {
            if (!line.empty() && line[0] != '@')
                lastText = line.substr(line.find(' ') + 1);
            continue;
        }
        // A node without a name is written with none: "@cover  box ...".
        std::istringstream words(line.substr(7));
        DrawnBox box;
        if (line.size() > 7 && line[7] == ' ')
            box.node = "(unnamed)";
        else
            words >> box.node;
        words >> box.box;
        box.text = lastText;
        box.cover = cover;
        if (cover && box.box.Holds(window, 0.0))
            drawn.clear();
        drawn.push_back(box);
    }
    return drawn;
}

// Whether a cover drawn after the i-th box holds `box` (the text is out of sight there).
bool CoveredAfter(const std::vector<DrawnBox>& drawn, size_t i, const TextBox& box)
{
    for (size_t k = i + 1; k < drawn.size(); ++k)
        if (drawn[k].cover && drawn[k].box.Holds(box, 0.0))
            return true;
    return false;
}

// The texts on a screen's top layer that another text or a small cover is drawn over. Two texts
// whose needed boxes share more than two points both ways (a label's measure carries a point of
// slack on each side), unless a cover drawn after the first holds what they share (the second
// stands on a panel over the first) or they are a label and its drop shadow (the same words, two
// points off at most). A tag, an icon, a bubble or a plate over part of a text in sight, however
// large against the text: only a panel of a quarter of the window or more is a popup's or a
// page's, laid over what it stands on (a popup without a scrim, a page sliding in).
std::vector<std::string> TextOverlapFindings(const std::string& file)
{
    constexpr double kShared = 2.0;
    TextBox window;
    const std::vector<DrawnBox> drawn = TopLayer(file, window);
    const auto pagePanel = [&window](const DrawnBox& cover) {
        const TextBox& box = cover.box;
        return (box.right - box.left) * (box.top - box.bottom) * 4 >=
               (window.right - window.left) * (window.top - window.bottom);
    };
    const auto describe = [](const DrawnBox& box) {
        return box.node + (box.cover ? std::string() : " \"" + box.text + "\"") + " at " + DescribeTextBox(box.box);
    };
    std::vector<std::string> findings;
    for (size_t i = 0; i < drawn.size(); ++i) {
        if (drawn[i].cover)
            continue;
        const TextBox& a = drawn[i].box;
        // The currency panel stands over every screen it is shown on: nothing of the screen lies
        // under it, in sight or not.
        for (size_t k = i + 1; k < drawn.size(); ++k)
            if (drawn[k].cover && drawn[k].node == "CurrencyPanel" &&
                std::min(a.right, drawn[k].box.right) - std::max(a.left, drawn[k].box.left) > kShared &&
                std::min(a.top, drawn[k].box.top) - std::max(a.bottom, drawn[k].box.bottom) > kShared)
                findings.push_back(describe(drawn[i]) + " under " + describe(drawn[k]));
        if (CoveredAfter(drawn, i, a))
            continue;
        for (size_t j = i + 1; j < drawn.size(); ++j) {
            const TextBox& b = drawn[j].box;
            const TextBox shared{std::max(a.left, b.left), std::max(a.bottom, b.bottom), std::min(a.right, b.right),
                                 std::min(a.top, b.top)};
            if (shared.right - shared.left <= kShared || shared.top - shared.bottom <= kShared)
                continue;
            if (drawn[j].cover) {
                if (!pagePanel(drawn[j]))
                    findings.push_back(describe(drawn[i]) + " under " + describe(drawn[j]));
                continue;
            }
            const bool shadow = drawn[i].text == drawn[j].text && std::abs(a.left - b.left) <= 2 &&
                                std::abs(a.bottom - b.bottom) <= 2 && std::abs(a.right - b.right) <= 2 &&
                                std::abs(a.top - b.top) <= 2;
            if (!shadow && !CoveredAfter(drawn, i, shared))
                findings.push_back(describe(drawn[i]) + " under " + describe(drawn[j]));
        }
    }
    return findings;
}

// Each price of a buy button (its "PriceText") stands on the middle of the button's plate (the
// last "BuyButton_Plate" drawn before it under its middle), all of it on the plate, and the
// glint the button sweeps along the plate's top edge ("Image_BuyShine") passes above its letters.
std::vector<std::string> PriceOffPlateFindings(const std::string& file)
{
    constexpr double kSlack = 1.0;
    TextBox window;
    const std::vector<DrawnBox> drawn = TopLayer(file, window);
    std::vector<std::string> findings;
    for (size_t i = 0; i < drawn.size(); ++i) {
        if (drawn[i].cover || drawn[i].node != "PriceText" || drawn[i].text.empty())
            continue;
        const TextBox& price = drawn[i].box;
        const double middle = (price.left + price.right) / 2;
        // The glint sweeps across the plate: wherever it stands now, its row is the same.
        const DrawnBox *plate = nullptr, *glint = nullptr;
        for (size_t k = i; k-- > 0 && !plate;) {
            const TextBox& b = drawn[k].box;
            if (drawn[k].node == "Image_BuyShine")
                glint = &drawn[k];
            else if (drawn[k].node == "BuyButton_Plate" && middle >= b.left && middle <= b.right)
                plate = &drawn[k];
        }
        if (!plate)
            continue;
        const std::string what = "\"" + drawn[i].text + "\" at " + DescribeTextBox(price);
        const TextBox& b = plate->box;
        if (!b.Holds(price, kSlack) || std::abs((price.bottom + price.top) / 2 - (b.bottom + b.top) / 2) > kSlack)
            findings.push_back(what + " is not in the middle of its plate " + DescribeTextBox(b));
        if (glint && std::min(price.top, glint->box.top) - std::max(price.bottom, glint->box.bottom) > kSlack)
            findings.push_back(what + " is crossed by the glint at " + DescribeTextBox(glint->box));
    }
    return findings;
}

// A lesson's pointer of a "texts" file (its "@pointer" line): its box and what it points at.
struct Pointer {
    std::string node, target;
    TextBox box, targetBox;
};

std::vector<Pointer> Pointers(const std::string& file)
{
    std::vector<Pointer> pointers;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("@pointer ", 0) != 0)
            continue;
        std::istringstream words(line.substr(9));
        Pointer pointer;
        std::string at;
        words >> pointer.node >> pointer.box >> at >> pointer.target >> pointer.targetBox;
        pointers.push_back(pointer);
    }
    return pointers;
}

// Each pointer of a lesson lies inside the window and covers no control's plate (a button's
// "<name>_Plate" on the screen's top layer) but its target's: one over another button points at
// that button as much. What it draws over a text the drawn-over check finds (it is a cover).
std::vector<std::string> PointerFindings(const std::string& file)
{
    constexpr double kSlack = 1.0, kShared = 2.0;
    TextBox window;
    const std::vector<DrawnBox> drawn = TopLayer(file, window);
    std::vector<std::string> findings;
    for (const Pointer& pointer : Pointers(file)) {
        const std::string what = pointer.node + " at " + DescribeTextBox(pointer.box);
        if (!window.Holds(pointer.box, kSlack))
            findings.push_back(what + " runs out of the window " + DescribeTextBox(window));
        for (const DrawnBox& cover : drawn) {
            const std::string& name = cover.node;
            if (!cover.cover || name.size() <= 6 || name.compare(name.size() - 6, 6, "_Plate") != 0)
                continue;
            if (pointer.target != "-" && pointer.targetBox.Holds(cover.box, kSlack))
                continue;
            const TextBox& a = pointer.box;
            const TextBox& b = cover.box;
            if (std::min(a.right, b.right) - std::max(a.left, b.left) > kShared &&
                std::min(a.top, b.top) - std::max(a.bottom, b.bottom) > kShared)
                findings.push_back(what + " (at " + pointer.target + ") covers " + name + " at " + DescribeTextBox(b));
        }
    }
    return findings;
}

// A box (the last "@cover <box>" line) is as tall as what stands in it: between each of its edges
// and the nearest text or button's plate inside it at most `band` points (the margin it keeps).
std::vector<std::string> BoxBandFindings(const std::string& file, const std::string& box, double band)
{
    TextBox window;
    const std::vector<DrawnBox> drawn = TopLayer(file, window);
    const DrawnBox* holder = nullptr;
    for (const DrawnBox& d : drawn)
        if (d.cover && d.node == box)
            holder = &d;
    if (!holder)
        return {};
    const TextBox& outer = holder->box;
    double highest = outer.bottom, lowest = outer.top;
    bool held = false;
    for (const DrawnBox& d : drawn) {
        const bool plate = d.cover && d.node.size() > 6 && d.node.compare(d.node.size() - 6, 6, "_Plate") == 0;
        if ((d.cover && !plate) || !outer.Holds(d.box, 1.0))
            continue;
        highest = std::max(highest, d.box.top);
        lowest = std::min(lowest, d.box.bottom);
        held = true;
    }
    if (!held)
        return {box + " at " + DescribeTextBox(outer) + " holds nothing"};
    std::vector<std::string> findings;
    if (outer.top - highest > band)
        findings.push_back(box + " at " + DescribeTextBox(outer) + " has " + std::to_string(outer.top - highest) +
                           " empty points above what it holds");
    if (lowest - outer.bottom > band)
        findings.push_back(box + " at " + DescribeTextBox(outer) + " has " + std::to_string(lowest - outer.bottom) +
                           " empty points below what it holds");
    return findings;
}

// The bubble of a "texts" file stands by its control: within 12 points of it and over no more of
// it than its edge (10 points, and a point of rounding).
void ExpectBubbleBesideItsControl(const std::string& file)
{
    const TavoProgramTest::TooltipPlace tip = TavoProgramTest::ReadTooltipPlace(file);
    ASSERT_TRUE(tip.shown) << TavoProgramTest::FileText(file);
    EXPECT_LE(tip.Gap(), 12.0f) << file << ": the bubble stands away from its control " << tip.control;
    const float across = std::min(tip.bubble[2], tip.at[2]) - std::max(tip.bubble[0], tip.at[0]);
    const float up = std::min(tip.bubble[3], tip.at[3]) - std::max(tip.bubble[1], tip.at[1]);
    EXPECT_LE(std::min(across, up), 11.0f) << file << ": the bubble stands over its control " << tip.control;
}

// The box a text needs (or the box of its place) on a screen, from its "@place" line.
TextBox PlacedBox(const std::string& file, const std::string& node, bool place)
{
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("@place " + node + " ", 0) == 0) {
            std::istringstream words(line.substr(7));
            std::string name, in, where;
            TextBox text, own, box;
            words >> name >> text >> own >> in >> where >> box;
            return place ? box : text;
        }
    ADD_FAILURE() << node << " is not placed in " << file;
    return {};
}

class TextPlacesFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    TextPlacesFlowTest() : ProgramFlowTest("textplacesflow") {}
    // A "texts" step for a screen, remembered for the checks.
    std::string Texts(const std::string& screen)
    {
        mScreens.push_back(screen);
        return "texts " + At(screen + ".txt") + "\n";
    }
    void ExpectEveryTextInPlace()
    {
        for (const std::string& screen : mScreens) {
            ASSERT_TRUE(fs::exists(At(screen + ".txt"))) << screen;
            std::string all;
            for (const std::string& finding : TextPlaceFindings(At(screen + ".txt"))) all += "  " + finding + "\n";
            EXPECT_EQ(all, "") << "on " << screen;
            std::string over;
            const auto under = mMayCover.find(screen);
            for (const std::string& finding : TextOverlapFindings(At(screen + ".txt")))
                if (under == mMayCover.end() || finding.rfind(under->second.first + " ", 0) != 0 ||
                    finding.find(" under " + under->second.second + " at ") == std::string::npos)
                    over += "  " + finding + "\n";
            EXPECT_EQ(over, "") << "drawn over texts on " << screen;
            std::string prices;
            for (const std::string& finding : PriceOffPlateFindings(At(screen + ".txt")))
                prices += "  " + finding + "\n";
            EXPECT_EQ(prices, "") << "buy buttons' prices on " << screen;
            std::string pointers;
            for (const std::string& finding : PointerFindings(At(screen + ".txt")))
                pointers += "  " + finding + "\n";
            EXPECT_EQ(pointers, "") << "the lesson's pointers on " << screen;
        }
    }
    std::vector<std::string> mScreens;
    // Screen -> the one text a cover on it may stand over, and that cover.
    std::map<std::string, std::pair<std::string, std::string>> mMayCover;
};

// Window points (the design's 640 x 960, y down): the item box (90, 830), the daily challenge
// (400, 830), the spin board (240, 830) and the events (550, 830) at the bottom, locked for a new
// player, which show their bubbles; the top bar's coins (297, 40) open the store, whose tabs stand at y 230; its
// settings (50, 45) with the Legal tab (480, 140); INBOX (560, 660) and its X (575, 35); PLAY
// (320, 660), the loadout's PLAY (470, 885), the round's pause (590, 120) and RESUME (320, 490).
// The inbox and the daily challenge are the program's own pages, not the engine's nodes: they
// write their texts' places the same way.
const std::string kToTheStore = "tap 297 40\nwait Store\nframes 40\n";
const std::string kToTheLoadout = "tap 320 660\nwait BoostLoadOutView\nframes 60\n";

// The store and each of its tabs, the settings and their Legal tab, and the inbox, each left for
// the main menu.
std::string StoreSettingsAndInbox(const std::function<std::string(const std::string&)>& texts)
{
    std::string script = kToTheStore + texts("store");
    for (int x : {95, 245, 395, 545})
        script += "tap " + std::to_string(x) + " 230\nframes 40\n" + texts("store" + std::to_string(x));
    script += "key escape\nwait MainMenu\nframes 30\n";
    script += "tap 50 45\nwait SettingsMenu\nframes 30\n" + texts("settings") + "tap 480 140\nframes 30\n" +
              texts("legal") + "key escape\nwait MainMenu\nframes 30\n";
    return script + "idle\ntap 560 660\nwait Dialog\nframes 30\n" + texts("inbox") +
           "tap 575 35\nwait MainMenu\nframes 30\n";
}

// From the loadout (`toTheLoadout` reaches it from the main menu) a round, its pause and its results.
std::string RoundPauseAndResults(const std::string& toTheLoadout,
                                 const std::function<std::string(const std::string&)>& texts)
{
    return toTheLoadout + texts("loadout") + "tap 470 885\nwait GameUI\nframes 150\n" + texts("round") +
           "tapuntil PauseMenu 590 120\nframes 10\n" + texts("pause") + "tap 320 490\nwait GameUI\nwait GameEnd\n" +
           "frames 200\n" + texts("results");
}

// Runs a check on a small "texts" file of these lines and expects that many findings.
void ExpectFindings(std::vector<std::string> (*check)(const std::string&), const std::string& lines, size_t expected,
                    const char* what)
{
    const fs::path file = fs::temp_directory_path() / ("textcheck_" + std::to_string(::getpid()) + ".txt");
    std::ofstream(file) << lines;
    const std::vector<std::string> findings = check(file.string());
    fs::remove(file);
    std::string all;
    for (const std::string& finding : findings)
        all += "  " + finding + "\n";
    EXPECT_EQ(findings.size(), expected) << what << ":\n" << all;
}

// The drawn-over check on small screens of each kind: what it finds, and what a screen lays over
// another on purpose (a popup's scrim or a full-screen page, a panel hiding what is under it, a
// drop shadow), which it lets be. Each screen: its lines after the window's, and the findings.
TEST(TextOverlapCheckTest, FindsEachKindOfTextDrawnOverAndLetsWhatIsMeantBe)
{
    const std::string window = "@window 640 960\n";
    const std::string title =
        "Title HELLO\n@place Title text 100 100 300 140 own 100 100 300 140 in - box 0 0 640 960\n";
    const std::string word = "Word BYE\n@place Word text 250 110 350 130 own 250 110 350 130 in - box 0 0 640 960\n";
    const std::string shadow =
        "Shadow HELLO\n@place Shadow text 101 99 301 139 own 101 99 301 139 in - box 0 0 640 960\n";
    const struct {
        const char* what;
        std::string lines;
        size_t findings;
    } kCases[] = {
        {"apart", title + "Far BYE\n@place Far text 400 400 500 420 own 400 400 500 420 in - box 0 0 640 960\n", 0},
        {"a text over a text", title + word, 1},
        {"a drop shadow", shadow + title, 0},
        {"a tag over a text's end", title + "@cover Tag box 280 120 320 150\n", 1},
        {"a popup's panel over the text, a text on the panel", title + "@cover Panel box 50 50 600 600\n" + word, 0},
        {"a bubble larger than the text over its end", title + "@cover Bubble box 250 60 490 160\n", 1},
        {"a plate as wide as the text over its lower edge", title + "@cover Plate box 90 40 310 104\n", 1},
        {"a cover without a name over a text", title + "@cover  box 280 120 320 150\n", 1},
        {"a popup's scrim between", title + "@scrim Scrim\n" + word, 0},
        {"a full-screen page between", title + "@cover Backdrop box 0 0 640 960\n" + word, 0},
        {"the currency panel over a text", title + "@cover CurrencyPanel box 0 90 640 960\n", 1},
        {"the currency panel under a full-screen page",
         title + "@cover CurrencyPanel box 0 90 640 960\n" + "@cover Backdrop box 0 0 640 960\n", 0},
    };
    for (const auto& test : kCases)
        ExpectFindings(TextOverlapFindings, test.lines + window, test.findings, test.what);
}

// The price check on small buy buttons: a plate 100 to 300 by 100 to 160 (its middle at 130), the
// glint's row along its top edge; what it finds and what it lets be. Each button: its lines after
// the window's, and the findings.
TEST(PriceOffPlateCheckTest, FindsAPriceOffItsPlatesMiddleOrCrossedByTheGlint)
{
    const std::string window = "@window 640 960\n";
    const std::string plate = "@cover BuyButton_Plate box 100 100 300 160\n";
    const std::string glint = "@cover Image_BuyShine box 150 150 180 160\n";
    const auto price = [](int bottom, int top) {
        return "PriceText $0.99\n@place PriceText text 160 " + std::to_string(bottom) + " 240 " + std::to_string(top) +
               " own 160 " + std::to_string(bottom) + " 240 " + std::to_string(top) +
               " in BuyButton box 100 100 300 160\n";
    };
    const struct {
        const char* what;
        std::string lines;
        size_t findings;
    } kCases[] = {
        {"centred, the glint above it", plate + glint + price(115, 145), 0},
        {"a point off the middle (a label's rounding)", plate + glint + price(116, 146), 0},
        {"above the middle", plate + price(125, 155), 1},
        {"centred, under a glint that runs through its letters",
         plate + "@cover Image_BuyShine box 150 120 180 140\n" + price(115, 145), 1},
        {"above the middle and crossed by the glint", plate + glint + price(125, 155), 2},
        {"running out of its plate",
         plate + "PriceText $0.99\n@place PriceText text 60 115 340 145 own 60 115 "
                 "340 145 in BuyButton box 100 100 300 160\n",
         1},
        {"a price beside no plate", price(115, 145), 0},
    };
    for (const auto& test : kCases)
        ExpectFindings(PriceOffPlateFindings, test.lines + window, test.findings, test.what);
}

// The pointers' check on small screens: a hint button's plate (15 to 85 by 30 to 90) and a NEXT
// plate (240 to 400 by 580 to 630); an arrow beside the hint button, in the window or not, over
// its own button or another. Each screen: its lines after the window's, and the findings.
TEST(PointerCheckTest, FindsAPointerOutOfTheWindowOrOverAnotherControl)
{
    const std::string window = "@window 640 960\n";
    const std::string plates =
        "@cover Button_Hint_Plate box 15 30 85 90\n@cover Button_Next_Plate box 240 580 400 630\n";
    const auto arrow = [](const std::string& box, const std::string& target) {
        return "@pointer Arrow box " + box + " at " + target + "\n";
    };
    const struct {
        const char* what;
        std::string lines;
        size_t findings;
    } kCases[] = {
        {"above its button", plates + arrow("30 90 70 160", "Button_Hint box 15 30 85 90"), 0},
        {"over the edge of its own button", plates + arrow("30 80 70 150", "Button_Hint box 15 30 85 90"), 0},
        {"under its button, out of the window", plates + arrow("30 -40 70 20", "Button_Hint box 15 30 85 90"), 1},
        {"over another button", plates + arrow("300 600 340 670", "Button_Hint box 15 30 85 90"), 1},
        {"a hand, which points at no button, over one", plates + arrow("50 50 110 110", "- box 0 0 0 0"), 1},
        {"a hand on the board", plates + arrow("300 300 360 360", "- box 0 0 0 0"), 0},
        {"over a button under a popup's scrim", plates + "@scrim Scrim\n" + arrow("300 600 340 670", "- box 0 0 0 0"),
         0},
    };
    for (const auto& test : kCases)
        ExpectFindings(PointerFindings, test.lines + window, test.findings, test.what);
}

// The box check on small message boxes, 20 to 620 by 550 to `top`: a line (40 to 600 by 630 to
// 662) over a NEXT plate (240 to 400 by 566 to 616), margins of 16 points about them, or more.
TEST(BoxBandCheckTest, FindsAnEmptyBandInABox)
{
    const std::string window = "@window 640 960\n";
    const auto box = [](int bottom, int top) {
        return "@cover Panel_MessageBox box 20 " + std::to_string(bottom) + " 620 " + std::to_string(top) +
               "\n@cover Image_MessageBoxBG box 20 " + std::to_string(bottom) + " 620 " + std::to_string(top) + "\n";
    };
    const std::string line = "Text_FTUEMessage Stuck?\n@place Text_FTUEMessage text 40 630 600 662 own 40 630 600 "
                             "662 in Image_MessageBoxBG box 20 550 620 678\n";
    const std::string next = "@cover Button_Next_Plate box 240 566 400 616\n";
    const struct {
        const char* what;
        std::string lines;
        size_t findings;
    } kCases[] = {
        {"fitted", box(550, 678) + line + next, 0},
        {"a band above the line", box(550, 770) + line + next, 1},
        {"bands above and below", box(520, 770) + line + next, 2},
        {"a box that holds nothing", box(550, 678), 1},
    };
    for (const auto& test : kCases)
        ExpectFindings([](const std::string& file) { return BoxBandFindings(file, "Image_MessageBoxBG", 20.0); },
                       test.lines + window, test.findings, test.what);
}

TEST_F(TextPlacesFlowTest, ANewPlayersScreensShowEveryTextWholeInItsPlace)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const auto texts = [this](const std::string& screen) { return Texts(screen); };
    std::string script = TavoProgramTest::kClosePromotion + "idle\nframes 60\n" + Texts("menu");
    script += "tap 90 830\nframes 20\n" + Texts("itemboxlock") + "frames 90\ntap 400 830\nframes 20\n" +
              Texts("dailylock") + "frames 90\ntap 240 830\nframes 20\n" + Texts("spinlock") + "frames 90\n" +
              "tap 550 830\nframes 20\n" + Texts("eventslock") + "frames 90\n";
    script += StoreSettingsAndInbox(texts) + RoundPauseAndResults(kToTheLoadout, texts);
    ASSERT_EQ(RunProgram(script), "");
    ExpectEveryTextInPlace();
    // The menu's title stands clear of the sale banner under the store button.
    const TextBox title = PlacedBox(At("menu.txt"), "Text_Title", false);
    const TextBox banner = PlacedBox(At("menu.txt"), "SaleBannerTitleText", true);
    EXPECT_LE(title.right, banner.left) << DescribeTextBox(title) << " " << DescribeTextBox(banner);
    // The inbox, the program's own page, places its texts too.
    EXPECT_NE(TavoProgramTest::FileText(At("inbox.txt")).find("@place Text_ClearAll "), std::string::npos)
        << TavoProgramTest::FileText(At("inbox.txt"));
}

// The two locked buttons at the main menu's top, each tapped as a new player taps it: CHAMPIONS
// (355, 210), locked until the tournaments open, and the quest icon (575, 205), dimmed while the
// server has quests switched off. Opened above them, their bubbles would stand over the menu's
// title, the sale banner and STORE: each stands next to its button (it has no tail, its place is
// all that ties it to the button), below it, where it covers the least.
TEST_F(TextPlacesFlowTest, TheMenusTopLockedButtonsShowTheirBubblesBesideThem)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    TavoProgramTest::SwitchQuestsOff(mDir / "server");
    const std::string script = TavoProgramTest::kClosePromotion + "idle\nframes 60\ntap 355 210\nframes 20\n" +
                               Texts("championslock") + "shot " + At("championslock.png") +
                               "\nframes 120\ntap 575 205\nframes 20\n" + Texts("questlock") + "shot " +
                               At("questlock.png") + "\n";
    ASSERT_EQ(RunProgram(script), "");
    // Above, left and right of each button stand the title, the sale banner, another button or the
    // window's edge: below it the bubble covers least, part of the leaderboard's heading.
    for (const char* screen : {"championslock", "questlock"})
        mMayCover[screen] = {"Text_LeaderboardTitle", "Panel_ToolTip_BG"};
    ExpectEveryTextInPlace();
    const auto champions = TavoProgramTest::ReadScreenTexts(At("championslock.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(champions, "Text_Tips", "Keep playing to unlock Krusp Champions!"))
        << TavoProgramTest::FileText(At("championslock.txt"));
    const auto quest = TavoProgramTest::ReadScreenTexts(At("questlock.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(quest, "Text_Tips", "Krusp Quest will be back soon!"))
        << TavoProgramTest::FileText(At("questlock.txt"));
    const std::pair<const char*, const char*> kBubbles[] = {{"championslock", "Button_TourMode_Locked"},
                                                            {"questlock", "Btn_VKQ"}};
    for (const auto& [screen, button] : kBubbles) {
        const TavoProgramTest::TooltipPlace tip = TavoProgramTest::ReadTooltipPlace(At(std::string(screen) + ".txt"));
        ASSERT_TRUE(tip.shown) << TavoProgramTest::FileText(At(std::string(screen) + ".txt"));
        EXPECT_EQ(tip.control, button) << screen;
        EXPECT_LE(tip.Gap(), 12.0f) << screen << ": the bubble stands away from its button";
    }
}

// A new player's first round, the tutorial's, step by step (window points, y down; the board's
// cells 68.4 points apart from (79, 248)): the four scripted moves, each shown once its arrow
// points at its gem, the hint lesson (its NEXT on the hint button at 50, 900), the free move (with
// this seed the orange of row 5, column 1 up) and the last message's PLAY. On each every text lies
// in its place and the window and nothing drawn over it, the empty boost slots show their plates
// alone, the arrow and the hand stand in the window over no control but the one they point at,
// and the message box is as tall as its lines and its button.
TEST_F(TextPlacesFlowTest, TheTutorialsRoundShowsNothingEmpty)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const auto step = [this](const std::string& name) {
        return "frames 20\n" + Texts(name) + "shot " + At(name + ".png") + "\n";
    };
    const auto arrowAt = [](const std::string& cell) { return "waitlog the tip arrow points at " + cell + " from\n"; };
    ProgramRun run;
    run.script =
        "wait TutorialView\nframes 30\ntap 320 480\nwait GameUI\n" + arrowAt("row 0, column 5") + step("move0") +
        "tap 421 248\ntap 353 248\n" + arrowAt("row 0, column 0") + step("move1") + "tap 79 248\ntap 79 316\n" +
        arrowAt("row 6, column 4") + step("move2") + "tap 353 658\ntap 353 590\n" + arrowAt("row 5, column 4") +
        step("move3") + "tap 353 590\ntap 353 521\n" + "waitlog flow SandboxGame shows step 8\nframes 40\n" +
        step("hint") + "tap 50 900\n" + "waitlog flow SandboxGame shows step 10\n" + arrowAt("row 5, column 1") +
        step("free") + "tap 147 590\ntap 147 521\nwaitlog flow SandboxGame shows step 11\nframes 40\n" + step("play");
    run.arguments = "--seed 3";
    run.tutorial = true;
    ASSERT_EQ(Run(run), "");
    ExpectEveryTextInPlace();
    for (const std::string& screen : mScreens) {
        const std::string file = At(screen + ".txt");
        std::string bands;
        for (const std::string& finding : BoxBandFindings(file, "Image_MessageBoxBG", 20.0))
            bands += "  " + finding + "\n";
        EXPECT_EQ(bands, "") << "the message box on " << screen;
        EXPECT_NE(TavoProgramTest::FileText(file).find("Text_FTUEMessage "), std::string::npos) << screen;
    }
    // The checks saw the pointers: the board's arrow at each scripted move's gem and at the free
    // move's, the lesson's arrow at the hint button, the hand at the free move.
    const std::pair<const char*, const char*> kPointers[] = {
        {"move0", "gem"},        {"move1", "gem"}, {"move2", "gem"}, {"move3", "gem"},
        {"hint", "Button_Hint"}, {"free", "gem"},  {"free", "-"}};
    for (const auto& [screen, target] : kPointers) {
        const std::vector<Pointer> pointers = Pointers(At(std::string(screen) + ".txt"));
        const std::string at = target;
        EXPECT_TRUE(std::any_of(pointers.begin(), pointers.end(), [&at](const Pointer& p) { return p.target == at; }))
            << screen << " shows no pointer at " << target << ":\n"
            << TavoProgramTest::FileText(At(std::string(screen) + ".txt"));
    }
    // Each board arrow, wherever its bob takes it, stays on the board (45 to 592 by 198 to 746,
    // y up): off it, it would stand over the display's texts and buttons. The third move's gem
    // lies in the row above the bottom one: bobbing below it, its arrow would leave the board.
    const TextBox board{45, 198, 592, 746};
    for (const std::string& screen : mScreens)
        for (const Pointer& pointer : Pointers(At(screen + ".txt")))
            if (pointer.node == "TipArrow")
                EXPECT_TRUE(board.Holds(pointer.box, 1.0)) << screen << ": the arrow bobs off the board at "
                                                             << DescribeTextBox(pointer.box);
    // The second move's arrow points from the board's second column, clear of the multiplier's
    // "x1" above the top row: nothing of its yellow shows above the board (y 120 to 212).
    TavoProgramTest::Screenshot second;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("move1.png"), second));
    const auto yellow = [](uint32_t c) { return TavoProgramTest::NearColour(c, 0xFFE040, 24); };
    EXPECT_EQ(TavoProgramTest::CountPixels(second, 0, 120, 640, 212, yellow), 0);
    EXPECT_GT(TavoProgramTest::CountPixels(second, 113, 214, 250, 282, yellow), 300);
    // In the free move the hint's brackets (their light yellow, brighter than any gem's) stand
    // round the move the hand shows (row 5, column 1, 96 to 198 by 537 to 643) alone: those the
    // hint lesson put round its own move elsewhere on the board (45 to 592 by 214 to 761) have gone.
    TavoProgramTest::Screenshot free;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("free.png"), free));
    const auto bracket = [](uint32_t c) { return TavoProgramTest::NearColour(c, 0xFFF060, 6); };
    const int shown = TavoProgramTest::CountPixels(free, 96, 537, 198, 643, bracket);
    EXPECT_GT(shown, 300);
    EXPECT_EQ(TavoProgramTest::CountPixels(free, 45, 214, 592, 761, bracket) - shown, 0)
        << "brackets away from the move the hand shows";
}

// The rare gems' lesson in a new player's third round: on the loadout its highlighted RARE GEM +
// keeps its label (light letters on the copy of the button, 15 to 105 by 35 to 125), and in the
// item box it opens its message stands clear of the card it asks for (the card's plate beside
// its icon, at 45, 340, shows); on both every text lies in its place.
TEST_F(TextPlacesFlowTest, TheRareGemLessonShowsItsInvitationAndLeavesItsCardInSight)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ProgramRun run;
    run.script =
        TavoProgramTest::kSkipToTheSecondTutorialRound + "wait MainMenu\nidle\nframes 60\ntap 320 642\nframes 60\n" +
        TavoProgramTest::kClosePromotion + TavoProgramTest::LessonRound() + TavoProgramTest::LessonRound() +
        "tap 320 660\nwait BoostLoadOutView\nframes 30\ntap 320 498\nframes 60\nshot " + At("invite.png") + "\n" +
        Texts("invite") + "tap 60 80\nwait Inventory\nframes 60\nshot " + At("card.png") + "\n" + Texts("card");
    run.tutorial = true;
    ASSERT_EQ(Run(run), "");
    ExpectEveryTextInPlace();
    TavoProgramTest::Screenshot invite, card;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("invite.png"), invite));
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("card.png"), card));
    const int letters = TavoProgramTest::CountPixels(invite, 15, 35, 105, 125, [](uint32_t c) {
        return (c >> 16 & 0xFF) > 170 && (c >> 8 & 0xFF) > 170 && (c & 0xFF) > 170;
    });
    EXPECT_GT(letters, 40) << "the highlighted RARE GEM + has no label";
    EXPECT_TRUE(TavoProgramTest::NearColour(card.At(45, 340), 0x5A50AA, 16)) << std::hex << card.At(45, 340);
}

// A boost that works by itself says what it does when its round slot is tapped, in a bubble beside
// the slot: the server's Extra Time made to add its time at the round's end without a press (it
// waits in the third slot, at 540, 855, with its one addition to come).
TEST_F(TextPlacesFlowTest, APassiveBoostsSlotTellsWhatItDoesBesideItWhenTapped)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    Json::Value boosts;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("boosts.json"), boosts));
    bool found = false;
    for (Json::Value& config : boosts["configs"]) {
        Json::Value& root = config["Root"];
        if (root["Id"]["String"]["value"].asString() != "ExtraTime")
            continue;
        found = true;
        Json::Value parameter, add, level;
        parameter["Parameter"]["name"] = "timeToAdd";
        parameter["Parameter"]["value"] = 500;
        add["ActionAddExtraTimeAtGameEnd"]["time"]["Number"]["value"] = 500;
        level["Level"]["event"]["String"]["value"] = "GameBegin";
        level["Level"]["value"]["Array"]["value"] = Json::arrayValue;
        for (const char* list : {"Parameters", "Upgrade", "Activation", "Actions"})
            root[list]["Array"]["value"] = Json::arrayValue;
        root["Parameters"]["Array"]["value"].append(parameter);
        root["Activation"]["Array"]["value"].append(level);
        root["Actions"]["Array"]["value"].append(add);
    }
    ASSERT_TRUE(found);
    std::ofstream(mDir / "server" / "data" / "boosts.json") << TavoServer::WriteJson(boosts);
    const std::string script = TavoProgramTest::kClosePromotion + "idle\nframes 60\n" + kToTheLoadout +
                               "tap 470 885\nwait GameUI\nwaitlog colours \nframes 60\ntap 540 855\nframes 20\n" +
                               Texts("feedback") + "shot " + At("feedback.png") + "\n";
    ASSERT_EQ(RunProgram(script), "");
    ExpectEveryTextInPlace();
    const std::string file = At("feedback.txt");
    EXPECT_TRUE(TavoProgramTest::ShowsText(TavoProgramTest::ReadScreenTexts(file), "Text_Tips", "+5 seconds!"))
        << TavoProgramTest::FileText(file);
    ExpectBubbleBesideItsControl(file);
}

// The served Multiplier charges over the round's first seconds: a tap on its slot while it waits
// says so in a bubble beside the slot, inside the window, where the picture before the tap showed
// none. On the loadout the first slot's card, REMOVE, the grid's Multiplier (first of its second
// row), whose opened card tells its charge, and USE put it in the first slot (240, 855); the
// round's PLAY; the tap as play begins.
TEST_F(TextPlacesFlowTest, TheChargingMultipliersSlotSaysSoBesideItWhenTapped)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string script =
        TavoProgramTest::kClosePromotion + "idle\nframes 60\n" + kToTheLoadout +
        "tap 150 260\nframes 30\ntap 430 540\nframes 30\ntap 104 707\nframes 20\n" + Texts("card") +
        "tap 210 540\nframes 20\ntap 470 885\nwait GameUI\n"
        "waitlog round boosts: Multiplier, Detonator, ExtraTime\nwaitlog colours \nframes 30\nshot " +
        At("before.png") + "\ntap 240 855\nframes 20\n" + Texts("charging") + "shot " + At("charging.png") + "\n";
    ASSERT_EQ(RunProgram(script), "");
    ExpectEveryTextInPlace();
    const std::string file = At("charging.txt");
    EXPECT_TRUE(TavoProgramTest::ShowsText(TavoProgramTest::ReadScreenTexts(file), "Text_Tips",
                                           "Charging up: ready in a few seconds!"))
        << TavoProgramTest::FileText(file);
    ExpectBubbleBesideItsControl(file);
    // The opened card says what charges it and for how long, each text in its place.
    const auto card = TavoProgramTest::ReadScreenTexts(At("card.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(card, "Text_Param_Description", "Charge"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(card, "Text_Param_CurrentValue", "10 seconds"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(card, "Text_Param_UpgradeToValue", "5 seconds"));
    const TavoProgramTest::TooltipPlace tip = TavoProgramTest::ReadTooltipPlace(file);
    ASSERT_TRUE(tip.shown);
    EXPECT_EQ(tip.control, "Button_Boost") << TavoProgramTest::FileText(file);
    // In window pixels (y down, 960 high): inside the window, and drawn there.
    const int x0 = static_cast<int>(tip.bubble[0]), x1 = static_cast<int>(tip.bubble[2]);
    const int y0 = 960 - static_cast<int>(tip.bubble[3]), y1 = 960 - static_cast<int>(tip.bubble[1]);
    EXPECT_TRUE(x0 >= 0 && y0 >= 0 && x1 <= 640 && y1 <= 960) << x0 << ".." << x1 << " x " << y0 << ".." << y1;
    TavoProgramTest::Screenshot before, charging;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("before.png"), before));
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("charging.png"), charging));
    EXPECT_GT(TavoProgramTest::ChangedPixels(before, charging, x0, y0, x1, y1), (x1 - x0) * (y1 - y0) / 2)
        << "no bubble drawn at " << x0 << ".." << x1 << " x " << y0 << ".." << y1;
}

// A player the tutorial's flows have opened every feature for, whose quest board has shown its
// introduction.
class OpenFeaturesTextPlacesFlowTest : public TextPlacesFlowTest {
protected:
    OpenFeaturesTextPlacesFlowTest()
    {
        mProfileFlags = TavoProgramTest::Joined(TavoProgramTest::kFeaturesUnlocked, {"vkqUnlocked"});
    }
};

// Each bubble a tap shows at a control stands by it, as the menu's top ones do: within 12 points
// of the control and over no more of it than its edge (10 points); its screen's texts stay whole
// and uncovered. The quest board's mascot (320, 143) once the board has opened by itself, left by
// its X (600, 50); the currency panel's coins (215, 40) and gold bars (400, 40), hanging below the
// panel; then the first contest's loadout (CHAMPIONS at 355, 210, the contest's card at 320, 355,
// its PLAY at 320, 825, the rare-gem offer's NO THANKS at 440, 690), where the Detonator's card
// (536, 523), which the contest forbids, says so.
// The same player with a name, which a contest asks for before its first round.
class NamedOpenFeaturesTextPlacesFlowTest : public OpenFeaturesTextPlacesFlowTest {
protected:
    NamedOpenFeaturesTextPlacesFlowTest() { mPlayerName = "Velinor"; }
};

TEST_F(NamedOpenFeaturesTextPlacesFlowTest, EachBubbleATapShowsStandsByItsControl)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const auto bubble = [this](const std::string& name) {
        return "frames 20\n" + Texts(name) + "shot " + At(name + ".png") + "\nframes 200\n";
    };
    std::string script = "wait MainMenu\nwait VKQScene\nidle\nframes 300\ntap 320 143\n" + bubble("mascot") +
                         "tap 600 50\n" + TavoProgramTest::kClosePromotion + "idle\nframes 60\ntap 215 40\n" +
                         bubble("coins") + "tap 400 40\n" + bubble("goldbars");
    script += "tap 355 210\nwaitlog main menu: the pages settled on the tournaments\nframes 60\nidle\nframes 30\n"
              "tap 320 355\nwait TourInfoAndLB\nframes 40\ntap 320 825\nwait HarvestView\nframes 20\n"
              "tap 440 690\nwait BoostLoadOutView\nframes 30\ntap 536 523\n" +
              bubble("contest");
    ASSERT_EQ(RunProgram(script), "");
    // Under the currency panel stands the menu's title, above it the window's edge, beside each
    // place the panel's other currencies: hanging below, the bubble covers the least, the
    // title's top, and leaves its place's own figures whole.
    for (const char* screen : {"coins", "goldbars"})
        mMayCover[screen] = {"Text_Title", "Panel_ToolTip_BG"};
    ExpectEveryTextInPlace();
    const struct {
        const char* screen;
        const char* text;
    } kBubbles[] = {
        {"mascot", nullptr},
        {"coins", "Coins are used to buy Rare Dudu."},
        {"goldbars", "Use Gold Bars to buy Chests and more"},
        {"contest", "This Boost is not available for this contest"},
    };
    for (const auto& b : kBubbles) {
        const std::string file = At(std::string(b.screen) + ".txt");
        if (b.text)
            EXPECT_TRUE(TavoProgramTest::ShowsText(TavoProgramTest::ReadScreenTexts(file), "Text_Tips", b.text))
                << TavoProgramTest::FileText(file);
        ExpectBubbleBesideItsControl(file);
    }
}

// The quest board's first task, completed by a round (PLAY, the rare-gem offer's NO THANKS, the
// loadout's PLAY, the results' home at 450, 840) and tapped (170, 305) on the board the quest icon
// (575, 203) opens again once it has shown the round's progress: it says so in a bubble beside it.
TEST_F(OpenFeaturesTextPlacesFlowTest, TheQuestBoardsCompletedTaskSaysSoBesideIt)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string script =
        "wait MainMenu\nwait VKQScene\nidle\nframes 300\ntap 600 50\n" + TavoProgramTest::kClosePromotion +
        "idle\nframes 60\ntap 320 660\nwait HarvestView\nframes 30\ntap 440 690\n"
        "wait BoostLoadOutView\nframes 60\ntap 470 885\nwait GameUI\nwait GameEnd\nframes 120\n"
        "tap 450 840\nwait MainMenu\nidle\nframes 150\ntap 575 203\nwait VKQScene\nidle\nframes 300\n"
        "tap 170 305\nframes 20\n" +
        Texts("task") + "shot " + At("task.png") + "\n";
    ASSERT_EQ(RunProgram(script), "");
    ExpectEveryTextInPlace();
    EXPECT_TRUE(
        TavoProgramTest::ShowsText(TavoProgramTest::ReadScreenTexts(At("task.txt")), "Text_Tips", "Task Completed"))
        << TavoProgramTest::FileText(At("task.txt"));
    ExpectBubbleBesideItsControl(At("task.txt"));
}

// The item box (90, 830) and its CLOSE (320, 895); the spin board (240, 830) and the daily
// challenge (400, 830), left by the back key; the quest board's X (600, 50); the
// tournaments' page (CHAMPIONS, 355, 210), its history (130, 275) and CLOSE (320, 850), and its
// first card's information (320, 475); then the store's tabs, the settings, the inbox, the
// loadout, a round, its pause and its results.
TEST_F(OpenFeaturesTextPlacesFlowTest, EveryFeaturesScreenShowsEveryTextWholeInItsPlace)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The board opens by itself at the first start, before the promotion.
    std::string script = "wait MainMenu\nwait VKQScene\nidle\nframes 300\n" + Texts("questboard") + "tap 600 50\n" +
                         TavoProgramTest::kClosePromotion + "idle\nframes 60\n" + Texts("menu") + "shot " +
                         At("menu.png") + "\n";
    script += "tap 90 830\nwait Inventory\nidle\nframes 40\n" + Texts("itembox") + "tap 320 895\nwait MainMenu\nframes 30\n";
    script += "tap 240 830\nwait SpinBoard\nidle\nframes 60\n" + Texts("spinboard") + "key escape\nwait MainMenu\nframes 30\n";
    script += "tap 400 830\nwait DailyChallenge\nidle\nframes 30\n" + Texts("dailychallenge") +
              "key escape\nwait MainMenu\nframes 30\n";
    script += "tap 355 210\nwaitlog main menu: the pages settled on the tournaments\nframes 60\nidle\n" +
              Texts("tournaments") + "tap 130 275\nwait CSTourHistory\nidle\nframes 30\n" + Texts("history") +
              "tap 320 850\nwait MainMenu\nframes 30\ntap 320 475\nwait TourInfoAndLB\nidle\nframes 60\n" +
              Texts("tourinfo") + "key escape\nwait MainMenu\nframes 30\n";
    // Back on the weekly page (WEEKLY, 145, 210): the store, the settings, the inbox, and a round
    // from the loadout the rare-gem offer (its NO THANKS at 440, 690) leads to.
    const auto texts = [this](const std::string& screen) { return Texts(screen); };
    script += "tap 145 210\nframes 60\n" + StoreSettingsAndInbox(texts) +
              RoundPauseAndResults("tap 320 660\nwait HarvestView\nframes 30\n" + Texts("raregemoffer") +
                                       "tap 440 690\nwait BoostLoadOutView\nframes 60\n",
                                   texts);
    ASSERT_EQ(RunProgram(script), "");
    ExpectEveryTextInPlace();
    // On the tournaments' page the currency panel opens its second row where the menu's title
    // stands: the title makes way (it is not placed where the panel's texts stand).
    const std::string tournaments = TavoProgramTest::FileText(At("tournaments.txt"));
    ASSERT_NE(tournaments.find("@place Text_Chips "), std::string::npos) << "the panel's second row is not open";
    EXPECT_EQ(tournaments.find("@place Text_Title "), std::string::npos) << tournaments;
    // The tournaments' button, new to this player, wears its NEW tag: the word in light letters on
    // the red tag at the button's corner (445 to 485 by 182 to 202).
    TavoProgramTest::Screenshot menu;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("menu.png"), menu));
    EXPECT_TRUE(TavoProgramTest::ShowsText(TavoProgramTest::ReadScreenTexts(At("menu.txt")), "Text_NewTag", "NEW"));
    const int letters = TavoProgramTest::CountPixels(menu, 445, 182, 485, 202, [](uint32_t c) {
        return (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 200 && (c & 0xFF) > 200;
    });
    EXPECT_GT(letters, 25) << "the NEW tag has no word";
    // The daily challenge, the program's own page, places its texts too.
    EXPECT_NE(TavoProgramTest::FileText(At("dailychallenge.txt")).find("@place .DC_Footer.DC_Play_BTN.label "),
              std::string::npos)
        << TavoProgramTest::FileText(At("dailychallenge.txt"));
}

} // namespace
