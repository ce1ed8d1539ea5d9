#include "platform/linux/video/GameView.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <algorithm>
#include <cstdio>
#include <png.h>

#include "TavoAppFramework/gles2/iPhoneOSGraphicsDriver.h"
#include "platform/linux/video/EglContext.h"
#include "platform/linux/video/EglViewHost.h"
#include "platform/linux/video/ShellLoadingScreen.h"
#include "platform/linux/web/WebPageOverlay.h"

namespace Tavo {

namespace {

constexpr unsigned int kEglPlatformX11 = 0x31D5;  // EGL_PLATFORM_X11_KHR

// Begins frames on the view's screen framebuffer and presents through the view.
class GameViewGraphicsDriver : public IGraphicsDriver {
public:
    explicit GameViewGraphicsDriver(GameView& view) : mView(view) {}

    void BeginFrame() override { mView.BeginFrame(); }
    void Present() override { mView.Present(); }
    void GetRenderSize(int32_t& width, int32_t& height) const override { mView.GetPixelSize(width, height); }
    // The interface orientation switched halfway through a rotation: the screen images are
    // checked against the display (made again when they no longer fit) and the screen target is
    // selected afresh.
    void ApplyOrientation(int32_t) override { mView.ResetScreenImages(); }
    // Focus leaves and comes back: the device lets go of and rebuilds what it compiled for the
    // context (render effects), which a platform may drop while the program is away.
    void OnFocusLost() override
    {
        if (iPhoneOSRenderDeviceES20* device = mView.GetRenderDevice(); device && mView.MakeCurrent())
            device->SuspendDevice();
    }
    void OnFocusGained() override
    {
        if (iPhoneOSRenderDeviceES20* device = mView.GetRenderDevice(); device && mView.MakeCurrent())
            device->ResumeDevice();
    }
    void SetRenderOption(Image* image) override
    {
        if (iPhoneOSRenderDeviceES20* device = mView.GetRenderDevice())
            device->ReleaseImage(image);
    }
    Image* GetOptimizedImage(const std::string& path) override
    {
        iPhoneOSRenderDeviceES20* device = mView.GetRenderDevice();
        return device ? device->GetGL11OptimizedImage(path) : nullptr;
    }

private:
    GameView& mView;
};

} // namespace

GameView::GameView()
    : mWebPage(std::make_unique<WebPageOverlay>()), mLoadingScreen(std::make_unique<ShellLoadingScreen>())
{
}

void GameView::SetLoadingScreenShown(bool shown)
{
    if (shown)
        mLoadingScreen->Show();
    else
        mLoadingScreen->Hide();
}

GameView::~GameView()
{
    if (mGraphics) {
        if (ImageHost::GetInstance() == mGraphics.get())
            ImageHost::SetInstance(nullptr);
        if (DeviceImageDriver::GetInstance() == mGraphics.get())
            DeviceImageDriver::SetInstance(nullptr);
    }
    if (mContext && mContext->MakeCurrent())
        mWebPage->Release();
    mGraphics.reset();
    mViewHost.reset();
    mContext.reset();
    if (mWindow)
        SDL_DestroyWindow(mWindow);
}

std::unique_ptr<GameView> GameView::CreateWindowed(const std::string& title, int width, int height,
                                                   std::string* error)
{
    std::unique_ptr<GameView> view(new GameView());
    view->mWindow = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!view->mWindow) {
        if (error)
            *error = std::string("no window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(view->mWindow, &info) || info.subsystem != SDL_SYSWM_X11) {
        if (error)
            *error = "the window system is not X11";
        return nullptr;
    }
    view->mContext = EglContext::CreateForWindow(kEglPlatformX11, info.info.x11.display,
                                                 static_cast<std::uintptr_t>(info.info.x11.window), error);
    if (!view->mContext)
        return nullptr;
    view->mContext->SetSwapInterval(1);
    return view;
}

void GameView::SetWaitForRefresh(bool wait)
{
    if (mWindow && mContext)
        mContext->SetSwapInterval(wait ? 1 : 0);
}

void GameView::SetRefreshesPerFrame(int refreshes)
{
    if (mWindow && mContext)
        mContext->SetSwapInterval(std::max(1, refreshes));
}

std::unique_ptr<GameView> GameView::CreateHeadless(int width, int height, std::string* error)
{
    std::unique_ptr<GameView> view(new GameView());
    view->mContext = EglContext::CreateHeadless(width, height, error);
    if (!view->mContext)
        return nullptr;
    return view;
}

bool GameView::MakeCurrent()
{
    return mContext && mContext->MakeCurrent();
}

void GameView::ForgetPixelSize()
{
    if (mContext)
        mContext->ForgetPixelSize();
}

void GameView::GetPixelSize(int32_t& width, int32_t& height)
{
    int w = 0, h = 0;
    if (mContext)
        mContext->GetPixelSize(w, h);
    width = w;
    height = h;
}

std::unique_ptr<IGraphicsDriver> GameView::CreateGraphicsDriver()
{
    if (!mGraphics && mContext && MakeCurrent()) {
        mViewHost = std::make_unique<EglViewHost>(mContext.get());
        auto graphics = std::make_unique<iPhoneOSGraphicsDriver>(mViewHost.get());
        if (graphics->Init()) {
            mGraphics = std::move(graphics);
            ImageHost::SetInstance(mGraphics.get());
            DeviceImageDriver::SetInstance(mGraphics.get());
        } else {
            mRenderDeviceError = graphics->GetInitError();
        }
    }
    return std::make_unique<GameViewGraphicsDriver>(*this);
}

iPhoneOSRenderDeviceES20* GameView::GetRenderDevice() const
{
    return mGraphics ? mGraphics->GetRenderDevice3DES() : nullptr;
}

void GameView::ResetScreenImages()
{
    if (mGraphics && MakeCurrent())
        mGraphics->ResetScreenImages();
}

void GameView::BeginFrame()
{
    MakeCurrent();
    mFrameLeftOut = mDrawOnlyLookedAt && mScreenshotPath.empty() && !mFinishFrames;
    if (iPhoneOSRenderDeviceES20* device = GetRenderDevice()) {
        device->SetScreenDrawsLeftOut(mFrameLeftOut);
        // Pictures were made since the last warm pass (a screen came up): a frame left out
        // draws its screen as one (see SetScreenDrawsWarmOnly), so that its first drawn frame
        // pays neither uploads nor the driver's code for its draw states. Not more often than
        // every few frames, for a screen that keeps making pictures (a counting label). Asked for
        // too by a pass on the device (one come under a later layer, RenderDevice3D::AskWarmPass).
        const bool warm = mFrameLeftOut &&
                          (device->GetTexturesMade() != mTexturesMadeAtWarmPass || device->WarmPassAsked()) &&
                          mFramesSinceWarmPass >= kFramesBetweenWarmPasses;
        device->SetScreenDrawsWarmOnly(warm);
        mFramesSinceWarmPass = warm ? 0 : mFramesSinceWarmPass + 1;
        if (warm) {
            mTexturesMadeAtWarmPass = device->GetTexturesMade();
            ++mWarmPasses;
        }
        // A frame drawn makes what a warm pass would have.
        if (warm || !mFrameLeftOut)
            device->TakeWarmPassAsked();
    }
    if (mGraphics)
        mGraphics->BeginFrame();
}

void GameView::SetClipboardText(const std::string& text)
{
    if (mWindow)
        SDL_SetClipboardText(text.c_str());
}

bool GameView::ShowMessageBox(const std::string& title, const std::string& text)
{
    return mWindow && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), mWindow) == 0;
}

