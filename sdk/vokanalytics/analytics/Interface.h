#pragma once
#include "sdk/vokanalytics/analytics/VokAnalytics.h"
#include "sdk/vokanalytics/analytics/VokAnalyticsReal.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace vokcentralservices {
class VokEventBus;
}

namespace vokanalytics {

struct VokAnalyticsInstance;

// The values the game hands the SDK: type codes 0 Double, 1 LongLong, 2 Boolean, 3 String,
// 4 Undefined. Each value answers its own getter and every other with 0, false or "".
namespace Value {

class Type {
public:
    virtual ~Type() = default;
    virtual int getType() const = 0;
    virtual double getDouble() const { return 0.0; }
    virtual long long getLongLong() const { return 0; }
    virtual bool getBool() const { return false; }
    virtual std::string getString() const { return {}; }
};

class Double : public Type {
public:
    explicit Double(double v) : mValue(v) {}
    int getType() const override { return 0; }
    double getDouble() const override { return mValue; }

private:
    double mValue;
};

class LongLong : public Type {
public:
    explicit LongLong(long long v) : mValue(v) {}
    int getType() const override { return 1; }
    long long getLongLong() const override { return mValue; }

private:
    long long mValue;
};

class Boolean : public Type {
public:
    explicit Boolean(bool v) : mValue(v) {}
    int getType() const override { return 2; }
    bool getBool() const override { return mValue; }

private:
    bool mValue;
};

class String : public Type {
public:
    explicit String(std::string v) : mValue(std::move(v)) {}
    int getType() const override { return 3; }
    std::string getString() const override { return mValue; }

private:
    std::string mValue;
};

class Undefined : public Type {
public:
    int getType() const override { return 4; }
};

} // namespace Value

// A handle on a value; made without one it holds an Undefined value.
class ValueHandle {
public:
    ValueHandle() : mValue(std::make_shared<Value::Undefined>()) {}
    ValueHandle(double v) : mValue(std::make_shared<Value::Double>(v)) {}
    ValueHandle(long long v) : mValue(std::make_shared<Value::LongLong>(v)) {}
    ValueHandle(int v) : mValue(std::make_shared<Value::LongLong>(v)) {}
    ValueHandle(bool v) : mValue(std::make_shared<Value::Boolean>(v)) {}
    ValueHandle(std::string v) : mValue(std::make_shared<Value::String>(std::move(v))) {}
    ValueHandle(const char* v) : mValue(std::make_shared<Value::String>(v ? v : "")) {}
    const Value::Type& operator*() const { return *mValue; }
    const Value::Type* operator->() const { return mValue.get(); }

private:
    std::shared_ptr<const Value::Type> mValue;
};

using ValueMap = std::map<std::string, ValueHandle>;

struct GeoLocation {
    std::string ipAddress;
    std::string countryCode;
};

// The game's view of the analytics SDK. Empty strings and maps mean "not given".
class IVokAnalytics {
public:
    virtual ~IVokAnalytics() = default;
    virtual void logEvent(const std::string& n, const std::string& st1, const std::string& st2, const std::string& st3,
                          long long v, long long l, const ValueMap& data) = 0;
    virtual void setUserIdentifier(const std::string& id) = 0;
    virtual void setCustomProperties(const ValueMap& properties) = 0;
    // The privacy choices kept: "usageSharing", and "internalTargetedAds" once it was chosen.
    virtual ValueMap getCustomProperties() = 0;
    virtual std::string getAnalyticsDeviceIdentifier() = 0;
    virtual std::string getAnalyticsApplicationName() = 0;
    virtual std::string getAnalyticsEnvironment() = 0;
    virtual std::string getRevenueIdentifier() = 0;
    virtual std::string getSessionIdentifier() = 0;
    virtual std::shared_ptr<GeoLocation> getGeoLocation() = 0;
    virtual void perfSampleStart(const std::string& name, int type, const ValueMap& data) = 0;
    virtual bool perfSampleAction(const std::string& name, int action) = 0;
    virtual VokPerfMeasure perfGetValues() = 0;
    virtual void perfSampleEnd(const std::string& name, const ValueMap& data) = 0;
    virtual void logInAppPurchase(double usd, const std::string& sku, const std::string& missionIdentifier,
                                  const std::string& missionType, const std::string& missionTier, long long hcBalance,
                                  long long scBalance, long long secondsInGame, const ValueMap& userData) = 0;
    virtual void logTutorialStepCompleted(const std::string& stepName, long long stepNumber, long long secondsInGame,
                                          const ValueMap& userData) = 0;
    virtual void logMissionStarted(const std::string& missionIdentifier, const std::string& missionType,
                                   const std::string& missionTier, long long hcBalance, long long scBalance,
                                   long long secondsInGame, const ValueMap& userData) = 0;
    virtual void logMissionFailed(const std::string& failureReason, const std::string& missionIdentifier,
                                  const std::string& missionType, const std::string& missionTier, long long hcBalance,
                                  long long scBalance, long long secondsInGame, const ValueMap& userData) = 0;
    virtual void logMissionCompleted(const std::string& missionIdentifier, const std::string& missionType,
                                     const std::string& missionTier, long long hcBalance, long long scBalance,
                                     long long secondsInGame, const ValueMap& userData) = 0;
    virtual void logCurrencySink(long long amount, const std::string& currencyName, const std::string& item,
                                 const std::string& itemCategory, const std::string& missionIdentifier,
                                 const std::string& missionType, const std::string& missionTier, long long hcBalance,
                                 long long scBalance, long long secondsInGame, const ValueMap& userData) = 0;
    virtual void logCurrencySource(long long amount, const std::string& currencyName, const std::string& source,
                                   const std::string& sourceType, const std::string& missionIdentifier,
                                   const std::string& missionType, const std::string& missionTier, long long hcBalance,
                                   long long scBalance, long long secondsInGame, const ValueMap& userData) = 0;
    virtual void logAdvertisementOpportunity(const std::string& placement, const std::string& rewardItem,
                                             long long rewardAmount, bool missed, const ValueMap& userData) = 0;
    // The program is quitting: the kept records are sent now; the check answers true once that
    // submission is done (sent, or kept for the next launch).
    virtual std::function<bool()> submitKeptRecords() = 0;
    // The application's life cycle as the host sees it: it went to the background, it is coming
    // back to the foreground (each ends or starts an analytics session), and a frame was drawn at
    // `timestampSeconds` of a steady clock (the frame-rate sampling).
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void frameDrawn(double timestampSeconds) = 0;
    // The system warned that memory runs low. The run's count is kept until the application
    // leaves the foreground: a run that ends without leaving it (killed, crashed) reports its
    // warnings at the next launch.
    virtual void applicationReceivedMemoryWarning() = 0;
};

// The values of a map as the SDK's dictionary: entries with an empty key, Undefined values and
// empty strings are left out; null for an empty result.
Json toDictionary(const ValueMap& map);

// The interface's one implementation on this platform: converts and forwards every call.
class VokAnalyticsLinux : public IVokAnalytics {
public:
    explicit VokAnalyticsLinux(std::unique_ptr<VokAnalyticsInstance> instance);
    ~VokAnalyticsLinux() override;

