#pragma once

// Debug-tool builds only: the automatic player of soak tests. Once switched on, the board lets it
// play every round to its end and starts the next one with a freshly drawn set-up: random option
// bits and a rare gem, or (about a quarter of the rounds) a generated daily-challenge test game.

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Seam.h"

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
// the HUD lookups and the screen-size class; the program's assembly sets them. The daily challenge
// and the rare-gem tracker go together: the tester asks whether the first of each group is set
// (loadDailyChallenge, equipRareGem) and, without it, skips that step of the set-up.
struct MonkeyServices {
    // The daily challenge of the connected data, with its test mode. This program's daily
    // challenge is the server's and has no test game: left unset, every round is a normal one.
    Seam<void(const StructuredData& document)> loadDailyChallenge{"MonkeyServices::loadDailyChallenge",
                                                                  NotOnThisPlatform{}};
    Seam<void(bool active)> setDailyChallengeActive{"MonkeyServices::setDailyChallengeActive", NotOnThisPlatform{}};
    Seam<bool()> isDailyChallengeActive{"MonkeyServices::isDailyChallengeActive", NotOnThisPlatform{}};
    Seam<void(bool test)> setDailyChallengeTest{"MonkeyServices::setDailyChallengeTest", NotOnThisPlatform{}};
    // The rare-gem tracker. A running board of this program keeps the rare gem it was made with,
    // so there is nothing to equip: left unset, every gem of the list counts as available and
    // nothing is unloaded, loaded or equipped.
    // "" equips none.
    Seam<void(const std::string& name)> equipRareGem{"MonkeyServices::equipRareGem", NotOnThisPlatform{}};
    // Unloads the experiment-gated rare-gem art groups and the active rare gem's art.
    Seam<void()> unloadRareGemArt{"MonkeyServices::unloadRareGemArt", NotOnThisPlatform{}};
    Seam<bool(const std::string& name)> isRareGemAvailable{"MonkeyServices::isRareGemAvailable", NotOnThisPlatform{}};
    // The gem's catalogue descriptor marks it as having art of its own.
    Seam<bool(const std::string& name)> rareGemHasArt{"MonkeyServices::rareGemHasArt", NotOnThisPlatform{}};
    Seam<void(const std::string& name, int32_t scale)> loadRareGemArt{"MonkeyServices::loadRareGemArt",
                                                                      NotOnThisPlatform{}};
    Seam<std::string()> activeRareGemName{"MonkeyServices::activeRareGemName", NotOnThisPlatform{}};
    // An information line of the support log.
    Seam<void(const std::string& tag, const std::string& message)> logInfo{"MonkeyServices::logInfo"};
    // 3 for the largest screens (the 3X fonts).
    Seam<int32_t()> screenSizeClass{"MonkeyServices::screenSizeClass"};
    // The HUD's elements where the HUD is a widget tree. The program's HUD is a scene of its own,
    // which tells the board where its timer is (DrawOverlayAt), so it has no tree to search.
    Seam<UIBase*(const std::string& path, WidgetContainer* root)> findUiObject{"MonkeyServices::findUiObject",
                                                                               NotOnThisPlatform{}};
    Seam<Font*(const std::string& name)> findFont{"MonkeyServices::findFont"};
};

class RandomMonkeyTester {
public:
    static constexpr int32_t kFirstMoveDelay = 100;
    static constexpr int32_t kOptionBits = 5;
    static constexpr int32_t kRareGemArtScale = 2;

    // Null leaves every outside service unset. The tester's own record of unset hooks lives only
    // while it has no other, so that a program which set them lists none of them as left unset.
    void SetServices(MonkeyServices* services)
    {
        if (services == nullptr && !mNoServices)
            mNoServices = std::make_unique<MonkeyServices>();
        mServices = services != nullptr ? services : mNoServices.get();
        if (services != nullptr)
            mNoServices.reset();
    }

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
    bool HasDailyChallenge() const { return mServices->loadDailyChallenge.Wired(); }
    bool HasRareGemTracker() const { return mServices->equipRareGem.Wired(); }

    std::unique_ptr<MonkeyServices> mNoServices = std::make_unique<MonkeyServices>();
    MonkeyServices* mServices = mNoServices.get();
};

}  // namespace Tavo
