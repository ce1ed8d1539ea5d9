/*
 * Checks that a replay document survives the way to JSON text and back, that damaged text is
 * refused with a reason, and that a document moves into and out of an engine's log. MakeDocument
 * supplies a valid sample and WithMoves wraps raw move text in a frame that is itself valid, so a
 * refusal comes from the moves alone. Parse and LoadInto both report through a bool and an error
 * string, and the tests look for a telling part of that string. The first tests need no engine;
 * the fixture further down gives each of its tests an engine of its own.
 */
#include "game/core/replay/ReplayDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/api/KruspLogic.h"
#include "game/core/config/Config.h"
#include "game/core/replay/ReplayData.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/LogicDeletionHelper.h"

namespace KruspCore {
namespace {

using Entries = std::vector<std::vector<std::string>>;

// Fields are text, with the code in field 0. The time stamp is field 1 for codes such as 1001 and
// 3, but field 2 for -7, -6 and -5. Code -4 is not held to the rising order: its moment 870 stands
// before an entry stamped 500 and the document still parses. Its four-field form has no moment,
// and the score 99999999999 there does not fit in 32 bits.
ReplayDocument MakeDocument() {
    ReplayDocument document;
    document.logicVersion = 12;
    document.score = 123450;
    // The name in the code 2 entry holds a quote, a backslash, a newline and a non-ASCII letter,
    // so the round trip also covers what the writer must escape and the reader must decode.
    document.entries = {
        {"-1", "1700000000", "0"},
        {"-8", "0", "0"},
        {"1001", "12", "12", "13", "0"},
        {"2", "42", "Blast \"quoted\" \\ name\n\u00e9", "35.000000", "750"},
        {"1", "400", "40", "3", "-1", "900"},
        {"0", "401", "41", "2", "0", "900"},
        {"-4", "Finisher", "1", "99999999999"},
        {"-4", "Finisher", "0", "870", "1000"},
        {"5", "500", "boost", "1", "-2", "3", "4", "5", "1000"},
        {"1002", "800", "boost", "Click", "1000"},
        {"4", "850", "300", "1000"},
        {"3", "900", "1000"},
        {"-7", "3", "910", "0"},
        {"-6", "4", "920", "0"},
        {"-5", "5", "930", "0"},
    };
    return document;
}

TEST(ReplayDocumentTest, WrittenDocumentReadsBackUnchanged) {
    const ReplayDocument original = MakeDocument();
    const std::string text = original.ToJson();

    ReplayDocument read;
    std::string error;
    ASSERT_TRUE(ReplayDocument::Parse(text, read, error)) << error;
    EXPECT_EQ(read.logicVersion, 12);
    EXPECT_EQ(read.score, 123450);
    // Fields are compared as strings, so "35.000000" has to keep its zeros; a reader that went
    // through a number and back would fail here.
    EXPECT_EQ(read.entries, original.entries);
}

// Comparing the whole text fixes the member order, the lack of spaces and the quoting: version and
// score are bare numbers, while fields are strings even when they hold numbers such as "-1".
TEST(ReplayDocumentTest, WritesTheThreeMembersInOrder) {
    ReplayDocument document;
    document.logicVersion = 11;
    document.score = 7;
    document.entries = {{"-1", "5", "0"}, {"3", "1", "7"}};
    EXPECT_EQ(document.ToJson(),
              R"({"logic_version":11,"score":7,"replay_moves":[["-1","5","0"],["3","1","7"]]})");
}

// The reader is more lenient than the writer. A version given as a string and fields given as bare
// numbers are accepted, and unknown members are skipped however they nest, before or after the
// known ones.
TEST(ReplayDocumentTest, ReadsNumbersForTextsAndSkipsOtherMembers) {
    const std::string text = R"( {
        "player": {"name": "x", "tags": [1, 2.5e3, true, null, {"deep": []}]},
        "logic_version": "11",
        "score": 250,
        "replay_moves": [ [-1, 42, 0], ["1001", "5999", "1", "2", "250"] ],
        "extra": false
    } )";
    ReplayDocument read;
    std::string error;
    ASSERT_TRUE(ReplayDocument::Parse(text, read, error)) << error;
    EXPECT_EQ(read.logicVersion, 11);
    EXPECT_EQ(read.score, 250);
    ASSERT_EQ(read.entries.size(), 2u);
    // The bare numbers [-1, 42, 0] end up as the same texts a quoted entry would give.
    EXPECT_EQ(read.entries[0], (std::vector<std::string>{"-1", "42", "0"}));
}