void GameView::StartTextInput()
{
    mTextInput = true;
    if (mWindow)
        SDL_StartTextInput();
}

void GameView::StopTextInput()
{
    mTextInput = false;
    if (mWindow)
        SDL_StopTextInput();
}

bool GameView::IsTextInputActive()
{
    return mTextInput;
}

void GameView::WindowToPixels(float x, float y, int32_t& px, int32_t& py) const
{
    px = static_cast<int32_t>(x);
    py = static_cast<int32_t>(y);
    if (!mWindow || !mContext)
        return;
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(mWindow, &ww, &wh);
    mContext->GetPixelSize(pw, ph);
    if (ww > 0 && wh > 0) {
        px = static_cast<int32_t>(x * static_cast<float>(pw) / static_cast<float>(ww));
        py = static_cast<int32_t>(y * static_cast<float>(ph) / static_cast<float>(wh));
    }
}

void GameView::BeforePresent()
{
    if (mFinishFrames && mContext)
        mContext->ReadPixelsRGBA(0, 0, 1, 1);
    if (mScreenshotPath.empty() || !mContext)
        return;
    int w = 0, h = 0;
    mContext->GetPixelSize(w, h);
    const std::vector<uint8_t> pixels = mContext->ReadPixelsRGBA(0, 0, w, h);
    mScreenshotTaken = !pixels.empty() && WritePngRGBA(mScreenshotPath, pixels, w, h, &mScreenshotError);
    if (pixels.empty())
        mScreenshotError = "the frame could not be read";
    mScreenshotPath.clear();
}

void GameView::Present()
{
    // Also in a frame left out: what is drawn over the screens runs its course as theirs does.
    if (mDrawnOver && mGraphics)
        mDrawnOver();
    // Everything batched reaches the framebuffer before a screenshot reads it.
    if (mGraphics)
        mGraphics->GetRenderDevice3DES()->Flush(RenderDevice3D::kFlushEndScene);
    if (mFrameLeftOut) {
        // Nothing reached the screen: there is nothing to show.
        ++mFramesLeftOut;
        return;
    }
    ++mFramesDrawn;
    if (mContext) {
        int w = 0, h = 0;
        mContext->GetPixelSize(w, h);
        mWebPage->Draw(w, h);
        if (mLoadingScreen->IsShown()) {
            std::uint64_t version = 0;
            const std::vector<std::uint8_t>& picture = mLoadingScreen->Frame(w, h, version);
            mWebPage->DrawPicture(picture, w, h, version, w, h);
        }
    }
    BeforePresent();
    if (mGraphics)
        mGraphics->Present();
    else if (mContext)
        mContext->SwapBuffers();
}

bool WritePngRGBA(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
                  std::string* error)
{
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        if (error)
            *error = "bad picture size";
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (error)
            *error = "cannot write " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // The fastest compression and no row filters: a scripted run writes a picture every few
        // frames, and with the library's defaults (level 6, each row tried with all five filters)
        // writing them was over a third of such a run's processor time; reading them back is also
        // quicker without the filters to undo. The files are somewhat larger.
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y)
            png_write_row(png, const_cast<png_bytep>(rgba.data() + static_cast<std::size_t>(y) * width * 4));
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    const bool closed = std::fclose(file) == 0;
    if ((!ok || !closed) && error)
        *error = "PNG writing failed";
    return ok && closed;
}

} // namespace Tavo
