#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/app/AppSeams.h"
#include "platform/linux/shell/LinuxShell.h"

struct SDL_Window;

namespace Tavo {

class EglContext;
class EglViewHost;
class iPhoneOSGraphicsDriver;
class iPhoneOSRenderDeviceES20;
class ShellLoadingScreen;
class WebPageOverlay;

// The game view: an SDL window with an EGL window surface where there is a
// display, or a headless EGL context with an offscreen framebuffer where
// there is none. The graphics driver it makes draws into it; a screenshot
// request is served from the next presented frame, before it is swapped. The web page in front
// (EngineWebPage::front) is drawn over every frame's screens, and the app driver's loading screen,
// while it is shown, over everything.
class GameView : public ILinuxView {
public:
    ~GameView() override;

    // A window of the given size; null (with the reason) when there is no
    // display or no EGL for it.
    static std::unique_ptr<GameView> CreateWindowed(const std::string& title, int width, int height,
                                                    std::string* error);
    static std::unique_ptr<GameView> CreateHeadless(int width, int height, std::string* error);

    bool MakeCurrent() override;
    void GetPixelSize(int32_t& width, int32_t& height) override;
    // The next GetPixelSize asks the window surface for its size again (EglContext keeps it):
    // as each frame begins and when the window reports a new size.
    void ForgetPixelSize();
    std::unique_ptr<IGraphicsDriver> CreateGraphicsDriver() override;
    void SetClipboardText(const std::string& text) override;
    // SDL's message box over the window; none for a headless view.
    bool ShowMessageBox(const std::string& title, const std::string& text) override;
    void StartTextInput() override;
    void StopTextInput() override;
    bool IsTextInputActive() override;
    // Drawn over every frame while shown, over the web page too.
    void SetLoadingScreenShown(bool shown) override;

    bool IsHeadless() const { return mWindow == nullptr; }
    // Whether a window's swap waits for the display's refresh (it does unless told otherwise).
    void SetWaitForRefresh(bool wait);
    // A frame is shown once every `refreshes` refreshes of the display (1 or more).
    void SetRefreshesPerFrame(int refreshes);
    SDL_Window* GetWindow() const { return mWindow; }
    EglContext* GetContext() const { return mContext.get(); }
    // The OpenGL ES 2 render device, made with the graphics driver; null
    // before that or when its programs could not be built.
    iPhoneOSRenderDeviceES20* GetRenderDevice() const;
    const std::string& GetRenderDeviceError() const { return mRenderDeviceError; }
    // Begins a frame of the render device (when there is one).
    void BeginFrame();
    // Checks the screen images against the display (made again when they no longer fit) and
    // selects the screen target afresh, which clears it.
    void ResetScreenImages();
    // Window coordinates to view pixels.
    void WindowToPixels(float x, float y, int32_t& px, int32_t& py) const;

    // The next presented frame is written to `path` as PNG.
    void RequestScreenshot(const std::string& path) { mScreenshotPath = path; }
    // While on, each frame is finished on the GPU before it is presented (frame timing).
    void SetFinishFrames(bool on) { mFinishFrames = on; }
    // While on, only the frames someone looks at are drawn to the screen and presented: one a
    // screenshot is asked of, or one timed on the GPU. The others update, lay out and batch as
    // always but send nothing to the screen (an input script's run, watched by no one between
    // its pictures).
    void SetDrawOnlyLookedAtFrames(bool on) { mDrawOnlyLookedAt = on; }
    // Frames drawn to the screen and frames left out since the view was made.
    uint64_t GetFramesDrawn() const { return mFramesDrawn; }
    uint64_t GetFramesLeftOut() const { return mFramesLeftOut; }
    // Frames left out that were drawn as a warm pass (see BeginFrame).
    uint64_t GetWarmPasses() const { return mWarmPasses; }
    bool ScreenshotTaken() const { return mScreenshotTaken; }
    const std::string& GetScreenshotError() const { return mScreenshotError; }
    // Drawn over every frame's screens, under the web page: what a scripted run shows over them
    // (an input script's mesh). Unset, nothing is.
    void SetDrawnOver(std::function<void()> draw) { mDrawnOver = std::move(draw); }
    // Called by the graphics driver just before a frame is presented.
    void BeforePresent();
    void Present();

private:
    GameView();

    SDL_Window* mWindow = nullptr;
    std::unique_ptr<EglContext> mContext;
    std::unique_ptr<EglViewHost> mViewHost;
    std::unique_ptr<iPhoneOSGraphicsDriver> mGraphics;
    std::unique_ptr<WebPageOverlay> mWebPage;
    std::unique_ptr<ShellLoadingScreen> mLoadingScreen;
    std::string mRenderDeviceError;
    std::string mScreenshotPath;
    bool mScreenshotTaken = false;
    bool mFinishFrames = false;
    bool mDrawOnlyLookedAt = false;
    bool mFrameLeftOut = false;
    uint64_t mFramesDrawn = 0;
    uint64_t mFramesLeftOut = 0;
    static constexpr uint64_t kFramesBetweenWarmPasses = 8;
    uint64_t mTexturesMadeAtWarmPass = 0;
    uint64_t mFramesSinceWarmPass = kFramesBetweenWarmPasses;
    uint64_t mWarmPasses = 0;
    std::string mScreenshotError;
    bool mTextInput = false;
    std::function<void()> mDrawnOver;
};

// Writes RGBA rows (top first) as an 8-bit RGBA PNG file.
bool WritePngRGBA(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
                  std::string* error);

} // namespace Tavo