TEST(ReplayDocumentTest, DecodesEscapesIncludingSurrogatePairs) {
    // The text has no score member, and Parse still accepts it; only logic_version and
    // replay_moves are required.
    const std::string text =
        R"({"logic_version":11,"replay_moves":[["-4","A\u00e9\ud83d\ude00\/\t","0","0"]]})";
    ReplayDocument read;
    std::string error;
    ASSERT_TRUE(ReplayDocument::Parse(text, read, error)) << error;
    // The pair d83d de00 joins to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is the four
    // bytes F0 9F 98 80 in UTF-8. The single escape 00e9 becomes the two bytes C3 A9.
    EXPECT_EQ(read.entries[0][1], "A\xC3\xA9\xF0\x9F\x98\x80/\t");
}

// One row of the table below: what names the row in failure messages, and errorPart is a piece
// that must occur somewhere in the reported error, not the full message.
struct DamagedCase {
    const char* what;
    std::string text;
    const char* errorPart;
};

// Takes raw JSON for the value of replay_moves and does not check it, so a case can also pass
// something that is no array, or break the JSON on purpose.
std::string WithMoves(const std::string& moves) {
    return R"({"logic_version":12,"score":0,"replay_moves":)" + moves + "}";
}

TEST(ReplayDocumentTest, RefusesDamagedReplaysWithAClearReason) {
    // Forty nested arrays, properly closed, so that the depth alone is the reason for the refusal.
    const std::string deep = std::string(40, '[') + std::string(40, ']');
    std::string seventeenFields;
    // Sixteen fields with a trailing comma plus one without make seventeen, one list that is well
    // formed but too long.
    for (int i = 0; i < 16; ++i) seventeenFields += "\"1\",";
    seventeenFields += "\"1\"";
    // Entry numbers in the messages count from 0. The rows run roughly from broken JSON through
    // absent members and wrong field counts to values out of range, and end with the reader's
    // limits on depth, field count and string length and with bad characters.
    const std::vector<DamagedCase> cases = {
        {"not json", "replay", "not readable"},
        {"empty", "", "not readable"},
        {"cut short", R"({"logic_version":11,"replay_moves":[["-1","5")", "not readable"},
        {"text after", WithMoves("[]") + "x", "text after"},
        {"no version", R"({"replay_moves":[]})", "no logic_version"},
        {"no moves", R"({"logic_version":11})", "no replay_moves"},
        {"fractional version", R"({"logic_version":11.5,"replay_moves":[]})", "whole number"},
        {"moves not an array", WithMoves(R"("abc")"), "expected '['"},
        {"entry not an array", WithMoves(R"(["-1"])"), "expected '['"},
        {"field an object", WithMoves(R"([["-1",{},"0"]])"), "whole number"},
        {"empty entry", WithMoves("[[]]"), "entry 0 is damaged: the entry is empty"},
        {"unknown code", WithMoves(R"([["7","1","0"]])"), "unknown code 7"},
        {"code not a number", WithMoves(R"([["swap","1","0"]])"), "code is not a whole number"},
        {"code with junk", WithMoves(R"([["1001x","1","2","3","0"]])"), "code is not a whole number"},
        {"too few fields", WithMoves(R"([["-1","5"]])"), "needs 3 fields, not 2"},
        {"too many for code", WithMoves(R"([["3","1","0","0"]])"), "needs 3 fields, not 4"},
        {"time not a number", WithMoves(R"([["1001","abc","1","2","0"]])"), "field 1 of code 1001"},
        {"empty time", WithMoves(R"([["1001","","1","2","0"]])"), "field 1 of code 1001"},
        {"negative gem id", WithMoves(R"([["1001","5","-1","2","0"]])"), "is not a gem id"},
        {"gem id too big", WithMoves(R"([["1001","5","3000000000","2","0"]])"), "is not a gem id"},
        {"swap of one gem with itself", WithMoves(R"([["1001","5","3","3","0"]])"), "the swap names gem 3 twice"},
        {"colour out of range", WithMoves(R"([["1","5","3","9","0","0"]])"), "not a gem colour"},
        {"kind out of range", WithMoves(R"([["0","5","3","12","0","0"]])"), "not a gem kind"},
        {"move index not a number", WithMoves(R"([["0","5","3","2","x","0"]])"), "field 4 of code 0"},
        {"boost value not a number", WithMoves(R"([["2","5","b","35.0x","0"]])"), "is not a number"},
        {"rozazi answer", WithMoves(R"([["-4","F","2","0"]])"), "is not 0 or 1"},
        {"score not a number", WithMoves(R"([["3","1","lots"]])"), "is not a score"},
        {"time bonus too large", WithMoves(R"([["4","10","2000000","0"]])"), "not a time from 0 to 60000 ticks"},
        {"start time too large", WithMoves(R"([["-8","99999999999","0"]])"), "not a time from 0 to 60000 ticks"},
        // Logs whose replay would never end: the clock would stay at or below 0, or run for ever.
        {"negative start time", WithMoves(R"([["-1","5","0"],["-8","-6000","0"]])"),
         "entry 1 is damaged: field 1 of code -8 is not a time from 0 to 60000 ticks"},
        {"start time far below 0", WithMoves(R"([["-8","-1000000","0"]])"), "field 1 of code -8 is not a time"},
        {"negative time bonus", WithMoves(R"([["4","10","-1000000","0"]])"), "field 2 of code 4 is not a time"},
        {"huge time bonus", WithMoves(R"([["4","10","100000000","0"]])"), "field 2 of code 4 is not a time"},
        {"negative time stamp", WithMoves(R"([["1001","-5","1","2","0"]])"), "is not a time stamp"},
        {"stamps go back", WithMoves(R"([["1001","50","1","2","0"],["1001","40","1","2","0"]])"),
         "entry 1 is damaged: its time stamp goes back"},
        {"placement without stamp", WithMoves(R"([["-5","3","0"]])"), "needs 4 fields, not 3"},
        {"second entry damaged", WithMoves(R"([["-1","5","0"],["1001","5","1","0"]])"), "entry 1 is damaged"},
        {"too deep", R"({"logic_version":11,"x":)" + deep + R"(,"replay_moves":[]})", "nesting too deep"},
        {"too many fields", WithMoves("[[" + seventeenFields + "]]"), "too many fields"},
        {"field too long", WithMoves(R"([["-4",")" + std::string(300, 'a') + R"(","1","0"]])"), "string too long"},
        {"bad escape", WithMoves(R"([["-4","\q","1","0"]])"), "bad escape"},
        {"lone surrogate", WithMoves(R"([["-4","\ud800","1","0"]])"), "unpaired surrogate"},
        {"raw control character", WithMoves("[[\"-4\",\"a\x01\",\"1\",\"0\"]]"), "control character"},
    };
    for (const DamagedCase& c : cases) {
        // The target starts out filled, because an empty one could not show whether a refused
        // Parse had cleared or partly overwritten it.
        ReplayDocument read = MakeDocument();
        std::string error;
        EXPECT_FALSE(ReplayDocument::Parse(c.text, read, error)) << c.what;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.what << ": " << error;
        // A refused replay leaves the caller's document alone.
        EXPECT_EQ(read.entries, MakeDocument().entries) << c.what;
    }
}

