// The configured rare gems on the board: the scratch-off prize's states, tiles and one hand-over,
// the token spin, the time texts, and a round with a scratch gem that waits for the pick.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/graphics/MemoryImage.h"
#include "game/core/board/Board.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/gems/Gem.h"
#include "game/core/raregems/catalogue/IRareGemConfigSource.h"
#include "game/core/raregems/catalogue/RareGemConfig.h"
#include "game/core/raregems/rules/RGLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/raregems/rules/RareGemTokenLogic.h"
#include "game/core/tokens/CoinTokenLogic.h"
#include "TavoAppFramework/core/FormatString.h"
#include "game/core/replay/ReplayDocument.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/ingame/base/BoardArt.h"
#include "game/ingame/board/GameBoard.h"
#include "game/ingame/finisher/CharacterManager.h"
#include "game/ingame/finisher/FinisherDecision.h"
#include "game/ingame/finisher/FinisherTracker.h"
#include "game/ingame/raregems/dynamic/DynamicRareGemLogics.h"
#include "game/ingame/raregems/dynamic/DynamicRareGemPrize.h"
#include "tests/game/ingame/IngameTestDoubles.h"

namespace IngameTest {
namespace {

// Answers queued draws in turn (the low bound once empty).
struct QueuedDraws {
    std::deque<int32_t> values;
    // The returned function points back at this object, so the queue must outlive the prize or
    // widget that draws from it. Queued values are clamped into the range asked for: a 50 drawn
    // from 0 to 8 would answer 8.
    Tavo::RareGemPrizeRandom Random() {
        return [this](int32_t low, int32_t high) {
            if (values.empty()) return low;
            const int32_t v = values.front();
            values.pop_front();
            return std::clamp(v, low, high);
        };
    }
};

// Takes the place of the prize's owner and writes down what the prize asks of it. Counters show
// how often a call came, and the lists keep the order of sounds, rewards and crash report entries.
struct RecordingOwner : Tavo::IDynamicPrizeOwner {
    void FadeBoardOverlay(bool raise) override { raise ? ++raises : ++lowers; }
    void PlayGemSound(const std::string& name) override { sounds.push_back(name); }
    void RemovePrize(bool endFinale) override {
        ++removals;
        endedFinale = endFinale;
    }
    void SetEarnedRewards(const Tavo::RareGemReward& reward) override { rewards.push_back(reward); }
    void RestoreBoardOverlay() override { ++restores; }
    bool IsRandomTesterRunning() override { return tester; }
    void SetCrashReportValue(const std::string& key, const std::string& value) override
    {
        crashKeys.emplace_back(key, value);
    }
    int raises = 0, lowers = 0, removals = 0, restores = 0;
    std::vector<std::pair<std::string, std::string>> crashKeys;
    bool endedFinale = false;
    bool tester = false;
    std::vector<std::string> sounds;
    std::vector<Tavo::RareGemReward> rewards;
};

TEST(DynamicRareGemPrizeTest, TheBuiltInTableGivesTheRowBelowTheDraw) {
    struct Case {
        int32_t a;
        int64_t coins, shards;
        bool grand;
    };
    // The draws 5 and 6 lie on the two sides of a row boundary, 1000 coins against 1400. 99
    // reaches the top row, the one case that counts as grand.
    for (const Case& c : {Case{5, 1000, 10, false}, Case{6, 1400, 14, false}, Case{40, 2400, 24, false},
                          Case{99, 65000, 650, true}}) {
        RecordingOwner owner;
        // Just the row draw is queued. Later draws, if the prize makes them, get their low bound,
        // which keeps the layout of the tiles the same in each case.
        QueuedDraws draws{{c.a}};
        Tavo::DynamicRareGemPrize prize(&owner, {0, 0, 300, 300}, draws.Random());
        // Without a descriptor there is no payout table to read, so the prize draws from its
        // built-in rows.
        prize.Init(nullptr);
        EXPECT_EQ(prize.GetReward(), (Tavo::RareGemReward{c.coins, c.shards})) << c.a;
        EXPECT_EQ(prize.IsGrand(), c.grand) << c.a;
        // Before a pick the last tile holds the top row whatever was drawn, so the best prize is
        // on the board even when the reward is a small one.
        EXPECT_EQ(prize.GetTiles()[8], (Tavo::RareGemReward{65000, 650}));
    }
}

TEST(DynamicRareGemPrizeTest, APayoutTableOfNineRowsIsDrawnByWeight) {
    Tavo::RareGemDescriptor descriptor;
    // Row i pays 100 * (i + 1) coins and i shards. Only the first two rows have weight, 1 each, so
    // the total is 2 and the draws 0 and 1 cover the whole range.
    for (int i = 0; i < 9; ++i) descriptor.mPayoutTable.push_back({"", 100 * (i + 1), i, i < 2 ? 1 : 0});
    std::map<int64_t, int> picks;
    for (int32_t r : {0, 1}) {
        QueuedDraws draws{{r}};
        const Tavo::RareGemPayout payout = Tavo::PickRareGemPayout(&descriptor, draws.Random());
        ASSERT_EQ(payout.rows.size(), 9u);
        ++picks[payout.picked];
    }
    EXPECT_EQ(picks, (std::map<int64_t, int>{{0, 1}, {1, 1}}));

    RecordingOwner owner;
    // A draw of 1 passes the first row's weight of 1 and lands on the second row: 200 coins and 1
    // shard. That is far from the table's best row of 900, so it is not grand.
    QueuedDraws draws{{1}};
    Tavo::DynamicRareGemPrize prize(&owner, {0, 0, 300, 300}, draws.Random());
    prize.Init(&descriptor);
    EXPECT_EQ(prize.GetReward(), (Tavo::RareGemReward{200, 1}));
    EXPECT_FALSE(prize.IsGrand());

    // Eight rows fall back to the built-in table.
    descriptor.mPayoutTable.pop_back();
    // Two values are queued because the short table uses up a draw before it is set aside. The
    // built-in rows then see the 50, which stands for 2400 coins and 24 shards.
    QueuedDraws fallback{{0, 50}};
    Tavo::DynamicRareGemPrize other(&owner, {0, 0, 300, 300}, fallback.Random());
    other.Init(&descriptor);
    EXPECT_EQ(other.GetReward(), (Tavo::RareGemReward{2400, 24}));
}

TEST(DynamicRareGemPrizeTest, TheRewardIsHandedOverOnce540TicksAfterThePick) {
    RecordingOwner owner;
    QueuedDraws draws{{50}};
    Tavo::DynamicRareGemPrize prize(&owner, {0, 0, 300, 300}, draws.Random());
    prize.Init(nullptr);
    // The tiles need some ticks to come in; after 25 the prize accepts a pick. A tap is the only
    // thing that moves it on from there unless the random tester runs.
    for (int tick = 0; tick < 25; ++tick) prize.Update();
    ASSERT_EQ(prize.GetState(), Tavo::DynamicRareGemPrize::kWaitForPick);
    for (int tick = 0; tick < 100; ++tick) prize.Update();
    EXPECT_EQ(prize.GetState(), Tavo::DynamicRareGemPrize::kWaitForPick) << "it waits for the pick";

    // A tap outside every tile does nothing; one on the middle tile picks it.
    prize.MouseDown(299, 299, 1);
    EXPECT_EQ(prize.GetPickedTile(), -1);
    // The nine tiles are numbered row by row from 0, so the centre of the 300 by 300 area is tile
    // 4.
    prize.MouseDown(150, 150, 1);
    ASSERT_EQ(prize.GetPickedTile(), 4);
    // The reward was settled in Init. The pick only decides which tile shows it, so whichever tile
    // is tapped turns out to hold that reward.
    EXPECT_EQ(prize.GetTiles()[4], prize.GetReward());
    prize.MouseDown(20, 20, 1);
    EXPECT_EQ(prize.GetPickedTile(), 4) << "later taps are ignored";

    int ticks = 0;
    // Counts the ticks from the pick to the hand-over. The limit of 2000 ends the loop if no
    // reward comes, and the exact count below then fails.
    while (owner.rewards.empty() && ticks < 2000) {
        prize.Update();
        ++ticks;
    }
    EXPECT_EQ(ticks, 541) << "540 ticks of show, then the hand-over tick";
    ASSERT_EQ(owner.rewards.size(), 1u);
    EXPECT_EQ(owner.rewards[0], (Tavo::RareGemReward{2400, 24}));
    EXPECT_TRUE(owner.endedFinale);
    EXPECT_EQ(owner.restores, 1);
    // The prize may be updated further after its hand-over, and the reward must not be paid a
    // second time.
    for (int tick = 0; tick < 100; ++tick) prize.Update();
    EXPECT_EQ(owner.rewards.size(), 1u);
    EXPECT_EQ(owner.sounds, (std::vector<std::string>{"Play_DynamicGem_Prize_Flip_Card",
                                                      "Play_DynamicGem_Prize_Reward_Normal",
                                                      "Play_DynamicGem_Prize_Flip_Card"}));
}

// A crash while the picker shows names it in the crash report; the name goes with the prize.
TEST(DynamicRareGemPrizeTest, ThePickerNamesItselfInTheCrashReportWhileItLives)
{
    RecordingOwner owner;
    {
        // The inner scope ends the prize's life before the last checks, since its destructor is
        // what clears the name in the crash report.
        Tavo::DynamicRareGemPrize prize(&owner, {0, 0, 300, 300});
        prize.Init(nullptr);
        using Keys = std::vector<std::pair<std::string, std::string>>;
        EXPECT_EQ(owner.crashKeys, (Keys{{"DoveravoziPopupName", "9Picker"}}));
    }
    // The name is cleared by a second entry with the same key and an empty value, not by removing
    // the first one.
    ASSERT_EQ(owner.crashKeys.size(), 2u);
    EXPECT_EQ(owner.crashKeys[1], (std::pair<std::string, std::string>{"DoveravoziPopupName", ""}));
}

TEST(DynamicRareGemPrizeTest, TheRandomTesterPicksByItself) {
    RecordingOwner owner;
    owner.tester = true;
    // The first draw chooses the reward, 99 being the top row, and the second chooses the tile. No
    // tap is made in this test.
    QueuedDraws draws{{99, 7}};
    Tavo::DynamicRareGemPrize prize(&owner, {0, 0, 300, 300}, draws.Random());
    prize.Init(nullptr);
    // One tick more than the 25 that bring the prize to its waiting state, so the tester's pick
    // comes on the first tick of waiting.
    for (int tick = 0; tick < 26; ++tick) prize.Update();
    EXPECT_EQ(prize.GetPickedTile(), 7);
    EXPECT_EQ(prize.GetTiles()[7].coins, 65000);
}

TEST(DynamicRareGemTokenTest, AGiftTokenRestsAfterEachTurnOfTwentyCells) {
    for (bool gift : {true, false}) {
        Tavo::TokenSpinState spin;
        // The queued 150 is the length of the rest in ticks. It is drawn only when a gift token
        // completes its turn; other tokens go straight on to the next turn.
        QueuedDraws draws{{150}};
        const Tavo::RareGemPrizeRandom random = draws.Random();
        // Each advance moves one cell. 19 of them end on cell 19, and the twentieth wraps round to
        // 0.
        for (int draw = 0; draw < 19; ++draw) spin.Advance(gift, random);
        EXPECT_EQ(spin.cell, 19);
        spin.Advance(gift, random);
        EXPECT_EQ(spin.cell, 0);
        EXPECT_EQ(spin.paused, gift);
        if (!gift) continue;
        EXPECT_EQ(spin.pauseTicks, 150);
        // The rest is counted down by the same call that otherwise moves the token. After 149
        // calls one tick is left, the next call ends the rest without moving, and only the call
        // after that reaches cell 1.
        for (int draw = 0; draw < 149; ++draw) spin.Advance(gift, random);
        EXPECT_TRUE(spin.paused);
        spin.Advance(gift, random);
        EXPECT_FALSE(spin.paused);
        spin.Advance(gift, random);
        EXPECT_EQ(spin.cell, 1);
    }
}

TEST(DynamicRareGemTokenTest, TimeAddedTexts) {
    // The values sit on the edges between wordings: below 60 plain seconds, from 60 to 119 the
    // singular, from 120 the plural. The seconds after the colon keep two digits, as in 1:00.
    EXPECT_EQ(Tavo::TimeAddedText(59), "59 SECONDS ADDED");
    EXPECT_EQ(Tavo::TimeAddedText(60), "1:00 MINUTE ADDED");
    EXPECT_EQ(Tavo::TimeAddedText(119), "1:59 MINUTE ADDED");
    EXPECT_EQ(Tavo::TimeAddedText(120), "2:00 MINUTES ADDED");
}

// Advances one frame a tick and stops by itself at its last frame.
class FakeAnimation : public Tavo::IPrestigeAnimation {
public:
    explicit FakeAnimation(int frames) : m_frames(frames) {}
    int GetFrame() const override { return m_frame; }
    int GetFrameCount() const override { return m_frames; }
    float GetWidth() const override { return 100.0f; }
    float GetHeight() const override { return 100.0f; }
    // The second argument is ignored: this animation does not loop, so a show that wants a part
    // repeated has to start it again itself.
    void Play(int frame, bool) override {
        m_frame = frame;
        m_playing = true;
    }
    void Update() override {
        if (!m_playing) return;
        // The last frame is the count less one, so 200 frames stop at 199. The playing flag is
        // cleared before the callback runs, so a callback that calls Play again is not undone
        // afterwards.
        if (++m_frame >= m_frames - 1) {
            m_frame = m_frames - 1;
            m_playing = false;
            if (m_stopped) m_stopped();
        }
    }
    void Draw(Tavo::Graphics*, float, float, float) override {}
    void SetStopCallback(std::function<void()> stopped) override { m_stopped = std::move(stopped); }

private:
    int m_frames;
    int m_frame = 0;
    bool m_playing = false;
    std::function<void()> m_stopped;
};

// Gives a new animation of the same length for any name, so a show needs no art files and its
// timing depends on the frame count alone.
Tavo::PrestigeAnimationSource FakeAnimations(int frames) {
    return [frames](const std::string&) { return std::make_unique<FakeAnimation>(frames); };
}

TEST(DynamicRareGemPrestigeTest, TheShowWaitsPlaysHoldsAtItsEndAndThenShowsThePrize) {
    Tavo::RareGemConfig config;
    config.prestige = "jade_prestige";
    config.isScratch = true;
    QueuedDraws draws{{50}};
    // The widget runs here without a board and without a descriptor lookup, so its prize comes
    // from the built-in rows, where the queued 50 stands for 2400 coins.
    Tavo::DynamicRareGemWidget widget(nullptr, &config, nullptr, draws.Random());
    widget.SetPrestigeAnimationSource(FakeAnimations(200));
    widget.StartPrestige();
    // The second start must change nothing: the wait is neither restarted nor followed by a second
    // show.
    widget.StartPrestige();
    ASSERT_EQ(widget.GetPrestigeState(), Tavo::DynamicBaseWidget::kPrestigeWaiting);
    EXPECT_TRUE(widget.IsBusy());
    // 99 ticks leave the show one short of its minimum wait, and the single update after them
    // starts the animation.
    for (int tick = 0; tick < 99; ++tick) widget.Update();
    EXPECT_EQ(widget.GetPrestigeState(), Tavo::DynamicBaseWidget::kPrestigeWaiting) << "at least 100 ticks";
    widget.Update();
    EXPECT_EQ(widget.GetPrestigeState(), Tavo::DynamicBaseWidget::kPrestigePlaying);
    // The animation's stop is traced as it comes.
    std::vector<std::string> traced;
    // The sink is shared by the whole program and captures a local vector here, so it has to be
    // taken away again before this test returns.
    Tavo::SetDebugTraceSink([&traced](const std::string& line) { traced.push_back(line); });
    int ticks = 0;
    while (widget.GetPrestigeState() == Tavo::DynamicBaseWidget::kPrestigePlaying && ticks < 1000) {
        widget.Update();
        ++ticks;
    }
    Tavo::SetDebugTraceSink(nullptr);
    EXPECT_EQ(widget.GetPrestigeState(), Tavo::DynamicBaseWidget::kPrestigeAtEnd);
    EXPECT_EQ(std::count(traced.begin(), traced.end(), "Dynamic Rare Gem: Prestige VexAnimStopped()\n"), 1);
    EXPECT_EQ(widget.GetPrize(), nullptr) << "a trigger of 0 shows the prize only at the end";
    // The show holds its last frame for a while before the prize appears; 50 ticks are enough for
    // that hold to run out.
    for (int tick = 0; tick < 50; ++tick) widget.Update();
    EXPECT_EQ(widget.GetPrestigeState(), Tavo::DynamicBaseWidget::kPrestigeFinished);
    ASSERT_NE(widget.GetPrize(), nullptr);
    EXPECT_TRUE(widget.IsBusy());
    // The prize accepts a pick after 25 ticks, so 30 leave it waiting. RevealTile then picks
    // without needing a tap position.
    for (int tick = 0; tick < 30; ++tick) widget.Update();
    widget.GetPrize()->RevealTile(0);
    // The prize takes 541 ticks from the pick to its hand-over, so 600 leave room for it, and the
    // loop stops as soon as the widget is idle.
    for (int tick = 0; tick < 600 && widget.IsBusy(); ++tick) widget.Update();
    EXPECT_FALSE(widget.IsBusy());
    EXPECT_EQ(widget.GetPrestigeAnimation(), nullptr);
    EXPECT_EQ(widget.GetEarnedCoins(), 2400);
}

// A gacha show for a 120-frame animation: the intro to frame 20, the idle loop to 40, the reveal at
// 60 and one loop of 60 to 80 after it.
void SetGachaShow(Tavo::RareGemConfig& config, const std::string& prestige, const std::string& tokenType)
{
    config.prestige = prestige;
    config.tokenType = tokenType;
    config.isGacha = true;
    config.introEnd = 20;
    config.idleEnd = 40;
    // The reveal frame is also where the loop after it starts, so the loop runs on directly from
    // the reveal with no frames between them.
    config.revealFrame = 60;
    config.revealLoopStart = 60;
    config.revealLoopEnd = 80;
    config.numPostRevealLoops = 1;
}

TEST(DynamicRareGemPrestigeTest, TheGachaWaitsForItsTapAndHandsItsRewardOverOnce)
{
    Tavo::RareGemConfig config;
    SetGachaShow(config, "gift_prestige", "gift");
    QueuedDraws draws{{17}};
    Tavo::TokenDynamicRareGemWidget widget(nullptr, &config, nullptr, draws.Random());
    widget.SetUp();
    widget.SetPrestigeAnimationSource(FakeAnimations(120));
    widget.StartPrestige();
    // The show waits at least 100 ticks and then passes frame 40, the end of the idle part, so 300
    // ticks are enough to come round the idle loop several times.
    for (int tick = 0; tick < 300; ++tick) widget.Update();
    EXPECT_EQ(widget.GetPrestigeState(), 2) << "the idle part loops until the tap";
    // The place of the tap does not matter: the corner of the board is enough to start the reveal.
    widget.OnBoardMouseDown(0, 0, 1);
    EXPECT_EQ(widget.GetPrestigeState(), 3);
    // The reward is settled at the tap, while the earned amounts are checked only once the show is
    // over. The draw of 17 falls in the built-in row of 1400 coins and 14 shards.
    EXPECT_EQ(widget.GetGachaReward(), (Tavo::RareGemReward{1400, 14}));
    for (int tick = 0; tick < 1000 && widget.IsBusy(); ++tick) widget.Update();
    EXPECT_FALSE(widget.IsBusy());
    EXPECT_TRUE(widget.IsRevealed());
    EXPECT_EQ(widget.GetLoopsLeft(), 0);
    EXPECT_EQ(widget.GetEarnedCoins(), 1400);
    EXPECT_EQ(widget.GetEarnedShards(), 14);
}

// The shipped catalogue gives no gem a payout table, so the gacha's prize always came from the
// built-in rows. With a table, the tap draws a row by weight (weights 1, 2, 1 here: a draw of 0
// takes the first row, 1 and 2 the second, 3 the third); the reward is that row, paid once, and
// its sound is the grand one exactly when no row pays more coins. A table without weight falls
// back to the built-in rows.
TEST(DynamicRareGemPrestigeTest, TheGachasTapDrawsItsPrizeFromTheCataloguesPayoutTable)
{
    struct Case {
        std::vector<int32_t> weights;
        int32_t draw;
        Tavo::RareGemReward reward;
        const char* sound;
    };
    // With weights 1, 2, 1 the running totals are 1, 3 and 4. A draw of 2 is not below 1 but is
    // below 3, so it takes the second row; 3 is below only the last total and takes the third.
    const Case cases[] = {
        {{1, 2, 1}, 0, {1000, 10}, "Play_DynamicGem_Prize_Reward_Normal_jade"},
        {{1, 2, 1}, 2, {5000, 50}, "Play_DynamicGem_Prize_Reward_Normal_jade"},
        {{1, 2, 1}, 3, {30000, 300}, "Play_DynamicGem_Prize_Reward_Grand_jade"},
        {{0, 0, 0}, 19, {1400, 14}, "Play_DynamicGem_Prize_Reward_Normal_jade"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        Tavo::RareGemDescriptor descriptor;
        // Shards are a hundredth of the coins, so 5000 coins go with 50 shards, and a reward that
        // mixed two rows would show up.
        const int64_t coins[] = {1000, 5000, 30000};
        for (size_t i = 0; i < 3; ++i)
            descriptor.mPayoutTable.push_back({"", coins[i], coins[i] / 100, c.weights[i]});
        Tavo::RareGemConfig config;
        SetGachaShow(config, "jade_prestige", "time");
        config.gemId = "jade";
        auto engine = MakeBoardEngine(3000);
        RecordingServices services;
        Tavo::GameBoard board(*engine, {0, 0, 640, 640}, services.Services(), {});
        std::vector<std::string> asked;
        // Only one value is queued. In the case without weight the built-in rows must still see
        // the 19, so the empty table must not use up a draw.
        QueuedDraws draws{{c.draw}};
        Tavo::TokenDynamicRareGemWidget widget(
            &board, &config,
            [&](const std::string& id) -> const Tavo::RareGemDescriptor* {
                // Records the gem id of each lookup. The later check for a single "jade" covers
                // the time since the widget was built, so the descriptor is fetched for the tap
                // and not already at set-up.
                asked.push_back(id);
                return &descriptor;
            },
            draws.Random());
        widget.SetUp();
        widget.SetPrestigeAnimationSource(FakeAnimations(120));
        widget.StartPrestige();
        for (int tick = 0; tick < 300; ++tick)
            widget.Update();
        ASSERT_EQ(widget.GetPrestigeState(), 2);
        // Sounds made before the tap are dropped, so the log compared below holds just what the
        // tap causes: the show's sound is stopped first and the prize's sound follows.
        services.sound.log.clear();
        widget.OnBoardMouseDown(0, 0, 1);
        EXPECT_EQ(asked, std::vector<std::string>{"jade"});
        EXPECT_EQ(widget.GetGachaReward(), c.reward);
        EXPECT_EQ(services.sound.log, (std::vector<std::string>{"Stop_DynamicGem_Prestige_jade", c.sound}));
        for (int tick = 0; tick < 1000 && widget.IsBusy(); ++tick)
            widget.Update();
        EXPECT_FALSE(widget.IsBusy());
        EXPECT_EQ(widget.GetEarnedCoins(), c.reward.coins);
        EXPECT_EQ(widget.GetEarnedShards(), c.reward.shards);
    }
}

// The show plays its prestige animation; a tap on the board during it skips to the frame before the
// prize, and the prize's shards reach the round's rewards.
TEST(DynamicRareGemTest, AScratchGemRoundWaitsForThePickAndPaysTheReward) {
    const std::string json = R"({"specialGem":{"color":"BLUE","dropPercentStart":30,"dropPercentEnd":10,
        "dropScoreStart":0,"dropScoreEnd":100000},"endGamePrize":{"prestigeType":"scratch","introPrestigeFrameTrigger":150},
        "resources":{"2x":{"mainImage":"jade_main","gemRotation":"jade_spin","prizeBack":"jade_back",
        "prizeFrontNormal":"jade_front","prizeFrontChosen":"jade_chosen","prizeFrontJackpot":"jade_jackpot",
        "prizeText":"jade_title"},"common_art":{"prestige":"jade_show"}}})";
    // The JSON goes through the real reader, so the names of its keys and the screen class are
    // tested along with the round. The frame trigger of 150 in it is what the skip further down
    // aims at.
    OneGemConfigs configs(Tavo::ReadRareGemConfig("jade", json, Tavo::RareGemConfig::kScreenClass2x));
    // The gem's prize pictures and every prize's coin; no shard picture.
    Tavo::OwnedImageSource art;
    std::map<std::string, Tavo::Image*> pictures;
    // The pictures are told apart by address and not by content, so blank ones of 8 by 8 are
    // enough. The map keeps plain pointers for these comparisons.
    for (const char* name : {"jade_back", "jade_front", "jade_chosen", "jade_jackpot", "jade_title",
                             Tavo::DynamicRareGemPrize::kCoinPicture}) {
        auto image = std::make_shared<Tavo::MemoryImage>();
        ASSERT_TRUE(image->Create(8, 8));
        pictures[name] = image.get();
        art.Add(name, image);
    }

