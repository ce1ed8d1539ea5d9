/*
 * Supplies the salts, the checksum and the device id that go into requests; the device id is
 * shared process-wide state, empty until set.
 */
#include "game/net/RequestParams.h"

#include "NetSalts.h"
#include "TavoAppFramework/core/hashing/MD5.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/net/RequestEnvironment.h"

namespace Tavo {

namespace {

std::string gRequestDeviceId;

} // namespace

std::string GetRequestSalt()
{
    // The length comes from the array's size, so a zero byte would not cut the salt short.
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

} // namespace Tavo
