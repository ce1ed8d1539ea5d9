#pragma once

// Everything the player did on this device that the game server has not been
// told yet: experience, a new high score with its replay, medals, rare-gem
// payouts, the first spin, inventory changes and one record per finished game.
// The send-user-report request asks whether it holds anything, writes it into
// the request, and resets it once the server accepted it. The currency
// changes themselves live with the currency balances; the report writes them
// out and reads them back.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/core/replay/GameSessionReport.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/RareGemInventory.h"

namespace Tavo {

class CommonDataCache;
struct GameRoundStats;
class ILastGameReplay;

// The per-currency changes not yet reported (the currency manager's).
class ICurrencyDeltas {
public:
    virtual ~ICurrencyDeltas() = default;
    virtual int64_t GetBalance(int32_t type) const = 0;
    virtual int64_t GetCurrencyDelta(int32_t type) const = 0;
    virtual void SetCurrencyDelta(int32_t type, int64_t delta) = 0;
    // Takes a change the server refused for good out of the balance: it was shown on the device
    // and never counted by the server.
    virtual void TakeBackRefusedChange(int32_t type, int64_t change) = 0;
    virtual int64_t GetAnticipatedDelta(int32_t type) const = 0;
    virtual bool IsTemporary(int32_t type) const = 0;
    virtual void SetAnticipatedDelta(int32_t type, int64_t amount, bool temporary) = 0;
    virtual void ResetAllAnticipatedDeltas() = 0;
};

// The daily challenge of the day as the report sends it.
struct DailyChallengeStanding {
    std::string mChallengeId;
    int32_t mBestStars = 0;
    int32_t mAttempts = 0;
};

// What the report asks of the rest of the game. Every answer has a neutral
// default so that a partial host is valid.
class IUserReportHost {
public:
    virtual ~IUserReportHost() = default;
    virtual bool HasUnsentTutorialFlags() const { return false; }
    // The registry's "AccountDeletedInLastSession": answers it once, writing it
    // back as false when it was true.
    virtual bool TakeAccountDeletedFlag() { return false; }
    virtual bool IsSpinReportFlagSet() const { return false; }
    // Paid spin balance plus the spins granted on the device.
    virtual int64_t GetSpinCount() const { return 0; }
    virtual bool IsTutorialGame() const { return false; }
    virtual DailyChallengeStanding GetDailyChallengeStanding() const { return {}; }
    // Null when there is no common data.
    virtual const CommonDataCache* GetCommonData() const { return nullptr; }
    virtual int64_t GetUnixTime() const;
    // The equipped boosts of the last round, one per slot.
    virtual std::vector<GameSessionBoost> GetEquippedBoosts() const { return {}; }
    virtual ILastGameReplay* GetLastGameReplay() { return nullptr; }
    // A finished tournament game: its leaderboard's score is to be requested.
    virtual void OnTournamentGameRecorded(const std::string& tourId) { (void)tourId; }
};

class UserReport : public IUserDataSection {
public:
    struct RareGemPayout {
        int64_t mCoins = 0;
        int64_t mShards = 0;
        bool operator==(const RareGemPayout&) const = default;
    };
    struct PayoutGroup {
        std::string mName;
        std::vector<RareGemPayout> mPayouts;
        bool operator==(const PayoutGroup&) const = default;
    };
    struct TournamentReplay {
        std::string mTourId;
        std::unique_ptr<StructuredData> mReplay;
    };

    // The player data is the report's owner (it reads its counters).
    explicit UserReport(PlayerDataCache* owner = nullptr);

    void SetCurrencyDeltas(ICurrencyDeltas* deltas) { mDeltas = deltas; }
    void SetHost(IUserReportHost* host) { mHost = host; }
    // Replaces the salt of the checksum (tests); empty restores the build's.
    void SetChecksumSalt(std::string salt) { mSalt = std::move(salt); }

    void Reset();
    // Adds the object "userreport" to the writer's open object.
    void Save(StructuredData& writer) const;
    // Reads the member "userreport" of the node; nothing when it is absent.
    void Load(const StructuredData::Node* node);

