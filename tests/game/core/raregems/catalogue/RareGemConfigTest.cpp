// The configuration record of a data-driven rare gem: defaults, the loosely typed values of its
// file, the prize and art blocks, and files that are refused.

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/json/StructuredDataDigest.h"
#include "game/core/raregems/catalogue/RareGemConfig.h"
#include "tests/game/core/raregems/RareGemJsonSupport.h"

namespace KruspTest {
namespace {

using Tavo::RareGemConfig;

// A record read from a file text (3x art).
std::unique_ptr<RareGemConfig> Read(const std::string& json, int screenClass = RareGemConfig::kScreenClass3x) {
    // The expectation reports a refused file but does not stop the test, so the result can still
    // be null. This is why many tests assert on it again before using it.
    auto config = Tavo::ReadRareGemConfig("gemX", json, screenClass);
    EXPECT_NE(config, nullptr) << json;
    return config;
}

TEST(RareGemConfigTest, AFileWithoutASpecialGemKeepsTheDefaults) {
    // Only the harvest block is present, so the other values checked below are those the record
    // has without any input from the file.
    auto config = Read(R"({"harvest":{"title":"Sea","desc":"Deep"}})");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->title, "Sea");
    EXPECT_EQ(config->desc, "Deep");
    EXPECT_FALSE(config->hasSpecialGem);
    EXPECT_FLOAT_EQ(config->scaleCols, 3.0f);
    EXPECT_FLOAT_EQ(config->scaleRows, 3.0f);
    EXPECT_EQ(config->tokenValue, 3);
    EXPECT_EQ(config->maxPerScreen, -1);
    EXPECT_EQ(config->maxPerGame, -1);
    EXPECT_EQ(config->cooldown, 10);
    EXPECT_EQ(config->color, 0);
    EXPECT_TRUE(config->tokenType.empty());
    EXPECT_FALSE(config->colorChanger);
    EXPECT_TRUE(config->limited_time);
    // "none" is the value when the file has no endGamePrize block. A block that is present but
    // names no type gives an empty type instead, and that one leads to a scratch or gacha prize.
    EXPECT_EQ(config->prestigeType, "none");
    EXPECT_FALSE(config->isScratch);
    EXPECT_FALSE(config->isGacha);
    EXPECT_EQ(config->introEnd, -1);
    // The id is the name handed to the reader; nothing in the file text supplies it.
    EXPECT_EQ(config->gemId, "gemX");
}

TEST(RareGemConfigTest, ColourNamesAreMatchedWithoutRegardToCase) {
    // Only the case of the letters is ignored. A trailing space is not trimmed, so "blue " is as
    // unknown as "pink", and both give 0, the same as "none".
    struct Case {
        const char* name;
        int32_t color;
    } cases[] = {{"blue", 5}, {"Blue", 5}, {"BLUE", 5}, {"any", 8},   {"red", 1},  {"White", 7},
                 {"none", 0}, {"pink", 0}, {"", 0},      {"blue ", 0}, {"purple", 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(Tavo::GemColorFromName(c.name), c.color) << c.name;
        auto config = Read(std::string(R"({"specialGem":{"color":")") + c.name + "\"}}");
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->color, c.color) << c.name;
    }
    // A number is read as its text, which names no colour.
    EXPECT_EQ(Read(R"({"specialGem":{"color":5}})")->color, 0);
}

TEST(RareGemConfigTest, LimitedTimeTakesBooleansNumbersAndText) {
    // Values that are neither a boolean, a number nor text, such as null and an empty array, leave
    // the default of true. Text is true for "true" or a number other than 0, so "yes" turns the
    // flag off. The real 2.5 is true here, whereas the flags of the catalogue take a real as
    // false.
    struct Case {
        const char* value;
        bool limited;
    } cases[] = {{"false", false}, {"0", false},  {"\"false\"", false}, {"\"0\"", false}, {"\"yes\"", false},
                 {"true", true},   {"1", true},   {"\"true\"", true},   {"\"7\"", true},  {"2.5", true},
                 {"null", true},   {"[]", true}};
    for (const Case& c : cases) {
        auto config = Read(std::string(R"({"limited_time":)") + c.value + "}");
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->limited_time, c.limited) << c.value;
    }
}

