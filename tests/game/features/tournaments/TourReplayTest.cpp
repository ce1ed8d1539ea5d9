// Replays as outside input: read within the rules core's bounds, checked against this device's
// assets before playing, refused with their state; a seeded round's replay plays back to the
// same score.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "game/features/tournaments/TourReplay.h"
#include "tests/game/core/HeadlessRound.h"

namespace {

using Tavo::IReplayAssets;
using Tavo::ReplayHeader;
using Tavo::TourReplay;

// A device holding one rare gem with its character, one rozazi, two boosts and a current
// tournament.
class FakeAssets : public IReplayAssets {
public:
    // Two names are known here. A case that needs an unknown gem uses "gemZ", which falls through
    // to false.
    bool IsRareGemAvailable(const std::string& name) const override { return name == "gemA" || name == "gemC"; }
    bool IsRareGemConsumable(const std::string& name) const override { return name == "gemC"; }
    // The checksum is handed out just while ownsConsumable is true. The "consumable not owned"
    // case sets the header's checksum to the matching "cgem", so ownership is the one thing left
    // that can fail it.
    std::optional<std::string> OwnedRareGemChecksum(const std::string& name) const override
    {
        return name == "gemC" && ownsConsumable ? std::optional<std::string>("cgem") : std::nullopt;
    }
    std::optional<Checksums> CharacterConfig(const std::string& name) const override
    {
        // Config checksum first, asset checksum second. Both have to agree with GoodHeader, whose
        // "c1" and "a1" are this pair.
        return name == "charA" ? std::optional<Checksums>(Checksums{"c1", "a1"}) : std::nullopt;
    }
    std::optional<Checksums> RozaziConfig(const std::string& name) const override
    {
        return name == "roz" ? std::optional<Checksums>(Checksums{"r1", "ra1"}) : std::nullopt;
    }
    // Looked up in the map, not hard-coded, so that a case can erase a boost and get nullopt as
    // for a boost this device lacks.
    std::optional<std::string> BoostConfigChecksum(const std::string& name) const override
    {
        auto found = boosts.find(name);
        return found != boosts.end() ? std::optional<std::string>(found->second) : std::nullopt;
    }
    std::optional<std::string> CurrentTourRulesetChecksum() const override { return currentTour; }
    // GoodHeader reads the same configuration value, so the two agree whatever the number is, and
    // a change of logic version leaves the playable case playable.
    int LogicVersion() const override { return KruspCore::Config().logicVersion; }

    bool ownsConsumable = true;
    std::map<std::string, std::string> boosts{{"Gemerator", "b1"}, {"Mystery", "b2"}};
    std::optional<std::string> currentTour = std::string("rules-md5");
};

// A header that agrees with FakeAssets on every check. Each refusal case spoils one thing in it or
// in the assets, so a new check in GetReplayState needs its matching value here, or the "playable"
// case fails.
ReplayHeader GoodHeader()
{
    ReplayHeader header;
    header.rareGemName = "gemA";
    header.characterConfigName = "charA";
    header.characterConfigChecksum = "c1";
    header.characterAssetChecksum = "a1";
    header.rozaziConfigName = "roz";
    header.rozaziConfigChecksum = "r1";
    header.rozaziAssetChecksum = "ra1";
    // The middle slot is empty: its name is in no boost table, yet the header counts as playable,
    // so an empty slot must be skipped and not looked up. "boost differs" relies on Mystery
    // staying at index 2.
    header.boosts = {{"Gemerator", 3, "b1"}, {"", 0, ""}, {"Mystery", 1, "b2"}};
    header.tourRulesetChecksum = "rules-md5";
    header.logicVersion = KruspCore::Config().logicVersion;
    header.moveCount = 1;
    // Set by hand because no text was read. Without it the state would be kNoHeader before any
    // other check could show.
    header.parsed = true;
    return header;
}

TEST(TourReplayTest, EachFailedCheckGivesItsState)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough since the lambdas capture nothing. It gets both sides
        // because a mismatch can come from the header or from the device.
        void (*change)(ReplayHeader&, FakeAssets&);
        int state;
    };
    const Case cases[] = {
        {"playable", [](ReplayHeader&, FakeAssets&) {}, TourReplay::kPlayable},
        {"no header", [](ReplayHeader& h, FakeAssets&) { h.parsed = false; }, TourReplay::kNoHeader},
        {"rare gem unknown", [](ReplayHeader& h, FakeAssets&) { h.rareGemName = "gemZ"; }, TourReplay::kRareGemDiffers},
        {"consumable not owned", [](ReplayHeader& h, FakeAssets& a) { h.rareGemName = "gemC"; h.rareGemChecksum = "cgem"; a.ownsConsumable = false; },
         TourReplay::kRareGemDiffers},
        {"character asset differs", [](ReplayHeader& h, FakeAssets&) { h.characterAssetChecksum = "a2"; }, TourReplay::kRareGemDiffers},
        {"finisher differs", [](ReplayHeader& h, FakeAssets&) { h.rozaziConfigChecksum = "r2"; }, TourReplay::kFinisherDiffers},
        {"finisher unknown", [](ReplayHeader& h, FakeAssets&) { h.rozaziConfigName = "other"; }, TourReplay::kFinisherDiffers},
        {"boost differs", [](ReplayHeader& h, FakeAssets&) { h.boosts[2].checksum = "old"; }, TourReplay::kBoostDiffers},
        {"boost missing", [](ReplayHeader&, FakeAssets& a) { a.boosts.erase("Gemerator"); }, TourReplay::kBoostDiffers},
        {"rule set differs", [](ReplayHeader& h, FakeAssets&) { h.tourRulesetChecksum = "other-md5"; }, TourReplay::kRulesetDiffers},
        {"no tournament current", [](ReplayHeader&, FakeAssets& a) { a.currentTour.reset(); }, TourReplay::kRulesetDiffers},
        {"logic version", [](ReplayHeader& h, FakeAssets&) { h.logicVersion = 10; }, TourReplay::kLogicVersionDiffers},
        {"no moves", [](ReplayHeader& h, FakeAssets&) { h.moveCount = 0; }, TourReplay::kNoMoves},
        {"no rare gem, no rozazi, no boosts, no tournament",
         [](ReplayHeader& h, FakeAssets& a) { h = ReplayHeader{{}, "", "", "", "", "", "", "", "", "", "", "", 1, h.logicVersion, 0, true}; a.currentTour.reset(); },
         TourReplay::kPlayable},
    };
    for (const Case& c : cases) {
        // Built anew for each case, as the changes are made in place and would otherwise carry
        // over into the next one.
        ReplayHeader header = GoodHeader();
        FakeAssets assets;
        c.change(header, assets);
        EXPECT_EQ(TourReplay::GetReplayState(header, assets), c.state) << c.name;
    }
}

