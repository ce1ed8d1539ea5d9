// bench-deps: tavo_effects
// Particles updated and drawn per second for an effect of a few thousand live particles: the
// update of one tick, and one draw into a graphics whose 3-D device records nothing (so the
// cost is the effect's own: stepping, colours, placement and batching).
// CPU time counts every thread of the process (driver and worker threads too).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../tests/TavoAppFramework/effects/WriterNames.h"
#include "TavoAppFramework/effects/PIEffect.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/ImageHost.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/RenderDevice3D.h"

namespace {

class BenchImageEffect : public Tavo::PIEffect {
public:
    std::shared_ptr<Tavo::Image> image = std::make_shared<Tavo::MemoryImage>();
    BenchImageEffect() { static_cast<Tavo::MemoryImage*>(image.get())->Create(16, 16); }
    std::shared_ptr<Tavo::Image> LoadImage(const std::string&, const std::string&) override { return image; }
};

// A 3-D device that accepts every call and draws nothing.
class CountingDevice : public Tavo::RenderDevice3D {
public:
    std::int64_t triangles = 0;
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
    void GetScreenSize(int& w, int& h) override { w = h = 512; }
    bool IsInScene() override { return true; }
    bool PrepareImage(Tavo::MemoryImage*) override { return true; }
    void ReleaseImage(Tavo::Image*) override {}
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

class CountingHost : public Tavo::ImageHost {
public:
    CountingDevice device;
    Tavo::RenderDevice3D* GetRenderDevice() override { return &device; }
};

// About 4000 live particles: 8000 per second for half a second, with weight and spin.
std::unique_ptr<BenchImageEffect> MakeRunningEffect()
{
    TavoTest::WEffect fx = TavoTest::SimpleEffect(16000.0f, 0.5f);
    fx.emitterTypes[0].types[0].curves[Tavo::PTC_Weight] = TavoTest::WCurve::Constant(1.0f);
    fx.emitterTypes[0].types[0].curves[Tavo::PTC_Spin] = TavoTest::WCurve::Constant(20.0f);
    fx.layers[0].emitters[0].curves[Tavo::EC_Weight] = TavoTest::WCurve::Constant(1.0f);
    fx.layers[0].emitters[0].curves[Tavo::EC_Spin] = TavoTest::WCurve::Constant(1.0f);
    fx.lastFrame = 1000000;
    auto effect = std::make_unique<BenchImageEffect>();
    effect->LoadEffectFromMemory("bench.vpf", TavoTest::WriteEffectFile(fx));
    for (int i = 0; i < 60; ++i)
        effect->Update();
    return effect;
}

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
BENCHMARK(BM_ParticleUpdate)->MeasureProcessCPUTime();

void BM_ParticleDraw(benchmark::State& state)
{
    CountingHost host;
    Tavo::ImageHost::SetInstance(&host);
    Tavo::MemoryImage dest;
    dest.Create(512, 512);
    auto effect = MakeRunningEffect();
    std::int64_t particles = 0;
    {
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

}  // namespace