TEST(RareGemConfigTest, WholeNumbersComeFromIntegersOrTextButNotFromReals) {
    // Text is read up to the first character that does not fit, after leading blanks: "50.5" gives
    // 50 and " 12x" gives 12. A bare real gives 0 instead of being cut. An integer beyond 32 bits
    // keeps its low bits, so 4294967297, which is 2^32 + 1, becomes 1.
    struct Case {
        const char* value;
        int32_t expected;
    } cases[] = {{"50", 50},     {"\"50.5\"", 50}, {"50.5", 0},  {"\"abc\"", 0}, {"true", 0},
                 {"-7", -7},     {"\" 12x\"", 12}, {"4294967297", 1}};
    for (const Case& c : cases) {
        auto config = Read(std::string(R"({"specialGem":{"dropPercentStart":)") + c.value + "}}");
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->dropPercentStart, c.expected) << c.value;
    }
}

TEST(RareGemConfigTest, ScalesTakeRealsIntegersAndTextAndStayFinite) {
    // Numbers too large for a float are held at the largest finite value of their sign, since a
    // plain conversion could not represent them. A boolean and the text "nan" leave the default of
    // 3.
    struct Case {
        const char* value;
        float expected;
    } cases[] = {{"\"2.5\"", 2.5f}, {"4", 4.0f}, {"1.25", 1.25f}, {"true", 3.0f}, {"1e300", FLT_MAX}, {"-1e300", -FLT_MAX},
                 {"\"nan\"", 3.0f}};
    for (const Case& c : cases) {
        auto config = Read(std::string(R"({"specialGem":{"scaleCols":)") + c.value + "}}");
        ASSERT_NE(config, nullptr);
        EXPECT_FLOAT_EQ(config->scaleCols, c.expected) << c.value;
        // The two scales are read separately, so a bad or extreme column scale does not touch the
        // row scale.
        EXPECT_FLOAT_EQ(config->scaleRows, 3.0f);
    }
}

TEST(RareGemConfigTest, TheSpecialGemBlockFillsDropTokensAndPatterns) {
    // The numbers are again a mix of integers and text, and the pattern is in upper case so that
    // its conversion shows.
    auto config = Read(R"({"specialGem":{
        "color":"green","dropPercentStart":40,"dropPercentEnd":"10","dropScoreStart":1000,
        "dropScoreEnd":9000,"bonusPoints":250,"pattern":"X-X,-C-,X-X","scaleCols":2,"scaleRows":4,
        "tokenType":"gift","tokenValue":9,"tokenShardsValue":2,"tokenFixedShardsValue":20,
        "maxPerScreen":3,"maxPerGame":12,"cooldown":400,
        "tokenMax":[{"value":10,"weight":1},{"value":0,"weight":5},{"weight":7},{"value":"20"}]}})");
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(config->hasSpecialGem);
    EXPECT_EQ(config->color, 4);
    EXPECT_EQ(config->dropPercentStart, 40);
    EXPECT_EQ(config->dropPercentEnd, 10);
    EXPECT_EQ(config->dropScoreStart, 1000);
    EXPECT_EQ(config->dropScoreEnd, 9000);
    EXPECT_EQ(config->bonusPoints, 250);
    // Patterns are stored in lower case, so code that reads one compares against "x" and "c" only.
    EXPECT_EQ(config->pattern, "x-x,-c-,x-x");
    EXPECT_FLOAT_EQ(config->scaleCols, 2.0f);
    EXPECT_FLOAT_EQ(config->scaleRows, 4.0f);
    EXPECT_EQ(config->tokenType, "gift");
    EXPECT_EQ(config->tokenValue, 9);
    EXPECT_EQ(config->tokenShardsValue, 2);
    EXPECT_EQ(config->tokenFixedShardsValue, 20);
    EXPECT_EQ(config->maxPerScreen, 3);
    EXPECT_EQ(config->maxPerGame, 12);
    EXPECT_EQ(config->cooldown, 400);
    // Entries without a value, or with 0, add nothing; a missing weight is 0.
    const std::vector<KruspCore::RGMaxTokenInfo> expected{{10, 1}, {20, 0}};
    // Each pair is value, then weight. Of four entries two remain: 10 with weight 1, and the text
    // "20" as 20 with weight 0.
    EXPECT_EQ(config->tokenMax, expected);
}

