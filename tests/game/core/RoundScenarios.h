#pragma once

// Whole rounds of every kind the rules play, without a screen and without a test framework: no
// power, each rare gem, the token gems, the colour changer and boosts fired live. The screen's
// side of each power is played by the doubles the round tests use. A round is played live by the
// move-finder player and then replayed from its saved log in a fresh engine; the two must agree
// in score, ticks, final board and the board hash of every tick. Shared by the round tests, the
// golden-results test and the soak program.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/core/actions/BoostV2Logic.h"
#include "game/core/actions/EquippedRareGem.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/random/KruspRandom.h"
#include "game/core/raregems/rodudeziziru/RodudezIziruRGLogic.h"
#include "game/core/raregems/rules/RGLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/raregems/vozevor/VozevorRGLogic.h"
#include "game/core/raregems/zirorovor/ZirorOvorRGLogic.h"
#include "game/core/replay/ReplayDocument.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/specials/MultiplierGemLogic.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/LogicDeletionHelper.h"
#include "game/core/tokens/CoinTokenLogic.h"
#include "tests/game/core/HeadlessPlayer.h"
#include "tests/game/core/actions/BoostAssembly.h"
#include "tests/game/core/raregems/RareGemPowerDoubles.h"
#include "tests/game/core/raregems/RareGemTestSupport.h"

namespace KruspTest {

// The length of a default round, in clock ticks.
constexpr int kFullRoundTicks = 6000;

// ---- Hashes ---------------------------------------------------------------------------------------

class RoundFnv {
public:
    // FNV-1a over the value's eight bytes, lowest first. A zero byte's round is the multiply
    // alone, so the zero bytes above the value's highest set one are a single multiply by the
    // prime's power: the same hash with a third of the multiplies for the one- and two-byte
    // values a board holds. Byte by byte it was some five sixths of the soak's processor time.
    void Add(uint64_t value) {
        const int bytes = (std::bit_width(value) + 7) / 8;
        for (int i = 0; i < bytes; ++i) {
            m_hash ^= (value >> (8 * i)) & 0xFFu;
            m_hash *= kPrime;
        }
        m_hash *= kPrimePowers[8 - bytes];
    }
    void AddFloat(float value) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Add(bits);
    }
    void AddText(const std::string& text) {
        for (unsigned char c : text) {
            m_hash ^= c;
            m_hash *= kPrime;
        }
    }
    uint64_t Get() const { return m_hash; }

private:
    static constexpr uint64_t kPrime = 0x100000001B3ull;
    // kPrimePowers[n]: the prime to the power n, the rounds of n zero bytes.
    static constexpr std::array<uint64_t, 9> kPrimePowers = [] {
        std::array<uint64_t, 9> powers{1};
        for (size_t n = 1; n < powers.size(); ++n)
            powers[n] = powers[n - 1] * kPrime;
        return powers;
    }();

    uint64_t m_hash = 0xCBF29CE484222325ull;
};

// A hash of 64-bit words for the per-tick board hash: each word is xored in and the state mixed
// by a multiply, a shift and a multiply, all of them one-to-one, so two sequences of words that
// first differ at some word differ in the hash right there. A later word undoes that difference
// only if it differs by exactly as much; with a single multiply a difference in a word's top bit
// came out as the top bit and the bit 31 places below it alone, so two neighbouring gems with
// their heights' signs flipped, the second with its speed's too, hashed alike. The byte-wise hash
// above took about three fifths of the soak's processor time over the board's fields; the second
// multiply adds about a twentieth to the soak's time.
class RoundWordHash {
public:
    void Add(uint64_t word)
    {
        m_hash ^= word;
        m_hash *= 0x9E3779B97F4A7C15ull;
        m_hash ^= m_hash >> 32;
        m_hash *= 0x9E3779B97F4A7C15ull;
    }
    // Two 32-bit values in one word, without loss.
    void AddPair(uint32_t high, uint32_t low) { Add((static_cast<uint64_t>(high) << 32) | low); }
    uint64_t Get() const { return m_hash; }

private:
    uint64_t m_hash = 0xCBF29CE484222325ull;
};