    auto engine = MakeBoardEngine(3000);
    RecordingServices services;
    // The equipped gem is named before the round starts, and NewGame uses it to choose the rare
    // gem's logic. The configurations and the art are likewise handed to the board before that
    // call.
    services.player.activeRareGem = "jade";
    Tavo::GameBoard board(*engine, {0, 0, 640, 640}, services.Services(), {});
    board.SetRareGemConfigs(&configs);
    board.SetRareGemArt(&art);
    board.NewGame(false);
    // The cast gives null if the board chose another kind of logic, and the check after it stops
    // the test before the pointer is used.
    auto* logic = dynamic_cast<Tavo::DynamicRareGemLogic*>(board.GetRareGemLogic());
    ASSERT_NE(logic, nullptr);
    ASSERT_NE(logic->GetDynamicWidget()->GetRules(), nullptr);
    EXPECT_EQ(engine->GetRareDuduLogic()->GetActiveRareGemName(), "jade");
    Tavo::DynamicBaseWidget* widget = logic->GetDynamicWidget();
    // 400 frames reach well past the trigger at 150, so the prize appears while the animation
    // still has frames to play.
    widget->SetPrestigeAnimationSource(FakeAnimations(400));

    Tavo::RareGemRect grid;
    bool prizeShown = false;
    bool frontsChecked = false;
    bool frontsSeen = false;
    bool skipped = false;
    for (int tick = 0; tick < 40000 && !board.HasHandedOver(); ++tick) {
        // A move every seventh tick keeps the round scoring and gives the board time to settle in
        // between. Once time is up, the test ends the recorded sound events itself on each tick.
        if (tick % 7 == 0) TouchFirstMove(board);
        if (board.IsTimeUp()) services.sound.EndEvents();
        board.UpdateStep();
        // The tap is made once and only after frame 10, so the jump is plain to see. It lands on
        // 149, the frame before the trigger, and the prize then comes by normal play and not from
        // the tap itself.
        if (!skipped && widget->GetPrestigeState() == Tavo::DynamicBaseWidget::kPrestigePlaying &&
            widget->GetPrestigeAnimation()->GetFrame() > 10) {
            skipped = true;
            services.sound.log.clear();
            board.MouseDown(10, 10, 1);
            EXPECT_EQ(widget->GetPrestigeAnimation()->GetFrame(), 149);
            EXPECT_EQ(services.sound.log, std::vector<std::string>{"stop_sfx"});
        }
        // The fronts are compared once, in the rain state, because by then each tile has been
        // turned over. The prize is looked up again on each tick since it exists only during the
        // show.
        if (const Tavo::DynamicRareGemPrize* prize = widget->GetPrize();
            prize && prize->GetState() == Tavo::DynamicRareGemPrize::kRain && !frontsChecked) {
            // Once every tile shows: the richest tile its jackpot front, the picked one the chosen
            // front, the others the plain front.
            frontsChecked = true;
            frontsSeen = true;
            int64_t highest = 0;
            for (const Tavo::RareGemReward& tile : prize->GetTiles()) highest = std::max(highest, tile.coins);
            for (int32_t i = 0; i < Tavo::DynamicRareGemPrize::kTileCount; ++i) {
                // The order of the choices matters: a picked tile that is also the richest shows
                // the jackpot front and not the chosen one. The draws are not fixed here, so
                // either can happen.
                const Tavo::Image* expected = prize->GetTiles()[i].coins == highest ? pictures["jade_jackpot"]
                                              : i == prize->GetPickedTile()         ? pictures["jade_chosen"]
                                                                                    : pictures["jade_front"];
                // The result is gathered over the nine tiles, so one wrong picture keeps it false
                // even if later tiles match.
                frontsSeen &= prize->GetTileImage(i) == expected;
            }
        }
        // GetPrizeInfo answers true once the prize is there and fills in the rectangle of its
        // grid, which the tap below is worked out from.
        if (!prizeShown && logic->GetPrizeInfo(grid)) {
            prizeShown = true;
            const Tavo::DynamicRareGemPrize* prize = widget->GetPrize();
            EXPECT_EQ(prize->GetTileImage(0), pictures["jade_back"]);
            EXPECT_NE(prize->GetCoinFountain(), nullptr) << "the coin picture rains";
            // Until a tile is picked the end of the round has to wait, and the gem's logic claims
            // taps for itself.
            EXPECT_FALSE(logic->IsLastHurrahComplete());
            EXPECT_TRUE(logic->WantsMouseDown(0, 0, 1));
            // A sixth of the width and height is the centre of the first tile in a grid of three
            // by three: with a width of 300 the tile spans 0 to 100 and the tap lands at 50.
            logic->MouseDown(static_cast<int>(grid.x + grid.width / 6), static_cast<int>(grid.y + grid.height / 6), 1);
            EXPECT_TRUE(logic->IsPrizeShowing());
        }
    }
    EXPECT_TRUE(skipped);
    EXPECT_TRUE(prizeShown);
    EXPECT_TRUE(frontsChecked && frontsSeen) << "the picked tile showed the chosen (or jackpot) front, the others theirs";
    EXPECT_TRUE(board.HasHandedOver());
    EXPECT_GT(logic->GetEndGameCoins(), 0);
    ASSERT_GT(widget->GetEarnedShards(), 0);
    bool shardsCredited = false;
    // Shards are credited as currency 3 with the reason "RareGemPayout". The amount must equal
    // what the widget says it earned, so a payout of another size does not count.
    for (const auto& entry : services.currency.earned)
        shardsCredited |= entry.currency == 3 && entry.reason == "RareGemPayout" && entry.amount == widget->GetEarnedShards();
    EXPECT_TRUE(shardsCredited);
}

