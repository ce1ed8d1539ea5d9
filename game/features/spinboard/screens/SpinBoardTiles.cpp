/*
 * Draws the board's tiles, the reward on each tile and the cursor that moves over them. A tile
 * gets a pointer to a record it does not own, passes it to its reward child and picks backer,
 * sheen and animation from it; claiming and upgrading write back into that same record. Tile
 * animations end in one stored callback, which is also called when nothing had to be played, so
 * waiting code goes on. The cursor plays a highlight each time it is shown and, once a cell is
 * picked, a lock animation whose end is sent as a message.
 */
#include "game/features/spinboard/screens/SpinBoardTiles.h"

#include "engine/2d/Sprite.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "game/features/spinboard/controller/SpinBoardController.h"
#include "game/features/spinboard/records/SpinBoardMessages.h"
#include "game/screens/framework/CocosAssetPaths.h"
#include "game/screens/common/UIFormat.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/ScreenMessages.h"

namespace Tavo {

namespace {

constexpr const char* kTileLayer = "Scene_SpinBoard/Layer_DS_Tile.csb";
constexpr const char* kSheenLayer = "Scene_SpinBoard/Layer_ExclusiveSheen.csb";
constexpr const char* kRewardLayer = "Scene_SpinBoard/Layer_Reward.csb";
constexpr const char* kHighlighterLayer = "Scene_SpinBoard/Layer_TileHighlighter.csb";
constexpr const char* kSpinIcon = "Common/Spin_Icon.png";

void LoadSpinFrame(cocos2d::ui::ImageView* image, const std::string& frame)
{
    if (image && !frame.empty()) image->loadTexture(frame, cocos2d::ui::Widget::TextureResType::PLIST);
}

}  // namespace

// --- reward ---------------------------------------------------------------------------------

void CLTileReward::LoadMembers()
{
    m_amountText = SpinChild<cocos2d::ui::Text>(this, "Text_RewardAmount");
    m_upgradedAmountText = SpinChild<cocos2d::ui::Text>(this, "Text_RewardAmount_Upgrade");
    m_rewardImage = SpinChild<cocos2d::ui::ImageView>(this, "Image_Reward");
    m_upgradedRewardImage = SpinChild<cocos2d::ui::ImageView>(this, "Image_Reward_Upgrade");
    m_upgradeFrame = SpinChild<cocos2d::ui::ImageView>(this, "Image_UpgradeFrame");
    m_arrow = SpinChild<cocos2d::ui::ImageView>(this, "Image_Arrow");
    m_timeline.Load(kRewardLayer);
    m_state = nullptr;
}

void CLTileReward::OnViewUnloaded()
{
    m_state = nullptr;
    m_timeline.Release();
}

// Keeps only the pointer, so the record has to outlive its use here or be replaced by another
// call. Null detaches the tile but leaves the last texts and pictures in place.
void CLTileReward::SetTileState(const SpinBoardTileState* state)
{
    m_state = state;
    if (!state) return;
    const bool regular = state->boardType == kSpinBoardRegular;
    LoadSpinFrame(m_upgradeFrame, regular ? "Scene_SpinBoard/Tile_UpgradeFrame_Regular.png" : "Scene_SpinBoard/Tile_UpgradeFrame.png");
    LoadSpinFrame(m_arrow, regular ? "Scene_SpinBoard/Tile_UpgradeFrame_Regular01.png" : "Scene_SpinBoard/Tile_UpgradeFrame01.png");
    if (!state->upgraded) {
        // A tile not yet upgraded gets both sets filled in, this one here and the upgraded one
        // below. PlayUpgrading only starts an animation and loads nothing, so the upgraded amount
        // and picture must be there beforehand.
        ShowReward(false);
        m_timeline.Play(this, "animation_Tile_Normal", false);
    } else {
        m_timeline.Play(this, "animation_Tile_Upgrade", false);
    }
    ShowReward(true);
}

// The argument picks the set and the widgets, regardless of the record's own upgraded flag. Each
// of the two images has its own gem binding, because a shared one would be rebuilt at each switch
// between them.
void CLTileReward::ShowReward(bool upgradedSet)
{
    if (!m_state || !m_state->element) return;
    const SpinBoardRewardSet& set = m_state->element->GetSet(upgradedSet);
    if (set.rewards.empty() || !set.rewards.front()) return;
    const SpinBoardRewardInfo& reward = *set.rewards.front();
    cocos2d::ui::Text* text = upgradedSet ? m_upgradedAmountText : m_amountText;
    cocos2d::ui::ImageView* image = upgradedSet ? m_upgradedRewardImage : m_rewardImage;
    // Negative values are shown as 0, since the unsigned cast would make them huge.
    if (text) text->setString(UIFormat::FormatCompactNumber(reward.value > 0 ? static_cast<uint64_t>(reward.value) : 0, true));
    if (reward.kind == SpinBoardRewardInfo::kCurrency)
        LoadSpinFrame(image, CocosAssetPaths::GetCurrencyIconPath(reward.type));
    else if (reward.kind == SpinBoardRewardInfo::kSpins)
        LoadSpinFrame(image, kSpinIcon);
    else if (reward.kind == SpinBoardRewardInfo::kGem)
        ShowGemRewardImage(image, upgradedSet ? m_upgradedRewardPicture : m_rewardPicture, reward.name);
}

std::string CLTileReward::GetAmountText(bool upgradedSet) const
{
    const cocos2d::ui::Text* text = upgradedSet ? m_upgradedAmountText : m_amountText;
    return text ? text->getString() : std::string();
}

// Expects SetTileState to have filled in the upgraded widgets already.
void CLTileReward::PlayUpgrading()
{
    m_timeline.Play(this, "animation_Tile_Upgrading", false);
}

// --- tile -----------------------------------------------------------------------------------

void CLBoardTile::LoadMembers()
{
    m_exclusiveSheen = getChildByName("FileNode_ExclusiveSheen");
    m_reward = SpinChild<CLTileReward>(this, "FileNode_Reward");
    m_backer = SpinChild<cocos2d::ui::ImageView>(this, "Image_Bg");
    m_exclusiveBacker = SpinChild<cocos2d::Sprite>(this, "Sprite_Image_Exclusive");
    m_state = nullptr;
    // A callback left from an earlier use must not fire for the animations of the newly loaded
    // tile.
    m_onAnimationFinished = nullptr;
    m_timeline.Load(kTileLayer);
    m_sheenTimeline.Load(kSheenLayer);
    SetZOrders(kZOrder);
}

void CLBoardTile::OnViewUnloaded()
{
    m_state = nullptr;
    m_timeline.Release();
    m_sheenTimeline.Release();
}

void CLBoardTile::SetTileState(const SpinBoardTileState* state)
{
    m_state = state;
    // The reward child takes the record first; UpdateView then handles only the tile's own backer,
    // sheen and animation.
    if (m_reward) m_reward->SetTileState(state);
    UpdateView();
}

void CLBoardTile::UpdateView()
{
    if (!m_state) return;
    // The set follows the upgraded flag, so an upgrade can turn a plain tile into an exclusive one
    // or back.
    const SpinBoardRewardSet* set = m_state->RewardSet();
    const bool exclusive = set && set->exclusive;
    // Both backers are hidden first and one is shown again below, so a reused tile never shows the
    // two together.
    if (m_backer) m_backer->setVisible(false);
    if (m_exclusiveBacker) m_exclusiveBacker->setVisible(false);
    if (!exclusive) {
        m_backerPath = m_state->boardType == kSpinBoardPremium ? "Scene_SpinBoard/Tile_Premium_Backer.png"
                                                               : "Scene_SpinBoard/Tile_Normal_Backer.png";
        if (m_backer) {
            m_backer->setVisible(true);
            LoadSpinFrame(m_backer, m_backerPath);
        }
        if (m_exclusiveSheen) {
            m_exclusiveSheen->setVisible(false);
            // The sheen loops without end, so hiding it is not enough to stop its action.
            m_exclusiveSheen->stopAllActions();
        }
    } else {
        // A board type that is neither regular nor premium falls back to the normal backer
        // picture, still drawn on the exclusive sprite and with the sheen.
        m_backerPath = m_state->boardType == kSpinBoardRegular   ? "Scene_SpinBoard/Tile_Exclusive_Backer.png"
                       : m_state->boardType == kSpinBoardPremium ? "Scene_SpinBoard/Tile_Exclusive_PremiumBacker.png"
                                                                 : "Scene_SpinBoard/Tile_Normal_Backer.png";
        if (m_exclusiveBacker) {
            m_exclusiveBacker->setVisible(true);
            cocos2d::ui::LoadSpriteTexture(m_exclusiveBacker, m_backerPath, cocos2d::ui::Widget::TextureResType::PLIST);
        }
        PlayExclusiveSheen();
    }
    PlayAnimation(m_state->claimed ? "animation_TileClaimed" : "animation_TileHighlight");
}

void CLBoardTile::PlayExclusiveSheen()
{
    if (!m_exclusiveSheen) return;
    m_exclusiveSheen->setVisible(true);
    m_sheenTimeline.Play(m_exclusiveSheen, "animation_ExclusiveSheen", true);
}

// Plays once and reports the end through AnimationFinished in each case, possibly before this
// method returns.
void CLBoardTile::PlayAnimation(const std::string& name)
{
    // The animation started last is not restarted. Two UpdateView calls on an unclaimed tile play
    // "animation_TileHighlight" once, and the second call only reports the end.
    if (name == m_timeline.LastStarted()) {
        AnimationFinished();
        return;
    }
    // A timeline that failed to load or lacks this animation counts as finished at once; otherwise
    // whoever waits for the callback would wait for ever.
    if (!m_timeline.Play(this, name, false, [this](const std::string&) { AnimationFinished(); }))
        AnimationFinished();
}

// The callback stays set after it has run, so it fires again for later animations until it is
// replaced or cleared.
void CLBoardTile::AnimationFinished()
{
    if (m_onAnimationFinished) {
        // The callback may set another one: run a copy.
        std::function<void()> callback = m_onAnimationFinished;
        callback();
    }
}

void CLBoardTile::PlayClaiming()
{
    // Writes through the const pointer into the owner's record, so the object given to
    // SetTileState must not itself be const. With the flag set first, a later UpdateView picks the
    // claimed animation.
    if (auto* state = const_cast<SpinBoardTileState*>(m_state)) state->claimed = true;
    PlayAnimation("animation_TileClaiming");
}

void CLBoardTile::PlayUpgrade()
{
    // Set before UpdateView, which then reads the upgraded reward set for the backer and sheen.
    if (auto* state = const_cast<SpinBoardTileState*>(m_state)) state->upgraded = true;
    // Lifts the tile above its neighbours for the effect. It stays raised until ResetZOrder is
    // called.
    SetZOrders(kRaisedZOrder);
    UpdateView();
    if (m_reward) m_reward->PlayUpgrading();
}

void CLBoardTile::ResetZOrder()
{
    SetZOrders(kZOrder);
}

void CLBoardTile::SetZOrders(int z)
{
    setLocalZOrder(z);
    // Local z-order ranks a node only among its siblings, so the parent is moved as well to get
    // past neighbouring containers. A tile without a parent sets just its own.
    if (getParent()) getParent()->setLocalZOrder(z);
}

// --- highlighter ----------------------------------------------------------------------------

void CLTileHighlighter::LoadMembers()
{
    m_timeline.Load(kHighlighterLayer);
}

void CLTileHighlighter::OnViewUnloaded()
{
    m_timeline.Release();
}

void CLTileHighlighter::AttachToScene()
{
    // Subscribed only while attached, so a cursor that is off the scene does not react to picked
    // cells.
    SpinSubscribe(this, {SpinBoardMessages::kCellPicked});
}

void CLTileHighlighter::DetachFromScene()
{
    SpinUnsubscribe(this, {SpinBoardMessages::kCellPicked});
}

// Showing the cursor also counts as a step: each call with true restarts the highlight, even when
// the cursor was visible already.
void CLTileHighlighter::setVisible(bool visible)
{
    cocos2d::ui::Widget::setVisible(visible);
    if (!visible) {
        // Also stops a lock animation that is still running, and its finished callback then does
        // not run.
        stopAllActions();
        return;
    }
    SpinBoardController* controller = SpinBoardScreensController();
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    // The sound needs the board to be the top popup and the controller to report a spin. Otherwise
    // the highlight plays silently.
    if (controller && controller->HasAnySpin() && manager && manager->GetTopPopupName() == SpinBoardViews::kPopup)
        SpinSound("SpinBoard_Currsor_Movement");
    m_timeline.Play(this, "animation_Tile_Highlight", false, [this](const std::string&) { OnLockFinished(); });
}

bool CLTileHighlighter::HandleMessage(int32_t messageId, void* payload)
{
    // The payload is only tested for null; its content is not read here.
    if (messageId != SpinBoardMessages::kCellPicked || !payload) return true;
    // A layer without the lock animation still lets the reward popup open.
    if (!m_timeline.Play(this, "animation_Highlighter_Lock", false, [this](const std::string&) { OnLockFinished(); }))
        SendScreenMessage(SpinBoardScreenMessages::kHighlighterLocked);
    return true;
}

void CLTileHighlighter::OnLockFinished()
{
    // The highlight and the lock share this handler, so the name tells them apart. The end of
    // "animation_Tile_Highlight" is ignored, and only the end of the lock sends the message.
    if (m_timeline.LastStarted() == "animation_Highlighter_Lock")
        SendScreenMessage(SpinBoardScreenMessages::kHighlighterLocked);
}

}  // namespace Tavo
