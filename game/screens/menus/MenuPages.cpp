/*
 * Runs the credits, the instruction pages shared by how-to-play and what's-new, and the social
 * login offer. Each screen finds its nodes in LoadMembers and, apart from the login offer, starts
 * its work in AttachToScene. The credits are a small state machine driven by a scheduled tick and
 * by touches on the scroll view. The instruction layer fills a recycling list from a sprite sheet;
 * its close button plays an outro, and the end of that outro closes the popup, through the
 * what's-new screen when that screen is the host.
 */
#include "game/screens/menus/MenuPages.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

#include "engine/2d/SpriteFrameCache.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/cocostudio/CSLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "game/screens/framework/CocosAssetPaths.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"
#include "game/screens/menus/CSSettingsMenu.h"
#include "game/screens/menus/MenuSupport.h"

// --- credits -----------------------------------------------------------------------------------

void CSCredits::LoadMembers()
{
    m_close = MenuSupport::Child<cocos2d::ui::Button>(this, "Button_Close");
    m_view = MenuSupport::Child<cocos2d::ui::ScrollView>(this, "ScrollView_Credits");
}

void CSCredits::AttachToScene()
{
    if (m_close)
        m_close->addClickEventListener([](cocos2d::Ref*) { CocosSceneManager::GetInstance()->ClosePopup("Credits"); });
    if (m_view)
        m_view->addTouchEventListener([this](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
            OnCreditsTouch(static_cast<int>(type));
        });
    // The scheduled call captures this under kUpdateKey, and DetachFromScene removes it by the
    // same key, so both must use one key.
    schedule([this](float dt) { UpdateScroll(dt); }, kUpdateKey);
    m_endHold = 3.0f;
    m_resumeDelay = 1.0f;
    m_percent = 0.0f;
    m_speed = 4.0f;
    if (m_view) m_view->jumpToTop();
    // A new object already starts as kScrolling; this covers a repeated showing that was left
    // held, resuming or waiting at the end. The jump to the top comes first because StartScrolling
    // reads the start percent from the container's position.
    if (m_state != kScrolling) StartScrolling();
}

void CSCredits::DetachFromScene()
{
    unschedule(kUpdateKey);
}

void CSCredits::ScrollTo(float percent)
{
    if (m_view) m_view->jumpToPercentVertical(percent);
}

// Advances whichever state is current, once per tick. At 4 percent per second a pass from 0 to 100
// takes 25 s whatever the length of the text. While held no case matches, so the text stays where
// the finger leaves it.
void CSCredits::UpdateScroll(float dt)
{
    switch (m_state) {
    case kScrolling:
        m_percent += m_speed * dt;
        // Only the state changes here; the ScrollTo below still runs in this tick, so the text
        // reaches its end before the hold begins.
        if (m_percent >= 100.0f) m_state = kHoldingAtEnd;
        ScrollTo(m_percent);
        break;
    case kHoldingAtEnd:
        m_endTimer += dt;
        if (m_endTimer >= m_endHold) {
            m_endTimer = 0.0f;
            m_percent = 0.0f;
            // Must come before StartScrolling, which recomputes m_percent from the container:
            // without the jump it would read 100 again and go straight back to the hold. The zero
            // set above counts only when there is no view.
            if (m_view) m_view->jumpToTop();
            StartScrolling();
        }
        break;
    case kResuming:
        m_resumeTimer += dt;
        if (m_resumeTimer >= m_resumeDelay) {
            m_resumeTimer = 0.0f;
            StartScrolling();
        }
        break;
    default:
        break;
    }
}

void CSCredits::StartScrolling()
{
    // Set before the check for the view, so the timing goes on even when the layout has no scroll
    // view.
    m_state = kScrolling;
    if (!m_view) return;
    m_view->setBounceEnabled(false);
    // Continues from where the text stands; content no taller than the view stays at the top.
    const float range = m_view->getContentSize().height - m_view->getInnerContainerSize().height;
    // The container's y runs from range (negative) at the top to 0 at the bottom. With a view 400
    // high and content 1400 high, range is -1000: y = -1000 gives 0, y = -250 gives 75 and y = 0
    // gives 100. After a drag the scroll therefore goes on from where the player left it.
    m_percent = range < 0.0f ? 100.0f - 100.0f * m_view->getInnerContainerPosition().y / range : 0.0f;
}