TEST(RareGemConfigTest, TheColourChangerReadsLetterCodes) {
    // The target list mixes a valid letter, a number, a boolean and a full colour name, to show
    // how each kind of element is turned into a code.
    auto config = Read(R"({"specialGem":{"colorChanger":{"targetColor":["R",3,"W",true,"blue"],"pattern":"XCX"}}})");
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(config->colorChanger);
    EXPECT_EQ(config->destinationColor, 5) << "no destination reads as B";
    // A number is its text ("3", no code), any other element reads as R, a name is no code.
    EXPECT_EQ(config->targetColors, (std::vector<int32_t>{1, -1, 7, 1, -1}));
    EXPECT_EQ(config->colorChangerPattern, "xcx");

    auto withDestination = Read(R"({"specialGem":{"colorChanger":{"destinationColor":"P"}}})");
    // The letter P gives 6, the same number that the name "purple" gives for the gem's own colour.
    // The missing target list leaves an empty one.
    EXPECT_EQ(withDestination->destinationColor, 6);
    EXPECT_TRUE(withDestination->targetColors.empty());

    auto notAnObject = Read(R"({"specialGem":{"colorChanger":true}})");
    // The flag needs an object. The value true alone has no colours or pattern to read and does
    // not switch the changer on.
    EXPECT_FALSE(notAnObject->colorChanger);
}

TEST(RareGemConfigTest, ThePrestigeTypeDecidesThePrizeKindAndItsFrames) {
    // A type that is named decides alone, and the gacha flag is ignored, as in the "scratch" and
    // "spin" rows. Without a type the flag chooses gacha, and without the flag the prize is a
    // scratch one.
    struct Case {
        const char* block;
        const char* type;
        bool scratch;
        bool gacha;
        // The trigger frame is read only for scratch prizes, and introEnd only for gacha and
        // "noClick". For the other kinds they keep 0 and -1 even when the file gives them, as
        // "spin" shows.
        int32_t trigger;
        int32_t introEnd;
    } cases[] = {
        {R"({"prestigeType":"scratch","gacha":true,"introPrestigeFrameTrigger":12,"introEnd":30})", "scratch", true,
         false, 12, -1},
        {R"({"introPrestigeFrameTrigger":12,"introEnd":30})", "", true, false, 12, -1},
        {R"({"gacha":true,"introPrestigeFrameTrigger":12,"introEnd":30})", "", false, true, 0, 30},
        {R"({"prestigeType":"gacha","introPrestigeFrameTrigger":12,"introEnd":30})", "gacha", false, true, 0, 30},
        {R"({"prestigeType":"noClick","gacha":true,"introEnd":"30"})", "noClick", false, false, 0, 30},
        {R"({"prestigeType":"spin","gacha":true,"introPrestigeFrameTrigger":12,"introEnd":30})", "spin", false, false, 0,
         -1},
    };
    for (const Case& c : cases) {
        auto config = Read(std::string(R"({"endGamePrize":)") + c.block + "}");
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->prestigeType, c.type) << c.block;
        EXPECT_EQ(config->IsScratchPrize(), c.scratch) << c.block;
        EXPECT_EQ(config->isGacha, c.gacha) << c.block;
        EXPECT_EQ(config->introPrestigeFrameTrigger, c.trigger) << c.block;
        EXPECT_EQ(config->introEnd, c.introEnd) << c.block;
    }
}

TEST(RareGemConfigTest, GachaFramesAreReadTogether) {
    // Every frame has a different value, so two keys swapped in the reading would be noticed.
    auto config = Read(R"({"endGamePrize":{"prestigeType":"gacha","introEnd":10,"idleEnd":20,"revealFrame":30,
        "revealLoopStart":40,"revealLoopEnd":50,"numPostRevealLoops":2}})");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->introEnd, 10);
    EXPECT_EQ(config->idleEnd, 20);
    EXPECT_EQ(config->revealFrame, 30);
    EXPECT_EQ(config->revealLoopStart, 40);
    EXPECT_EQ(config->revealLoopEnd, 50);
    EXPECT_EQ(config->numPostRevealLoops, 2);
}

TEST(RareGemConfigTest, OnlyNonEmptyTextBoardPatternsAreKept) {
    // One character for each cell of an 8 by 8 board would make 64, but the reader does not check
    // the length: the two-letter "GG" is kept as well.
    const std::string pattern(64, 'R');
    auto config = Read(R"({"boardPatterns":["",")" + pattern + R"(",5,null,"GG"]})");
    ASSERT_NE(config, nullptr);
    // The number 5 is dropped here and not turned into text, unlike a number given as a colour or
    // a character id.
    EXPECT_EQ(config->boardPatterns, (std::vector<std::string>{pattern, "GG"}));
}

