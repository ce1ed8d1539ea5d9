/*
 * Shows one finisher offer and turns buttons, a countdown, the back key, another offer's closing
 * or a replay into one decision. mPhase carries its course: -1 before the first update, 0 intro, 1
 * waiting, 2 closing animation, 3 over. Update advances the clips, then RunPhase acts on the
 * frames reached. Close announces the answer at once, while OnPopupClosed follows when the closing
 * animation has ended. Offers shown together affect each other through two dispatcher messages:
 * one freezes countdowns, the other closes the remaining offers.
 */
#include "game/ingame/finisher/FinisherOfferPopup.h"
#include "game/screens/common/UIFormat.h"

#include <algorithm>
#include <cmath>

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/NumberFormat.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/graphics/Color.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "engine/cocostudio/CSLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ingame/finisher/FinisherConfig.h"
#include "game/ingame/finisher/FinisherTracker.h"
#include "game/ingame/finisher/FinisherUIInterface.h"
#include "game/ingame/finisher/FinisherWidget.h"
#include "game/screens/framework/CocosScreenClass.h"

namespace Tavo {

namespace {

const char* CurrencyName(int32_t type)
{
    // The order matches the numbers FinisherCurrencyType returns: "currency1" is 1 and is named
    // "goldbars" here. A type outside the table gives an empty name.
    static const char* const names[] = {"coins", "goldbars", "diamonds", "shards"};
    return type >= 0 && type < 4 ? names[type] : "";
}

} // namespace

int32_t FinisherCurrencyType(const std::string& typeKey)
{
    if (typeKey == "coins") return 0;
    if (typeKey == "currency1") return 1;
    if (typeKey == "currency2") return 2;
    if (typeKey == "currency3") return 3;
    // Marks a cost that is no known currency, such as a store product; OnButton then skips the
    // balance and the spending.
    return -1;
}

FinisherPopupWidget::FinisherPopupWidget(std::shared_ptr<const FinisherDescriptor> descriptor,
                                         FinisherPopupContent content, FinisherOfferServices services, bool primary,
                                         bool inventoryFinisher, IFinisherStore* store,
                                         std::function<void(const std::string&)> orphanRewarded)
    : mDescriptor(std::move(descriptor)),
      mContent(std::move(content)),
      mServices(std::move(services)),
      mPrimary(primary),
      mInventoryFinisher(inventoryFinisher)
{
    for (IFinisherPopupClip* clip : {mContent.background.get(), mContent.timer.get(), mContent.timerOverlap.get()}) {
        if (clip) clip->SetCurrentFrame(0);
    }
    // The opening clip belongs to the primary offer alone. Dropping it here lets the later code
    // test just the pointer.
    if (!mPrimary) mContent.awesome.reset();
    else if (mContent.awesome) mContent.awesome->SetCurrentFrame(0);

    mLayoutName = kOwlLayoutName;
    if (mDescriptor) {
        mPopupLifetime = mDescriptor->popupLifetime;
        // The extra time is in hundredths and is cut to whole seconds: 1550 shows as "+15".
        mTimeText = FormatString("+%d", mDescriptor->extraTime / 100);
        const FinisherCost& cost = mDescriptor->cost;
        // An inventory finisher is free whatever its cost says, and Price agrees by returning 0
        // for it.
        mFree = mInventoryFinisher || cost.value == 0;
        if (cost.IsCurrency()) {
            mPriceText = UIFormat::FormatSoftPrice(cost.value);
        } else {
            mPriceText = cost.GetDisplayText(mServices.productPrice);
        }
    }
    // Stored before the purchase manager is built from it. The widget keeps it as well, for a
    // reward that arrives after the offer was declined.
    mOrphanRewarded = std::move(orphanRewarded);
    if (store) mPurchases = std::make_unique<FinisherPurchaseManager>(this, store, mOrphanRewarded);
    if (mPrimary) mModalShown = mServices.modalShown(this);
    mServices.setBoardDarkness(mDarkness);
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) {
        if (!dispatcher->IsSubscribed(this, kMsgClosing)) dispatcher->Subscribe(this, kMsgClosing, 0);
        if (!dispatcher->IsSubscribed(this, kMsgButtonPressed)) dispatcher->Subscribe(this, kMsgButtonPressed, 0);
        mSubscribed = true;
    }
}

