#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

// The two prize types a challenge's star tier can carry; every part of the daily challenge
// compares prize types with these.
extern const char* const kDailyChallengeRewardCoins;    // "coins"
extern const char* const kDailyChallengeRewardRareGem;  // "rareGemGrant"

// Where a prize is paid to: the wallet and the rare-gem inventory of the game.
class IDailyChallengeGrants {
public:
    virtual ~IDailyChallengeGrants() = default;
    // Coins earned with the source "DailyChallengeReward".
    virtual void EarnCoins(int64_t amount, const std::string& source) = 0;
    // One free grant of the gem, reported with the reason "Reward" and the source "DailyChallenge".
    virtual void GrantRareGem(const std::string& gemId) = 0;
};

// The prize of one star tier: a number of coins or one rare gem.
class DailyChallengeReward {
public:
    virtual ~DailyChallengeReward() = default;
    // Appends {"type", "value"} as a nameless object to the writer's open container.
    virtual void Serialize(StructuredData& writer) const = 0;
    virtual std::string GetDisplayText() const = 0;
    virtual bool Grant(IDailyChallengeGrants& grants) const = 0;
    virtual const char* GetType() const = 0;
    virtual int32_t GetAmount() const = 0;
    virtual std::string GetRareGemId() const = 0;
    virtual void SetString(const std::string& value) = 0;
    virtual void SetInt(int32_t value) = 0;
    virtual std::unique_ptr<DailyChallengeReward> Clone() const = 0;

    bool IsRareGem() const;
};

class DailyChallengeRewardCoins : public DailyChallengeReward {
public:
    explicit DailyChallengeRewardCoins(int32_t amount = 0) : mAmount(amount) {}
    void Serialize(StructuredData& writer) const override;
    std::string GetDisplayText() const override;
    bool Grant(IDailyChallengeGrants& grants) const override;
    const char* GetType() const override { return kDailyChallengeRewardCoins; }
    int32_t GetAmount() const override { return mAmount; }
    std::string GetRareGemId() const override { return std::string(); }
    void SetString(const std::string&) override {}
    void SetInt(int32_t value) override { mAmount = value; }
    std::unique_ptr<DailyChallengeReward> Clone() const override;

private:
    int32_t mAmount;
};

class DailyChallengeRewardRareGem : public DailyChallengeReward {
public:
    explicit DailyChallengeRewardRareGem(std::string gemId = std::string()) : mGemId(std::move(gemId)) {}
    void Serialize(StructuredData& writer) const override;
    // The gem id; the screen shows the gem's display name in its place.
    std::string GetDisplayText() const override { return mGemId; }
    bool Grant(IDailyChallengeGrants& grants) const override;
    const char* GetType() const override { return kDailyChallengeRewardRareGem; }
    int32_t GetAmount() const override { return 0; }
    std::string GetRareGemId() const override { return mGemId; }
    // Stores the id. (The picture prefetch through the web image cache waits for that cache.)
    void SetString(const std::string& value) override { mGemId = value; }
    void SetInt(int32_t) override {}
    std::unique_ptr<DailyChallengeReward> Clone() const override;

private:
    std::string mGemId;
};

} // namespace Tavo
