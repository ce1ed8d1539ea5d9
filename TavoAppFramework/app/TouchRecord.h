#pragma once

#include <cstdint>

namespace Tavo {

// Screen orientations as the framework counts them.
enum Orientation : int32_t {
    kOrientationPortrait = 1,
    kOrientationPortraitUpsideDown = 2,
    kOrientationLandscapeRight = 3,
    kOrientationLandscapeLeft = 4,
};

// Swipe directions handed to the application.
enum SwipeDirection : int32_t {
    kSwipeUp = 0,
    kSwipeDown = 1,
    kSwipeLeft = 2,
    kSwipeRight = 3,
    kSwipeNone = -1,
};

// Touch phases as the shell reports them.
enum TouchPhase : int32_t {
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCancelled = 4,
};

// One finger (or the mouse) as the shell hands it to the app driver. The id
// stays the same from the touch's beginning to its end and is the only field
// the driver compares; positions are in pixels of the game view.
struct TouchRecord {
    uintptr_t id = 0;
    uintptr_t event = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t previousX = 0;
    int32_t previousY = 0;
    uint64_t tapCount = 0;
    double timestamp = 0.0;
    int32_t phase = kTouchBegan;
    float force = 0.0f;
    float maximumForce = 0.0f;
};

} // namespace Tavo