inline uint32_t RoundBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Everything a tick can change that a replay must repeat: clock, score, multiplier, events, and
// every gem's identity, colour, kind, cell, position, speed, state and points.
// Each of a gem's five words goes to a hash of its own, and the five are folded into one at the
// end: a single chain of multiplies over every word made the processor wait on each one in turn.
inline uint64_t RoundBoardHash(KruspCore::KruspLogic& engine) {
    std::array<RoundWordHash, 5> lanes;
    RoundWordHash& h = lanes[0];
    h.Add(static_cast<uint64_t>(engine.GetTickCount()));
    h.Add(static_cast<uint64_t>(engine.GetTimerLogic()->GetRemaining()));
    h.Add(static_cast<uint64_t>(engine.GetScoreKeeper()->GetTotal()));
    h.Add(static_cast<uint64_t>(engine.GetMultiplierGemLogic()->GetMultiplier()));
    h.Add(engine.GetBlockingEvents().size());
    h.Add(static_cast<uint64_t>(engine.GetMatchCount()));
    h.Add(engine.GetCoinTokenLogic()->GetTokens().size());
    h.Add(static_cast<uint64_t>(engine.GetCoinTokenLogic()->CountUncollected()));
    for (const KruspCore::Gem* gem : engine.GetBoard()->GetCellArray()) {
        if (gem == nullptr) {
            // An empty cell: a word of all ones in every hash, where a gem's words spread over them.
            for (RoundWordHash& lane : lanes)
                lane.Add(~0ull);
            continue;
        }
        lanes[0].AddPair(static_cast<uint32_t>(gem->GetId()), static_cast<uint32_t>(gem->GetColor()));
        lanes[1].AddPair(static_cast<uint32_t>(gem->GetKind()),
                         static_cast<uint32_t>(gem->GetRow() * 8 + gem->GetColumn()));
        lanes[2].AddPair(RoundBits(gem->GetY()), RoundBits(gem->GetFallSpeed()));
        lanes[3].AddPair(RoundBits(gem->GetTimer()), static_cast<uint32_t>(gem->GetPoints()));
        lanes[4].Add((gem->IsMatched() ? 1u : 0u) | (gem->IsHit() ? 2u : 0u) | (gem->IsDetonated() ? 4u : 0u) |
                     (gem->IsShattered() ? 8u : 0u) | (gem->IsLocked() ? 16u : 0u) | (gem->IsSwapping() ? 32u : 0u) |
                     (gem->IsTimerRunning() ? 64u : 0u) | (gem->HasTags() ? 128u : 0u));
    }
    RoundWordHash folded = lanes[0];
    for (size_t i = 1; i < lanes.size(); ++i)
        folded.Add(lanes[i].Get());
    return folded.Get();
}

// ---- Scenarios --------------------------------------------------------------------------------

enum class RoundPower { kNone, kRareGem, kTokenGem, kColourChanger, kBoosts };

struct RoundScenario {
    const char* name;
    RoundPower power;
    // The rare gem's id (empty for none).
    const char* gem;
    // Configures a data-driven gem the way the board side does from its record.
    void (*configure)(KruspCore::RGLogic&);
    // Boost rounds: 0 presses the detonation on every fourth move the player makes; above 0 the
    // player acts only once the board has rested that many ticks, and every fourth action is the
    // detonation when the board holds something to set off (the same player the boost round
    // test plays).
    int restTicks = 0;
    // Boost rounds: the boost configuration document (null: the soak's own), the level every
    // boost is set to (0 leaves the levels alone; -1 takes 1, 2 or 3 by the seed) and the first of
    // the document's boosts the round equips (three from there). The player presses the first
    // boost, or with a document of its own each of the three in turn.
    const char* (*boostDocument)() = nullptr;
    int boostLevel = 0;
    int firstBoost = 0;
};

// A rare gem like the program's configured one: blue flame dudu drop from 20 % at the start of the
// round to 5 % at 200,000 points, each worth 500 bonus points. The drop rolls come from the board
// stream.
inline void ConfigureSoakFlameGem(KruspCore::RGLogic& rg) {
    rg.SetColor(5.0f);
    rg.SetDropPercentStart(20.0f);
    rg.SetDropPercentEnd(5.0f);
    rg.SetDropScoreStart(0);
    rg.SetDropScoreEnd(200000);
    rg.SetBonusPoints(500);
}

