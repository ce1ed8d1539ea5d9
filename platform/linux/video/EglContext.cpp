/*
 * Creates and owns an OpenGL ES 2 context, either without any window, drawing into its own
 * offscreen framebuffer, or on a native window's surface. Each of the two factories stores every
 * handle in the new object as soon as it exists, so an early return lets the destructor release
 * whatever was made so far. Both leave the context current on the calling thread, which the GL
 * calls here depend on. Sizes, buffer swaps and pixel read-back then follow the kind of context
 * that was made.
 */
#include "platform/linux/video/EglContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdio>
#include <cstring>

namespace Tavo {

namespace {

// eglGetError returns the calling thread's last error and resets it, so this must run straight
// after the failing call, before any other EGL call. A null error pointer is accepted, and long
// text is cut to fit the buffer.
void SetEglError(std::string* error, const char* what)
{
    if (error != nullptr) {
        char text[96];
        std::snprintf(text, sizeof(text), "%s (EGL error 0x%04X)", what,
                      static_cast<unsigned>(eglGetError()));
        *error = text;
    }
}

bool EglClientHasExtension(const char* name)
{
    // Asking without a display yields the client extensions, which are known before any display
    // exists. The answer is null where EGL does not support this query.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (extensions == nullptr)
        return false;
    const std::size_t length = std::strlen(name);
    // A plain substring search could match part of a longer name, so a hit counts only between
    // spaces or the ends of the list. Looking for "EGL_EXT_platform_base" in a list holding
    // "EGL_EXT_platform_base2" would hit, but the following "2" rejects it and the search goes on
    // one character later.
    for (const char* at = std::strstr(extensions, name); at != nullptr;
         at = std::strstr(at + 1, name)) {
        const bool startOk = at == extensions || at[-1] == ' ';
        const bool endOk = at[length] == '\0' || at[length] == ' ';
        if (startOk && endOk)
            return true;
    }
    return false;
}

// The display of a platform through EGL_EXT_platform_base; EGL_NO_DISPLAY when unavailable.
EGLDisplay GetEglPlatformDisplay(EGLenum platform, void* nativeDisplay)
{
    // The extension is checked first because eglGetProcAddress may return a non-null pointer even
    // for a function the implementation does not support.
    if (!EglClientHasExtension("EGL_EXT_platform_base"))
        return EGL_NO_DISPLAY;
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
        return EGL_NO_DISPLAY;
    return getPlatformDisplay(platform, nativeDisplay, nullptr);
}

// Name and value pairs closed by EGL_NONE. Both factories use this list.
const EGLint kEs2ContextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};

}  // namespace

EglContext::~EglContext()
{
    Destroy();
}

// Copes with a partly built object, since each handle is tested before use. A null display marks
// an object with nothing to release, so a second call does nothing.
void EglContext::Destroy()
{
    if (mDisplay == nullptr)
        return;
    EGLDisplay display = static_cast<EGLDisplay>(mDisplay);
    // GL names can only be deleted while their context is current. If it cannot be made current,
    // the deletes are skipped and the objects go with the context.
    if (mContext != nullptr &&
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(mContext))) {
        if (mFramebuffer != 0)
            glDeleteFramebuffers(1, &mFramebuffer);
        if (mColorBuffer != 0)
            glDeleteRenderbuffers(1, &mColorBuffer);
        if (mDepthBuffer != 0)
            glDeleteRenderbuffers(1, &mDepthBuffer);
    }
    // EGL puts off destroying a surface or context that is still current, so both are released
    // first. Afterwards the calling thread has no current context.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (mSurface != nullptr)
        eglDestroySurface(display, static_cast<EGLSurface>(mSurface));
    if (mContext != nullptr)
        eglDestroyContext(display, static_cast<EGLContext>(mContext));
    // The display is shared by every context of the process on the same platform, so it is
    // not terminated here.
    mDisplay = mContext = mSurface = nullptr;
    mFramebuffer = mColorBuffer = mDepthBuffer = 0;
}

