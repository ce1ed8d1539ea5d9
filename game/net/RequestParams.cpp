#include "game/net/RequestParams.h"

#include <algorithm>

#include "NetSalts.h"
#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/MD5.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/net/RequestEnvironment.h"

namespace Tavo {

namespace {

std::string gRequestDeviceId;

std::string ParamsCommaToStop(std::string text)
{
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

} // namespace

std::string GetRequestSalt()
{
    return std::string(TavoBuild::kNetRequestSalt, sizeof(TavoBuild::kNetRequestSalt));
}

std::string GetRequestChecksumSalt()
{
    return std::string(TavoBuild::kNetRequestChecksumSalt, sizeof(TavoBuild::kNetRequestChecksumSalt));
}

void SetRequestDeviceId(const std::string& deviceId)
{
    gRequestDeviceId = deviceId;
}

std::string GetRequestDeviceId()
{
    return gRequestDeviceId;
}

std::string ComputeRequestChecksumWith(const std::string& salt, const std::string& secondaryId)
{
    return MD5ToHexString(salt + secondaryId);
}

std::string ComputeRequestChecksum()
{
    IRequestEnvironment* environment = GetRequestEnvironment();
    return ComputeRequestChecksumWith(GetRequestChecksumSalt(), environment ? environment->GetCorvaneId() : "");
}

namespace RequestParams {

void UserAuthParams(StructuredData& params, UserAuthForm form)
{
    IRequestEnvironment* environment = GetRequestEnvironment();
    if (!environment) {
        if (form == UserAuthForm::LoggedInOrGuestOne) {
            params.AddString("user_id", "1");
        }
        return;
    }
    bool asks = form == UserAuthForm::WhenLoggedIn || form == UserAuthForm::LoggedInOrGuestOne;
    if (asks && !environment->PlayerIsLoggedIn()) {
        if (form == UserAuthForm::LoggedInOrGuestOne) {
            params.AddString("user_id", "1");
        }
        return;
    }
    params.AddString("user_id", environment->GetUserId().c_str());
    if (environment->IsLimitedLogin()) {
        params.AddString("limited_login", "1");
        return;
    }
    params.AddString("oauth_token", environment->GetAccessToken().c_str());
    if (form != UserAuthForm::AlwaysWithoutExpiry) {
        params.AddString("expires", FormatString("%d", static_cast<int>(environment->GetAccessTokenExpiry())).c_str());
    }
}

void AppleIdParam(StructuredData& params)
{
    IRequestEnvironment* environment = GetRequestEnvironment();
    if (environment && environment->PlayerIsAppleSignIn()) {
        params.AddString("apple_id", environment->GetAppleId().c_str());
    }
}

void SecondaryIdParams(StructuredData& params)
{
    IRequestEnvironment* environment = GetRequestEnvironment();
    params.AddString("secondary_id", environment ? environment->GetCorvaneId().c_str() : "");
    params.AddString("old_secondary_id", environment ? environment->GetSecondaryId().c_str() : "");
}

void ClientParams(StructuredData& params)
{
    IRequestEnvironment* environment = GetRequestEnvironment();
    params.AddString("client_version", environment ? environment->GetClientVersionString().c_str() : "-1");
    params.AddString("device_id", GetRequestDeviceId().c_str());
}

void HardwareParams(StructuredData& params)
{
    IRequestEnvironment* environment = GetRequestEnvironment();
    std::string hardware = environment ? environment->GetHardwareModel() : std::string();
    std::string os = environment ? environment->GetOsVersion() : std::string();
    params.AddString("hardware_version", ParamsCommaToStop(hardware).c_str());
    params.AddString("os_version", ParamsCommaToStop(os).c_str());
}

void PlatformParam(StructuredData& params)
{
    params.AddString("platform", "1");
}

void RequestChecksumParam(StructuredData& params)
{
    params.AddString("checksum", ComputeRequestChecksum().c_str());
}

} // namespace RequestParams

} // namespace Tavo
