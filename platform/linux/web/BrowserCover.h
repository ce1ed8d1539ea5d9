#pragma once
// The in-app browser's own parts over its page, drawn as a picture of the page's size (RGBA rows,
// top first, premultiplied alpha, the page's own form): while the first page loads, the loading
// screen (the browser's background pattern, a turning spinner, "Loading..." and the close button
// in the top right corner) hides the page; once it has loaded, the close button alone stays over
// it where the browser keeps it. Sizes follow a 320-point-wide screen, scaled to the page.
#include <cstdint>
#include <functional>
#include <vector>

namespace Tavo {

class BrowserCover {
public:
    struct Box {
        int x = 0, y = 0, width = 0, height = 0;
        bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    };

    BrowserCover(int width, int height);

    // The loading screen for the next drawn frame: each call turns the spinner on by a step every
    // kCallsPerStep calls. `version` changes whenever the picture does.
    const std::vector<std::uint8_t>& LoadingScreen(std::uint64_t& version);
    // The close button alone, over a transparent page.
    const std::vector<std::uint8_t>& CloseButtonOnly(std::uint64_t& version);

    // A touch on the cover, in page pixels (a press, a move or a release): the close button glows
    // while a touch that went down on it stays on it; true when this one closes, released on the
    // button it went down on.
    bool Touch(bool down, bool up, int x, int y);
    bool IsCloseButtonPressed() const { return mPressed; }

    Box CloseButton() const;
    // A large white activity indicator's square (37 points) at the middle of a page, and the
    // indicator drawn there, its brightest spoke at `step` (0 to kSpokes - 1).
    static Box Spinner(int width, int height);
    static void DrawSpinner(std::vector<std::uint8_t>& rgba, int width, int height, int step);
    Box Spinner() const { return Spinner(mWidth, mHeight); }
    Box Label() const;
    int SpinnerStep() const { return mStep; }
    static constexpr int kSpokes = 12;
    static constexpr int kCallsPerStep = 3;

private:
    void Compose(std::vector<std::uint8_t>& out, bool loading);
    void DrawCloseButton(std::vector<std::uint8_t>& out, bool pressed);
    void DrawLabel(std::vector<std::uint8_t>& out);

    int mWidth;
    int mHeight;
    double mScale;
    int mCalls = 0;
    int mStep = 0;
    bool mPressed = false;
    bool mPressBegan = false;
    std::uint64_t mVersion = 1;
    // The loading screen without its spinner, composed once for each look of the close button.
    std::vector<std::uint8_t> mLoadingBase;
    bool mBasePressed = false;
    std::vector<std::uint8_t> mLoading;
    std::vector<std::uint8_t> mButtonOnly;
    bool mButtonOnlyPressed = false;
    int mLoadingStep = -1;
    bool mLoadingPressed = false;
};

} // namespace Tavo
