#pragma once

// The reward popup ("SpinBoardReward"): opened when the cursor has locked on the won tile, with
// that tile as its view data. Loading it asks the claim handler to claim the cell (message
// 141); while the server answers it shows the loader, then the reward and the claim button.
// Nothing is shown as won before the server's reply. Closing it reports the claim it saw last
// (message 143) to the spin-board popup.

#include <cstdint>
#include <memory>
#include <string>

#include "game/features/spinboard/controller/SpinBoardClaims.h"
#include "game/features/spinboard/screens/SpinBoardWidgets.h"
#include "game/screens/common/KruspImageView.h"

namespace cocos2d::ui {
class Button;
class ImageView;
class Layout;
class Text;
}  // namespace cocos2d::ui

class CLCurrencyTrail;

namespace Tavo {

class CSSpinBoardRewardPopup : public SpinBoardLayer {
public:
    static constexpr const char* kWaitText = "Unpacking your rewards. Please wait.";

    static CSSpinBoardRewardPopup* create() { return CreateScreenNode<CSSpinBoardRewardPopup>(); }
    bool HandleMessage(int32_t messageId, void* payload) override;
    bool OnBackKey() override { return true; }
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override;

    void ShowReward();
    void OnClaimClicked();
    void CollectReward();
    const SpinBoardClaimInfo& GetClaim() const { return m_claim; }
    // The reward's name as shown (singular for one).
    static std::string RewardName(const SpinBoardRewardInfo& reward);

private:
    friend CSSpinBoardRewardPopup* CreateScreenNode<CSSpinBoardRewardPopup>();
    CSSpinBoardRewardPopup();
    ~CSSpinBoardRewardPopup() override;
    void Close();

    cocos2d::ui::Text* m_youWonText = nullptr;
    cocos2d::ui::Text* m_amountText = nullptr;
    cocos2d::ui::Text* m_rewardNameText = nullptr;
    std::shared_ptr<CocosViewData> m_viewData;  // keeps the tile record alive
    const SpinBoardTileState* m_tileState = nullptr;
    cocos2d::ui::ImageView* m_rewardImage = nullptr;
    std::unique_ptr<KruspImageView> m_rewardPicture;  // a gem reward's web picture
    cocos2d::ui::Button* m_claimButton = nullptr;
    SpinBoardClaimInfo m_claim;
    cocos2d::ui::Layout* m_rewardPanel = nullptr;
    cocos2d::Node* m_raysLayer = nullptr;
    cocos2d::Node* m_deluxeRaysLayer = nullptr;
    SpinTimeline m_raysTimeline;
    SpinTimeline m_deluxeRaysTimeline;
    CLSpinBoardNetworkLoader* m_networkLoader = nullptr;
    std::unique_ptr<CLCurrencyTrail> m_trail;
};

}  // namespace Tavo
