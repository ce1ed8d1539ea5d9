#pragma once

// The screen side of a finisher run. It answers the states and the rules engine's actor, paces the
// character's animations in logic ticks (headless, the shows last fixed numbers of ticks), keeps
// the offer popup's own countdown and tells the board what to announce. Whoever presents the offer
// (the popup, a test script, the debug monkey) answers through AnswerPopup.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/core/finisher/FinisherProp.h"
#include "game/core/finisher/IFinisherIndicator.h"
#include "game/core/finisher/IFinisherUI.h"
#include "game/ingame/finisher/FinisherAnimWidgets.h"
#include "game/ingame/finisher/FinisherEvent.h"

namespace KruspCore {
class KruspLogic;
}

namespace QZ::Messaging {
class Dispatcher;
}

namespace Tavo {

class FinisherDescriptor;
class FinisherWidget;
class GemBoard;

// A prop the interface throws: it flies in logic ticks from the character (above the board's
// middle) towards its gem. Its flight is measured on the board as it was designed, 640 pixels wide
// (kFlightCell a cell), in whole pixels: where and when it lands never depends on the frame rate
// or the screen, and the board it is drawn over only scales the picture.
class FinisherFlyingProp : public KruspCore::FinisherProp {
public:
    using KruspCore::FinisherProp::FinisherProp;
    static constexpr float kFlightCell = 80.0f;
    // Where the character throws from, in design pixels of the board.
    static constexpr float kOriginX = 4.0f * kFlightCell;
    static constexpr float kOriginY = -1.0f * kFlightCell;
    // A prop that cannot move (a speed of 0) would never reach its gem, and one whose step is under
    // a pixel may stall on the truncation: each lands wherever its gem is once its flight has run
    // this many ticks past twice what its first distance needs at a pixel or more a tick, so that
    // no finisher holds the round open while a slow prop still flies all of its way.
    static constexpr int32_t kSpareFlightTicks = 300;

    // The centre of the cell at (column, row), fractional while the gem moves.
    static float CellCentre(float cell) { return (cell + 0.5f) * kFlightCell; }