// Each bonus of 60000 ticks is allowed by itself; only the sum is too large. Six of them reach
// exactly 360000, which still passes, and the seventh, entry 6, makes 420000. The equal stamps are
// no obstacle, since a stamp may repeat but not go back.
TEST(ReplayDocumentTest, BoundsTheTotalTimeAReplayAdds) {
    std::string moves = "[";
    for (int i = 0; i < 7; ++i) {
        if (i > 0) moves += ",";
        moves += R"(["4","10","60000","0"])";
    }
    moves += "]";
    ReplayDocument read;
    std::string error;
    EXPECT_FALSE(ReplayDocument::Parse(WithMoves(moves), read, error));
    EXPECT_NE(error.find("entry 6 is damaged: the replay adds more than 360000 ticks"), std::string::npos) << error;
}

TEST(ReplayDocumentTest, RefusesMoreEntriesThanItsBound) {
    std::string moves;
    // An entry here takes 13 characters and a comma, so 17 for each is enough to build the text
    // without growing the string again.
    moves.reserve((ReplayDocument::kMaxEntries + 1) * 17);
    moves += "[";
    // The loop includes the bound itself and so writes kMaxEntries + 1 entries, one more than
    // allowed.
    for (size_t i = 0; i <= ReplayDocument::kMaxEntries; ++i) {
        if (i > 0) moves += ",";
        moves += R"(["3","1","0"])";
    }
    moves += "]";
    ReplayDocument read;
    std::string error;
    EXPECT_FALSE(ReplayDocument::Parse(WithMoves(moves), read, error));
    EXPECT_NE(error.find("too many replay entries"), std::string::npos) << error;
}

