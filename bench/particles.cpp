// bench-deps: tavo_effects
// Particles updated and drawn per second for an effect of a few thousand live particles: the
// update of one tick, and one draw into a graphics whose 3-D device records nothing (so the
// cost is the effect's own: stepping, colours, placement and batching).
// CPU time counts every thread of the process (driver and worker threads too).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../tests/TavoAppFramework/effects/WriterNames.h"
#include "TavoAppFramework/core/MTRand.h"
#include "TavoAppFramework/effects/particles/PIEffect.h"
#include "TavoAppFramework/effects/particles/PIEffectOverLife.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/ImageHost.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/RenderDevice3D.h"

namespace {

// Compares two implementations of one particle load: the library's PIEffect, loaded from an effect
// file written in memory, and PlainEffect, a flat array with comparable arithmetic. Both advance
// 60 steps before timing, so that the loops start from a filled population rather than an empty
// one. The update benchmarks advance twice per iteration, the draw benchmarks once and then draw;
// each turns its particle total into a rate. Library drawing finds its stub device through the
// shared ImageHost instance, which is installed before the Graphics is made and removed after it
// is gone.
class BenchImageEffect : public Tavo::PIEffect {
public:
    std::shared_ptr<Tavo::Image> image = std::make_shared<Tavo::MemoryImage>();
    // The cast holds because the member initializer, which runs before this body, made a
    // MemoryImage. LoadImage then hands out this one 16 by 16 image for whatever name it is given,
    // so no image file is needed.
    BenchImageEffect() { static_cast<Tavo::MemoryImage*>(image.get())->Create(16, 16); }
    std::shared_ptr<Tavo::Image> LoadImage(const std::string&, const std::string&) override { return image; }
};

// A 3-D device that accepts every call and draws nothing.
class CountingDevice : public Tavo::RenderDevice3D {
public:
    // Sum of the counts passed to BltTrianglesTex over the device's life; nothing resets it
    // between frames.
    std::int64_t triangles = 0;
    // The same non-zero handle comes back here and from GetCurrentContext, so a caller comparing
    // the two sees its context as current.
    Tavo::RenderContextHandle CreateContext(Tavo::Image*, void*) override { return 1; }
    void DeleteContext(Tavo::RenderContextHandle*) override {}
    void SetCurrentContext(Tavo::RenderContextHandle*) override {}
    Tavo::RenderContextHandle GetCurrentContext() override { return 1; }
    void PushState() override {}
    void PopState() override {}
    void ClearRect(const Tavo::Rect&) override {}
    void FillRect(const Tavo::Rect&, const Tavo::Color&, int) override {}
    void FillScanLinesWithCoverage(const Tavo::ScanLineSpan*, int, const Tavo::Color&, int, const std::uint8_t*, int,
                                   int, int, int) override {}
    void FillPoly(const int (*)[2], int, const Tavo::Rect*, const Tavo::Color&, int, int, int) override {}
    void DrawLine(double, double, double, double, const Tavo::Color&, int, bool) override {}
    void Blt(Tavo::Image*, int, int, const Tavo::Rect&, const Tavo::Color&, int) override {}
    void BltF(Tavo::Image*, float, float, const Tavo::Rect&, const Tavo::Rect&, const Tavo::Color&, int) override {}
    void BltRotated(Tavo::Image*, float, float, const Tavo::Rect&, const Tavo::Rect&, const Tavo::Color&, int, double,
                    float, float) override {}
    void BltMatrix(Tavo::Image*, float, float, const Tavo::TavoMatrix3&, const Tavo::Rect&, const Tavo::Color&, int,
                   const Tavo::Rect&, bool) override {}
    void BltTrianglesTex(Tavo::Image*, const Tavo::TexturedVertex*, int count, const Tavo::Color&, int, bool,
                         const Tavo::Rect*, float, float) override
    {
        triangles += count;
    }
    void BltMirror(Tavo::Image*, int, int, const Tavo::Rect&, const Tavo::Color&, int) override {}
    void BltStretched(Tavo::Image*, const Tavo::Rect&, const Tavo::Rect&, const Tavo::Rect&, const Tavo::Color&, int,
                      bool, bool) override {}
    bool Flush(std::uint32_t) override { return true; }
    std::uint32_t GetCapabilities() override { return 0; }
    // Matches the 512 by 512 destination image that BM_ParticleDraw creates.
    void GetScreenSize(int& w, int& h) override { w = h = 512; }
    bool IsInScene() override { return true; }
    bool PrepareImage(Tavo::MemoryImage*) override { return true; }
    void ReleaseImage(Tavo::Image*) override {}
    // Returns false because there are no pixels to give back; the image is left as it was.
    bool ReadBackImage(Tavo::MemoryImage*) override { return false; }
    bool SetRenderTarget(Tavo::Image*) override { return true; }
    void PushTransform(const Tavo::TavoMatrix3&, bool) override {}
    void PopTransform() override {}
    bool PopTransformInto(Tavo::TavoMatrix3&) override { return false; }
    void SetBltDepth(float) override {}
    void ClearColor(const Tavo::Color&) override {}
    void ClearDepth() override {}
    void SetDepthTest(int, bool) override {}
    void SetAlphaTest(int, int) override {}
    void SetColorWriteMask(bool, bool, bool, int) override {}
    void SetBlendOverride(int, int) override {}
    void SetCullMode(int) override {}
    void SetWorldTransform(const Tavo::TavoMatrix4*) override {}
    void SetViewTransform(const Tavo::TavoMatrix4*) override {}
    void SetProjectionTransform(const Tavo::TavoMatrix4*) override {}
    void SetViewportRect(int, int, int, int, float, float) override {}
    bool SetTextureImage(int, Tavo::Image*) override { return true; }
    void SetTextureWrap(int, bool, bool) override {}
    void SetTextureFilter(int, bool) override {}
    void DrawUserPrimitive(std::uint32_t, int, const void*, int, const Tavo::Color&, int, bool, float, float) override {}
};

// Owns the device and lends out a plain pointer to it, so the host must outlive whatever draws
// through it.
class CountingHost : public Tavo::ImageHost {
public:
    CountingDevice device;
    Tavo::RenderDevice3D* GetRenderDevice() override { return &device; }
};

// About 4000 live particles: 8000 per second for half a second, with weight and spin.
std::unique_ptr<BenchImageEffect> MakeRunningEffect()
{
    TavoTest::WEffect fx = TavoTest::SimpleEffect(16000.0f, 0.5f);
    // Weight and spin are set both on the particle type and on its emitter. The spin of 20 on the
    // type is the 20 that PlainEffect::Step adds to each particle's spinVar; change them together.
    fx.emitterTypes[0].types[0].curves[Tavo::PTC_Weight] = TavoTest::WCurve::Constant(1.0f);
    fx.emitterTypes[0].types[0].curves[Tavo::PTC_Spin] = TavoTest::WCurve::Constant(20.0f);
    fx.layers[0].emitters[0].curves[Tavo::EC_Weight] = TavoTest::WCurve::Constant(1.0f);
    fx.layers[0].emitters[0].curves[Tavo::EC_Spin] = TavoTest::WCurve::Constant(1.0f);
    // Far beyond the 60 warm-up updates below, so timing starts long before the effect's last
    // frame.
    fx.lastFrame = 1000000;
    auto effect = std::make_unique<BenchImageEffect>();
    effect->LoadEffectFromMemory("bench.vpf", TavoTest::WriteEffectFile(fx));
    for (int i = 0; i < 60; ++i)
        effect->Update();
    return effect;
}

// The count taken after the second update stands for both, which is close enough because births
// and deaths roughly balance once the effect is warm.
void BM_ParticleUpdate(benchmark::State& state)
{
    auto effect = MakeRunningEffect();
    std::int64_t particles = 0;
    for (auto _ : state) {
        effect->Update();
        // The plain path defers every other step to drawing; a second update performs it.
        effect->Update();
        particles += 2 * effect->CountParticles();
    }
    state.counters["particles"] = effect->CountParticles();
    state.counters["updated/s"] = benchmark::Counter(static_cast<double>(particles), benchmark::Counter::kIsRate);
}
// A kIsRate counter is divided by CPU time here, and that time covers the whole process: two
// threads busy for one second count as two seconds, which lowers the reported rate.
BENCHMARK(BM_ParticleUpdate)->MeasureProcessCPUTime();

void BM_ParticleDraw(benchmark::State& state)
{
    CountingHost host;
    // Registers the address of a local, so the instance has to be cleared before this function
    // returns.
    Tavo::ImageHost::SetInstance(&host);
    Tavo::MemoryImage dest;
    dest.Create(512, 512);
    auto effect = MakeRunningEffect();
    std::int64_t particles = 0;
    {
        // One Graphics serves all iterations, which keeps its construction out of the timing. The
        // inner block destroys it while the host is still installed.
        Tavo::Graphics g(&dest);
        for (auto _ : state) {
            effect->Update();  // defers its step: the draw steps and draws each particle
            effect->Draw(&g);
            particles += effect->CountParticles();
        }
    }
    Tavo::ImageHost::SetInstance(nullptr);
    state.counters["particles"] = effect->CountParticles();
    state.counters["drawn/s"] = benchmark::Counter(static_cast<double>(particles), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParticleDraw)->MeasureProcessCPUTime();

// ---- the yardstick: the same particles in a plain loop ----
// One array of small records and the arithmetic the effect does for this benchmark's particles:
// spawning with the same rate and about as many random draws, a life counter, the over-life
// sample, weight, spin and motion jitter each tick, and for drawing the interpolated colour, the
// rotated and scaled quad and its two triangles as the 3-D device takes them (six vertices). No
// lists, pools, curves or types.
struct PlainParticle {
    float x, y, vx, vy, angle;
    // lifeCounter is the share of life used up, scaled so that a full life is about 2^31; lifeStep
    // is the share one tick takes.
    std::int32_t lifeCounter, lifeStep;
    // The three variations are random draws from -1 to 1. Step applies them as 1 + weightVar, 20 +
    // spinVar and motionRandScale * motionVar.
    float weightVar, spinVar, motionVar, sizeX, sizeY, zoom;
    // Draw ANDs the blended colour with the mask, then ORs in the bits; all ones and zero leave it
    // unchanged.
    std::uint32_t colorMask, colorBits;
};

// Ready to use once constructed: the constructor fills the tables and runs the warm-up. Afterwards
// Step changes the particles, while Draw only reads them and writes to the caller's buffer.
struct PlainEffect {
    std::vector<PlainParticle> particles;
    Tavo::OverLifeTable table{};
    Tavo::MTRand rand;
    // The size must stay a power of two equal to the 1023 mask in Step plus one, or the wrapped
    // index would miss entries or run past the end.
    std::vector<float> jitter = std::vector<float>(1024);
    int jitterIndex = 0;
    // Tied to perTick: 8000 particles a second at 100 ticks a second is 80 a tick, so changing one
    // alone changes the load.
    float tps = 100.0f;
    float perTick = 80.0f;  // 8000 a second, as the effect's emitter
    // Carries the fraction of a particle still owed to the next tick; with 80 per tick nothing is
    // left over.
    float accumulator = 0.0f;
    float frame = 0.0f;

    PlainEffect()
    {
        // Every sample gets the same values, so blending two neighbours gives those values back
        // while the blending work is still done.
        for (Tavo::OverLifeSample& s : table.samples)
            s = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0xFFFFFFFFu};
        for (float& v : jitter)
            v = Uniform() * Uniform();
        // 60 ticks are 0.6 s, longer than the longest life of 0.55 s, so the first particles have
        // died and the count has settled near 80 * 50 = 4000.
        for (int i = 0; i < 60; ++i)
            Step();
    }
    // Maps a draw to the range -1 to 1; for example 15000000 gives 1.5 - 1 = 0.5.
    float Uniform() { return static_cast<float>(rand.Next() % 20000000u) / 10000000.0f - 1.0f; }
    float Unit() { return static_cast<float>(rand.Next() % 10000000u) / 10000000.0f; }

    // Appending may reallocate the array, so no reference to a particle may be held across this
    // call; Step does its spawning before it takes any.
    void Spawn()
    {
        PlainParticle p{};
        float angle = Unit() * 6.2831853f;
        float speed = 50.0f * (1.0f + 0.1f * Uniform());
        p.x = 50.0f + Uniform();
        p.y = 50.0f + Uniform();
        p.vx = std::cos(angle) * speed;
        p.vy = std::sin(angle) * speed;
        p.angle = Unit() * 6.2831853f;
        float life = 0.5f * (1.0f + 0.1f * Uniform());
        p.lifeCounter = 0;
        // Divides the 31-bit range by the life in ticks: 0.5 s at 100 ticks a second is 50 ticks,
        // so a step is about 42949672. Fifty steps stay just below 2^31 and the fifty-first passes
        // it.
        p.lifeStep = static_cast<std::int32_t>(2147483647.0f / (life * tps));
        p.weightVar = Uniform();
        p.spinVar = Uniform();
        p.motionVar = Uniform();
        p.sizeX = 4.0f * (1.0f + 0.1f * Uniform());
        p.sizeY = 4.0f * (1.0f + 0.1f * Uniform());
        p.zoom = 1.0f;
        p.colorMask = 0xFFFFFFFFu;
        // The mask with 0 always yields 0; the line is there to spend a random draw.
        p.colorBits = rand.Next() & 0u;
        // The rest of the effect's draws for one particle (emission angle, jitter, variations).
        for (int i = 0; i < 5; ++i)
            p.motionVar += Unit() * 0.0f;
        particles.push_back(p);
    }

    void Step()
    {
        frame += 1.0f;
        accumulator += perTick;
        while (accumulator >= 1.0f) {
            Spawn();
            accumulator -= 1.0f;
        }
        // Converts per-second amounts to one tick, and degrees to radians. Spin is -0.2 degrees,
        // which the factor of about 20 below turns into roughly -4 degrees a tick.
        const float weight = 100.0f / tps, spin = -20.0f / tps * 3.14159265f / 180.0f;
        for (std::size_t i = 0; i < particles.size();) {
            PlainParticle& p = particles[i];
            // The addition is done unsigned because signed overflow is undefined. Passing 2^31
            // makes the result negative, and the test below takes that as the end of life. A
            // newborn starts at 0 but is stepped first, so it passes.
            p.lifeCounter = static_cast<std::int32_t>(static_cast<std::uint32_t>(p.lifeCounter) +
                                                      static_cast<std::uint32_t>(p.lifeStep));
            if (p.lifeCounter <= 0) {
                // Removes by moving the last particle into the gap, which costs the same at any
                // size but does not keep order. The index stays put so that the moved particle
                // gets its own step.
                p = particles.back();
                particles.pop_back();
                continue;
            }
            // The divisor is 2^26 - 1, so the largest counter gives exactly index 32, the last one
            // used; a counter of 1116691472 gives 16.
            const Tavo::OverLifeSample& s = table.samples[std::clamp(p.lifeCounter / 67108863, 0, 32)];
            float r1 = jitter[jitterIndex & 1023], r2 = jitter[(jitterIndex + 1) & 1023];
            // Advances by two for each survivor even when the jitter is not applied, so the table
            // is read at a steady pace.
            jitterIndex = (jitterIndex + 2) & 1023;
            float m = s.motionRandScale * p.motionVar;
            // A negative motionVar makes m negative, and such a particle gets no jitter.
            if (m > 0.0f) {
                p.vx += r1 * m;
                p.vy += r2 * m;
            }
            // Velocity changes before position, so this tick's weight already affects this tick's
            // movement.
            p.vy += weight * s.weightFactor * (1.0f + p.weightVar);
            p.x += p.vx / tps * s.velocityScale;
            p.y += p.vy / tps * s.velocityScale;
            p.angle += spin * s.spinFactor * (20.0f + p.spinVar);
            ++i;
        }
    }

    // Returns the number of quads written. The buffer is sized for every particle, but transparent
    // ones are skipped, so only the first six times the result are vertices of this call.
    std::int64_t Draw(std::vector<Tavo::TexturedVertex>& out)
    {
        out.resize(6 * particles.size());
        Tavo::TexturedVertex* v = out.data();
        for (const PlainParticle& p : particles) {
            // The top five bits below the sign pick the sample and the low 26 bits give the way to
            // the next: 1116691472 is sample 16 and f about 0.64.
            std::int32_t k = std::clamp(p.lifeCounter >> 26, 0, 32);
            float f = static_cast<float>(p.lifeCounter & 0x3FFFFFF) * (1.0f / 67108864.0f);
            const Tavo::OverLifeSample& s0 = table.samples[k];
            const Tavo::OverLifeSample& s1 = table.samples[std::min(k + 1, 32)];
            auto w = static_cast<std::uint32_t>(f * 256.0f);
            std::uint32_t c = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                // Blends each 8-bit channel with weights adding up to 256, so two equal channels
                // come back exact: (255 * 256) >> 8 is 255.
                std::uint32_t a = (s0.color >> shift) & 0xFF, b = (s1.color >> shift) & 0xFF;
                c |= (((a * (256 - w) + b * w) >> 8) & 0xFF) << shift;
            }
            c = (c & p.colorMask) | p.colorBits;
            if ((c >> 24) == 0)
                continue;
            // Gives the distance from centre to edge, not the full width: size 4 at scale 1
            // becomes 64, so the quad spans -64 to 64. Sizes under 1.5 are raised to 1.5 first.
            float gx = std::max(p.sizeX * (s0.widthScale * (1.0f - f) + s1.widthScale * f), 1.5f) * 16.0f;
            float gy = std::max(p.sizeY * (s0.heightScale * (1.0f - f) + s1.heightScale * f), 1.5f) * 16.0f;
            float cs = std::cos(p.angle), sn = std::sin(p.angle);
            // (a, b) and (cc, d) are the quad's rotated half axes. At angle 0 they are (gx, 0) and
            // (0, gy), so the corners are the centre plus or minus gx and gy.
            float a = cs * gx * p.zoom, b = sn * gx * p.zoom, cc = -sn * gy * p.zoom, d = cs * gy * p.zoom;
            float tx = p.x * p.zoom, ty = p.y * p.zoom;
            const float sx[4] = {-1, 1, -1, 1};
            const float sy[4] = {-1, -1, 1, 1};
            auto corner = [&](Tavo::TexturedVertex& q, int i) {
                q.mX = tx + sx[i] * a + sy[i] * cc;
                q.mY = ty + sx[i] * b + sy[i] * d;
                q.mZ = 0.0f;
                q.mW = 1.0f;
                q.mColor = c;
                q.mReserved = 0;
                q.mU = sx[i] > 0 ? 1.0f : 0.0f;
                q.mV = sy[i] > 0 ? 1.0f : 0.0f;
            };
            for (int i = 0; i < 3; ++i)
                corner(v[i], i);
            // Corners 1 and 2 are shared, so they are copied rather than computed again: the
            // triangles are 0, 1, 2 and 2, 1, 3.
            v[3] = v[2];
            v[4] = v[1];
            corner(v[5], 3);
            v += 6;
        }
        return (v - out.data()) / 6;
    }
};

