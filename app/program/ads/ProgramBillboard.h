#pragma once

// The main menu's billboard: the surface the game's native in-game ad is drawn on. The hub is the
// one screen every player comes back to between rounds, and the strip under its feature buttons
// holds nothing else, so the ad covers no control and no round in play. While the menu is on the
// scene and the ads may run (the player answered the consent questions, the ads SDK is up), the
// billboard's channel is loaded through the ads SDK ("nativeAd"); the channel's picture, which
// comes as RGBA pixels with the SDK's "contentUpdated" event, becomes an engine texture drawn as a
// picture on the menu, and once it is on screen the SDK is told that it is fully visible (the
// native-ad client then counts its impression). A channel with no ad (default content) draws
// nothing. When the menu leaves, the picture goes and the channel is discarded; the next visit
// loads a new one.

#include <functional>
#include <memory>
#include <string>

namespace cocos2d {
class Node;
class Sprite;
}  // namespace cocos2d
namespace vokads {
class IAdvertising;
struct PlacementEvent;
}  // namespace vokads

namespace Tavo {

class ProgramBillboard {
public:
    static constexpr const char* kPlacement = "MainMenu_Billboard";
    // The channel's size in the menu's pixels, and where its middle is on the menu (from the
    // menu's lower left corner).
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 64;
    static constexpr float kCentreX = 320.0f;
    static constexpr float kCentreY = 44.0f;

    // `ads`: the ads SDK's object, none before the SDKs started.
    explicit ProgramBillboard(std::function<std::shared_ptr<vokads::IAdvertising>()> ads);
    ~ProgramBillboard();
    ProgramBillboard(const ProgramBillboard&) = delete;
    ProgramBillboard& operator=(const ProgramBillboard&) = delete;

    // The menu's node while it is on the scene; null once it left. Main thread.
    void Attach(cocos2d::Node* menu);
    // Main thread, every update: loads the channel once the menu is up and ads may run.
    void Pump(bool adsAllowed);
    // A "nativeAd" placement event, on the main thread.
    void OnEvent(const vokads::PlacementEvent& event);

    bool IsShowing() const { return mPicture != nullptr; }

private:
    void RemovePicture();

    std::function<std::shared_ptr<vokads::IAdvertising>()> mAds;
    cocos2d::Node* mMenu = nullptr;
    cocos2d::Sprite* mPicture = nullptr;  // held by the billboard while on the menu
    bool mLoaded = false;                 // the channel was asked for on this visit
};

}  // namespace Tavo