// A round left while its gem's end-of-round show still exists gives the equipped gem's art back
// through the program's hook; a round whose show never began leaves that to the show's own end.
TEST(DynamicRareGemTest, LeavingTheRoundDuringTheShowUnloadsTheEquippedGemsArt)
{
    for (const bool showRunning : {true, false}) {
        OneGemConfigs configs(Tavo::ReadRareGemConfig(
            "jade", R"({"specialGem":{"color":"BLUE","dropPercentStart":30,"dropPercentEnd":10,"dropScoreStart":0,
                "dropScoreEnd":100000},"endGamePrize":{"prestigeType":"scratch"},
                "resources":{"common_art":{"prestige":"jade_show"}}})",
            Tavo::RareGemConfig::kScreenClass2x));
        auto engine = MakeBoardEngine(3000);
        RecordingServices services;
        services.player.activeRareGem = "jade";
        Tavo::BoardServices boardServices = services.Services();
        int unloads = 0;
        // The hook only counts. It has to be set before the board is built, since the board
        // receives the services in its constructor.
        boardServices.unloadEquippedRareGemAssets = [&unloads] { ++unloads; };
        {
            Tavo::GameBoard board(*engine, {0, 0, 640, 640}, boardServices, {});
            board.SetRareGemConfigs(&configs);
            board.NewGame(false);
            auto* logic = dynamic_cast<Tavo::DynamicRareGemLogic*>(board.GetRareGemLogic());
            ASSERT_NE(logic, nullptr);
            Tavo::DynamicBaseWidget* widget = logic->GetDynamicWidget();
            widget->SetPrestigeAnimationSource(FakeAnimations(400));
            if (showRunning) {
                // The show is started on the widget directly, without playing a round. Its
                // animation appears only after the show's wait, so the widget is updated until one
                // exists.
                widget->StartPrestige();
                for (int tick = 0; tick < 2000 && widget->GetPrestigeAnimation() == nullptr; ++tick)
                    widget->Update();
                ASSERT_NE(widget->GetPrestigeAnimation(), nullptr) << "the show began";
            }
            EXPECT_EQ(unloads, 0) << "nothing is released while the round lasts";
        }
        // The hook runs once when a show was still there as the board went away. Without a show it
        // does not run at all.
        EXPECT_EQ(unloads, showRunning ? 1 : 0) << showRunning;
    }
}

