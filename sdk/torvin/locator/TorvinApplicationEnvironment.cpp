#include "sdk/torvin/base/TorvinApplicationEnvironment.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <thread>
#include <json/reader.h>
#include <json/writer.h>
#include <openssl/rand.h>
#include <unicode/uloc.h>

#include "TavoAppFramework/app/MachineDriver.h"
#include "TavoAppFramework/app/PrivateFileDriver.h"
#include "sdk/torvin/base/TorvinBaseCore.h"
#include "sdk/torvin/base/TorvinRunLoop.h"
#include "sdk/torvin/network/TorvinCorvaneGateway.h"
#include "sdk/torvin/network/TorvinNetwork.h"
#include "sdk/torvin/persistence/TorvinKeychainWrapper.h"
#include "sdk/torvin/persistence/TorvinPersistence.h"

namespace QZ::Torvin {

namespace {

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

constexpr const char* kVendorIdItem = "com.qz.torvin.identifierForVendor";
constexpr const char* kGamePlayerIdKey = "gamePlayerId";
constexpr const char* kStoredGamePlayerId = "torvin_applicationenvironment_game_specified_id";
constexpr const char* kStoredLanguage = "language";
constexpr const char* kStoredTimeRetrieved = "timeRetrieved";
constexpr const char* kStoredAgeRequirement = "ageRequirement";
constexpr const char* kAttributionDetailsKey = "iadAttributionDetails";
constexpr int64_t kAgeRequirementLifeSeconds = 86399;

// A set of codes from one of ICU's null-terminated lists.
std::set<std::string> CodeSet(const char* const* list)
{
    std::set<std::string> codes;
    for (; list && *list; ++list)
        codes.insert(*list);
    return codes;
}

// The first line of a small system file, empty when there is none.
std::string FirstLineOf(const char* path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
        line.pop_back();
    return line;
}

double SecondsSince1970()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace

TorvinApplicationEnvironment::TorvinApplicationEnvironment(TorvinApplicationFacts facts,
                                                           const std::string& configurationName)
    : mAttribution(std::move(facts.attribution)), mName(std::move(facts.name)), mBundleId(std::move(facts.bundleId)),
      mVersion(std::move(facts.version)),
      mDocumentPath(JoinPath(JoinPath(facts.documentsFolder, "Torvin"), configurationName)),
      mCachePath(JoinPath(JoinPath(facts.cachesFolder, "Torvin"), configurationName)),
      mTempPath(JoinPath(mCachePath, "temp"))
{
    if (mBundleId.empty())
        TorvinWrite(kTorvinLogFatal, this, "Expected non-empty string for plist property BundleIdentifier.");
    collectParameters(facts.displayWidth, facts.displayHeight);
}

TorvinApplicationEnvironment::~TorvinApplicationEnvironment()
{
    *mAlive = false;
    TorvinNotificationCenter::defaultCenter().removeObserver(this);
}

void TorvinApplicationEnvironment::collectParameters(int displayWidth, int displayHeight)
{
    Tavo::MachineNames name;
    const bool haveName = Tavo::GetMachineNames(name);
    const std::string machine = haveName ? name.machine : "";
    // The processor's top clock as the kernel reports it (kHz), in Hz; "0" where it doesn't.
    uint64_t frequency = 0;
    const std::string khz = FirstLineOf("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    if (!khz.empty() && khz.find_first_not_of("0123456789") == std::string::npos && khz.size() < 12)
        frequency = std::min<uint64_t>(std::stoull(khz) * 1000u, UINT32_MAX);
    const std::uint64_t memory = Tavo::GetPhysicalMemoryBytes();
    const std::string locale = getStandardDeviceLocale();
    const std::size_t separator = locale.find('_');
    std::string model = FirstLineOf("/sys/class/dmi/id/product_name");
    std::string maker = FirstLineOf("/sys/class/dmi/id/sys_vendor");

    std::map<std::string, std::string> parameters;
    parameters["idfa"] = "";
    parameters["idfv"] = getIdentifierForVendor();
    parameters["systemName"] = haveName ? name.system : "Linux";
    parameters["systemVersion"] = haveName ? name.release : "";
    parameters["cpuCoreCount"] = std::to_string(std::thread::hardware_concurrency());
    parameters["cpuFrequency"] = std::to_string(frequency);
    parameters["deviceLanguage"] = getDeviceLanguage();
    parameters["deviceLocale"] = locale;
    // There is no advertising identifier here, so tracking by it is always limited.
    parameters["limitAdTracking"] = "true";
    parameters["countryCode"] = separator == std::string::npos ? "" : locale.substr(separator + 1);
    parameters["platform"] = "Linux";
    parameters["displayWidth"] = std::to_string(displayWidth);
    parameters["displayHeight"] = std::to_string(displayHeight);
    parameters["deviceModel"] = model.empty() ? machine : model;
    parameters["deviceProduct"] = machine;
    parameters["deviceManufacturer"] = maker;
    parameters["deviceMemory"] = std::to_string(memory);
    parameters["deviceCodename"] = haveName ? name.system : "Linux";
    parameters["deviceAbis"] = machine;
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mParameters = std::move(parameters);
}

std::shared_ptr<TorvinPersistenceImpl> TorvinApplicationEnvironment::componentStore(int storage) const
{
    return mPersistence ? mPersistence->getPersistenceForTorvinComponent(kComponentId, storage) : nullptr;
}

std::optional<std::string> TorvinApplicationEnvironment::getParameter(const std::string& key) const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    auto it = mParameters.find(key);
    return it == mParameters.end() ? std::nullopt : std::optional<std::string>(it->second);
}

void TorvinApplicationEnvironment::setup()
{
    if (!Tavo::MakePrivateFolderThroughDriver(mDocumentPath) || !Tavo::MakePrivateFolderThroughDriver(mTempPath)) {
        TorvinWrite(kTorvinLogFatal, this, "Cannot create necessary folder for error " + mDocumentPath);
        return;
    }
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(mTempPath, error)) {
        TorvinWrite(kTorvinLogVerbose, this, "Delete temp file " + entry.path().filename().string());
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

std::string TorvinApplicationEnvironment::getIdentifierForVendor() const
{
    // The id is made on the device's first launch: not there yet is no failed read (the
    // wrapper's read logs every miss as one).
    if (TorvinKeychainWrapper::exists(kVendorIdItem, std::string()))
        if (std::optional<std::string> stored = TorvinKeychainWrapper::readData(kVendorIdItem, std::string()))
            return *stored;
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return std::string();
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    static const char* kHex = "0123456789ABCDEF";
    std::string id;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            id += '-';
        id += kHex[bytes[i] >> 4];
        id += kHex[bytes[i] & 15];
    }
    TorvinKeychainWrapper::writeData(id, kVendorIdItem, std::string());
    return id;
}

void TorvinApplicationEnvironment::restore()
{
    std::shared_ptr<TorvinPersistenceImpl> store =
        componentStore(kTorvinStorageDocument);
    if (!store) {
        setApplicationLanguageCode(getDeviceLanguage(), true);
        TorvinWrite(kTorvinLogWarn, "ApplicationEnvironment",
                    "Persistence is null - Couldn't read Game Specified Player ID or Language from Persistence");
        requestAttributionData();
        return;
    }
    if (std::optional<std::string> id = store->getStringValue(kStoredGamePlayerId); id && !id->empty()) {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        mPlayerIds[kGamePlayerIdKey] = *id;
        TorvinWrite(kTorvinLogDebug, this, "Restored Game Player ID from persistence.");
    }
    if (std::optional<std::string> language = store->getStringValue(kStoredLanguage); language && !language->empty()) {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        mLanguage = *language;
        TorvinWrite(kTorvinLogDebug, this, "Restored language (" + *language + ") from persistence.");
    } else {
        TorvinWrite(kTorvinLogDebug, this, "Unable to restore language from persistence. Setting language to device language.");
        setApplicationLanguageCode(getDeviceLanguage(), true);
    }
    requestAttributionData();
}

void TorvinApplicationEnvironment::resume()
{
    updateCarrierInfo();
}

std::string TorvinApplicationEnvironment::carrierIdentifier(const std::string& mcc, const std::string& mnc,
                                                            const std::string& name)
{
    auto padded = [](const std::string& code) { return code.size() >= 3 ? code : std::string(3 - code.size(), '0') + code; };
    const std::string country = mcc.empty() ? "000" : padded(mcc);
    const std::string network = !mnc.empty() ? padded(mnc) : (name == "Verizon" ? "012" : "000");
    return country + network;
}

void TorvinApplicationEnvironment::updateCarrierInfo()
{
    // No cellular provider on this platform: no codes and no name.
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mCarrierName.reset();
    mCarrierId = carrierIdentifier(std::string(), std::string(), std::string());
    TorvinWrite(kTorvinLogDebug, this, "Carrier identifier [mccCode][mncCode]: " + mCarrierId + " carrier name: (null)");
}

std::string TorvinApplicationEnvironment::getCarrier() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mCarrierId;
}

std::optional<std::string> TorvinApplicationEnvironment::getCarrierName() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mCarrierName;
}

