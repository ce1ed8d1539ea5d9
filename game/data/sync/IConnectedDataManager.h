#pragma once

// The narrow view of the connected-data manager that screens, boards and
// leaderboards hold, and a proxy that forwards it to a manager.

#include <cstdint>
#include <memory>

namespace Tavo {

class DailyChallenge;
class PlayerDataCache;
class URLManager;
class ISyncPlayerData;
class RareGemMenuGroup;

// Where the round's rare-gem payouts come from: the active rare-gem menu group,
// which carries the payout table's name ("phoenix_payout" when it has one) and
// its entries. Null while no group's window holds the current time.
class IRareGemPayoutTableProvider {
public:
    virtual const RareGemMenuGroup* GetRareGemPayoutTable() const = 0;
    virtual ~IRareGemPayoutTableProvider() = default;
};

// What the daily challenge asks of its provider.
class IDailyChallengeProvider {
public:
    virtual ~IDailyChallengeProvider() = default;
    virtual DailyChallenge* GetDailyChallenge() = 0;
    virtual bool IsDailyChallengeActive() const = 0;
};

class IConnectedDataManager : public IDailyChallengeProvider {
public:
    ~IConnectedDataManager() override = default;
    virtual ISyncPlayerData* GetPlayerDataCache() = 0;
    virtual bool IsResumePending() const = 0;
    virtual bool IsLoginPending() const = 0;
    virtual void ReportDailyChallengeMetrics(bool withRareGem, bool rareGemNotUsed) = 0;
    virtual std::shared_ptr<URLManager> GetURLManager() const = 0;
    // The poke and rival records travel unchanged to their request tasks.
    virtual void RegisterPoke(const std::shared_ptr<const void>& poke) = 0;
    virtual void RegisterRivalStatus(const std::shared_ptr<const void>& rival, int32_t flag) = 0;
    virtual int32_t GetMaxPokesPerDay() const = 0;
    virtual int32_t GetMaxRivals() const = 0;
    virtual void SetMaxPokesPerDay(int32_t limit) = 0;
    virtual void SetMaxRivals(int32_t limit) = 0;
};

class ConnectedDataManager;

// Forwards every operation to the manager it was given (not owned).
class ConnectedDataManagerProxy final : public IConnectedDataManager {
public:
    explicit ConnectedDataManagerProxy(ConnectedDataManager* manager) : mManager(manager) {}

    DailyChallenge* GetDailyChallenge() override;
    bool IsDailyChallengeActive() const override;
    ISyncPlayerData* GetPlayerDataCache() override;
    bool IsResumePending() const override;
    bool IsLoginPending() const override;
    void ReportDailyChallengeMetrics(bool withRareGem, bool rareGemNotUsed) override;
    std::shared_ptr<URLManager> GetURLManager() const override;
    void RegisterPoke(const std::shared_ptr<const void>& poke) override;
    void RegisterRivalStatus(const std::shared_ptr<const void>& rival, int32_t flag) override;
    int32_t GetMaxPokesPerDay() const override;
    int32_t GetMaxRivals() const override;
    void SetMaxPokesPerDay(int32_t limit) override;
    void SetMaxRivals(int32_t limit) override;

private:
    ConnectedDataManager* mManager;
};

}  // namespace Tavo
