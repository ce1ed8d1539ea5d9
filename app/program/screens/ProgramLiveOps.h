#pragma once

// The live operations the main menu and the server's data reach in this program: a gift link
// handed to the program, redeemed by the game server and shown in its dialogs; the offerwall's
// reward check on each main-menu visit; the in-house creative's popup; the events page's state;
// and the targeting conditions over the player's values. Made once the application exists
// (after its menus), it sets those hooks and takes them back when it goes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/net/requests/GiftTasks.h"
#include "game/net/requests/VXGetOfferwallReward.h"

namespace cocos2d {
class Node;
}

namespace Tavo {

class CommonDataCache;
class PlayerDataCache;
class ProgramConnectedData;
class ProgramRareGems;
class WinJXApp;

class ProgramLiveOps final : public IGiftHost, public IOfferwallHost {
public:
    struct Parts {
        WinJXApp* app = nullptr;
        ProgramConnectedData* connected = nullptr;
        ProgramRareGems* rareGems = nullptr;
        // False when the run goes without the ads SDKs: then no rewarded ad is ever ready.
        bool withAds = false;
        // The main menu's billboard of native ads (given with the ads SDKs): the menu's node while
        // it is on the scene, null once it left. A plain function: a run without the ads SDKs has
        // no billboard, which is no hook left unset.
        std::function<void(cocos2d::Node* menu)> attachBillboard;
    };
    explicit ProgramLiveOps(Parts parts);
    ~ProgramLiveOps() override;
    ProgramLiveOps(const ProgramLiveOps&) = delete;
    ProgramLiveOps& operator=(const ProgramLiveOps&) = delete;

    // IGiftHost
    void ShowCoinGift(int32_t amount, const StructuredData::Node* wallet) override;
    void ShowGiftError() override;
    bool IsRareGemInCatalogue(const std::string& gemName) const override;
    void OnRareGemGiftReceived() override;
    bool IsRareGemAvailable(const std::string& gemName) const override;
    void EquipGiftedRareGem(const std::string& gemName) override;
    void ShowRareGemGift(bool free) override;
    void ShowRareGemUnsupported() override;

    // IOfferwallHost
    void ShowOfferwallReward(int32_t amount) override;
    void HideFullScreenLoader() override;

private:
    void InstallMenuHooks();
    void InstallCreativeHost();
    void InstallTargetingValues();
    void InstallActionHooks();
    void RetireCreatives();

    Parts mParts;
    // The in-house creatives' controllers that answered, deleted on the next engine step (they
    // answer from inside the message dispatch) or with this object.
    std::vector<std::function<void()>> mRetired;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace Tavo