// The board's fire, embers and markers around flame dudu leave out the flame dudu the gem shows in
// its own picture; a flame gem of another colour burns as ever.
TEST(DynamicRareGemTest, TheBoardBurnsNoFireAroundTheFlameDuduTheGemShowsItself)
{
    for (const bool gemsOwnColour : {true, false}) {
        OneGemConfigs configs(Tavo::ReadRareGemConfig(
            "jade", R"({"specialGem":{"color":"BLUE","dropPercentStart":30,"dropPercentEnd":10,"dropScoreStart":0,
                "dropScoreEnd":100000},"endGamePrize":{"prestigeType":"none"},
                "resources":{"2x":{"mainImage":"jade_main","gemRotation":"jade_spin"}}})",
            Tavo::RareGemConfig::kScreenClass2x));
        auto engine = MakeBoardEngine(3000);
        RecordingServices services;
        services.player.activeRareGem = "jade";
        // A seeded board, so that the recoloured gem is never matched away whatever the clock.
        Tavo::BoardRoundSetup setup;
        setup.seed = 11;
        Tavo::GameBoard board(*engine, {0, 0, 640, 640}, services.Services(), setup);
        board.SetRareGemConfigs(&configs);
        board.NewGame(false);
        auto* logic = dynamic_cast<Tavo::DynamicRareGemLogic*>(board.GetRareGemLogic());
        ASSERT_NE(logic, nullptr);
        ASSERT_NE(logic->GetDynamicWidget()->GetRules(), nullptr);
        const int rulesColour = static_cast<int>(logic->GetDynamicWidget()->GetRules()->GetColor());
        // Turns a colour from 1 to 7 into the next one and 7 into 1, so 3 becomes 4. The result
        // differs from the gem's own colour and stays a valid colour.
        const int colour = gemsOwnColour ? rulesColour : rulesColour % 7 + 1;
        // A cell where the colour makes no line of three with its neighbours.
        KruspCore::Board* grid = engine->GetBoard();
        // Cells off the board and empty cells answer -1, which matches no colour used here. The
        // runs counted below therefore end at the border without a check of their own.
        const auto colourAt = [grid](int row, int column) {
            const KruspCore::Gem* at =
                row >= 0 && row < 8 && column >= 0 && column < 8 ? grid->GetGem(row, column) : nullptr;
            return at != nullptr ? at->GetColor() : -1;
        };
        // Asks whether the cell would be part of a line if it had the wanted colour. The cell
        // itself counts as 1 and matching neighbours are added on both sides, along the row and
        // then the column: two matches to the left alone make 3, a line.
        const auto makesLine = [&](int row, int column) {
            for (const auto& [dr, dc] : {std::pair{0, 1}, std::pair{1, 0}}) {
                int run = 1;
                for (int k = 1; colourAt(row + k * dr, column + k * dc) == colour; ++k)
                    ++run;
                for (int k = 1; colourAt(row - k * dr, column - k * dc) == colour; ++k)
                    ++run;
                if (run >= 3)
                    return true;
            }
            return false;
        };
        KruspCore::Gem* gem = nullptr;
        // Cells are numbered row by row, so cell 10 is row 1, column 2. The search stops at the
        // first cell that makes no line and holds a gem; an empty cell leaves the pointer null and
        // the search goes on.
        for (int cell = 0; cell < 64 && gem == nullptr; ++cell)
            if (!makesLine(cell / 8, cell % 8))
                gem = grid->GetGem(cell / 8, cell % 8);
        ASSERT_NE(gem, nullptr);
        const int row = gem->GetRow();
        const int column = gem->GetColumn();
        // The colour is set before the gem becomes a flame gem, and the check after it confirms
        // that the gem's logic claims the view of this flame gem exactly when the colour is its
        // own.
        gem->SetColor(colour);
        gem->SetKind(KruspCore::kGemFlame, true);
        ASSERT_EQ(logic->HandlesFlameGemView(gem), gemsOwnColour);
        // Adds up layer sizes over 60 ticks, so an effect that lives 10 ticks counts 10 times.
        // Only zero against more than zero is meaningful. Both effect managers are searched, the
        // one above the gems and the one under them.
        size_t ambience = 0;
        for (int tick = 0; tick < 60; ++tick) {
            board.UpdateStep();
            for (Tavo::EffectsManager* effects : {&board.GetEffects(), &board.GetEffectsUnder()}) {
                for (int kind : {Tavo::Effect::kFire, Tavo::Effect::kAnimatedFire, Tavo::Effect::kMarker})
                    ambience += effects->GetLayer(kind).size();
            }
        }
        // Guards the result: had the gem been matched away or moved, a count of zero would say
        // nothing about the fire around it.
        ASSERT_EQ(grid->GetGem(row, column), gem) << "the flame gem stayed in place";
        if (gemsOwnColour) {
            EXPECT_EQ(ambience, 0u) << "the gem's own flame dudu";
        } else {
            EXPECT_GT(ambience, 0u) << "another colour's flame gem";
        }
    }
}

