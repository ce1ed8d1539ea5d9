#pragma once

// Debug-tool builds only: the main menu's cheats.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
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

// Everything the main-menu cheats read and change lives in other subsystems; the program sets
// these hooks when it builds the developer menu. A hook declared NotOnThisPlatform has nothing
// behind it here: left unset, its row says it is unavailable instead of showing a made-up value.
struct MainMenuCheatServices {
    // The session's counters: this client keeps no session record.
    Seam<int32_t()> gamesInSession{"MainMenuCheatServices::gamesInSession", NotOnThisPlatform{}};
    Seam<int32_t()> tournamentGamesInSession{"MainMenuCheatServices::tournamentGamesInSession", NotOnThisPlatform{}};
    Seam<int32_t()> spGamesInSession{"MainMenuCheatServices::spGamesInSession", NotOnThisPlatform{}};
    Seam<int32_t()> gamesPlayed{"MainMenuCheatServices::gamesPlayed"};
    Seam<int32_t()> tutorialGamesPlayed{"MainMenuCheatServices::tutorialGamesPlayed"};
    Seam<int32_t()> spinBalance{"MainMenuCheatServices::spinBalance"};
    Seam<void(int32_t)> setGamesPlayed{"MainMenuCheatServices::setGamesPlayed"};
    Seam<void(int32_t)> setTutorialGamesPlayed{"MainMenuCheatServices::setTutorialGamesPlayed"};
    Seam<int64_t(int currency)> balance{"MainMenuCheatServices::balance"};
    Seam<std::string(int currency)> currencyKey{"MainMenuCheatServices::currencyKey"};
    // Makes the balance exactly the value (spend all, then earn the value, reason "cheats").
    Seam<void(int currency, int64_t value)> setBalance{"MainMenuCheatServices::setBalance"};
    Seam<bool()> tieBreakerTestUsers{"MainMenuCheatServices::tieBreakerTestUsers"};
    Seam<void(bool)> setTieBreakerTestUsers{"MainMenuCheatServices::setTieBreakerTestUsers"};
    // The store's timed sale tags: this client's store has none.
    Seam<bool(const std::string& tag)> isSaleTagActive{"MainMenuCheatServices::isSaleTagActive", NotOnThisPlatform{}};
    Seam<void(const std::string& tag, bool active)> setSaleTagActive{"MainMenuCheatServices::setSaleTagActive",
                                                                     NotOnThisPlatform{}};
    // Fire-and-forget actions by their button name ("Reset Boost Data", "Send Logs", ...); an
    // action the program cannot do is listed as unavailable (actionAvailable false) and not run.
    Seam<void(const std::string& button)> runAction{"MainMenuCheatServices::runAction"};
    Seam<bool(const std::string& button)> actionAvailable{"MainMenuCheatServices::actionAvailable"};
    Seam<std::string()> countryCode{"MainMenuCheatServices::countryCode"};
    Seam<std::string()> sellId{"MainMenuCheatServices::sellId"};
    Seam<std::string()> playerPlatformId{"MainMenuCheatServices::playerPlatformId"};
    Seam<std::string()> environmentName{"MainMenuCheatServices::environmentName"};
    Seam<int64_t()> clientVersionCode{"MainMenuCheatServices::clientVersionCode"};
    // The client id of the client configuration: this client's configuration carries none.
    Seam<int64_t()> clientId{"MainMenuCheatServices::clientId", NotOnThisPlatform{}};
    Seam<std::vector<std::pair<std::string, bool>>()> featureSwitches{"MainMenuCheatServices::featureSwitches"};
    Seam<bool(const std::string& resource)> resourceFileExists{"MainMenuCheatServices::resourceFileExists"};
    Seam<std::vector<CheatRareGem>()> rareGemCatalogue{"MainMenuCheatServices::rareGemCatalogue"};
    Seam<std::string()> dynamicGemId{"MainMenuCheatServices::dynamicGemId"};
    Seam<void(const std::string&)> setDynamicGemId{"MainMenuCheatServices::setDynamicGemId"};
    Seam<std::string()> dailyChallengeSelection{"MainMenuCheatServices::dailyChallengeSelection"};
    Seam<void(const std::string&)> setDailyChallengeSelection{"MainMenuCheatServices::setDailyChallengeSelection"};
    Seam<std::string(const std::string& current)> nextDailyChallenge{"MainMenuCheatServices::nextDailyChallenge"};
    // Content kept from the downloads: this client's content system has no block list.
    Seam<std::string()> contentToBlock{"MainMenuCheatServices::contentToBlock", NotOnThisPlatform{}};
    Seam<void(const std::string&)> setContentToBlock{"MainMenuCheatServices::setContentToBlock", NotOnThisPlatform{}};
    Seam<void(const std::string& id)> setNextOfferRareGem{"MainMenuCheatServices::setNextOfferRareGem"};
    // One of the ten "Set Server ..." buttons was pressed.
    Seam<void(const std::string& button)> setServer{"MainMenuCheatServices::setServer"};
    Seam<void(const std::string& key, const std::string& value)> registryWriteString{
        "MainMenuCheatServices::registryWriteString"};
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
