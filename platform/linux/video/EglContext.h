#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tavo {

// An OpenGL ES 2 context made through EGL, in one of two forms:
//
// - headless: a surfaceless display (Mesa's surfaceless platform) and a context without a
//   config; since there is no window, the context renders into an offscreen framebuffer of a
//   fixed size (colour RGBA 8 bits a channel, 16-bit depth). Tests, benchmarks and machines
//   without a display use it.
// - window: a display of a native windowing platform (X11 or Wayland, as the window system
//   reports it) and a window surface; framebuffer 0 is the window.
//
// Either way GetSystemFramebuffer names the framebuffer that stands for "the screen", so the
// render device never needs to know which form it runs on. EGL types stay out of this header
// so that callers need no EGL headers.
class EglContext {
public:
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;
    ~EglContext();

    // A headless context of width x height pixels, made current. Null, with the reason in
    // *error (when given), when EGL, the surfaceless platform, an ES 2 context or the
    // framebuffer cannot be had.
    static std::unique_ptr<EglContext> CreateHeadless(int width, int height,
                                                      std::string* error = nullptr);

    // A context on a native window, made current. platform is the EGL platform enumerant
    // (for example EGL_PLATFORM_X11_KHR or EGL_PLATFORM_WAYLAND_KHR), nativeDisplay the
    // window system's display connection and nativeWindow the window (an X11 window id, or a
    // wl_egl_window pointer, as an integer). The caller keeps both alive longer than this object.
    static std::unique_ptr<EglContext> CreateForWindow(unsigned int platform, void* nativeDisplay,
                                                       std::uintptr_t nativeWindow,
                                                       std::string* error = nullptr);

    bool IsHeadless() const { return mHeadless; }
    bool MakeCurrent();
    // Presents the window surface; for a headless context it waits until drawing is done.
    bool SwapBuffers();
    // Framebuffer that stands for the screen: the offscreen framebuffer when headless, else 0.
    unsigned int GetSystemFramebuffer() const { return mFramebuffer; }
    // Size in pixels of the screen framebuffer (the window surface's current size). A window
    // surface's size is asked of EGL once and kept until ForgetPixelSize: on X11 each ask is a
    // round trip to the display server, and a frame reads the size many times (the projection,
    // the touches, the web page, the screenshot); the round trips were up to a sixth of a
    // program flow test's processor time, the display server's share included.
    void GetPixelSize(int& width, int& height) const;
    // The next GetPixelSize asks EGL again: the run loop calls it as each frame begins and when
    // the window reports a new size.
    void ForgetPixelSize() { mSurfaceSizeKnown = false; }
    // Sets the swap interval of a window surface (0 = no vertical sync); nothing when headless.
    void SetSwapInterval(int interval);

    // GL_VENDOR / GL_RENDERER / GL_VERSION of the current context.
    static std::string GetGLString(unsigned int name);

    // Reads a rectangle of the screen framebuffer as RGBA bytes, rows from the top of the
    // picture (GL counts rows from the bottom; this turns them round). x and y count from the
    // top-left corner. Empty when the rectangle does not lie inside the framebuffer.
    std::vector<std::uint8_t> ReadPixelsRGBA(int x, int y, int width, int height);

private:
    EglContext() = default;
    bool MakeOffscreenFramebuffer(int width, int height, std::string* error);
    void Destroy();

    void* mDisplay = nullptr;
    void* mContext = nullptr;
    void* mSurface = nullptr;
    bool mHeadless = false;
    unsigned int mFramebuffer = 0;
    unsigned int mColorBuffer = 0;
    unsigned int mDepthBuffer = 0;
    int mWidth = 0;
    int mHeight = 0;
    // The window surface's size as EGL last gave it (GetPixelSize).
    mutable bool mSurfaceSizeKnown = false;
    mutable int mSurfaceWidth = 0;
    mutable int mSurfaceHeight = 0;
};

}  // namespace Tavo
