#pragma once

#include "TavoAppFramework/reflection/data/StructuredData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tavo {

class ExternalTrackingInterface;
class Report;

// Reports waiting for upload; the queue owns them.
using ReportQueue = std::vector<std::unique_ptr<Report>>;

// One telemetry record on its way to the metrics service. The metrics manager
// opens the document's root object, adds the report's members and then
// finishes the report, which stamps it with the time, closes the document and
// queues it. Some kinds also tell the attribution tracker about the event.
class Report {
public:
    static constexpr const char* kDefaultDeviceId = "_DEFAULTUSER_";

    Report() = default;
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;
    virtual ~Report() = default;

    // Called for each report the manager puts into an upload. The record's
    // own names for the same operations are kept beside the manager's:
    // OnSent is OnBatched, ShouldSend is IsUploadable, the earliest send time
    // is the hold-until time, and the user id is the social user id (the
    // default user until one is recorded). The static Finish below stands
    // for the record's finishing step: it takes the report over, so a report
    // that is not sent cannot be left behind.
    virtual void OnBatched(ExternalTrackingInterface* tracker);
    void OnSent(ExternalTrackingInterface* tracker) { OnBatched(tracker); }

    // Finishes `report` (once: it is handed over here). The kind-specific
    // tracker call comes first (skipped when `tracker` is null); then
    // "UnixTime" is stamped as the last member of the root object, the
    // document is closed and the report is moved onto `queue`, which owns it
    // from then on. Kinds that are never sent are destroyed instead.
    static void Finish(std::unique_ptr<Report> report, ExternalTrackingInterface* tracker, ReportQueue& queue);

    // Whether the manager puts the document into the upload.
    virtual bool IsUploadable() const { return true; }
    bool ShouldSend() const { return IsUploadable(); }

    StructuredData& GetDocument() { return m_document; }
    const StructuredData& GetDocument() const { return m_document; }

    const std::string& GetDeviceId() const { return m_deviceId; }
    void SetDeviceId(const std::string& id) { m_deviceId = id; }
    const std::string& GetSocialUserId() const { return m_socialUserId; }
    void SetSocialUserId(const std::string& id) { m_socialUserId = id; }
    std::string GetUserId() const { return m_socialUserId.empty() ? std::string(kDefaultDeviceId) : m_socialUserId; }

    // A queued report is held back while this is not earlier than the current
    // time in seconds; 0 (always due) when made.
    int64_t GetHoldUntil() const { return m_holdUntil; }
    void SetHoldUntil(int64_t seconds) { m_holdUntil = seconds; }
    int64_t GetEarliestSendTime() const { return m_holdUntil; }

protected:
    // What finishing this kind tells the attribution tracker.
    virtual void NotifyTracker(ExternalTrackingInterface& tracker) {}
    // False for kinds that are discarded instead of being sent.
    virtual bool IsSentWhenFinished() const { return true; }

private:
    void StampAndClose();

    int64_t m_holdUntil = 0;
    StructuredData m_document;
    // The default user, not empty: the sender hands this to the attribution
    // tracker, which the manager makes for "_DEFAULTUSER_"; a report whose
    // device was never recorded must leave that tracker on the same user
    // rather than switch the attribution service to an empty one.
    std::string m_deviceId = kDefaultDeviceId;
    std::string m_socialUserId;
};

// A purchase: tells the tracker the currency and amount.
class PurchaseReport : public Report {
public:
    double GetAmount() const { return m_amount; }
    const std::string& GetCurrency() const { return m_currency; }
    void SetAmount(double amount, const std::string& currency)
    {
        m_amount = amount;
        m_currency = currency;
    }

private:
    void NotifyTracker(ExternalTrackingInterface& tracker) override;

    double m_amount = 0.0;
    std::string m_currency = "NONE";
};

// A session start: tells the tracker whether this was a new install.
class SessionReport : public Report {
public:
    bool IsInstalled() const { return m_installed; }
    void SetInstalled(bool installed) { m_installed = installed; }

private:
    void NotifyTracker(ExternalTrackingInterface& tracker) override;

    bool m_installed = false;
};

// Tutorial progress; finishes like a plain report.
class TutorialReport : public Report {
public:
    bool GetFlag() const { return m_flag; }
    void SetFlag(bool flag) { m_flag = flag; }

private:
    bool m_flag = false;
};

// A social-network login: tells the tracker about the connection.
class FBConnectReport : public Report {
private:
    void NotifyTracker(ExternalTrackingInterface& tracker) override;
};

// A social-network logout: never sent. Finishing discards it without stamping
// or queueing.
class FBDisconnectReport : public Report {
private:
    bool IsSentWhenFinished() const override { return false; }
};

} // namespace Tavo