    // The player data's sections.
    void ResetSection() override { Reset(); }
    void WriteSection(StructuredData& document) const override { Save(document); }
    void ReadSection(const StructuredData::Node& root) override { Load(&root); }

    // Whether the report has anything the server has not heard of: a currency change (a spend
    // too), the first spin, a best above 10, experience, medals, inventory changes, a rare-gem gift
    // or payout, tutorial flags, rounds, a daily challenge's attempt, the account's deletion in the
    // last session (answered once: the registry's flag is cleared), or, after the first connect,
    // the spins and games played.
    bool NeedsFlush();
    // The same question asked without answering it: an account deletion's notice, which the
    // report tells once, is not taken.
    bool HasUnsentData() const;
    bool HasPendingData() const { return !mTournamentReports.empty(); }
    void SetDefaultUserReport(bool flag) { mDefaultUserReport = flag; }
    bool IsDefaultUserReport() const { return mDefaultUserReport; }

    void AddEarnedMedal(uint32_t medalId);
    void AddRareGemPayout(const std::string& name, int64_t coins, int64_t shards);
    void UpdateHighScore(int64_t score, int64_t best);
    void RecordGameSession(const GameRoundStats& stats, bool completed);
    void AddDummyTournamentReport(const std::string& tourId);
    void RemoveDummyTournamentReports(const std::string& tourId);
    void SetRareGemGift(bool gift) { mRareGemGift = gift; }
    void AddExperience(int64_t xp) { mXPEarned += xp; }
    void SetHighScore(int64_t score) { mHighScore = score; }
    void SetFirstSpinMarker(int32_t marker) { mFirstSpinSpunUniversal = marker; }
    // The games played as the developers' cheats set them: the server keeps the count (the
    // configuration answers it), so the next report tells it the new one ("gamesPlayedSet"),
    // once, however often that report is sent.
    void SetGamesPlayed(int32_t games) { mGamesPlayedSet = games; }
    // A daily challenge's round started: the report has an attempt to tell (the request carries the
    // challenge's attempts made, which the server keeps the most of), until a report written after
    // it is answered.
    void AddChallengeAttempt() { ++mChallengeAttempts; }
    int32_t GetChallengeAttempts() const { return mChallengeAttempts; }
    std::optional<int32_t> GetGamesPlayedSet() const { return mGamesPlayedSet; }
    // The count of sent reports the next one sends as "call_id" (a configuration restarts it).
    void SetCallId(int64_t callId) { mCallId = callId; }

    // The request: the fields of "params", the texts of "postData" and the checksum.
    // `identity` names the player in the checksum (see ChecksumIdentity).
    void WriteRequestFields(StructuredData& writer, bool anonymous, const std::string& identity);
    void WritePostData(StructuredData& writer) const;
    std::string ComputeChecksum(const std::string& identity, const std::string& medalText,
                                const std::string& payoutText, int64_t score) const;
    std::string GetTournamentReportsJson() const;
    std::string MedalText() const;
    std::string PayoutText() const;
    // The text that names the player in the checksum: the social id when
    // logged in, else the player-services id, else the secondary id.
    static std::string ChecksumIdentity(bool loggedIn, const std::string& currentUserId,
                                        const std::string& playerServicesId, const std::string& secondaryId);

    // After the server accepted the report: a fresh report with the next call id. The currency
    // changes made after the accepted request was written stay unreported for the next one.
    void OnReportAccepted();
    // After the server refused the report for good: it ends as an accepted one does (a fresh
    // report under a new transaction id, the changes made after it was written kept for the next
    // one), and what it carried is never told: the server's totals stay the player's. The
    // currency changes it carried leave the balances at once (ICurrencyDeltas::
    // TakeBackRefusedChange), so that coins the server never granted can't be spent meanwhile.
    void OnReportRefused();

