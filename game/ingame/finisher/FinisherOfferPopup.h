#pragma once

// The finisher's offer: an animated panel shown when the round's clock runs out and a finisher may
// run. It presents the finisher's extra time and price (free, a currency amount or a store price)
// with a countdown; the player accepts ("FINISHER_POPUP_USE"), declines, buys currency, or lets
// the countdown run out, which declines. The decision goes to the popup's handlers (the finisher
// UI's confirmation state), the round's offer record and the finisher tracker.
//
// Phases: -1 not started, 0 intro, 1 waiting (the idle part of the background loops and the
// countdown runs), 2 closing (the outro plays), 3 closed. Without its content or background art
// the popup declines at its first update.
//
// The countdown lasts exactly the descriptor's popup lifetime in game ticks whatever the timer
// animation's own frame rate; each popup keeps its own pacing (a later popup never inherits an
// earlier one's fraction).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/core/Seam.h"
#include "TavoAppFramework/widgets/Widget.h"
#include "engine/ui/Layout.h"
#include "game/ingame/finisher/FinisherAnimClip.h"
#include "game/ingame/finisher/FinisherEvent.h"
#include "game/ingame/finisher/FinisherPurchaseManager.h"

namespace cocos2d {
class Node;
namespace ui {
class Button;
class Text;
} // namespace ui
} // namespace cocos2d

namespace Tavo {

class FinisherDescriptor;
class FinisherUIInterface;

// The popup plays the finisher's art through the same clips as the finisher widgets.
using IFinisherPopupClip = IFinisherAnimClip;

struct FinisherPopupSound {
    int32_t atFrame = 0;
    std::string soundId;
};

// A finisher's downloaded content as the popup reads it: the popup timing, its sounds and art.
struct FinisherPopupContent {
    std::string name;
    int32_t introEnd = 0;
    int32_t idleEnd = 0;
    int32_t timerOverlapAnimFrameTrigger = -1;
    std::vector<FinisherPopupSound> sounds;
    std::shared_ptr<IFinisherPopupClip> background;
    std::shared_ptr<IFinisherPopupClip> timer;
    std::shared_ptr<IFinisherPopupClip> timerOverlap;
    std::shared_ptr<IFinisherPopupClip> awesome;
};

// What the popup calls outside itself. Each seam left unset reports itself once in the log and
// answers none: no balance, no spending (so no finisher is taken for free), no sound, no replay.
struct FinisherOfferServices {
    Tavo::Seam<int64_t(int32_t currencyType)> balance{"FinisherOfferServices::balance"};
    Tavo::Seam<void(int32_t currencyType, int32_t amount, const std::string& reason, const std::string& detail)>
        spend{"FinisherOfferServices::spend"};
    Tavo::Seam<void(const std::string& tab, const std::string& source)> openStore{"FinisherOfferServices::openStore"};
    Tavo::Seam<void(const std::string& currencyKey, const std::string& source)>
        showOutOfCurrency{"FinisherOfferServices::showOutOfCurrency"};
    Tavo::Seam<void(const std::string& event)> postSound{"FinisherOfferServices::postSound"};
    Tavo::Seam<int64_t()> currentScore{"FinisherOfferServices::currentScore"};
    // A recorded round being replayed, the decision recorded in it, and whether the replay has
    // reached the moment the decision was made (the offer holds the board until then).
    Tavo::Seam<bool()> isReplay{"FinisherOfferServices::isReplay"};
    Tavo::Seam<bool()> replayDecision{"FinisherOfferServices::replayDecision"};
    Tavo::Seam<bool()> isReplayDecisionDue{"FinisherOfferServices::isReplayDecisionDue"};
    // The board's rules logic running (true) or held; a taken finisher sets it running, so that
    // its extra time plays (the board's SetLogicBlocked, whose flag says "running").
    Tavo::Seam<void(bool running)> setLogicBlocked{"FinisherOfferServices::setLogicBlocked"};
    Tavo::Seam<double(int32_t productId)> productPrice{"FinisherOfferServices::productPrice"};
    // The tracker's choice for this offer's channel.
    Tavo::Seam<void(bool taken, const std::string& assetId)>
        setFinisherSelected{"FinisherOfferServices::setFinisherSelected"};
    Tavo::Seam<std::string()> selectedId{"FinisherOfferServices::selectedId"};
    // The application's fixed update step in milliseconds; a seam, unset: 10.
    Tavo::Seam<float()> updateIntervalMs{"FinisherOfferServices::updateIntervalMs", 10.0f};
    // The board's darkness behind the offer (255 while it shows, 128 once it is dismissed).
    Tavo::Seam<void(int32_t alpha)> setBoardDarkness{"FinisherOfferServices::setBoardDarkness"};
    // The primary finisher's popup is the top modal layer while it lives: shown pushes it and
    // tells the application that a popup opened without a scrim (its open sound, its popup count,
    // the crash report's popup name); hidden undoes all three.
    Tavo::Seam<void(Widget* popup)> modalShown{"FinisherOfferServices::modalShown"};
    Tavo::Seam<void(Widget* popup)> modalHidden{"FinisherOfferServices::modalHidden"};
};

// The wallet's currency type of a cost type key ("coins" 0, "currency1" 1, "currency2" 2,
// "currency3" 3); -1 for any other key.
int32_t FinisherCurrencyType(const std::string& typeKey);

// The nodes of the offer's layout the popup works with; each is null when the layout lacks it.
struct FinisherPopupNodes {
    cocos2d::Node* root = nullptr;
    // Only position and width: where the three animations are drawn.
    cocos2d::Node* backgroundAnchor = nullptr;
    cocos2d::Node* timerAnchor = nullptr;
    cocos2d::Node* timerOverlapAnchor = nullptr;
    cocos2d::Node* container = nullptr;
    cocos2d::ui::Text* timeText = nullptr;
    cocos2d::ui::Text* finisherText = nullptr;
    cocos2d::Node* freeBlock = nullptr;
    cocos2d::Node* paidBlock = nullptr;
    cocos2d::Node* coinImage = nullptr;
    cocos2d::Node* shardImage = nullptr;
    cocos2d::ui::Text* coinPrice = nullptr;
    cocos2d::ui::Text* dollarPrice = nullptr;
    cocos2d::ui::Button* useButton = nullptr;
    cocos2d::ui::Button* closeButton = nullptr;
    // Beside a currency price: the store's coins.
    cocos2d::ui::Button* addCoinsButton = nullptr;
};

// The offer panel's root node as its layout names it (custom class "FinisherPopupWidget"): a plain
// engine layout that the popup widget binds its nodes below. Registered with the in-game readers.
class FinisherPopupLayout : public cocos2d::ui::Layout {
public:
    static FinisherPopupLayout* create();
    static void RegisterReader();
};

class FinisherPopupWidget : public Widget, public QZ::Messaging::IHandler, public IFinisherPurchaseListener {
public:
    static constexpr int32_t kMsgClosing = 170;
    static constexpr int32_t kMsgButtonPressed = 171;
    static constexpr float kDimFactor = 0.87f;
    // The generated layout of the shared offer panel (the scene ".finisher.Owl_Popup").
    static constexpr const char* kOwlLayoutFile = "Scene_Game/Layer_FinisherPopup.csb";
    static constexpr const char* kOwlLayoutName = ".finisher.Owl_Popup";
    // The scene an offer builds: the shared owl panel while the round offers fewer than two
    // finishers, else the finisher's own ".finisher.<content name>_Popup_New".
    static std::string LayoutNameFor(size_t offerCount, const std::string& contentName);
    // The generated file of a layout name: the owl panel's, or "Scene_Game/Layer_<name>.csb".
    static std::string LayoutFileFor(const std::string& layoutName);