// The layout goes while the widget still exists, because its button listeners point here, and
// unsubscribing keeps later messages from reaching a destroyed widget.
FinisherPopupWidget::~FinisherPopupWidget()
{
    HideModal();
    ReleaseLayout();
    mPurchases.reset();
    if (mSubscribed && QZ::Messaging::GetDispatcher()) QZ::Messaging::GetDispatcher()->UnsubscribeAll(this);
}

// ---- Layout ---------------------------------------------------------------------------------------

namespace {

// Null passes through: without a "Paid_Block" the lookup of "Coin" inside it gives null too, and
// Show ignores null. Layouts may therefore lack nodes.
cocos2d::Node* Child(const cocos2d::Node* parent, const char* name)
{
    return parent ? parent->getChildByName(name) : nullptr;
}

template <class T>
T* ChildAs(const cocos2d::Node* parent, const char* name)
{
    return dynamic_cast<T*>(Child(parent, name));
}

void Show(cocos2d::Node* node, bool visible)
{
    if (node) node->setVisible(visible);
}

} // namespace

FinisherPopupLayout* FinisherPopupLayout::create()
{
    return CreateScreenNode<FinisherPopupLayout>();
}

void FinisherPopupLayout::RegisterReader()
{
    RegisterScreenReader<FinisherPopupLayout>("FinisherPopupWidget");
}

// A single offer, or one without a content name, uses the owl layout. Two offers and the name
// "Fox" give ".finisher.Fox_Popup_New", which LayoutFileFor turns into
// "Scene_Game/Layer_Fox_Popup_New.csb".
std::string FinisherPopupWidget::LayoutNameFor(size_t offerCount, const std::string& contentName)
{
    if (offerCount < 2 || contentName.empty())
        return kOwlLayoutName;
    return ".finisher." + contentName + "_Popup_New";
}

std::string FinisherPopupWidget::LayoutFileFor(const std::string& layoutName)
{
    static const std::string prefix = ".finisher.";
    // rfind from position 0 matches only at the start, so this is a prefix test; a name without
    // the prefix falls back to the owl file.
    if (layoutName == kOwlLayoutName || layoutName.rfind(prefix, 0) != 0) return kOwlLayoutFile;
    return "Scene_Game/Layer_" + layoutName.substr(prefix.size()) + ".csb";
}

void FinisherPopupWidget::HideModal()
{
    if (!mModalShown) return;
    // Cleared before the call, so the host hears modalHidden once although both Dismiss and the
    // destructor come here.
    mModalShown = false;
    mServices.modalHidden(this);
}

bool FinisherPopupWidget::LoadLayout(const std::string& file)
{
    // The old layout goes first, even if the new one then fails to load; in that case the popup
    // carries on without nodes.
    ReleaseLayout();
    cocos2d::Node* root = cocos2d::CSLoader::createNode(file);
    if (!root) return false;
    // The loader returns an autoreleased node. This reference keeps it alive, and ReleaseLayout
    // gives it back.
    root->retain();
    mNodes.root = root;
    BindNodes();
    return true;
}

void FinisherPopupWidget::ReleaseLayout()
{
    if (!mNodes.root) return;
    // The listeners capture this widget, and the root may live on under a parent that retains it,
    // so they are cut before the reference is given up.
    for (cocos2d::ui::Button* button : {mNodes.useButton, mNodes.closeButton, mNodes.addCoinsButton}) {
        if (button) button->addClickEventListener(nullptr);
    }
    mNodes.root->release();
    // The other members are plain pointers into the released tree, so they are all reset together
    // with the root.
    mNodes = FinisherPopupNodes();
}