TEST(ReplayDocumentTest, RefusesTextAboveItsSizeBound) {
    // Blanks alone would also be refused as unreadable, so the "too large" message shows that the
    // size is checked before the text is parsed.
    const std::string text(ReplayDocument::kMaxTextBytes + 1, ' ');
    ReplayDocument read;
    std::string error;
    EXPECT_FALSE(ReplayDocument::Parse(text, read, error));
    EXPECT_NE(error.find("too large"), std::string::npos);
}

class ReplayDocumentEngineTest : public ::testing::Test {
protected:
    // The deletion helper is registered globally, not in the engine, so it is set before each test
    // body; the engine member has already been constructed by then.
    void SetUp() override { DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance()); }

    KruspLogic engine{nullptr};
};

// The stale entry comes from the engine's own pool, like the entries a round logs. If loading
// appended instead of replacing, the log would hold 16 entries rather than 15.
TEST_F(ReplayDocumentEngineTest, LoadFillsTheLogAndReplacesWhatWasThere) {
    ReplayData* stale = engine.GetReplayDataPool()->AcquireTyped();
    stale->Append("stale");
    engine.GetReplayLog().push_back(stale);

    const ReplayDocument document = MakeDocument();
    std::string error;
    ASSERT_TRUE(document.LoadInto(engine, error)) << error;
    const auto& log = engine.GetReplayLog();
    ASSERT_EQ(log.size(), document.entries.size());
    for (size_t i = 0; i < log.size(); ++i) EXPECT_EQ(log[i]->fields, document.entries[i]);

    // The engine's own document of that log is the same document.
    ReplayDocument again = ReplayDocument::FromEngine(engine);
    EXPECT_EQ(again.entries, document.entries);
    // FromEngine takes the version from the engine's config, not from the document that was
    // loaded.
    EXPECT_EQ(again.logicVersion, engine.GetConfig()->logicVersion);
}

// The entries themselves are sound, so the version is the only ground for refusal, and it has to
// be settled before the log is touched.
TEST_F(ReplayDocumentEngineTest, LoadRefusesAnotherLogicVersionAndKeepsTheLog) {
    ReplayDocument document = MakeDocument();
    document.logicVersion = 9;
    std::string error;
    EXPECT_FALSE(document.LoadInto(engine, error));
    EXPECT_NE(error.find("logic_version 9"), std::string::npos) << error;
    EXPECT_TRUE(engine.GetReplayLog().empty());
}

// A document filled in by hand has not been through Parse, so LoadInto has to check the entries
// itself. The fifteen good entries come first, and still none of them may reach the log when the
// last names colour 99.
TEST_F(ReplayDocumentEngineTest, LoadRefusesADocumentBuiltWithDamagedEntries) {
    ReplayDocument document = MakeDocument();
    document.entries.push_back({"1", "5", "3", "99", "0", "0"});
    std::string error;
    EXPECT_FALSE(document.LoadInto(engine, error));
    EXPECT_NE(error.find("entry " + std::to_string(document.entries.size() - 1) + " is damaged"), std::string::npos)
        << error;
    EXPECT_TRUE(engine.GetReplayLog().empty());
}

} // namespace
} // namespace KruspCore