std::unique_ptr<EglContext> EglContext::CreateHeadless(int width, int height, std::string* error)
{
    // The size is checked before any EGL call, so this failure carries no EGL error code.
    if (width <= 0 || height <= 0) {
        if (error != nullptr)
            *error = "headless context needs a positive size";
        return nullptr;
    }
    if (!EglClientHasExtension("EGL_MESA_platform_surfaceless")) {
        if (error != nullptr)
            *error = "EGL has no surfaceless platform";
        return nullptr;
    }
    EGLDisplay display = GetEglPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY) {
        SetEglError(error, "no surfaceless EGL display");
        return nullptr;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        SetEglError(error, "eglInitialize failed");
        return nullptr;
    }
    // The bound API decides what kind of context eglCreateContext makes, so this has to come
    // before it.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        SetEglError(error, "OpenGL ES API unavailable");
        return nullptr;
    }
    std::unique_ptr<EglContext> result(new EglContext());
    // From here on the destructor has work to do: with the display set, each early return below
    // cleans up through Destroy.
    result->mDisplay = display;
    result->mHeadless = true;
    // No config is given because there is no surface the context would have to match. The colour
    // and depth formats are chosen later, with the renderbuffers.
    EGLContext context =
        eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, kEs2ContextAttributes);
    if (context == EGL_NO_CONTEXT) {
        SetEglError(error, "cannot create an OpenGL ES 2 context");
        return nullptr;
    }
    result->mContext = context;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        SetEglError(error, "cannot make the surfaceless context current");
        return nullptr;
    }
    if (!result->MakeOffscreenFramebuffer(width, height, error))
        return nullptr;
    return result;
}

// Needs the context to be current. The generated names go straight into the members, so Destroy
// deletes them if the framebuffer turns out incomplete.
bool EglContext::MakeOffscreenFramebuffer(int width, int height, std::string* error)
{
    // 8 bits a channel when the driver offers it (read-back colours are then exact);
    // otherwise the one colour format every ES 2 implementation renders to.
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const bool hasRgba8 = extensions != nullptr && std::strstr(extensions, "GL_OES_rgb8_rgba8");
    glGenRenderbuffers(1, &mColorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, mColorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, hasRgba8 ? GL_RGBA8_OES : GL_RGB565, width, height);
    glGenRenderbuffers(1, &mDepthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, mDepthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &mFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mColorBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, mDepthBuffer);
    // The storage calls above are not checked one by one; this status is the only test that the
    // buffers can be drawn to.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        if (error != nullptr) {
            char text[80];
            std::snprintf(text, sizeof(text), "offscreen framebuffer incomplete (0x%04X)",
                          static_cast<unsigned>(status));
            *error = text;
        }
        return false;
    }
    // A context first made current without a surface has no window size to take its viewport from,
    // so it is set here. The framebuffer stays bound, ready for drawing.
    glViewport(0, 0, width, height);
    mWidth = width;
    mHeight = height;
    return true;
}

std::unique_ptr<EglContext> EglContext::CreateForWindow(unsigned int platform, void* nativeDisplay,
                                                        std::uintptr_t nativeWindow,
                                                        std::string* error)
{
    EGLDisplay display = GetEglPlatformDisplay(platform, nativeDisplay);
    if (display == EGL_NO_DISPLAY) {
        SetEglError(error, "no EGL display for the window system");
        return nullptr;
    }
    EGLint major = 0;
    EGLint minor = 0;
    // The API is bound only once initialisation has succeeded. Either failure gives the same text,
    // and the EGL error code tells them apart.
    if (!eglInitialize(display, &major, &minor) || !eglBindAPI(EGL_OPENGL_ES_API)) {
        SetEglError(error, "eglInitialize failed");
        return nullptr;
    }
    // The sizes are minimums, not exact values, and the first config in EGL's own sort order is
    // taken.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT,
                                       EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                                       EGL_DEPTH_SIZE, 16, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // eglChooseConfig also succeeds when nothing matches, so the count must be tested as well.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) ||
        configCount < 1) {
        SetEglError(error, "no EGL config for an ES 2 window");
        return nullptr;
    }
    std::unique_ptr<EglContext> result(new EglContext());
    result->mDisplay = display;
    EGLSurface surface = eglCreateWindowSurface(
        display, config, static_cast<EGLNativeWindowType>(nativeWindow), nullptr);
    if (surface == EGL_NO_SURFACE) {
        SetEglError(error, "cannot create the window surface");
        return nullptr;
    }
    result->mSurface = surface;
    // The context uses the same config as the surface, which keeps the two compatible when they
    // are made current together.
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, kEs2ContextAttributes);
    if (context == EGL_NO_CONTEXT) {
        SetEglError(error, "cannot create an OpenGL ES 2 context");
        return nullptr;
    }
    result->mContext = context;
    // MakeCurrent works from the members, so the surface and context must be stored before this
    // call.
    if (!result->MakeCurrent()) {
        SetEglError(error, "cannot make the window context current");
        return nullptr;
    }
    return result;
}

