/*
 * Sets up the display for OpenGL ES drawing and brackets each frame around one render device. Init
 * settles the content scale, pixel size and aspect ratio, then ResetScreenImages builds the images
 * that stand for the screen and hands them to the device. BeginFrame selects and clears them
 * again; Present draws what is still batched, copies an offscreen screen to the window and swaps.
 * CreateMesh and RemoveMemoryImage hold a recursive mutex, and the render device is given the same
 * one.
 */
#include "TavoAppFramework/gles2/iPhoneOSGraphicsDriver.h"

#include <GLES2/gl2.h>

#include <numeric>

#include "TavoAppFramework/gles2/Mesh.h"
#include "TavoAppFramework/resources/ResourceManager.h"

namespace Tavo {

iPhoneOSGraphicsDriver::iPhoneOSGraphicsDriver(GLViewHost* host)
    : mHost(host), mRenderDevice(std::make_unique<iPhoneOSRenderDeviceES20>(host, &mMutex))
{
}

iPhoneOSGraphicsDriver::~iPhoneOSGraphicsDriver()
{
    // Screen images go first, while the device that holds their records still exists.
    if (mScreenImage != nullptr)
        mRenderDevice->ReleaseImage(mScreenImage.get());
    if (mOffscreenScreenImage != nullptr)
        mRenderDevice->ReleaseImage(mOffscreenScreenImage.get());
    mScreenImage.reset();
    mOffscreenScreenImage.reset();
    if (ImageHost::GetInstance() == this)
        ImageHost::SetInstance(nullptr);
    if (DeviceImageDriver::GetInstance() == this)
        DeviceImageDriver::SetInstance(nullptr);
}

bool iPhoneOSGraphicsDriver::Init(int)
{
    int logicalWidth = 0;
    int logicalHeight = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    mHost->GetLogicalSize(logicalWidth, logicalHeight);
    mHost->GetMainScreenBounds(screenWidth, screenHeight);
    if (mHost->ViewSupportsContentScale()) {
        // A view that fits the screen in both directions keeps scale 1. Otherwise the widths
        // decide: 640 logical units on a screen 320 wide give 2. A screen width of 0 or less also
        // gives 1, which avoids the division.
        mContentScale = (logicalWidth <= screenWidth && logicalHeight <= screenHeight) ||
                                screenWidth <= 0
                            ? 1.0f
                            : static_cast<float>(logicalWidth) / static_cast<float>(screenWidth);
        mHost->SetViewContentScale(mContentScale);
    }
    mHost->GetViewPixelSize(mDisplayWidth, mDisplayHeight);
    // 960 x 640 has the divisor 320 and is kept as 3:2. Two zero sizes have the divisor 0, and the
    // ratio then falls back to 1:1.
    const int divisor = std::gcd(mDisplayWidth, mDisplayHeight);
    mAspectNumerator = divisor != 0 ? mDisplayWidth / divisor : 1;
    mAspectDenominator = divisor != 0 ? mDisplayHeight / divisor : 1;
    mDriverFlags = 0;
    mRenderDevice->SetDriverFlags(mDriverFlags);
    // The device must know the size before ResetScreenImages runs, because SelectScreenTarget lays
    // out the screen's viewport from it.
    mRenderDevice->SetScreenSize(mDisplayWidth, mDisplayHeight);
    ResetScreenImages();
    return mRenderDevice->IsReady();
}

std::unique_ptr<DeviceImage> iPhoneOSGraphicsDriver::MakeScreenImage()
{
    auto image = std::make_unique<DeviceImage>(this, this);
    image->mFlags |= kImageFlag_RenderTarget;
    image->mWidth = mDisplayWidth;
    image->mHeight = mDisplayHeight;
    image->ForceTransparencyFlags(false, false);
    return image;
}

void iPhoneOSGraphicsDriver::ResetScreenImages()
{
    mHost->MakeGLContextCurrent();
    mRenderDevice->SetRenderTarget(nullptr);
    // The old images are kept while size, opacity and flags still match and the host's wish for an
    // offscreen screen is unchanged. One difference replaces both images.
    const bool keep = mScreenImage != nullptr && mScreenImage->mWidth == mDisplayWidth &&
                      mScreenImage->mHeight == mDisplayHeight && !mScreenImage->mHasPartialAlpha &&
                      !mScreenImage->mHasTransparency &&
                      (mScreenImage->mFlags & ~static_cast<std::uint32_t>(kImageFlag_RenderTarget)) == 0 &&
                      (mOffscreenScreenImage != nullptr) == mHost->WantsOffscreenScreen();
    if (!keep) {
        if (mScreenImage != nullptr) {
            mRenderDevice->ReleaseImage(mScreenImage.get());
            mScreenImage.reset();
        }
        if (mOffscreenScreenImage != nullptr) {
            mRenderDevice->ReleaseImage(mOffscreenScreenImage.get());
            mOffscreenScreenImage.reset();
        }
        mScreenImage = MakeScreenImage();
        if (mHost->WantsOffscreenScreen()) {
            mOffscreenScreenImage = MakeScreenImage();
            // Prepared at once, so that its record exists when SelectScreenTarget reads the
            // framebuffer from it. The main screen image gets its record there instead.
            mRenderDevice->PrepareImage(mOffscreenScreenImage.get());
        }
    }
    mRenderDevice->SelectScreenTarget(mScreenImage.get(), mOffscreenScreenImage.get());
}

void iPhoneOSGraphicsDriver::BeginFrame()
{
    mRenderDevice->SelectScreenTarget(mScreenImage.get(), mOffscreenScreenImage.get());
}

DeviceImage* iPhoneOSGraphicsDriver::GetScreenImage()
{
    Image* target = mRenderDevice->GetScreenTarget();
    return target != nullptr ? target->ToDeviceImage() : nullptr;
}

bool iPhoneOSGraphicsDriver::Present()
{
    mRenderDevice->Flush(RenderDevice3D::kFlushEndScene);
    // The flush above closed the scene. This bind opens a new one for the offscreen copy, and the
    // second flush draws and closes it before the swap.
    mRenderDevice->BindFramebuffer(0);
    Image* target = mRenderDevice->GetScreenTarget();
    if (target != nullptr && target == mOffscreenScreenImage.get())
        mRenderDevice->DrawImageToFramebuffer(target, 0, 0, target->mWidth, target->mHeight);
    mRenderDevice->Flush(RenderDevice3D::kFlushEndScene);
    mHost->SwapBuffers();
    int logicalWidth = 0;
    int logicalHeight = 0;
    mHost->GetLogicalSize(logicalWidth, logicalHeight);
    // Runs after the swap, so the black goes into the next buffer and not over the frame just
    // shown.
    if (mHost->IsRotating() ||
        (mScreenImage != nullptr &&
         (logicalWidth < mScreenImage->mWidth || logicalHeight < mScreenImage->mHeight))) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    return true;
}

std::unique_ptr<Mesh> iPhoneOSGraphicsDriver::CreateMesh(const std::string& fileName,
                                                          MeshListener* listener,
                                                          std::string* error)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    auto mesh = std::make_unique<Mesh>(this);
    mesh->SetListener(listener);
    mesh->mFileName = fileName;
    if (!mRenderDevice->LoadMesh(mesh.get())) {
        // The text is copied out here because the mesh that holds it is destroyed on return.
        if (error != nullptr)
            *error = mesh->mLoadError;
        mesh->SetListener(nullptr);
        return nullptr;
    }
    return mesh;
}

void iPhoneOSGraphicsDriver::RemoveMemoryImage(MemoryImage* image)
{
    std::lock_guard<std::recursive_mutex> lock(GetImageLock());
    ForgetImage(image);
    mRenderDevice->ReleaseImage(image);
}

void iPhoneOSGraphicsDriver::ReleaseImageData(Image* image)
{
    mRenderDevice->ReleaseImage(image);
}

void iPhoneOSGraphicsDriver::RemoveUngroupedSharedImage(Image* image)
{
    // Left in the table, the record would hand out the destroyed image to the next asker.
    if (ResourceManager* manager = GetAppResourceManager())
        manager->RemoveUngroupedSharedImage(image->mFilePath);
}

}  // namespace Tavo
