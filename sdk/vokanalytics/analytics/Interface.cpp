/*
 * Bridges the game's value maps and plain types to the Json-based analytics object.
 * createVokAnalytics builds the instance through the factory and wraps it in VokAnalyticsLinux,
 * whose constructor makes sure there is an analytics object to call. From then on each call goes
 * to that one shared object, either directly or, for the typed game events, through
 * VokAnalyticsHelpers. Maps pass through toDictionary on the way in, and its null result for
 * "nothing given" is what callers here must allow for.
 */
#include "sdk/vokanalytics/analytics/Interface.h"

#include "sdk/vokanalytics/analytics/Factory.h"
#include "sdk/vokanalytics/analytics/Helpers.h"

namespace vokanalytics {

// Copies the map entry by entry, choosing the getter by the value's type code. For example, {"":
// 5, "a": "", "b": 0, "c": false} gives {"b": 0, "c": false}: zero and false are real values and
// stay, while the unnamed entry and the empty text go.
Json toDictionary(const ValueMap& map)
{
    // Starts as an object, so that emptiness can be tested at the end whatever was skipped.
    Json out = Json::object();
    for (const auto& [key, value] : map) {
        // An entry without a name is dropped before its value is looked at.
        if (key.empty())
            continue;
        // The codes must stay in step with getType() in the Value classes. A getter that doesn't
        // match the type answers 0, false or "", so a wrong pairing would log a wrong value
        // without any error.
        switch (value->getType()) {
        case 0:
            out[key] = value->getDouble();
            break;
        // Integers keep their own case rather than going through double, which can't hold every
        // 64-bit value exactly: 9007199254740993 would become 9007199254740992.
        case 1:
            out[key] = value->getLongLong();
            break;
        case 2:
            out[key] = value->getBool();
            break;
        case 3:
            // An empty text means "not given", so its key is left out instead of being sent with
            // an empty value.
            if (!value->getString().empty())
                out[key] = value->getString();
            break;
        // Undefined (code 4) ends here, as would any new type code without a case of its own: the
        // key is left out.
        default:
            break;
        }
    }
    // Null rather than {} tells callers that nothing usable was given. setCustomProperties and
    // createVokAnalytics both depend on this.
    return out.empty() ? Json() : out;
}

// The second initializer reads the member mInstance, since the parameter has been moved from by
// then. This works because mInstance is declared before mAnalytics in the class; members are
// initialized in declaration order, so that order must stay.
VokAnalyticsLinux::VokAnalyticsLinux(std::unique_ptr<VokAnalyticsInstance> instance)
    : mInstance(std::move(instance))
    , mAnalytics(mInstance ? mInstance->analytics : nullptr)
{
    // With no instance, or an instance without analytics, a default-made object takes its place.
    // The other methods therefore dereference mAnalytics without a null check.
    if (!mAnalytics)
        mAnalytics = std::make_shared<VokAnalytics>();
}

// Defined here and not in the header, where VokAnalyticsInstance is only forward declared:
// destroying the unique_ptr needs the complete type.
VokAnalyticsLinux::~VokAnalyticsLinux()
{
    // This object's reference is given up first, so it no longer keeps the analytics object alive
    // while the instance is torn down.
    mAnalytics.reset();
    mInstance.reset();
}

void VokAnalyticsLinux::logEvent(const std::string& n, const std::string& st1, const std::string& st2,
                                 const std::string& st3, long long v, long long l, const ValueMap& data)
{
    // Only the map is converted; texts and numbers go on as given, and a map without usable
    // entries arrives as null.
    mAnalytics->logEvent(n, st1, st2, st3, v, l, toDictionary(data));
}

void VokAnalyticsLinux::setUserIdentifier(const std::string& id)
{
    mAnalytics->setUserIdentifier(id);
}

void VokAnalyticsLinux::setCustomProperties(const ValueMap& properties)
{
    // A map that is empty, or holds only skipped entries, converts to null and is not passed on.
    // Such a call therefore changes nothing and can't be used to clear properties.
    const Json dictionary = toDictionary(properties);
    if (dictionary.is_object())
        mAnalytics->setCustomProperties(dictionary);
}

// Reduces each property to a Boolean value, whatever its Json type was.
ValueMap VokAnalyticsLinux::getCustomProperties()
{
    ValueMap out;
    // Held in a named variable because items() only refers to the Json it is called on, which has
    // to outlive the loop.
    const Json properties = mAnalytics->getCustomProperties();
    for (const auto& [key, value] : properties.items())
        out[key] = ValueHandle(value.is_boolean() ? value.get<bool>() : (value.is_number() && value.get<double>() != 0));
    return out;
}

std::string VokAnalyticsLinux::getAnalyticsDeviceIdentifier()
{
    return mAnalytics->analyticsDeviceIdentifier();
}

std::string VokAnalyticsLinux::getAnalyticsApplicationName()
{
    return mAnalytics->analyticsApplicationName();
}

std::string VokAnalyticsLinux::getAnalyticsEnvironment()
{
    return mAnalytics->analyticsEnvironment();
}

std::string VokAnalyticsLinux::getRevenueIdentifier()
{
    return mAnalytics->revenueIdentifier();
}

std::string VokAnalyticsLinux::getSessionIdentifier()
{
    return mAnalytics->sessionIdentifier();
}

std::shared_ptr<GeoLocation> VokAnalyticsLinux::getGeoLocation()
{
    // Without a location the caller gets a null pointer and must test for it. With one, a missing
    // address or country becomes an empty string, so a result with only the country known is {"",
    // "DE"}.
    const std::optional<VokAnalyticsGeoLocation> location = mAnalytics->getGeoLocation();
    if (!location)
        return nullptr;
    return std::make_shared<GeoLocation>(
        GeoLocation{location->ipAddress.value_or(""), location->countryCode.value_or("")});
}

// The type code is forwarded without a check here, and the data follows the same null-when-empty
// rule as event data.
void VokAnalyticsLinux::perfSampleStart(const std::string& name, int type, const ValueMap& data)
{
    mAnalytics->perfSampleStart(name, type, toDictionary(data));
}

// The answer is the analytics object's own, returned unchanged.
bool VokAnalyticsLinux::perfSampleAction(const std::string& name, int action)
{
    return mAnalytics->perfSampleAction(name, action);
}

VokPerfMeasure VokAnalyticsLinux::perfGetValues()
{
    return mAnalytics->perfGetValues();
}

void VokAnalyticsLinux::perfSampleEnd(const std::string& name, const ValueMap& data)
{
    mAnalytics->perfSampleEnd(name, toDictionary(data));
}

// The long long balances and play time become std::int64_t in the helper call, which loses
// nothing, as both are 64 bits wide here. The helper takes the analytics object by reference and
// doesn't share in owning it.
void VokAnalyticsLinux::logInAppPurchase(double usd, const std::string& sku, const std::string& missionIdentifier,
                                         const std::string& missionType, const std::string& missionTier,
                                         long long hcBalance, long long scBalance, long long secondsInGame,
                                         const ValueMap& userData)
{
    VokAnalyticsHelpers::logInAppPurchaseTo(*mAnalytics, usd, sku, missionIdentifier, missionType, missionTier,
                                            hcBalance, scBalance, secondsInGame, toDictionary(userData));
}

// The step number goes before the play time in the helper as well; both are integers, so the
// compiler wouldn't notice a swap.
void VokAnalyticsLinux::logTutorialStepCompleted(const std::string& stepName, long long stepNumber,
                                                 long long secondsInGame, const ValueMap& userData)
{
    VokAnalyticsHelpers::logTutorialStepCompletedTo(*mAnalytics, stepName, stepNumber, secondsInGame,
                                                    toDictionary(userData));
}

void VokAnalyticsLinux::logMissionStarted(const std::string& missionIdentifier, const std::string& missionType,
                                          const std::string& missionTier, long long hcBalance, long long scBalance,
                                          long long secondsInGame, const ValueMap& userData)
{
    VokAnalyticsHelpers::logMissionStartedTo(*mAnalytics, missionIdentifier, missionType, missionTier, hcBalance,
                                             scBalance, secondsInGame, toDictionary(userData));
}

// The failure reason stays in front of the mission texts, in the helper's order.
void VokAnalyticsLinux::logMissionFailed(const std::string& failureReason, const std::string& missionIdentifier,
                                         const std::string& missionType, const std::string& missionTier,
                                         long long hcBalance, long long scBalance, long long secondsInGame,
                                         const ValueMap& userData)
{
    VokAnalyticsHelpers::logMissionFailedTo(*mAnalytics, failureReason, missionIdentifier, missionType, missionTier,
                                            hcBalance, scBalance, secondsInGame, toDictionary(userData));
}

void VokAnalyticsLinux::logMissionCompleted(const std::string& missionIdentifier, const std::string& missionType,
                                            const std::string& missionTier, long long hcBalance, long long scBalance,
                                            long long secondsInGame, const ValueMap& userData)
{
    VokAnalyticsHelpers::logMissionCompletedTo(*mAnalytics, missionIdentifier, missionType, missionTier, hcBalance,
                                               scBalance, secondsInGame, toDictionary(userData));
}

// Six texts in a row are matched by position alone: currency, item, category, then mission
// identifier, type and tier. A change to either parameter list has to be made in both.
void VokAnalyticsLinux::logCurrencySink(long long amount, const std::string& currencyName, const std::string& item,
                                        const std::string& itemCategory, const std::string& missionIdentifier,
                                        const std::string& missionType, const std::string& missionTier,
                                        long long hcBalance, long long scBalance, long long secondsInGame,
                                        const ValueMap& userData)
{
    VokAnalyticsHelpers::logCurrencySinkTo(*mAnalytics, amount, currencyName, item, itemCategory, missionIdentifier,
                                           missionType, missionTier, hcBalance, scBalance, secondsInGame,
                                           toDictionary(userData));
}

// Differs from logCurrencySink only in the helper called and in the second and third texts, which
// are the source and its type.
void VokAnalyticsLinux::logCurrencySource(long long amount, const std::string& currencyName, const std::string& source,
                                          const std::string& sourceType, const std::string& missionIdentifier,
                                          const std::string& missionType, const std::string& missionTier,
                                          long long hcBalance, long long scBalance, long long secondsInGame,
                                          const ValueMap& userData)
{
    VokAnalyticsHelpers::logCurrencySourceTo(*mAnalytics, amount, currencyName, source, sourceType, missionIdentifier,
                                             missionType, missionTier, hcBalance, scBalance, secondsInGame,
                                             toDictionary(userData));
}

// Adds no waiting of its own: the caller has to keep asking the returned check until it answers
// true.
std::function<bool()> VokAnalyticsLinux::submitKeptRecords()
{
    return mAnalytics->submitKeptRecords();
}

// Pairs with applicationWillEnterForeground: the host's two transitions become suspended() and
// resumed() on the same object.
void VokAnalyticsLinux::applicationDidEnterBackground()
{
    mAnalytics->suspended();
}

void VokAnalyticsLinux::applicationWillEnterForeground()
{
    mAnalytics->resumed();
}

// The time is passed on in seconds, without conversion.
void VokAnalyticsLinux::frameDrawn(double timestampSeconds)
{
    mAnalytics->frameDrawn(timestampSeconds);
}

void VokAnalyticsLinux::applicationReceivedMemoryWarning() { mAnalytics->memoryWarningReceived(); }

void VokAnalyticsLinux::logAdvertisementOpportunity(const std::string& placement, const std::string& rewardItem,
                                                    long long rewardAmount, bool missed, const ValueMap& userData)
{
    VokAnalyticsHelpers::logAdvertisementOpportunityTo(*mAnalytics, placement, rewardItem, rewardAmount, missed,
                                                       toDictionary(userData));
}

// The host is taken by value and moved on to the factory, while the bus is handed over as a plain
// pointer that may be null. If the factory yields a null instance, the constructor's fallback
// still gives the caller a working object.
std::shared_ptr<IVokAnalytics> createVokAnalytics(const std::string& jsonConfig, const ValueMap& runtimeConfig,
                                                  VokAnalyticsHost host, vokcentralservices::VokEventBus* bus)
{
    Json runtime = toDictionary(runtimeConfig);
    // toDictionary answers null for an empty map, so null is turned back into an empty object here
    // and the factory receives an object in both cases.
    return std::make_shared<VokAnalyticsLinux>(
        VokAnalyticsFactory::createVokAnalytics(jsonConfig, runtime.is_null() ? Json::object() : runtime,
                                                std::move(host), bus));
}

} // namespace vokanalytics
