/*
 * Plays rounds unattended for soak tests and draws the set-up of the next one. TickMoveDelay holds
 * moves back until the board has settled long enough, then PlayMove asks the engine for a swap;
 * SetUpNextGame restarts the delay and picks options, a rare gem or a test challenge.
 * ChooseRareGem serves both kinds of round and shares the list position mGemIndex with Toggle and
 * NextGem. Random choices all go through Draw, so the order of the draws matters: a seed repeats a
 * run only while that order stays the same.
 */
#include "game/ingame/board/debug/RandomMonkeyTester.h"

#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/widgets/UIBase.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/board/MoveFinder.h"
#include "game/core/matching/MoveData.h"
#include "game/core/support/ObjectPool.h"

namespace Tavo {

void RandomMonkeyTester::Toggle(bool cycleDudu) {
    if (mRunning) {
        mRunning = false;
        // Switching off here forgets the position in the gem list, while Stop keeps it: a cycling
        // run started after Stop goes on from there, with mFirstCycle false unless the position is
        // -1.
        mGemIndex = -1;
        return;
    }
    mRunning = true;
    mCycleDudu = cycleDudu;
    mFirstCycle = cycleDudu && mGemIndex == -1;
    mMoveDelay = kFirstMoveDelay;
    mServices->logInfo("Setup", "Starting Random Monkey Testing");
}

void RandomMonkeyTester::Stop() {
    mRunning = false;
    if (HasDailyChallenge())
        mServices->setDailyChallengeTest(false);
}

// The search does not wrap: a start at or past the end gives -1, and a negative start counts as 0.
int32_t RandomMonkeyTester::FirstAvailableFrom(int32_t from) const {
    const auto count = static_cast<int32_t>(mRareGems.size());
    for (int32_t i = from < 0 ? 0 : from; i < count; ++i) {
        if (!HasRareGemTracker() || mServices->isRareGemAvailable(mRareGems[static_cast<size_t>(i)])) {
            return i;
        }
    }
    return -1;
}

void RandomMonkeyTester::CountRound()
{
    ++mRoundsPlayed;
    mServices->logInfo("Setup", "Monkey rounds played: " + std::to_string(mRoundsPlayed));
}

void RandomMonkeyTester::NextGem() { mGemIndex = FirstAvailableFrom(mGemIndex + 1); }

std::string RandomMonkeyTester::GetCurrentGemName() const {
    if (mGemIndex < 0 || mGemIndex >= static_cast<int32_t>(mRareGems.size())) return {};
    return mRareGems[static_cast<size_t>(mGemIndex)];
}

bool RandomMonkeyTester::TickMoveDelay() {
    // The delay stays at 0 until Toggle or SetUpNextGame sets it again, so only the first move of
    // a round waits for it.
    if (mMoveDelay > 0) --mMoveDelay;
    return mMoveDelay == 0;
}

bool RandomMonkeyTester::PlayMove(KruspCore::KruspLogic& engine) {
    std::vector<KruspCore::MoveData*> moves;
    engine.GetBoard()->GetMoveFinder()->FindMoves(*engine.GetBoard(), moves);
    bool requested = false;
    if (!moves.empty()) {
        const KruspCore::MoveData* move = moves.front();
        // The row (Y) goes first, then the column (X).
        requested = engine.RequestSwap(move->gem, static_cast<int>(move->target.GetY()),
                                       static_cast<int>(move->target.GetX()));
    }
    // The moves go back to the engine's pool whether or not the swap was accepted; `move` must not
    // be used after this.
    engine.GetMovePool()->ReleaseList(moves);
    return requested;
}

int32_t RandomMonkeyTester::Draw(int32_t low, int32_t high) {
    // Both ends are included, so Draw(0, 99) has 100 outcomes.
    return std::uniform_int_distribution<int32_t>(low, high)(mRandom);
}

void RandomMonkeyTester::SetUpNextGame(int32_t& options) {
    mMoveDelay = kFirstMoveDelay;
    // 24 values of 100 (76 to 99) lead to a test challenge. A cycling run skips the draw itself,
    // so it uses up no random number here.
    if (!mCycleDudu && Draw(0, 99) >= 76) {
        if (HasRareGemTracker())
            mServices->unloadRareGemArt();
        SetUpDailyChallengeGame();
        return;
    }
    if (HasDailyChallenge())
        mServices->setDailyChallengeActive(false);
    // 93 values of 100 draw new bits; otherwise, and in a cycling run, the caller's options stay
    // as they were.
    if (!mCycleDudu && Draw(0, 99) >= 7) {
        options = 0;
        const int32_t bits = Draw(0, 2) + 1;
        // A bit may be drawn twice, so three draws can set fewer than three bits: 1, 1 and 4 give
        // 2 | 2 | 16 = 18.
        for (int32_t i = 0; i < bits; ++i) options |= 1 << Draw(0, kOptionBits - 1);
    }
    ChooseRareGem();
}

void RandomMonkeyTester::ChooseRareGem() {
    const bool tracker = HasRareGemTracker();
    if (tracker)
        mServices->unloadRareGemArt();
    const auto count = static_cast<int32_t>(mRareGems.size());
    int32_t chosen = -1;
    if (!mCycleDudu) {
        // 34 values of 100 (66 to 99) ask for a gem. The draw comes before the count test, so an
        // empty list uses it up too.
        if (Draw(0, 99) > 65 && count > 0) {
            // The draw is where the search starts, not the pick; the search ends with the list.
            chosen = FirstAvailableFrom(Draw(0, count - 1));
        }
    } else if (mFirstCycle) {
        chosen = FirstAvailableFrom(mGemIndex);
        // The position moves past the chosen gem and returns to -1 after the last, which restarts
        // the list: three available gems give 0, 1, 2, 0.
        mGemIndex = chosen < 0 || chosen + 1 >= count ? -1 : chosen + 1;
    } else if (mGemIndex < 0) {
        // This set-up only moves the position onto the list; the round gets no gem.
        mGemIndex = 0;
    } else {
        chosen = FirstAvailableFrom(mGemIndex);
        // The position stays on the chosen gem, so the next set-up picks it again unless NextGem
        // has moved on.
        mGemIndex = chosen;
    }
    mChosenGem = chosen < 0 ? std::string() : mRareGems[static_cast<size_t>(chosen)];
    if (!tracker) return;
    if (!mChosenGem.empty() && mServices->rareGemHasArt(mChosenGem)) {
        mServices->loadRareGemArt(mChosenGem, kRareGemArtScale);
    }
    // Called with an empty name too, so that the previous round's gem does not stay equipped.
    mServices->equipRareGem(mChosenGem);
}

void RandomMonkeyTester::SetUpDailyChallengeGame() {
    StructuredData document;
    document.BeginObject();
    document.BeginObject("config");
    document.BeginArray("colors");
    for (const char* colour : {"yellow", "red", "green", "purple"}) document.AddString(nullptr, colour);
    const int32_t extraColours = Draw(0, 2);
    if (extraColours >= 1) document.AddString(nullptr, "white");
    if (extraColours == 2) document.AddString(nullptr, "blue");
    document.EndArray();
    document.BeginArray("starCatGoals");
    for (const int64_t goal : {100000, 400000, 800000}) document.AddInt64(nullptr, goal);
    document.EndArray();
    document.AddString("starCatType", "points");
    document.AddInt64("gameDurationSeconds", 15 + 5 * Draw(0, 20));
    document.AddInt64("blazingSpeedLengthSeconds", 4 + Draw(0, 15));
    document.AddInt64("multiplierGemLogicMaxMultipliers", 7 + Draw(0, 2));
    document.BeginArray("kruspScoreKeeperMatchPoints");
    int64_t points = 0;
    for (int i = 0; i < 6; ++i) {
        // A running sum, so each value is higher than the one before: draws 0, 2, 1 give 100, 400,
        // 600.
        points += 100 + 100 * Draw(0, 2);
        document.AddInt64(nullptr, points);
    }
    document.EndArray();
    // Drawn and not used: it keeps the sequence of later draws where soak logs expect it.
    (void)Draw(0, 2);
    document.AddString("challengeTitle", "Daily Challenge Test");
    document.AddString("challengeBody", "Daily Challenge Body");
    // The gem has to be chosen before its name is written: with a tracker, the name is read back
    // from it.
    ChooseRareGem();
    document.AddString("rareGem", HasRareGemTracker() ? mServices->activeRareGemName().c_str() : mChosenGem.c_str());
    // The daily challenge brings its own rare gem.
    if (HasRareGemTracker())
        mServices->equipRareGem({});
    document.EndObject();
    document.EndObject();
    if (!HasDailyChallenge())
        return;
    mServices->loadDailyChallenge(document);
    mServices->setDailyChallengeActive(true);
    mServices->setDailyChallengeTest(true);
}

std::string RandomMonkeyTester::OverlayText(int32_t gameNumber) const {
    std::string text = "Game #" + std::to_string(gameNumber);
    if (HasDailyChallenge() && mServices->isDailyChallengeActive())
        text += "; *DC* ";
    const std::string gem = HasRareGemTracker() ? mServices->activeRareGemName() : std::string();
    if (!gem.empty()) text += "; " + gem;
    return text;
}

void RandomMonkeyTester::DrawOverlay(Graphics* g, WidgetContainer* root, int32_t gameNumber, int32_t offset,
                                     int32_t height) {
    if (g == nullptr || !mServices->findUiObject.Wired())
        return;
    UIBase* slider = mServices->findUiObject("timer", root);
    UIBase* text = mServices->findUiObject("time_count", root);
    if (slider == nullptr || text == nullptr) return;
    // The text's y is added to the slider's: 10 + 40 with an offset of 30 gives 20, and a height
    // of 80 then puts the line at 60.
    DrawOverlayAt(g, gameNumber, text->mY + slider->mY - offset, height);
}

void RandomMonkeyTester::DrawOverlayAt(Graphics* g, int32_t gameNumber, int32_t timerY, int32_t height)
{
    if (g == nullptr)
        return;
    g->PushState();
    // The timer is above the board: the line is drawn past the board's own clip.
    if (g->GetState()->mDestImage != nullptr)
        g->ClearClipRect();
    g->SetColor(Color(255, 255, 255, 255));
    Font* font =
        mServices->findFont(mServices->screenSizeClass() == 3 ? "FONT_EXPORT_3X_TXT_SMALL" : "FONT_EXPORT_TXT_SMALL");
    if (font != nullptr) g->SetFont(font);
    const std::string line = OverlayText(gameNumber);
    g->DrawString(std::wstring(line.begin(), line.end()), 0, height / 2 + timerY);
    g->PopState();
}

}  // namespace Tavo
