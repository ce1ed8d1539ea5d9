#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vokcentralservices {

// What the logger needs of the platform object: its log and its on-screen toast. The platform
// object implements this; tests put in a recorder.
class LogPlatform {
public:
    virtual ~LogPlatform() = default;
    virtual void log(std::int32_t level, const std::string& tag, const std::string& message) = 0;
    virtual void showToast(const std::string& message) = 0;
};

// A host-supplied sink and level filter with the tag of one component; an immutable value
// used from any thread. Levels: 0 debug, 20 information, 40 warning. Every message passes a
// last scrub (scrub) that blanks the values of credentials, receipts and the player's, the
// device's and the session's ids, so that one slipping into a message never reaches the sink.
class Logger {
public:
    using Sink = std::function<void(std::int32_t level, const std::string& tag, const std::string& message)>;
    using Filter = std::function<bool(std::int32_t level, const std::string& tag)>;

    // An empty sink becomes the platform's log (and, with both flags, a toast for each warning);
    // an empty filter passes level 20 and above.
    Logger(std::shared_ptr<LogPlatform> platform, Sink sink, Filter filter, bool debugAll, bool toastWarnings);

    static Logger withTag(const Logger& logger, std::string tag);

    void log(std::int32_t level, const std::string& message) const;
    void debug(const std::string& message) const { log(0, message); }
    void info(const std::string& message) const { log(20, message); }
    void warning(const std::string& message) const { log(40, message); }
    // Callers building an expensive debug line ask first.
    bool isDebugEnabled() const { return mFilter(0, mTag); }
    const std::string& tag() const { return mTag; }

    // The message with the values of credentials, receipts and ids blanked.
    static std::string scrub(const std::string& message);

    // A filter that passes every level (the "debug.all" setting).
    static Filter acceptAll();

private:
    Sink mSink;
    Filter mFilter;
    std::string mTag;
};

} // namespace vokcentralservices