// A round with a token gem of that kind (two tokens of the value on screen at most), played to
// its end.
struct TokenGemRound {
    // The JSON is put together from pieces. The extra text is inserted right after the token
    // value, so it has to begin with a comma, as in the test that adds a shard value.
    TokenGemRound(const std::string& gem, const std::string& kind, int value, const std::string& more = "")
        : configs(Tavo::ReadRareGemConfig(gem,
                                          R"({"specialGem":{"color":"BLUE","tokenType":")" + kind +
                                              R"(","tokenValue":)" + std::to_string(value) + more +
                                              R"(,"maxPerScreen":2,"cooldown":1},"endGamePrize":{"prestigeType":"none"},
                  "resources":{"2x":{"mainImage":"t_main","gemRotation":"t_spin","tokenRotation":"t_token"}}})",
                                          Tavo::RareGemConfig::kScreenClass2x)),
          engine(MakeBoardEngine(3000))
    {
        services.player.activeRareGem = gem;
        // A seeded round: the same tokens every run.
        Tavo::BoardRoundSetup setup;
        setup.seed = 4242;
        // The board is built here and not in the initializer list because the equipped gem and the
        // seed must be set first.
        board = std::make_unique<Tavo::GameBoard>(*engine, Tavo::TRect<int>{0, 0, 640, 640}, services.Services(), setup);
        board->SetRareGemConfigs(&configs);
        board->NewGame(false);
        // Stays null when the board chose a logic without tokens, so each test checks it before
        // playing.
        logic = dynamic_cast<Tavo::TokenDynamicRareGemLogic*>(board->GetRareGemLogic());
    }
    void Play() {
        // The loop ends when the board hands over its round; the limit of 40000 ticks only stops a
        // round that does not. The callers check for the hand-over themselves.
        for (int tick = 0; tick < 40000 && !board->HasHandedOver(); ++tick) {
            if (tick % 7 == 0) TouchFirstMove(*board);
            if (board->IsTimeUp()) services.sound.EndEvents();
            board->UpdateStep();
        }
    }
    // Members are destroyed from the bottom up, so the board goes before the services, the engine
    // and the configurations it uses. The logic pointer is borrowed from the board and is not
    // deleted here.
    OneGemConfigs configs;
    std::unique_ptr<KruspCore::KruspLogic> engine;
    RecordingServices services;
    std::unique_ptr<Tavo::GameBoard> board;
    Tavo::TokenDynamicRareGemLogic* logic = nullptr;
};

