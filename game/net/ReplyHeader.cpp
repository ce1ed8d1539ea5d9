/*
 * Turns a reply header into a ResponseResult number and triggers the effects that go with it.
 * VXReadResponseHeader builds a short-lived handler from the process-wide environment, connects
 * its callbacks and calls GetResponse once. The callbacks run inside that call, so by the time a
 * task sees code 1 or 4 the environment has already been told.
 */
#include "game/net/ReplyHeader.h"

#include <cerrno>
#include <cstdlib>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/net/NetLog.h"
#include "game/net/RequestEnvironment.h"

namespace Tavo {

GenericVexlinResponseHandler::GenericVexlinResponseHandler(const StructuredData* reply, const std::string* taskName,
                                                           int loginState, bool* authenticationNeeded,
                                                           std::function<void()> onSessionExpired, int clientBuild)
    : mReply(reply),
      mTaskName(taskName),
      mLoginState(loginState),
      mAuthenticationNeeded(authenticationNeeded),
      mOnSessionExpired(std::move(onSessionExpired)),
      mClientBuild(clientBuild)
{
}

int32_t GenericVexlinResponseHandler::ReadCurrentVersion(const StructuredData& reply)
{
    const StructuredData::Node* node = reply.Find("$.current_version");
    if (!node) {
        return -1;
    }
    if (node->IsInt64()) {
        // Goes through unsigned types to keep the low 32 bits: 4294967301 (2^32 + 5) reads as 5.
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(node->GetInt64Value())));
    }
    if (!node->IsString() || !node->GetStringValue()) {
        return -1;
    }
    const char* text = node->GetStringValue();
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v') {
        ++text;
    }
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    // Saturating, so an absurdly long number cannot overflow.
    int64_t value = 0;
    // Stops at the first non-digit, so "12.5" gives 12 and "abc" gives 0.
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > INT32_MAX) {
            // The limit is one higher for negatives because INT32_MIN has no positive counterpart:
            // "-2147483648" keeps its value, while "99999999999" ends as 2147483647. Clamping
            // after each digit keeps the next multiplication by ten well inside 64 bits.
            value = INT32_MAX + int64_t(negative ? 1 : 0);
        }
    }
    return static_cast<int32_t>(negative ? -value : value);
}

int GenericVexlinResponseHandler::GetResponse()
{
    if (!mReply) {
        return RESPONSE_NO_RESULT;
    }
    const char* result = mReply->GetString("$.result", "");
    std::string word = result ? result : "";
    if (word == "success") {
        return RESPONSE_SUCCESS;
    }
    if (word == "error") {
        const StructuredData::Node* codeNode = mReply->Find("$.error_code");
        // A missing or non-integer code, even a number sent as a string, becomes -1 and falls to
        // the default case, RESPONSE_ERROR.
        int64_t code = codeNode && codeNode->IsInt64() ? codeNode->GetInt64Value() : -1;
        NetLogInfo("GetResponse", FormatString("error code : %lld", static_cast<long long>(code)));
        switch (code) {
        case 100: return RESPONSE_ERROR_100;
        case 101: return RESPONSE_ERROR_101;
        case 103: return RESPONSE_ERROR_103;
        case 104: return RESPONSE_ERROR_104;
        case 102:
            // The flag must be set before the callback below runs, since the callback from
            // VXReadResponseHeader reads it to decide whether to ask for re-authentication.
            if (mLoginState == 2 && mAuthenticationNeeded) {
                *mAuthenticationNeeded = true;
            }
            if (mOnSessionExpired) {
                mOnSessionExpired();
            }
            return RESPONSE_SESSION_EXPIRED;
        default: return RESPONSE_ERROR;
        }
    }
    if (word == "upgrade") {
        const char* message = mReply->GetString("$.message");
        std::string text = message ? message : kDefaultUpgradeMessage;
        const char* appUrl = mReply->GetString("$.app_url", "");
        int32_t currentVersion = ReadCurrentVersion(*mReply);
        NetLogInfo("GetResponse", FormatString("UPGRADE REQUIRED : %d to %d : %s", mClientBuild, currentVersion,
                                               text.c_str()));
        // Without a handler the popup is skipped, but the caller still gets RESPONSE_UPGRADE.
        if (mForcedUpdate) {
            mForcedUpdate(text, appUrl ? appUrl : "");
        }
        return RESPONSE_UPGRADE;
    }
    // Reached for a missing "result" and for words other than the three above; the comparison is
    // case-sensitive.
    return RESPONSE_NO_RESULT;
}

int VXReadResponseHeader(const StructuredData& reply, const std::string& taskName)
{
    IRequestEnvironment* environment = GetRequestEnvironment();
    if (!environment) {
        // Without an environment the header is still classified, but there are no callbacks, so
        // codes 1 and 4 have no effects.
        GenericVexlinResponseHandler handler(&reply, &taskName, 0, nullptr, nullptr, -1);
        return handler.GetResponse();
    }
    bool authenticationNeeded = false;
    // The lambda holds a reference to the local flag, which is valid because the handler lives and
    // calls it only within this function.
    GenericVexlinResponseHandler handler(&reply, &taskName, environment->GetLoginState(), &authenticationNeeded,
                                         [environment, &authenticationNeeded] {
                                             if (authenticationNeeded) {
                                                 environment->RequestAuthentication();
                                             }
                                             environment->OnSessionExpired();
                                         },
                                         environment->GetClientBuild());
    handler.SetForcedUpdateHandler([environment](const std::string& message, const std::string& appUrl) {
        environment->ShowForcedUpdate(message, appUrl);
    });
    int result = handler.GetResponse();
    return result;
}

} // namespace Tavo