// A colour rare gem that drops nothing of its own: its green special dudu, worth 400 bonus points,
// come only from the boosts that act through it.
inline void ConfigureSoakDashGem(KruspCore::RGLogic& rg)
{
    rg.SetColor(4.0f);
    rg.SetDropPercentStart(0.0f);
    rg.SetDropPercentEnd(0.0f);
    rg.SetBonusPoints(400);
}

// Boosts whose activation and upgrade scripts draw from the board stream, which the flame drop
// rolls draw from as well: a detonation pressed by the player that fires on seven rolls in ten,
// and a watcher that rolls at every clock tick and, on five rolls in a thousand, sets off the
// board's special dudu and raises the multiplier. Upgraded to their second level, which rolls too.
inline const char* SoakBoardStreamBoostConfiguration() {
    return R"({"configs": [
  {"Root": {
    "Id": {"String": {"value": "Detonate"}},
    "Parameters": {"Array": {"value": [{"P": {"name": "roll", "value": 0}}]}},
    "Upgrade": {"Array": {"value": [{"L": {"value":
        {"ActionSetValue": {"val1": {"LocalProperties": {"value": "roll"}},
                            "val2": {"ActionRandomInt": {"val1": {"N": {"value": 0}}, "val2": {"N": {"value": 10}}}}}}}}]}},
    "Activation": {"Array": {"value": [{"A": {"event": {"String": {"value": "Click"}}, "value": {"Array": {"value": [
        {"ActionGreaterThan": {"val1": {"ActionRandomInt": {"val1": {"N": {"value": 0}}, "val2": {"N": {"value": 10}}}},
                               "val2": {"N": {"value": 2}}}},
        {"ActionGreaterThan": {"val1": {"ActionDetonatableGemCount": {}}, "val2": {"N": {"value": 0}}}}]}}}}]}},
    "Actions": {"Array": {"value": [{"ActionDetonateDudu": {}}]}}}},
  {"Root": {
    "Id": {"String": {"value": "Watcher"}},
    "Parameters": {"Array": {"value": [{"P": {"name": "roll", "value": 0}}]}},
    "Activation": {"Array": {"value": [{"A": {"event": {"String": {"value": "TimeTick"}}, "value":
        {"ActionLessThan": {"val1": {"ActionRandomInt": {"val1": {"N": {"value": 0}}, "val2": {"N": {"value": 1000}}}},
                            "val2": {"N": {"value": 5}}}}}}]}},
    "Actions": {"Array": {"value": [{"ActionDetonateDudu": {}}, {"ActionIncreaseMultiplierPermanent": {"val": {"N": {"value": 1}}}}]}}}},
  {"Root": {
    "Id": {"String": {"value": "ExtraTime"}},
    "Parameters": {"Array": {"value": [{"P": {"name": "time", "value": 300}}]}},
    "Activation": {"Array": {"value": [{"A": {"event": {"String": {"value": "GameBegin"}},
                                               "value": {"Array": {"value": []}}}}]}},
    "Actions": {"Array": {"value": [{"ActionAddExtraTimeAtGameEnd": {"time": {"LocalProperties": {"value": "time"}}}}]}}}}
]})";
}

