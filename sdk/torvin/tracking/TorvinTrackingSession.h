#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <json/value.h>

namespace QZ::Torvin {

// One tracking session: its converted records in logging order, its session information and
// how many times it was handed to a post. Stored as the JSON object
// {"m_events": [records], "m_sessionData": {...}, "m_repostCount": n}.
class TorvinTrackingBaseSessionObject {
public:
    TorvinTrackingBaseSessionObject() = default;
    // The data object is shared with the session it came from (the next session of a run
    // keeps the same information until a post rewrites it).
    explicit TorvinTrackingBaseSessionObject(std::shared_ptr<Json::Value> sessionData) : m_sessionData(std::move(sessionData)) {}

    std::size_t countOfEvents() const { return m_events.size(); }
    Json::Value encode() const;

    std::vector<Json::Value> m_events;
    std::shared_ptr<Json::Value> m_sessionData = std::make_shared<Json::Value>(Json::objectValue);
    int32_t m_repostCount = 0;
};

using TorvinTrackingSessionPtr = std::shared_ptr<TorvinTrackingBaseSessionObject>;

// Reads what the tracking stores kept across launches. The stored values are outside input (a
// file anyone with the device can edit): every shape is checked, a bad one is refused with a
// reason and nothing of it is used; a bad record inside a session refuses that session only.
class TorvinTrackingSessionReader {
public:
    static constexpr std::size_t kMaxEventsPerSession = 1000;
    static constexpr std::size_t kMaxSessions = 200;

    // A session object; none with `error` set when it is malformed.
    static TorvinTrackingSessionPtr readSession(const Json::Value& stored, std::string& error);
    // A list of session objects; the good ones, with one reason per refused entry in `errors`.
    // None with a reason when the value is not a list at all.
    static std::optional<std::vector<TorvinTrackingSessionPtr>> readQueue(const Json::Value& stored,
                                                                           std::vector<std::string>& errors);
    // A record as the conversion makes it: an object whose members are texts (or objects for
    // identity data), with a text "eventType".
    static bool isValidRecord(const Json::Value& record, std::string& error);
    static Json::Value encodeQueue(const std::vector<TorvinTrackingSessionPtr>& queue);
};

} // namespace QZ::Torvin
