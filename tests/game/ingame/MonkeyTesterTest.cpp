/*
 * Checks Tavo::RandomMonkeyTester through hooks that write what they are told into a MonkeyWorld.
 * A typical test sets the world's flags, calls Services, gives the tester its gem list and mode,
 * runs SetUpNextGame and then compares the world's state, the option bits and the order of
 * equipped gems. Mirror repeats the tester's random draws from the same seed, so expected values
 * are computed, not stored. HudWorld adds widgets and fonts for the overlay drawing. All of it is
 * compiled only when TAVO_DEBUG_TOOLS is defined and non-zero.
 */
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
// The debug monkey's set-up of the next round (option bits, rare gem, daily-challenge test game)
// with recording services, its overlay line, and that absent services only skip steps.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "TavoAppFramework/graphics/Font.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/widgets/UIBase.h"
#include "game/ingame/board/debug/RandomMonkeyTester.h"

namespace IngameTest {
namespace {

// The hooks capture `this`, so a world must not be copied or moved once Services has run, and it
// must outlive the tester's use of them. `dailyChallenge` and `tracker` count only at the moment
// Services runs; the other fields are read at each hook call and may change later.
struct MonkeyWorld {
    bool dailyChallenge = true;
    bool tracker = true;
    std::set<std::string> available;
    std::set<std::string> withArt;
    std::string active;
    bool dcActive = false;
    bool dcTest = false;
    int32_t loads = 0;
    Tavo::StructuredData document;
    std::vector<std::string> calls;
    Tavo::MonkeyServices hooks;

