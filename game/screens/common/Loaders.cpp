/*
 * Shows waiting and progress: a counted full-screen overlay, two loaders that work off the scene
 * manager's queued jobs, and an animated alert. The loaders run at most one job per frame from
 * update, so the screen can redraw between jobs, and measure progress against the number of jobs
 * pending when they were attached. Timelines kept in members are retained by hand and need a
 * matching release.
 */
#include "game/screens/common/Loaders.h"

#include <algorithm>

#include "engine/cocostudio/ActionTimeline.h"
#include "engine/cocostudio/CSLoader.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "game/screens/framework/CocosAssetPaths.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/ScreenServices.h"

// With 8 jobs at the start and 2 left the result is 6 / 8, or 75. A total of zero or less counts
// as finished, which also avoids dividing by zero.
float LoaderProgressPercent(int total, int remaining)
{
    if (total <= 0) return 100.0f;
    const float fraction = static_cast<float>(total - remaining) / static_cast<float>(total);
    return std::min(fraction, 1.0f) * 100.0f;
}

// --- full-screen overlay -----------------------------------------------------------------------

FullScreenNetworkLoader* FullScreenNetworkLoader::GetInstance()
{
    static FullScreenNetworkLoader* instance = new FullScreenNetworkLoader();
    return instance;
}

void FullScreenNetworkLoader::Show(bool tapToCancel, int messageId, std::function<void(int, void*)> callback)
{
    // Only a show that starts from a count of 0 builds the overlay and applies its arguments. A
    // nested show just raises the count, and its message id and callback are not used.
    if (!m_layer && m_showCount == 0) {
        const std::string& path = Tavo::CocosAssetPaths::GetInstance().Path(Tavo::CocosAsset::kNetworkLoader);
        cocos2d::Node* node = cocos2d::CSLoader::createNode(path);
        if (auto* overlay = dynamic_cast<IFullScreenOverlay*>(node)) {
            CocosSceneManager::GetInstance()->AddNodeToScene(node, "Nearest");
            // Both members point to the same object, once as a scene node and once through the
            // overlay interface; they are set and cleared together.
            m_node = node;
            m_layer = overlay;
            overlay->BindMembers();
            IFullScreenOverlay::Config config;
            config.tapToCancel = tapToCancel;
            config.messageId = messageId;
            config.callback = std::move(callback);
            overlay->Configure(config);
            overlay->Start();
        }
    }
    // Counted even when no overlay could be built, so each show still pairs with one hide.
    ++m_showCount;
}

void FullScreenNetworkLoader::SetMessage(const std::string& text)
{
    if (m_layer) m_layer->SetMessage(text);
}

void FullScreenNetworkLoader::Hide()
{
    // After two shows the first hide goes from 2 to 1 and leaves the overlay up; the second
    // reaches 0 and removes it. A surplus hide cannot push the count below 0.
    if (m_showCount > 0) --m_showCount;
    if (!m_layer || m_showCount != 0) return;
    // The text belongs to the overlay as a whole: a caller whose show ends while another's is
    // still counted leaves it standing, and the last hide takes it down with the overlay.
    m_layer->SetMessage(std::string());
    m_layer->Stop();
    // Removal may destroy the node, so the calls on the overlay come before it and both pointers
    // are cleared after it.
    m_node->removeFromParent();
    m_layer = nullptr;
    m_node = nullptr;
}

// --- state loader ------------------------------------------------------------------------------

void CSStateLoader::LoadMembers()
{
    m_text = dynamic_cast<cocos2d::ui::Text*>(getChildByName("Text_Loading"));
    // A repeated load gives up the timeline of the previous one before the member is overwritten.
    if (m_timeline) m_timeline->release();
    m_timeline = cocos2d::CSLoader::createTimeline(Tavo::CocosAssetPaths::GetInstance().Path(Tavo::CocosAsset::kStateLoader));
    if (m_timeline) m_timeline->retain();
}

void CSStateLoader::AttachToScene()
{
    m_done = false;
    if (m_text) m_text->setString("0%");
    scheduleUpdate();
    SendScreenMessage(ScreenMessage::kLoaderAppeared);
    // Taken after the message is sent, so jobs queued by then belong to the total.
    m_total = CocosSceneManager::GetInstance()->GetPendingJobCount();
    if (m_timeline && m_timeline->getAnimationInfoCount() > 0 && m_timeline->IsAnimationInfoExists("animation_StateLoader")) {
        // The timeline is a single action object, and the engine does not allow one action to run
        // twice at once; a second attach therefore stops it first.
        stopAllActions();
        runAction(m_timeline);
        m_timeline->play("animation_StateLoader", true);
    }
}

