/*
 * Holds the plumbing the spin-board screens share. Screens reach the controller through one
 * replaceable source, and tile records resolve their reward through the element and its upgraded
 * flag. SpinTimeline keeps a loaded timeline alive between plays, so a screen loads it once, plays
 * it on a node as often as needed and releases it on unload. The subscription helpers can be
 * called repeatedly, and gem pictures go through a binding that the calling screen owns.
 */
#include "game/features/spinboard/screens/SpinBoardScreenSupport.h"

#include "TavoAppFramework/widgets/KruspImageCache.h"

#include "engine/cocostudio/ActionTimeline.h"
#include "engine/cocostudio/CSLoader.h"
#include "game/features/spinboard/controller/SpinBoardController.h"
#include "game/features/spinboard/screens/CSSpinBoardPopup.h"
#include "game/features/spinboard/screens/SpinBoardPurchaseScreens.h"
#include "game/features/spinboard/screens/SpinBoardRewardPopup.h"
#include "game/features/spinboard/screens/SpinBoardTiles.h"
#include "game/features/spinboard/screens/SpinBoardWidgets.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/screens/ProductBuyButton.h"
#include "game/screens/framework/CocosAssetPaths.h"
#include "game/screens/common/KruspImageView.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ScreenServices.h"

namespace Tavo {

namespace {

// A function-local static is built on first use, so it is ready even when called during static
// initialisation. The reference lets the getter and the setter share one object.
std::function<SpinBoardController*()>& SpinControllerSource()
{
    static std::function<SpinBoardController*()> source;
    return source;
}

}  // namespace

// The result points into the element and is not owned; it must not be kept longer than the element
// lives.
const SpinBoardRewardSet* SpinBoardTileState::RewardSet() const
{
    return element ? &element->GetSet(upgraded) : nullptr;
}

// The stored front entry may itself be null, so callers test the result even when the set is not
// empty.
std::shared_ptr<SpinBoardRewardInfo> SpinBoardTileState::FirstReward() const
{
    const SpinBoardRewardSet* set = RewardSet();
    return set && !set->rewards.empty() ? set->rewards.front() : nullptr;
}

SpinBoardController* SpinBoardScreensController()
{
    const auto& source = SpinControllerSource();
    // A source that was set is asked on each call and its null result is passed on. The singleton
    // is used only when no source is set.
    return source ? source() : SpinBoardController::GetInstance();
}

void SetSpinBoardScreensController(std::function<SpinBoardController*()> controller)
{
    // Setting an empty function brings the singleton back.
    SpinControllerSource() = std::move(controller);
}

void RegisterSpinBoardScreenReaders()
{
    RegisterScreenReader<CSSpinBoardPopup>("CSSpinBoardPopup");
    RegisterScreenReader<CLBoardTile>("CLBoardTile");
    RegisterScreenReader<CLTileReward>("CLTileReward");
    RegisterScreenReader<CLTileHighlighter>("CLTileHighlighter");
    RegisterScreenReader<CSSpinBoardRewardPopup>("CSSpinBoardRewardPopup");
    RegisterScreenReader<CLSpinBoardNetworkLoader>("CLSpinBoardNetworkLoader");
    RegisterScreenReader<CLFrenzyProgressBar>("CLFrenzyProgressBar");
    RegisterScreenReader<CLFrenzyBarGlow>("CLFrenzyBarGlow");
    RegisterScreenReader<CLClaimButtonGlow>("CLClaimButtonGlow");
    RegisterScreenReader<CLFrenzyUpgradePopup>("CLFrenzyUpgradePopup");
    RegisterScreenReader<CSSpinBoardWhatsNewPopup>("CSSpinBoardWhatsNewPopup");
    RegisterScreenReader<CSSpinBoardHowToPlayPopup>("CSSpinBoardHowToPlayPopup");
    RegisterScreenReader<CSSpinBoardFTUERewardPopup>("CSSpinBoardFTUERewardPopup");
    RegisterScreenReader<CSSpinBoardCelebrationPopup>("CSSpinBoardCelebrationPopup");
    RegisterScreenReader<PremiumBoardBuyButton>("PremiumBoardBuyButton");
    RegisterScreenReader<PremiumBoardPurchasePopup>("PremiumBoardPurchasePopup");
    RegisterScreenReader<CLSpinPack>("CLSpinPack");
    RegisterScreenReader<CLSpinPacksPanel>("CLSpinPacksPanel");
    // The packs' price button is the store's.
    RegisterScreenReader<ProductBuyButton>("ProductBuyButton");
}

void SpinTimeline::Load(const std::string& rawPath)
{
    // The old timeline goes first, so a failed load leaves none held rather than the previous one.
    Release();
    const std::string& path = CocosAssetPaths::GetInstance().Path(rawPath);
    // A raw path with no registry entry is used as it stands.
    m_timeline = cocos2d::CSLoader::createTimeline(path.empty() ? rawPath : path);
    // A node drops its own reference when its actions are stopped. This extra one keeps the
    // timeline alive for the next Play and is given back in Release.
    if (m_timeline) m_timeline->retain();
}

void SpinTimeline::Release()
{
    if (m_timeline) {
        m_timeline->stop();
        m_timeline->release();
    }
    // Cleared so that a second Release, such as the destructor's after an unload, does not release
    // the object twice.
    m_timeline = nullptr;
}

bool SpinTimeline::Has(const std::string& animation) const
{
    return m_timeline && m_timeline->getAnimationInfoCount() > 0 && m_timeline->IsAnimationInfoExists(animation);
}

// On false the finished callback is dropped without being called, so a caller that waits for the
// end has to handle that case itself.
bool SpinTimeline::Play(cocos2d::Node* node, const std::string& animation, bool loop,
                        std::function<void(const std::string&)> finished)
{
    if (!node || !Has(animation)) return false;
    // Takes the timeline off the node if it is still running from an earlier Play, since the
    // action manager does not accept the same action twice. It also ends other actions on the
    // node.
    node->stopAllActions();
    node->runAction(m_timeline);
    m_timeline->setAnimationStartedCallback(nullptr);
    m_timeline->setAnimationFinishedCallback(std::move(finished));
    // Set before playing starts, so finished callbacks that ask LastStarted, as the tile
    // highlighter does, see this animation.
    m_last = animation;
    m_timeline->play(animation, loop);
    return true;
}

void SpinSubscribe(QZ::Messaging::IHandler* handler, std::initializer_list<int32_t> ids)
{
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    if (!dispatcher) return;
    // Checking first keeps a handler from being registered twice for one id and then receiving
    // each message twice.
    for (int32_t id : ids)
        if (!dispatcher->IsSubscribed(handler, id)) dispatcher->Subscribe(handler, id, 0);
}

void SpinUnsubscribe(QZ::Messaging::IHandler* handler, std::initializer_list<int32_t> ids)
{
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    if (!dispatcher) return;
    for (int32_t id : ids)
        if (dispatcher->IsSubscribed(handler, id))
            dispatcher->Unsubscribe(handler, id, QZ::Messaging::Dispatcher::kAnyPriority);
}

void SpinSound(const std::string& event)
{
    ScreenServiceCalls::PostSound(event);
}

void ShowGemRewardImage(cocos2d::ui::ImageView* image, std::unique_ptr<KruspImageView>& binding,
                        const std::string& address)
{
    // With no image or an empty name nothing is touched, and an earlier picture and binding stay.
    if (!image || address.empty()) return;
    // A binding belongs to one image view: it is reused for the same view and rebuilt for a
    // different one. Callers with two images therefore keep two bindings.
    if (!binding || binding->GetImageView() != image) binding = std::make_unique<KruspImageView>(image);
    if (address.starts_with("http://") || address.starts_with("https://"))
        binding->SetImage(KruspImageCache::GetImageEntry(kSpinBoardImageGroup, address, false, true));
    else
        ShowRareGemPicture(*binding, address);
}

void ReleaseSpinBoardImages()
{
    // The group covers the pictures of the tiles and of the reward popup alike, so both lose their
    // cached entries here.
    KruspImageCache::RemoveGroup(kSpinBoardImageGroup);
}

}  // namespace Tavo
