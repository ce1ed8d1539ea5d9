#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/core/actions/IBoostV2Handler.h"

namespace KruspCore {
class BoostV2;
class KruspLogic;
} // namespace KruspCore

namespace Tavo {

class BoostManager;

// The boosts of the program's rounds, assembled by the boost manager over the services the
// application gave it at start-up (the player data, the currencies, the connected data's requests);
// its configuration is the cached server reply under the documents folder or, until one is cached,
// the "boost_config.json" of the default resources. Each boost plays at the level the player data
// holds; without the application's boost player the round has no boosts and GetError says so. A
// new player's loadout starts with the configured boosts in their order; one the player emptied
// stays empty. The boosts live in the manager's cache for the round and are released with this
// object.
class ProgramBoosts {
public:
    ProgramBoosts(KruspCore::KruspLogic& engine, BoostManager& boosts);
    ~ProgramBoosts();
    ProgramBoosts(const ProgramBoosts&) = delete;
    ProgramBoosts& operator=(const ProgramBoosts&) = delete;

    // Builds the loadout's boosts (for a replay, those of the round last played, at their levels)
    // and hands them to the engine's boost logic (before the round).
    void Equip(bool replay);
    // A daily-challenge round: the challenge's own boosts and levels, whatever the player equipped.
    void EquipFixed(const std::vector<std::pair<std::string, int32_t>>& slots);
    const std::vector<KruspCore::BoostV2*>& GetBoosts() const { return mBoosts; }
    // Why the round has no boosts or fewer than configured; empty when all is well.
    const std::string& GetError() const { return mError; }

private:
    // Names each boost of the round in the support log when it fires, and the multiplier a boost
    // raises the round's by while the raise lasts (0 when it ends).
    class FireLog final : public KruspCore::IBoostV2Handler {
    public:
        void OnBoostActivated(const std::string& boostId) override;
        void OnMultiplierChanged(int multiplier) override;
    };
    void ListenToBoosts();

    KruspCore::KruspLogic& mEngine;
    BoostManager& mManager;
    std::vector<KruspCore::BoostV2*> mBoosts;
    std::string mError;
};

} // namespace Tavo
