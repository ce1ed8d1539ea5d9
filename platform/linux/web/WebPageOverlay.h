#pragma once
// Draws the web page in front (see EngineWebPage::front) over the finished frame of the game's
// screens, stretched to the whole view, with the page's own transparency, and over it what its
// browser lays on it (EngineWebPage::Cover: the loading screen, which hides the page, or the close
// button). It leaves the GL state
// the game's render device keeps as it found it, so the device's next frame draws as before.
#include <cstdint>
#include <vector>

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
    // The same context and moment: draws a picture of its own size (RGBA rows, top first,
    // premultiplied) over the whole view, uploaded again only when `version` changes.
    bool DrawPicture(const std::vector<std::uint8_t>& pixels, int width, int height, std::uint64_t version,
                     int viewWidth, int viewHeight);
    // Frees the GL objects; the view's context must be current.
    void Release();

private:
    // One picture drawn over the game's frame, with what it was last uploaded from.
    struct Layer {
        unsigned int texture = 0;
        int width = 0;
        int height = 0;
        std::uint64_t version = 0;
        const void* source = nullptr;
    };
    bool Prepare();
    // Sets the state every drawing of a layer uses.
    void Begin(int viewWidth, int viewHeight);
    // Binds the layer's texture, uploading the pixels first when they are new.
    static bool Upload(Layer& layer, const std::vector<std::uint8_t>& pixels, int width, int height,
                       const void* source, std::uint64_t version);

    unsigned int mProgram = 0;
    Layer mPage;
    Layer mCover;
    Layer mPicture;
    bool mFailed = false;
};

} // namespace Tavo
