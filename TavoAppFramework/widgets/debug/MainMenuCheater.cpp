#include "TavoAppFramework/widgets/debug/MainMenuCheater.h"

#include <algorithm>
#include <type_traits>

#include "TavoAppFramework/core/StringUtils.h"

namespace Tavo {

namespace {

template <class R, class... A>
R CallOr(const std::function<R(A...)>& hook, std::type_identity_t<R> fallback, std::type_identity_t<A>... args)
{
    return hook ? hook(args...) : fallback;
}

const char* const kCurrencyNames[4] = {"CoinBalance", "currency1Balance", "currency2Balance", "currency3Balance"};

struct GemButton {
    const char* label;
    const char* id;
};
const GemButton kGemButtons[] = {{"ZUVEVADOD", "zuvevadod"},
                                 {"VOZEVOR", "vozevor"},
                                 {"DAZUZUZ AZURI", "dazuzuzAzuri"},
                                 {"RODUDEZ IZIRU", "rodudezIziru"},
                                 {"ZIROR OVOR", "zirorOvor"}};

const char* const kGroupTwoActions[] = {"Send Logs",       "Login",           "Logout",
                                        "Toggle Memory Visibility", "Toggle FPS Visibility", "Unlock All Features",
                                        "DRUGs Download Dump", "RG Schedule Dump", "WeeklyTournament Reset",
                                        "Clear Data Cache", "Force Refresh",   "CTRL-ALT-DELETE",
                                        "Toggle Overlay RSB", "Toggle Overlay Graphics", "Crash me!",
                                        "Track the Most Metrics", "Track the Fewest Metrics"};

const char* const kNetworkOverrides[] = {"DLC Force no network", "DLC Force network WiFi", "DLC Force network cellular",
                                         "DLC Use real network status"};

} // namespace

const std::vector<std::string>& MainMenuCheater::ServerButtons()
{
    static const std::vector<std::string> buttons = {
        "Set Server Test",          "Set Server Test DLC Alternate", "Set Server Almost", "Set Server Beta",
        "Set Server Live",          "Set Server Local",              "Set Server Test Unsecured",
        "Set Server Almost Unsecured", "Set Server Beta Unsecured",  "Set Server Live Unsecured"};
    return buttons;
}

std::string MainMenuCheater::NextDynamicGem(const std::string& current, bool wrap) const
{
    std::vector<CheatRareGem> candidates;
    for (const CheatRareGem& gem : CallOr(m_services.rareGemCatalogue, std::vector<CheatRareGem>()))
        if (gem.dynamic && gem.owned) candidates.push_back(gem);
    bool seen = false;
    for (const CheatRareGem& gem : candidates) {
        if ((current.empty() || seen) && gem.available) return gem.id;
        if (gem.id == current) seen = true;
    }
    if (!wrap || !seen) return std::string();
    for (const CheatRareGem& gem : candidates)
        if (gem.available) return gem.id;
    return std::string();
}

std::string MainMenuCheater::HeaviestDynamicGem() const
{
    double best = 0.0;
    std::string choice;
    for (const CheatRareGem& gem : CallOr(m_services.rareGemCatalogue, std::vector<CheatRareGem>()))
        if (gem.dynamic && gem.weight > best && gem.owned) {
            best = gem.weight;
            choice = gem.id;
        }
    return choice;
}

void MainMenuCheater::RelabelDynamicGem(CheatManager* cheats)
{
    const std::string id = CallOr(m_services.dynamicGemId, std::string());
    cheats->SetButtonLabel("PLAY DYNAMIC GEM", "PLAY " + (id.empty() ? std::string("[NO DUDU]") : UppercaseString(id)));
}

void MainMenuCheater::AddCheats()
{
    CheatManager* cheats = CheatManager::GetInstance();
    if (!cheats) return;
    const MainMenuCheatServices& s = m_services;
    cheats->AddIntCheat("NumGamesInSession", CallOr(s.gamesInSession, 0));
    cheats->AddIntCheat("NumKCGamesInSession", CallOr(s.tournamentGamesInSession, 0));
    cheats->AddIntCheat("NumSPGamesInSession", CallOr(s.spGamesInSession, 0));
    cheats->AddIntCheat("Games Played", CallOr(s.gamesPlayed, 0));
    cheats->AddIntCheat("FTUE Games Played", CallOr(s.tutorialGamesPlayed, 0));
    for (int currency = 0; currency < 4; ++currency) {
        const std::string key = s.currencyKey ? s.currencyKey(currency) : std::string();
        (void)key;
        cheats->AddInt64Cheat(kCurrencyNames[currency], CallOr(s.balance, int64_t{0}, currency));
    }
    cheats->AddIntCheat("SpinBalance", CallOr(s.spinBalance, 0));
    for (const char* name : {"Reset Boost Data", "Toggle Software Back Key", "Reset High Score", "Clear Inventory",
                             "Reset TieBreaker Flag"})
        cheats->AddButtonCheat(name);
    cheats->AddButtonCheat(CallOr(s.tieBreakerTestUsers, false) ? "Disable TieBreaker Test Users"
                                                                : "Enable TieBreaker Test Users");
    cheats->AddButtonCheat(CallOr(s.isSaleTagActive, false, std::string("HAPPYHOUR")) ? "Happy Hour On" : "Happy Hour Off");
    cheats->AddButtonCheat("Load Mossel/DFP Ad");
    cheats->AddButtonCheat("Show Mossel/DFP Ad");
    for (const char* name : {"Send Logs", "Login", "Logout", "Toggle Memory Visibility", "Toggle FPS Visibility",
                             "Unlock All Features", "DRUGs Download Dump", "RG Schedule Dump", "WeeklyTournament Reset",
                             "Clear Data Cache", "Force Refresh", "CTRL-ALT-DELETE", "Toggle Overlay RSB",
                             "Toggle Overlay Graphics", "Crash me!"})
        cheats->AddButtonCheat(name);
    cheats->AddButtonCheat(CallOr(s.countryCode, std::string()));
    cheats->AddButtonCheat("SellID : " + CallOr(s.sellId, std::string()));
    cheats->AddButtonCheat("CorvaneId : " + CallOr(s.playerPlatformId, std::string()));
    cheats->AddButtonCheat("Track the Most Metrics");
    cheats->AddButtonCheat("Track the Fewest Metrics");
    cheats->AddButtonCheat("ZUVEVADOD");
    if (CallOr(s.resourceFileExists, false, std::string("EXP_RAREGEM_VOZEVOR"))) cheats->AddButtonCheat("VOZEVOR");
    for (const char* name : {"DAZUZUZ AZURI", "RODUDEZ IZIRU", "ZIROR OVOR", "CYCLE DYNAMIC GEM", "PLAY DYNAMIC GEM",
                             "DYNAMIC GEM BY WT", "DAILY CHALLENGE", "DRUG TO BLOCK", "CLEAR DC USERSTATE"})
        cheats->AddButtonCheat(name);
    if (CallOr(s.dynamicGemId, std::string()).empty() && s.setDynamicGemId) s.setDynamicGemId(NextDynamicGem("", true));
    RelabelDynamicGem(cheats);
    const std::string selection = CallOr(s.dailyChallengeSelection, std::string());
    cheats->SetButtonLabel("DAILY CHALLENGE", "DAILY CHALLENGE: " + (selection.empty() ? std::string("current") : selection));
    const std::string blocked = CallOr(s.contentToBlock, std::string());
    cheats->SetButtonLabel("DRUG TO BLOCK", "DRUG TO BLOCK: " + (blocked.empty() ? std::string("none") : blocked));
    cheats->AddTextCheat("Vexlin Server", CallOr(s.environmentName, std::string()));
    for (const std::string& name : ServerButtons()) cheats->AddButtonCheat(name);
    cheats->AddButtonCheat("DLC : " + std::to_string(CallOr(s.clientVersionCode, int64_t{0})));
    cheats->AddButtonCheat("Client-ID : " + std::to_string(CallOr(s.clientId, int64_t{0})));
    for (const char* name : kNetworkOverrides) cheats->AddButtonCheat(name);
    cheats->AddButtonCheat("Increase Tier");
    cheats->AddButtonCheat("Decrease Tier");
    auto switches = CallOr(s.featureSwitches, std::vector<std::pair<std::string, bool>>());
    std::sort(switches.begin(), switches.end());
    for (const auto& [name, open] : switches) cheats->AddButtonCheat(name + (open ? " : open" : " : closed"));
}

void MainMenuCheater::ApplyCheat(bool skip)
{
    CheatManager* cheats = CheatManager::GetInstance();
    // A cancelled screen changes nothing: not the balances and counters typed into it, nor what
    // its pressed buttons would do (a data reset, a sign-out).
    if (!cheats || skip)
        return;
    const MainMenuCheatServices& s = m_services;
    auto run = [&](const std::string& action) {
        if (s.runAction) s.runAction(action);
    };

    // Group 1: always.
    int32_t number = 0;
    if (cheats->GetIntValue("Games Played", number) && s.setGamesPlayed) s.setGamesPlayed(number);
    if (cheats->GetIntValue("FTUE Games Played", number) && s.setTutorialGamesPlayed) s.setTutorialGamesPlayed(number);
    for (int currency = 0; currency < 4; ++currency) {
        int64_t value = 0;
        if (cheats->GetInt64Value(kCurrencyNames[currency], value) && s.setBalance) s.setBalance(currency, value);
    }
    cheats->GetIntValue("SpinBalance", number);  // read back; the spin balance is not written
    for (const char* name : {"Clear Inventory", "Reset TieBreaker Flag"})
        if (cheats->WasButtonPressed(name)) run(name);
    if (cheats->WasButtonPressed("Disable TieBreaker Test Users") && s.setTieBreakerTestUsers) s.setTieBreakerTestUsers(false);
    if (cheats->WasButtonPressed("Enable TieBreaker Test Users") && s.setTieBreakerTestUsers) s.setTieBreakerTestUsers(true);
    for (const char* name : {"Reset Boost Data", "Toggle Software Back Key", "Reset High Score"})
        if (cheats->WasButtonPressed(name)) run(name);
    if (cheats->WasButtonPressed("Happy Hour On") || cheats->WasButtonPressed("Happy Hour Off")) {
        const bool active = CallOr(s.isSaleTagActive, false, std::string("HAPPYHOUR"));
        if (s.setSaleTagActive) s.setSaleTagActive("HAPPYHOUR", !active);
        return;
    }
    if (cheats->WasButtonPressed("Load Mossel/DFP Ad") || cheats->WasButtonPressed("Show Mossel/DFP Ad")) return;

    // Group 2: the first pressed button only.
    bool groupTwo = false;
    for (const char* name : kGroupTwoActions) {
        if (!cheats->WasButtonPressed(name)) continue;
        if (std::string(name) == "Crash me!") continue;  // does nothing; the next pressed button decides
        run(name);
        groupTwo = true;
        break;
    }
    if (!groupTwo)
        for (const std::string& name : ServerButtons())
            if (cheats->WasButtonPressed(name)) {
                if (s.setServer) s.setServer(name);
                groupTwo = true;
                break;
            }
    std::string serverText;
    if (!groupTwo && cheats->GetTextValue("Vexlin Server", serverText) && s.registryWriteString)
        s.registryWriteString("cheatServer", serverText);

    // Group 3: the first pressed button only; it may choose the rare gem offered next.
    std::string chosen;
    bool handled = false;
    for (const GemButton& gem : kGemButtons)
        if (!handled && cheats->WasButtonPressed(gem.label)) {
            chosen = gem.id;
            handled = true;
        }
    if (!handled && cheats->WasButtonPressed("CYCLE DYNAMIC GEM")) {
        handled = true;
        if (s.setDynamicGemId) s.setDynamicGemId(NextDynamicGem(CallOr(s.dynamicGemId, std::string()), true));
        RelabelDynamicGem(cheats);
        cheats->mApplyFlag = false;
        cheats->ClearButtonPressed("CYCLE DYNAMIC GEM");
    }
    if (!handled && cheats->WasButtonPressed("PLAY DYNAMIC GEM")) {
        handled = true;
        chosen = CallOr(s.dynamicGemId, std::string());
    }
    if (!handled && cheats->WasButtonPressed("DYNAMIC GEM BY WT")) {
        handled = true;
        chosen = HeaviestDynamicGem();
    }
    if (!handled && cheats->WasButtonPressed("DAILY CHALLENGE")) {
        handled = true;
        const std::string next = CallOr(s.nextDailyChallenge, std::string(), CallOr(s.dailyChallengeSelection, std::string()));
        if (s.setDailyChallengeSelection) s.setDailyChallengeSelection(next);
        cheats->SetButtonLabel("DAILY CHALLENGE", "DAILY CHALLENGE: " + (next.empty() ? std::string("current") : next));
        cheats->mApplyFlag = false;
        cheats->ClearButtonPressed("DAILY CHALLENGE");
    }
    if (!handled && cheats->WasButtonPressed("DRUG TO BLOCK")) {
        handled = true;
        const std::string next = NextDynamicGem(CallOr(s.contentToBlock, std::string()), false);
        if (s.setContentToBlock) s.setContentToBlock(next);
        cheats->SetButtonLabel("DRUG TO BLOCK", "DRUG TO BLOCK: " + (next.empty() ? std::string("none") : next));
        cheats->mApplyFlag = false;
        cheats->ClearButtonPressed("DRUG TO BLOCK");
    }
    if (!handled && cheats->WasButtonPressed("CLEAR DC USERSTATE")) {
        handled = true;
        run("CLEAR DC USERSTATE");
    }
    if (!chosen.empty() && s.setNextOfferRareGem) s.setNextOfferRareGem(chosen);
}

} // namespace Tavo
