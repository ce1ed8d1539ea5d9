#pragma once

#include <functional>
#include <memory>
#include <string>

#include <json/value.h>

namespace QZ::Torvin {
class TorvinPersistenceImpl;
}

// What the portable core asks of the native layer, as direct calls on this platform.
namespace QZ::Torvin::Base::Log {

// A line through the SDK log (dropped below its threshold).
void write(int level, const std::string& title, const std::string& message);
int getThresholdLevel();
// printf-style; nothing is formatted below the threshold; a message is cut to 16383 characters.
// Answers the threshold read.
int writeWithFormat(int level, const std::string& title, const char* format, ...) __attribute__((format(printf, 3, 4)));

} // namespace QZ::Torvin::Base::Log

namespace QZ::Torvin::Base::Platform {

// The HTTP proxy ("host:port", or "host") of the environment ("http_proxy"), empty without one.
std::string getHttpProxy();
// A component's store: location 0 documents, 2 temporary, anything else cache; none without an
// active core or for an empty id.
std::shared_ptr<TorvinPersistenceImpl> getPersistence(const std::string& componentId, int location);
void setPersistenceValue(const std::shared_ptr<TorvinPersistenceImpl>& store, const std::string& key, const std::string& value);
// Empty when absent.
std::string getPersistenceString(const std::shared_ptr<TorvinPersistenceImpl>& store, const std::string& key);
// Posts on the SDK's notification center with no sender; the user info must be an object (its
// members as strings) or null (none).
void postNotification(const std::string& name, const Json::Value& userInfo);
void runTask(const std::function<void()>& task);

} // namespace QZ::Torvin::Base::Platform
