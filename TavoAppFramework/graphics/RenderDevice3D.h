#pragma once

#include <cstdint>

#include "TavoAppFramework/graphics/RenderDevice.h"

namespace Tavo {

class Graphics;
class TavoMatrix4;

// A render device that also has the 3-D side: scenes, textures of images, render states and a
// stack of 2-D transforms. The hardware device implements it; the names follow the same rule
// as RenderDevice (one set of names, declared here).
//
// Compare functions use the numbering 1 never, 2 less, 3 equal, 4 less-or-equal, 5 greater,
// 6 not-equal, 7 greater-or-equal, 8 always (test off). Blend modes: 1 zero, 2 one,
// 5 source alpha, 6 one minus source alpha (see Graphics3D::BlendMode); 0xFFFF means no
// override.
class RenderDevice3D : public RenderDevice {
public:
    // Capability bits.
    static constexpr std::uint32_t kCapPixelShaders = 0x2;
    static constexpr std::uint32_t kCapVertexShaders = 0x4;
    // Flush flags.
    static constexpr std::uint32_t kFlushBatch = 0x1;
    static constexpr std::uint32_t kFlushEndScene = 0x2;
    static constexpr std::uint32_t kFlushStates = 0x10;

    RenderDevice3D* GetRenderDevice3D() override { return this; }

    // Draws what is batched (and with kFlushEndScene ends the frame's scene).
    virtual bool Flush(std::uint32_t flags) = 0;
    virtual std::uint32_t GetCapabilities() = 0;
    virtual void GetScreenSize(int& width, int& height) = 0;
    virtual bool IsInScene() = 0;

    // Builds or refreshes the image's textures; false when they cannot be made.
    virtual bool PrepareImage(MemoryImage* image) = 0;
    // Forgets the image and its textures.
    virtual void ReleaseImage(Image* image) = 0;
    // Reads the texture back into the image's pixels; false when the device cannot.
    virtual bool ReadBackImage(MemoryImage* image) = 0;
    // Null binds the default target again.
    virtual bool SetRenderTarget(Image* image) = 0;
    // Pixel copies between the current target and a render-target image of its size, the
    // rectangle (target pixels, y down) in the same place in both, every channel as it is: what
    // is drawn so far into the image, or the image's pixels back onto the target. The image
    // serves only such copies (its pixels lie in the target's own row order). False when the
    // device cannot copy so.
    // A frame nobody looks at that the device draws as a warm pass: its draws reach the driver
    // without touching a pixel, and nothing is copied from or onto the screen (see the GL
    // device). While KeepScreenDraws is on, the screen's draws, clears and copies are made for
    // real, for what a caller keeps in a picture of its own (the layers under a popup's scrim).
    virtual bool IsWarmPass() const { return false; }
    // Asks that the next frame nobody looks at be a warm pass, though no picture was made: a
    // caller whose own picture of the screen's layers is made only in one (see the GL device).
    virtual void AskWarmPass() {}
    virtual void KeepScreenDraws(bool keep) { (void)keep; }
    virtual bool CopyTargetToImage(MemoryImage* image, const Rect& rect)
    {
        (void)image;
        (void)rect;
        return false;
    }
    virtual bool CopyImageToTarget(MemoryImage* image, const Rect& rect)
    {
        (void)image;
        (void)rect;
        return false;
    }

    // 2-D transform stack. With concatenate and a non-empty stack the pushed entry is
    // top x matrix (the new matrix acts first).
    virtual void PushTransform(const TavoMatrix3& matrix, bool concatenate) = 0;
    virtual void PopTransform() = 0;
    // Pops into matrix; false (matrix unchanged) on an empty stack.
    virtual bool PopTransformInto(TavoMatrix3& matrix) = 0;

    virtual void SetBltDepth(float z) = 0;
    virtual void ClearColor(const Color& color) = 0;
    virtual void ClearDepth() = 0;
    virtual void SetDepthTest(int compareFunction, bool writeEnable) = 0;
    virtual void SetAlphaTest(int compareFunction, int reference) = 0;
    virtual void SetColorWriteMask(bool red, bool green, bool blue, int alpha) = 0;
    virtual void SetBlendOverride(int sourceMode, int destMode) = 0;
    virtual void SetCullMode(int mode) = 0;
    // Null matrices mean identity.
    virtual void SetWorldTransform(const TavoMatrix4* matrix) = 0;
    virtual void SetViewTransform(const TavoMatrix4* matrix) = 0;
    virtual void SetProjectionTransform(const TavoMatrix4* matrix) = 0;
    virtual void SetViewportRect(int x, int y, int width, int height, float minZ,
                                 float maxZ) = 0;
    // Null unbinds the stage; false when the image's textures cannot be made.
    virtual bool SetTextureImage(int stage, Image* image) = 0;
    virtual void SetTextureWrap(int stage, bool repeatS, bool repeatT) = 0;
    virtual void SetTextureFilter(int stage, bool linear) = 0;
    // Draws caller vertices of the given format and primitive kind (1 points, 2 lines,
    // 3 line strip, 4 triangles, 5 strip, 6 fan); count is in primitives.
    virtual void DrawUserPrimitive(std::uint32_t vertexFormat, int primitiveKind,
                                   const void* vertices, int count, const Color& color,
                                   int drawMode, bool linearFilter, float offsetX,
                                   float offsetY) = 0;
};

// The 3-D side of a graphics context whose device is a 3-D device. Each operation but
// SupportsPixelShaders first makes the context's handle current on the device.
class Graphics3D {
public:
    enum BlendMode : int {
        Blend_Zero = 1,
        Blend_One = 2,
        Blend_SrcColor = 3,
        Blend_InvSrcColor = 4,
        Blend_SrcAlpha = 5,
        Blend_InvSrcAlpha = 6,
        Blend_DestColor = 9,
        Blend_InvDestColor = 10,
        Blend_SrcAlphaSaturate = 11,
        Blend_NoOverride = 0xFFFF,
    };

    Graphics3D(Graphics* graphics, RenderDevice3D* device, RenderContextHandle handle)
        : mGraphics(graphics), mDevice(device), mHandle(handle) {}

    Graphics* GetGraphics() const { return mGraphics; }
    RenderDevice3D* GetDevice() const { return mDevice; }

    bool SupportsPixelShaders() const;
    void PushTransform(const TavoMatrix3& matrix, bool concatenate);
    void PopTransform();
    void ClearColorBuffer(const Color& color);
    // Depth-mask techniques: 0 plain drawing at depthWhenTesting; 1 write depth only (colour
    // unchanged); 2 write depth and colour; 3 draw where depth >= stored; 4 draw where
    // depth <= stored. Other modes only make the handle current.
    void SetMaskMode(int mode, int alphaRef, float depthWhenWriting, float depthWhenTesting);

private:
    Graphics* mGraphics;
    RenderDevice3D* mDevice;
    RenderContextHandle mHandle;
};

}  // namespace Tavo