// A full art block for each scale, so the test can tell which one was read.
std::string Resources(const std::string& extra3x = "") {
    // The scale is appended to each name, as in "icon2", so a value shows by itself which block it
    // came from.
    auto block = [](const char* scale) {
        return std::string("{\"icon\":\"icon") + scale + "\",\"gemRotation\":\"rot" + scale + "\",\"mainImage\":\"main" +
               scale + "\",\"prizeBack\":\"back" + scale + "\"}";
    };
    // A non-empty extra3x replaces the whole 3x block, which lets a test leave out single keys.
    // The character's id is a number and its repeat is text, to cover both conversions.
    return R"({"resources":{"global":{"sounds":"bank"},"common_art":{"prestige":"show"},"1x":)" + block("1") +
           R"(,"2x":)" + block("2") + R"(,"3x":)" + (extra3x.empty() ? block("3") : extra3x) +
           R"(},"character":{"id":42,"repeat":"2","condition":{"type":"score","min":5}}})";
}

TEST(RareGemConfigTest, TheScreenSizeClassChoosesTheArtBlock) {
    // Classes outside 1 to 3 use the 3x art, so 0 and 7 give the suffix "3".
    struct Case {
        int screenClass;
        const char* suffix;
    } cases[] = {{1, "1"}, {2, "2"}, {3, "3"}, {0, "3"}, {7, "3"}};
    for (const Case& c : cases) {
        auto config = Read(Resources(), c.screenClass);
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->icon, std::string("icon") + c.suffix);
        EXPECT_EQ(config->gemRotation, std::string("rot") + c.suffix);
        EXPECT_EQ(config->prizeBack, std::string("back") + c.suffix);
        EXPECT_EQ(config->sounds, "bank");
        EXPECT_EQ(config->prestige, "show");
        EXPECT_EQ(config->characterId, "42");
        EXPECT_EQ(config->characterRepeat, 2);
        // This has to be an ASSERT: the next line dereferences the condition, which is null when
        // the file has none.
        ASSERT_TRUE(config->HasCharacterCondition());
        // The condition is kept as a tree of its own and not taken apart here, so its keys and
        // their order come out as they went in.
        EXPECT_EQ(CompactJson(*config->characterCondition), R"({"type":"score","min":5})");
    }
}

TEST(RareGemConfigTest, ArtWithoutTheSpinningGemStopsTheReading) {
    // The block lacks gemRotation. Icon and main image are read before that is noticed, while the
    // prize back, the prestige art and the character come after it and stay empty. The record is
    // still returned, so a caller can receive one that is only partly filled.
    auto config = Read(Resources(R"({"icon":"i","mainImage":"m","prizeBack":"b"})"));
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->icon, "i");
    EXPECT_EQ(config->mainImage, "m");
    EXPECT_EQ(config->sounds, "bank") << "read before the art";
    EXPECT_TRUE(config->prizeBack.empty());
    EXPECT_TRUE(config->prestige.empty());
    EXPECT_TRUE(config->characterId.empty());
    EXPECT_FALSE(config->HasCharacterCondition());

    // The harvest animation stands in for the main image.
    auto harvest = Read(Resources(R"({"harvestAnim":"h","gemRotation":"r","prizeBack":"b"})"));
    EXPECT_EQ(harvest->prizeBack, "b");
    EXPECT_EQ(harvest->prestige, "show");
    EXPECT_EQ(harvest->characterId, "42");
}

TEST(RareGemConfigTest, SoundNamesCarryTheGemName) {
    RareGemConfig config;
    // With no gem id the separating underscore remains at the end of the name.
    EXPECT_EQ(config.GetSoundName("Play_DynamicGem_Prize_Appear"), "Play_DynamicGem_Prize_Appear_");
    config.gemId = "seaGem";
    EXPECT_EQ(config.GetSoundName("Play_DynamicGem_Prize_Appear"), "Play_DynamicGem_Prize_Appear_seaGem");
}

