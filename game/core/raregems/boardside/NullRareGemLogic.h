#pragma once

#include "game/core/raregems/boardside/IRareGemLogic.h"

namespace Tavo {

class IRareGemLogicHost;

// The board-side logic of a round without a rare gem, and of a gem that has neither a board logic
// of its own nor a configuration record: every query answers as a plain round does, and an
// exploding flame gem sounds and looks like a plain one. Gem logics that keep these answers derive
// from it.
class NullRareGemLogic : public IRareGemLogic {
public:
    explicit NullRareGemLogic(IRareGemLogicHost* host) : m_host(host) {}

    void AddCheatEntries(CheatManager*) override {}
    bool HandlesFlameGemView(KruspCore::Gem*) override { return false; }
    bool OverridesMultiplierDisplay() override { return false; }
    bool IsLastHurrahComplete() override { return false; }
    bool GatesLastHurrah() override { return false; }
    void DrawGem(Graphics*, KruspCore::Gem*, float, float) override {}
    void Draw(Graphics*) override {}
    RareGemWidget* GetWidget() override { return nullptr; }
    Image* GetGemImage(KruspCore::Gem*) override { return nullptr; }
    int GetMultiplierOffset() override { return 1; }
    int GetEndGameCoins() override { return 0; }
    int GetEndGameShards() override { return 0; }
    // "play_bomb_explode" and the board's own flame-gem explosion at the event's gem.
    void OnFlameGemExploded(KruspCore::FlameGemExplodeEvent* event) override;
    void OnReplayUpdate() override {}
    void OnGemRemoved(KruspCore::Gem*) override {}
    void OnLastHurrahSpecialsCleared() override {}
    void MouseDown(int, int, int) override {}
    bool UsesGemImage(KruspCore::Gem*) override { return false; }
    void CreateWidget() override {}
    void ApplyCheatEntries(CheatManager*) override {}
    bool HandlesGemRemoval(KruspCore::Gem*, const std::string&) override { return false; }
    bool WantsMouseDown(int, int, int) override { return false; }
    bool IsPrizeShowing() override { return false; }
    bool BlocksLogicUpdate() override { return false; }
    bool GetPrizeInfo(RareGemRect&) override { return false; }
    bool HandlesScoreCountUp() override { return false; }
    bool HasTokenCollection() override { return false; }
    void GetTokenCollection(float&, float&, int&) override {}
    void Update() override {}
    void SetPrizeValueCheat(int) override {}

    IRareGemLogicHost* GetHost() const { return m_host; }

    static constexpr const char* kFlameGemExplodeSound = "play_bomb_explode";

protected:
    IRareGemLogicHost* m_host;
};

}  // namespace Tavo
