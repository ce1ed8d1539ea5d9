/*
 * Builds an analytics object from configuration text and host values, and ties its start and its
 * end to the event bus. Creation parses the text, gathers runtime facts from the two on-disk
 * stores and the machine, starts the object and then attaches its bus module. The configuration
 * that initialises the Firebase output is either used at once or requested over the bus, where the
 * first answer or the time-out wins. The instance owns all the parts and takes them down in a
 * fixed order.
 */
#include "sdk/vokanalytics/analytics/Factory.h"

#include "sdk/vokanalytics/core/AnalyticsUtils.h"
#include "sdk/vokanalytics/core/Storage.h"
#include "sdk/vokcentralservices/core/Utilities.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

#include "TavoAppFramework/app/MachineDriver.h"

namespace vokanalytics {

namespace {

using Config = VokAnalyticsConfigUtil;

std::string upper(std::string text)
{
    // The lambda takes unsigned char because toupper is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

} // namespace

// The bus is held as a raw pointer and used again here, so it must outlive the handler. A handler
// started without a bus has no token and nothing to undo.
VokAnalyticsConfigEventHandler::~VokAnalyticsConfigEventHandler()
{
    if (mEventBus && mToken)
        mEventBus->unsubscribe(mToken);
}

// The handler must already be owned by a shared_ptr: weak_from_this is empty otherwise, and every
// delivery would be ignored. The default text and the callback are stored before subscribing
// because a delivery reads both.
void VokAnalyticsConfigEventHandler::startWithEventBus(vokcentralservices::VokEventBus* bus,
                                                       const std::string& defaultConfig, ConfigGetter configGetterCb)
{
    mEventBus = bus;
    mDefaultConfig = defaultConfig;
    mConfigGetterCb = std::move(configGetterCb);
    if (!mEventBus)
        return;
    const std::vector<std::string> channels = {"#csdk.vokAnalytics"};
    // The subscription holds the handler weakly, so it neither keeps it alive nor touches it after
    // it is gone.
    std::weak_ptr<VokAnalyticsConfigEventHandler> weak = weak_from_this();
    mToken = mEventBus->subscribe(vokcentralservices::VokEventBus::globalToken(), "@csdk.vokAnalytics.configGetter",
                                  &channels,
                                  [weak](vokcentralservices::VokEventBus& bus, vokeventbus_TokenInternal*, const std::string&,
                                         const vokcentralservices::VokEvent& event,
                                         std::optional<vokcentralservices::VokEventError>&) {
                                      auto self = weak.lock();
                                      if (!self || event.channel != "#csdk.vokAnalytics" || event.action != "reconfigure")
                                          return;
                                      // Only the routing hands out configuration.
                                      const char* publisher = vokcentralservices::deliveringPublisher(bus.eventBus());
                                      // The null test comes first because building a std::string
                                      // from a null pointer is undefined.
                                      if (!publisher || std::string(publisher) != VokAnalyticsEventHandler::kRoutingLogicId)
                                          return;
                                      // An answer without a text still counts as the one answer:
                                      // it settles on the default text with source "app", and the
                                      // time-out then does nothing.
                                      const std::string text = Config::getText(event.data, "jsonConfig");
                                      if (!text.empty())
                                          self->initOnce(text, Config::getText(event.data, "source"));
                                      else
                                          self->initOnce(self->mDefaultConfig, "app");
                                  });
}

// Call this after startWithEventBus, which provides the token and the default text. The time-out
// does not depend on the bus, so without one the default text still arrives after timeoutMs. With
// a timeoutMs of zero or less no fallback is scheduled.
void VokAnalyticsConfigEventHandler::requestConfig(const std::shared_ptr<vokcentralservices::IPlatform>& platform,
                                                   std::int64_t timeoutMs)
{
    // The request goes out under the handler's own subscription: the routing takes a module's
    // configuration request only from a publisher it can name as that module's, so one sent under
    // the global token was refused and the analytics always started on their built-in settings.
    if (mEventBus && mToken)
        mEventBus->publish(mToken,
                           {"#csdk.vokAnalytics.evt", "configRequested", std::string(), {{"jsonConfig", mDefaultConfig}}});
    if (timeoutMs > 0 && platform) {
        std::weak_ptr<VokAnalyticsConfigEventHandler> weak = weak_from_this();
        platform->runAfter(timeoutMs, [weak] {
            if (auto self = weak.lock())
                self->initOnce(self->mDefaultConfig, "app-timeout");
        });
    }
}

// A bus delivery and the timer can get here on different threads, so the flag is tested and set
// under one lock and the first caller wins. The callback runs after the lock is released, so it
// may take its time or come back into this method without a deadlock.
void VokAnalyticsConfigEventHandler::initOnce(const std::string& jsonConfig, const std::string& source)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mInitialized)
            return;
        mInitialized = true;
    }
    if (mConfigGetterCb)
        mConfigGetterCb(jsonConfig, source);
    // The token is left for the destructor: unsubscribing from inside a delivery is the bus's own
    // concern, and a later answer finds the handler initialised and does nothing.
}

