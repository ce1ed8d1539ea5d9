/*
 * Maps an environment kind, or a loopback port, to the complete set of addresses, names and
 * application id of one deployment, and builds the URLDatabase objects that hold them.
 * UrlEnvironmentValues picks the identity, hosts, schemes and ports for a kind; small helpers
 * compose the addresses, all through EnvUrl. The constructors near the end pass the result to the
 * base class together with newly made ad-network records, which it then owns. The debug-only kinds
 * are guarded by the same macro here and in the header's enum and class list, so an environment
 * has to be added or removed in all of these places.
 */
#include "game/net/URLEnvironments.h"

namespace Tavo {

namespace {

// Hosts of the deployments, in one place so that a deployment change touches
// nothing else.
const char* const kEnvHostLive = "game.vantrellekrusp.example";
const char* const kEnvHostLiveCdn = "cdn.vantrellekrusp.example";
const char* const kEnvHostAds = "ads.vantrellekrusp.example";
const char* const kEnvHostPush = "push.vantrellekrusp.example";
const char* const kEnvHostAlmost = "almost.vantrellekrusp.example";
const char* const kEnvHostAlmostCdn = "cdn-almost.vantrellekrusp.example";
#if defined(TAVO_DEBUG_TOOLS)
// The preprocessor drops this block from builds without debug tools, so these host names do not
// appear in them.
const char* const kEnvHostIntegration = "int.vantrellekrusp.example";
const char* const kEnvHostIntegrationCdn = "cdn-int.vantrellekrusp.example";
const char* const kEnvHostStagingAds = "ads-staging.vantrellekrusp.example";
const char* const kEnvHostDevPush = "push-dev.vantrellekrusp.example";
const char* const kEnvHostBeta = "beta.vantrellekrusp.example";
const char* const kEnvHostBetaCdn = "cdn-beta.vantrellekrusp.example";
const char* const kEnvHostTest = "test.vantrellekrusp.example";
const char* const kEnvHostTestAlt = "test-alt.vantrellekrusp.example";
const char* const kEnvHostBetaOrigin = "origin-beta.vantrellekrusp.example";
const char* const kEnvHostContentTest = "content-test.vantrellekrusp.example";
const char* const kEnvHostAuxDev = "aux-dev.vantrellekrusp.example";
const char* const kEnvHostLocalDev = "local-dev.vantrellekrusp.example";
#endif

// Social-network application ids per deployment (decimal digit strings).
const char* const kEnvAppIdLive = "10000000001";
const char* const kEnvAppIdAlmost = "100000000002";
const char* const kEnvAppIdTest = "10000000005";  // also the loopback environment's
#if defined(TAVO_DEBUG_TOOLS)
const char* const kEnvAppIdIntegration = "1000000000000003";
const char* const kEnvAppIdBeta = "100000000000004";
const char* const kEnvAppIdTestAlt = "1000000000000006";
const char* const kEnvAppIdLocal = "10000000007";
#endif

// A port of zero or less is left out, which leaves the scheme's default port; 9888 puts ":9888"
// between host and path. The path is appended as it is, so it must begin with a slash, and the
// host must carry neither scheme nor port.
std::string EnvUrl(bool secure, const char* host, int port, const char* path)
{
    std::string url = secure ? "https://" : "http://";
    url += host;
    if (port > 0) {
        url += ":" + std::to_string(port);
    }
    return url + path;
}

// The part of an environment that is not an address. It is filled by position from brace lists, so
// the order of the fields matters: name and label are both plain strings, and a swap would still
// compile. The pointers refer to string literals and constants, and EnvValues copies them into
// strings, so a temporary identity is fine.
struct EnvIdentity {
    const char* name;
    const char* label;
    const char* product;
    const char* appId;
};

// The five addresses have the same type, so the compiler cannot notice two exchanged arguments;
// keep to the order server, root, assets, mossel, push. The fields are assigned by name, so this
// function does not depend on their order in Values.
URLDatabaseInterface::Values EnvValues(const EnvIdentity& identity, std::string server, std::string root,
                                       std::string assets, std::string mossel, std::string push)
{
    URLDatabaseInterface::Values values;
    values.name = identity.name;
    values.serverUrl = std::move(server);
    values.hostRootUrl = std::move(root);
    values.facebookAppId = identity.appId;
    values.assetsUrl = std::move(assets);
    values.productAppName = identity.product;
    values.label = identity.label;
    values.mosselUrl = std::move(mossel);
    values.pushUrl = std::move(push);
    return values;
}

std::string EnvLiveAds() { return EnvUrl(true, kEnvHostAds, 0, "/"); }
// This path ends without a slash, while EnvDevPush and the loopback push address end with one, so
// readers of GetPushUrl see both forms.
std::string EnvLivePush() { return EnvUrl(true, kEnvHostPush, 0, "/push/1.0"); }

// One game-server host with optional port: server URL and host root.
URLDatabaseInterface::Values EnvOnHost(const EnvIdentity& identity, bool secure, const char* host, int port,
                                       std::string assets, std::string mossel, std::string push)
{
    // Server URL and host root share scheme, host and port and differ in the path alone: for
    // Almost, port 9888 gives ":9888/vtr/mobile/" and ":9888/". An environment that splits the two
    // over different hosts has to call EnvValues directly.
    return EnvValues(identity, EnvUrl(secure, host, port, "/vtr/mobile/"), EnvUrl(secure, host, port, "/"),
                     std::move(assets), std::move(mossel), std::move(push));
}

#if defined(TAVO_DEBUG_TOOLS)
std::string EnvStagingAds() { return EnvUrl(true, kEnvHostStagingAds, 0, "/"); }
// Plain http whatever the scheme of the game server, so even the secured debug kinds have an http
// push address.
std::string EnvDevPush() { return EnvUrl(false, kEnvHostDevPush, 0, "/push/1.0/"); }

// The remote test deployments: the game-server host also serves content.
URLDatabaseInterface::Values EnvTestLike(const EnvIdentity& identity, bool secure, const char* host, int port)
{
    // Content follows the game server's scheme and port too: Test serves it over https on 9887,
    // TestUnsecured over http on 8887.
    return EnvOnHost(identity, secure, host, port, EnvUrl(secure, host, port, "/vtr/mobile_assets/"), EnvStagingAds(),
                     EnvDevPush());
}
#endif

} // namespace

URLDatabaseInterface::Values UrlEnvironmentValues(UrlEnvironmentKind kind)
{
    // There is no default label, so a compiler with switch warnings enabled can report a kind that
    // was added to the enum without a case here.
    switch (kind) {
    case UrlEnvironmentKind::Live:
        return EnvOnHost({"LIVE", "LIVE", "vantrellekrusp", kEnvAppIdLive}, true, kEnvHostLive, 0,
                         EnvUrl(true, kEnvHostLiveCdn, 0, "/vtr/mobile_assets/"), EnvLiveAds(), EnvLivePush());
    // Has its own game and content hosts but shares the live ad and push services. The port
    // applies to the game server; the content host uses the default one.
    case UrlEnvironmentKind::Almost:
        return EnvOnHost({"ALMOST", "ALMOST", "vantrellekruspalmos", kEnvAppIdAlmost}, true, kEnvHostAlmost, 9888,
                         EnvUrl(true, kEnvHostAlmostCdn, 0, "/vtr/mobile_assets/"), EnvLiveAds(), EnvLivePush());
#if defined(TAVO_DEBUG_TOOLS)
    case UrlEnvironmentKind::IntegrationSecured:
        return EnvOnHost({"IntegrationSecured", "Integration Secured", "vantrellekruspint", kEnvAppIdIntegration},
                         true, kEnvHostIntegration, 9889,
                         EnvUrl(true, kEnvHostIntegrationCdn, 0, "/vtr/mobile_assets/"), EnvStagingAds(),
                         EnvDevPush());
    case UrlEnvironmentKind::Beta:
        // Content of this deployment is only offered over http.
        return EnvOnHost({"BETA", "BETA", "vantrellekruspbeta", kEnvAppIdBeta}, true, kEnvHostBeta, 0,
                         EnvUrl(false, kEnvHostBetaCdn, 0, "/dlc/mobile_assets/"), EnvStagingAds(), EnvDevPush());
    case UrlEnvironmentKind::Test:
        return EnvTestLike({"TEST", "TEST", "vantrellekrusptest", kEnvAppIdTest}, true, kEnvHostTest, 9887);
    case UrlEnvironmentKind::TestAlternate:
        return EnvTestLike({"TESTAlternate", "TESTAlternate", "vantrellekruspalt", kEnvAppIdTestAlt}, true,
                           kEnvHostTestAlt, 9886);
    // An unsecured kind keeps the game host, product and application id of its secured counterpart
    // and changes name, label and scheme. Where a port is given, it drops by 1000: Almost goes
    // from 9888 to 8888, Integration from 9889 to 8889, Test from 9887 to 8887 and TestAlternate
    // from 9886 to 8886. Content here comes from the game host, not from the content host that
    // Live uses.
    case UrlEnvironmentKind::LiveUnsecured:
        return EnvOnHost({"LIVEUnsecured", "LIVEUnsecured", "vantrellekrusp", kEnvAppIdLive}, false, kEnvHostLive,
                         0, EnvUrl(false, kEnvHostLive, 0, "/vtr/mobile_assets/"), EnvLiveAds(), EnvLivePush());
    // As with LiveUnsecured, content comes from the game host, so the port has to be repeated in
    // the assets address.
    case UrlEnvironmentKind::AlmostUnsecured:
        return EnvOnHost({"ALMOSTUnsecured", "ALMOSTUnsecured", "vantrellekruspalmos", kEnvAppIdAlmost}, false,
                         kEnvHostAlmost, 8888, EnvUrl(false, kEnvHostAlmost, 8888, "/vtr/mobile_assets/"),
                         EnvLiveAds(), EnvLivePush());
    // Only the game server changes to http; content still comes from the https content host that
    // IntegrationSecured uses.
    case UrlEnvironmentKind::IntegrationUnsecured:
        return EnvOnHost({"IntegrationUnsecured", "Integration Unsecured", "vantrellekruspint",
                          kEnvAppIdIntegration},
                         false, kEnvHostIntegration, 8889,
                         EnvUrl(true, kEnvHostIntegrationCdn, 0, "/vtr/mobile_assets/"), EnvStagingAds(),
                         EnvDevPush());
    // Content comes from the origin host instead of the content host that Beta uses, under the
    // same path.
    case UrlEnvironmentKind::BetaUnsecured:
        return EnvOnHost({"BETAUnsecured", "BETAUnsecured", "vantrellekruspbeta", kEnvAppIdBeta}, false,
                         kEnvHostBeta, 0, EnvUrl(false, kEnvHostBetaOrigin, 0, "/dlc/mobile_assets/"),
                         EnvStagingAds(), EnvDevPush());
    case UrlEnvironmentKind::TestUnsecured:
        return EnvTestLike({"TESTUnsecured", "TESTUnsecured", "vantrellekrusptest", kEnvAppIdTest}, false,
                           kEnvHostTest, 8887);
    case UrlEnvironmentKind::TestAlternateUnsecured:
        return EnvTestLike({"TESTAlternateUnsecured", "TESTAlternate Unsecured", "vantrellekruspalt",
                            kEnvAppIdTestAlt},
                           false, kEnvHostTestAlt, 8886);
    // Server and host root lie on different hosts, which EnvOnHost cannot express. Label, product
    // and application id equal those of Test, so of the identity only the name tells the two
    // apart.
    case UrlEnvironmentKind::TestDLCAlternate:
        return EnvValues({"TESTDLCAlternate", "TEST", "vantrellekrusptest", kEnvAppIdTest},
                         EnvUrl(false, kEnvHostContentTest, 0, "/vtr/mobile/"), EnvUrl(false, kEnvHostAuxDev, 40180, "/"),
                         EnvUrl(false, kEnvHostContentTest, 0, "/facebook/webtest/mobile_assets_alternate/"),
                         EnvStagingAds(), EnvDevPush());
    // Split like TestDLCAlternate and with the same host root on port 40180. It also carries the
    // label TEST, so use the name, not the label, to recognise it.
    case UrlEnvironmentKind::Local:
        return EnvValues({"LOCAL", "TEST", "vantrellekrusplocal", kEnvAppIdLocal},
                         EnvUrl(false, kEnvHostLocalDev, 0, "/vtr/mobile/"), EnvUrl(false, kEnvHostAuxDev, 40180, "/"),
                         EnvUrl(false, kEnvHostLocalDev, 0, "/dlc/mobile_assets/"), EnvStagingAds(), EnvDevPush());
#endif
    }
    // Reached only with a value that matches no case, such as a number cast to the enum. The Live
    // case returns directly, so the recursion is one level deep.
    return UrlEnvironmentValues(UrlEnvironmentKind::Live);
}

// Ads, push and content all point at the one local server, so it has to answer under each of these
// paths. A port of zero or less yields addresses without a port, meaning the http default. The
// application id is the one of Test.
URLDatabaseInterface::Values UrlLoopbackValues(int port)
{
    const char* host = "127.0.0.1";
    return EnvValues({"LOOPBACK", "LOOPBACK", "vantrellekrusplocal", kEnvAppIdTest}, EnvUrl(false, host, port, "/vtr/mobile/"),
                     EnvUrl(false, host, port, "/"), EnvUrl(false, host, port, "/vtr/mobile_assets/"),
                     EnvUrl(false, host, port, "/ads/"), EnvUrl(false, host, port, "/push/1.0/"));
}

// ---- ad-network identifiers ---------------------------------------------------------

std::string BrandConnectInfoVtr::GetApplicationKey() const { return "3fa2c91d"; }
std::string BrandConnectInfoVtr::GetTestKey() const { return "vtrtest"; }
// GetSecondaryApplicationKey returns this same value in both the Vtr and the Qrn class, so
// changing an application key changes the secondary one with it.
std::string BrandConnectInfoQrn::GetApplicationKey() const { return "7b04e6a5"; }
std::string BrandConnectInfoQrn::GetTestKey() const { return "qrntestkey"; }
std::string AdColonyInfoVtr::GetAppId() const { return "app5d1e0c7a93b2f46811"; }
std::string AdColonyInfoVtr::GetZoneId() const { return "vz8c3b52a1d07e94f662"; }
std::string AdColonyInfoVtr::GetV4VCZoneId() const { return "vz1a9f0d3c6b2e85f447V4VC"; }
// The alternate DLC test environment's ad-network record; nothing in the game reads it.
std::string AdColonyInfoQrn::GetAppId() const { return "app3b7f90c21c5803e1f7"; }
std::string AdColonyInfoQrn::GetZoneId() const { return "vz61c0b2e57d39f0e1c4"; }
std::string AdColonyInfoQrn::GetV4VCZoneId() const { return "v4vc5c3e81f7b20d96e4a7"; }

} // namespace Tavo

