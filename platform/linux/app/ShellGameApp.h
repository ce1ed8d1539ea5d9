#pragma once

#include <memory>

#include "TavoAppFramework/app/AppServiceHost.h"
#include "TavoAppFramework/app/TavoApp.h"

namespace Tavo {

class GameView;

// The program's application until the game's own application object
// arrives: it starts the framework services, keeps the support log, writes
// the settings when sent to the background, and draws a frame through the
// render device that shows the loop is alive (a backdrop, a block that moves
// one pixel per update step, and a mark where the last touch went).
class ShellGameApp : public TavoApp {
public:
    explicit ShellGameApp(AppPlatform platform);
    // The view whose render device draws the frame; not owned.
    void SetGameView(GameView* view) { mView = view; }
    ~ShellGameApp() override;

    void Init() override;
    void Update() override;
    void DrawEngineFrame() override;
    void OnBackground() override;
    void OnTerminate() override;
    void OnTouchBegan(const TouchRecord& touch) override;
    void OnTouchMoved(const TouchRecord& touch) override;
    void OnRelaunch() {}

private:
    AppServiceHost mServices;
    GameView* mView = nullptr;
    bool mTerminated = false;
    int64_t mSteps = 0;
    int32_t mTouchX = -1, mTouchY = -1;
};

} // namespace Tavo
