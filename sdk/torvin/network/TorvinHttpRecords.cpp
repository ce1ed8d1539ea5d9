#include "sdk/torvin/network/TorvinHttpRecords.h"

#include "sdk/torvin/base/TorvinLog.h"

namespace QZ::Torvin {

void TorvinHttpRequest::setMethod(int method)
{
    if (method < kTorvinGet || method > kTorvinDelete) {
        TorvinWrite(kTorvinLogFatal, "Network", "Unknown HTTPMethod enum " + std::to_string(method));
        return;
    }
    mMethod = static_cast<TorvinHttpMethod>(method);
}

const char* TorvinHttpRequest::methodText(TorvinHttpMethod method)
{
    static const char* kTexts[] = {"GET", "HEAD", "POST", "PUT", "DELETE"};
    return kTexts[method];
}

void TorvinHttpRequest::setBasicAuth(std::string user, std::string password)
{
    mHasBasicAuth = true;
    mUser = std::move(user);
    mPassword = std::move(password);
}

} // namespace QZ::Torvin
