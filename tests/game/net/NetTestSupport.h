/*
 * Lets a test play the game around its network code and wait for the outcome. The test fills in a
 * FakeRequestEnvironment, installs it through ScopedRequestEnvironment, starts requests with a
 * RecordingListener and calls RunUntil with a condition on what the listener has heard. RunUntil
 * does the stepping on the calling thread, so nothing here takes locks. The JSON helpers turn
 * trees into text and back, for the recorded events as well as for expected values.
 */
#pragma once

// Shared pieces of the network tests: a request environment whose answers the
// test sets, and a loop that drives the HTTP driver until a condition holds.
// Header-only so that the request tests can include it too.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/net/NetworkServiceManager.h"
#include "game/net/RequestEnvironment.h"
#include "game/net/requests/MessageCenterTasks.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"
#include "platform/linux/net/CurlHttpDriver.h"

namespace NetTest {

// Getters read the public fields at each call, so a test can change an answer between two
// requests. Calls that would act on the game are only counted or stored for the test to inspect.
class FakeRequestEnvironment : public Tavo::IRequestEnvironment {
public:
    bool loggedIn = false;
    // Goes with loggedIn = false: the defaults describe a device on which no player has logged in.
    std::string userId = "_DEFAULTUSER_";
    bool limitedLogin = false;
    std::string accessToken = "token-abc";
    int64_t tokenExpiry = 1700000000;
    bool appleSignIn = false;
    std::string appleId;
    std::string corvaneId;
    std::string secondaryId;
    std::string clientVersion = "4321";
    int clientBuild = 4321;
    std::string hardwareModel = "Linux,x86_64";
    std::string osVersion = "6,1";
    int loginState = 0;

    int authenticationRequests = 0;
    int sessionExpiries = 0;
    std::vector<std::pair<std::string, std::string>> forcedUpdates;
    // Holds the last value set for each key; earlier ones are overwritten.
    std::map<std::string, std::string> crashValues;
    // Every id handed to SetSecondaryId, in order and with repeats, whereas secondaryId holds just
    // the latest.
    std::vector<std::string> storedSecondaryIds;
    // The secrets replies gave the device, by the player they prove.
    std::map<std::string, std::string> servicesProofs;
    // The install's key for asking for them.
    std::string servicesProofKey = "install-key-of-the-test-device";