bool TorvinApplicationEnvironment::isIsoLanguageCode(const std::string& code)
{
    static const std::set<std::string> kCodes = CodeSet(uloc_getISOLanguages());
    return kCodes.count(code) != 0;
}

bool TorvinApplicationEnvironment::isIsoCountryCode(const std::string& code)
{
    static const std::set<std::string> kCodes = CodeSet(uloc_getISOCountries());
    return kCodes.count(code) != 0;
}

bool TorvinApplicationEnvironment::checkAndListenForNetworkStatus()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    const bool ok = mNetwork && mNetwork->getNetworkStatus() == kTorvinNetworkOk;
    if (!ok && !mListeningForNetwork) {
        mListeningForNetwork = true;
        TorvinNotificationCenter::defaultCenter().addObserver(this, TorvinNetworkImpl::kStatusChangeNotification, nullptr,
                                                              [this](const TorvinNotification&) { onNetworkAvailable(); });
    }
    return ok;
}

void TorvinApplicationEnvironment::onNetworkAvailable()
{
    bool attributionKnown = false;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        mListeningForNetwork = false;
        attributionKnown = mParameters.count("iadAttribution") || mParameters.count(kAttributionDetailsKey);
    }
    TorvinNotificationCenter::defaultCenter().removeObserver(this, TorvinNetworkImpl::kStatusChangeNotification);
    refreshAgeCompliance();
    if (!attributionKnown)
        requestAttributionData();
}