// Takes control from the tick on BEGAN and hands it back on ENDED through kResuming, whose delay
// ends in StartScrolling. Bounce is on while the player drags, and StartScrolling turns it off
// again for the automatic scroll.
void CSCredits::OnCreditsTouch(int eventType)
{
    using Type = cocos2d::ui::Widget::TouchEventType;
    if (eventType == static_cast<int>(Type::BEGAN)) {
        if (m_state == kHeld) return;
        m_state = kHeld;
        if (m_view) m_view->setBounceEnabled(true);
    } else if (eventType == static_cast<int>(Type::ENDED)) {
        m_state = kResuming;
    }
}

// --- how to play and what's new ----------------------------------------------------------------

namespace {

// The game site's page behind the (never shown) learn-more button.
constexpr const char* kLearnMorePage = "/en-gb/help/how-to-play/";

// The number the two characters before a name's first "." denote, as a leading-digit reading
// (a text without leading digits counts 0). Sorting by this key orders "..._01.png",
// "..._02.png", "..._10.png" by their digits; a key per name keeps the order strict whatever
// the names.
int PageNumber(const std::string& name)
{
    // For "N_HTPElement_07.png" the loop reads "07" and gives 7. With one digit, as in
    // "page_7.png", it starts at "_" and gives 0, so names need two digits to sort. A dot at index
    // 0 or 1 starts the loop at 0, which keeps dot - 2 from wrapping around.
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos) return 0;
    int value = 0;
    for (std::size_t i = dot >= 2 ? dot - 2 : 0; i < dot && std::isdigit(static_cast<unsigned char>(name[i])); ++i)
        value = value * 10 + (name[i] - '0');
    return value;
}

} // namespace

CLHowToPlay::~CLHowToPlay()
{
    // The list keeps a plain pointer to this layer as its observer. Clearing it here, before the
    // base destructor lets go of the children, keeps the list from calling a half-destroyed
    // object.
    if (m_list) m_list->setObserver(nullptr);
    if (m_timeline) m_timeline->release();
}

std::vector<std::string> CLHowToPlay::SortedPages(const std::vector<std::string>& frames, const std::string& prefix)
{
    std::vector<std::string> pages;
    for (const std::string& frame : frames)
        if (frame.find(prefix) != std::string::npos) pages.push_back(frame);
    // Names with equal keys keep the order the sheet gave them, because the sort is stable.
    std::stable_sort(pages.begin(), pages.end(),
                     [](const std::string& a, const std::string& b) { return PageNumber(a) < PageNumber(b); });
    return pages;
}

void CLHowToPlay::LoadMembers()
{
    m_close = MenuSupport::Child<cocos2d::ui::Button>(this, "Button_Close");
    m_learnMore = MenuSupport::Child<cocos2d::ui::Button>(this, "Button_LearnMore");
    m_list = MenuSupport::Child<cocos2d::ui::UIScrollViewExtended>(this, "ScrollView_HowToPlay_extended");
    m_template = MenuSupport::Child<cocos2d::ui::ImageView>(this, "Image_Element_Dummy");
    m_title = MenuSupport::Child<cocos2d::ui::Text>(this, "Title");
    m_scrim = MenuSupport::Child<cocos2d::ui::Layout>(this, "Panel_Scrim");
    if (m_template) m_template->setVisible(false);
    if (!m_timeline) {
        m_timeline = cocos2d::CSLoader::createTimeline(Tavo::CocosAssetPaths::GetInstance().Path(kLayout));
        // The layer holds its own reference, since createTimeline returns an autoreleased object
        // and Play may need it many frames later. OnViewUnloaded or the destructor gives the
        // reference back.
        if (m_timeline) m_timeline->retain();
    }
    m_opener = nullptr;
    if (m_learnMore) m_learnMore->setVisible(false);
    // Each load returns to how-to-play mode with no opener, so the what's-new screen has to set
    // both again after this has run.
    m_whatsNew = false;
}

