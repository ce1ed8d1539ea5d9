#include "sdk/torvin/core/TorvinCppAgeComplianceService.h"

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>

#include "sdk/torvin/base/TorvinLog.h"
#include "sdk/torvin/core/TorvinBridge.h"
#include "sdk/torvin/core/TorvinCppApplicationConfiguration.h"
#include "sdk/torvin/core/TorvinCppHttpClient.h"
#include "sdk/torvin/core/TorvinCppNetworkService.h"
#include "sdk/torvin/core/TorvinCppPlatform.h"
#include "sdk/torvin/persistence/TorvinPersistence.h"

namespace QZ::Torvin::Base {

namespace {

constexpr const char* kTitle = "AgeCompliance";
constexpr time_t kFreshSeconds = 86400;

void Write(int64_t level, const std::string& text)
{
    TorvinWrite(level, kTitle, text);
}

std::optional<Json::Value> ParseJson(const std::string& text)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = true;
    Json::Value value;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors))
        return std::nullopt;
    return value;
}

std::string Compact(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value) + "\n";
}

bool ParseInt64(const std::string& text, int64_t& out)
{
    if (text.empty())
        return false;
    std::size_t used = 0;
    try {
        out = std::stoll(text, &used, 10);
    } catch (...) {
        return false;
    }
    return used == text.size();
}

void Deliver(const std::weak_ptr<TorvinCppAgeComplianceService::CheckAgeCallback>& weak, bool compliant, const TorvinCppError& error)
{
    if (std::shared_ptr<TorvinCppAgeComplianceService::CheckAgeCallback> callback = weak.lock()) {
        if (*callback)
            (*callback)(compliant, error);
    } else {
        Write(kTorvinLogWarn, "CompletionCallback was released before getting triggered. Skipping invokation.");
    }
}

void PostDobUpdate(time_t birthdate)
{
    Json::Value info(Json::objectValue);
    info["dob"] = static_cast<Json::Int64>(birthdate);
    Platform::postNotification(TorvinCppAgeComplianceImpl::kDobUpdateNotification, info);
}

} // namespace

std::shared_ptr<TorvinCppAgeComplianceService> TorvinCppAgeComplianceService::getService()
{
    return TorvinCppComponentManager::getInstance().getComponent<TorvinCppAgeComplianceImpl>(kComponentId);
}

bool TorvinCppAgeComplianceImpl::isCompliant(time_t birthdate, uint32_t minimumAge, time_t now)
{
    if (birthdate == kNoBirthdate)
        return false;
    std::tm fields{};
    if (!gmtime_r(&now, &fields))
        return false;
    fields.tm_year -= static_cast<int>(std::min<uint32_t>(minimumAge, 100000));
    // timegm normalises a 29 February that the target year lacks to 1 March.
    const time_t threshold = timegm(&fields);
    return threshold >= birthdate;
}

bool TorvinCppAgeComplianceImpl::freshLocked(time_t now) const
{
    return !m_requirements.isNull() && static_cast<uint64_t>(now - m_requirementsTime) < static_cast<uint64_t>(kFreshSeconds);
}

bool TorvinCppAgeComplianceImpl::isCompliant(time_t birthdate) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (birthdate == kNoBirthdate || !freshLocked(std::time(nullptr)))
        return false;
    return isCompliant(birthdate, m_requirements["minLegalRegAge"].asUInt());
}

TorvinCppAgeComplianceService::ComplianceStatus TorvinCppAgeComplianceImpl::getComplianceStatus() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_birthdate == kNoBirthdate)
        return BirthdateMissing;
    if (!freshLocked(std::time(nullptr)))
        return RequirementsUnavailable;
    return isCompliant(m_birthdate, m_requirements["minLegalRegAge"].asUInt()) ? Compliant : NotCompliant;
}

TorvinCppError TorvinCppAgeComplianceImpl::isInvalidRequirements(const Json::Value& value)
{
    if (value.isNull())
        return TorvinCppError(1006, "geoAgeRequirements is null");
    const char* failing = nullptr;
    if (!value.isObject() || !value["country"].isString())
        failing = "country";
    else if (!value["minLegalRegAge"].isUInt())
        failing = "minLegalRegAge";
    if (failing)
        return TorvinCppError(1006, std::string(failing) + " is invalid or missing from geoAgeRequirements payload.");
    return TorvinCppError();
}

TorvinCppError TorvinCppAgeComplianceImpl::readRequirementsReply(int64_t status, const std::string& body, Json::Value& requirements)
{
    if (status != 200)
        return TorvinCppError(1006, "refreshGeoAgeRequirements(): Unexpected status code " + std::to_string(status));
    std::optional<Json::Value> parsed = ParseJson(body);
    if (!parsed || !parsed->isObject() || !parsed->isMember("geoAgeRequirements"))
        return TorvinCppError(1006, "refreshGeoAgeRequirements(): Response is missing geoAgeRequirements");
    requirements = (*parsed)["geoAgeRequirements"];
    return isInvalidRequirements(requirements);
}

