#pragma once

#include <cstdint>

namespace Tavo {

// What the OpenGL ES 2 render device and its graphics driver need of the view that owns the GL
// context: the platform shell implements it over its window (or a headless EGL context), tests
// over a headless context. Every operation runs on the thread that owns the context.
class GLViewHost {
public:
    virtual ~GLViewHost() = default;

    virtual bool MakeGLContextCurrent() = 0;
    // The framebuffer that stands for the screen (0 for a window, an offscreen one headless).
    virtual std::uint32_t GetSystemFramebuffer() = 0;
    virtual bool SwapBuffers() = 0;
    // Size of the view's backing store in pixels.
    virtual void GetViewPixelSize(int& width, int& height) = 0;
    // 16 floats, row order (translation in the last row), mapping screen pixels (y down) to
    // clip space for the current orientation.
    virtual const float* GetScreenProjection() = 0;

    virtual bool ViewSupportsContentScale() { return false; }
    virtual void SetViewContentScale(float scale) { (void)scale; }
    // The main screen's size in points for the current orientation.
    virtual void GetMainScreenBounds(int& width, int& height) { GetViewPixelSize(width, height); }
    // The application's logical size (the game area).
    virtual void GetLogicalSize(int& width, int& height) { GetViewPixelSize(width, height); }
    // True while an interface rotation runs (the frame is cleared black after every swap).
    virtual bool IsRotating() { return false; }
    // The application's offscreen-screen setting, and whether it applies right now.
    virtual bool WantsOffscreenScreen() { return false; }
};

// The projection a host without orientations uses: pixel (0, 0) at the top-left corner, depth
// dropped (2-D drawing carries z = blit depth, which must not reach the clip planes).
void MakeScreenProjection(int width, int height, float out[16]);

}  // namespace Tavo