VokAnalyticsInstance::~VokAnalyticsInstance()
{
    // The configuration handler goes before the analytics object, which ends its subscription
    // while the rest still stands.
    configHandler.reset();
    // The analytics object goes first so its session closes while the module can still hear it.
    // A reply or a bus delivery being handled on another thread holds the object for the length
    // of its handler; it is waited for, so that the object closes its session, its records and
    // its stored values here and never on that thread after its owner has gone on.
    std::weak_ptr<VokAnalytics> watch = analytics;
    analytics.reset();
    // The steady clock keeps the limit at ten seconds even if the system time is changed
    // meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!watch.expired() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!watch.expired())
        logLine("[VKA] analytics still held after 10 s: it closes on the thread that holds it");
    eventHandler.reset();
}

// A kept id always wins over both arguments, which keeps the id stable between launches. With an
// empty idfv and the uuid "ab12-cd" the result is "UUID2-AB12-CD", stored under "s" for the next
// launch. If both arguments are empty, an empty id is returned and nothing is stored, so a later
// launch can still make one.
std::string VokAnalyticsFactory::getDeviceIdFromStorage(VokAnalyticsKeychainStorage& keychain, const std::string& idfv,
                                                        const std::string& uuid)
{
    const std::optional<std::string> stored = keychain.stringForKey("s");
    if (stored && !isEmptyId(*stored)) {
        logLine("[VKA] device ID: (kept, keychain)");
        return *stored;
    }
    std::string id;
    std::string source = "none";
    if (!isEmptyId(idfv)) {
        id = "IDFV2-" + idfv;
        source = "idfv";
    } else if (!isEmptyId(uuid)) {
        id = "UUID2-" + uuid;
        source = "uuid";
    }
    id = upper(id);
    if (!id.empty())
        keychain.putString(id, "s");
    logLine("[VKA] device ID: (made, " + source + ")");
    return id;
}

// Besides collecting values this writes to the defaults, so it is meant to run once per launch: a
// second call would report the first launch as over and the present launch time as the last one.
Json VokAnalyticsFactory::defaultRuntimeConfig(VokAnalyticsDefaults& defaults, VokAnalyticsKeychainStorage& keychain,
                                               vokcentralservices::IPlatform& platform)
{
    Json runtime = Json::object();
    const bool firstLaunch = !defaults.has("APP_INSTALLED");
    if (firstLaunch)
        defaults.setNumber("APP_INSTALLED", 1);
    // Read before it is removed, so a stored number is reported in one launch only. When the key
    // is absent, memoryWarningCount is left out instead of being set to 0.
    const std::optional<std::int64_t> memoryWarnings = defaults.getNumber("SessionIsActive");
    defaults.remove("SessionIsActive");
    const std::int64_t now = currentTimeSeconds();
    std::int64_t install = defaults.getNumber("INSTALL_TIMESTAMP").value_or(0);
    if (!defaults.getNumber("INSTALL_TIMESTAMP")) {
        install = now;
        defaults.setNumber("INSTALL_TIMESTAMP", now);
    }
    // The old value is read before the new one replaces it; 0 means that no earlier launch was
    // recorded.
    const std::int64_t lastLaunch = defaults.getNumber("LAST_LAUNCH_TIMESTAMP").value_or(0);
    defaults.setNumber("LAST_LAUNCH_TIMESTAMP", now);

    Tavo::MachineNames name;
    if (Tavo::GetMachineNames(name)) {
        setStringIfNotEmpty(runtime, "osVersion", name.release);
        setStringIfNotEmpty(runtime, "deviceModel", name.machine);
        setStringIfNotEmpty(runtime, "deviceCPU", name.machine);
    }
    runtime["deviceManufacturer"] = "Linux";
    if (const std::uint64_t memory = Tavo::GetPhysicalMemoryBytes(); memory > 0) {
        char ram[32];
        // Bytes become mebibytes, as text without decimals: 8589934592 bytes give "8192".
        std::snprintf(ram, sizeof ram, "%.0f", static_cast<double>(memory) / 1048576.0);
        runtime["deviceRAM"] = ram;
    }
    // hardware_concurrency may return 0 when the count is unknown, so at least one core is
    // reported.
    runtime["deviceCPUCores"] = std::to_string(std::max(1u, std::thread::hardware_concurrency()));
    const std::string language = platform.getPreferredLanguage();
    // "en-US" gives "en". Without a hyphen find returns npos and substr keeps the whole text.
    setStringIfNotEmpty(runtime, "localeLanguageCode", language.substr(0, language.find('-')));
    // This platform has neither an advertising id nor a vendor id: the device id is a kept UUID.
    runtime["analyticsDeviceIdentifier"] = getDeviceIdFromStorage(keychain, "", platform.makeUUID());
    runtime["sdkVersion"] = kSdkVersion;
    setStringIfNotEmpty(runtime, "applicationVersion", platform.getAppVersion());
    setStringIfNotEmpty(runtime, "applicationLongVersion", platform.getAppVersion());
    runtime["advertisingTrackingLimited"] = 1;
    runtime["applicationFirstLaunch"] = firstLaunch;
    if (memoryWarnings)
        runtime["memoryWarningCount"] = *memoryWarnings;
    runtime["installTimestamp"] = install;
    runtime["lastLaunchTimestamp"] = lastLaunch;
    runtime["launchTimestamp"] = now;
    return runtime;
}

