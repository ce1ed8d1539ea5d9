#pragma once

#include <memory>
#include <string>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/core/support/GemColors.h"
#include "game/core/support/IErrorLogger.h"
#include "game/core/config/DailyChallengeConfigValidator.h"
#include "game/features/dailychallenge/DailyChallengeEntry.h"

namespace Tavo {

class IDailyChallengeHost;

// The game's prize factory for the validator: it makes nothing, so the validator's prize check
// always fails; the entry reader makes the prizes itself.
class DailyChallengeRewardFactory : public KruspCore::IDailyChallengeRewardFactory {
public:
    void* CreateReward(const std::string& description) override
    {
        (void)description;
        return nullptr;
    }
};

// Turns the server's "dailyChallengeConfigs" into entries of the store: merges the server's view
// of the player's progress, reads each entry, checks its rules values, repairs what it can and
// tells the player about every rejected value.
//
// An entry is outside input. A rejected colour list, multiplier table or board seed is replaced by
// the default; a rejected round length, blazing-speed length or growth value has no safe repair,
// so the entry is kept but marked not playable: it is never chosen as the current challenge and
// never reaches the rules core. Every rejection and every ignored key is written to the log.
class DailyChallengeConfigBuilder {
public:
    explicit DailyChallengeConfigBuilder(IDailyChallengeHost& host);
    virtual ~DailyChallengeConfigBuilder() = default;

    // Walks ".dailyChallengeConfigs" of the reply's root; a null node does nothing.
    void ParseAll(const StructuredData::Node* root);
    // Whether the reply's ".dailyChallengeConfigs" can be read: an array that is empty (the
    // server runs no challenge) or holds at least one entry object with a text id, a window whose
    // times are whole numbers (or their decimal text) and a "config" object. A reply that cannot
    // be read says nothing about the challenges, so it must not end the player's records.
    static bool IsReadableReply(const StructuredData::Node* root);
    // Resets the entry of the node's id, reads and checks it, then fills zero goals with the
    // default goals 100000, 250000 and 450000.
    void ParseEntry(const StructuredData::Node* node);
    // Reads and checks without resetting and without default goals (the debug test game).
    void ParseOne(const StructuredData::Node& node);
    // False at the first failed check.
    bool ReadAndValidate(const StructuredData::Node& node, DailyChallengeEntry& entry);

    DailyChallengeConfig& GetConfig() { return mConfig; }
    const DailyChallengeConfig& GetConfig() const { return mConfig; }

private:
    class BuilderLogger : public KruspCore::IErrorLogger {
    public:
        explicit BuilderLogger(IDailyChallengeHost& host) : mHost(host) {}
        void LogError(const std::string& text) override;

    private:
        IDailyChallengeHost& mHost;
    };

    void MergeServerProgress(const StructuredData::Node& node);
    void Reject(const DailyChallengeEntry& entry, const std::string& text);
    // The checks in their order, each failure reported and repaired where it can be.
    bool CheckInOrder(DailyChallengeEntry& entry);
    // Round length, blazing-speed values and coin drop rate all within their ranges.
    bool HasPlayableRules(const DailyChallengeEntry& entry) const;

    IDailyChallengeHost& mHost;
    KruspCore::GemColors mGemColors;
    BuilderLogger mErrorLogger;
    DailyChallengeRewardFactory mRewardFactory;
    DailyChallengeConfig mConfig;
    KruspCore::DailyChallengeConfigValidator mValidator;
};

} // namespace Tavo