bool EglContext::MakeCurrent()
{
    if (mDisplay == nullptr || mContext == nullptr)
        return false;
    EGLSurface surface = mSurface != nullptr ? static_cast<EGLSurface>(mSurface) : EGL_NO_SURFACE;
    if (!eglMakeCurrent(static_cast<EGLDisplay>(mDisplay), surface, surface,
                        static_cast<EGLContext>(mContext)))
        return false;
    // Without a surface the default framebuffer cannot be drawn to, so the offscreen one is bound
    // again in case other code left a different one bound.
    if (mHeadless)
        glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    return true;
}

bool EglContext::SwapBuffers()
{
    if (mDisplay == nullptr)
        return false;
    if (mHeadless) {
        // There are no buffers to exchange, so the end of a frame only waits until the GL commands
        // issued so far are complete.
        glFinish();
        return true;
    }
    return eglSwapBuffers(static_cast<EGLDisplay>(mDisplay), static_cast<EGLSurface>(mSurface)) ==
           EGL_TRUE;
}

// A headless context reports the size it was created with. For a window the surface is asked once
// and the answer kept; a failed query leaves 0 for whatever EGL did not give.
void EglContext::GetPixelSize(int& width, int& height) const
{
    if (mHeadless || mSurface == nullptr) {
        width = mWidth;
        height = mHeight;
        return;
    }
    if (!mSurfaceSizeKnown) {
        EGLint w = 0;
        EGLint h = 0;
        const bool known = eglQuerySurface(static_cast<EGLDisplay>(mDisplay), static_cast<EGLSurface>(mSurface),
                                           EGL_WIDTH, &w) == EGL_TRUE &&
                           eglQuerySurface(static_cast<EGLDisplay>(mDisplay), static_cast<EGLSurface>(mSurface),
                                           EGL_HEIGHT, &h) == EGL_TRUE;
        mSurfaceWidth = w;
        mSurfaceHeight = h;
        // A size EGL could not give is asked for again next time.
        mSurfaceSizeKnown = known;
    }
    width = mSurfaceWidth;
    height = mSurfaceHeight;
}

// EGL applies the interval to the surface current on the calling thread, so the context should be
// current first. An interval of 0 swaps without waiting, and 1 waits for one display refresh.
void EglContext::SetSwapInterval(int interval)
{
    if (!mHeadless && mDisplay != nullptr)
        eglSwapInterval(static_cast<EGLDisplay>(mDisplay), interval);
}

std::string EglContext::GetGLString(unsigned int name)
{
    const GLubyte* text = glGetString(name);
    // glGetString gives null for a name it does not know, and a std::string must not be built from
    // null.
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// The rectangle is measured from the top left and the rows come back top row first, four bytes a
// pixel. A rectangle not wholly inside the framebuffer gives an empty result, not a clipped one.
std::vector<std::uint8_t> EglContext::ReadPixelsRGBA(int x, int y, int width, int height)
{
    int fbWidth = 0;
    int fbHeight = 0;
    GetPixelSize(fbWidth, fbHeight);
    // Comparing with the size minus the extent avoids the overflow that x + width could cause for
    // large arguments.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x > fbWidth - width ||
        y > fbHeight - height)
        return {};
    // The caller's framebuffer binding is remembered here and put back after the read.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    // The copy below relies on rows without padding. With an alignment of 8, a width of 3 would
    // take 16 bytes a row instead of 12. The setting stays in force on the context afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(height));
    // GL counts rows from the bottom. In a framebuffer 100 high, y 10 with height 20 starts at GL
    // row 70 and covers rows 70 to 89, which are rows 10 to 29 from the top.
    glReadPixels(x, fbHeight - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                 bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    std::vector<std::uint8_t> topDown(bottomUp.size());
    // Reverses the row order: with a height of 3, row 0 of the result comes from row 2 of the
    // read.
    for (int row = 0; row < height; ++row)
        std::memcpy(&topDown[static_cast<std::size_t>(row) * rowBytes],
                    &bottomUp[static_cast<std::size_t>(height - 1 - row) * rowBytes], rowBytes);
    return topDown;
}

}  // namespace Tavo
