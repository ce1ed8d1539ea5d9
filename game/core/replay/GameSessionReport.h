#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/core/replay/GameSessionStats.h"

namespace Tavo {

// The record of one game that the user report keeps, saves and sends to the server: score,
// special-gem bursts, multiplier, rare gem, boosts and the currencies earned.
//
// In its structured-data form the currency figures carry a digest ("currency_csm"): the MD5 of
// the compact JSON of "currenciesEarned" followed by the request salt shared with the game
// server. The program writes it and never checks it; only the server can, and it cannot trust
// it fully either, since any client holds the salt.
//
// A record with a non-empty tourId is a tournament record; that also decides how its boosts are
// written and read: objects with name and level in a tournament record, bare names otherwise.
class GameSessionReport {
public:
    // The length of the request salt.
    static constexpr size_t kDigestSaltLength = 17;

    GameSessionReport() = default;
    // The constructed values, then ReadFrom(node).
    explicit GameSessionReport(const StructuredData::Node* node);

    // Back to the constructed values, except that rareGemUsed is kept.
    void Reset();
    // Copies the finished game's figures (negative colour counts as 0) and takes the equipped
    // boosts, one entry per slot in slot order; the record is no longer a dummy.
    void FillFromGameStats(const GameSessionStats& stats, const std::vector<GameSessionBoost>& equippedBoosts);
    // Reads the record from an object node; each member takes its default when it is missing or
    // of another type. A null node or one that is not an object is refused (false) and the record
    // keeps its values.
    bool ReadFrom(const StructuredData::Node* node);
    // Writes the record as an unnamed object into the tree being built (the record is an element
    // of the caller's array).
    void WriteTo(StructuredData& tree) const;

    void SetTourId(const std::string& id) { tourId = id; }
    void SetDummy(bool dummy) { isDummy = dummy; }
    bool IsTournamentRecord() const { return !tourId.empty(); }

    // The "currency_csm" of this record's coins and shards.
    std::string GetCurrencyDigest() const;
    // 32 lowercase hexadecimal digits: MD5 of {"coins_collected":c,"shards_collected":s} followed
    // by the request salt.
    static std::string ComputeCurrencyDigest(int64_t coinsCollected, int64_t shardsCollected);

    // The request salt is a setting of the build (TAVO_REQUEST_SALT). A host that is handed
    // another one at run time installs it here; anything but 17 printable ASCII characters is
    // refused (false) and the salt in use stays. The salt is never logged or handed out.
    static bool SetCurrencyDigestSalt(const std::string& salt);
    // Back to the build's salt.
    static void ResetCurrencyDigestSalt();

    int64_t score = 0;
    int32_t rgsDestroyed = 0;
    int32_t flameGemBursts = 0;
    int32_t starGemBursts = 0;
    int32_t hypercubeBursts = 0;
    std::vector<int32_t> coloredGemBursts;
    int32_t blazingSpeedTriggers = 0;
    std::vector<GameSessionBoost> boostsUsed;
    int32_t maxMultiplier = 1;
    std::string rareGemUsed;
    bool isDC = false;
    bool isFTUEGame = false;
    int32_t coinsCollected = 0;
    int32_t shardsCollected = 0;
    std::string tourId;
    bool isDummy = true;
};

}  // namespace Tavo
