#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "TavoAppFramework/gles2/DeviceImage.h"
#include "TavoAppFramework/gles2/GLViewHost.h"
#include "TavoAppFramework/gles2/Mesh.h"
#include "TavoAppFramework/gles2/iPhoneOSRenderDeviceES20.h"
#include "TavoAppFramework/graphics/ImageHost.h"

namespace Tavo {

// The display side of the framework on OpenGL ES 2: owns the render device, the screen images
// (device images that stand for the framebuffer, plus an offscreen copy when the app asks for
// one), the display size and one recursive mutex. The platform calls BeginFrame before anything
// is drawn and Present when the frame is complete.
//
// It is also what images need of the application (ImageHost: the render device, texture release)
// and of the driver (DeviceImageDriver: it draws in hardware and makes no native surfaces, so
// device images always take their memory path). Images made while it is the installed image
// host keep a pointer to it, so it must outlive them (the application keeps it for the process).
class iPhoneOSGraphicsDriver : public DeviceImageDriver, public ImageHost, public MeshRegistry {
public:
    // host is not owned; the GL context must be current.
    explicit iPhoneOSGraphicsDriver(GLViewHost* host);
    ~iPhoneOSGraphicsDriver() override;

    // Sets the content scale and display size and builds the screen images. False (with the
    // reason in GetInitError) when the device's built-in programs could not be built.
    bool Init(int orientation = 0);
    const std::string& GetInitError() const { return mRenderDevice->GetInitError(); }
    void ResetScreenImages();
    void BeginFrame();
    bool Present();

    iPhoneOSRenderDeviceES20* GetRenderDevice3DES() { return mRenderDevice.get(); }
    DeviceImage* GetScreenImage();
    DeviceImage* GetOffscreenScreenImage() { return mOffscreenScreenImage.get(); }
    int GetDisplayWidth() const { return mDisplayWidth; }
    int GetDisplayHeight() const { return mDisplayHeight; }
    // Display aspect as a reduced ratio.
    int GetAspectNumerator() const { return mAspectNumerator; }
    int GetAspectDenominator() const { return mAspectDenominator; }
    float GetContentScale() const { return mContentScale; }
    int GetDriverFlags() const { return mDriverFlags; }
    void SetDriverFlags(int flags) { mDriverFlags = flags; }
    std::recursive_mutex& GetMutex() { return mMutex; }

    // A mesh loaded from fileName, or null (nothing left behind, the reason in error) when it
    // does not load. Made under the driver's mutex: loading it loads its textures.
    std::unique_ptr<Mesh> CreateMesh(const std::string& fileName, MeshListener* listener,
                                     std::string* error = nullptr);
    // MeshRegistry: every mesh announces itself; the driver keeps no list of them.
    void AddMesh(Mesh*) override {}
    void RemoveMesh(Mesh*) override {}

    // DeviceImageDriver.
    bool IsHardwareRendering() override { return true; }
    bool IsSoftwareRendering() override { return false; }
    NativeSurface* CreateNativeSurface() override { return nullptr; }
    const NativeDisplay* GetNativeDisplay() override { return &mNativeDisplay; }

    // ImageHost: every live memory image is tracked for the image broadcasts.
    void AddMemoryImage(MemoryImage* image) override { TrackImage(image); }
    void RemoveMemoryImage(MemoryImage* image) override;
    RenderDevice3D* GetRenderDevice() override { return mRenderDevice.get(); }
    std::uint32_t GetRenderFlags() override { return static_cast<std::uint32_t>(mDriverFlags); }
    void ReleaseImageData(Image* image) override;
    // The application's resource manager forgets the image it kept outside any group.
    void RemoveUngroupedSharedImage(Image* image) override;

private:
    std::unique_ptr<DeviceImage> MakeScreenImage();

    GLViewHost* mHost;
    std::recursive_mutex mMutex;
    std::unique_ptr<iPhoneOSRenderDeviceES20> mRenderDevice;
    NativeDisplay mNativeDisplay;  // all zero: this driver draws no software surfaces
    int mDriverFlags = 0x10;
    int mDisplayWidth = 0;
    int mDisplayHeight = 0;
    int mAspectNumerator = 1;
    int mAspectDenominator = 1;
    float mContentScale = 1.0f;
    std::unique_ptr<DeviceImage> mScreenImage;
    std::unique_ptr<DeviceImage> mOffscreenScreenImage;
};

}  // namespace Tavo
