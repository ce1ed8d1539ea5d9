/*
 * The actor under test is driven against these fakes, and the test reads afterwards what it asked
 * for. The configuration supplies frames and counts, the factory turns each request into a
 * numbered step, and the UI turns calls into short strings. Steps write into a log held by the
 * factory, so their deletion can still be observed once they are gone. Ownership is split: the UI
 * owns the props, while the steps belong to whoever called the factory. The UI and the factory
 * must therefore outlive the actor's use of them.
 */
#pragma once

// A finisher host for the actor tests: a UI that writes down every call and owns the props it
// makes (deleting each one when the actor removes it, as a host may), a configuration of fixed
// numbers, and steps that are done when a test says so.

#include <memory>
#include <string>
#include <vector>

#include "game/core/finisher/FinisherActor.h"
#include "game/core/finisher/FinisherProp.h"
#include "game/core/finisher/IFinisherConfig.h"
#include "game/core/finisher/IFinisherFrame.h"
#include "game/core/finisher/IFinisherStep.h"
#include "game/core/finisher/IFinisherUI.h"
#include "game/core/gems/Gem.h"

namespace KruspTest {

class FakeFinisherFrame : public KruspCore::IFinisherFrame {
public:
    FakeFinisherFrame(int start, int end) : m_start(start), m_end(end) {}
    int GetStartFrame() const override { return m_start; }
    int GetEndFrame() const override { return m_end; }

private:
    int m_start;
    int m_end;
};

class FakeFinisherConfig : public KruspCore::IFinisherConfig {
public:
    // The first number answers GetStateCount, the second GetLoopState.
    FakeFinisherConfig(int steps, int cycles) : stateCount(steps), loops(cycles) {}

    const KruspCore::IFinisherFrame* GetIntroFrame() const override { return &intro; }
    // Clearing hasExit yields null, which lets a test run the actor without an exit frame.
    const KruspCore::IFinisherFrame* GetExitFrame() const override { return hasExit ? &exit : nullptr; }
    int GetLoopState() const override { return loops; }
    int GetStateCount() const override { return stateCount; }
    // Notes which index was asked for and has no state to give. Null is enough here because the
    // step factory below ignores its state argument.
    KruspCore::IFinisherConfigState* GetState(int index) const override {
        askedStates.push_back(index);
        return nullptr;
    }
    bool GetPropVisibility() const override { return propVisible; }

    int stateCount;
    int loops;
    bool propVisible = true;
    bool hasExit = true;
    // The two ranges do not overlap, so an entry such as "frame 10-20 start" tells the intro from
    // the exit at once.
    FakeFinisherFrame intro{10, 20};
    FakeFinisherFrame exit{30, 40};
    mutable std::vector<int> askedStates;
};

// What happened to the steps, kept apart from them because the engine deletes them.
struct StepLog {
    std::vector<std::string> events;  // "made 0", "update 0", "hit 0 <gem id>", "detach 0", "deleted 0"
    // Steps built minus steps destroyed; 0 at the end of a test means that none leaked.
    int alive = 0;
};

// Logs each call with its own number, so the order of calls across several steps can be compared
// in one list.
class FakeFinisherStep : public KruspCore::IFinisherStep {
public:
    FakeFinisherStep(StepLog* log, int number) : m_log(log), number(number) {
        ++m_log->alive;
        m_log->events.push_back("made " + std::to_string(number));
    }
    // Writes to the log while being deleted, so the log must outlive every step that points to it.
    ~FakeFinisherStep() override {
        --m_log->alive;
        m_log->events.push_back("deleted " + std::to_string(number));
    }
    void Update(float) override { m_log->events.push_back("update " + std::to_string(number)); }
    bool IsDone() const override { return done; }
    void OnGemHit(KruspCore::Gem* gem) override {
        // Reads the id straight from the gem, so a null gem is not allowed here.
        m_log->events.push_back("hit " + std::to_string(number) + " " + std::to_string(gem->GetId()));
    }
    void Detach() override { m_log->events.push_back("detach " + std::to_string(number)); }

    // Set by the test alone; Update does not change it, so a step may be updated as often as
    // needed without ending.
    bool done = false;

private:
    StepLog* m_log;

public:
    int number;
};

class FakeStepFactory : public KruspCore::IFinisherStepFactory {
public:
    KruspCore::IFinisherStep* CreateStep(KruspCore::IFinisherUI*, KruspCore::KruspLogic*,
                                         KruspCore::IFinisherActor* actor,
                                         KruspCore::IFinisherConfigState*) override {
        actors.push_back(actor);
        // Steps are numbered from 0 in order of creation. The caller receives a raw pointer and
        // must delete the step, while the factory keeps only the log it writes to.
        return new FakeFinisherStep(&log, made++);
    }

