/*
 * Forwards 3-D state changes to the render device, each after making this object's own handle the
 * current context, so the change applies there and not to whichever context was set before. Only
 * the capability query skips that step. Mask modes become alpha test, depth test, blit depth and
 * blend override settings through one table.
 */
#include "TavoAppFramework/graphics/RenderDevice3D.h"

namespace Tavo {

bool Graphics3D::SupportsPixelShaders() const {
    return (mDevice->GetCapabilities() & RenderDevice3D::kCapPixelShaders) != 0;
}

void Graphics3D::PushTransform(const TavoMatrix3& matrix, bool concatenate) {
    mDevice->SetCurrentContext(&mHandle);
    mDevice->PushTransform(matrix, concatenate);
}

void Graphics3D::PopTransform() {
    mDevice->SetCurrentContext(&mHandle);
    mDevice->PopTransform();
}

void Graphics3D::ClearColorBuffer(const Color& color) {
    mDevice->SetCurrentContext(&mHandle);
    mDevice->ClearColor(color);
}

void Graphics3D::SetMaskMode(int mode, int alphaRef, float depthWhenWriting,
                             float depthWhenTesting) {
    mDevice->SetCurrentContext(&mHandle);
    struct MaskRow {
        int alphaFunc;
        bool alphaUsesRef;
        int depthFunc;
        bool depthWrite;
        bool writesDepth;  // blit depth: depthWhenWriting, else depthWhenTesting
        int srcBlend;
        int destBlend;
    };
    static const MaskRow kRows[] = {
        {8, false, 8, false, false, Blend_NoOverride, Blend_NoOverride},
        {5, true, 8, true, true, Blend_Zero, Blend_One},
        {5, true, 8, true, true, Blend_NoOverride, Blend_NoOverride},
        {5, false, 7, false, false, Blend_NoOverride, Blend_NoOverride},
        {5, false, 4, false, false, Blend_NoOverride, Blend_NoOverride},
    };
    // An out-of-range mode leaves the mask settings as they were.
    if (mode < 0 || mode >= static_cast<int>(sizeof(kRows) / sizeof(kRows[0])))
        return;
    const MaskRow& row = kRows[mode];
    // Modes 1 and 2 pass alphaRef and send depthWhenWriting. Mode 1 also blends Zero/One, which
    // keeps the destination colour while depth is written.
    mDevice->SetAlphaTest(row.alphaFunc, row.alphaUsesRef ? alphaRef : 0);
    mDevice->SetDepthTest(row.depthFunc, row.depthWrite);
    mDevice->SetBltDepth(row.writesDepth ? depthWhenWriting : depthWhenTesting);
    mDevice->SetBlendOverride(row.srcBlend, row.destBlend);
}

}  // namespace Tavo
