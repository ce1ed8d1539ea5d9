/*
 * Paints the black loading picture with its spinner and keeps it between calls, repainting only
 * when the size or the spinner step has changed.
 */
#include "platform/linux/video/ShellLoadingScreen.h"

#include <algorithm>

#include "platform/linux/web/BrowserCover.h"

namespace Tavo {

const std::vector<std::uint8_t>& ShellLoadingScreen::Frame(int width, int height, std::uint64_t& version)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    // The first call leaves the step at 0: mCalls has just become 1, so the second test fails.
    if (mCalls++ % BrowserCover::kCallsPerStep == 0 && mCalls > 1)
        mStep = (mStep + 1) % BrowserCover::kSpokes;
    if (width != mWidth || height != mHeight || mDrawnStep != mStep) {
        mWidth = width;
        mHeight = height;
        // Opaque black, then the spinner.
        mPicture.assign(static_cast<std::size_t>(width) * height * 4, 0);
        for (std::size_t at = 3; at < mPicture.size(); at += 4)
            mPicture[at] = 255;
        BrowserCover::DrawSpinner(mPicture, width, height, mStep);
        mDrawnStep = mStep;
        ++mVersion;
    }
    version = mVersion;
    return mPicture;
}

} // namespace Tavo