TEST(DynamicRareGemTest, ACoinTokenGemCollectsItsTokensAndPaysThem) {
    TokenGemRound round("coinGem", "coin", 3);
    ASSERT_NE(round.logic, nullptr);
    round.Play();
    Tavo::GameBoard& board = *round.board;
    RecordingServices& services = round.services;
    Tavo::TokenDynamicRareGemLogic* logic = round.logic;
    EXPECT_TRUE(board.HasHandedOver());
    // The number of tokens comes from the rules engine and the coins from the view's logic, so the
    // check compares two separate counts. Four tokens of value 3 would have to pay 12.
    const int collected = round.engine->GetRareGemTokenLogic()->GetTokensCollected();
    EXPECT_GT(collected, 0);
    EXPECT_EQ(logic->GetEndGameCoins(), 3 * collected);
    // Every collected token exploded with the gem's own sound.
    EXPECT_EQ(std::count(services.sound.log.begin(), services.sound.log.end(), "Play_DynamicGem_Explode_coinGem"),
              collected);
}

// A gift or time token gem whose round brought no prize pays what its collected tokens are worth
// at the end: coins into the round's coins, shards as the gem's payout.
TEST(DynamicRareGemTest, AGiftOrTimeTokenGemPaysItsTokensWorthAtTheEnd)
{
    for (const char* kind : {"gift", "time"}) {
        // Each token is worth 5 coins and 2 shards, so four collected tokens would add 20 coins
        // and 8 shards. The values differ so that a swap of the two would be noticed.
        TokenGemRound round(std::string(kind) + "Gem", kind, 5, R"(,"tokenShardsValue":2)");
        ASSERT_NE(round.logic, nullptr);
        round.Play();
        ASSERT_TRUE(round.board->HasHandedOver()) << kind;
        const int collected = round.engine->GetRareGemTokenLogic()->GetTokensCollected();
        ASSERT_GT(collected, 0) << kind;
        // Ordinary coin tokens end up in the same "InGameCoins" entry, so their value is added to
        // the expected sum.
        const int64_t coinTokens = round.engine->GetCoinTokenLogic()->GetCollectedValue(true);
        // Starts at -1, which no payout can match, so a round without an "InGameCoins" entry fails
        // even if the expected sum were 0.
        int64_t coins = -1;
        int64_t shards = 0;
        for (const auto& entry : round.services.currency.earned) {
            if (entry.reason == "InGameCoins")
                coins = entry.amount;
            if (entry.currency == 3 && entry.reason == "RareGemPayout")
                shards = entry.amount;
        }
        EXPECT_EQ(coins, coinTokens + 5 * collected) << kind;
        EXPECT_EQ(shards, 2 * collected) << kind;
    }
}