// A boost that turns three normal dudu into the equipped gem's special once the board has
// settled (each worth twice the gem's bonus points), in the form the server sends it; with extra
// time at the start and a detonation. The player presses each in turn.
inline const char* SoakDashBoostConfiguration()
{
    return R"({"configs": [
  {"Root": {
    "Id": {"String": {"value": "RGDash"}},
    "Name": {"String": {"value": "Rare Gem Dash"}},
    "Parameters": {"Array": {"value": [{"Parameter": {"name": "count", "value": 3}}]}},
    "Activation": {"Array": {"value": [{"Level": {"event": {"String": {"value": "Click"}},
                                                   "value": {"Array": {"value": []}}}}]}},
    "Actions": {"Array": {"value": [
      {"ActionConvertRandomGem": {"from": {"String": {"value": "NormalDudu"}},
                                 "count": {"LocalProperties": {"value": "count"}},
                                 "to": {"String": {"value": "SelectedRareGem"}},
                                 "specialBonus": {"Number": {"value": 2}}}}]}},
    "ParticleFeedback": {"time": {"Number": {"value": 35}}}}},
  {"Root": {
    "Id": {"String": {"value": "ExtraTime"}},
    "Parameters": {"Array": {"value": [{"P": {"name": "time", "value": 300}}]}},
    "Activation": {"Array": {"value": [{"A": {"event": {"String": {"value": "GameBegin"}},
                                               "value": {"Array": {"value": []}}}}]}},
    "Actions": {"Array": {"value": [{"ActionAddExtraTimeAtGameEnd": {"time": {"LocalProperties": {"value": "time"}}}}]}}}},
  {"Root": {
    "Id": {"String": {"value": "Detonate"}},
    "Activation": {"Array": {"value": [{"A": {"event": {"String": {"value": "Click"}}, "value":
        {"ActionGreaterThan": {"val1": {"ActionDetonatableGemCount": {}}, "val2": {"N": {"value": 0}}}}}}]}},
    "Actions": {"Array": {"value": [{"ActionDetonateDudu": {}}]}}}}
]})";
}

inline void ConfigureSoakTokenGem(KruspCore::RGLogic& rg, const char* type) {
    rg.SetTokenType(type);
    rg.SetColor(8.0f);  // every plain new gem is a candidate
    rg.SetTokenValue(2);
    rg.SetCooldown(2);
    rg.SetMaxPerScreen(3);
    rg.SetTokenMaxInfos({{6, 1}, {9, 1}});
}

inline const std::vector<RoundScenario>& AllRoundScenarios() {
    static const std::vector<RoundScenario> scenarios = {
        {"plain", RoundPower::kNone, "", nullptr},
        {"vozevor", RoundPower::kRareGem, "vozevor", nullptr},
        {"rodudezIziru", RoundPower::kRareGem, "rodudezIziru", nullptr},
        {"zirorOvor", RoundPower::kRareGem, "zirorOvor", nullptr},
        {"zirorOvor2", RoundPower::kRareGem, "zirorOvor2", nullptr},
        {"zirorOvor3", RoundPower::kRareGem, "zirorOvor3", nullptr},
        {"zuvevadod", RoundPower::kRareGem, "zuvevadod", nullptr},
        {"dazuzuzAzuri", RoundPower::kRareGem, "dazuzuzAzuri", nullptr},
        {"coinTokens", RoundPower::kTokenGem, "coinGem",
         [](KruspCore::RGLogic& rg) { ConfigureSoakTokenGem(rg, KruspCore::RGLogic::kTokenCoin); }},
        {"timeTokens", RoundPower::kTokenGem, "timeGem",
         [](KruspCore::RGLogic& rg) { ConfigureSoakTokenGem(rg, KruspCore::RGLogic::kTokenTime); }},
        {"giftTokens", RoundPower::kTokenGem, "giftGem",
         [](KruspCore::RGLogic& rg) { ConfigureSoakTokenGem(rg, KruspCore::RGLogic::kTokenGift); }},
        {"colourChanger", RoundPower::kColourChanger, "painterGem",
         [](KruspCore::RGLogic& rg) {
             rg.SetColor(1.0f);
             rg.SetDropPercentStart(60.0f);
             rg.SetDropPercentEnd(40.0f);
             rg.SetBonusPoints(750);
             rg.LoadFlamePattern("--x--,-----,--c--");
             rg.SetColorChanger(true);
             rg.SetDestinationColor(1);
             rg.SetTargetColors({2, 3, 4, 5, 6, 7});
             rg.LoadColorChangePattern("xxx,xcx,xxx");
         }},
        {"boosts", RoundPower::kBoosts, "", nullptr},
        {"boostsAtRest", RoundPower::kBoosts, "", nullptr, 6},
        {"boostsFlameGem", RoundPower::kBoosts, "duzoria", ConfigureSoakFlameGem, 0, SoakBoardStreamBoostConfiguration,
         2},
        {"boostsDash", RoundPower::kBoosts, "dashGem", ConfigureSoakDashGem, 0, SoakDashBoostConfiguration, 1},
    };
    return scenarios;
}

