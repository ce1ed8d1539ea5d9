/*
 * Carries out what a finisher's run asks for on the board and tells its handlers when each piece
 * has ended. Two clocks work side by side: Tick and the popup and entry updates count steps and
 * drive the rules, while UpdateWidgets only moves the pictures. Timing therefore never waits for
 * art, and an act without any still goes through the same states. An offer goes from ShowPopup to
 * AnswerPopup, which informs the tracker and then the run's handler. Props are made by MakeProp,
 * flown by MoveProp and kept until RemoveProp.
 */
#include "game/ingame/finisher/FinisherUIInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/finisher/FinisherActor.h"
#include "game/core/finisher/FinisherIndicatorLogic.h"
#include "game/core/finisher/IFinisherAnimHandler.h"
#include "game/core/gems/Gem.h"
#include "game/ingame/base/GemBoard.h"
#include "game/ingame/finisher/FinisherConfig.h"
#include "game/ingame/finisher/FinisherTracker.h"
#include "game/ingame/finisher/FinisherWidget.h"

namespace Tavo {

FinisherUIInterface::FinisherUIInterface(std::shared_ptr<const FinisherDescriptor> descriptor,
                                         QZ::Messaging::Dispatcher* dispatcher, GemBoard* board)
    : mDescriptor(std::move(descriptor)), mDispatcher(dispatcher), mBoard(board),
      mHost(std::make_unique<FinisherWidget>(board, *this))
{
}

// The indicator logic was given this object's raw pointer, so it must be taken back before the
// object goes; the engine has to be alive at this point.
FinisherUIInterface::~FinisherUIInterface() { RemoveIndicator(); }

void FinisherUIInterface::SetArt(std::shared_ptr<const FinisherAnimArt> art, const FinisherAnimStage& stage) {
    mArt = std::move(art);
    mStage = stage;
}

// The flag keeps registration paired: repeated calls register once, and RemoveIndicator
// unregisters only what was registered.
void FinisherUIInterface::AddIndicator() {
    if (mEngine == nullptr || mIndicatorRegistered) return;
    mEngine->GetFinisherIndicatorLogic()->RegisterIndicator(this);
    mIndicatorRegistered = true;
}

void FinisherUIInterface::RemoveIndicator() {
    if (mEngine == nullptr || !mIndicatorRegistered) return;
    mEngine->GetFinisherIndicatorLogic()->UnregisterIndicator(this);
    mIndicatorRegistered = false;
    HideIndicator();
}

void FinisherUIInterface::ShowIndicator()
{
    mIndicatorShown = true;
    // The frame is looked up at each showing. Without art or a lookup the indicator counts as
    // shown but has nothing to draw.
    mIndicatorAnim = mArt != nullptr && mArt->findBoardFrame ? mArt->findBoardFrame() : nullptr;
    if (mIndicatorAnim != nullptr)
        mIndicatorAnim->Play(0);
}

void FinisherUIInterface::HideIndicator()
{
    mIndicatorShown = false;
    mIndicatorAnim = nullptr;
}

void FinisherUIInterface::UpdateIndicator()
{
    if (mIndicatorAnim != nullptr)
        mIndicatorAnim->Advance();
}

void FinisherUIInterface::ShowIntro() {
    mLog.emplace_back("ShowIntro");
    if (mArt == nullptr) return;
    mIntroWidget = mHost->CreateIntroWidget();
    mIntroWidget->Start();
}

void FinisherUIInterface::HideIntro() {
    mLog.emplace_back("HideIntro");
    if (mIntroWidget != nullptr) mIntroWidget->Hide();
}

void FinisherUIInterface::HideEntryIntro() {
    mLog.emplace_back("HideEntryIntro");
    if (mEntryWidget != nullptr) mEntryWidget->Hide();
}

// Moves pictures only; it reports nothing to the run, so skipped calls cannot change how an act
// proceeds.
void FinisherUIInterface::UpdateWidgets() {
    UpdateIndicator();
    if (mIntroWidget != nullptr) mIntroWidget->Update();
    if (mEntryWidget != nullptr) mEntryWidget->Update();
    if (mActorWidget != nullptr) mActorWidget->Update();
    for (const auto& prop : mProps) {
        if (prop->widget != nullptr) prop->widget->Update();
    }
}

// The order is the layering: board frame, intro, actor, props, and the entry notice on top.
void FinisherUIInterface::Draw(Graphics* g) {
    if (g == nullptr) return;
    // The width test also guards the division below. A frame drawn for 1280 on a board 640 wide
    // gets scale 0.5.
    if (mIndicatorAnim != nullptr && mArt != nullptr && mArt->boardFrameWidth > 0.0f) {
        // The same animation is the frame's top edge and, one board height lower, its bottom edge,
        // scaled from the width its content was drawn for to the board's.
        const float scale = static_cast<float>(static_cast<int>(mStage.boardWidth)) / mArt->boardFrameWidth;
        g->PushState();
        mIndicatorAnim->Draw(g, scale, 0, 0);
        // Eight cells make the board's height, cut to whole pixels: a cell height of 40.3 gives
        // 322. The push and pop around it keep this shift away from the widgets drawn next.
        g->Translate(0, static_cast<int>(mStage.cellHeight * 8.0f));
        mIndicatorAnim->Draw(g, scale, 0, 0);
        g->PopState();
    }
    if (mIntroWidget != nullptr) mIntroWidget->Draw(g);
    // The actor's widget is kept after the act, so the flag is what takes it off the board.
    if (mActorWidget != nullptr && mActActive) mActorWidget->Draw(g);
    for (const auto& prop : mProps) {
        // A landed prop stays owned until RemoveProp but is no longer drawn.
        if (prop->widget != nullptr && !prop->landed) prop->widget->Draw(g);
    }
    if (mEntryWidget != nullptr) mEntryWidget->Draw(g);
}

void FinisherUIInterface::Send(int32_t message) {
    if (mDispatcher != nullptr) mDispatcher->Send(message);
}

void FinisherUIInterface::ShowPopup() {
    mLog.emplace_back("ShowPopup");
    if (mPopupMade)
        return;
    mPopupMade = true;
    Send(kMsgPopupShown);
    // Set before the presenter is called, because AnswerPopup ignores answers while no popup is up
    // and a presenter may answer at once.
    mPopupUp = true;
    mPopupTicks = 0;
    if (mPresenter) mPresenter(*this);
}

// The popup flag drops first, so a second answer, even one made from inside these callbacks, is
// ignored.
void FinisherUIInterface::AnswerPopup(bool accepted) {
    if (!mPopupUp || mPopup == nullptr) return;
    mPopupUp = false;
    // A local copy keeps the calls below on one handler, even if mPopup changes while the
    // callbacks run.
    IFinisherPopupHandler* handler = mPopup;
    // Only a take marks the round's record: the other offers of the round close declined after it.
    if (accepted)
        FinisherSessionRecord::Get().taken = true;
    // The tracker hears first, so the entry is already marked and its grant used when the handler
    // acts on the acceptance.
    if (mAnswer) mAnswer(accepted);
    if (accepted) {
        handler->OnPopupAccepted();
    } else {
        handler->OnPopupDeclined();
    }
    handler->OnPopupClosed();
}

void FinisherUIInterface::UpdatePopup(float step) {
    (void)step;
    if (!mPopupUp || mPresenter) return;
    // An offer nobody presents closes as declined after its lifetime.
    const int32_t lifetime = mDescriptor != nullptr ? mDescriptor->popupLifetime : 0;
    // Counts calls, not the step passed in: a lifetime of 500 declines on the 500th call. Zero or
    // less never times out.
    if (lifetime > 0 && ++mPopupTicks >= lifetime) AnswerPopup(false);
}

void FinisherUIInterface::HidePopup(bool accepted) {
    mLog.emplace_back(accepted ? "HidePopup:accepted" : "HidePopup:declined");
    // Only takes the offer down, without telling the handler; an answer that comes later is then
    // ignored by AnswerPopup.
    mPopupUp = false;
    Send(kMsgPopupHidden);
}

void FinisherUIInterface::ShowExtraTime(int32_t minutes, int32_t seconds) {
    mLog.push_back("ExtraTime:" + std::to_string(minutes) + ":" + std::to_string(seconds));
    if (mBoard != nullptr) mBoard->ShowExtraTime(minutes, seconds);
}

void FinisherUIInterface::ShowGoText() {
    mLog.emplace_back("Go");
    if (mBoard != nullptr) mBoard->ShowGoText();
}

void FinisherUIInterface::ShowEntryIntro() {
    mLog.emplace_back("ShowEntryIntro");
    // Stands before the art test, so the gem character's plays end even when the notice itself has
    // nothing to show.
    if (mEndCharacterPlays)
        mEndCharacterPlays();
    mEntryTicks = 0;
    // The notice only shows: the show state ends after kEntryIntroTicks whatever the art.
    if (mArt == nullptr) return;
    mEntryWidget = mHost->CreateEntryIntroWidget();
    mEntryWidget->Start();
}

void FinisherUIInterface::UpdateEntryIntro(float step) {
    (void)step;
    // The comparison is not for equality: a handler that is missing when the limit is reached
    // still hears on a later call.
    if (++mEntryTicks >= kEntryIntroTicks && mEntry != nullptr) mEntry->OnEntryIntroFinished();
}

void FinisherUIInterface::OnFinisherBegin() {
    mLog.emplace_back("ActBegin");
    // Zero arms the opening countdown in Tick, and -1 means it is off. It is armed before the art
    // test, so an act without art gets its first step too.
    mActTicks = 0;
    mActActive = true;
    mStepIndex = 0;
    if (mArt == nullptr) return;
    mActorWidget = mHost->CreateActorWidget();
    mActorWidget->PlayPhase(FinisherActorWidget::kPhaseGlobalIntro);
}

// Both end frames count and the range may run backwards. Frames 10 to 39 are 30 frames, one
// second, so 100 ticks before the limits apply. The 64-bit difference keeps extreme frame numbers
// from overflowing.
int32_t FinisherUIInterface::AnimationTicks(int firstFrame, int lastFrame) {
    const int64_t frames = std::abs(static_cast<int64_t>(lastFrame) - firstFrame) + 1;
    return static_cast<int32_t>(std::clamp<int64_t>(frames * 100 / 30, kMinAnimTicks, kMaxAnimTicks));
}

void FinisherUIInterface::RemoveActorHandler(KruspCore::IFinisherAnimHandler* handler) {
    auto it = std::find(mActorHandlers.begin(), mActorHandlers.end(), handler);
    if (it != mActorHandlers.end()) mActorHandlers.erase(it);
}

// Each call replaces the countdown before it, so an animation cut short never reports its phase;
// Tick reports the phase stored here when this one ends.
void FinisherUIInterface::PlayActorAnimation(int firstFrame, int lastFrame, int phase) {
    mLog.push_back("ActorAnimation:" + std::to_string(phase));
    mActorFirst = firstFrame;
    mActorLast = lastFrame;
    mActorPhase = phase;
    mActorTicksLeft = AnimationTicks(firstFrame, lastFrame);
    if (mActorWidget != nullptr) mActorWidget->PlayPhase(phase);
}

void FinisherUIInterface::ShowFrame(int startFrame, int endFrame, bool atEnd)
{
    // Only the end frame starts the closing. A repeated call while it runs is dropped, or it would
    // restart the countdown and put off the end of the act.
    if (!atEnd || mClosingTicksLeft > 0)
        return;
    mLog.emplace_back("ActClosing");
    ConnectionLog::LogInfo(__LINE__, "Round",
                           "finisher " + (mDescriptor != nullptr ? mDescriptor->id : std::string()) +
                               " closes its act");
    mClosingTicksLeft = AnimationTicks(startFrame, endFrame);
    // The character's own closing: its step animations have ended, nothing else plays now.
    mActorTicksLeft = -1;
    mActorPhase = FinisherActorWidget::kPhaseGlobalExit;
    if (mActorWidget != nullptr)
        mActorWidget->PlayPhase(FinisherActorWidget::kPhaseGlobalExit);
}

void FinisherUIInterface::Tick() {
    // Without a handler the count does not advance, so the opening waits for one. The counter is
    // switched off before the handler is called, which lets the handler begin a new act without
    // having its count wiped.
    if (mActTicks >= 0 && mAnim != nullptr && ++mActTicks >= kActTicks) {
        // The opening frames are over: the act's first step begins, or, with none, the act stops.
        mActTicks = -1;
        const int32_t steps = mDescriptor != nullptr ? mDescriptor->GetStateCount() : 0;
        mAnim->SetAnimState(steps > 0 ? KruspCore::IFinisherAnimHandler::kAnimNextStep
                                      : KruspCore::IFinisherAnimHandler::kAnimStop);
    }
    // Decrementing only above zero makes this fire once: a value of 3 reports on the third tick,
    // then rests at 0 until ShowFrame sets it again.
    if (mClosingTicksLeft > 0 && --mClosingTicksLeft == 0 && mAnim != nullptr) {
        // The closing frames have run: the act is over.
        mAnim->SetAnimState(KruspCore::IFinisherAnimHandler::kAnimStop);
    }
    // Checked after the opening, so a step animation started by the handler above loses its first
    // tick in this same call.
    if (mActorTicksLeft > 0 && --mActorTicksLeft == 0) {
        // A listener may go (and another come) while it hears the news.
        const std::vector<KruspCore::IFinisherAnimHandler*> handlers = mActorHandlers;
        for (KruspCore::IFinisherAnimHandler* handler : handlers) {
            // The copied pointer is only compared until it is found in the live list, since a
            // removed listener may already be destroyed. Listeners added during the loop wait for
            // the next animation.
            if (std::find(mActorHandlers.begin(), mActorHandlers.end(), handler) != mActorHandlers.end()) {
                handler->SetAnimState(mActorPhase);
            }
        }
    }
}

// Also ends an act in mid-course: with every countdown off, Tick has nothing left to report for
// it.
void FinisherUIInterface::OnFinisherEnd() {
    mLog.emplace_back("ActEnd");
    mActActive = false;
    mActTicks = -1;
    mActorTicksLeft = -1;
    mClosingTicksLeft = -1;
}

// The interface owns the prop; the returned pointer serves as its handle for MoveProp and is valid
// until RemoveProp.
KruspCore::FinisherProp* FinisherUIInterface::MakeProp(KruspCore::FinisherActor* actor, KruspCore::Gem* gem,
                                                       bool visible, float value) {
    auto prop = std::make_unique<FinisherFlyingProp>(this, actor);
    prop->SetTarget(gem, value);
    prop->visible = visible;
    if (gem != nullptr) {
        // The horizontal part comes first, so angle 0 points along growing y and a quarter turn
        // along growing x. MoveProp uses the same convention.
        prop->angle = std::atan2(FinisherFlyingProp::CellCentre(gem->GetX()) - prop->x,
                                 FinisherFlyingProp::CellCentre(gem->GetY()) - prop->y);
    }
    // Art adds only the picture. A prop without a widget still flies and lands, so the actor gets
    // its collision either way.
    if (mArt != nullptr) {
        prop->widget = mHost->CreatePropWidget();
        prop->widget->SetPropVisible(visible);
        PlaceProp(*prop);
        prop->widget->Launch();
    }
    mProps.push_back(std::move(prop));
    mActor = actor;
    return mProps.back().get();
}

// Flight runs in its own units, kFlightCell to a cell, so its path does not depend on the screen.
// A prop at one and a half flight cells is placed at one and a half stage cells.
void FinisherUIInterface::PlaceProp(FinisherFlyingProp& prop) const
{
    if (prop.widget == nullptr)
        return;
    prop.widget->SetPropPosition(prop.x * mStage.cellWidth / FinisherFlyingProp::kFlightCell,
                                 prop.y * mStage.cellHeight / FinisherFlyingProp::kFlightCell);
    prop.widget->SetRotation(prop.angle);
}

namespace {

// A moving prop covers at least a whole pixel a tick unless its step is under one, so twice its
// distance in such steps is more than its flight needs, even while its gem falls further away.
int32_t FlightTickLimit(float distance, float step)
{
    // Written as a negation so that NaN is caught along with zero and negative steps.
    if (!(step > 0.0f))
        return FinisherFlyingProp::kSpareFlightTicks;
    // A distance of 300 at 4 a tick needs 75 steps, so the limit is 150 plus the spare ticks.
    // Steps under one count as one, and the cap below keeps the conversion to int in range.
    const double steps = std::ceil(static_cast<double>(distance) / std::max(step, 1.0f));
    return static_cast<int32_t>(std::min(2.0 * steps + FinisherFlyingProp::kSpareFlightTicks, 1.0e9));
}

}  // namespace

void FinisherUIInterface::MoveProp(KruspCore::FinisherProp* prop, KruspCore::Gem* gem, float value, float seconds,
                                   float x, float y) {
    auto it = std::find_if(mProps.begin(), mProps.end(), [prop](const auto& owned) { return owned.get() == prop; });
    // The pointer is looked up among the owned props before use, so one already removed or landed
    // is ignored.
    if (it == mProps.end() || (*it)->landed) return;
    FinisherFlyingProp& flying = **it;
    ++flying.ticks;
    const float targetX = FinisherFlyingProp::CellCentre(x);
    const float targetY = FinisherFlyingProp::CellCentre(y);
    const float dx = targetX - flying.x;
    const float dy = targetY - flying.y;
    // The squared vertical part counts in whole pixels.
    const float distance = std::sqrt(dx * dx + std::floor(dy * dy));
    // Fixed on the first tick from the starting distance; a gem that moves later does not extend
    // it.
    if (flying.ticks == 1)
        flying.tickLimit = FlightTickLimit(distance, value * seconds);
    // Without a gem the prop lands where it is. The zero test also protects the division below,
    // and the tick limit ends a flight that never gets there.
    bool arrived = gem == nullptr || distance == 0.0f || flying.ticks >= flying.tickLimit;
    if (!arrived) {
        // The share of the way left that this tick covers. With dx 60, dy 80 and a step of 5, the
        // distance is 100 and the share 0.05, so the prop moves by 3 and 4.
        const float part = value / distance * seconds;
        flying.x = std::trunc(flying.x + dx * part);
        flying.y = std::trunc(flying.y + dy * part);
        flying.angle = std::atan2(dx, dy);
        PlaceProp(flying);
        // A share of one or more reaches the target: 4 left with a step of 5 gives 1.25. The prop
        // may end slightly past the gem, but it is not drawn once landed.
        arrived = part >= 1.0f;
    }
    if (!arrived)
        return;
    // Marked before the actor is told, so a further move of this prop does nothing and the
    // collision is reported once. OnCollide stays last because the actor may remove the prop,
    // which would leave the reference above dangling.
    flying.landed = true;
    if (gem != nullptr)
        mLandedGemIds.push_back(gem->GetId());
    if (mActor != nullptr)
        mActor->OnCollide(prop);
}

// Destroys the prop together with its widget, so the caller's pointer is dead afterwards; a
// pointer not held here changes nothing.
void FinisherUIInterface::RemoveProp(KruspCore::FinisherProp* prop) {
    std::erase_if(mProps, [prop](const auto& owned) { return owned.get() == prop; });
}

}  // namespace Tavo
