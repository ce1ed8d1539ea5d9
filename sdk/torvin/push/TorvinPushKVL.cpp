/*
 * Runs the push registration of the player's device and reports the notifications that arrive.
 * restore waits for the network and then for the environment's ids, after which a QZDPPushService
 * is built and a setup-complete notification is posted. The start methods make a config and pass
 * it to that client; the token, or its failure, comes back through registerWithToken and leads to
 * the registration request. Replies return here through the delegate methods, which update the
 * state and forward to the caller's delegate. mMutex guards the shared config, client and flags,
 * and it has to be recursive because several of these calls nest.
 */
#include "sdk/torvin/push/TorvinPushKVL.h"

#include <charconv>
#include <ctime>
#include <system_error>

#include <json/writer.h>

#include "sdk/torvin/base/TorvinBaseCore.h"
#include "sdk/torvin/corvane/TorvinCorvaneEnvironment.h"
#include "sdk/torvin/persistence/TorvinPersistence.h"
#include "sdk/torvin/tracking/TorvinTracking.h"
#include "sdk/torvin/network/TorvinNetwork.h"
#include "sdk/torvin/push/TorvinPushSettings.h"

namespace QZ::Torvin {

namespace {

// The key of the last reported choice in this component's cache store; restore reads what start
// wrote.
constexpr const char* kStoredDisabled = "disabled";
constexpr const char* kOpened = "NOTIFICATION_OPENED";
constexpr const char* kReceived = "NOTIFICATION_RECEIVED";

std::string CorvaneDeviceIdOrEmpty()
{
    std::shared_ptr<TorvinCorvaneEnvironmentImpl> environment = TorvinCorvaneEnvironmentImpl::getComponent();
    return environment ? environment->getQZDeviceId().value_or(std::string()) : std::string();
}

// Keeps a missing key (none) apart from a key with an empty value (an empty string).
std::optional<std::string> Find(const std::map<std::string, std::string>& map, const char* key)
{
    auto it = map.find(key);
    return it == map.end() ? std::nullopt : std::optional<std::string>(it->second);
}

} // namespace

// The core is a plain pointer and may be null; each use below checks it first.
TorvinPushKVLImpl::TorvinPushKVLImpl(TorvinBaseCore* core, TorvinPushSettings settings)
    : mCore(core), mSettings(std::move(settings))
{
}

// The flag is lowered first, so a token result that arrives later does not call into this object.
// The observers capture a plain this and so must be gone before the object is.
TorvinPushKVLImpl::~TorvinPushKVLImpl()
{
    *mAlive = false;
    TorvinNotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<TorvinPushKVLImpl> TorvinPushKVLImpl::getComponent()
{
    // Gives null when the registered component is of another type.
    return std::dynamic_pointer_cast<TorvinPushKVLImpl>(TorvinBase::getComponent(kComponentId));
}

void TorvinPushKVLImpl::setup()
{
    mBirthDateFromAgeCompliance = kNoBirthDate;
    TorvinNotificationCenter::defaultCenter().addObserver(this, kBirthDateNotification, nullptr, [this](const TorvinNotification& n) {
        std::optional<std::string> dob = Find(n.userInfo, "dob");
        // Whole decimal seconds only: "-", "1-2" or a number out of range is no date (and must
        // not throw on the notification's thread).
        int64_t seconds = 0;
        // The largest 64-bit value, 9223372036854775807, has 19 digits, so longer text cannot be a
        // usable number. Text of 19 characters can still be too large, which the parse reports.
        if (!dob || dob->empty() || dob->size() > 19)
            return;
        const char* end = dob->data() + dob->size();
        const auto [stop, failure] = std::from_chars(dob->data(), end, seconds);
        // The parse stops at the first character that does not fit: "1-2" yields 1 but stops
        // before the end, so it is refused. A leading minus is accepted, so "-86400", a day before
        // 1970, is a valid date.
        if (failure != std::errc() || stop != end)
            return;
        TorvinWrite(kTorvinLogVerbose, this, "PushKVL received AgeCompliance birthday update");
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        mBirthDateFromAgeCompliance = seconds;
    });
}

void TorvinPushKVLImpl::restore()
{
    TorvinWrite(kTorvinLogDebug, this, "restore");
    // Only a stored boolean is taken over. With nothing stored, mStoredDisabled stays as it was,
    // and if it is still unset the next start that gets as far as the comparison reports the
    // player's choice.
    if (TorvinPersistenceServiceImpl* persistence = mCore ? mCore->persistenceService() : nullptr)
        if (auto store = persistence->getPersistenceForTorvinComponent(kComponentId, kTorvinStorageCache))
            if (std::optional<Json::Value> stored = store->getValue(kStoredDisabled); stored && stored->isBool()) {
                std::lock_guard<std::recursive_mutex> lock(mMutex);
                mStoredDisabled = stored->asBool();
            }
    TorvinNetworkImpl* network = mCore ? mCore->network() : nullptr;
    if (network && network->getNetworkStatus() == kTorvinNetworkOk) {
        onNetworkStatusOK();
    } else if (!mObservingNetwork) {
        mObservingNetwork = true;
        TorvinNotificationCenter::defaultCenter().addObserver(this, TorvinNetworkImpl::kStatusChangeNotification, nullptr,
                                                              [this](const TorvinNotification&) {
                                                                  TorvinNetworkImpl* net = mCore ? mCore->network() : nullptr;
                                                                  if (!net || net->getNetworkStatus() != kTorvinNetworkOk)
                                                                      return;
                                                                  // The wait ends with the first good status: the
                                                                  // observer is removed before setup goes on, so later
                                                                  // losses and returns of the network do not run this
                                                                  // step again.
                                                                  mObservingNetwork = false;
                                                                  TorvinNotificationCenter::defaultCenter().removeObserver(
                                                                      this, TorvinNetworkImpl::kStatusChangeNotification);
                                                                  onNetworkStatusOK();
                                                              });
    }
    if (mCore && mCore->applicationLifecycle())
        mCore->applicationLifecycle()->registerApplicationLifecycleObserver(this);
}

// Ends the birth date updates from setup and the lifecycle registration from restore.
void TorvinPushKVLImpl::cleanup()
{
    TorvinWrite(kTorvinLogDebug, this, "cleanup");
    TorvinNotificationCenter::defaultCenter().removeObserver(this, kBirthDateNotification);
    if (mCore && mCore->applicationLifecycle())
        mCore->applicationLifecycle()->unregisterApplicationLifecycleObserver(this);
}

void TorvinPushKVLImpl::onNetworkStatusOK()
{
    std::shared_ptr<TorvinCorvaneEnvironmentImpl> environment = std::dynamic_pointer_cast<TorvinCorvaneEnvironmentImpl>(
        mCore ? mCore->componentManager().getComponent(TorvinCorvaneEnvironmentImpl::kComponentId) : nullptr);
    // All three ids are needed: the first two go into the client's address and body, the third
    // identifies the device. If one is missing, the observer below continues once the environment
    // has its answers.
    if (environment && environment->getProductId() && environment->getSellId() && environment->getQZDeviceId()) {
        TorvinWrite(kTorvinLogVerbose, this, "PushNotification setup starts.");
        onComponentSetupCompleted();
    } else {
        TorvinWrite(kTorvinLogVerbose, this, "PushNotification is waiting for director configuration.");
    }
    // Every later successful update builds the client again (the push server may have moved).
    if (!mObservingCorvane) {
        mObservingCorvane = true;
        TorvinNotificationCenter::defaultCenter().addObserver(
            this, TorvinCorvaneEnvironmentImpl::kStartupRequestsFinishedNotification, nullptr,
            [this](const TorvinNotification& n) {
                // A missing "result" gives none, which is not equal to "1", so such a notification
                // leaves the current client in place.
                if (Find(n.userInfo, "result") == std::string("1"))
                    onComponentSetupCompleted();
            });
    }
}

// Builds a new client from the environment's current values and swaps it in. It can run many
// times, and the config and the caller's delegate survive each swap.
void TorvinPushKVLImpl::onComponentSetupCompleted()
{
    std::shared_ptr<TorvinCorvaneEnvironmentImpl> environment = std::dynamic_pointer_cast<TorvinCorvaneEnvironmentImpl>(
        mCore ? mCore->componentManager().getComponent(TorvinCorvaneEnvironmentImpl::kComponentId) : nullptr);
    if (!environment)
        return;
    const std::string server = environment->getServerUrlWithKey("ens.url").value_or(std::string());
    const std::string game = environment->getProductId().value_or(std::string());
    const std::optional<std::string> app = environment->getSellId();
    // Missing credentials are only logged. The client is built all the same and sends no
    // authorisation header when either one is absent.
    if (!mSettings.apiKey || mSettings.apiKey->empty() || !mSettings.apiSecret || mSettings.apiSecret->empty())
        TorvinWrite(kTorvinLogVerbose, this, "Cannot find valid ApiKey and ApiSecret from configuration files(plist).");
    auto service = std::make_shared<QZDPPushService>(server, game, app, mSettings.apiKey, mSettings.apiSecret,
                                                     mCore ? mCore->network() : nullptr, this);
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        // The old client may still have requests under way. Taking its delegate away keeps their
        // late results from changing the registration status after the new client has taken over.
        if (mService)
            mService->setNotificationDelegate(nullptr);
        mService = service;
    }
    // Posted after the swap and outside the lock, so an observer that starts registration at once
    // finds the new client. Each rebuild posts it again.
    TorvinNotificationCenter::defaultCenter().post(kSetupCompleteNotification);
}

// Tells whether a start call would reach a client; it turns true with the first completed setup.
bool TorvinPushKVLImpl::hasService() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mService != nullptr;
}

