#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "EffectTestSupport.h"
#include "TavoAppFramework/graphics/Graphics.h"

namespace PIEffectRunTesting {

using TavoTest::LoadWritten;
using TavoTest::TableImageEffect;
using TavoTest::WCurve;
using TavoTest::WEffect;

// A force area far from every particle: moves nothing, but puts the particle list on the
// path that steps on every update (no step deferred to drawing).
void AddIdleForce(WEffect& fx)
{
    TavoTest::WForce force;
    force.position = {{0, -10000.0f, -10000.0f}};
    fx.layers[0].forces.push_back(force);
}

Tavo::Particle* FirstParticle(Tavo::PIEffect& effect) { return effect.layerInstances[0].emitters[0].particles.head; }

std::string DumpParticles(Tavo::PIEffect& effect)
{
    std::ostringstream out;
    char line[256];
    for (Tavo::Particle* p = FirstParticle(effect); p; p = p->next) {
        std::snprintf(line, sizeof line, "%d %.3f %.3f %.3f %.3f %.4f %d %d\n", p->spawnIndex, p->position.x,
                      p->position.y, p->velocity.x, p->velocity.y, p->angle, p->lifeCounter, p->lifeStep);
        out << line;
    }
    return out.str();
}

WEffect DumpEffect()
{
    WEffect fx = TavoTest::SimpleEffect(60.0f, 0.5f);
    TavoTest::WParticleType& pt = fx.emitterTypes[0].types[0];
    pt.curves[Tavo::PTC_VelocityVar] = WCurve::Constant(20.0f);
    pt.curves[Tavo::PTC_LifeVar] = WCurve::Constant(0.2f);
    pt.curves[Tavo::PTC_Weight] = WCurve::Constant(1.0f);
    pt.curves[Tavo::PTC_WeightVar] = WCurve::Constant(0.5f);
    pt.curves[Tavo::PTC_Spin] = WCurve::Constant(30.0f);
    pt.curves[Tavo::PTC_MotionRand] = WCurve::Constant(2.0f);
    pt.curves[Tavo::PTC_MotionRandOverLife] = WCurve::Constant(1.0f);
    pt.randomStartAngle = true;
    pt.startAngleRange = 90;
    TavoTest::WEmitter& em = fx.layers[0].emitters[0];
    em.shape = 3;
    em.curves[Tavo::EC_Width] = WCurve::Constant(40.0f);
    em.curves[Tavo::EC_Height] = WCurve::Constant(20.0f);
    em.curves[Tavo::EC_Weight] = WCurve::Constant(1.0f);
    em.curves[Tavo::EC_Spin] = WCurve::Constant(1.0f);
    em.curves[Tavo::EC_MotionRand] = WCurve::Constant(1.0f);
    return fx;
}

std::string RunDump(const WEffect& fx, int ticks)
{
    TableImageEffect effect;
    EXPECT_TRUE(LoadWritten(effect, fx)) << effect.GetError();
    for (int i = 0; i < ticks; ++i)
        effect.Update();
    return DumpParticles(effect);
}

TEST(PIEffectRun, SeededRunMatchesTheStoredDump)
{
    std::string dump = RunDump(DumpEffect(), 40);
    EXPECT_EQ(dump, RunDump(DumpEffect(), 40));
    WEffect other = DumpEffect();
    other.notes = "Rand: 99";
    EXPECT_NE(dump, RunDump(other, 40));
    std::string path = std::string(TAVO_TEST_DATA_DIR) + "/particle_dump_40_ticks.txt";
    if (std::getenv("TAVO_WRITE_PARTICLE_DUMP")) {
        std::ofstream(path) << dump;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream stored;
    stored << in.rdbuf();
    EXPECT_EQ(dump, stored.str());
    EXPECT_GT(std::count(dump.begin(), dump.end(), '\n'), 5);
}

TEST(PIEffectRun, OneSecondLifeAtHundredTicksDiesOnItsHundredAndFirstUpdate)
{
    WEffect fx = TavoTest::SimpleEffect(200.0f, 1.0f);  // 200 x 0.5 / 100 = one particle
    fx.layers[0].emitters[0].curves[Tavo::EC_Activity] = WCurve{{0.0f, 1.0f}, {0.0002f, 0.0f}};
    AddIdleForce(fx);
    TableImageEffect effect;
    ASSERT_TRUE(LoadWritten(effect, fx)) << effect.GetError();
    effect.Update();
    ASSERT_EQ(effect.CountParticles(), 1);
    EXPECT_EQ(FirstParticle(effect)->lifeStep, 21474836);
    for (int i = 2; i <= 100; ++i)
        effect.Update();
    EXPECT_EQ(effect.CountParticles(), 1);
    effect.Update();
    EXPECT_EQ(effect.CountParticles(), 0);
}

TEST(PIEffectRun, FirstUpdateRunsUpToTheFirstFrame)
{
    WEffect fx = TavoTest::SimpleEffect(20.0f, 1.0f);
    fx.firstFrame = 50;
    fx.fps = 30;
    TableImageEffect effect;
    ASSERT_TRUE(LoadWritten(effect, fx));
    effect.Update();
    EXPECT_EQ(effect.stepsInLastUpdate, 168);
    EXPECT_GE(effect.frameNum, 50.0f);
    effect.Update();
    EXPECT_EQ(effect.stepsInLastUpdate, 1);
}

TEST(PIEffectRun, RisingActivityRunsTheWarmUpPasses)
{
    WEffect fx = TavoTest::SimpleEffect(20.0f, 1.0f);
    fx.layers[0].emitters[0].warmUp = 30;
    TableImageEffect effect;
    ASSERT_TRUE(LoadWritten(effect, fx));
    effect.Update();
    EXPECT_EQ(effect.layerInstances[0].emitters[0].particleTypeState[0].calls, 101u);
    effect.Update();
    EXPECT_EQ(effect.layerInstances[0].emitters[0].particleTypeState[0].calls, 102u);
}

TEST(PIEffectRun, ForceAreaPushesByItsStrengthPerTick)
{
    WEffect fx = TavoTest::SimpleEffect(200.0f, 5.0f);
    fx.emitterTypes[0].types[0].curves.erase(Tavo::PTC_Velocity);
    fx.layers[0].emitters[0].curves[Tavo::EC_Activity] = WCurve{{0.0f, 1.0f}, {0.0002f, 0.0f}};
    TavoTest::WForce force;
    force.strength = WCurve::Constant(10.0f);
    force.width = WCurve::Constant(1000.0f);
    force.height = WCurve::Constant(1000.0f);
    fx.layers[0].forces.push_back(force);
    fx.fps = 30;
    TableImageEffect effect;
    ASSERT_TRUE(LoadWritten(effect, fx));
    effect.Update();
    ASSERT_EQ(effect.CountParticles(), 1);
    float before = FirstParticle(effect)->velocity.x;
    effect.Update();
    EXPECT_NEAR(FirstParticle(effect)->velocity.x - before, 18.36f, 1e-3f);
    EXPECT_NEAR(FirstParticle(effect)->velocity.y, 0.0f, 1e-4f);
}

// A force area pushes only a particle inside its placed outline, and in its own direction: the
// resting particle at (50, 50) lies 10 left of and above an area's centre at (60, 60), inside
// the square of 24 but outside the same square turned by 45 degrees (a diamond whose corners
// are 17 from its centre), though inside that diamond's bounding box.
TEST(PIEffectRun, AForceAreaPushesOnlyWhatLiesInsideItsPlacedOutline)
{
    struct Case {
        const char* what;
        float x, y, size, angle, direction, activity;
        float pushX, pushY;  // this tick's velocity change, in units of the strength's push
    };
    const float half = std::sqrt(0.5f);
    const Case cases[] = {
        {"around it", 60.0f, 60.0f, 24.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f},
        {"around it, pushing up", 60.0f, 60.0f, 24.0f, 0.0f, 90.0f, 1.0f, 0.0f, -1.0f},
        {"turned so it leaves it out", 60.0f, 60.0f, 24.0f, 45.0f, 0.0f, 1.0f, 0.0f, 0.0f},
        {"turned and large enough to hold it", 60.0f, 60.0f, 40.0f, 45.0f, 0.0f, 1.0f, half, -half},
        {"beside it", 90.0f, 50.0f, 24.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f},
        {"around it but not yet active", 60.0f, 60.0f, 24.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WEffect fx = TavoTest::SimpleEffect(200.0f, 5.0f);
        fx.emitterTypes[0].types[0].curves.erase(Tavo::PTC_Velocity);
        fx.layers[0].emitters[0].curves[Tavo::EC_Activity] = WCurve{{0.0f, 1.0f}, {0.0002f, 0.0f}};
        fx.fps = 30;
        TavoTest::WForce force;
        force.position = {{0, c.x, c.y}};
        force.strength = WCurve::Constant(10.0f);
        force.width = WCurve::Constant(c.size);
        force.height = WCurve::Constant(c.size);
        force.angle = WCurve::Constant(c.angle);
        force.direction = WCurve::Constant(c.direction);
        force.activity = WCurve::Constant(c.activity);
        fx.layers[0].forces.push_back(force);
        TableImageEffect effect;
        ASSERT_TRUE(LoadWritten(effect, fx)) << effect.GetError();
        effect.Update();
        ASSERT_EQ(effect.CountParticles(), 1);
        Tavo::Particle* p = FirstParticle(effect);
        ASSERT_NEAR(p->transform.tx, 50.0f, 0.5f);
        ASSERT_NEAR(p->transform.ty, 50.0f, 0.5f);
        const Tavo::EffectPoint before = p->velocity;
        effect.Update();
        // 30 x 0.085 / 100 x (1 - 0.28) x 10 x 100 per tick at 30 frames a second.
        EXPECT_NEAR(p->velocity.x - before.x, c.pushX * 18.36f, 1e-3f);
        EXPECT_NEAR(p->velocity.y - before.y, c.pushY * 18.36f, 1e-3f);
    }
}

// One particle born at rest at the emitter (50, 50), living 5 s, whose emitter, type and
// over-life bounce are all 1, so a deflector's own strength is the bounce strength.
WEffect CollisionEffect()
{
    WEffect fx = TavoTest::SimpleEffect(200.0f, 5.0f);
    TavoTest::WParticleType& pt = fx.emitterTypes[0].types[0];
    pt.curves.erase(Tavo::PTC_Velocity);
    pt.curves[Tavo::PTC_Bounce] = WCurve::Constant(1.0f);
    pt.curves[Tavo::PTC_BounceOverLife] = WCurve::Constant(1.0f);
    fx.layers[0].emitters[0].curves[Tavo::EC_Bounce] = WCurve::Constant(1.0f);
    fx.layers[0].emitters[0].curves[Tavo::EC_Activity] = WCurve{{0.0f, 1.0f}, {0.0002f, 0.0f}};
    return fx;
}

// A wall from (x, 0) down to (x, 100).
TavoTest::WDeflector Wall(float x, float strength, float hitChance, float activity)
{
    TavoTest::WDeflector wall;
    wall.strength = strength;
    wall.hitChance = hitChance;
    wall.activity = WCurve::Constant(activity);
    wall.points = {{{0, x, 0.0f}}, {{0, x, 100.0f}}};
    return wall;
}

// The particle is sent right at 300 units a second towards a wall at x = 60 and stepped until
// it has crossed the wall's line or come back from it.
TEST(PIEffectRun, ADeflectorReflectsAParticleThatCrossesIt)
{
    struct Case {
        const char* what;
        float strength, hitChance, activity, velocityY;
        bool bounces, heldBack;
    };
    const Case cases[] = {
        {"head on at full strength", 1.0f, 1.0f, 1.0f, 0.0f, true, true},
        {"slanting at half strength", 0.5f, 1.0f, 1.0f, 150.0f, true, true},
        {"slanting at no strength: turned, not put back", 0.0f, 1.0f, 1.0f, 150.0f, true, false},
        {"never hit", 1.0f, 0.0f, 1.0f, 0.0f, false, false},
        {"inactive", 1.0f, 1.0f, 0.0f, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WEffect fx = CollisionEffect();
        fx.layers[0].deflectors.push_back(Wall(60.0f, c.strength, c.hitChance, c.activity));
        TableImageEffect effect;
        ASSERT_TRUE(LoadWritten(effect, fx)) << effect.GetError();
        effect.Update();
        ASSERT_EQ(effect.CountParticles(), 1);
        Tavo::Particle* p = FirstParticle(effect);
        p->velocity = {300.0f, c.velocityY};
        Tavo::EffectPoint start = p->position;
        effect.Update();  // a free step: this tick's displacement d
        const Tavo::EffectPoint d = {p->position.x - start.x, p->position.y - start.y};
        ASSERT_GT(d.x, 0.0f);
        bool hit = false;
        for (int tick = 0; tick < 20 && !hit; ++tick) {
            const Tavo::EffectPoint before = p->position;
            effect.Update();
            if (p->velocity.x >= 0.0f) {
                EXPECT_FLOAT_EQ(p->velocity.x, 300.0f);
                continue;
            }
            hit = true;
            // The displacement mirrored on the wall; its slant kept by the strength's square root.
            const float q = std::min(std::fabs(d.y / d.x), 1.0f);
            EXPECT_NEAR(p->velocity.x, -d.x * 100.0f, 1e-3f);
            EXPECT_NEAR(p->velocity.y, d.y * (q * std::sqrt(c.strength) + 1.0f - q) * 100.0f, 1e-3f);
            if (c.strength > 0.001f) {  // put back where it was before the move
                EXPECT_FLOAT_EQ(p->position.x, before.x);
                EXPECT_FLOAT_EQ(p->position.y, before.y);
            } else {
                EXPECT_NEAR(p->position.x, before.x + d.x, 1e-4f);
            }
        }
        EXPECT_EQ(hit, c.bounces);
        if (c.heldBack)
            EXPECT_LE(p->transform.tx, 60.0f);
        else
            EXPECT_GT(p->transform.tx, 60.0f);
    }
}

// The resting particle of CollisionEffect inside a force area of strength 10 that covers the
// whole effect and pushes it right.
WEffect PushedEffect()
{
    WEffect fx = CollisionEffect();
    TavoTest::WForce force;
    force.strength = WCurve::Constant(10.0f);
    force.width = WCurve::Constant(1000.0f);
    force.height = WCurve::Constant(1000.0f);
    fx.layers[0].forces.push_back(force);
    return fx;
}

// A force area pushes the resting particle right, against a wall at x = 60 when there is one:
// the wall sends it back every time, and it never gets through.
TEST(PIEffectRun, ADeflectorHoldsAParticleAForceAreaPushesAtIt)
{
    for (bool walled : {true, false}) {
        SCOPED_TRACE(walled ? "walled" : "open");
        WEffect fx = PushedEffect();
        if (walled)
            fx.layers[0].deflectors.push_back(Wall(60.0f, 1.0f, 1.0f, 1.0f));
        TableImageEffect effect;
        ASSERT_TRUE(LoadWritten(effect, fx)) << effect.GetError();
        effect.Update();
        ASSERT_EQ(effect.CountParticles(), 1);
        Tavo::Particle* p = FirstParticle(effect);
        float farthest = p->transform.tx;
        int returns = 0;
        for (int tick = 0; tick < 100; ++tick) {
            const float vx = p->velocity.x;
            effect.Update();
            farthest = std::max(farthest, p->transform.tx);
            returns += vx >= 0.0f && p->velocity.x < 0.0f ? 1 : 0;
        }
        if (walled) {
            EXPECT_LE(farthest, 60.0f);
            EXPECT_GT(farthest, 55.0f);  // it did reach the wall
            EXPECT_GE(returns, 2);
        } else {
            EXPECT_GT(farthest, 100.0f);
            EXPECT_EQ(returns, 0);
        }
    }
}

// A deflector's jitter width moves the wall along its normal by the particle's own jitter: the
// wall from (60, 0) down to (60, 100), 20 wide in jitter, stands at 60 - 20 x jitter for the
// particle a force area pushes at it from x = 50.
TEST(PIEffectRun, ADeflectorStandsWhereTheParticlesJitterMovesIt)
{
    struct Case {
        float jitter, wall;
    };
    for (const Case c : {Case{0.0f, 60.0f}, Case{-0.25f, 65.0f}, Case{0.25f, 55.0f}}) {
        SCOPED_TRACE(c.jitter);
        WEffect fx = PushedEffect();
        TavoTest::WDeflector wall = Wall(60.0f, 1.0f, 1.0f, 1.0f);
        wall.jitterWidth = 20.0f;
        fx.layers[0].deflectors.push_back(wall);
        TableImageEffect effect;
        ASSERT_TRUE(LoadWritten(effect, fx)) << effect.GetError();
        effect.Update();
        ASSERT_EQ(effect.CountParticles(), 1);
        Tavo::Particle* p = FirstParticle(effect);
        p->jitter = c.jitter;
        float farthest = p->transform.tx;
        for (int tick = 0; tick < 100; ++tick) {
            effect.Update();
            farthest = std::max(farthest, p->transform.tx);
        }
        EXPECT_LE(farthest, c.wall);
        EXPECT_GT(farthest, c.wall - 5.0f);  // it did reach the wall
    }
}

// The particle crosses a colour map, red left of x = 60 and half-transparent blue from there,
// drawn after every update as the program does (its emitter stays active, as a drawn one must,
// after releasing it). Its map colour is read where it is on every
// tick, or only until it is first drawn; off the map the pixel read is 0.
TEST(PIEffectRun, ColourMapColoursTheParticleWhereItIs)
{
    auto map = TavoTest::SolidImage(100, 100, 0xFFFF0000u);
    for (int y = 0; y < 100; ++y)
        for (int x = 60; x < 100; ++x)
            map->GetPixels()[y * 100 + x] = 0x800000FFu;
    map->PixelsChanged();
    struct Case {
        const char* what;
        bool colourEachTick, alphaEachTick, colourAtBirth;
        int offsetX;
        bool mapTakenAway;  // after the early look
        std::uint32_t mask, early, late;
    };
    const Case cases[] = {
        {"colour every tick", true, false, false, 0, false, 0x00FFFFFFu, 0x00FF0000u, 0x000000FFu},
        {"alpha every tick", false, true, false, 0, false, 0xFF000000u, 0xFF000000u, 0x80000000u},
        {"colour at birth", false, false, true, 0, false, 0x00FFFFFFu, 0x00FF0000u, 0x00FF0000u},
        {"colour every tick, moved off the map", true, false, false, 30, false, 0xFFFFFFFFu, 0x000000FFu, 0u},
        {"colour every tick, the map taken away", true, false, false, 0, true, 0xFFFFFFFFu, 0x00FF0000u, 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WEffect fx = CollisionEffect();
        fx.layers[0].emitters[0].curves[Tavo::EC_Activity] = WCurve::Constant(1.0f);
        fx.layers[0].emitters[0].curves[Tavo::EC_Number] = WCurve{{0.0f, 200.0f}, {0.1f, 200.0f}, {0.2f, 0.0f}};
        TavoTest::WParticleType& pt = fx.emitterTypes[0].types[0];
        pt.flag4 = c.colourEachTick;
        pt.flag5 = c.alphaEachTick;
        pt.useParticleColor = c.colourAtBirth;
        if (!c.colourEachTick && !c.alphaEachTick)
            AddIdleForce(fx);  // a type read from the map at birth only is read on the collision path
        TableImageEffect effect;
        ASSERT_TRUE(LoadWritten(effect, fx)) << effect.GetError();
        effect.layerInstances[0].colorMap = map.get();
        effect.layerInstances[0].colorMapOffsetX = c.offsetX;
        Tavo::MemoryImage dest;
        dest.Create(100, 100);
        Tavo::Graphics g(&dest);
        effect.Update();
        ASSERT_EQ(effect.CountParticles(), 1);
        Tavo::Particle* p = FirstParticle(effect);
        p->velocity = {300.0f, 0.0f};
        effect.Draw(&g);
        effect.Update();
        effect.Draw(&g);
        EXPECT_LT(p->transform.tx, 60.0f);  // the map's x = 60 is 30 further right in the last case
        EXPECT_EQ(p->imageColor & c.mask, c.early);
        if (c.mapTakenAway)
            effect.layerInstances[0].colorMap = nullptr;
        for (int tick = 0; tick < 10; ++tick) {
            effect.Update();
            effect.Draw(&g);
        }
        ASSERT_EQ(effect.CountParticles(), 1);
        EXPECT_GT(p->transform.tx, 70.0f);
        EXPECT_EQ(p->imageColor & c.mask, c.late);
        effect.layerInstances[0].colorMap = nullptr;
    }
}

// Startup state block: version 1, the frame, one emitter record announcing `particles`
// particles (their records follow).
void StartBlockEmitter(TavoTest::EffectFileWriter& w, float frame, std::int32_t particles)
{
    w.I16(1);
    w.F32(frame);
    w.U8(0);  // no transform
    w.U8(1);  // active
    w.U8(1);  // emitting
    w.F32(0.0f);
    w.F32(0.0f);
    w.I32(0);
    w.I32(0);
    w.I32(0);  // emitter particles
    w.I32(particles);
}

// A point of a state record: two doubles.
void StartBlockPoint(TavoTest::EffectFileWriter& w, double x, double y)
{
    for (double d : {x, y}) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, 8);
        w.I32(static_cast<std::int32_t>(bits & 0xFFFFFFFFu));
        w.I32(static_cast<std::int32_t>(bits >> 32));
    }
}

// The block as the file holds it: its size, then its bytes.
std::vector<std::uint8_t> SizedStartBlock(const std::vector<std::uint8_t>& body)
{
    TavoTest::EffectFileWriter sized(true);
    sized.I32(static_cast<std::int32_t>(body.size()));
    std::vector<std::uint8_t> block = sized.bytes;
    block.insert(block.end(), body.begin(), body.end());
    return block;
}

// Startup state block of one emitter with `particles` particles (one record at most).
std::vector<std::uint8_t> StartBlock(float frame, std::int32_t particles, std::int16_t typeIndex)
{
    TavoTest::EffectFileWriter w(true);
    StartBlockEmitter(w, frame, particles);
    if (particles == 1) {
        w.I16(typeIndex);
        for (float v : {0.25f, 2.0f, 0.5f, 1.0f})
            w.F32(v);
        StartBlockPoint(w, 7.0, 8.0);
        StartBlockPoint(w, 9.0, 10.0);
        StartBlockPoint(w, 11.0, 12.0);
        w.F32(0.0f);
        w.I16(0x0011);
        w.F32(3.0f);
        w.F32(4.0f);
        w.F32(5.0f);
        w.F32(6.0f);
    }
    return SizedStartBlock(w.bytes);
}

TEST(PIEffectRun, StartStateRestoresItsParticles)
{
    WEffect fx = TavoTest::SimpleEffect(0.0f, 1.0f);
    fx.version = 1;
    fx.startState = StartBlock(12.5f, 1, 0);
    TableImageEffect effect;
    ASSERT_TRUE(LoadWritten(effect, fx)) << effect.GetError();
    effect.Update();
    EXPECT_FLOAT_EQ(effect.frameNum, 12.5f);
    ASSERT_EQ(effect.CountParticles(), 1);
    Tavo::Particle* p = FirstParticle(effect);
    EXPECT_EQ(p->lifeCounter, 1073741824);
    EXPECT_EQ(p->lifeStep, 10737418);
    EXPECT_FLOAT_EQ(p->motionRandomVar, 3.0f);
    EXPECT_FLOAT_EQ(p->sizeVarX, 4.0f);
    EXPECT_FLOAT_EQ(p->position.x, 7.0f);
    EXPECT_FLOAT_EQ(p->origin.y, 12.0f);
}

TEST(PIEffectRun, StartStateAtFrameZeroStartsNormally)
{
    WEffect fx = TavoTest::SimpleEffect(200.0f, 1.0f);
    fx.version = 1;
    fx.startState = StartBlock(0.0f, 0, 0);
    TableImageEffect effect;
    ASSERT_TRUE(LoadWritten(effect, fx));
    effect.Update();
    EXPECT_GT(effect.frameNum, 0.0f);
    float first = effect.frameNum;
    effect.Update();
    EXPECT_GT(effect.frameNum, first);
    EXPECT_GT(effect.CountParticles(), 0);
}

// A particle record carries more when its type needs it: the offset and angle of an attached
// type, the gradient position of a type coloured from its gradient, the frame of a type that
// starts on a random one and, in a layer with a deflector, its jitter. No shipped effect has a
// start state; this one has two such particles, whose colours the cycle of the type's points
// gives by their places.
TEST(PIEffectRun, StartStateParticlesReadWhatTheirTypesAndLayerAdd)
{
    TavoTest::EffectFileWriter w(true);
    StartBlockEmitter(w, 12.5f, 2);
    for (int particle = 0; particle < 2; ++particle) {
        w.I16(0);
        for (float v : {0.25f, 2.0f, 0.5f, 1.0f})
            w.F32(v);
        StartBlockPoint(w, 7.0, 8.0);    // position
        StartBlockPoint(w, 9.0, 10.0);   // velocity
        StartBlockPoint(w, 11.0, 12.0);  // origin
        StartBlockPoint(w, 13.0, 14.0);  // the attached type's offset
        w.F32(0.75f);                    // its emitter angle
        w.F32(0.5f);                     // angle
        w.I16(0x0105);                   // variations 0, 2 and 8
        for (float v : {3.0f, 4.0f, 5.0f})
            w.F32(v);
        w.F32(6.0f);  // scale
        w.F32(7.0f);
        w.F32(0.625f);                                 // gradient position
        w.I16(0x1234);                                 // a start frame, drawn again
        w.F32(0.375f + static_cast<float>(particle));  // jitter
    }
    WEffect fx = TavoTest::SimpleEffect(0.0f, 1.0f);
    fx.version = 1;
    fx.startState = SizedStartBlock(w.bytes);
    TavoTest::WParticleType& type = fx.emitterTypes[0].types[0];
    type.attachedToEmitter = true;
    type.attachAmount = 1.0f;
    type.birthColorFromGradient = true;
    type.randomStartFrame = true;
    type.birthColorCycle = true;
    type.birthColorCycleStep = 1;
    type.colorPoints = {{0x102030, 0.0f}, {0x405060, 1.0f}};
    fx.textures[0].frameCount = 4;
    fx.textures[0].rows = 2;
    TavoTest::WDeflector deflector;
    deflector.points = {{{0, -500.0f, -500.0f}}, {{0, -400.0f, -500.0f}}};
    fx.layers[0].deflectors.push_back(deflector);
    TableImageEffect effect;
    ASSERT_TRUE(LoadWritten(effect, fx)) << effect.GetError();
    effect.Update();
    EXPECT_FLOAT_EQ(effect.frameNum, 12.5f);
    ASSERT_EQ(effect.CountParticles(), 2);
    int place = 0;
    for (Tavo::Particle* p = FirstParticle(effect); p; p = p->next, ++place) {
        SCOPED_TRACE(place);
        EXPECT_EQ(p->spawnIndex, place);
        EXPECT_FLOAT_EQ(p->shapeOffset.x, 13.0f);
        EXPECT_FLOAT_EQ(p->shapeOffset.y, 14.0f);
        EXPECT_FLOAT_EQ(p->spawnEmitterAngle, 0.75f);
        EXPECT_FLOAT_EQ(p->angle, 0.5f);
        EXPECT_FLOAT_EQ(p->motionRandomVar, 3.0f);
        EXPECT_FLOAT_EQ(p->velocityVar, 0.0f);
        EXPECT_FLOAT_EQ(p->weightVar, 4.0f);
        EXPECT_FLOAT_EQ(p->zoomVar, 5.0f);
        EXPECT_FLOAT_EQ(p->size.x, 6.0f);
        EXPECT_FLOAT_EQ(p->size.y, 7.0f);
        EXPECT_FLOAT_EQ(p->colorRandom, 0.625f);
        EXPECT_FLOAT_EQ(p->jitter, 0.375f + static_cast<float>(place));
        EXPECT_EQ(p->colorMask, 0xFF000000u);
        EXPECT_EQ(p->colorBits, place == 0 ? 0x102030u : 0x405060u);
        EXPECT_GE(p->startFrame, 0);
        EXPECT_LT(p->startFrame, 32768);
        EXPECT_EQ(p->imageFrame, p->startFrame % 4);
    }
}

TEST(PIEffectRun, StartStateThatDoesNotFitIsRefused)
{
    struct Case {
        std::int32_t particles;
        std::int16_t typeIndex;
    };
    for (Case c : {Case{1000000, 0}, Case{1, 4}, Case{1, -1}, Case{-3, 0}}) {
        WEffect fx = TavoTest::SimpleEffect(0.0f, 1.0f);
        fx.version = 1;
        fx.startState = StartBlock(12.5f, c.particles, c.typeIndex);
        TableImageEffect effect;
        ASSERT_TRUE(LoadWritten(effect, fx));
        effect.startState.SeekFront();
        EXPECT_FALSE(effect.LoadState(effect.startState, true)) << c.particles << " " << c.typeIndex;
        EXPECT_EQ(effect.CountParticles(), 0);
        EXPECT_FLOAT_EQ(effect.frameNum, 0.0f);
    }
}

TEST(PIEffectRun, ClearParticlesRestartsAndPoolsReuseRecords)
{
    TableImageEffect effect;
    ASSERT_TRUE(LoadWritten(effect, TavoTest::SimpleEffect(2000.0f, 1.0f)));
    for (int i = 0; i < 5; ++i)
        effect.Update();
    EXPECT_GT(effect.CountParticles(), 20);
    std::int32_t blocks = effect.particlePool.GetBlockCount();
    effect.ClearParticles();
    EXPECT_EQ(effect.CountParticles(), 0);
    EXPECT_FLOAT_EQ(effect.frameNum, 0.0f);
    EXPECT_EQ(effect.particlePool.GetFreeCount(), blocks * effect.particlePool.GetPerBlock());
    for (int i = 0; i < 5; ++i)
        effect.Update();
    EXPECT_EQ(effect.particlePool.GetBlockCount(), blocks);
}

TEST(PIEffectRun, CircleEmitterSpacesParticlesEvenly)
{
    WEffect fx = TavoTest::SimpleEffect(0.0f, 1.0f);
    fx.layers[0].emitters[0].shape = 4;
    fx.layers[0].emitters[0].countX = 4;
    fx.layers[0].emitters[0].curves[Tavo::EC_Width] = WCurve::Constant(10.0f);
    TableImageEffect effect;
    ASSERT_TRUE(LoadWritten(effect, fx));
    Tavo::EmitterInstance& e = effect.layerInstances[0].emitters[0];
    const float expected[4][2] = {{60, 50}, {50, 60}, {40, 50}, {50, 40}};
    for (int i = 0; i < 4; ++i) {
        Tavo::Particle p{};
        p.spawnIndex = i;
        Tavo::EffectPoint q = effect.GetSpawnPosition(e, p, nullptr, nullptr);
        EXPECT_NEAR(q.x, expected[i][0], 1e-3f) << i;
        EXPECT_NEAR(q.y, expected[i][1], 1e-3f) << i;
    }
}

// Every emitter shape of the editor, at its evenly spaced points (the shipped effects use only
// the emitter's own point and random areas): where each particle starts relative to the emitter
// at (50, 50), and the direction a line or an outline sends it.
TEST(PIEffectRun, EachEmitterShapePlacesItsEvenlySpacedParticlesOnItsOutline)
{
    constexpr float kPi = 3.14159f;
    struct Spawn {
        std::int32_t index;
        float x, y;
    };
    struct Case {
        const char* name;
        std::int32_t shape, countX, countY;
        float width, height;
        std::vector<std::vector<TavoTest::WTrackKey>> points;
        std::vector<Spawn> spawns;
    };
    const float bent = kPi / 2.0f * std::pow(0.5f, 1.3f);  // pi/4 pushed towards the long axis
    const Spawn bentSpawn{1, 20 * std::cos(bent), 10 * std::sin(bent)};
    const Case cases[] = {
        {"a round ellipse wraps past pi", 2, 4, 0, 10, 10, {}, {{1, 0, 10}, {3, 0, -10}}},
        // 3 pi / 2 is taken as -pi / 2 before the bend, which stays there.
        {"a wide ellipse bends its angles", 2, 8, 0, 20, 10, {}, {bentSpawn, {6, 0, -10}}},
        {"a circle", 4, 4, 0, 10, 0, {}, {{2, -10, 0}, {3, 0, -10}}},
        // Row by row.
        {"an area's grid", 3, 3, 2, 40, 20, {}, {{0, -20, -10}, {1, 0, -10}, {2, 20, -10}, {3, -20, 10}, {5, 20, 10}}},
        // Segments weighted by their squared lengths, 9 and 16: the middle target, 12.5, lies
        // 3.5 into the second.
        {"a line", 1, 3, 0, 0, 0, {{{0, 0, 0}}, {{0, 3, 0}}, {{0, 3, 4}}}, {{0, 0, 0}, {1, 3, 0.875f}, {2, 3, 4}}},
        {"a line of one point", 1, 3, 0, 0, 0, {{{0, 7, 7}}}, {{1, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WEffect fx = TavoTest::SimpleEffect(0.0f, 1.0f);
        TavoTest::WEmitter& em = fx.layers[0].emitters[0];
        em.shape = c.shape;
        em.countX = c.countX;
        em.countY = c.countY;
        em.curves[Tavo::EC_Width] = WCurve::Constant(c.width);
        em.curves[Tavo::EC_Height] = WCurve::Constant(c.height);
        em.points = c.points;
        TableImageEffect effect;
        ASSERT_TRUE(LoadWritten(effect, fx)) << effect.GetError();
        Tavo::EmitterInstance& e = effect.layerInstances[0].emitters[0];
        for (const Spawn& spawn : c.spawns) {
            Tavo::Particle p{};
            p.spawnIndex = spawn.index;
            const Tavo::EffectPoint q = effect.GetSpawnPosition(e, p, nullptr, nullptr);
            EXPECT_NEAR(q.x, 50.0f + spawn.x, 1e-3f) << spawn.index;
            EXPECT_NEAR(q.y, 50.0f + spawn.y, 1e-3f) << spawn.index;
        }
    }

    // Directions: a line leaves its segment square to it, on the other side when asked; an
    // outline adds its angle.
    WEffect fx = TavoTest::SimpleEffect(0.0f, 1.0f);
    TavoTest::WEmitter& em = fx.layers[0].emitters[0];
    em.shape = 1;
    em.countX = 3;
    em.points = {{{0, 0, 0}}, {{0, 3, 0}}, {{0, 3, 4}}};
    for (bool otherSide : {false, true}) {
        em.otherSide = otherSide;
        TableImageEffect effect;
        ASSERT_TRUE(LoadWritten(effect, fx)) << effect.GetError();
        Tavo::EmitterInstance& e = effect.layerInstances[0].emitters[0];
        const float side = otherSide ? -kPi / 2.0f : kPi / 2.0f;
        for (const auto& [index, along] : {std::pair{0, 0.0f}, std::pair{1, kPi / 2.0f}}) {
            Tavo::Particle p{};
            p.spawnIndex = index;
            float angle = 0.0f;
            effect.GetSpawnPosition(e, p, &angle, nullptr);
            EXPECT_NEAR(angle, side + along + kPi / 2.0f, 1e-4f) << otherSide << " " << index;
        }
    }
}

// An area emitter's own picture masks it: a point over a transparent pixel is refused (over an
// opaque one with the inverting switch), and the spawner drops what was refused.
TEST(PIEffectRun, AnAreaEmittersPictureMasksWhereItsParticlesStart)
{
    auto mask = TavoTest::SolidImage(2, 1, 0xFFFFFFFFu);
    mask->GetPixels()[0] = 0x00FFFFFFu;  // the left half transparent
    mask->PixelsChanged();
    const auto load = [&mask](TableImageEffect& effect, std::int32_t countX, bool inverted) {
        WEffect fx = TavoTest::SimpleEffect(countX == 0 ? 400.0f : 0.0f, 2.0f);
        TavoTest::WEmitter& em = fx.layers[0].emitters[0];
        em.shape = 3;
        em.countX = countX;
        em.countY = 1;
        em.curves[Tavo::EC_Width] = WCurve::Constant(40.0f);
        em.curves[Tavo::EC_Height] = WCurve::Constant(20.0f);
        em.imageFiles = {"other.png", "mask.png"};  // the last one named is the emitter's
        em.hasImage = true;
        em.imageName = "mask";
        em.flagC = inverted;
        effect.images["spark.png"] = TavoTest::SolidImage(16, 16, 0xFFFFFFFFu);
        effect.images["mask.png"] = mask;
        return LoadWritten(effect, fx);
    };
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "inverted" : "plain");
        TableImageEffect effect;
        ASSERT_TRUE(load(effect, 2, inverted)) << effect.GetError();
        Tavo::EmitterInstance& e = effect.layerInstances[0].emitters[0];
        ASSERT_EQ(e.image.get(), mask.get());
        for (std::int32_t index : {0, 1}) {
            Tavo::Particle p{};
            p.spawnIndex = index;
            bool rejected = false;
            effect.GetSpawnPosition(e, p, nullptr, &rejected);
            // Index 0 stands on the left edge, over the transparent pixel; index 1 on the right.
            EXPECT_EQ(rejected, (index == 0) != inverted) << index;
        }
    }
    // Spawning at random over the area: only the opaque half keeps its particles, in the loaded
    // effect and in a copy of it, as every user of a loaded effect plays one.
    TableImageEffect effect;
    ASSERT_TRUE(load(effect, 0, false)) << effect.GetError();
    Tavo::PIEffect copy(effect);
    for (Tavo::PIEffect* played : {static_cast<Tavo::PIEffect*>(&effect), &copy}) {
        for (int i = 0; i < 20; ++i)
            played->Update();
        ASSERT_GT(played->CountParticles(), 10);
        for (Tavo::Particle* p = FirstParticle(*played); p; p = p->next)
            EXPECT_GE(p->origin.x, 50.0f - 1e-3f) << p->spawnIndex;
    }
}

// The emission's amount: at 100 ticks a second, 50 a second at half density add a quarter a
// tick, so a particle comes every fourth tick. A type bound to its emitter instead keeps one
// particle on each of a circle's points, however long it runs.
TEST(PIEffectRun, EmittersSpendTheirAmountTickByTickAndBoundTypesKeepOneAPoint)
{
    ASSERT_FLOAT_EQ(Tavo::PIEffect::DensityScale, 0.5f);
    TableImageEffect steady;
    ASSERT_TRUE(LoadWritten(steady, TavoTest::SimpleEffect(50.0f, 10.0f))) << steady.GetError();
    for (int tick = 1; tick <= 12; ++tick) {
        steady.Update();
        EXPECT_EQ(steady.CountParticles(), tick / 4) << tick;
    }

    WEffect fx = TavoTest::SimpleEffect(50.0f, 0.1f);
    fx.emitterTypes[0].types[0].flag1 = true;
    fx.layers[0].emitters[0].shape = 4;
    fx.layers[0].emitters[0].countX = 6;
    fx.layers[0].emitters[0].curves[Tavo::EC_Width] = WCurve::Constant(10.0f);
    TableImageEffect bound;
    ASSERT_TRUE(LoadWritten(bound, fx)) << bound.GetError();
    for (int tick = 1; tick <= 30; ++tick) {
        bound.Update();
        ASSERT_EQ(bound.CountParticles(), 6) << tick;  // a life of 0.1 s ends none of them
    }
}

// The placement of a particle: a type bound to its emitter stands where the emitter's track
// puts the emitter now, and a layer's angle turns every particle's placement about the
// effect's origin (90 degrees: -1.570795 radians, the editor's pi). The shipped effects have
// neither.
TEST(PIEffectRun, ABoundParticleMovesWithItsEmitterAndALayersAngleTurnsThePlacement)
{
    WEffect fx = TavoTest::SimpleEffect(50.0f, 1.0f);
    fx.emitterTypes[0].types[0].flag1 = true;
    TavoTest::WEmitter& em = fx.layers[0].emitters[0];
    em.position = {{0, 50.0f, 50.0f}, {30, 80.0f, 20.0f}};  // frames: a second at 30 a second
    em.curves[Tavo::EC_Velocity] = WCurve::Constant(0.0f);
    TableImageEffect effect;
    ASSERT_TRUE(LoadWritten(effect, fx)) << effect.GetError();
    Tavo::LayerInstance& layer = effect.layerInstances[0];
    Tavo::EmitterInstance& emitter = layer.emitters[0];
    float firstX = 0.0f, firstY = 0.0f;
    for (int tick = 1; tick <= 50; ++tick) {
        effect.Update();
        ASSERT_EQ(effect.CountParticles(), 1) << tick;
        Tavo::Particle& p = *FirstParticle(effect);
        effect.ComputeParticleTransform(layer, emitter, emitter.particles, p);
        const Tavo::EffectPoint at = emitter.emitter->positionTrack.GetPoint(effect.frameNum);
        if (tick == 1) {
            firstX = p.transform.tx - at.x;
            firstY = p.transform.ty - at.y;
        }
        EXPECT_NEAR(p.transform.tx - at.x, firstX, 1e-3f) << tick;
        EXPECT_NEAR(p.transform.ty - at.y, firstY, 1e-3f) << tick;
    }
    EXPECT_GT(emitter.emitter->positionTrack.GetPoint(effect.frameNum).x, 60.0f);  // it did move

    // The same particles with and without the layer's angle.
    const auto placements = [](float degrees) {
        WEffect turned = TavoTest::SimpleEffect(200.0f, 1.0f);
        turned.layers[0].angle = WCurve::Constant(degrees);
        AddIdleForce(turned);
        auto effect = std::make_unique<TableImageEffect>();
        EXPECT_TRUE(LoadWritten(*effect, turned)) << effect->GetError();
        for (int i = 0; i < 10; ++i)
            effect->Update();
        std::vector<Tavo::ParticleTransform> out;
        Tavo::LayerInstance& layer = effect->layerInstances[0];
        Tavo::EmitterInstance& emitter = layer.emitters[0];
        for (Tavo::Particle* p = emitter.particles.head; p; p = p->next) {
            effect->ComputeParticleTransform(layer, emitter, emitter.particles, *p);
            out.push_back(p->transform);
        }
        return std::pair{std::move(effect), out};
    };
    const auto [plainEffect, plain] = placements(0.0f);
    const auto [turnedEffect, turned] = placements(90.0f);
    EXPECT_FLOAT_EQ(turnedEffect->layerInstances[0].angle, 3.14159f / -180.0f * 90.0f);
    ASSERT_GT(plain.size(), 3u);
    ASSERT_EQ(turned.size(), plain.size());
    const float h = turnedEffect->layerInstances[0].angle;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_NEAR(turned[i].tx, plain[i].tx * std::cos(h) - plain[i].ty * std::sin(h), 1e-2f) << i;
        EXPECT_NEAR(turned[i].ty, plain[i].tx * std::sin(h) + plain[i].ty * std::cos(h), 1e-2f) << i;
        EXPECT_NEAR(turned[i].a, plain[i].a * std::cos(h) - plain[i].b * std::sin(h), 1e-3f) << i;
        EXPECT_NEAR(turned[i].b, plain[i].a * std::sin(h) + plain[i].b * std::cos(h), 1e-3f) << i;
    }
}

// A pool's blocks: a block holds 32768 bytes of records, its numbers pushed in order, so the
// first record taken is the block's last and each next one lies a record lower.
TEST(PIEffectRun, APoolHandsOutANewBlocksRecordsFromItsLastDown)
{
    Tavo::RecordPool pool(64);
    ASSERT_EQ(pool.GetPerBlock(), 512);
    std::vector<unsigned char*> taken;
    for (int i = 0; i < 512; ++i)
        taken.push_back(static_cast<unsigned char*>(pool.Take()));
    EXPECT_EQ(pool.GetBlockCount(), 1);
    for (std::size_t i = 1; i < taken.size(); ++i)
        ASSERT_EQ(taken[i - 1] - taken[i], 64) << i;
    auto* next = static_cast<unsigned char*>(pool.Take());
    EXPECT_EQ(pool.GetBlockCount(), 2);
    EXPECT_TRUE(next < taken.back() || next > taken.front());
    auto* after = static_cast<unsigned char*>(pool.Take());
    EXPECT_EQ(next - after, 64);
    pool.Give(taken[7]);
    EXPECT_EQ(pool.Take(), taken[7]);
}

TEST(PIEffectRun, EmitterParticlesCarryTheirOwnParticles)
{
    WEffect fx = TavoTest::SimpleEffect(200.0f, 1.0f);
    TavoTest::WEmitterType carrier = fx.emitterTypes[0];
    carrier.name = "carrier";
    carrier.curves[Tavo::ETC_EPNumber] = WCurve::Constant(1.0f);
    carrier.curves[Tavo::ETC_EPLife] = WCurve::Constant(0.2f);
    carrier.curves[Tavo::ETC_OwnedNumber] = WCurve::Constant(100.0f);
    carrier.curves[Tavo::ETC_OwnedLife] = WCurve::Constant(1.0f);
    carrier.curves[Tavo::ETC_OwnedSize] = WCurve::Constant(1.0f);
    carrier.curves[Tavo::ETC_OwnedSizeY] = WCurve::Constant(1.0f);
    carrier.curves[Tavo::ETC_OwnedZoom] = WCurve::Constant(1.0f);
    fx.emitterTypes.push_back(carrier);
    fx.layers[0].emitters[0].useTypeList = true;
    fx.layers[0].emitters[0].typeList = {1};
    TableImageEffect effect;
    ASSERT_TRUE(LoadWritten(effect, fx)) << effect.GetError();
    for (int i = 0; i < 20; ++i)
        effect.Update();
    Tavo::EmitterInstance& e = effect.layerInstances[0].emitters[0];
    EXPECT_GT(e.emitterParticles.count, 0);
    EXPECT_GT(effect.CountParticles(), 0);
    effect.ClearParticles();
    EXPECT_EQ(e.emitterParticles.count, 0);
    EXPECT_EQ(effect.emitterParticlePool.GetFreeCount(),
              effect.emitterParticlePool.GetBlockCount() * effect.emitterParticlePool.GetPerBlock());
}

TEST(PIEffectRun, AParticleThatFollowsItsEmittersRotationIsPlacedInTheEmittersTurnedFrame)
{
    // A type that follows the emitter's rotation fully, but is not bound to its emission point:
    // born under an emitter turned by 90 degrees it moves along the turned direction, and its
    // placement turns that motion back by the emitter's angle, as a type that is bound to the
    // emitter is placed.
    WEffect fx = TavoTest::SimpleEffect(200.0f, 5.0f);
    TavoTest::WParticleType& type = fx.emitterTypes[0].types[0];
    type.attachedToEmitter = true;
    type.attachAmount = 1.0f;
    fx.layers[0].emitters[0].curves[Tavo::EC_Angle] = WCurve::Constant(90.0f);
    fx.layers[0].emitters[0].curves[Tavo::EC_Activity] = WCurve{{0.0f, 1.0f}, {0.0002f, 0.0f}};
    AddIdleForce(fx);
    TableImageEffect effect;
    ASSERT_TRUE(LoadWritten(effect, fx)) << effect.GetError();
    for (int i = 0; i < 10; ++i)
        effect.Update();
    ASSERT_EQ(effect.CountParticles(), 1);
    Tavo::LayerInstance& layer = effect.layerInstances[0];
    Tavo::EmitterInstance& emitter = layer.emitters[0];
    Tavo::Particle& p = *FirstParticle(effect);
    // Its motion is along the turned emitter: straight up from the emitter at (50, 50).
    EXPECT_NEAR(p.position.x, 0.0f, 1e-3f);
    ASSERT_LT(p.position.y, -1.0f);
    effect.ComputeParticleTransform(layer, emitter, emitter.particles, p);
    EXPECT_NEAR(p.transform.tx, 50.0f + p.position.x, 1e-3f);
    EXPECT_NEAR(p.transform.ty, 50.0f + p.position.y, 1e-3f);
}

}  // namespace PIEffectRunTesting

namespace PIEffectRunTesting {

// A type bound to its emitter's point takes its colour and alpha from the layer's colour map
// where it stands, as every other type does.
TEST(PIEffectRun, AnAttachedParticleTakesItsColourFromTheColourMap)
{
    auto map = TavoTest::SolidImage(100, 100, 0x80123456u);
    struct Case {
        const char* what;
        bool colour, alpha;
        std::uint32_t mask, expected;
    };
    const Case cases[] = {
        {"colour every tick", true, false, 0x00FFFFFFu, 0x00123456u},
        {"alpha every tick", false, true, 0xFF000000u, 0x80000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WEffect fx = CollisionEffect();
        TavoTest::WParticleType& pt = fx.emitterTypes[0].types[0];
        pt.flag1 = true;
        pt.flag4 = c.colour;
        pt.flag5 = c.alpha;
        TableImageEffect effect;
        ASSERT_TRUE(LoadWritten(effect, fx)) << effect.GetError();
        effect.layerInstances[0].colorMap = map.get();
        ASSERT_TRUE(effect.layerInstances[0].emitters[0].particles.hasAttachedTypes);
        Tavo::MemoryImage dest;
        dest.Create(100, 100);
        Tavo::Graphics g(&dest);
        for (int tick = 0; tick < 3; ++tick) {
            effect.Update();
            effect.Draw(&g);
        }
        ASSERT_EQ(effect.CountParticles(), 1);
        EXPECT_EQ(FirstParticle(effect)->imageColor & c.mask, c.expected);
        effect.layerInstances[0].colorMap = nullptr;
    }
}

}  // namespace PIEffectRunTesting
