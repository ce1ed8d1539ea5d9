/*
 * Connects the game's interface to the SDK's call queue. Outgoing calls turn the game's value maps
 * into JSON and forward them to the queue. Events and rewards come back through a delegate, which
 * copies them into the public structs, adds a show id and calls the current listener. Show ids
 * live in one process-wide map behind a mutex: a show start writes the entry for its ad type and
 * placement, and later events and rewards for the same pair read it.
 */
#include "sdk/vokads/api/Advertising.h"

#include "sdk/vokads/api/AdsFactory.h"

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <random>

namespace vokads {

namespace {

// Guards both the id map and the generator. It is not recursive, so a function holding it must not
// call showIdForEvent, showIdForReward or resetShowIds.
std::mutex& showIdMutex()
{
    static std::mutex m;
    return m;
}

std::map<std::string, std::string>& showIds()
{
    static std::map<std::string, std::string> ids;
    return ids;
}

std::mt19937& showIdRandom()
{
    static std::mt19937 random{static_cast<std::mt19937::result_type>(std::time(nullptr))};
    return random;
}

// The caller must hold showIdMutex, since the generator is shared. Each of the ten characters
// takes two draws: the first picks digit, lower case or upper case, the second the character
// itself. With r = 7 and s = 30, 7 % 3 is 1 and 30 % 26 is 4, which gives 'e'.
std::string makeShowIdLocked()
{
    std::string id;
    for (int i = 0; i < 10; ++i) {
        const unsigned r = showIdRandom()();
        const unsigned s = showIdRandom()();
        if (r % 3 == 0)
            id += static_cast<char>('0' + s % 10);
        else if (r % 3 == 1)
            id += static_cast<char>('a' + s % 26);
        else
            id += static_cast<char>('A' + s % 26);
    }
    return id;
}

// Reseeds and clears under one lock, so no id can be made between the two steps. As the map is
// process-wide, building another AdvertisingImpl also drops the ids of shows begun through an
// earlier one.
void resetShowIds()
{
    std::lock_guard lock(showIdMutex());
    showIdRandom().seed(static_cast<std::mt19937::result_type>(std::time(nullptr)));
    showIds().clear();
}

// An empty map gives JSON null, while a map whose entries are all skipped gives an empty object.
// For example, a = LongLong 5 with b = an empty String gives an object holding only a = 5.
Json toJson(const ValueMap& map)
{
    if (map.empty())
        return nullptr;
    Json out = Json::object();
    for (const auto& [key, value] : map) {
        if (key.empty() || !value)
            continue;
        // These numbers are the codes that Value's nested classes return from type(), so both
        // sides must change together. Undefined returns 4, reaches the default and leaves its key
        // out.
        switch (value->type()) {
        case 0:
            out[key] = value->asDouble();
            break;
        case 1:
            out[key] = value->asLongLong();
            break;
        case 2:
            out[key] = value->asBool();
            break;
        case 3:
            if (!value->asString().empty())
                out[key] = value->asString();
            break;
        default:
            break;
        }
    }
    return out;
}

// The SDK's delegate on the game's side: turns events, rewards and custom actions into
// listener calls on the thread that delivers them.
class VokAdsObj : public AdvertisingDelegate {
public:
    // The store is atomic because events may be delivered on another thread while the game swaps
    // the listener. Storing null is allowed and makes the handlers below drop what they receive.
    void setListener(std::shared_ptr<IAdvertisingListener> listener) { std::atomic_store(&mListener, std::move(listener)); }

    void onPlacementEvent(const VokAdsPlacementEvent& event) override
    {
        // The local copy keeps the listener alive for the whole call even if it is replaced
        // meanwhile. Without a listener the return comes before any show id is made, so a show
        // start dropped here leaves the earlier id in place.
        std::shared_ptr<IAdvertisingListener> listener = std::atomic_load(&mListener);
        if (!listener)
            return;
        PlacementEvent out;
        out.advertisementType = event.advertisementType;
        out.placement = event.placement;
        out.status = event.status;
        if (event.error) {
            out.error.error = true;
            out.error.message = event.error->message;
        }
        std::shared_ptr<TextureInfo> texture = event.textureInfo;
        if (event.status == Status::kContentUpdated && texture && texture->getPixelData) {
            // Capturing the texture by value keeps it alive for as long as the listener holds on
            // to this function. The inner lambda takes the receiver by reference, so it relies on
            // the texture calling back before its getPixelData returns.
            out.getPixelData = [texture](const std::function<void(const std::uint8_t*)>& receiver) {
                texture->getPixelData([&receiver](const std::uint8_t* pixels) { receiver(pixels); });
            };
            out.size = static_cast<std::int32_t>(texture->size);
            out.width = static_cast<std::int32_t>(texture->width);
            out.height = static_cast<std::int32_t>(texture->height);
            out.aspectRatio = static_cast<float>(texture->aspectRatio);
            out.hasTexture = true;
        }
        // The id mutex is already released when this returns, so the listener runs without it and
        // may itself ask for show ids.
        out.showId = showIdForEvent(event.advertisementType, event.placement, event.status);
        listener->onPlacementEvent(out);
    }

