#include "game/ads/serviceplatform/MarketingComponent.h"

#include <algorithm>
#include <cctype>

#include "game/ads/serviceplatform/MosselLog.h"
#include "game/net/UsageConsent.h"
#include "sdk/vokcentralservices/core/JsonText.h"

namespace Vexlin::ServicePlatform {

namespace {

using Json = vokcentralservices::Json;

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// "<scheme>://<authority>" of an absolute URL, lower case; empty when the text is not a plain
// absolute http(s) address (no user part, no spaces or control characters, no backslash).
std::string OriginOf(const std::string& url, std::string* host = nullptr)
{
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f || c == '\\')
            return {};
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos)
        return {};
    const std::string scheme = Lower(url.substr(0, schemeEnd));
    if (scheme != "https" && scheme != "http")
        return {};
    const std::size_t start = schemeEnd + 3;
    const std::size_t end = url.find_first_of("/?#", start);
    const std::string authority = Lower(url.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (authority.empty() || authority.find('@') != std::string::npos)
        return {};
    std::string name = authority;
    if (const std::size_t colon = authority.rfind(':'); colon != std::string::npos) {
        const std::string port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(port) > 65535)
            return {};
        name = authority.substr(0, colon);
    }
    if (name.empty())
        return {};
    if (host)
        *host = name;
    return scheme + "://" + authority;
}

// A member read as text: strings as they are, numbers and truth values in their JSON form,
// anything else empty.
std::string TextOf(const Json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number() || value.is_boolean())
        return value.dump();
    return {};
}

std::string MemberText(const Json& object, const char* key)
{
    if (!object.is_object())
        return {};
    const auto found = object.find(key);
    return found == object.end() ? std::string() : TextOf(*found);
}

MosselPayload PayloadOf(const Json& description)
{
    MosselPayload payload;
    if (!description.is_object())
        return payload;
    const auto found = description.find("payload");
    if (found == description.end() || !found->is_object())
        return payload;
    for (auto member = found->begin(); member != found->end(); ++member)
        if (member->is_string() || member->is_number() || member->is_boolean())
            payload[member.key()] = TextOf(*member);
    return payload;
}

// The reply's root when it parsed to an object (or is the JSON null); false otherwise.
bool ReadReply(int status, const std::string& body, Json& root)
{
    if (status != 200)
        return false;
    std::string error;
    if (!vokcentralservices::parseJson(body, root, error))
        return false;
    return root.is_object() || root.is_null();
}

bool IsEmptyMember(const Json& root, const char* key)
{
    if (!root.is_object())
        return true;
    const auto found = root.find(key);
    return found == root.end() || found->is_null() || ((found->is_array() || found->is_object()) && found->empty());
}

std::shared_ptr<IAd> CreateAd(const MosselAdFactory& factory, const Json& description)
{
    if (!description.is_object())
        return std::make_shared<NoAdImpl>();
    const std::string provider = MemberText(description, "provider");
    const auto driver = factory.drivers.find(provider);
    if (driver == factory.drivers.end() || !driver->second)
        return std::make_shared<NoAdImpl>();
    const MosselPayload payload = PayloadOf(description);
    std::shared_ptr<IAd> made = driver->second->CreateAd(payload);
    auto tracked = std::make_shared<TrackedAd>(std::move(made),
                                               factory.tracking.Checked(MemberText(description, "view_track")),
                                               factory.tracking.Checked(MemberText(description, "click_track")),
                                               factory.networker);
    const auto item = payload.find("app_store_view_item_id");
    if (item != payload.end())
        return std::make_shared<AppStoreViewAd>(item->second, std::make_shared<AppStoreView>(), tracked);
    tracked->mId = MemberText(description, "id");
    tracked->mProvider = provider;
    return tracked;
}

