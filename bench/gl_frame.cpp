// bench-deps: tavo_gles2 tavo_platform_linux
// Frame cost of a board-sized scene (a background, 64 gem images on the 8 x 8 board, a score
// bar with text) drawn through the graphics context: on the OpenGL ES 2 device (Mesa's software
// rasteriser behind a headless EGL context, read back at the end of each frame so the GPU work
// is counted), and into a memory image by the software device, side by side.
// CPU time counts every thread of the process (driver and worker threads too).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/gles2/DeviceImage.h"
#include "TavoAppFramework/gles2/iPhoneOSGraphicsDriver.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/SysFont.h"
#include "platform/linux/video/EglContext.h"
#include "platform/linux/video/EglViewHost.h"

namespace {

constexpr int kFrameWidth = 768;
constexpr int kFrameHeight = 1024;
constexpr int kGemSize = 80;

// The pictures of the scene: an opaque background with a gradient and seven translucent-edged
// gem colours.
struct BoardScene {
    std::unique_ptr<Tavo::DeviceImage> background;
    std::vector<std::unique_ptr<Tavo::DeviceImage>> gems;

    BoardScene()
    {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kFrameWidth) * kFrameHeight);
        for (int y = 0; y < kFrameHeight; ++y)
            for (int x = 0; x < kFrameWidth; ++x)
                pixels[static_cast<std::size_t>(y) * kFrameWidth + x] =
                    0xFF000000u | static_cast<std::uint32_t>(y * 255 / kFrameHeight) << 8 |
                    static_cast<std::uint32_t>(x * 255 / kFrameWidth);
        background = std::make_unique<Tavo::DeviceImage>();
        background->SetPixels(pixels.data(), kFrameWidth, kFrameHeight, true);
        const std::uint32_t colors[7] = {0xFF3050, 0x30FF50, 0x3050FF, 0xFFFF30,
                                         0xFF30FF, 0x30FFFF, 0xFFFFFF};
        for (std::uint32_t color : colors) {
            std::vector<std::uint32_t> gem(static_cast<std::size_t>(kGemSize) * kGemSize);
            for (int y = 0; y < kGemSize; ++y)
                for (int x = 0; x < kGemSize; ++x) {
                    const int dx = x - kGemSize / 2;
                    const int dy = y - kGemSize / 2;
                    const int d2 = dx * dx + dy * dy;
                    const int r2 = (kGemSize / 2) * (kGemSize / 2);
                    const std::uint32_t alpha = d2 >= r2 ? 0 : d2 > r2 - 200 ? 128 : 255;
                    gem[static_cast<std::size_t>(y) * kGemSize + x] = alpha << 24 | color;
                }
            gems.push_back(std::make_unique<Tavo::DeviceImage>());
            gems.back()->SetPixels(gem.data(), kGemSize, kGemSize, true);
        }
    }

    void Draw(Tavo::Graphics& g) const
    {
        g.DrawImage(background.get(), 0, 0);
        for (int cell = 0; cell < 64; ++cell) {
            const int row = cell / 8;
            const int column = cell % 8;
            g.DrawImage(gems[static_cast<std::size_t>((cell * 5 + row) % 7)].get(),
                        64 + column * kGemSize, 192 + row * kGemSize);
        }
        g.SetColor(Tavo::Color(0, 0, 0, 160));
        g.FillRect(0, 0, kFrameWidth, 120);
        g.SetColor(Tavo::Color(255, 200, 0));
        g.FillRect(24, 40, 500, 40);
        g.SetFont(&font);
        g.SetColor(Tavo::Color(255, 255, 255));
        g.DrawString(L"Score 1234567   Time 0:42   Level 7", 32, 100);
        g.DrawString(L"Flame gem! Star gem! Hypercube!", 32, 1000);
    }

    mutable Tavo::SysFont font{"Sans", 12};
};

void BM_BoardFrameOnGles2(benchmark::State& state)
{
    std::string error;
    auto context = Tavo::EglContext::CreateHeadless(kFrameWidth, kFrameHeight, &error);
    if (context == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    Tavo::EglViewHost host(context.get());
    Tavo::iPhoneOSGraphicsDriver driver(&host);
    Tavo::ImageHost::SetInstance(&driver);
    Tavo::DeviceImageDriver::SetInstance(&driver);
    if (!driver.Init()) {
        state.SkipWithError(driver.GetInitError().c_str());
        return;
    }
    {
        BoardScene scene;
        for (auto _ : state) {
            driver.BeginFrame();
            Tavo::Graphics g(driver.GetScreenImage());
            scene.Draw(g);
            driver.Present();
            benchmark::DoNotOptimize(context->ReadPixelsRGBA(0, 0, 1, 1));
        }
    }
    Tavo::SysFont::ReleaseSharedFont();  // made on this driver
    const auto& stats = driver.GetRenderDevice3DES()->GetDrawStats();
    state.counters["draws"] = stats.mDrawCalls / static_cast<double>(state.iterations());
    state.counters["uploads"] = stats.mUploads / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BoardFrameOnGles2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_BoardFrameIntoMemoryImage(benchmark::State& state)
{
    Tavo::ImageHost::SetInstance(nullptr);
    Tavo::DeviceImageDriver::SetInstance(nullptr);
    BoardScene scene;
    Tavo::MemoryImage frame;
    frame.Create(kFrameWidth, kFrameHeight);
    for (auto _ : state) {
        Tavo::Graphics g(&frame);
        scene.Draw(g);
        benchmark::DoNotOptimize(frame.GetPixels()[0]);
    }
    Tavo::SysFont::ReleaseSharedFont();
}
BENCHMARK(BM_BoardFrameIntoMemoryImage)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