    void onRewardReceived(const VokAdsReward& reward) override
    {
        std::shared_ptr<IAdvertisingListener> listener = std::atomic_load(&mListener);
        if (!listener)
            return;
        // Filled by position, so the order must match the fields of Reward. Several neighbours are
        // strings, and swapping two of them would still compile.
        Reward out{reward.identifier, reward.placement, reward.advertisementType, reward.item, reward.amount,
                   showIdForReward(reward.advertisementType, reward.placement)};
        listener->onRewardReceived(out);
    }

    void onCustomActionReceived(const VokAdsCustomAction& action) override
    {
        if (std::shared_ptr<IAdvertisingListener> listener = std::atomic_load(&mListener))
            listener->onCustomActionReceived(action.action);
    }

private:
    std::shared_ptr<IAdvertisingListener> mListener;
};

class AdvertisingImpl : public IAdvertising {
public:
    AdvertisingImpl(const std::string& jsonConfig, const ValueMap& runtimeConfig)
        : mObj(std::make_shared<VokAdsObj>())
    {
        Json runtime = toJson(runtimeConfig);
        // toJson gives null for an empty map, so an empty object is put in its place and the
        // factory always receives an object as its runtime configuration.
        mAds = createAdvertisingQueue(jsonConfig, runtime.is_null() ? Json::object() : runtime);
        mAds->setDelegate(mObj);
        resetShowIds();
    }
    // The owners' end: a configuration answer being built into the queue on another thread is
    // waited for, and a later one builds nothing, so the ads end here, on the owner's thread.
    ~AdvertisingImpl() override { mAds->close(); }

    void setListener(std::shared_ptr<IAdvertisingListener> listener) override { mObj->setListener(std::move(listener)); }
    bool isLoaded(const std::string& adType, const std::string& placement, const ValueMap& extra) override
    {
        return mAds->isLoaded(adType, placement, toJson(extra));
    }
    void load(const std::string& adType, const std::string& placement, const ValueMap& extra) override
    {
        mAds->load(adType, placement, toJson(extra));
    }
    void show(const std::string& adType, const std::string& placement, const ValueMap& extra) override
    {
        mAds->show(adType, placement, toJson(extra));
    }
    void onAdvertisementImpression(const std::string& adType, const std::string& identifier,
                                   const ValueMap& extra) override
    {
        mAds->onAdvertisementImpression(adType, identifier, toJson(extra));
    }
    void onAdvertisementClick(const std::string& adType, const std::string& identifier, const ValueMap& extra) override
    {
        mAds->onAdvertisementClick(adType, identifier, toJson(extra));
    }
    void setUserIdentifier(const std::string& identifier, const ValueMap& extra) override
    {
        mAds->setUserIdentifier(identifier, toJson(extra));
    }
    void discard(const std::string& adType, const std::string& identifier, const ValueMap& extra) override
    {
        mAds->discard(adType, identifier, toJson(extra));
    }
    void setCustomProperties(const ValueMap& properties) override { mAds->setCustomProperties(toJson(properties)); }
    std::shared_ptr<Reward> getReward(const std::string& adType, const std::string& placement) override
    {
        // Asks the queue directly instead of waiting for a delegate call. No reward becomes a null
        // pointer, and a reward fetched this way has an empty show id, unlike one delivered to the
        // listener.
        std::optional<VokAdsReward> reward = mAds->getReward(adType, placement);
        if (!reward)
            return nullptr;
        return std::make_shared<Reward>(Reward{reward->identifier, reward->placement, reward->advertisementType,
                                               reward->item, reward->amount, ""});
    }

private:
    // Declared before the queue, so it is destroyed after this object's reference to the queue is
    // released.
    std::shared_ptr<VokAdsObj> mObj;
    std::shared_ptr<QueuingAdvertising> mAds;
};

} // namespace

std::string showIdForEvent(const std::string& adType, const std::string& placement, const std::string& status)
{
    std::lock_guard lock(showIdMutex());
    const std::string key = adType + placement;
    if (status == Status::kShowStarted)
        return showIds()[key] = makeShowIdLocked();
    // Reading does not remove the entry, so a reward that arrives after the finish still finds its
    // id. If no show start was recorded for the pair, operator[] inserts an empty string and
    // returns that.
    if (status == Status::kShowFinished || status == Status::kContentUpdated)
        return showIds()[key];
    return "";
}

std::string showIdForReward(const std::string& adType, const std::string& placement)
{
    std::lock_guard lock(showIdMutex());
    return showIds()[adType + placement];
}

std::shared_ptr<IAdvertising> createAdvertising(const std::string& jsonConfig, const ValueMap& runtimeConfig,
                                                std::shared_ptr<IAdvertisingListener> listener,
                                                std::function<void*()>)
{
    // The listener is attached only after construction, so an event delivered while the
    // constructor runs finds none and is dropped.
    auto advertising = std::make_shared<AdvertisingImpl>(jsonConfig, runtimeConfig);
    advertising->setListener(std::move(listener));
    return advertising;
}

} // namespace vokads