void TorvinCppAgeComplianceImpl::updateRequirements(UpdateRequirementsCallback callback)
{
    bool invalid;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        invalid = isInvalidRequirements(m_requirements).isError();
    }
    if (invalid)
        refreshRequirements(std::move(callback));
    else if (callback)
        callback(TorvinCppError());
}

void TorvinCppAgeComplianceImpl::refreshRequirements(UpdateRequirementsCallback callback)
{
    if (!Bridge::isDataAvailable()) {
        Write(kTorvinLogError, "refreshGeoAgeRequirements(): CorvaneEnvironment data unavailable; callback triggered");
        if (callback)
            callback(TorvinCppError(103, "Corvane Environment not ready"));
        return;
    }
    const std::string base = Bridge::getServerUrlWithKey("vorel.proxy");
    if (base.empty()) {
        const std::string reason = "\"vorel.proxy\" url is not configured in Corvane Director";
        Write(kTorvinLogError, "refreshGeoAgeRequirements(): " + reason + "; callback triggered");
        if (callback)
            callback(TorvinCppError(103, reason));
        return;
    }
    std::shared_ptr<TorvinCppAgeComplianceImpl> self = shared_from_this();
    TorvinCppHttpRequest request(TorvinCppHttpRequest::GET, base + kRequirementsApi, [self, callback](TorvinCppHttpClient& client) {
        const TorvinCppHttpResponse& response = client.getResponse();
        TorvinCppError error;
        Json::Value requirements;
        if (response.error.isError())
            error = TorvinCppError(1006, "refreshGeoAgeRequirements(): Responded with error " + response.error.getReason());
        else
            error = readRequirementsReply(response.statusCode, response.data.text(),
                                          requirements);
        if (error.isError()) {
            const std::string reason = error.getReason();
            Write(kTorvinLogError, reason.rfind("refreshGeoAgeRequirements()", 0) == 0 ? reason : "refreshGeoAgeRequirements(): " + reason);
        } else {
            Write(kTorvinLogInfo, "refreshGeoAgeRequirements(): GeoAgeRequirements from server.\n" + requirements.toStyledString());
            {
                std::lock_guard<std::recursive_mutex> lock(self->m_mutex);
                self->m_requirements = requirements;
                self->m_requirementsTime = std::time(nullptr);
            }
            self->saveRequirementsToPersistence();
        }
        if (callback)
            callback(error);
    });
    request.parameters.emplace("client_id", Bridge::getMirathClientId());
    if (std::shared_ptr<TorvinCppNetworkService> network = TorvinCppNetworkService::getService())
        (void)network->send(request);
}

void TorvinCppAgeComplianceImpl::saveRequirementsToPersistence()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::shared_ptr<TorvinPersistenceImpl> store = Platform::getPersistence(kComponentId, 1);
    Platform::setPersistenceValue(store, "timeRetrieved", std::to_string(std::time(nullptr)));
    Platform::setPersistenceValue(store, "geoAgeRequirements", Compact(m_requirements));
}

void TorvinCppAgeComplianceImpl::loadRequirementsFromPersistence()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::shared_ptr<TorvinPersistenceImpl> store = Platform::getPersistence(kComponentId, 1);
    const std::string text = Platform::getPersistenceString(store, "geoAgeRequirements");
    const std::string time = Platform::getPersistenceString(store, "timeRetrieved");
    int64_t retrieved = 0;
    if (text.empty() || time.empty()) {
        Write(kTorvinLogInfo, "loadRequirementsFromPersistence(): Data not found in persistence.");
        return;
    }
    if (!ParseInt64(time, retrieved) || !(static_cast<int64_t>(std::time(nullptr)) - retrieved < kFreshSeconds + 1)) {
        Write(kTorvinLogInfo, "loadRequirementsFromPersistence(): Persistence data has expired.");
        return;
    }
    std::optional<Json::Value> value = ParseJson(text);
    if (!value) {
        Write(kTorvinLogError, "loadRequirementsFromPersistence(): Failed to parse persisted data as JSON.");
        return;
    }
    if (TorvinCppError error = isInvalidRequirements(*value)) {
        Write(kTorvinLogError, "loadRequirementsFromPersistence(): Invalid Json. " + error.getReason());
        return;
    }
    Write(kTorvinLogInfo, "loadRequirementsFromPersistence(): GeoAgeRequirements found in persistence.\n" + value->toStyledString());
    m_requirements = *value;
    m_requirementsTime = static_cast<time_t>(retrieved);
}

