/*
 * Obtains a configuration once, from a bus answer or a time-out, and hands it to a callback.
 * start() must run before requestConfig(): it stores the default and the callback and subscribes
 * for the answer. handleEvent() and the timer task both end in initOnce(), where a flag under
 * mMutex lets the first one through; that call leaves the bus and then runs the callback.
 */
#include "sdk/vokads/bus/ConfigGetterEventHandler.h"

#include "sdk/vokads/bus/AdsEventHandler.h"
#include "sdk/vokcentralservices/eventbus/EventPublishing.h"

namespace vokads {

std::shared_ptr<ConfigGetterEventHandler> ConfigGetterEventHandler::create()
{
    return std::shared_ptr<ConfigGetterEventHandler>(new ConfigGetterEventHandler());
}

ConfigGetterEventHandler::~ConfigGetterEventHandler()
{
    leaveBus();
}

// The swap under the lock hands the token to one caller only, so initOnce() and the destructor
// cannot both unsubscribe it. The bridge is called after the lock is released.
void ConfigGetterEventHandler::leaveBus()
{
    vokeventbus_TokenInternal* token = nullptr;
    {
        std::lock_guard lock(mMutex);
        std::swap(token, mToken);
    }
    if (token && mBridge)
        mBridge->unsubscribe(token);
}

void ConfigGetterEventHandler::start(vokeventbus_EventBus bus, const std::string& defaultConfig, Callback callback)
{
    mBus = bus;
    mBridge = std::make_unique<vokcentralservices::VokEventBus>(bus);
    mDefaultConfig = defaultConfig;
    // The default and the callback are in place before subscribing, because an answer may be
    // delivered as soon as the subscription exists.
    mCallback = std::move(callback);
    const std::vector<std::string> channels = {"#csdk.vokAds"};
    std::weak_ptr<ConfigGetterEventHandler> weakSelf = weak_from_this();
    vokeventbus_TokenInternal* token = mBridge->subscribe(
        vokcentralservices::VokEventBus::globalToken(), "@csdk.vokAds.configGetter", &channels,
        [weakSelf](vokcentralservices::VokEventBus&, vokeventbus_TokenInternal*, const std::string&,
                   const vokcentralservices::VokEvent& event, std::optional<vokcentralservices::VokEventError>&) {
            auto self = weakSelf.lock();
            if (!self || event.channel != "#csdk.vokAds")
                return;
            const char* publisher = vokcentralservices::deliveringPublisher(self->mBus);
            // Unlike the ads module's own subscription, this one drops a wrong publisher's event
            // without setting a bus error.
            if (!publisher || std::string(publisher) != AdsEventHandler::kTrustedPublisher)
                return;
            self->handleEvent(event);
        });
    std::lock_guard lock(mMutex);
    mToken = token;
}

void ConfigGetterEventHandler::requestConfig(std::int64_t timeoutMs, const Timer& timer)
{
    vokeventbus_TokenInternal* token = nullptr;
    {
        std::lock_guard lock(mMutex);
        token = mToken;
    }
    // Without a token nothing is asked, but the timer below is still set, so the default
    // configuration can still arrive.
    if (token)
        vokcentralservices::publishEvent(mBus, token, "#csdk.vokAds.evt", "configRequested",
                                         Json{{"jsonConfig", mDefaultConfig}});
    // With a time-out of zero or less, or an empty timer, only a bus answer can deliver a
    // configuration.
    if (timeoutMs > 0 && timer) {
        std::weak_ptr<ConfigGetterEventHandler> weakSelf = weak_from_this();
        // The task does not keep this object alive, and after an earlier answer its initOnce()
        // call returns without effect.
        timer(timeoutMs, [weakSelf]() {
            if (auto self = weakSelf.lock())
                self->initOnce(self->mDefaultConfig, "app-timeout");
        });
    }
}

void ConfigGetterEventHandler::handleEvent(const vokcentralservices::VokEvent& event)
{
    if (event.action != "reconfigure")
        return;
    const Json& data = event.data;
    // An empty or non-string configuration falls back to the default with source "app". A missing
    // source beside a usable configuration is passed on as an empty string.
    if (data.is_object() && data.contains("jsonConfig") && data["jsonConfig"].is_string() &&
        !data["jsonConfig"].get<std::string>().empty()) {
        const std::string source =
            data.contains("source") && data["source"].is_string() ? data["source"].get<std::string>() : "";
        initOnce(data["jsonConfig"].get<std::string>(), source);
    } else {
        initOnce(mDefaultConfig, "app");
    }
}

void ConfigGetterEventHandler::initOnce(const std::string& config, const std::string& source)
{
    // The callback may release the last outside reference to this object.
    std::shared_ptr<ConfigGetterEventHandler> self = shared_from_this();
    Callback callback;
    {
        std::lock_guard lock(mMutex);
        if (mInitialized)
            return;
        mInitialized = true;
        // Moved out so that it runs outside the lock and whatever it captured is released when
        // this call ends.
        callback = std::move(mCallback);
    }
    leaveBus();
    if (callback)
        callback(config, source);
}

} // namespace vokads
