/*
 * Starts and stops the tournament feature and supplies the device facts a replay is checked
 * against. StartTournaments makes the replay assets first, because the feature gets a raw pointer
 * to them among its services. While running, AppReplayAssets asks the same feature for the current
 * tournament's rule set. StopTournaments therefore takes the two down in the reverse order.
 */
#include <chrono>
#include <optional>

#include "TavoAppFramework/app/UserFolders.h"
#include "game/app/CrashReport.h"
#include "game/app/WinJXApp.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/config/Config.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/RequestEnvironment.h"
#include "game/net/URLManager.h"

namespace Tavo {

namespace {

// What a replay is checked against on this device: the rare gems the application knows and the
// current tournament's rule set. The application keeps no owned consumable gems, characters,
// rozazi or boost configurations of its own, so a replay naming one is refused.
class AppReplayAssets final : public IReplayAssets {
public:
    explicit AppReplayAssets(std::function<bool(const std::string&)> rareGemAvailable)
        : m_rareGemAvailable(std::move(rareGemAvailable))
    {
    }
    bool IsRareGemAvailable(const std::string& name) const override
    {
        // Without an availability function no rare gem counts as available.
        return m_rareGemAvailable && m_rareGemAvailable(name);
    }
    bool IsRareGemConsumable(const std::string&) const override { return false; }
    // An empty optional means that there is nothing on this device to compare with, which differs
    // from a checksum that is an empty string.
    std::optional<std::string> OwnedRareGemChecksum(const std::string&) const override { return std::nullopt; }
    std::optional<Checksums> CharacterConfig(const std::string&) const override { return std::nullopt; }
    std::optional<Checksums> RozaziConfig(const std::string&) const override { return std::nullopt; }
    std::optional<std::string> BoostConfigChecksum(const std::string&) const override { return std::nullopt; }
    std::optional<std::string> CurrentTourRulesetChecksum() const override
    {
        // Looked up at each call and not kept, since these assets are made before the feature and
        // destroyed after it.
        TourFeature* feature = TourFeature::GetInstance();
        auto tour = feature != nullptr ? feature->GetController().GetCurrentTourInfo() : nullptr;
        // No feature, no current tournament and a tournament without a rule set all give the same
        // answer: no checksum.
        if (!tour || !tour->GetRuleset()) return std::nullopt;
        return tour->GetRuleset()->GetChecksum();
    }
    // Read from the engine's configuration at each call, so a changed logic version is seen at
    // once.
    int LogicVersion() const override { return KruspCore::Config().logicVersion; }

private:
    std::function<bool(const std::string&)> m_rareGemAvailable;
};

} // namespace

void WinJXApp::StartTournaments()
{
    INetworkServiceManager* network = mServices.network;
    // HasInstance is asked first, so the process-wide service is used here when it already exists.
    // With no network at all, no tournament feature is made.
    if (!network && NetworkServiceManager::HasInstance())
        network = &NetworkServiceManager::GetInstance();
    if (!network)
        return;

    // An availability function that is not set is accepted here; IsRareGemAvailable then answers
    // false.
    mReplayAssets = std::make_unique<AppReplayAssets>(mServices.isRareGemAvailable);
    TourFeatureServices services;
    services.network = network;
    services.urls = mServices.urls ? mServices.urls : mStoreUrls;
    if (!services.urls)
        services.urls = std::make_shared<URLManager>(
            [this](const std::string& key, const std::string& value) { RegistryWriteString(key, value); });
    // Tournament times are the server's: seconds since 1970.
    services.clock = [] {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    services.isThrottleEnabled = mServices.isThrottleEnabled;
    services.isNetworkReachable = mServices.isNetworkReachable;
    services.gameState = [this] { return GetGameState(); };
    services.trackerUserId = [this] {
        // Without connected data the tracker gets the default user id, not an empty one.
        return mServices.data ? mServices.data->GetUserId() : std::string(kDefaultUserId);
    };
    services.platformId = [] {
        IRequestEnvironment* environment = GetRequestEnvironment();
        // The environment is fetched at each call; while there is none, the platform id is empty.
        return environment ? environment->GetCorvaneId() : std::string();
    };
    services.crashValue = [](const std::string& key, const std::string& value) { SetCrashReportValue(key, value, false); };
    services.engine = [] { return &KruspCore::KruspLogic::GetInstance(); };
    // Without user folders the feature still starts, and documentsFolder keeps its initial value.
    if (GetUserFolders())
        services.documentsFolder = GetUserFolders()->GetDocumentsFolder();
    // Ownership stays with the application, so mReplayAssets must live as long as the feature
    // does.
    services.replayAssets = mReplayAssets.get();
    mTournaments = std::make_unique<TourFeature>(std::move(services));
}

void WinJXApp::StopTournaments()
{
    // The feature goes first because it holds the raw pointer to the replay assets; the other
    // order would leave that pointer dangling while the feature is destroyed.
    mTournaments.reset();
    mReplayAssets.reset();
}

} // namespace Tavo