void CLHowToPlay::OnViewUnloaded()
{
    if (!m_timeline) return;
    m_timeline->stop();
    m_timeline->release();
    // The null keeps the destructor from releasing a second time and makes the next LoadMembers
    // create a new timeline.
    m_timeline = nullptr;
}

void CLHowToPlay::AttachToScene()
{
    if (m_whatsNew) {
        if (m_title) m_title->setString("WHAT'S NEW");
        if (m_scrim) m_scrim->setVisible(true);
    }
    const std::string sheet = cocos2d::FileUtils::getInstance()->fullPathForFilename(
        ScreenServiceCalls::ExpandResolution(m_whatsNew ? kWhatsNewSheet : kHowToPlaySheet));
    // With an empty path the sheet is not loaded and the list gets neither an observer nor a
    // count, but the buttons below still work.
    if (!sheet.empty()) {
        cocos2d::SpriteFrameCache* frames = cocos2d::SpriteFrameCache::getInstance();
        frames->addSpriteFramesWithFile(sheet);
        m_pageNames = SortedPages(frames->getSpriteFrameNames(sheet), m_whatsNew ? kWhatsNewPrefix : kHowToPlayPrefix);
        if (m_list) {
            m_list->setObserver(this);
            m_list->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
            if (m_template) m_list->setItemSize(m_template->getContentSize());
            m_list->setItemCount(static_cast<int>(m_pageNames.size()));
        }
    }
    if (m_close) m_close->addClickEventListener([this](cocos2d::Ref*) { Close(); });
    if (m_learnMore)
        m_learnMore->addClickEventListener([](cocos2d::Ref*) {
            GetFeatureServices().openLink(kLearnMorePage);
        });
    // Only this mode starts an animation here; in how-to-play mode CSHowToPlay calls Open for the
    // intro.
    if (m_whatsNew)
        Play("animation_Stay");
}

cocos2d::Node* CLHowToPlay::CreateCell()
{
    if (!m_template) return nullptr;
    auto* page = dynamic_cast<cocos2d::ui::ImageView*>(m_template->clone());
    if (!page) return nullptr;
    // The rows are not the template: a lookup by the template's name still finds the template.
    page->setName("Image_Element");
    // The template was hidden in LoadMembers and clone copies that, so the row has to be shown
    // explicitly.
    page->setVisible(true);
    page->setContentSize(m_template->getContentSize());
    return page;
}

void CLHowToPlay::UpdateCell(cocos2d::ui::UIScrollViewExtended*, int index, cocos2d::Node* cell)
{
    auto* page = dynamic_cast<cocos2d::ui::ImageView*>(cell);
    if (!page || index < 0 || index >= static_cast<int>(m_pageNames.size())) return;
    // The page name is a sprite frame of the sheet added in AttachToScene, not a file, hence
    // PLIST.
    page->loadTexture(m_pageNames[static_cast<std::size_t>(index)], cocos2d::ui::Widget::TextureResType::PLIST);
}

// The layer is only ever a popup's content: the popup's opening and closing make the sounds, once
// each, so its own intro and outro are silent.
void CLHowToPlay::Open() { Play("animation_HTPIntro"); }

void CLHowToPlay::Close() { Play("animation_HTPOutro"); }

void CLHowToPlay::Play(const std::string& animation)
{
    if (m_timeline && m_timeline->getAnimationInfoCount() > 0 && m_timeline->IsAnimationInfoExists(animation)) {
        // The same timeline object is run for every animation, so it is taken off the layer before
        // being run again. This stops any other action on the layer too; the retained reference
        // keeps the timeline alive meanwhile.
        stopAllActions();
        runAction(m_timeline);
        m_timeline->play(animation, false);
        m_timeline->setLastFrameCallFunc([] {});
        m_timeline->setAnimationFinishedCallback([this](const std::string& name) { OnAnimationEnd(name); });
        return;
    }
    // Without a timeline or the named animation the end is reported at once, inside this call, so
    // the close button still closes the popup.
    OnAnimationEnd(animation);
}

