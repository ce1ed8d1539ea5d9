/*
 * Moves one game's record between three forms: the live game statistics, the record's own members
 * and a structured-data tree. FillFromGameStats and ReadFrom load the members, and WriteTo turns
 * them back into a tree, computing the currency digest afresh on each write. The digest depends on
 * a salt held once for the whole process behind a mutex, so installing another salt changes the
 * later digests of every record. On reading, the tournament id has to be known before the boosts,
 * because it decides their layout.
 */
#include "game/core/replay/GameSessionReport.h"

#include <algorithm>
#include <mutex>

#include "RequestSalt.h"
#include "TavoAppFramework/core/hashing/MD5.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"
#include "game/core/support/GemColors.h"

namespace Tavo {

namespace {

// The length is passed explicitly because the array is taken whole, without looking for a
// terminating zero.
std::string BuildSalt() { return std::string(TavoBuild::kRequestSalt, sizeof(TavoBuild::kRequestSalt)); }

// The salt in use; the build's unless the host installed another.
std::mutex& SaltMutex() {
    // A local static is built on first use, so the mutex is ready even when another static
    // initialiser asks for a digest.
    static std::mutex mutex;
    return mutex;
}

// Hands out a reference to the shared string, so a caller must hold SaltMutex for as long as it
// reads or assigns it. The mutex is not recursive: code holding it must not call the digest or
// salt setters.
std::string& Salt() {
    static std::string salt = BuildSalt();
    return salt;
}

// Bytes above 127 fail whether char is signed (they fall below the space) or unsigned (they lie
// above '~'). Empty text passes, so the length needs its own test.
bool IsPrintableAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

// Used both for the written "currenciesEarned" object and for the text that is hashed, which keeps
// the two alike. Renaming or reordering these members changes every digest.
void WriteCurrencies(StructuredData& tree, int64_t coins, int64_t shards) {
    tree.BeginObject();
    tree.AddInt64("coins_collected", coins);
    tree.AddInt64("shards_collected", shards);
    tree.EndObject();
}

}  // namespace

// BuildSalt copies sizeof characters, so an array with a terminator would add a zero byte to the
// hashed text; this stops such a build.
static_assert(sizeof(TavoBuild::kRequestSalt) == GameSessionReport::kDigestSaltLength,
              "the request salt must be 17 characters");

GameSessionReport::GameSessionReport(const StructuredData::Node* node) { ReadFrom(node); }

void GameSessionReport::Reset() {
    score = 0;
    rgsDestroyed = 0;
    flameGemBursts = 0;
    starGemBursts = 0;
    hypercubeBursts = 0;
    coinsCollected = 0;
    shardsCollected = 0;
    blazingSpeedTriggers = 0;
    coloredGemBursts.clear();
    boostsUsed.clear();
    maxMultiplier = 1;
    isDC = false;
    isFTUEGame = false;
    tourId.clear();
    isDummy = true;
}

void GameSessionReport::FillFromGameStats(const GameSessionStats& stats,
                                          const std::vector<GameSessionBoost>& equippedBoosts) {
    score = stats.score;
    rgsDestroyed = stats.rgsDestroyed;
    flameGemBursts = stats.flameGemBursts;
    starGemBursts = stats.starGemBursts;
    hypercubeBursts = stats.hypercubeBursts;
    rareGemUsed = stats.rareGemUsed;
    isDC = stats.isDC;
    isFTUEGame = stats.isFTUEGame;
    tourId = stats.tourId;
    coinsCollected = stats.coinsCollected;
    shardsCollected = stats.shardsCollected;
    blazingSpeedTriggers = stats.blazingSpeedTriggers;
    maxMultiplier = stats.maxMultiplier;
    isDummy = false;
    coloredGemBursts.clear();
    // A negative count becomes 0 instead of being dropped, so each index still means the same
    // colour: 3, -1, 5 is stored as 3, 0, 5.
    for (int32_t count : stats.coloredGemBursts) coloredGemBursts.push_back(std::max<int32_t>(count, 0));
    boostsUsed = equippedBoosts;
}

bool GameSessionReport::ReadFrom(const StructuredData::Node* node) {
    if (node == nullptr || !node->IsObject()) return false;

    score = node->GetMemberInt64("score", 0);
    rgsDestroyed = static_cast<int32_t>(node->GetMemberInt64("rgsDestroyed", 0));
    flameGemBursts = static_cast<int32_t>(node->GetMemberInt64("flameGemBursts", 0));
    starGemBursts = static_cast<int32_t>(node->GetMemberInt64("starGemBursts", 0));
    hypercubeBursts = static_cast<int32_t>(node->GetMemberInt64("hypercubeBursts", 0));
    blazingSpeedTriggers = static_cast<int32_t>(node->GetMemberInt64("blazingSpeedTriggers", 0));
    maxMultiplier = static_cast<int32_t>(node->GetMemberInt64("maxMultiplier", 1));
    rareGemUsed = node->GetMemberString("rareGemUsed", "");
    tourId = node->GetMemberString("tourId", "");
    // Without the member both flags read as true, whereas a newly constructed record has them
    // false.
    isDC = node->GetMemberBool("isDC", true);
    isFTUEGame = node->GetMemberBool("isFTUEGame", true);
    isDummy = node->GetMemberBool("isDummy", true);

    if (const StructuredData::Node* currencies = node->GetMemberObject("currenciesEarned")) {
        coinsCollected = static_cast<int32_t>(currencies->GetMemberInt64("coins_collected", 0));
        shardsCollected = static_cast<int32_t>(currencies->GetMemberInt64("shards_collected", 0));
    }

    coloredGemBursts.clear();
    if (const StructuredData::Node* colors = node->GetMemberArray("coloredGemBursts")) {
        for (const auto* c = colors->ChildrenBegin(); c != colors->ChildrenEnd(); c = c->Next()) {
            coloredGemBursts.push_back(static_cast<int32_t>(c->GetInt64Value()));
        }
    }

    boostsUsed.clear();
    if (const StructuredData::Node* boosts = node->GetMemberArray("boostsUsed")) {
        // Looks at the tourId read above, so that read must stay ahead of this block.
        const bool tournament = IsTournamentRecord();
        for (const auto* b = boosts->ChildrenBegin(); b != boosts->ChildrenEnd(); b = b->Next()) {
            GameSessionBoost boost;
            if (tournament) {
                // An element that is not an object reads as an empty slot.
                if (b->IsObject()) {
                    boost.name = b->GetMemberString("name", "");
                    boost.level = static_cast<int32_t>(b->GetMemberInt64("level", 0));
                }
            } else if (const char* name = b->GetStringValue()) {
                boost.name = name;
            }
            // Added even when no name could be read, so later boosts keep their slot positions.
            boostsUsed.push_back(std::move(boost));
        }
    }
    return true;
}

void GameSessionReport::WriteTo(StructuredData& tree) const {
    tree.BeginObject();
    tree.AddInt64("score", score);
    tree.AddInt64("rgsDestroyed", rgsDestroyed);
    tree.AddInt64("flameGemBursts", flameGemBursts);
    tree.AddInt64("starGemBursts", starGemBursts);
    tree.AddInt64("hypercubeBursts", hypercubeBursts);
    tree.AddInt64("maxMultiplier", maxMultiplier);
    tree.AddInt64("blazingSpeedTriggers", blazingSpeedTriggers);
    tree.AddString("rareGemUsed", rareGemUsed.c_str());
    tree.AddBool("isDC", isDC);
    tree.AddBool("isFTUEGame", isFTUEGame);
    tree.AddString("tourId", tourId.c_str());
    tree.AddBool("isDummy", isDummy);

    StructuredData currencies;
    WriteCurrencies(currencies, coinsCollected, shardsCollected);
    tree.AddValue("currenciesEarned", currencies.GetRoot());
    tree.AddString("currency_csm", GetCurrencyDigest().c_str());

    tree.BeginArray("coloredGemBursts");
    const size_t colorCount = KruspCore::AllGemColors().size();
    // Writes exactly one number per known colour: with five colours, a record holding 2, 0, 4
    // gives 2, 0, 4, 0, 0, and counts beyond the last colour are left out.
    for (size_t i = 0; i < colorCount; ++i) {
        tree.AddInt64(nullptr, i < coloredGemBursts.size() ? coloredGemBursts[i] : 0);
    }
    tree.EndArray();

    tree.BeginArray("boostsUsed");
    const bool tournament = IsTournamentRecord();
    for (const GameSessionBoost& boost : boostsUsed) {
        if (tournament) {
            tree.BeginObject();
            tree.AddString("name", boost.name.c_str());
            tree.AddInt64("level", boost.level);
            // Outside a tournament, empty slots and levels are not written: slots "A", "", "B"
            // become two names, which read back as two boosts of level 0.
            tree.EndObject();
        } else if (!boost.name.empty()) {
            tree.AddString(nullptr, boost.name.c_str());
        }
    }
    tree.EndArray();
    tree.EndObject();
}

std::string GameSessionReport::GetCurrencyDigest() const {
    return ComputeCurrencyDigest(coinsCollected, shardsCollected);
}

std::string GameSessionReport::ComputeCurrencyDigest(int64_t coinsCollected, int64_t shardsCollected) {
    StructuredData currencies;
    WriteCurrencies(currencies, coinsCollected, shardsCollected);
    std::string text;
    JsonWriter().WriteToString(text, currencies.GetRoot());
    {
        // The lock covers only the append, so a salt being replaced on another thread is seen
        // either entirely old or entirely new, and the hashing holds nobody up.
        std::lock_guard<std::mutex> lock(SaltMutex());
        text += Salt();
    }
    std::string digest = MD5ToHexString(text);
    // The joined text ends with the salt, so it is overwritten once the hash has been taken.
    std::fill(text.begin(), text.end(), '\0');
    return digest;
}

bool GameSessionReport::SetCurrencyDigestSalt(const std::string& salt) {
    if (salt.size() != kDigestSaltLength || !IsPrintableAscii(salt)) return false;
    std::lock_guard<std::mutex> lock(SaltMutex());
    Salt() = salt;
    return true;
}

void GameSessionReport::ResetCurrencyDigestSalt() {
    std::lock_guard<std::mutex> lock(SaltMutex());
    // The initial value is built again because SetCurrencyDigestSalt overwrites the only stored
    // copy.
    Salt() = BuildSalt();
}

}  // namespace Tavo