int TorvinApplicationEnvironment::getAgeCompliance() const
{
    std::shared_ptr<TorvinPersistenceImpl> store =
        componentStore(kTorvinStorageCache);
    std::optional<Json::Value> retrieved = store ? store->getValue(kStoredTimeRetrieved) : std::nullopt;
    if (!retrieved || !retrieved->isNumeric()) {
        TorvinWrite(kTorvinLogInfo, this,
                    "Application Environment: getAgeCompliance- No stored value in persistance. Call refreshAgeCompliance and "
                    "listen for 'NOTIFICATION_AGE_COMPLIANCE_REFRESHED' to retrieve minAgeCompliance.");
        return -1;
    }
    const double age = std::floor(SecondsSince1970() - retrieved->asDouble());
    if (age > static_cast<double>(kAgeRequirementLifeSeconds)) {
        TorvinWrite(kTorvinLogInfo, this,
                    "Application Environment: getAgeCompliance- Stored value is older than 24 hours. Call refreshAgeCompliance "
                    "and listen for 'NOTIFICATION_AGE_COMPLIANCE_REFRESHED' to retrieve minAgeCompliance.");
        return -1;
    }
    std::optional<std::string> stored = store->getStringValue(kStoredAgeRequirement);
    if (!stored || stored->empty() || stored->size() > 9 || stored->find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoi(*stored);
}

void TorvinApplicationEnvironment::refreshAgeCompliance()
{
    if (!checkAndListenForNetworkStatus()) {
        TorvinWrite(kTorvinLogDebug, this, "Adding network observer for age compliance refresh");
        return;
    }
    auto gateway = std::dynamic_pointer_cast<TorvinCorvaneGateway>(TorvinBase::getComponent(TorvinCorvaneGateway::kComponentId));
    if (!gateway) {
        finishAgeRefresh(TorvinError::errorWithErrorCode(kTorvinErrorUnexpected, std::string("No Corvane network to ask.")),
                         std::nullopt);
        return;
    }
    std::weak_ptr<bool> alive = mAlive;
    gateway->sendGetToServer("geoip.url", kAgeRequirementsApi, [this, alive](const TorvinCorvaneGateway::Reply& reply) {
        std::shared_ptr<bool> live = alive.lock();
        if (!live || !*live)
            return;
        TorvinWrite(kTorvinLogInfo, "ApplicationEnvironment", "TorvinCorvaneNetworkConnection completed; completion callback triggered");
        finishAgeRefresh(reply.transportError, reply.json);
    });
}

std::optional<TorvinError> TorvinApplicationEnvironment::readAgeRequirement(const std::optional<Json::Value>& reply, int& age)
{
    if (!reply || !reply->isObject())
        return TorvinError::errorWithErrorCode(kTorvinErrorBadServerResponse, std::string("Empty response from server"));
    if (const Json::Value& code = (*reply)["code"]; code.isNumeric() && code.asDouble() >= 1) {
        const Json::Value& message = (*reply)["message"];
        std::optional<std::string> reason;
        if (message.isString() && !message.asString().empty())
            reason = message.asString();
        const int number = code.asDouble() > INT32_MAX ? INT32_MAX : static_cast<int>(code.asDouble());
        return TorvinError(nullptr, "CorvaneServerError", number, reason);
    }
    const Json::Value& requirements = (*reply)["agerequirements"];
    if (!requirements.isObject())
        return TorvinError::errorWithErrorCode(kTorvinErrorBadServerResponse,
                                               std::string("Invalid response from server about age requirements."));
    const Json::Value& minimum = requirements["minLegalRegAge"];
    if (!minimum.isNumeric() || minimum.asDouble() < 1 || minimum.asDouble() > 1000) {
        Json::StreamWriterBuilder writer;
        writer["indentation"] = "";
        return TorvinError::errorWithErrorCode(kTorvinErrorBadServerResponse, "Invalid response from server about minimum age as " +
                                                                                  Json::writeString(writer, minimum) + ".");
    }
    age = static_cast<int>(minimum.asDouble());
    return std::nullopt;
}

void TorvinApplicationEnvironment::finishAgeRefresh(const std::optional<TorvinError>& transportError,
                                                    const std::optional<Json::Value>& reply)
{
    // A failed exchange is a failed refresh: listeners must not take it for a fresh age.
    int age = 0;
    std::optional<TorvinError> error = transportError ? transportError : readAgeRequirement(reply, age);
    if (error) {
        TorvinWrite(kTorvinLogError, this, "Application Environment: refreshAgeCompliance - Error during refresh: " + error->description());
        postAgeRefreshed(error);
        return;
    }
    if (std::shared_ptr<TorvinPersistenceImpl> store =
            componentStore(kTorvinStorageCache)) {
        store->setValue(Json::Value(SecondsSince1970()), kStoredTimeRetrieved);
        store->setValue(Json::Value(std::to_string(age)), kStoredAgeRequirement);
    }
    postAgeRefreshed(std::nullopt);
}

void TorvinApplicationEnvironment::postAgeRefreshed(const std::optional<TorvinError>& error)
{
    TorvinUserInfo info{{"result", error ? "0" : "1"}};
    if (error)
        info["error"] = error->description();
    TorvinNotificationCenter::defaultCenter().post(kAgeComplianceRefreshedNotification, nullptr, info);
}

void TorvinApplicationEnvironment::requestAttributionData()
{
    std::shared_ptr<TorvinPersistenceImpl> store =
        componentStore(kTorvinStorageCache);
    if (std::optional<std::string> stored = store ? store->getStringValue(kAttributionDetailsKey) : std::nullopt;
        stored && !stored->empty()) {
        TorvinWrite(kTorvinLogDebug, this, "requestIAdAttributionDataDetails(): iAdAttributionDataDetails found in persistence.");
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        mParameters[kAttributionDetailsKey] = *stored;
        return;
    }
    if (!mAttribution) {
        TorvinWrite(kTorvinLogDebug, this, "requesetAttributionData(): this platform offers no attribution details.");
        return;
    }
    if (!checkAndListenForNetworkStatus()) {
        TorvinWrite(kTorvinLogDebug, this,
                    "requestIAdAttributionDataDetails(): Network Status is NOT OK. Listening for status change.");
        return;
    }
    std::weak_ptr<bool> alive = mAlive;
    mAttribution([this, alive](std::optional<Json::Value> details, std::optional<std::string> error) {
        std::shared_ptr<bool> live = alive.lock();
        if (live && *live)
            applyAttributionDetails(details, error);
    });
}

void TorvinApplicationEnvironment::applyAttributionDetails(const std::optional<Json::Value>& details,
                                                           const std::optional<std::string>& error)
{
    if (error || !details || !details->isObject()) {
        TorvinWrite(kTorvinLogError, this,
                    "requestIAdAttributionDataDetails(): Error retrieving iAdAttributionData: " +
                        (error ? *error : std::string("no details")));
        return;
    }
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    const std::string text = Json::writeString(writer, *details);
    TorvinWrite(kTorvinLogVerbose, this, "requestIAdAttributionDataDetails(): attributionDetails received");
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        mParameters[kAttributionDetailsKey] = text;
    }
    if (std::shared_ptr<TorvinPersistenceImpl> store =
            componentStore(kTorvinStorageCache))
        store->setValue(Json::Value(text), kAttributionDetailsKey);
}

