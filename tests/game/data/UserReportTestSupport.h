/*
 * Backs the interfaces the user report works against with plain public fields. A test sets the
 * fields, hands the double to the code under test, and then reads the same fields to see what was
 * written. No setter checks its input or refuses a value, so whatever the code passes in is what
 * the test finds. UserReportHostDouble contains its own replay source, while the common data is a
 * borrowed pointer that the test must keep alive. MemberNames helps to compare the shape of a
 * finished report.
 */
#pragma once

// Doubles of what the user report and the end-of-round bookkeeping ask of the
// rest of the game.

#include <array>
#include <string>
#include <vector>

#include "game/data/PlayerRecord.h"
#include "game/data/UserReport.h"

namespace DataTest {

// The currency type is used directly as an index into four-element arrays, so only types 0 to 3
// may be passed.
struct CurrencyDeltasDouble : Tavo::ICurrencyDeltas {
    int64_t GetBalance(int32_t type) const override { return balances[static_cast<size_t>(type)]; }
    int64_t GetCurrencyDelta(int32_t type) const override { return deltas[static_cast<size_t>(type)]; }
    void SetCurrencyDelta(int32_t type, int64_t delta) override { deltas[static_cast<size_t>(type)] = delta; }
    // Lowers the balance and leaves the pending delta alone: with a balance of 100, taking back a
    // change of 30 leaves 70, and taking back -30 gives 130.
    void TakeBackRefusedChange(int32_t type, int64_t change) override { balances[static_cast<size_t>(type)] -= change; }
    int64_t GetAnticipatedDelta(int32_t type) const override { return anticipated[static_cast<size_t>(type)]; }
    bool IsTemporary(int32_t type) const override { return temporary[static_cast<size_t>(type)]; }
    void SetAnticipatedDelta(int32_t type, int64_t amount, bool temp) override
    {
        anticipated[static_cast<size_t>(type)] = amount;
        temporary[static_cast<size_t>(type)] = temp;
    }
    void ResetAllAnticipatedDeltas() override
    {
        anticipated = {};
        temporary = {};
    }
    std::array<int64_t, 4> balances{};
    std::array<int64_t, 4> deltas{};
    std::array<int64_t, 4> anticipated{};
    std::array<bool, 4> temporary{};
};

struct ReplaySourceDouble : Tavo::ILastGameReplay {
    bool LoadLastGameReplay(Tavo::StructuredData& replay) override
    {
        // Counted so that a test can tell whether, and how often, the replay was asked for.
        ++loads;
        replay.BeginObject();
        replay.AddInt64("seed", seed);
        replay.EndObject();
        return true;
    }
    int64_t seed = 31;
    int loads = 0;
};

struct UserReportHostDouble : Tavo::IUserReportHost {
    bool HasUnsentTutorialFlags() const override { return tutorialFlags; }
    // Reading the flag consumes it: after a deletion the first call returns true and the next one
    // false, until a test sets it again.
    bool TakeAccountDeletedFlag() override
    {
        const bool was = accountDeleted;
        accountDeleted = false;
        return was;
    }
    bool IsSpinReportFlagSet() const override { return spinReport; }
    int64_t GetSpinCount() const override { return spins; }
    bool IsTutorialGame() const override { return tutorialGame; }
    Tavo::DailyChallengeStanding GetDailyChallengeStanding() const override { return challenge; }
    const Tavo::CommonDataCache* GetCommonData() const override { return common; }
    int64_t GetUnixTime() const override { return now; }
    std::vector<Tavo::GameSessionBoost> GetEquippedBoosts() const override { return boosts; }
    Tavo::ILastGameReplay* GetLastGameReplay() override { return &replay; }
    void OnTournamentGameRecorded(const std::string& tourId) override { recordedTours.push_back(tourId); }

    bool tutorialFlags = false;
    bool accountDeleted = false;
    bool spinReport = false;
    int64_t spins = 0;
    bool tutorialGame = false;
    Tavo::DailyChallengeStanding challenge;
    const Tavo::CommonDataCache* common = nullptr;
    int64_t now = 1700000000;
    std::vector<Tavo::GameSessionBoost> boosts;
    ReplaySourceDouble replay;
    std::vector<std::string> recordedTours;
};

// Names of the members of an object node, in order.
inline std::vector<std::string> MemberNames(const Tavo::StructuredData::Node* object)
{
    std::vector<std::string> names;
    if (object == nullptr)
        return names;
    // An unnamed child still adds an empty entry, so positions in the list match positions in the
    // node.
    for (const auto* child = object->ChildrenBegin(); child != object->ChildrenEnd(); child = child->Next())
        names.emplace_back(child->GetName() != nullptr ? child->GetName() : "");
    return names;
}

}  // namespace DataTest
