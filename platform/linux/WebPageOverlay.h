#pragma once
// Draws the web page in front (see EngineWebPage::front) over the finished frame of the game's
// screens, stretched to the whole view, with the page's own transparency. It leaves the GL state
// the game's render device keeps as it found it, so the device's next frame draws as before.
#include <cstdint>

namespace Tavo {

class WebPageOverlay {
public:
    WebPageOverlay() = default;
    ~WebPageOverlay();
    WebPageOverlay(const WebPageOverlay&) = delete;
    WebPageOverlay& operator=(const WebPageOverlay&) = delete;

    // With the view's context current, at the end of a frame: draws the front page if there is
    // one and it has painted. False when there was nothing to draw.
    bool Draw(int viewWidth, int viewHeight);
    // Frees the GL objects; the view's context must be current.
    void Release();

private:
    bool Prepare();

    unsigned int mProgram = 0;
    unsigned int mTexture = 0;
    int mTextureWidth = 0;
    int mTextureHeight = 0;
    std::uint64_t mUploadedFrame = 0;
    const void* mUploadedPage = nullptr;
    bool mFailed = false;
};

} // namespace Tavo
