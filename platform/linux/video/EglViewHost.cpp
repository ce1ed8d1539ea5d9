/*
 * Answers size and projection queries from the EGL context's current pixel size, so both follow a
 * resized window; the logical size is its own only when both dimensions are positive, and the
 * pixel size otherwise.
 */
#include "platform/linux/video/EglViewHost.h"

namespace Tavo {

EglViewHost::EglViewHost(EglContext* context) : mContext(context) {}

void EglViewHost::GetViewPixelSize(int& width, int& height)
{
    mContext->GetPixelSize(width, height);
}

const float* EglViewHost::GetScreenProjection()
{
    int width = 0;
    int height = 0;
    mContext->GetPixelSize(width, height);
    MakeScreenProjection(width, height, mProjection);
    return mProjection;
}

void EglViewHost::GetLogicalSize(int& width, int& height)
{
    if (mLogicalWidth > 0 && mLogicalHeight > 0) {
        width = mLogicalWidth;
        height = mLogicalHeight;
    } else {
        mContext->GetPixelSize(width, height);
    }
}

}  // namespace Tavo
