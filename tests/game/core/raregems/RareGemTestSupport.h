#pragma once

// Test doubles for the screen's side of the rare dudu: the name of the round's rare gem, the
// board-side token logic that shows and finishes token collections, and the finale shown at the
// end of the round. Each answers the way the screen does, on a fixed number of ticks, so rounds
// that use them replay tick for tick.

#include <map>
#include <string>
#include <vector>

#include "game/core/api/KruspLogic.h"
#include "game/core/gems/Gem.h"
#include "game/core/raregems/rules/IRareGemLogicHandler.h"
#include "game/core/raregems/rules/IRareGemTokenLogicHandler.h"
#include "game/core/raregems/rules/RGLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/raregems/rules/RareGemToken.h"
#include "game/core/raregems/rules/RareGemTokenLogic.h"

namespace KruspTest {

// The screen's answer to "which rare gem does this round use".
class FixedRareGemName : public KruspCore::IRareGemLogicHandler {
public:
    explicit FixedRareGemName(std::string gem) : name(std::move(gem)) {}
    std::string GetActiveRareGemName() override {
        ++asked;
        return name;
    }
    std::string name;
    int asked = 0;
};

// The board side of a token rare gem: counts and finishes collections as the token board logic
// does. A coin token (and a time token during the last hurrah) is finished and counted at once; a
// gift token is counted at once and finished when its explosion has played (giftTicks later); a
// time token outside the last hurrah is finished by its flying clock (timeTicks later) and counted
// then unless the last hurrah has started. Tick() must be called once per engine update.
class TokenBoardDouble : public KruspCore::IRareGemTokenLogicHandler {
public:
    TokenBoardDouble(KruspCore::KruspLogic* engine, int giftTicks = 40, int timeTicks = 60)
        : m_engine(engine), m_giftTicks(giftTicks), m_timeTicks(timeTicks) {
        Tokens()->AddTokenHandler(this);
    }
    ~TokenBoardDouble() override { Tokens()->RemoveTokenHandler(this); }

    void OnTokenAdded(KruspCore::RareGemToken*) override { ++added; }

    void OnTokenExploded(KruspCore::RareGemToken* token) override {
        ++exploded;
        const std::string type = m_engine->GetRareDuduLogic()->GetActiveTokenType();
        const bool lastHurrah = m_engine->IsLastHurrahRunning();
        if (type == KruspCore::RGLogic::kTokenCoin || (type == KruspCore::RGLogic::kTokenTime && lastHurrah)) {
            Tokens()->TokenDidFinishCollectionAnimation(token);
            Count(lastHurrah);
        } else if (type == KruspCore::RGLogic::kTokenGift) {
            Count(lastHurrah);
            if (holdCollections) return;
            m_pending.push_back({token, m_giftTicks, false});
        } else if (type == KruspCore::RGLogic::kTokenTime) {
            if (holdCollections) return;
            m_pending.push_back({token, m_timeTicks, true});
        }
    }

    void Tick() {
        std::vector<Pending> due;
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (--it->ticksLeft <= 0) {
                due.push_back(*it);
                it = m_pending.erase(it);
            } else {
                ++it;
            }
        }
        for (const Pending& p : due) {
            Tokens()->TokenDidFinishCollectionAnimation(p.token);
            if (p.countWhenDone && !m_engine->IsLastHurrahRunning())
                Tokens()->CountToken();
        }
    }

    int added = 0;
    int exploded = 0;
    // Never finishes gift and time collections (a screen that went away).
    bool holdCollections = false;

private:
    struct Pending {
        KruspCore::RareGemToken* token;
        int ticksLeft;
        bool countWhenDone;
    };

    KruspCore::RareGemTokenLogic* Tokens() const { return m_engine->GetRareGemTokenLogic(); }
    void Count(bool lastHurrah) {
        if (lastHurrah) {
            Tokens()->CountTokenInLastHurrah();
        } else {
            Tokens()->CountToken();
        }
    }

    KruspCore::KruspLogic* m_engine;
    int m_giftTicks;
    int m_timeTicks;
    std::vector<Pending> m_pending;
};

// The rare gem's finale as the screen shows it: ends it finaleTicks ticks after it started.
class FinaleDouble : public KruspCore::IRGFinaleListener {
public:
    explicit FinaleDouble(int finaleTicks = 120) : m_ticks(finaleTicks) {}
    void OnFinaleStarted(KruspCore::RGLogic* logic) override {
        ++started;
        m_logic = logic;
        m_left = m_ticks;
    }
    void Tick() {
        if (m_logic == nullptr || --m_left > 0) return;
        m_logic->EndFinale();
        m_logic = nullptr;
        ++ended;
    }
    int started = 0;
    int ended = 0;

private:
    int m_ticks;
    int m_left = 0;
    KruspCore::RGLogic* m_logic = nullptr;
};

// A token rare gem as the board side configures it from its record.
inline KruspCore::RGLogic* ConfigureTokenGem(KruspCore::KruspLogic& engine, const std::string& id,
                                             const std::string& type, int color, int value) {
    KruspCore::RGLogic* rg = engine.GetRareDuduLogic()->GetOrCreateDynamic(id);
    rg->SetTokenType(type);
    rg->SetColor(static_cast<float>(color));
    rg->SetTokenValue(value);
    return rg;
}

}  // namespace KruspTest
