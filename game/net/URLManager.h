#pragma once

#include <functional>
#include <memory>
#include <string>

#include "TavoAppFramework/core/Event.h"
#include "game/net/URLEnvironments.h"

namespace Tavo {

// Holds the one current server environment; the only way the rest of the
// system learns where the back end is. Starts with LIVE (secured). Every
// selection writes the registry value "Environment" (never read back) and
// fires the environment-changed event.
//
// The unsecured remote environments can be selected only in debug-tool
// builds; in the player's program asking for one selects the secured form.
class URLManager {
public:
    static constexpr const char* kRegistryKey = "Environment";
    using RegistryWriter = std::function<void(const std::string& key, const std::string& value)>;

    // `registry` stores the "Environment" value (empty: nowhere).
    explicit URLManager(RegistryWriter registry);
    ~URLManager();
    URLManager(const URLManager&) = delete;
    URLManager& operator=(const URLManager&) = delete;

    void AddEnvironmentChangedListener(const Delegate0& delegate) { mEnvironmentChanged.Add(delegate); }
    void RemoveEnvironmentChangedListener(const Delegate0& delegate) { mEnvironmentChanged.Remove(delegate); }

    void SetLiveEnvironment(bool unsecured);
    void SetAlmostEnvironment(bool unsecured);
#if defined(TAVO_DEBUG_TOOLS)
    void SetTestEnvironment(bool unsecured);
    void SetBetaEnvironment(bool unsecured);
    void SetTestAlternateEnvironment(bool unsecured);
    void SetIntegrationEnvironment(bool unsecured);
    void SetTestDLCAlternateEnvironment();
    void SetLocalEnvironment();
#endif
    // A game server on this machine, http://127.0.0.1:<port>/.
    void SetLoopbackEnvironment(int port);

    std::string GetServerUrl() const { return mEnvironment->GetServerUrl(); }
    std::string GetHostRootUrl() const { return mEnvironment->GetHostRootUrl(); }
    std::string GetFacebookAppId() const { return mEnvironment->GetFacebookAppId(); }
    std::string GetAssetsUrl() const { return mEnvironment->GetAssetsUrl(); }
    std::string GetEnvironmentLabel() const { return mEnvironment->GetLabel(); }
    std::string GetEnvironmentName() const { return mEnvironment->GetName(); }
    std::string GetMosselUrl() const { return mEnvironment->GetMosselUrl(); }

    // Lowercases the URL and replaces the first occurrence of the content,
    // game-server or ad-service base by "[CDN]", "[LABS]" or "[MOSSEL]" (the
    // first that matches, in that order).
    std::string ReplaceBaseUrlWithTag(std::string url) const;

private:
    void Install(std::unique_ptr<URLDatabaseInterface> environment);

    RegistryWriter mRegistry;
    std::unique_ptr<URLDatabaseInterface> mEnvironment;
    Event0 mEnvironmentChanged;
};

// The port of the loopback environment selected by the setting
// "TAVO_LOOPBACK_SERVER_PORT" (an environment variable holding 1..65535);
// 0 when it is not set or not a port. The player's program always starts on
// LIVE; the application selects the loopback environment only when this is set.
int GetLoopbackServerPortSetting();
// False when the setting is there but holds no port (empty, a word, 0, a number past 65535): the
// program refuses to start on it rather than on LIVE. Not set is valid.
bool IsLoopbackServerPortSettingValid();

} // namespace Tavo
