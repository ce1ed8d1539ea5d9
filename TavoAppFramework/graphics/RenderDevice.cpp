/*
 * Default drawing operations built on the virtual FillRect, so they draw in whatever way the
 * device fills.
 */
#include "TavoAppFramework/graphics/RenderDevice.h"

namespace Tavo {

void RenderDevice::DrawRect(const Rect& rect, const Color& color, int drawMode) {
    FillRect(Rect(rect.mX, rect.mY, rect.mWidth + 1, 1), color, drawMode);
    FillRect(Rect(rect.mX, rect.mY + rect.mHeight, rect.mWidth + 1, 1), color, drawMode);
    // For positive sizes the sides skip the corner rows, so no pixel is blended twice: height 5
    // gives rows y + 1 to y + 4.
    FillRect(Rect(rect.mX, rect.mY + 1, 1, rect.mHeight - 1), color, drawMode);
    FillRect(Rect(rect.mX + rect.mWidth, rect.mY + 1, 1, rect.mHeight - 1), color, drawMode);
}

void RenderDevice::FillScanLines(const ScanLineSpan* spans, int spanCount, const Color& color,
                                 int drawMode) {
    for (int i = 0; i < spanCount; ++i)
        FillRect(Rect(spans[i].mX, spans[i].mY, spans[i].mWidth, 1), color, drawMode);
}

NullRenderDevice& NullRenderDevice::Instance() {
    static NullRenderDevice instance;
    return instance;
}

}  // namespace Tavo
