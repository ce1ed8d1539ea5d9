#pragma once

// Server environments: fixed bundles of the endpoints of one deployment of
// the back end. One exists at a time, owned by the URL manager.
//
// The player's program knows only the production environments (LIVE and
// ALMOST, every address https) and the loopback one; the development
// deployments (integration, BETA, the test hosts, which reach content or push
// hosts over plain http) and every unsecured environment exist only in
// debug-tool builds. The
// loopback environment talks to a server on this machine only
// (http://127.0.0.1:<port>/), so its plain http never leaves the machine.

#include <memory>
#include <string>

namespace Tavo {

class BrandConnectInfo {
public:
    virtual std::string GetApplicationKey() const = 0;
    virtual std::string GetSecondaryApplicationKey() const = 0;
    virtual std::string GetTestKey() const = 0;
    virtual ~BrandConnectInfo() = default;
};

class AdColonyInfo {
public:
    virtual std::string GetAppId() const = 0;
    virtual std::string GetZoneId() const = 0;
    virtual std::string GetV4VCZoneId() const = 0;
    virtual ~AdColonyInfo() = default;
};

class BrandConnectInfoVtr final : public BrandConnectInfo {
public:
    std::string GetApplicationKey() const override;
    std::string GetSecondaryApplicationKey() const override { return GetApplicationKey(); }
    std::string GetTestKey() const override;
};

class BrandConnectInfoQrn final : public BrandConnectInfo {
public:
    std::string GetApplicationKey() const override;
    std::string GetSecondaryApplicationKey() const override { return GetApplicationKey(); }
    std::string GetTestKey() const override;
};

class AdColonyInfoVtr final : public AdColonyInfo {
public:
    std::string GetAppId() const override;
    std::string GetZoneId() const override;
    std::string GetV4VCZoneId() const override;
};

class AdColonyInfoQrn final : public AdColonyInfo {
public:
    std::string GetAppId() const override;
    std::string GetZoneId() const override;
    std::string GetV4VCZoneId() const override;
};

} // namespace Tavo

// One environment; immutable once made.
class URLDatabaseInterface {
public:
    struct Values {
        std::string name;
        std::string serverUrl;
        std::string hostRootUrl;
        std::string facebookAppId;
        std::string assetsUrl;
        std::string productAppName;
        std::string label;
        std::string mosselUrl;
        std::string pushUrl;
    };

    URLDatabaseInterface(Values values, std::unique_ptr<Tavo::BrandConnectInfo> brandConnect,
                         std::unique_ptr<Tavo::AdColonyInfo> adColony, bool environmentFlag);
    virtual ~URLDatabaseInterface();
    URLDatabaseInterface(const URLDatabaseInterface&) = delete;
    URLDatabaseInterface& operator=(const URLDatabaseInterface&) = delete;

    std::string GetServerUrl() const { return mValues.serverUrl; }
    std::string GetHostRootUrl() const { return mValues.hostRootUrl; }
    std::string GetFacebookAppId() const { return mValues.facebookAppId; }
    std::string GetAssetsUrl() const { return mValues.assetsUrl; }
    std::string GetProductAppName() const { return mValues.productAppName; }
    std::string GetLabel() const { return mValues.label; }
    std::string GetName() const { return mValues.name; }
    std::string GetMosselUrl() const { return mValues.mosselUrl; }
    std::string GetPushUrl() const { return mValues.pushUrl; }
    std::string GetBrandConnectApplicationKey() const { return mBrandConnect->GetApplicationKey(); }
    std::string GetBrandConnectTestKey() const { return mBrandConnect->GetTestKey(); }
    std::string GetBrandConnectSecondaryApplicationKey() const { return mBrandConnect->GetSecondaryApplicationKey(); }
    std::string GetAdColonyAppId() const { return mAdColony->GetAppId(); }
    std::string GetAdColonyZoneId() const { return mAdColony->GetZoneId(); }
    std::string GetAdColonyV4VCZoneId() const { return mAdColony->GetV4VCZoneId(); }
    bool GetEnvironmentFlag() const { return mEnvironmentFlag; }

private:
    Values mValues;
    std::unique_ptr<Tavo::BrandConnectInfo> mBrandConnect;
    std::unique_ptr<Tavo::AdColonyInfo> mAdColony;
    bool mEnvironmentFlag;
};

#define TAVO_URL_ENVIRONMENT(ClassName)                                                                \
    class ClassName final : public URLDatabaseInterface {                                              \
    public:                                                                                            \
        ClassName();                                                                                   \
    };

TAVO_URL_ENVIRONMENT(URLDatabaseLive)
TAVO_URL_ENVIRONMENT(URLDatabaseAlmost)
#if defined(TAVO_DEBUG_TOOLS)
TAVO_URL_ENVIRONMENT(URLDatabaseIntegrationSecured)
TAVO_URL_ENVIRONMENT(URLDatabaseBeta)
TAVO_URL_ENVIRONMENT(URLDatabaseTest)
TAVO_URL_ENVIRONMENT(URLDatabaseTestAlternate)
TAVO_URL_ENVIRONMENT(URLDatabaseLiveUnsecured)
TAVO_URL_ENVIRONMENT(URLDatabaseAlmostUnsecured)
TAVO_URL_ENVIRONMENT(URLDatabaseIntegrationUnsecured)
TAVO_URL_ENVIRONMENT(URLDatabaseBetaUnsecured)
TAVO_URL_ENVIRONMENT(URLDatabaseTestUnsecured)
TAVO_URL_ENVIRONMENT(URLDatabaseTestAlternateUnsecured)
TAVO_URL_ENVIRONMENT(URLDatabaseTestDLCAlternate)
TAVO_URL_ENVIRONMENT(URLDatabaseLocal)
#endif
#undef TAVO_URL_ENVIRONMENT

// A game server on this machine: every URL is http://127.0.0.1:<port>/...
class URLDatabaseLoopback final : public URLDatabaseInterface {
public:
    explicit URLDatabaseLoopback(int port);
};

namespace Tavo {

enum class UrlEnvironmentKind {
    Live,
    Almost,
#if defined(TAVO_DEBUG_TOOLS)
    IntegrationSecured,
    Beta,
    Test,
    TestAlternate,
    LiveUnsecured,
    AlmostUnsecured,
    IntegrationUnsecured,
    BetaUnsecured,
    TestUnsecured,
    TestAlternateUnsecured,
    TestDLCAlternate,
    Local,
#endif
};

// The values of a built-in environment and of the loopback one.
URLDatabaseInterface::Values UrlEnvironmentValues(UrlEnvironmentKind kind);
URLDatabaseInterface::Values UrlLoopbackValues(int port);

} // namespace Tavo