// Two steps per iteration mirror the two updates of BM_ParticleUpdate, though here each step does
// its full work at once.
void BM_PlainParticleUpdate(benchmark::State& state)
{
    PlainEffect effect;
    std::int64_t particles = 0;
    for (auto _ : state) {
        effect.Step();
        effect.Step();
        particles += 2 * static_cast<std::int64_t>(effect.particles.size());
    }
    state.counters["particles"] = static_cast<double>(effect.particles.size());
    state.counters["updated/s"] = benchmark::Counter(static_cast<double>(particles), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainParticleUpdate)->MeasureProcessCPUTime();

void BM_PlainParticleDraw(benchmark::State& state)
{
    PlainEffect effect;
    std::vector<Tavo::TexturedVertex> vertices;
    // Room for 8192 particles, about twice the settled count, so the resize in Draw should not
    // allocate during timing.
    vertices.reserve(6 * 8192);
    std::int64_t particles = 0;
    for (auto _ : state) {
        effect.Step();
        // Counts quads actually written; the library's benchmark adds its live particle count
        // instead.
        particles += effect.Draw(vertices);
        benchmark::DoNotOptimize(vertices.data());
    }
    state.counters["particles"] = static_cast<double>(effect.particles.size());
    state.counters["drawn/s"] = benchmark::Counter(static_cast<double>(particles), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainParticleDraw)->MeasureProcessCPUTime();

}  // namespace
