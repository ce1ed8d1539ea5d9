#include "sdk/torvin/core/TorvinCppPlatform.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "sdk/torvin/base/TorvinBaseCore.h"
#include "sdk/torvin/core/BridgeConversions.h"
#include "sdk/torvin/persistence/TorvinPersistence.h"

namespace QZ::Torvin::Base {

namespace {

// The process's one buffer for formatted lines.
struct LogBuffer {
    static constexpr std::size_t kSize = 16384;
    std::mutex mutex;
    char text[kSize];
    static LogBuffer& getInstance()
    {
        static LogBuffer* buffer = new LogBuffer();
        return *buffer;
    }
};

} // namespace

namespace Log {

void write(int level, const std::string& title, const std::string& message)
{
    TorvinWrite(level, title, message);
}

int getThresholdLevel()
{
    return static_cast<int>(TorvinLogImpl::getComponent().thresholdLevel());
}

int writeWithFormat(int level, const std::string& title, const char* format, ...)
{
    const int threshold = getThresholdLevel();
    if (level < threshold || !format)
        return threshold;
    LogBuffer& buffer = LogBuffer::getInstance();
    std::lock_guard<std::mutex> lock(buffer.mutex);
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer.text, LogBuffer::kSize, format, arguments);
    va_end(arguments);
    write(level, title, buffer.text);
    return threshold;
}

} // namespace Log

namespace Platform {

std::string getHttpProxy()
{
    const char* proxy = std::getenv("http_proxy");
    if (!proxy || !*proxy)
        return std::string();
    std::string text(proxy);
    if (const std::size_t scheme = text.find("://"); scheme != std::string::npos)
        text = text.substr(scheme + 3);
    if (const std::size_t at = text.rfind('@'); at != std::string::npos)
        text = text.substr(at + 1);  // never hand on credentials
    return text.substr(0, text.find('/'));
}

std::shared_ptr<TorvinPersistenceImpl> getPersistence(const std::string& componentId, int location)
{
    TorvinBaseCore* core = TorvinBase::getInstance();
    TorvinPersistenceServiceImpl* service = core ? core->persistenceService() : nullptr;
    if (!service || componentId.empty())
        return nullptr;
    const int storage = location == 0 ? kTorvinStorageDocument : location == 2 ? kTorvinStorageTemp : kTorvinStorageCache;
    return service->getPersistenceForTorvinComponent(componentId, storage);
}

void setPersistenceValue(const std::shared_ptr<TorvinPersistenceImpl>& store, const std::string& key, const std::string& value)
{
    if (store)
        store->setValue(Json::Value(value), key);
}

std::string getPersistenceString(const std::shared_ptr<TorvinPersistenceImpl>& store, const std::string& key)
{
    return store ? store->getStringValue(key).value_or(std::string()) : std::string();
}

void postNotification(const std::string& name, const Json::Value& userInfo)
{
    TorvinNotificationCenter::defaultCenter().post(name, nullptr, BridgeConversions::convertJson(userInfo));
}

void runTask(const std::function<void()>& task)
{
    if (task)
        task();
}

} // namespace Platform
} // namespace QZ::Torvin::Base
