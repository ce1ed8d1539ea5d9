#pragma once

// Debug-tool builds only: the automatic player of soak tests. Once switched on, the board lets it
// play every round to its end and starts the next one with a freshly drawn set-up: random option
// bits and a rare gem, or (about a quarter of the rounds) a generated daily-challenge test game.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace KruspCore {
class KruspLogic;
}

namespace Tavo {

class Font;
class Graphics;
class StructuredData;
class UIBase;
class WidgetContainer;

// What the tester reaches beyond the board: the daily challenge, the rare-gem tracker and its art,
// the HUD lookups and the screen-size class. The default bodies describe "absent": a missing
// daily challenge, rare gem or HUD element simply skips that step.
class IMonkeyServices {
public:
    virtual ~IMonkeyServices() = default;
    // The daily challenge of the connected data, when there is one.
    virtual bool HasDailyChallenge() const { return false; }
    virtual void LoadDailyChallenge(const StructuredData& document) { (void)document; }
    virtual void SetDailyChallengeActive(bool active) { (void)active; }
    virtual bool IsDailyChallengeActive() const { return false; }
    virtual void SetDailyChallengeTest(bool test) { (void)test; }
    // Without a rare-gem tracker every gem of the list counts as available and nothing is
    // unloaded, loaded or equipped.
    virtual bool HasRareGemTracker() const { return false; }
    // Unloads the experiment-gated rare-gem art groups and the active rare gem's art.
    virtual void UnloadRareGemArt() {}
    virtual bool IsRareGemAvailable(const std::string& name) const {
        (void)name;
        return false;
    }
    // The gem's catalogue descriptor marks it as having art of its own.
    virtual bool RareGemHasArt(const std::string& name) const {
        (void)name;
        return false;
    }
    virtual void LoadRareGemArt(const std::string& name, int32_t scale) {
        (void)name;
        (void)scale;
    }
    // "" equips none.
    virtual void EquipRareGem(const std::string& name) { (void)name; }
    virtual std::string GetActiveRareGemName() const { return {}; }
    // An information line of the support log.
    virtual void LogInfo(const std::string& tag, const std::string& message) {
        (void)tag;
        (void)message;
    }
    // 3 for the largest screens (the 3X fonts).
    virtual int32_t GetScreenSizeClass() const { return 0; }
    virtual UIBase* FindUiObject(const std::string& path, WidgetContainer* root) {
        (void)path;
        (void)root;
        return nullptr;
    }
    virtual Font* FindFont(const std::string& name) {
        (void)name;
        return nullptr;
    }
};

class RandomMonkeyTester {
public:
    static constexpr int32_t kFirstMoveDelay = 100;
    static constexpr int32_t kOptionBits = 5;
    static constexpr int32_t kRareGemArtScale = 2;

    // Null leaves every outside service absent.
    void SetServices(IMonkeyServices* services) { mServices = services != nullptr ? services : &mNoServices; }

    // Switches off when on; otherwise on, with the first move after kFirstMoveDelay settled ticks.
    void Toggle(bool cycleDudu);
    // Switches off; a daily challenge the tester set up leaves test mode.
    void Stop();
    bool IsRunning() const { return mRunning; }
    // Counts the move delay down; true once it has run out (and from then on).
    bool TickMoveDelay();
    // Requests the swap of the first move the engine's move finder offers; false when none.
    bool PlayMove(KruspCore::KruspLogic& engine);
    // Draws the next round's set-up: a daily-challenge test game, or option bits (one to three of
    // five, or the previous ones) and a rare gem.
    void SetUpNextGame(int32_t& options);

    // The rare dudu in catalogue order; the tester picks among those available to the player.
    void SetRareGems(std::vector<std::string> names) { mRareGems = std::move(names); }
    // The gem equipped by the last set-up ("" for none).
    const std::string& GetChosenRareGem() const { return mChosenGem; }
    // Steps to the next available rare gem of the list; past the end there is none (-1).
    void NextGem();
    // The rare gem at the current position, "" when there is none.
    std::string GetCurrentGemName() const;
    // The overlay's line: "Game #n", "; *DC* " while a daily challenge runs, "; <gem>".
    std::string OverlayText(int32_t gameNumber) const;
    // The game number and set-up over the HUD timer; nothing without the "timer" slider and its
    // "time_count" text.
    void DrawOverlay(Graphics* g, WidgetContainer* root, int32_t gameNumber, int32_t offset, int32_t height);
    // The same line where the HUD is not a widget tree: the HUD's timer is `timerY` below the top of
    // the board, and the line goes half a cell (`height`) under it, at the board's left edge.
    void DrawOverlayAt(Graphics* g, int32_t gameNumber, int32_t timerY, int32_t height);
    // The process-wide twister would make soak runs irreproducible in tests; the tester owns a
    // seedable engine of the same kind instead.
    void SeedRandom(uint32_t seed) { mRandom.seed(seed); }
    // A round played to its end; the support log keeps the count, so a soak run's log tells how
    // far it went.
    void CountRound();
    int32_t GetRoundsPlayed() const { return mRoundsPlayed; }

private:
    int32_t Draw(int32_t low, int32_t high);
    void ChooseRareGem();
    void SetUpDailyChallengeGame();
    // From `from` on, the first gem the player may use; -1 when none.
    int32_t FirstAvailableFrom(int32_t from) const;

    bool mRunning = false;
    int32_t mMoveDelay = 0;
    bool mCycleDudu = false;
    int32_t mGemIndex = -1;
    bool mFirstCycle = false;
    int32_t mRoundsPlayed = 0;
    std::vector<std::string> mRareGems;
    std::string mChosenGem;
    std::mt19937 mRandom{5489u};
    IMonkeyServices mNoServices;
    IMonkeyServices* mServices = &mNoServices;
};

}  // namespace Tavo
