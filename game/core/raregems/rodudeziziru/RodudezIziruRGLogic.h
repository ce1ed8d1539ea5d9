#pragma once

#include <array>
#include <vector>

#include "game/core/clock/IBlazingSpeedLogicHandler.h"
#include "game/core/clock/ITimerLogicTimePhaseEndHandler.h"
#include "game/core/raregems/rules/RGLogic.h"

namespace KruspCore {

class IRodudezIziruRGLogicHandler;

// The Rodudez Iziru: the round starts with a longer blazing speed already running; while the gem
// is in play every flame-gem blast also takes the dudu two cells away in the four straight
// directions; and at the end of the round, once the last hurrah has no special gem left to set
// off, a stampede sweeps the board from left to right along its three bottom rows and sets eight
// dudu on fire, each going off about two seconds later. The last hurrah cannot end before the
// stampede is over.
//
// Tuning is read from the rule set: rodudezIziruValue1 the opening blazing speed (1100 steps),
// rodudezIziruValue2 every later blazing speed (800), rodudezIziruValue3 the steps before the
// stampede moves (100), rodudezIziruValue4 the steps it takes to cross the board (130),
// rodudezIziruValue5 the value handed to the stampede's handlers (360).
//
// The last-hurrah hooks under the engine's names: OnLastHurrahSettled starts the stampede,
// CanFinishLastHurrah holds the phase while it runs.
class RodudezIziruRGLogic final : public RGLogic,
                                  public IBlazingSpeedLogicHandler,
                                  public ITimerLogicTimePhaseEndHandler {
public:
    static constexpr const char* kId = "rodudezIziru";
    enum State : int { kIdle = 0, kArmed = 1, kStampeding = 2, kDone = 3 };
    // Fuse of a gem the stampede sets on fire: this many steps plus its row.
    static constexpr int kFuseBase = 200;

    explicit RodudezIziruRGLogic(KruspLogic* logic);
    ~RodudezIziruRGLogic() override;

    void OnLastHurrahSettled() override;
    bool CanFinishLastHurrah() override;
    // The base registration (flame blasts, last hurrah, clock changes), then the round timer's
    // phase ends and blazing speed.
    void RegisterHandlers() override;
    // Nothing: the gem has no use for clock changes.
    void OnTimeChange(int remaining) override;
    // Nothing: this gem earns no same-colour flame bonus.
    void OnFlameGemExploded(FlameGemExplodeEvent* event) override;
    // From the round start on, the blast also takes the dudu two rows above and below and two
    // columns left and right of the flame gem, in that order, where the board has them.
    void OnFlameGemBlast(Gem* gem, std::vector<Gem*>& dudu) override;
    void ResetForNewGame() override;
    // Starts the opening blazing speed; none of the base's start work runs.
    void OnStartGame() override;

    virtual void NotifyStampedeStart();
    virtual void AddHandler(IRodudezIziruRGLogicHandler* handler);
    // Removes the first registration; nothing when absent.
    virtual void RemoveHandler(IRodudezIziruRGLogicHandler* handler);
    virtual bool IsStampeding() const;
    // One round-timer step of the stampede.
    void OnTimePhaseEnd() override;

    // Blazing speed: once the opening period has ended or was restarted, every later period has
    // the standard length. Only in a round this gem started. Its start and progress are not heard.
    void OnBlazingSpeedStarted() override {}
    void OnBlazingSpeedEnded() override;
    void OnBlazingSpeedRefreshed() override;
    void OnBlazingSpeedProgress() override {}

    int GetState() const { return m_state; }
    int GetDelay() const { return m_delay; }
    int GetStepsLeft() const { return m_stepsLeft; }
    int GetLastStage() const { return m_lastStage; }
    // The cells the stampede sets on fire.
    bool IsPatternCell(int row, int column) const;

private:
    void UseStandardBlazingSpeed();
    // Every change of state goes through here: the round timer's steps are heard while stampeding.
    void SetState(int state);

    int m_state = kIdle;
    int m_delay = 0;
    int m_stepsLeft = 0;
    int m_lastStage = -1;
    std::array<std::array<bool, 8>, 8> m_pattern{};
    std::vector<IRodudezIziruRGLogicHandler*> m_handlers;
};

}  // namespace KruspCore