inline const RoundScenario* FindRoundScenario(const std::string& name) {
    for (const RoundScenario& scenario : AllRoundScenarios()) {
        if (name == scenario.name) return &scenario;
    }
    return nullptr;
}

// A detonation the player fires by pressing the boost, extra time granted when the round begins
// and a scramble every 450 clock ticks.
inline const char* SoakBoostConfiguration() {
    return R"({"configs": [
  {"Root": {
    "Id": {"String": {"value": "Detonate"}},
    "Parameters": {"Array": {"value": [{"P": {"name": "roll", "value": 0}}]}},
    "Compute": {"Array": {"value": [{"C": {"event": {"String": {"value": "Click"}}, "value":
        {"ActionSetValue": {"val1": {"LocalProperties": {"value": "roll"}},
                            "val2": {"ActionRandomInt": {"val1": {"N": {"value": 0}}, "val2": {"N": {"value": 10}}}}}}}}]}},
    "Activation": {"Array": {"value": [{"A": {"event": {"String": {"value": "Click"}}, "value":
        {"ActionGreaterThan": {"val1": {"ActionDetonatableGemCount": {}}, "val2": {"N": {"value": 0}}}}}}]}},
    "Actions": {"Array": {"value": [{"ActionDetonateDudu": {}}]}}}},
  {"Root": {
    "Id": {"String": {"value": "ExtraTime"}},
    "Parameters": {"Array": {"value": [{"P": {"name": "time", "value": 300}}]}},
    "Activation": {"Array": {"value": [{"A": {"event": {"String": {"value": "GameBegin"}},
                                               "value": {"Array": {"value": []}}}}]}},
    "Actions": {"Array": {"value": [{"ActionAddExtraTimeAtGameEnd": {"time": {"LocalProperties": {"value": "time"}}}}]}}}},
  {"Root": {
    "Id": {"String": {"value": "Scramble"}},
    "Parameters": {"Array": {"value": [{"P": {"name": "ticks", "value": 0}}]}},
    "Compute": {"Array": {"value": [{"C": {"event": {"String": {"value": "TimeTick"}}, "value":
        {"ActionIncrementBy": {"val1": {"LocalProperties": {"value": "ticks"}}, "val2": {"N": {"value": 1}}}}}}]}},
    "Activation": {"Array": {"value": [{"A": {"event": {"String": {"value": "TimeTick"}}, "value":
        {"ActionEqualTo": {"val1": {"ActionModulus": {"val1": {"LocalProperties": {"value": "ticks"}},
                                                      "val2": {"N": {"value": 450}}}},
                           "val2": {"N": {"value": 0}}}}}}]}},
    "Actions": {"Array": {"value": [{"ActionScrambleDudu": {}}]}}}}
]})";
}

// Builds the three boosts a boost round equips, each at the level given, on the process-wide
// engine (the product's own factory, for instance); empty: the round assembles them itself.
using RoundBoostFactory = std::function<std::vector<KruspCore::BoostV2*>(int level)>;

// What a round ends with, and the board hash after every tick.
struct RoundRecord {
    int64_t score = 0;
    int ticks = 0;
    int matches = 0;
    bool over = false;
    // A replay that found an entry it could not apply.
    bool damaged = false;
    // Colour, kind and id of every cell, row 0 first (-1s for an empty cell).
    std::vector<int> board;
    std::vector<uint64_t> hashes;
    std::string replay;
    // The board stream's next draw once the round is over: a replay draws from it exactly as its
    // live round did (the boosts' activation and upgrade scripts draw from it as well as the board).
    float boardStreamNext = 0.0f;

    // One number for the whole round: score, ticks, final board and every tick's hash.
    uint64_t Digest() const {
        RoundFnv h;
        h.Add(static_cast<uint64_t>(score));
        h.Add(static_cast<uint64_t>(ticks));
        for (int value : board) h.Add(static_cast<uint64_t>(static_cast<int64_t>(value)));
        for (uint64_t value : hashes) h.Add(value);
        return h.Get();
    }
};