TEST(DynamicRareGemTest, ATimeTokenGemsTokensFlyToTheClockAndSoundItsTimeBar) {
    TokenGemRound round("timeGem", "time", 2);
    ASSERT_NE(round.logic, nullptr);
    round.Play();
    Tavo::GameBoard& board = *round.board;
    RecordingServices& services = round.services;
    EXPECT_TRUE(board.HasHandedOver());
    // Without a landing the comparison below would hold as 0 against 0 and prove nothing. With
    // one, each landing must have made the time bar's sound once.
    EXPECT_GT(board.GetTokenTimeLandings(), 0);
    EXPECT_EQ(std::count(services.sound.log.begin(), services.sound.log.end(), "Play_DynamicGem_timebar_timeGem"),
              board.GetTokenTimeLandings());
}

// Each token's explosion marks the clock for 60 ticks, counted down one a tick (a later
// explosion starts the mark again); while it runs the low-time warning is held back. Without an
// explosion animation a gift token's collection is over at once.
TEST(DynamicRareGemTest, ATokensExplosionMarksTheClockForSixtyTicks)
{
    TokenGemRound round("giftGem", "gift", 1);
    ASSERT_NE(round.logic, nullptr);
    Tavo::GameBoard& board = *round.board;
    int32_t previous = 0;
    int marks = 0;
    for (int tick = 0; tick < 40000 && !board.HasHandedOver(); ++tick) {
        if (tick % 7 == 0)
            TouchFirstMove(board);
        if (board.IsTimeUp())
            round.services.sound.EndEvents();
        board.UpdateStep();
        const int32_t highlight = board.GetTokenHighlight();
        // A mark is new when the value rises, or when it stays at the top without being the normal
        // countdown. From 60 to 59 is one tick passing, while 60 followed by 60 means that another
        // explosion started it again.
        if (highlight > previous || (highlight >= 59 && previous > 0 && highlight != previous - 1)) {
            ++marks;
            // The value is read after the step, so a fresh mark may already have lost its first
            // tick: both 60 and 59 are accepted.
            EXPECT_GE(highlight, 59) << tick;
            EXPECT_LE(highlight, 60) << tick;
        } else if (previous > 0) {
            EXPECT_EQ(highlight, previous - 1) << tick;
        }
        if (highlight > 0)
            EXPECT_FALSE(board.IsLowTime()) << tick;
        previous = highlight;
    }
    EXPECT_TRUE(board.HasHandedOver());
    const int collected = round.engine->GetRareGemTokenLogic()->GetTokensCollected();
    EXPECT_GT(collected, 0);
    EXPECT_GT(marks, 0);
    // Tokens that explode in the same tick share one mark, so there can be fewer marks than tokens
    // but not more.
    EXPECT_LE(marks, collected);
    EXPECT_EQ(previous, 0);
}

// A configured gem's character whose meter fills once the round's score has grown by 400: its
// act starts while the clock runs, from the gem's rules, plays through the rules engine (its props
// explode the gems they reach), and the replay of the round starts it at the same moment, from the
// recorded marker, and ends on the same board.
struct CharacterRound {
    int actClock = -1;  // the clock's remaining ticks as the act started
    int acts = 0;
    std::string boardAtAct;
    std::string boardAfterAct;
    int64_t score = 0;
    std::string replay;
    bool handedOver = false;
};

// Writes the board row by row as id and colour, such as "12:3 ", with a dash for an empty cell.
// Since the ids are included, a gem replaced by another of the same colour still makes the text
// differ.
std::string Cells(KruspCore::KruspLogic& engine) {
    std::string out;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            const KruspCore::Gem* gem = engine.GetBoard()->GetGem(row, column);
            out += gem == nullptr ? std::string("- ") : std::to_string(gem->GetId()) + ":" + std::to_string(gem->GetColor()) + " ";
        }
    return out;
}

// Plays one round and reports it. An empty log means a live round with moves made by the test;
// otherwise the moves come from the log, and the test makes none.
CharacterRound PlayCharacterRound(const std::string& replayLog) {
    const bool replay = !replayLog.empty();
    const std::string json = R"({"specialGem":{"color":"BLUE","dropPercentStart":20,"dropPercentEnd":5,
        "dropScoreStart":0,"dropScoreEnd":200000,"bonusPoints":50},"endGamePrize":{"prestigeType":"none"},
        "character":{"id":"owl","repeat":1,"condition":{"type":"currentScore","value":400}},
        "resources":{"2x":{"mainImage":"owl_main","gemRotation":"owl_spin"}}})";
    OneGemConfigs configs(Tavo::ReadRareGemConfig("owlgem", json, Tavo::RareGemConfig::kScreenClass2x));
    const Tavo::RareGemConfig* config = configs.GetRareGemConfig("owlgem");
    EXPECT_NE(config, nullptr);
    // The fatal checks of the test library need a function without a result, so a missing
    // configuration is reported by the line above and left by hand here.
    if (config == nullptr || !config->HasCharacterCondition()) return {};

    auto engine = MakeBoardEngine(3000);
    if (replay) {
        // The document is loaded into the engine before the board is built on it. A failure to
        // parse or load is reported with its error text, and the round is then played anyway.
        KruspCore::ReplayDocument document;
        std::string error;
        EXPECT_TRUE(KruspCore::ReplayDocument::Parse(replayLog, document, error)) << error;
        EXPECT_TRUE(document.LoadInto(*engine, error)) << error;
    }
    // The meter's score figure is read through this shared helper and not through the tracker, so
    // the helper needs this engine before the meter is used. It is cleared again at the end,
    // before the engine goes away.
    Tavo::Finisher::DecisionHelper::GetInstance().SetEngine(engine.get());
    RecordingServices services;
    services.player.activeRareGem = "owlgem";
    Tavo::FinisherTracker tracker(*engine, &services.dispatcher);
    EXPECT_TRUE(tracker.LoadConfig(R"({"gemCharacters":{"configs":[{"id":"owl","assetId":"owl_art",
        "actor":{"animStates":[{"introFrame":"1-10","exitFrame":"20-30","states":[
        {"introFrame":"1-3","actionFrame":"11-40","exitFrame":"41-45","action":{"iteration":2,"numProps":1,
         "propCreationRate":10,"propSpeed":2400,"gemPicker":{"type":"RandomGemPicker","config":{"pattern":["11111111",
         "11111111","11111111","11111111","11111111","11111111","11111111","11111111"]}},
         "gemModifier":{"type":"ExplodeGemModifier"}}}]}]}}]}})",
                                   1));
    Tavo::CharacterManager characters(&tracker);
    std::unique_ptr<Tavo::CharacterDecisionLogic> meter =
        Tavo::CharacterDecisionLogic::Parse(config->characterCondition->GetRoot());
    EXPECT_NE(meter, nullptr);
    // The record takes the number of plays from the configuration, here 1, and a plain pointer to
    // the meter. The meter is still owned by the pointer above, which lives until the function
    // returns.
    Tavo::OwnedCharacterRecord owned{config->characterRepeat, meter.get()};
    characters.SetActiveRareGem(config->characterId, &owned);
    Tavo::BoardServices boardServices = services.Services();
    boardServices.rareGemConfigs = &configs;
    boardServices.characters = &characters;
    Tavo::BoardRoundSetup setup;
    // Both runs use the same seed and the same configuration. They differ in the replay flag, the
    // loaded document and where the moves come from.
    setup.seed = 77;
    setup.replay = replay;
    CharacterRound out;
    {
        Tavo::GameBoard board(*engine, {0, 0, 640, 640}, boardServices, setup, &tracker, &characters);
        bool acting = false;
        for (int tick = 0; tick < 40000 && !board.HasHandedOver(); ++tick) {
            if (!replay && tick % 5 == 0) TouchFirstMove(board);
            if (board.IsTimeUp()) services.sound.EndEvents();
            // The rare gem's widget shows the full meter.
            if (!characters.IsMeterShown() && !characters.HasNoPlaysLeft() && characters.GetMeterPercent() >= 100)
                characters.SetMeterShown(true);
            board.UpdateStep();
            // Comparing with the last tick finds the edges of the act. The first active tick
            // records the clock and the board, and the first idle one records the board again.
            // Both are read after the update, so the two runs are sampled at the same point.
            const bool now = characters.IsCharacterFinisherActive();
            if (now && !acting) {
                ++out.acts;
                out.actClock = engine->GetTimerLogic()->GetRemaining();
                out.boardAtAct = Cells(*engine);
            }
            if (!now && acting) out.boardAfterAct = Cells(*engine);
            acting = now;
        }
        out.handedOver = board.HasHandedOver();
    }
    out.score = engine->GetScoreKeeper()->GetTotal();
    // Only the live round writes a replay. In a replayed round the field stays empty.
    if (!replay) out.replay = KruspCore::ReplayDocument::FromEngine(*engine).ToJson();
    Tavo::Finisher::DecisionHelper::GetInstance().SetEngine(nullptr);
    return out;
}