    StepLog log;
    int made = 0;
    std::vector<KruspCore::IFinisherActor*> actors;
};

class FakeFinisherUI : public KruspCore::IFinisherUI {
public:
    ~FakeFinisherUI() override = default;

    void OnStepStarted(int stepIndex) override { calls.push_back("step " + std::to_string(stepIndex)); }
    void OnFinisherBegin() override { calls.push_back("begin"); }
    void OnFinisherEnd() override { calls.push_back("end"); }
    void AddAnimHandler(KruspCore::IFinisherAnimHandler* handler) override {
        handlers.push_back(handler);
        calls.push_back("add-handler");
    }
    void RemoveAnimHandler(KruspCore::IFinisherAnimHandler* handler) override {
        // Removes every equal entry, and does nothing for a handler that was not added. The call
        // is logged in either case.
        std::erase(handlers, handler);
        calls.push_back("remove-handler");
    }
    void ShowFrame(int start, int end, bool atEnd) override {
        calls.push_back("frame " + std::to_string(start) + "-" + std::to_string(end) + (atEnd ? " end" : " start"));
    }
    // Adding an actor handler changes only the list, whereas removing one also leaves an entry in
    // calls.
    void AddActorHandler(KruspCore::IFinisherAnimHandler* handler) override { actorHandlers.push_back(handler); }
    void RemoveActorHandler(KruspCore::IFinisherAnimHandler* handler) override {
        std::erase(actorHandlers, handler);
        calls.push_back("remove-actor-handler");
    }
    void PlayActorAnimation(int first, int last, int phase) override {
        calls.push_back("play " + std::to_string(first) + "-" + std::to_string(last) + " " + std::to_string(phase));
    }
    // Counted apart from calls, so regular ticks do not fill the log that tests compare.
    void Tick() override { ++ticks; }
    KruspCore::FinisherProp* MakeProp(KruspCore::FinisherActor* actor, KruspCore::Gem* gem, bool visible,
                                      float value) override {
        calls.push_back("make " + std::to_string(gem->GetId()));
        // The request and its visibility are recorded before the refusal, so a refused prop still
        // shows up as a "make" entry.
        lastVisible = visible;
        if (refuseProps) return nullptr;
        auto prop = std::make_unique<KruspCore::FinisherProp>(this, actor);
        prop->SetTarget(gem, value);
        // The raw pointer is taken before the move, because prop is null afterwards. The list owns
        // the object, and the actor only borrows it.
        KruspCore::FinisherProp* raw = prop.get();
        props.push_back(std::move(prop));
        return raw;
    }
    void MoveProp(KruspCore::FinisherProp* prop, KruspCore::Gem* gem, float value, float seconds, float x,
                  float y) override {
        // Goes to moves and not to calls. The stored prop pointer is not cleared when the prop is
        // removed, so after that it serves only to tell which prop was meant.
        moves.push_back({prop, gem, value, seconds, x, y});
    }
    // The host deletes the prop: any later use by the actor is a fault the sanitizer reports.
    void RemoveProp(KruspCore::FinisherProp* prop) override {
        // The id must be read before the erase below, which destroys the prop. The prop needs a
        // target at this point.
        calls.push_back("remove " + std::to_string(prop->GetTarget()->GetId()));
        std::erase_if(props, [prop](const auto& owned) { return owned.get() == prop; });
    }

    // The props in flight that the host still owns.
    size_t LiveProps() const { return props.size(); }
    // Positions shift on removal: once prop 0 is gone, Prop(0) is the former prop 1. An index past
    // the end throws std::out_of_range.
    KruspCore::FinisherProp* Prop(size_t i) const { return props.at(i).get(); }

    struct Move {
        KruspCore::FinisherProp* prop;
        KruspCore::Gem* gem;
        float value;
        float seconds;
        float x;
        float y;
    };

    std::vector<std::string> calls;
    std::vector<KruspCore::IFinisherAnimHandler*> handlers;
    std::vector<KruspCore::IFinisherAnimHandler*> actorHandlers;
    std::vector<Move> moves;
    std::vector<std::unique_ptr<KruspCore::FinisherProp>> props;
    int ticks = 0;
    bool refuseProps = false;
    bool lastVisible = false;
};

}  // namespace KruspTest
