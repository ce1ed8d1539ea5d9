#pragma once

// Test doubles for the board side of the Voz'e Vor, the Rodudez Iziru and the Ziror Ovor. The
// first two only listen and write down what they are told; the Ziror Ovor's plays each attack the
// way its widget does, on a fixed number of ticks, so rounds that use it replay tick for tick.
// Tick() must be called once per engine update.

#include <string>
#include <vector>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/raregems/rodudeziziru/IRodudezIziruRGLogicHandler.h"
#include "game/core/raregems/vozevor/IVozevorRGLogicHandler.h"
#include "game/core/raregems/zirorovor/AttackPattern.h"
#include "game/core/raregems/zirorovor/IZirorOvorRGLogicHandler.h"
#include "game/core/raregems/zirorovor/ZirorOvorGemExplodeEvent.h"
#include "game/core/raregems/zirorovor/ZirorOvorRGLogic.h"

namespace KruspTest {

struct LaserShot {
    int row;
    int column;
    int hitDelay;
    int countdown;
    bool operator==(const LaserShot&) const = default;
};

class VozevorShowDouble : public KruspCore::IVozevorRGLogicHandler {
public:
    void OnVozevorIntro() override { ++intros; }
    void OnVozevorFinished() override { ++finished; }
    void OnLaserShot(int row, int column, int hitDelay, int countdown) override {
        shots.push_back({row, column, hitDelay, countdown});
    }
    int intros = 0;
    int finished = 0;
    std::vector<LaserShot> shots;
};

class StampedeDouble : public KruspCore::IRodudezIziruRGLogicHandler {
public:
    void OnStampedeStart(int first, int value) override {
        ++starts;
        lastFirst = first;
        lastValue = value;
    }
    int starts = 0;
    int lastFirst = -1;
    int lastValue = -1;
};

// The ten prestige masks the Ziror Ovor widget sends at the start of every round.
inline std::vector<KruspCore::AttackPattern> WidgetPrestigeFrames() {
    using KruspCore::AttackPattern;
    std::vector<AttackPattern> frames(10, AttackPattern::Blank());
    const auto column = [&](int frame, int first, int last, int bit) {
        for (int row = first; row <= last; ++row) frames[static_cast<size_t>(frame)].Set(row, bit);
    };
    column(0, 0, 7, 2);
    column(1, 0, 3, 1);
    column(2, 4, 4, 5);
    column(3, 3, 3, 4);
    column(4, 4, 4, 4);
    column(5, 3, 3, 3);
    column(6, 4, 4, 3);
    column(7, 1, 3, 3);
    column(8, 1, 3, 4);
    for (int bit = 4; bit <= 7; ++bit) column(9, 5, 6, bit);
    return frames;
}

// The Ziror Ovor's widget as the rules see it: the intro ends introTicks after it started; an
// attack ends the attack state on every tick, lands its impact hitTick ticks in and is over
// attackTicks in; the prestige attack punches one frame every punchTicks ticks, then waits for a
// settled board and settleTicks more before it ends the attack.
class ZirorOvorWidgetDouble : public KruspCore::IZirorOvorRGLogicHandler {
public:
    ZirorOvorWidgetDouble(KruspCore::KruspLogic* engine, KruspCore::ZirorOvorRGLogic* rules)
        : m_engine(engine), m_rules(rules) {
        m_rules->AddHandler(this);
    }
    ~ZirorOvorWidgetDouble() override { m_rules->RemoveHandler(this); }
    ZirorOvorWidgetDouble(const ZirorOvorWidgetDouble&) = delete;
    ZirorOvorWidgetDouble& operator=(const ZirorOvorWidgetDouble&) = delete;

    // What the widget does once the rules core's new game is over.
    void OnGameStarted() { m_rules->SetPrestigeFrames(WidgetPrestigeFrames()); }

    void OnAttack(const std::string& attackName, int patternIndex) override {
        names.push_back(attackName);
        indices.push_back(patternIndex);
        m_ticks = 0;
        if (attackName == KruspCore::ZirorOvorRGLogic::kIntroAttack) {
            m_phase = Phase::kIntro;
        } else if (attackName == KruspCore::ZirorOvorRGLogic::kSmallAttack ||
                   attackName == KruspCore::ZirorOvorRGLogic::kBigAttack) {
            m_phase = Phase::kAttack;
        } else if (attackName == KruspCore::ZirorOvorRGLogic::kPrestigeAttack) {
            m_phase = Phase::kPrestige;
            m_nextFrame = 0;
        }
    }

    void Tick() {
        ++m_ticks;
        switch (m_phase) {
            case Phase::kIntro:
                if (m_ticks >= introTicks) {
                    m_rules->EndAttack();
                    m_phase = Phase::kNone;
                }
                break;
            case Phase::kAttack:
                m_rules->EndAttack();
                if (m_ticks == hitTick) {
                    m_rules->ApplyAttack();
                    ++impacts;
                }
                if (m_ticks >= attackTicks) m_phase = Phase::kNone;
                break;
            case Phase::kPrestige: {
                const KruspCore::ZirorOvorGemExplodeEvent* event = m_rules->GetCurrentEvent();
                const int frames = event != nullptr ? static_cast<int>(event->GetPrestigeFrames().size()) : 0;
                if (m_ticks % punchTicks == 0 && m_nextFrame < frames) {
                    m_rules->ApplyPrestigeFrame(m_nextFrame++);
                    ++punches;
                }
                if (m_nextFrame >= frames) {
                    m_phase = Phase::kSettle;
                    m_ticks = 0;
                }
                break;
            }
            case Phase::kSettle:
                if (holdPrestige) break;
                if (m_ticks >= settleTicks && m_engine->GetBoard()->AreAllDuduIdle()) {
                    m_rules->EndAttack();
                    ++prestigesEnded;
                    m_phase = Phase::kNone;
                }
                break;
            case Phase::kNone:
                break;
        }
    }

    int introTicks = 160;
    int hitTick = 30;
    int attackTicks = 60;
    int punchTicks = 12;
    int settleTicks = 100;
    // Never ends the prestige attack (a widget that went away).
    bool holdPrestige = false;

    std::vector<std::string> names;
    std::vector<int> indices;
    int impacts = 0;
    int punches = 0;
    int prestigesEnded = 0;

private:
    enum class Phase { kNone, kIntro, kAttack, kPrestige, kSettle };

    KruspCore::KruspLogic* m_engine;
    KruspCore::ZirorOvorRGLogic* m_rules;
    Phase m_phase = Phase::kNone;
    int m_ticks = 0;
    int m_nextFrame = 0;
};

}  // namespace KruspTest
