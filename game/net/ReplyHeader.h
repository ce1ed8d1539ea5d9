#pragma once

// Every JSON reply of the game server starts with the same header: "result"
// and, depending on it, "error_code", "reason", "message", "app_url" or
// "current_version". A request task looks at its own reply fields only when
// the header reads as success (0).

#include <cstdint>
#include <functional>
#include <string>

namespace Tavo {

class StructuredData;

enum ResponseResult : int {
    RESPONSE_SUCCESS = 0,
    RESPONSE_UPGRADE = 1,
    RESPONSE_ERROR_100 = 2,
    RESPONSE_ERROR_101 = 3,
    RESPONSE_SESSION_EXPIRED = 4,  // error code 102
    RESPONSE_ERROR_103 = 5,
    RESPONSE_ERROR_104 = 6,
    RESPONSE_ERROR = 7,
    RESPONSE_NO_RESULT = 8,
};

class IVexlinResponseHandler {
public:
    virtual ~IVexlinResponseHandler() = default;
    virtual int GetResponse() = 0;
};

// Reads the header of one reply and applies its effects: the forced-update
// popup (code 1) and, on an expired session (code 4), the re-authentication
// flag (only when logged in with the social network) and the session cancel.
class GenericVexlinResponseHandler : public IVexlinResponseHandler {
public:
    static constexpr const char* kDefaultUpgradeMessage =
        "New content is available! Download the latest version from the App Store to unlock it!";

    GenericVexlinResponseHandler(const StructuredData* reply, const std::string* taskName, int loginState,
                                 bool* authenticationNeeded, std::function<void()> onSessionExpired,
                                 int clientBuild);

    int GetResponse() override;

    // The forced-update popup and the stored forced-update state.
    void SetForcedUpdateHandler(std::function<void(const std::string&, const std::string&)> handler)
    {
        mForcedUpdate = std::move(handler);
    }

    // "$.current_version": a string's leading decimal integer (0 without
    // digits), an integer's low 32 bits, -1 otherwise.
    static int32_t ReadCurrentVersion(const StructuredData& reply);

private:
    const StructuredData* mReply;
    [[maybe_unused]] const std::string* mTaskName;  // the asking task, for the reader of a debugger
    int mLoginState;
    bool* mAuthenticationNeeded;
    std::function<void()> mOnSessionExpired;
    int mClientBuild;
    std::function<void(const std::string&, const std::string&)> mForcedUpdate;
};

// The connected-data manager's header reader as the tasks call it: the
// handler built from the process-wide request environment.
int VXReadResponseHeader(const StructuredData& reply, const std::string& taskName);

} // namespace Tavo
