#pragma once
// Test doubles of the consent flow: a scripted consent page (the answers a player would give),
// fixed tracking and consent-management answers, a tags service that answers with a set text or
// never, and a platform whose timers run only when the test says so.
#include "sdk/vokcentralservices/consent/ConsentPlatform.h"
#include "sdk/vokcentralservices/api/TagsService.h"

#include "FakePlatform.h"

#include <ctime>
#include <optional>

namespace vokcentralservices::test {

class ScriptedConsentPlatform : public IConsentPlatform {
public:
    // The page's answers: each event in turn, then the result text.
    std::vector<std::string> pageEvents;
    std::string pageResult = "{}";
    std::vector<std::string> payloads;
    bool attSupported = false;
    std::int32_t trackingStatus = kTrackingNotApplicable;
    std::int32_t trackingAnswer = kTrackingDenied;
    int trackingPrompts = 0;
    bool cmpRegion = false;
    CmpAnswer cmpAnswer;
    std::vector<std::pair<bool, bool>> cmpForms; // (settingsMode, underAge)
    int settingsOpened = 0;
    std::string localUrl;
    std::string localDescription;
    std::vector<std::uint8_t> key = std::vector<std::uint8_t>(32, 7);

    bool supportsAppTrackingTransparency() override { return attSupported; }
    std::int32_t requestTrackingStatus() override { return trackingStatus; }
    void requestTrackingAuthorization(std::function<void(std::int32_t)> callback) override
    {
        ++trackingPrompts;
        trackingStatus = trackingAnswer;
        callback(trackingAnswer);
    }
    void openAppSettings() override { ++settingsOpened; }
    void localConsentForm(std::string& url, std::string& description) override
    {
        url = localUrl;
        description = localDescription;
    }
    void showConsent(const std::string& payload, TextCallback onEvent, TextCallback onResult) override
    {
        payloads.push_back(payload);
        for (const std::string& event : pageEvents)
            onEvent(event);
        onResult(pageResult);
    }
    void requestCMPConsentInfo(std::function<void(bool)> callback) override { callback(cmpRegion); }
    void showCMPConsentForm(std::function<void(const CmpAnswer&)> callback, bool settingsMode, bool underAge) override
    {
        cmpForms.emplace_back(settingsMode, underAge);
        callback(cmpAnswer);
    }
    std::vector<std::uint8_t> secretKey() override { return key; }
};

// A platform whose timers wait for runTimers and whose clock stands still.
class ManualClockPlatform : public FakePlatform {
public:
    std::time_t now = 0;
    std::int64_t steadyNanos = 0;
    std::int64_t getTimeSeconds() const override { return now; }
    std::int64_t getSteadyTime() const override { return steadyNanos; }
    void runAfter(std::int64_t, std::function<void()> callback) override
    {
        std::lock_guard lock(mTimerMutex);
        mTimers.push_back(std::move(callback));
    }
    void runTimers()
    {
        std::vector<std::function<void()>> due;
        {
            std::lock_guard lock(mTimerMutex);
            due.swap(mTimers);
        }
        for (auto& timer : due)
            timer();
    }

private:
    std::mutex mTimerMutex;
    std::vector<std::function<void()>> mTimers;
};

// Answers "SDK_CONFIG_CONSENT" with `answer`, or keeps the callback unanswered when unset.
class ScriptedTags : public TagsService {
public:
    std::optional<std::string> answer;
    int requests = 0;
    std::vector<std::string> names;
    TagCallback held;
    // The player's yes to usage sharing: without it the answer is the kept one, not valid, as
    // the real client gives it.
    bool allowed = true;

    bool requestsAllowed() const override { return allowed; }
    void getTagWithHandlers(const std::string&, const std::string&, TagHandler, PayloadHandler) override {}
    void setHandlers(const std::shared_ptr<WorkerThread>&, const std::weak_ptr<ICentralServicesListener>&) override {}
    void getTag(const std::string& name, const std::string&, TagCallback callback) override
    {
        ++requests;
        names.push_back(name);
        if (!answer) {
            held = std::move(callback);
            return;
        }
        TagRecord record;
        record.set = *answer;
        record.valid = allowed;
        callback(record);
    }
    void getTagLocal(TagRecord&, const std::string&, const std::string&) override {}
    void setUserID(const std::string&) override {}
    void setAnalyticsID(const std::string&) override {}
    void preloadConfigTag(const std::string&, const std::string&) override {}
};

// A local calendar time as the clock's seconds.
inline std::time_t localTime(int year, int month, int day)
{
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_hour = 12;
    date.tm_isdst = -1;
    return std::mktime(&date);
}

} // namespace vokcentralservices::test