std::shared_ptr<IAd> CreateAdChain(const MosselAdFactory& factory, const Json& ads, std::size_t index)
{
    if (index >= ads.size())
        return std::make_shared<NoAdImpl>();
    return std::make_shared<FallBackAdImpl>(CreateAd(factory, ads[index]), CreateAdChain(factory, ads, index + 1));
}

MOSSEL_ERROR KindOfStatus(int status)
{
    return status >= 400 && status <= 499 ? kMosselErrorHttpClient : kMosselErrorHttpServer;
}

// A status that is a failure: an error reply, or no reply at all (-1, 0).
bool IsFailedStatus(int status)
{
    return status >= 400 || status <= 0;
}

} // namespace

std::string MosselTrackingRules::Checked(const std::string& url) const
{
    std::string host;
    const std::string origin = OriginOf(url, &host);
    if (origin.empty())
        return {};
    if (!serviceOrigin.empty() && origin == serviceOrigin)
        return url;
    if (origin.rfind("https://", 0) != 0)
        return {};
    for (const std::string& allowed : hosts)
        if (!allowed.empty() && Lower(allowed) == host)
            return url;
    return {};
}

std::shared_ptr<IAd> MosselAdFactory::CreateAds(int status, const std::string& body) const
{
    Json root;
    if (!ReadReply(status, body, root))
        return std::make_shared<NoAdImpl>();
    if (IsEmptyMember(root, "ads"))
        return CreateAd(*this, root);
    const Json& ads = root["ads"];
    // A list is the only form of several ads; anything else names no usable ad.
    if (!ads.is_array())
        return std::make_shared<NoAdImpl>();
    return CreateAdChain(*this, ads, 0);
}

std::vector<std::shared_ptr<PersistentAd>> MosselAdFactory::CreatePersistentAds(int status,
                                                                                const std::string& body) const
{
    std::vector<std::shared_ptr<PersistentAd>> list;
    Json root;
    if (!ReadReply(status, body, root) || !root.is_object())
        return list;
    const auto ads = root.find("ads");
    if (ads == root.end() || !(ads->is_array() || ads->is_object()))
        return list;
    for (const Json& description : *ads) {
        if (!description.is_object())
            continue;
        const MosselPayload payload = PayloadOf(description);
        const auto value = [&payload](const char* key) {
            const auto found = payload.find(key);
            return found == payload.end() ? std::string() : found->second;
        };
        list.push_back(std::make_shared<PersistentAdImpl>(
            networker, value("asset"), value("action"), value("app_store_view_item_id"), MemberText(description, "id"),
            tracking.Checked(MemberText(description, "view_track")),
            tracking.Checked(MemberText(description, "click_track")), std::make_shared<AppStoreView>()));
    }
    return list;
}

MarketingComponent::MarketingComponent(const std::vector<std::shared_ptr<MosselMarketingDriver>>& drivers,
                                       std::shared_ptr<MosselNetworker> networker, std::string baseUrl,
                                       std::string gameId, std::string platform, std::string language,
                                       std::vector<std::string> trackingHosts)
    : mCurrentAd(std::make_shared<std::shared_ptr<IAd>>(std::make_shared<NoAdImpl>())),
      mThrottle(std::make_shared<DefaultMarketingThrottle>()),
      mNetworker(std::move(networker)),
      mBaseUrl(std::move(baseUrl)),
      mGameId(std::move(gameId)),
      mPlatform(std::move(platform)),
      mLanguage(std::move(language))
{
    mAdFactory.networker = mNetworker;
    mAdFactory.tracking.hosts = std::move(trackingHosts);
    mAdFactory.tracking.serviceOrigin = OriginOf(mBaseUrl);
    for (const auto& driver : drivers) {
        if (!driver)
            continue;
        const std::string name = driver->GetName();
        mDrivers[name] = driver;
        mAdFactory.drivers[name] = driver;
    }
}

std::string MarketingComponent::BuildUrl(const std::string& path) const
{
    return mBaseUrl + "3/" + mGameId + "/" + mPlatform + "/" + mLanguage + "/" + path;
}

