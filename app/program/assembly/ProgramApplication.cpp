#include "app/program/assembly/ProgramApplication.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/program/liveops/ProgramLiveOpsParts.h"
#include "app/application/parts/CrashReport.h"
#include "app/application/parts/DeviceIdentity.h"
#include "app/program/base/LinuxAppResources.h"
#include "app/program/base/LinuxAppServices.h"
#include "app/program/ads/ProgramAds.h"
#include "app/program/accounts/ProgramConnectedData.h"
#include "app/program/store/ProgramCurrencyFlows.h"
#include "app/program/round/ProgramFinishers.h"
#include "app/program/raregems/ProgramRareGems.h"
#include "app/program/base/ProgramSettingsHooks.h"
#include "app/program/sound/ProgramSound.h"
#include "app/program/screens/ShellScreens.h"
#include "TavoAppFramework/app/ConnectionLog.h"
#include "game/data/PlayerDataCache.h"
#include "game/features/ftue/flows/FtueFlags.h"
#include "game/features/meta/GameProfileSetting.h"
#include "game/features/liveops/messagecenter/MessageCenterManager.h"
#include "platform/linux/net/ExceptionReportPost.h"
#include "platform/linux/shell/LinuxShell.h"
#include "services/linux/SharedKeychainItem.h"
#include "services/linux/SocialDriver.h"
#include "services/linux/StandInStore.h"