void FinisherPopupWidget::BindNodes()
{
    cocos2d::Node* root = mNodes.root;
    mNodes.backgroundAnchor = Child(root, "BG_Anim");
    mNodes.timerAnchor = Child(root, "Timer_Anim");
    mNodes.timerOverlapAnchor = Child(root, "Timer_Overlap_Anim");
    cocos2d::Node* container = Child(root, "UI_Container");
    mNodes.container = container;
    mNodes.timeText = ChildAs<cocos2d::ui::Text>(container, "Text_Time");
    mNodes.finisherText = ChildAs<cocos2d::ui::Text>(container, "Text_Rozazi");
    mNodes.freeBlock = Child(container, "Free_Block");
    mNodes.paidBlock = Child(container, "Paid_Block");
    mNodes.coinImage = Child(mNodes.paidBlock, "Coin");
    mNodes.shardImage = Child(mNodes.paidBlock, "Shard");
    mNodes.coinPrice = ChildAs<cocos2d::ui::Text>(mNodes.paidBlock, "Coin_Price");
    mNodes.dollarPrice = ChildAs<cocos2d::ui::Text>(mNodes.paidBlock, "Dollar_Price");
    mNodes.useButton = ChildAs<cocos2d::ui::Button>(container, "FINISHER_POPUP_USE");
    mNodes.closeButton = ChildAs<cocos2d::ui::Button>(container, "FINISHER_POPUP_CLOSE");
    mNodes.addCoinsButton = ChildAs<cocos2d::ui::Button>(mNodes.paidBlock, "btn_addcoins");

    // The container waits for the end of the intro.
    Show(container, mContainerVisible);
    if (mNodes.timeText) mNodes.timeText->setString(mTimeText);
    Show(mNodes.freeBlock, mFree);
    Show(mNodes.paidBlock, !mFree);
    if (!mFree && mDescriptor) {
        const FinisherCost& cost = mDescriptor->cost;
        if (cost.IsCurrency()) {
            Show(mNodes.dollarPrice, false);
            if (mNodes.coinPrice) mNodes.coinPrice->setString(mPriceText);
            const int32_t type = FinisherCurrencyType(cost.type);
            // Only coins (0) and shards (3) switch the images; for types 1 and 2 the layout's own
            // setting stands.
            if (type == 0 || type == 3) {
                Show(mNodes.coinImage, type == 0);
                Show(mNodes.shardImage, type == 3);
            }
        } else {
            Show(mNodes.dollarPrice, true);
            if (mNodes.dollarPrice) mNodes.dollarPrice->setString(mPriceText);
            Show(mNodes.coinImage, false);
            Show(mNodes.shardImage, false);
            Show(mNodes.coinPrice, false);
        }
    }
    if (mDescriptor && mNodes.finisherText) {
        const std::string text = mDescriptor->GetPopupText("rozazi_text");
        // An empty text leaves the wording that the layout carries.
        if (!text.empty()) mNodes.finisherText->setString(text);
    }
    // The store sells coins: its button stands beside a coin price only.
    if (mNodes.addCoinsButton) {
        const bool coins = !mFree && mDescriptor && mDescriptor->cost.IsCurrency() &&
                           FinisherCurrencyType(mDescriptor->cost.type) == 0;
        Show(mNodes.addCoinsButton, coins);
    }
    // A button's name is the message it sends.
    for (cocos2d::ui::Button* button : {mNodes.useButton, mNodes.closeButton, mNodes.addCoinsButton}) {
        if (!button) continue;
        const std::string name = button->getName();
        // The name is captured by value, so the listener does not refer to the loop's local string
        // after BindNodes returns.
        button->addClickEventListener([this, name](cocos2d::Ref*) { OnButton(name); });
    }
}

void FinisherPopupWidget::SetContainerVisible(bool visible)
{
    // Remembered even without a layout, because BindNodes applies it to one loaded later: a layout
    // exchanged during the wait comes up visible.
    mContainerVisible = visible;
    Show(mNodes.container, visible);
}

void FinisherPopupWidget::AddHandler(IFinisherPopupHandler* handler)
{
    if (handler) mHandlers.push_back(handler);
}

void FinisherPopupWidget::RemoveHandler(IFinisherPopupHandler* handler)
{
    auto it = std::find(mHandlers.begin(), mHandlers.end(), handler);
    // Removes the first match only, so a handler added twice has to be removed twice.
    if (it != mHandlers.end()) mHandlers.erase(it);
}

void FinisherPopupWidget::Sound(const std::string& event) const
{
    mServices.postSound(event);
}