    bool PlayerIsLoggedIn() const override { return loggedIn; }
    std::string GetUserId() const override { return userId; }
    bool IsLimitedLogin() const override { return limitedLogin; }
    std::string GetAccessToken() const override { return accessToken; }
    int64_t GetAccessTokenExpiry() const override { return tokenExpiry; }
    bool PlayerIsAppleSignIn() const override { return appleSignIn; }
    std::string GetAppleId() const override { return appleId; }
    std::string GetCorvaneId() const override { return corvaneId; }
    std::string GetSecondaryId() const override { return secondaryId; }
    // Updates the answer as well as the record, so a request made afterwards already sees the new
    // id.
    void SetSecondaryId(const std::string& id) override
    {
        secondaryId = id;
        storedSecondaryIds.push_back(id);
    }
    // Asks whether an entry exists, not what it holds: an empty proof that was kept still counts
    // as held, though ServicesProof returns an empty string in both cases.
    bool HoldsServicesProof(const std::string& playerId) const override { return servicesProofs.count(playerId) != 0; }
    std::string ServicesProofKey() const override { return servicesProofKey; }
    std::string ServicesProof(const std::string& playerId) const override
    {
        // Uses find because operator[] would insert an entry for an unknown player and cannot be
        // called in a const method.
        const auto kept = servicesProofs.find(playerId);
        return kept == servicesProofs.end() ? std::string() : kept->second;
    }
    void KeepServicesProof(const std::string& playerId, const std::string& proof) override
    {
        // A later proof for the same player replaces the earlier one.
        servicesProofs[playerId] = proof;
    }
    std::string GetClientVersionString() const override { return clientVersion; }
    int GetClientBuild() const override { return clientBuild; }
    std::string GetHardwareModel() const override { return hardwareModel; }
    std::string GetOsVersion() const override { return osVersion; }
    int GetLoginState() const override { return loginState; }
    // Starts no login: loggedIn and the token stay as they are until the test changes them.
    void RequestAuthentication() override { ++authenticationRequests; }
    void OnSessionExpired() override { ++sessionExpiries; }
    void ShowForcedUpdate(const std::string& message, const std::string& appUrl) override
    {
        forcedUpdates.emplace_back(message, appUrl);
    }
    void SetCrashReportValue(const std::string& key, const std::string& value) override { crashValues[key] = value; }
};

// Installs the environment for the lifetime of the object.
class ScopedRequestEnvironment {
public:
    // The pointer is not owned, so declare the environment before this object to have it destroyed
    // after it.
    explicit ScopedRequestEnvironment(Tavo::IRequestEnvironment* environment)
    {
        Tavo::SetRequestEnvironment(environment);
    }
    // Sets null and not the environment that was there before, so these scopes must not be nested:
    // the end of the inner one would leave the outer one without its environment.
    ~ScopedRequestEnvironment() { Tavo::SetRequestEnvironment(nullptr); }
};

// The Linux HTTP driver without a reachability monitor (status "not
// determined", which counts as available).
inline std::unique_ptr<Tavo::CurlHttpDriver> MakeHttpDriver()
{
    return std::make_unique<Tavo::CurlHttpDriver>(nullptr);
}

// Steps the driver (and the deferred slots of the process-wide manager, and
// `pump` when given) until `done` holds or `seconds` pass; returns whether it held.
inline bool RunUntil(Tavo::IHttpDriver& driver, const std::function<bool()>& done, double seconds = 10.0,
                     const std::function<void()>& pump = nullptr)
{
    // The steady clock is not moved by changes to the system time, which could otherwise end the
    // wait early or stretch it.
    auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the time, so one that already holds returns true without a
    // single step, even with seconds at 0.
    while (!done()) {
        // Checked only between rounds; an Update or pump that blocks can overrun the limit.
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        driver.Update();
        // Tests that use the driver alone may have no manager. Running the slots after Update lets
        // those that the update deferred run in the same round.
        if (Tavo::NetworkServiceManager::HasInstance()) {
            Tavo::NetworkServiceManager::GetInstance().ProcessPendingSlots();
        }
        // The default nullptr makes an empty function, and calling that would throw.
        if (pump) {
            pump();
        }
        // Keeps the wait from using a whole processor core; the default 10 seconds allow at most
        // about 10,000 rounds.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A network service listener that records what it hears.
class RecordingListener : public Tavo::NetworkServiceListener {
public:
    // Filled by position from braces in the Service methods, so new fields belong at the end, with
    // a default.
    struct Event {
        std::string kind;  // "validated", "json", "image", "raw", "failed", "cancelled", "file", "progress"
        std::string text;  // compact JSON, raw bytes, file path or error id
        uint64_t userValue = 0;
        // Set for images only and 0 for the other kinds; an image event with a null image has 0
        // too.
        int width = 0;
    };
    std::vector<Event> events;
    // Optional; runs inside the service callback, right after the event was stored, so Count
    // already includes it.
    std::function<void(const Event&)> onEvent;

    void ServiceRequestValidated(Tavo::StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestCompleted(Tavo::StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestCompletedImage(std::unique_ptr<ImageLib::Image>& image, uint64_t userValue) override;
    void ServiceRequestCompletedRaw(Tavo::Buffer& body, uint64_t userValue) override;
    void ServiceRequestCompletedToFile(const std::string& path, uint64_t userValue) override;
    void ServiceRequestFailed(Tavo::StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;

    size_t Count(const std::string& kind) const;
    bool HasEnded(uint64_t userValue) const;

private:
    void Record(Event event);
};


// Compact JSON of a tree's root ("" when empty).
inline std::string ToJson(const Tavo::StructuredData& data)
{
    std::string out;
    // An empty tree has a null root, which is not passed to the writer.
    if (data.GetRoot()) {
        Tavo::JsonWriter().WriteToString(out, data.GetRoot());
    }
    return out;
}

// A finished tree parsed from JSON text (empty on a parse error).
inline Tavo::StructuredData FromJson(const std::string& json)
{
    Tavo::StructuredData data;
    // The reader is given a writable, zero-terminated copy, as the argument is const. The end
    // pointer leaves the zero out: for "{}" the copy has 3 characters and the end lies at offset
    // 2.
    std::vector<char> text(json.begin(), json.end());
    text.push_back('\0');
    Tavo::JsonReader reader;
    if (!reader.Parse(text.data(), text.data() + json.size(), data, nullptr)) {
        // Drops whatever a failed parse had already built. A typing error in a test's JSON
        // therefore shows up as an empty tree and not as an error of its own.
        data.Clear();
    }
    return data;
}

inline void RecordingListener::Record(Event event)
{
    // Stored first, then passed on by reference into the vector. A callback must not use that
    // reference after another event is recorded or the list is cleared, since either can
    // invalidate it.
    events.push_back(event);
    if (onEvent) {
        onEvent(events.back());
    }
}

inline void RecordingListener::ServiceRequestValidated(Tavo::StructuredData& reply, uint64_t userValue)
{
    Record({"validated", ToJson(reply), userValue});
}

inline void RecordingListener::ServiceRequestCompleted(Tavo::StructuredData& reply, uint64_t userValue)
{
    Record({"json", ToJson(reply), userValue});
}

inline void RecordingListener::ServiceRequestCompletedImage(std::unique_ptr<ImageLib::Image>& image, uint64_t userValue)
{
    // Only the width is read; the image stays in the caller's pointer.
    Record({"image", "", userValue, image ? image->GetWidth() : 0});
}

inline void RecordingListener::ServiceRequestCompletedRaw(Tavo::Buffer& body, uint64_t userValue)
{
    const auto& bytes = body.GetData();
    // Copies just the GetDataLen bytes in use, as the vector may be longer. Building from a range
    // keeps zero bytes inside the body.
    Record({"raw", std::string(bytes.begin(), bytes.begin() + static_cast<long>(body.GetDataLen())), userValue});
}

inline void RecordingListener::ServiceRequestCompletedToFile(const std::string& path, uint64_t userValue)
{
    Record({"file", path, userValue});
}

inline void RecordingListener::ServiceRequestFailed(Tavo::StructuredData& error, uint64_t userValue)
{
    const char* id = error.GetString("$.errorID", "");
    // The null check matters because a std::string cannot be built from a null pointer.
    Record({"failed", id ? id : "", userValue});
}

inline void RecordingListener::ServiceRequestCancelled(uint64_t userValue)
{
    Record({"cancelled", "", userValue});
}

inline size_t RecordingListener::Count(const std::string& kind) const
{
    size_t n = 0;
    for (const auto& event : events) {
        n += event.kind == kind ? 1 : 0;
    }
    return n;
}

// Goes by userValue alone, so requests that share a listener need different values to be told
// apart.
inline bool RecordingListener::HasEnded(uint64_t userValue) const
{
    for (const auto& event : events) {
        if (event.userValue == userValue && event.kind != "progress") {
            return true;
        }
    }
    return false;
}

// A message center's host that keeps nothing: its requests read only the switch and the id.
class QuietMessageCenterHost : public Tavo::IMessageCenterHost {
public:
    // Both answers are fixed here for the life of the host.
    QuietMessageCenterHost(bool switchesOn, std::string corvaneId)
        : mSwitchesOn(switchesOn), mCorvaneId(std::move(corvaneId))
    {
    }
    // The name is ignored, so all switches are on or all are off.
    bool IsServerSwitchOn(const std::string&) const override { return mSwitchesOn; }
    std::string CachedCorvaneId() const override { return mCorvaneId; }
    void SetSecondaryIdPresent(bool) override {}
    void PostMessage(int) override {}
    void ReadMessageLists(const Tavo::StructuredData&) override {}
    std::vector<std::string> MessageIdsOfTab(int32_t) override { return {}; }
    void OnClearMessagesSucceeded(const Tavo::StructuredData&) override {}
    void OnClearMessagesFailed() override {}

private:
    bool mSwitchesOn;
    std::string mCorvaneId;
};

} // namespace NetTest
