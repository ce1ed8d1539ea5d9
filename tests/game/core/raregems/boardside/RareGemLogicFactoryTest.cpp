// Which logic a rare gem gets: the board-side logic chosen by id and configuration record, the
// do-nothing logic, and the rules object made ready for a round (the seven built-in gems and a
// data-driven gem loaded from its configuration file).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/finisher/ICharacterManager.h"
#include "game/core/gems/Gem.h"
#include "game/core/raregems/boardside/IRareGemLogicHost.h"
#include "game/core/raregems/boardside/NullRareGemLogic.h"
#include "game/core/raregems/boardside/RareGemLogicFactory.h"
#include "game/core/raregems/boardside/ZuvevadodRareGemLogic.h"
#include "game/core/raregems/catalogue/RareGemConfigSet.h"
#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriRGLogic.h"
#include "game/core/raregems/rodudeziziru/RodudezIziruRGLogic.h"
#include "game/core/raregems/rules/DynamicRGLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/raregems/rules/RareGemRulesSetup.h"
#include "game/core/raregems/vozevor/VozevorRGLogic.h"
#include "game/core/raregems/zirorovor/ZirorOvorRGLogic.h"
#include "game/core/raregems/zuvevadod/ZuvevadodRGLogic.h"
#include "game/core/specials/FlameGemExplodeEvent.h"
#include "tests/game/core/EngineTestSupport.h"
#include "tests/game/core/raregems/RareGemTestSupport.h"