void TorvinCppAgeComplianceImpl::setRequirements(const Json::Value& requirements, time_t fetched)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_requirements = requirements;
    m_requirementsTime = fetched;
}

void TorvinCppAgeComplianceImpl::setBirthdate(const time_t birthdate)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (birthdate == m_birthdate) {
            Write(kTorvinLogWarn, "setBirthdate(): New birthdate matches old birthdate, not updating");
            return;
        }
        Write(kTorvinLogVerbose, "Updating to new birthdate");
        m_birthdate = birthdate;
    }
    PostDobUpdate(birthdate);
    // Personal data: the store that keeps it is encrypted.
    std::shared_ptr<TorvinPersistenceImpl> store = Platform::getPersistence(kComponentId, 0);
    if (store && !store->encryption())
        store->setEncryption(true);
    Platform::setPersistenceValue(store, "birthdate", std::to_string(static_cast<int64_t>(birthdate)));
    if (store)
        store->synchronize();
}

time_t TorvinCppAgeComplianceImpl::getBirthdate()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_birthdate;
}

void TorvinCppAgeComplianceImpl::checkCompliance(CheckComplianceCallback callback)
{
    if (!callback) {
        Write(kTorvinLogWarn, "checkCompliance(): CheckComplianceCallback is null. Skipping invocation.");
        return;
    }
    const time_t birthdate = getBirthdate();
    if (birthdate == kNoBirthdate) {
        callback(false, TorvinCppError(101, "Player birthdate is invalid. Please use setBirthdate(const time_t) to set."));
        return;
    }
    checkCompliance(birthdate, std::move(callback));
}

void TorvinCppAgeComplianceImpl::checkCompliance(const time_t birthdate, CheckComplianceCallback callback)
{
    if (!callback) {
        Write(kTorvinLogWarn, "checkCompliance(): CheckComplianceCallback is null. Skipping invocation.");
        return;
    }
    std::shared_ptr<TorvinCppAgeComplianceImpl> self = shared_from_this();
    updateRequirements([self, birthdate, callback](const TorvinCppError& error) {
        if (error.isError())
            callback(false, error);
        else
            callback(self->isCompliant(birthdate), TorvinCppError());
    });
}

void TorvinCppAgeComplianceImpl::requestRequirements(RequestRequirementsCallback callback)
{
    if (!callback) {
        Write(kTorvinLogWarn, "requestRequirements(): RequestRequirementsCallback is null. Skipping invocation.");
        return;
    }
    std::shared_ptr<TorvinCppAgeComplianceImpl> self = shared_from_this();
    updateRequirements([self, callback](const TorvinCppError& error) {
        if (error.isError()) {
            callback(Json::Value(), error);
            return;
        }
        Json::Value copy;
        {
            std::lock_guard<std::recursive_mutex> lock(self->m_mutex);
            copy = self->m_requirements;
        }
        callback(copy, TorvinCppError());
    });
}

void TorvinCppAgeComplianceImpl::checkAgeCompliance(std::weak_ptr<CheckAgeCallback> callback)
{
    const time_t birthdate = getBirthdate();
    if (birthdate == kNoBirthdate) {
        Deliver(callback, false, TorvinCppError(103, "No birthdate set or cached"));
        return;
    }
    checkAgeComplianceWithBirthdate(birthdate, std::move(callback));
}

void TorvinCppAgeComplianceImpl::checkAgeComplianceWithBirthdate(const time_t birthdate, std::weak_ptr<CheckAgeCallback> callback)
{
    std::shared_ptr<TorvinCppAgeComplianceImpl> self = shared_from_this();
    updateRequirements([self, birthdate, callback](const TorvinCppError& error) {
        Deliver(callback, self->isBirthdateCOPPACompliant(birthdate), error);
    });
}

void TorvinCppAgeComplianceImpl::setup()
{
    bool childDirected = m_gameIsChildDirected;
    if (TorvinCppApplicationConfiguration::getConfigValue("TorvinGameIsChildDirected", childDirected))
        m_gameIsChildDirected = childDirected;
}

void TorvinCppAgeComplianceImpl::restore()
{
    loadRequirementsFromPersistence();
    updateRequirements(nullptr);
    std::shared_ptr<TorvinPersistenceImpl> store = Platform::getPersistence(kComponentId, 0);
    int64_t birthdate = 0;
    if (ParseInt64(Platform::getPersistenceString(store, "birthdate"), birthdate)) {
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            m_birthdate = static_cast<time_t>(birthdate);
        }
        PostDobUpdate(static_cast<time_t>(birthdate));
    }
}

} // namespace QZ::Torvin::Base