std::optional<std::string> TorvinApplicationEnvironment::validatedLanguageCode(const std::string& code) const
{
    if (code.empty()) {
        TorvinWrite(kTorvinLogInfo, this, "Language parameter is nil or empty; keeping language at previous value.");
        return std::nullopt;
    }
    std::string normalised = code;
    for (char& c : normalised)
        if (c == '_')
            c = '-';
    static const std::regex kShape("^([a-z]{2,3})?(-([A-Z][a-z]{3}))?(-([A-Z]{2}))?(-.*)*$");
    std::smatch fields;
    if (normalised.size() > 256 || !std::regex_match(normalised, fields, kShape)) {
        TorvinWrite(kTorvinLogError, this,
                    "Malformed language code " + normalised + " cannot be validated; backend system will likely treat it as en-US.");
        return normalised;
    }
    if (fields[1].matched && !isIsoLanguageCode(fields[1].str()))
        TorvinWrite(kTorvinLogError, this,
                    "Unknown language field " + fields[1].str() + " in language code " + normalised +
                        "; backend system will likely treat it as en-US.");
    if (fields[5].matched && !isIsoCountryCode(fields[5].str()))
        TorvinWrite(kTorvinLogError, this,
                    "Unknown region field " + fields[5].str() + " in language code " + normalised +
                        "; backend system will likely treat it as en-US.");
    return normalised;
}