// Reduces the date to year and month, so the day is not sent. The month is that of the device's
// time zone: 0 gives "1970-01" in UTC but "1969-12" in zones behind it.
std::string TorvinPushKVLImpl::birthMonth(int64_t secondsSince1970)
{
    const std::time_t seconds = static_cast<std::time_t>(secondsSince1970);
    std::tm local {};
    // Fails when the year does not fit the calendar structure; the birth month is then empty text.
    if (!localtime_r(&seconds, &local))
        return std::string();
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m", &local);
    return text;
}

// Picks the first date available: the caller's, then the one from the notification, then 0. A
// caller's 0 counts as not given.
int64_t TorvinPushKVLImpl::getValidDOB(std::optional<int64_t> birthDate) const
{
    if (birthDate && *birthDate != 0) {
        TorvinWrite(kTorvinLogVerbose, this, "getValidDOB(): Using valid DOB from PushKVL");
        return *birthDate;
    }
    // The start methods call this with the mutex already held, which works only because the mutex
    // is recursive.
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mBirthDateFromAgeCompliance == kNoBirthDate) {
        TorvinWrite(kTorvinLogVerbose, this, "getValidDOB(): Default DOB to 1/1/1970");
        return 0;
    }
    TorvinWrite(kTorvinLogVerbose, this, "getValidDOB(): Got DOB from AgeCompliance");
    return mBirthDateFromAgeCompliance;
}

