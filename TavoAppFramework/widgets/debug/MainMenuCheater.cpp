/*
 * Offers the main menu's values and actions as cheat entries and carries out what the developer
 * typed or pressed. AddCheats reads the current state through the service hooks and registers one
 * entry for each value or action; ApplyCheat later looks the entries up by the same names and
 * calls the writing hooks. The name strings are therefore the contract between the two passes, and
 * a name changed in one has to change in the other. SetButtonLabel changes only the caption, so a
 * relabelled button is still found under its first name. No state is kept here besides the hooks.
 */
#include "TavoAppFramework/widgets/debug/MainMenuCheater.h"

#include <algorithm>

#include "TavoAppFramework/core/StringUtils.h"

namespace Tavo {

namespace {

// A row whose hook has nothing behind it in this program: listed, so that the screen shows what
// is missing, but as a button that says so instead of a value.
void AddUnavailable(CheatManager* cheats, const std::string& name, const std::string& caption)
{
    // The entry goes in under its plain name and only the caption carries the notice. For a
    // counter this makes it a button entry, so no number field with a made-up 0 appears.
    cheats->AddButtonCheat(name);
    cheats->SetButtonLabel(name, caption + " : unavailable");
}

void AddCounter(CheatManager* cheats, const char* name, const Seam<int32_t()>& hook)
{
    if (hook.Wired())
        cheats->AddIntCheat(name, hook());
    else
        AddUnavailable(cheats, name, name);
}

// The index is the currency number handed to the balance and setBalance hooks, so the order
// matters as much as the names.
const char* const kCurrencyNames[4] = {"CoinBalance", "currency1Balance", "currency2Balance", "currency3Balance"};

// The label is the name the button is registered and looked up under; the id is what
// setNextOfferRareGem receives.
struct GemButton {
    const char* label;
    const char* id;
};
const GemButton kGemButtons[] = {{"ZUVEVADOD", "zuvevadod"},
                                 {"VOZEVOR", "vozevor"},
                                 {"DAZUZUZ AZURI", "dazuzuzAzuri"},
                                 {"RODUDEZ IZIRU", "rodudezIziru"},
                                 {"ZIROR OVOR", "zirorOvor"}};

// The order is the priority when several are pressed: with "Login" and "Force Refresh" both
// pressed, only "Login" runs. Each string must equal the name AddCheats registers and is also the
// argument of runAction.
const char* const kGroupTwoActions[] = {"Send Logs",       "Login",           "Logout",
                                        "Toggle Memory Visibility", "Toggle FPS Visibility", "Unlock All Features",
                                        "DRUGs Download Dump", "RG Schedule Dump", "WeeklyTournament Reset",
                                        "Clear Data Cache", "Force Refresh",   "CTRL-ALT-DELETE",
                                        "Toggle Overlay RSB", "Toggle Overlay Graphics", "Crash me!",
                                        "Track the Most Metrics", "Track the Fewest Metrics"};

const char* const kNetworkOverrides[] = {"DLC Force no network", "DLC Force network WiFi", "DLC Force network cellular",
                                         "DLC Use real network status"};

} // namespace

// These strings serve as button names and as the argument of the setServer hook. Their order
// decides which one counts when several are pressed.
const std::vector<std::string>& MainMenuCheater::ServerButtons()
{
    static const std::vector<std::string> buttons = {
        "Set Server Test",          "Set Server Test DLC Alternate", "Set Server Almost", "Set Server Beta",
        "Set Server Live",          "Set Server Local",              "Set Server Test Unsecured",
        "Set Server Almost Unsecured", "Set Server Beta Unsecured",  "Set Server Live Unsecured"};
    return buttons;
}

// Walks the owned dynamic gems in catalogue order and returns the first available one after the
// current gem. With A, B (unavailable) and C, "A" gives "C"; "C" gives "A" when wrapping and ""
// otherwise. An empty current starts at the front.
std::string MainMenuCheater::NextDynamicGem(const std::string& current, bool wrap) const
{
    std::vector<CheatRareGem> candidates;
    // Unavailable gems stay in the list, so that a current gem which is not available still marks
    // the place to go on from.
    for (const CheatRareGem& gem : m_services.rareGemCatalogue.CallOr(std::vector<CheatRareGem>()))
        if (gem.dynamic && gem.owned) candidates.push_back(gem);
    bool seen = false;
    for (const CheatRareGem& gem : candidates) {
        // Tested before the current gem is marked as seen, or the gem would return itself as its
        // own successor.
        if ((current.empty() || seen) && gem.available) return gem.id;
        if (gem.id == current) seen = true;
    }
    // A current id that is not among the candidates ends here with "", even when wrapping.
    if (!wrap || !seen) return std::string();
    // The second round starts from the front and may come back to the current gem when no other is
    // available.
    for (const CheatRareGem& gem : candidates)
        if (gem.available) return gem.id;
    return std::string();
}

std::string MainMenuCheater::HeaviestDynamicGem() const
{
    double best = 0.0;
    std::string choice;
    // The strict comparison keeps the first of equals: weights 2, 5, 5 choose the second gem.
    // Availability plays no part here, unlike in NextDynamicGem.
    for (const CheatRareGem& gem : m_services.rareGemCatalogue.CallOr(std::vector<CheatRareGem>()))
        if (gem.dynamic && gem.weight > best && gem.owned) {
            best = gem.weight;
            choice = gem.id;
        }
    return choice;
}

// Reads the id back through its hook, so it has to be called after setDynamicGemId to show the new
// choice.
void MainMenuCheater::RelabelDynamicGem(CheatManager* cheats)
{
    const std::string id = m_services.dynamicGemId.CallOr(std::string());
    cheats->SetButtonLabel("PLAY DYNAMIC GEM", "PLAY " + (id.empty() ? std::string("[NO DUDU]") : UppercaseString(id)));
}

void MainMenuCheater::AddCheats()
{
    CheatManager* cheats = CheatManager::GetInstance();
    if (!cheats) return;
    const MainMenuCheatServices& s = m_services;
    AddCounter(cheats, "NumGamesInSession", s.gamesInSession);
    AddCounter(cheats, "NumKCGamesInSession", s.tournamentGamesInSession);
    AddCounter(cheats, "NumSPGamesInSession", s.spGamesInSession);
    cheats->AddIntCheat("Games Played", s.gamesPlayed.CallOr(0));
    cheats->AddIntCheat("FTUE Games Played", s.tutorialGamesPlayed.CallOr(0));
    for (int currency = 0; currency < 4; ++currency) {
        cheats->AddInt64Cheat(kCurrencyNames[currency], s.balance.CallOr(int64_t{0}, currency));
    }
    cheats->AddIntCheat("SpinBalance", s.spinBalance.CallOr(0));
    // An action the program cannot do says so on its row.
    const auto addAction = [&](const std::string& name) {
        // The row is listed either way; ApplyCheat asks actionAvailable again before it runs
        // anything.
        cheats->AddButtonCheat(name);
        if (!s.actionAvailable.CallOr(false, name))
            cheats->SetButtonLabel(name, name + " : unavailable");
    };
    for (const char* name : {"Reset Boost Data", "Toggle Software Back Key", "Reset High Score", "Clear Inventory",
                             "Reset TieBreaker Flag"})
        addAction(name);
    // The name states what a press will do, and ApplyCheat takes the new value from whichever of
    // the two names was pressed.
    cheats->AddButtonCheat(s.tieBreakerTestUsers.CallOr(false) ? "Disable TieBreaker Test Users"
                                                               : "Enable TieBreaker Test Users");
    // Here the name states the present condition, not the action: pressing "Happy Hour On" turns
    // the sale tag off.
    if (s.isSaleTagActive.Wired())
        cheats->AddButtonCheat(s.isSaleTagActive(std::string("HAPPYHOUR")) ? "Happy Hour On" : "Happy Hour Off");
    else
        AddUnavailable(cheats, "Happy Hour Off", "Happy Hour");
    addAction("Load Mossel/DFP Ad");
    addAction("Show Mossel/DFP Ad");
    for (const char* name : {"Send Logs", "Login", "Logout", "Toggle Memory Visibility", "Toggle FPS Visibility",
                             "Unlock All Features", "DRUGs Download Dump", "RG Schedule Dump", "WeeklyTournament Reset",
                             "Clear Data Cache", "Force Refresh", "CTRL-ALT-DELETE", "Toggle Overlay RSB",
                             "Toggle Overlay Graphics", "Crash me!"})
        addAction(name);
    // Facts about the client are shown as buttons with the value in the name; ApplyCheat does not
    // look these up.
    cheats->AddButtonCheat(s.countryCode.CallOr(std::string()));
    cheats->AddButtonCheat("SellID : " + s.sellId.CallOr(std::string()));
    cheats->AddButtonCheat("CorvaneId : " + s.playerPlatformId.CallOr(std::string()));
    addAction("Track the Most Metrics");
    addAction("Track the Fewest Metrics");
    cheats->AddButtonCheat("ZUVEVADOD");
    if (s.resourceFileExists.CallOr(false, std::string("EXP_RAREGEM_VOZEVOR")))
        cheats->AddButtonCheat("VOZEVOR");
    for (const char* name : {"DAZUZUZ AZURI", "RODUDEZ IZIRU", "ZIROR OVOR", "CYCLE DYNAMIC GEM", "PLAY DYNAMIC GEM",
                             "DYNAMIC GEM BY WT", "DAILY CHALLENGE", "DRUG TO BLOCK", "CLEAR DC USERSTATE"})
        cheats->AddButtonCheat(name);
    // An unset dynamic gem is seeded with the first available one before the caption is made. If
    // there is none, the caption reads "PLAY [NO DUDU]".
    if (s.dynamicGemId.CallOr(std::string()).empty() && s.setDynamicGemId)
        s.setDynamicGemId(NextDynamicGem("", true));
    RelabelDynamicGem(cheats);
    const std::string selection = s.dailyChallengeSelection.CallOr(std::string());
    cheats->SetButtonLabel("DAILY CHALLENGE", "DAILY CHALLENGE: " + (selection.empty() ? std::string("current") : selection));
    if (s.contentToBlock.Wired()) {
        const std::string blocked = s.contentToBlock();
        cheats->SetButtonLabel("DRUG TO BLOCK", "DRUG TO BLOCK: " + (blocked.empty() ? std::string("none") : blocked));
    } else {
        cheats->SetButtonLabel("DRUG TO BLOCK", "DRUG TO BLOCK : unavailable");
    }
    // This button was added by the plain loop above, not by addAction, so its notice is set
    // separately.
    if (!s.actionAvailable.CallOr(false, "CLEAR DC USERSTATE"))
        cheats->SetButtonLabel("CLEAR DC USERSTATE", "CLEAR DC USERSTATE : unavailable");
    cheats->AddTextCheat("Vexlin Server", s.environmentName.CallOr(std::string()));
    for (const std::string& name : ServerButtons()) cheats->AddButtonCheat(name);
    cheats->AddButtonCheat("DLC : " + std::to_string(s.clientVersionCode.CallOr(int64_t{0})));
    cheats->AddButtonCheat("Client-ID : " +
                           (s.clientId.Wired() ? std::to_string(s.clientId()) : std::string("unavailable")));
    for (const char* name : kNetworkOverrides)
        addAction(name);
    cheats->AddButtonCheat("Increase Tier");
    cheats->AddButtonCheat("Decrease Tier");
    auto switches = s.featureSwitches.CallOr(std::vector<std::pair<std::string, bool>>());
    // Pairs sort by name first, which gives the switches a steady alphabetical order whatever
    // order the hook returns.
    std::sort(switches.begin(), switches.end());
    for (const auto& [name, open] : switches) cheats->AddButtonCheat(name + (open ? " : open" : " : closed"));
}

// Works in three groups: values and resets that are handled on every pass, then one action or
// server, then one gem or challenge button. One press from group 2 and one from group 3 can both
// take effect in a pass. A pressed sale-tag button (when its hook is wired) or ad button returns
// before groups 2 and 3 are reached.
void MainMenuCheater::ApplyCheat(bool skip)
{
    CheatManager* cheats = CheatManager::GetInstance();
    // A cancelled screen changes nothing: not the balances and counters typed into it, nor what
    // its pressed buttons would do (a data reset, a sign-out).
    if (!cheats || skip)
        return;
    const MainMenuCheatServices& s = m_services;
    // An action listed as unavailable does nothing when pressed.
    auto run = [&](const std::string& action) {
        if (s.actionAvailable.CallOr(false, action))
            s.runAction(action);
    };

    // Group 1: always.
    int32_t number = 0;
    // Written on each apply whether or not the field was edited, including a pass that leaves the
    // screen open.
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
    if (s.isSaleTagActive.Wired() &&
        (cheats->WasButtonPressed("Happy Hour On") || cheats->WasButtonPressed("Happy Hour Off"))) {
        // The state is read afresh and inverted, so the tag flips from what it is now rather than
        // from what the button's name said when the screen opened.
        const bool active = s.isSaleTagActive.CallOr(false, std::string("HAPPYHOUR"));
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
    // A server button counts only when no action above was taken.
    if (!groupTwo)
        for (const std::string& name : ServerButtons())
            if (cheats->WasButtonPressed(name)) {
                if (s.setServer) s.setServer(name);
                groupTwo = true;
                break;
            }
    std::string serverText;
    // The typed server has the lowest rank in the group: it is stored only when neither an action
    // nor a server button was handled.
    if (!groupTwo && cheats->GetTextValue("Vexlin Server", serverText) && s.registryWriteString)
        s.registryWriteString("cheatServer", serverText);

    // Group 3: the first pressed button only; it may choose the rare gem offered next.
    std::string chosen;
    // Set by the first branch that takes a press; the later ones test it, so their order is their
    // priority.
    bool handled = false;
    for (const GemButton& gem : kGemButtons)
        if (!handled && cheats->WasButtonPressed(gem.label)) {
            chosen = gem.id;
            handled = true;
        }
    if (!handled && cheats->WasButtonPressed("CYCLE DYNAMIC GEM")) {
        handled = true;
        if (s.setDynamicGemId)
            s.setDynamicGemId(NextDynamicGem(s.dynamicGemId.CallOr(std::string()), true));
        // Relabelling follows the change of gem. Clearing mApplyFlag then keeps the screen open on
        // the new caption, and clearing the press stops the next Apply from stepping again by
        // itself.
        RelabelDynamicGem(cheats);
        cheats->mApplyFlag = false;
        cheats->ClearButtonPressed("CYCLE DYNAMIC GEM");
    }
    if (!handled && cheats->WasButtonPressed("PLAY DYNAMIC GEM")) {
        handled = true;
        chosen = s.dynamicGemId.CallOr(std::string());
    }
    if (!handled && cheats->WasButtonPressed("DYNAMIC GEM BY WT")) {
        handled = true;
        chosen = HeaviestDynamicGem();
    }
    if (!handled && cheats->WasButtonPressed("DAILY CHALLENGE")) {
        handled = true;
        const std::string next =
            s.nextDailyChallenge.CallOr(std::string(), s.dailyChallengeSelection.CallOr(std::string()));
        if (s.setDailyChallengeSelection) s.setDailyChallengeSelection(next);
        cheats->SetButtonLabel("DAILY CHALLENGE", "DAILY CHALLENGE: " + (next.empty() ? std::string("current") : next));
        cheats->mApplyFlag = false;
        cheats->ClearButtonPressed("DAILY CHALLENGE");
    }
    // Without the hook the press is not taken, and the branch below still gets its turn.
    if (!handled && cheats->WasButtonPressed("DRUG TO BLOCK") && s.contentToBlock.Wired()) {
        handled = true;
        // No wrapping here, so that "none" is one of the steps: with A and C available the choice
        // goes none, A, C, none.
        const std::string next = NextDynamicGem(s.contentToBlock.CallOr(std::string()), false);
        if (s.setContentToBlock) s.setContentToBlock(next);
        cheats->SetButtonLabel("DRUG TO BLOCK", "DRUG TO BLOCK: " + (next.empty() ? std::string("none") : next));
        cheats->mApplyFlag = false;
        cheats->ClearButtonPressed("DRUG TO BLOCK");
    }
    if (!handled && cheats->WasButtonPressed("CLEAR DC USERSTATE")) {
        handled = true;
        run("CLEAR DC USERSTATE");
    }
    // Stays untouched when a cycling button was handled, since those leave the choice empty, as
    // does a search that found no gem.
    if (!chosen.empty() && s.setNextOfferRareGem) s.setNextOfferRareGem(chosen);
}

} // namespace Tavo