std::unique_ptr<VokAnalyticsInstance> VokAnalyticsFactory::createVokAnalytics(const std::string& configText,
                                                                              const Json& hostRuntime,
                                                                              VokAnalyticsHost host,
                                                                              vokcentralservices::VokEventBus* bus)
{
    auto instance = std::make_unique<VokAnalyticsInstance>();
    // A text that is empty or not an object counts as an empty configuration.
    Json config = jsonObjectFromText(configText);
    if (!config.is_object())
        config = Json::object();
    // The replace handler swaps invalid UTF-8 for a substitute character; the default one would
    // throw here.
    const std::string builtIn = config.dump(-1, ' ', false, Json::error_handler_t::replace);
    // A missing platform or an empty folder also leads to the inert object, since the stores and
    // the runtime values below need both.
    if (Config::getBoolean(config, "csdk.disabled.vokAnalytics", false) || !host.platform || host.folder.empty()) {
        instance->analytics = std::make_shared<VokAnalytics>();
        return instance;
    }
    VokAnalyticsStringStore::init();
    VokAnalyticsDefaults defaults(host.folder);
    VokAnalyticsKeychainStorage keychain(host.folder + "/keychain", "com.vok.vokanalytics");
    Json runtime = defaultRuntimeConfig(defaults, keychain, *host.platform);
    // Host values are laid over the gathered ones, so a host key such as "applicationVersion"
    // replaces the value found here.
    if (hostRuntime.is_object())
        for (const auto& [key, value] : hostRuntime.items())
            runtime[key] = value;

    const bool withBus = !Config::getBoolean(config, "csdk.vokAnalytics.disabled.eventBus", false);
    if (withBus && !bus)
        bus = &vokcentralservices::VokEventBus::sharedInstance();
    // The switch outranks the argument: a bus passed by the caller is ignored when the module is
    // disabled.
    if (!withBus)
        bus = nullptr;
    if (withBus)
        instance->eventHandler = std::make_shared<VokAnalyticsEventHandler>();
    // Copied before host is moved into the analytics object, because requestConfig needs the
    // platform afterwards.
    std::shared_ptr<vokcentralservices::IPlatform> platform = host.platform;
    auto real = std::make_shared<VokAnalyticsReal>(config, runtime, instance->eventHandler, std::move(host));
    // The listener was handed over at construction, so what start reports already reaches the
    // module, which has no bus until startWithEventBus.
    real->start();
    instance->analytics = real;
    if (instance->eventHandler)
        instance->eventHandler->startWithEventBus(bus, real, kSdkVersion, "");

    // The configuration callback holds the object weakly; a strong reference would keep it alive
    // past the instance's reset and make the destructor wait.
    std::weak_ptr<VokAnalyticsReal> weak = real;
    if (!bus || Config::getBoolean(config, "csdk.vokAnalytics.disabled.configUpdate", false)) {
        real->internal_initializeFirebase(config);
    } else {
        instance->configHandler = std::make_shared<VokAnalyticsConfigEventHandler>();
        instance->configHandler->startWithEventBus(bus, builtIn, [weak, config](const std::string& text,
                                                                               const std::string& source) {
            auto self = weak.lock();
            if (!self)
                return;
            Json updated = jsonObjectFromText(text);
            // An answer that does not parse to an object falls back to the captured built-in
            // configuration, so the output is initialised either way.
            if (updated.is_object()) {
                logLine("Configure VokAnalytics: source = " + upper(source));
                self->internal_initializeFirebase(updated);
            } else {
                logLine("Configure VokAnalytics: source = APP");
                self->internal_initializeFirebase(config);
            }
        });
        // The limit is clamped before the conversion to whole milliseconds, which keeps the cast
        // in range: 3 gives 3000, and -1 gives 0, which schedules no fallback.
        const double timeout = Config::getDouble(config, "csdk.vokAnalytics.configUpdate.timeoutInSec", 3);
        instance->configHandler->requestConfig(platform, static_cast<std::int64_t>(std::clamp(timeout, 0.0, 3600.0) * 1000));
    }
    return instance;
}

} // namespace vokanalytics
