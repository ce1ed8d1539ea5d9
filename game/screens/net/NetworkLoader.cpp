/*
 * Runs the waiting layer from binding to removal: LoadMembers finds the nodes and leaves the layer
 * hidden, Configure installs the rules of one wait, StartAnimation shows it, and Stop hides it and
 * lets go of the timeline and the subscription. The current info decides whether a tap ends the
 * wait and which message is passed to the callback. Its message id is also the key for
 * unsubscribing, so the info must outlive the subscription.
 */
#include "game/screens/net/NetworkLoader.h"

#include "engine/base/Director.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/cocostudio/CSLoader.h"
#include "engine/ui/Text.h"
#include "game/screens/framework/CocosAssetPaths.h"

NetworkLoader::~NetworkLoader()
{
    // The dispatcher would otherwise keep a pointer to a destroyed handler.
    Unsubscribe();
    if (m_timeline)
        m_timeline->release();
}

void NetworkLoader::LoadMembers()
{
    SetBackKeyEnabled(true);
    if (m_timeline)
        m_timeline->release();
    m_timeline = cocos2d::CSLoader::createTimeline(Tavo::CocosAssetPaths::GetInstance().Path(Tavo::CocosAsset::kNetworkLoader));
    // Created timelines are autoreleased; without this reference the timeline could be gone before
    // StartAnimation runs it.
    if (m_timeline)
        m_timeline->retain();
    // A layout without its own scrim panel takes taps on the layer itself.
    m_scrim = dynamic_cast<cocos2d::ui::Layout*>(getChildByName("Panel_Scrim"));
    // After this m_scrim is never null, which the unguarded calls below rely on.
    if (m_scrim == nullptr)
        m_scrim = this;
    m_loadingText = dynamic_cast<cocos2d::ui::Text*>(getChildByName("Text_Loading"));
    if (m_loadingText == nullptr)  // the name the generated layout gives it
        m_loadingText = dynamic_cast<cocos2d::ui::Text*>(getChildByName("Text_Message"));
    m_tapToCancelText = dynamic_cast<cocos2d::ui::Text*>(getChildByName("Text_TapToCancel"));
    if (m_loadingText) {
        m_loadingText->setVisible(false);
        m_loadingText->setString("");
    }
    if (m_tapToCancelText)
        m_tapToCancelText->setVisible(false);
    // An info set before loading is kept. The hint text was just hidden, though, so it shows only
    // when SetLoaderInfo runs after this method.
    if (!m_info)
        m_info = std::make_unique<NetworkLoaderInfo>();
    setVisible(false);
    setContentSize(cocos2d::Director::getInstance()->getVisibleSize());
    forceDoLayout();
    m_scrim->setTouchEnabled(true);
    m_scrim->addClickEventListener([this](cocos2d::Ref*) { OnScrimTapped(); });
}

void NetworkLoader::OnScrimTapped()
{
    if (m_info && m_info->tapToCancel)
        FullScreenNetworkLoader::GetInstance()->Hide();
}

void NetworkLoader::Unsubscribe()
{
    if (!m_info || m_info->closeMessageId == 0)
        return;
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    if (dispatcher && dispatcher->IsSubscribed(this, m_info->closeMessageId))
        dispatcher->Unsubscribe(this, m_info->closeMessageId, QZ::Messaging::Dispatcher::kAnyPriority);
}

void NetworkLoader::SetLoaderInfo(std::unique_ptr<NetworkLoaderInfo> info)
{
    // Must come before the info is replaced, since Unsubscribe reads the old message id from it.
    Unsubscribe();
    m_info = std::move(info);
    // A null info ends here, leaving the layer with no subscription and deaf to taps.
    if (!m_info)
        return;
    if (m_tapToCancelText)
        m_tapToCancelText->setVisible(m_info->tapToCancel);
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    if (m_info->closeMessageId != 0 && dispatcher && !dispatcher->IsSubscribed(this, m_info->closeMessageId))
        dispatcher->Subscribe(this, m_info->closeMessageId, 0);
}

void NetworkLoader::Configure(const Config& config)
{
    // A fresh info for each wait, so no tap permission or callback carries over from the one
    // before.
    auto info = std::make_unique<NetworkLoaderInfo>();
    info->tapToCancel = config.tapToCancel;
    info->closeMessageId = config.messageId;
    info->onMessage = config.callback;
    SetLoaderInfo(std::move(info));
}

void NetworkLoader::SetMessage(const std::string& text)
{
    if (!m_loadingText)
        return;
    m_loadingText->setString(text);
    // An empty text hides the label.
    m_loadingText->setVisible(!text.empty());
}

void NetworkLoader::StartAnimation()
{
    setVisible(true);
    if (m_timeline && m_timeline->IsAnimationInfoExists(kAnimation)) {
        // Takes the timeline off the node first, so a second start does not add an action that is
        // already running. The reference held by m_timeline keeps it alive in between.
        stopAllActions();
        runAction(m_timeline);
        m_timeline->play(kAnimation, true);
    }
}

void NetworkLoader::StopAnimation()
{
    stopAllActions();
    setVisible(false);
}

void NetworkLoader::OnViewUnloaded()
{
    if (m_timeline) {
        m_timeline->release();
        // Cleared so that the destructor does not release it a second time. Until LoadMembers runs
        // again, StartAnimation shows the layer without animation.
        m_timeline = nullptr;
    }
    Unsubscribe();
}

void NetworkLoader::Stop()
{
    StopAnimation();
    OnViewUnloaded();
}

bool NetworkLoader::HandleMessage(int32_t messageId, void* payload)
{
    // Id 0 means no close message, so a message numbered 0 is not passed on. The layer does not
    // hide itself here; ending the wait is left to the callback.
    if (m_info && m_info->closeMessageId != 0 && m_info->closeMessageId == messageId && m_info->onMessage)
        m_info->onMessage(messageId, payload);
    return true;
}

void RegisterNetScreenReaders()
{
    RegisterScreenReader<NetworkLoader>("NetworkLoader");
}