void CSStateLoader::OnViewUnloaded()
{
    unscheduleUpdate();
    if (m_timeline) {
        m_timeline->pause();
        stopAllActions();
        m_timeline->release();
        m_timeline = nullptr;
    }
}

void CSStateLoader::update(float)
{
    if (m_done) return;
    // A job may take down the view that holds this loader (a scene change asked for meanwhile):
    // the loader stays alive to the end of its step.
    retain();
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    // The end is noticed one frame after the last job. With 3 jobs that add no others, the text
    // reads 33%, 66% and 100%, and the fourth frame posts the message.
    if (manager->HasNoPendingJobs()) {
        PostScreenMessage(ScreenMessage::kLoaderJobsDone);
        m_done = true;
    } else {
        manager->RunNextJob();
    }
    const int percent = static_cast<int>(LoaderProgressPercent(m_total, manager->GetPendingJobCount()));
    if (m_text) m_text->setString(std::to_string(percent) + "%");
    // Has to stay last: it may free the loader, after which no member can be touched.
    release();
}

// --- start-up loader ---------------------------------------------------------------------------

void CSLoading::LoadMembers()
{
    m_bar = dynamic_cast<cocos2d::ui::LoadingBar*>(getChildByName("LoadingBar"));
    m_text = dynamic_cast<cocos2d::ui::Text*>(getChildByName("Text_LoadingPercentage"));
}

void CSLoading::AttachToScene()
{
    // Both flags are reset so that a loader attached again starts over. m_complete marks that the
    // work is done, m_finished that the closing step below has run.
    m_finished = false;
    m_complete = false;
    if (m_bar) m_bar->setPercent(0.0f);
    if (m_text) m_text->setString("0%");
    GetScreenServices().startMenuMusic();
    scheduleUpdate();
    SendScreenMessage(ScreenMessage::kLoaderAppeared);
    m_total = CocosSceneManager::GetInstance()->GetPendingJobCount();
}

void CSLoading::update(float)
{
    if (m_finished) return;
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    if (manager->HasNoPendingJobs()) {
        // The first screen comes after the partner SDKs' start: what it shows may ask them.
        if (GetScreenServices().arePartnerSdksStarted()) {
            m_complete = true;
            PostScreenMessage(ScreenMessage::kLoaderJobsDone);
        }
    } else {
        manager->RunNextJob();
    }
    const float percent = LoaderProgressPercent(m_total, manager->GetPendingJobCount());
    if (m_bar) m_bar->setPercent(percent);
    if (m_text) m_text->setString(std::to_string(static_cast<int>(percent)) + "%");
    if (m_complete) {
        if (m_bar) m_bar->setPercent(100.0f);
        if (m_text) m_text->setString("100%");
        // Set before the callback, so an update that arrives during or after it returns at once
        // and the start-up end is reported a single time per attach.
        m_finished = true;
        GetScreenServices().onStartupLoadingFinished();
    }
}

// --- notification alert ------------------------------------------------------------------------

CLNotificationAlert::~CLNotificationAlert()
{
    // Covers an alert destroyed without a detach; DetachFromScene clears the pointer, so the
    // timeline is not released twice.
    if (m_timeline) m_timeline->release();
}

void CLNotificationAlert::LoadMembers()
{
    m_text = dynamic_cast<cocos2d::ui::Text*>(getChildByName("Text_Alert"));
}

void CLNotificationAlert::AttachToScene()
{
    if (m_timeline) m_timeline->release();
    m_timeline = cocos2d::CSLoader::createTimeline(Tavo::CocosAssetPaths::GetInstance().Path(Tavo::CocosAsset::kAlert));
    if (m_timeline) m_timeline->retain();
}

void CLNotificationAlert::DetachFromScene()
{
    if (!m_timeline) return;
    m_timeline->pause();
    stopAllActions();
    m_timeline->release();
    m_timeline = nullptr;
}

void CLNotificationAlert::SetText(const std::string& text)
{
    if (m_text) m_text->setString(text);
}

// Ties the looping animation to visibility: hiding stops it, showing starts it again. Without a
// timeline, before attach or after detach, only the visibility changes. AttachToScene loads the
// timeline but does not play it, so the animation begins with a setVisible(true) that follows the
// attach.
void CLNotificationAlert::setVisible(bool visible)
{
    cocos2d::ui::Layout::setVisible(visible);
    if (!visible) {
        stopAllActions();
        return;
    }
    if (m_timeline && m_timeline->getAnimationInfoCount() > 0 && m_timeline->IsAnimationInfoExists("animation_Notification")) {
        stopAllActions();
        runAction(m_timeline);
        m_timeline->play("animation_Notification", true);
    }
}
