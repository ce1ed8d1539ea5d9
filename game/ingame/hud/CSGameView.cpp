#include "game/ingame/hud/CSGameView.h"

#include <algorithm>
#include <cmath>

#include "TavoAppFramework/widgets/KruspImageCache.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ImageView.h"
#include "game/ingame/hud/HudSupport.h"
#include "game/screens/common/KruspImageView.h"
#include "game/screens/framework/CocosSceneManager.h"

namespace {
constexpr const char* kMeterUpdateKey = "CharacterMeterController::Update";
// The inventory pictures that hold the gem characters' icons.
constexpr int kCharacterPictureGroup = 2;
}

CSGameView* CSGameView::sLatest = nullptr;

CSGameView::~CSGameView()
{
    if (sLatest == this)
        sLatest = nullptr;
    Tavo::ReleaseTimeline(m_rainbowTimeline);
}

void CSGameView::LoadMembers()
{
    m_boardPanel = Tavo::FindChildAs<cocos2d::ui::Layout>(this, "Panel_GameBoard");
    m_rainbowPanel = Tavo::FindChildAs<cocos2d::ui::Layout>(this, "Panel_Rainbow");
    m_rainbowLayer = Tavo::FindChild(m_rainbowPanel, "Layer_Rainbow");
    if (m_rainbowLayer) m_rainbowLayer->setVisible(false);
    m_rainbowTimeline = Tavo::CreateRetainedTimeline("Scene_Game/Layer_Rainbow.csb");
}

void CSGameView::AttachToScene()
{
    CocosView* hud = CocosSceneManager::GetInstance()->GetView("GameUI");
    auto* hudBoard = hud ? Tavo::FindChild(hud->root, "Panel_GameBoard") : nullptr;
    if (hudBoard && m_boardPanel) {
        m_boardPanel->setScaleY(hudBoard->getScaleY());
        m_boardPanel->setPositionY(hudBoard->getPositionY());
    }
    SetBackKeyEnabled(true);
}

void CSGameView::OnViewUnloaded()
{
    Tavo::ReleaseTimeline(m_rainbowTimeline);
    CocosSceneManager::GetInstance()->HideView("GameView");
}

void CSGameView::SetBoostPressed(bool on)
{
    if (!m_rainbowLayer) return;
    if (on) {
        m_rainbowLayer->setVisible(true);
        Tavo::PlayTimelineAnimation(m_rainbowTimeline, m_rainbowLayer, "animation_Boost_Pressed", false);
    } else if (m_rainbowLayer->isVisible()) {
        m_rainbowLayer->setVisible(false);
    }
}

void CSGameView::AddEffect(cocos2d::Node* effect)
{
    if (!effect)
        return;
    effect->setRenderPass(kEffectsPass);
    addChild(effect);
    if (effect->getParent() == this)
        ++m_liveEffects;
}

void CSGameView::removeChild(cocos2d::Node* child, bool cleanup)
{
    // A child of this view is in its list, so the base removes it (and may free it: it is not
    // looked at after).
    const bool effect = child && child->getParent() == this && child->getRenderPass() == kEffectsPass;
    cocos2d::ui::Layout::removeChild(child, cleanup);
    if (effect && m_liveEffects > 0)
        --m_liveEffects;
}

void CSGameView::removeAllChildrenWithCleanup(bool cleanup)
{
    cocos2d::ui::Layout::removeAllChildrenWithCleanup(cleanup);
    m_liveEffects = 0;
}

bool CSGameView::EffectsShown() { return sLatest && sLatest->m_liveEffects > 0 && sLatest->isVisible(); }

namespace Tavo {

CharacterMeterController::CharacterMeterController(const std::string& characterId)
{
    init();
    CocosView* hud = CocosSceneManager::GetInstance()->GetView("GameUI");
    m_background = FindChildAs<cocos2d::ui::ImageView>(hud ? hud->root : nullptr, "Image_RGBG");
    // The meter is the round display's, which may be unloaded while this controller still runs
    // (a replay closed while its gem character's meter shows): it is kept until the controller goes.
    if (m_background)
        m_background->retain();
    m_bar = FindChildAs<cocos2d::ui::LoadingBar>(m_background, "LoadingBar_RG");
    auto* icon = FindChildAs<cocos2d::ui::ImageView>(m_background, "Image_RGIcon");
    if (icon) m_icon = std::make_unique<KruspImageView>(icon);
    // The character's picture is the inventory group's entry of its id: the shipped frame at once,
    // a picture the server has for it once downloaded. Without an id the layout's icon stays.
    if (m_icon && !characterId.empty()) {
        if (cocos2d::ui::ImageView* view = m_icon->GetImageView()) {
            // The picture fills the icon's square in its own colours.
            const cocos2d::Size size = view->getContentSize();
            view->ignoreContentAdaptWithSize(false);
            view->setContentSize(size);
            view->setColor(cocos2d::Color3B(255, 255, 255));
        }
        KruspImageCache::EnsureSheetLoaded(kCharacterPictureGroup);
        m_icon->SetImage(KruspImageCache::GetImageEntry(kCharacterPictureGroup, characterId, false, false));
    }
    m_state = -1;
    if (m_background) {
        m_background->setVisible(true);
        m_target = 0;
        if (m_bar) m_bar->setPercent(0);
        m_displayed = 0;
    }
    // The controller is not in the scene tree: start its own schedules.
    onEnter();
    schedule([this](float dt) { Update(dt); }, kMeterUpdateKey);
    m_resetPending = false;
}

CharacterMeterController::~CharacterMeterController()
{
    unschedule(kMeterUpdateKey);
    onExit();
    m_icon.reset();
    if (m_background)
        m_background->release();
}

void CharacterMeterController::SetValue(float percent, bool immediate)
{
    if (!m_background || !m_background->isVisible()) return;
    m_target = percent;
    if (!immediate) return;
    if (m_bar) m_bar->setPercent(m_target);
    m_displayed = m_target;
}

void CharacterMeterController::SetState(int32_t state)
{
    m_complete = false;
    m_state = state;
    if (state == 3) {
        m_complete = true;
        m_resetPending = true;
    } else if (state == 0) {
        m_complete = true;
    }
}

void CharacterMeterController::SetVisible(bool visible)
{
    if (m_background) m_background->setVisible(visible);
}

void CharacterMeterController::Update(float dt)
{
    if (!m_background || !m_background->isVisible() || m_state != 1) return;
    const float gap = m_target - m_displayed;
    const float d = std::min(dt * 50.0f, std::fabs(gap));
    m_displayed += gap >= 0 ? d : -d;
    if (m_resetPending) {
        m_target = 0;
        if (m_bar) m_bar->setPercent(0);
        m_displayed = 0;
        m_resetPending = false;
    } else if (m_bar) {
        m_bar->setPercent(m_displayed);
    }
    if (m_displayed >= 99.9f) m_complete = true;
}

} // namespace Tavo