int32_t FinisherPopupWidget::Price() const
{
    return mInventoryFinisher || !mDescriptor ? 0 : mDescriptor->cost.value;
}

std::string FinisherPopupWidget::ProductId() const
{
    return mDescriptor ? mDescriptor->cost.GetValueText() : std::string();
}

// ---- Updates -------------------------------------------------------------------------------------

void FinisherPopupWidget::AdvanceBackground()
{
    IFinisherPopupClip* background = mContent.background.get();
    if (!background || !background->IsPlaying()) return;
    background->Advance();
    const auto frame = static_cast<int32_t>(background->GetCurrentFrame());
    // The idle loop sets the clip back, so only frames beyond the furthest one reached may sound.
    // Otherwise each turn of the loop would repeat its sounds.
    if (frame <= mLastSoundFrame) return;
    mLastSoundFrame = frame;
    for (const FinisherPopupSound& sound : mContent.sounds) {
        if (sound.atFrame == frame && !sound.soundId.empty()) Sound("Play_Rozazi_Popup_Sound_" + sound.soundId);
    }
}

void FinisherPopupWidget::AdvanceTimer()
{
    IFinisherPopupClip* timer = mContent.timer.get();
    IFinisherPopupClip* background = mContent.background.get();
    // Without a positive lifetime the timer clip stands still, as there is nothing to spread its
    // frames over.
    if (!timer || !background || mPopupLifetime <= 0) return;
    // The timer animation must last the popup's lifetime in ticks whatever its own frame rate: its
    // frames are spread evenly over the lifetime and one is taken whenever a whole one is due.
    const float interval = mServices.updateIntervalMs();
    const float rate = background->GetFrameRate();
    if (!(rate > 0.0f) || !(interval > 0.0f)) return;
    // The share of a clip frame that one tick covers: a rate of 25 with 10 ms ticks gives 25 / 100
    // = 0.25. A timer of 50 frames then needs 50 / 0.25 = 200 advances, and a lifetime of 400
    // ticks makes step 0.5.
    const float ticksPerFrame = rate / (1000.0f / interval);
    if (!(ticksPerFrame > 0.0f)) return;
    const float frames = std::trunc(static_cast<float>(timer->GetFrameCount()) / ticksPerFrame);
    const float step = frames / static_cast<float>(mPopupLifetime);
    // The difference of the floors before and after is the number of advances now due: a step of
    // 0.5 gives one every second tick, a step of 2.5 gives two and three in turn. The remainder
    // stays in mTimerPacing, so fractions are not lost from tick to tick.
    const float before = std::floor(mTimerPacing);
    mTimerPacing += step;
    const float whole = std::floor(mTimerPacing) - before;
    for (int32_t i = 0; i < static_cast<int32_t>(whole); ++i) {
        if (timer->IsPlaying()) timer->Advance();
    }
}

void FinisherPopupWidget::Update()
{
    Widget::Update();
    if (mPhase == 0) {
        AdvanceBackground();
        if (mContent.timerOverlap && mContent.timerOverlap->IsPlaying()) mContent.timerOverlap->Advance();
        if (mContent.awesome && mContent.awesome->IsPlaying()) mContent.awesome->Advance();
    } else if (mPhase == 1) {
        AdvanceBackground();
        IFinisherPopupClip* background = mContent.background.get();
        // The idle part loops between introEnd and idleEnd until a decision falls; the frames
        // after idleEnd belong to the closing animation.
        if (background && background->GetCurrentFrame() > static_cast<float>(mContent.idleEnd))
            background->SetCurrentFrame(mContent.introEnd);
        if (mContent.timerOverlap && mContent.timerOverlap->IsPlaying()) mContent.timerOverlap->Advance();
        // A button press freezes the timer alone, so the offer does not run out during a purchase
        // or a store visit while the other clips play on.
        if (!mCountdownStopped) AdvanceTimer();
        ++mWaitingTicks;
    } else if (mPhase == 2) {
        AdvanceBackground();
    }
    // Comes after the advancing, so a trigger frame reached in this tick also acts in this tick.
    RunPhase();
}