// One round (live or replayed) of a scenario with the screen's doubles in place. Boost rounds run
// on the process-wide engine, which the boost scripts act on; the others on an engine of their own.
class ScenarioRound {
public:
    ScenarioRound(const RoundScenario& scenario, int roundTicks) : m_scenario(scenario), m_names(scenario.gem) {
        KruspCore::DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance());
        if (scenario.power == RoundPower::kBoosts) {
            m_engine = &KruspCore::KruspLogic::GetInstance();
            *m_engine->GetDefaultConfig() = KruspCore::Config();
            m_engine->SelectConfig(0);
            m_engine->GetRareDuduLogic()->SetNameProvider(nullptr);
        } else {
            m_owned = std::make_unique<KruspCore::KruspLogic>(nullptr);
            m_engine = m_owned.get();
        }
        m_engine->GetDefaultConfig()->gameDuration = roundTicks;
        if (scenario.power == RoundPower::kNone || std::string(scenario.gem).empty()) return;

        KruspCore::RareDuduLogic* rare = m_engine->GetRareDuduLogic();
        rare->SetNameProvider(&m_names);
        if (scenario.configure != nullptr) scenario.configure(*rare->GetOrCreateDynamic(scenario.gem));
        KruspCore::RGLogic* rg = rare->FindRareGem(scenario.gem);
        // The process-wide engine outlives the round: the listener leaves with the round.
        if (rg != nullptr) rg->AddFinaleListener(&m_finale);
        m_finaleGem = rg;
        // The host's catalogue gives the boosts that act through the gem its colour and points.
        if (scenario.power == RoundPower::kBoosts && rg != nullptr) {
            const int color = static_cast<int>(rg->GetColor());
            const int bonus = rg->GetBonusPoints();
            const std::string id = scenario.gem;
            KruspCore::SetRareGemCatalogueLookup([id, color, bonus](const std::string& gem, int& c, int& b) {
                if (gem != id)
                    return false;
                c = color;
                b = bonus;
                return true;
            });
            m_catalogueSet = true;
        }
        m_vozevor = dynamic_cast<KruspCore::VozevorRGLogic*>(rg);
        m_steed = dynamic_cast<KruspCore::RodudezIziruRGLogic*>(rg);
        if (m_vozevor != nullptr) m_vozevor->AddHandler(&m_show);
        if (m_steed != nullptr) m_steed->AddHandler(&m_stampede);
        // Only the first Ziror Ovor variant has a board side.
        if (std::string(scenario.gem) == KruspCore::ZirorOvorFirstRGLogic::kId) {
            if (auto* ziror = dynamic_cast<KruspCore::ZirorOvorRGLogic*>(rg)) {
                m_widget = std::make_unique<ZirorOvorWidgetDouble>(m_engine, ziror);
            }
        }
        if (scenario.power == RoundPower::kTokenGem) m_tokens = std::make_unique<TokenBoardDouble>(m_engine);
    }

    ~ScenarioRound() {
        if (m_vozevor != nullptr) m_vozevor->RemoveHandler(&m_show);
        if (m_steed != nullptr) m_steed->RemoveHandler(&m_stampede);
        m_widget.reset();
        m_tokens.reset();
        m_engine->GetRareDuduLogic()->SetNameProvider(nullptr);
        if (m_catalogueSet)
            KruspCore::SetRareGemCatalogueLookup(nullptr);
        if (m_finaleGem != nullptr)
            m_finaleGem->RemoveFinaleListener(&m_finale);
        if (m_engine->GetBoostLogic() != nullptr) m_engine->GetBoostLogic()->ClearBoosts();
        if (!m_owned) *m_engine->GetDefaultConfig() = KruspCore::Config();
    }

    ScenarioRound(const ScenarioRound&) = delete;
    ScenarioRound& operator=(const ScenarioRound&) = delete;

    KruspCore::KruspLogic& Engine() { return *m_engine; }
    // The seed the boosts' levels come from when the scenario takes them from the seed.
    void SetLevelSeed(int seed) { m_levelSeed = static_cast<uint32_t>(seed); }
    void SetBoostFactory(RoundBoostFactory factory) { m_boostFactory = std::move(factory); }

    // Plays a live round from the seed (replayText null) or replays the log; stops after tickLimit
    // ticks whether or not the round is over. error receives a refused log's message.
    RoundRecord Play(int seed, const std::string* replayText, int tickLimit, std::string* error = nullptr) {
        RoundRecord record;
        const bool live = replayText == nullptr;
        if (!live) {
            KruspCore::ReplayDocument document;
            std::string message;
            if (!KruspCore::ReplayDocument::Parse(*replayText, document, message) ||
                !document.LoadInto(*m_engine, message)) {
                if (error != nullptr) *error = message;
                return record;
            }
        }
        std::vector<std::unique_ptr<TestBoost>> assembled;
        std::unique_ptr<Tavo::StructuredData> boostDocument;
        std::vector<KruspCore::BoostV2*> boosts;
        if (m_scenario.power == RoundPower::kBoosts) {
            if (!live) m_engine->ResetBoardAndBoosts();
            // A level of -1 comes from the seed, the same for the live round and its replay.
            const int level = m_scenario.boostLevel >= 0 ? m_scenario.boostLevel : 1 + static_cast<int>(m_levelSeed % 3u);
            if (m_boostFactory) {
                boosts = m_boostFactory(level);
            } else {
                boostDocument = ParseJsonText(m_scenario.boostDocument != nullptr ? m_scenario.boostDocument()
                                                                                   : SoakBoostConfiguration());
                for (int i = m_scenario.firstBoost; i < m_scenario.firstBoost + 3; ++i) {
                    const std::string path = "$.configs[" + std::to_string(i) + "].Root";
                    assembled.push_back(std::make_unique<TestBoost>(boostDocument->Find(path.c_str()), m_engine));
                    // The assembly's level index: level 1 runs no upgrade step, level 2 the first.
                    if (level > 0) assembled.back()->boost.SetLevel(level - 1);
                    boosts.push_back(&assembled.back()->boost);
                }
            }
            // The slot views make a boost available in a drawn round.
            for (KruspCore::BoostV2* boost : boosts) boost->SetAvailable(true);
            m_engine->GetBoostLogic()->SetBoosts(boosts);
        }

        m_engine->NewGame(seed, false, !live, 0);
        if (m_widget != nullptr) m_widget->OnGameStarted();
        m_engine->Resume();
        m_engine->StartGame();
        int turn = 0;
        int rest = 0;
        for (int tick = 0; tick < tickLimit && !m_engine->IsGameOver(); ++tick) {
            if (live && m_scenario.restTicks > 0) {
                rest = AtRest() ? rest + 1 : 0;
                if (rest >= m_scenario.restTicks) {
                    if (turn % 4 == 3 && m_engine->CountBoardSpecials() > 0) {
                        Press(boosts, turn);
                        rest = 0;
                    } else if (KruspCore::SwapListedMove(*m_engine, turn)) {
                        rest = 0;
                    }
                    ++turn;
                }
            } else if (live) {
                if (!boosts.empty() && turn % 4 == 3 && AtRest() && m_engine->CountBoardSpecials() > 0) {
                    // Every fourth action presses a boost, when there is something to set off.
                    Press(boosts, turn);
                    ++turn;
                } else if (KruspCore::TryHeadlessMove(*m_engine, turn)) {
                    ++turn;
                }
            }
            m_engine->Update();
            if (m_tokens) m_tokens->Tick();
            m_finale.Tick();
            if (m_widget) m_widget->Tick();
            record.hashes.push_back(RoundBoardHash(*m_engine));
        }
        record.score = m_engine->GetScoreKeeper()->GetTotal();
        record.ticks = m_engine->GetTickCount();
        record.matches = m_engine->GetMatchCount();
        record.over = m_engine->IsGameOver();
        record.damaged = m_engine->IsReplayDamaged();
        record.boardStreamNext = m_engine->GetBoardRandom()->NextFloat();
        for (int i = 0; i < 64; ++i) {
            const KruspCore::Gem* gem = m_engine->GetGemAtIndex(i);
            record.board.push_back(gem != nullptr ? gem->GetColor() : -1);
            record.board.push_back(gem != nullptr ? gem->GetKind() : -1);
            record.board.push_back(gem != nullptr ? gem->GetId() : -1);
        }
        if (live) record.replay = KruspCore::ReplayDocument::FromEngine(*m_engine).ToJson();
        if (!boosts.empty()) m_engine->GetBoostLogic()->ClearBoosts();
        return record;
    }

