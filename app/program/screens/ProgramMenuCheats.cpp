/*
 * Fills the record of functions behind the main menu's developer cheats with lambdas that read and
 * change this run of the program, in builds with the debug tools only. Most lambdas hold no data
 * of their own: at each call they look up the connected data, the player's data or the rare gems
 * through the application, and answer with zero, an empty value or no action where that part is
 * absent. Buttons without a field of their own go through one table from button text to action,
 * which both the availability check and the run read. Changes the server must learn of are first
 * made on the device and then sent with the "SEND_ROUND_REPORT" sequence.
 */
#include "app/program/screens/ProgramMenuCheats.h"

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/application/AppDriver.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "TavoAppFramework/widgets/debug/MainMenuCheater.h"
#include "app/application/WinJXApp.h"
#include "app/program/accounts/ProgramConnectedData.h"
#include "app/program/raregems/ProgramRareGems.h"
#include "game/ads/tracking/CustomTracking.h"
#include "game/data/CommonDataCache.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/UserReport.h"
#include "game/data/debug/DebugMailReports.h"
#include "game/data/sync/ConnectedDataManager.h"
#include "game/features/content/ContentDownloader.h"
#include "game/features/dailychallenge/DailyChallengeUserState.h"
#include "game/features/leaderboards/screens/TourLeaderboardPanel.h"
#include "game/features/meta/GameProfileSetting.h"
#include "game/features/spinboard/controller/SpinBoardController.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/tournaments/TourLeaderboard.h"
#include "game/net/URLManager.h"
#include "game/screens/debug/CSServerSelect.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"