void FinisherPopupWidget::RunPhase()
{
    IFinisherPopupClip* background = mContent.background.get();
    switch (mPhase) {
    case -1:
        // The phases are driven by the background's frames. Without one the offer could not
        // proceed, so it is declined at once.
        if (!background) {
            DeclineNow();
            return;
        }
        if (mContent.awesome) mContent.awesome->Play(0);
        mPhase = 0;
        background->Play(0);
        break;
    case 0: {
        const auto frame = static_cast<int32_t>(background->GetCurrentFrame());
        // One frame can last several ticks, since 12.0 and 12.5 both read as 12; the IsPlaying
        // test keeps the overlap clip from starting again on the second.
        if (frame == mContent.timerOverlapAnimFrameTrigger && mContent.timerOverlap &&
            !mContent.timerOverlap->IsPlaying())
            mContent.timerOverlap->Play(0);
        if (frame == mContent.introEnd) {
            mPhase = 1;
            SetContainerVisible(true);
            if (mContent.timer) mContent.timer->Play(0);
        }
        break;
    }
    case 1: {
        // The timer clip itself is the countdown: one of 50 frames is over at frame 49. Without a
        // timer clip no countdown ends the offer.
        const bool countdownOver = mContent.timer && mContent.timer->GetCurrentFrame() >=
                                                         static_cast<float>(mContent.timer->GetFrameCount() - 1);
        if (mServices.isReplay()) {
            // The recorded decision at the moment it was made: the offer held the recorded round's
            // board that long. Never later than the countdown would have let the player answer.
            if (mServices.isReplayDecisionDue() || countdownOver)
                Close(mServices.replayDecision());
        } else if (countdownOver) {
            // The countdown ran out.
            Close(false);
        }
        break;
    }
    case 2:
        if (background->GetCurrentFrame() >= static_cast<float>(background->GetFrameCount() - 1) ||
            !background->IsPlaying()) {
            // Phase and flag are set before the handlers are told, so one that asks during
            // OnPopupClosed already finds the popup finished.
            mPhase = 3;
            mFinished = true;
            NotifyClosed();
        }
        break;
    default:
        break;
    }
}

void FinisherPopupWidget::Draw(Graphics* g)
{
    if (!g) return;
    // While the opening clip plays, DrawOverlay darkens the screen beneath it; doing it here as
    // well would lay the translucent black twice. Secondary offers leave the darkening to the
    // primary one for the same reason.
    const bool awesomeIntro = mPhase == 0 && mContent.awesome && mContent.awesome->IsPlaying();
    if (mPrimary && !awesomeIntro) {
        g->PushState();
        g->SetColor(Color(0, 0, 0, static_cast<int>(kDimFactor * static_cast<float>(mDarkness))));
        FillAround(g, Rect(0, 0, mWidth, mHeight), mDimHole);
        g->PopState();
    }
    if (mPhase != -1)
        DrawClipAt(g, mContent.background.get(), mNodes.backgroundAnchor);
}

void FinisherPopupWidget::DrawCountdown(Graphics* g)
{
    if (!g)
        return;
    // The timer clip starts with the wait, so the intro can show only the overlap clip. Once
    // closing begins neither is drawn.
    if (mPhase == 1)
        DrawClipAt(g, mContent.timer.get(), mNodes.timerAnchor);
    if (mPhase == 0 || mPhase == 1)
        DrawClipAt(g, mContent.timerOverlap.get(), mNodes.timerOverlapAnchor);
}