TEST(DynamicRareGemTest, ItsCharacterActsWhileTheClockRunsAndTheReplayActsAlike) {
    const CharacterRound round = PlayCharacterRound("");
    ASSERT_TRUE(round.handedOver);
    EXPECT_EQ(round.acts, 1) << "one play";
    EXPECT_GT(round.actClock, 0) << "while the clock runs";
    EXPECT_FALSE(round.boardAfterAct.empty());
    EXPECT_NE(round.boardAfterAct, round.boardAtAct) << "its props exploded gems";
    // The meter starts with the round and needs 400 points, so an act cannot have happened in a
    // round that ended with less.
    EXPECT_GE(round.score, 400);

    const CharacterRound replayed = PlayCharacterRound(round.replay);
    ASSERT_TRUE(replayed.handedOver);
    EXPECT_EQ(replayed.acts, 1);
    // An equal clock value shows that the act began on the same tick, not merely in the same
    // round. The boards before and after it then show that the same gems were hit.
    EXPECT_EQ(replayed.actClock, round.actClock);
    EXPECT_EQ(replayed.boardAtAct, round.boardAtAct);
    EXPECT_EQ(replayed.boardAfterAct, round.boardAfterAct);
    EXPECT_EQ(replayed.score, round.score);
}

// A character's meter from its condition: a finisher figure that is a number and a number to grow by.
TEST(DynamicRareGemTest, TheCharacterMeterReadsItsCondition) {
    struct Case {
        const char* condition;
        bool made;
    };
    // The first three rows are accepted: a numeric figure with a number, a fraction included, and
    // a figure that takes a parameter. The others fail for a figure that is text, a value in
    // quotes, a missing value, an unknown or missing type, and a list in place of an object.
    const Case cases[] = {{R"({"type":"currentScore","value":400})", true},
                          {R"({"type":"currentScore","value":2.5})", true},
                          {R"({"type":"duduColorMatchedDestroyed","param":"blue","value":12})", true},
                          {R"({"type":"platform","value":1})", false},
                          {R"({"type":"currentScore","value":"400"})", false},
                          {R"({"type":"currentScore"})", false},
                          {R"({"type":"nothing","value":3})", false},
                          {R"({"value":3})", false},
                          {R"([1, 2])", false}};
    for (const Case& c : cases) {
        const std::string json = std::string(R"({"character":{"id":"owl","condition":)") + c.condition + "}}";
        std::unique_ptr<Tavo::RareGemConfig> config = Tavo::ReadRareGemConfig("g", json, Tavo::RareGemConfig::kScreenClass2x);
        ASSERT_NE(config, nullptr) << c.condition;
        // A condition can be turned down in two places: the reader may leave it out, which gives a
        // null node here, or Parse may refuse the node. Either way no meter is made.
        const Tavo::StructuredData::Node* node = config->HasCharacterCondition() ? config->characterCondition->GetRoot() : nullptr;
        EXPECT_EQ(Tavo::CharacterDecisionLogic::Parse(node) != nullptr, c.made) << c.condition;
    }
    EXPECT_EQ(Tavo::CharacterDecisionLogic::Parse(nullptr), nullptr);
    // Without a round the score reads 0: a meter of 400 is not reached and shows 0 %.
    Tavo::Finisher::DecisionHelper::GetInstance().SetEngine(nullptr);
    const std::unique_ptr<Tavo::RareGemConfig> config = Tavo::ReadRareGemConfig(
        "g", R"({"character":{"id":"owl","condition":{"type":"currentScore","value":400}}})", Tavo::RareGemConfig::kScreenClass2x);
    std::unique_ptr<Tavo::CharacterDecisionLogic> meter = Tavo::CharacterDecisionLogic::Parse(config->characterCondition->GetRoot());
    ASSERT_NE(meter, nullptr);
    // With the score reading 0, Start takes 0 as the base and 0 + 400 as the target.
    meter->Start();
    EXPECT_FALSE(meter->IsReached());
    EXPECT_EQ(meter->Describe(), "0 --> 400");
}

// The board hands the engine's rare-gem set to its registration hook once, as it is built and
// before its first round, so that a downloaded gem has its rules object when its round starts.
TEST(DynamicRareGemTest, TheBoardRegistersTheDownloadedGemsRulesAsItIsBuilt) {
    auto engine = MakeBoardEngine(600);
    RecordingServices services;
    Tavo::BoardServices boardServices = services.Services();
    int calls = 0;
    // Creates the rules object as a download would. The hook gets the engine's own set by
    // reference, so what it adds can be found through the engine afterwards.
    boardServices.registerRareGemLogics = [&calls](KruspCore::RareDuduLogic& logics) {
        ++calls;
        logics.GetOrCreateDynamic("downloaded");
    };
    // The gem is unknown before the board is built, so finding it afterwards is the hook's doing.
    EXPECT_EQ(engine->GetRareDuduLogic()->FindRareGem("downloaded"), nullptr);
    Tavo::GameBoard board(*engine, {0, 0, 640, 640}, boardServices, {});
    EXPECT_EQ(calls, 1);
    EXPECT_NE(engine->GetRareDuduLogic()->FindRareGem("downloaded"), nullptr);
    board.NewGame(false);
    EXPECT_EQ(calls, 1) << "once per board";
}

}  // namespace
}  // namespace IngameTest