using Tavo::AdColonyInfoQrn;
using Tavo::AdColonyInfoVtr;
using Tavo::BrandConnectInfoQrn;
using Tavo::BrandConnectInfoVtr;

// Takes ownership of both ad records. The getters dereference them without a check, so neither
// pointer may be null.
URLDatabaseInterface::URLDatabaseInterface(Values values, std::unique_ptr<Tavo::BrandConnectInfo> brandConnect,
                                           std::unique_ptr<Tavo::AdColonyInfo> adColony, bool environmentFlag)
    : mValues(std::move(values)),
      mBrandConnect(std::move(brandConnect)),
      mAdColony(std::move(adColony)),
      mEnvironmentFlag(environmentFlag)
{
}

// The records go in reverse order of declaration, as they would without the explicit resets.
URLDatabaseInterface::~URLDatabaseInterface()
{
    mAdColony.reset();
    mBrandConnect.reset();
}

// Defines the constructor of a class that TAVO_URL_ENVIRONMENT declares in the header. Kind is the
// bare enumerator name, because the macro adds the enum's scope: Beta becomes
// Tavo::UrlEnvironmentKind::Beta. It expands outside the namespace, so the unqualified ad record
// names depend on the using declarations above. Each object gets new records of its own.
#define TAVO_URL_ENVIRONMENT_CTOR(ClassName, Kind, Flag)                                              \
    ClassName::ClassName()                                                                             \
        : URLDatabaseInterface(Tavo::UrlEnvironmentValues(Tavo::UrlEnvironmentKind::Kind),             \
                               std::make_unique<BrandConnectInfoVtr>(), std::make_unique<AdColonyInfoVtr>(), \
                               Flag)                                                                   \
    {                                                                                                  \
    }