void TorvinPushKVLImpl::startWithUserAlias(const std::string& alias, std::optional<int64_t> birthDate, bool sandbox,
                                           QZDPPushConnectionDelegate* delegate)
{
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        mPushDelegate = delegate;
        // Each start replaces the whole config, so a token, device id or disabled reason from an
        // earlier start does not carry over. The token is none here and arrives later through
        // registerWithToken.
        mConfig = QZDPPushConfig(alias, std::nullopt, birthMonth(getValidDOB(birthDate)), sandbox);
        mConfig->appVersion = applicationVersion();
    }
    start();
}

std::optional<std::string> TorvinPushKVLImpl::applicationVersion() const
{
    // The version the player runs, so the service can aim messages at the builds that know them.
    TorvinApplicationEnvironment* environment = mCore ? mCore->applicationEnvironment() : nullptr;
    // An empty version becomes none, so the registration body leaves the field out.
    if (!environment || environment->getApplicationVersion().empty())
        return std::nullopt;
    return environment->getApplicationVersion();
}

void TorvinPushKVLImpl::startDisabledWithUserAlias(const std::string& alias, std::optional<int64_t> birthDate, int reason,
                                                   bool sandbox, QZDPPushConnectionDelegate* delegate)
{
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        mPushDelegate = delegate;
        mConfig = QZDPPushConfig(alias, std::nullopt, birthMonth(getValidDOB(birthDate)), sandbox);
        mConfig->appVersion = applicationVersion();
        // Must come before start, which reads the flag to register at once without asking for a
        // token.
        mConfig->setDisabled(true, reason);
    }
    start();
}