    float x = kOriginX;
    float y = kOriginY;
    // Its heading, in radians (0 straight down the board, growing towards its right).
    float angle = 0.0f;
    int32_t ticks = 0;
    // The tick at which it lands even short of its gem, worked out on its first move.
    int32_t tickLimit = 0;
    bool landed = false;
    bool visible = true;
    // Its picture, when the interface draws.
    std::unique_ptr<FinisherPropWidget> widget;
};

class FinisherUIInterface : public IFinisherEventUI,
                            public KruspCore::IFinisherUI,
                            public KruspCore::IFinisherIndicator {
public:
    static constexpr int32_t kMsgPopupShown = 103;
    static constexpr int32_t kMsgPopupHidden = 104;
    // How long the character's entry show lasts, and its opening frames before the first step, in
    // logic ticks.
    static constexpr int32_t kEntryIntroTicks = 90;
    static constexpr int32_t kActTicks = 120;
    // The character's animations run at 30 frames a second against 100 logic ticks; one lasts at
    // least kMinAnimTicks and at most kMaxAnimTicks whatever its frame range says.
    static constexpr int32_t kMinAnimTicks = 10;
    static constexpr int32_t kMaxAnimTicks = 600;
    static int32_t AnimationTicks(int firstFrame, int lastFrame);

    // The interface keeps its descriptor (a run's steps and the offer read it until they end).
    FinisherUIInterface(std::shared_ptr<const FinisherDescriptor> descriptor, QZ::Messaging::Dispatcher* dispatcher,
                        GemBoard* board);
    ~FinisherUIInterface() override;
    FinisherUIInterface(const FinisherUIInterface&) = delete;
    FinisherUIInterface& operator=(const FinisherUIInterface&) = delete;

    // ---- Drawing -------------------------------------------------------------------------------
    // With art the interface keeps the finisher's widgets: the preview (intro), the start notice
    // (entry intro), the character (actor) and a picture per prop. They only show what the run
    // does: the run itself is paced in logic ticks, so a replay never depends on the drawing.
    void SetArt(std::shared_ptr<const FinisherAnimArt> art, const FinisherAnimStage& stage);
    const std::shared_ptr<const FinisherAnimArt>& GetArt() const { return mArt; }
    const FinisherAnimStage& GetStage() const { return mStage; }
    // The host widget that makes the finisher's widgets (made with the interface, over the board).
    const FinisherWidget& GetHost() const { return *mHost; }
    // The engine whose finisher indicator the run registers with (none: no indicator).
    void SetEngine(KruspCore::KruspLogic* engine) { mEngine = engine; }
    // One animation frame of every widget shown.
    void UpdateWidgets();
    // Draws in board coordinates: the indicator's frame along the board's top and bottom edges,
    // the preview, the character, the props and the start notice.
    void Draw(Graphics* g);
    bool IsIndicatorShown() const { return mIndicatorShown; }
    // The frame animation the indicator plays (null while it is off or the content has none).
    const IFinisherAnimClip* GetIndicatorAnimation() const { return mIndicatorAnim.get(); }
    // One step of the indicator's frame animation.
    void UpdateIndicator();
    const FinisherIntroWidget* GetIntroWidget() const { return mIntroWidget.get(); }
    const FinisherEntryIntroWidget* GetEntryWidget() const { return mEntryWidget.get(); }
    const FinisherActorWidget* GetActorWidget() const { return mActorWidget.get(); }

    // ---- The indicator -------------------------------------------------------------------------
    void AddIndicator() override;
    void RemoveIndicator() override;
    // Plays the content's board frame animation from its first frame (again from there when
    // shown twice); without one the indicator draws nothing.
    void ShowIndicator() override;
    // Lets go of the frame animation; the shared resource itself stays as it is.
    void HideIndicator() override;

    // Told when the offer is shown (once per interface: a later call finds the offer made and does
    // nothing, also after it closed); the presenter answers with AnswerPopup, now or later. A presented
    // offer waits for that answer (the presenter's popup keeps the countdown, which a button press
    // stops while the player is in the store or the out-of-currency popup); only an offer nobody
    // presents closes declined after the descriptor's popup lifetime.
    void SetPopupPresenter(std::function<void(FinisherUIInterface&)> presenter) { mPresenter = std::move(presenter); }
    // The player's answer; nothing when no offer is up (the popup has gone).
    void AnswerPopup(bool accepted);
    // Told of the player's answer (true: the finisher is taken) before the run hears it.
    void SetAnswerCallback(std::function<void(bool taken)> answer) { mAnswer = std::move(answer); }
    bool IsPopupUp() const { return mPopupUp; }
    const FinisherDescriptor* GetDescriptor() const { return mDescriptor.get(); }
    // The descriptor for whoever must keep it as long as it shows it (the offer popup).
    const std::shared_ptr<const FinisherDescriptor>& ShareDescriptor() const { return mDescriptor; }
    const std::vector<std::string>& GetLog() const { return mLog; }

    // ---- The states' side ----------------------------------------------------------------------
    void ShowIntro() override;
    void HideIntro() override;
    void AddIntroHandler(IFinisherIntroHandler* h) override { mIntro = h; }
    void RemoveIntroHandler(IFinisherIntroHandler* h) override {
        if (mIntro == h) mIntro = nullptr;
    }
    void ShowPopup() override;
    void UpdatePopup(float step) override;
    void HidePopup(bool accepted) override;
    void ReleasePopup() override { mLog.emplace_back("ReleasePopup"); }
    void AddPopupHandler(IFinisherPopupHandler* h) override { mPopup = h; }
    void RemovePopupHandler(IFinisherPopupHandler* h) override {
        if (mPopup == h) mPopup = nullptr;
    }
    void ShowExtraTime(int32_t minutes, int32_t seconds) override;
    void ShowGoText() override;
    void BeginWait() override { mLog.emplace_back("BeginWait"); }
    void EndWait() override { mLog.emplace_back("EndWait"); }
    void ShowEntryIntro() override;
    void UpdateEntryIntro(float step) override;
    void HideEntryIntro() override;
    void AddEntryIntroHandler(IFinisherEntryIntroHandler* h) override { mEntry = h; }
    void RemoveEntryIntroHandler(IFinisherEntryIntroHandler* h) override {
        if (mEntry == h) mEntry = nullptr;
    }
    void NotifyFinished() override {
        mLog.emplace_back("Finished");
        if (mFinished) mFinished();
    }
    // Told when the run has gone through its last state.
    void SetFinishedCallback(std::function<void()> finished) { mFinished = std::move(finished); }
    // The round's gem character, as the tracker knows it: whether its act runs now (an accepted
    // finisher's wait lasts until it has ended, so the two never act on the board at once) and
    // how to end its plays (once the finisher's own show begins, the character plays no more this
    // round).
    void SetCharacterHooks(std::function<bool()> active, std::function<void()> endPlays)
    {
        mCharacterActive = std::move(active);
        mEndCharacterPlays = std::move(endPlays);
    }
    bool IsCharacterActive() const override { return mCharacterActive && mCharacterActive(); }
    KruspCore::IFinisherUI* GetActorUI() override { return this; }

    // ---- The actor's side ----------------------------------------------------------------------
    void OnStepStarted(int stepIndex) override { mStepIndex = stepIndex; }
    int32_t GetStepIndex() const { return mStepIndex; }
    void OnFinisherBegin() override;
    void OnFinisherEnd() override;
    void AddAnimHandler(KruspCore::IFinisherAnimHandler* handler) override { mAnim = handler; }
    void RemoveAnimHandler(KruspCore::IFinisherAnimHandler* handler) override {
        if (mAnim == handler) mAnim = nullptr;
    }
    // The opening frames are the character's entry, paced by kActTicks from OnFinisherBegin. The
    // closing frames (atEnd) are its exit: the character plays its closing animation and sound,
    // and once the frames have run (AnimationTicks) the actor hears that the act is over.
    void ShowFrame(int startFrame, int endFrame, bool atEnd) override;
    void AddActorHandler(KruspCore::IFinisherAnimHandler* handler) override { mActorHandlers.push_back(handler); }
    void RemoveActorHandler(KruspCore::IFinisherAnimHandler* handler) override;
    void PlayActorAnimation(int firstFrame, int lastFrame, int phase) override;
    // The act moves on in logic ticks: after the opening frames the first step starts (with no
    // step at all, the act stops), and each animation a step plays ends after AnimationTicks.
    void Tick() override;
    // A flying prop, owned here until the actor removes it, turned towards its gem and launched at
    // the speed (design pixels a second) its step gives.
    KruspCore::FinisherProp* MakeProp(KruspCore::FinisherActor* actor, KruspCore::Gem* gem, bool visible,
                                      float value) override;
    // One tick of flight: the prop covers the part of the way left that its speed makes of this
    // tick (whole pixels, so the last step may overshoot a little) and turns to where it was
    // heading; once that part is the whole way (or it already stands on its gem) it has arrived,
    // and the actor that threw it is told.
    void MoveProp(KruspCore::FinisherProp* prop, KruspCore::Gem* gem, float value, float seconds, float x,
                  float y) override;
    void RemoveProp(KruspCore::FinisherProp* prop) override;

    // What a drawing of the act reads: the character's current animation and the props in flight.
    int32_t GetActorPhase() const { return mActorPhase; }
    bool IsActClosing() const { return mClosingTicksLeft > 0; }
    int32_t GetActorFirstFrame() const { return mActorFirst; }
    int32_t GetActorLastFrame() const { return mActorLast; }
    bool IsActActive() const { return mActActive; }
    const std::vector<std::unique_ptr<FinisherFlyingProp>>& GetProps() const { return mProps; }
    int32_t GetPropsLanded() const { return static_cast<int32_t>(mLandedGemIds.size()); }
    // The ids of the dudu the props reached, in order.
    const std::vector<int>& GetLandedGemIds() const { return mLandedGemIds; }

private:
    void Send(int32_t message);
    // The prop's picture where its flight has it, over the board as it is drawn.
    void PlaceProp(FinisherFlyingProp& prop) const;

    std::shared_ptr<const FinisherDescriptor> mDescriptor;
    QZ::Messaging::Dispatcher* mDispatcher;
    GemBoard* mBoard;
    std::function<void(FinisherUIInterface&)> mPresenter;
    std::function<void()> mFinished;
    std::function<void(bool)> mAnswer;
    std::function<bool()> mCharacterActive;
    std::function<void()> mEndCharacterPlays;
    IFinisherIntroHandler* mIntro = nullptr;
    IFinisherPopupHandler* mPopup = nullptr;
    IFinisherEntryIntroHandler* mEntry = nullptr;
    KruspCore::IFinisherAnimHandler* mAnim = nullptr;
    bool mPopupUp = false;
    bool mPopupMade = false;
    // The popup's own countdown (one per popup: a later popup never inherits an earlier one's).
    int32_t mPopupTicks = 0;
    int32_t mEntryTicks = 0;
    int32_t mActTicks = -1;
    std::vector<KruspCore::IFinisherAnimHandler*> mActorHandlers;
    int32_t mActorPhase = -1;
    int32_t mActorFirst = -1;
    int32_t mActorLast = -1;
    int32_t mActorTicksLeft = -1;
    // Ticks left of the act's closing frames (-1: not closing).
    int32_t mClosingTicksLeft = -1;
    bool mActActive = false;
    // The actor that throws the props (told when it makes its first one).
    KruspCore::FinisherActor* mActor = nullptr;
    std::vector<std::unique_ptr<FinisherFlyingProp>> mProps;
    std::vector<int> mLandedGemIds;
    int32_t mStepIndex = 0;
    KruspCore::KruspLogic* mEngine = nullptr;
    bool mIndicatorRegistered = false;
    bool mIndicatorShown = false;
    std::shared_ptr<IFinisherAnimClip> mIndicatorAnim;
    std::shared_ptr<const FinisherAnimArt> mArt;
    FinisherAnimStage mStage;
    std::unique_ptr<FinisherWidget> mHost;
    std::unique_ptr<FinisherIntroWidget> mIntroWidget;
    std::unique_ptr<FinisherEntryIntroWidget> mEntryWidget;
    std::unique_ptr<FinisherActorWidget> mActorWidget;
    std::vector<std::string> mLog;
};

}  // namespace Tavo
