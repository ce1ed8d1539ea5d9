#include "app/program/liveops/ProgramLeaderboards.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/program/base/FeatureRequests.h"
#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/MTRand.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "app/application/parts/OfflineLeaderboard.h"
#include "app/application/parts/WeeklyLeaderboardHost.h"
#include "app/application/WinJXApp.h"
#include "app/program/liveops/ProgramTournaments.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/PlayerRecord.h"
#include "game/data/UserTracker.h"
#include "game/data/SessionData.h"
#include "game/features/boosts/BoostManager.h"
#include "game/features/leaderboards/LeaderboardServices.h"
#include "game/screens/common/FeatureServices.h"
#include "game/features/leaderboards/NicknameRules.h"
#include "game/features/leaderboards/screens/LeaderboardScreens.h"
#include "game/net/MetricsManager.h"
#include "game/net/NetAppServices.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/URLManager.h"
#include "game/screens/common/UIFormat.h"

namespace Tavo {

namespace {

std::unique_ptr<WeeklyLeaderboardHost> MakeWeeklyLeaderboard(WinJXApp& app, LeaderboardServices& screens,
                                                             std::function<PlayerDataCache*()> playerData)
{
    INetworkServiceManager* network = FeatureNetwork(app);
    if (!network)
        return nullptr;
    WeeklyLeaderboardHost::Services requests;
    requests.network = network;
    requests.urls = app.GetRequestUrls();
    requests.playerData = std::move(playerData);
    // The application's own social seams, handed on under their names.
    requests.friendsJson = app.GetServices().socialFriendsJson;
    requests.friendCount = app.GetServices().socialFriendCount;
    if (!requests.urls)
        return nullptr;
    auto host = std::make_unique<WeeklyLeaderboardHost>(std::move(requests));
    // A poke from the weekly leaderboard goes to the game server with the leaderboard's requests
    // (the services that hold this go before the host does).
    screens.sendPoke = [host = host.get()](PlayerRecord& player) {
        if (!host->SendPoke(player.mId))
            SendLeaderboardMessage(LeaderboardMessages::kPokeFailed, nullptr);
    };
    return host;
}

}  // namespace

void MakeProgramLeaderboards(WinJXApp& app, AppFeatureSlot<WeeklyLeaderboardHost>& weekly)
{
    // The screens' clock for their remaining-time texts (the weekly reset counter among them): the
    // server clock, in seconds since 1970, as the tournaments count.
    UIFormat::SetClock([&app] { return app.GetAppClock(); });
    // The leaderboard screens and what they ask of the application.
    RegisterLeaderboardScreenReaders();
    LeaderboardServices& screens = GetLeaderboardServices();
    screens = LeaderboardServices();
    auto playerData = [&app]() -> PlayerDataCache* {
        return app.GetServices().playerData ? app.GetServices().playerData : SystemGofer().GetPlayerDataCache();
    };
    screens.playerData = playerData;
    screens.networkAvailable = HookOf(app.GetServices().isNetworkReachable);
    // The server's daily poke limit; the screens refuse a poke without a social login before it counts.
    screens.maxPokes = [&app] { return app.GetServices().data ? app.GetServices().data->GetPokeLimit() : 0; };
    screens.setGameState = [&app](int32_t state) { app.SetGameState(state); };
    // A boost's highest level as the boost configuration sets it: a record at it reads "Max".
    screens.maxBoostLevel = [](const std::string& boost) { return BoostManager::GetInstance().GetMaxLevel(boost); };
    // The weekly periods are the server's: whole seconds of the server clock.
    screens.now = [&app] { return static_cast<int64_t>(app.GetAppClock()); };
    screens.readFlag = [&app](const std::string& key) {
        bool value = false;
        return app.RegistryReadBool(key, value) && value;
    };
    screens.writeFlag = [&app](const std::string& key, bool value) { app.RegistryWriteBool(key, value); };
    // Button use goes to the custom tracking events while the application has its metrics.
    screens.trackEvent = [&app](int32_t type, const std::vector<std::pair<int, std::string>>& slots) {
        if (app.GetMetricsManager())
            GetNetAppServices().TrackCustomEvent(type, slots);
    };
    screens.deviceId = [&app] {
        return app.GetMetricsManager() ? app.GetMetricsManager()->GetDeviceId() : std::string();
    };
    screens.sessionId = [] { return SessionData::GetInstance().GetSessionId(); };
    screens.unreadMessages = [&app] { return app.GetUnreadMessageCount(); };
    // The consent SDK's age answer; without the SDK (a scripted run) nobody has answered, and a
    // player who has not is treated as restricted.
    screens.ageRestricted = [&app] {
        return app.GetServices().revenueSdk == nullptr || app.CheckAgeRestriction(true, true);
    };
    // A record's replay plays as a tournament replay does: its own boosts, rare gem and score.
    screens.playReplay = [&app](PlayerRecord& player) { return PlayRecordReplay(app, player); };
    // Another player's statistics and weekly replay come from the game server; one that cannot
    // be asked for fails at once.
    screens.fetch = [&app](const std::string& task, const std::string& playerId, std::function<void(bool)> done) {
        if (app.GetServices().data == nullptr || !app.GetServices().data->StartLeaderboardFetch(task, playerId, done)) {
            if (done)
                done(false);
        }
    };
    // The nickname goes to the game server; its verdict comes back to the popup as message 135.
    screens.registerUserName = [&app](const std::string& name) {
        if (app.GetServices().data == nullptr || !app.GetServices().data->StartRegisterUserName(name))
            SendLeaderboardMessage(LeaderboardMessages::kNameResult,
                                   reinterpret_cast<void*>(static_cast<intptr_t>(Nickname::kNoConnection)));
    };

    // The leaderboard's login row and poke buttons lead to the application's social login.
    screens.startSocialLogin = [] { GetFeatureServices().startSocialLogin(); };
    screens.maxRivals = app.GetServices().maxRivals;
    // A rival flag or an invite that could not be started fails as a refused one does.
    screens.registerRivalStatus = [&app](PlayerRecord& player, bool flag) {
        if (!app.GetServices().registerRivalStatus(player, flag))
            SendLeaderboardMessage(LeaderboardMessages::kRivalFailed, nullptr);
    };
    screens.inviteFriends = [&app] {
        if (!app.GetServices().inviteFriends())
            ConnectionLog::LogInfo(__LINE__, "Leaderboards", "the invite could not be started");
    };
    screens.limitedSocialLogin = app.GetServices().limitedSocialLogin;
    // The limited-login popup's settings button opens the consent dialog, whose answer is the
    // tracking permission here, as the settings' entry does.
    screens.showAdConsent = [] { GetFeatureServices().showAdConsent([] {}); };

    // The screens' services and the clock go with the feature at the application's end, and with
    // them the weekly leaderboard's requests (none without a network service or request addresses).
    weekly.Set(MakeWeeklyLeaderboard(app, screens, playerData), [] {
        GetLeaderboardServices() = LeaderboardServices();
        UIFormat::SetClock(nullptr);
    });
}

void MakeProgramOfflineLeaderboard(WinJXApp& app, AppFeatureSlot<OfflineLeaderboard>& offline)
{
    auto leaderboard = std::make_unique<OfflineLeaderboard>();
    std::string text;
    if (app.GetServices().readOfflineLeaderboard(text) && !leaderboard->LoadFromText(text, [] { return Rand(); }))
        ConnectionLog::LogInfo(__LINE__, "OfflineLeaderboard", "the offline leaderboard file is damaged: no bots");
    offline.Set(std::move(leaderboard));
}

void PlaceAmongOfflineOpponents(const WinJXApp& app, PlayerDataCache& player)
{
    // The player's own record and the social login's placeholder stay; the other players were
    // last week's or another account's.
    player.ClearOtherUsers(true);
    const OfflineLeaderboard* offline = app.GetOfflineLeaderboard();
    // The bots stand in only for a game server out of reach: a player who reaches it sees the
    // players it answers with (none for a guest), never made-up ones beside them.
    if (offline == nullptr || app.IsNetworkReachable())
        return;
    const UserTracker users(player);
    const PlayerRecord* current = users.GetCurrentUser();
    const uint32_t lastWeek = current == nullptr
                                  ? 0u
                                  : static_cast<uint32_t>(std::clamp<int64_t>(current->mHighScoreLastWeek, 0,
                                                                              std::numeric_limits<uint32_t>::max()));
    for (std::size_t index : offline->SelectBots(lastWeek)) {
        const OfflineBot& bot = offline->GetBots()[index];
        // A bot is never the player: a file naming the player's own id (or none) changes no record.
        if (bot.id.empty() || bot.id == users.GetUserId())
            continue;
        PlayerRecord* record = users.FindOrAddUser(bot.id, true);
        if (record == nullptr)
            continue;
        record->mName = bot.name;
        record->mHighScore = bot.score;
        record->mUnlockScore = bot.minScore;
    }
}

}  // namespace Tavo