private:
    void Press(const std::vector<KruspCore::BoostV2*>& boosts, int turn) const {
        const size_t index = m_scenario.boostDocument != nullptr ? static_cast<size_t>(turn / 4) % boosts.size() : 0;
        KruspCore::BoostV2& boost = *boosts[index];
        boost.OnClicked(boost.GetName());
    }

    bool AtRest() const {
        return m_engine->IsBoardReady() && !m_engine->HasBlockingEvents() && m_engine->GetPendingSwaps().empty() &&
               m_engine->GetBoard()->AreAllDuduIdle() && m_engine->GetTimerLogic()->GetRemaining() > 0;
    }

    const RoundScenario& m_scenario;
    FixedRareGemName m_names;
    bool m_catalogueSet = false;
    KruspCore::RGLogic* m_finaleGem = nullptr;
    FinaleDouble m_finale{90};
    VozevorShowDouble m_show;
    StampedeDouble m_stampede;
    std::unique_ptr<ZirorOvorWidgetDouble> m_widget;
    std::unique_ptr<TokenBoardDouble> m_tokens;
    std::unique_ptr<KruspCore::KruspLogic> m_owned;
    KruspCore::KruspLogic* m_engine = nullptr;
    KruspCore::VozevorRGLogic* m_vozevor = nullptr;
    KruspCore::RodudezIziruRGLogic* m_steed = nullptr;
    uint32_t m_levelSeed = 0;
    RoundBoostFactory m_boostFactory;
};

