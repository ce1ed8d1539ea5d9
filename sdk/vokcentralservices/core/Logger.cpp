#include "sdk/vokcentralservices/core/Logger.h"

#include "TavoAppFramework/core/LogScrub.h"

namespace vokcentralservices {

namespace {

// Names whose values no log line shows: credentials, store receipts and purchase tokens, and the
// ids of the player, the device and the session. "authorization" hides the rest of its line; the
// others count at the start of a word only, so that "setUserID:" opening a line is no name.
constexpr Tavo::ScrubbedName kPersonalNames[] = {
    {"authorization", true, true}, {"password", false, true},   {"secret", false, true},
    {"clientsecret", false, true},
    {"token", false, true},        {"purchasetoken", false, true}, {"anonusrtok", false, true},
    {"receipt", false, true},      {"userid", false, true},     {"playerid", false, true},
    {"analyticsid", false, true},  {"deviceid", false, true},   {"qzdeviceid", false, true},
    {"vendorid", false, true},     {"sessionid", false, true},  {"revid", false, true},
    {"idfa", false, true},         {"idfv", false, true},       {"email", false, true},
    {"uid", false, true},
};

} // namespace

std::string Logger::scrub(const std::string& message)
{
    return Tavo::BlankNamedValues(message, kPersonalNames);
}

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
        mSink(level, mTag, scrub(message));
}

Logger::Filter Logger::acceptAll()
{
    return [](std::int32_t, const std::string&) { return true; };
}

} // namespace vokcentralservices