void FinisherPopupWidget::DrawClipAt(Graphics* g, IFinisherPopupClip* clip, const cocos2d::Node* anchor) const
{
    if (!clip || !clip->IsPlaying() || !(clip->GetWidth() > 0.0f))
        return;
    // A panel hidden under a popup it opened (out of currency) hides its art with it.
    if (mNodes.root && !mNodes.root->isVisible())
        return;
    // An animation is scaled to its anchor's width, drawn from the anchor's top-left corner and
    // kept within its box (a clip drawn for another box never strays over the round or another
    // offer's panel); without a layout the anchor is the popup's own box.
    float left = 0.0f, top = 0.0f, span = static_cast<float>(mWidth), height = static_cast<float>(mHeight);
    if (anchor) {
        const float rootHeight = mNodes.root ? mNodes.root->getContentSize().height : 0.0f;
        const cocos2d::Size& size = anchor->getContentSize();
        const cocos2d::Vec2& pivot = anchor->getAnchorPoint();
        span = size.width;
        height = size.height;
        // An anchor 100 wide and 80 high with pivot 0.5, at x 200 and y 400 in a root 640 high,
        // gives left = 200 - 50 = 150 and top = 640 - (400 + 40) = 200.
        left = anchor->getPositionX() - size.width * pivot.x;
        // The layout's y runs up from the root's bottom; the popup's runs down from its top.
        top = rootHeight - (anchor->getPositionY() + size.height * (1.0f - pivot.y));
    }
    if (!(span > 0.0f) || !(height > 0.0f))
        return;
    g->PushState();
    g->ClipRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(span), static_cast<int>(height));
    // A single factor keeps the proportions: a clip 150 wide on an anchor 300 wide is drawn at 2.
    // What then exceeds the anchor's height is cut off by the clip rectangle.
    clip->Draw(g, span / clip->GetWidth(), static_cast<int32_t>(left), static_cast<int32_t>(top));
    g->PopState();
}

// Fills the area except the hole with up to four rectangles that do not overlap, so a translucent
// colour is nowhere laid twice. In an area of 100 by 80, a hole at (20, 10) sized 30 by 40 leaves
// bands 100 by 10 above and 100 by 30 below, then 20 by 40 on the left and 50 by 40 on the right.
// The hole is first cut to the area; if nothing of it remains, the whole area is filled.
void FinisherPopupWidget::FillAround(Graphics* g, const Rect& area, const Rect& hole)
{
    const int32_t left = std::max(area.mX, hole.mX), right = std::min(area.mX + area.mWidth, hole.mX + hole.mWidth);
    const int32_t top = std::max(area.mY, hole.mY), bottom = std::min(area.mY + area.mHeight, hole.mY + hole.mHeight);
    if (hole.mWidth <= 0 || hole.mHeight <= 0 || left >= right || top >= bottom) {
        g->FillRect(area.mX, area.mY, area.mWidth, area.mHeight);
        return;
    }
    // The bands above and below the hole across the whole area, then those beside it.
    if (top > area.mY)
        g->FillRect(area.mX, area.mY, area.mWidth, top - area.mY);
    if (bottom < area.mY + area.mHeight)
        g->FillRect(area.mX, bottom, area.mWidth, area.mY + area.mHeight - bottom);
    if (left > area.mX)
        g->FillRect(area.mX, top, left - area.mX, bottom - top);
    if (right < area.mX + area.mWidth)
        g->FillRect(right, top, area.mX + area.mWidth - right, bottom - top);
}

// Darkens the whole box, hole included, and draws the opening clip over it, scaled to the popup's
// width. It applies to the intro only; afterwards Draw takes over the darkening.
void FinisherPopupWidget::DrawOverlay(Graphics* g)
{
    IFinisherPopupClip* awesome = mContent.awesome.get();
    if (!g || mPhase != 0 || !awesome || !awesome->IsPlaying() || !(awesome->GetWidth() > 0.0f)) return;
    g->PushState();
    g->SetColor(Color(0, 0, 0, static_cast<int>(kDimFactor * static_cast<float>(mDarkness))));
    g->FillRect(0, 0, mWidth, mHeight);
    awesome->Draw(g, static_cast<float>(mWidth) / awesome->GetWidth(), 0, 0);
    g->PopState();
}

// ---- Decisions ------------------------------------------------------------------------------------

void FinisherPopupWidget::NotifyDeclined()
{
    // A copy, because a handler may remove itself while being told, which would invalidate an
    // iterator into mHandlers. The accepted and closed notifications do the same.
    const std::vector<IFinisherPopupHandler*> handlers = mHandlers;
    for (IFinisherPopupHandler* handler : handlers) handler->OnPopupDeclined();
    if (mDecision) mDecision(false);
}

void FinisherPopupWidget::NotifyClosed()
{
    const std::vector<IFinisherPopupHandler*> handlers = mHandlers;
    for (IFinisherPopupHandler* handler : handlers) handler->OnPopupClosed();
}

