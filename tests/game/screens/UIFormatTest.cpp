/*
 * Checks the texts made from times, numbers, prices and keys, then the screen's scales, coordinate
 * conversions and asset paths. The formatting code gets its time and its ids from functions
 * installed from outside, so the fixture supplies a clock that reads its own field and removes
 * both functions after each test. The geometry tests give the shared director a view of a chosen
 * size and destroy it at the end, so that its scales do not reach the next test.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/screens/framework/CocosAssetPaths.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/common/UIFormat.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace ui_format_test {

using namespace Tavo::UIFormat;

class UIFormatTest : public ::testing::Test {
protected:
    void SetUp() override { SetClock([this] { return clock; }); }
    void TearDown() override
    {
        // The clock reads a field of this fixture, and a generator may hold a test's locals, so
        // neither may stay installed.
        SetClock(nullptr);
        SetUuidGenerator(nullptr);
    }
    double clock = 1000000.0;
};

// The offset is the end time minus the clock, in seconds. 90061 is 1 day, 1 hour, 1 minute and 1
// second, of which the two largest units remain: "1d 1h". A second unit of zero is left out, so
// 172859 gives "2d", but below a minute the "0m" stays. Mode 1 shows a past time by its distance,
// where modes 0 and 3 give an empty text.
TEST_F(UIFormatTest, TimeRemaining)
{
    struct Case {
        int64_t offset;
        int mode;
        const char* text;
    } cases[] = {
        {0, 0, ""},         {-1, 0, ""},          {-1, 1, "0m 1s"},   {90061, 0, "1d 1h"}, {86399, 0, "23h 59m"},
        {59, 0, "0m 59s"},  {60, 0, "1m"},        {172859, 0, "2d"},  {7200, 0, "2h"},     {-90061, 1, "1d 1h"},
        {-90061, 3, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatTimeRemaining(static_cast<int64_t>(clock) + c.offset, c.mode), c.text) << c.offset;
    // A fractional clock counts whole seconds; the flag compares the unrounded clock.
    clock = 1000000.5;
    // Starts true, so the first call has to clear it and the second has to set it again.
    bool running = true;
    EXPECT_EQ(FormatTimeRemainingEx(running, 1000000, 0), "");
    EXPECT_FALSE(running);
    // The clock of 1000000.5 counts as 1000000, which leaves one whole second although only half a
    // second remains.
    EXPECT_EQ(FormatTimeRemainingEx(running, 1000001, 0), "0m 1s");
    EXPECT_TRUE(running);
}

TEST_F(UIFormatTest, CompactNumbersOrdinalsAndPlurals)
{
    struct Compact {
        uint64_t amount;
        bool low;
        const char* text;
    } compact[] = {{1500, true, "1.5K"},     {1234567, false, "1.23M"}, {1050000, false, "1.05M"}, {2000000, false, "2M"},
                   {100000, false, "100K"},  {1001, true, "1.0K"},      {999999, true, "1000.0K"}, {1000, true, "1K"},
                   {999, true, "999"},       {99999, false, "99,999"},  {3000000000ull, false, "3B"}};
    // With low set, shortening begins at 1000, otherwise at 100000: 99999 stays "99,999" and
    // 100000 becomes "100K". The unit is chosen before rounding, so 999999 gives "1000.0K" and not
    // "1M". Exact multiples such as 1000 carry no decimals, while 1001 shows "1.0K".
    for (const Compact& c : compact) EXPECT_EQ(FormatCompactNumber(c.amount, c.low), c.text) << c.amount;

    // Soft-currency prices are whole numbers; amounts keep a space before a unit of letters.
    const std::pair<int64_t, const char*> prices[] = {{0, "0"},           {500, "500"},         {9999, "9,999"},
                                                      {25000, "25,000"},  {123456, "123.46K"},  {1500000, "1.5M"},
                                                      {-25000, "0"},      {2000000, "2M"}};
    // 123456 is 123.456 thousand and rounds to "123.46K". A negative price shows as "0", whereas a
    // negative amount with a unit keeps its sign.
    for (const auto& [price, text] : prices) EXPECT_EQ(FormatSoftPrice(price), text) << price;
    const struct {
        int64_t amount;
        const char* unit;
        const char* text;
    } amounts[] = {{3, "uses", "3 uses"}, {1500, "ms", "1,500 ms"}, {5, "s", "5 s"},  {50, "%", "50%"},
                   {7, "", "7"},          {-2, "uses", "-2 uses"}};
    for (const auto& c : amounts) EXPECT_EQ(FormatAmountWithUnit(c.amount, c.unit), c.text) << c.amount << c.unit;

    const std::pair<int, const char*> ordinals[] = {{1, "1st"},     {11, "11th"},   {22, "22nd"}, {113, "113th"},
                                                    {101, "101st"}, {0, "0th"},     {-1, "-1th"}, {12, "12th"},
                                                    {111, "111th"}, {121, "121st"}, {3, "3rd"}};
    // Numbers ending in 11, 12 or 13 take "th" in later hundreds too, as in 111 and 113, while 101
    // and 121 follow their last digit. Zero and -1 also take "th".
    for (const auto& [n, text] : ordinals) EXPECT_EQ(FormatOrdinal(n), text);

    const std::pair<const char*, const char*> plurals[] = {{"gem", "gems"}, {"boss", "bosses"}, {"dudu", "dudus"},
                                                           {"ss", "ss"},    {"s", "s"},         {"", ""},
                                                           {"GEM", "GEMs"}, {"BOSS", "BOSSs"}};
    for (const auto& [word, plural] : plurals) {
        std::string text = word;
        // Pluralize changes the string it is given and returns that same string, hence the
        // comparison of addresses. "boss" gets "es", but "ss", "s" and the empty word stay as they
        // are. The ending is matched in lower case only, so "BOSS" gets a plain "s".
        EXPECT_EQ(&Pluralize(text), &text);
        EXPECT_EQ(text, plural) << word;
    }
}

TEST_F(UIFormatTest, SymbolsPathsKeysAndIds)
{
    // The literals are split after the escaped bytes because a hex escape takes in every hex digit
    // that follows, such as the 4 of "4.99". In the price with a pound sign before a dollar sign
    // the dollar is found, so the place in the text does not decide.
    const std::pair<const char*, const char*> prices[] = {{"\xE2\x82\xAC" "4.99", "\xE2\x82\xAC"},
                                                          {"4,99 \xE2\x82\xAC", "\xE2\x82\xAC"},
                                                          {"US$ 1.99", "$"},
                                                          {"\xC2\xA3" "1 $", "$"},
                                                          {"1.99", ""}};
    for (const auto& [price, symbol] : prices) EXPECT_EQ(FindCurrencySymbol(price), symbol) << price;
    // A text without a slash gives an empty result, not the text itself, and so does one that ends
    // in a slash.
    const std::pair<const char*, const char*> paths[] = {{"a/b/c.png", "c.png"}, {"abc", ""}, {"a/b/", ""}, {"/x", "x"}};
    for (const auto& [path, last] : paths) EXPECT_EQ(GetLastPathComponent(path), last) << path;

    EXPECT_TRUE(IsCurrencyKey("currency3"));
    EXPECT_FALSE(IsCurrencyKey("Coins"));
    EXPECT_TRUE(IsGemKey("gem"));
    EXPECT_FALSE(IsGemKey("gems"));
    EXPECT_TRUE(IsSpinsKey("spins"));
    // The bit index wraps at 32: 33 means bit 1, which is set in 2, and 32 means bit 0, which is
    // not.
    EXPECT_TRUE(IsBitSet(2u, 33u));
    EXPECT_FALSE(IsBitSet(2u, 32u));
    for (int c : {int{'_'}, int{'-'}, int{' '}, 128, 200, -1}) EXPECT_FALSE(IsAlphaNumeric(c)) << c;
    for (int c : {int{'0'}, int{'9'}, int{'a'}, int{'Z'}}) EXPECT_TRUE(IsAlphaNumeric(c)) << c;

    // Without a generator the id is empty. With one, the dashes go and the letters become upper
    // case, and each call asks the generator anew.
    EXPECT_EQ(GetIdWithoutDashes(), "");
    int calls = 0;
    SetUuidGenerator([&] { return ++calls == 1 ? "0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d" : "ffffffff-0000-0000-0000-000000000001"; });
    const std::string first = GetIdWithoutDashes();
    EXPECT_EQ(first, "0A1B2C3D4E5F6A7B8C9D0E1F2A3B4C5D");
    EXPECT_NE(GetIdWithoutDashes(), first);
    std::string shout = "mixed Case";
    Tavo::UppercaseStringInPlace(shout);
    EXPECT_EQ(shout, "MIXED CASE");
}

// The content scale is 640 divided by the frame's width, and the fit scale is the inverse. For 750
// by 1334 the fit is 750 / 640, about 1.17, and not 1334 / 960, about 1.39: the width decides.
TEST(ScreenGeometryTest, DesignScalesForFrames)
{
    struct Case {
        float w, h, content, fit;
    } cases[] = {{640, 960, 1.0f, 1.0f}, {1280, 1920, 0.5f, 2.0f}, {750, 1334, 640.0f / 750.0f, 750.0f / 640.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(CocosSceneUtils::ContentScaleFactorFor(cocos2d::Size(c.w, c.h)), c.content) << c.w;
        EXPECT_FLOAT_EQ(CocosSceneUtils::DesignFitScaleFor(cocos2d::Size(c.w, c.h)), c.fit) << c.w;
    }
}

TEST(ScreenGeometryTest, TheEngineSetUpStoresTheFramesScalesAndTheDesignSize)
{
    // Frames of other shapes than the program's window, so that a factor left at 1 shows.
    struct Case {
        float w, h, content, fit;
    } cases[] = {{1280, 1920, 0.5f, 2.0f}, {750, 1334, 640.0f / 750.0f, 750.0f / 640.0f}};
    for (const Case& c : cases) {
        cocos2d::Director* director = cocos2d::Director::getInstance();
        cocos2d::GLView* view = cocos2d::GLView::createWithRect("setup", cocos2d::Rect(0, 0, c.w, c.h));
        // The design height follows the frame's shape, so 750 by 1334 gives about 640 by 1138. The
        // reference size checked below stays 640 by 960 all the same.
        view->setDesignResolutionSize(640, 640 * c.h / c.w, cocos2d::ResolutionPolicy::FIXED_WIDTH);
        director->setOpenGLView(view);
        CocosSceneUtils::SetUpDirector(director);
        EXPECT_FLOAT_EQ(director->getContentScaleFactor(), c.content) << c.w;
        EXPECT_FLOAT_EQ(director->getDesignFitScale(), c.fit) << c.w;
        EXPECT_EQ(director->getDesignReferenceSize(), cocos2d::Size(640, 960)) << c.w;
        EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 30.0f) << c.w;
        // Destroyed inside the loop, so the next frame size cannot pass on scales left by this
        // one.
        cocos2d::Director::destroyInstance();
    }
}

TEST(ScreenGeometryTest, CoordinateConversions)
{
    cocos2d::Director* director = cocos2d::Director::getInstance();
    cocos2d::GLView* view = cocos2d::GLView::createWithRect("convert", cocos2d::Rect(0, 0, 640, 960));
    view->setDesignResolutionSize(640, 960, cocos2d::ResolutionPolicy::SHOW_ALL);
    director->setOpenGLView(view);
    Tavo::CoordinateConverter& converter = Tavo::CoordinateConverter::GetInstance();
    Tavo::FrameworkPoint origin;
    converter.SetScreenOriginProvider([&] { return origin; });
    // Cocos counts y upwards from the bottom, the framework downwards from the top: 960 - 900.2 is
    // 59.8, cut to 59. The way back gives 960 - 59 = 901, so fractions do not survive a round
    // trip.
    EXPECT_EQ(converter.ToFramework(cocos2d::Vec2(10.7f, 900.2f)), (Tavo::FrameworkPoint{10, 59}));
    EXPECT_EQ(converter.ToCocos(Tavo::FrameworkPoint{10, 59}), cocos2d::Vec2(10, 901));
    origin = Tavo::FrameworkPoint{20, 30};
    // The origin is taken off after the flip: 120 - 20 = 100 and 960 - 500 - 30 = 430.
    EXPECT_EQ(converter.ToFramework(cocos2d::Vec2(120, 500)), (Tavo::FrameworkPoint{100, 430}));
    EXPECT_EQ(converter.ToCocos(Tavo::FrameworkPoint{100, 430}), cocos2d::Vec2(120, 500));
    // The converter is shared and the provider refers to a local of this test, so it is removed
    // before the local goes.
    converter.SetScreenOriginProvider(nullptr);
    cocos2d::Director::destroyInstance();
}

TEST(ScreenAssetPathsTest, EntriesKeepTheFolderOfTheirFirstReader)
{
    const Tavo::CocosAssetPaths& paths = Tavo::CocosAssetPaths::GetInstance();
    EXPECT_EQ(&paths, &Tavo::CocosAssetPaths::GetInstance());
    EXPECT_EQ(paths.SpriteSheet(0), "Common/2x.plist");
    EXPECT_EQ(paths.Path("Common/Layer_ToolTip.csb"), "Common/Layer_ToolTip.csb");
    // Only listed entries have a path; an unknown one gives an empty text and not the name that
    // was asked for.
    EXPECT_EQ(paths.Path("Common/NotAnEntry.csb"), "");
    EXPECT_EQ(paths.LeaderboardGroup(), "COCOS_LEADERBOARD_2X");
    EXPECT_EQ(paths.CommonSpriteSheets().size(), 5u);
    EXPECT_EQ(*paths.CommonSpriteSheets()[4], "Tournament_Common/2x.plist");
    const std::pair<const char*, const char*> icons[] = {{"coins", "Common/HUD_Coin_Icon.png"},
                                                         {"currency2", "Common/HUD_Chips_Icon.png"},
                                                         {"Coins", ""},
                                                         {"", ""},
                                                         {"gem", ""}};
    // Keys are case-sensitive, and a key without an icon gives an empty path. GetCommonImagePath
    // below makes no such check and builds a path even from an empty name.
    for (const auto& [key, icon] : icons) EXPECT_EQ(Tavo::CocosAssetPaths::GetCurrencyIconPath(key), icon) << key;
    EXPECT_EQ(Tavo::CocosAssetPaths::GetCommonImagePath(""), "Common/.png");
}

} // namespace ui_format_test