namespace KruspTest {
namespace {

using Tavo::RareGemLogicKind;

// The in-game screen as the board-side logics see it: it writes down sounds and explosions and
// hands out one distinct image per colour.
class RecordingHost : public Tavo::IRareGemLogicHost {
public:
    void PostSoundEvent(const std::string& name) override { sounds.push_back(name); }
    void CreateFlameGemExplosion(KruspCore::Gem* gem) override { explosions.push_back(gem); }
    // Colours 1 to 8 each answer the address of their own slot, and anything else answers null.
    // The pointers can be compared while the host lives but must never be dereferenced, as no
    // image lies behind them.
    Tavo::Image* GetGemImage(int color) override {
        if (color < 1 || color > 8) return nullptr;
        // Identity only: the logic hands the pointer on and never looks inside.
        return reinterpret_cast<Tavo::Image*>(&imageSlots[color]);
    }
    std::vector<std::string> sounds;
    std::vector<KruspCore::Gem*> explosions;
    // Nine slots let a colour index the array directly; slot 0 is never handed out.
    int imageSlots[9] = {};
};

// Configured gems: "sea" drops flame dudu, "coins" collects coin tokens, and the built-in
// "zuvevadod" and "zirorOvor2" have records too.
class ConfiguredGems : public ::testing::Test {
protected:
    // The records differ in what decides the kind: a token type makes a gem a token gem, and a
    // record without one makes it a plain data-driven gem. The two records under built-in ids are
    // there to show which of id and record wins.
    void SetUp() override {
        ASSERT_TRUE(configs.LoadFromJson("sea", R"({"specialGem":{"color":"green"}})"));
        ASSERT_TRUE(configs.LoadFromJson("coins", R"({"specialGem":{"tokenType":"coin"}})"));
        ASSERT_TRUE(configs.LoadFromJson("zuvevadod", R"({"specialGem":{"tokenType":"coin"}})"));
        ASSERT_TRUE(configs.LoadFromJson("zirorOvor2", R"({"specialGem":{"color":"red"}})"));
    }
    Tavo::RareGemConfigSet configs;
    RecordingHost host;
};

// Built-in ids are matched first, then the record decides, and an id with neither gets the Null
// kind. The match is case-sensitive, so "ZirorOvor" counts as unknown.
TEST_F(ConfiguredGems, TheKindIsChosenByIdThenByConfigurationRecord) {
    struct Case {
        const char* id;
        RareGemLogicKind kind;
    } cases[] = {
        {"", RareGemLogicKind::Null},
        {"zuvevadod", RareGemLogicKind::Zuvevadod},  // its own, although a token record exists
        {"vozevor", RareGemLogicKind::VozeVor},
        {"dazuzuzAzuri", RareGemLogicKind::DazuzuzAzuri},
        {"rodudezIziru", RareGemLogicKind::RodudezIziru},
        {"zirorOvor", RareGemLogicKind::ZirorOvor},
        {"zirorOvor2", RareGemLogicKind::Dynamic},  // from its record
        {"zirorOvor3", RareGemLogicKind::Null},     // no record
        {"sea", RareGemLogicKind::Dynamic},
        {"coins", RareGemLogicKind::TokenDynamic},
        {"unknown", RareGemLogicKind::Null},
        {"ZirorOvor", RareGemLogicKind::Null},
    };
    for (const Case& c : cases) EXPECT_EQ(Tavo::SelectRareGemLogicKind(c.id, &configs), c.kind) << c.id;
    // Without a configuration set there is no record to find, so even a configured id falls to
    // Null.
    EXPECT_EQ(Tavo::SelectRareGemLogicKind("sea", nullptr), RareGemLogicKind::Null);
}

// A board-side logic that remembers what it was made with.
class MadeLogic : public Tavo::NullRareGemLogic {
public:
    // In the initialisers the names in parentheses are the parameters, not the members they share
    // a name with. The configuration is kept as a plain pointer, so it stays owned by the
    // configuration set.
    MadeLogic(Tavo::IRareGemLogicHost* host, std::string id, const Tavo::RareGemConfig* config, RareGemLogicKind kind)
        : NullRareGemLogic(host), id(std::move(id)), config(config), kind(kind) {}
    std::string id;
    const Tavo::RareGemConfig* config;
    RareGemLogicKind kind;
};

TEST_F(ConfiguredGems, TheFactoryMakesEachIdsLogicThroughTheRegisteredCreators) {
    Tavo::RareGemLogicFactory factory;
    const RareGemLogicKind attached[] = {RareGemLogicKind::VozeVor,      RareGemLogicKind::DazuzuzAzuri,
                                         RareGemLogicKind::RodudezIziru, RareGemLogicKind::ZirorOvor,
                                         RareGemLogicKind::Dynamic,      RareGemLogicKind::TokenDynamic};
    // These six kinds start without a creator, and each gets one that tags its product with the
    // kind it was registered for. A creator stored under the wrong kind would show up as a wrong
    // tag below.
    for (RareGemLogicKind kind : attached) {
        EXPECT_FALSE(factory.HasCreator(kind));
        // The kind is captured by value because the creator runs after the loop variable is gone.
        factory.SetCreator(kind, [kind](Tavo::IRareGemLogicHost* h, const std::string& id, const Tavo::RareGemConfig* c) {
            return std::make_unique<MadeLogic>(h, id, c, kind);
        });
    }
    // These two kinds were not registered above; the factory brings their creators itself.
    EXPECT_TRUE(factory.HasCreator(RareGemLogicKind::Null));
    EXPECT_TRUE(factory.HasCreator(RareGemLogicKind::Zuvevadod));

    const char* ids[] = {"vozevor", "dazuzuzAzuri", "rodudezIziru", "zirorOvor", "zirorOvor2", "sea", "coins"};
    for (const char* id : ids) {
        auto logic = factory.Create(id, &host, &configs);
        auto* made = dynamic_cast<MadeLogic*>(logic.get());
        ASSERT_NE(made, nullptr) << id;
        EXPECT_EQ(made->id, id);
        EXPECT_EQ(made->kind, Tavo::SelectRareGemLogicKind(id, &configs)) << id;
        EXPECT_EQ(made->GetHost(), &host);
        const bool configured = made->kind == RareGemLogicKind::Dynamic || made->kind == RareGemLogicKind::TokenDynamic;
        // Only the two record-driven kinds are handed their configuration. For "vozevor" the
        // pointer must be null, while "sea" and "coins" get the very record the set holds.
        EXPECT_EQ(made->config, configured ? configs.GetRareGemConfig(id) : nullptr) << id;
    }

    auto zuvevadod = factory.Create("zuvevadod", &host, &configs);
    EXPECT_NE(dynamic_cast<Tavo::ZuvevadodRareGemLogic*>(zuvevadod.get()), nullptr);
    for (const char* id : {"", "zirorOvor3", "unknown"}) {
        auto logic = factory.Create(id, &host, &configs);
        ASSERT_NE(logic, nullptr);
        const Tavo::IRareGemLogic& made = *logic;
        // typeid on the reference compares the exact dynamic type. A dynamic_cast to
        // NullRareGemLogic would also accept MadeLogic, which derives from it, and so would not
        // notice a registered creator being used by mistake.
        EXPECT_EQ(typeid(made), typeid(Tavo::NullRareGemLogic)) << id;
    }
}

// Create must never answer null, so callers can use the result without a check. A missing creator,
// a creator that returns null and a creator that was removed all end in the do-nothing logic.
TEST_F(ConfiguredGems, AKindWithoutABoardLogicYetPlaysLikeAPlainRound) {
    Tavo::RareGemLogicFactory factory;
    for (const char* id : {"vozevor", "dazuzuzAzuri", "rodudezIziru", "zirorOvor", "sea", "coins"}) {
        auto logic = factory.Create(id, &host, &configs);
        ASSERT_NE(logic, nullptr) << id;
        const Tavo::IRareGemLogic& made = *logic;
        EXPECT_EQ(typeid(made), typeid(Tavo::NullRareGemLogic)) << id;
    }
    // A creator that makes nothing, and a removed creator, fall back the same way.
    factory.SetCreator(RareGemLogicKind::VozeVor,
                       [](Tavo::IRareGemLogicHost*, const std::string&, const Tavo::RareGemConfig*) {
                           // An empty pointer stands for a creator that could not make its logic.
                           return std::unique_ptr<Tavo::IRareGemLogic>();
                       });
    auto nothing = factory.Create("vozevor", &host, &configs);
    ASSERT_NE(nothing, nullptr);
    const Tavo::IRareGemLogic& fromNothing = *nothing;
    EXPECT_EQ(typeid(fromNothing), typeid(Tavo::NullRareGemLogic));
    // Setting a null creator removes the entry, even one the factory brought itself, and
    // HasCreator then reports it as missing.
    factory.SetCreator(RareGemLogicKind::Zuvevadod, nullptr);
    EXPECT_FALSE(factory.HasCreator(RareGemLogicKind::Zuvevadod));
    auto removed = factory.Create("zuvevadod", &host, &configs);
    ASSERT_NE(removed, nullptr);
    const Tavo::IRareGemLogic& fromRemoved = *removed;
    EXPECT_EQ(typeid(fromRemoved), typeid(Tavo::NullRareGemLogic));
}

// The do-nothing logic is the fallback for each gem without a board side, so its answers define
// what a plain round looks like. Only the flame explosion has an effect, which it passes on to the
// host as one sound and one explosion.
TEST(NullRareGemLogicTest, AnswersAsAPlainRoundAndExplodesFlameDuduPlainly) {
    RecordingHost host;
    Tavo::NullRareGemLogic logic(&host);
    KruspCore::Gem gem;
    gem.SetColor(3);
    EXPECT_FALSE(logic.HandlesFlameGemView(&gem));
    EXPECT_FALSE(logic.OverridesMultiplierDisplay());
    EXPECT_FALSE(logic.GatesLastHurrah());
    EXPECT_FALSE(logic.IsLastHurrahComplete());
    EXPECT_EQ(logic.GetWidget(), nullptr);
    EXPECT_EQ(logic.GetGemImage(&gem), nullptr);
    // The neutral offset is 1, not 0, unlike the coin and shard amounts below.
    EXPECT_EQ(logic.GetMultiplierOffset(), 1);
    EXPECT_EQ(logic.GetEndGameCoins(), 0);
    EXPECT_EQ(logic.GetEndGameShards(), 0);
    EXPECT_FALSE(logic.UsesGemImage(&gem));
    EXPECT_FALSE(logic.HandlesGemRemoval(&gem, "vozevor"));
    EXPECT_FALSE(logic.WantsMouseDown(10, 10, 1));
    EXPECT_FALSE(logic.IsPrizeShowing());
    EXPECT_FALSE(logic.BlocksLogicUpdate());
    // The rectangle is filled with known values so that a write by a call that answers false would
    // be seen.
    Tavo::RareGemRect rect{1, 2, 3, 4};
    EXPECT_FALSE(logic.GetPrizeInfo(rect));
    EXPECT_FLOAT_EQ(rect.width, 3.0f) << "left as it was";
    EXPECT_FALSE(logic.HandlesScoreCountUp());
    EXPECT_FALSE(logic.HasTokenCollection());
    logic.CreateWidget();
    logic.Update();
    // CreateWidget leaves nothing behind, so the widget is still null after it and after an
    // update.
    EXPECT_EQ(logic.GetWidget(), nullptr);
    EXPECT_TRUE(host.sounds.empty());

    KruspCore::FlameGemExplodeEvent event(nullptr);
    event.SetGem(&gem);
    logic.OnFlameGemExploded(&event);
    EXPECT_EQ(host.sounds, std::vector<std::string>{"play_bomb_explode"});
    EXPECT_EQ(host.explosions, std::vector<KruspCore::Gem*>{&gem});

    // Nothing to explode at: the sound only; no host: nothing.
    logic.OnFlameGemExploded(nullptr);
    // The null event adds a second sound but no explosion, as there is no gem to place it at.
    EXPECT_EQ(host.sounds.size(), 2u);
    EXPECT_EQ(host.explosions.size(), 1u);
    Tavo::NullRareGemLogic detached(nullptr);
    // There is nothing to record here; the check is that the call returns without using the
    // missing host.
    detached.OnFlameGemExploded(&event);
}

// This logic takes part in the decision to end the last hurrah but reports it complete at once, so
// it never holds the round up. The do-nothing logic answers false to both questions.
TEST(ZuvevadodRareGemLogicTest, LetsTheLastHurrahEndAndNamesTheNormalGemImage) {
    RecordingHost host;
    Tavo::ZuvevadodRareGemLogic logic(&host);
    EXPECT_TRUE(logic.GatesLastHurrah());
    EXPECT_TRUE(logic.IsLastHurrahComplete());
    KruspCore::Gem gem;
    for (int color = 1; color <= 7; ++color) {
        gem.SetColor(color);
        // Equal pointers prove that the image came from the host for the same colour, since each
        // colour has a distinct slot.
        EXPECT_EQ(logic.GetGemImage(&gem), host.GetGemImage(color)) << color;
    }
    EXPECT_EQ(logic.GetGemImage(nullptr), nullptr);
    // Naming an image does not mean that the logic takes over drawing it: this answer stays false
    // although GetGemImage gives a result.
    EXPECT_FALSE(logic.UsesGemImage(&gem));
    KruspCore::FlameGemExplodeEvent event(nullptr);
    event.SetGem(&gem);
    logic.OnFlameGemExploded(&event);
    EXPECT_EQ(host.sounds, std::vector<std::string>{"play_bomb_explode"});
}

// Never offers or starts a character finisher, so it cannot influence a round. It only counts how
// often a game is prepared.
class CountingCharacters : public KruspCore::ICharacterManager {
public:
    bool CanPlayCharacter() override { return false; }
    bool StartCharacterFinisher() override { return false; }
    void PrepareForGame() override { ++prepared; }
    void ClearPlaysLeft() override {}
    int32_t GetMeterPercent() override { return 0; }
    int prepared = 0;
};

class RareGemRulesTest : public EngineTest {
protected:
    KruspCore::RareDuduLogic& registry() { return *engine->GetRareDuduLogic(); }
    Tavo::RareGemConfigSet configs;
    CountingCharacters characters;
};

// Tells whether the rules object is a T or derives from it; null answers false. As a plain
// function template its instances fit the function pointers in the table of ids and classes below.
template <class T>
bool Is(KruspCore::RGLogic* rules) {
    return dynamic_cast<T*>(rules) != nullptr;
}

// All seven ids have rules objects of their own, also "zirorOvor2" and "zirorOvor3", whose
// board-side logic depends on a record. The rules object and the board-side logic are therefore
// chosen separately.
TEST_F(RareGemRulesTest, EveryBuiltInIdAnswersItsOwnRulesObject) {
    struct Case {
        const char* id;
        bool (*isRightClass)(KruspCore::RGLogic*);
    } cases[] = {{"zuvevadod", &Is<KruspCore::ZuvevadodRGLogic>},
                 {"vozevor", &Is<KruspCore::VozevorRGLogic>},
                 {"dazuzuzAzuri", &Is<KruspCore::DazuzuzAzuriRGLogic>},
                 {"rodudezIziru", &Is<KruspCore::RodudezIziruRGLogic>},
                 {"zirorOvor", &Is<KruspCore::ZirorOvorFirstRGLogic>},
                 {"zirorOvor2", &Is<KruspCore::ZirorOvorSecondRGLogic>},
                 {"zirorOvor3", &Is<KruspCore::ZirorOvorThirdRGLogic>}};
    // Taken before anything is prepared, so that an extra object made for a built-in id would
    // change the count.
    const size_t objects = registry().GetAll().size();
    for (const Case& c : cases) {
        // A record under a built-in id changes nothing about its rules object.
        ASSERT_TRUE(configs.LoadFromJson(c.id, R"({"specialGem":{"color":"red","bonusPoints":5}})"));
        EXPECT_TRUE(KruspCore::HasBuiltInRareGemRules(c.id));
        KruspCore::RGLogic* rules = KruspCore::PrepareRareGemRules(registry(), c.id, &configs, &characters);
        ASSERT_NE(rules, nullptr) << c.id;
        EXPECT_TRUE(c.isRightClass(rules)) << c.id;
        EXPECT_EQ(rules->GetId(), c.id);
        EXPECT_FALSE(rules->IsDynamic()) << c.id;
        // The record just loaded says 5, so any other value shows that it was not applied to the
        // built-in object.
        EXPECT_NE(rules->GetBonusPoints(), 5) << c.id;
        // The prepared object must be the one already registered, not a second one under the same
        // id.
        EXPECT_EQ(rules, registry().FindRareGem(c.id));
    }
    EXPECT_EQ(registry().GetAll().size(), objects) << "no data-driven object for a built-in id";
    EXPECT_FALSE(KruspCore::HasBuiltInRareGemRules("sea"));
    // An empty id means no rare gem, so there are no rules to prepare.
    EXPECT_EQ(KruspCore::PrepareRareGemRules(registry(), "", &configs, &characters), nullptr);
}

TEST_F(RareGemRulesTest, AConfiguredGemIsMadeOnceAndLoadedFromItsFile) {
    ASSERT_TRUE(configs.LoadFromJson("sea", R"({"specialGem":{
        "color":"green","dropPercentStart":40,"dropPercentEnd":10,"dropScoreStart":1000,"dropScoreEnd":9000,
        "bonusPoints":250,"pattern":"X-X,-C-,X-X",
        "colorChanger":{"destinationColor":"P","targetColor":["R","O"],"pattern":"XCX"},
        "tokenType":"","tokenValue":9},
        "boardPatterns":["RGBYPRGBBYPRGBYPGBYPRGBYYPRGBYPRRGBYPRGBBYPRGBYPGBYPRGBYYPRGBYPR"]})"));

