// The end of a round as the board reports it: the new-best voice, the player's records, the
// submission and the ten-value tracking events.

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "game/core/actions/BoostV2.h"
#include "game/core/actions/BoostV2Logic.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/clock/BlazingSpeedLogic.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/ingame/board/GameBoard.h"
#include "game/ingame/finisher/FinisherTracker.h"

namespace Tavo {

namespace {

// Closes a round for the player's records and the tracking sink. A finished round runs
// OnGameFinished, which first ends and saves the round and reports the loadout, then settles
// score, payout and finishers; a round that is quit takes the shorter OnGameQuit path. Both share
// mRoundCompleted, which tells a finished round from an abandoned one. The text helpers join
// boosts, rare gem counters and mode into comma-separated strings, and MakeReport packs those into
// fixed positions of an event. Order matters: balances are read before the payout is credited, and
// finisher data before the finishers are cleared.
std::string ReportDouble(double value) {
    char text[64];
    // "%lf" prints six decimals, so a count of 3 is reported as "3.000000". snprintf cuts a longer
    // text to fit the buffer and still terminates it.
    std::snprintf(text, sizeof text, "%lf", value);
    return text;
}

// Keeps whole numbers free of decimals: 3 gives "3", where ReportDouble gives "3.000000".
std::string ReportInt64(int64_t value) { return std::to_string(value); }

// Clock time granted beyond the round's length and its start delay (finishers, time tokens).
int32_t ExtraTimeGranted(const KruspCore::KruspLogic& logic) {
    const KruspCore::TimerLogic* timer = logic.GetTimerLogic();
    // A total shorter than length plus start delay counts as no extra time, not as a negative
    // amount.
    return std::max(0, timer->GetTotalTime() - logic.GetConfig()->gameDuration - GameBoard::kGoTicks);
}

// Builds an event from its ten values; an entry of nullptr is an empty pair.
struct ReportKey {
    int32_t type;
    // An empty string is still a value; nullopt means the entry carries none.
    std::optional<std::string> value;
};

// Fills the event's keys from the front in list order, so an entry's position is its meaning.
// Positions beyond a short list keep the event's defaults.
TrackingEvent MakeReport(int32_t type, std::initializer_list<ReportKey> keys) {
    TrackingEvent event;
    event.type = type;
    size_t i = 0;
    for (const ReportKey& key : keys) {
        // Surplus entries are dropped instead of being written past the end of the array.
        if (i >= event.keys.size()) break;
        event.keys[i++] = {key.type, key.value};
    }
    return event;
}

constexpr int32_t kReportValue = TrackingEvent::kKeyValue;
constexpr int32_t kReportScore = TrackingEvent::kKeyScore;

}  // namespace

// Returns the name and level for one slot. For equipped boosts an empty name means an empty slot,
// and its level is then 0 without a lookup.
std::pair<std::string, int32_t> GameBoard::SlotBoost(int slot) const {
    // A daily challenge brings its own boosts; otherwise the equipped ones count.
    if (mServices.dailyChallenge->IsRunning()) return mServices.dailyChallenge->GetChallengeBoost(slot);
    std::string name = mServices.boosts->GetEquippedBoostName(slot);
    const int32_t level = name.empty() ? 0 : mServices.boosts->GetBoostLevel(name);
    // The level has to be read before this point, because the move gives the name away.
    return {std::move(name), level};
}

// Builds two parallel lists with one entry per slot, so that names and levels can be matched by
// position. With "A" at level 2 in the first slot and the others empty, they are "A,0,0" and
// "2,0,0".
std::pair<std::string, std::string> GameBoard::BoostTexts() const {
    std::string names;
    std::string levels;
    for (int slot = 0; slot < 3; ++slot) {
        if (slot > 0) {
            names += ",";
            levels += ",";
        }
        const auto [name, level] = SlotBoost(slot);
        if (name.empty()) {
            names += "0";
            levels += "0";
        } else {
            names += name;
            levels += std::to_string(level);
        }
    }
    return {names, levels};
}

// The result has three entries in slot order, with null for a slot without a name. Without a boost
// logic all three are null, so callers must check each entry. The boosts are borrowed, not owned.
std::vector<const KruspCore::BoostV2*> GameBoard::RoundBoostsBySlot() const {
    std::vector<const KruspCore::BoostV2*> boosts(3, nullptr);
    const KruspCore::BoostV2Logic* logic = mLogic.GetBoostLogic();
    if (logic == nullptr) return boosts;
    for (int slot = 0; slot < 3; ++slot) {
        const std::string name = SlotBoost(slot).first;
        if (!name.empty()) boosts[static_cast<size_t>(slot)] = logic->FindBoost(name);
    }
    return boosts;
}

// Counts what the rules engine holds for this round, not how many slots are filled.
int32_t GameBoard::CountRoundBoosts() const {
    const KruspCore::BoostV2Logic* logic = mLogic.GetBoostLogic();
    return logic != nullptr ? static_cast<int32_t>(logic->GetBoosts().size()) : 0;
}

// Puts the counter at its group's position among four: a counter of 5 in group 2 gives "0,0,5,0",
// and in group 7 it gives "5,0,0,0". A counter below 1 gives zeros throughout.
std::string GameBoard::RareGemCounterText() const {
    const int32_t counter = mServices.player->GetRareGemCounter();
    if (counter < 1) return "0,0,0,0";
    // A group outside the four positions falls back to the first rather than dropping the count.
    int32_t group = mServices.player->GetRareGemCounterGroup();
    if (group < 0 || group > 3) group = 0;
    std::string text;
    for (int32_t i = 0; i < 4; ++i) {
        if (i > 0) text += ",";
        text += i == group ? std::to_string(counter) : "0";
    }
    return text;
}

// Lists one count per slot, activations when second is true and clicks otherwise. A slot without a
// boost writes "0", which keeps the positions fixed: three clicks on the middle boost alone give
// "0,3,0".
std::string GameBoard::BoostCounterText(bool second) const {
    std::string text;
    for (const KruspCore::BoostV2* boost : RoundBoostsBySlot()) {
        if (!text.empty()) text += ",";
        if (boost == nullptr) {
            text += "0";
        } else {
            text += std::to_string(second ? boost->GetActivationCount() : boost->GetClickCount());
        }
    }
    return text;
}

// The order of the tests decides when several hold: a tournament wins over a daily challenge, and
// both win over an available events page.
std::string GameBoard::ModeText() const {
    if (mServices.tournament->IsTournamentMode()) return "Tournaments";
    if (mServices.dailyChallenge->IsRunning()) return "DC";
    if (mServices.tournament->IsEventsPageAvailable()) return "Events";
    return "SinglePlayer";
}

// In a tournament the id takes the place of the word "Tournaments"; other modes keep their
// ModeText.
std::string GameBoard::ModeOrTour() const {
    return mServices.tournament->IsTournamentMode() ? mServices.tournament->GetTournamentId() : ModeText();
}

void GameBoard::ReportRoundStarted()
{
    // A daily challenge's attempt counts as its round starts: a round quit from the pause menu, or
    // cut off, has used it as much as one played to its end, and the next try is priced.
    if (mServices.dailyChallenge->IsRunning())
        mServices.dailyChallenge->RecordAttempt();
}

void GameBoard::OnGameFinished() {
    ReportRoundEnded();
    ReportRoundCompleted();
}

void GameBoard::ReportRoundEnded() {
    IDailyChallengeService& challenge = *mServices.dailyChallenge;
    if (!mSetup.replay)
        mServices.player->EndTournamentRound();
    if (challenge.IsRunning())
        mServices.player->MarkDailyChallengePlayed();
    // Saved after the tournament round is ended and the challenge is marked, so both calls come
    // before the write.
    mServices.player->Save();
    const ITrackingSink& t = *mServices.tracking;
    const std::string rareGem = mServices.player->GetActiveRareGem();
    const std::string coins = ReportInt64(mServices.currency->GetBalance(0));
    const auto [names, levels] = BoostTexts();
    const bool hadBoosts = CountRoundBoosts() > 0;
    std::string currencies;
    // The currencies go out in the order 1, 2, 3, 0. Balances of 10, 20, 30 and 40 for currencies
    // 0 to 3 give "20,30,40,10".
    for (int32_t c : {1, 2, 3, 0}) currencies += (currencies.empty() ? "" : ",") + ReportInt64(mServices.currency->GetBalance(c));

    // The mode here has two values, so a tournament round without a challenge reports
    // "SinglePlayer"; the 4102 event below uses the finer ModeText.
    mServices.tracking->TrackCustomEvent(MakeReport(
        3641, {{kReportValue, challenge.IsRunning() ? "DC" : "SinglePlayer"}, {kReportValue, hadBoosts ? "Y" : "N"},
               {kReportValue, rareGem.empty() ? "N" : "Y"}, {kReportValue, ReportDouble(mServices.player->GetGamesPlayed())}, {kReportValue, ""},
               {kReportValue, ReportDouble(mServices.player->GetLifetimeSpent())}, {kReportValue, coins}, {kReportValue, t.GetDeviceId()},
               {kReportValue, t.GetUserId()}, {kReportValue, ""}}));
    mServices.tracking->TrackCustomEvent(MakeReport(
        4102, {{kReportValue, ModeText()}, {kReportValue, names}, {kReportValue, levels}, {kReportValue, rareGem.empty() ? "0" : rareGem}, {kReportValue, RareGemCounterText()},
               {kReportValue, currencies}, {kReportValue, coins}, {kReportValue, t.GetDeviceId()}, {kReportValue, t.GetUserId()}, {kReportValue, t.GetSessionId()}}));
    mServices.tracking->SetCrashReportValue("BoostsUsed", names + " " + levels);
}

void GameBoard::ReportRoundCompleted() {
    mRoundCompleted = true;
    const int64_t score = FinalScore();
    // Read before the round is booked, so the score is compared with the best that stood before
    // this round.
    int64_t best = mServices.player->GetHighScore();
    // A tournament round competes with the user's score in that tournament. No score yet counts as
    // 0, so a first score above 0 is a new best.
    if (mServices.tournament->IsTournamentMode()) best = mServices.tournament->GetUserTournamentScore().value_or(0);
    IDailyChallengeService& challenge = *mServices.dailyChallenge;
    const auto objective = mObjectiveTracker.GetObjective();
    // The voice needs a score objective and a strictly higher score; equalling the best stays
    // silent, as does a daily challenge.
    if (objective && GameObjectiveTracker::IsScoreObjective(objective->type) && score > best && !challenge.IsRunning()) {
        Post("play_voice_anewhighscore");
    }
    // A finished round's multipliers are spent: their rings go with the round, not at the next.
    mMultiplierRings.clear();
    const ITrackingSink& t = *mServices.tracking;
    // Taken before CreditRound and not refreshed, so the events below report the balance without
    // this round's payout.
    const std::string coins = ReportInt64(mServices.currency->GetBalance(0));
    const std::string rareGem = mServices.player->GetActiveRareGem();
    const FinisherSessionRecord& record = FinisherSessionRecord::Get();
    if (challenge.IsRunning()) {
        mServices.player->ResetChallengeAttemptCounter();
        challenge.RecordScore(score);
        mServices.tracking->TrackCustomEvent(MakeReport(
            3643, {{kReportValue, challenge.GetChallengeId()}, {kReportValue, ReportDouble(challenge.GetAttempts())},
                   {kReportScore, ReportDouble(static_cast<double>(score))}, {kReportValue, ReportDouble(challenge.GetStarsForScore(score))},
                   {TrackingEvent::kKeyEmpty, std::nullopt}, {kReportValue, ReportDouble(mServices.player->GetLifetimeSpent())},
                   {kReportValue, coins}, {kReportValue, t.GetDeviceId()}, {kReportValue, t.GetUserId()}, {kReportValue, ""}}));
    } else {
        char loadout[32];
        // The first digit says whether a rare gem was active, the rest is the boost count: a gem
        // with two boosts gives "12".
        std::snprintf(loadout, sizeof loadout, "%d%d", rareGem.empty() ? 0 : 1, CountRoundBoosts());
        const bool offered = !record.assetId.empty();
        // A taken flag counts only together with an offer, so a record without an asset reports
        // kind 0 and no gain.
        const bool taken = offered && record.taken;
        mServices.tracking->TrackCustomEvent(MakeReport(
            3642, {{kReportValue, ReportDouble(mServices.player->GetGamesPlayed())}, {kReportScore, ReportDouble(static_cast<double>(score))},
                   {kReportValue, loadout}, {kReportValue, ReportDouble(offered ? 1 : 0)},
                   {kReportValue, ReportDouble(taken ? record.kind : 0)},
                   {kReportValue, ReportDouble(taken ? static_cast<double>(score - record.score) : 0)}, {kReportValue, coins},
                   {kReportValue, t.GetDeviceId()}, {kReportValue, t.GetUserId()}, {kReportValue, ""}}));
    }
    // A replay changes no records: it neither updates the high score loadout nor credits or
    // submits the round.
    if (!mSetup.replay) {
        if (score > best && !mServices.tournament->IsTournamentMode()) mServices.player->UpdateHighScoreLoadout();
        if (!mSetup.tutorial) mServices.player->SaveReplay();
        // The round's payout is credited before the round is booked, so that the one save of the
        // booking holds both: no moment after the booking has the score without its coins.
        CreditRound();
        mServices.player->SubmitRound(mRoundCompleted);
    }
    // Both times are divided as integers, so 1250 ticks report as 12.
    mServices.tracking->TrackCustomEvent(MakeReport(
        4126, {{kReportValue, ModeOrTour()}, {kReportValue, std::to_string(GetDiagnosticAverage())}, {kReportValue, std::to_string(ExtraTimeGranted(mLogic) / 100)},
               {kReportValue, std::to_string(mFinishers->GetSelectedExtraTime() / 100)}, {kReportValue, ""}, {kReportValue, ""}, {kReportValue, ""},
               {kReportValue, t.GetDeviceId()}, {kReportValue, t.GetUserId()}, {kReportValue, t.GetSessionId()}}));
    // Has to follow the event above, which still reads the selected extra time from the finishers.
    mFinishers->ClearFinishers(true);
    mCharacter->Reset();
    const auto [names, levels] = BoostTexts();
    const std::string gemText = rareGem.empty() ? "0" : rareGem;
    // The fourth value joins gem, offer flag, record kind and asset id. With no gem and an empty
    // asset id, kind 0 gives "0,0,0,", ending in a comma.
    mServices.tracking->TrackCustomEvent(MakeReport(
        4104, {{kReportValue, ModeOrTour()}, {kReportValue, names}, {kReportValue, levels}, {kReportValue, gemText + (record.assetId.empty() ? ",0," : ",1,") + std::to_string(record.kind) + "," + record.assetId},
               {kReportValue, "0,0," + ReportInt64(mServices.player->GetStoredPayout(1)) + "," +
                        ReportInt64(mServices.player->GetStoredPayout(0))},
               {kReportValue, ReportInt64(mObjectiveTracker.GetDisplayedProgress())}, {kReportValue, mObjectiveTracker.GetObjectiveType()},
               {kReportValue, t.GetDeviceId()}, {kReportValue, t.GetUserId()}, {kReportValue, t.GetSessionId()}}));
    // Clicks come before activations in the two boost lists, and the score is the player's stored
    // final score, not the local one.
    mServices.tracking->TrackCustomEvent(MakeReport(
        4106, {{kReportValue, ModeOrTour()}, {kReportValue, names}, {kReportValue, levels},
               {kReportValue, gemText + "," + std::to_string(mBadMoves) + "," +
                        std::to_string(mLogic.GetBlazingSpeedLogic()->GetStartCount())},
               {kReportValue, BoostCounterText(false)}, {kReportValue, BoostCounterText(true)}, {kReportScore, ReportDouble(static_cast<double>(mServices.player->GetStoredFinalScore()))},
               {kReportValue, t.GetDeviceId()}, {kReportValue, t.GetUserId()}, {kReportValue, t.GetSessionId()}}));
}

// An abandoned round is submitted as not completed, and no payout is credited or end-of-round
// event sent from here. A replay is not submitted, but finishers and character are still reset.
void GameBoard::OnGameQuit() {
    mRoundCompleted = false;
    if (mServices.dailyChallenge->IsRunning()) mServices.dailyChallenge->ClearCompleted();
    if (!mSetup.replay) mServices.player->SubmitRound(false);
    mFinishers->ClearFinishers(true);
    mCharacter->Reset();
}

void GameBoard::SetCrashReportValue(const std::string& key, const std::string& value)
{
    // Without a tracking service the value is dropped silently.
    if (mServices.tracking)
        mServices.tracking->SetCrashReportValue(key, value);
}

void GameBoard::TrackWeeklyLeaderboardAction(const std::string& action, bool flag) {
    const ITrackingSink& t = *mServices.tracking;
    if (!t.HasMetricsManager()) return;
    std::string loadout = mServices.player->GetActiveRareGem();
    // Only the boosts the round runs are counted; their names come from the equipped slots.
    for (const KruspCore::BoostV2* boost : RoundBoostsBySlot()) {
        // Empty slots are skipped here, so slot positions are lost: gem "G" with "A" at level 2 in
        // the second slot gives "G|A-2".
        if (boost != nullptr) loadout += "|" + boost->GetName() + "-" + std::to_string(boost->GetLevel());
    }
    // The three empty entries hold their places, so that the loadout stays in seventh position and
    // the ids close the event.
    mServices.tracking->TrackCustomEvent(MakeReport(
        4110, {{kReportValue, action}, {kReportValue, "Weekly LB"}, {kReportValue, flag ? "1" : "0"}, {TrackingEvent::kKeyEmpty, std::nullopt},
               {TrackingEvent::kKeyEmpty, std::nullopt}, {TrackingEvent::kKeyEmpty, std::nullopt}, {kReportValue, loadout},
               {kReportValue, t.GetDeviceId()}, {kReportValue, t.GetUserId()}, {kReportValue, t.GetSessionId()}}));
}

}  // namespace Tavo