    void logEvent(const std::string& n, const std::string& st1, const std::string& st2, const std::string& st3,
                  long long v, long long l, const ValueMap& data) override;
    void setUserIdentifier(const std::string& id) override;
    void setCustomProperties(const ValueMap& properties) override;
    ValueMap getCustomProperties() override;
    std::string getAnalyticsDeviceIdentifier() override;
    std::string getAnalyticsApplicationName() override;
    std::string getAnalyticsEnvironment() override;
    std::string getRevenueIdentifier() override;
    std::string getSessionIdentifier() override;
    std::shared_ptr<GeoLocation> getGeoLocation() override;
    void perfSampleStart(const std::string& name, int type, const ValueMap& data) override;
    bool perfSampleAction(const std::string& name, int action) override;
    VokPerfMeasure perfGetValues() override;
    void perfSampleEnd(const std::string& name, const ValueMap& data) override;
    void logInAppPurchase(double usd, const std::string& sku, const std::string& missionIdentifier,
                          const std::string& missionType, const std::string& missionTier, long long hcBalance,
                          long long scBalance, long long secondsInGame, const ValueMap& userData) override;
    void logTutorialStepCompleted(const std::string& stepName, long long stepNumber, long long secondsInGame,
                                  const ValueMap& userData) override;
    void logMissionStarted(const std::string& missionIdentifier, const std::string& missionType,
                           const std::string& missionTier, long long hcBalance, long long scBalance,
                           long long secondsInGame, const ValueMap& userData) override;
    void logMissionFailed(const std::string& failureReason, const std::string& missionIdentifier,
                          const std::string& missionType, const std::string& missionTier, long long hcBalance,
                          long long scBalance, long long secondsInGame, const ValueMap& userData) override;
    void logMissionCompleted(const std::string& missionIdentifier, const std::string& missionType,
                             const std::string& missionTier, long long hcBalance, long long scBalance,
                             long long secondsInGame, const ValueMap& userData) override;
    void logCurrencySink(long long amount, const std::string& currencyName, const std::string& item,
                         const std::string& itemCategory, const std::string& missionIdentifier,
                         const std::string& missionType, const std::string& missionTier, long long hcBalance,
                         long long scBalance, long long secondsInGame, const ValueMap& userData) override;
    void logCurrencySource(long long amount, const std::string& currencyName, const std::string& source,
                           const std::string& sourceType, const std::string& missionIdentifier,
                           const std::string& missionType, const std::string& missionTier, long long hcBalance,
                           long long scBalance, long long secondsInGame, const ValueMap& userData) override;
    void logAdvertisementOpportunity(const std::string& placement, const std::string& rewardItem,
                                     long long rewardAmount, bool missed, const ValueMap& userData) override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void frameDrawn(double timestampSeconds) override;
    void applicationReceivedMemoryWarning() override;
    std::function<bool()> submitKeptRecords() override;

    // The analytics object behind the face (the host's life-cycle calls and tests).
    VokAnalytics& analytics() { return *mAnalytics; }

private:
    std::unique_ptr<VokAnalyticsInstance> mInstance;
    std::shared_ptr<VokAnalytics> mAnalytics;
};

// Makes the SDK from the game's configuration text and runtime values on this platform's host.
std::shared_ptr<IVokAnalytics> createVokAnalytics(const std::string& jsonConfig, const ValueMap& runtimeConfig,
                                                  VokAnalyticsHost host, vokcentralservices::VokEventBus* bus = nullptr);

} // namespace vokanalytics