    // The popup keeps its descriptor for as long as it lives: the configuration may be read again
    // while the offer is up. `orphanRewarded` credits a store reward that arrives after the popup
    // has gone (the store keeps the purchase's callback; see FinisherPurchaseManager).
    FinisherPopupWidget(std::shared_ptr<const FinisherDescriptor> descriptor, FinisherPopupContent content,
                        FinisherOfferServices services, bool primary, bool inventoryFinisher,
                        IFinisherStore* store = nullptr,
                        std::function<void(const std::string& productId)> orphanRewarded = {});
    ~FinisherPopupWidget() override;
    FinisherPopupWidget(const FinisherPopupWidget&) = delete;
    FinisherPopupWidget& operator=(const FinisherPopupWidget&) = delete;

    void AddHandler(IFinisherPopupHandler* handler);
    void RemoveHandler(IFinisherPopupHandler* handler);
    // Told of the decision (true accepted) right after the handlers.
    void SetDecisionCallback(std::function<void(bool accepted)> callback) { mDecision = std::move(callback); }

    // Loads the offer's layout through the engine's layout loader and binds its nodes: the price
    // and time texts are filled in, the free or paid block shown, the container hidden until the
    // intro ends, and the use and close buttons send their names to OnButton. False (the popup
    // still runs, drawing its animations across its own width) when the file cannot be loaded.
    bool LoadLayout(const std::string& file = kOwlLayoutFile);
    const FinisherPopupNodes& GetNodes() const { return mNodes; }

