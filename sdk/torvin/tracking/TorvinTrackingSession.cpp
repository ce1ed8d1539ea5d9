/*
 * Turns tracking sessions into JSON and back. The encoding side writes the same three members that
 * readSession looks for, and readQueue runs readSession on each entry, which runs isValidRecord on
 * each event. Failure travels upward as an empty result with a text, and only readQueue carries on
 * after one.
 */
#include "sdk/torvin/tracking/TorvinTrackingSession.h"

namespace QZ::Torvin {

Json::Value TorvinTrackingBaseSessionObject::encode() const
{
    Json::Value stored(Json::objectValue);
    Json::Value events(Json::arrayValue);
    for (const Json::Value& record : m_events)
        events.append(record);
    stored["m_events"] = events;
    stored["m_sessionData"] = m_sessionData ? *m_sessionData : Json::Value(Json::objectValue);
    stored["m_repostCount"] = m_repostCount;
    return stored;
}

bool TorvinTrackingSessionReader::isValidRecord(const Json::Value& record, std::string& error)
{
    // The object test has to come first: JsonCpp looks members up by name only on an object or a
    // null value.
    if (!record.isObject()) {
        error = "a record is not an object";
        return false;
    }
    if (!record["eventType"].isString()) {
        error = "a record has no text \"eventType\"";
        return false;
    }
    for (const std::string& name : record.getMemberNames()) {
        const Json::Value& value = record[name];
        if (!value.isString() && !value.isObject()) {
            error = "the record member \"" + name + "\" is neither a text nor an object";
            return false;
        }
    }
    return true;
}

TorvinTrackingSessionPtr TorvinTrackingSessionReader::readSession(const Json::Value& stored, std::string& error)
{
    if (!stored.isObject()) {
        error = "the session is not an object";
        return nullptr;
    }
    // A missing member reads as null here. That is accepted for the data and the count, which then
    // keep their defaults, but an absent event list fails the array test below.
    const Json::Value& events = stored["m_events"];
    const Json::Value& data = stored["m_sessionData"];
    const Json::Value& count = stored["m_repostCount"];
    if (!events.isArray()) {
        error = "the session has no list \"m_events\"";
        return nullptr;
    }
    // Exactly 1000 records pass; 1001 refuse the whole session instead of being cut short.
    if (events.size() > kMaxEventsPerSession) {
        error = "the session holds " + std::to_string(events.size()) + " records, more than " +
                std::to_string(kMaxEventsPerSession);
        return nullptr;
    }
    if (!data.isNull() && !data.isObject()) {
        error = "the session's \"m_sessionData\" is not an object";
        return nullptr;
    }
    // isInt has to be asked before asInt, which throws on a value it cannot convert, such as an
    // object.
    if (!count.isNull() && (!count.isInt() || count.asInt() < 0)) {
        error = "the session's \"m_repostCount\" is not a whole number from 0";
        return nullptr;
    }
    auto session = std::make_shared<TorvinTrackingBaseSessionObject>();
    for (const Json::Value& record : events) {
        if (!isValidRecord(record, error))
            return nullptr;
        session->m_events.push_back(record);
    }
    // The checked data is copied into the object this session made for itself, so sessions read
    // back share no data even if they did when they were encoded.
    if (data.isObject()) {
        for (const std::string& name : data.getMemberNames())
            if (!data[name].isString() && !data[name].isObject()) {
                error = "the session information member \"" + name + "\" is neither a text nor an object";
                return nullptr;
            }
        *session->m_sessionData = data;
    }
    session->m_repostCount = count.isInt() ? count.asInt() : 0;
    return session;
}

std::optional<std::vector<TorvinTrackingSessionPtr>> TorvinTrackingSessionReader::readQueue(const Json::Value& stored,
                                                                                           std::vector<std::string>& errors)
{
    if (!stored.isArray()) {
        errors.push_back("the queue of sessions is not a list");
        return std::nullopt;
    }
    std::vector<TorvinTrackingSessionPtr> queue;
    for (Json::ArrayIndex i = 0; i < stored.size(); ++i) {
        // The limit counts accepted sessions, not entries. With 205 entries of which the first 3
        // are malformed, index 202 supplies the 200th session and the loop ends at index 203.
        if (queue.size() >= kMaxSessions) {
            errors.push_back("the queue holds more than " + std::to_string(kMaxSessions) + " sessions; the rest are dropped");
            break;
        }
        std::string error;
        if (TorvinTrackingSessionPtr session = readSession(stored[i], error))
            queue.push_back(std::move(session));
        else
            errors.push_back("session " + std::to_string(i) + ": " + error);
    }
    return queue;
}

Json::Value TorvinTrackingSessionReader::encodeQueue(const std::vector<TorvinTrackingSessionPtr>& queue)
{
    Json::Value stored(Json::arrayValue);
    // Every pointer must be set, as it is in a queue that readQueue returned.
    for (const TorvinTrackingSessionPtr& session : queue)
        stored.append(session->encode());
    return stored;
}

} // namespace QZ::Torvin
