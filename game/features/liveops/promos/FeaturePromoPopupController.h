#pragma once

// One feature promotion's popup: its data ("imageUrl", "buttonUrl", "buttonLabel"), the wait for
// its picture, whether it can be shown (the picture is there and the deep link is a command the
// action registry accepts) and the showing itself.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "TavoAppFramework/core/Seam.h"
#include "game/features/liveops/inhouseads/ServerMessage.h"
#include "game/features/liveops/targeting/DecisionManager.h"

namespace Tavo {

struct FeaturePromoConfig {
    std::string imageUrl;
    std::string deepLink;
    std::string id;
    // No server key sets it: 0 shows a promotion once per applied configuration.
    int32_t repeat = 0;
    int32_t surfaceCount = 0;
    int32_t priority = 0;
    int64_t latency = 0;
    // The promotion's targeting ("decision", a condition over the player's live values): it
    // surfaces only while the condition holds. Null: no targeting; a condition the language
    // refuses never holds.
    std::shared_ptr<DecisionManager> decision;
};

// What the popup view "FeaturePromoPopup" receives: the promotion as a server creative.
using FeaturePromoMessage = ServerMessage;

enum class FeaturePromoPopupState : int32_t { Idle = 0, Loading = 2, ImageFailed = 3, Ready = 4, Shown = 5 };

struct FeaturePromoControllerServices {
    // The picture of an address (image group 10 of the picture cache when empty); null for none.
    // Not a seam: its default, the picture cache, is sound.
    std::function<std::shared_ptr<WebImage>(const std::string& url)> getImage;
    // The action registry's CanExecuteAction when empty.
    // Not a seam: its default, the registry, is sound.
    std::function<bool(const std::string& command)> canExecute;
    Tavo::Seam<void(const std::shared_ptr<FeaturePromoMessage>& message)> showPopup{
        "FeaturePromoControllerServices::showPopup"};
};

class FeaturePromoPopupController {
public:
    FeaturePromoPopupController(std::shared_ptr<FeaturePromoConfig> config, FeaturePromoControllerServices services);
    virtual ~FeaturePromoPopupController();
    FeaturePromoPopupController(const FeaturePromoPopupController&) = delete;
    FeaturePromoPopupController& operator=(const FeaturePromoPopupController&) = delete;

    void SetConfig(std::shared_ptr<FeaturePromoConfig> config);
    bool IsReady() const;
    // Asks again for a picture whose fetch ended without it.
    void FetchPictureAgain();
    bool Show();
    FeaturePromoPopupState GetState() const { return mState; }
    const std::shared_ptr<FeaturePromoMessage>& GetMessage() const { return mMessage; }

private:
    void OnConfigFetchComplete(std::string imageUrl, std::string buttonUrl);

    FeaturePromoControllerServices mServices;
    std::shared_ptr<FeaturePromoConfig> mConfig;
    FeaturePromoPopupState mState = FeaturePromoPopupState::Idle;
    int32_t mRepeat = 0;
    std::shared_ptr<FeaturePromoMessage> mMessage;
};

}  // namespace Tavo