    virtual ~MonkeyWorld() = default;
    // The hooks, set for the world's flags as they are now: a world without a daily challenge or
    // a tracker leaves that group unset.
    Tavo::MonkeyServices* Services()
    {
        // Starting from an empty set lets a repeated call drop a group whose flag has been cleared
        // since.
        hooks = Tavo::MonkeyServices{};
        if (dailyChallenge) {
            hooks.loadDailyChallenge = [this](const Tavo::StructuredData& d) {
                ++loads;
                // Copied so that the test can read the document after SetUpNextGame has returned;
                // the next load replaces it.
                document = d;
            };
            hooks.setDailyChallengeActive = [this](bool on) { dcActive = on; };
            hooks.isDailyChallengeActive = [this] { return dcActive; };
            hooks.setDailyChallengeTest = [this](bool on) { dcTest = on; };
        }
        if (tracker) {
            hooks.unloadRareGemArt = [this] { calls.push_back("unload"); };
            hooks.isRareGemAvailable = [this](const std::string& name) { return available.count(name) != 0; };
            hooks.rareGemHasArt = [this](const std::string& name) { return withArt.count(name) != 0; };
            hooks.loadRareGemArt = [this](const std::string& name, int32_t scale) {
                calls.push_back("art " + name + " x" + std::to_string(scale));
            };
            hooks.equipRareGem = [this](const std::string& name) {
                active = name;
                calls.push_back("equip " + name);
            };
            hooks.activeRareGemName = [this] { return active; };
        }
        hooks.logInfo = [](const std::string&, const std::string&) {};
        hooks.screenSizeClass = [] { return 0; };
        hooks.findFont = [](const std::string&) -> Tavo::Font* { return nullptr; };
        // Runs last so that a derived world can replace the defaults set above, as HudWorld does
        // with findFont and screenSizeClass.
        Wire(hooks);
        return &hooks;
    }
    virtual void Wire(Tavo::MonkeyServices& services) { (void)services; }
    // The names equipped so far, in order.
    std::vector<std::string> Equipped() const {
        std::vector<std::string> out;
        for (const auto& c : calls) {
            // The prefix has six characters, so "equip kadiz" gives "kadiz", and a bare "equip "
            // gives "", which is how equipping no gem shows up. The "unload" and "art" entries are
            // passed over.
            if (c.rfind("equip ", 0) == 0) out.push_back(c.substr(6));
        }
        return out;
    }
};

// The order matters: cycling, NextGem and the random pick all walk this list from front to back.
const std::vector<std::string> kGems = {"zuvevadod", "vozevor", "kadiz", "mubel"};

// The draws of one round, mirrored on an engine of the same kind and seed.
struct Mirror {
    std::mt19937 engine;
    explicit Mirror(uint32_t seed) : engine(seed) {}
    // A new distribution for each draw carries nothing over, so the engine alone decides the
    // sequence. Each call has to match one draw of the tester in order and bounds; a missing or
    // extra one shifts all the values after it.
    int32_t R(int32_t a, int32_t b) { return std::uniform_int_distribution<int32_t>(a, b)(engine); }
    // The rare gem of random mode among `available`, "" for none.
    std::string Gem(const std::set<std::string>& available) {
        // Rolls 0 to 65, 66 in 100, give no gem, and then no start index is drawn either.
        if (R(0, 99) <= 65) return {};
        const auto count = static_cast<int32_t>(kGems.size());
        const int32_t start = R(0, count - 1);
        // The walk does not wrap around. With vozevor and mubel available, start 0 or 1 gives
        // vozevor and start 2 or 3 gives mubel; with only kadiz available, start 3 runs off the
        // end and gives "".
        for (int32_t i = start; i < count; ++i) {
            const std::string& g = kGems[static_cast<size_t>(i)];
            if (available.count(g) != 0) return g;
        }
        return {};
    }
};

// Returns the names in document order, so the comparison covers the order of the keys as well. A
// document without a root or a config object gives an empty list.
std::vector<std::string> ConfigKeys(const Tavo::StructuredData& d) {
    std::vector<std::string> keys;
    const auto* config = d.GetRoot() != nullptr ? d.GetRoot()->FindPath(".config") : nullptr;
    if (config == nullptr) return keys;
    for (const auto* c = config->ChildrenBegin(); c != config->ChildrenEnd(); c = c->Next()) keys.emplace_back(c->GetName());
    return keys;
}

std::vector<int64_t> Ints(const Tavo::StructuredData& d, const char* path) {
    std::vector<int64_t> out;
    // Skips the leading "$", because the search from the root takes ".config..." while GetString
    // and GetInt64 are given the "$" form. The document must have a root; a path that is not found
    // gives an empty list.
    const auto* array = d.GetRoot()->FindPath(path + 1);
    if (array == nullptr) return out;
    for (const auto* c = array->ChildrenBegin(); c != array->ChildrenEnd(); c = c->Next()) out.push_back(c->GetInt64Value());
    return out;
}

std::vector<std::string> Strings(const Tavo::StructuredData& d, const char* path) {
    std::vector<std::string> out;
    const auto* array = d.GetRoot()->FindPath(path + 1);
    if (array == nullptr) return out;
    // A null string becomes "", so the element still counts in the comparison and no std::string
    // is built from a null pointer.
    for (const auto* c = array->ChildrenBegin(); c != array->ChildrenEnd(); c = c->Next()) out.emplace_back(c->GetStringValue() != nullptr ? c->GetStringValue() : "");
    return out;
}

TEST(MonkeyTester, SeededSetUpsFollowTheDrawOrder) {
    int dailyChallenges = 0;
    int ordinary = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        // A new world and tester for each seed keep gems, flags and options from carrying over.
        MonkeyWorld world;
        world.available = {"vozevor", "mubel"};
        world.withArt = {"mubel"};
        // Starts active so that the ordinary branch can show it being switched off.
        world.dcActive = true;
        Tavo::RandomMonkeyTester monkey;
        monkey.SetServices(world.Services());
        monkey.SetRareGems(kGems);
        monkey.Toggle(false);
        monkey.SeedRandom(seed);
        // Bit 7 lies outside bits 0 to 4, the ones the tester draws, so it shows whether the old
        // options were kept or replaced.
        int32_t options = 0b10000000;
        monkey.SetUpNextGame(options);

        Mirror m(seed);
        // Rolls 76 to 99 are 24 in 100, the share the next test measures. The mirrored draws below
        // follow the tester's order and cannot be rearranged, even where the values look
        // independent.
        if (m.R(0, 99) >= 76) {
            ++dailyChallenges;
            const int32_t extra = m.R(0, 2);
            std::vector<std::string> colours = {"yellow", "red", "green", "purple"};
            if (extra >= 1) colours.emplace_back("white");
            if (extra == 2) colours.emplace_back("blue");
            // Gives 15 to 115 seconds in steps of 5; a draw of 9, for example, makes 60.
            const int64_t duration = 15 + 5 * m.R(0, 20);
            const int64_t blazing = 4 + m.R(0, 15);
            const int64_t multipliers = 7 + m.R(0, 2);
            std::vector<int64_t> points;
            // Each of the six values adds 100, 200 or 300 to the one before, so the list always
            // rises: draws 0, 2, 1 begin it with 100, 400, 600.
            for (int i = 0; i < 6; ++i) points.push_back((points.empty() ? 0 : points.back()) + 100 + 100 * m.R(0, 2));
            (void)m.R(0, 2);
            // The discarded draw above keeps the mirror in step with one whose result is not
            // checked here; without it the gem would come from the wrong roll.
            const std::string gem = m.Gem(world.available);

            ASSERT_EQ(world.loads, 1);
            EXPECT_TRUE(world.dcActive);
            EXPECT_TRUE(world.dcTest);
            EXPECT_EQ(options, 0b10000000) << "a daily challenge keeps the option bits";
            const auto& d = world.document;
            EXPECT_EQ(ConfigKeys(d), (std::vector<std::string>{"colors", "starCatGoals", "starCatType",
                                                                "gameDurationSeconds", "blazingSpeedLengthSeconds",
                                                                "multiplierGemLogicMaxMultipliers",
                                                                "kruspScoreKeeperMatchPoints", "challengeTitle",
                                                                "challengeBody", "rareGem"}));
            EXPECT_EQ(Strings(d, "$.config.colors"), colours);
            EXPECT_EQ(Ints(d, "$.config.starCatGoals"), (std::vector<int64_t>{100000, 400000, 800000}));
            EXPECT_STREQ(d.GetString("$.config.starCatType"), "points");
            EXPECT_EQ(d.GetInt64("$.config.gameDurationSeconds"), duration);
            EXPECT_EQ(d.GetInt64("$.config.blazingSpeedLengthSeconds"), blazing);
            EXPECT_EQ(d.GetInt64("$.config.multiplierGemLogicMaxMultipliers"), multipliers);
            EXPECT_EQ(Ints(d, "$.config.kruspScoreKeeperMatchPoints"), points);
            EXPECT_STREQ(d.GetString("$.config.challengeTitle"), "Daily Challenge Test");
            EXPECT_STREQ(d.GetString("$.config.challengeBody"), "Daily Challenge Body");
            // The "?" fallback keeps a missing entry from passing as an empty gem name.
            EXPECT_EQ(std::string(d.GetString("$.config.rareGem", "?")), gem);
            EXPECT_EQ(world.active, "") << "the challenge brings its own rare gem";
            // The gem is equipped first and then cleared again, so two entries appear even when no
            // gem was drawn; in that case both are "".
            EXPECT_EQ(world.Equipped(), (std::vector<std::string>{gem, ""}));
        } else {
            ++ordinary;
            int32_t expected = 0b10000000;
            // Rolls 0 to 6, 7 in 100, leave the options as they were. Any other roll clears them
            // first, so bit 7 disappears.
            if (m.R(0, 99) >= 7) {
                expected = 0;
                const int32_t bits = m.R(0, 2) + 1;
                // One to three draws, which can repeat, so fewer bits than draws may be set: 1, 1,
                // 4 gives 0b10010.
                for (int32_t i = 0; i < bits; ++i) expected |= 1 << m.R(0, 4);
            }
            const std::string gem = m.Gem(world.available);
            EXPECT_EQ(options, expected);
            EXPECT_EQ(world.loads, 0);
            EXPECT_FALSE(world.dcActive) << "an ordinary round deactivates the daily challenge";
            EXPECT_EQ(monkey.GetChosenRareGem(), gem);
            std::vector<std::string> calls = {"unload"};
            // Only mubel is in `withArt`. vozevor is available without art, so it is equipped with
            // no art call before it.
            if (gem == "mubel") calls.push_back("art mubel x2");
            calls.push_back("equip " + gem);
            EXPECT_EQ(world.calls, calls);
        }
    }
    // Without these two checks the test could pass although the seeds had reached only one of the
    // branches.
    EXPECT_GT(dailyChallenges, 0);
    EXPECT_GT(ordinary, 0);
}

TEST(MonkeyTester, AboutAQuarterOfRandomRoundsAreDailyChallenges) {
    MonkeyWorld world;
    world.available = {"kadiz"};
    Tavo::RandomMonkeyTester monkey;
    monkey.SetServices(world.Services());
    monkey.SetRareGems(kGems);
    monkey.Toggle(false);
    monkey.SeedRandom(77);
    int32_t options = 0;
    constexpr int kRounds = 4000;
    for (int i = 0; i < kRounds; ++i) monkey.SetUpNextGame(options);
    const double share = static_cast<double>(world.loads) / kRounds;
    // Between 840 and 1080 challenges in 4000 rounds pass. The standard deviation of the share is
    // about 0.007, so the tolerance is more than four times that.
    EXPECT_NEAR(share, 0.24, 0.03);
}

TEST(MonkeyTester, CycleModeWalksTheAvailableGems) {
    struct Case {
        const char* name;
        // Only the number of entries is used, so {1, 1} means two presses.
        std::vector<int> nextGems;  // NextGem presses before switching on
        std::set<std::string> available;
        std::vector<std::string> equipped;
    };
    // In the first case vozevor is unavailable and skipped, and after mubel the walk returns to
    // zuvevadod. In the third, two presses step to vozevor and then kadiz, and the rounds that
    // follow stay on kadiz instead of cycling.
    const std::vector<Case> cases = {
        {"first cycle walks the list and starts over", {}, {"zuvevadod", "kadiz", "mubel"},
         {"zuvevadod", "kadiz", "mubel", "zuvevadod", "kadiz"}},
        {"first cycle skips to the last one", {}, {"mubel"}, {"mubel", "mubel"}},
        {"a gem picked by NextGem stays", {1, 1}, {"vozevor", "kadiz"}, {"kadiz", "kadiz", "kadiz"}},
        {"no available gem leaves none", {}, {}, {"", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MonkeyWorld world;
        world.available = c.available;
        world.dcActive = true;
        Tavo::RandomMonkeyTester monkey;
        monkey.SetServices(world.Services());
        monkey.SetRareGems(kGems);
        for (size_t i = 0; i < c.nextGems.size(); ++i) monkey.NextGem();
        monkey.Toggle(true);
        int32_t options = 0b101;
        for (size_t i = 0; i < c.equipped.size(); ++i) monkey.SetUpNextGame(options);
        EXPECT_EQ(world.Equipped(), c.equipped);
        EXPECT_EQ(options, 0b101) << "cycle mode keeps the option bits";
        EXPECT_EQ(world.loads, 0) << "cycle mode never sets up a daily challenge";
        EXPECT_FALSE(world.dcActive);
    }
}

TEST(MonkeyTester, NextGemStepsOverUnavailableGems) {
    MonkeyWorld world;
    world.available = {"vozevor", "mubel"};
    Tavo::RandomMonkeyTester monkey;
    monkey.SetServices(world.Services());
    monkey.SetRareGems(kGems);
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        monkey.NextGem();
        names.push_back(monkey.GetCurrentGemName());
    }
    // Nothing is selected at first. The first press passes zuvevadod, the second passes kadiz, and
    // the third goes beyond the end of the list, which selects no gem.
    EXPECT_EQ(names, (std::vector<std::string>{"vozevor", "mubel", ""}));
}

TEST(MonkeyTester, RandomModeWithoutAvailableGemsEquipsNone) {
    MonkeyWorld world;
    Tavo::RandomMonkeyTester monkey;
    monkey.SetServices(world.Services());
    monkey.SetRareGems(kGems);
    monkey.Toggle(false);
    monkey.SeedRandom(3);
    int32_t options = 0;
    for (int i = 0; i < 100; ++i) monkey.SetUpNextGame(options);
    for (const auto& name : world.Equipped()) EXPECT_EQ(name, "");
    // Makes sure the loop above had something to check: a round without a gem still equips "".
    EXPECT_FALSE(world.Equipped().empty());
}

TEST(MonkeyTester, OverlayTextNamesGameChallengeAndGem) {
    struct Case {
        int32_t game;
        bool dailyChallenge;
        bool active;
        std::string gem;
        std::string text;
    };
    // Each part brings its own "; ", and the challenge mark ends in a space, hence "*DC* ; mubel"
    // when both are present. In the last case the flag is on but the challenge hooks are unset, so
    // no mark appears.
    const std::vector<Case> cases = {
        {1, true, false, "", "Game #1"},
        {12, true, true, "", "Game #12; *DC* "},
        {3, true, false, "kadiz", "Game #3; kadiz"},
        {40, true, true, "mubel", "Game #40; *DC* ; mubel"},
        {5, false, true, "", "Game #5"},
    };
    for (const auto& c : cases) {
        MonkeyWorld world;
        world.dailyChallenge = c.dailyChallenge;
        world.dcActive = c.active;
        world.active = c.gem;
        Tavo::RandomMonkeyTester monkey;
        monkey.SetServices(world.Services());
        EXPECT_EQ(monkey.OverlayText(c.game), c.text);
    }
}

// Records "x,y text" for each line it is asked to draw.
class LineFont : public Tavo::Font {
public:
    std::vector<std::string> drawn;
    void DrawString(Tavo::Graphics* g, int x, int y, const std::wstring& text, const Tavo::Color& color,
                    const Tavo::Rect& clip) override {
        (void)g;
        (void)clip;
        // Red and alpha follow the text, so a line can end in "255,255"; green, blue and the clip
        // are not recorded. Narrowing each wide character keeps only plain ASCII text intact,
        // which is enough for the overlay line.
        drawn.push_back(std::to_string(x) + "," + std::to_string(y) + " " + std::string(text.begin(), text.end()) +
                        " " + std::to_string(color.mRed) + "," + std::to_string(color.mAlpha));
    }
    // The copy takes along the lines drawn so far; after that the two record separately.
    std::unique_ptr<Tavo::Font> Duplicate() const override { return std::make_unique<LineFont>(*this); }
};

struct HudWorld : MonkeyWorld {
    Tavo::UIBase slider;
    Tavo::UIBase text;
    bool hasSlider = true;
    bool hasText = true;
    int32_t sizeClass = 0;
    LineFont small;
    LineFont large;
    // Replaces two defaults of the base and adds the widget lookup. The flags and `sizeClass` are
    // read at each call, so they may also be set after Services.
    void Wire(Tavo::MonkeyServices& services) override
    {
        services.findUiObject = [this](const std::string& path, Tavo::WidgetContainer* root) -> Tavo::UIBase* {
            (void)root;
            if (path == "timer")
                return hasSlider ? &slider : nullptr;
            if (path == "time_count")
                return hasText ? &text : nullptr;
            return nullptr;
        };
        services.findFont = [this](const std::string& name) -> Tavo::Font* {
            if (name == "FONT_EXPORT_TXT_SMALL")
                return &small;
            if (name == "FONT_EXPORT_3X_TXT_SMALL")
                return &large;
            return nullptr;
        };
        services.screenSizeClass = [this] { return sizeClass; };
    }
};

TEST(MonkeyTester, OverlayIsDrawnOverTheHudTimerWithTheStateRestored) {
    struct Case {
        const char* name;
        bool slider;
        bool text;
        int32_t sizeClass;
        int32_t offset;
        int32_t height;
        std::vector<std::string> small;
        std::vector<std::string> large;
    };
    // y = height / 2 - offset + text y (7) + slider y (30), halving toward zero.
    const std::vector<Case> cases = {
        {"small screens", true, true, 0, 20, 81, {"0,57 Game #4; *DC* ; kadiz 255,255"}, {}},
        {"the largest screens", true, true, 3, 100, -5, {}, {"0,-65 Game #4; *DC* ; kadiz 255,255"}},
        {"no timer slider", false, true, 0, 0, 10, {}, {}},
        {"no time text", true, false, 3, 0, 10, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HudWorld world;
        world.slider.mY = 30;
        world.text.mY = 7;
        world.hasSlider = c.slider;
        world.hasText = c.text;
        world.sizeClass = c.sizeClass;
        world.dcActive = true;
        world.active = "kadiz";
        Tavo::RandomMonkeyTester monkey;
        monkey.SetServices(world.Services());
        Tavo::Graphics g;
        LineFont before;
        // A font and colour unlike those of the overlay, so that a skipped restore shows. The
        // checks after the call also hold in the cases where nothing is drawn.
        g.SetFont(&before);
        g.SetColor(Tavo::Color(1, 2, 3, 4));
        monkey.DrawOverlay(&g, nullptr, 4, c.offset, c.height);
        EXPECT_EQ(world.small.drawn, c.small);
        EXPECT_EQ(world.large.drawn, c.large);
        EXPECT_EQ(g.GetFont(), &before);
        EXPECT_EQ(g.GetColor().mRed, 1);
        EXPECT_EQ(g.GetColor().mAlpha, 4);
    }
}

TEST(MonkeyTester, StopTakesTheDailyChallengeOutOfTestMode) {
    MonkeyWorld world;
    // Set by hand, so the test does not depend on a challenge round being drawn.
    world.dcTest = true;
    Tavo::RandomMonkeyTester monkey;
    monkey.SetServices(world.Services());
    monkey.Toggle(false);
    monkey.Stop();
    EXPECT_FALSE(monkey.IsRunning());
    EXPECT_FALSE(world.dcTest);
}

TEST(MonkeyTester, AbsentServicesOnlySkipTheirSteps) {
    // No services at all: every round still gets its option bits, and the gem list unfiltered.
    Tavo::RandomMonkeyTester bare;
    bare.SetRareGems(kGems);
    bare.Toggle(false);
    bare.SeedRandom(11);
    std::set<std::string> chosen;
    std::set<int32_t> optionSets;
    int32_t options = 0;
    for (int i = 0; i < 300; ++i) {
        bare.SetUpNextGame(options);
        chosen.insert(bare.GetChosenRareGem());
        optionSets.insert(options);
    }
    // Without an availability hook each gem counts as available, so the start index itself decides
    // and all four turn up, along with "" for rounds without one. GetChosenRareGem reports the
    // choice although nothing could be equipped.
    EXPECT_EQ(chosen, (std::set<std::string>{"", "zuvevadod", "vozevor", "kadiz", "mubel"}));
    EXPECT_GT(optionSets.size(), 5u);
    // Graphics and root are both null here, so the call has to return before it uses either.
    bare.DrawOverlay(nullptr, nullptr, 1, 0, 10);
    EXPECT_EQ(bare.OverlayText(2), "Game #2");
    bare.Stop();
    EXPECT_FALSE(bare.IsRunning());

    // A daily challenge but no tracker: nothing is unloaded or equipped, the challenge still comes.
    MonkeyWorld noTracker;
    noTracker.tracker = false;
    Tavo::RandomMonkeyTester monkey;
    monkey.SetServices(noTracker.Services());
    monkey.SetRareGems(kGems);
    monkey.Toggle(false);
    monkey.SeedRandom(11);
    for (int i = 0; i < 100; ++i) monkey.SetUpNextGame(options);
    EXPECT_TRUE(noTracker.calls.empty());
    // Shows that challenge rounds did come up, so the empty call list is not due to a lack of
    // them.
    EXPECT_GT(noTracker.loads, 0);

    // A tracker but no daily challenge: a drawn challenge round is never loaded or activated.
    MonkeyWorld noChallenge;
    noChallenge.dailyChallenge = false;
    noChallenge.available = {"kadiz"};
    Tavo::RandomMonkeyTester other;
    other.SetServices(noChallenge.Services());
    other.SetRareGems(kGems);
    other.Toggle(false);
    other.SeedRandom(11);
    // Uses the same seed and number of rounds as the run without a tracker, which did load
    // challenges.
    for (int i = 0; i < 100; ++i) other.SetUpNextGame(options);
    EXPECT_EQ(noChallenge.loads, 0);
    EXPECT_FALSE(noChallenge.dcActive);
    // The gem steps go on without the challenge hooks, even if the gem equipped is "".
    EXPECT_FALSE(noChallenge.Equipped().empty());
}

}  // namespace
}  // namespace IngameTest

#endif  // TAVO_DEBUG_TOOLS