TEST(RareGemConfigTest, TheHarvestAnimationCountsOnlyOnceDownloaded) {
    RareGemConfig config;
    std::vector<std::string> asked;
    // The probe stands in for the check whether a file is present, and it records each name so
    // that the test can also tell when it was not called.
    auto probe = [&asked](const std::string& name) {
        asked.push_back(name);
        return name == "anim_ok";
    };
    EXPECT_FALSE(config.HasHarvestAnimation(probe));
    EXPECT_TRUE(asked.empty()) << "no name, no lookup";
    config.harvestAnim = "anim_missing";
    EXPECT_FALSE(config.HasHarvestAnimation(probe));
    config.harvestAnim = "anim_ok";
    EXPECT_TRUE(config.HasHarvestAnimation(probe));
    // The name is valid at this point, so only the null probe can make the answer false. It has to
    // be tested before the call, since calling an empty std::function throws.
    EXPECT_FALSE(config.HasHarvestAnimation(nullptr));
    EXPECT_EQ(asked, (std::vector<std::string>{"anim_missing", "anim_ok"}));
}

TEST(RareGemConfigTest, TheDigestIsThatOfTheWholeParsedTree) {
    const std::string text = R"({"harvest":{"title":"A"},"specialGem":{"color":"red"}})";
    Tavo::StructuredData tree;
    ParseJsonInto(text, tree);
    RareGemConfig config;
    config.Parse(&tree, 3);
    // The digest is taken from the parsed tree, so it can be compared with one computed directly
    // from the same tree.
    EXPECT_EQ(config.sourceMD5, Tavo::GetStructuredDataMD5(tree));
    // An MD5 value has 128 bits, which makes 32 hexadecimal digits.
    EXPECT_EQ(config.sourceMD5.size(), 32u);
    // Only the title differs from the first text, so a change outside the specialGem block must
    // alter the digest too.
    auto other = Read(R"({"harvest":{"title":"B"},"specialGem":{"color":"red"}})");
    EXPECT_NE(other->sourceMD5, config.sourceMD5);
}

TEST(RareGemConfigTest, ParsingAgainRebuildsTheListsInsteadOfGrowingThem) {
    Tavo::StructuredData tree;
    ParseJsonInto(R"({"specialGem":{"tokenMax":[{"value":4,"weight":1}],"colorChanger":{"targetColor":["G"]}},
        "boardPatterns":["P1"]})",
                  tree);
    RareGemConfig config;
    config.Parse(&tree, 3);
    // The second pass over the same tree would leave two tokens, two target colours and two
    // patterns if the lists were not cleared first.
    config.Parse(&tree, 3);
    EXPECT_EQ(config.tokenMax.size(), 1u);
    EXPECT_EQ(config.targetColors, std::vector<int32_t>{4});
    EXPECT_EQ(config.boardPatterns, std::vector<std::string>{"P1"});

    const std::string md5 = config.sourceMD5;
    config.Parse(nullptr, 3);
    Tavo::StructuredData empty;
    // A null tree and a tree without content both return before the lists are cleared, so the
    // record keeps the digest and tokens of the last successful parse.
    config.Parse(&empty, 3);
    EXPECT_EQ(config.sourceMD5, md5) << "nothing to read changes nothing";
    EXPECT_EQ(config.tokenMax.size(), 1u);
}

TEST(RareGemConfigTest, FilesThatAreNotAJsonObjectAreRefused) {
    const std::string deep = std::string(600, '[') + std::string(600, ']');
    // An array at the root is refused whatever its depth. Wrapping it in an object leaves the
    // nesting of 600 levels as the reason for the refusal.
    const std::string deepObject = "{\"a\":" + deep + "}";
    // The list holds two kinds of refusal: text that is not valid JSON, such as "{" or a comma
    // before the closing brace, and valid JSON whose root is an array, number, string or null.
    const char* texts[] = {"", "   ", "{", "{\"a\":}", "[1,2]", "42", "\"text\"", "null", "{\"a\":1,}x"};
    for (const char* text : texts) {
        EXPECT_EQ(Tavo::ReadRareGemConfig("g", text, 3), nullptr) << text;
    }
    EXPECT_EQ(Tavo::ReadRareGemConfig("g", deep, 3), nullptr);
    EXPECT_EQ(Tavo::ReadRareGemConfig("g", deepObject, 3), nullptr);
    // Unknown keys and wrong block types are ignored.
    auto config = Tavo::ReadRareGemConfig("g", R"({"specialGem":[1],"harvest":"x","resources":7,"unknown":{}})", 3);
    ASSERT_NE(config, nullptr);
    EXPECT_FALSE(config->hasSpecialGem);
    EXPECT_TRUE(config->title.empty());
}

}  // namespace
}  // namespace KruspTest
