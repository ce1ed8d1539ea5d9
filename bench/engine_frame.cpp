// bench-deps: tavo_engine tavo_platform_linux
// The cost of one frame of the engine layer for a layout of a few hundred nodes: loading it, a
// clock tick (scheduler, actions, a playing timeline) and a headless draw that collects quads;
// and the same frame handed to the framework's render device (the null device, so the cost is
// the engine layer's own: building triangles and device images); and drawn on the OpenGL ES 2
// device (Mesa's software rasteriser behind a headless EGL context, the frame finished each time
// so the GPU work is counted).
// CPU time counts every thread of the process (driver and worker threads too).

#include <benchmark/benchmark.h>

#include <string>

#include "engine/2d/Node.h"
#include "engine/base/Data.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/cocostudio/CSLoader.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/RenderDeviceBackend.h"
#include "engine/renderer/Renderer.h"
#include "TavoAppFramework/gles2/DeviceImage.h"
#include "TavoAppFramework/gles2/iPhoneOSGraphicsDriver.h"
#include "TavoAppFramework/graphics/ImageHost.h"
#include "TavoAppFramework/graphics/RenderDevice.h"
#include "engine/2d/Label.h"
#include "platform/linux/video/EglContext.h"
#include "platform/linux/video/EglViewHost.h"

namespace {

// A screen of `rows` list rows, each a panel holding a button, two labels and an image.
std::string MakeEngineBenchLayout(int rows)
{
    std::string text = R"({"version":1,"root":{"type":"Widget","name":"Root","size":[640,960],"children":[)"
                       R"({"type":"ListView","name":"List","size":[600,900],"itemsMargin":4,"children":[)";
    for (int i = 0; i < rows; ++i) {
        std::string n = std::to_string(i);
        if (i) text += ",";
        text += R"({"type":"Layout","name":"Row)" + n + R"(","size":[600,80],"backgroundColor":[30,40,50],"children":[)"
                R"({"type":"Button","name":"Buy)" + n + R"(","size":[120,60],"position":[520,40],"title":"Buy"},)"
                R"({"type":"Text","name":"Name)" + n + R"(","text":"Item )" + n + R"(","position":[200,50]},)"
                R"({"type":"Text","name":"Price)" + n + R"(","text":"100","position":[200,20]},)"
                R"({"type":"ImageView","name":"Icon)" + n + R"(","size":[60,60],"position":[40,40]}]})";
    }
    text += R"(]}]},"animation":{"duration":60,"animations":[{"name":"idle","start":0,"end":60}],"timelines":[)";
    for (int i = 0; i < rows; i += 4) {
        if (i) text += ",";
        text += R"({"node":"Row)" + std::to_string(i) +
                R"(","property":"opacity","frames":[{"frame":0,"value":255},{"frame":60,"value":128}]})";
    }
    text += "]}}";
    return text;
}

struct EngineBenchScene {
    EngineBenchScene() {
        cocos2d::setLogSink([](const std::string&) {});
        cocos2d::Director* director = cocos2d::Director::getInstance();
        director->setOpenGLView(cocos2d::GLView::createWithRect("bench", cocos2d::Rect(0, 0, 640, 960)));
        director->runWithScene(cocos2d::Scene::create());
        director->tick(0);
    }
};

void EngineLayoutLoad(benchmark::State& state)
{
    static EngineBenchScene scene;
    cocos2d::Data layout(MakeEngineBenchLayout(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        cocos2d::Node* root = cocos2d::CSLoader::createNodeWithContent(layout, "bench.csb");
        benchmark::DoNotOptimize(root);
        cocos2d::Director::getInstance()->tick(0);
    }
}
BENCHMARK(EngineLayoutLoad)->Arg(60)->Unit(benchmark::kMillisecond);

// Each frame goes through `frame` (by default the engine's own main loop step).
template <typename Frame>
void RunEngineFrames(benchmark::State& state, Frame frame)
{
    static EngineBenchScene scene;
    cocos2d::Director* director = cocos2d::Director::getInstance();
    cocos2d::Data layout(MakeEngineBenchLayout(static_cast<int>(state.range(0))));
    cocos2d::Node* root = cocos2d::CSLoader::createNodeWithContent(layout, "bench.csb");
    director->getRunningScene()->addChild(root);
    auto* timeline = cocos2d::CSLoader::createTimeline(layout, "bench.csb");
    root->runAction(timeline);
    timeline->play("idle", true);
    for (auto _ : state) {
        frame();
    }
    state.counters["rows"] = static_cast<double>(state.range(0));
    root->removeFromParent();
    director->tick(0);
}

void EngineMainLoopStep()
{
    cocos2d::Director::getInstance()->mainLoop(1.0f / 60.0f);
}

void EngineFrameHeadless(benchmark::State& state)
{
    RunEngineFrames(state, EngineMainLoopStep);
}
BENCHMARK(EngineFrameHeadless)->Arg(60)->Arg(120)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

void EngineFrameThroughRenderDevice(benchmark::State& state)
{
    cocos2d::RenderDeviceBackend backend(&Tavo::NullRenderDevice::Instance(), 640, 960);
    cocos2d::Director::getInstance()->getRenderer()->setBackend(&backend);
    RunEngineFrames(state, EngineMainLoopStep);
    cocos2d::Director::getInstance()->getRenderer()->setBackend(nullptr);
}
BENCHMARK(EngineFrameThroughRenderDevice)->Arg(60)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

void EngineFrameDrawnOnGL(benchmark::State& state)
{
    // Build the label glyph sheet on the built-in image host before the driver becomes the host.
    cocos2d::Label::measureText(cocos2d::LabelLayoutRequest());
    std::string error;
    std::unique_ptr<Tavo::EglContext> context = Tavo::EglContext::CreateHeadless(640, 960, &error);
    if (!context) {
        state.SkipWithError(("no headless EGL context: " + error).c_str());
        return;
    }
    Tavo::EglViewHost host(context.get());
    Tavo::iPhoneOSGraphicsDriver driver(&host);
    Tavo::ImageHost::SetInstance(&driver);
    Tavo::DeviceImageDriver::SetInstance(&driver);
    if (driver.Init()) {
        auto backend = std::make_unique<cocos2d::RenderDeviceBackend>(driver.GetRenderDevice3DES(), 640, 960);
        cocos2d::Director::getInstance()->getRenderer()->setBackend(backend.get());
        RunEngineFrames(state, [&] {
            driver.BeginFrame();
            EngineMainLoopStep();
            driver.GetRenderDevice3DES()->Flush(Tavo::RenderDevice3D::kFlushEndScene);
            context->SwapBuffers();
        });
        cocos2d::Director::getInstance()->getRenderer()->setBackend(nullptr);
        // The backend's device images go before the driver that made them.
        backend.reset();
    } else {
        state.SkipWithError(("GL device not ready: " + driver.GetInitError()).c_str());
    }
    Tavo::ImageHost::SetInstance(nullptr);
    Tavo::DeviceImageDriver::SetInstance(nullptr);
}
BENCHMARK(EngineFrameDrawnOnGL)->Arg(60)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

} // namespace
