/*
 * Declares the values, events and rewards that cross between the game and the SDK, and the two
 * interfaces they travel through. The game passes options as maps of tagged values and receives
 * plain structs in its listener. Ad type and placement together tie a show, its later events and
 * its reward to one show id.
 */
#pragma once
// The ads SDK as the game sees it: one interface made by createAdvertising, results through the
// game's listener. Every shown ad gets a show id that its later events and its reward carry.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace vokads {

// Only a scope for the value classes below; maps hold pointers to Value::Type, never a Value.
class Value {
public:
    // A tagged value: type() says which accessor is meaningful. The others return zero, false or
    // an empty string and do not convert, so LongLong(5).asDouble() is 0.0. Check type() before
    // reading.
    class Type {
    public:
        virtual ~Type() = default;
        virtual int type() const = 0;
        virtual double asDouble() const { return 0.0; }
        virtual long long asLongLong() const { return 0; }
        virtual bool asBool() const { return false; }
        virtual std::string asString() const { return {}; }
    };
    class Double : public Type {
    public:
        explicit Double(double v) : mValue(v) {}
        int type() const override { return 0; }
        double asDouble() const override { return mValue; }

    private:
        double mValue;
    };
    class LongLong : public Type {
    public:
        explicit LongLong(long long v) : mValue(v) {}
        int type() const override { return 1; }
        long long asLongLong() const override { return mValue; }

    private:
        long long mValue;
    };
    class Boolean : public Type {
    public:
        explicit Boolean(bool v) : mValue(v) {}
        int type() const override { return 2; }
        bool asBool() const override { return mValue; }

    private:
        bool mValue;
    };
    class String : public Type {
    public:
        explicit String(std::string v) : mValue(std::move(v)) {}
        int type() const override { return 3; }
        std::string asString() const override { return mValue; }

    private:
        std::string mValue;
    };
    // Overrides no accessor, so it carries a tag and no data. Conversion to JSON skips it, just as
    // it skips a null pointer in the map.
    class Undefined : public Type {
    public:
        int type() const override { return 4; }
    };
};

using ValueMap = std::map<std::string, std::shared_ptr<Value::Type>>;

// Built by position in the implementation, so adding or reordering fields means updating those
// places too.
struct Reward {
    std::string identifier;
    std::string placement;
    std::string advertisementType;
    std::string item;
    std::int64_t amount = 0;
    // Filled for rewards delivered to the listener, and empty for those returned by getReward.
    std::string showId;
};

struct PlacementEvent {
    struct Error {
        // False means the event came without an error, and the message is then empty.
        bool error = false;
        std::string message;
    };
    std::string advertisementType;
    std::string placement;
    std::string status;
    Error error;
    std::int32_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    float aspectRatio = 0;
    // Set only for a content update whose texture can supply pixels. Otherwise the sizes and ratio
    // above stay 0.
    bool hasTexture = false;
    // Empty unless hasTexture is true, and calling an empty std::function throws
    // std::bad_function_call, so test the flag first. The pixels are handed to the receiver passed
    // in, not returned.
    std::function<void(const std::function<void(const std::uint8_t*)>&)> getPixelData;
    std::string showId;
};

// Methods run on the thread that delivers the event, so an implementation must guard any state it
// shares with other threads. The SDK object holds the listener strongly: a listener that in turn
// owns the IAdvertising forms a cycle that keeps both alive until the listener is replaced.
class IAdvertisingListener {
public:
    virtual ~IAdvertisingListener() = default;
    virtual void onCustomActionReceived(const std::string& action) = 0;
    virtual void onPlacementEvent(const PlacementEvent& event) = 0;
    virtual void onRewardReceived(const Reward& reward) = 0;
};

// In the calls below an empty extra or properties map is forwarded as JSON null, and entries with
// an empty key or an empty string value are left out.
class IAdvertising {
public:
    virtual ~IAdvertising() = default;
    // Replaces the earlier listener; null stops delivery, and events arriving meanwhile are not
    // kept for a later one.
    virtual void setListener(std::shared_ptr<IAdvertisingListener> listener) = 0;
    virtual bool isLoaded(const std::string& adType, const std::string& placement, const ValueMap& extra) = 0;
    virtual void load(const std::string& adType, const std::string& placement, const ValueMap& extra) = 0;
    virtual void show(const std::string& adType, const std::string& placement, const ValueMap& extra) = 0;
    virtual void onAdvertisementImpression(const std::string& adType, const std::string& identifier,
                                           const ValueMap& extra) = 0;
    virtual void onAdvertisementClick(const std::string& adType, const std::string& identifier,
                                      const ValueMap& extra) = 0;
    virtual void setUserIdentifier(const std::string& identifier, const ValueMap& extra) = 0;
    virtual void discard(const std::string& adType, const std::string& identifier, const ValueMap& extra) = 0;
    virtual void setCustomProperties(const ValueMap& properties) = 0;
    // Null when there is no reward. Otherwise the caller gets its own copy.
    virtual std::shared_ptr<Reward> getReward(const std::string& adType, const std::string& placement) = 0;
};

// `rootViewGetter` returns the platform's view to present ads on (passed through unchanged).
std::shared_ptr<IAdvertising> createAdvertising(const std::string& jsonConfig, const ValueMap& runtimeConfig,
                                                std::shared_ptr<IAdvertisingListener> listener,
                                                std::function<void*()> rootViewGetter);

// The show id of (ad type, placement) for a status: a new id on "showStarted", the current one
// on "showFinished" and "contentUpdated", none for other statuses.
std::string showIdForEvent(const std::string& adType, const std::string& placement, const std::string& status);
// Gives the id of the latest recorded show start for the pair, and the same one on repeated calls.
// It is empty if there has been none since the ids were last reset.
std::string showIdForReward(const std::string& adType, const std::string& placement);

} // namespace vokads
