#pragma once

#include <memory>
#include <optional>
#include <string>

namespace QZ::Torvin {

// Codes of the domain "TorvinError".
enum TorvinErrorCode : int {
    kTorvinErrorUnexpected = 100,
    kTorvinErrorInvalidArgument = 300,
    kTorvinErrorUnsupportedConnection = 1001,
    kTorvinErrorNoNetwork = 1002,
    kTorvinErrorUnreachableHost = 1003,
    kTorvinErrorOversize = 1004,
    kTorvinErrorCancelled = 1005,
    kTorvinErrorBadServerResponse = 1006,
    kTorvinErrorTimeout = 1007,
    kTorvinErrorConnection = 1010,
    kTorvinErrorCorvaneServerUnavailable = 2001,
    kTorvinErrorDirectorTimeout = 2002,
    kTorvinErrorGetDeviceIdFailed = 2003,
    kTorvinErrorValidateDeviceIdFailed = 2004,
    kTorvinErrorGetAnonymousIdFailed = 2005,
    kTorvinErrorUpdateNotStarted = 2006,
};

// The SDK's error: a domain (normally "TorvinError", also "HttpError" with an HTTP status as
// code), a code, an optional reason and an optional underlying cause.
class TorvinError {
public:
    static constexpr const char* kDomain = "TorvinError";
    static constexpr const char* kHttpDomain = "HttpError";

    TorvinError(std::shared_ptr<const TorvinError> cause, std::string domain, int code,
                std::optional<std::string> reason);

    static TorvinError errorWithErrorCode(int code, std::optional<std::string> reason = std::nullopt);
    static TorvinError errorWithErrorCause(const TorvinError& cause, int code,
                                           std::optional<std::string> reason = std::nullopt);

    const std::string& domain() const { return mDomain; }
    int code() const { return mCode; }
    // The user information's "reason" and "cause".
    const std::optional<std::string>& reason() const { return mReason; }
    const std::shared_ptr<const TorvinError>& cause() const { return mCause; }
    bool is(const char* domain, int code) const { return mDomain == domain && mCode == code; }

    // "domain(code)", ": reason" when there is one, then " Cause:(cause)" or " Cause: null".
    std::string description() const;

private:
    std::string mDomain;
    int mCode;
    std::optional<std::string> mReason;
    std::shared_ptr<const TorvinError> mCause;
};

} // namespace QZ::Torvin