namespace Tavo {

namespace {

// The environment of each "Set Server ..." button, as the server-select screen names them.
const std::pair<const char*, const char*> kServerButtons[] = {
    {"Set Server Test", "TEST"},
    {"Set Server Test DLC Alternate", "TESTAlternate"},
    {"Set Server Almost", "ALMOST"},
    {"Set Server Beta", "BETA"},
    {"Set Server Live", "LIVE"},
    {"Set Server Local", "LOCAL"},
    {"Set Server Test Unsecured", "TESTUnsecured"},
    {"Set Server Almost Unsecured", "ALMOSTUnsecured"},
    {"Set Server Beta Unsecured", "BETAUnsecured"},
    {"Set Server Live Unsecured", "LIVEUnsecured"},
};

// The developers' mail reports go through the platform's mail composition, as the support mail
// does; a device that cannot send mail says so in the log.
void LogMailOutcome(const char* report, bool composed)
{
    // Every mail report logs through this one statement, so the logged line number is the same for
    // all of them and the report's name in the text is what tells them apart.
    ConnectionLog::LogInfo(__LINE__, "Cheats",
                           std::string(report) + (composed ? " mail composed" : " mail: this device sends no mail"));
}

// Lists the files the content downloader fetched in this session. Without a downloader the list is
// empty and the mail is still composed, so an empty report does not by itself mean that a
// downloader ran and fetched nothing.
void MailDownloadedContent(WinJXApp& app)
{
    IMessagingDriver* mail = ConnectionLog::GetMessagingDriver();
    Content::KruspContentDownloaderLogic* content = app.GetContentDownloader();
    const std::vector<std::string> files =
        content != nullptr ? content->GetAgent().GetSessionDownloads() : std::vector<std::string>();
    // The null check comes first and short-circuits: without a messaging driver no report is
    // built, and the outcome is logged as a device that sends no mail, the same as when the
    // composition itself answers false.
    LogMailOutcome("downloaded content", mail != nullptr && DebugMail::MailDownloadedContentReport(
                                                                *mail, ConnectionLog::GetBundleVersion(), files));
}

// Accepts null for the player, which the button's action passes on when no player data exists; the
// schedule then goes out with no groups.
void MailRareGemSchedule(const PlayerDataCache* player)
{
    IMessagingDriver* mail = ConnectionLog::GetMessagingDriver();
    // An empty list that outlives the call, so the reference below has something to bind to when
    // there is no player. The groups are held by unique_ptr, so this vector cannot be copied; both
    // sides of the choice have to be existing objects of the same type.
    static const std::vector<std::unique_ptr<RareGemMenuGroup>> kNoGroups;
    const auto& groups = player != nullptr ? player->mRareGemMenus.GetGroups() : kNoGroups;
    // The current time is read when the button is pressed, and the formatter is handed over as a
    // function pointer, so the report prints its times in the connected data manager's debug
    // format.
    LogMailOutcome("rare gem schedule",
                   mail != nullptr && DebugMail::MailRareGemScheduleReport(*mail, ConnectionLog::GetBundleVersion(),
                                                                           groups, SystemGofer().GetCurrentTime(),
                                                                           &ConnectedDataManager::FormatDebugTime));
}

// The on-screen back key: shown over every screen until the cheat hides it again (leaving a
// state keeps it loaded).
void ToggleSoftwareBackKey()
{
    CocosSceneManager* scenes = CocosSceneManager::GetInstance();
    // Without a scene manager there is no screen to put the key on, and the press does nothing.
    if (scenes == nullptr)
        return;
    const CocosView* key = scenes->GetView("SoftwareBackKey");
    // The loaded state stands for "shown". A view that is not found counts as hidden and takes the
    // ShowView branch, so the first press shows the key, the second hides it, and so on.
    if (key != nullptr && key->IsLoaded())
        scenes->HideView("SoftwareBackKey");
    else
        scenes->ShowView("SoftwareBackKey");
}

}  // namespace

// ProgramMenus calls this while it installs the menu's hooks, after it has reset the menu's
// record; a reset after this call would drop every hook set here. The lambdas keep the application
// by reference, so it must outlive them: ProgramMenus' destructor replaces the record and with it
// releases them.
void InstallMainMenuCheats(MainMenuCheatServices& cheats, WinJXApp& app)
{
    // Looked up at each call rather than once here, so the hooks follow whatever the services hold
    // at that moment. The cast gives null both when there is no data service and when it is of
    // another type, and callers have to test for it.
    const auto connected = [&app] { return dynamic_cast<ProgramConnectedData*>(app.GetServices().data); };
    // The player's data is reached through the connected data, so null here can mean that either
    // of the two is absent.
    const auto player = [connected]() -> PlayerDataCache* {
        ProgramConnectedData* data = connected();
        return data ? data->GetPlayerData() : nullptr;
    };
    // The same lookup for the rare gems: null when the service is absent or is not this program's
    // own kind.
    const auto gems = [&app] { return dynamic_cast<ProgramRareGems*>(app.GetServices().rareGems); };

    // The tie-breaker cheats: made-up tied players in every tournament list, and the tie-breaker
    // popup shown again.
    cheats.tieBreakerTestUsers = [] { return TourLeaderboard::TieBreakerTestUsers(); };
    cheats.setTieBreakerTestUsers = [](bool on) { TourLeaderboard::SetTieBreakerTestUsers(on); };

    // The four balances: a field's value becomes the balance as the player's own spends and earns
    // change it (reason "cheats"), so the change reaches the server in a user report, which the
    // server takes or refuses by its rules as any other.
    cheats.balance = [](int currency) { return CurrencyManager::GetInstance().GetBalance(currency); };
    cheats.currencyKey = [](int currency) { return CurrencyManager::GetCurrencyKeyForMossel(currency); };
    // Shared by the balance fields, the games played and the unlock button. It only starts the
    // sequence and does not wait for an answer; without connected data nothing is sent.
    const auto report = [connected] {
        if (ProgramConnectedData* data = connected())
            data->StartSequence("SEND_ROUND_REPORT");
    };
    // A balance is set in two bookings, the whole old amount spent and the new amount earned. With
    // 500 held and 800 typed, 500 is spent and 800 earned, which leaves 800, and since that
    // differs from 500 a report starts. Typing 500 again books both steps but starts no report of
    // its own.
    cheats.setBalance = [report](int currency, int64_t value) {
        CurrencyManager& wallet = CurrencyManager::GetInstance();
        // Read before either booking, because it is both the amount to spend and the value the
        // final comparison needs; after the spend it could no longer be had from the wallet.
        const int64_t before = wallet.GetBalance(currency);
        wallet.Spend(currency, before, "cheats", "", "", "", false);
        wallet.Earn(currency, value, "cheats", "", "", "", true);
        // A changed balance is reported at once, in the background, as a round's coins are.
        if (wallet.GetBalance(currency) != before)
            report();
    };

    // The counters the statistics and the tutorial read, kept in the player's data. The games
    // played are the server's too (the configuration answers them and the client takes them): a
    // set count goes to the server in the next user report, sent at once, and is kept with that
    // report until the server has answered.
    cheats.gamesPlayed = [player] {
        PlayerDataCache* data = player();
        return data ? data->mCounters.mGamesPlayed : 0;
    };
    cheats.setGamesPlayed = [player, report](int32_t games) {
        // The same count again does nothing: no save, no log line and no report. With 12 stored,
        // entering 12 stops here, while entering 13 goes through all the steps below.
        if (PlayerDataCache* data = player(); data && data->mCounters.mGamesPlayed != games) {
            data->mCounters.mGamesPlayed = games;
            // The count is set in the player's data and in its user report before the save and
            // before the report starts, so that both already carry the new number. Starting the
            // report earlier could send one without it.
            data->GetUserReport().SetGamesPlayed(games);
            data->Save();
            ConnectionLog::LogInfo(__LINE__, "Cheats", "games played: " + std::to_string(games));
            report();
        }
    };
    // A counter apart from the games played above: it is kept in the profile under its own key, so
    // setting one leaves the other as it was. A profile without the key answers 0.
    cheats.tutorialGamesPlayed = [connected] {
        ProgramConnectedData* data = connected();
        GameProfileSetting* profile = data ? data->GetProfile() : nullptr;
        return profile ? static_cast<int32_t>(profile->GetNumber("gamesPlayedFTUE", 0)) : 0;
    };
    cheats.setTutorialGamesPlayed = [connected](int32_t games) {
        ProgramConnectedData* data = connected();
        if (GameProfileSetting* profile = data ? data->GetProfile() : nullptr)
            profile->SetNumber("gamesPlayedFTUE", games);
    };
    cheats.spinBalance = [] {
        SpinBoardController* spins = SpinBoardController::GetInstance();
        // A run without a spin board controller shows 0, which looks the same as a player with no
        // spins left.
        return spins ? spins->GetSpinBalance().Get().GetSpinTotal() : 0;
    };

    // The actions this program does, by button; every other button of the menu's cheats is
    // listed as unavailable.
    using Action = std::function<void(ProgramConnectedData&)>;
    // The table is held by a shared_ptr because two hooks outlive this function and read it;
    // copying a hook then copies the pointer and not the map. Keys are compared as exact text, so
    // an entry must spell its button as the menu does. Every action takes the connected data by
    // reference, which lets runAction test for null once for all of them.
    auto
        actions =
            std::
                make_shared<std::map<std::string, Action>>(std::
                                                               map<std::string, Action>{
                                                                   {"Reset TieBreaker Flag",
                                                                    [](ProgramConnectedData&) {
                                                                        CLTourLeaderboard::SetTieBreakerPopupSeen(
                                                                            false);
                                                                    }},
                                                                   {"Toggle Software Back Key",
                                                                    [](ProgramConnectedData&) {
                                                                        ToggleSoftwareBackKey();
                                                                    }},
                                                                   {"Reset Boost Data",
                                                                    [](ProgramConnectedData& data) {
                                                                        data.StartSequence("RESET_BOOSTS");
                                                                    }},
                                                                   {"Reset High Score",
                                                                    [](ProgramConnectedData& data) {
                                                                        data.StartSequence("RESET_HIGH_SCORE");
                                                                    }},
                                                                   {"WeeklyTournament Reset",
                                                                    [](ProgramConnectedData&
                                                                           data) { data.StartSequence("WEEKLY_RESET"); }},
                                                                   {"Login", [](ProgramConnectedData&
                                                                                    data) { data.StartSocialLogin(); }},
                                                                   {"Logout",
                                                                    [](ProgramConnectedData& data) { data.LogOut(); }},
                                                                   {"Unlock All Features",
                                                                    [report](ProgramConnectedData&) {
                                                                        // A million of each currency, earned and reported as the balances' fields are.
                                                                        for (int currency = 0;
                                                                             currency < PlayerDataCache::kCurrencyTypes;
                                                                             ++currency)
                                                                            CurrencyManager::GetInstance().Earn(
                                                                                currency, 1000000, "Cheat Currency", "",
                                                                                "", "", true);
                                                                        // One report after the loop covers every currency
                                                                        // instead of one for each. The million is added to
                                                                        // what is held, so a balance of 500 becomes 1000500
                                                                        // and a second press adds another million.
                                                                        report();
                                                                    }},
                                                                   {"Clear Data Cache",
                                                                    [player](ProgramConnectedData& data) {
                                                                        // The player's cached files and the cached common data: the next start fetches both
                                                                        // from the server again.
                                                                        if (PlayerDataCache* cache = player())
                                                                            cache->DeleteAllUserFiles();
                                                                        // The two caches are looked up separately, so a
                                                                        // missing player cache does not keep the common data
                                                                        // file from being deleted.
                                                                        if (CommonDataCache* common =
                                                                                data.GetCommonData())
                                                                            common->DeleteCommonDataFile();
                                                                    }},
                                                                   {"Force Refresh",
                                                                    [](ProgramConnectedData&
                                                                           data) { data.StartSequence("FETCH_CONFIG"); }},
                                                                   {"DRUGs Download Dump",
                                                                    [&app](ProgramConnectedData&) {
                                                                        MailDownloadedContent(app);
                                                                    }},
                                                                   {"RG Schedule Dump",
                                                                    [player](ProgramConnectedData&) {
                                                                        // The player is looked up when the button is
                                                                        // pressed, not when the table is built, so the mail
                                                                        // shows the groups of that moment.
                                                                        MailRareGemSchedule(player());
                                                                    }},
                                                                   {"CLEAR DC USERSTATE",
                                                                    [player](ProgramConnectedData&) {
                                                                        if (PlayerDataCache* cache = player())
                                                                            DailyChallengeUserState(*cache)
                                                                                .SetCurrentChallengeGuid("");
                                                                    }},
                                                               });
    // Answers from the table alone. Whether there is connected data to act on is only tested when
    // the button is run, so an available button can still do nothing.
    cheats.actionAvailable = [actions](const std::string& button) { return actions->count(button) > 0; };
    cheats.runAction = [actions, connected](const std::string& button) {
        // The iterator may be the end of the map; it must not be followed until the test below has
        // passed. An unknown button or absent connected data returns without a log line.
        const auto action = actions->find(button);
        ProgramConnectedData* data = connected();
        if (action == actions->end() || data == nullptr)
            return;
        action->second(*data);
        // Logged after the action has returned. For actions that start a sequence or a login this
        // says that it was started, not that it has finished or succeeded.
        ConnectionLog::LogInfo(__LINE__, "Cheats", "ran " + button);
    };

    // Facts about the client.
    cheats.countryCode = [&app] {
        AppDriver* driver = app.GetAppDriver();
        return driver ? driver->GetCountryCode() : std::string();
    };
    cheats.sellId = [] { return GetSellId(); };
    cheats.playerPlatformId = [] { return GetCorvaneId(); };
    cheats.environmentName = [connected] {
        ProgramConnectedData* data = connected();
        // The URLs are tested apart from the connected data, since either can be null; the
        // environment's name is then empty.
        return data && data->GetUrls() ? data->GetUrls()->GetEnvironmentName() : std::string();
    };
    cheats.clientVersionCode = [connected] {
        ProgramConnectedData* data = connected();
        return data ? static_cast<int64_t>(data->GetClientVersionCode()) : int64_t{0};
    };
    cheats.featureSwitches = [player] {
        std::vector<std::pair<std::string, bool>> switches;
        // Copies the switches into a list of their own, so the caller can keep it while the
        // player's data changes, but it has to ask again to see newer values. Without player data
        // the list is empty.
        if (PlayerDataCache* data = player())
            switches.assign(data->mThrottles.begin(), data->mThrottles.end());
        return switches;
    };
    cheats.resourceFileExists = [&app](const std::string& resource) { return app.ResourceFileExists(resource); };

    // The rare gems: the catalogue as the offers see it, the gem offered next.
    cheats.rareGemCatalogue = [gems] {
        // Built anew at each call, so ownership and availability are those of the moment. With no
        // rare gems service the catalogue is empty.
        std::vector<CheatRareGem> catalogue;
        ProgramRareGems* rare = gems();
        if (rare == nullptr)
            return catalogue;
        // Each entry is filled by position: id, dynamic or not, weight, owned, available. Owned
        // and available are both yes-or-no values next to each other, so swapping them would still
        // compile and show the wrong column.
        for (const RareGemDescriptor& gem : rare->GetRareGemDescriptors())
            catalogue.push_back({gem.mId, gem.mIsDynamic, static_cast<double>(gem.mWeight),
                                 rare->FindOwnedRareGem(gem.mId) != nullptr,
                                 rare->Tracker().IsRareGemAvailable(gem.mId, false)});
        return catalogue;
    };
    // The dynamic gem the cheats cycle through is their own choice, kept for the run.
    auto dynamicGem = std::make_shared<std::string>();
    // Getter and setter share one string through the pointer; capturing the string itself would
    // give each its own copy, and a set id would never be read back. It starts empty, and choosing
    // an id here does not change the next offer, which has its own hook below.
    cheats.dynamicGemId = [dynamicGem] { return *dynamicGem; };
    cheats.setDynamicGemId = [dynamicGem](const std::string& id) { *dynamicGem = id; };
    // The id is passed on as given, with no check here against the catalogue. The log line appears
    // only when there is a rare gems service to take it.
    cheats.setNextOfferRareGem = [gems](const std::string& id) {
        if (ProgramRareGems* rare = gems()) {
            rare->SetNextOfferRareGem(id);
            ConnectionLog::LogInfo(__LINE__, "Cheats", "next rare gem offered: " + id);
        }
    };

    // The daily challenge the menu opens: the current one, or the one the selection names.
    cheats.dailyChallengeSelection = [&app] { return app.GetDailyChallengeSelection(); };
    cheats.setDailyChallengeSelection = [&app](const std::string& name) {
        app.SetDailyChallengeSelection(name);
        ConnectionLog::LogInfo(__LINE__, "Cheats", "daily challenge selection: " + name);
    };
    cheats.nextDailyChallenge = [&app](const std::string& current) {
        return app.GetDailyChallengeConfigValue(current);
    };

    // The server switch is the server-select screen's.
    cheats.setServer = [](const std::string& button) {
        // The whole text has to match, so "Set Server Test" does not also pick "Set Server Test
        // Unsecured", and as the names in the table differ, at most one environment is switched
        // to. "Set Server Beta" gives "BETA", for example. The switch runs only after the name has
        // matched, and the log line follows only if it answered true; an unknown button passes
        // through the loop without effect.
        for (const auto& [name, environment] : kServerButtons)
            if (button == name && SwitchServerEnvironment(environment))
                ConnectionLog::LogInfo(__LINE__, "Cheats", std::string("server environment: ") + environment);
    };
    cheats.registryWriteString = [&app](const std::string& key, const std::string& value) {
        app.RegistryWriteString(key, value);
    };
}

}  // namespace Tavo

#endif