std::string TorvinApplicationEnvironment::getApplicationLanguageCode() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mLanguage;
}

std::string TorvinApplicationEnvironment::getShortApplicationLanguageCode() const
{
    return getApplicationLanguageCode().substr(0, 2);
}

void TorvinApplicationEnvironment::setApplicationLanguageCode(const std::string& code, bool fromDevice)
{
    std::optional<std::string> validated = validatedLanguageCode(code);
    if (!validated)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        const bool same = !mLanguage.empty() && mLanguage == *validated;
        if (same && fromDevice) {
            TorvinWrite(kTorvinLogDebug, this, "Setting the same language code " + *validated + ", skipping assignment.");
            return;
        }
        if (!same) {
            mLanguage = *validated;
            TorvinWrite(kTorvinLogInfo, this, "Successfully set language code to " + *validated + ".");
            TorvinNotificationCenter::defaultCenter().post(kLanguageChangeNotification, this);
        }
    }
    if (fromDevice)
        return;  // a language taken from the device is not kept
    std::shared_ptr<TorvinPersistenceImpl> store =
        componentStore(kTorvinStorageDocument);
    if (!store) {
        TorvinWrite(kTorvinLogError, this, "Could not get application environment persistence object to save to.");
        return;
    }
    TorvinWrite(kTorvinLogDebug, this, "Saving language data to persistence.");
    store->setValue(Json::Value(*validated), kStoredLanguage);
}