    int64_t GetHighScore() const { return mHighScore; }
    int64_t GetXPEarned() const { return mXPEarned; }
    int64_t GetCallId() const { return mCallId; }
    const std::string& GetTransactionId() const { return mTransactionId; }
    int32_t GetFirstSpinMarker() const { return mFirstSpinSpunUniversal; }
    const std::vector<std::pair<uint32_t, uint32_t>>& GetEarnedMedals() const { return mMedals; }
    const std::vector<PayoutGroup>& GetPayoutGroups() const { return mPayoutGroups; }
    const std::vector<std::unique_ptr<GameSessionReport>>& GetGameReports() const { return mGameReports; }
    const std::vector<std::unique_ptr<GameSessionReport>>& GetTournamentReports() const { return mTournamentReports; }
    const std::vector<TournamentReplay>& GetTournamentReplays() const { return mTournamentReplays; }
    const StructuredData& GetReplayData() const { return mReplayData; }
    RareGemInventory& GetInventoryDelta() { return mInventoryDelta; }
    const RareGemInventory& GetInventoryDelta() const { return mInventoryDelta; }

    // 32 characters: a random UUID without dashes, upper case.
    static std::string NewTransactionId();
    // 32 hexadecimal digits, the form NewTransactionId makes (a saved id of another form is not taken).
    static bool IsTransactionId(const std::string& text);

private:
    uint32_t SessionReportLimit() const;
    // Keeps the tournament rounds and their replays within the offline limit.
    void BoundTournamentReports();
    // NeedsFlush's questions before and after the account deletion's notice.
    bool HasUnsentChanges() const;
    bool SpinCountUnsent() const;
    int64_t Delta(int32_t type) const { return mDeltas != nullptr ? mDeltas->GetCurrencyDelta(type) : 0; }

    PlayerDataCache* mOwner;
    ICurrencyDeltas* mDeltas = nullptr;
    IUserReportHost* mHost = nullptr;
    std::string mSalt;

    // The currency changes the last written request carried (none written: the whole deltas).
    std::optional<std::array<int64_t, 4>> mWrittenDeltas;
    // The experience the last written request carried; what was earned after it stays for the next.
    std::optional<int64_t> mWrittenXP;
    // The inventory changes the last written request carried.
    std::optional<RareGemInventory> mWrittenInventory;
    // The games played a cheat set, until a report that carried it was answered; the one the last
    // written request carried.
    std::optional<int32_t> mGamesPlayedSet;
    std::optional<int32_t> mWrittenGamesPlayedSet;
    // The daily-challenge attempts started since the last answered report, and those the last
    // written request counted.
    int32_t mChallengeAttempts = 0;
    std::optional<int32_t> mWrittenChallengeAttempts;
    // The records the last written request carried: its rounds (and their replays), medals,
    // rare-gem payouts, high score and first-spin marker. What was added after it (a round that
    // ended while it was on its way) stays for the next report.
    struct WrittenRecords {
        std::vector<const GameSessionReport*> games;
        std::vector<const GameSessionReport*> tournaments;
        std::vector<const StructuredData*> tournamentReplays;
        std::vector<std::pair<uint32_t, uint32_t>> medals;
        // Each payout group's name and how many payouts it had.
        std::vector<std::pair<std::string, size_t>> payoutCounts;
        int64_t highScore = 0;
        int32_t firstSpin = 0;
    };
    std::optional<WrittenRecords> mWrittenRecords;
    // A carried record that goes before the answer (a limit, a dummy's removal) is forgotten, so
    // that a later record made at its address is not taken for it.
    void ForgetCarried(const GameSessionReport* report);
    void ForgetCarriedReplay(const StructuredData* replay);
    int32_t mLegacyCoinsDelta = 0;
    int64_t mHighScore = 0;
    std::vector<std::pair<uint32_t, uint32_t>> mMedals;
    bool mRareGemGift = false;
    std::vector<std::unique_ptr<GameSessionReport>> mGameReports;
    std::vector<std::unique_ptr<GameSessionReport>> mTournamentReports;
    bool mDefaultUserReport = false;
    StructuredData mReplayData;
    std::vector<TournamentReplay> mTournamentReplays;
    int32_t mFirstSpinSpunUniversal = 0;
    int64_t mXPEarned = 0;
    std::vector<PayoutGroup> mPayoutGroups;
    int64_t mCallId = 1;
    std::string mTransactionId;
    RareGemInventory mInventoryDelta;
};

}  // namespace Tavo
