#pragma once

// The widgets that play a finisher's art on the board: its preview while the clock runs out (the
// intro), the start notice in the middle of the screen (the entry intro), the character with its
// per-phase animations (the actor) and the props the character throws. The finisher UI creates
// them, calls their update, draw and hide and registers the run's listeners; they are not children
// of any widget.
//
// Missing art never stops a finisher: the intro draws nothing and never reports (its state ends
// with the clock), the entry intro and every actor phase without art report finished at once, and
// a prop without art flies invisibly.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/widgets/Widget.h"
#include "game/ingame/finisher/FinisherAnimClip.h"
#include "game/ingame/finisher/FinisherEvent.h"

namespace Tavo {

struct FinisherPlacement;

// Where the board is and how big the screen is, and how sounds are posted.
struct FinisherAnimStage {
    float boardX = 0;
    float boardY = 0;
    float boardWidth = 640;
    float cellWidth = 80;
    float cellHeight = 80;
    float screenWidth = 640;
    float screenHeight = 960;
    std::function<void(const std::string& event)> postSound;
};

// A finisher's art as the widgets read it (its downloaded content record).
struct FinisherAnimArt {
    float designWidth = 640;  // the width the art was drawn for
    std::shared_ptr<IFinisherAnimClip> preview;
    std::shared_ptr<IFinisherAnimClip> startNotification;
    std::shared_ptr<IFinisherAnimClip> actorGlobalIntro;
    std::shared_ptr<IFinisherAnimClip> actorGlobalExit;
    // Per state index of the act.
    std::map<int32_t, std::shared_ptr<IFinisherAnimClip>> actorIntro;
    std::map<int32_t, std::shared_ptr<IFinisherAnimClip>> actorAction;
    std::map<int32_t, std::shared_ptr<IFinisherAnimClip>> actorExit;
    // Each prop gets its own copy of the prop animation.
    std::function<std::unique_ptr<IFinisherAnimClip>()> makeProp;
    // The finisher's event name for a base sound name ("" stays silent).
    std::function<std::string(const std::string& base)> eventName;
    // The animation its content names for the board's frame while the finisher's indicator is on
    // (looked up each time the indicator comes on; null when the content names none or the
    // resource is missing), and the width its content was drawn for.
    std::function<std::shared_ptr<IFinisherAnimClip>()> findBoardFrame;
    float boardFrameWidth = 0;
};

// The names a finisher's downloaded content gives its animations, as resource names of the
// animation player; empty names stand for missing art.
struct FinisherArtNames {
    std::string recordName;  // the finisher's content name, the suffix of its sound events
    float designWidth = 640;
    std::string preview;
    std::string startNotification;
    std::string actorGlobalIntro;
    std::string actorGlobalExit;
    std::map<int32_t, std::string> actorIntro;
    std::map<int32_t, std::string> actorAction;
    std::map<int32_t, std::string> actorExit;
    std::string prop;
};

// The art the widgets play, looked up by name: shared clips of the animation resources, a private
// copy of the prop animation for each prop, and sound events named base + "_" + the record's name.
// A name without a loaded animation leaves that clip out.
std::shared_ptr<FinisherAnimArt> MakeFinisherAnimArt(const FinisherArtNames& names);

// A placement of the finisher configuration in board coordinates: cells from the board's top-left
// corner, or fractions of the screen.
std::array<float, 2> ResolveFinisherPlacement(const FinisherPlacement& placement, const FinisherAnimStage& stage);

// Told when an actor phase's animation has ended (the actor's phase is passed on).
class IFinisherActorListener {
public:
    virtual ~IFinisherActorListener() = default;
    virtual void OnAnimationFinished(int32_t phase) = 0;
};

// What the intro, entry intro and actor share: one animation at a position, done once it reaches
// its last frame, then its listeners are told in order.
class FinisherAnimWidgetBase : public Widget {
public:
    void Update() override;
    void Draw(Graphics* g) override;
    virtual void Hide();
    bool IsDone() const { return mDone; }
    std::array<float, 2> GetPlacement() const { return mPosition; }

protected:
    FinisherAnimWidgetBase(std::shared_ptr<const FinisherAnimArt> art, const FinisherAnimStage& stage)
        : mArt(std::move(art)), mStage(stage) {}
    virtual void NotifyFinished() = 0;
    void PostEvent(const std::string& base) const;

    std::shared_ptr<const FinisherAnimArt> mArt;
    FinisherAnimStage mStage;
    IFinisherAnimClip* mClip = nullptr;
    std::array<float, 2> mPosition{0, 0};
    bool mDone = true;
};

class FinisherIntroWidget : public FinisherAnimWidgetBase {
public:
    FinisherIntroWidget(std::shared_ptr<const FinisherAnimArt> art, const FinisherAnimStage& stage,
                        const FinisherPlacement* placement);
    void Start();
    void AddHandler(IFinisherIntroHandler* handler);
    void RemoveHandler(IFinisherIntroHandler* handler);

private:
    void NotifyFinished() override;
    std::vector<IFinisherIntroHandler*> mHandlers;
};

class FinisherEntryIntroWidget : public FinisherAnimWidgetBase {
public:
    FinisherEntryIntroWidget(std::shared_ptr<const FinisherAnimArt> art, const FinisherAnimStage& stage);
    void Start();
    void AddHandler(IFinisherEntryIntroHandler* handler);
    void RemoveHandler(IFinisherEntryIntroHandler* handler);

private:
    void NotifyFinished() override;
    std::vector<IFinisherEntryIntroHandler*> mHandlers;
};

class FinisherActorWidget : public FinisherAnimWidgetBase {
public:
    static constexpr int32_t kPhaseGlobalIntro = 0;
    static constexpr int32_t kPhaseGlobalExit = 1;
    static constexpr int32_t kPhaseIntro = 2;
    static constexpr int32_t kPhaseAction = 3;
    static constexpr int32_t kPhaseExit = 4;

    // `stateIndex` reads the finisher UI's current state index.
    FinisherActorWidget(std::shared_ptr<const FinisherAnimArt> art, const FinisherAnimStage& stage,
                        const FinisherPlacement* placement, std::function<int32_t()> stateIndex);
    void PlayPhase(int32_t phase);
    int32_t GetPhase() const { return mPhase; }
    void AddHandler(IFinisherActorListener* handler);
    void RemoveHandler(IFinisherActorListener* handler);

private:
    void NotifyFinished() override;
    std::function<int32_t()> mStateIndex;
    std::vector<IFinisherActorListener*> mHandlers;
    int32_t mPhase = -1;
};

class FinisherPropWidget : public Widget {
public:
    FinisherPropWidget(std::shared_ptr<const FinisherAnimArt> art, const FinisherAnimStage& stage);
    void Launch();
    void SetPropVisible(bool visible) { mVisible = visible; }
    // Whole pixels, truncated toward zero.
    void SetPropPosition(float x, float y);
    std::array<float, 2> GetPropPosition() const;
    void SetRotation(float radians);
    const std::array<float, 9>& GetTransform() const { return mTransform; }
    void Update() override;
    void Draw(Graphics* g) override;
    void Hide();

private:
    std::shared_ptr<const FinisherAnimArt> mArt;
    FinisherAnimStage mStage;
    std::unique_ptr<IFinisherAnimClip> mClip;
    std::array<float, 9> mTransform{1, 0, 0, 0, 1, 0, 0, 0, 1};
    bool mVisible = false;
};

} // namespace Tavo
