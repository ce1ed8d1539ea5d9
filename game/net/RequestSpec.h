#pragma once

// The one request builder of the client. What a server request sends, before
// it becomes a request description for the network service: the channel, the endpoint path, the query parameters in
// their order and the members of the JSON body.
//
// Secrets and personal data (the social token, store receipts, the date of
// birth, the advertising and vendor ids, every player, device and profile id)
// are never put into the URL, where server and proxy logs would keep them. Only
// the keys of a fixed list of plain values (versions, flags, amounts, item and
// board names) go to the query, in the order they were added; Add() routes
// every other key into the POST body and the request becomes a POST. A new key
// is kept out of the address until it is put on that list.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

// The player and device values that the common request parameters carry; the
// request layer takes a snapshot of them when a request is built.
struct RequestIdentity {
    static constexpr const char* kDefaultUserId = "_DEFAULTUSER_";

    bool loggedIn = false;       // logged in with the social network
    bool limitedLogin = false;   // the social login gives no token
    std::string userId = kDefaultUserId;
    std::string accessToken;
    int64_t tokenExpiry = 0;     // seconds since 1970
    bool appleSignIn = false;
    std::string appleId;
    std::string secondaryId;     // the identity platform's id, empty when none
    std::string oldSecondaryId;  // the application's synthetic id
    std::string clientVersion = "-1";
    std::string deviceId;
    std::string hardwareVersion;
    std::string osVersion;
};

// The salts shared with the game server (build settings, never in sources).
struct RequestSalts {
    std::string salt17;  // the purchase, profile and claim checksums
    std::string salt18;  // the per-player request checksum
};

class RequestSpec {
public:
    using Param = std::pair<std::string, std::string>;

    RequestSpec() = default;
    RequestSpec(std::string channel, std::string path) : mChannel(std::move(channel)), mPath(std::move(path)) {}

    // Adds one parameter: a query key (IsQueryKey) to the query, anything else to the body.
    void Add(const std::string& key, const std::string& value);
    void AddBool(const std::string& key, bool value) { Add(key, value ? "true" : "false"); }

    // A key whose value may go into an address: one of the plain values every
    // request may show. Secrets, ids and any key not listed are not.
    static bool IsQueryKey(const std::string& key);
    // Every query key, sorted.
    static const std::vector<std::string>& QueryKeys();

    // A label for the network service's trace of this request.
    void SetTrace(std::string trace) { mTrace = std::move(trace); }
    // Sends a POST even when no secret went to the body.
    void ForcePost() { mForcePost = true; }
    // Members copied into the body after the secrets (an object; structured
    // members such as arrays keep their shape). Makes the request a POST.
    void SetBodyObject(StructuredData object);

    const std::string& Channel() const { return mChannel; }
    const std::string& Path() const { return mPath; }
    const std::vector<Param>& Query() const { return mQuery; }
    const std::vector<Param>& Body() const { return mBody; }
    bool IsPost() const { return mForcePost || !mBody.empty() || mBodyObject.GetRoot() != nullptr; }
    const char* Method() const { return IsPost() ? "POST" : "GET"; }
    // The query value of a key, or null.
    const std::string* QueryValue(const std::string& key) const;
    const std::string& Trace() const { return mTrace; }
    const StructuredData& BodyObject() const { return mBodyObject; }

    // The request description: "url", "path", "trace" when set, "params",
    // "postData" when it is a POST, "method", "channel".
    StructuredData ToDescription(const std::string& serverUrl) const;

private:
    std::string mChannel;
    std::string mPath;
    std::vector<Param> mQuery;
    std::vector<Param> mBody;
    std::string mTrace;
    bool mForcePost = false;
    StructuredData mBodyObject;
};

// The player and device values of the process-wide request environment.
RequestIdentity CurrentRequestIdentity();
// The build's salts.
RequestSalts CurrentRequestSalts();

// The common parameter groups.
enum class LoginForm {
    OnlyWhenLoggedIn,    // nothing at all for a player who is not logged in
    UserOneWhenGuest,    // "user_id" = "1" for a player who is not logged in
    Always,              // the tracker's id (the default user when nobody is), token or limited flag
    AlwaysWithoutExpiry, // as Always, without "expires"
};

void AddUserAuthParams(RequestSpec& spec, const RequestIdentity& id, LoginForm form = LoginForm::OnlyWhenLoggedIn);
void AddAppleIdParam(RequestSpec& spec, const RequestIdentity& id);
void AddSecondaryIdParams(RequestSpec& spec, const RequestIdentity& id);
void AddClientParams(RequestSpec& spec, const RequestIdentity& id);
void AddHardwareParams(RequestSpec& spec, const RequestIdentity& id);
void AddPlatformParam(RequestSpec& spec);
void AddRequestChecksumParam(RequestSpec& spec, const RequestIdentity& id, const RequestSalts& salts);
// The secret the device keeps for the player `playerId` ("servicesProof", in the body), when it
// keeps one: the requests that change the player's record show it (IRequestEnvironment::ServicesProof).
void AddServicesProofParam(RequestSpec& spec, const std::string& playerId);
// The block most requests send after the login: Apple id, secondary ids,
// client, hardware and platform, in that order.
void AddIdentityAndDeviceParams(RequestSpec& spec, const RequestIdentity& id);

// Paths that differ for players logged in with the social network.
inline std::string StandAloneOrUniversal(const RequestIdentity& id, const char* file)
{
    return std::string(id.loggedIn ? "iosStandAlone/" : "iosUniversal/") + file;
}

// "%d"-style decimal text.
std::string DecimalText(int64_t value);

} // namespace Tavo
