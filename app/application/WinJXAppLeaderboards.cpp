#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "app/application/WeeklyLeaderboardHost.h"
#include "app/application/WinJXApp.h"
#include "game/data/PlayerDataCache.h"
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

void WinJXApp::StartLeaderboards()
{
    // The screens' clock for their remaining-time texts (the weekly reset counter among them): the
    // server clock, in seconds since 1970, as the tournaments count.
    UIFormat::SetClock([this] { return GetAppClock(); });
    // The leaderboard screens and what they ask of the application.
    RegisterLeaderboardScreenReaders();
    LeaderboardServices& screens = GetLeaderboardServices();
    screens = LeaderboardServices();
    auto playerData = [this]() -> PlayerDataCache* {
        return mServices.playerData ? mServices.playerData : SystemGofer().GetPlayerDataCache();
    };
    screens.playerData = playerData;
    screens.networkAvailable = HookOf(mServices.isNetworkReachable);
    // The server's daily poke limit; the screens refuse a poke without a social login before it counts.
    screens.maxPokes = [this] { return mServices.data ? mServices.data->GetPokeLimit() : 0; };
    screens.setGameState = [this](int32_t state) { SetGameState(state); };
    // A boost's highest level as the boost configuration sets it: a record at it reads "Max".
    screens.maxBoostLevel = [](const std::string& boost) { return BoostManager::GetInstance().GetMaxLevel(boost); };
    // The weekly periods are the server's: whole seconds of the server clock.
    screens.now = [this] { return static_cast<int64_t>(GetAppClock()); };
    screens.readFlag = [this](const std::string& key) {
        bool value = false;
        return RegistryReadBool(key, value) && value;
    };
    screens.writeFlag = [this](const std::string& key, bool value) { RegistryWriteBool(key, value); };
    // Button use goes to the custom tracking events while the application has its metrics.
    screens.trackEvent = [this](int32_t type, const std::vector<std::pair<int, std::string>>& slots) {
        if (mMetricsManager)
            GetNetAppServices().TrackCustomEvent(type, slots);
    };
    screens.deviceId = [this] { return mMetricsManager ? mMetricsManager->GetDeviceId() : std::string(); };
    screens.sessionId = [] { return SessionData::GetInstance().GetSessionId(); };
    screens.unreadMessages = [this] { return GetUnreadMessageCount(); };
    // The consent SDK's age answer; without the SDK (a scripted run) nobody has answered, and a
    // player who has not is treated as restricted.
    screens.ageRestricted = [this] { return mServices.revenueSdk == nullptr || CheckAgeRestriction(true, true); };
    // A record's replay plays as a tournament replay does: its own boosts, rare gem and score.
    screens.playReplay = [this](PlayerRecord& player) { return PlayRecordReplay(player); };
    // Another player's statistics and weekly replay come from the game server; one that cannot
    // be asked for fails at once.
    screens.fetch = [this](const std::string& task, const std::string& playerId, std::function<void(bool)> done) {
        if (mServices.data == nullptr || !mServices.data->StartLeaderboardFetch(task, playerId, done)) {
            if (done)
                done(false);
        }
    };
    // The nickname goes to the game server; its verdict comes back to the popup as message 135.
    screens.registerUserName = [this](const std::string& name) {
        if (mServices.data == nullptr || !mServices.data->StartRegisterUserName(name))
            SendLeaderboardMessage(LeaderboardMessages::kNameResult, reinterpret_cast<void*>(static_cast<intptr_t>(Nickname::kNoConnection)));
    };

    // The leaderboard's login row and poke buttons lead to the application's social login.
    screens.startSocialLogin = [] { GetFeatureServices().startSocialLogin(); };
    if (mServices.maxRivals)
        screens.maxRivals = mServices.maxRivals;
    // A rival flag or an invite that could not be started fails as a refused one does.
    if (mServices.registerRivalStatus)
        screens.registerRivalStatus = [this](PlayerRecord& player, bool flag) {
            if (!mServices.registerRivalStatus(player, flag))
                SendLeaderboardMessage(LeaderboardMessages::kRivalFailed, nullptr);
        };
    if (mServices.inviteFriends)
        screens.inviteFriends = [this] {
            if (!mServices.inviteFriends())
                ConnectionLog::LogInfo(__LINE__, "Leaderboards", "the invite could not be started");
        };
    if (mServices.limitedSocialLogin)
        screens.limitedSocialLogin = mServices.limitedSocialLogin;
    // The limited-login popup's settings button opens the consent dialog, whose answer is the
    // tracking permission here, as the settings' entry does.
    screens.showAdConsent = [] { GetFeatureServices().showAdConsent([] {}); };

    INetworkServiceManager* network = mServices.network;
    if (!network && NetworkServiceManager::HasInstance())
        network = &NetworkServiceManager::GetInstance();
    if (!network)
        return;
    WeeklyLeaderboardHost::Services weekly;
    weekly.network = network;
    weekly.urls = mServices.urls ? mServices.urls : mStoreUrls;
    weekly.playerData = playerData;
    // The application's own social seams, handed on under their names.
    weekly.friendsJson = mServices.socialFriendsJson;
    weekly.friendCount = mServices.socialFriendCount;
    if (weekly.urls) {
        mWeekly = std::make_unique<WeeklyLeaderboardHost>(std::move(weekly));
        // A poke from the weekly leaderboard goes to the game server with the leaderboard's requests.
        screens.sendPoke = [this](PlayerRecord& player) {
            if (!mWeekly || !mWeekly->SendPoke(player.mId))
                SendLeaderboardMessage(LeaderboardMessages::kPokeFailed, nullptr);
        };
    }
}

void WinJXApp::StopLeaderboards()
{
    mWeekly.reset();
    GetLeaderboardServices() = LeaderboardServices();
    UIFormat::SetClock(nullptr);
}

} // namespace Tavo
