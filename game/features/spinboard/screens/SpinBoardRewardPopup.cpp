/*
 * Runs the popup that claims a won tile and shows its reward. Loading subscribes to claim changes
 * and sends the claim request; HandleMessage then stores each change and switches between loader,
 * reward panel and claim button. Attaching takes the tile record from the owner view and fills in
 * texts, picture and rays from the tile's first reward. A click counts only in the claimed state:
 * a currency reward plays a trail whose scheduled tick closes the popup at the end, and other
 * kinds close at once. Detaching sends out the claim stored last.
 */
#include "game/features/spinboard/screens/SpinBoardRewardPopup.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/features/spinboard/records/SpinBoardMessages.h"
#include "game/features/store/CurrencyAccount.h"
#include "game/features/store/CurrencyManager.h"
#include "game/screens/framework/CocosAssetPaths.h"
#include "game/screens/common/UIFormat.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenMessages.h"
#include "game/screens/framework/ScreenServices.h"
#include "game/screens/menus/CurrencyTrail.h"

namespace Tavo {

namespace {

constexpr const char* kRewardTrailKey = "SpinRewardTrail";

// An empty frame name leaves the picture that is already there. PLIST means the name is looked up
// among loaded sprite frames, not opened as an image file.
void LoadRewardFrame(cocos2d::ui::ImageView* image, const std::string& frame)
{
    if (image && !frame.empty()) image->loadTexture(frame, cocos2d::ui::Widget::TextureResType::PLIST);
}

}  // namespace

CSSpinBoardRewardPopup::CSSpinBoardRewardPopup() = default;

CSSpinBoardRewardPopup::~CSSpinBoardRewardPopup()
{
    // OnViewUnloaded does the same; SpinUnsubscribe skips ids that are not subscribed, so the
    // second call does nothing.
    SpinUnsubscribe(this, {SpinBoardMessages::kClaimStateChanged});
}

// Spins use the singular below 2, so 0 also reads "SPIN". A gem keeps its display name unchanged,
// and kinds other than spins, gem and currency give an empty string.
std::string CSSpinBoardRewardPopup::RewardName(const SpinBoardRewardInfo& reward)
{
    if (reward.kind == SpinBoardRewardInfo::kSpins) return reward.value < 2 ? "SPIN" : "SPINS";
    if (reward.kind == SpinBoardRewardInfo::kGem) return reward.displayName;
    if (reward.kind != SpinBoardRewardInfo::kCurrency) return std::string();
    std::string name = CurrencyManager::GetCurrencyDisplayName(reward.type);
    UppercaseStringInPlace(name);
    // The singular is made by dropping the last character, so a currency shown as "COINS" becomes
    // "COIN" for a value of 1. This relies on display names that end in a one-character plural.
    if (reward.value == 1 && !name.empty()) name.pop_back();
    return name;
}

void CSSpinBoardRewardPopup::LoadMembers()
{
    m_youWonText = SpinChild<cocos2d::ui::Text>(this, "Text_YouWon");
    m_amountText = SpinChild<cocos2d::ui::Text>(this, "Text_RewardAmount");
    m_rewardNameText = SpinChild<cocos2d::ui::Text>(this, "Text_Reward_Name");
    m_claimButton = SpinChild<cocos2d::ui::Button>(this, "Button_Claim");
    m_rewardPanel = SpinChild<cocos2d::ui::Layout>(this, "Panel_RewardPopup");
    m_rewardImage = SpinChild<cocos2d::ui::ImageView>(this, "Image_Reward");
    m_raysLayer = getChildByName("Layer_Popuprays");
    m_deluxeRaysLayer = getChildByName("Layer_PopupRays_Deluxe");
    m_networkLoader = SpinChild<CLSpinBoardNetworkLoader>(this, "Layer_NetworkLoader");
    m_raysTimeline.Load("Scene_SpinBoard/Layer_PopupRays.csb");
    m_deluxeRaysTimeline.Load("Scene_SpinBoard/Layer_PopupRays_Deluxe.csb");
    // The tile is not known yet at this stage; AttachToScene sets it from the view data.
    m_tileState = nullptr;
    // Reset before the request goes out: a reply handled during the send would otherwise be
    // overwritten here. Starting as running also makes OnClaimClicked ignore clicks until a
    // claimed state arrives.
    m_claim = SpinBoardClaimInfo();
    m_claim.state = kClaimRunning;
    if (m_claimButton) m_claimButton->setVisible(false);
    if (m_networkLoader) m_networkLoader->setVisible(false);
    // Subscribed before the claim starts, so the first state change is seen too.
    SpinSubscribe(this, {SpinBoardMessages::kClaimStateChanged});
    SpinBoardMessages::Send(SpinBoardMessages::kClaimCell);
    SetBackKeyEnabled(true);
}

void CSSpinBoardRewardPopup::OnViewUnloaded()
{
    SpinUnsubscribe(this, {SpinBoardMessages::kClaimStateChanged});
    // Points into the object m_viewData holds, so it is cleared before that reference is given up.
    m_tileState = nullptr;
    m_viewData.reset();
    m_raysTimeline.Release();
    m_deluxeRaysTimeline.Release();
    // The tick uses m_trail and closes the popup, so it is taken off the scheduler before the
    // trail is destroyed.
    unschedule(kRewardTrailKey);
    m_trail.reset();
}

bool CSSpinBoardRewardPopup::HandleMessage(int32_t messageId, void* payload)
{
    if (messageId != SpinBoardMessages::kClaimStateChanged || !payload) return true;
    // Copied by value, because OnClaimClicked and DetachFromScene read the claim long after this
    // message has been handled.
    m_claim = *static_cast<const SpinBoardClaimInfo*>(payload);
    if (m_claim.state == kClaimRunning) {
        if (m_rewardPanel) m_rewardPanel->setVisible(true);
        if (m_networkLoader) {
            m_networkLoader->PlayState(CLSpinBoardNetworkLoader::kLoading);
            m_networkLoader->SetErrorText(kWaitText);
        }
        return true;
    }
    if (m_networkLoader) m_networkLoader->PlayState(CLSpinBoardNetworkLoader::kHidden);
    const bool claimed = m_claim.state == kClaimClaimed;
    // Each state other than running ends the loader, but only the claimed one shows the panel; the
    // rest hide it.
    if (m_rewardPanel) m_rewardPanel->setVisible(claimed);
    if (claimed && m_claimButton) {
        m_claimButton->setVisible(true);
        ScreenServiceCalls::Log("spin board: the reward can be claimed");
    }
    return true;
}

void CSSpinBoardRewardPopup::AttachToScene()
{
    if (m_claimButton) m_claimButton->addClickEventListener([this](cocos2d::Ref*) { OnClaimClicked(); });
    CocosView* view = GetOwnerView();
    // The shared reference is stored first, since m_tileState is a plain pointer into the same
    // object. View data of another class gives a null tile, and ShowReward and CollectReward then
    // return without doing anything.
    m_viewData = view ? view->userData : nullptr;
    const auto* data = dynamic_cast<const SpinBoardTileViewData*>(m_viewData.get());
    m_tileState = data ? &data->tile : nullptr;
    ShowReward();
}

void CSSpinBoardRewardPopup::DetachFromScene()
{
    // The message carries a pointer to this local copy, which is gone when the method returns. A
    // receiver that needs the claim later has to copy it while handling the message.
    SpinBoardClaimInfo claim = m_claim;
    SendScreenMessage(SpinBoardScreenMessages::kRewardPopupClosed, &claim);
}

// Fills in the content only; whether the panel is seen is decided by HandleMessage. Rays are
// chosen before the reward is looked up, so a tile without a reward still gets them.
void CSSpinBoardRewardPopup::ShowReward()
{
    if (!m_tileState) return;
    const bool regular = m_tileState->boardType == kSpinBoardRegular;
    if (m_raysLayer) m_raysLayer->setVisible(regular);
    if (m_deluxeRaysLayer) m_deluxeRaysLayer->setVisible(!regular);
    if (regular) m_raysTimeline.Play(m_raysLayer, "animation_Idle", true);
    else m_deluxeRaysTimeline.Play(m_deluxeRaysLayer, "animation_Idle", true);

    const std::shared_ptr<SpinBoardRewardInfo> reward = m_tileState->FirstReward();
    if (!reward) return;
    if (m_amountText) {
        // Values below zero are shown as 0. Cast straight to unsigned, -1 would turn into
        // 18446744073709551615.
        m_amountText->setString(UIFormat::FormatCompactNumber(reward->value > 0 ? static_cast<uint64_t>(reward->value) : 0, true));
        m_amountText->setTextColor(m_tileState->upgraded ? cocos2d::Color4B(194, 255, 88, 255) : cocos2d::Color4B(255, 255, 255, 255));
    }
    if (m_youWonText) m_youWonText->setString(m_tileState->upgraded ? "YOU WON\nA SPECIAL REWARD!" : "YOU'VE WON!");
    // For this kind the amount and headline are set, while the picture and name stay as the layer
    // has them.
    if (reward->kind == SpinBoardRewardInfo::kOther) return;
    if (reward->kind == SpinBoardRewardInfo::kCurrency)
        LoadRewardFrame(m_rewardImage, CocosAssetPaths::GetCurrencyIconPath(reward->type));
    else if (reward->kind == SpinBoardRewardInfo::kSpins)
        LoadRewardFrame(m_rewardImage, "Common/Spin_Icon.png");
    else if (reward->kind == SpinBoardRewardInfo::kGem)
        ShowGemRewardImage(m_rewardImage, m_rewardPicture, reward->name);
    if (m_rewardNameText) m_rewardNameText->setString(RewardName(*reward));
}

void CSSpinBoardRewardPopup::OnClaimClicked()
{
    if (m_claim.state != kClaimClaimed) return;
    SpinSound("SpinBoard_Reward_Tap_Claim");
    // Hidden before collecting, so a second tap cannot start the collection again while the trail
    // is playing.
    if (m_claimButton) m_claimButton->setVisible(false);
    CollectReward();
}

void CSSpinBoardRewardPopup::CollectReward()
{
    const std::shared_ptr<SpinBoardRewardInfo> reward = m_tileState ? m_tileState->FirstReward() : nullptr;
    if (!reward) return;
    // Only currency has a trail to play. A call that comes while a trail exists closes the popup
    // instead of starting a second one.
    if (m_trail || reward->kind != SpinBoardRewardInfo::kCurrency) {
        Close();
        return;
    }
    const int32_t currency = CurrencyAccount::GetCurrencyTypeFromString(reward->type);
    // The trail gets one piece per unit up to seven: a value of 3 gives 3 pieces, 500 gives 7, and
    // a negative value gives 0.
    const int pieces = static_cast<int>(std::clamp<int64_t>(reward->value, 0, 7));
    // From the centre of the reward picture, in the picture's own space.
    cocos2d::Vec2 start(0, 0);
    if (m_rewardImage) {
        const cocos2d::Size size = m_rewardImage->getContentSize();
        start = cocos2d::Vec2(size.width / 2, size.height / 2);
    }
    m_trail = std::make_unique<CLCurrencyTrail>();
    if (currency == 0) m_trail->Play(pieces, currency, start, m_rewardImage, 1.5f, 2.0f);
    else m_trail->Play(pieces, currency, start, m_rewardImage, 3.0f, 3.2f);
    m_trail->active = true;
    schedule(
        [this](float dt) {
            // Runs on each scheduler tick. While the trail is unfinished it is only advanced; the
            // tick that finds it finished frees it, removes this schedule and then closes the
            // popup.
            if (!m_trail) return;
            if (!m_trail->IsFinished()) {
                m_trail->Update(dt);
                return;
            }
            m_trail.reset();
            unschedule(kRewardTrailKey);
            Close();
        },
        kRewardTrailKey);
}

void CSSpinBoardRewardPopup::Close()
{
    if (CocosSceneManager* manager = CocosSceneManager::GetInstance()) manager->ClosePopup(SpinBoardViews::kReward);
}

}  // namespace Tavo
