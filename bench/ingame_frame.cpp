// bench-deps: krusp_ingame tavo_gles2 tavo_platform_linux
// Cost of one in-game frame: a rules tick of a round being played (a move every 40 ticks) plus the
// drawn board (dudu, effects, selection) on the OpenGL ES 2 device over Mesa's software rasteriser,
// read back at the end of each frame so the GPU work is counted; side by side with the tick alone.
// The frame budget at 60 frames a second is 16.7 ms.
// CPU time counts every thread of the process (driver and worker threads too).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "TavoAppFramework/core/MTRand.h"
#include "TavoAppFramework/gles2/iPhoneOSGraphicsDriver.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "platform/linux/video/EglContext.h"
#include "platform/linux/video/EglViewHost.h"
#include "tests/game/ingame/IngameTestDoubles.h"
#include "tests/game/ingame/view/BoardViewTestSupport.h"

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 960;
constexpr int kBoardSize = 576;

// A long seeded round on a board of its own, played by touches.
struct BenchRound {
    BenchRound() {
        Tavo::SeedRand(3);
        engine = IngameTest::MakeBoardEngine(1000000);
        Tavo::BoardRoundSetup setup;
        setup.seed = 99;
        board = std::make_unique<Tavo::GameBoard>(*engine, Tavo::TRect<int>{32, 192, kBoardSize, kBoardSize},
                                                  services.Services(), setup);
        for (int i = 0; i < 400; ++i) board->UpdateStep();  // past the start sequence
    }
    void Tick() {
        board->UpdateStep();
        if (board->GetTickCount() % 40 == 0) IngameTest::TouchFirstMove(*board);
    }
    IngameTest::RecordingServices services;
    std::unique_ptr<KruspCore::KruspLogic> engine;
    std::unique_ptr<Tavo::GameBoard> board;
};

void BM_IngameTickOnly(benchmark::State& state) {
    BenchRound round;
    for (auto _ : state) round.Tick();
}
BENCHMARK(BM_IngameTickOnly)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_IngameFrameOnGles2(benchmark::State& state) {
    std::string error;
    auto context = Tavo::EglContext::CreateHeadless(kScreenWidth, kScreenHeight, &error);
    if (context == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    context->MakeCurrent();
    Tavo::EglViewHost host(context.get());
    auto driver = std::make_unique<Tavo::iPhoneOSGraphicsDriver>(&host);
    Tavo::ImageHost::SetInstance(driver.get());
    Tavo::DeviceImageDriver::SetInstance(driver.get());
    if (!driver->Init()) {
        state.SkipWithError(driver->GetInitError().c_str());
        return;
    }
    {
        Tavo::OwnedImageSource pictures;
        BoardViewTest::AddBoardPictures(pictures);
        Tavo::BoardArt art;
        art.Load(pictures);
        BenchRound round;
        round.board->SetArt(&art);
        for (auto _ : state) {
            round.Tick();
            driver->BeginFrame();
            {
                Tavo::Graphics g(driver->GetScreenImage());
                g.SetColor(Tavo::Color(20, 20, 40));
                g.FillRect(0, 0, kScreenWidth, kScreenHeight);
                g.Translate(round.board->mX, round.board->mY);
                round.board->Draw(&g);
            }
            driver->Present();
            benchmark::DoNotOptimize(context->ReadPixelsRGBA(0, 0, 1, 1));
        }
        state.counters["effects"] = round.board->GetEffects().CountEffects();
    }
    Tavo::ImageHost::SetInstance(nullptr);
    Tavo::DeviceImageDriver::SetInstance(nullptr);
    driver.reset();
}
BENCHMARK(BM_IngameFrameOnGles2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