std::string TorvinApplicationEnvironment::getDeviceLanguage()
{
    std::string language = getStandardDeviceLocale();
    for (char& c : language)
        if (c == '_')
            c = '-';
    return language;
}

std::string TorvinApplicationEnvironment::getStandardDeviceLocale()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        std::string text(value);
        text = text.substr(0, text.find_first_of(".@"));
        if (!text.empty() && text != "C" && text != "POSIX")
            return text;
    }
    return "en_US";
}

std::string TorvinApplicationEnvironment::getDeviceString() const
{
    Tavo::MachineNames name;
    return Tavo::GetMachineNames(name) ? name.machine : std::string();
}

void TorvinApplicationEnvironment::setPlayerId(const std::string& value, const std::string& key)
{
    if (key.empty()) {
        TorvinWrite(kTorvinLogWarn, this, "setPlayerId: Empty/Null key");
        return;
    }
    std::map<std::string, std::string> copy;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        auto it = mPlayerIds.find(key);
        const std::string current = it == mPlayerIds.end() ? std::string() : it->second;
        if (current == value) {
            TorvinWrite(kTorvinLogVerbose, this, "setPlayerId: [" + key + "] skipped. Same key/value exists ot the new value to be set is empty");
            return;
        }
        if (value.empty()) {
            mPlayerIds.erase(key);
            TorvinWrite(kTorvinLogVerbose, this, "setPlayerId: Empty value. Removed entry for key " + key);
        } else {
            mPlayerIds[key] = value;
            TorvinWrite(kTorvinLogVerbose, this, "setPlayerId: [" + key + "] success");
        }
        copy = mPlayerIds;
    }
    TorvinNotificationCenter::defaultCenter().post(kPlayerIdMapChangeNotification, this, copy);
}

std::string TorvinApplicationEnvironment::getGameSpecifiedPlayerId() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    auto it = mPlayerIds.find(kGamePlayerIdKey);
    return it == mPlayerIds.end() ? std::string() : it->second;
}

void TorvinApplicationEnvironment::setGameSpecifiedPlayerId(const std::string& id)
{
    setPlayerId(id, kGamePlayerIdKey);
    std::shared_ptr<TorvinPersistenceImpl> store =
        componentStore(kTorvinStorageDocument);
    if (!store) {
        TorvinWrite(kTorvinLogWarn, "ApplicationEnvironment", "Persistence is null - Couldn't save Game Specified Player ID to Persistence");
        return;
    }
    store->setValue(Json::Value(id), kStoredGamePlayerId);
}

} // namespace QZ::Torvin