    void Update() override;
    // The dimming (the primary offer's) and the panel's backdrop, which the panel's layout lies over.
    void Draw(Graphics* g) override;
    // The countdown and what lies over it, drawn over the panel's layout.
    void DrawCountdown(Graphics* g);
    // Part of the popup (its own coordinates) that something opaque drawn after it paints over:
    // its dimming leaves that part out. Empty for none.
    void SetDimHole(const Rect& hole) { mDimHole = hole; }
    // Fills `area` but for where it meets `hole`, in at most four rectangles.
    static void FillAround(Graphics* g, const Rect& area, const Rect& hole);
    // The primary finisher's full-screen intro, drawn before everything else of the finisher.
    void DrawOverlay(Graphics* g) override;
    // A button's message name; true when handled.
    bool OnButton(const std::string& messageName);
    bool OnBackKey();
    void Close(bool accepted);
    void Dismiss();
    bool HandleMessage(int32_t messageId, void* payload) override;

    void OnFinisherPurchaseCompleted(const std::string& productId) override;
    void OnFinisherPurchaseRewarded(const std::string& productId) override;
    void OnFinisherPurchaseFailed(const std::string& productId) override { (void)productId; }

    // ---- What it shows -----------------------------------------------------------------------------
    int32_t GetPhase() const { return mPhase; }
    bool IsFinished() const { return mFinished; }
    bool IsCountdownStopped() const { return mCountdownStopped; }
    bool IsAccepted() const { return mAccepted; }
    bool IsFree() const { return mFree; }
    bool IsContainerVisible() const { return mContainerVisible; }
    const std::string& GetTimeText() const { return mTimeText; }
    const std::string& GetPriceText() const { return mPriceText; }
    // The layout the popup builds: the shared owl layout for a single finisher, else its own.
    const std::string& GetLayoutName() const { return mLayoutName; }
    void ChooseLayout(size_t offerCount, const std::string& contentName)
    {
        mLayoutName = LayoutNameFor(offerCount, contentName);
    }
    bool IsModalShown() const { return mModalShown; }
    // The round's first offer: the modal popup that dims the round (the others lie beside it).
    bool IsPrimary() const { return mPrimary; }
    // The finisher on offer, with its price.
    const FinisherDescriptor* GetDescriptor() const { return mDescriptor.get(); }
    int32_t GetTicksInWaiting() const { return mWaitingTicks; }

private:
    // One of the panel's animations in its anchor's box (the popup's coordinates).
    void DrawClipAt(Graphics* g, IFinisherPopupClip* clip, const cocos2d::Node* anchor) const;
    void RunPhase();
    void AdvanceBackground();
    void AdvanceTimer();
    void Activate();
    void RecordDecline();
    void DeclineNow();
    void NotifyDeclined();
    void NotifyClosed();
    void Sound(const std::string& event) const;
    int32_t Price() const;
    std::string ProductId() const;
    void BindNodes();
    void SetContainerVisible(bool visible);
    void ReleaseLayout();
    void HideModal();

    std::shared_ptr<const FinisherDescriptor> mDescriptor;
    FinisherPopupContent mContent;
    FinisherOfferServices mServices;
    bool mPrimary;
    bool mInventoryFinisher;
    std::function<void(const std::string&)> mOrphanRewarded;
    std::unique_ptr<FinisherPurchaseManager> mPurchases;
    std::vector<IFinisherPopupHandler*> mHandlers;
    std::function<void(bool)> mDecision;
    int32_t mPhase = -1;
    bool mFinished = false;
    bool mCountdownStopped = false;
    bool mPurchasePending = false;
    bool mAccepted = false;
    bool mFree = false;
    bool mContainerVisible = false;
    int32_t mPopupLifetime = 0;
    int32_t mLastSoundFrame = -1;
    int32_t mWaitingTicks = 0;
    float mTimerPacing = 0;
    int32_t mDarkness = 255;
    Rect mDimHole;
    std::string mPriceText;
    std::string mTimeText;
    std::string mLayoutName;
    bool mSubscribed = false;
    bool mModalShown = false;
    FinisherPopupNodes mNodes;
};

// A presenter for a finisher UI's offers (the UI's or the tracker's): it has the UI's host widget
// create the offer popup (CreatePopupWidget; none: the offer is declined at once), hands it to
// `keep` and answers the UI with the player's decision. The UI must outlive the popup.
std::function<void(FinisherUIInterface&)> FinisherOfferPresenter(
    std::function<void(std::unique_ptr<FinisherPopupWidget>)> keep);

// Shows the offer popup whenever the finisher UI offers its finisher and answers the UI with the
// player's decision.
void PresentFinisherOffers(FinisherUIInterface& ui, std::function<void(std::unique_ptr<FinisherPopupWidget>)> keep);

} // namespace Tavo
