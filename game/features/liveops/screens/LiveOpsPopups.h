#pragma once

// The live-ops popups: the feature promotion ("FeaturePromoPopup"), the in-house interstitial
// ("InterstitialPopup") and the game promotion ("GamePromoPopup"). Each shows one downloaded
// picture and two buttons; what a tap does is the opener's (the promotion runs its command through
// the action registry, the interstitial and the game promotion send dispatcher messages).

#include <cstdint>
#include <memory>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/ui/Widget.h"
#include "game/features/liveops/inhouseads/ServerMessage.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/CocosViewData.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class Button;
class ImageView;
}  // namespace cocos2d::ui
namespace cocostudio::timeline {
class ActionTimeline;
}

namespace Tavo {
class WebImage;

namespace LiveOpsViews {
inline constexpr const char* kFeaturePromo = "FeaturePromoPopup";
inline constexpr const char* kInterstitial = "InterstitialPopup";
inline constexpr const char* kGamePromo = "GamePromoPopup";
}  // namespace LiveOpsViews

// The creative handed to the feature promotion and the interstitial popups.
class ServerMessageViewData : public CocosViewData {
public:
    explicit ServerMessageViewData(std::shared_ptr<ServerMessage> m) : message(std::move(m)) {}
    std::shared_ptr<ServerMessage> message;
};

// What the game promotion popup is handed: its picture's address and the promoted game's page.
class GamePromoViewData : public CocosViewData {
public:
    GamePromoViewData(std::string picture, std::string game) : pictureUrl(std::move(picture)), gameUrl(std::move(game))
    {
    }
    std::string pictureUrl;
    std::string gameUrl;
};

void RegisterLiveOpsScreenReaders();

// Loads a downloaded picture's cache file into an image view; false (nothing loaded) while the
// picture is not there.
bool LoadDownloadedPicture(cocos2d::ui::ImageView* view, const WebImage* image);
}  // namespace Tavo

class CSFeaturePromo : public cocos2d::ui::Widget,
                       public cocostudio::WidgetCallBackHandlerProtocol,
                       public ICocosViewLifeCycle,
                       public QZ::Messaging::IHandler {
public:
    static CSFeaturePromo* create() { return CreateScreenNode<CSFeaturePromo>(); }
    bool HandleMessage(int32_t, void*) override { return false; }
    void LoadMembers() override;
    void OnPictureTapped();
    void OnCloseTapped();
    const std::string& GetCommand() const { return mCommand; }
    bool HasPicture() const { return mPictureLoaded; }

private:
    friend CSFeaturePromo* CreateScreenNode<CSFeaturePromo>();
    CSFeaturePromo() = default;
    cocos2d::ui::Button* mClose = nullptr;
    cocos2d::ui::ImageView* mPicture = nullptr;
    std::string mCommand;
    bool mPictureLoaded = false;
};

class CLInterstitialPopup : public cocos2d::ui::Widget,
                            public cocostudio::WidgetCallBackHandlerProtocol,
                            public ICocosViewLifeCycle,
                            public QZ::Messaging::IHandler {
public:
    static constexpr int32_t kMsgActionTaken = 17;
    static constexpr int32_t kMsgClosed = 18;
    static CLInterstitialPopup* create() { return CreateScreenNode<CLInterstitialPopup>(); }
    bool HandleMessage(int32_t, void*) override { return false; }
    void LoadMembers() override;
    void OnPictureTapped();
    void OnCloseTapped();
    bool HasPicture() const { return mPictureLoaded; }

private:
    friend CLInterstitialPopup* CreateScreenNode<CLInterstitialPopup>();
    CLInterstitialPopup() = default;
    cocos2d::ui::Button* mClose = nullptr;
    cocos2d::ui::ImageView* mPicture = nullptr;
    bool mPictureLoaded = false;
};

class CLGamePromoPopup : public cocos2d::ui::Widget,
                         public cocostudio::WidgetCallBackHandlerProtocol,
                         public ICocosViewLifeCycle,
                         public QZ::Messaging::IHandler {
public:
    static constexpr int32_t kMsgTryNow = 7;
    static constexpr int32_t kMsgPictureFailed = 8;
    static constexpr int32_t kMsgPictureLoaded = 9;
    static CLGamePromoPopup* create() { return CreateScreenNode<CLGamePromoPopup>(); }
    ~CLGamePromoPopup() override;
    bool HandleMessage(int32_t, void*) override { return false; }
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void OnTryNowTapped();
    void OnCloseTapped();
    bool IsLoaderShown() const;
    bool HasPicture() const { return mPictureLoaded; }

private:
    friend CLGamePromoPopup* CreateScreenNode<CLGamePromoPopup>();
    CLGamePromoPopup() = default;
    void ShowLoader();
    void OnPictureLoaded(bool ok);
    void DropImage();

    cocos2d::ui::Button* mTryNow = nullptr;
    cocos2d::ui::Button* mClose = nullptr;
    cocos2d::ui::ImageView* mPicture = nullptr;
    cocos2d::Node* mLoader = nullptr;
    // The network loader's own animations, run on the popup's loader while the picture comes.
    cocostudio::timeline::ActionTimeline* mLoaderTimeline = nullptr;
    std::shared_ptr<Tavo::WebImage> mImage;
    // The promoted game's page, which TRY NOW opens.
    std::string mGameUrl;
    bool mPictureLoaded = false;
};
