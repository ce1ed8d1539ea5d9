#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <mutex>

#include <json/value.h>

#include "sdk/torvin/core/TorvinCppComponentManager.h"
#include "sdk/torvin/core/TorvinCppError.h"

namespace QZ::Torvin::Base {

// Is the player, by the birthdate the game gave, old enough for the legal registration age of
// the country the identity service reports for this device?
class TorvinCppAgeComplianceService {
public:
    enum ComplianceStatus { RequirementsUnavailable = 0, BirthdateMissing = 1, NotCompliant = 2, Compliant = 3 };
    using CheckAgeCallback = std::function<void(bool compliant, const TorvinCppError&)>;
    static constexpr const char* kComponentId = "com.qz.torvin.cpp.agecomplianceservice";

    virtual ~TorvinCppAgeComplianceService() = default;
    virtual void setBirthdate(const time_t birthdate) = 0;
    virtual time_t getBirthdate() = 0;
    virtual void checkCompliance(CheckAgeCallback callback) = 0;
    virtual void checkCompliance(const time_t birthdate, CheckAgeCallback callback) = 0;
    virtual void requestRequirements(std::function<void(const Json::Value&, const TorvinCppError&)> callback) = 0;
    virtual ComplianceStatus getComplianceStatus() const = 0;
    virtual bool isGameChildDirected() = 0;
    virtual bool isBirthdateCOPPACompliant(const time_t birthdate) = 0;
    virtual void checkAgeCompliance(std::weak_ptr<CheckAgeCallback> callback) = 0;
    virtual void checkAgeComplianceWithBirthdate(const time_t birthdate, std::weak_ptr<CheckAgeCallback> callback) = 0;

    static std::shared_ptr<TorvinCppAgeComplianceService> getService();
};

// The service: the birthdate kept in the component's document store, encrypted (it is personal
// data, and never written to the log); the requirements fetched from the identity proxy and kept
// a day in memory and in the cache store.
class TorvinCppAgeComplianceImpl : public TorvinCppAgeComplianceService,
                                   public BaseInternal::TorvinCppComponent,
                                   public std::enable_shared_from_this<TorvinCppAgeComplianceImpl> {
public:
    using CheckComplianceCallback = CheckAgeCallback;
    using RequestRequirementsCallback = std::function<void(const Json::Value&, const TorvinCppError&)>;
    using UpdateRequirementsCallback = std::function<void(const TorvinCppError&)>;
    static constexpr time_t kNoBirthdate = -2147483648LL;
    static constexpr const char* kDobUpdateNotification = "torvin.notification.ageCompliance.dobUpdate";
    static constexpr const char* kRequirementsApi = "/proxy/identity/geoagerequirements";

    void setBirthdate(const time_t birthdate) override;
    time_t getBirthdate() override;
    void checkCompliance(CheckComplianceCallback callback) override;
    void checkCompliance(const time_t birthdate, CheckComplianceCallback callback) override;
    void requestRequirements(RequestRequirementsCallback callback) override;
    ComplianceStatus getComplianceStatus() const override;
    bool isGameChildDirected() override { return m_gameIsChildDirected; }
    bool isBirthdateCOPPACompliant(const time_t birthdate) override { return isCompliant(birthdate); }
    void checkAgeCompliance(std::weak_ptr<CheckAgeCallback> callback) override;
    void checkAgeComplianceWithBirthdate(const time_t birthdate, std::weak_ptr<CheckAgeCallback> callback) override;

    void setup() override;
    void restore() override;

    // Born at or before `minimumAge` calendar years before `now` (UTC).
    static bool isCompliant(time_t birthdate, uint32_t minimumAge, time_t now = std::time(nullptr));
    bool isCompliant(time_t birthdate) const;
    static TorvinCppError isInvalidRequirements(const Json::Value& value);
    // The answer of the requirements request, read: the requirements, or the error to report.
    static TorvinCppError readRequirementsReply(int64_t status, const std::string& body, Json::Value& requirements);
    void updateRequirements(UpdateRequirementsCallback callback);
    void refreshRequirements(UpdateRequirementsCallback callback);
    void loadRequirementsFromPersistence();
    void saveRequirementsToPersistence();
    // Test hook: the requirements and when they were fetched.
    void setRequirements(const Json::Value& requirements, time_t fetched);

private:
    bool freshLocked(time_t now) const;

    time_t m_birthdate = kNoBirthdate;
    bool m_gameIsChildDirected = true;
    time_t m_requirementsTime = 0;
    Json::Value m_requirements;
    mutable std::recursive_mutex m_mutex;
};

} // namespace QZ::Torvin::Base
