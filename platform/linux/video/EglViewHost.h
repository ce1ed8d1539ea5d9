#pragma once

#include "TavoAppFramework/gles2/GLViewHost.h"
#include "platform/linux/video/EglContext.h"

namespace Tavo {

// The GL view of an EGL context: its framebuffer is the screen, and the screen projection puts
// pixel (0, 0) at the top-left corner. Used headless (tests, benchmarks) and for the window.
class EglViewHost : public GLViewHost {
public:
    // context is not owned.
    explicit EglViewHost(EglContext* context);

    bool MakeGLContextCurrent() override { return mContext->MakeCurrent(); }
    std::uint32_t GetSystemFramebuffer() override { return mContext->GetSystemFramebuffer(); }
    bool SwapBuffers() override { return mContext->SwapBuffers(); }
    void GetViewPixelSize(int& width, int& height) override;
    // Recomputed from the current pixel size at every call (a window may have been resized).
    const float* GetScreenProjection() override;

    void GetLogicalSize(int& width, int& height) override;
    void SetWantsOffscreenScreen(bool wants) { mWantsOffscreen = wants; }
    bool WantsOffscreenScreen() override { return mWantsOffscreen; }

private:
    EglContext* mContext;
    float mProjection[16] = {};
    int mLogicalWidth = 0;
    int mLogicalHeight = 0;
    bool mWantsOffscreen = false;
};

}  // namespace Tavo