    EXPECT_EQ(KruspCore::PrepareRareGemRules(registry(), "river", &configs, &characters), nullptr)
        << "no record, no object";
    // The failed call must not leave a half-made object registered under the id.
    EXPECT_EQ(registry().FindRareGem("river"), nullptr);

    KruspCore::RGLogic* rules = KruspCore::PrepareRareGemRules(registry(), "sea", &configs, &characters);
    ASSERT_NE(rules, nullptr);
    EXPECT_TRUE(Is<KruspCore::DynamicRGLogic>(rules));
    EXPECT_EQ(rules->GetId(), "sea");
    // Colour names become numbers, green being 4.
    EXPECT_FLOAT_EQ(rules->GetColor(), 4.0f);
    EXPECT_FLOAT_EQ(rules->GetDropPercentStart(), 40.0f);
    EXPECT_FLOAT_EQ(rules->GetDropPercentEnd(), 10.0f);
    EXPECT_EQ(rules->GetDropScoreStart(), 1000);
    EXPECT_EQ(rules->GetDropScoreEnd(), 9000);
    EXPECT_EQ(rules->GetBonusPoints(), 250);
    // The pattern X-X,-C-,X-X holds four X cells, which add flames, and four dashes, which remove
    // them. The C in the middle counts as neither.
    EXPECT_EQ(rules->GetFlameAddCells().size(), 4u);
    EXPECT_EQ(rules->GetFlameRemoveCells().size(), 4u);
    EXPECT_TRUE(rules->HasBoardPatterns());
    EXPECT_TRUE(rules->IsColorChanger());
    // Letters map to colours too: P is 6, and the targets R and O are 1 and 2. The changer pattern
    // XCX has two X cells and hence two cells to add.
    EXPECT_EQ(rules->GetDestinationColor(), 6);
    EXPECT_EQ(rules->GetTargetColors(), (std::vector<int>{1, 2}));
    EXPECT_EQ(rules->GetColorChangeAddCells().size(), 2u);
    EXPECT_EQ(rules->GetCharacterManager(), &characters);
    EXPECT_FALSE(rules->HasTokenType());
    // The record carries a tokenValue of 9, but its token type is empty, so the value stays at 0.
    EXPECT_EQ(rules->GetTokenValue(), 0) << "token settings are loaded only for token gems";