// Hands the config to the client, then reports the player's choice if it differs from the last one
// reported. Without a client nothing is registered here, but the config is kept and the reporting
// still takes place.
void TorvinPushKVLImpl::start()
{
    std::shared_ptr<QZDPPushService> service;
    bool disabled = false;
    std::optional<std::string> reason;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        service = mService;
        // Both values are copied before the client runs. A token source that fails at once marks
        // the config disabled during the call below, and that must not be taken for an opt-out by
        // the player.
        disabled = mConfig->disabled;
        reason = mConfig->disabledReason;
        if (service) {
            // The token may come long after the request, so the callback holds a weak reference to
            // the flag and does nothing once the component is gone.
            std::weak_ptr<bool> alive = mAlive;
            // The lock stays held because the client works on the config itself and may write the
            // device id into it. A token source that answers at once re-enters registerWithToken
            // on this thread, which the recursive mutex permits.
            service->startWithConfig(*mConfig, std::nullopt, mSettings.tokenSource,
                                     [this, alive](std::optional<std::string> token, std::optional<std::string> error) {
                                         std::shared_ptr<bool> live = alive.lock();
                                         if (live && *live)
                                             registerWithToken(std::move(token), std::move(error));
                                     });
        }
    }
    // Only an opt-out (or opting back in) is reported to tracking, and only when it changed.
    if (disabled && reason != QZDPPushConfig::reasonText(QZDPPushConfig::kOptOut))
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        // With nothing stored, a first enabled start reports "accepted", a second one reports
        // nothing, and a later opt-out reports "declined". A device disabled for another reason
        // has returned above, so it leaves the stored choice alone.
        if (mStoredDisabled && *mStoredDisabled == disabled)
            return;
        // Updated before the notification goes out, so an observer that calls start again does not
        // cause a second report.
        mStoredDisabled = disabled;
    }
    Json::Value core(Json::objectValue);
    core["en"] = "settings";
    Json::StreamWriterBuilder writer;
    // Without indentation the text is the single line {"en":"settings"}. The notification carries
    // only strings, so the object has to travel as text.
    writer["indentation"] = "";
    TorvinNotificationCenter::defaultCenter().post(
        kTrackingLogEventNotification, nullptr,
        {{"core", Json::writeString(writer, core)}, {"type", "opt_in_pn"}, {"status", disabled ? "declined" : "accepted"}});
    // Kept for the next restore, so an unchanged choice is not reported again after the
    // application restarts.
    if (TorvinPersistenceServiceImpl* persistence = mCore ? mCore->persistenceService() : nullptr)
        if (auto store = persistence->getPersistenceForTorvinComponent(kComponentId, kTorvinStorageCache))
            store->setValue(Json::Value(disabled), kStoredDisabled);
}

void TorvinPushKVLImpl::registerWithToken(std::optional<std::string> token, std::optional<std::string> error)
{
    // A token decides the outcome even if an error text came with it.
    if (token)
        notifyPushNotificationDidRegister(*token);
    else
        notifyPushNotificationFailedToRegister(error.value_or(std::string("no token")));
}