namespace Tavo {

std::function<bool(const std::string& name)> ServerSwitches(PlayerDataCache* data)
{
    return [data](const std::string& name) {
        const auto found = data->mThrottles.find(name);
        return found != data->mThrottles.end() && found->second;
    };
}

WinJXAppServices MakeApplicationServices(const ApplicationParts& parts)
{
    ProgramConnectedData& connected = *parts.connected;
    ProgramRareGems& rareGems = *parts.rareGems;
    ProgramCurrencyFlows& currencyFlows = *parts.currencyFlows;
    ShellScreens& screens = *parts.screens;
    StandInStore& store = *parts.store;
    IHttpDriver* http = parts.http;
    LinuxShell& shell = *parts.shell;
    ProgramSound& sound = *parts.sound;
    ProgramAds* ads = parts.ads;
    LinuxAppServices& services = *parts.platform;
    LinuxAppResources& resources = *parts.resources;
    WinJXAppServices game;
    game.currencyFlows = &currencyFlows;
    game.rareGems = &rareGems;
    game.isRareGemAvailable = [&rareGems](const std::string& gem) {
        return rareGems.Tracker().IsRareGemAvailable(gem, false);
    };
    // A replay's consumable gem: the player's own copy of its configuration.
    game.isRareGemConsumable = [&rareGems](const std::string& gem) { return rareGems.IsRareGemConsumable(gem); };
    game.ownedRareGemChecksum = [&rareGems](const std::string& gem, std::string& checksum) {
        const std::optional<std::string> owned = rareGems.OwnedRareGemChecksum(gem);
        if (owned)
            checksum = *owned;
        return owned.has_value();
    };
    // A replay's finisher and gem character: the configurations the server sent and the
    // content on the device.
    game.finisherReplayChecksums = [](int32_t channel, const std::string& id, std::string& config, std::string& asset) {
        const auto entry = Tavo::ProgramFinishers::Get().DescribeForReplay(channel, id);
        if (!entry || !entry->contentFound)
            return false;
        config = entry->configChecksum;
        asset = entry->assetChecksum;
        return true;
    };
    game.data = &connected;
    game.maxRivals = [&connected] { return connected.GetRivalLimit(); };
    // The weekly leaderboard's rival flags and invites go through the connected-data manager.
    game.registerRivalStatus = [&connected](Tavo::PlayerRecord& player, bool flag) {
        return connected.RegisterRivalStatus(player, flag);
    };
    game.inviteFriends = [&connected] { return connected.StartInviteFriends(); };
    game.limitedSocialLogin = [&connected] { return connected.IsLimitedSocialLogin(); };
    // The weekly leaderboard's friends are the social session's.
    game.socialFriendsJson = [&connected] {
        const Tavo::LinuxSocialDriver* social = connected.GetSocialDriver();
        return social != nullptr && social->HasFriendsList() ? social->GetFriendsJson() : std::string("[]");
    };
    game.socialFriendCount = [&connected] {
        const Tavo::LinuxSocialDriver* social = connected.GetSocialDriver();
        return social != nullptr && social->HasFriendsList() ? social->GetFriendCount() : 0;
    };
    game.playerData = connected.GetPlayerData();
    game.commonData = connected.GetCommonData();
    game.downloadableFinishers = [] { return Tavo::ProgramFinishers::Get().GetDownloadableItems(); };
    game.gemFinisherGroup = [&rareGems](const std::string& gem) {
        return Tavo::ProgramFinishers::Get().GetContentGroupOf(rareGems.Tracker().GetLinkedFinisherName(gem));
    };
    // A message's page may also be one of the local game server's, which travels on no network.
    game.pageHosts = Tavo::ProgramLinks::Defaults().allowedHosts;
    if (!Tavo::ProgramLinks::ForThisRun().localServer.empty())
        game.pageHosts.push_back("127.0.0.1");
    // The server's switches, as the last client configuration stored them with the player data.
    game.isThrottleEnabled = ServerSwitches(connected.GetPlayerData());
    game.isFinisherSwitchOn = [] { return Tavo::ProgramFinishers::Get().IsFinisherSwitchOn(); };
    // A new player is the kind the tutorial takes the profile for: a profile without tutorial
    // flags is a new player's unless this device has seen the tutorial, one with flags says so
    // itself. The tutorial may not have started yet when the session's start is reported.
    game.isNewPlayer = [&connected] {
        const Tavo::GameProfileSetting* profile = connected.GetProfile();
        const Tavo::WinJXApp* app = Tavo::WinJXApp::GetInstance();
        return profile != nullptr &&
               Tavo::FtueUserType(profile->mTutorialFlags, profile->GetFlag(Tavo::FtueKey::kIsNewUser),
                                  app != nullptr && app->IsTutorialSeen()) == Tavo::kFtueNewUser;
    };
    // The message center's unread messages, every tab together, as its configuration counts
    // them (the leaderboards and the login's report read them; none before it has started).
    game.unreadMessageCount = [] {
        const Tavo::MessageCenterManager* center = Tavo::GetRunningMessageCenter();
        return center && center->GetConfig() ? center->GetConfig()->GetTotalUnreadCount() : 0;
    };
    // The offline leaderboard's bots come with the resources, in a file beside the bundle: it is
    // read before the bundle is open. A file larger than any the resources would ship is none.
    game.readOfflineLeaderboard = [resources = parts.resources](std::string& text) {
        constexpr std::size_t kMaxOfflineLeaderboardBytes = 1u << 20;
        return resources != nullptr &&
               resources->ReadBesideBundle(Tavo::OfflineLeaderboard::kFileName, text, kMaxOfflineLeaderboardBytes);
    };
    // A gift link's inner address ("target_url") is followed only onto the game's own hosts.
    game.giftHosts = Tavo::ProgramLinks::Defaults().allowedHosts;
    game.urls = connected.GetUrls();
    game.purchaseDriver = &store;
    // The store, the metrics and the screens ask whether the network is there: the HTTP
    // driver's own reading, which with the local game server is loopback while its port takes
    // a connection, so a stopped server is a lost network here too.
    game.isNetworkReachable = [http] {
        const Tavo::IHttpDriver::NetworkStatus status = http->GetNetworkStatus();
        return status == Tavo::IHttpDriver::ReachableViaWWAN || status == Tavo::IHttpDriver::ReachableViaWiFi;
    };
    game.metricsServerUrl = connected.GetMetricsServerUrl();
    game.metricsKeychain = parts.metricsKeychain;
    game.appUrlScheme = "com.vexlin.vantrellekrusp";
    game.countryName = [&shell] { return shell.GetLocaleCountryName(); };
    game.exceptionReportSender = [](const Tavo::ExceptionReport& report, int timeoutSeconds) {
        return Tavo::PostFormBlocking(report.url, report.body, timeoutSeconds);
    };
    game.sound = &sound;
    game.revenueSdk = ads ? ads->RevenueSdk() : nullptr;
    game.platform = &services;
    game.screens = &screens;
    game.screenFactory = &screens;
    game.dialogs = &screens.GetClassicDialogs();
    game.resources = &resources;
    // A start that stops midway says where: each step goes to the crash report's log and the
    // support log.
    game.onStartupStep = [](const std::string& step) {
        Tavo::AddCrashReportLog(("start-up step " + step).c_str());
        Tavo::ConnectionLog::LogInfo(__LINE__, "Startup", "start-up step " + step);
    };
    // Settings stay where earlier builds of this program kept them.
    game.registryRoot = "Vexlin\\VantrelleKrusp";
    return game;
}

}  // namespace Tavo