// The last argument is what GetEnvironmentFlag returns; in this list it is true for the Live and
// Almost kinds, secured or not, and false for the rest. The debug entries must stay inside the
// guard, since their classes and enumerators do not exist without it.
TAVO_URL_ENVIRONMENT_CTOR(URLDatabaseLive, Live, true)
TAVO_URL_ENVIRONMENT_CTOR(URLDatabaseAlmost, Almost, true)
#if defined(TAVO_DEBUG_TOOLS)
TAVO_URL_ENVIRONMENT_CTOR(URLDatabaseIntegrationSecured, IntegrationSecured, false)
TAVO_URL_ENVIRONMENT_CTOR(URLDatabaseBeta, Beta, false)
TAVO_URL_ENVIRONMENT_CTOR(URLDatabaseTest, Test, false)
TAVO_URL_ENVIRONMENT_CTOR(URLDatabaseTestAlternate, TestAlternate, false)
TAVO_URL_ENVIRONMENT_CTOR(URLDatabaseLiveUnsecured, LiveUnsecured, true)
TAVO_URL_ENVIRONMENT_CTOR(URLDatabaseAlmostUnsecured, AlmostUnsecured, true)
TAVO_URL_ENVIRONMENT_CTOR(URLDatabaseIntegrationUnsecured, IntegrationUnsecured, false)
TAVO_URL_ENVIRONMENT_CTOR(URLDatabaseBetaUnsecured, BetaUnsecured, false)
TAVO_URL_ENVIRONMENT_CTOR(URLDatabaseTestUnsecured, TestUnsecured, false)
TAVO_URL_ENVIRONMENT_CTOR(URLDatabaseTestAlternateUnsecured, TestAlternateUnsecured, false)
TAVO_URL_ENVIRONMENT_CTOR(URLDatabaseLocal, Local, false)

// The content-test deployment belongs to a sister product and carries its ad identifiers.
URLDatabaseTestDLCAlternate::URLDatabaseTestDLCAlternate()
    : URLDatabaseInterface(Tavo::UrlEnvironmentValues(Tavo::UrlEnvironmentKind::TestDLCAlternate),
                           std::make_unique<BrandConnectInfoQrn>(), std::make_unique<AdColonyInfoQrn>(), true)
{
}
#endif
#undef TAVO_URL_ENVIRONMENT_CTOR

// The port is known only at run time, so this environment has no UrlEnvironmentKind and does not
// go through the macro.
URLDatabaseLoopback::URLDatabaseLoopback(int port)
    : URLDatabaseInterface(Tavo::UrlLoopbackValues(port), std::make_unique<BrandConnectInfoVtr>(),
                           std::make_unique<AdColonyInfoVtr>(), false)
{
}