void TorvinPushKVLImpl::notifyPushNotificationDidRegister(const std::string& deviceToken)
{
    // The lock covers both the change and the registration, since registerDevice reads the config
    // and may add the device id.
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!mConfig) {
        TorvinWrite(kTorvinLogWarn, this,
                    "Received iOS Push Notification device token but no config object found. Skipping ENS registration...");
        return;
    }
    TorvinWrite(kTorvinLogInfo, this, "Successfully received iOS Push Notification device token");
    // A token supersedes an earlier failure, so the flag is cleared and the device is registered
    // as enabled.
    mConfig->registrationIdentifier = deviceToken;
    mConfig->disabled = false;
    // Cleared directly because setDisabled(false, ...) would keep the old text, and
    // getDisableStatus would go on returning it.
    mConfig->disabledReason.reset();
    if (mService)
        mService->registerDevice(*mConfig);
}

void TorvinPushKVLImpl::notifyPushNotificationFailedToRegister(const std::string& error)
{
    TorvinWrite(kTorvinLogInfo, this, "Failed to get iOS Push Notifications device token! Error: " + error);
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!mConfig)
        return;
    // The failure is registered too, so the service learns that this device cannot be reached.
    // mStoredDisabled is left alone, because the player has not opted out.
    mConfig->setDisabled(true, QZDPPushConfig::kClientRegisterFailure);
    if (mService)
        mService->registerDevice(*mConfig);
}

// True after a successful registration answer, until connectionError clears it.
bool TorvinPushKVLImpl::getRegistrationStatus() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mRegistrationStatus;
}

// None means there is no config yet or no reason was set.
std::optional<std::string> TorvinPushKVLImpl::getDisableStatus() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mConfig ? mConfig->disabledReason : std::nullopt;
}

void TorvinPushKVLImpl::receivedRegistrationData(const std::string& body, long statusCode)
{
    QZDPPushConnectionDelegate* delegate = nullptr;
    Json::Value parameters(Json::objectValue);
    {
        // The values are copied under the lock and the delegate is called after this block
        // releases it, so a slow delegate does not hold up other threads here.
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        delegate = mPushDelegate;
        parameters["TORVINSTANDARD::KEY_PN_DATE_OF_BIRTH"] =
            mConfig ? mConfig->dateOfBirth.value_or(std::string()) : std::string();
        parameters["TORVINSTANDARD::KEY_PN_DISABLED_FLAG"] = mConfig && mConfig->disabled ? "true" : "false";
    }
    if (delegate)
        delegate->receivedRegistrationData(body, statusCode);
    // Every answered registration is reported, the refused ones too: the disabled flag and the
    // status say what the service now knows of this device.
    if (std::shared_ptr<TorvinTracking> tracking = TorvinTracking::getComponent()) {
        parameters["TORVINSTANDARD::KEY_PN_DEVICE_ID"] = CorvaneDeviceIdOrEmpty();
        tracking->logEvent("TORVINSTANDARD::PN_DEVICE_REGISTERED", parameters);
    }
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Set last: a delegate that asks getRegistrationStatus during its callback still gets the
    // previous value.
    mRegistrationStatus = statusCode >= 200 && statusCode <= 299;
}

void TorvinPushKVLImpl::connectionError(const TorvinError& error)
{
    QZDPPushConnectionDelegate* delegate = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        // Unlike after a successful reply, the status changes before the delegate is called, so
        // the delegate already sees false.
        mRegistrationStatus = false;
        delegate = mPushDelegate;
    }
    if (delegate)
        delegate->connectionError(error);
}

void TorvinPushKVLImpl::receivedEventTrackingResponse(const std::string& body, long statusCode)
{
    if (QZDPPushConnectionDelegate* delegate = mPushDelegate)
        delegate->receivedEventTrackingResponse(body, statusCode);
}

void TorvinPushKVLImpl::receivedInAppNotificationResponse(const std::string& body, long statusCode)
{
    if (QZDPPushConnectionDelegate* delegate = mPushDelegate)
        delegate->receivedInAppNotificationResponse(body, statusCode);
}

void TorvinPushKVLImpl::onPushNotificationReceivedWithUserInfo(const std::map<std::string, std::string>& userInfo)
{
    TorvinWrite(kTorvinLogInfo, this, "Push Notification has been received!");
    // The application's state at this moment decides whether the notification counts as opened or
    // received.
    trackPNReceivedByApplication(mApplicationState, userInfo);
}

