/*
 * Each method that selects an environment builds one URL database object and hands it to Install,
 * which swaps it in, records its name and fires the change event. The constructor takes the same
 * path with LIVE, so mEnvironment is set before a getter can dereference it. The two port
 * functions stand apart: they read an environment variable and leave the manager alone.
 */
#include "game/net/URLManager.h"

#include <cctype>
#include <cstdlib>

namespace Tavo {

URLManager::URLManager(RegistryWriter registry) : mRegistry(std::move(registry))
{
    SetLiveEnvironment(false);
}

URLManager::~URLManager() = default;

void URLManager::Install(std::unique_ptr<URLDatabaseInterface> environment)
{
    std::unique_ptr<URLDatabaseInterface> previous = std::move(mEnvironment);
    mEnvironment = std::move(environment);
    // The old database is gone and the new one in place before the registry write and the event,
    // so a listener that calls the getters reads the new URLs.
    previous.reset();
    if (mRegistry) {
        mRegistry(kRegistryKey, mEnvironment->GetName());
    }
    mEnvironmentChanged.Fire();
}

#if defined(TAVO_DEBUG_TOOLS)
#define TAVO_URL_PICK(Secured, Unsecured) \
    (unsecured ? std::unique_ptr<URLDatabaseInterface>(new Unsecured()) : std::unique_ptr<URLDatabaseInterface>(new Secured()))
#else
// The second class name is dropped unexpanded here, so these builds never refer to it; the cast to
// void keeps the parameter used.
#define TAVO_URL_PICK(Secured, Unsecured) ((void)unsecured, std::unique_ptr<URLDatabaseInterface>(new Secured()))
#endif

void URLManager::SetLiveEnvironment(bool unsecured)
{
    Install(TAVO_URL_PICK(URLDatabaseLive, URLDatabaseLiveUnsecured));
}

void URLManager::SetAlmostEnvironment(bool unsecured)
{
    Install(TAVO_URL_PICK(URLDatabaseAlmost, URLDatabaseAlmostUnsecured));
}

#if defined(TAVO_DEBUG_TOOLS)

void URLManager::SetTestEnvironment(bool unsecured)
{
    Install(TAVO_URL_PICK(URLDatabaseTest, URLDatabaseTestUnsecured));
}

void URLManager::SetBetaEnvironment(bool unsecured)
{
    Install(TAVO_URL_PICK(URLDatabaseBeta, URLDatabaseBetaUnsecured));
}

void URLManager::SetTestAlternateEnvironment(bool unsecured)
{
    Install(TAVO_URL_PICK(URLDatabaseTestAlternate, URLDatabaseTestAlternateUnsecured));
}

void URLManager::SetIntegrationEnvironment(bool unsecured)
{
    Install(TAVO_URL_PICK(URLDatabaseIntegrationSecured, URLDatabaseIntegrationUnsecured));
}

void URLManager::SetTestDLCAlternateEnvironment()
{
    Install(std::make_unique<URLDatabaseTestDLCAlternate>());
}

void URLManager::SetLocalEnvironment()
{
    Install(std::make_unique<URLDatabaseLocal>());
}
#endif
#undef TAVO_URL_PICK

void URLManager::SetLoopbackEnvironment(int port)
{
    Install(std::make_unique<URLDatabaseLoopback>(port));
}

std::string URLManager::ReplaceBaseUrlWithTag(std::string url) const
{
    for (char& c : url) {
        // std::tolower is undefined for negative values, which a plain char can hold, hence the
        // cast to unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const std::pair<std::string, const char*> bases[] = {
        {mEnvironment->GetAssetsUrl(), "[CDN]"},
        {mEnvironment->GetServerUrl(), "[LABS]"},
        {mEnvironment->GetMosselUrl(), "[MOSSEL]"},
    };
    for (const auto& [base, tag] : bases) {
        // An empty base would be found at position 0 and put its tag in front of the URL, so it is
        // skipped. With a content base of "host/a/", "HOST/A/Pic.PNG" becomes "[CDN]pic.png".
        size_t at = base.empty() ? std::string::npos : url.find(base);
        if (at != std::string::npos) {
            return url.replace(at, base.size(), tag);
        }
    }
    return url;
}

bool IsLoopbackServerPortSettingValid()
{
    const char* text = std::getenv("TAVO_LOOPBACK_SERVER_PORT");
    // Set but empty is refused too: a port variable left empty by a script is a mistake, and read
    // as unset it would send the game to the live servers.
    return !text || GetLoopbackServerPortSetting() != 0;
}

int GetLoopbackServerPortSetting()
{
    const char* text = std::getenv("TAVO_LOOPBACK_SERVER_PORT");
    if (!text || !*text) {
        return 0;
    }
    char* end = nullptr;
    long port = std::strtol(text, &end, 10);
    // strtol leaves end at the first character it could not use, so "8080x" and "abc" fail the
    // first test. "70000" converts but fails the range, as does a number too big for long, which
    // strtol clamps.
    if (*end != '\0' || port < 1 || port > 65535) {
        return 0;
    }
    return static_cast<int>(port);
}

} // namespace Tavo
