#pragma once
// The app driver's loading screen, shown while the game cannot draw (its resources being
// reloaded): the whole view black, with a large white activity indicator turning at its middle.
// Shown twice it is still one screen; hidden once it is gone.
#include <cstdint>
#include <vector>

namespace Tavo {

class ShellLoadingScreen {
public:
    void Show() { mShown = true; }
    void Hide() { mShown = false; }
    bool IsShown() const { return mShown; }
    // The picture for the next drawn frame, of `width` × `height` (RGBA rows, top first,
    // premultiplied); its spinner turns a step every few frames. `version` changes with it.
    const std::vector<std::uint8_t>& Frame(int width, int height, std::uint64_t& version);
    int SpinnerStep() const { return mStep; }

private:
    bool mShown = false;
    int mWidth = 0;
    int mHeight = 0;
    int mCalls = 0;
    int mStep = 0;
    int mDrawnStep = -1;
    std::uint64_t mVersion = 0;
    std::vector<std::uint8_t> mPicture;
};

} // namespace Tavo