void CLHowToPlay::OnAnimationEnd(const std::string& animation)
{
    if (animation != "animation_HTPOutro") return;
    setVisible(false);
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    if (m_opener) {
        m_opener->setVisible(true);
        CocosView* settings = manager->GetView("SettingsMenu");
        auto* menu = settings ? dynamic_cast<CSSettingsMenu*>(settings->root) : nullptr;
        // The settings' button panel is shown again only while the settings menu is still queued
        // as a popup.
        if (menu && manager->IsPopupQueued("SettingsMenu"))
            if (cocos2d::Node* panel = MenuSupport::Child<cocos2d::Node>(menu, "ButtonPanel")) panel->setVisible(true);
    }
    // The popup's closing may release this layer: it lives until the frame ends.
    retain();
    autorelease();
    // The mode alone picks the branch. In what's-new mode the opener closes the popup, so that its
    // message is sent as well; an opener of another type closes nothing.
    if (auto* whatsNew = dynamic_cast<CSWhatsNew*>(m_opener); m_whatsNew) {
        if (whatsNew) whatsNew->Close();
    } else {
        manager->ClosePopup("HowToPlay");
    }
}

void CSHowToPlay::LoadMembers()
{
    m_layer = MenuSupport::Child<CLHowToPlay>(this, "FileNode_HowToPlay");
}

void CSHowToPlay::AttachToScene()
{
    if (!m_layer) return;
    // The outro's end hides the layer, so a later showing has to make it visible again before the
    // intro.
    m_layer->setVisible(true);
    m_layer->Open();
}

void CSWhatsNew::LoadMembers()
{
    m_layer = MenuSupport::Child<CLHowToPlay>(this, "FileNode_HowToPlay");
}

// The layer's own activation resets its mode, so the screen sets it once every node is active.
void CSWhatsNew::AttachToScene()
{
    if (!m_layer) return;
    m_layer->SetWhatsNew(true);
    m_layer->SetOpener(this);
    m_layer->setVisible(true);
}

// The layer calls this at the end of its outro.
void CSWhatsNew::Close()
{
    MenuSupport::SendMessage(kMsgWhatsNewClosed);
    CocosSceneManager::GetInstance()->ClosePopup("whatsNew");
}

// --- social connect ----------------------------------------------------------------------------

void CSFacebookConnect::LoadMembers()
{
    if (auto* login = MenuSupport::Child<cocos2d::ui::Button>(this, "Button_Login"))
        login->addClickEventListener([this](cocos2d::Ref*) {
            ScreenServiceCalls::PostSound("Play_generic_tap");
            GetFeatureServices().startSocialLogin();
            CloseOwn();
        });
    if (auto* no = MenuSupport::Child<cocos2d::ui::Button>(this, "Button_NoThanks"))
        no->addClickEventListener([this](cocos2d::Ref*) {
            ScreenServiceCalls::PostSound("Play_generic_tap");
            CloseOwn();
        });
}

void CSFacebookConnect::CloseOwn()
{
    // The click handler that leads here belongs to a button of this screen. The extra reference,
    // dropped at the end of the frame, keeps the screen alive until the handler returns even if
    // closing the popup releases it.
    retain();
    autorelease();
    // The owning view's name is used, so the right popup closes even if it was opened under
    // another name; the literal serves only when there is no owner.
    CocosSceneManager::GetInstance()->ClosePopup(GetOwnerView() ? GetOwnerView()->name : std::string("FBConnect"));
}

void RegisterMenuPageReaders()
{
    RegisterScreenReader<CSCredits>("CSCredits");
    RegisterScreenReader<CLHowToPlay>("CLHowToPlay");
    // The list's class is registered here as well, because CLHowToPlay looks its list up as this
    // type.
    RegisterScreenReader<cocos2d::ui::UIScrollViewExtended>("UIScrollViewExtended");
    RegisterScreenReader<CSHowToPlay>("CSHowToPlay");
    RegisterScreenReader<CSWhatsNew>("CSWhatsNew");
    RegisterScreenReader<CSFacebookConnect>("CSFacebookConnect");
}