    const size_t objects = registry().GetAll().size();
    // Preparing the gem again, as for a second round, must reuse the object. Loading on top of the
    // old cells would leave eight where four belong.
    EXPECT_EQ(KruspCore::PrepareRareGemRules(registry(), "sea", &configs, &characters), rules);
    EXPECT_EQ(registry().GetAll().size(), objects);
    EXPECT_EQ(rules->GetFlameAddCells().size(), 4u) << "loading again replaces, it does not add";

    // The record gone, the object made earlier is still the gem's.
    configs.Remove("sea");
    // An object already registered is enough: the record is needed to create a gem's rules, not to
    // find them again.
    EXPECT_EQ(KruspCore::PrepareRareGemRules(registry(), "sea", &configs, &characters), rules);
}

// A token type that is not empty switches on the loading of the token values, limits and cooldown.
// Each number in the record is different from its neighbours where a mix-up of two fields would
// matter, such as 2 against 11 for the shard values.
TEST_F(RareGemRulesTest, ATokenGemGetsItsTokenSettings) {
    ASSERT_TRUE(configs.LoadFromJson("coins", R"({"specialGem":{"color":"yellow","tokenType":"coin","tokenValue":7,
        "tokenShardsValue":2,"tokenFixedShardsValue":11,"maxPerScreen":2,"maxPerGame":9,"cooldown":300,
        "tokenMax":[{"value":5,"weight":1},{"value":8,"weight":3}]}})"));
    KruspCore::RGLogic* rules = KruspCore::PrepareRareGemRules(registry(), "coins", &configs, nullptr);
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->GetTokenType(), "coin");
    EXPECT_EQ(rules->GetTokenValue(), 7);
    EXPECT_EQ(rules->GetTokenShardsValue(), 2);
    EXPECT_EQ(rules->GetTokenFixedShardsValue(), 11);
    EXPECT_EQ(rules->GetMaxPerScreen(), 2);
    EXPECT_EQ(rules->GetMaxPerGame(), 9);
    EXPECT_EQ(rules->GetCooldown(), 300);
    // Each entry is a value followed by its weight, kept in the order of the record.
    EXPECT_EQ(rules->GetTokenMaxInfos(), (std::vector<KruspCore::RGMaxTokenInfo>{{5, 1}, {8, 3}}));
    // This holds although the record also names a colour, which for "sea" came with the flame drop
    // settings.
    EXPECT_FALSE(rules->DropsSpecialDudu()) << "a token gem drops tokens instead";
    // The null manager passed in is stored as it is; a rules object can do without one.
    EXPECT_EQ(rules->GetCharacterManager(), nullptr);
}

