#pragma once

// Numbered messages of the screen framework (payload of 54..61: the view's name as a C string).
namespace ScreenMessage {
constexpr int kPopScene = 2;
constexpr int kLoaderAppeared = 4;
constexpr int kLoaderJobsDone = 5;
constexpr int kSceneShown = 54;
constexpr int kSceneClosed = 55;
constexpr int kPopupShown = 56;
constexpr int kPopupClosed = 57;
constexpr int kPopupClosedUnhandled = 58;
constexpr int kPopupAttached = 59;
constexpr int kSceneAttached = 60;
constexpr int kSceneHiding = 61;
constexpr int kTouchBegan = 76;
// Sent by the application for every touch that ends, before the engine handles it (payload: the touch record).
constexpr int kTouchEnded = 77;
constexpr int kCurrencyPanelFocus = 81;
constexpr int kCurrencyPanelUnfocus = 82;
constexpr int kCurrencyPanelReleased = 83;
constexpr int kViewUnloaded = 102;
constexpr int kServerSelected = 133;
constexpr int kTooltipHidden = 169;
} // namespace ScreenMessage

// Sends a message at once through the process-wide dispatcher (nothing when there is none).
void SendScreenMessage(int id, void* payload = nullptr);
void PostScreenMessage(int id);