TEST(TourReplayTest, DamagedRepliesAreRefusedAsAWhole)
{
    // From the outside in: text that isn't JSON, a root that is a list, moves that are an object,
    // a move of numbers where strings belong, a move of "-1" and "x", and a move with no fields.
    const char* texts[] = {
        "not json",
        "[1,2]",
        R"({"replay_moves":{"a":1}})",
        R"({"replay_moves":[[1,2]]})",
        R"({"replay_moves":[["-1","x"]]})",
        R"({"replay_moves":[[]]})",
    };
    for (const char* text : texts) {
        TourReplay replay;
        std::string error;
        EXPECT_FALSE(TourReplay::Read(text, replay, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        // A refused text must leave nothing half read: the header stays unparsed and the moves
        // empty, even where the list of moves was reached.
        EXPECT_FALSE(replay.header.parsed);
        EXPECT_TRUE(replay.moves.empty());
    }
    TourReplay empty;
    std::string error;
    // Read returning true doesn't mean the replay can be played. An empty object is accepted, but
    // its header stays unparsed, and GetReplayState is what turns it down.
    EXPECT_TRUE(TourReplay::Read("{}", empty, error));  // a round that could not be collected
    EXPECT_EQ(TourReplay::GetReplayState(empty.header, FakeAssets()), TourReplay::kNoHeader);
}

class TourReplayRoundTest : public ::testing::Test {
protected:
    // The engines are built with 1500 ticks and driven with a limit of 20000, which leaves ample
    // room for a round to reach its end; IsGameOver then confirms that it did.
    static constexpr int kRoundTicks = 1500;
    static constexpr int kTickLimit = 20000;
};

TEST_F(TourReplayRoundTest, AWrittenReplayReadsBackPlayableAndReplaysToTheSameScore)
{
    auto live = KruspTest::MakeRoundEngine(kRoundTicks);
    live->NewGame(5489, false, false, 0);
    KruspTest::RunHeadlessRound(*live, true, kTickLimit);
    ASSERT_TRUE(live->IsGameOver());
    const int64_t liveScore = live->GetScoreKeeper()->GetTotal();
    // Guards the comparison at the end: two rounds that both scored 0 would agree without proving
    // anything.
    ASSERT_GT(liveScore, 0);

    // The replay goes through its JSON text, so writing and reading are tested together.
    // GoodHeader sets no score, so the score read back must have come from the round.
    const std::string text = TourReplay::FromRound(*live, GoodHeader()).ToJson();
    TourReplay read;
    std::string error;
    ASSERT_TRUE(TourReplay::Read(text, read, error)) << error;
    EXPECT_EQ(read.header.score, liveScore);
    FakeAssets assets;
    ASSERT_EQ(TourReplay::GetReplayState(read.header, assets), TourReplay::kPlayable);

    auto replayed = KruspTest::MakeRoundEngine(kRoundTicks);
    Tavo::ReplayDataManager manager(assets);
    int started = 0;
    // The callback just counts. The manager calls it once for an accepted replay, and the test
    // starts the round itself with NewGame.
    manager.SetStartRound([&] { ++started; });
    ASSERT_EQ(manager.PlayReplay(read, *replayed, error), TourReplay::kPlayable) << error;
    EXPECT_EQ(started, 1);
    // The live round got 5489 as its first argument and this one gets 0, with the third argument
    // true. An equal score therefore has to come from what PlayReplay gave the engine.
    replayed->NewGame(0, false, true, 0);
    KruspTest::RunHeadlessRound(*replayed, false, kTickLimit);
    EXPECT_TRUE(replayed->IsGameOver());
    EXPECT_EQ(replayed->GetScoreKeeper()->GetTotal(), liveScore);
}

TEST_F(TourReplayRoundTest, ARefusedReplayLeavesTheEngineAlone)
{
    auto engine = KruspTest::MakeRoundEngine(kRoundTicks);
    TourReplay replay;
    replay.header = GoodHeader();
    // The one fault in an otherwise good header, with a move supplied, so the refusal can be put
    // down to the rare gem.
    replay.header.rareGemName = "gemZ";
    replay.moves = {{"-1", "1700000000", "0"}};
    FakeAssets assets;
    Tavo::ReplayDataManager manager(assets);
    int started = 0;
    manager.SetStartRound([&] { ++started; });
    std::string error;
    EXPECT_EQ(manager.PlayReplay(replay, *engine, error), TourReplay::kRareGemDiffers);
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(engine->GetReplayLog().empty());
    // The refused header arrived with parsed set to true, so false here shows that the manager did
    // not take it over.
    EXPECT_FALSE(manager.GetReplayHeader().parsed);
}

}  // namespace