// A live round of the scenario and its replay in a fresh engine.
struct RoundPair {
    RoundRecord live;
    RoundRecord replayed;
};

// The factory, when given, builds the boosts of both (each time anew).
inline RoundPair PlayAndReplay(const RoundScenario& scenario, int seed, int roundTicks, int tickLimit,
                               const RoundBoostFactory& boostFactory = {}) {
    RoundPair pair;
    {
        ScenarioRound round(scenario, roundTicks);
        round.SetLevelSeed(seed);
        round.SetBoostFactory(boostFactory);
        pair.live = round.Play(seed, nullptr, tickLimit);
    }
    ScenarioRound round(scenario, roundTicks);
    round.SetLevelSeed(seed);
    round.SetBoostFactory(boostFactory);
    pair.replayed = round.Play(0, &pair.live.replay, tickLimit);
    return pair;
}

// Empty when the live round ended by itself and its replay repeats it; otherwise what differs
// (the first tick whose board hash differs, the score, ticks or board).
inline std::string DescribeRoundMismatch(const RoundPair& pair) {
    const RoundRecord& live = pair.live;
    const RoundRecord& replayed = pair.replayed;
    if (!live.over) return "the live round did not end within " + std::to_string(live.ticks) + " ticks";
    if (!replayed.over) return "the replay did not end within " + std::to_string(replayed.ticks) + " ticks";
    std::string out;
    if (replayed.damaged) out += "the replay of a sound log was found damaged; ";
    const size_t n = std::min(live.hashes.size(), replayed.hashes.size());
    for (size_t i = 0; i < n; ++i) {
        if (live.hashes[i] != replayed.hashes[i]) {
            out += "board hash differs from tick " + std::to_string(i + 1) + "; ";
            break;
        }
    }
    if (live.score != replayed.score) {
        out += "score " + std::to_string(live.score) + " live, " + std::to_string(replayed.score) + " replayed; ";
    }
    if (live.ticks != replayed.ticks) {
        out += "ticks " + std::to_string(live.ticks) + " live, " + std::to_string(replayed.ticks) + " replayed; ";
    }
    if (live.board != replayed.board) out += "final boards differ; ";
    if (live.boardStreamNext != replayed.boardStreamNext) out += "the board stream was drawn from differently; ";
    return out;
}

}  // namespace KruspTest