// Declines and closes in one go, with no closing animation and without the closing message that
// Close sends to the other offers.
void FinisherPopupWidget::DeclineNow()
{
    NotifyDeclined();
    RecordDecline();
    mFinished = true;
    NotifyClosed();
}

void FinisherPopupWidget::RecordDecline()
{
    // An id already selected means an offer was taken. Those that close because of it must not
    // overwrite the selection or the session record.
    if (!mServices.selectedId().empty()) return;
    mServices.setFinisherSelected(false, mDescriptor ? mDescriptor->assetId : "");
    FinisherSessionRecord& record = FinisherSessionRecord::Get();
    // The kinds written here are 0 for a free finisher, 1 for one paid with currency, 2 for a
    // store purchase and 3 for a decline.
    record.kind = 3;
    record.currencyKey.clear();
}

void FinisherPopupWidget::Activate()
{
    Sound("Play_Rozazi_activate");
    // Stored before the handlers run and before Close sends its message, so RecordDecline in the
    // other offers can see the selection.
    mServices.setFinisherSelected(true, mDescriptor ? mDescriptor->assetId : "");
    const std::vector<IFinisherPopupHandler*> handlers = mHandlers;
    for (IFinisherPopupHandler* handler : handlers) handler->OnPopupAccepted();
    if (mDecision) mDecision(true);
    mServices.setLogicBlocked(true);
}

void FinisherPopupWidget::Close(bool accepted)
{
    // The first decision stands. Buttons, the back key and messages from other offers can still
    // arrive during the closing animation and must not change it.
    if (mPhase == 2 || mPhase == 3 || mFinished) return;
    SetContainerVisible(false);
    mAccepted = accepted;
    mPhase = 2;
    // The closing part begins right after the idle part: with idleEnd 90 it plays from frame 91,
    // and RunPhase reports the popup closed at its end.
    if (mContent.background) mContent.background->Play(mContent.idleEnd + 1);
    if (accepted) {
        Activate();
    } else {
        NotifyDeclined();
        RecordDecline();
    }
    // A subscribed sender can receive this too and ignores it, because mPhase is already 2. Other
    // open offers close in turn and send it again, which stops once none is left to close.
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) dispatcher->Send(kMsgClosing);
}

bool FinisherPopupWidget::OnButton(const std::string& messageName)
{
    // Sent before the name is examined, so any press, even one that changes nothing else, freezes
    // the countdown of the subscribed popups, this one included.
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) dispatcher->Send(kMsgButtonPressed);
    if (messageName == "btn_addcoins" || messageName == "nofunds.btn_addcoins") {
        mServices.openStore("coins", "Finishers");
        return true;
    }
    if (messageName == "FINISHER_POPUP_CLOSE" || messageName == "nofunds.btn_cancel" || messageName == "close") {
        Sound("Play_generic_tap");
        Close(false);
        return true;
    }
    if (messageName != "FINISHER_POPUP_USE" || !mDescriptor) return false;
    // A popup already closing has made its decision: a late press must not spend.
    if (mPhase == 2 || mPhase == 3 || mFinished) return false;
    const FinisherCost& cost = mDescriptor->cost;
    if (!cost.IsCurrency() && !mInventoryFinisher) {
        // The offer stays open during the purchase; OnFinisherPurchaseRewarded closes it as
        // accepted when the reward arrives.
        if (mPurchases) mPurchases->PurchaseFinisher(ProductId());
        return false;
    }
    const int32_t type = FinisherCurrencyType(cost.type);
    const int32_t price = Price();
    // An inventory finisher whose cost is a store product is free and has no currency to spend.
    if (type >= 0) {
        const int64_t balance = mServices.balance(type);
        // A price of 900 against a balance of 500 brings up the shortage popup; nothing is spent
        // and the offer stays open.
        if (balance < price) {
            mServices.showOutOfCurrency(cost.type, "FINISHER_POPUP");
            return false;
        }
        // Nothing to spend it with: a finisher with a price is not taken for nothing, the offer stays.
        const bool spent = mServices.spend(type, price, "FinisherPurchased", std::string("With") + CurrencyName(type));
        // At price 0 a failed spend does not matter, as there was nothing to take.
        if (!spent && price != 0) return false;
    }
    // Filled in before Close, so the record is complete when the handlers hear of the acceptance.
    FinisherSessionRecord& record = FinisherSessionRecord::Get();
    record.assetId = mDescriptor->assetId;
    record.kind = price != 0 ? 1 : 0;
    record.currencyKey = cost.type;
    record.price = price;
    record.taken = true;
    record.score = mServices.currentScore();
    Close(true);
    return true;
}

