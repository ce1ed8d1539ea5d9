#pragma once

// Debug-tool builds only: the main menu's cheats.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/widgets/debug/CheatManager.h"

namespace Tavo {

// A rare gem of the catalogue as the dynamic-gem cheats see it.
struct CheatRareGem {
    std::string id;
    bool dynamic = false;
    double weight = 0.0;
    bool owned = false;
    bool available = false;
};

// Everything the main-menu cheats read and change lives in other subsystems; the application
// wires these hooks when it builds the developer menu. An empty hook reads as 0 / "" / false
// and does nothing when called.
struct MainMenuCheatServices {
    std::function<int32_t()> gamesInSession, tournamentGamesInSession, spGamesInSession;
    std::function<int32_t()> gamesPlayed, tutorialGamesPlayed, spinBalance;
    std::function<void(int32_t)> setGamesPlayed, setTutorialGamesPlayed;
    std::function<int64_t(int currency)> balance;
    std::function<std::string(int currency)> currencyKey;
    // Makes the balance exactly the value (spend all, then earn the value, reason "cheats").
    std::function<void(int currency, int64_t value)> setBalance;
    std::function<bool()> tieBreakerTestUsers;
    std::function<void(bool)> setTieBreakerTestUsers;
    std::function<bool(const std::string& tag)> isSaleTagActive;
    std::function<void(const std::string& tag, bool active)> setSaleTagActive;
    // Fire-and-forget actions by their button name ("Reset Boost Data", "Send Logs", ...).
    std::function<void(const std::string& button)> runAction;
    std::function<std::string()> countryCode, sellId, playerPlatformId, environmentName;
    std::function<int64_t()> clientVersionCode, clientId;
    std::function<std::vector<std::pair<std::string, bool>>()> featureSwitches;
    std::function<bool(const std::string& resource)> resourceFileExists;
    std::function<std::vector<CheatRareGem>()> rareGemCatalogue;
    std::function<std::string()> dynamicGemId, dailyChallengeSelection, contentToBlock;
    std::function<void(const std::string&)> setDynamicGemId, setDailyChallengeSelection, setContentToBlock;
    std::function<std::string(const std::string& current)> nextDailyChallenge;
    std::function<void(const std::string& id)> setNextOfferRareGem;
    // One of the ten "Set Server ..." buttons was pressed.
    std::function<void(const std::string& button)> setServer;
    std::function<void(const std::string& key, const std::string& value)> registryWriteString;
};

// The main menu's cheat provider: counters, balances, resets, switches, the server
// environment, the rare gem offered next, and read-only facts about the client.
class MainMenuCheater : public ICheater {
public:
    explicit MainMenuCheater(MainMenuCheatServices services) : m_services(std::move(services)) {}

    void AddCheats() override;
    void ApplyCheat(bool skip) override;

    // The next owned, available dynamic gem after `current` in catalogue order.
    std::string NextDynamicGem(const std::string& current, bool wrap) const;
    // The owned dynamic gem of the highest weight (the first of equals); "" when none weighs > 0.
    std::string HeaviestDynamicGem() const;

    static const std::vector<std::string>& ServerButtons();

private:
    void RelabelDynamicGem(CheatManager* cheats);
    MainMenuCheatServices m_services;
};

} // namespace Tavo
