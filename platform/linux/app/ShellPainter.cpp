/*
 * Draws solid rectangles through the view's render device, or through GL clears when there is
 * none. Begin comes first, because the GL path of Fill needs the height it stores to turn
 * top-based rows into GL's bottom-based ones.
 */
#include "platform/linux/app/ShellPainter.h"

#include <GLES2/gl2.h>

#include "TavoAppFramework/gles2/iPhoneOSRenderDeviceES20.h"
#include "platform/linux/GameView.h"

namespace Tavo {

bool ShellPainter::Begin(int32_t& width, int32_t& height)
{
    // Zeroed first, so a caller without a view gets 0 by 0 along with false.
    width = height = 0;
    if (!mView)
        return false;
    mView->GetPixelSize(width, height);
    mWidth = width;
    mHeight = height;
    if (width <= 0 || height <= 0)
        return false;
    if (!mView->GetRenderDevice())
        glViewport(0, 0, width, height);
    return true;
}

void ShellPainter::Clear(uint8_t r, uint8_t g, uint8_t b)
{
    if (iPhoneOSRenderDeviceES20* device = mView ? mView->GetRenderDevice() : nullptr) {
        device->ClearColor(Color(r, g, b));
        return;
    }
    glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ShellPainter::Fill(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b)
{
    // glScissor rejects negative sizes and keeps its old box, so the clear would then paint the
    // wrong area.
    if (width <= 0 || height <= 0)
        return;
    if (iPhoneOSRenderDeviceES20* device = mView ? mView->GetRenderDevice() : nullptr) {
        device->FillRect(Rect(x, y, width, height), Color(r, g, b), 0);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, mHeight - y - height, width, height);  // GL counts rows from the bottom
    glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

} // namespace Tavo