bool FinisherPopupWidget::OnBackKey()
{
    // In a replay the key is consumed but decides nothing, because the answer comes from the
    // recording.
    if (!mServices.isReplay()) Close(false);
    return true;
}

bool FinisherPopupWidget::HandleMessage(int32_t messageId, void* payload)
{
    (void)payload;
    if (messageId == kMsgButtonPressed) {
        mCountdownStopped = true;
    } else if (messageId == kMsgClosing && mPhase != 2) {
        // Another popup closed: this one closes declined unless it was accepted.
        Close(mAccepted);
    }
    return true;
}

// Takes the popup away without a decision: no handler or callback is told and no closing message
// goes out. mFinished makes a later Close return at once, and clearing mSubscribed spares the
// destructor a second unsubscribe.
void FinisherPopupWidget::Dismiss()
{
    HideModal();
    mDarkness = 128;
    mServices.setBoardDarkness(mDarkness);
    if (mContent.awesome) mContent.awesome->Hide();
    mFinished = true;
    SetVisible(false);
    if (mSubscribed && QZ::Messaging::GetDispatcher()) QZ::Messaging::GetDispatcher()->UnsubscribeAll(this);
    mSubscribed = false;
}

void FinisherPopupWidget::OnFinisherPurchaseCompleted(const std::string& productId)
{
    // A reward counts only after this mark, so the completion of a purchase has to be reported
    // before its reward. Reports for other products are ignored.
    if (productId == ProductId()) mPurchasePending = true;
}

void FinisherPopupWidget::OnFinisherPurchaseRewarded(const std::string& productId)
{
    if (!mDescriptor || productId != ProductId() || !mPurchasePending) return;
    // Paid for after the offer was declined (its countdown, the close button): the finisher can no
    // longer run this round, and the reward goes where a reward after the popup's end goes.
    if (mPhase == 2 || mPhase == 3 || mFinished) {
        // The callback is for declined offers only; a repeated reward after an acceptance ends
        // here without a second activation.
        if (!mAccepted && mOrphanRewarded) mOrphanRewarded(productId);
        return;
    }
    FinisherSessionRecord& record = FinisherSessionRecord::Get();
    record.assetId = mDescriptor->assetId;
    record.kind = 2;
    record.currencyKey = mDescriptor->cost.type;
    record.taken = true;
    record.score = mServices.currentScore();
    Close(true);
}

// Builds the function that the UI interface calls to show an offer. The decision goes back through
// AnswerPopup at the moment of choice, not after the closing animation. Ownership of the popup
// passes to keep, which has to hold it for as long as it is shown.
std::function<void(FinisherUIInterface&)> FinisherOfferPresenter(
    std::function<void(std::unique_ptr<FinisherPopupWidget>)> keep)
{
    return [keep = std::move(keep)](FinisherUIInterface& shown) {
        std::unique_ptr<FinisherPopupWidget> popup = shown.GetHost().CreatePopupWidget();
        if (!popup) {
            // With no popup nobody could answer, so the offer counts as declined instead of
            // leaving the asker waiting.
            shown.AnswerPopup(false);
            return;
        }
        // The popup's callback holds this plain pointer, so the interface must outlive any popup
        // that can still decide.
        FinisherUIInterface* target = &shown;
        popup->SetDecisionCallback([target](bool accepted) { target->AnswerPopup(accepted); });
        if (keep)
            keep(std::move(popup));
    };
}

void PresentFinisherOffers(FinisherUIInterface& ui, std::function<void(std::unique_ptr<FinisherPopupWidget>)> keep)
{
    ui.SetPopupPresenter(FinisherOfferPresenter(std::move(keep)));
}

} // namespace Tavo