std::string MarketingComponent::BuildRequestBody(const MosselPayload& parameters, const std::string& uuid,
                                                 bool persistentAds)
{
    Json variables = Json::object();
    for (const auto& [key, value] : parameters)
        variables[key] = value;
    variables["uuid"] = uuid;
    Json body = Json::object();
    body["game_variables"] = std::move(variables);
    if (persistentAds)
        body["placement_type"] = "persistent-ads";
    // Compact, members in key order, one line feed after.
    return body.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

void MarketingComponent::sendMosselRequest(const std::string& path, const std::string& body, Completion completion)
{
    if (!mNetworker) {
        *mLastHttpStatus = -1;
        mLastResponseBody->clear();
        if (completion)
            completion(-1, std::string());
        return;
    }
    mNetworker->Post(BuildUrl(path), body,
                     [status = mLastHttpStatus, last = mLastResponseBody, completion = std::move(completion)](
                         int code, const std::string& reply) {
                         *status = code;
                         *last = reply;
                         if (completion)
                             completion(code, reply);
                     });
}

void MarketingComponent::LoadAd(const std::string& placement, const std::string& uuid,
                                const MosselPayload& parameters, MosselLoadCallback onLoaded,
                                MosselErrorCallback onError)
{
    MosselLog(kMosselInfo, "MarketingComponent::LoadAd() called. PlacementName: '%s'", placement.c_str());
    if (uuid.empty()) {
        MosselLog(kMosselError, "MarketingComponent::LoadAd() called. Empty UUID");
        if (onError)
            onError(kMosselErrorNoUuid, 0);
        return;
    }
    // The request's targeting describes the player: none before the player's usage-sharing consent.
    if (!Tavo::UsageConsent::IsGiven()) {
        MosselLog(kMosselInfo, "MarketingComponent without usage-sharing consent: skipping LoadAd");
        if (onLoaded)
            onLoaded(false, "MarketingComponent without usage-sharing consent: skipping LoadAd");
        return;
    }
    if (!mThrottle->IsEnabled()) {
        MosselLog(kMosselWarn, "MarketingComponent throttled off: skipping LoadAd");
        if (onLoaded)
            onLoaded(false, "MarketingComponent throttled off: skipping LoadAd");
        return;
    }
    MosselLog(kMosselDebug, "Mossel is not throttled, making request to mossel");
    sendMosselRequest(placement, BuildRequestBody(parameters, uuid),
                      [factory = mAdFactory, current = mCurrentAd, onLoaded = std::move(onLoaded),
                       onError = std::move(onError)](int status, const std::string& body) {
                          if (IsFailedStatus(status)) {
                              MosselLog(kMosselError,
                                        "MarketingComponent::LoadAd(): Received HTTP %d response from server.", status);
                              if (onError)
                                  onError(KindOfStatus(status), status);
                              return;
                          }
                          MosselLog(kMosselInfo,
                                    "MarketingComponent::LoadAd():LoadComplete lambda called. inStatus: %d, "
                                    "inResponseBody: '%s'",
                                    status, body.c_str());
                          std::shared_ptr<IAd> ad = factory.CreateAds(status, body);
                          *current = ad;
                          ad->LoadAd(onLoaded);
                      });
}

bool MarketingComponent::ShowAd(std::function<void(bool clicked)> onClosed, std::function<void()> onOpened,
                                IAd::ShowResultCallback onShowResult)
{
    MosselLog(kMosselInfo, "MarketingComponent::ShowAd() called.");
    auto clicked = std::make_shared<bool>(false);
    // Held while it shows: whatever closes it drops it from the component.
    std::shared_ptr<IAd> ad = *mCurrentAd;
    return ad->Show(
        [clicked, current = mCurrentAd, onClosed = std::move(onClosed)] {
            if (onClosed)
                onClosed(*clicked);
            *current = std::make_shared<NoAdImpl>();
        },
        [clicked] {
            *clicked = true;
            return false;
        },
        std::move(onOpened), std::move(onShowResult));
}

void MarketingComponent::GetAds(std::string placement, std::string uuid, MosselPayload parameters,
                                MosselAdsCallback onAds, MosselAdsErrorCallback onError)
{
    if (uuid.empty()) {
        MosselLog(kMosselError, "MarketingComponent::GetAds(): UUID is empty");
        if (onError)
            onError(kMosselErrorNoUuid);
        return;
    }
    if (!Tavo::UsageConsent::IsGiven()) {
        MosselLog(kMosselInfo, "MarketingComponent without usage-sharing consent: skipping GetAds");
        return;
    }
    if (!mThrottle->IsEnabled()) {
        MosselLog(kMosselWarn, "MarketingComponent throttled off: skipping GetAds");
        return;
    }
    sendMosselRequest(placement, BuildRequestBody(parameters, uuid, true),
                      [factory = mAdFactory, onAds = std::move(onAds), onError = std::move(onError)](
                          int status, const std::string& body) {
                          if (IsFailedStatus(status)) {
                              MosselLog(kMosselError,
                                        "MarketingComponent::GetAds(): Received HTTP %d response from server.", status);
                              if (onError)
                                  onError(KindOfStatus(status));
                              return;
                          }
                          if (onAds)
                              onAds(factory.CreatePersistentAds(status, body));
                      });
}

template <class Call>
void MarketingComponent::ForEachDriver(Call call)
{
    for (const auto& entry : mDrivers) {
        std::shared_ptr<MosselMarketingDriver> driver = entry.second;
        if (driver)
            call(*driver);
    }
}

void MarketingComponent::SetDriverFlag(bool flag)
{
    mDriverFlag = flag;
    ForEachDriver([flag](MosselMarketingDriver& driver) { driver.SetDriverFlag(flag); });
}

void MarketingComponent::SetConsentFlagA(bool flag)
{
    ForEachDriver([flag](MosselMarketingDriver& driver) { driver.SetConsentFlagA(flag); });
}

void MarketingComponent::SetUserId(const std::string& userId)
{
    ForEachDriver([&userId](MosselMarketingDriver& driver) { driver.SetUserId(userId); });
}

void MarketingComponent::SetThirdPartyAdsOptOut(bool optOut)
{
    ForEachDriver([optOut](MosselMarketingDriver& driver) { driver.SetThirdPartyAdsOptOut(optOut); });
}

void MarketingComponent::SetConsentFlagB(bool flag)
{
    ForEachDriver([flag](MosselMarketingDriver& driver) { driver.SetConsentFlagB(flag); });
}

void MarketingComponent::SetConsentFlagC(bool flag)
{
    ForEachDriver([flag](MosselMarketingDriver& driver) { driver.SetConsentFlagC(flag); });
}

void MarketingComponent::SetThrottle(std::shared_ptr<MosselThrottle> throttle)
{
    // Without a throttle of its own the component allows, as at the start.
    mThrottle = throttle ? std::move(throttle) : std::make_shared<DefaultMarketingThrottle>();
}

void MarketingComponent::SetLogLevel(int level)
{
    SetMosselLogLevel(level);
}

void MarketingComponent::SetBaseUrl(const std::string& baseUrl)
{
    mBaseUrl = baseUrl;
    mAdFactory.tracking.serviceOrigin = OriginOf(mBaseUrl);
}

MarketingComponent* CreateMarketingComponent(const std::vector<std::shared_ptr<MosselMarketingDriver>>& drivers,
                                             std::shared_ptr<MosselNetworker> networker, const std::string& baseUrl,
                                             const std::string& gameId, const std::string& platform,
                                             const std::string& language,
                                             const std::vector<std::string>& trackingHosts)
{
    return new MarketingComponent(drivers, std::move(networker), baseUrl, gameId, platform, language, trackingHosts);
}

} // namespace Vexlin::ServicePlatform