// Active and inactive both count as opened, background as received. Any other number gives none,
// and then no event is sent to the push service.
std::optional<std::string> TorvinPushKVLImpl::stateToString(int applicationState)
{
    switch (applicationState) {
    case kActive:
    case kInactive: return std::string(kOpened);
    case kBackground: return std::string(kReceived);
    default: return std::nullopt;
    }
}

// The flag works as two bits, 1 for opened and 2 for received, so 3 lets both through and 0
// neither.
bool TorvinPushKVLImpl::shouldSendTrackingState(const std::string& state, int flag)
{
    switch (flag) {
    case 1: return state == kOpened;
    case 2: return state == kReceived;
    case 3: return true;
    default: return false;
    }
}

// Reads from the notification which events its sender wants. Only 0, 1 and 2 are taken as given; a
// missing or unusable value means 3, both events.
int TorvinPushKVLImpl::trackingFlag(const std::map<std::string, std::string>& userInfo)
{
    std::optional<std::string> events = Find(userInfo, "ensEvents");
    if (!events)
        return 3;
    int flag = -1;
    // These checks keep stoi from throwing. At most nine characters stay within an int (999999999
    // is below 2147483647), a minus may stand only in front, and "-" alone has no digits.
    if (!events->empty() && events->size() < 10 && events->find_first_not_of("-0123456789") == std::string::npos &&
        events->find('-', 1) == std::string::npos && *events != "-")
        flag = std::stoi(*events);
    // So "0" gives 0 and "2" gives 2, while "7", "-1", "abc" and an empty value all give 3.
    return flag < 0 || flag > 2 ? 3 : flag;
}

// Reports one notification to two places that do not depend on each other: the push service,
// filtered by state and flag, and the tracking component, which gets it whatever the state and
// flag are.
void TorvinPushKVLImpl::trackPNReceivedByApplication(int applicationState, const std::map<std::string, std::string>& userInfo)
{
    const std::optional<std::string> state = stateToString(applicationState);
    const std::optional<std::string> pushId = Find(userInfo, "pushId");
    const std::optional<std::string> pnType = Find(userInfo, "pnType");
    std::shared_ptr<QZDPPushService> service;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        // The copy keeps the client alive for the call below even if a rebuild replaces it
        // meanwhile, and lets the request start without holding the lock.
        service = mService;
    }
    // The push service needs the id, the type and a known state; if one is missing the event is
    // skipped, but the tracking below still runs.
    if (state && pushId && pnType && service && shouldSendTrackingState(*state, trackingFlag(userInfo)))
        service->sendTrackingEvent(*pushId, *pnType, *state);
    std::shared_ptr<TorvinTracking> tracking = TorvinTracking::getComponent();
    if (!tracking)
        return;
    // The two ids are handled separately, so a notification with both a messageId and a pushId
    // logs two events of the same name, the second with type and device id.
    if (std::optional<std::string> messageId = Find(userInfo, "messageId")) {
        Json::Value parameters(Json::objectValue);
        parameters["TORVINSTANDARD::KEY_PN_MESSAGE_ID"] = *messageId;
        tracking->logEvent("TORVINSTANDARD::PN_SHOWN_TO_USER", parameters);
    }
    if (pushId) {
        Json::Value parameters(Json::objectValue);
        parameters["TORVINSTANDARD::KEY_PN_MESSAGE_ID"] = *pushId;
        // A missing type is logged as empty text, so the parameter is present in each of these
        // events.
        parameters["TORVINSTANDARD::KEY_PN_MESSAGE_TYPE"] = pnType.value_or(std::string());
        parameters["TORVINSTANDARD::KEY_PN_DEVICE_ID"] = CorvaneDeviceIdOrEmpty();
        tracking->logEvent("TORVINSTANDARD::PN_SHOWN_TO_USER", parameters);
    }
}

} // namespace QZ::Torvin