TEST_F(RareGemRulesTest, ARoundWithAConfiguredGemLaysItsBoardPattern) {
    const std::string pattern = kQuietBoard;
    // The raw string ends just after the opening quote of the board pattern, and the last piece
    // closes the quote, the array and the object.
    ASSERT_TRUE(configs.LoadFromJson("sea", R"({"specialGem":{"color":"green"},"boardPatterns":[")" + pattern + "\"]}"));
    // The rules object is made before the round starts, so that the id given by the name provider
    // already has an object in the registry.
    ASSERT_NE(KruspCore::PrepareRareGemRules(registry(), "sea", &configs, &characters), nullptr);
    FixedRareGemName names("sea");
    registry().SetNameProvider(&names);
    StartRound();
    ASSERT_NE(registry().GetActive(), nullptr);
    EXPECT_EQ(registry().GetActive()->GetId(), "sea");
    // The letters of the pattern follow the cell index, so letter i gives the colour of cell i
    // over all 64 cells. The board must still be as it was laid, hence no update runs before this
    // check.
    for (int i = 0; i < 64; ++i) {
        const Gem* gem = engine->GetGemAtIndex(i);
        ASSERT_NE(gem, nullptr);
        EXPECT_EQ(gem->GetColor(), ColorOfLetter(pattern[static_cast<size_t>(i)])) << "cell " << i;
    }
    EXPECT_EQ(characters.prepared, 1) << "the round start reaches the character manager";
    // The registry only points to the local provider, so it is detached before that object goes
    // out of scope.
    registry().SetNameProvider(nullptr);
}

}  // namespace
}  // namespace KruspTest
