#include "sdk/vokcentralservices/core/Logger.h"

namespace vokcentralservices {

Logger::Logger(std::shared_ptr<LogPlatform> platform, Sink sink, Filter filter, bool debugAll, bool toastWarnings)
    : mSink(std::move(sink)), mFilter(std::move(filter))
{
    if (!mSink) {
        mSink = [platform, debugAll, toastWarnings](std::int32_t level, const std::string& tag,
                                                    const std::string& message) {
            if (!platform)
                return;
            platform->log(level, tag, message);
            if (debugAll && level == 40 && toastWarnings)
                platform->showToast(message);
        };
    }
    if (!mFilter)
        mFilter = [](std::int32_t level, const std::string&) { return level >= 20; };
}

Logger Logger::withTag(const Logger& logger, std::string tag)
{
    Logger copy = logger;
    copy.mTag = std::move(tag);
    return copy;
}

void Logger::log(std::int32_t level, const std::string& message) const
{
    if (mFilter(level, mTag))
        mSink(level, mTag, message);
}

Logger::Filter Logger::acceptAll()
{
    return [](std::int32_t, const std::string&) { return true; };
}

} // namespace vokcentralservices
